// Photos in a scene: the images a display holds, their kinds, the zoom
// and scroll geometry, the per-eye cache, the outline over posed photos in
// mono and stereo, the pose of the posed picture and the camera aligned to
// a photo; the outline and refraction helpers; and the scene window's
// lock and repaints around them.

#include "CubePolyhedron.h"
#include "GuiTestSupport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/automation/AutoSceneManager.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/PhotoDisplay.h"
#include "viewer/scene/PhotoOutlines.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/shell/FigureElementFactory.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "TestPanels.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <chrono>
#include <cmath>
#include <future>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace photo_display_test {

constexpr double PI = 3.14159265358979323846;

// A photo of w x h filled with one colour (0xRRGGBB) per half, left and
// right; posed when a pose is given.
CPhotoItem* MakePhoto(int w, int h, uint32_t left = 0x808080, uint32_t right = 0x808080,
                      const CONFORM* pose = nullptr, const GUID* type = nullptr)
{
    // The new photo comes back carrying one reference that belongs to the caller; the tests wrap
    // it in Photo, whose deleter gives it back through Release. An EXPECT rather than an ASSERT is
    // used because ASSERT needs a function returning void.
    CPhotoItem* photo = CreatePhotoItem();
    EXPECT_TRUE(photo->CreateRgb24(w, h));
    photo->Lock();
    unsigned char* bits = photo->GetBits();
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes: a width of 30 gives 90 bytes of
    // pixels and a stride of 92. Stepping by w * 3 would shear the picture for such widths.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With an odd width the extra column goes to the right half, as w / 2 rounds down.
            const uint32_t c = x < w / 2 ? left : right;
            unsigned char* p = bits + y * stride + x * 3;
            // The bytes are stored blue, green, red, so 0x204060 is written as 60, 40, 20. A
            // SceneColour has red in its low byte instead, which is why the tests look for
            // 0x302010 after filling with 0x102030.
            p[0] = c & 0xFF;
            p[1] = c >> 8 & 0xFF;
            p[2] = c >> 16 & 0xFF;
        }
    photo->Unlock();
    if (pose)
        photo->SetPosition(*pose);
    if (type)
        photo->SetTypeId(*type);
    return photo;
}

// Deletes through Release, so a photo the display still references outlives the test's own
// pointer.
struct PhotoRelease {
    void operator()(CPhotoItem* photo) const { photo->Release(); }
};
using Photo = std::unique_ptr<CPhotoItem, PhotoRelease>;

// The window's part, recorded.
class TestHost final : public PhotoDisplayHost {
public:
    void GetClientSize(int* width, int* height) const override
    {
        *width = w;
        *height = h;
    }
    void PostScrollMessage() override { ++scrollMessages; }
    void RequestRepaint() override { ++repaints; }
    // Called once per drawn eye. The buffers and shifts pile up over passes and draws, so a test
    // that compares them whole clears them before a further draw.
    void OutputEye(const OverlayBitmap& picture, int buffer, int shift) override
    {
        buffers.push_back(buffer);
        shifts.push_back(shift);
        // A copy is kept, so the pixels can be examined after the drawing has ended. In stereo it
        // is the picture of the last pass; the other eye has to be read through GetCachedPicture.
        last = std::make_unique<OverlayBitmap>(picture);
        // Runs inside the display's own drawing, which lets a test call back into the display from
        // there.
        if (onOutput)
            onOutput();
    }
    // Counts exact matches, so a blended or antialiased pixel is not included. There must have
    // been an output before, as last is null until then.
    int Count(SceneColour colour) const
    {
        int n = 0;
        for (int y = 0; y < last->Height(); ++y)
            for (int x = 0; x < last->Width(); ++x)
                n += last->GetPixel(x, y) == colour;
        return n;
    }
    // The expected positions in the tests are worked out from this client size: a 400 x 200
    // picture centred in it starts at (100, 150).
    int w = 600, h = 500;
    int scrollMessages = 0;
    int repaints = 0;
    std::vector<int> buffers, shifts;
    std::unique_ptr<OverlayBitmap> last;
    std::function<void()> onOutput;
};

// The workspace's part the photo drawing reaches: event 65558.
class SnapshotHost final : public SceneHost {
public:
    int GetSceneWorkMode() const override { return 0; }
    // The parameter of the snapshot event is the address of a photo pointer. The listener stores
    // the photo to be filled there, and the sender reads it after the call returns.
    bool BroadcastSceneEvent(int code, intptr_t parameter) override
    {
        if (code == HOST_EVENT_PHOTO_SNAPSHOT && listener)
            listener(reinterpret_cast<IPhotoItem**>(parameter));
        return true;
    }
    std::function<void(IPhotoItem**)> listener;
};

class PhotoDisplayTest : public ::testing::Test {
protected:
    // The outline source is set through a free function and outlives the fixture, while the
    // sources installed by these tests capture a test's locals or the fixture itself. Left in
    // place, it would be called with dangling references by a later test.
    void TearDown() override { SetPhotoOutlineSource(nullptr); }
    // The order of the members matters: the viewport is built from the manager, and the display
    // from the viewport and the host. Destruction runs in reverse, so the display goes first,
    // while what it was given still exists.
    SceneManager manager_;
    SceneViewport viewport_{nullptr, &manager_};
    TestHost host_;
    PhotoDisplay display_{viewport_, host_};
};

// The axis is not of unit length and not along a coordinate axis, so a mix-up of axes or signs in
// a mapping shows up in the numbers. The scale is 1, so distances in the model are unchanged.
CONFORM Pose(double angle = 0.3, DEVORU shift = DEVORU(0.2, -0.1, 0.05))
{
    return CONFORM(SPIN(DEVORU(0.2, 1, 0.4), angle), shift, 1.0);
}

TEST_F(PhotoDisplayTest, EachImageIsHeldOnceAndLetGoWhenReplaced)
{
    Photo a(MakePhoto(40, 30)), b(MakePhoto(40, 30));
    display_.SetImages(a.get(), "A", b.get(), false);
    // AddRef returns the new count, so taking a reference and giving it back reads the count
    // without changing it.
    EXPECT_EQ(a->AddRef(), 3);  // the test's, the display's and this one
    a->Release();
    display_.SetImages(nullptr, nullptr, nullptr, false);
    // One reference fewer than before: the test's and this one. The display has let go of its own,
    // for the second image too.
    EXPECT_EQ(a->AddRef(), 2);
    a->Release();
    EXPECT_EQ(b->AddRef(), 2);
    b->Release();
    // Without an image the camera must be back in its ordinary state, with no projection left
    // pointing at a photo that may be gone.
    EXPECT_EQ(viewport_.GetCamera().mode, 1);
    EXPECT_EQ(viewport_.GetCamera().photoProjection, nullptr);
}

