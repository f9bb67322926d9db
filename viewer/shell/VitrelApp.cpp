/*
 * Runs the viewer from start to exit. OnInit reads the switches, registers the automation, dialog
 * and panel makers, then builds the workspace, the document template and the event bindings on top
 * of them; OnExit takes this down in a fixed order. In between, the idle handlers share time
 * between the workspace and the engine, and an event filter shows window events to the automation
 * root first. The menu handlers decide whether a chosen file is opened or imported, and an
 * environment variable can make the program save a picture of its window and close.
 */
#include "viewer/shell/VitrelApp.h"

#include "api/FileManager.h"

#include "viewer/automation/AppSwitches.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostServices.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/ModelAutomation.h"
#include "viewer/automation/PhotoAutomation.h"
#include "viewer/shell/DisplayMode.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/ProjectRoads.h"
#include "viewer/shell/ScreenGrab.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/panels/ParametricPanel.h"
#include "viewer/shell/tree/TreeBar.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/AppraiserAgent.h"
#include "viewer/gem/ClarityEstimation.h"
#include "viewer/gem/InclusionDistancePanel.h"
#include "viewer/photo/PhotoPanel.h"
#include "viewer/photo/PhotoCache.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneViewport.h"
#include "viewer/shell/AboutDlg.h"
#include "viewer/shell/CustomContextMenu.h"
#include "viewer/shell/EngineLoop.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/Version.h"
#include "viewer/shell/dialogs/ImportPreviewDlg.h"
#include "viewer/shell/dialogs/SmallDialogs.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/WorkSpace.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <wx/docview.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/window.h>
#include <wx/image.h>
#include <wx/log.h>

#include <wx/filedlg.h>

#include <cstdio>
#include <cstdlib>

PluginMessageFilter::PluginMessageFilter(std::function<CVitrelAutomation*()> root) : root_(std::move(root)) {}

int PluginMessageFilter::FilterEvent(wxEvent& event)
{
    // The root is asked for at each event, since it can be absent early in the start and during
    // exit. Without it, or for events not sent by a window, normal handling goes on.
    CVitrelAutomation* root = root_ ? root_() : nullptr;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!root || !window)
        return Event_Skip;
    // Zeroed, so an event that is neither mouse nor key reports position 0,0 and no key code.
    VitrelMessageRecord record{};
    record.window = window;
    record.message = static_cast<uint32_t>(event.GetEventType());
    record.time = static_cast<uint32_t>(event.GetTimestamp());
    if (auto* mouse = dynamic_cast<wxMouseEvent*>(&event)) {
        record.x = mouse->GetX();
        record.y = mouse->GetY();
    } else if (auto* key = dynamic_cast<wxKeyEvent*>(&event)) {
        record.wParam = static_cast<uintptr_t>(key->GetKeyCode());
    }
    // Only a result of exactly 1 swallows the event; any other value lets the window handle it.
    return root->PreTranslateMessage(&record) == 1 ? Event_Processed : Event_Skip;
}

WorkSpace* GetAppWorkSpace()
{
    // Null until the application object exists and again once OnExit has cleared the workspace, so
    // callers must test the result.
    auto* app = dynamic_cast<CVitrelApp*>(wxApp::GetInstance());
    return app ? app->GetWorkSpace() : nullptr;
}

CVitrelApp::CVitrelApp() = default;
CVitrelApp::~CVitrelApp() = default;

