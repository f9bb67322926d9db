// The "Scene" panel's menus: the system menu and its photo forms, "View"
// with the frames and move & rotate, "Tools" with the mouse modes,
// "Indicators", "Link", "Create scene" and the documentation views.

#include "SceneHostSupport.h"
#include "FigurePanelsSupport.h"
#include "TempFolder.h"
#include "../../optimise/TerminalCapture.h"

#include "Device/PanelPositions.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "devoru/Devoru.h"
#include "document/PropertySet.h"
#include "mainlib/Object.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneOptionsPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scene_host_menus_test {
using scene_host_support::ShownObjects;

// The move & rotate strip of the tests: taken only while a test wants it.
bool gTakeMovement = false;

// A minimal scene object whose type code matches the factory registered in SetUp, so the move &
// rotate command has something to add.
class MovementStrip : public SCENE_OBJECT {
public:
    int getType() const override { return 0x7E2A; }
};

// The factory stays registered after the test that wants it, so the global switch keeps it from
// taking the placeholder in other tests. Any other object is refused by comparing addresses.
int AcceptsMovement(const OBJECT* o)
{
    return gTakeMovement && o == &MovementPlaceholder;
}

// Remembers the placement of every picture drawn.
class PlacementDrawer : public SCENE_DRAWER {
public:
    // Keeps the spin of each view it is asked to draw, in order. The documentation tests read from
    // this how the scene stood while each picture was made.
    void draw(CANVAS&, const CONFORM& view, double, double, double, double) override { spins.push_back(view.spin); }
    std::vector<SPIN> spins;
};

// Entries that are not MENU_ITEM become "-", so the place of each separator is compared as well. A
// null text gives an empty string.
std::vector<std::string> Labels(MENU* menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        auto* item = dynamic_cast<MENU_ITEM*>(menu->getItem(i));
        out.push_back(item ? (item->getText() ? item->getText() : "") : "-");
    }
    return out;
}

class SceneMenusTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The registration is shared by the whole process while SetUp runs for each test, so the
        // static flag keeps the factory from being registered again.
        static bool registered = false;
        if (!registered)
            RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new MovementStrip; }, 0x7E2A, &AcceptsMovement);
        registered = true;
        panel = new SCENE_HOST_PANEL(0, 0);
    }
    void TearDown() override
    {
        gTakeMovement = false;
        for (MENU* m : menus_)
            delete m;
        PanelTest::TearDown();
    }
    // The fixture owns these menus and deletes them in TearDown. Tests may therefore keep a menu
    // or an item of it while they fill others.
    MENU* menu()
    {
        menus_.push_back(new MENU(0, 0));
        return menus_.back();
    }
    // The submenu of the item, filled.
    MENU* submenu(MENU* parent, const char* text)
    {
        // Fills a new menu through the item's own function without opening a window. EXPECT is
        // used because ASSERT needs a function returning void; if the item is missing, the failure
        // is noted and an empty menu comes back.
        auto* item = dynamic_cast<SUBMENU_ITEM*>(parent->findItem(text));
        EXPECT_NE(nullptr, item) << text;
        MENU* sub = menu();
        if (item)
            item->fill(sub, item->itemArgument);
        return sub;
    }
    MENU* systemMenu()
    {
        MENU* m = menu();
        panel->fillSystemMenu(m);
        return m;
    }
    int flag(int id) { return ReadSceneFlag(panel->scene(), id); }
    // The emphasis is read from the given menu, which shows the state at the time it was filled.
    // To see the effect of a command, a test has to fill a new menu.
    bool emphasised(MENU* m, const char* text)
    {
        MENU_ITEM* item = m->findItem(text);
        EXPECT_NE(nullptr, item) << text;
        return item && (item->itemFlags & MENU_ITEM_EMPHASISED);
    }
    // Clicks the item with this text. ASSERT ends only this helper, so a missing item marks the
    // test as failed but lets its remaining lines run.
    void choose(MENU* m, const char* text)
    {
        MENU_ITEM* item = m->findItem(text);
        ASSERT_NE(nullptr, item) << text;
        item->click();
    }
    SCENE_HOST_PANEL* panel = nullptr;

private:
    std::vector<MENU*> menus_;
};

