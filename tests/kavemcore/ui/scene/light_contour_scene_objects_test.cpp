// The scene rows of a light and of a photo contour: the light's
// placement, the contour's colours, its return to the camera placement and
// the drawing modes kept apart.

#include "FigurePanelsSupport.h"

#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Object.h"
#include "ui/painters/FineLight.h"
#include "ui/scene/LightPanel.h"
#include "ui/scene/LightSceneObject.h"
#include "ui/toolkit/Menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace light_contour_scene_objects_test {

// Stands in for a scene panel: the placement is a plain member that tests set and read directly,
// and a refresh only adds to a counter, so a row's call to redraw shows as a number.
class PlacedScene : public SCENE_PANEL {
public:
    BASIS* getBasis() override { return &basis; }
    void refresh() override { ++refreshes; }
    BASIS basis;
    int refreshes = 0;
};

// Only SCENE_OWNER_SCENE is answered, by writing the scene through data. Any other kind leaves
// data untouched, and the result is 0 either way.
intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

// Matches the whole text, case included, and gives the first hit. Entries that are not a MENU_ITEM
// or carry no text are passed over; with no match the result is null.
MENU_ITEM* Item(MENU& menu, const char* text)
{
    for (int i = 0; i < menu.getItemCount(); ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)))
            if (item->getText() && std::strcmp(item->getText(), text) == 0)
                return item;
    return nullptr;
}

// An absent entry fails the test here and then counts as unmarked, so an EXPECT_FALSE on a
// misspelt text cannot pass unnoticed.
bool Marked(MENU& menu, const char* text)
{
    MENU_ITEM* item = Item(menu, text);
    EXPECT_NE(nullptr, item) << text;
    return item && (item->itemFlags & MENU_ITEM_EMPHASISED);
}

class RowTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Both words are globals that outlive the fixture, and the tests flip bits in them, so
        // TearDown must put them back.
        flags_ = SceneDrawFlags;
        flags2_ = SceneDrawFlags2;
    }
    void TearDown() override
    {
        // Pending work runs first, while the scene member still exists and the flags are still
        // those of the test.
        RunUntilIdle();
        SceneDrawFlags = flags_;
        SceneDrawFlags2 = flags2_;
        PanelTest::TearDown();
    }
    // Works for either row class: it gives the row its object and the callback through which the
    // row reaches the fixture's scene.
    template <class ROW>
    void inScene(ROW& row, OBJECT* shown)
    {
        row.shown = shown;
        row.callback = &AnswerScene;
        row.callbackValue = &scene;
    }
    PlacedScene scene;
    uint32_t flags_ = 0, flags2_ = 0;
};

TEST_F(RowTest, AMovedLightTakesThePlacementAndChangeState4)
{
    FINE_LIGHT light;
    LightSceneObject row;
    inScene(row, &light);
    EXPECT_EQ(LIGHT_SCENE_OBJECT_TYPE, row.getType());
    CONFORM step;
    step.shift = DEVORU(1, 2, 3);
    const BASIS change(step, 2);
    row.applyPlacement(&change);
    EXPECT_EQ(2.0, light.placement.shift.y);
    // A placement leaves the pulse in the state word; the null placement further down ends the
    // move and sets the word back to 0.
    EXPECT_EQ(LIGHT_STATE_PULSE, light.placement.flags);
    BASIS out;
    // The result is false, yet out has been filled with the light's placement.
    EXPECT_FALSE(row.getPlacement(out));
    EXPECT_EQ(3.0, out.shift.z);
    row.applyPlacement(nullptr);
    EXPECT_EQ(0, light.placement.flags);
    EXPECT_EQ(3.0, light.placement.shift.z) << "the end of a move keeps the place";
    // With no drawer given a new one is made, and the caller owns it. Handing that drawer back in
    // returns the same pointer, so nothing further has to be freed.
    std::unique_ptr<SCENE_DRAWER> drawer(row.makeDrawer(nullptr));
    EXPECT_NE(nullptr, dynamic_cast<PAINTER_DRAWER*>(drawer.get()));
    EXPECT_EQ(drawer.get(), row.makeDrawer(drawer.get()));
}

