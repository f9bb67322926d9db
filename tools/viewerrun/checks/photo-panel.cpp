// The photo panel on the sample: opened from the View menu, a folder of
// three generated photos loaded as a set through it; its list shows their
// names (shot1, shot2, shot10) and the list's picture on the screen shows
// text; with the scene frame on its photo list, a step in
// the panel moves the thumbnail view's blue (0, 0, 255) frame from the
// first photo's cell to the second's.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/PhotoListView.h"
#include "viewer/photo/PhotoPanel.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/listctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace viewerrun;

// Builds its own photos on disk, then follows them through the panel, the model and the thumbnail
// view. Step advances step_ once the awaited state is reached, and looks up the panel and the
// model anew on each call because they may appear late. The two frame states share one body, which
// reads the blue frame from the view's rendered pixels at places computed from its own layout. The
// temporary folder lives as long as the check object and goes with it.
constexpr int PHOTO_PANEL_COMMAND = 32896;

// Searches the window tree depth first, the window itself before its children, and returns the
// first photo list or nullptr. The caller takes nullptr as not there yet.
CPhotoListView* FindPhotoList(wxWindow* window)
{
    if (auto* view = dynamic_cast<CPhotoListView*>(window))
        return view;
    for (wxWindow* child : window->GetChildren())
        if (CPhotoListView* view = FindPhotoList(child))
            return view;
    return nullptr;
}

