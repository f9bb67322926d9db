// The scene row of a figure: its options and record "SCF0", the DefoS
// button's refraction drawer, and the view and refraction menus.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"

#include "Device/MotorAlignment.h"
#include "Diamond/CuttingFigures.h"
#include "mainlib/Bitmap8.h"
#include "Photo/OutlineBuilders.h"
#include "Photo/SceneObjects.h"
#include "ui/figures/FigureActions.h"
#include "document/MemoryStream.h"
#include "Photo/ScenePanels.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/StationSettings.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/ChangeNotifiers.h"
#include "mainlib/Workspace.h"
#include "ui/painters/FigurePainter.h"
#include "ui/painters/InclusionPainters.h"
#include "ui/scene/FigureSceneObject.h"
#include "ui/scene/PainterDrawer.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/FileBrowser.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Events.h"
#include "Photo/ZoomSystem.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/scene/SceneHostPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace figure_scene_object_test {

// What the row told its scene: (kind, the drawer handed).
struct Owner {
    // Pointers are stored as plain values and compared, not followed, so a drawer can still be
    // counted after the row has taken it off.
    std::vector<std::pair<int, void*>> calls;
    int count(int kind, void* data) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.first == kind && c.second == data;
        return n;
    }
    int count(int kind) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.first == kind;
        return n;
    }
};

// The row calls this with its callbackValue as owner. The question SCENE_OWNER_SCENE is not logged
// and its answer is left unwritten, since data is then a place for a scene pointer rather than a
// drawer; rows wired to Tell therefore run without a scene.
intptr_t Tell(SCENE_OBJECT*, void* owner, void* data, int kind)
{
    if (kind != SCENE_OWNER_SCENE)
        static_cast<Owner*>(owner)->calls.emplace_back(kind, data);
    return 0;
}

// Returns the first entry whose text matches exactly. Entries that are no MENU_ITEM, or that have
// no text, are passed over, and nullptr means not found. Callers that click the result at once
// rely on the text being in the menu.
MENU_ITEM* Item(MENU& menu, const std::string& text)
{
    for (int i = 0; i < menu.getItemCount(); ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)))
            if (item->getText() && text == item->getText())
                return item;
    return nullptr;
}

// Checks the announced size against 24 and then writes the row. The bytes are copied into a vector
// because the stream that holds them ends with this function.
std::vector<unsigned char> Record(FigureSceneObject& row)
{
    MEMORY_STREAM out(64);
    EXPECT_EQ(24, row.getSize(out));
    row.write(out);
    const auto* p = static_cast<const unsigned char*>(out.data());
    return std::vector<unsigned char>(p, p + out.size());
}

class FigureRowTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        figure.reset(figure_panels::CubeFigure(1));
        row = std::make_unique<FigureSceneObject>();
        row->shown = figure.get();
        row->callback = &Tell;
        row->callbackValue = &owner;
    }
    // Order matters here. Deferred work runs first, while the row and the figure it may use still
    // exist; the row is then released and destroyed before the figure, because row->shown is a
    // plain pointer to it.
    void TearDown() override
    {
        RunUntilIdle();
        row->release();
        row.reset();
        figure.reset();
        PanelTest::TearDown();
    }
    // Gives nullptr both when the row has no refraction drawer and when the drawer holds another
    // kind of painter, so tests assert on it before reading its fields.
    INCLUSION_IMAGES_PAINTER* refractionPainter() const
    {
        auto* d = dynamic_cast<PAINTER_DRAWER*>(row->refractionDrawer);
        return d ? dynamic_cast<INCLUSION_IMAGES_PAINTER*>(d->painter.get()) : nullptr;
    }

    std::unique_ptr<OBJECT> figure;
    Owner owner;
    std::unique_ptr<FigureSceneObject> row;
};

TEST_F(FigureRowTest, ANewRowSelectsSidesWithEveryIndicatorAndItsRecordRoundTrips)
{
    EXPECT_EQ(FIGURE_SCENE_OBJECT_TYPE, row->getType());
    // The start word packs two fields: bits 24 and 25 hold the selection, here 2 for Side, and
    // bits 26 to 28 hold one indicator each, here 7 for all three. 2 << 24 plus 7 << 26 is
    // 0x1E000000.
    EXPECT_EQ(0x1E000000u, row->options);
    EXPECT_EQ("Select: Side", FigureSelectText(row->options));
    EXPECT_EQ("Indicators: On", FigureIndicatorText(row->options));
    EXPECT_EQ(GetRefractiveIndex(), row->refractiveIndex);

    row->options |= FIGURE_OPT_REFRACTION | (2u << FIGURE_OPT_REFLECTIONS_SHIFT);
    // 2.25 has an exact binary form and differs from what a new row is expected to hold, so the
    // equality below shows that the value came through the record.
    row->refractiveIndex = 2.25;
    const std::vector<unsigned char> bytes = Record(*row);
    ASSERT_EQ(24u, bytes.size());
    // The record opens with two four-letter tags, which leaves 16 of the 24 bytes for the values.
    // Changing either tag or the total size breaks this check.
    EXPECT_EQ(0, std::memcmp(bytes.data(), "SCF0SCC0", 8));

    FigureSceneObject copy;
    MEMORY_STREAM in(64);
    in.write(bytes.data(), bytes.size());
    copy.read(in);
    EXPECT_EQ(row->options, copy.options);
    EXPECT_EQ(2.25, copy.refractiveIndex);
    EXPECT_EQ(row->flags, copy.flags);
    // Writing the copy again must give the same bytes, which also covers parts of the record that
    // have no check of their own above.
    EXPECT_EQ(bytes, Record(copy));
}

TEST_F(FigureRowTest, AShortRecordChangesNothing)
{
    const std::vector<unsigned char> bytes = Record(*row);
    FigureSceneObject target;
    // 7 is neither the start word nor the word in the record, so finding it afterwards shows that
    // read neither reset the options nor took them over before it found the record four bytes
    // short.
    target.options = 7;
    MEMORY_STREAM in(64);
    in.write(bytes.data(), 20);
    EXPECT_ANY_THROW(target.read(in));
    EXPECT_EQ(7u, target.options);
}

TEST_F(FigureRowTest, DefosTwiceAddsAndRemovesTheRefractionDrawerOnceEach)
{
    // The second call finds the drawer already shown and must tell the owner nothing. The same
    // holds for the second removal below, hence a count of 1 for each direction.
    for (int i = 0; i < 2; ++i)
        row->showRefractionDrawer(true);
    ASSERT_NE(nullptr, row->refractionDrawer);
    EXPECT_EQ(1, owner.count(SCENE_OWNER_ACTIVE, row->refractionDrawer));
    EXPECT_TRUE(row->options & FIGURE_OPT_DEFOS);
    // 48 is 0x30: bit 0x20 is the DefoS state and bit 0x10 goes with it. With the drawer off the
    // same mask gives 16, so 0x10 stays set and a word taken from stateFlags can be handed back to
    // setStateFlags as a full request.
    EXPECT_EQ(48, row->stateFlags() & 48);
    for (int i = 0; i < 2; ++i)
        row->showRefractionDrawer(false);
    // The field still holds the drawer after its removal: the count looks for that very pointer,
    // and a cleared field would not match the logged call.
    EXPECT_EQ(1, owner.count(SCENE_OWNER_INACTIVE, row->refractionDrawer));
    EXPECT_FALSE(row->options & FIGURE_OPT_DEFOS);
    EXPECT_EQ(16, row->stateFlags() & 48);
}

