// The scene view window: its memory estimate, drawer and lens lists,
// paint, photo cache, repaint per refresh pass, transformation rules, the
// repaint itself with its frames, and the magnifier lenses with their
// values, menu and "Create lens" items.

#include "FigurePanelsSupport.h"

#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/CameraRefresh.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneObjects.h"
#include "document/PropertySet.h"
#include "mainlib/Events.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/MouseChain.h"
#include "mainlib/SharedPicture.h"
#include "mainlib/StationSettings.h"
#include "ui/desktop/MouseDrag.h"
#include "ui/scene/SceneLens.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ValuesPanel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scene_view_window_test {

// A scene panel answering the values the test gives it and recording the
// writes.
class ValueScene : public SCENE_PANEL {
public:
    // Answers 1 for an id the test has not filled in, which lets a test leave a feature off simply
    // by giving no value. Otherwise the stored double is converted to the type that was asked for.
    int getValue(int id, int type, void* buffer) override
    {
        const auto it = values.find(id);
        if (it == values.end())
            return 1;
        return ConvertPropertyValue(buffer, type, &it->second, PROPERTY_DOUBLE);
    }
    // Logs every id in order of arrival and reports success whatever it is. For the repaint box
    // the buffer holds a pointer to the box; a null buffer or a null box is logged but adds
    // nothing to boxes.
    int setValue(int id, int type, void* buffer) override
    {
        writes.push_back(id);
        if (id == SCENE_VALUE_REPAINT_BOX && type == PROPERTY_POINTER && buffer) {
            if (const auto* box = *static_cast<Gr_box* const*>(buffer))
                boxes.push_back(*box);
        }
        return 0;
    }

    std::map<int, double> values;
    std::vector<int> writes;
    // Copies, so that they can be checked after the view has changed or dropped its own box.
    std::vector<Gr_box> boxes;
};

// The owners by owner word.
std::map<uint32_t, SCENE_PANEL*> gOwners;

// Answers only the question for the panel, and only if the owner word has an entry. Asking count
// first also keeps operator[] from inserting an empty entry for an unknown word.
int OwnerOf(SCENE_VIEW_WINDOW*, uint32_t data, void* value, int code)
{
    if (code != SCENE_VIEW_GET_PANEL || !gOwners.count(data))
        return 0;
    *static_cast<SCENE_PANEL**>(value) = gOwners[data];
    return 1;
}

// A drawer that logs its draws under its name.
class LogDrawer : public SCENE_DRAWER {
public:
    // The log is kept by reference and has to be declared before the drawer in a test. The plain
    // draw does nothing; only the scaled call is logged.
    LogDrawer(std::vector<std::string>& log, std::string name, int order) : log_(log), name_(std::move(name)), order_(order) {}
    void draw(CANVAS&, const CONFORM&, double, double, double, double) override {}
    void drawScaled(CANVAS&, const BASIS&, double, double, double, double, const DRAW_SCALE* scale) override
    {
        // A null scale leaves last as it was, so hadScale has to be read before last means
        // anything.
        log_.push_back(name_);
        if (scale)
            last = *scale;
        hadScale = scale != nullptr;
    }
    int order() override { return order_; }
    int needsRepaint() override { return wants; }

    DRAW_SCALE last;
    bool hadScale = false;
    int wants = 0;

private:
    std::vector<std::string>& log_;
    std::string name_;
    int order_;
};

// W and H are the picture's size before zooming, w and h the photo's, and cx and cy shift the
// photo from its centred place.
VIEW_TRANSFORM Transform(int W, int H, int cx, int cy, int w, int h, double zoom)
{
    VIEW_TRANSFORM t;
    t.setPictureRect(0, 0, W, H);
    t.setCapture(cx, cy, w, h, 4);
    t.setZoom(zoom);
    return t;
}

// Reads the view's own picture, not the screen, row by row. The point is not checked, so it must
// lie inside the picture.
int PictureAt(const SCENE_VIEW_WINDOW& view, int x, int y)
{
    const GRAY_IMAGE* image = view.picture->image();
    return image->pixels()[y * image->width + x];
}

// The view is 300 x 200 and has no parent. Its owner word 0 has no entry in gOwners, so it works
// without a panel until a test calls Own.
class SceneViewWindowTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        view = std::make_unique<SCENE_VIEW_WINDOW>(nullptr, 0, 0, 300, 200);
        view->setOwner(&OwnerOf, static_cast<uint32_t>(0));
    }
    void TearDown() override
    {
        view.reset();
        gOwners.clear();
        PanelTest::TearDown();
    }
    // The view's owner becomes scene (which must outlive the view).
    void Own(ValueScene& scene)
    {
        // The entry is made first, so that the owner function can already find the panel when it
        // is set.
        gOwners[1] = &scene;
        view->setOwner(&OwnerOf, 1);
    }
    void FillPhoto(int value)
    {
        // Writes the pixels behind the view's back. Without the stale flag a repaint could go on
        // showing the old photo from the scaled cache.
        std::memset(view->photo.getPixels(), value, static_cast<size_t>(view->photo.width) * view->photo.height);
        view->flags |= SCENE_VIEW_CACHE_STALE;
    }

    std::unique_ptr<SCENE_VIEW_WINDOW> view;
};

TEST_F(SceneViewWindowTest, MemoryNeededCountsPicturePhotoAndCacheIn64Bits)
{
    // Picture 800 * 600 * 4 = 1,920,000, photo 512 * 512 = 262,144 and cache 1024 * 1024 =
    // 1,048,576 bytes add up to 3,230,720.
    EXPECT_EQ(SCENE_VIEW_WINDOW::memoryNeeded(Transform(800, 600, 0, 0, 512, 512, 2.0)), 3230720);
    // About 3.4e9 bytes: beyond int.
    const int64_t big = SCENE_VIEW_WINDOW::memoryNeeded(Transform(4096, 4096, 0, 0, 4096, 4096, 10.0));
    EXPECT_GT(big, static_cast<int64_t>(INT_MAX));
    // At zoom 10 the picture and the cache take 100 photo sizes each and the photo itself one: 201
    // * 16,777,216 = 3,372,220,416. The LL suffix keeps the expected value in 64 bits too.
    EXPECT_EQ(big, 4096LL * 4096 * 101 + 100LL * 4096 * 4096);
}

TEST_F(SceneViewWindowTest, DrawersAreListedOnceAndForeignLensesStayAttached)
{
    std::vector<std::string> log;
    LogDrawer a(log, "a", 0);
    view->addDrawer(&a, false);
    // Asking for the other list does not move or double a drawer that is already listed.
    view->addDrawer(&a, true);
    EXPECT_EQ(view->drawers.size(), 1u);
    EXPECT_TRUE(view->layerDrawers.empty());
    view->removeDrawer(&a);
    EXPECT_TRUE(view->drawers.empty());

    SCENE_VIEW_WINDOW other(nullptr, 0, 0, 50, 50);
    // The layer list takes over the reference that came with new. With the test's own addRef the
    // count is 2, and it stays 2 while the wrong view tries to remove the lens.
    auto* lens = new SCENE_LENS(&other, 4);
    other.addLayer(lens);
    lens->addRef();
    // This view does not hold the lens, so the call may neither drop a reference nor cut the lens
    // off from its real view.
    view->removeLayer(lens);
    EXPECT_EQ(lens->references(), 2);
    EXPECT_EQ(lens->view, &other);
    other.removeLayer(lens);
    EXPECT_EQ(lens->references(), 1);
    EXPECT_TRUE(other.layers.empty());
    lens->release();
}

