#pragma once
// The main-window layout state: how the viewer steers the main window and
// its scenes without knowing the window classes. Refreshes the views from
// any thread, brackets long operations, holds the busy and contour-editing
// flags, switches the active scene frame's arrangement and view, keeps the
// current work mode's state and mirrors a few options into the active
// scene. One per workspace; GUI thread only, but for RefreshViews.

#include "viewer/automation/BlwInterface.h"

#include <cstdint>
#include <thread>

class ISettingsStore;
class SceneFrameFace;
class WorkSpace;
class wxEvtHandler;

// Keys of the layout's options in the settings store.
constexpr GUID LAYOUT_OPTION1 = MakeGuid("{144690F2-7BF7-4338-92E5-B21BF274A1EF}");
constexpr GUID LAYOUT_OPTION2 = MakeGuid("{DD4BF316-A3FB-4060-8CC3-A56A562F9AAF}");
constexpr GUID LAYOUT_OPTION3 = MakeGuid("{BD59B148-BACF-4F28-A167-1DC80C2BFAE7}");
constexpr GUID LAYOUT_OPTION4 = MakeGuid("{5EB49269-E2B1-4A40-86E4-6626E964DEF9}");
constexpr GUID LAYOUT_OPTION5 = MakeGuid("{1D457379-038A-4B88-B2F1-A70B8696E2CF}");

enum : int {
    HOST_EVENT_OPTION_CHANGED = 11,
    HOST_EVENT_VIEW_KIND = 260,
    HOST_EVENT_MODE_STATE = 4098,
    HOST_EVENT_MODE_SUB_STATE = 4099,
    VIEW_KIND_NO_FRAME = 100,
};

class IVitrelLayout {
public:
    virtual ~IVitrelLayout() = default;
    virtual void RefreshViews() = 0;
    virtual int BeginUpdate() = 0;
    virtual int EndUpdate() = 0;
    virtual void SetContourEditing(bool on) = 0;
    virtual bool IsContourEditing() const = 0;
    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool on) = 0;
    virtual int ResetSceneView() = 0;
    virtual void ApplyModeViewValues() = 0;
    virtual bool SetSceneMode(int mode) = 0;
    virtual bool SetViewKind(int kind) = 0;
    virtual int GetViewKind() = 0;
    virtual bool SetSceneOption1(int value) = 0;
    virtual bool GetOption1() = 0;
    virtual bool SetOption2(int value) = 0;
    virtual int GetOption2() = 0;
    virtual bool SetSceneOption3(int value) = 0;
    virtual int GetOption3() = 0;
    virtual bool SetOption4(bool value) = 0;
    virtual bool GetOption4() = 0;
    virtual int GetModeState() = 0;
    virtual int GetModeSubState() = 0;
    virtual bool SetModeState(uint32_t state) = 0;
    virtual bool SetModeSubState(int value) = 0;
    virtual bool SetOption6(int value) = 0;
    virtual int GetOption6() = 0;
    virtual bool SetOption5(int value) = 0;
    virtual int GetOption5() = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
    virtual bool HasSceneFrame(int unused) = 0;
};

class CVitrelLayout final : public IVitrelLayout {
public:
    // Takes the main window and the calling (GUI) thread now.
    explicit CVitrelLayout(WorkSpace* workspace);
    ~CVitrelLayout() override;

    // Attaches a settings store (adds a reference; null detaches).
    void SetSettingsStore(ISettingsStore* store);

    void RefreshViews() override;
    int BeginUpdate() override;
    int EndUpdate() override;
    void SetContourEditing(bool on) override { contourEditing_ = on; }
    bool IsContourEditing() const override { return contourEditing_; }
    bool IsBusy() const override { return busy_; }
    void SetBusy(bool on) override { busy_ = on; }
    int ResetSceneView() override;
    void ApplyModeViewValues() override;
    bool SetSceneMode(int mode) override;
    bool SetViewKind(int kind) override;
    int GetViewKind() override;
    bool SetSceneOption1(int value) override;
    bool GetOption1() override;
    bool SetOption2(int value) override;
    int GetOption2() override;
    bool SetSceneOption3(int value) override;
    int GetOption3() override;
    bool SetOption4(bool value) override;
    bool GetOption4() override;
    int GetModeState() override;
    int GetModeSubState() override;
    bool SetModeState(uint32_t state) override;
    bool SetModeSubState(int value) override;
    bool SetOption6(int value) override;
    int GetOption6() override { return option6_; }
    bool SetOption5(int value) override;
    int GetOption5() override;
    void OnEvent(int code, intptr_t parameter) override;
    bool HasSceneFrame(int unused) override;

    int GetUpdateDepth() const { return depth_; }
    // While set (1 when made) inclusions are drawn with their inclusion
    // object's own polyhedron rather than the container's list.
    int GetEngineGeometry() const { return engineGeometry_; }
    void SetEngineGeometry(int value) { engineGeometry_ = value; }

private:
    SceneFrameFace* ActiveSceneFrame() const;
    bool SetActiveSceneOption(int option, int value);
    int StoreValue(const GUID& key, int fallback) const;
    bool BroadcastModeRecord(int code);

    ISettingsStore* store_ = nullptr;
    WorkSpace* workspace_;
    wxEvtHandler* mainWindow_;
    std::thread::id guiThread_;
    int depth_ = 0;
    bool busy_ = false;
    bool contourEditing_ = false;
    int option6_ = 1;
    int option5_ = 0;
    int engineGeometry_ = 1;
};