// The state word's bit 0x10 asks for the DefoS state of bit 0x20: only a
// differing wish presses the button; without 0x10 it stays.
TEST_F(FigureRowTest, TheStateWordsDefosRequestTogglesOnlyADifferingState)
{
    row->setStateFlags(0x20);
    EXPECT_EQ(nullptr, row->refractionDrawer) << "no request bit";
    // The same request is sent twice on purpose. The first differs from the present state and adds
    // the drawer; the second agrees with it and must do nothing, where a blind toggle would take
    // the drawer off again.
    for (int i = 0; i < 2; ++i)
        row->setStateFlags(0x30);
    ASSERT_NE(nullptr, row->refractionDrawer);
    EXPECT_EQ(1, owner.count(SCENE_OWNER_ACTIVE, row->refractionDrawer));
    EXPECT_EQ(48, row->stateFlags() & 48);
    // 0x10 without 0x20 is a request for the off state, unlike the 0x20 above, which is no request
    // at all.
    row->setStateFlags(0x10);
    EXPECT_EQ(1, owner.count(SCENE_OWNER_INACTIVE, row->refractionDrawer));
    EXPECT_EQ(16, row->stateFlags() & 48);
}

TEST_F(FigureRowTest, ReactivatingARowStoredWithTheDefosBitMakesTheDrawerAgain)
{
    // The bit is set by hand, without showRefractionDrawer, so this row has no drawer. The record
    // carries just the option bit, and the loaded row has to build the drawer from it in
    // syncState.
    row->options |= FIGURE_OPT_DEFOS;
    const std::vector<unsigned char> bytes = Record(*row);
    FigureSceneObject loaded;
    loaded.shown = figure.get();
    loaded.callback = &Tell;
    loaded.callbackValue = &owner;
    MEMORY_STREAM in(64);
    in.write(bytes.data(), bytes.size());
    loaded.read(in);
    loaded.syncState();
    ASSERT_NE(nullptr, loaded.refractionDrawer);
    EXPECT_EQ(1, owner.count(SCENE_OWNER_ACTIVE, loaded.refractionDrawer));
    EXPECT_TRUE(loaded.options & FIGURE_OPT_DEFOS);
    loaded.setActive(false);
    EXPECT_EQ(1, owner.count(SCENE_OWNER_INACTIVE, loaded.refractionDrawer));
    EXPECT_FALSE(loaded.options & FIGURE_OPT_DEFOS);
    // This row is local to the test, so TearDown does not release it. It has to be released here,
    // while the figure and the owner it points at still exist.
    loaded.release();
}

TEST_F(FigureRowTest, SelectAndIndicatorChangeTheOptionWordWithoutARedraw)
{
    row->syncState();
    MENU view(10, 10);
    row->fillViewMenu(&view);
    auto* select = dynamic_cast<SUBMENU_ITEM*>(Item(view, "Select: Side"));
    auto* indicator = dynamic_cast<SUBMENU_ITEM*>(Item(view, "Indicators: On"));
    ASSERT_NE(nullptr, select);
    ASSERT_NE(nullptr, indicator);
    ASSERT_NE(nullptr, Item(view, "Light: Off"));
    ASSERT_NE(nullptr, Item(view, "Trace: Crystal (2)"));
    ASSERT_NE(nullptr, Item(view, "Ray: No Refraction"));
    // Taken after syncState and the menu fill, so that whatever those told the owner is left out
    // of the comparison further down.
    const size_t told = owner.calls.size();

    MENU choices(10, 10);
    // fill puts the choices into a menu of the test's own, so nothing has to be opened on the
    // desktop. Bone is stored as 3 in the two selection bits.
    select->fill(&choices, row.get());
    ASSERT_NE(nullptr, Item(choices, "Bone"));
    Item(choices, "Bone")->click();
    EXPECT_EQ(3u, (row->options >> 24) & 3);
    MENU indicators(10, 10);
    indicator->fill(&indicators, row.get());
    Item(indicators, "Side")->click();
    // The three indicator bits go from 7 to 5, binary 101, so the middle one, bit 27, is the side.
    // The next check also clears bit 28, which leaves bit 26 alone, and that reads as Object.
    EXPECT_EQ(5u, row->options >> 26 & 7) << "the side indicator off";
    EXPECT_EQ("Indicator: Object", FigureIndicatorText(row->options & ~(1u << 28)));
    // A redraw could be asked for by deferred work, so the queue is emptied before the counts are
    // compared.
    RunUntilIdle();
    EXPECT_EQ(told, owner.calls.size()) << "no redraw asked";

    MENU rays(10, 10);
    dynamic_cast<SUBMENU_ITEM*>(Item(view, "Ray: No Refraction"))->fill(&rays, row.get());
    Item(rays, "11 Reflection")->click();
    // The stored value is one more than the number in the item's text: 11 Reflection gives 12. The
    // field is four bits wide, and the painter keeps the same number in the low four bits of its
    // mode.
    EXPECT_EQ(12u, (row->options >> 12) & 0xF);
    auto* painter = static_cast<POLYHEDRON_PAINTER*>(static_cast<PAINTER_DRAWER*>(row->drawer)->painter.get());
    EXPECT_EQ(12, painter->mode & 0xF) << "the figure drawer's mode follows";
    EXPECT_EQ(1, owner.count(SCENE_OWNER_STATE)) << "a light, trace or ray change redraws";
}

TEST_F(FigureRowTest, TheStoredRefractiveIndexCountsOnlyWithRefraction)
{
    // The row keeps 2.4 all through this test. While FIGURE_OPT_REFRACTION is off the painter is
    // given 1.0 instead, so switching refraction off and on again does not lose the stored index.
    row->refractiveIndex = 2.4;
    row->showRefractionDrawer(true);
    ASSERT_NE(nullptr, refractionPainter());
    EXPECT_EQ(1.0, refractionPainter()->refractiveIndex);
    MENU menu(10, 10);
    row->fillRefractionMenu(&menu);
    ASSERT_NE(nullptr, Item(menu, "no Refraction"));
    // The emphasis marks the choice in force, here the one without refraction that a new row
    // starts with.
    EXPECT_TRUE(Item(menu, "no Refraction")->itemFlags & MENU_ITEM_EMPHASISED);
    Item(menu, "Refraction")->click();
    Item(menu, "2nd Reflection")->click();
    // The painter is read after the queue has run, so a menu click may pass its change on later
    // than the click itself.
    RunUntilIdle();
    EXPECT_EQ(2.4, refractionPainter()->refractiveIndex);
    EXPECT_EQ(2, refractionPainter()->flag);
    Item(menu, "no Refraction")->click();
    Item(menu, "Draw 'unvisible' inclusions")->click();
    RunUntilIdle();
    EXPECT_EQ(1.0, refractionPainter()->refractiveIndex);
    EXPECT_EQ(1, refractionPainter()->traceDepth);
}