TEST_F(SceneViewWindowTest, PaintCopiesThePictureAndFillsTheRestWith184)
{
    view->setViewTransform(Transform(100, 80, 0, 0, 100, 80, 1.0));
    // Written straight into the picture. The draw below only copies it, so the 7 survives where a
    // repaint would have replaced it.
    std::memset(view->picture->image()->pixels(), 7, 100 * 80);
    GRAY_IMAGE screen(300, 200);
    IMAGE_CANVAS canvas(&screen);
    view->draw(&canvas);
    EXPECT_EQ(screen.pixels()[0], 7);
    // Indexes run over rows of 300: this is (99, 79), the last pixel of the 100 x 80 picture. The
    // next ones checked lie just beyond its right and bottom edges.
    EXPECT_EQ(screen.pixels()[79 * 300 + 99], 7);
    EXPECT_EQ(screen.pixels()[10 * 300 + 100], 184);  // right strip
    EXPECT_EQ(screen.pixels()[80 * 300 + 5], 184);    // bottom strip
    EXPECT_EQ(screen.pixels()[199 * 300 + 299], 184);
}

TEST_F(SceneViewWindowTest, ClearingTheCacheFlagFreesThePhotoCache)
{
    view->setViewTransform(Transform(512, 512, 0, 0, 256, 256, 2.0));
    ASSERT_NE(view->photoCache, nullptr);
    // The photo's width 256 times zoom 2.
    EXPECT_EQ(view->photoCache->width, 512);
    const int64_t before = GetImageMemory();
    // Clearing the flag has no effect by itself; the cache goes when it is next rebuilt. The
    // memory count then falls by one byte for each of its pixels.
    view->flags &= ~SCENE_VIEW_KEEP_CACHE;
    view->rebuildPhotoCache();
    EXPECT_EQ(view->photoCache, nullptr);
    EXPECT_EQ(GetImageMemory(), before - 512 * 512);
}

TEST_F(SceneViewWindowTest, RepaintRunsOncePerRefreshPassOverTheVisibleBox)
{
    ValueScene scene;
    Own(scene);
    view->setViewTransform(Transform(400, 300, 0, 0, 400, 300, 1.0));
    // Lets the repaint caused by the new transformation run first; the clears below then leave
    // only what this test sets off.
    RunUntilIdle();
    // Set by hand to a part of the picture. The full repaint flag has to be off, or the box would
    // be ignored in favour of the whole picture.
    view->visibleBox = Gr_box{10, 20, 109, 119};
    view->flags &= ~SCENE_VIEW_FULL_REPAINT;
    scene.boxes.clear();
    scene.writes.clear();
    view->invalidate();
    RaiseEvent(EVENT_QUEUE_REFRESH, nullptr);
    // The first pass uses up the invalidation, so the second finds nothing to do.
    RaiseEvent(EVENT_QUEUE_REFRESH, nullptr);
    ASSERT_EQ(scene.boxes.size(), 1u);
    EXPECT_EQ(scene.boxes[0].left, 10);
    EXPECT_EQ(scene.boxes[0].bottom, 119);
    EXPECT_FALSE(view->flags & SCENE_VIEW_COMPLETE);
    // Repaint start and end were told.
    EXPECT_EQ(std::count(scene.writes.begin(), scene.writes.end(), SCENE_VALUE_REPAINTING), 2);

    // A drawer asking for it repaints too; with 0x100 the whole picture.
    std::vector<std::string> log;
    LogDrawer wanting(log, "w", 0);
    // Nothing is invalidated this time; the drawer's answer alone has to start the repaint.
    wanting.wants = 1;
    view->addDrawer(&wanting, false);
    view->flags |= SCENE_VIEW_FULL_REPAINT;
    RaiseEvent(EVENT_QUEUE_REFRESH, nullptr);
    ASSERT_EQ(scene.boxes.size(), 2u);
    // The box includes its last column and row, so a 400 x 300 picture ends at 399 and 299.
    EXPECT_EQ(scene.boxes[1].right, 399);
    EXPECT_EQ(scene.boxes[1].bottom, 299);
    EXPECT_TRUE(view->flags & SCENE_VIEW_COMPLETE);
    // The drawer is a local and has to leave the view's list before it goes.
    view->removeDrawer(&wanting);
}

TEST_F(SceneViewWindowTest, AScrollShowingTheWholePictureCompletesItAgain)
{
    ValueScene scene;
    Own(scene);
    view->setViewTransform(Transform(600, 400, 0, 0, 600, 400, 1.0));
    RunUntilIdle();
    // A partial repaint leaves the picture incomplete.
    view->visibleBox = Gr_box{0, 0, 99, 99};
    // With the full repaint flag still on, the update would paint the whole picture and set the
    // complete flag again.
    view->flags &= ~(SCENE_VIEW_FULL_REPAINT | SCENE_VIEW_COMPLETE);
    view->invalidate();
    view->update();
    ASSERT_FALSE(view->flags & SCENE_VIEW_COMPLETE);
    // The picture shrinks to fit the control: the scroll shows all of it.
    view->setViewTransform(Transform(200, 150, 0, 0, 200, 150, 1.0));
    RunUntilIdle();
    // A picture of 200 x 150 fits into the 300 x 200 control, so the visible box reaches its last
    // column, 199.
    EXPECT_EQ(view->visibleBox.right, 199);
    EXPECT_TRUE(view->flags & SCENE_VIEW_COMPLETE);
}

TEST_F(SceneViewWindowTest, TransformKeepsThePhotoForANegativeCaptureAndReallocatesByZoom)
{
    view->setViewTransform(Transform(512, 512, 0, 0, 512, 512, 1.0));
    FillPhoto(9);
    // A capture width of -1 means no new size: only the offsets 3 and 4 are taken over, while the
    // photo keeps its 512 columns and its pixels.
    view->setViewTransform(Transform(512, 512, 3, 4, -1, 512, 1.0));
    EXPECT_EQ(view->photo.width, 512);
    EXPECT_EQ(view->photo.getPixels()[1000], 9);
    EXPECT_EQ(view->photo.offsetX, 3);
    EXPECT_EQ(view->photo.offsetY, 4);
    int w, h;
    view->viewTransform().getCaptureSize(&w, &h);
    EXPECT_EQ(w, 512);

    // Held, so that a new picture cannot take the old one's place.
    SHARED_PICTURE* picture = view->picture;
    picture->addRef();
    GRAY_IMAGE* cache = view->photoCache;
    // A zoom change of 5e-7 counts as none, so both images stay. The next step of 2e-6 is large
    // enough for a new picture, but 512 times that zoom still rounds to 512, so the cache is kept.
    view->setViewTransform(Transform(512, 512, 3, 4, 512, 512, 1.0 + 5e-7));
    EXPECT_EQ(view->picture, picture);
    EXPECT_EQ(view->photoCache, cache);
    view->setViewTransform(Transform(512, 512, 3, 4, 512, 512, 1.0 + 5e-7 + 2e-6));
    EXPECT_NE(view->picture, picture);
    EXPECT_EQ(view->photoCache, cache);  // its rounded size did not change
    picture->release();

    // Zoom 0 keeps the old zoom and picture size.
    picture = view->picture;
    // The picture size 100 x 100 that came with the zero zoom is dropped as well.
    view->setViewTransform(Transform(100, 100, 0, 0, 512, 512, 0.0));
    EXPECT_EQ(view->picture, picture);
    view->viewTransform().getPictureSize(&w, &h);
    EXPECT_EQ(w, 512);
}