TEST_F(PhotoDisplayTest, KindsComeFromTheTypeIdentifier)
{
    Photo plain(MakePhoto(4, 4)), keeping(MakePhoto(4, 4, 0, 0, nullptr, &PHOTO_TYPE_ZOOM_KEEPING)),
        posed(MakePhoto(4, 4, 0, 0, nullptr, &PHOTO_TYPE_POSED_PICTURE));
    // No image has a kind of its own, 3, which differs from the 0 of a photo without a special
    // type. The null entry comes last, so it also checks that the kind and the context's photo are
    // reset after a real photo.
    const struct {
        IPhotoItem* item;
        int kind;
    } cases[] = {{keeping.get(), 1}, {posed.get(), 4}, {plain.get(), 0}, {nullptr, 3}};
    for (const auto& c : cases) {
        display_.SetImages(c.item, nullptr, nullptr, false);
        EXPECT_EQ(display_.GetKind(), c.kind);
        EXPECT_EQ(viewport_.GetSceneContext().GetKind(), c.kind);
        EXPECT_EQ(viewport_.GetSceneContext().Get2DContextForEye(1)->GetPhoto(), c.item);
    }
}

TEST_F(PhotoDisplayTest, TheSameImageWithoutForceKeepsTheCache)
{
    Photo a(MakePhoto(100, 80));
    display_.SetImages(a.get(), nullptr, nullptr, false);
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(display_.GetPhotoCacheLevel(), PHOTO_CACHE_VALID);
    // Setting the image asks for repaints itself, so the count is taken here and compared after
    // the repeated call.
    const int repaints = host_.repaints;
    display_.SetImages(a.get(), nullptr, nullptr, false);
    EXPECT_EQ(display_.GetPhotoCacheLevel(), PHOTO_CACHE_VALID);
    EXPECT_EQ(host_.repaints, repaints);
    // Force drops the cache although the pointer is the same, which is what a caller needs after
    // changing the pixels in place.
    display_.SetImages(a.get(), nullptr, nullptr, true);
    EXPECT_EQ(display_.GetPhotoCacheLevel(), 0);
}

TEST_F(PhotoDisplayTest, ScrollExtentFollowsZoomAndClient)
{
    Photo a(MakePhoto(1000, 800)), b(MakePhoto(1000, 800));
    display_.SetImageZoom(0.5);
    display_.SetImages(a.get(), nullptr, nullptr, false);
    // The zoomed picture is 500 x 400, smaller than the client, so each direction takes the
    // client's size: max(500, 600) and max(400, 500).
    EXPECT_EQ(display_.GetScrollExtent(), (std::array<int, 2>{600, 500}));
    EXPECT_EQ(host_.scrollMessages, 1);
    // Plays the part of the window's handler for the posted message. The extent is worked out when
    // the image is set, but the scroll size and position change here.
    display_.ApplyScrollMessage();
    // The same extent again: no message.
    display_.SetImages(b.get(), nullptr, nullptr, false);
    EXPECT_EQ(host_.scrollMessages, 1);
    display_.SetImageZoom(1.0);
    display_.SetImages(a.get(), nullptr, nullptr, false);
    // At zoom 1 the picture is larger than the client in both directions, so the extent is the
    // picture's own size.
    EXPECT_EQ(display_.GetScrollExtent(), (std::array<int, 2>{1000, 800}));
    EXPECT_EQ(host_.scrollMessages, 2);
    display_.ApplyScrollMessage();
    EXPECT_EQ(display_.GetScrollSize(), (std::array<int, 2>{1000, 800}));
    // The middle of the extent in the middle of the window.
    EXPECT_EQ(display_.GetScrollPosition(), (std::array<int, 2>{200, 150}));
    double left, top, right, bottom, zoom;
    // The rectangle is given in fractions of the image, with the vertical ones counted up from the
    // bottom. Scrolled to (200, 150), the window shows columns 200 to 800 of 1000, so 0.2 to 0.8,
    // and rows 150 to 650 of 800, so 0.8125 down to 0.1875.
    ASSERT_TRUE(display_.GetVisibleImageRect(&left, &top, &right, &bottom, &zoom));
    EXPECT_DOUBLE_EQ(left, 0.2);
    EXPECT_DOUBLE_EQ(right, 0.8);
    EXPECT_DOUBLE_EQ(top, 1 - 150.0 / 800);
    EXPECT_DOUBLE_EQ(bottom, top - 500.0 / 800);
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    // No image: a 10 x 10 extent and the message.
    display_.SetImages(nullptr, nullptr, nullptr, false);
    EXPECT_EQ(display_.GetScrollExtent(), (std::array<int, 2>{10, 10}));
    EXPECT_EQ(host_.scrollMessages, 3);
    EXPECT_FALSE(display_.GetVisibleImageRect(&left, &top, &right, &bottom, &zoom));
}

TEST_F(PhotoDisplayTest, UpdateScrollSizesKeepsTheMiddlePoint)
{
    Photo a(MakePhoto(1000, 800));
    display_.SetImages(a.get(), nullptr, nullptr, false);
    display_.ApplyScrollMessage();
    display_.SetScrollPosition(100, 50);  // the middle at (400, 300): 0.4, 0.375
    display_.SetImageZoom(2.0);
    // The point in the middle of the window is kept as a fraction of the old size and put back in
    // the middle at the new one. Across, 0.4 of 2000 is 800, less half the client, 300, gives 500;
    // down, 0.375 of 1600 is 600, less 250, gives 350.
    display_.UpdateScrollSizes(false);
    EXPECT_EQ(display_.GetScrollSize(), (std::array<int, 2>{2000, 1600}));
    EXPECT_EQ(display_.GetScrollPosition(), (std::array<int, 2>{2000 * 4 / 10 - 300, 600 - 250}));
}