TEST_F(FigureRowTest, TheDefosPictureLoads)
{
    ScreenBitmap* icon = LoadScreenBitmap(FIGURE_ROW_DEFOS_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getWidth(), 16);
    ReleaseScreenBitmap(icon);
}

}  // namespace figure_scene_object_test

namespace figure_readout_test {

// What goes in and what is expected, both angles in degrees. The normal need not have length 1, as
// the last two rows of the table show.
struct Case {
    DEVORU normal;
    double tilt, azimuth;
};

// Tilt is the angle from the z axis, negative for a normal that points down: (0, s, -s) gives -45.
// Azimuth is atan2(y, x) brought up by 360 when negative, so y = -0.1 gives about 354.29. Tiny
// negative angles are left alone, so that rounding noise does not print as nearly 360.
TEST(FigureReadOut, TiltAndAzimuthOfASideNormal)
{
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {DEVORU(0, 0, 1), 0, 0},            // facing up
        {DEVORU(0, 0, -1), 0, 0},
        {DEVORU(s, 0, s), 45, 0},
        {DEVORU(0, s, -s), -45, 90},
        {DEVORU(1, -1e-6, 0), 90, -1e-6 * 57.29577951308232},  // just below 0 stays negative
        {DEVORU(1, -0.1, 0), 90, 360 + std::atan2(-0.1, 1) * 57.29577951308232},
    };
    for (const Case& c : cases) {
        // The start values occur nowhere in the table, so an output that the function leaves
        // unwritten fails the comparison.
        double tilt = -1, azimuth = -1;
        SideTiltAndAzimuth(c.normal, &tilt, &azimuth);
        EXPECT_NEAR(c.tilt, tilt, 1e-9) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        EXPECT_NEAR(c.azimuth, azimuth, 1e-9) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
    }
    // The same normal that has tilt -45 above has slope 45 here: the slope carries no sign for
    // facing down.
    double slope = -1, azimuth = -1;
    SlopeAndAzimuth(DEVORU(0, s, -s), &slope, &azimuth);
    EXPECT_NEAR(45, slope, 1e-9);
    EXPECT_NEAR(90, azimuth, 1e-9);
    SlopeAndAzimuth(DEVORU(0, 0, -1), &slope, &azimuth);
    EXPECT_EQ(0, slope);
}

TEST(FigureReadOut, ASideFacingUpPrintsZerosAndOnlyTheChosenPartsAreShown)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(figure_panels::CubeFigure(1));
    cube->setName("Cube");
    // Side 1 of the cube faces +z.
    const BASIS identity;
    // The side number is printed from 1, so index 1 reads as Side (2). After the @ comes the
    // azimuth with two decimals, then the tilt with three; the escapes are the UTF-8 degree sign.
    EXPECT_EQ("Cube: Side (2), @ 0.00\xC2\xB0: 0.000\xC2\xB0",
              FacetReadOutText(*cube, 1, identity, FIGURE_OPTIONS_START, nullptr));
    EXPECT_EQ("Cube: ", FacetReadOutText(*cube, 1, identity, 1u << 26, nullptr));
    EXPECT_EQ("", FacetReadOutText(*cube, 1, identity, 1u << 28, nullptr)) << "cluster alone, side unmarked";
    // Giving a point adds the coordinates and the plane. The plane's fourth number is the offset
    // that makes normal times point plus offset zero: 1 * 1 - 1 = 0 for the top of a cube reaching
    // from -1 to 1.
    const DEVORU point(0, 0, 1);
    EXPECT_EQ("Side (2), @ 0.00\xC2\xB0: 0.000\xC2\xB0, Coord (0.000 0.000 1.000) plane (0.000000 0.000000 1.000000 -1.000)",
              FacetReadOutText(*cube, 1, identity, 1u << 27, &point));
}

// A scene that keeps the read-outs appended to its status and its claims;
// the holder plane is not levelled.
class StatusScene : public SCENE_PANEL {
public:
    int getValue(int id, int type, void* buffer) override
    {
        if (id == SCENE_VALUE_DRAW_BIT0 && type == PROPERTY_INT) {
            *static_cast<int*>(buffer) = 0;
            return 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    int setValue(int id, int type, void* buffer) override
    {
        // The buffer holds the address of a text pointer. The text is copied into a string, so the
        // test does not depend on how long the row keeps its own.
        if (id == 54 && type == PROPERTY_TEXT) {
            texts.emplace_back(*static_cast<const char**>(buffer));
            return 0;
        }
        // The comparison adds 1 for id 19 whatever the type. That id and the cursor are then
        // answered here with 0, and the remaining ids go on to the base class.
        claims += id == 19;
        return id == 19 || id == SCENE_VALUE_CURSOR ? 0 : SCENE_PANEL::setValue(id, type, buffer);
    }
    std::vector<std::string> texts;
    int claims = 0;
};

intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

TEST(FigureReadOut, ThePassOverASideAppendsItsReadOutAndClaimsThePass)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(figure_panels::CubeFigure(1));
    cube->setName("Cube");
    StatusScene scene;
    FigureSceneObject row;
    row.shown = cube.get();
    row.callback = &AnswerScene;
    row.callbackValue = &scene;
    SCENE_MOUSE_POINT mouse;
    mouse.x = -5;  // behind the stone, the ray towards the viewer
    mouse.z = 0.5;
    // The ray starts at x = -5 and crosses the cube, entering at the -x side and leaving at the +x
    // side. The read-out names the side it leaves by, which is the one the viewer sees: index 5,
    // printed as 6.
    EXPECT_EQ(1, row.showFacetInfo(mouse));
    ASSERT_EQ(1u, scene.texts.size());
    EXPECT_EQ("Cube: Side (6), @ 0.00\xC2\xB0: 90.000\xC2\xB0", scene.texts[0]) << "the side facing +x";
    EXPECT_EQ(1, scene.claims);
    // The station setting "Show 3D coordinates" adds the point and plane.
    auto* show = static_cast<int32_t*>(RegistryValue("Show 3D coordinates"));
    ASSERT_NE(nullptr, show);
    *show = 1;
    // An EXPECT rather than an ASSERT, so that the setting is put back to 0 on the next line even
    // when the pass fails. The value is reached through the registry and outlives this test.
    EXPECT_EQ(1, row.showFacetInfo(mouse));
    *show = 0;
    ASSERT_EQ(2u, scene.texts.size());
    EXPECT_NE(std::string::npos,
              scene.texts[1].find(", Coord (1.000 0.000 0.500) plane (1.000000 0.000000 0.000000 "))
        << scene.texts[1];
    // Drops the longer read-out so that one text is left; the counts of 1 below then show that
    // neither the miss nor the pass without indicators appended anything.
    scene.texts.pop_back();
    mouse.z = 3;
    // z = 3 lies above the cube, whose top is at 1. A miss still returns 1, so the result says
    // that the indicators are on, not that a side was found; with all three bits cleared it is 0.
    EXPECT_EQ(1, row.showFacetInfo(mouse)) << "a miss";
    EXPECT_EQ(1u, scene.texts.size());
    row.options &= ~(7u << 26);
    mouse.z = 0.5;
    EXPECT_EQ(0, row.showFacetInfo(mouse)) << "no indicator";
    EXPECT_EQ(1u, scene.texts.size());
}

}  // namespace figure_readout_test

