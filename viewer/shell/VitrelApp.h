#pragma once
// The viewer's application object: start-up, the main loop shared with
// the engine, idle work and shutdown.

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

#include "viewer/shell/AppInfo.h"

#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class KavemDocTemplate;
class CVitrelAutomation;
class EngineLoop;
class WorkSpace;
class wxDocManager;

// Offers the windows' input to the plug-ins of the root `root` names
// (none while it names null) before it is dispatched; an answer 1
// consumes it. The application's filter names its workspace's root.
class PluginMessageFilter : public wxEventFilter {
public:
    explicit PluginMessageFilter(std::function<CVitrelAutomation*()> root);
    int FilterEvent(wxEvent& event) override;

private:
    std::function<CVitrelAutomation*()> root_;
};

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
    KavemDocTemplate* GetDocTemplate() const { return template_; }
    const CVitrelAppInfo& GetAppInfo() const { return info_; }

    // File Open: refused with a warning while the layout is busy and a
    // document is open; a planning project other than the demonstration
    // projects is imported into a new empty document, anything else
    // opened through the template.
    void OnFileOpen();
    // Command 33002: a planning project imported into a new empty document.
    void OnImportMMD();
    // What the open dialogs answer (empty: cancelled); a file dialog
    // unless replaced.
    using FileChooser = std::function<std::string(const std::string& filter)>;
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // A window's client area as the screen shows it (the scenes' OpenGL
    // pictures and any window over it included); an empty image when it
    // is not on screen.
    static wxImage GrabFromScreen(wxWindow* window);
    // Whether every pixel of the image has one colour (or it has none).
    static bool IsOneColour(const wxImage& image);

protected:
    // The main frame's client area, read from the screen, as a PNG file;
    // false (and no file) when it could not be read or is one flat
    // colour, which no drawn window is.
    bool SaveScreenshot(const std::string& path);

private:
    void OnIdleTime(wxIdleEvent& event);
    void TakeScreenshot();
    std::string ChooseFile(const std::string& filter);
    // The planning project imported into a new document, which takes the
    // open one's place only when the import worked.
    void ImportIntoNewDocument(const std::string& path);

    wxDocManager* docManager_ = nullptr;
    CMainFrame* frame_ = nullptr;
    WorkSpace* workspace_ = nullptr;
    std::unique_ptr<EngineLoop> engineLoop_;
    std::unique_ptr<PluginMessageFilter> messageFilter_;
    wxTimer screenshotTimer_;
    int idleCount_ = 1;
    KavemDocTemplate* template_ = nullptr;  // the document manager's
    CVitrelAppInfo info_;
    FileChooser chooser_;
    bool displayModeChanged_ = false;
};

// The running application's workspace, null outside its life.
WorkSpace* GetAppWorkSpace();