TEST_F(PhotoDisplayTest, TheZoomedPictureAndTheFixedCamera)
{
    // The sizes start at -1 to show that the call writes them even when there is no image.
    int w = -1, h = -1;
    EXPECT_TRUE(display_.GetZoomedImageBitmap(&w, &h).empty());
    EXPECT_EQ(w, 0);
    const CONFORM pose = Pose();
    Photo a(MakePhoto(100, 80, 0x204060, 0x204060)), posed(MakePhoto(100, 80, 0, 0, &pose));
    display_.SetImageZoom(0.5);
    display_.SetImages(a.get(), nullptr, nullptr, false);
    EXPECT_FALSE(display_.IsCameraFixed());
    const std::vector<uint8_t> zoomed = display_.GetZoomedImageBitmap(&w, &h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 40);
    // A row of 50 pixels takes 150 bytes and is padded to 152.
    ASSERT_EQ(zoomed.size(), size_t(152) * 40);  // rows padded to 4 bytes
    // The first pixel in the order blue, green, red. The photo has one colour throughout, so
    // scaling cannot change it and the values can be compared exactly.
    EXPECT_EQ(zoomed[0], 0x60);
    EXPECT_EQ(zoomed[1], 0x40);
    EXPECT_EQ(zoomed[2], 0x20);
    display_.SetImages(posed.get(), nullptr, nullptr, false);
    // It is the pose that fixes the camera: this photo has the same size and the same plain type
    // as the one before.
    EXPECT_TRUE(display_.IsCameraFixed());
}

TEST_F(PhotoDisplayTest, AZoomKeepingPhotoRestoresItsZoom)
{
    // Two separate photos of the same type, so the restored zoom must be remembered by the display
    // for the kind and not on the photo object.
    Photo keeping1(MakePhoto(20, 20, 0, 0, nullptr, &PHOTO_TYPE_ZOOM_KEEPING)),
        keeping2(MakePhoto(20, 20, 0, 0, nullptr, &PHOTO_TYPE_ZOOM_KEEPING)), plain(MakePhoto(20, 20));
    display_.SetImages(keeping1.get(), nullptr, nullptr, false);
    display_.SetImageZoom(2.0);
    display_.SetImages(plain.get(), nullptr, nullptr, false);
    // A zoom set while a plain photo is shown must not overwrite the one remembered for the
    // zoom-keeping kind.
    display_.SetImageZoom(0.5);
    display_.SetImages(keeping2.get(), nullptr, nullptr, false);
    EXPECT_DOUBLE_EQ(display_.GetImageZoom(), 2.0);
}

TEST_F(PhotoDisplayTest, ASecondImageOfAnotherSizeIsIgnored)
{
    viewport_.GetCamera().stereo = 1;
    // The odd one has the sides swapped, so its number of pixels is equal; width and height each
    // have to be compared.
    Photo a(MakePhoto(40, 30)), other(MakePhoto(30, 40)), same(MakePhoto(40, 30));
    display_.SetImages(a.get(), nullptr, other.get(), false);
    EXPECT_TRUE(display_.HasImageBitmap());
    EXPECT_FALSE(display_.HasSecondBitmap());
    // The first image is unchanged and there is no force, yet the call must not be skipped: a
    // different second image counts as a change.
    display_.SetImages(a.get(), nullptr, same.get(), false);
    EXPECT_TRUE(display_.HasSecondBitmap());
    // Mono output makes no second picture.
    viewport_.GetCamera().stereo = 0;
    // Force is needed here, as both images are those already set and the stereo setting alone
    // would not make the display rebuild its pictures.
    display_.SetImages(a.get(), nullptr, same.get(), true);
    EXPECT_FALSE(display_.HasSecondBitmap());
}

TEST_F(PhotoDisplayTest, AnEmptyPhotoGivesNoPicture)
{
    // Created but never given a size, so the item exists without any pixels. The display must
    // accept it and report that there is nothing to draw.
    CPhotoItem* empty = CreatePhotoItem();
    display_.SetImages(empty, "x", nullptr, false);
    EXPECT_FALSE(display_.HasImageBitmap());
    EXPECT_FALSE(display_.Draw());
    display_.SetImages(nullptr, nullptr, nullptr, false);
    empty->Release();
}

TEST_F(PhotoDisplayTest, ZoomSteps)
{
    Photo a(MakePhoto(100, 80));
    display_.SetImages(a.get(), nullptr, nullptr, false);
    display_.SetImageZoom(0.5);
    // Up to 1 a step multiplies by the root of 2; from 1 it goes straight to 2, and 2 is the upper
    // limit. At the limit the call still returns true, meaning the photo took the command.
    const double in[] = {std::sqrt(0.5), 1.0, 2.0, 2.0};
    for (double expected : in) {
        EXPECT_TRUE(display_.Zoom(true));
        EXPECT_DOUBLE_EQ(display_.GetImageZoom(), expected);
    }
    // The way back uses the same stops: 2 to 1 in one step, then division by the root of 2. The
    // results are compared with a tolerance because of rounding.
    const double out[] = {1.0, std::sqrt(0.5), 0.5};
    for (double expected : out) {
        EXPECT_TRUE(display_.Zoom(false));
        EXPECT_NEAR(display_.GetImageZoom(), expected, 1e-12);
    }
    EXPECT_EQ(display_.GetPhotoCacheLevel(), 0);
    // A posed picture's zoom goes to the camera instead.
    Photo picture(MakePhoto(100, 80, 0, 0, nullptr, &PHOTO_TYPE_POSED_PICTURE));
    display_.SetImages(picture.get(), nullptr, nullptr, false);
    // False tells the caller that the command was not used up by the photo.
    EXPECT_FALSE(display_.Zoom(true));
}

