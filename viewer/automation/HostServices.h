#pragma once
// The host services the automation root hands plug-ins, made by the
// program's root extension (InstallHostAutomation): the workspace face,
// the custom panel factory, the layout face, the scene progress bar, the
// microscope optics tables, the messenger, the wait box, the rough import
// and the rough windows with the host's rough-window tool. Faces that
// plug-ins may keep hold the workspace and the root through weak handles
// and answer as without them once they are gone. GUI thread only, but for
// the messenger's PostEvent.

#include "viewer/automation/AutomationRef.h"
#include "viewer/automation/HostServicesContract.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/RefCountImpl.h"
#include "viewer/automation/RoughImportContract.h"
#include "viewer/shell/WorkSpaceRef.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CInfoDlg;
class CVitrelAutomation;
class CVitrelDoc;
class I2DSceneDraw;
class I3DSceneDraw;
class IVitrelSceneManager;
class WorkSpace;
class wxEvtHandler;

// Makes the host services of root and installs them on its rows and
// registry. Set as (part of) the root extension.
void InstallHostAutomation(CVitrelAutomation* root);
// The root's rough-import switch: true makes the rough-import object when
// there is none; false releases it and answers whether that was its last
// reference (the root forgets it either way). True without an object.
bool EnableSetRough(CVitrelAutomation* root, bool enable);
// The host's rough-window tool for the root (its host tool maker).
IVitrelCustomTool* MakeRoughWindowTool(CVitrelAutomation* root);

// How the workspace face reaches what lies above it: opening a file as the
// application's document.
struct WorkSpaceAutoHooks {
    bool (*openDocument)(const std::string& path) = nullptr;
};
void SetWorkSpaceAutoHooks(const WorkSpaceAutoHooks& hooks);

class CVitrelWorkSpaceAuto final : public TVitrelRefCountImpl<IVitrelWorkSpaceAuto>, public IOnMessageListener {
public:
    // Subscribes to host event 14's message (one reference on the center).
    CVitrelWorkSpaceAuto(WorkSpaceRef workspace, AutomationRef root, IVitrelMessageCenter* center);

    int GetVersion() override { return 2; }
    bool OpenDocument(const char* path) override;
    bool SaveDocument(const char* path) override;
    bool CloseDocuments() override;
    bool AddPhotoFile(const char* path) override;
    bool ImportPhotoFolder(const char* path) override;
    bool SelectWorkMode(const GUID* id) override;
    bool SetModeState(int state) override;
    bool SetModeSubState(int value) override;
    // Queues the end of the main loop.
    bool QuitApplication() override;
    // Host event 14 marks the open document modified.
    bool OnMessage(int channel, const GUID* message, intptr_t value) override;

protected:
    ~CVitrelWorkSpaceAuto() override;

private:
    IVitrelPhotoManager* FreshPhotoManager();

    WorkSpaceRef workspace_;
    AutomationRef root_;
    IVitrelPhotoManager* photoManager_ = nullptr;
    IVitrelMessageCenter* center_;
};

class CVitrelCustomPanelFactory final : public TBlwRefCounted<IVitrelCustomPanelFactory, 1> {
public:
    CVitrelCustomPanelFactory(WorkSpaceRef workspace, AutomationRef root) : workspace_(std::move(workspace)), root_(std::move(root)) {}
    int QueryImpl(const GUID* id, void** out) override;
    // Null without a workspace or root, or for an id no plug-in makes.
    IVitrelCustomPanel* CreatePanel(const GUID* id, wxWindow* parent) override;

private:
    WorkSpaceRef workspace_;
    AutomationRef root_;
};

class CVitrelAutoLayout final : public TBlwRefCounted<IVitrelAutoLayout> {
public:
    explicit CVitrelAutoLayout(WorkSpaceRef workspace) : workspace_(std::move(workspace)) {}
    int QueryImpl(const GUID* id, void** out) override;
    GUID GetCurrentWorkMode() override;
    bool SetWorkModeById(const GUID* id) override;
    int GetModeState() override;
    bool SetModeStateGuarded(int state) override;
    int GetModeSubState() override;
    bool SetModeSubStateGuarded(int value) override;

private:
    // A busy layout is asked to end its work (host event 10) and asked
    // again: true when it is free now.
    bool LayoutFree();