namespace figure_menu_test {

using figure_scene_object_test::Item;

// Keeps the order of the menu, which lets a test look at the first entry. An item without text
// counts as an empty string; entries that are no MENU_ITEM are left out.
std::vector<std::string> Texts(MENU& menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu.getItemCount(); ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)))
            texts.emplace_back(item->getText() ? item->getText() : "");
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

class FigureMenuTest : public figure_panels::PanelTest {
protected:
    // The row and the menu end with this call, so the texts are returned as copies. No callback is
    // set: the panel menu can be filled for a row that has no owner.
    std::vector<std::string> menuOf(FIGURE_ENTRY* figure)
    {
        FigureSceneObject row;
        row.shown = figure;
        MENU menu(10, 10);
        row.fillPanelMenu(&menu);
        return Texts(menu);
    }
};

TEST_F(FigureMenuTest, EachKindOfFigureGetsItsOwnItems)
{
    std::unique_ptr<FIGURE_ENTRY> crystal(MakeCrystal8());
    std::unique_ptr<FIGURE_ENTRY> fragment(figure_panels::CubeFigure(1));
    std::unique_ptr<FIGURE_ENTRY> diamond(MakeDefaultBrilliantFigure());
    ASSERT_EQ(OCTAHEDRON_ENTRY_TYPE, crystal->getType());
    struct Case {
        FIGURE_ENTRY* figure;
        bool orientations, reset, polish;
    } const cases[] = {{crystal.get(), true, false, false},
                       {fragment.get(), false, true, false},
                       {diamond.get(), false, false, true}};
    // Each flag is compared in both directions, so an item that turns up for the wrong kind of
    // figure fails just like a missing one.
    for (const Case& c : cases) {
        const std::vector<std::string> texts = menuOf(c.figure);
        EXPECT_EQ(c.orientations, Has(texts, "Orientation 1+")) << c.figure->getType();
        EXPECT_EQ(c.orientations, Has(texts, "Orientation 3-")) << c.figure->getType();
        EXPECT_EQ(c.reset, Has(texts, "Reset basis")) << c.figure->getType();
        EXPECT_EQ(c.polish, Has(texts, "Polish Diamond Print Report (MS Word)")) << c.figure->getType();
        EXPECT_EQ(c.polish, Has(texts, "Polish Diamond Export...")) << c.figure->getType();
        for (const char* always : {"new Plane", "new Instrument", "new Group defect", "new Ellips defect",
                                   "Duplicate all", "Outside", "Move in plane", "Resize in object", "Colors"})
            EXPECT_TRUE(Has(texts, always)) << always;
    }
}

// The scene menu's "Polish Diamond Export..." of a diamond with a stone is
// enabled, and its browser writes the stone as a GemCad design that reads
// back, table first; a figure that is no diamond has it disabled.
TEST_F(FigureMenuTest, TheSceneMenuExportsADiamondsStone)
{
    std::unique_ptr<FIGURE_ENTRY> diamond(MakeDefaultBrilliantFigure());
    FigureSceneObject row;
    row.shown = diamond.get();
    MENU menu(10, 10);
    row.fillPanelMenu(&menu);
    MENU_ITEM* item = Item(menu, "Polish Diamond Export...");
    ASSERT_NE(nullptr, item);
    ASSERT_TRUE(item->isEnabled());
    MENU other(10, 10);
    PolishExportImportItems(&other, nullptr);
    ASSERT_NE(nullptr, Item(other, "Polish Diamond Export..."));
    EXPECT_FALSE(Item(other, "Polish Diamond Export...")->isEnabled());

    item->click();
    // The browser is looked for among the open panels straight after the click, so the click has
    // to open it at once. If several were open, the last in the list would be taken.
    FILE_BROWSER* browser = nullptr;
    for (OBJECT* p : panels())
        if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
            browser = b;
    ASSERT_NE(nullptr, browser);
    vt_test::TempFolder folder;
    std::string stored = folder.path();
    // The browser is given its folder with backslashes, while the file is read back below through
    // the path as TempFolder gives it.
    for (char& c : stored)
        if (c == '/')
            c = '\\';
    browser->setFolderText(stored.c_str());
    browser->selectType(0);
    // The name has no extension. The file is expected as Round.asc, so the first file type has to
    // supply the ending.
    browser->setNameText("Round");
    browser->okButton->click();
    GEMCAD_DESIGN back;
    ASSERT_TRUE(back.read(folder.file("Round.asc").c_str()));
    ASSERT_FALSE(back.tiers().empty());
    // An elevation of a quarter turn is the table, a facet lying flat on top, and the written
    // design has to begin with it.
    EXPECT_NEAR(back.tiers().front().elevation, M_PI / 2, 1e-9);
    std::string why;
    std::unique_ptr<POLYHEDRON> stone(back.makeStone(why));
    EXPECT_NE(nullptr, stone) << why;
}

TEST_F(FigureMenuTest, TheFirstPolishSubmenusOpenEmptyAndTheOtherReportsAreDisabled)
{
    std::unique_ptr<FIGURE_ENTRY> diamond(MakeDefaultBrilliantFigure());
    FigureSceneObject row;
    row.shown = diamond.get();
    MENU menu(10, 10);
    row.fillPanelMenu(&menu);
    for (const char* text : {"Polish Diamond Print Report (MS Word)", "Polish Diamond Open Report (MS Word)",
                             "Polish Diamond Export Report"}) {
        auto* sub = dynamic_cast<SUBMENU_ITEM*>(Item(menu, text));
        ASSERT_NE(nullptr, sub) << text;
        EXPECT_EQ(0, sub->itemFlags & MENU_ITEM_DISABLED) << text;
        // The submenu item itself is enabled, yet opening it gives no menu. A caller of
        // openSubmenu has to expect nullptr.
        EXPECT_EQ(nullptr, sub->openSubmenu()) << text << ": no report";
    }
    MENU_ITEM* others = Item(menu, "Polish Diamond Other Reports...");
    ASSERT_NE(nullptr, others);
    EXPECT_TRUE(others->itemFlags & MENU_ITEM_DISABLED);
    // rfind with start 0 can match nowhere but at the front, so this is a test for the prefix.
    EXPECT_EQ(0u, Texts(menu)[0].rfind("PANEL ", 0)) << "the figure's panels come first";
}