TEST_F(PhotoDisplayTest, TheCacheIsValidAfterADrawingAndDroppedByChanges)
{
    const CONFORM pose = Pose();
    Photo a(MakePhoto(100, 80, 0x102030, 0x102030, &pose));
    display_.SetImages(a.get(), nullptr, nullptr, false);
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(display_.GetPhotoCacheLevel(), PHOTO_CACHE_VALID);
    // The whole photo lies inside the client at zoom 1, so its 100 x 80 pixels are all present and
    // no outline covers any of them, as no source is set yet.
    EXPECT_EQ(host_.Count(0x302010), 8000);
    // A cached repaint copies the composed picture: an outline that came
    // since does not show until the cache is dropped.
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(0.25));
    SetPhotoOutlineSource([&cube](SceneManager*) {
        PhotoModelOutline outline;
        // The deleter does nothing: the cube stays owned by the unique_ptr above, and the outline
        // merely borrows it. With the default deleter the cube would be freed twice.
        outline.outer = std::shared_ptr<const POLYHEDRON>(cube.get(), [](const POLYHEDRON*) {});
        return outline;
    });
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(host_.Count(PHOTO_OUTLINE_COLOUR), 0);
    display_.InvalidatePhotoCache(0);
    ASSERT_TRUE(display_.Draw());
    EXPECT_GT(host_.Count(PHOTO_OUTLINE_COLOUR), 0);
    // Each of these must drop the cache by itself. The loop draws before each one, so the level is
    // valid again and a drop cannot be left over from the change before.
    const std::function<void()> changes[] = {
        [&] { display_.SetImageZoom(1.5); },
        [&] { display_.OnSize(); },
        [&] { display_.SetImages(a.get(), nullptr, nullptr, true); },
        [&] { display_.Zoom(true); },
    };
    for (const auto& change : changes) {
        ASSERT_TRUE(display_.Draw());
        change();
        EXPECT_EQ(display_.GetPhotoCacheLevel(), 0);
    }
    // A new client size: the cached pictures are not used.
    ASSERT_TRUE(display_.Draw());
    // OnSize is deliberately not called, so the level still says valid. The drawing itself has to
    // compare the size of the cached pictures with the client and compose them anew.
    host_.w = 300;
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(host_.last->Width(), 300);
    EXPECT_EQ(display_.GetCachedPicture(1)->Width(), 300);
}

TEST_F(PhotoDisplayTest, ThePhotoIsStretchedIntoItsRectangle)
{
    Photo a(MakePhoto(200, 100, 0xFF0000, 0x0000FF));
    display_.SetImageZoom(2.0);
    display_.SetImages(a.get(), nullptr, nullptr, false);
    display_.ApplyScrollMessage();
    ASSERT_TRUE(display_.Draw());
    // 400 x 200 centred in 600 x 500: left half red, right half blue.
    EXPECT_EQ(display_.ImageRect(), (std::array<int, 4>{100, 150, 400, 200}));
    // The photo's red, 0xFF0000, is 0x0000FF as a SceneColour, and its blue is the reverse.
    EXPECT_EQ(host_.last->GetPixel(150, 250), 0x0000FFu);
    EXPECT_EQ(host_.last->GetPixel(450, 250), 0xFF0000u);
    // Left of the picture, which starts at x = 100, the ground stays black.
    EXPECT_EQ(host_.last->GetPixel(50, 250), 0u);
    // The left half, 100 x 100 pixels, doubled in both directions. The exact count shows that the
    // stretching copies pixels and does not blend red into blue at the seam.
    EXPECT_EQ(host_.Count(0x0000FF), 200 * 200);
}

TEST_F(PhotoDisplayTest, TheOverlayContourIsDrawnOverThePhotoAtItsPlace)
{
    Photo a(MakePhoto(200, 100));
    display_.SetImageZoom(2.0);
    display_.SetImages(a.get(), nullptr, nullptr, false);
    display_.ApplyScrollMessage();
    CInclusionContour contour;
    // The points are in image pixels from the middle of the photo, with y growing downwards. At
    // scale 2 and offset (300, 250) they land on (260, 230), (340, 230) and (340, 270).
    contour.AddPoint(-20, -10, -1);
    contour.AddPoint(20, -10, -1);
    contour.AddPoint(20, 10, -1);
    contour.SetMode(3);
    display_.Set2DOverlay(&contour);
    // The image's scale, its middle as origin (scroll area 600 x 500).
    EXPECT_DOUBLE_EQ(contour.GetScale(), 2.0);
    int x = 0, y = 0;
    contour.GetOffset(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 250);
    ASSERT_TRUE(display_.Draw());
    // Edit mode draws its lines in palette colour 217, not closed.
    const SceneColour line = 255 | 175 << 8 | 175 << 16;
    // The top edge is 80 pixels long and the right one 40, so a little over 100 leaves room for
    // how the ends are drawn.
    EXPECT_GT(host_.Count(line), 100);
    EXPECT_EQ(host_.last->GetPixel(300, 230), line);  // on the top edge, (0, -10) x 2
    EXPECT_EQ(host_.last->GetPixel(340, 250), line);  // on the right edge
    EXPECT_NE(host_.last->GetPixel(300, 270), line);  // no closing bottom edge
    // Zoom follows; the photo going puts the edited contour back in mode 1.
    display_.Zoom(false);
    // One step out from 2 leads to 1, and the contour has to take the new scale at once, without a
    // drawing in between.
    EXPECT_DOUBLE_EQ(contour.GetScale(), 1.0);
    display_.SetImages(nullptr, nullptr, nullptr, false);
    EXPECT_EQ(contour.GetMode(), 1);
    // The contour is a local and dies before the display, which belongs to the fixture, so it must
    // be detached first.
    display_.Set2DOverlay(nullptr);
}

// A posed photo of the cube whose side faces the camera.
class PosedPhotoTest : public PhotoDisplayTest {
protected:
    void SetUp() override
    {
        cube_.reset(vt_test::MakeCube(0.25));
        // The source captures the fixture; the inherited TearDown removes it before cube_ is
        // destroyed. The outline borrows the cube through a deleter that does nothing.
        SetPhotoOutlineSource([this](SceneManager*) {
            PhotoModelOutline outline;
            outline.outer = std::shared_ptr<const POLYHEDRON>(cube_.get(), [](const POLYHEDRON*) {});
            return outline;
        });
    }
    std::unique_ptr<POLYHEDRON> cube_;
};

TEST_F(PosedPhotoTest, TheOutlineIsDrawnInMonoAndStereo)
{
    const CONFORM pose = Pose();
    Photo a(MakePhoto(300, 200, 0, 0, &pose)), b(MakePhoto(300, 200, 0, 0, &pose));
    for (int stereo : {0, 1}) {
        viewport_.GetCamera().stereo = stereo;
        // Force makes the display rebuild its pictures for the changed stereo setting, although
        // the first image is the same in both turns.
        display_.SetImages(a.get(), nullptr, stereo ? b.get() : nullptr, true);
        host_.buffers.clear();
        ASSERT_TRUE(display_.Draw());
        EXPECT_GT(host_.Count(PHOTO_OUTLINE_COLOUR), 100) << "stereo " << stereo;
        EXPECT_EQ(host_.buffers.size(), stereo ? 2u : 1u);
        // In mono the single picture is kept under eye 1. In stereo both are examined, since the
        // host's copy shows the last pass alone and an outline missing from the first would go
        // unnoticed.
        for (int eye = 0; eye < 2; ++eye)
            if (stereo || eye == 1) {
                const OverlayBitmap* picture = display_.GetCachedPicture(eye);
                ASSERT_NE(picture, nullptr);
                int n = 0;
                for (int y = 0; y < picture->Height(); ++y)
                    for (int x = 0; x < picture->Width(); ++x)
                        n += picture->GetPixel(x, y) == PHOTO_OUTLINE_COLOUR;
                EXPECT_GT(n, 100) << "eye " << eye;
            }
    }
    // Without the outline flag, and for a plain photo, none.
    display_.SetShowOutline(false);
    viewport_.GetCamera().stereo = 0;
    display_.SetImages(a.get(), nullptr, nullptr, true);
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(host_.Count(PHOTO_OUTLINE_COLOUR), 0);
    display_.SetShowOutline(true);
    Photo plain(MakePhoto(300, 200));
    display_.SetImages(plain.get(), nullptr, nullptr, true);
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(host_.Count(PHOTO_OUTLINE_COLOUR), 0);
}

