// Runs the viewer's application object on a project and drives one check
// (checks/*.cpp) on a timer: `viewerrun [--check NAME] [project]`. The
// default check shows the live render of the project's first diamond.
// $VT_SCREENSHOT (when set) receives the main window's picture; with
// VT_HEADLESS set the program ends when the check does, exit status 0
// only when it passed.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/tree/TreeBar.h"

#include <wx/image.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace viewerrun {

long Picture::Count(const std::function<bool(const uint8_t*)>& test) const
{
    long count = 0;
    const uint8_t* p = rgb.data();
    for (long i = 0, n = long(width) * height; i < n; ++i, p += 3)
        if (test(p))
            ++count;
    return count;
}

Picture Picture::Crop(int x, int y, int w, int h) const
{
    Picture part;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, width), bottom = std::min(y + h, height);
    if (right <= left || bottom <= top)
        return part;
    part.width = right - left;
    part.height = bottom - top;
    part.rgb.resize(static_cast<size_t>(3) * part.width * part.height);
    for (int row = 0; row < part.height; ++row)
        std::memcpy(part.rgb.data() + static_cast<size_t>(3) * part.width * row, At(left, top + row),
                    static_cast<size_t>(3) * part.width);
    return part;
}

bool Picture::SavePng(const std::string& path) const
{
    if (Empty())
        return false;
    wxImage image(width, height, false);
    std::memcpy(image.GetData(), rgb.data(), rgb.size());
    return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

std::vector<CheckEntry>& Checks()
{
    static std::vector<CheckEntry> checks;
    return checks;
}

namespace {

bool g_withoutRenderingPanel = false;

}  // namespace

void WithoutRenderingPanel()
{
    g_withoutRenderingPanel = true;
}

Check::Result Check::Fail(Context& context, const std::string& why)
{
    context.Log("error: " + why);
    return FAIL;
}

const CheckEntry* FindCheck(const std::string& name)
{
    for (const CheckEntry& entry : Checks())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

Registrar::Registrar(const char* name, std::function<std::unique_ptr<Check>()> make, std::vector<std::string> arguments)
{
    Checks().push_back({name, std::move(make), std::move(arguments)});
}

}  // namespace viewerrun

namespace {

using namespace viewerrun;

constexpr auto kTimeLimit = std::chrono::seconds(60);
constexpr int kStepPause = 100;  // ms between the end of a step and the next

std::string g_checkName = "live-render";
int g_toolkitCriticals = 0;

// Counts the toolkit's critical warnings: GLib's log handler, looked up at
// run time (the program links the toolkit only through wxWidgets).
void WatchToolkitCriticals()
{
    using Handler = void (*)(const char*, int, const char*, void*);
    using SetHandler = unsigned (*)(const char*, int, Handler, void*);
    using DefaultHandler = void (*)(const char*, int, const char*, void*);
    auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "g_log_set_handler"));
    static auto fallback = reinterpret_cast<DefaultHandler>(dlsym(RTLD_DEFAULT, "g_log_default_handler"));
    if (!set || !fallback)
        return;
    constexpr int CRITICAL = 1 << 3;  // G_LOG_LEVEL_CRITICAL
    set("Gtk", CRITICAL, [](const char* domain, int level, const char* message, void* data) {
        ++g_toolkitCriticals;
        fallback(domain, level, message, data);
    }, nullptr);
}

void FindDiamond(TreeItem* item, void* data)
{
    auto** found = static_cast<DiamondTreeItem**>(data);
    if (!*found)
        *found = dynamic_cast<DiamondTreeItem*>(item);
}