TEST_F(FigureMenuTest, APanelItemOfAFigureThatWentDoesNothing)
{
    // A plain pointer, because the test deletes the figure itself halfway through, while the menu
    // made for it is still alive.
    auto* diamond = MakeDefaultBrilliantFigure();
    FigureSceneObject row;
    row.shown = diamond;
    MENU menu(10, 10);
    row.fillPanelMenu(&menu);
    MENU_ITEM* panelItem = nullptr;
    for (int i = 0; i < menu.getItemCount() && !panelItem; ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)))
            if (item->getText() && std::strncmp(item->getText(), "PANEL ", 6) == 0)
                panelItem = item;
    ASSERT_NE(nullptr, panelItem);
    const size_t before = panels().size();
    // The row is detached before the delete, since its pointer would otherwise stay behind. The
    // reference the menu uses must turn null by itself when the figure goes, and the click then
    // has to open no panel.
    row.shown = nullptr;
    delete diamond;
    EXPECT_EQ(nullptr, MenuFigureRef().get());
    panelItem->click();
    RunUntilIdle();
    EXPECT_EQ(before, panels().size());
}

TEST_F(FigureMenuTest, AnOrientationItemTurnsAFigureAtTheIdentityToItsSpin)
{
    std::unique_ptr<FIGURE_ENTRY> crystal(MakeCrystal8());
    crystal->placed->placement = BASIS();
    FigureSceneObject row;
    row.shown = crystal.get();
    MENU menu(10, 10);
    row.fillPanelMenu(&menu);
    ASSERT_NE(nullptr, Item(menu, "Orientation 1+"));
    Item(menu, "Orientation 1+")->click();
    // The click leaves the placement as it was; the turn comes with the deferred work below.
    EXPECT_EQ(1.0, crystal->placed->placement.spin.w) << "deferred";
    RunUntilIdle();
    // A quaternion holds half the turning angle, so pi/8 stands for 45 degrees about z: w is about
    // 0.924 and z about 0.383. Absolute values are compared because q and -q are the same
    // rotation.
    const double c = std::cos(M_PI / 8), s = std::sin(M_PI / 8);
    const SPIN& q = crystal->placed->placement.spin;
    EXPECT_NEAR(c, std::fabs(q.w), 1e-9);
    EXPECT_NEAR(s, std::fabs(q.z), 1e-9);
    EXPECT_NEAR(0, q.x, 1e-9);
    EXPECT_NEAR(0, q.y, 1e-9);
}

}  // namespace figure_menu_test