TEST_F(SceneMenusTest, TheSystemMenuListsEveryItemInOrder)
{
    const std::vector<std::string> expected = {
        "View", "Load photo...", "Save photo", "Save photo as...", "Save scene image", "Save scene image as...",
        "Save image for cutting documentation (DOC/File_X.svg)", "-", "Load Photo Series", "-", "Options...",
        "Tools", "-", "Close", "Minimize"};
    EXPECT_EQ(expected, Labels(systemMenu()));
    // The scene's value 43 gives the panel's own items.
    MENU* own = menu();
    // Value 43 fills a menu passed by pointer. The last three entries, a separator, "Close" and
    // "Minimize", belong to the system menu alone, which leaves 12 of 15. With a null menu there
    // is nothing to fill and the call returns 1.
    ASSERT_EQ(0, panel->scene()->getValue(43, PROPERTY_POINTER, &own));
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.end() - 3), Labels(own));
    MENU* none = nullptr;
    EXPECT_EQ(1, panel->scene()->getValue(43, PROPERTY_POINTER, &none));
}

TEST_F(SceneMenusTest, KnownPhotoAndImageNamesShowInTheirItems)
{
    panel->setPhotoName("stone.bmp", 3);
    panel->setSceneImagePath("pictures/scene.svg", 4);
    const std::vector<std::string> labels = Labels(systemMenu());
    const std::vector<std::string> expected = {"View", "Load photo...", "Reload photo: stone.bmp",
                                               "Save photo: stone.bmp", "Save photo as...",
                                               "Save scene image: pictures/scene.svg"};
    // Compares the first six entries, where the names appear. A known photo name also adds a
    // "Reload photo" item, which moves the entries after it down by one.
    EXPECT_EQ(expected, std::vector<std::string>(labels.begin(), labels.begin() + 6));
}

TEST_F(SceneMenusTest, OptionsIsHighlightedWhileTheOptionsPanelIsOpen)
{
    EXPECT_FALSE(emphasised(systemMenu(), "Options..."));
    choose(systemMenu(), "Options...");
    auto* options = dynamic_cast<SCENE_OPTIONS_PANEL*>(panel->optionsPanel.get());
    ASSERT_NE(nullptr, options);
    EXPECT_TRUE(emphasised(systemMenu(), "Options..."));
    // Once destroyed, the options panel must no longer count as open, so the highlight goes
    // without any further command.
    PANEL::destroy(options);
    EXPECT_FALSE(emphasised(systemMenu(), "Options..."));
}

TEST_F(SceneMenusTest, MouseModesLeaveMoveAndSelectAsChosen)
{
    MENU* tools = submenu(systemMenu(), "Tools");
    EXPECT_EQ((std::vector<std::string>{"Move object", "Select", "Indicators", "Link", "Move as motor"}),
              Labels(tools));
    choose(tools, "Select");
    // The mouse modes share two values: "Select" sets 16 and 18 to 1 and "Move object" sets both
    // to 0, so exactly one of the two items is emphasised after each choice.
    EXPECT_EQ(1, flag(16));
    EXPECT_EQ(1, flag(18));
    tools = submenu(systemMenu(), "Tools");
    EXPECT_FALSE(emphasised(tools, "Move object"));
    EXPECT_TRUE(emphasised(tools, "Select"));
    choose(tools, "Move object");
    EXPECT_EQ(0, flag(16));
    EXPECT_EQ(0, flag(18));
    tools = submenu(systemMenu(), "Tools");
    EXPECT_TRUE(emphasised(tools, "Move object"));
    EXPECT_FALSE(emphasised(tools, "Select"));
    choose(tools, "Move as motor");
    EXPECT_EQ(1, flag(28));
}

TEST_F(SceneMenusTest, IndicatorsToggleAndSwitchOff)
{
    MENU* tools = submenu(systemMenu(), "Tools");
    const int brightness = flag(17), autoSelect = flag(12);
    MENU* indicators = submenu(tools, "Indicators");
    // Value 17 works in reverse: 0 means that "Photo brightness" is on, while for "Auto select" a
    // nonzero 12 means on. This is why switching off all indicators later leaves 17 at 1 and 12 at
    // 0.
    EXPECT_EQ(brightness == 0, emphasised(indicators, "Photo brightness"));
    EXPECT_EQ(autoSelect != 0, emphasised(indicators, "Auto select"));
    choose(indicators, "Photo brightness");
    EXPECT_EQ(!brightness, flag(17));
    choose(submenu(tools, "Indicators"), "Auto select");
    EXPECT_EQ(!autoSelect, flag(12));
    // Both indicators are switched on first, whatever the toggles above left, so that the last
    // command has something to switch off.
    WriteSceneFlag(panel->scene(), 17, 0);
    WriteSceneFlag(panel->scene(), 12, 1);
    choose(submenu(tools, "Indicators"), "Off all indicators");
    EXPECT_EQ(1, flag(17));
    EXPECT_EQ(0, flag(12));
}

