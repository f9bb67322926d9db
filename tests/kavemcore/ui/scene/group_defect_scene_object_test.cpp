// The scene row of a group defect: the clarity read-out under the
// pointer, the refraction and unvisible options and the ellipse copy.

#include "FigurePanelsSupport.h"
#include "../../appraise/AppraiseTestSupport.h"

#include "Photo/SceneObjects.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "mainlib/ScreenBitmap.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "ui/painters/InclusionPainters.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/GroupDefectSceneObject.h"
#include "ui/scene/PainterDrawer.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace group_defect_scene_object_test {

// A scene that keeps its status texts and claims.
class StatusScene : public SCENE_PANEL {
public:
    // Returns 0 for what it keeps and hands other ids to the base. The buffer holds a pointer to
    // the text, so the characters are copied into a std::string and stay readable after the
    // caller's text is gone.
    int setValue(int id, int type, void* buffer) override
    {
        if (id == 4 && type == PROPERTY_TEXT) {
            texts.emplace_back(*static_cast<const char**>(buffer));
            return 0;
        }
        if (id == SCENE_VALUE_CLAIM) {
            ++claims;
            return 0;
        }
        return SCENE_PANEL::setValue(id, type, buffer);
    }
    std::vector<std::string> texts;
    int claims = 0;
};

// Answers one question of the row, which scene it belongs to, and leaves the data untouched for
// other kinds. The void pointer is read back directly as SCENE_PANEL, so the scene class passed in
// must keep that as its first base.
intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

// Gives the first item with exactly this text, or null. Entries that are no MENU_ITEM fail the
// cast, and an item without text is passed over before strcmp could read a null pointer.
MENU_ITEM* Item(MENU& menu, const char* text)
{
    for (int i = 0; i < menu.getItemCount(); ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)))
            if (item->getText() && std::strcmp(item->getText(), text) == 0)
                return item;
    return nullptr;
}

class GroupDefectRowTest : public figure_panels::PanelTest {
protected:
    // Wires the row by hand, without a host panel: the defect to show and a callback that leads to
    // the recording scene.
    void SetUp() override
    {
        PanelTest::SetUp();
        figure.reset(figure_panels::CubeFigure(1, 5, 0, 0));
        defect = new GROUP_DEFECT(figure.get());
        ownedDefect.reset(defect);
        defect->setName("Feather");
        row.shown = defect;
        row.callback = &AnswerScene;
        row.callbackValue = &scene;
    }
    void TearDown() override
    {
        // Queued work runs while the defect and its figure still exist. The defect then goes
        // before the figure it was constructed with.
        RunUntilIdle();
        ownedDefect.reset();
        figure.reset();
        PanelTest::TearDown();
    }
    // A pass with the ray along x through (y, z), a pixel of 0.1.
    int pass(double y, double z)
    {
        SCENE_MOUSE_POINT mouse;
        // The ray runs along x, so the start at x = 100 does not count; only the distance in y and
        // z does.
        mouse.x = 100;
        mouse.y = y;
        mouse.z = z;
        mouse.direction = DEVORU(1, 0, 0);
        mouse.pixel = 0.1;
        return row.showDefectClarity(mouse);
    }

    std::unique_ptr<OBJECT> figure;
    GROUP_DEFECT* defect = nullptr;  // the figure's child, owned here
    std::unique_ptr<GROUP_DEFECT> ownedDefect;
    StatusScene scene;
    GroupDefectSceneObject row;
};

TEST_F(GroupDefectRowTest, APointWithinThreePixelsOfTheRayShowsTheClarity)
{
    defect->addPoint(DEVORU(0, 1, 1));
    defect->addPoint(DEVORU(0, -1, 0));
    EXPECT_EQ(1, pass(2, 2)) << "nothing near";
    EXPECT_TRUE(scene.texts.empty());
    EXPECT_EQ(1, pass(1.29, 1));
    ASSERT_EQ(1u, scene.texts.size());
    EXPECT_EQ("Feather: clarity n/a", scene.texts[0]) << "no appraiser, no grading entry";
    EXPECT_EQ(1, scene.claims);
    EXPECT_EQ(1, pass(-1, 0.31)) << "just beyond 3 pixels";
    EXPECT_EQ(1u, scene.texts.size());
    EXPECT_EQ("Feather: clarity n/a", DefectClarityText(defect));
}

TEST_F(GroupDefectRowTest, TheClarityIsTheCurrentAppraisersNameOfTheDefectsGradingEntry)
{
    auto* appraiser = new atest::GroupAppraiser({"IF", "VVS1", "VVS2"}, -1);
    RegisterDiamondAppraiser(appraiser);
    ASSERT_EQ(appraiser, CurrentDiamondAppraiser());
    defect->addPoint(DEVORU(0, 0, 0));
    EXPECT_EQ("Feather: clarity n/a", DefectClarityText(defect)) << "no entry for the appraiser";
    QUALITY_CODES* entry = MakeDefaultGroupRecord(appraiser);
    // The first value, 2, picks the second name, "VVS1", so groups count from 1. Further down, 9
    // lies beyond the three names and gives "n/a".
    SetGroupRecordValues(entry, 2, 3, 1);
    defect->putGroupRecord(entry);
    EXPECT_EQ(1, pass(0, 0));
    ASSERT_EQ(1u, scene.texts.size());
    EXPECT_EQ("Feather: clarity VVS1", scene.texts[0]) << "the entry's first group value";
    // Changed through the pointer already handed to the defect: the new text shows that the defect
    // reads this same entry and not a copy.
    SetGroupRecordValues(entry, 9, 1, 1);
    EXPECT_EQ("Feather: clarity n/a", DefectClarityText(defect)) << "a group the appraiser does not name";
    // Out of the registry first, so that it never holds a pointer to a deleted appraiser.
    DeregisterDiamondAppraiser(appraiser);
    delete appraiser;
}