namespace facet_marking_test {

using figure_scene_object_test::Item;

// A scene with a basis of its own, a hover sink and a user object.
class FacetScene : public SCENE_PANEL {
public:
    BASIS* getBasis() override { return &basis; }
    int getValue(int id, int type, void* buffer) override
    {
        // The sink collects the lines and labels of a hover pass, so that tests can read them
        // without any drawing.
        if (id == 60 && type == PROPERTY_POINTER) {
            *static_cast<LINE_LABEL_SINK**>(buffer) = &sink;
            return 0;
        }
        if (id == SCENE_VALUE_USER_OBJECT && type == PROPERTY_POINTER) {
            *static_cast<OBJECT**>(buffer) = user;
            return 0;
        }
        if (id == SCENE_VALUE_MOUSE_TOOL && type == PROPERTY_INT) {
            *static_cast<int*>(buffer) = tool;
            return 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    int setValue(int id, int type, void* buffer) override
    {
        if (id == SCENE_VALUE_MENU_CONTRIBUTOR) {
            auto* c = *static_cast<SCENE_MENU_CONTRIBUTOR**>(buffer);
            // The scene keeps the pointer after the call, so it takes a reference of its own. The
            // destructor gives each one back, and tests may look at the offered providers until
            // then.
            c->retain();
            offered.push_back(c);
            return 0;
        }
        // Counted before the early return, because these ids are answered here and do not reach
        // the base class.
        claims += id == 19;
        stops += id == SCENE_VALUE_STOP_DISPATCH;
        if (id == 19 || id == SCENE_VALUE_STOP_DISPATCH || id == SCENE_VALUE_MENU_OPENED)
            return 0;
        return SCENE_PANEL::setValue(id, type, buffer);
    }
    void refresh() override { ++refreshes; }
    ~FacetScene() override
    {
        for (SCENE_MENU_CONTRIBUTOR* c : offered)
            c->release();
    }
    BASIS basis;
    LINE_LABEL_LIST sink;
    OBJECT* user = nullptr;
    int claims = 0, stops = 0, refreshes = 0, tool = 0;
    std::vector<SCENE_MENU_CONTRIBUTOR*> offered;
};

// A user object that takes figures or refuses them.
struct Picker : OBJECT, SCENE_SELECTION_TOOL {
    // The answer is the same for any object, so a test switches between taking and refusing
    // through the accept field.
    bool accepts(OBJECT*) override { return accept; }
    void take(OBJECT* o) override { taken = o; }
    bool accept = true;
    OBJECT* taken = nullptr;
};

intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

class FacetTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        cube.reset(figure_panels::CubeFigure(1));
        cube->setName("Cube");
        row.shown = cube.get();
        row.callback = &AnswerScene;
        row.callbackValue = &scene;
    }
    void TearDown() override
    {
        RunUntilIdle();
        PanelTest::TearDown();
    }
    // The ray from behind the stone through (y, z), towards the viewer.
    SCENE_MOUSE_POINT at(double y, double z, const DEVORU& direction = DEVORU(1, 0, 0))
    {
        // The start lies five lengths of the direction back, so the ray passes through (0, y, z)
        // whatever the direction. The record is the fixture's own: the point stays usable after
        // the return, and a later change of record.flags reaches points already made.
        SCENE_MOUSE_POINT m;
        m.x = -5 * direction.x;
        m.y = y - 5 * direction.y;
        m.z = z - 5 * direction.z;
        m.direction = direction;
        m.record = &record;
        return m;
    }
    // The row holds plain pointers to the cube and the scene. Members are destroyed in reverse
    // order, so the row, declared after both, goes first.
    std::unique_ptr<POLYHEDRON_ENTRY> cube;
    FacetScene scene;
    FigureSceneObject row;
    SCENE_MOUSE_RECORD record;
};

TEST_F(FacetTest, MarkingAMarkedFacetReadsUnmarkAndRestoresTheFiguresColour)
{
    const int own = cube->placed->defaultColour;
    MENU menu(10, 10);
    ASSERT_EQ(1, row.fillFacetMenu(&menu, at(0, 0)));
    ASSERT_NE(nullptr, Item(menu, "Mark the facet"));
    ASSERT_NE(nullptr, Item(menu, "Set facet perpendicular to scene"));
    Item(menu, "Mark the facet")->click();
    EXPECT_EQ(row.markingColour(), cube->placed->sideColour(5)) << "the side facing +x";
    // A second menu is needed because the text is chosen when the menu is filled; the first one
    // would still offer to mark.
    MENU again(10, 10);
    row.fillFacetMenu(&again, at(0, 0));
    ASSERT_NE(nullptr, Item(again, "Unmark the facet"));
    Item(again, "Unmark the facet")->click();
    // Unmarking brings back the figure's default colour, which the side had before since it had
    // none of its own.
    EXPECT_EQ(own, cube->placed->sideColour(5));
    MENU none(10, 10);
    EXPECT_EQ(0, row.fillFacetMenu(&none, at(3, 3))) << "no side hit";
}

TEST_F(FacetTest, TheSideSelectionPaintsTheHitSideAndStopsTheDispatch)
{
    EXPECT_EQ(1, row.pickFacet(at(0, 0)));
    EXPECT_EQ(row.markingColour(), cube->placed->sideColour(5));
    EXPECT_EQ(1, scene.stops);
    // The ray at (3, 3) passes outside the cube and picks nothing. With the two selection bits
    // cleared, even the ray that hit a side before returns 0.
    EXPECT_EQ(0, row.pickFacet(at(3, 3)));
    row.options &= ~(3u << 24);
    EXPECT_EQ(0, row.pickFacet(at(0, 0))) << "selection off";
}

TEST_F(FacetTest, SetFacetPerpendicularTurnsTheSidesNormalOntoTheViewAxis)
{
    const double s = std::sqrt(0.5);
    // Looking down the z axis at the top side: it turns onto (1, 0, 0).
    MENU menu(10, 10);
    // The ray passes (0, 0.2, 0.1) and climbs as fast as it moves along x, so it leaves the cube
    // at (0.9, 0.2, 1). That is the top side, reached before x gets to 1.
    ASSERT_EQ(1, row.fillFacetMenu(&menu, at(0.2, 0.1, DEVORU(s, 0, s))));
    Item(menu, "Set facet perpendicular to scene")->click();
    // The turn goes into the scene's own basis and the cube is not asked: its top normal, carried
    // through that basis, has to come out as the view axis x.
    const DEVORU n = scene.basis.spin(DEVORU(0, 0, 1));
    EXPECT_NEAR(1, n.x, 1e-9);
    EXPECT_EQ(1, scene.refreshes);
}

TEST_F(FacetTest, TheHoverPassDrawsTheSilhouetteAndNameOrHandsTheFigureOver)
{
    Picker picker;
    scene.user = &picker;
    record.flags = 0x10;  // a move without Shift
    EXPECT_EQ(1, row.pickFigureForReadOut(at(0, 0)));
    EXPECT_EQ(cube.get(), picker.taken) << "no flag bit: handed to the user object";
    EXPECT_TRUE(scene.sink.lines.empty());
    // Shift (bit 0 or 1, the desktop sets 1) or bit 2.
    for (int bits : {1, 2 | 0x10, 4}) {
        SCOPED_TRACE(bits);
        // The picker and the sink are emptied for each round, so a result left over from the round
        // before cannot pass for a new one.
        picker.taken = nullptr;
        scene.sink.lines.clear();
        scene.sink.labels.clear();
        record.flags = static_cast<uint8_t>(bits);
        EXPECT_EQ(1, row.pickFigureForReadOut(at(0, 0)));
        EXPECT_EQ(nullptr, picker.taken);
        // Seen along x the cube's outline is a square, hence four lines. The low byte of a line's
        // colour is the palette index.
        EXPECT_EQ(4u, scene.sink.lines.size());
        ASSERT_FALSE(scene.sink.lines.empty());
        EXPECT_EQ(NearestPaletteIndex(255, 0, 0), scene.sink.lines[0].colour & 0xFF);
        ASSERT_EQ(1u, scene.sink.labels.size());
        EXPECT_EQ("Cube", scene.sink.labels[0].text);
    }
    // One claim from the pass that handed the figure over and one from each of the three rounds
    // that drew it.
    EXPECT_EQ(4, scene.claims);
    // record.flags is still 4 from the last round, one of the drawing cases. The pass nevertheless
    // gives 0, so a user object that refuses the figure also prevents the silhouette.
    picker.accept = false;
    EXPECT_EQ(0, row.pickFigureForReadOut(at(0, 0)));
    EXPECT_EQ(0, row.pickFigureForReadOut(at(3, 3)));
}

// A figure row of a scene panel on the memory surface: after a hover pass
// with Shift over the cube, the next refresh draws its silhouette in the
// red nearest (255, 0, 0) and its name at (10, 10) of the picture in the
// figure's colour.
class FigurePictureTest : public figure_panels::PanelTest {
protected:
    void TearDown() override
    {
        RunUntilIdle();
        PanelTest::TearDown();
        SetZoomSystem(nullptr);
    }
};

TEST_F(FigurePictureTest, AfterAShiftHoverTheRefreshShowsTheSilhouetteAndName)
{
    // Both types are registered before the panel is made, so that adding the cube below can give
    // it a FigureSceneObject row.
    RegisterScenePanelType();
    RegisterFigureSceneObject();
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    SCENE_VIEW_WINDOW* view = panel->view();
    // The transform is a copy: it is changed and then set back on the view. With a picture of 512
    // by 512 the middle is at 256, which is why pixel positions below have 256 taken off.
    VIEW_TRANSFORM t = view->viewTransform();
    t.setPictureRect(0, 0, 512, 512);
    t.setCapture(0, 0, 512, 512, 0);
    view->setViewTransform(t);
    view->photo.clear();
    view->placement = BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), 1, 0);
    // The placement was written directly into the field, so the view is told by hand that its
    // cached picture no longer fits.
    view->flags |= SCENE_VIEW_CACHE_STALE;
    CAMERA_SCENE_PANEL* scene = panel->scene();
    double length = 10;  // 25.6 pixels a unit
    scene->setValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &length);
    scene->setValue(SCENE_VALUE_PIXEL_Y, PROPERTY_DOUBLE, &length);
    // The cube (51 pixels across) about picture pixel (100, 60), in the
    // part of the picture the panel shows.
    SCENE_MOUSE_POINT middle;
    // Turns picture pixel (100, 60), given from the middle as (-156, -196), into a point of the
    // model. The cube then takes its y and z; x runs along the view and can stay 0.
    SceneModelPoint(scene, view->placement, 100 - 256, 60 - 256, &middle);
    std::unique_ptr<POLYHEDRON_ENTRY> cube(figure_panels::CubeFigure(1));
    cube->setName("Cube");
    const int green = NearestPaletteIndex(0, 255, 0), red = NearestPaletteIndex(255, 0, 0);
    cube->placed->defaultColour = green;
    cube->placed->placement = BASIS(SPIN().setIdentity(), DEVORU(0, middle.y, middle.z), 1, 7);
    ASSERT_NE(nullptr, dynamic_cast<FigureSceneObject*>(panel->addSceneObject(cube.get(), 0)));
    RepaintDesktop();
    panel->show(1);
    RunUntilIdle();
    const DesktopWindow* w = panel->getWindow();
    // Counts pixels of one palette colour in a rectangle of the picture, both corners included.
    // The picture starts 5 pixels right of and 69 below the window's corner.
    const auto count = [&](int colour, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += Pixel(w->left + 5 + x, w->top + 69 + y) == colour;
        return n;
    };
    EXPECT_EQ(0, count(red, 60, 20, 140, 100)) << "no silhouette before the pass";
    EXPECT_EQ(0, count(green, 10, 10, 60, 26)) << "no label before the pass";
    int x = 100 - 256, y = 60 - 256;
    scene->setValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, &x);
    scene->setValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, &y);
    SCENE_MOUSE_RECORD r{x, y, 0, 2};  // Shift, as the desktop sets it
    SCENE_MOUSE_RECORD* p = &r;
    // Setting the hover value with the address of the record pointer runs the pass over the rows.
    // The mouse position has to be set before it, in pixels from the middle.
    scene->setValue(SCENE_VALUE_MOUSE_HOVER, PROPERTY_POINTER, &p);
    // The refresh event draws what the pass left behind, and painting the damage then brings it to
    // the surface that Pixel reads. Without these steps the counts would still see the picture
    // from before.
    RaiseEvent(EVENT_QUEUE_REFRESH, nullptr);
    RunUntilIdle();
    PaintDesktopDamage();
    // The silhouette: the square's four sides, 51 pixels each.
    EXPECT_GT(count(red, 60, 20, 140, 100), 150);
    // The cube covers about 74 to 126 across and 34 to 86 down, so this rectangle lies well inside
    // it, and a filled shape would show up here.
    EXPECT_EQ(0, count(red, 90, 50, 110, 70)) << "only the outline";
    EXPECT_GT(count(green, 10, 10, 60, 26), 20) << "the name at (10, 10)";
    EXPECT_EQ(0, count(green, 10, 0, 60, 8)) << "not above it";
}