TEST_F(SceneMenusTest, WithoutScenesTheLinkMenuIsEmpty)
{
    PANEL::destroy(panel);
    // Called without a callback, ForEachScenePanel still returns the number of scenes, which
    // confirms here that the registry is empty. The link menu then has not even its separator or
    // the items for all scenes.
    ASSERT_EQ(0, ForEachScenePanel(nullptr, nullptr));
    MENU* link = menu();
    FillSceneLinkMenu(link, nullptr);
    EXPECT_EQ(0, link->getItemCount());
}

TEST_F(SceneMenusTest, LinkItemsToggleOneSceneOrAll)
{
    auto* other = new SCENE_HOST_PANEL(300, 0);
    // The first panel keeps the title "Scene", so the second needs another one to be told apart in
    // the menu.
    other->setTitle("Other");
    MENU* link = submenu(submenu(systemMenu(), "Tools"), "Link");
    // In registry order: the newest scene first.
    EXPECT_EQ((std::vector<std::string>{"Other", "Scene", "-", "Add all scenes", "Remove all scenes"}), Labels(link));
    choose(link, "Other");
    // Value 29 marks a scene as linked. The menu was opened from the first panel, but the click
    // changes the scene named by the item.
    EXPECT_EQ(1, ReadSceneFlag(other->scene(), 29));
    EXPECT_EQ(0, flag(29));
    link = submenu(submenu(systemMenu(), "Tools"), "Link");
    EXPECT_TRUE(emphasised(link, "Other"));
    EXPECT_FALSE(emphasised(link, "Scene"));
    choose(link, "Add all scenes");
    EXPECT_EQ(1, flag(29));
    EXPECT_EQ(1, ReadSceneFlag(other->scene(), 29));
    choose(submenu(submenu(systemMenu(), "Tools"), "Link"), "Remove all scenes");
    EXPECT_EQ(0, flag(29));
    EXPECT_EQ(0, ReadSceneFlag(other->scene(), 29));
    // An item whose scene went does nothing.
    link = submenu(submenu(systemMenu(), "Tools"), "Link");
    // The item is fetched while its scene exists and clicked after the scene is destroyed. A menu
    // can stay open that long, so the click must notice the loss and leave the remaining scene
    // alone.
    MENU_ITEM* gone = link->findItem("Other");
    PANEL::destroy(other);
    gone->click();
    EXPECT_EQ(0, flag(29));
}

TEST_F(SceneMenusTest, FramesMenuTogglesFrameValues)
{
    EXPECT_EQ(&FillSceneFramesMenu, panel->toolButton(3)->contextMenuFill);
    MENU* frames = menu();
    FillSceneFramesMenu(frames, panel);
    EXPECT_EQ((std::vector<std::string>{"Update green frame", "Set frame per scene", "-", "Green frame", "Yellow frame",
                                        "Dashed frame", "Blue line (holder control)", "-", "Set holder plane"}),
              Labels(frames));
    struct Case {
        const char* text;
        int id;
    };
    for (const Case& c : {Case{"Yellow frame", 26}, Case{"Dashed frame", 27}, Case{"Blue line (holder control)", 45}}) {
        SCOPED_TRACE(c.text);
        // Forces a known start, since the value may be on by default; the click must then turn 0
        // into 1, and a menu filled afterwards must show it.
        WriteSceneFlag(panel->scene(), c.id, 0);
        MENU* m = menu();
        FillSceneFramesMenu(m, panel);
        EXPECT_FALSE(emphasised(m, c.text));
        choose(m, c.text);
        EXPECT_EQ(1, flag(c.id));
        m = menu();
        FillSceneFramesMenu(m, panel);
        EXPECT_TRUE(emphasised(m, c.text));
    }
    choose(frames, "Update green frame");
    EXPECT_EQ(1, flag(10));
    // The loop above has already switched the dashed frame on, so this checks that updating the
    // green frame leaves it on.
    EXPECT_EQ(1, flag(27));
}

