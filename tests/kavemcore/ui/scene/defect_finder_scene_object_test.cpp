// The defect maker object's scene row: picking areas, the defect and
// option menus, the refresh of the defect and what the row draws.

#include "FigurePanelsSupport.h"
#include "../../../common/CubePolyhedron.h"

#include "Photo/DefectRedraw.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "scan/defects/DefectFinderObjects.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/DefectFinderSceneObject.h"
#include "mainlib/BusyCursor.h"
#include "ui/defects/DefectMakerPanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <memory>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace defect_finder_scene_object_test {

// Text collected by Capture. It only grows, so a test clears it before the output it wants to
// compare.
std::string gPrinted;

// Print function for tests. A single call adds at most 255 characters to gPrinted, while the
// return value is the full formatted length, as with printf.
int Capture(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gPrinted += text;
    return n;
}

// A scene with a placement of its own.
class PlacedScene : public SCENE_PANEL {
public:
    // Tests move the scene by writing to basis directly, and the row sees the new placement the
    // next time it asks for it.
    BASIS* getBasis() override { return &basis; }
    BASIS basis;
};

// The row's way to its scene when no host panel exists. Only SCENE_OWNER_SCENE is answered, by
// writing the pointer through data; for other kinds data stays as the caller left it, and the
// result is 0 either way.
intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

// An area of boxes in one block, as the finder's areas are.
DF_AREA* NewArea(std::vector<Gr_box> boxes, int colour)
{
    auto* area = new DF_AREA;
    // The area's list holds pointers into this one array, so no box can be freed on its own, and
    // the array must last as long as the list is used.
    auto* block = new Gr_box[boxes.size()];
    for (size_t i = 0; i < boxes.size(); ++i) {
        block[i] = boxes[i];
        area->rectangles.add(&block[i]);
    }
    area->colour = colour;
    return area;
}

// Sets only the camera shift, the value that the recording mode compares with the scene's
// position. No reference is taken here; a caller that keeps the photo calls addRef itself.
DF_PHOTO* NewPhoto(const DEVORU& shift)
{
    auto* photo = new DF_PHOTO;
    photo->camera.shift = shift;
    return photo;
}

// Lists the menu in item order. An item without text, or of a class other than MENU_ITEM, becomes
// "-", so separators keep their place in the expected lists.
std::vector<std::string> Texts(MENU& menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu.getItemCount(); ++i) {
        const auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i));
        texts.push_back(item && item->getText() ? item->getText() : "-");
    }
    return texts;
}

// Finds the first item whose text matches exactly, or nullptr. With several items of the same
// text, such as "Area" for more than one pair, only the first can be reached this way.
MENU_ITEM* Item(MENU& menu, const char* text)
{
    for (int i = 0; i < menu.getItemCount(); ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)))
            if (item->getText() && std::strcmp(item->getText(), text) == 0)
                return item;
    return nullptr;
}

// A row tested without a host panel: it shows a local finder and reaches a local scene through
// AnswerScene. The photo stands at shift zero and carries two areas far enough apart, 10 to 20 and
// 50 to 60, that no click can be near both.
class DefectRowTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        row.shown = &finder;
        row.callback = &AnswerScene;
        row.callbackValue = &scene;
        photo = NewPhoto(DEVORU(0, 0, 0));
        // The fixture's own reference. It keeps the photo alive when a test makes another photo
        // current, or none, and TearDown gives it back.
        photo->addRef();
        near = NewArea({{10, 10, 20, 20}}, 17);
        far = NewArea({{50, 50, 60, 60}}, 18);
        for (DF_AREA* a : {near, far}) {
            a->addRef();
            photo->areas.add(a);
        }
        setCurrent(photo, nullptr);
    }
    void TearDown() override
    {
        // Work queued by the test, such as a defect refresh or a late release, runs now, while the
        // photo, the row and the finder still exist.
        RunUntilIdle();
        photo->release();
        PanelTest::TearDown();
    }
    // Makes p and a current, and either may be null. The new references are taken before the old
    // ones are given up, so passing an object that is already current cannot drop its last
    // reference.
    void setCurrent(DF_PHOTO* p, DF_AREA* a)
    {
        for (COUNTED_OBJECT* o : {static_cast<COUNTED_OBJECT*>(p), static_cast<COUNTED_OBJECT*>(a)})
            if (o)
                o->addRef();
        ReleaseObjectLater(finder.currentPhoto);
        ReleaseObjectLater(finder.currentArea);
        finder.currentPhoto = p;
        finder.currentArea = a;
    }
    int cursor(int id)
    {
        // The -1 survives if the parameter is not written, so a cursor that was never stored
        // cannot pass for a click at 0.
        int v = -1;
        finder.parameters->getValue(id, PROPERTY_INT, &v);
        return v;
    }

    DF_OBJECT finder;
    PlacedScene scene;
    DefectFinderSceneObject row;
    DF_PHOTO* photo = nullptr;
    DF_AREA* near = nullptr;
    DF_AREA* far = nullptr;
};