TEST_F(SceneViewWindowTest, CaptureOffsetPlacesThePhotoCorner)
{
    view->setViewTransform(Transform(600, 512, 10, 0, 512, 512, 1.0));
    FillPhoto(100);
    view->repaint(0, 0, 599, 511);
    // Photo greys go through the palette map on their way to the picture, so the tests compare
    // with the mapped value and not with the 100 that was filled in.
    const int shown = GreyToPaletteMap()[100];
    EXPECT_EQ(PictureAt(*view, 53, 0), 176);
    // The centred photo would start at (600 - 512) / 2 = 44, and the capture offset 10 moves it to
    // 54. Its last column is therefore 565, and 53 and 566 show the background 176.
    EXPECT_EQ(PictureAt(*view, 54, 0), shown);
    EXPECT_EQ(PictureAt(*view, 54 + 511, 511), shown);
    EXPECT_EQ(PictureAt(*view, 54 + 512, 0), 176);
    // Without the cache the photo is drawn straight into the box, alike.
    view->flags &= ~SCENE_VIEW_KEEP_CACHE;
    view->rebuildPhotoCache();
    // Overwrites the picture with 1, so that pixels left from the cached pass cannot satisfy the
    // checks.
    std::memset(view->picture->image()->pixels(), 1, 600 * 512);
    view->repaint(0, 0, 599, 511);
    EXPECT_EQ(PictureAt(*view, 53, 0), 176);
    EXPECT_EQ(PictureAt(*view, 54, 0), shown);
    EXPECT_EQ(PictureAt(*view, 565, 300), shown);
    EXPECT_EQ(PictureAt(*view, 566, 300), 176);
}

TEST_F(SceneViewWindowTest, RepaintBackgroundNoPhotoAndPixelLength)
{
    ValueScene scene;
    Own(scene);
    view->setViewTransform(Transform(600, 400, 0, 0, 200, 200, 1.0));
    FillPhoto(60);
    // The photo covers (200, 100)-(399, 299): a rectangle beside it is all
    // background.
    view->repaint(0, 0, 150, 90);
    for (int y = 0; y <= 90; ++y)
        for (int x = 0; x <= 150; ++x)
            ASSERT_EQ(PictureAt(*view, x, y), 176) << x << "," << y;
    // With this flag the photo's place is filled with 178 in its stead. (199, 200) lies one column
    // left of that place and (300, 300) one row below it, so both keep the background.
    view->flags |= SCENE_VIEW_NO_PHOTO;
    view->repaint(0, 0, 599, 399);
    EXPECT_EQ(PictureAt(*view, 300, 200), 178);
    EXPECT_EQ(PictureAt(*view, 199, 200), 176);
    EXPECT_EQ(PictureAt(*view, 300, 300), 176);

    // Pixel length 0 for x: ax = 1,000,000 in the scale matrix.
    std::vector<std::string> log;
    LogDrawer d(log, "d", 0);
    view->addDrawer(&d, false);
    view->placement.scale = 1.0;
    scene.values[SCENE_VALUE_PIXEL_X] = 0.0;
    // Together with a panel this value makes the view hand its drawers a scale. In the order test
    // below, where there is no panel, they get null.
    scene.values[SCENE_VALUE_DRAW_BIT11] = 1;
    view->repaint(0, 0, 10, 10);
    ASSERT_TRUE(d.hadScale);
    EXPECT_EQ(d.last.flags & 1, 1);
    EXPECT_DOUBLE_EQ(d.last.matrix[1], 256.0 * 1000000.0);
    EXPECT_DOUBLE_EQ(d.last.matrix[2], 1.0);  // M ay with the default 256
    // A length of 0 has no inverse, so a fixed 1,000,000 is used instead. The matrix entry is that
    // number times the 256.
    EXPECT_DOUBLE_EQ(InversePixelLength(0.0), 1000000.0);
    view->removeDrawer(&d);
}

TEST_F(SceneViewWindowTest, DrawersDrawInOrderPasses)
{
    std::vector<std::string> log;
    // The orders 0 and -3 share the first pass and keep the sequence in which they were added, so
    // -3 does not come before 0. Order 1 and then order 5 follow, although five was added first.
    LogDrawer five(log, "five", 5), zero(log, "zero", 0), one(log, "one", 1), zero2(log, "zero2", -3);
    view->addDrawer(&five, false);
    view->addDrawer(&zero, false);
    view->addDrawer(&one, false);
    view->addDrawer(&zero2, false);
    view->setViewTransform(Transform(64, 64, 0, 0, 64, 64, 1.0));
    view->repaint(0, 0, 63, 63);
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "zero2", "one", "five"}));
    EXPECT_FALSE(zero.hadScale);
    // The drawers are locals, so the list is emptied before they go.
    view->drawers.clear();
}

TEST_F(SceneViewWindowTest, HiddenLensesAreNeitherDrawnNorCopied)
{
    view->setViewTransform(Transform(200, 200, 0, 0, 200, 200, 1.0));
    FillPhoto(40);
    auto* lens = new SCENE_LENS(view.get(), 4);
    // The lens shows its own photo, filled with 200, and not the view's photo of 40. One pixel at
    // the centre thus tells whether the lens was copied.
    lens->flags |= LENS_SELF_PHOTO;
    lens->setPhotoSize(50, 50);
    std::memset(lens->ownPhoto.getPixels(), 200, 50 * 50);
    // Boxes count from the picture's centre, so this one covers columns and rows 75 to 124 of the
    // 200 x 200 picture.
    lens->setBox(-25, -25, 50, 50);
    lens->rebuildPicture();
    view->addLayer(lens);
    std::vector<std::string> log;
    LogDrawer onLens(log, "lens", 0);
    // Drawers of this kind draw on each visible lens as well as on the main picture, which makes
    // two log entries with one lens and one when it is hidden.
    view->addDrawer(&onLens, true);
    view->repaint(0, 0, 199, 199);
    EXPECT_EQ(PictureAt(*view, 100, 100), GreyToPaletteMap()[200]);
    EXPECT_EQ(log.size(), 2u);  // the lens and the main picture
    log.clear();
    lens->flags |= LENS_HIDDEN;
    view->repaint(0, 0, 199, 199);
    EXPECT_EQ(PictureAt(*view, 100, 100), GreyToPaletteMap()[40]);
    EXPECT_EQ(log.size(), 1u);
    view->removeDrawer(&onLens);
    view->removeLayer(lens);
}