class ViewerRun : public CVitrelApp, public Context {
public:
    bool OnInit() override
    {
        // The viewer's own screenshot would close the frame after a fixed
        // time; this run takes it when its check ends.
        if (const char* shot = std::getenv("VT_SCREENSHOT"))
            shot_ = shot;
        unsetenv("VT_SCREENSHOT");
        headless_ = std::getenv("VT_HEADLESS") != nullptr;
        const CheckEntry* entry = FindCheck(g_checkName);
        if (!entry) {
            std::fprintf(stderr, "viewerrun: no check named \"%s\"\n", g_checkName.c_str());
            status_ = 2;
            return false;
        }
        check_ = entry->make();
        WatchToolkitCriticals();
        if (!CVitrelApp::OnInit())
            return false;
        // After the workspace's own maker, before any scene is drawn.
        if (g_withoutRenderingPanel)
            SceneView::SetHdrPanelMaker([](wxWindow*, SceneManager*) -> IVitrelCustomPanel* { return nullptr; });
        start_ = std::chrono::steady_clock::now();
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        timer_.StartOnce(kStepPause);
        return true;
    }
    int OnRun() override
    {
        const int status = CVitrelApp::OnRun();
        return status_ ? status_ : status;
    }
    int OnExit() override
    {
        timer_.Stop();
        CVitrelApp::OnExit();
        return status_;
    }
    int FinalStatus() const { return status_; }

    // Context
    WorkSpace* GetWorkSpace() const override { return CVitrelApp::GetWorkSpace(); }
    CMainFrame* GetMainFrame() const override { return CVitrelApp::GetMainFrame(); }
    CVitrelDoc* GetDocument() const override { return GetWorkSpace() ? GetWorkSpace()->GetDocument() : nullptr; }
    SceneManager* GetSceneManager() const override
    {
        return GetWorkSpace() ? GetWorkSpace()->GetSceneManager() : nullptr;
    }
    SceneView* GetScene(int index) const override
    {
        SceneManager* manager = GetSceneManager();
        return manager && index >= 0 && manager->GetSceneCount() > index
            ? dynamic_cast<SceneView*>(manager->GetScene(index))
            : nullptr;
    }
    DiamondTreeItem* GetDiamond() const override
    {
        CVitrelDoc* document = GetDocument();
        DiamondTreeItem* found = nullptr;
        if (document)
            TraverseTreeItems(FindDiamond, document->GetTreeModel()->GetRootItem(), &found);
        return found;
    }
    TreeBar* GetTree() const override
    {
        return GetWorkSpace() ? dynamic_cast<TreeBar*>(GetWorkSpace()->FindPanel(PANEL_TREE)) : nullptr;
    }
    void PostCommand(int id) override
    {
        GetMainFrame()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, id));
    }
    bool MakeDiamondCurrent() override
    {
        DiamondTreeItem* diamond = GetDiamond();
        if (!diamond)
            return false;
        if (diamond->IsCurrentItem())
            return true;
        TreeBar* tree = GetTree();
        if (!tree)
            return false;
        const wxTreeItemId row = tree->GetViewport().FindRow(diamond);
        if (row.IsOk() && !tree->GetControl()->IsSelected(row)) {
            tree->GetControl()->UnselectAll();
            tree->GetControl()->SelectItem(row);
        }
        return diamond->IsCurrentItem();
    }
    Picture DrawScene(SceneView* scene) override
    {
        Picture picture;
        if (!scene || !scene->ReadyToDraw())
            return picture;
        SceneView::Frame frame;
        if (!scene->DrawNow(&frame)) {
            // The rendering plug-in's panel covers the view and draws
            // itself (the live render): the scene is what it shows.
            if (scene->IsHdrPanelShown() && scene->GetHdrPanel())
                if (wxWindow* panel = scene->GetHdrPanel()->GetWnd())
                    return GrabWindow(panel);
            return picture;
        }
        picture.width = frame.width;
        picture.height = frame.height;
        picture.rgb = std::move(frame.rgb);
        return picture;
    }
    Picture SettledScene(SceneView* scene) override
    {
        Picture now = DrawScene(scene);
        if (now.Empty())
            return now;
        auto& last = lastFrames_[scene];
        if (now == last)
            return now;
        last = std::move(now);
        return Picture();
    }
    Picture GrabWindow(wxWindow* window) override
    {
        Picture picture;
        const wxImage image = GrabFromScreen(window);
        if (!image.IsOk())
            return picture;
        picture.width = image.GetWidth();
        picture.height = image.GetHeight();
        picture.rgb.assign(image.GetData(), image.GetData() + static_cast<size_t>(3) * picture.width * picture.height);
        return picture;
    }
    bool SaveScreenshot() override
    {
        saved_ = true;
        // Every window paints what it shows now before the screen is read.
        if (CMainFrame* frame = GetMainFrame()) {
            frame->Refresh();
            frame->Update();
        }
        const Picture shot = GrabWindow(GetMainFrame());
        if (shot.Empty()) {
            Log("error: the main window could not be read from the screen");
            shotFailed_ = true;
            return false;
        }
        const uint8_t* first = shot.At(0, 0);
        if (shot.Count([first](const uint8_t* p) {
                return p[0] == first[0] && p[1] == first[1] && p[2] == first[2];
            }) == long(shot.width) * shot.height) {
            Log("error: the saved picture is one flat colour");
            shotFailed_ = true;
        }
        if (!shot_.empty() && !shot.SavePng(shot_)) {
            Log("error: no screenshot written to " + shot_);
            shotFailed_ = true;
        }
        return !shotFailed_;
    }
    wxRect SceneRect(SceneView* scene) const override
    {
        CMainFrame* frame = GetMainFrame();
        if (!scene || !frame)
            return wxRect();
        const wxPoint at = scene->ClientToScreen(wxPoint(0, 0)) - frame->ClientToScreen(wxPoint(0, 0));
        return wxRect(at, scene->GetClientSize());
    }
    std::chrono::milliseconds Elapsed() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    }
    int ToolkitCriticals() const override { return g_toolkitCriticals; }
    void Log(const std::string& text) override
    {
        std::fprintf(stderr, "viewerrun: %s: %s\n", g_checkName.c_str(), text.c_str());
    }