TEST_F(PosedPhotoTest, StereoWithoutASecondImageDrawsOnePassForThePaintModeEye)
{
    const CONFORM pose = Pose();
    Photo a(MakePhoto(300, 200, 0, 0, &pose));
    viewport_.GetCamera().stereo = 1;
    display_.SetImages(a.get(), nullptr, nullptr, false);
    ASSERT_TRUE(display_.Draw());
    // The single pass is for eye 1 at the start and for eye 0 once the paint mode is 0. The buffer
    // number is the eye's plus one.
    EXPECT_EQ(display_.LastEyes(), std::vector<int>{1});
    EXPECT_EQ(host_.buffers, std::vector<int>{2});  // the right buffer
    EXPECT_EQ(viewport_.GetSceneContext().GetStereoState(), 2);
    manager_.GetAutoSceneManager()->SetPaintMode(0);
    // The paint mode is changed on the manager, behind the display's back, so the test drops the
    // cache itself to have the picture composed for the other eye.
    display_.InvalidatePhotoCache(0);
    host_.buffers.clear();
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(display_.LastEyes(), std::vector<int>{0});
    EXPECT_EQ(host_.buffers, std::vector<int>{1});
}

TEST_F(PosedPhotoTest, TwoPassesShiftTheEyesUnlessTheyAreARealPair)
{
    const CONFORM pose = Pose();
    Photo a(MakePhoto(300, 200, 0, 0, &pose)), b(MakePhoto(300, 200, 0, 0, &pose));
    viewport_.GetCamera().stereo = 1;
    viewport_.GetSceneContext().SetOverlayOffset(0, 17);
    display_.SetImageZoom(0.5);
    display_.SetImages(a.get(), nullptr, b.get(), false);
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(display_.LastEyes(), (std::vector<int>{1, 0}));
    EXPECT_EQ(host_.buffers, (std::vector<int>{2, 1}));
    // The offset of 17 is split over both eyes, half each way. Since 8.5 + 0.5 rounds down to 9
    // and -8.5 + 0.5 to -8, the pictures stay exactly 17 apart despite the rounding. The zoom of
    // 0.5 does not scale it.
    EXPECT_EQ(host_.shifts, (std::vector<int>{9, -8}));  // floor(+-8.5 + 0.5)
    // Partners already hold the two views of a real stereo pair, so an added shift would falsify
    // their depth; both passes must then go out unshifted.
    a->SetStereoPartner(b.get());
    host_.shifts.clear();
    display_.SetImages(a.get(), nullptr, b.get(), true);
    ASSERT_TRUE(display_.Draw());
    EXPECT_EQ(host_.shifts, (std::vector<int>{0, 0}));
    a->SetStereoPartner(nullptr);
}

TEST_F(PosedPhotoTest, ThePhotoMappingAgreesWithPixelToModel)
{
    const CONFORM pose = Pose(0.7, DEVORU(1.5, -2, 0.5));
    Photo a(MakePhoto(300, 200, 0, 0, &pose));
    display_.SetImageZoom(1.5);
    display_.SetImages(a.get(), nullptr, nullptr, false);
    const std::array<int, 4> rect = display_.ImageRect();
    const PhotoMapping mapping = display_.MappingForEye(1);
    // The middle, a corner and two uneven points. The middle alone would not reveal a wrong scale
    // or a flipped axis.
    const int pixels[][2] = {{150, 100}, {0, 0}, {299, 10}, {37, 180}};
    for (const auto& p : pixels) {
        DEVORU model;
        ASSERT_TRUE(a->PixelToModel(p[0], p[1], &model));
        // Takes the model point back to the window, so together the two calls must give the
        // starting pixel, scaled and moved to the picture's rectangle. Pixel (150, 100) has to
        // come out 225 to the right of and 150 below the rectangle's corner.
        const ScenePointF at = mapping.Map(model);
        // Pixel rows count up from the bottom of the picture.
        EXPECT_NEAR(at.x, rect[0] + p[0] * 1.5, 1e-3);
        EXPECT_NEAR(at.y, rect[1] + (200 - p[1]) * 1.5, 1e-3);
    }
}

TEST_F(PosedPhotoTest, AlignedCameraShowsTheModelWhereThePhotoDoes)
{
    // A pose far from the origin: its shift must be scaled with the rest.
    const CONFORM pose = Pose(1.1, DEVORU(3, -4, 2));
    Photo a(MakePhoto(300, 200, 0, 0, &pose));
    display_.SetImages(a.get(), nullptr, nullptr, false);
    ASSERT_TRUE(display_.AlignCameraToImage(a.get(), 1.0));
    const SIMILARITY camera = viewport_.GetCamera().GetSimilarity();
    const PhotoMapping mapping = display_.MappingForEye(1);
    // One unit of the 3D view is half the shorter side of the client, here 250 pixels. This turns
    // the camera's result into pixels comparable with the photo's mapping.
    const double half = std::min(host_.w, host_.h) / 2.0;  // pixels a unit in the 3D view
    for (const DEVORU& p : {DEVORU(3, -4, 2), DEVORU(3.1, -4.2, 2.05), DEVORU(2.9, -3.8, 1.9)}) {
        const DEVORU v = camera(p);
        const ScenePointF at = mapping.Map(p);
        EXPECT_NEAR(v.x * half, at.x - mapping.offsetX, 1e-4);
        // The sign changes because y grows upwards in the view and downwards in the window. The
        // mapping's offset is taken off, so both sides are measured from the same centre.
        EXPECT_NEAR(-v.y * half, at.y - mapping.offsetY, 1e-4);
    }
    Photo unposed(MakePhoto(30, 20));
    // An image without a pose, like no image at all, is refused through the return value.
    EXPECT_FALSE(display_.AlignCameraToImage(unposed.get(), 1.0));
    EXPECT_FALSE(display_.AlignCameraToImage(nullptr, 1.0));
}