TEST_F(SceneViewWindowTest, LensesMagnifyThePhotoUnderTheirCentre)
{
    view->setViewTransform(Transform(200, 200, 0, 0, 200, 200, 1.0));
    // Each photo pixel holds its own column number, so a grey in the picture tells which photo
    // column was shown there.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            view->photo.getPixels()[y * 200 + x] = static_cast<unsigned char>(x);
    view->flags |= SCENE_VIEW_CACHE_STALE;
    auto* lens = new SCENE_LENS(view.get(), 4);
    lens->softMagnify = 2.0;
    lens->setBox(-25, -25, 50, 50);
    lens->rebuildPicture();
    view->addLayer(lens);
    view->repaint(0, 0, 199, 199);
    const unsigned char* greys = GreyToPaletteMap();
    // Lens pixel j shows photo column 87.5 + j / 2; it lies on picture
    // columns 75-124, its raised border on the outer ones.
    EXPECT_EQ(PictureAt(*view, 76, 100), greys[88]);
    EXPECT_EQ(PictureAt(*view, 100, 100), greys[100]);
    EXPECT_EQ(PictureAt(*view, 123, 100), greys[111]);
    EXPECT_EQ(PictureAt(*view, 75, 100), 188);
    EXPECT_EQ(PictureAt(*view, 124, 100), 180);
    // One column outside the lens on either side, the photo is shown at its normal size again.
    EXPECT_EQ(PictureAt(*view, 74, 100), greys[74]);
    EXPECT_EQ(PictureAt(*view, 125, 100), greys[125]);
    view->removeLayer(lens);
}

// Frame 2 of the frame settings for the length of a test.
class Frame2 {
public:
    // Takes a copy of all the settings, not just frame 2. The destructor puts them back even when
    // a failed ASSERT leaves the test early.
    Frame2(double l, double t, double r, double b) : saved_(*GetPhotoFrameSettings())
    {
        GetPhotoFrameSettings()->frame2 = PHOTO_FRAME{l, t, r, b};
        GetPhotoFrameSettings()->referenceX = GetPhotoFrameSettings()->referenceY = 512;
    }
    ~Frame2() { *GetPhotoFrameSettings() = saved_; }

private:
    PhotoFrameSettings saved_;
};

TEST_F(SceneViewWindowTest, Frame2IsDrawnAcrossThePicture)
{
    const Frame2 frame(0.25, 0.25, 0.75, 0.75);
    ValueScene scene;
    Own(scene);
    view->setViewTransform(Transform(512, 512, 0, 0, 512, 512, 1.0));
    FillPhoto(0);
    // Without frame values no frame is drawn.
    view->repaint(0, 0, 511, 511);
    EXPECT_EQ(PictureAt(*view, 128, 40), GreyToPaletteMap()[0]);
    scene.values[SCENE_VALUE_FRAME2] = 1;
    view->repaint(0, 0, 511, 511);
    // 0.25 * 512 = 128 and 0.75 * 512 = 384. The loop covers the whole picture, since the lines
    // run from edge to edge and do not stop at the frame's corners.
    for (int i = 0; i < 512; ++i) {
        ASSERT_EQ(PictureAt(*view, 128, i), 254) << i;
        ASSERT_EQ(PictureAt(*view, 384, i), 254) << i;
        ASSERT_EQ(PictureAt(*view, i, 128), 254) << i;
        ASSERT_EQ(PictureAt(*view, i, 384), 254) << i;
    }
    // The middle row carries a broken line. The wide limits accept its pattern of dots but neither
    // a solid line nor an empty row.
    int dots = 0;
    for (int i = 0; i < 512; ++i)
        dots += PictureAt(*view, i, 256) == 254;
    EXPECT_GT(dots, 100);
    EXPECT_LT(dots, 400);
}

// The holder frames put frame 1 around the holder: the view draws its top
// and bottom on the rows GetPhotoFrameRect gives the photo.
TEST_F(SceneViewWindowTest, HolderFramesAreDrawnOnThePhotosFrameRows)
{
    // Serves here mainly to save the settings: frame 1 and the capture height, changed further
    // down, go back with the rest when it is destroyed.
    const Frame2 frames(0.25, 0.25, 0.75, 0.75);
    // The entries are held by unique pointers, so the tables are moved out and back again rather
    // than copied.
    STATION_TABLES saved = std::move(GetStationTables());
    GetStationTables() = STATION_TABLES{};
    GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
    GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
    HOLDER_ENTRY& holder = *GetStationTables().holders[0];
    holder.level = 0.0625;
    holder.height = 0.0625;
    holder.dashedLine = 125;  // half of it 0.0625 of the frame
    CreateZoomSystem();
    const int on = 1;
    GetZoomSystem()->setValue(ZOOM_VALUE_HOLDER_CONTROL, PROPERTY_INT, &on);
    // The zoom factor, camera, pixel sizes and holder plane are global too. Each is read before it
    // is overwritten and put back at the end of the test.
    double factor = 0;
    GetZoomFactor(&factor);
    SetZoomFactor(1);
    const BASIS camera = CameraBasis();
    CameraBasis() = BASIS();
    const double pixel[2] = {RegistryImageX, RegistryImageY};
    RegistryImageX = RegistryImageY = 1000;
    PLANE plane;
    GetHolderPlane(&plane);
    const double edgeOn[4] = {1, 0, 0, 0};
    SetHolderPlane(edgeOn);
    GetPhotoFrameSettings()->frame1 = PHOTO_FRAME{0.25, 0.45, 0.75, 0.55};
    GetPhotoFrameSettings()->captureHeight = 512;

    EXPECT_EQ(ComputeHolderFrames(), 1);
    ValueScene scene;
    Own(scene);
    scene.values[SCENE_VALUE_FRAME1] = 1;
    view->setViewTransform(Transform(512, 512, 0, 0, 512, 512, 1.0));
    FillPhoto(0);
    view->repaint(0, 0, 511, 511);
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(512, 512));
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(GetPhotoFrameRect(&left, &top, &right, &bottom, &photo), 1);
    // The rows 224 and 288 lie 32 above and below the middle row 256, and 32 / 512 is the 0.0625
    // given to the holder.
    EXPECT_EQ(top, 224);
    // The bottom value is a distance from the lower edge and not a row, so it is subtracted from
    // 512. The right value is used in the same way in the loop below.
    EXPECT_EQ(512 - bottom, 288);
    for (int x = left + 1; x < 512 - right; ++x) {
        ASSERT_EQ(PictureAt(*view, x, top), 210) << x;
        ASSERT_EQ(PictureAt(*view, x, 512 - bottom), 210) << x;
    }
    // The rows next to the lines must still show the photo, which pins each line to its exact row.
    EXPECT_EQ(PictureAt(*view, 256, top - 1), GreyToPaletteMap()[0]);
    EXPECT_EQ(PictureAt(*view, 256, 512 - bottom + 1), GreyToPaletteMap()[0]);

    // The normal and d go back negated: the four numbers given to SetHolderPlane have the opposite
    // sign to the plane that GetHolderPlane returns.
    const double restored[4] = {-plane.normal.x, -plane.normal.y, -plane.normal.z, -plane.d};
    SetHolderPlane(restored);
    RegistryImageX = pixel[0];
    RegistryImageY = pixel[1];
    CameraBasis() = camera;
    SetZoomFactor(factor);
    SetZoomSystem(nullptr);
    GetStationTables() = std::move(saved);
}