// The reach is measured on each axis by itself. (23, 20) is 3 right of near's edge at 20 and picks
// it, while (24, 15) is 4 away and picks nothing. (7, 7) is 3 off on both axes and still picks
// near, though the diagonal distance is about 4.2.
TEST_F(DefectRowTest, AClickPicksTheAreaWithinThreePixelsAndClearsItFartherAway)
{
    row.options |= DF_SCENE_SELF_AREAS;
    struct Case {
        int x, y;
        DF_AREA* picked;
    } cases[] = {{15, 15, near}, {23, 20, near}, {55, 47, far}, {24, 15, nullptr}, {7, 7, near}, {0, 0, nullptr}};
    for (const Case& c : cases) {
        // The result is 1 and the cursor parameters 16 and 17 take the click's x and y even when
        // no area is found.
        EXPECT_EQ(1, row.pickArea(c.x, c.y));
        EXPECT_EQ(c.picked, finder.currentArea) << c.x << ", " << c.y;
        EXPECT_EQ(c.x, cursor(16));
        EXPECT_EQ(c.y, cursor(17));
    }
    // Without "Self areas" the photo's areas are not picked.
    row.options &= ~DF_SCENE_SELF_AREAS;
    row.pickArea(15, 15);
    EXPECT_EQ(nullptr, finder.currentArea);
}

// Two areas with the same box differ only in their photos' shifts, so the position alone decides
// between them. At scene shift zero, 5e-7 counts as the same place and 2e-6 does not.
TEST_F(DefectRowTest, RecordingPhotoPicksOnlyAreasTakenFromThePresentPosition)
{
    row.options = DF_SCENE_RECORDING;
    DF_PHOTO* elsewhere = NewPhoto(DEVORU(0, 2e-6, 0));
    DF_PHOTO* here = NewPhoto(DEVORU(0, 5e-7, 0));
    DF_AREA* a = NewArea({{10, 10, 20, 20}}, 3);
    DF_AREA* b = NewArea({{10, 10, 20, 20}}, 4);
    finder.addArea(a, elsewhere);
    finder.addArea(b, here);
    // SetUp made photo current, and its near area covers (12, 12) too. Without a current photo the
    // answer has to come from the areas added to the finder.
    setCurrent(nullptr, nullptr);
    row.pickArea(12, 12);
    EXPECT_EQ(b, finder.currentArea);
    EXPECT_EQ(here, finder.currentPhoto);
    // Picking a recorded area also switches on the two options that show its photo's areas and the
    // current one.
    EXPECT_EQ(DF_SCENE_RECORDING | DF_SCENE_SELF_AREAS | DF_SCENE_CURRENT_AREA, row.options);

    // Once the scene moves, neither was taken from where it stands.
    setCurrent(nullptr, nullptr);
    // The pick above added option bits, so the options go back to recording alone and this case
    // starts as the first one did.
    row.options = DF_SCENE_RECORDING;
    scene.basis.shift = DEVORU(0, -1, 0);
    row.pickArea(12, 12);
    EXPECT_EQ(nullptr, finder.currentArea);
    // A photo's shift matches the negated scene shift: a scene at -2e-6 stands where the photo
    // with shift +2e-6 was taken.
    scene.basis.shift = DEVORU(0, -2e-6, 0);
    row.pickArea(12, 12);
    EXPECT_EQ(a, finder.currentArea) << "the first photo's position now";
}