TEST_F(PosedPhotoTest, ThePosedPictureTakesItsPoseFromTheCamera)
{
    Photo picture(MakePhoto(600, 500, 0, 0, nullptr, &PHOTO_TYPE_POSED_PICTURE));
    // The photo is created without a pose; the camera is set first because the drawing derives the
    // pose from it.
    viewport_.GetCamera().SetConform(CONFORM(SPIN(DEVORU(1, 2, 3), 0.8), DEVORU(0.1, 0.2, 0.3), 0.7));
    viewport_.GetCamera().backgroundColour[0] = 0.2;
    viewport_.GetCamera().backgroundColour[1] = 0.4;
    viewport_.GetCamera().backgroundColour[2] = 0.6;
    display_.SetImages(picture.get(), nullptr, nullptr, false);
    ASSERT_TRUE(display_.Draw());
    // The drawing has written a pose into the photo, so it changes its input here.
    ASSERT_TRUE(picture->HasPosition());
    const SIMILARITY camera = viewport_.GetCamera().GetSimilarity();
    const PhotoMapping mapping = display_.MappingForEye(1);
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(0.3, -0.2, 0.1), DEVORU(-1, 0.5, 2)}) {
        const DEVORU v = camera(p);
        const ScenePointF at = mapping.Map(p);
        // For this kind the mapping puts 256 pixels to a unit of the camera's view, whatever the
        // client's size. The camera's own scale of 0.7 is already contained in v.
        EXPECT_NEAR(256 * v.x, at.x - mapping.offsetX, 1e-4);
        EXPECT_NEAR(-256 * v.y, at.y - mapping.offsetY, 1e-4);
    }
    // The background is the camera's, and no outline is drawn on it.
    EXPECT_EQ(host_.last->GetPixel(5, 5), static_cast<SceneColour>(51 | 102 << 8 | 153 << 16));
    EXPECT_EQ(host_.Count(PHOTO_OUTLINE_COLOUR), 0);
}

TEST_F(PosedPhotoTest, ListenersAskingAboutThePhotoDuringTheDrawingDoNotHang)
{
    // The lock is recursive: a 65558 listener and whatever runs in the
    // output may call back into the display on the drawing thread.
    SnapshotHost workspace;
    manager_.SetHost(&workspace);
    const CONFORM pose = Pose();
    Photo a(MakePhoto(300, 200, 0, 0, &pose));
    Photo snapshot(CreatePhotoItem());
    int asked = 0;
    workspace.listener = [&](IPhotoItem** slot) {
        double l, t, r, b, z;
        asked += display_.GetImage() == a.get() && display_.GetVisibleImageRect(&l, &t, &r, &b, &z);
        *slot = snapshot.get();
    };
    host_.onOutput = [&] { asked += display_.IsCameraFixed(); };
    display_.SetImages(a.get(), nullptr, nullptr, false);
    std::thread drawing([&] {
        // The thread takes the lock before it draws, so the drawing and both callbacks enter it
        // again. With a plain mutex the thread would block on itself and the join below would
        // never return.
        std::lock_guard<std::recursive_mutex> hold(display_.GetLock());
        display_.Draw();
    });
    drawing.join();
    // One from the snapshot listener and one from the output. The join has ended the thread, so
    // the plain int can be read here.
    EXPECT_EQ(asked, 2);
    // The snapshot holds the composed picture.
    ASSERT_EQ(snapshot->GetWidth(), 600);
    ASSERT_EQ(snapshot->GetHeight(), 500);
    snapshot->Lock();
    // Compares raw bytes, so the photo and the bitmap must agree in row order, byte order and
    // padding as well as in colour. A row of 600 pixels is 1800 bytes and needs no padding.
    EXPECT_EQ(std::memcmp(snapshot->GetBits(), host_.last->Bits().data(), host_.last->Bits().size()), 0);
    snapshot->Unlock();
    // The host is a local and dies before the manager, which must not keep a pointer to it.
    manager_.SetHost(nullptr);
}

// ---- Helpers --------------------------------------------------------------------------

TEST(PhotoOutlinesTest, OnlySidesFacingTheViewAreOutlined)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(0.5));
    OverlayBitmap bitmap(300, 300);
    OverlayDC dc(&bitmap);
    PhotoMapping mapping;
    // With no turn and no shift the view looks straight at one side of the cube. The four
    // neighbouring sides are edge-on and the opposite one faces away, so neither may add any
    // lines.
    mapping.view = SIMILARITY(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    mapping.offsetX = mapping.offsetY = 150;
    // Seen along x: the square of 256 pixels a side, its four edges only.
    DrawPolyhedronOutline(dc, *cube, mapping, mapping.ViewDirection(), 0x00FF00);
    int n = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            n += bitmap.GetPixel(x, y) == 0x00FF00;
    // From 22 to 278 a side covers 257 pixels; four of them less the four corners counted twice
    // are 1024, so the outline must be one pixel wide and closed. The corner tested next is 150 -
    // 128 = 22.
    EXPECT_EQ(n, 4 * 256);
    EXPECT_EQ(bitmap.GetPixel(22, 22), 0x00FF00u);
    EXPECT_EQ(bitmap.GetPixel(150, 150), 0u);
}