private:
    void Step()
    {
        if (done_ || stepping_)
            return;
        stepping_ = true;
        Check::Result result = Check::CONTINUE;
        if (Elapsed() > kTimeLimit) {
            Log("did not pass in time");
            result = Check::FAIL;
        } else if (GetMainFrame()) {
            result = check_->Step(*this);
        }
        stepping_ = false;
        // The next step comes a pause after this one ended: a step slower
        // than a repeating timer's period would run again at once, and the
        // loop would never lay out or paint the windows it judges.
        if (result == Check::CONTINUE) {
            timer_.StartOnce(kStepPause);
            return;
        }
        // The picture of the state the check judged, unless it kept one
        // when it judged; a flat one fails the check.
        if (!saved_)
            SaveScreenshot();
        if (shotFailed_)
            result = Check::FAIL;
        Log(result == Check::PASS ? "passed" : "failed");
        Finish(result == Check::PASS ? 0 : 1);
    }
    void Finish(int status)
    {
        done_ = true;
        status_ = status;
        timer_.Stop();
        if (headless_ && GetMainFrame())
            GetMainFrame()->Close(true);
    }

    std::unique_ptr<Check> check_;
    wxTimer timer_;
    std::chrono::steady_clock::time_point start_;
    std::string shot_;
    std::map<SceneView*, Picture> lastFrames_;
    bool headless_ = false;
    bool saved_ = false;
    bool shotFailed_ = false;
    bool done_ = false;
    bool stepping_ = false;
    int status_ = 0;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ViewerRun);

int main(int argc, char** argv)
{
    // Mesa's GLX keeps its screen set-up until the process ends, but the GL
    // dispatch library unloads it at exit, before the leak check: held
    // here, that memory stays Mesa's.
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    // "--check NAME" chooses the check; its own start-up words follow the
    // program's name.
    std::vector<char*> words{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0 && i + 1 < argc)
            g_checkName = argv[++i];
        else if (std::strcmp(argv[i], "--list") == 0) {
            for (const CheckEntry& entry : Checks())
                std::printf("%s\n", entry.name.c_str());
            return 0;
        }
    }
    const CheckEntry* entry = FindCheck(g_checkName);
    if (!entry) {
        std::fprintf(stderr, "viewerrun: no check named \"%s\"\n", g_checkName.c_str());
        return 2;
    }
    std::vector<std::string> extra = entry->arguments;
    for (std::string& word : extra)
        words.push_back(word.data());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0 && i + 1 < argc)
            ++i;
        else
            words.push_back(argv[i]);
    }
    words.push_back(nullptr);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "viewerrun: no display\n");
        return 77;
    }
    int count = static_cast<int>(words.size()) - 1;
    return wxEntry(count, words.data());
}