// Seen along x, the cube's silhouette is the outline of its back (-x)
// side: a ray at y 0.9 lies 0.1 from the edge at y 1, whose plane through
// the ray's direction is y = 1. A ray outside every edge's span finds none.
TEST(SilhouetteEdgePlane, TheNearestEdgeAcrossTheRayAndItsPlaneThroughTheRay)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(figure_panels::CubeFigure(1));
    PLANE plane;
    double distance = 0;
    ASSERT_GE(NearestSilhouetteEdgePlane(*cube, DEVORU(5, 0.9, 0), DEVORU(-1, 0, 0), &plane, &distance), 0);
    EXPECT_NEAR(0.1, distance, 1e-9);
    EXPECT_NEAR(1, plane.normal.y, 1e-9);
    // y = 1 written as normal (0, 1, 0) with offset -1. The opposite signs would describe the same
    // plane, so the sign of the offset is part of what is promised.
    EXPECT_NEAR(-1, plane.d, 1e-9) << "offset not positive";
    EXPECT_NEAR(0, plane.distance(DEVORU(-1, 1, 0.3)), 1e-9);
    // Placed twice as large and shifted by 3 along y: the same edge in
    // stone coordinates, twice as far.
    cube->placed->placement = BASIS(SPIN().setIdentity(), DEVORU(0, 3, 0), 2, 7);
    // In stone coordinates the ray is at 1.8 / 2 = 0.9 as before. The edge now lies at 3 + 2 = 5
    // and the ray at 4.8, so the distance comes back in scene units as 0.2.
    ASSERT_GE(NearestSilhouetteEdgePlane(*cube, DEVORU(5, 3 + 1.8, 0), DEVORU(-1, 0, 0), &plane, &distance), 0);
    EXPECT_NEAR(0.2, distance, 1e-9);
    EXPECT_NEAR(0, plane.distance(DEVORU(-2, 5, 1)), 1e-9);
    // The outputs may be null when just the result matters. -1 means that no edge lies across the
    // ray.
    EXPECT_EQ(-1, NearestSilhouetteEdgePlane(*cube, DEVORU(5, 30, 30), DEVORU(-1, 0, 0), nullptr, nullptr));
}

// Under the mouse tool a diamond's facet menu only offers the marking
// tool's provider: its side from 1, and the edge plane only within 15
// pixels of the silhouette; another figure's provider names the figure.
TEST_F(FacetTest, UnderTheMouseToolTheProviderCarriesTheEdgePlaneWithinFifteenPixels)
{
    std::unique_ptr<FIGURE_ENTRY> diamond(MakeDefaultBrilliantFigure());
    // With an empty name the provider has to fall back to the text noname, checked below.
    diamond->setName("");
    FigureSceneObject brilliant;
    brilliant.shown = diamond.get();
    brilliant.callback = &AnswerScene;
    brilliant.callbackValue = &scene;
    scene.tool = 1;
    // A ray from the side over the stone, near its outline: the first
    // outwards from the middle that meets a side and lies across an edge.
    SCENE_MOUSE_POINT m;
    int side = -1;
    PLANE plane;
    double distance = 0;
    // Walks outwards in steps of 0.01 and stops at the first ray that hits a side and has an edge
    // more than 0.001 away. A distance of nearly zero would make the pixel sizes worked out from
    // it below meaningless.
    for (double y = 0; y < 5 && side < 0; y += 0.01) {
        m = at(y, 0.01);
        if (brilliant.hitSide(m) >= 0 &&
            NearestSilhouetteEdgePlane(*diamond, DEVORU(m.x, m.y, m.z), -m.direction, &plane, &distance) >= 0 &&
            distance > 1e-3)
            side = brilliant.hitSide(m);
    }
    ASSERT_GE(side, 0) << "no point near the outline";
    for (const double pixels : {14.9, 15.1}) {
        SCOPED_TRACE(pixels);
        // Chooses the size of a pixel so that the same ray lies 14.9 or 15.1 pixels from the edge,
        // one on each side of the limit of 15.
        m.pixel = distance / pixels;
        const FACET_MENU_MESSAGE message = FacetMenuMessage(*diamond, side, m);
        EXPECT_EQ(side + 1, message.side);
        EXPECT_EQ(pixels < 15 ? 1 : 0, message.flags & 1);
        if (message.flags & 1) {
            // The distance of the origin from a plane is its offset, so this compares the offsets
            // of the two planes.
            EXPECT_NEAR(0, plane.distance(DEVORU(0, 0, 0)) - message.plane.distance(DEVORU(0, 0, 0)), 1e-12);
        }
    }
    MENU menu(10, 10);
    m.pixel = distance / 14;
    ASSERT_EQ(1, brilliant.fillFacetMenu(&menu, m));
    EXPECT_EQ(nullptr, Item(menu, "Mark the facet")) << "no marking items under the mouse tool";
    ASSERT_EQ(1u, scene.offered.size());
    auto* provider = dynamic_cast<FACET_MENU_PROVIDER*>(scene.offered[0]);
    ASSERT_NE(nullptr, provider);
    EXPECT_STREQ("noname", provider->name());
    EXPECT_EQ(side + 1, provider->message.side);
    EXPECT_EQ(1, provider->message.flags & 1);
    EXPECT_EQ(diamond.get(), provider->figure());

    MENU cubeMenu(10, 10);
    ASSERT_EQ(1, row.fillFacetMenu(&cubeMenu, at(0, 0)));
    ASSERT_EQ(2u, scene.offered.size());
    auto* other = dynamic_cast<FACET_MENU_PROVIDER*>(scene.offered[1]);
    ASSERT_NE(nullptr, other);
    EXPECT_STREQ("Cube", other->name());
    // For a figure that is no diamond the side stays 0, which cannot be mistaken for a real side
    // because those count from 1, and no edge plane is given.
    EXPECT_EQ(0, other->message.side);
    EXPECT_EQ(0, other->message.flags);
}