// Follows one pair through the menu: added, listed, made current by its own item, then removed. A
// new MENU is filled at each stage because the items depend on the current pair and on the
// defect's pairs at that moment.
TEST_F(DefectRowTest, TheDefectMenuOffersAddOrRemoveOnlyForACurrentPair)
{
    {
        MENU menu(10, 10);
        row.fillDefectMenu(&menu);
        EXPECT_TRUE(Texts(menu).empty()) << "no current area";
    }
    setCurrent(photo, near);
    {
        MENU menu(10, 10);
        row.fillDefectMenu(&menu);
        EXPECT_EQ(std::vector<std::string>{"Add area to defect"}, Texts(menu));
        Item(menu, "Add area to defect")->click();
    }
    // FindDefectPair gives the pair's index in the defect, or -1 when it is not there.
    EXPECT_EQ(0, FindDefectPair(photo, near, finder.defect));
    EXPECT_EQ(-1, FindDefectPair(photo, far, finder.defect));
    EXPECT_TRUE(finder.defect->flags & 2);
    setCurrent(photo, far);
    {
        MENU menu(10, 10);
        row.fillDefectMenu(&menu);
        // "Refresh defect" and the pair list depend on the defect having pairs, not on the current
        // pair being one of them: far is current here, yet near's pair is listed.
        EXPECT_EQ((std::vector<std::string>{"Add area to defect", "Refresh defect", "-", "Area"}), Texts(menu));
        EXPECT_EQ(0, Item(menu, "Area")->itemFlags & MENU_ITEM_EMPHASISED);
        Item(menu, "Area")->click();
    }
    EXPECT_EQ(near, finder.currentArea) << "pair 0 became current";
    {
        MENU menu(10, 10);
        row.fillDefectMenu(&menu);
        EXPECT_EQ((std::vector<std::string>{"Remove area from defect", "Refresh defect", "-", "Area"}), Texts(menu));
        EXPECT_EQ(MENU_ITEM_EMPHASISED, Item(menu, "Area")->itemFlags & MENU_ITEM_EMPHASISED);
        // Adding the area has already set bit 2. Clearing the flags makes the check below prove
        // that removing sets it as well.
        finder.defect->flags = 0;
        Item(menu, "Remove area from defect")->click();
    }
    EXPECT_EQ(-1, FindDefectPair(photo, near, finder.defect));
    EXPECT_TRUE(finder.defect->flags & 2);
    setCurrent(nullptr, near);
    MENU menu(10, 10);
    row.fillDefectMenu(&menu);
    EXPECT_TRUE(Texts(menu).empty()) << "no current photo, no pairs";
}

TEST_F(DefectRowTest, RefreshDefectWithoutMainModelSaysSo)
{
    finder.addArea(near, photo);
    setCurrent(photo, near);
    // The message is printed by the queued refresh and not by the click, so Capture has to stay
    // installed until the loop has run.
    const PRINT_FUNCTION kept = GetPrintFunction();
    SetPrintFunction(&Capture);
    gPrinted.clear();
    MENU menu(10, 10);
    row.fillDefectMenu(&menu);
    Item(menu, "Refresh defect")->click();
    EXPECT_EQ("", gPrinted) << "deferred";
    RunUntilIdle();
    SetPrintFunction(kept);
    EXPECT_EQ("Not found main model\n", gPrinted);
}

// The redraw bit, and the option menu that sets it, last exactly one
// refresh pass.
int gSeenDuringRefresh = -1;
// The refresh hook takes no arguments, so the row under test is handed to it through this pointer.
DefectFinderSceneObject* gWatched = nullptr;

// Keeps only the latest pass's value, as each pass overwrites the one before.
void WatchRefresh()
{
    gSeenDuringRefresh = gWatched->needsRepaint();
}

TEST_F(DefectRowTest, TheRedrawBitIsSetForExactlyOneRefreshPass)
{
    gWatched = &row;
    // The previous hook is kept and put back at the end; WatchRefresh does not call it, so it is
    // out of action meanwhile.
    const QUEUE_REFRESH installed = SetQueueRefreshHook(&WatchRefresh);
    MENU menu(10, 10);
    row.fillOptionsMenu(&menu);
    EXPECT_EQ((std::vector<std::string>{"Self areas", "Recording photo", "Show defect", "Show cursor"}), Texts(menu));
    EXPECT_EQ(MENU_ITEM_EMPHASISED, Item(menu, "Show defect")->itemFlags & MENU_ITEM_EMPHASISED);
    Item(menu, "Show cursor")->click();
    EXPECT_EQ(DF_SCENE_SHOW_DEFECT | DF_SCENE_SHOW_CURSOR, row.options);
    // The option changes with the click, but the redraw bit waits for the loop: 0 here, 4 while
    // the pass runs, 0 again after it.
    EXPECT_EQ(0, row.needsRepaint());
    RunTurns(1);
    EXPECT_EQ(4, gSeenDuringRefresh);
    EXPECT_EQ(0, row.needsRepaint());
    // Without this reset the 4 left from the first pass would satisfy the second check even if no
    // pass ran.
    gSeenDuringRefresh = -1;
    RefreshSceneObject(&finder);  // the maker object's mark counts too
    RunTurns(1);
    EXPECT_EQ(4, gSeenDuringRefresh);
    EXPECT_EQ(0, row.needsRepaint());
    SetQueueRefreshHook(installed);
    gWatched = nullptr;
}

