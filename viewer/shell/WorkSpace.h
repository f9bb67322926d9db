#pragma once
// The viewer's central object below the application: it owns the scene
// manager, the engine's appraiser data container and the automation root;
// keeps the work modes, the open panels and the panel factories; and
// broadcasts every host event. GUI thread only.

#include "viewer/automation/BlwInterface.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/shell/WorkMode.h"
#include "viewer/shell/WorkSpaceRef.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CVitrelAutomation;
class CVitrelLayout;
class CVitrelDoc;
class CVtiButton;
class SceneManager;
class TreeModel;
namespace Kavem {
class IAppraiserDataContainer;
}

// Sent on channel 1 at idle time with the address of an int32 (0) that a
// listener sets to ask for more idle time.
constexpr GUID IDLE_MESSAGE = MakeGuid("{9536B2AD-826E-4433-A942-2AB4C742F9AE}");

enum : int {
    HOST_EVENT_DOCUMENT_SET = 0,
    HOST_EVENT_DOCUMENT_CLEARED = 1,
    HOST_EVENT_WORK_MODE = 4097,
    WORKSPACE_PROPERTY_FLAG = 0x80000,
};

class WorkSpace : public SceneHost {
public:
    WorkSpace();
    virtual ~WorkSpace();
    WorkSpace(const WorkSpace&) = delete;
    WorkSpace& operator=(const WorkSpace&) = delete;

    CVitrelDoc* GetDocument() const { return document_; }
    // Clears the contour-editing flag, hands the document to the panels;
    // null closes the panels and leaves no mode. Broadcasts 0 or 1.
    void SetDocument(CVitrelDoc* document);
    CVitrelLayout* GetLayout() const { return layout_; }
    CVitrelAutomation* GetAutomation() const { return automation_; }
    // A handle that reads null once this workspace is gone.
    WorkSpaceRef GetRef() const { return WorkSpaceRef(self_); }
    SceneManager* GetSceneManager() const { return sceneManager_; }
    Kavem::IAppraiserDataContainer* GetAppraiserDataContainer() const { return appraiserData_; }

    // index -1: the current mode. Null out of range.
    CWorkModeDescriptor* GetWorkMode(int index);
    int GetWorkModeCount() const { return static_cast<int>(workModes_.size()); }
    int GetCurrentWorkMode() const { return currentMode_; }
    // Answers the current mode after the call; -1 for an index out of range.
    int SetWorkMode(int index);
    bool SelectWorkModeByGuid(const GUID& id);
    int AddProjectWorkMode(const CWorkModeDescriptor& mode);
    void DropProjectWorkMode();
    // The index of the mode a project added; 0 when none.
    int GetProjectWorkMode() const { return projectMode_; }

    bool BroadcastEvent(int code, intptr_t parameter);
    // The scene manager's view of the workspace.
    int GetSceneWorkMode() const override { return GetCurrentWorkMode(); }
    bool BroadcastSceneEvent(int code, intptr_t parameter) override { return BroadcastEvent(code, parameter); }
    void SetSceneBusy(bool on) override;
    bool IsSceneStereoOn() const override { return stereoMode_ != 0; }
    void SetLayoutViewSwitch(bool on) override;
    int GetWorkspaceOption(int id) const override { return GetOption(id); }
    void SetWorkspaceOption(int id, int value) override { SetOption(id, value); }
    int GetSceneModeState() const override;
    IVitrelModel* GetSceneModel() const override;
    bool GetLayoutSwitch(int which) const override;
    void SetLayoutSwitch(int which, bool on) override;
    void StoreSceneRenderModes() override;
    bool IsBroadcasting() const { return broadcasting_; }
    void SetBroadcasting(bool on) { broadcasting_ = on; }
    bool OnIdle(int count);

    IVitrelPanel* FindPanel(int id) const;
    bool ShowPanel(int id);
    bool ClosePanel(int id);
    bool RemovePanel(IVitrelPanel* panel);
    const std::vector<IVitrelPanel*>& GetOpenPanels() const { return openPanels_; }
    static void RegisterPanelFactory(FVitrelPanel* factory, int id);
    static FVitrelPanel* FindPanelFactory(int id);
    // Forgets every registered factory (the factories stay their owners').
    static void ClearPanelFactories();

    // Integer options by id; an unset id reads 0. Option 0x80000 is the
    // boolean property flag.
    int GetOption(int id) const;
    void SetOption(int id, int value);

    CVtiButton* GetButton(int index) const;
    bool GetProperty(int code, uint8_t& value) const;
    bool SetProperty(int code, uint8_t value);

    int GetStereoMode() const { return stereoMode_; }
    void SetStereoMode(int mode) { stereoMode_ = mode; }
    bool UsesAutoSave() const { return useAutoSave_; }
    int GetAutoSavePeriod() const { return autoSavePeriod_; }

    // Lays the main window out again (set by the main frame).
    void SetRelayout(std::function<void()> relayout) { relayout_ = std::move(relayout); }
    // Rebuilds the main window's work-mode tools (set by the main frame);
    // a project read asks for it.
    void SetModeToolsRebuild(std::function<void()> rebuild) { rebuildModeTools_ = std::move(rebuild); }
    void RebuildModeTools()
    {
        if (rebuildModeTools_)
            rebuildModeTools_();
    }
    // Tells the main window which document tree is active (null: none; set
    // by the main frame).
    void SetActiveTreeModelHook(std::function<void(TreeModel*)> hook) { activeTreeModel_ = std::move(hook); }
    void SetActiveTreeModel(TreeModel* model)
    {
        if (activeTreeModel_)
            activeTreeModel_(model);
    }

private:
    void LoadProfileSettings();
    void RecordModePanels();
    void ModeChanged(int previous, int current);
    void Relayout();
    void ClosePanelAt(size_t index);
    void AppendPanel(IVitrelPanel* panel);

    std::vector<CWorkModeDescriptor> workModes_;
    std::vector<IVitrelPanel*> openPanels_;
    std::vector<CVtiButton*> buttons_;
    Kavem::IAppraiserDataContainer* appraiserData_ = nullptr;
    CVitrelAutomation* automation_ = nullptr;
    CVitrelLayout* layout_ = nullptr;
    CVitrelDoc* document_ = nullptr;
    SceneManager* sceneManager_ = nullptr;
    int currentMode_ = -1;
    int projectMode_ = 0;
    int stereoMode_ = 0;
    bool broadcasting_ = true;
    bool useAutoSave_ = true;
    int autoSavePeriod_ = 5000;
    uint8_t property80000_ = 0;
    std::map<int, int> options_;
    std::function<void()> relayout_;
    std::function<void()> rebuildModeTools_;
    std::function<void(TreeModel*)> activeTreeModel_;
    std::shared_ptr<WorkSpace*> self_ = std::make_shared<WorkSpace*>(this);
};