TEST(PhotoOutlinesTest, RefractedColoursByKindAndType)
{
    EXPECT_EQ(RefractedOutlineColour(-1), 119u);
    // The channels are red, green and blue from the low byte up. A number without a colour of its
    // own, such as 7 below, falls back to full blue.
    EXPECT_EQ(RefractedOutlineColour(0), static_cast<SceneColour>(255 | 127 << 8 | 63 << 16));
    EXPECT_EQ(RefractedOutlineColour(1), static_cast<SceneColour>(119 << 16));
    EXPECT_EQ(RefractedOutlineColour(7), static_cast<SceneColour>(255 << 16));
    // Darkening takes each channel to five eighths, rounded down: 255 gives 159, 127 gives 79 and
    // 63 gives 39.
    EXPECT_EQ(DarkOutlineColour(RefractedOutlineColour(0)), static_cast<SceneColour>(159 | 79 << 8 | 39 << 16));
    SceneColour c = 0;
    // Type 2 unshaded; head-on light loses only the Fresnel part.
    ASSERT_TRUE(RefractedInclusionColour(0, 2, DEVORU(1, 0, 0), DEVORU(1, 0, 0), 2.4, &c));
    EXPECT_EQ(c, static_cast<SceneColour>(119 | 204 << 8 | 250 << 16));
    ASSERT_TRUE(RefractedInclusionColour(1, 1, DEVORU(1, 0, 0), DEVORU(1, 0, 0), 2.4, &c));
    // The share of light reflected at right angles to the surface. For 2.4 it is (1.4 / 3.4)
    // squared, about 0.17, so the blue comes out near 212. The tolerance of 1 allows for rounding
    // to a byte.
    const double r = std::pow((2.4 - 1) / (2.4 + 1), 2);  // normal incidence
    EXPECT_NEAR(static_cast<double>(c >> 16), 255 * (1 - r), 1.0);
    // Beyond the critical angle no light leaves: nothing to draw.
    EXPECT_FALSE(RefractedInclusionColour(0, 0, DEVORU(1, 0, 0), DEVORU(0, 1, 0), 0.5, &c));
    // Unknown kind and type: blue.
    ASSERT_TRUE(RefractedInclusionColour(5, 9, DEVORU(1, 0, 0), DEVORU(1, 0, 0), 1.0, &c));
    EXPECT_EQ(c, static_cast<SceneColour>(255 << 16));
}

TEST(PhotoOutlinesTest, AnInclusionInsideTheStoneIsSeenThroughItsFrontSide)
{
    std::unique_ptr<POLYHEDRON> stone(vt_test::MakeCube(1.0));
    std::unique_ptr<POLYHEDRON> inside(vt_test::MakeCube(0.2));
    C3DInclusionContainer inclusion;
    ASSERT_TRUE(inclusion.SetPolyhedron(inside.get()));
    PhotoMapping mapping;
    // At a scale of 0.5 the stone reaches 128 pixels from the centre and covers the whole image,
    // while the inclusion reaches about 26. That is why the middle is tinted and the corner is
    // not.
    mapping.view = SIMILARITY(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 0.5));
    mapping.offsetX = mapping.offsetY = 100;
    int front = -1;
    // The view runs along x, so the side seen from the front is the one whose normal points that
    // way.
    for (int side = 0; side < stone->sideCount; ++side)
        if (stone->sides[side].plane.normal.x > 0.9)
            front = side;
    ASSERT_GE(front, 0);
    wxImage image(200, 200);
    image.SetRGB(wxRect(0, 0, 200, 200), 255, 255, 255);
    {
        // The context draws into the image but may hold its result back until it is destroyed, so
        // the block has to end before the pixels are read.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        ASSERT_TRUE(gc);
        EXPECT_GT(FillRefractedInclusion(gc.get(), &inclusion, mapping, stone.get(), front, DEVORU(1, 0, 0), 1, 1,
                                         2.4, false),
                  0);
        // A negative side, a missing container: nothing.
        EXPECT_EQ(FillRefractedInclusion(gc.get(), &inclusion, mapping, stone.get(), -1, DEVORU(1, 0, 0), 1, 1, 2.4,
                                         false),
                  0);
        EXPECT_EQ(FillRefractedInclusion(gc.get(), nullptr, mapping, stone.get(), front, DEVORU(1, 0, 0), 1, 1, 2.4,
                                         false),
                  0);
    }
    // The middle is tinted blue at alpha 50, the corner untouched.
    EXPECT_LT(image.GetRed(100, 100), 240);
    EXPECT_GT(image.GetBlue(100, 100), image.GetRed(100, 100) + 20);
    EXPECT_EQ(image.GetRed(2, 2), 255);
}

TEST(PhotoOutlineSourceTest, TheLastImmersionBodyIsOutlinedWhenThereAreSeveral)
{
    ListeningWorkSpace workspace;
    auto* document = new CVitrelDoc(workspace.Get());
    workspace.Get()->SetDocument(document);
    InstallFigureElements(workspace.Get());
    SceneManager* scenes = workspace.Get()->GetSceneManager();
    CVitrelModel* model = document->GetModel();
    // Without any immersion body the outline falls back to a polyhedron of the model itself.
    EXPECT_EQ(GetPhotoOutline(scenes).outer.get(), model->GetPolyhedron(3));
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(0.5)), larger(vt_test::MakeCube(2.0));
    ASSERT_TRUE(model->SetBody(1, cube.get(), 1.5, "oil"));
    ASSERT_TRUE(model->SetBody(2, larger.get(), 1.3, "water"));
    // With bodies 1 and 2 both set, the later one is taken. Pointers are compared, so it has to be
    // the model's own polyhedron and not a copy.
    EXPECT_EQ(GetPhotoOutline(scenes).outer.get(), model->GetBodyPolyhedron(2));
    // No current diamond: no refracted outlines.
    EXPECT_EQ(GetPhotoOutline(scenes).diamond, nullptr);
    EXPECT_EQ(GetPhotoOutline(nullptr).outer, nullptr);
    // The workspace must let go of the document before it is deleted.
    workspace.Get()->SetDocument(nullptr);
    delete document;
}

// ---- The scene window ----------------------------------------------------------------

class PhotoSceneViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        // The skip leaves SetUp at once, but TearDown still runs. It therefore finds frame_ null
        // and has to return early.
        if (!app || !app->GetMainFrame())
            GTEST_SKIP() << "no display";
        frame_ = new wxFrame(nullptr, wxID_ANY, "photo", wxDefaultPosition, wxDefaultSize);
        view_ = new SceneView(frame_, &manager_, nullptr, {[] { return 0; }, [](int) {}});
        frame_->SetClientSize(400, 300);
        view_->SetSize(0, 0, 400, 300);
        frame_->Show();
        // The OpenGL context needs a window that is really on screen, so the events are run until
        // the view is shown at its final size before SetupOpenGL is called.
        RunUntil([this] { return view_->IsShownOnScreen() && view_->GetClientSize().x == 400; }, 2000);
        view_->SetupOpenGL();
    }
    void TearDown() override
    {
        if (!frame_)
            return;
        // The views go first, while the manager they were given still exists, as it is a member of
        // the fixture.
        frame_->DestroyChildren();
        DestroyAndWait(frame_);
    }
    wxFrame* frame_ = nullptr;
    SceneView* view_ = nullptr;
    SceneManager manager_;
};