// ---- Lenses ---------------------------------------------------------------------------

TEST_F(SceneViewWindowTest, LensSizeMagnifyAndResolutionValues)
{
    view->setViewTransform(Transform(400, 400, 0, 0, 400, 400, 1.0));
    auto* lens = new SCENE_LENS(view.get(), 4);
    view->addLayer(lens);
    // setBox takes a corner and a size, while box keeps the inclusive edges: 100 columns from -50
    // end at 49.
    lens->setBox(-50, -40, 100, 100);
    int v = 100;
    EXPECT_EQ(lens->setValue(LENS_VALUE_SIZE, PROPERTY_INT, &v), 0);
    EXPECT_EQ(std::vector<int>(lens->box, lens->box + 4), (std::vector<int>{-50, -40, 49, 59}));
    // A new size keeps the lens about its centre. It shrinks by 49, half of that cut to 24, so the
    // left edge goes from -50 to -26 and the right edge becomes -26 + 50 = 24.
    v = 51;
    EXPECT_EQ(lens->setValue(LENS_VALUE_SIZE, PROPERTY_INT, &v), 0);
    EXPECT_EQ(std::vector<int>(lens->box, lens->box + 4), (std::vector<int>{-26, -16, 24, 34}));
    // Sizes of 0 and above 4096 are refused with 1 and leave the lens alone. That its picture is
    // 51 wide afterwards shows it.
    for (const int bad : {0, 4097, 100000}) {
        v = bad;
        EXPECT_EQ(lens->setValue(LENS_VALUE_SIZE, PROPERTY_INT, &v), 1) << bad;
        EXPECT_EQ(lens->setValue(LENS_VALUE_PHOTO_SIZE, PROPERTY_INT, &v), 1) << bad;
    }
    RunUntilIdle();
    EXPECT_EQ(lens->picture->image()->width, 51);

    struct Case {
        double value;
        int answer;
    };
    // The factor has to be above 0 and at most 100. A good value comes last, so the check after
    // the loop also shows that it was accepted after the refusals.
    for (const Case c : {Case{100.0, 0}, Case{100.5, 1}, Case{-1.0, 1}, Case{0.0, 1}, Case{2.5, 0}}) {
        EXPECT_EQ(lens->setValue(LENS_VALUE_SOFT_MAGNIFY, PROPERTY_DOUBLE, &c.value), c.answer) << c.value;
    }
    EXPECT_DOUBLE_EQ(lens->softMagnify, 2.5);

    v = 7;
    EXPECT_EQ(lens->setValue(LENS_VALUE_RESOLUTION, PROPERTY_INT, &v), 1);
    v = 6;
    EXPECT_EQ(lens->setValue(LENS_VALUE_RESOLUTION, PROPERTY_INT, &v), 0);
    // The value counts from 0 and the stored id from 1: writing 6 gives id 7, and reading turns it
    // back into 6. A 7 is already out of range.
    EXPECT_EQ(lens->resolutionId, 7);
    EXPECT_DOUBLE_EQ(lens->resolutionFactor, 8.0);
    int read = -1;
    EXPECT_EQ(lens->getValue(LENS_VALUE_RESOLUTION, PROPERTY_INT, &read), 0);
    EXPECT_EQ(read, 6);

    int ids[3] = {0, 0, 0};
    // Goes in as the room in the array and comes back as the number of ids.
    int capacity = 3;
    EXPECT_EQ(lens->listValues(ids, &capacity), 0);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{11, 9, 1}));

    // Camera noise on twice keeps the first block.
    v = 1;
    lens->setValue(LENS_VALUE_NOISE, PROPERTY_BOOL, &v);
    // The same address after the second switch-on means that samples already gathered are not
    // thrown away.
    const double* block = lens->noise;
    ASSERT_NE(block, nullptr);
    lens->setValue(LENS_VALUE_NOISE, PROPERTY_BOOL, &v);
    EXPECT_EQ(lens->noise, block);
    RunUntilIdle();
    view->removeLayer(lens);
}

TEST_F(SceneViewWindowTest, FrozenLensesKeepTheirOffsetsUntilUnfrozen)
{
    view->setViewTransform(Transform(400, 300, 0, 0, 400, 300, 1.0));
    auto* lens = new SCENE_LENS(view.get(), 4);
    view->addLayer(lens);
    lens->setBox(-10, -20, 20, 40);
    // The offset is the lens centre's distance from the picture's corner, in halves of inclusive
    // edges: 0.5 * (-10 + 9 - 400 + 1) = -200 across and 0.5 * (-20 + 19 - 300 + 1) = -150 down.
    EXPECT_DOUBLE_EQ(lens->offsetX, 0.5 * (-10 + 9 - 400 + 1));
    EXPECT_DOUBLE_EQ(lens->offsetY, 0.5 * (-20 + 19 - 300 + 1));
    int on = 1;
    lens->setValue(LENS_VALUE_FREEZE, PROPERTY_BOOL, &on);
    const double frozenX = lens->offsetX;
    // The box moves but the offsets do not, so a frozen lens goes on showing the same part of the
    // photo.
    lens->setBox(50, 60, 20, 40);
    EXPECT_DOUBLE_EQ(lens->offsetX, frozenX);
    on = 0;
    // Unfreezing works the offset out again from the present box without another setBox: 0.5 * (50
    // + 69 - 400 + 1) = -140.
    lens->setValue(LENS_VALUE_FREEZE, PROPERTY_BOOL, &on);
    EXPECT_DOUBLE_EQ(lens->offsetX, 0.5 * (50 + 69 - 400 + 1));
    // The photo cache value rebuilds the picture with (or without) its cache.
    on = 0;
    lens->setValue(LENS_VALUE_PHOTO_CACHE, PROPERTY_BOOL, &on);
    // The rebuild is done in the main loop, so the cache is looked at only once the loop is idle.
    RunUntilIdle();
    EXPECT_EQ(lens->photoCache, nullptr);
    on = 1;
    lens->setValue(LENS_VALUE_PHOTO_CACHE, PROPERTY_BOOL, &on);
    RunUntilIdle();
    ASSERT_NE(lens->photoCache, nullptr);
    EXPECT_EQ(lens->photoCache->width, 20);
    view->removeLayer(lens);
}