// Under the mouse tool a diamond's state carries 0x40 and a new placement
// is not told to the figure's change notifier; otherwise it is, and a cube
// never carries 0x40.
TEST_F(FacetTest, TheMouseToolMarksDiamondsAndKeepsPlacementsFromTheNotifier)
{
    std::unique_ptr<FIGURE_ENTRY> diamond(MakeDefaultBrilliantFigure());
    FigureSceneObject brilliant;
    brilliant.shown = diamond.get();
    brilliant.callback = &AnswerScene;
    brilliant.callbackValue = &scene;
    auto* notifier = new CHANGE_NOTIFIER(diamond.get());
    auto* listener = new CHANGE_LISTENER(notifier, nullptr, nullptr);
    // Static because the callback has no captures and could not reach a local variable. It keeps
    // its value between runs of the test, so it is set to 0 separately.
    static int heard;
    heard = 0;
    listener->setCallback([](void*, OBJECT*, OBJECT*, OBJECT*) { ++heard; });
    const BASIS moved(SPIN().setIdentity(), DEVORU(0, 0, 0.5), 1, 0);
    // The round with the tool comes first and the count is not reset in between: it stays 0 there
    // and reaches 1 in the second round. The placement itself is applied in both.
    for (int tool : {1, 0}) {
        SCOPED_TRACE(tool);
        scene.tool = tool;
        EXPECT_EQ(tool ? 0x40 : 0, brilliant.stateFlags() & 0x40);
        EXPECT_EQ(0, row.stateFlags() & 0x40) << "not a diamond";
        brilliant.applyPlacement(&moved);
        EXPECT_EQ(tool ? 0 : 1, heard);
        EXPECT_NEAR(0.5, diamond->placed->placement.shift.z, 1e-12);
    }
    // The listener goes before the notifier it is attached to, and both go before the diamond,
    // which is destroyed at the end of the test.
    delete listener;
    delete notifier;
}

// The current button's menu lists the other figures, each marked while the
// figure holds it as a child; choosing links it under the figure, choosing
// it marked unlinks it.
TEST_F(FacetTest, TheLinkMenuLinksAnotherFigureUnderTheFigureAndBack)
{
    std::unique_ptr<FIGURE_ENTRY> other(MakeDefaultBrilliantFigure());
    other->setName("Other");
    // The menu finds its figures under the root, so both are linked there first. They are unlinked
    // at the end, before their owners delete them, because the root outlives the test.
    LinkObjects(&FiguresRoot, cube.get());
    LinkObjects(&FiguresRoot, other.get());
    // The first round starts without a link and makes one, the second finds it and removes it. The
    // menu is filled anew each time, since the emphasis is set while filling.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        MENU menu(10, 10);
        FigureLinkMenu(&menu, cube.get());
        EXPECT_EQ(nullptr, Item(menu, "Cube")) << "not the figure itself";
        MENU_ITEM* item = Item(menu, "Other");
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(linked, (item->itemFlags & MENU_ITEM_EMPHASISED) != 0);
        item->click();
        EXPECT_EQ(!linked, FindLinkTo(cube.get(), other.get()) != nullptr);
    }
    UnlinkObjects(&FiguresRoot, cube.get());
    UnlinkObjects(&FiguresRoot, other.get());
}

TEST(MotorAlignment, TheSingleAxisTurnAboutZAndNoneAlongZ)
{
    MotorTarget t{};
    ASSERT_EQ(1, SingleAxisTarget(&t, DEVORU(1, 0, 0), DEVORU(0, 1, 0)));
    EXPECT_EQ(1, t.motor);
    EXPECT_NEAR(90, t.position, 1e-9);
    // The z part is dropped before the angle is taken: (0, 0.8, 0.6) becomes the y direction, and
    // from there to x is -90 degrees.
    ASSERT_EQ(1, SingleAxisTarget(&t, DEVORU(0, 0.8, 0.6), DEVORU(1, 0, 0)));
    EXPECT_NEAR(-90, t.position, 1e-9) << "laid into the xy plane";
    EXPECT_EQ(0, SingleAxisTarget(&t, DEVORU(0, 0, 1), DEVORU(1, 0, 0)));
    // An x part of 1e-10 still counts as lying along z. No turn about z can move such a direction,
    // so there is no target.
    EXPECT_EQ(0, SingleAxisTarget(&t, DEVORU(1e-10, 0, -1), DEVORU(1, 0, 0)));
    EXPECT_EQ(0, MotorAxesAvailable(nullptr, 0));
}

TEST(MotorAlignment, AMoveOfThreeTargetsShowsTwoAndDots)
{
    MotorTargetList list;
    EXPECT_EQ("Perpendicular to camera: <>", FigureMotorItemText("Perpendicular to camera", list));
    list.add(1, 12.5);
    EXPECT_EQ("X: <Rx 12.500>", FigureMotorItemText("X", list));
    list.add(2, -3);
    EXPECT_EQ("X: <Rx 12.500, Ry -3.000>", FigureMotorItemText("X", list));
    // The third target is not printed but replaced by the dots, so motor 4 leaves no name in the
    // text.
    list.add(4, 1);
    EXPECT_EQ("X: <Rx 12.500, Ry -3.000 ...>", FigureMotorItemText("X", list));
}

}  // namespace facet_marking_test