TEST_F(SceneMenusTest, ViewMenuHoldsTheFramesAndTheDrawingToggles)
{
    MENU* view = submenu(systemMenu(), "View");
    EXPECT_EQ((std::vector<std::string>{"Move & rotate", "Update green frame", "Set frame per scene", "-", "Green frame",
                                        "Yellow frame", "Dashed frame", "Blue line (holder control)", "-",
                                        "Set holder plane", "-", "Sight", "-", "Paralax", "2D transform",
                                        "Offset as in photo"}),
              Labels(view));
    EXPECT_FALSE(emphasised(view, "Sight")) << "no lens";
    // The draw flags are a global that outlives the panel, so what the "Paralax" click may change
    // in them is put back before the test goes on.
    const uint32_t kept = SceneDrawFlags;
    const int paralax = ReadSceneFlag(panel->scene(), 1);
    choose(view, "Paralax");
    EXPECT_EQ(!paralax, ReadSceneFlag(panel->scene(), 1));
    SceneDrawFlags = kept;
    // The menu is filled anew so that the second command starts from the state after the first
    // one.
    choose(submenu(systemMenu(), "View"), "Offset as in photo");
    EXPECT_EQ(1, flag(44));
}

TEST_F(SceneMenusTest, MoveAndRotateAddsAndRemovesItsStrip)
{
    // Without a factory for it nothing is added.
    ToggleMoveRotateObject(panel);
    EXPECT_TRUE(ShownObjects(panel).empty());
    gTakeMovement = true;
    choose(submenu(systemMenu(), "View"), "Move & rotate");
    ASSERT_EQ(1u, ShownObjects(panel).size());
    EXPECT_EQ(1, ShownObjects(panel)[0]->column);
    EXPECT_TRUE(emphasised(submenu(systemMenu(), "View"), "Move & rotate"));
    choose(submenu(systemMenu(), "View"), "Move & rotate");
    EXPECT_TRUE(ShownObjects(panel).empty());
    // The Move button does the same.
    panel->toolButton(2)->click();
    // The button and the menu item share one toggle: a first click adds the strip and a second one
    // takes it away.
    EXPECT_TRUE(HasMoveRotateObject(panel));
    panel->toolButton(2)->click();
    EXPECT_FALSE(HasMoveRotateObject(panel));
}

TEST_F(SceneMenusTest, CreateSceneOpensAPanelBesidePositionZero)
{
    PhotoFrameSettings* settings = GetPhotoFrameSettings();
    // The settings are shared, so they are copied first and restored right after the panel is
    // made. No failing check below can then leave the test's capture size behind.
    const PhotoFrameSettings kept = *settings;
    settings->captureWidth = 640;
    settings->captureHeight = 480;
    settings->captureX = 8;
    settings->captureY = 4;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    SCENE_HOST_PANEL* created = CreateScenePanel();
    *settings = kept;
    ASSERT_NE(nullptr, created);
    PANEL_WINDOW* w = created->getWindow();
    // The panel is 256 wide, so 128 to the left puts its middle at the x of position 0. The edges
    // of the window are inclusive, hence the + 1 in the size checks.
    EXPECT_EQ(x - 128, w->left);
    EXPECT_EQ(y - 8, w->top);
    EXPECT_EQ(256, w->right - w->left + 1);
    EXPECT_EQ(256, w->bottom - w->top + 1);
    EXPECT_STREQ("Scene", created->getTitle());
    EXPECT_EQ(1, ReadSceneFlag(created->scene(), 12)) << "auto select";
    int r[4], c[5];
    created->view()->viewTransform().getPictureRect(&r[0], &r[1], &r[2], &r[3]);
    created->view()->viewTransform().getCapture(&c[0], &c[1], &c[2], &c[3], &c[4]);
    // The new view takes over the capture offset 8, 4 and size 640 by 480, both as its picture
    // rectangle and as its capture.
    EXPECT_EQ((std::vector<int>{8, 4, 640, 480}), std::vector<int>(r, r + 4));
    EXPECT_EQ((std::vector<int>{8, 4, 640, 480}), std::vector<int>(c, c + 4));
}