bool CVitrelApp::OnInit()
{
#ifdef __GLIBC__
    // A project of thousands of roughs makes and frees millions of small
    // records and controls. The allocator's fast bins keep freed small
    // blocks unmerged until the next large request, which then merges them
    // all; merged as they are freed, they cost a fifth less of opening and
    // closing such a project.
    mallopt(M_MXFAST, 0);
#endif
    // The result is not needed: without a usable file the built-in patch number stays.
    ReadVersionPatch();
    wxInitAllImageHandlers();
    SetAppName("VitrelViewer");
    SetVendorName("Brenlow Software");
    // Log messages and failed assertions go to stderr here, because the default GUI log target and
    // assert handler would open windows that wait for a user.
    if (MessageBoxesToLog()) {
        wxLog::SetActiveTarget(new wxLogStderr());
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            std::fprintf(stderr, "assertion failed: %s (%s) in %s at %s:%d\n", static_cast<const char*>(cond.utf8_str()),
                         static_cast<const char*>(msg.utf8_str()), static_cast<const char*>(func.utf8_str()),
                         static_cast<const char*>(file.utf8_str()), line);
        });
    }

    // The photo cache makes its private folder now, before any set needs it.
    CPhotoImageCache::Instance();
    docManager_ = new wxDocManager();
    frame_ = new CMainFrame(docManager_, "Vitrel Viewer");
    SetTopWindow(frame_);

    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i].utf8_string());
    info_.Parse(arguments);
    AppSwitches& switches = GetAppSwitches();
    switches.initZManual = info_.InitZManual;
    switches.alignPolish = info_.AlignPolish;
    switches.batch = info_.batch;
    switches.benchPanel = info_.BenchPanel;
    // The 120 Hz mode is sought only when stereo is asked for.
    if (info_.GLStereo && !info_.NoGLStereo)
        displayModeChanged_ = SwitchTo120Hz();

    wxLogDebug("Loading workspace from 'VitrelWorkSpace'...");
    // The registrations from here on come before the workspace is created, so anything it looks up
    // while being built is already in place.
    CVitrelAutomation::SetRootExtension([](CVitrelAutomation* root) {
        CAppraiserAgent::Install(root);
        InstallModelAutomation(root);
        InstallHostAutomation(root);
    });
    CVitrelAutomation::SetHostToolMaker(&MakeRoughWindowTool);
    WorkSpaceAutoHooks hooks;
    // The template does not exist yet at this point, so the hook finds it at each call and reports
    // false until it does.
    hooks.openDocument = [](const std::string& path) {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        return app && app->GetDocTemplate() && app->GetDocTemplate()->OpenDocumentFile(path) != nullptr;
    };
    SetWorkSpaceAutoHooks(hooks);
    CClarityEstimator::Install();
    InstallProjectRoads();
    InstallPhotoListPage();
    // Static because the factory is registered by address and must outlive this function. It is
    // given a function rather than a workspace pointer, as workspace_ is not set yet. The search
    // before registering leaves a factory already present under that id in place.
    static FParametricPanel parametricPanel(&GetAppWorkSpace);
    if (!WorkSpace::FindPanelFactory(PANEL_PARAMETRIC))
        WorkSpace::RegisterPanelFactory(&parametricPanel, PANEL_PARAMETRIC);
    static FTreePanel treePanel;
    if (!WorkSpace::FindPanelFactory(PANEL_TREE))
        WorkSpace::RegisterPanelFactory(&treePanel, PANEL_TREE);
    SceneViewport::SetCustomMenuMaker([]() -> ICustomContextMenu* { return new CCustomContextMenu; });
    SceneFrameDialogs frameDialogs;
    frameDialogs.renderOptions = [](SceneManager* manager, wxWindow* frame) {
        // The modes are stored only when the dialog call returns true and the manager has a host
        // to store them in.
        if (RunRenderOptions(manager, frame) && manager->GetHost())
            manager->GetHost()->StoreSceneRenderModes();
    };
    frameDialogs.colorAndLight = [](SceneManager* manager, wxWindow* frame) {
        CColorAndLightDlg dialog(manager, frame);
        dialog.ShowModal();
    };
    frameDialogs.inclusionStatistics = [](SceneTree* tree, wxWindow* frame) {
        CInclusionStatInfo dialog(frame, dynamic_cast<TreeModel*>(tree));
        dialog.ShowModal();
    };
    frameDialogs.makeSceneSelector = [](wxWindow* frame) -> wxWindow* { return new CSceneSelector(frame, frame); };
    SetSceneFrameDialogs(std::move(frameDialogs));
    InstallPhotoOverlay(&GetAppWorkSpace);
    InstallPhotoPanelDrag(&GetAppWorkSpace);
    static FPhotoPanel photoPanel(&GetAppWorkSpace);
    if (!WorkSpace::FindPanelFactory(PANEL_PHOTO))
        WorkSpace::RegisterPanelFactory(&photoPanel, PANEL_PHOTO);
    static FInclusionDistance inclusionDistance;
    if (!WorkSpace::FindPanelFactory(PANEL_INCLUSION_DISTANCE))
        WorkSpace::RegisterPanelFactory(&inclusionDistance, PANEL_INCLUSION_DISTANCE);
    workspace_ = new WorkSpace();
    frame_->SetWorkSpace(workspace_);
    if (info_.GLStereo || displayModeChanged_)
        workspace_->SetStereoMode(info_.stereoMode);
    template_ = new KavemDocTemplate(docManager_, frame_, workspace_);
    // With a limit of one, the document manager closes the open document before it creates
    // another.
    docManager_->SetMaxDocsOpen(1);
    // Before the document manager's own handling of File Open.
    docManager_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpen(); }, wxID_OPEN);
    frame_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnImportMMD(); }, CMD_IMPORT_MMD);
    frame_->DragAcceptFiles(true);
    frame_->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
        // Only the first file that matches the template is opened: if the second and third of
        // three dropped files match, the third is ignored.
        for (int i = 0; i < event.GetNumberOfFiles(); ++i)
            if (template_->FileMatchesTemplate(event.GetFiles()[i])) {
                template_->OpenDocumentFile(event.GetFiles()[i].utf8_string());
                break;
            }
    });

    frame_->Show(true);
    // Queued rather than processed at once, so the startup command runs from the event loop after
    // OnInit has finished.
    frame_->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, CMD_STARTUP));
    // The mode is settled before the mode tools are rebuilt.
    if (workspace_->GetCurrentWorkMode() == -1)
        workspace_->SetWorkMode(0);
    frame_->RebuildModeTools();

    engineLoop_ = std::make_unique<EngineLoop>();
    // A failure is only reported and the start goes on: ProcessIdle still gives the engine its
    // turns.
    if (!engineLoop_->Attach())
        std::fprintf(stderr, "VitrelViewer: the engine's main loop could not be attached\n");
    Bind(wxEVT_IDLE, &CVitrelApp::OnIdleTime, this);
    messageFilter_ = std::make_unique<PluginMessageFilter>(
        [this] { return workspace_ ? workspace_->GetAutomation() : nullptr; });
    // The filter list keeps a bare pointer, so OnExit has to remove the filter before freeing it.
    wxEvtHandler::AddFilter(messageFilter_.get());
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowAbout(); }, CMD_ABOUT);

    // Deferred until the event loop runs, when the frame is shown and the rest of this setup is
    // done.
    if (!info_.fileName.empty())
        CallAfter([this] { template_->OpenDocumentFile(info_.fileName); });

    // A variable that is set but empty counts as unset. The timer fires once, 1.5 seconds later,
    // which gives the window time to be drawn.
    if (const char* shot = std::getenv("VT_SCREENSHOT"); shot && *shot) {
        screenshotTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TakeScreenshot(); });
        screenshotTimer_.StartOnce(1500);
    }
    return true;
}