TEST_F(RowTest, AddContInfoUniAndTheDustAndBrokenLineModesTurnEachOtherOff)
{
    ContourSceneObject row;
    // A mode, both words before and both after. Choosing a mode that is on switches it off (rows
    // three and six). Mode 10 over bits 9, 13 and 14 clears 13 and 14 but keeps 9, giving 3u << 9
    // and 0. Mode 23 leaves the others alone.
    struct Case {
        int which;
        uint32_t before1, before2, after1, after2;
    } cases[] = {
        {DRAWING_MODE_CONTOUR_INFO, 3u << 9, 0, 0, 1u << 14},
        {DRAWING_MODE_CONTOUR_INFO, 0, 1u << 13, 0, 1u << 14},
        {DRAWING_MODE_CONTOUR_INFO, 0, 1u << 14, 0, 0},
        {9, 0, 1u << 14, 1u << 9, 0},
        {10, 1u << 9, 3u << 13, 3u << 9, 0},
        {9, 1u << 9, 0, 0, 0},
        {23, 1u << 9, 1u << 14, (1u << 9) | (1u << 23), 1u << 14},
    };
    const uint32_t mask1 = (1u << 9) | (1u << 10) | (1u << 23), mask2 = 3u << 13;
    for (const Case& c : cases) {
        // Just the bits under the masks are replaced, so the remaining drawing flags keep their
        // values.
        SceneDrawFlags = (SceneDrawFlags & ~mask1) | c.before1;
        SceneDrawFlags2 = (SceneDrawFlags2 & ~mask2) | c.before2;
        SetDrawingModeOption(c.which);
        EXPECT_EQ(c.after1, SceneDrawFlags & mask1) << c.which;
        EXPECT_EQ(c.after2, SceneDrawFlags2 & mask2) << c.which;
    }
    // Through the colour box's menu, marked as the words stand.
    SceneDrawFlags = (SceneDrawFlags & ~mask1) | (1u << 10);
    SceneDrawFlags2 &= ~mask2;
    MENU menu(10, 10);
    row.fillDrawingMenu(&menu);
    EXPECT_TRUE(Marked(menu, "Draw broken line"));
    EXPECT_FALSE(Marked(menu, "Add cont info uni"));
    EXPECT_TRUE(Marked(menu, "Draw thin point"));
    EXPECT_FALSE(Marked(menu, "Draw chop contour"));
    Item(menu, "Add cont info uni")->click();
    EXPECT_EQ(0u, SceneDrawFlags & (1u << 10));
    EXPECT_EQ(1u << 14, SceneDrawFlags2 & mask2);
}

TEST_F(RowTest, TheColourMenuMarksOnlyAPaletteEntryOfTheFour)
{
    CONTOUR contour;
    ContourSceneObject row;
    inScene(row, &contour);
    EXPECT_EQ(CONTOUR_SCENE_OBJECT_TYPE, row.getType());
    const char* const items[] = {"Set color: green", "Set color: blue", "Set color: yellow", "Set color: magenta"};
    SetContourColour(&contour, static_cast<uint32_t>(PaletteColor(201)));
    {
        MENU menu(10, 10);
        row.fillColourMenu(&menu);
        for (const char* t : items)
            EXPECT_EQ(std::string(t) == "Set color: blue", Marked(menu, t)) << t;
        EXPECT_NE(nullptr, Item(menu, "Accuracy revert to contour basis"));
        EXPECT_NE(nullptr, Item(menu, "Revert to contour basis (motor)"));
        // The row gets its drawer before the click, so the test sees the new colour reach both the
        // contour and the drawer.
        row.drawer = row.makeDrawer(nullptr);
        Item(menu, "Set color: magenta")->click();
    }
    EXPECT_EQ(static_cast<uint32_t>(PaletteColor(237)), ContourColour(&contour));
    EXPECT_EQ(237, static_cast<CONTOUR_DRAWER*>(row.drawer)->colour());
    // Entry 17 is none of the four offered colours, so no entry may be marked.
    SetContourColour(&contour, static_cast<uint32_t>(PaletteColor(17)));
    MENU menu(10, 10);
    row.fillColourMenu(&menu);
    for (const char* t : items)
        EXPECT_FALSE(Marked(menu, t)) << t;
}

TEST_F(RowTest, RevertToContourBasisPutsTheSceneOnTheInverseOfTheCamera)
{
    CONTOUR contour;
    ContourSceneObject row;
    inScene(row, &contour);
    // A start away from the identity makes the reset visible.
    scene.basis.shift = DEVORU(4, 5, 6);
    scene.basis.scale = 3;
    // A camera placement with neither rotation nor shift: the identity.
    LinkObjects(&contour, new FULL_BASIS(BASIS()));
    row.revertToContourBasis(false);
    EXPECT_EQ(0.0, abs(scene.basis.shift));
    EXPECT_EQ(1.0, scene.basis.scale);
    EXPECT_EQ(1.0, scene.basis.spin.w);
    EXPECT_EQ(1, scene.refreshes);

    // The motor form takes the stored placement itself.
    UnlinkFullBases(&contour);
    BASIS camera;
    camera.shift = DEVORU(0, 2, 0);
    camera.scale = 2;
    LinkObjects(&contour, new FULL_BASIS(camera));
    row.revertToContourBasis(true);
    // The inverse of p -> 2p + (0, 2, 0) is p -> (p - (0, 2, 0)) / 2: scale 0.5 and shift y = -2 x
    // 0.5 = -1.
    EXPECT_DOUBLE_EQ(-1.0, scene.basis.shift.y);
    EXPECT_DOUBLE_EQ(0.5, scene.basis.scale);
    EXPECT_EQ(0, scene.basis.flags);
    UnlinkFullBases(&contour);

    // Without the camera placement the scene stays.
    row.revertToContourBasis(false);
    // Still the -1 left by the motor form.
    EXPECT_DOUBLE_EQ(-1.0, scene.basis.shift.y);
}

}  // namespace light_contour_scene_objects_test