    WorkSpaceRef workspace_;
};

// The progress bar over the scenes: one object with the progress face, the
// tool face (a count of its own) and the draw face. It lives while either
// count is above 0.
class CSceneProgressTool final : public IVitrelSceneProgress {
public:
    // scenes: the scene manager face (not owned).
    explicit CSceneProgressTool(IVitrelSceneManager* scenes);

    int AddRef() override;
    int Release() override;
    int GetVersion() override { return 1; }
    bool ShowProgress(const char* text, const char* text2) override;
    bool HideProgress() override;
    bool SetProgressRange(int minimum, int maximum) override;
    bool SetProgressPosition(int position) override;

    IVitrelCustomTool* ToolFace() { return &tool_; }
    // The bar at the bottom of the context's viewport: the whole band in
    // translucent white, the part up to the position in translucent green.
    void DrawProgress(I2DSceneDraw* draw);
    // The context's viewport size (10 x 10 when it gives none).
    static void ViewportSize(I2DSceneDraw* draw, int* width, int* height);
    bool IsShown() const { return shown_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Position() const { return position_; }
    // The scene manager face goes: the tool no longer reaches it.
    void Detach() { scenes_ = nullptr; }

    // Brush colours: 0xAABBGGRR, the top byte the opacity.
    static constexpr uint32_t BAND_COLOUR = 0x30FFFFFF;
    static constexpr uint32_t FILL_COLOUR = 0x3040FF60;

private:
    class CustomToolFace final : public IVitrelCustomTool, public IVitrelCustomDraw {
    public:
        explicit CustomToolFace(CSceneProgressTool* owner) : owner_(owner) {}
        int AddRef() override;
        int Release() override;
        int GetVersion() override { return 1; }
        int GetKind() override { return 3; }
        const GUID* GetGuid() override;
        void OnEvent(int, intptr_t) override {}
        IVitrelCustomDraw* GetCustomDraw() override { return this; }
        const char* GetName() override { return nullptr; }
        void Draw2D(I2DSceneDraw* draw) override { owner_->DrawProgress(draw); }
        void Draw3D(I3DSceneDraw*) override {}

    private:
        CSceneProgressTool* owner_;
    };
    ~CSceneProgressTool() override = default;
    void FreeWhenUnused();

    std::atomic<int> count_{1};
    std::atomic<int> toolCount_{1};
    CustomToolFace tool_{this};
    IVitrelSceneManager* scenes_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    bool shown_ = false;
    std::string text_;
    std::string text2_;
};

class CMicroscopeOpticsTraits final : public TVitrelRefCountImpl<IMicroscopeOpticsTraits> {
public:
    CMicroscopeOpticsTraits(const double* table1, const double* table2, const double* table3, int count);
    int GetVersion() override { return 1; }
    int GetTraitCount() override { return static_cast<int>(table1_.size()); }
    const double* GetTable1() override { return table1_.data(); }
    const double* GetTable2() override { return table2_.data(); }
    const double* GetTable3() override { return table3_.data(); }

private:
    std::vector<double> table1_, table2_, table3_;
};

class CVitrelHardwareInfoManager final : public TVitrelRefCountImpl<IVitrelHardwareInfoManager> {
public:
    // The eight built-in sets.
    CVitrelHardwareInfoManager();
    int GetVersion() override { return 1; }
    IMicroscopeOpticsTraits* GetOpticsTraits(uint32_t index) override;

protected:
    ~CVitrelHardwareInfoManager() override;

private:
    std::array<CMicroscopeOpticsTraits*, 8> sets_{};
};

class CVitrelAutoMessenger final : public TVitrelRefCountImpl<IVitrelAutoMessenger> {
public:
    // Takes the main window now.
    CVitrelAutoMessenger(WorkSpaceRef workspace, AutomationRef root);
    int GetVersion() override { return 2; }
    // Codes from 0x7F00 on are refused (false, nothing broadcast).
    bool SendEvent(uint32_t code, intptr_t parameter) override;
    bool SendEventToTarget(const GUID* target, int code, intptr_t value) override;
    // Message 1041 to the main window; true when queued.
    bool PostEvent(uint32_t code, intptr_t parameter) override;

private:
    WorkSpaceRef workspace_;
    AutomationRef root_;
    wxEvtHandler* mainWindow_;
};

// A modeless information box with a progress bar (hidden until a position
// is set). Count 0: the caller's first reference adopts it.
class CVitrelWaitbox final : public TVitrelRefCountImpl<IVitrelWaitbox, 0> {
public:
    explicit CVitrelWaitbox(WorkSpaceRef workspace);
    int GetVersion() override { return 1; }
    int Show(const char* caption, const char* text) override;
    bool Hide() override;
    // Both 0 hide the bar.
    bool SetRange(int low, int high) override;
    int SetPos(int position) override;
    CInfoDlg* Dialog() const { return dialog_.get(); }

protected:
    ~CVitrelWaitbox() override;

private:
    // Handles the windows' waiting paint and input events only: idle time
    // (and the engine turns it runs) waits until the box is done.
    static void Pump();