int CVitrelApp::OnExit()
{
    // Measurements of import previews still running end before the
    // program's state goes.
    CImportProjectPreviewDlg::JoinPreviewWorkers();
    if (messageFilter_)
        wxEvtHandler::RemoveFilter(messageFilter_.get());
    messageFilter_.reset();
    // The engine is detached before the documents close, so it gets no more turns while they are
    // taken down.
    if (engineLoop_)
        engineLoop_->Detach();
    engineLoop_.reset();
    // The documents go while the workspace they belong to is there.
    if (docManager_)
        docManager_->CloseDocuments(true);
    // What the last project load left in the engine goes with the program.
    Kavem::FileManager::closeProject();
    // Frames still waiting for their deletion (closed documents' frames,
    // a main window destroyed without a main loop to end) ask the document
    // manager and the workspace's scene manager as they go.
    DeletePendingObjects();
    // Cleared as well as deleted, so GetAppWorkSpace returns null to anything that still asks.
    delete workspace_;
    workspace_ = nullptr;
    if (displayModeChanged_)
        RestoreDisplayMode();
    delete docManager_;
    docManager_ = nullptr;
    return wxApp::OnExit();
}

void CVitrelApp::OnIdleTime(wxIdleEvent& event)
{
    // Skipping lets the other idle handlers see the event too.
    event.Skip();
    // The count tells the workspace how many rounds this idle period has had. If it answers true
    // for 1 and 2 and false for 3, the count returns to 1 for the next period. RequestMore brings
    // the next round without waiting for input.
    if (workspace_ && workspace_->OnIdle(idleCount_)) {
        ++idleCount_;
        event.RequestMore();
        return;
    }
    idleCount_ = 1;
}

