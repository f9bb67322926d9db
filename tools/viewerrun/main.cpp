// Runs the viewer's application object on a project and does what a user
// does to see the live render: work mode 5 (scene 4 shows the diamonds
// ray-traced), then the first diamond of the model tree selected, so that
// it becomes current. Once scene 4 shows the traced stone the frame is
// saved to $VT_SCREENSHOT (when set); with VT_HEADLESS set the program
// then ends, exit status 0 only when scene 4 was drawn in time, else the
// viewer stays open.
//
// Scene 4 counts as drawn when at least 1 % of its pixels differ from the
// black the trace clears to and it holds at least 16 colours.
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/tree/TreeBar.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr int CMD_WORK_MODE_5 = 32897 + 5;
constexpr auto kTimeLimit = std::chrono::seconds(45);

void FindDiamond(TreeItem* item, void* data)
{
    auto** found = static_cast<DiamondTreeItem**>(data);
    if (!*found)
        *found = dynamic_cast<DiamondTreeItem*>(item);
}

// Whether the window shows the traced stone: enough pixels other than
// black, in enough colours.
bool ShowsTracedStone(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    if (size.x < 8 || size.y < 8)
        return false;
    wxBitmap bitmap(size);
    {
        wxClientDC screen(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* p = image.GetData();
    const long count = long(size.x) * size.y;
    long lit = 0;
    std::set<unsigned> colours;
    for (long i = 0; i < count; ++i, p += 3) {
        if (p[0] || p[1] || p[2])
            ++lit;
        if (colours.size() < 16)
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
    }
    return lit * 100 >= count && colours.size() >= 16;
}

class ViewerRun : public CVitrelApp {
public:
    bool OnInit() override
    {
        // The viewer's own screenshot would close the frame after a fixed
        // time; this run takes it when scene 4 is ready.
        if (const char* shot = std::getenv("VT_SCREENSHOT"))
            shot_ = shot;
        unsetenv("VT_SCREENSHOT");
        headless_ = std::getenv("VT_HEADLESS") != nullptr;
        if (!CVitrelApp::OnInit())
            return false;
        start_ = std::chrono::steady_clock::now();
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        timer_.Start(100);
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

private:
    SceneView* Scene4() const
    {
        SceneManager* manager = GetWorkSpace() ? GetWorkSpace()->GetSceneManager() : nullptr;
        return manager && manager->GetSceneCount() >= 4 ? dynamic_cast<SceneView*>(manager->GetScene(3)) : nullptr;
    }
    DiamondTreeItem* Diamond() const
    {
        CVitrelDoc* document = GetWorkSpace() ? GetWorkSpace()->GetDocument() : nullptr;
        DiamondTreeItem* found = nullptr;
        if (document)
            TraverseTreeItems(FindDiamond, document->GetTreeModel()->GetRootItem(), &found);
        return found;
    }
    TreeBar* Tree() const
    {
        return GetWorkSpace() ? dynamic_cast<TreeBar*>(GetWorkSpace()->FindPanel(PANEL_TREE)) : nullptr;
    }

    void Step()
    {
        if (std::chrono::steady_clock::now() - start_ > kTimeLimit) {
            std::fprintf(stderr, "viewerrun: scene 4 did not show the traced diamond (step %d)\n", step_);
            if (!shot_.empty())
                SaveScreenshot(shot_);
            Finish(1);
            return;
        }
        switch (step_) {
        case 0:  // the project is open in its scene frame
            if (Scene4() && Diamond()) {
                GetMainFrame()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, CMD_WORK_MODE_5));
                step_ = 1;
            }
            break;
        case 1:  // the tree panel of work mode 5 lists the diamond: click it
            if (TreeBar* tree = Tree()) {
                const wxTreeItemId row = tree->GetViewport().FindRow(Diamond());
                if (row.IsOk()) {
                    tree->GetControl()->UnselectAll();
                    tree->GetControl()->SelectItem(row);
                    step_ = 2;
                }
            }
            break;
        case 2:  // current, and traced in scene 4
            if (Diamond()->IsCurrentItem()) {
                Scene4()->Refresh();
                if (ShowsTracedStone(Scene4())) {
                    std::fprintf(stderr, "viewerrun: scene 4 shows the traced diamond\n");
                    if (!shot_.empty())
                        SaveScreenshot(shot_);
                    Finish(0);
                }
            }
            break;
        default:
            break;
        }
    }
    void Finish(int status)
    {
        step_ = 3;
        status_ = status;
        timer_.Stop();
        if (headless_)
            GetMainFrame()->Close(true);
    }

    wxTimer timer_;
    std::chrono::steady_clock::time_point start_;
    std::string shot_;
    bool headless_ = false;
    int step_ = 0;
    int status_ = 0;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ViewerRun);

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "viewerrun: no display\n");
        return 77;
    }
    return wxEntry(argc, argv);
}