class PhotoPanelCheck : public Check {
public:
    ~PhotoPanelCheck() override
    {
        // Runs whether the check passed or failed. An empty folder_ means no folder was made, and
        // the error code overload keeps a failed removal from throwing out of the destructor.
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    Result Step(Context& context) override
    {
        WorkSpace* workspace = context.GetWorkSpace();
        CVitrelDoc* document = context.GetDocument();
        // Each pointer falls back to null when the one it comes from is null, so the states below
        // test just the ones they need.
        CVitrelModel* model = document ? document->GetModel() : nullptr;
        CVitrelLayout* layout = workspace ? workspace->GetLayout() : nullptr;
        auto* bar = workspace ? dynamic_cast<CPhotoPanelToolbar*>(workspace->FindPanel(PANEL_PHOTO)) : nullptr;
        CPhotoPanel* panel = bar ? bar->GetDialog() : nullptr;
        switch (step_) {
        case 0:  // the project open: the panel from the menu
            if (!context.GetScene(0) || !model || !layout)
                return CONTINUE;
            if (!WriteFolder(context))
                return FAIL;
            // A work mode may have shown the panel already.
            if (!panel)
                context.PostCommand(PHOTO_PANEL_COMMAND);
            step_ = 1;
            return CONTINUE;
        case 1:  // the folder loaded as a set through the panel
            if (!panel)
                return CONTINUE;
            panel->LoadSets({folder_});
            context.Log("folder loaded: " + std::to_string(panel->GetList()->GetItemCount()) + " listed");
            step_ = 2;
            return CONTINUE;
        case 2: {  // the names listed, the list on the screen
            if (!panel || panel->GetList()->GetItemCount() != 3)
                return CONTINUE;
            std::vector<std::string> names;
            for (int i = 0; i < 3; ++i)
                names.push_back(panel->GetList()->GetItemText(i).utf8_string());
            context.Log("listed: " + names[0] + ", " + names[1] + ", " + names[2]);
            // Sorting makes the test independent of the list's order. By character code '.' comes
            // before '0', so "shot1.bmp" sorts before "shot10.bmp", and both before "shot2.bmp".
            std::sort(names.begin(), names.end());
            if (names != std::vector<std::string>{"shot1.bmp", "shot10.bmp", "shot2.bmp"})
                return FAIL;
            const Picture list = context.GrabWindow(panel->GetList());
            // A pixel counts as ink when all three channels are below 100. With fewer than 20 of
            // them the list is taken as not painted yet, and the state is tried again rather than
            // failed.
            const long ink = list.Count([](const uint8_t* p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; });
            context.Log("dark pixels in the list: " + std::to_string(ink));
            if (ink < 20)
                return CONTINUE;
            layout->SetViewKind(1);
            // Step returns the index it arrived at: 0 here for the first photo, and 1 after the
            // step forward further down.
            if (panel->Step(0, true, true) != 0)
                return FAIL;
            step_ = 3;
            return CONTINUE;
        }
        case 3:  // the frame around the first cell
        case 4: {  // ... and after the step around the second
            CPhotoListView* view = FindPhotoList(context.GetMainFrame());
            if (!view || !view->IsShownOnScreen())
                return CONTINUE;
            // State 3 expects photo 0 and state 4 photo 1. The pixels are not read until the model
            // reports that index as active.
            const int expected = step_ - 3;
            if (model->GetActivePhotoIndex() != expected)
                return CONTINUE;
            const wxImage picture = view->RenderVisible();
            const PhotoListLayout& cells = view->GetLayout();
            const PhotoListLayout::Band* band = nullptr;
            // The view may hold bands of other sets, so the one belonging to the panel's set is
            // picked by pointer.
            for (const PhotoListLayout::Band& candidate : cells.bands)
                if (candidate.set == panel->GetSet())
                    band = &candidate;
            if (!band || band->cells.size() != 3)
                return CONTINUE;
            int scrollX = 0, scrollY = 0;
            // Unscrolling (0, 0) gives the layout position shown at the window's top left corner.
            // Subtracting it turns layout positions into picture pixels: with 150 scrolled off the
            // top, a cell at y 200 is at 50.
            view->CalcUnscrolledPosition(0, 0, &scrollX, &scrollY);
            auto framed = [&](int index) {
                const wxRect& r = band->cells[static_cast<size_t>(index)].rect;
                // The probe lies 3 pixels left of the cell, at half its height. A cell at (10, 20)
                // with height 100 and no scrolling is probed at (7, 70). A probe outside the
                // picture counts as not framed.
                const int x = r.x - 3 - scrollX, y = r.y + r.height / 2 - scrollY;
                return x >= 0 && y >= 0 && x < picture.GetWidth() && y < picture.GetHeight() &&
                       picture.GetRed(x, y) == 0 && picture.GetGreen(x, y) == 0 && picture.GetBlue(x, y) == 255;
            };
            const bool first = framed(0), second = framed(1);
            context.Log("step " + std::to_string(expected) + ": frames " + std::to_string(first) + std::to_string(second));
            // Both cells are tested in both states, so a frame left behind on the first cell after
            // the step fails too.
            if (first != (expected == 0) || second != (expected == 1))
                return FAIL;
            if (step_ == 4) {
                context.SaveScreenshot();
                return PASS;
            }
            if (panel->Step(+1, true, false) != 1)
                return FAIL;
            step_ = 4;
            return CONTINUE;
        }
        default:
            return FAIL;
        }
    }

private:
    // Three flat photos written with our writer into a new folder.
    bool WriteFolder(Context& context)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/photo-panel-XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs a writable string. folder_ is set
        // only after it succeeds, which keeps the destructor from removing a folder that was never
        // created.
        if (!mkdtemp(pattern.data())) {
            context.Log("no folder for the photos");
            return false;
        }
        folder_ = pattern;
        const struct {
            const char* name;
            unsigned char grey;
        } photos[] = {{"shot10.bmp", 60}, {"shot2.bmp", 120}, {"shot1.bmp", 180}};
        for (const auto& [name, grey] : photos) {
            CPhotoItem* photo = CreatePhotoItem();
            bool written = photo && photo->CreateRgb24(160, 120);
            if (written) {
                photo->Lock();
                // Rows are padded to a multiple of 4 bytes. Here 160 * 3 = 480 already is one, so
                // the stride stays 480 and the loop fills 480 * 120 = 57600 bytes.
                const size_t stride = (160 * 3 + 3) & ~size_t(3);
                // Every byte gets the same value, so the photo is grey whatever the order of the
                // colour channels.
                for (size_t i = 0; i < stride * 120; ++i)
                    photo->GetBits()[i] = grey;
                photo->Unlock();
                written = photo->SaveBmp((folder_ + "/" + name).c_str());
            }
            // The reference is given back on success and failure alike, before the early return;
            // the panel later reads the photos from their files.
            if (photo)
                photo->Release();
            if (!written) {
                context.Log(std::string("cannot write ") + name);
                return false;
            }
        }
        return true;
    }

    int step_ = 0;
    std::string folder_;
};

}  // namespace

VT_CHECK("photo-panel", PhotoPanelCheck);