TEST_F(DefectRowTest, OnTheMemorySurfaceABoxIsItsRectangleAndTheCursorACross)
{
    GRAY_IMAGE image(512, 512);
    std::memset(image.pixels(), 0, 512 * 512);
    IMAGE_CANVAS canvas(&image);
    DF_AREA* box = NewArea({{100, 100, 109, 109}}, 77);
    box->addRef();
    photo->areas.add(box);
    row.options = DF_SCENE_SELF_AREAS | DF_SCENE_SHOW_CURSOR;
    int x = 200, y = 300;
    finder.parameters->setValue(16, PROPERTY_INT, &x);
    finder.parameters->setValue(17, PROPERTY_INT, &y);
    row.callback = nullptr;  // no scene: the view placement, resolution 4
    row.draw(canvas, CONFORM(), 1, 1, 256, 256);
    const auto at = [&](int px, int py) { return static_cast<int>(image.pixels()[py * 512 + px]); };
    // Both ends of the box belong to the frame, so the loop runs through 109. The scaling leaves
    // these edges in place: 100 gives 100.3 and 109 gives 109.3, cut to 100 and 109.
    for (int k = 100; k <= 109; ++k) {
        EXPECT_EQ(77, at(k, 100)) << k;
        EXPECT_EQ(77, at(k, 109)) << k;
        EXPECT_EQ(77, at(100, k)) << k;
        EXPECT_EQ(77, at(109, k)) << k;
    }
    EXPECT_EQ(0, at(104, 104)) << "a frame, not filled";
    EXPECT_EQ(0, at(110, 110));
    // Photo pixel v of the 512 photo lands on 0.5 + v * 511 / 512.
    const auto screen = [](int v) { return static_cast<int>(0.5 + v * 511.0 / 512); };
    const int blue = NearestPaletteIndex(0, 0, 255);
    // Arms of 3 pixels each way from the centre. The centre (200, 300) lands on column 200 but row
    // 299, since 0.5 + 300 * 511 / 512 is 299.9 and is cut, not rounded.
    for (int k = -3; k <= 3; ++k) {
        EXPECT_EQ(blue, at(screen(200 + k), screen(300))) << k;
        EXPECT_EQ(blue, at(screen(200), screen(300 + k))) << k;
    }
    EXPECT_EQ(0, at(screen(204), screen(300)));
    EXPECT_EQ(0, at(screen(196), screen(300)));
}

TEST_F(DefectRowTest, APhotoWithoutScaleDrawsNothing)
{
    GRAY_IMAGE image(64, 64);
    std::memset(image.pixels(), 0, 64 * 64);
    IMAGE_CANVAS canvas(&image);
    photo->camera.scale = 0;
    // A colour other than the zero background, so that a single drawn pixel would show.
    canvas.setColor(9, CANVAS_SET);
    DrawPhotoArea(canvas, CONFORM(), *near, photo, 4, 32, 32);
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(0, image.pixels()[i]);
}

TEST_F(DefectRowTest, TheFactoryShowsMakerObjectsAndTheRowIsItsOwnDrawer)
{
    EXPECT_EQ(DEFECT_FINDER_SCENE_OBJECT_TYPE, row.getType());
    EXPECT_EQ(&row, row.makeDrawer(nullptr));
    EXPECT_EQ(nullptr, row.dropDrawer(&row));
    EXPECT_EQ(DF_SCENE_SHOW_DEFECT, DefectFinderSceneObject().options);
}


// The real factory, taken only while a test wants it (the factory list
// cannot be undone).
bool gTakeFinder = false;