class DocumentationViewsTest : public SceneMenusTest {
protected:
    void SetUp() override
    {
        SceneMenusTest::SetUp();
        // The documentation images are saved under a relative DOC folder, so the test moves into a
        // temporary folder to keep them out of the directory it was started from.
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        panel->view()->addDrawer(&drawer, true);
        BASIS* basis = panel->scene()->getBasis();
        *basis = BASIS(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(1, -2, 0.5), 1.5, 7);
        before = *basis;
    }
    void TearDown() override
    {
        // The drawer is a member of the fixture, not of the view, so it is taken out before the
        // panel goes away. The old directory is also set back before the temporary folder is
        // destroyed with the fixture, since some systems refuse to remove a current directory.
        panel->view()->removeDrawer(&drawer);
        std::filesystem::current_path(old_);
        SceneMenusTest::TearDown();
    }
    void expectPlacementKept()
    {
        const BASIS& after = *panel->scene()->getBasis();
        // The numbers must return exactly, so no tolerance is used: undoing each turn by its
        // inverse could leave rounding errors. The flags are the exception, as they end at 0 and
        // not at their former 7.
        EXPECT_EQ(0, after.flags);
        EXPECT_EQ(before.scale, after.scale);
        EXPECT_EQ(before.shift.x, after.shift.x);
        EXPECT_EQ(before.shift.y, after.shift.y);
        EXPECT_EQ(before.shift.z, after.shift.z);
        EXPECT_EQ(before.spin.w, after.spin.w);
        EXPECT_EQ(before.spin.x, after.spin.x);
        EXPECT_EQ(before.spin.y, after.spin.y);
        EXPECT_EQ(before.spin.z, after.spin.z);
    }
    vt_test::TempFolder folder_;
    std::filesystem::path old_;
    PlacementDrawer drawer;
    BASIS before;
};

TEST_F(DocumentationViewsTest, TwoTurnedViewsGoIntoTheDocFolder)
{
    choose(systemMenu(), "Save image for cutting documentation (DOC/File_X.svg)");
    for (const char* name : {"DOC/File_1.svg", "DOC/File_3.svg"}) {
        std::ifstream in(name);
        // Starts with five zero bytes, so a missing or shorter file cannot match "<?xml".
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ("<?xml", head) << name;
    }
    expectPlacementKept();
    // Each view turned from the placement before, not from the first turn.
    ASSERT_EQ(2u, drawer.spins.size());
    // These are half angles in radians, 5 and 45 degrees, so the views are turned by 10 and 90
    // degrees about y. Each expected spin is the turn times the spin saved in before; if the turns
    // added up, the second picture would stand at 100 degrees.
    const double angles[] = {0.0872664625997164739, 0.785398163397448279};
    for (int i = 0; i < 2; ++i) {
        SPIN t;
        t.w = std::cos(angles[i]);
        t.x = 0;
        t.y = std::sin(angles[i]);
        t.z = 0;
        const SPIN expected = t * before.spin;
        const SPIN& got = drawer.spins[i];
        // A spin and its negative describe the same turn, so the sign of w is aligned before the
        // components are compared.
        const double sign = got.w * expected.w < 0 ? -1 : 1;
        EXPECT_NEAR(expected.w, sign * got.w, 1e-12) << i;
        EXPECT_NEAR(expected.x, sign * got.x, 1e-12) << i;
        EXPECT_NEAR(expected.y, sign * got.y, 1e-12) << i;
        EXPECT_NEAR(expected.z, sign * got.z, 1e-12) << i;
    }
}

TEST_F(DocumentationViewsTest, AFailedSaveIsPrintedAndThePlacementComesBack)
{
    // A plain file named DOC prevents a folder of that name, so both saves fail. The temporary
    // stream closes at the end of this statement, before the export starts.
    std::ofstream("DOC") << "a file in the way";
    polytest::TerminalCapture capture;
    EXPECT_NE(0, ExportCuttingDocumentationViews(panel));
    EXPECT_NE(std::string::npos, capture.received.find("Bad file name or disk error occured. DOC/File_1.svg"))
        << capture.received;
    // The message for the second file shows that the export goes on after the first failure. The
    // placement must come back on this path too.
    EXPECT_NE(std::string::npos, capture.received.find("Bad file name or disk error occured. DOC/File_3.svg"));
    expectPlacementKept();
}

}  // namespace scene_host_menus_test
