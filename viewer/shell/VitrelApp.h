#pragma once
// The viewer's application object: start-up, the main loop shared with
// the engine, idle work and shutdown.

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>

class CMainFrame;
class PluginMessageFilter;
class EngineLoop;
class WorkSpace;
class wxDocManager;

class CVitrelApp : public wxApp {
public:
    CVitrelApp();
    ~CVitrelApp() override;

    bool OnInit() override;
    int OnExit() override;
    bool ProcessIdle() override;

    WorkSpace* GetWorkSpace() const { return workspace_; }
    CMainFrame* GetMainFrame() const { return frame_; }
    EngineLoop* GetEngineLoop() const { return engineLoop_.get(); }
    void ShowAbout();

private:
    void OnIdleTime(wxIdleEvent& event);
    void TakeScreenshot();

    wxDocManager* docManager_ = nullptr;
    CMainFrame* frame_ = nullptr;
    WorkSpace* workspace_ = nullptr;
    std::unique_ptr<EngineLoop> engineLoop_;
    std::unique_ptr<PluginMessageFilter> messageFilter_;
    wxTimer screenshotTimer_;
    int idleCount_ = 1;
};

// The running application's workspace, null outside its life.
WorkSpace* GetAppWorkSpace();
