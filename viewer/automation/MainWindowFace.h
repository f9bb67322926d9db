#pragma once
// The main-window face handed to plug-ins: a counted object that carries
// the application's main window, looked up on the GUI thread.

#include "viewer/automation/VitrelPluginContract.h"

#include <atomic>

class IMainThreadRouter;

class CVitrelMainWindow final : public IVitrelMainWindow {
public:
    // With a router the lookup runs on the GUI thread (waiting without
    // limit); without one on the calling thread. The count starts at 0.
    explicit CVitrelMainWindow(IMainThreadRouter* router);

    int AddRef() override { return ++count_; }
    int Release() override;
    int GetVersion() override { return 1; }
    wxWindow* GetHwnd() override { return window_; }

private:
    ~CVitrelMainWindow() override = default;

    std::atomic<int> count_{0};
    wxWindow* window_ = nullptr;
};

// A new face for every request; null when it cannot be made.
CVitrelMainWindow* CreateMainWindowFace(IMainThreadRouter* router);