TEST_F(GroupDefectRowTest, WithRefractionOnThePassShowsNoClarityAndIsNotTaken)
{
    defect->addPoint(DEVORU(0, 0, 0));
    row.setRefractionOption(true);
    // The same ray is taken once the option is off again, so the 0 here comes from the option and
    // not from the distance.
    EXPECT_EQ(0, pass(0, 0));
    EXPECT_TRUE(scene.texts.empty());
    row.setRefractionOption(false);
    EXPECT_EQ(1, pass(0, 0));
    EXPECT_EQ(1u, scene.texts.size());
}

TEST_F(GroupDefectRowTest, CreateEllipsCopyOnlyForAOnePointRing)
{
    for (int points : {0, 1, 2}) {
        // One defect serves the three rounds, so the points of the round before have to go first.
        defect->removeAllPoints();
        for (int i = 0; i < points; ++i)
            defect->addPoint(DEVORU(0, i, 0));
        MENU menu(10, 10);
        row.fillPanelMenu(&menu);
        ASSERT_NE(nullptr, Item(menu, "Control panel"));
        MENU_ITEM* copy = Item(menu, "Create ellips copy");
        ASSERT_NE(nullptr, copy);
        // With one point the masked flag must be 0; with none or two it must equal
        // MENU_ITEM_DISABLED. The item itself is present in each round.
        EXPECT_EQ(points == 1 ? 0 : MENU_ITEM_DISABLED, copy->itemFlags & MENU_ITEM_DISABLED) << points;
    }
}

TEST_F(GroupDefectRowTest, TheOptionsSetTheDrawersIndexAndDrawMode)
{
    row.drawer = row.makeDrawer(nullptr);
    // Unchecked casts: they hold only while makeDrawer gives a PAINTER_DRAWER whose painter is a
    // DEFECT_POINTS_PAINTER.
    auto* painter = static_cast<DEFECT_POINTS_PAINTER*>(static_cast<PAINTER_DRAWER*>(row.drawer)->painter.get());
    EXPECT_EQ(1.0, painter->refractiveIndex);
    EXPECT_EQ(2, painter->traceDepth);
    MENU menu(10, 10);
    row.fillDrawingMenu(&menu);
    MENU_ITEM* unvisible = Item(menu, "Draw 'unvisible' inclusions");
    ASSERT_NE(nullptr, unvisible);
    EXPECT_EQ(0, unvisible->itemFlags & MENU_ITEM_EMPHASISED);
    unvisible->click();
    RunUntilIdle();
    EXPECT_EQ(GROUP_DEFECT_ROW_UNVISIBLE, row.options);
    // The option reaches the existing drawer: its depth falls from 2 to 1 without a new drawer
    // being made.
    EXPECT_EQ(1, painter->traceDepth);
    EXPECT_EQ(4, defect->placement.flags) << "an active row's change";
    row.setCurrent(true);
    EXPECT_TRUE(defect->flags & GROUP_DEFECT_CURRENT);
    row.setCurrent(false);
    EXPECT_FALSE(defect->flags & GROUP_DEFECT_CURRENT);
}

TEST_F(GroupDefectRowTest, TheRefractionButtonHasItsTwoIcons)
{
    for (const char* name : GROUP_DEFECT_ROW_ICONS) {
        ScreenBitmap* icon = LoadScreenBitmap(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->getWidth(), 16) << name;
        ReleaseScreenBitmap(icon);
    }
}

// The real factory, taken only while a test wants it.
bool gTakeDefect = false;

// Refuses whatever it is asked about while the flag is down, so the registered factory does not
// take group defects shown by other tests.
int AcceptsDefect(const OBJECT* o)
{
    return gTakeDefect && IsGroupDefect(o);
}

TEST_F(GroupDefectRowTest, InASceneTheRefractionButtonStandsBesideTheRow)
{
    // Static, so that a repeated run in the same process does not register the factory a second
    // time.
    static bool registered = false;
    if (!registered)
        RegisterSceneObjectFactory(&NewGroupDefectSceneObject, GROUP_DEFECT_SCENE_OBJECT_TYPE, &AcceptsDefect);
    registered = true;
    gTakeDefect = true;
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    auto* shown = dynamic_cast<GroupDefectSceneObject*>(panel->addSceneObject(defect, 0));
    // Lowered as soon as the row is made, ahead of the assertions, so that a failing one cannot
    // leave the factory accepting.
    gTakeDefect = false;
    ASSERT_NE(nullptr, shown);
    ASSERT_NE(nullptr, shown->refraction);
    EXPECT_EQ(panel->getWindow(), shown->refraction->window);
    std::vector<Gr_box> boxes;
    // A lambda without captures, as it must convert to a plain function pointer; the vector
    // travels through the user pointer instead.
    shown->forEachControlRect([](Control*, const Gr_box& box, void* out) {
        static_cast<std::vector<Gr_box>*>(out)->push_back(box);
    }, &boxes);
    ASSERT_FALSE(boxes.empty());
    // The refraction button comes last in the walk, 23 pixels wide: 257 - 234.
    EXPECT_EQ(shown->stripLeft + 234, boxes.back().left);
    EXPECT_EQ(shown->stripLeft + 257, boxes.back().right);
    shown->refraction->click();
    RunUntilIdle();
    EXPECT_EQ(GROUP_DEFECT_ROW_REFRACTION, shown->options);
    // Takes the row out while the defect still exists; the fixture deletes the defect afterwards.
    panel->removeSceneObjectsOf(defect);
}

}  // namespace group_defect_scene_object_test
