// A posed 400 x 300 checkerboard, written with the viewer's photo writer,
// read back and added to the sample's model as a photo set, and the work
// mode's state set to 2 (photo browsing): the active scene shows the
// checkerboard (its two colours over at least 30 % of the view, after one
// Zoom In when the photo is small against the view) with the stone's
// outline (at least 100 pixels of exactly RGB(15, 155, 120)). Then state
// 8 (the posed picture of the model): the model's edges drawn on the
// camera's background.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/ZoneCalc.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using namespace viewerrun;

constexpr uint8_t LIGHT[3] = {235, 200, 40};
constexpr uint8_t DARK[3] = {40, 70, 190};
constexpr int WIDTH = 400, HEIGHT = 300, SQUARE = 25;

bool Same(const uint8_t* p, const uint8_t* c)
{
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
}

// The checkerboard, posed so that its middle sees the stone's middle and
// the stone spans about 200 of its pixels.
CPhotoItem* MakeCheckerboard(const POLYHEDRON* stone)
{
    PolyhedronBoundsRecord bounds{};
    if (!stone || !PolyhedronBounds(stone, &bounds) || bounds.largest <= 0)
        return nullptr;
    CPhotoItem* photo = CreatePhotoItem();
    if (!photo || !photo->CreateRgb24(WIDTH, HEIGHT)) {
        if (photo)
            photo->Release();
        return nullptr;
    }
    photo->Lock();
    unsigned char* bits = photo->GetBits();
    const size_t stride = (static_cast<size_t>(WIDTH) * 3 + 3) & ~size_t(3);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const uint8_t* c = ((x / SQUARE) + (y / SQUARE)) % 2 ? DARK : LIGHT;
            unsigned char* p = bits + y * stride + x * 3;  // blue, green, red
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
        }
    photo->Unlock();
    const double scale = bounds.largest * 256.0 / 200.0;
    photo->SetPosition(CONFORM(getIdentitySpin(), DEVORU(bounds.mean[0], bounds.mean[1], bounds.mean[2]), scale));
    photo->SetName("checkerboard.bmp");
    return photo;
}

class PhotosInActiveScene : public Check {
public:
    ~PhotosInActiveScene() override
    {
        if (!folder_.empty()) {
            std::remove(file_.c_str());
            wxRmdir(wxString::FromUTF8(folder_));
        }
    }

    Result Step(Context& context) override
    {
        WorkSpace* workspace = context.GetWorkSpace();
        CVitrelDoc* document = context.GetDocument();
        CVitrelModel* model = document ? document->GetModel() : nullptr;
        CVitrelLayout* layout = workspace ? workspace->GetLayout() : nullptr;
        SceneManager* scenes = context.GetSceneManager();
        auto* active = scenes ? dynamic_cast<SceneView*>(scenes->GetActiveScene()) : nullptr;
        switch (step_) {
        case 0:  // the project open, its photo imported
            if (!context.GetScene(0) || !model || !layout || !active)
                return CONTINUE;
            if (!Import(context, model))
                return FAIL;
            if (!layout->SetModeState(2)) {
                context.Log("no work mode to set the state of");
                return FAIL;
            }
            // The first browsing shows the photo list; the scenes again.
            layout->SetViewKind(0);
            model->SetActivePhoto(0, model->GetPhotoCollectionCount() - 1);
            step_ = 1;
            return CONTINUE;
        case 1: {  // the checkerboard with the outline
            if (!active->GetImage())
                return CONTINUE;
            const Picture scene = context.SettledScene(active);
            if (scene.Empty())
                return CONTINUE;
            const long total = long(scene.width) * scene.height;
            const long board = scene.Count([](const uint8_t* p) { return Same(p, LIGHT) || Same(p, DARK); });
            const long outline = scene.Count([](const uint8_t* p) { return p[0] == 15 && p[1] == 155 && p[2] == 120; });
            if (board * 100 < total * 30 && !zoomed_) {
                context.Log("checkerboard " + std::to_string(board * 100 / total) + " % of the view: Zoom In");
                active->Zoom(true);
                zoomed_ = true;
                return CONTINUE;
            }
            context.Log("state 2: checkerboard " + std::to_string(board * 100 / total) + " %, outline " +
                        std::to_string(outline) + " pixels");
            if (board * 100 < total * 30 || outline < 100)
                return FAIL;
            context.SaveScreenshot();
            layout->SetModeState(8);
            step_ = 2;
            return CONTINUE;
        }
        case 2: {  // the posed picture: the model over the background
            if (!active->GetImage() || active->GetImage() == checkerboard_)
                return CONTINUE;
            const Picture scene = context.SettledScene(active);
            if (scene.Empty())
                return CONTINUE;
            const double* bg = active->GetCamera()->backgroundColour;
            const uint8_t background[3] = {uint8_t(bg[0] * 255), uint8_t(bg[1] * 255), uint8_t(bg[2] * 255)};
            const long total = long(scene.width) * scene.height;
            const long differing = scene.Count([&](const uint8_t* p) { return !Same(p, background); });
            context.Log("state 8: " + std::to_string(differing) + " of " + std::to_string(total) +
                        " pixels differ from the background");
            // The 2D model drawing draws edges only: one-pixel lines.
            return differing * 1000 >= total ? PASS : FAIL;
        }
        default:
            return FAIL;
        }
    }

private:
    // Written with our photo writer, read back, and added as a set of its
    // own.
    bool Import(Context& context, CVitrelModel* model)
    {
        CPhotoItem* made = MakeCheckerboard(model->GetPolyhedron(3));
        if (!made) {
            context.Log("the sample has no stone to pose the photo on");
            return false;
        }
        folder_ = wxFileName::CreateTempFileName("viewerrun-photos").ToStdString();
        std::remove(folder_.c_str());
        wxMkdir(wxString::FromUTF8(folder_));
        file_ = folder_ + "/checkerboard.bmp";
        const bool saved = made->SaveBmp(file_.c_str());
        made->Release();
        CPhotoItem* photo = CreatePhotoItem();
        if (!saved || !photo || !photo->Load(file_.c_str()) || !photo->HasPosition()) {
            context.Log("the posed photo did not go through its file");
            if (photo)
                photo->Release();
            return false;
        }
        checkerboard_ = photo;
        CPhotoCollection* set = CreatePhotoCollection();
        set->SetName("checkerboard");
        set->Add(photo);  // the set takes the reference
        model->AddPhotoCollection(set);
        return true;
    }

    int step_ = 0;
    bool zoomed_ = false;
    IPhotoItem* checkerboard_ = nullptr;  // the set's
    std::string folder_;
    std::string file_;
};

}  // namespace

VT_CHECK("photos-in-active-scene", PhotosInActiveScene);
