#pragma once
// The automation root: the one object through which plug-ins reach the
// viewer. The workspace makes it (count 1, the workspace's reference),
// lets it load the plug-ins, unloads them at teardown and releases it. It
// answers host services by identifier, keeps a registry of further
// interfaces, delivers host events to plug-in tools and panels, and owns
// the plug-in libraries until it is destroyed. GUI thread only, but for
// PostFunctorToMainWindow.

#include "viewer/automation/AutomationRef.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMainThreadRouter;
class CVitrelAutoSceneManager;
class CVitrelGUIMessageBox;
class CVitrelLoggerAggregator;
class CVitrelMessageCenterImpl;
class CVitrelSerializableVitRegistrator;
class IFunctor;
class IOnMessageListener;
class WorkSpace;
class wxEvtHandler;

// Panels and tools of plug-ins that the host itself knows.
constexpr GUID TOOL_EVENT_DISPATCHER = MakeGuid("{F50C4638-9787-4CD3-B3BA-7EC085586372}");
constexpr GUID TOOL_CLOSING_SCENE = MakeGuid("{705FCC21-6B66-44C6-81A5-287245D87B13}");
// The action ids asked of every plug-in, in order.
constexpr GUID PLUGIN_ACTIONS[3] = {MakeGuid("{0662E3D6-06F0-410C-894D-252384886A62}"),
                                    MakeGuid("{7CC12B00-1B72-4D40-9A03-B3964007DDE1}"),
                                    MakeGuid("{1B4DF760-57B2-46F3-9967-A72565FF30A4}")};

class CVitrelAutomation : public IVitrelAutomation {
public:
    // Takes the main window at construction (null when there is none).
    explicit CVitrelAutomation(WorkSpace* workspace);

    int AddRef() override;
    int Release() override;
    int GetVersion() override { return 1; }
    bool GetInterface(const GUID& id, void** out) override;

    // Host event entry: tools and panels of the message adapters; code
    // 65538 invokes and releases the functor given as the parameter.
    void OnEvent(int code, intptr_t parameter);
    // Addressed delivery to the handler of target on channel 1.
    bool SendEventToTarget(const GUID* target, int code, intptr_t value);
    // Offers a window message to the plug-ins; 1 when one handled it.
    int PreTranslateMessage(VitrelMessageRecord* message);
    bool RegisterInterface(const GUID* id, IBlwInterface* object);
    // Called at the end of every root's construction, so that higher
    // layers register their services (the program sets it once at start).
    typedef void (*RootExtension)(CVitrelAutomation* root);
    static void SetRootExtension(RootExtension extension);

    // ---- Plug-ins ----
    // Plug-in libraries are loaded from this folder only (the program's
    // folder unless set), by absolute path.
    void SetPluginFolder(std::string folder) { pluginFolder_ = std::move(folder); }
    // The plug-in files in load order, by the application's switches.
    static std::vector<std::string> PluginFiles();
    bool LoadPlugins();
    void ActivateBuiltInTools();
    IVitrelCustomTool* FindTool(const GUID& id) const;
    bool ActivateTool(IVitrelCustomTool* tool);
    bool ActivatePanel(IVitrelCustomPanel* panel);
    IVitrelCustomPanel* CreatePanel(const GUID* id, wxWindow* parent, bool subscribe);
    bool UnloadPlugins();

    struct ToolEntry {
        GUID id;
        IVitrelCustomTool* tool;
        std::string name;
    };
    struct ActionEntry {
        GUID id;
        int value;
    };
    size_t ModuleCount() const { return modules_.size(); }
    const std::vector<ToolEntry>& Tools() const { return tools_; }
    const std::vector<ActionEntry>& Actions() const { return actions_; }
    size_t PanelFactoryCount() const { return panelFactories_.size(); }

    // The workspace's scene manager face, handed out for its identifier
    // (the root keeps a reference; null: none).
    void SetSceneManagerFace(CVitrelAutoSceneManager* face);
    CVitrelAutoSceneManager* GetSceneManagerFace() const { return sceneFace_; }