TEST_F(SceneViewWindowTest, CloseRemovesTheLayerClosesItsOptionsAndFreesIt)
{
    view->setViewTransform(Transform(400, 400, 0, 0, 400, 400, 1.0));
    SCENE_LENS* lens = CreatePhotoSceneLens(view.get(), 10);
    ASSERT_EQ(view->layers.size(), 1u);
    lens->openOptions();
    PANEL* options = lens->optionsPanel();
    ASSERT_NE(options, nullptr);
    lens->openOptions();  // the open panel is brought up, no second one
    EXPECT_EQ(lens->optionsPanel(), options);
    // Counted while the options panel is open, so that the smaller number at the end shows it was
    // closed.
    const size_t openPanels = panels().size();
    lens->addRef();  // to watch it go
    MENU menu(0, 0);
    lens->fillMenu(&menu);
    MENU_ITEM* close = menu.findItem("Close");
    ASSERT_NE(close, nullptr);
    close->click();
    RunUntilIdle();
    EXPECT_TRUE(view->layers.empty());
    // Only the test's own reference is left; the view and the options panel have let go of the
    // lens.
    EXPECT_EQ(lens->references(), 1);
    EXPECT_EQ(lens->optionsPanel(), nullptr);
    EXPECT_LT(panels().size(), openPanels);
    lens->release();
}

TEST_F(SceneViewWindowTest, CreateLensItemsMakeMagnifiedLenses)
{
    view->setViewTransform(Transform(400, 400, 0, 0, 400, 400, 1.0));
    MENU menu(0, 0);
    FillPhotoSceneLensMenu(&menu, view.get());
    for (const char* text : {"20x Lens 250", "4x Lens 250", "2x Lens 250"})
        EXPECT_NE(menu.findItem(text), nullptr) << text;
    MENU_ITEM* item = menu.findItem("10x Lens 250");
    ASSERT_NE(item, nullptr);
    item->click();
    ASSERT_EQ(view->layers.size(), 1u);
    SCENE_LENS* lens = view->layers[0];
    // The box holds inclusive edges, hence the + 1.
    EXPECT_EQ(lens->box[2] - lens->box[0] + 1, 250);
    EXPECT_EQ(lens->box[3] - lens->box[1] + 1, 250);
    EXPECT_DOUBLE_EQ(lens->softMagnify, 10.0);
    EXPECT_EQ(lens->resolutionId, 4);
    EXPECT_EQ(lens->ownPhoto.width, 250);
    EXPECT_EQ(lens->picture->image()->width, 250);
    // Adding the lens leaves the view marked for repaint, so the next refresh pass shows it.
    EXPECT_TRUE(view->flags & SCENE_VIEW_INVALID);
    view->removeLayer(lens);
}

// ---- Mouse handling and lens drags --------------------------------------------------

// The owner codes asked (128, 129) besides the panel.
std::vector<int> gOwnerCodes;

// Leaves out the question for the panel, which the view needs just to read its values, and passes
// everything on to OwnerOf. That function answers 0 to the logged codes.
int RecordingOwner(SCENE_VIEW_WINDOW* view, uint32_t data, void* value, int code)
{
    if (code != SCENE_VIEW_GET_PANEL)
        gOwnerCodes.push_back(code);
    return OwnerOf(view, data, value, code);
}

// The picture is exactly as large as the control, so a view pixel is a picture pixel, and centred
// coordinates are the pixel minus (150, 100).
class SceneViewMouseTest : public SceneViewWindowTest {
protected:
    void SetUp() override
    {
        SceneViewWindowTest::SetUp();
        gOwnerCodes.clear();
        view->setViewTransform(Transform(300, 200, 0, 0, 300, 200, 1.0));
    }
    void TearDown() override
    {
        // No drag outlives the test.
        Send(Event(0, 0, 0));
        RunUntilIdle();
        SceneViewWindowTest::TearDown();
    }
    static WINDOW_MOUSE_EVENT Event(int x, int y, int buttons, int wheel = 0)
    {
        WINDOW_MOUSE_EVENT e = desktop_test::Mouse(x, y, buttons);
        e.wheel = wheel;
        return e;
    }
    // A lens of the view at the centred box, the mouse moving it or not.
    SCENE_LENS* lens(SCENE_VIEW_WINDOW& on, int x, int y, int w, int h, bool moves)
    {
        auto* l = new SCENE_LENS(&on, 4);
        l->setBox(x, y, w, h);
        l->flags = moves ? l->flags | LENS_MOUSE_MOVES : l->flags & ~LENS_MOUSE_MOVES;
        on.addLayer(l);
        return l;
    }
    ValueScene scene;
};

TEST_F(SceneViewMouseTest, TheWheelScrollsAndValue17KeepsThePointerToThePanel)
{
    Own(scene);
    view->setViewTransform(Transform(1000, 1000, 0, 0, 300, 200, 1.0));
    // Moves away from the picture's corner, so that there is room to scroll back by 120 in both
    // directions.
    view->scrollBy(300, 300);
    const Gr_box start = view->visible;
    WINDOW_MOUSE_EVENT e = Event(10, 10, 0, 120);
    EXPECT_EQ(1, view->onMouse(&e));
    EXPECT_EQ(start.left, view->visible.left);
    EXPECT_EQ(start.top - 120, view->visible.top);
    // The three writes are the pointer values told to the panel. Later, with the panel keeping its
    // own pointer, there must be none, although the view still scrolls.
    EXPECT_EQ((std::vector<int>{6, 7, 8}), scene.writes);
    scene.values[SCENE_VALUE_OWN_POINTER] = 1;
    scene.writes.clear();
    e = Event(10, 10, 0x02, 120);
    EXPECT_EQ(1, view->onMouse(&e));
    EXPECT_EQ(start.left + 120, view->visible.left) << "bit 0x02: sideways";
    EXPECT_TRUE(scene.writes.empty()) << "the panel keeps its own pointer";
}

TEST_F(SceneViewMouseTest, PressesAskTheOwnerOnlyOnTheLeftAndTheBlocksHoldThemBack)
{
    Own(scene);
    view->setOwner(&RecordingOwner, 1);
    // In these events 0x100 and 0x400 mark the press itself, and 0x1 and 0x4 the right and the
    // left button being held.
    WINDOW_MOUSE_EVENT right = Event(10, 10, 0x101);
    view->onMouse(&right);
    EXPECT_TRUE(gOwnerCodes.empty()) << "a right press is no click of the owner";
    Send(Event(0, 0, 0));
    WINDOW_MOUSE_EVENT left = Event(10, 10, 0x404);
    view->onMouse(&left);
    // The owner is first asked whether the view is current. It answers 0 here, so the request to
    // make it current follows.
    EXPECT_EQ((std::vector<int>{SCENE_VIEW_IS_CURRENT, SCENE_VIEW_MAKE_CURRENT}), gOwnerCodes);
    Send(Event(0, 0, 0));
    gOwnerCodes.clear();
    scene.values[SCENE_VALUE_MOUSE_BLOCKED] = 1;
    // A blocked view takes the event, returning 1, but the owner hears nothing of it.
    EXPECT_EQ(1, view->onMouse(&left));
    EXPECT_TRUE(gOwnerCodes.empty());
    left.keyFlags = 0x20;
    view->onMouse(&left);
    EXPECT_FALSE(gOwnerCodes.empty()) << "a key bit 0x30 inverts the block";
    Send(Event(0, 0, 0));
    gOwnerCodes.clear();
    scene.values[SCENE_VALUE_MOUSE_BLOCKED] = 0;
    // The first block is lifted and the key bits are cleared, so that only the open menu can be
    // what holds the press back.
    scene.values[SCENE_VALUE_MENU_OPEN] = 1;
    left.keyFlags = 0;
    EXPECT_EQ(1, view->onMouse(&left));
    EXPECT_TRUE(gOwnerCodes.empty()) << "the panel holds the mouse";
}