bool CVitrelApp::ProcessIdle()
{
    const bool more = wxApp::ProcessIdle();
    // Engine turns once the GUI loop has nothing left to do; they end when
    // the GUI loop has input. Not inside a yield: the yield may hold back the
    // very input that would end the turn (the engine's own descriptor still
    // runs it there).
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!more && !HasPendingEvents() && engineLoop_ && !(loop && loop->IsYielding()))
        engineLoop_->RunEngine();
    // The engine's turn does not change the answer, which stays what the base class reported.
    return more;
}

void CVitrelApp::ShowAbout()
{
    // With boxes sent to the log, a modal dialog would wait for a user, so the text is printed
    // instead.
    if (MessageBoxesToLog()) {
        std::fprintf(stderr, "[about] %s\n", VersionText().c_str());
        return;
    }
    CAboutDlg dialog(frame_);
    dialog.ShowModal();
}

std::string CVitrelApp::ChooseFile(const std::string& filter)
{
    // A chooser that has been set replaces the dialog. An empty string means nothing was chosen,
    // and callers then stop without a message.
    if (chooser_)
        return chooser_(filter);
    wxFileDialog dialog(frame_, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, wxString::FromUTF8(filter),
                        wxFD_OPEN);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
}

void CVitrelApp::ImportIntoNewDocument(const std::string& path)
{
    template_->ImportPlanningProject(path);
}

void CVitrelApp::OnFileOpen()
{
    CVitrelLayout* layout = workspace_ ? workspace_->GetLayout() : nullptr;
    // A busy layout refuses the command only while a document is open. With no document the busy
    // flag is cleared and the open goes ahead.
    if (layout && layout->IsBusy()) {
        if (workspace_->GetDocument()) {
            VitrelMessageBox("Please wait until completion of current operation.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        layout->SetBusy(false);
    }
    const std::string path = ChooseFile("Vitrel & Kavem project files (*.vtrz; *.vtr; *.mmd)|*.vtrz;*.vtr;*.mmd");
    if (path.empty())
        return;
    // An .mmd file is imported into a new document unless it is a demonstration project; that one,
    // like .vtrz and .vtr files, goes through the normal open.
    if (PathEndsWith(path, {".mmd"}) && !IsDemonstrationProject(path))
        ImportIntoNewDocument(path);
    else
        template_->OpenDocumentFile(path);
}

void CVitrelApp::OnImportMMD()
{
    // Unlike File Open, this imports whatever .mmd file is chosen, demonstration projects
    // included.
    const std::string path = ChooseFile("Kavem project files (*.mmd)|*.mmd");
    if (!path.empty())
        ImportIntoNewDocument(path);
}

wxImage CVitrelApp::GrabFromScreen(wxWindow* window)
{
    if (!window || !window->IsShownOnScreen())
        return wxImage();
    // The client origin is converted to screen coordinates, so the picture holds the window's
    // contents without its title bar or borders.
    return ReadScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

bool CVitrelApp::IsOneColour(const wxImage& image)
{
    // An invalid image counts as one colour, so callers treat it as having nothing to show.
    if (!image.IsOk())
        return true;
    const unsigned char* p = image.GetData();
    const size_t bytes = static_cast<size_t>(3) * image.GetWidth() * image.GetHeight();
    // Three bytes a pixel, each pixel compared with the first. An image of 2 by 1 has 6 bytes and
    // one comparison, at 3; a single pixel has none and counts as one colour.
    for (size_t i = 3; i < bytes; i += 3)
        if (p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2])
            return false;
    return true;
}

bool CVitrelApp::SaveScreenshot(const std::string& path)
{
    const wxImage image = GrabFromScreen(frame_);
    // A flat picture is refused because it suggests a window not drawn yet; no file is written and
    // the message says which of the two cases it was.
    if (!image.IsOk() || IsOneColour(image)) {
        std::fprintf(stderr, "VitrelViewer: error: no screenshot written to %s: the window %s\n", path.c_str(),
                     image.IsOk() ? "shows one flat colour" : "is not on screen");
        return false;
    }
    const bool saved = image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    // Both format strings take just the path, so either one fits the argument that follows.
    std::fprintf(stderr, saved ? "VitrelViewer: screenshot written to %s\n" : "VitrelViewer: error: no screenshot written to %s\n",
                 path.c_str());
    return saved;
}

void CVitrelApp::TakeScreenshot()
{
    // The variable is known to be set, as the timer that leads here starts only then. The result
    // is ignored: the forced close, which handlers cannot veto, ends the run whether or not a
    // picture was saved.
    SaveScreenshot(std::getenv("VT_SCREENSHOT"));
    frame_->Close(true);
}