    // A face of the open model that a higher layer provides for one row of
    // the fixed table (the inclusion automation, solution automation,
    // recycler): the root keeps one reference and releases it at its end.
    // available (may be null) says whether the row answers now; onEvent
    // (may be null) receives every host event of the root.
    typedef bool (*HostFaceAvailable)(CVitrelAutomation* root);
    typedef void (*HostFaceEvent)(IVitrelAuto* face, int code, intptr_t parameter);
    void SetHostFace(const GUID& id, IVitrelAuto* face, HostFaceAvailable available, HostFaceEvent onEvent);
    IVitrelAuto* GetHostFace(const GUID& id) const;
    // A row of the fixed table that a higher layer answers (the rough
    // import, the wait box, the scene progress, the messenger, the
    // hardware information, the workspace face, the custom panel factory):
    // row stores the answer in out and says whether there is one; for rows
    // the registry answers while empty, a false answer asks the registry.
    typedef bool (*HostRow)(CVitrelAutomation* root, void** out);
    void SetHostRow(const GUID& id, HostRow row);
    // The host's own tool, made once the plug-ins are loaded and listed
    // after theirs (not activated); the root releases it with the others.
    typedef IVitrelCustomTool* (*HostToolMaker)(CVitrelAutomation* root);
    static void SetHostToolMaker(HostToolMaker maker);
    // A handle that reads null once this root's plug-ins are freed.
    AutomationRef GetRef() const { return AutomationRef(self_); }

    WorkSpace* GetWorkSpace() const { return workspace_; }
    // The workspace goes (after unloading the plug-ins): a root a plug-in
    // still holds answers as one without a workspace.
    void DetachWorkSpace() { workspace_ = nullptr; }
    wxEvtHandler* GetMainWindow() const { return mainWindow_; }
    CVitrelMessageCenterImpl* GetMessageCenter() const { return messageCenter_; }
    CVitrelGUIMessageBox* GetGuiMessageBox() const { return messageBox_; }
    CVitrelLoggerAggregator* GetLogger() const { return logger_; }
    CMainThreadRouter* GetRouter() const { return router_; }
    // The registry of plug-in chunk serializers (one reference, the root's).
    CVitrelSerializableVitRegistrator* GetSerializerRegistry() const { return serializers_; }

    // The process-wide counter that numbers solutions without a number of
    // their own; the workspace resets it to 700 when the document goes away.
    static constexpr int SOLUTION_COUNTER_RESET = 700;
    int GetSolutionCounter() const;
    void SetSolutionCounter(int value);

protected:
    virtual ~CVitrelAutomation();

private:
    struct PluginModule {
        void* library;
        std::string file;
        DeregisterVitrelModuleEntry deregister;
        PreTranslateMessageEntry preTranslate;
        bool faulted = false;
    };
    struct PanelFactoryEntry {
        GUID id;
        IFVitrelCustomPanel* factory;
    };
    class MessageAdapter;

    void LoadPlugin(const std::string& file);
    // Deletes the message adapters, then releases the registered
    // interfaces and the listeners.
    void DropAdaptersAndInterfaces();

    std::atomic<int> count_{1};
    WorkSpace* workspace_;
    wxEvtHandler* mainWindow_;
    CVitrelMessageCenterImpl* messageCenter_ = nullptr;
    CVitrelGUIMessageBox* messageBox_ = nullptr;
    CVitrelLoggerAggregator* logger_ = nullptr;
    CMainThreadRouter* router_ = nullptr;
    CVitrelSerializableVitRegistrator* serializers_ = nullptr;
    CVitrelAutoSceneManager* sceneFace_ = nullptr;

    std::string pluginFolder_;
    std::vector<PluginModule> modules_;
    std::vector<PanelFactoryEntry> panelFactories_;
    std::vector<ToolEntry> tools_;
    std::vector<ActionEntry> actions_;
    // Tools the scene manager face holds; released before their libraries.
    std::vector<IVitrelCustomTool*> sceneTools_;
    std::vector<MessageAdapter*> toolAdapters_;
    std::vector<MessageAdapter*> panelAdapters_;
    std::map<GUID, IBlwInterface*, GuidLess> registry_;
    std::vector<IBlwInterface*> listeners_;
    struct HostFace {
        GUID id;
        IVitrelAuto* face;
        HostFaceAvailable available;
        HostFaceEvent onEvent;
    };
    std::vector<HostFace> hostFaces_;
    std::map<GUID, HostRow, GuidLess> hostRows_;
    std::shared_ptr<CVitrelAutomation*> self_ = std::make_shared<CVitrelAutomation*>(this);
};

// Queues functor for the GUI thread: adds a reference and posts host event
// 65538 with it to window. False when either is null or the post fails.
bool PostFunctorToMainWindow(wxEvtHandler* window, IFunctor* functor);