    WorkSpaceRef workspace_;
    std::unique_ptr<CInfoDlg> dialog_;
    std::string text_;
    bool shownOnce_ = false;
};

class CVitrelSetRough final : public TVitrelRefCountImpl<IVitrelSetRough> {
public:
    explicit CVitrelSetRough(WorkSpaceRef workspace) : workspace_(std::move(workspace)) {}
    int GetVersion() override { return 1; }
    // Each polyhedron given is copied with its side planes recomputed; one
    // without sides counts as not given.
    bool SetRough(const POLYHEDRON* first, const POLYHEDRON* second, const POLYHEDRON* third) override;

private:
    WorkSpaceRef workspace_;
};

class RoughWindowRecord;

class CVitrelRoughWindows final : public TBlwRefCounted<IVitrelRoughWindows> {
public:
    explicit CVitrelRoughWindows(WorkSpaceRef workspace) : workspace_(std::move(workspace)) {}
    int QueryImpl(const GUID* id, void** out) override;
    int GetWindowCount() override;
    int GetWindowState(uint32_t index) override;
    bool HasSide(uint32_t index) override;
    int GetSideIndex(uint32_t index, int flag) override;
    bool GetWindowPlane(uint32_t index, PLANE* out) override;
    bool GetWindowValues(uint32_t index, double* first, double* second) override;
    bool AddWindow(uint32_t side) override;
    // The model deletes the window it removes.
    bool RemoveWindow(uint32_t index) override;

private:
    RoughWindowRecord* Window(uint32_t index) const;

    WorkSpaceRef workspace_;
};

constexpr GUID TOOL_ROUGH_WINDOWS = MakeGuid("{2A06EEE3-A145-4BEE-B4C4-D7E3B3F212D2}");
constexpr GUID IID_HOST_SWITCHES = MakeGuid("{A6D5CF40-961D-4696-A748-8AD678BDA5BA}");

// The host's tool that would outline the sides carrying rough windows on a
// posed photo. It becomes a scene tool only when the root gives all three
// services it asks for; the root refuses the third, so it draws nothing.
class CRoughWindowTool final : public TVitrelRefCountImpl<IVitrelCustomTool>, public IVitrelCustomDraw {
public:
    // The root is borrowed: it owns the tool and outlives it.
    explicit CRoughWindowTool(CVitrelAutomation* root);
    int GetVersion() override { return 1; }
    int GetKind() override { return 3; }
    const GUID* GetGuid() override { return &TOOL_ROUGH_WINDOWS; }
    void OnEvent(int, intptr_t) override {}
    IVitrelCustomDraw* GetCustomDraw() override { return this; }
    const char* GetName() override { return nullptr; }
    void Draw2D(I2DSceneDraw*) override {}
    void Draw3D(I3DSceneDraw*) override {}
    bool IsRegistered() const { return registered_; }

protected:
    ~CRoughWindowTool() override;

private:
    IVitrelSceneManager* scenes_ = nullptr;
    IBlwInterface* windows_ = nullptr;
    IBlwInterface* switches_ = nullptr;
    bool registered_ = false;
};