TEST_F(PhotoSceneViewTest, DrawingWhileTheLockIsHeldOnTheSameThreadDoesNotHang)
{
    Photo a(MakePhoto(200, 100, 0xFF0000, 0x00FF00));
    view_->SetImages(a.get(), nullptr, nullptr, false);
    // The drawing below takes the same lock again on this thread, which works because the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> hold(view_->GetLock());
    EXPECT_TRUE(view_->DrawPhoto());
    EXPECT_EQ(view_->GetPhotoCacheLevel(), PHOTO_CACHE_VALID);
    EXPECT_EQ(view_->GetImage(), a.get());
    view_->SetImages(nullptr, nullptr, nullptr, false);
}

TEST_F(PhotoSceneViewTest, ASizeChangeWhileAFillingThreadHoldsTheLockWaitsForIt)
{
    // The toolkit sizes the view with its display lock held, which a
    // drawing takes inside the photo lock: the size change must not block
    // on a filling thread, and the photo follows once that is done.
    Photo a(MakePhoto(200, 100, 0xFF0000, 0x00FF00));
    view_->SetImages(a.get(), nullptr, nullptr, false);
    // Until the posted message is handled, the scroll size is not the one for this window, and the
    // value read below would be out of date.
    RunUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000);  // its scroll message
    const PhotoDisplay& photo = view_->GetPhotoDisplay();
    const std::array<int, 2> before = photo.GetScrollSize();
    // The photo is smaller than the window both before and after, so the scroll size is simply the
    // client's. It must start out different from 300 x 200, or the wait at the end would prove
    // nothing.
    ASSERT_NE(before, (std::array<int, 2>{300, 200}));
    std::promise<void> held, done;
    std::thread filler([&] {
        std::lock_guard<std::recursive_mutex> filling(view_->GetLock());
        held.set_value();
        // The time limit keeps a failure from becoming a hang: if the size change did block, it
        // would be freed after 3 seconds and then miss the limit of 2 seconds below.
        done.get_future().wait_for(std::chrono::seconds(3));
    });
    // Makes sure that the lock is really held before the view is sized.
    held.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    // Shared and captured by value, because the handler stays bound to the view until TearDown,
    // after this function's locals are gone.
    auto sized = std::make_shared<bool>(false);
    view_->Bind(wxEVT_SIZE, [sized](wxSizeEvent& event) {
        *sized = true;
        // Passes the event on, so that the view's own handling of the size still runs.
        event.Skip();
    });
    view_->SetSize(0, 0, 300, 200);
    RunUntil([sized] { return *sized; }, 1000);
    const auto blocked = std::chrono::steady_clock::now() - start;
    EXPECT_LT(blocked, std::chrono::seconds(2));
    EXPECT_TRUE(*sized);
    // With the lock held elsewhere the photo's geometry must be left alone, and a repaint stays
    // pending to catch up later.
    EXPECT_EQ(photo.GetScrollSize(), before);
    EXPECT_TRUE(view_->IsRepaintPending());
    done.set_value();
    filler.join();
    // Nothing is called on the view here; once the lock is free, the pending work alone must bring
    // the photo to the new size.
    EXPECT_TRUE(RunUntil([&] { return photo.GetScrollSize() == std::array<int, 2>{300, 200}; }, 2000));
    view_->SetImages(nullptr, nullptr, nullptr, false);
}

TEST_F(PhotoSceneViewTest, WithoutOpenGLThePhotoGoesThroughADeviceContext)
{
    // A second view in the same frame for which SetupOpenGL is never called, so it has no context
    // and must draw by the other way. The cache has to become valid there just the same.
    auto* plain = new SceneView(frame_, &manager_, nullptr, {[] { return 0; }, [](int) {}});
    plain->SetSize(0, 0, 200, 150);
    RunUntil([plain] { return plain->IsShownOnScreen(); }, 2000);
    ASSERT_FALSE(plain->HasContext());
    Photo a(MakePhoto(100, 50, 0xFF0000, 0x00FF00));
    plain->SetImages(a.get(), nullptr, nullptr, false);
    EXPECT_TRUE(plain->DrawPhoto());
    EXPECT_EQ(plain->GetPhotoCacheLevel(), PHOTO_CACHE_VALID);
    plain->SetImages(nullptr, nullptr, nullptr, false);
    plain->Destroy();
}

TEST_F(PhotoSceneViewTest, ImagesSetFromAnotherThreadRepaintOnTheGuiThread)
{
    Photo a(MakePhoto(200, 100, 0xFF0000, 0x00FF00));
    bool paintedOnMain = false;
    int paints = 0;
    view_->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        paintedOnMain = wxThread::IsMain();
        ++paints;
        // Without this the view's own paint handler would not run and the cache would never become
        // valid.
        event.Skip();
    });
    std::thread filler([&] { view_->SetImages(a.get(), "from a worker", nullptr, false); });
    // The GUI thread waits here without running events, so SetImages must return without needing
    // it; a synchronous call to the GUI thread would deadlock. The painting can start in the
    // RunUntil that follows.
    filler.join();
    EXPECT_TRUE(RunUntil([&] { return paints > 0 && view_->GetPhotoCacheLevel() == PHOTO_CACHE_VALID; }, 3000));
    EXPECT_TRUE(paintedOnMain);
    view_->SetImages(nullptr, nullptr, nullptr, false);
}

TEST_F(PhotoSceneViewTest, ZoomCommandsZoomThePhotoNotTheCamera)
{
    Photo a(MakePhoto(200, 100));
    view_->SetImages(a.get(), nullptr, nullptr, false);
    view_->SetImageZoom(0.5);
    const double scale = view_->GetCamera()->GetConform().scale;
    // Sent through the event handler like a menu choice, so the routing of the command is tested
    // as well. The same event object is used again below.
    wxCommandEvent zoomIn(wxEVT_MENU, SceneView::CMD_ZOOM_IN);
    view_->GetEventHandler()->ProcessEvent(zoomIn);
    EXPECT_NEAR(view_->GetImageZoom(), std::sqrt(0.5), 1e-12);
    EXPECT_DOUBLE_EQ(view_->GetCamera()->GetConform().scale, scale);
    view_->SetImages(nullptr, nullptr, nullptr, false);
    view_->GetEventHandler()->ProcessEvent(zoomIn);
    // With the photo gone the same command reaches the camera, whose scale grows by the root of 2.
    EXPECT_NEAR(view_->GetCamera()->GetConform().scale, scale * std::sqrt(2.0), 1e-12);
}

}  // namespace