TEST_F(SceneViewMouseTest, APressOnALensTheMouseDoesNotMoveFallsThrough)
{
    // The fixed lens is added first and lies at index 0, above the movable one. The press must not
    // reach through it to the lens below.
    SCENE_LENS* fixed = lens(*view, -20, -20, 40, 40, false);
    SCENE_LENS* movable = lens(*view, -50, -50, 100, 100, true);
    // (150, 100) in the view: centred (0, 0), on both lenses.
    WINDOW_MOUSE_EVENT e = Event(150, 100, 0x404);
    view->onMouse(&e);
    EXPECT_EQ(nullptr, SceneViewLensDrag());
    EXPECT_EQ(fixed, view->layers[0]) << "the order stays";
    EXPECT_NE(nullptr, GetMouseDrag()) << "the desktop's default turns the selection";
    Send(Event(0, 0, 0));
    EXPECT_EQ(nullptr, GetMouseDrag());

    // At (-40, -40) the point is outside the fixed lens, which spans -20 to 19, and inside the
    // movable one, which spans -50 to 49.
    e = Event(110, 60, 0x404);  // centred (-40, -40): the movable lens only
    // The answer 2 means that a lens drag was started. The 1 further down means that the event was
    // taken without starting one.
    EXPECT_EQ(2, view->onMouse(&e));
    EXPECT_EQ(movable, view->layers[0]) << "raised to the top";
    EXPECT_EQ(view.get(), SceneViewLensDrag());
    EXPECT_EQ(nullptr, GetMouseDrag());
    EXPECT_EQ(1, view->onMouse(&e)) << "one drag at a time";
    view->removeLayer(fixed);
    view->removeLayer(movable);
}

TEST_F(SceneViewMouseTest, ADraggedLensKeepsFourPixelsOverThePictureAndTheDragEndsWithTheButtons)
{
    SCENE_LENS* l = lens(*view, -50, -40, 100, 80, true);
    WINDOW_MOUSE_EVENT e = Event(150, 100, 0x404);
    ASSERT_EQ(2, view->onMouse(&e));
    // 30 pixels left and 10 up from the press, so the box goes from (-50, -40) to (-80, -50).
    // Moves are queued, hence the idle run before each look at the box.
    Send(Event(120, 90, 0x4));
    RunUntilIdle();
    EXPECT_EQ(-80, l->box[0]) << "moved with the mouse";
    EXPECT_EQ(-50, l->box[1]);
    EXPECT_EQ(99, l->box[2] - l->box[0]);
    Send(Event(-5000, 90, 0x4));
    RunUntilIdle();
    // Counted from the picture's left edge, the 100 wide lens may go no further than -96. Less
    // half the picture's width, 150, that makes -246 in centred coordinates.
    EXPECT_EQ(-96 - 150, l->box[0]) << "a = -96: 4 pixels stay";
    Send(Event(-5000, 5000, 0x4));
    RunUntilIdle();
    // Downwards the top edge stops at row 196, which is 96 after taking off half the height. The
    // limit to the left stays in force.
    EXPECT_EQ(200 - 4 - 100, l->box[1]) << "b = H - 4";
    Send(Event(0, 0, 0));
    EXPECT_EQ(nullptr, SceneViewLensDrag());
    Send(Event(300, 300, 0x4));
    RunUntilIdle();
    EXPECT_EQ(-96 - 150, l->box[0]) << "no drag, no move";
    view->removeLayer(l);
}

TEST_F(SceneViewMouseTest, ASecondViewIsHeldBackAndAViewGoneEndsItsDragAndItsMoves)
{
    auto second = std::make_unique<SCENE_VIEW_WINDOW>(nullptr, 0, 0, 300, 200);
    second->setViewTransform(Transform(300, 200, 0, 0, 300, 200, 1.0));
    SCENE_LENS* first = lens(*view, -50, -40, 100, 80, true);
    SCENE_LENS* other = lens(*second, -50, -40, 100, 80, true);
    WINDOW_MOUSE_EVENT e = Event(150, 100, 0x404);
    ASSERT_EQ(2, view->onMouse(&e));
    // The drag is one for the whole process: while the first view has it, a press on another
    // view's lens is swallowed.
    EXPECT_EQ(1, second->onMouse(&e)) << "consumed, no second drag";
    EXPECT_EQ(view.get(), SceneViewLensDrag());
    Send(Event(0, 0, 0));

    ASSERT_EQ(2, second->onMouse(&e));
    Send(Event(100, 100, 0x4));  // a move queued
    // Keeps the lens alive after the view has dropped it, so that its box can still be read.
    other->addRef();
    second->removeLayer(other);
    // The queued move runs now and has to find out that its lens has left the view.
    RunUntilIdle();
    EXPECT_EQ(-50, other->box[0]) << "the view no longer holds the lens";
    other->release();
    lens(*second, -50, -40, 100, 80, true);
    Send(Event(90, 100, 0x4));  // another move, then the view goes
    // The view is destroyed with a move still waiting. The idle run below must get past that move
    // without using the view.
    second.reset();
    EXPECT_EQ(nullptr, SceneViewLensDrag()) << "the view ended its own drag";
    RunUntilIdle();
    EXPECT_EQ(2, view->onMouse(&e)) << "a new drag may start";
    view->removeLayer(first);
}

// ---- Lens read-out, noise and decorations ----------------------------------------------

TEST_F(SceneViewWindowTest, LensReadingsOfTheSelfPhotoAndAtThePhotoEdge)
{
    view->setViewTransform(Transform(512, 512, 0, 0, 512, 512, 1.0));
    FillPhoto(50);
    auto* lens = new SCENE_LENS(view.get(), 4);
    lens->setBox(245, -10, 21, 21);  // centre on the last column (255 + 256)
    view->addLayer(lens);
    double x = 0, y = 0, noise = -1;
    // The centre pixel is valid but its right neighbours are off the photo. They count as 0, so
    // the spread around the point is 50 - 0 = 50.
    EXPECT_EQ(50, lens->readPoint(&x, &y, &noise, 0, 0));
    EXPECT_DOUBLE_EQ(255.5, x);
    EXPECT_DOUBLE_EQ(50, noise) << "the missing neighbours read 0";
    // The noise pointer may be null. Ten columns to the left, the point is well inside the photo.
    EXPECT_EQ(50, lens->readPoint(&x, &y, nullptr, -10, 0));
    // The reading now comes from the lens's own photo, which was never filled with the 50 of the
    // view's photo.
    lens->flags |= LENS_SELF_PHOTO;
    EXPECT_EQ(0, lens->readPoint(&x, &y, &noise, 0, 0));
    EXPECT_DOUBLE_EQ(0.0, noise);
    lens->softMagnify = 4;
    view->pixelScale = 2;
    // The soft magnification is divided by the view's pixel scale: 4 / 2.
    EXPECT_DOUBLE_EQ(2.0, lens->magnification());
    view->removeLayer(lens);
}