// The registered factory stays in the list for the whole run. With the flag off it turns finders
// down, so other tests' scenes do not get this row.
int AcceptsFinder(const OBJECT* o)
{
    return gTakeFinder && IsDFObject(o);
}

TEST_F(DefectRowTest, InASceneThePanelButtonOpensTheMakersDefectPanel)
{
    // Keeps the factory from being registered twice when the test is repeated in one process.
    static bool registered = false;
    if (!registered)
        RegisterSceneObjectFactory(&NewDefectFinderSceneObject, DEFECT_FINDER_SCENE_OBJECT_TYPE, &AcceptsFinder);
    registered = true;
    gTakeFinder = true;
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    auto* shown = dynamic_cast<DefectFinderSceneObject*>(panel->addSceneObject(&finder, 0));
    // Switched off before the first ASSERT, which may leave the test early and would otherwise
    // leave the factory accepting finders.
    gTakeFinder = false;
    ASSERT_NE(nullptr, shown);
    ASSERT_NE(nullptr, shown->panelButton);
    EXPECT_EQ(panel->scene(), shown->getScene());
    // The maker panel is recognised as one that is open after the click but was not before, so a
    // panel opened earlier cannot be mistaken for it.
    const std::vector<OBJECT*> before = panels();
    shown->panelButton->click();
    RunUntilIdle();
    DF_MAKER_PANEL* maker = nullptr;
    for (OBJECT* o : panels())
        if (std::find(before.begin(), before.end(), o) == before.end())
            if (auto* p = dynamic_cast<DF_MAKER_PANEL*>(o))
                maker = p;
    ASSERT_NE(nullptr, maker);
    EXPECT_EQ(&finder, maker->object());
    // The finder belongs to the fixture and goes with it, so the strip that shows it is taken out
    // of the panel first.
    panel->removeSceneObjectsOf(&finder);
}

TEST_F(DefectRowTest, ARefreshRunsUnderTheBusyCursorAndEndsWithItsRow)
{
    std::unique_ptr<OBJECT> model(figure_panels::CubeFigure(1));
    finder.model.set(model.get());
    finder.addArea(near, photo);
    // Made on the heap so it can be deleted between asking for the refresh and running it. The
    // busy cursor is set at once, and the arrow has to come back although the row is gone.
    auto* gone = new DefectFinderSceneObject;
    gone->shown = &finder;
    gone->refreshDefect();
    EXPECT_EQ(BUSY_CURSOR_BUSY, GetBusyCursor());
    delete gone;
    RunUntilIdle();
    EXPECT_EQ(BUSY_CURSOR_ARROW, GetBusyCursor());
    // The finder outlives the local model, so it must let go of it before the model is deleted at
    // the end of the test.
    finder.model.set(nullptr);
}

TEST_F(DefectRowTest, ShowDefectDrawsTheBodyOnlyWithAMainModel)
{
    auto* body = new DF_BODY;
    body->set(vt_test::MakeCube(0.5), DEVORU(0, 0, 0), BASIS(), true);
    // The reference that goes with storing the body in finder.defect->result.
    body->addRef();
    finder.defect->result = body;
    row.callback = nullptr;
    const int blue = NearestPaletteIndex(0, 0, 255);
    // Draws on a fresh black image each time and counts the blue pixels. The cursor cross is blue
    // too, but a new row has only "Show defect" on, so the count is the body's alone.
    const auto drawn = [&] {
        GRAY_IMAGE image(512, 512);
        std::memset(image.pixels(), 0, 512 * 512);
        IMAGE_CANVAS canvas(&image);
        row.draw(canvas, CONFORM(), 100, 100, 256, 256);
        int n = 0;
        for (int i = 0; i < 512 * 512; ++i)
            n += image.pixels()[i] == blue;
        return n;
    };
    EXPECT_EQ(0, drawn()) << "no main model";
    std::unique_ptr<OBJECT> model(figure_panels::CubeFigure(1));
    finder.model.set(model.get());
    EXPECT_GT(drawn(), 100) << "the body's edges";
    // The model is still set here, so the option alone makes the count drop to zero.
    row.options &= ~DF_SCENE_SHOW_DEFECT;
    EXPECT_EQ(0, drawn());
    finder.model.set(nullptr);
}

}  // namespace defect_finder_scene_object_test