// A 21 x 21 lens at the centre of a 512 x 512 picture measuring noise.
class LensNoiseTest : public SceneViewWindowTest {
protected:
    void SetUp() override
    {
        SceneViewWindowTest::SetUp();
        view->setViewTransform(Transform(512, 512, 0, 0, 512, 512, 1.0));
        lens = new SCENE_LENS(view.get(), 4);
        // An odd size from -10 gives edges at -10 and 10, so the lens centre falls exactly on the
        // picture's centre.
        lens->setBox(-10, -10, 21, 21);
        view->addLayer(lens);
        int on = 1;
        ASSERT_EQ(0, lens->setValue(LENS_VALUE_NOISE, PROPERTY_BOOL, &on));
    }
    void TearDown() override
    {
        // The view owns the lens, so it is removed while the view still exists.
        view->removeLayer(lens);
        SceneViewWindowTest::TearDown();
    }
    SCENE_LENS* lens = nullptr;
};

TEST_F(LensNoiseTest, NoiseSamplesFillTheRingThenOverwriteItsOldest)
{
    FillPhoto(40);
    for (int i = 0; i < 3; ++i)
        lens->sampleNoise();
    EXPECT_EQ(0.0, lens->noise[0]);
    EXPECT_EQ(0.0, lens->noise[1]);
    // The block begins with results for nine points each. The means are at 18 to 26, and the
    // samples follow from 27 on, nine numbers per sample.
    EXPECT_EQ(40.0, lens->noise[18 + 4]);
    EXPECT_EQ("Noise: min 0.0 max 0.0 (3 images)", lens->noiseLine());
    // These rounds bring the count to 999. Every seventh grey is 44 and the others 40, which makes
    // the spread of 4 expected at index 9.
    for (int i = 3; i < 999; ++i) {
        FillPhoto(i % 7 ? 40 : 44);
        lens->sampleNoise();
    }
    EXPECT_TRUE(lens->flags & LENS_NOISE_SAMPLING);
    lens->sampleNoise();
    EXPECT_FALSE(lens->flags & LENS_NOISE_SAMPLING) << "the 1000th sample fills the ring";
    // The write position returns to the start once the ring is full, so the next sample replaces
    // the oldest.
    EXPECT_EQ(0, lens->sampleIndex);
    EXPECT_EQ(4.0, lens->noise[9]);
    EXPECT_EQ("Noise: min 4.0 max 4.0", lens->noiseLine());
    FillPhoto(200);
    lens->sampleNoise();
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(200.0, lens->noise[27 + k]) << "the 1001st overwrites sample 0";
    // Sample 1 is untouched, so only one sample was replaced. The spread is now 200 - 40 = 160.
    EXPECT_EQ(40.0, lens->noise[27 + 9]);
    EXPECT_EQ(160.0, lens->noise[9]);
}

TEST_F(LensNoiseTest, TheHistogramCountsSamplesNearTheRoundedMean)
{
    // Switches off the read-out and the cross, which would draw into the rows where the histogram
    // is expected.
    lens->flags &= ~(LENS_COORDINATES | LENS_SIGHT);
    for (int v : {100, 100, 100, 140}) {
        FillPhoto(v);
        lens->sampleNoise();
    }
    // (3 * 100 + 140) / 4 = 110.
    EXPECT_EQ(110.0, lens->noise[18]);
    GRAY_IMAGE picture(120, 200);
    std::memset(picture.pixels(), 0, 120 * 200);
    IMAGE_CANVAS canvas(&picture);
    canvas.setColor(77, CANVAS_SET);
    lens->drawDecorations(canvas);
    // Without the read-out the lines start at t = 1: bin k on row 73 + 2k.
    // 100 falls in bin 0 three times; 140 lies 30 above the mean.
    auto at = [&](int x, int y) { return picture.pixels()[y * 120 + x]; };
    // One pixel per sample: three samples make a bar from column 2 to column 4, and column 5 stays
    // empty.
    for (int x = 2; x <= 4; ++x)
        EXPECT_EQ(77, at(x, 73)) << x;
    EXPECT_EQ(0, at(5, 73));
    // These rows belong to bins 1 to 20. The sample of 140 is too far from the mean and is left
    // out, not counted in the last bin.
    for (int row = 75; row <= 113; row += 2)
        EXPECT_EQ(0, at(2, row)) << row;
}

TEST_F(SceneViewWindowTest, ADraggableLensWithASightHasARaisedBorderAndACross)
{
    auto* lens = new SCENE_LENS(view.get(), 4);
    view->addLayer(lens);
    lens->flags = LENS_MOUSE_MOVES | LENS_SIGHT;
    // The decorations follow the size of the picture they are drawn on, 100 x 80 here, and not the
    // lens's box.
    GRAY_IMAGE picture(100, 80);
    std::memset(picture.pixels(), 0, 100 * 80);
    IMAGE_CANVAS canvas(&picture);
    lens->drawDecorations(canvas);
    auto at = [&](int x, int y) { return picture.pixels()[y * 100 + x]; };
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(188, at(x, 0)) << x;
    for (int y = 0; y < 80; ++y)
        EXPECT_EQ(188, at(0, y)) << y;
    // Starts at 1 because the corner (99, 0) belongs to the lighter top edge. The bottom edge
    // likewise leaves (0, 79) to the left one.
    for (int y = 1; y < 80; ++y)
        EXPECT_EQ(180, at(99, y)) << y;
    for (int x = 1; x < 100; ++x)
        EXPECT_EQ(180, at(x, 79)) << x;
    for (int y = 30; y <= 50; ++y) {
        EXPECT_EQ(210, at(48, y)) << y;
        EXPECT_EQ(210, at(52, y)) << y;
    }
    for (int x = 40; x <= 48; ++x)
        EXPECT_EQ(210, at(x, 40)) << x;
    for (int x = 52; x <= 60; ++x)
        EXPECT_EQ(210, at(x, 40)) << x;
    EXPECT_EQ(0, at(50, 40)) << "the cross leaves its centre";
    EXPECT_EQ(0, at(50, 29));

    std::memset(picture.pixels(), 0, 100 * 80);
    lens->flags = 0;
    lens->drawDecorations(canvas);
    // Without the mouse flag the right and bottom edges have the same 188 as the others, so the
    // lens looks flat, and without the sight flag there is no cross.
    EXPECT_EQ(188, at(99, 40)) << "outlined";
    EXPECT_EQ(188, at(50, 79));
    EXPECT_EQ(0, at(48, 40));
    view->removeLayer(lens);
}

}  // namespace scene_view_window_test
