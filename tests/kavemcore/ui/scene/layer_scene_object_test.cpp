// The layer's scene row: its drawer colours, the layer menu's holder plane
// commands (posted with a reference to the layer) and the factory.

#include "SceneHostSupport.h"
#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Device/StationState.h"
#include "Photo/SceneObjects.h"
#include "Photo/ZoomSystem.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/ScrollView.h"
#include "document/Layer.h"
#include "mainlib/Events.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Widgets.h"
#include "ui/painters/LayerPainters.h"
#include "ui/scene/LayerSceneObject.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Menu.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "document/FullBasis.h"
#include "ui/desktop/UndoHistories.h"
#include "crystal/UndoHistory.h"
#include "Photo/ScenePanels.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/ChangeNotifiers.h"
#include "ui/scene/LayerHandleOverlay.h"
#include "mainlib/BusyCursor.h"
#include "Device/MarkingPanelView.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace layer_scene_test {
using scene_host_support::ShownObjects;

// Lets posted commands run. Many tests check the state once before this call and once after it,
// which proves that the click only queued the work.
void RunLayerCalls()
{
    loop_test::TurnRunner().run(10);
}

// The layer factory, registered once per test program as at engine
// start-up (a factory cannot be taken back).
void RegisterLayerFactoryOnce()
{
    // Asking for an object of the type shows whether the factory is known already; the probe
    // object is of no further use and is deleted at once.
    if (SCENE_OBJECT* registered = CreateSceneObjectByType(LAYER_SCENE_OBJECT_TYPE))
        delete registered;
    else
        RegisterLayerSceneObjects();
}

// A global because the listener is a plain function. Its address also serves as the key under
// which the listener is added and removed.
int g_holderEvents = 0;

void CountHolderEvent(void*, void*)
{
    ++g_holderEvents;
}

// Gives each test a fresh layer without a figure and a row that shows it, with no host panel and
// no scene. The holder plane is state shared by the whole process, so it is saved before a test
// and put back after it.
class LayerRow : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        figure_panels::PanelTest::SetUp();
        // Copies the four doubles of the holder plane out of the registry, 32 bytes, since several
        // tests overwrite them in place.
        std::memcpy(saved, RegistryValue("CurrentHolder"), sizeof saved);
        g_holderEvents = 0;
        AddEventListener(7953, &g_holderEvents, &CountHolderEvent);
        layer.reset(new OBJECT_LAYER);
        row.shown = layer.get();
    }
    void TearDown() override
    {
        // Must name the same event and the same address as the call in SetUp, or the listener
        // would stay registered into the next test.
        RemoveEventListener(7953, &g_holderEvents);
        std::memcpy(RegistryValue("CurrentHolder"), saved, sizeof saved);
        // The row is a member and lives on past this call, so it lets go of the layer before the
        // base fixture is taken down.
        row.shown = nullptr;
        figure_panels::PanelTest::TearDown();
    }

    // Clicks the layer menu's item of this text.
    void choose(const char* text)
    {
        // This menu dies when the function returns, before the caller runs the queue. A posted
        // command therefore has to carry what it needs by itself and cannot lean on the menu or
        // its items.
        MENU menu(10, 10);
        FillLayerMenu(&menu, &row);
        for (int i = 0; i < menu.getItemCount(); ++i) {
            auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i));  // separators are no items
            if (item && item->getText() && std::strcmp(item->getText(), text) == 0) {
                // Calls the item's callback directly with its argument, without going through
                // click().
                item->callback(item->itemArgument);
                return;
            }
        }
        // Records a failure but does not stop the test, so the caller's later checks still run and
        // may fail as well.
        ADD_FAILURE() << "no item " << text;
    }

    double saved[4] = {};
    std::unique_ptr<OBJECT_LAYER> layer;
    LayerSceneObject row;
};

// A normal with negative z is turned by negating all four numbers: (0, 0, -1) with 2 becomes (0,
// 0, 1) with -2, the same plane facing up. The second case has z = 0.8, already up, and is stored
// unchanged. Each copy must send exactly one holder event, counted from the reset at the top of
// the round.
TEST_F(LayerRow, CopyValueToHolderPlaneTurnsADownwardPlaneUpAndTellsTheStation)
{
    struct Case {
        DEVORU normal;
        double d;
        double row[4];
    } cases[] = {
        {DEVORU(0, 0, -1), 2, {0, 0, 1, -2}},
        {DEVORU(0.6, 0, 0.8), 3, {0.6, 0, 0.8, 3}},
    };
    for (const Case& c : cases) {
        layer->plane2 = PLANE(c.normal, c.d);
        g_holderEvents = 0;
        choose("Copy value to holder plane");
        EXPECT_EQ(g_holderEvents, 0) << "runs from the queue";
        RunLayerCalls();
        const double* stored = static_cast<const double*>(RegistryValue("CurrentHolder"));
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(stored[i], c.row[i]) << c.d << " " << i;
        EXPECT_EQ(g_holderEvents, 1);
    }
}

// The holder row (0, 0, 2, 4) has a normal of length 2; brought to unit length and facing up it is
// (0, 0, 1) with 2, which the second plane takes. The first plane follows at the old thickness
// without its sign: 2 - 1.5 = 0.5 for both t = 1.5 and t = -1.5.
TEST_F(LayerRow, SetAsHolderPlaneKeepsTheThicknessOnTheFirstPlane)
{
    for (double t : {1.5, -1.5}) {
        const double holderRow[4] = {0, 0, 2, 4};  // plane (0, 0, -1), -2
        SetHolderPlane(holderRow);
        // Both planes start facing along x, so the expected z normals can come only from the
        // command.
        layer->plane1 = PLANE(DEVORU(1, 0, 0), 0.25);
        layer->plane2 = PLANE(DEVORU(1, 0, 0), 0.25 + t);
        choose("Set as holder plane");
        EXPECT_DOUBLE_EQ(layer->plane2.d, 0.25 + t) << "runs from the queue";
        RunLayerCalls();
        EXPECT_DOUBLE_EQ(layer->plane2.normal.z, 1) << t;
        EXPECT_DOUBLE_EQ(layer->plane2.d, 2) << t;
        EXPECT_DOUBLE_EQ(layer->plane1.normal.z, 1) << t;
        EXPECT_DOUBLE_EQ(layer->plane1.d, 0.5) << t;
    }
}

// Both commands are queued while the layer exists and run after it is gone. They hold a reference
// that empties with the layer, so neither the stored plane nor the event count changes.
TEST_F(LayerRow, HolderCommandsForADeletedLayerDoNothing)
{
    const double holderRow[4] = {0, 0, 2, 4};
    SetHolderPlane(holderRow);
    choose("Copy value to holder plane");
    choose("Set as holder plane");
    row.shown = nullptr;
    layer.reset();
    RunLayerCalls();
    // Compares bytes, so even a rewrite of the plane in normalised form, such as (0, 0, 1, 2),
    // would be noticed.
    EXPECT_EQ(std::memcmp(RegistryValue("CurrentHolder"), holderRow, sizeof holderRow), 0);
    EXPECT_EQ(g_holderEvents, 0);
}

TEST_F(LayerRow, MenuOrder)
{
    MENU menu(10, 10);
    FillLayerMenu(&menu, &row);
    std::vector<std::string> texts;
    for (int i = 0; i < menu.getItemCount(); ++i) {
        const auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i));  // separators are no items
        if (const char* text = item ? item->getText() : nullptr)
            texts.push_back(text);
    }
    const std::vector<std::string> expected{"Control panel",
                                            "Set layer position by handle",
                                            "Revert",
                                            "Make large piece",
                                            "Make small piece",
                                            "Cutting for 2 pieces",
                                            "Cutting for 1 piece",
                                            "Cutting layer",
                                            "Set as holder plane",
                                            "Copy value to holder plane",
                                            "Set as focal plane"};
    // Items with an empty text are left out of the comparison; the order and number of the
    // remaining ones must match exactly.
    std::vector<std::string> named;
    for (const std::string& t : texts)
        if (!t.empty())
            named.push_back(t);
    EXPECT_EQ(named, expected);
}

// At rest the drawer paints the two parts in the layer's second and third colour. Once the row is
// current with refraction on, both take the first colour, and the part painters get it too along
// with style bit 1. Leaving the current state brings the resting colours back.
TEST_F(LayerRow, CurrentWithRefractionColoursTheDrawerWithTheLayerColourTwice)
{
    // Three different values, so that a mixed-up pair of colours cannot pass.
    layer->colour1 = 11;
    layer->colour2 = 22;
    layer->colour3 = 33;
    std::unique_ptr<LAYER_DRAWER> drawer(static_cast<LAYER_DRAWER*>(row.makeDrawer(nullptr)));
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->colour1, 22);
    EXPECT_EQ(drawer->colour2, 33);
    // Part painters by hand: the layer has no figure.
    drawer->painter->first.reset(new SECTION_PAINTER(layer.get(), &layer->section1, 0));
    drawer->painter->second.reset(new SECTION_PAINTER(layer.get(), &layer->section2, 0));
    // The row only borrows the drawer here; the unique_ptr keeps owning it. That is why the row's
    // pointer is cleared before the test ends.
    row.drawer = drawer.get();
    row.layerFlags = LAYER_SCENE_REFRACTION;
    row.setCurrent(true);
    EXPECT_EQ(drawer->colour1, 11);
    EXPECT_EQ(drawer->colour2, 11);
    EXPECT_EQ(drawer->painter->first->colour, 11);
    EXPECT_EQ(drawer->painter->first->style & 1, 1);
    EXPECT_EQ(drawer->painter->second->style & 1, 1);
    row.setCurrent(false);
    EXPECT_EQ(drawer->colour1, 22);
    row.drawer = nullptr;
}

TEST_F(LayerRow, RefractionMenuPostsTheSwitch)
{
    MENU menu(10, 10);
    FillRefractionMenu(&menu, &row);
    // Asserted before the two unchecked casts, which need both entries to be there.
    ASSERT_EQ(menu.getItemCount(), 2);
    auto* plain = static_cast<MENU_ITEM*>(menu.getItem(0));
    auto* refracted = static_cast<MENU_ITEM*>(menu.getItem(1));
    EXPECT_STREQ(plain->getText(), "No Refraction");
    // Bit 1 marks the choice in force: with refraction off it sits on the plain item and not on
    // the other.
    EXPECT_EQ(plain->itemFlags & 1, 1);
    EXPECT_EQ(refracted->itemFlags & 1, 0);
    refracted->callback(refracted->itemArgument);
    EXPECT_EQ(row.layerFlags, 0u);
    RunLayerCalls();
    EXPECT_EQ(row.layerFlags, LAYER_SCENE_REFRACTION);
}

// The return value is the answer to "is the row current", not a sign of success: the identity is
// written even when it is false.
TEST_F(LayerRow, PlacementQueryIsTheIdentityAndAnswersTheCurrentBit)
{
    // Starts from a basis that differs from the identity in spin, shift, scale and flags, so a
    // query that left it untouched would fail.
    BASIS out(SPIN(DEVORU(0, 0, 1), 1.0), DEVORU(1, 2, 3), 2, 5);
    EXPECT_FALSE(row.getPlacement(out));
    EXPECT_DOUBLE_EQ(out.scale, 1);
    EXPECT_DOUBLE_EQ(out.shift.x, 0);
    EXPECT_EQ(out.flags, 0);
    row.setCurrent(true);
    EXPECT_TRUE(row.getPlacement(out));
}

TEST_F(LayerRow, TheFactoryMakesALayerRowForALayer)
{
    RegisterLayerFactoryOnce();
    // The caller owns the made row, while the layer it shows stays with the fixture.
    std::unique_ptr<SCENE_OBJECT> made(CreateSceneObjectFor(layer.get()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getType(), 8451);
    EXPECT_EQ(made->shown, layer.get());
}

// Records the kinds of owner calls in the order they arrive, so that a test can check the sequence
// of a removal.
intptr_t NoteKind(SCENE_OBJECT*, void* user, void*, int kind)
{
    static_cast<std::vector<int>*>(user)->push_back(kind);
    return 0;
}

struct Box {
    Control* control;
    Gr_box box;
};

void CollectBox(Control* control, const Gr_box& box, void* user)
{
    static_cast<std::vector<Box>*>(user)->push_back({control, box});
}

// Follows the row's buttons from their layout to the removal. The boxes start 130 pixels right of
// stripLeft and step by 26: 2 + 130 = 132, then 158, 184 and 210. Each is 23 wide, which leaves a
// gap of 3, and runs from stripTop 40 down to 59.
TEST_F(LayerRow, TheRowsControlsSitAtTheirBoxesAndTheRemoveButtonTakesTheRowAway)
{
    SYSTEM_PANEL host(0, 0, 300, 100);
    std::vector<int> kinds;
    // On the heap and without a smart pointer, because the queued removal ends with the object
    // deleting itself.
    auto* object = new LayerSceneObject;
    object->shown = layer.get();
    object->callback = &NoteKind;
    object->callbackValue = &kinds;
    object->stripLeft = 2;
    object->stripTop = 40;
    object->createControls(&host);
    ASSERT_TRUE(object->activeToggle && object->currentButton && object->removeButton && object->panelButton);
    std::vector<Box> boxes;
    object->forEachControlRect(&CollectBox, &boxes);
    ASSERT_EQ(boxes.size(), 4u);
    const int lefts[4] = {132, 158, 184, 210};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes[i].box.left, lefts[i]) << i;
        EXPECT_EQ(boxes[i].box.top, 40) << i;
        EXPECT_EQ(boxes[i].box.right, lefts[i] + 23) << i;
        EXPECT_EQ(boxes[i].box.bottom, 59) << i;
    }
    EXPECT_EQ(boxes[2].control, object->removeButton);
    EXPECT_EQ(object->panelButton->contextMenuFill, &FillLayerMenu);
    EXPECT_EQ(object->activeToggle->contextMenuFill, &FillRefractionMenu);

    // The remove button's hover icon, then its resting one.
    ScreenBitmap* hot = LoadScreenBitmap("System\\RemoS1.bmp");
    ScreenBitmap* cold = LoadScreenBitmap("System\\RemoS0.bmp");
    ASSERT_TRUE(hot && cold);
    object->removeButton->fire(CONTROL_MOUSE_ENTER, nullptr);
    ASSERT_TRUE(object->removeButton->getPicture());
    EXPECT_EQ(object->removeButton->getPicture()->bitmap, hot);
    object->removeButton->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_EQ(object->removeButton->getPicture()->bitmap, cold);
    ReleaseScreenBitmap(hot);
    ReleaseScreenBitmap(cold);

    // A click queues the removal: owner kinds 4 (the drawer out), 1, 6, 5,
    // and the object deletes itself.
    OBJECT_REF ref(object);
    object->removeButton->click();
    EXPECT_TRUE(ref.get());
    RunLayerCalls();
    EXPECT_EQ(ref.get(), nullptr);
    // Kind 5 has to be the last call the owner hears.
    EXPECT_EQ(kinds.back(), 5);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), 6), kinds.end());
}

// In a real scene panel the remove button keeps its place relative to the strip: 130 + 2 * 26 =
// 182 from stripLeft, measured in the overlay view. A click followed by a run of the queue leaves
// the panel without objects.
TEST_F(LayerRow, InTheScenePanelTheRowSitsInTheObjectColumnAndItsRemoveButtonTakesItAway)
{
    RegisterScenePanelType();
    RegisterLayerFactoryOnce();
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    SCENE_OBJECT* object = panel->addSceneObject(layer.get(), 0);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->getType(), LAYER_SCENE_OBJECT_TYPE);
    // This row hides the fixture's member of the same name; the checks below concern the one the
    // panel made.
    auto* row = static_cast<LayerSceneObject*>(object);
    ASSERT_TRUE(row->removeButton);
    Gr_box box{};
    ASSERT_TRUE(panel->overlayView()->getChildRect(row->removeButton, &box));
    EXPECT_EQ(box.left, row->stripLeft + 182);
    row->removeButton->click();
    RunLayerCalls();
    EXPECT_TRUE(ShownObjects(panel).empty());
    // Leaves no zoom system set for the tests that follow.
    SetZoomSystem(nullptr);
}

// A layer dropped on a new scene panel: its row shows whole above the
// strip pane's scroll bar, the scene view above keeping its room.
TEST_F(LayerRow, ADroppedLayersRowShowsWholeAboveTheStripsScrollBar)
{
    RegisterScenePanelType();
    RegisterLayerFactoryOnce();
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    SCROLL_VIEW* strips = panel->overlayView();
    // The precondition of the test: before the row arrives the pane is too low, so the later
    // height has to come from adding it.
    ASSERT_LT(strips->viewportHeight(), 27);  // the horizontal bar takes its 16 pixels
    SCENE_OBJECT* row = panel->addSceneObject(layer.get(), 0);
    ASSERT_TRUE(row);
    // Top and bottom are both part of the strip, hence the 1: rows 40 to 59 would give 20.
    const int height = row->stripBottom - row->stripTop + 1;
    ASSERT_GT(height, 11);
    // The pane must grow to the row's height plus 4, and the two checks after it make sure that
    // the row also lies inside the scrolled range.
    EXPECT_GE(strips->viewportHeight(), height + 4);
    EXPECT_LE(strips->visible.top, row->stripTop);
    EXPECT_GE(strips->visible.bottom, row->stripBottom);
    EXPECT_GE(panel->view()->height(), 32);
    PANEL::destroy(panel);
    SetZoomSystem(nullptr);
}

// A scene for the row's commands: the mouse-tool mode (value 58), no
// manual-tools worker (value 65 refused), a picture, and the objects it
// was asked to show and link.
class TestScene : public SCENE_PANEL {
public:
    // A handle that does no more than count. Showing adds 1 and hiding adds 0, and value requests
    // are refused with 1. The back pointer is not owned, so the scene has to outlive the handle.
    struct Shown : SCENE_HANDLE {
        explicit Shown(TestScene* scene) : scene(scene) {}
        int isVisible() override { return 0; }
        void setVisible(int on) override { scene->madeVisible += on; }
        int isSelected() override { return 0; }
        void setSelected(int) override {}
        OBJECT* engineObject() override { return nullptr; }
        int getValue(int, int, void*) override { return 1; }
        int setValue(int, int, void*) override { return 1; }
        TestScene* scene;
    };
    ~TestScene() override
    {
        // Gives back the reference that setValue took for each contributor it kept.
        for (SCENE_MENU_CONTRIBUTOR* c : contributors)
            c->release();
    }
    // Returns 0 when the value was answered and 1 when it is refused; ids not handled here go on
    // to the base class.
    int getValue(int id, int type, void* buffer) override
    {
        if (id == SCENE_VALUE_MOUSE_TOOL && type == PROPERTY_INT) {
            *static_cast<int*>(buffer) = mouseTool;
            return 0;
        }
        if (id == SCENE_VALUE_MANUAL_TOOLS)
            return 1;
        // The list is converted to its base LINE_LABEL_SINK before it becomes a void pointer,
        // because the reader can only cast back to exactly the type that went in. Without a list
        // the request falls through to the base class.
        if (id == SCENE_VALUE_HOVER_SINK && type == PROPERTY_POINTER && hover) {
            *static_cast<void**>(buffer) = static_cast<LINE_LABEL_SINK*>(hover);
            return 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    int setValue(int id, int type, void* buffer) override
    {
        if (id == SCENE_VALUE_ADD_OBJECT && type == PROPERTY_POINTER) {
            // The scene becomes the owner of the object handed in, and an object linked earlier is
            // deleted by the reset.
            linked.reset(*static_cast<OBJECT**>(buffer));
            return 0;
        }
        if (id == 54 && type == PROPERTY_TEXT) {
            // Appended and not replaced, so a second text in one step would show up; tests clear
            // the string between cases.
            status += *static_cast<const char**>(buffer);
            return 0;
        }
        if (id == SCENE_VALUE_CURSOR) {
            cursor = *static_cast<void**>(buffer);
            ++cursors;
            return 0;
        }
        if (id == SCENE_VALUE_CLAIM) {
            ++claims;
            return 0;
        }
        if (id == SCENE_VALUE_MENU_CONTRIBUTOR && takesContributors) {
            auto* c = *static_cast<SCENE_MENU_CONTRIBUTOR**>(buffer);
            // Takes its own reference, so the contributor stays usable after the caller drops the
            // one it holds.
            c->retain();
            contributors.push_back(c);
            return 0;
        }
        if (id == SCENE_VALUE_STOP_DISPATCH) {
            ++stops;
            return 0;
        }
        return SCENE_PANEL::setValue(id, type, buffer);
    }
    BASIS* getBasis() override { return basis.get(); }
    OBJECT* getPicture() override { return picture; }
    // Notes the name and type it was asked for even when it then refuses. A handle is made only if
    // creation was requested and the test lets the scene show objects; the caller receives a new
    // one each time.
    SCENE_HANDLE* findSceneObjects(OBJECT* object, int create) override
    {
        asked = object ? object->getName() : "";
        askedType = object ? object->getType() : 0;
        return create && shows ? new Shown(this) : nullptr;
    }

    int mouseTool = 0;
    bool shows = true;
    OBJECT* picture = nullptr;
    std::string asked;
    int askedType = 0;
    int madeVisible = 0;
    std::unique_ptr<OBJECT> linked;
    // The mouse read-outs: status text (value 54), cursors (40), claims
    // (19), stops (56), the hover list (60) and the contributors (71).
    std::string status;
    void* cursor = nullptr;
    int cursors = 0;
    int claims = 0;
    int stops = 0;
    LINE_LABEL_LIST* hover = nullptr;
    bool takesContributors = true;
    std::vector<SCENE_MENU_CONTRIBUTOR*> contributors;
    std::unique_ptr<BASIS> basis;
};

// Fills in the scene for the owner query and leaves the data alone for other kinds; the row asks
// through this instead of a host panel.
intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

// Adds the recording scene to the row fixture, so that commands which need a scene can run without
// a panel.
class LayerRowInScene : public LayerRow {
protected:
    void SetUp() override
    {
        LayerRow::SetUp();
        row.callback = &AnswerScene;
        row.callbackValue = &scene;
    }
    void TearDown() override
    {
        // The scene belongs to this derived class and is destroyed before the row in the base
        // class, so the row must lose its way to the scene first.
        row.callback = nullptr;
        LayerRow::TearDown();
    }
    TestScene scene;
};

// The menu command is queued, while StartLayerTuning called directly acts at once and returns 1.
// Either way the scene is asked for an object named "Tune: " plus the layer's name, the handle is
// made visible, and the tuning object ends up linked to the scene.
TEST_F(LayerRowInScene, SetLayerPositionByHandleShowsATuningObjectOfTheLayer)
{
    layer->setName(nullptr);
    choose("Set layer position by handle");
    EXPECT_EQ(scene.askedType, 0) << "runs from the queue";
    RunLayerCalls();
    EXPECT_EQ(scene.askedType, 8203);
    EXPECT_EQ(scene.asked, "Tune: ") << "an unnamed layer";
    EXPECT_EQ(scene.madeVisible, 1);
    ASSERT_TRUE(scene.linked);
    auto* tuning = dynamic_cast<LAYER_TUNING_OBJECT*>(scene.linked.get());
    ASSERT_TRUE(tuning);
    EXPECT_EQ(tuning->layer(), layer.get());
    EXPECT_TRUE(IsLayerTuningObject(tuning));

    layer->setName("Saw");
    EXPECT_EQ(StartLayerTuning(&row), 1);
    EXPECT_EQ(scene.asked, "Tune: Saw");

    // A scene that shows no tuning object keeps none; no scene, no layer: 0.
    scene.linked.reset();
    scene.shows = false;
    EXPECT_EQ(StartLayerTuning(&row), 0);
    EXPECT_FALSE(scene.linked);
    // Without the callback the row finds no scene, which also has to end in 0 and not in a call
    // through null.
    row.callback = nullptr;
    EXPECT_EQ(StartLayerTuning(&row), 0);
}

// These two commands refer to the row and not to the layer. The row is deleted between the click
// and the run while its layer lives on, so it is the reference to the row that has to stop them.
TEST_F(LayerRowInScene, RowCommandsQueuedForADeletedRowDoNothing)
{
    auto* gone = new LayerSceneObject;
    gone->shown = layer.get();
    gone->callback = &AnswerScene;
    gone->callbackValue = &scene;
    MENU menu(10, 10);
    FillLayerMenu(&menu, gone);
    for (const char* text : {"Set layer position by handle", "Set as focal plane"})
        menu.findItem(text)->click();
    delete gone;
    RunLayerCalls();
    EXPECT_EQ(scene.askedType, 0);
    EXPECT_FALSE(scene.linked);
}

// Planes satisfy normal . p + d = 0. The camera's x axis is (0, 1, 0) in the world and it stands
// at (0, 3, 0), so d = -3. Both planes end up there, so the thickness of 1 they had (6 - 5)
// becomes 0.
TEST_F(LayerRowInScene, SetAsFocalPlanePutsBothPlanesAcrossTheCamerasXAxis)
{
    // The camera turned a quarter about z: its x axis is the world y axis.
    BASIS camera(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(0, 3, 0), 1, 0);
    auto* position = new FULL_BASIS(camera);
    struct Photo : OBJECT {
    } photo;
    LinkObjects(&photo, position);
    layer->plane1 = PLANE(DEVORU(1, 0, 0), 5);
    layer->plane2 = PLANE(DEVORU(1, 0, 0), 6);

    choose("Set as focal plane");  // no picture yet: nothing
    RunLayerCalls();
    EXPECT_DOUBLE_EQ(layer->plane1.d, 5);

    scene.picture = &photo;
    choose("Set as focal plane");
    EXPECT_DOUBLE_EQ(layer->plane1.d, 5) << "runs from the queue";
    RunLayerCalls();
    for (const PLANE* p : {&layer->plane1, &layer->plane2}) {
        // A tolerance is needed because the cosine of M_PI / 2 is not exactly zero in floating
        // point.
        EXPECT_NEAR(p->normal.x, 0, 1e-12);
        EXPECT_NEAR(p->normal.y, 1, 1e-12);
        EXPECT_NEAR(p->normal.z, 0, 1e-12);
        EXPECT_NEAR(p->d, -3, 1e-12);
    }
    // Deleted by hand while the photo it is linked to still exists.
    delete position;
}

// Goes through the three outcomes of a placement change: moved without an undo step, moved with
// one undo step and one notification, and refused with nothing changed. Moving up by 0.5 lowers d
// by 0.5, since normal . p + d = 0 must hold at the raised points; two moves give d1 - 1.0.
TEST_F(LayerRowInScene, PlacementChangesMoveTheLayerAndAFailedOneChangesNothing)
{
    std::unique_ptr<POLYHEDRON_ENTRY> figure(figure_panels::CubeFigure(1));
    auto* owned = new OBJECT_LAYER(figure.get());
    row.shown = owned;
    const double d1 = owned->plane1.d;
    UNDO_HISTORY* history = GetUndoHistory();
    const int entries = history->count();

    // The mouse-tool mode without a manual-tools worker still moves it, with
    // no undo step.
    scene.mouseTool = 1;
    const BASIS up(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0.5), 1, 0);
    row.applyPlacement(&up);
    EXPECT_NEAR(owned->plane1.d, d1 - 0.5, 1e-12);
    EXPECT_EQ(history->count(), entries);

    // Otherwise one undo step, told to the layer's change notifier; a
    // change that gives no finite planes none.
    auto* notifier = new CHANGE_NOTIFIER(owned);
    auto* listener = new CHANGE_LISTENER(notifier, nullptr, nullptr);
    // Static, because the callback below captures nothing and can reach only such a variable. It
    // keeps its value between runs and is therefore set to 0 here.
    static int heard;
    heard = 0;
    listener->setCallback([](void*, OBJECT* source, OBJECT*, OBJECT*) { heard += IsLayer(source); });
    scene.mouseTool = 0;
    row.applyPlacement(&up);
    EXPECT_NEAR(owned->plane1.d, d1 - 1.0, 1e-12);
    EXPECT_EQ(history->count(), entries + 1);
    EXPECT_EQ(heard, 1);
    // The NaN in the shift would make both plane offsets NaN. Both modes must refuse it, with the
    // planes, the undo count and the notifications left as they were.
    const BASIS broken(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, NAN), 1, 0);
    for (int mode : {0, 1}) {
        scene.mouseTool = mode;
        row.applyPlacement(&broken);
        EXPECT_NEAR(owned->plane1.d, d1 - 1.0, 1e-12) << mode;
        EXPECT_EQ(history->count(), entries + 1) << mode;
    }
    EXPECT_EQ(heard, 1);
    // Removes the undo step recorded for this layer before the layer is deleted further down.
    history->clear();
    // The row goes back to the fixture's layer before the local one disappears; then listener,
    // notifier and layer are deleted in the reverse order of their making.
    row.shown = layer.get();
    delete listener;
    delete notifier;
    delete owned;
}

// A row of pure red without its drawer on an edit panel, its controls
// placed at their boxes as a scene column places them.
struct RedRow : SCENE_CONTROL {
    // The colour is packed with red in bits 16 to 23 and blue in the low byte, unlike the layer
    // colours, which are palette indices.
    RedRow() { colour = 0x00FF0000; flags = 0; }
    int getType() const override { return 8456; }
};

void PlaceAtBox(Control* control, const Gr_box& box, void*)
{
    // The box is set before the control is attached, so that it comes onto the window in its final
    // place.
    control->setBox(box);
    control->attach();
}

// Checks real pixels of the painted desktop. The colour box shows the row's colour darkened at
// rest, 178 for 255, and at full strength while the pointer is over it; a new row colour appears
// at the next repaint. The hovered remove icon is then compared pixel by pixel with its bitmap.
TEST_F(LayerRow, OnTheMemorySurfaceTheRowShowsItsControlsTheColourBoxAndTheHoveredRemoveIcon)
{
    auto* host = new EDIT_PANEL(nullptr, 20, 20, 300, 100, "Rows");
    RedRow red;
    red.stripLeft = 2;
    red.stripTop = 40;
    red.createControls(host);
    ASSERT_TRUE(red.objectCombo && red.activeToggle && red.removeButton);
    red.forEachControlRect(&PlaceAtBox, nullptr);
    std::vector<int> lefts;
    red.forEachControl([](Control* c, void* out) { static_cast<std::vector<int>*>(out)->push_back(c->box.left); },
                       &lefts);
    EXPECT_EQ(lefts, (std::vector<int>{2, 132, 158, 184, 210}));
    const Gr_box remove = red.removeButton->box;
    EXPECT_EQ(remove.left, 184);
    EXPECT_EQ(remove.top, 40);
    EXPECT_EQ(remove.right, 207);
    EXPECT_EQ(remove.bottom, 59);

    const DesktopWindow* w = host->getWindow();
    // Repaints first and then samples one pixel inside the colour box. Pixel takes desktop
    // coordinates, so the window's origin is added to the control's box.
    auto boxPixel = [&] {
        RepaintDesktop();
        PaintWholeDesktop();
        return static_cast<int>(Pixel(w->left + red.activeToggle->box.left + 3, w->top + red.activeToggle->box.top + 10));
    };
    EXPECT_EQ(boxPixel(), NearestPaletteIndex(178, 0, 0));
    red.activeToggle->fire(CONTROL_MOUSE_ENTER, nullptr);
    EXPECT_EQ(boxPixel(), NearestPaletteIndex(255, 0, 0));
    // While hovered, both background entries hold the same colour, so the look does not depend on
    // which of them is painted.
    EXPECT_EQ(red.activeToggle->background[0], red.activeToggle->background[1]);
    red.activeToggle->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_EQ(boxPixel(), NearestPaletteIndex(178, 0, 0));
    const uint32_t blue = 0x000000FF;
    red.setColour(&blue);
    EXPECT_EQ(boxPixel(), NearestPaletteIndex(0, 0, 178));

    red.removeButton->fire(CONTROL_MOUSE_ENTER, nullptr);
    RepaintDesktop();
    PaintWholeDesktop();
    ScreenBitmap* hot = LoadScreenBitmap("System\\RemoS1.bmp");
    ASSERT_TRUE(hot && hot->pixels);
    // Inside the bevel that the hover highlight draws over its edges.
    int differ = 0;
    // Counts the pixels that differ from the bitmap, starting 2 pixels in from the left and the
    // top to stay clear of the bevel.
    for (int y = 2; y < hot->height; ++y)
        for (int x = 2; x < hot->width; ++x)
            differ += Pixel(w->left + remove.left + x, w->top + remove.top + y) !=
                      hot->pixels->pixels()[static_cast<size_t>(y) * hot->pixels->width + x];
    EXPECT_EQ(differ, 0);
    ReleaseScreenBitmap(hot);
    red.attachHost(nullptr);  // off the window before the panel goes
    EXPECT_FALSE(red.activeToggle->isAttached());
    EXPECT_EQ(red.objectCombo->owner, nullptr);
    // Attaching to the same host again has to bring back both the attached controls and the
    // combo's owner.
    red.attachHost(host);
    EXPECT_TRUE(red.activeToggle->isAttached());
    EXPECT_EQ(red.objectCombo->owner, host);
}

TEST_F(LayerRow, ANewRowInTheSceneStartsActiveWithItsDrawerAndShowsTheLayer)
{
    RegisterScenePanelType();
    RegisterLayerFactoryOnce();
    layer->setName("Saw cut");
    layer->colour1 = 230;
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    panel->show(1);
    const DesktopWindow* w = panel->getWindow();
    RepaintDesktop();
    PaintWholeDesktop();
    // Fifteen samples along the title bar, x = 4 to 116 in steps of 8, taken before the row exists
    // and compared after it was added and laid out.
    std::vector<int> title;
    for (int x = 4; x < 120; x += 8)
        title.push_back(Pixel(w->left + x, w->top + 10));
    auto* row = static_cast<LayerSceneObject*>(panel->addSceneObject(layer.get(), 0));
    ASSERT_TRUE(row);
    panel->relayoutOverlays();
    RepaintDesktop();
    PaintWholeDesktop();
    std::vector<int> after;
    for (int x = 4; x < 120; x += 8)
        after.push_back(Pixel(w->left + x, w->top + 10));
    EXPECT_EQ(after, title) << "the title bar keeps its look";
    EXPECT_TRUE(row->drawer);
    EXPECT_EQ(row->stateFlags() & 2, 2);
    EXPECT_TRUE(row->activeToggle->isChecked());
    EXPECT_EQ(row->activeToggle->background[1], 230) << "the layer colour";
    ASSERT_TRUE(row->objectCombo);
    EXPECT_EQ(row->objectCombo->getValue(), "Saw cut");
    // On the window only where the object column places them.
    for (Control* c : {static_cast<Control*>(row->objectCombo->textBox), static_cast<Control*>(row->activeToggle)}) {
        Gr_box placed{};
        ASSERT_TRUE(panel->overlayView()->getChildRect(c, &placed));
        EXPECT_EQ(c->box.left, panel->overlayView()->box.left + placed.left);
        EXPECT_EQ(c->box.top, panel->overlayView()->box.top + placed.top);
    }
    // The state bit and the toggle's check mark must change together, in both directions.
    row->setActive(false);
    EXPECT_EQ(row->stateFlags() & 2, 0);
    EXPECT_FALSE(row->activeToggle->isChecked());
    row->setActive(true);
    EXPECT_EQ(row->stateFlags() & 2, 2);
    EXPECT_TRUE(row->activeToggle->isChecked());
    SetZoomSystem(nullptr);
}

// A layer "Slab" of the cube [-1, 1]^3 (identity placement) in the test
// scene, seen from +x, one picture pixel 0.01: the planes are horizontal,
// the first at height top, the second at bottom.
class LayerOnCube : public LayerRowInScene {
protected:
    void SetUp() override
    {
        LayerRowInScene::SetUp();
        figure.reset(figure_panels::CubeFigure(1));
        cubeLayer.reset(new OBJECT_LAYER(figure.get()));
        cubeLayer->setName("Slab");
        row.shown = cubeLayer.get();
        setPlanes(0.01, -0.01);
    }
    // The row is pointed back at the base fixture's layer before the cube's layer is deleted, and
    // that layer goes before the figure it was built on.
    void TearDown() override
    {
        row.shown = layer.get();
        cubeLayer.reset();
        figure.reset();
        LayerRowInScene::TearDown();
    }
    // Builds planes with normal (0, 0, z) so that normal . p + d = 0 at the wanted height: top 0.5
    // with z = 1 gives d = -0.5. With z = -1 the heights stay and only the facing and the sign of
    // d change. update() follows, as the planes are written directly.
    void setPlanes(double top, double bottom, double z = 1)
    {
        cubeLayer->plane1 = PLANE(DEVORU(0, 0, z), -top * z);
        cubeLayer->plane2 = PLANE(DEVORU(0, 0, z), -bottom * z);
        cubeLayer->update();
    }
    // The ray through (0, y, z) of the view plane towards the viewer; the
    // view spin turns it.
    SCENE_MOUSE_POINT ray(double z, double y = 0, uint8_t flags = 0)
    {
        // The inverse of the view spin takes view coordinates back to the world, so a test can
        // name a place in the picture however the view is turned. Without a basis the identity is
        // used.
        const SPIN back = scene.basis ? ~scene.basis->spin : SPIN().setIdentity();
        const DEVORU p = back(DEVORU(0, y, z));
        SCENE_MOUSE_POINT m;
        m.x = p.x;
        m.y = p.y;
        m.z = p.z;
        m.direction = back(DEVORU(1, 0, 0));
        m.pixel = 0.01;
        // The record is one member shared by the points made here. A later call also changes the
        // flags seen through an earlier point, so make each point right before it is used.
        record.flags = flags;
        m.record = &record;
        return m;
    }

    std::unique_ptr<POLYHEDRON_ENTRY> figure;
    std::unique_ptr<OBJECT_LAYER> cubeLayer;
    SCENE_MOUSE_RECORD record;
};

// At one pixel = 0.01 the first layer is two pixels thick and the ray through its middle is one
// pixel from either plane, so both are named. The claims add up over the test: one here and one
// for each of the two cases, 3 in the end, while the cursor count stays at 1 in the mouse-tool
// mode.
TEST_F(LayerOnCube, HoveringNamesThePickedPlanesAndSetsThePointerOnlyOutsideTheMouseTool)
{
    SCENE_MOUSE_POINT m = ray(0);
    EXPECT_EQ(OnLayerHover(513, &m, &row, nullptr), 1);
    EXPECT_EQ(scene.status, "Slab: both planes") << "two pixels thick, through the middle";
    EXPECT_EQ(scene.cursors, 1);
    EXPECT_EQ(scene.cursor, GetCursorShape(BUSY_CURSOR_ARROW));
    EXPECT_EQ(scene.claims, 1);

    // 30 pixels thick: 10 pixels over it the first plane, 10 under it the
    // second; in the mouse-tool mode no cursor is set.
    setPlanes(0, -0.30);
    scene.mouseTool = 1;
    const struct {
        double z;
        const char* status;
    } cases[] = {{0.10, "Slab: 1st plane"}, {-0.40, "Slab: 2nd plane"}};
    for (const auto& c : cases) {
        // Needed because the scene appends status texts.
        scene.status.clear();
        m = ray(c.z);
        EXPECT_EQ(OnLayerHover(513, &m, &row, nullptr), 1) << c.status;
        EXPECT_EQ(scene.status, c.status);
    }
    EXPECT_EQ(scene.cursors, 1);
    EXPECT_EQ(scene.claims, 3);

    // Nothing picked, or no layer shown: not claimed.
    scene.status.clear();
    m = ray(0.9);
    EXPECT_EQ(OnLayerHover(513, &m, &row, nullptr), 0);
    // The row now shows an object that is no layer. The ray at 0.1 picked the first plane a moment
    // ago, so the refusal comes from the object shown.
    row.shown = figure.get();
    m = ray(0.1);
    EXPECT_EQ(OnLayerHover(513, &m, &row, nullptr), 0);
    EXPECT_EQ(row.fitTest(m), 0);
    EXPECT_EQ(scene.status, "");
    EXPECT_EQ(scene.claims, 3);
    EXPECT_EQ(row.stateFlags() & 0x40, 0x40) << "left presses whatever the select state";
}

// The share in a read-out line "...: x ct (y%)".
double Share(const std::string& text)
{
    const size_t open = text.rfind('(');
    return open == std::string::npos ? -1 : std::atof(text.c_str() + open + 1);
}

// The thickness is the second offset minus the first. Heights 0.5 and 0.1 give -0.1 - (-0.5) =
// 0.4, and swapped ones turn the sign. In the third case the normal points down, the offsets are
// -0.2 and 0.3, and the result is 0.5.
TEST_F(LayerOnCube, AMoveInTheMouseToolModeListsMassesThicknessAndTilt)
{
    LINE_LABEL_LIST list;
    scene.hover = &list;
    scene.mouseTool = 1;
    cubeLayer->colour1 = 11;
    cubeLayer->colour2 = 22;
    cubeLayer->colour3 = 33;
    // Applying this leaves the planes where setPlanes put them and still brings up the read-outs.
    const BASIS still;
    const struct {
        double top, bottom, z;
        const char* name;
        const char* saw;
        const char* thickness;
    } cases[] = {
        {0.5, 0.1, 1, "Slab", "Slab: ", "Thickness: 0.400 mm"},
        {0.1, 0.5, 1, nullptr, "Saw: ", "Thickness: -0.400 mm"},  // the second offset below the first
        {-0.2, 0.3, -1, "Slab", "Slab: ", "Thickness: 0.500 mm"},  // the normal (0, 0, -1)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        cubeLayer->setName(c.name);
        setPlanes(c.top, c.bottom, c.z);
        row.applyPlacement(&still);
        // The list is not cleared between the cases, so six labels each time show that a new
        // read-out replaces the old one.
        ASSERT_EQ(list.labels.size(), 6u);
        const std::string stone = list.labels[0].text;
        EXPECT_EQ(stone.rfind("Stone: ", 0), 0u);
        EXPECT_NE(stone.find(" ct (0.0%)"), std::string::npos) << stone;
        EXPECT_EQ(list.labels[1].text.rfind("Part 1: ", 0), 0u);
        EXPECT_EQ(list.labels[2].text.rfind("Part 2: ", 0), 0u);
        EXPECT_EQ(list.labels[3].text.rfind(c.saw, 0), 0u) << list.labels[3].text;
        // The shares of the two parts and the saw cut must fill the stone. Each is printed with
        // one decimal and can be off by 0.05, which makes 0.15 for three.
        EXPECT_NEAR(Share(list.labels[1].text) + Share(list.labels[2].text) + Share(list.labels[3].text), 100, 0.15);
        EXPECT_EQ(list.labels[4].text, c.thickness);
        EXPECT_EQ(list.labels[5].text, "Tilt: 0.00\xB0");
        EXPECT_EQ(list.labels[0].colour, figure->placed->defaultColour);
        // In label order: part 1, part 2, saw, thickness and tilt. The parts have the second and
        // third layer colour, the others the first; the stone line uses the figure's own colour.
        const int colours[5] = {22, 33, 11, 11, 11};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(list.labels[i + 1].colour, colours[i]) << i;
    }
    // Outside the mouse-tool mode, or without the hover list: nothing.
    list.clear();
    scene.mouseTool = 0;
    row.applyPlacement(&still);
    EXPECT_TRUE(list.labels.empty());
    scene.hover = nullptr;
    // Called directly without a hover list, it simply has to return.
    row.ShowLayerReadouts(true, true);
}

// The press returns 0 even when the layer was offered, so the scene's list of contributors is what
// shows the result. The item must work from the contributor's own menu, and the tuning again
// starts from the queue.
TEST_F(LayerOnCube, ARightPressInTheMouseToolModeOffersTheLayerWhoseItemStartsTheHandles)
{
    SCENE_MOUSE_POINT m = ray(0);
    EXPECT_EQ(OnLayerRightPress(515, &m, &row, nullptr), 0);
    EXPECT_TRUE(scene.contributors.empty()) << "only in the mouse-tool mode";
    scene.mouseTool = 1;
    m = ray(0.9);
    OnLayerRightPress(515, &m, &row, nullptr);
    EXPECT_TRUE(scene.contributors.empty()) << "off the layer";
    m = ray(0);
    EXPECT_EQ(OnLayerRightPress(515, &m, &row, nullptr), 0);
    ASSERT_EQ(scene.contributors.size(), 1u);
    EXPECT_STREQ(scene.contributors[0]->name(), "Slab");
    {
        MENU menu(10, 10);
        scene.contributors[0]->fillMenu(&menu);
        MENU_ITEM* item = menu.findItem("Set layer position by handle");
        ASSERT_TRUE(item);
        item->click();
        EXPECT_EQ(scene.askedType, 0) << "runs from the queue";
        RunLayerCalls();
        EXPECT_EQ(scene.askedType, LAYER_TUNING_OBJECT_TYPE);
        EXPECT_EQ(scene.asked, "Tune: Slab");
    }
    // The name is asked for again at the next press: an unnamed layer is offered as "noname", next
    // to the contributor the scene already holds.
    cubeLayer->setName(nullptr);
    OnLayerRightPress(515, &m, &row, nullptr);
    ASSERT_EQ(scene.contributors.size(), 2u);
    EXPECT_STREQ(scene.contributors[1]->name(), "noname");
}

// A press is taken only with the press flag set in the record, in the mouse-tool mode and on a row
// that is not yet current. The first two calls each lack one of these; the last one repeats the
// successful press on the row that has become current.
TEST_F(LayerOnCube, ALeftPressInTheMouseToolModeMakesTheRowCurrent)
{
    SYSTEM_PANEL host(0, 0, 300, 100);
    row.createControls(&host);
    ASSERT_TRUE(row.currentButton);
    SCENE_MOUSE_POINT m = ray(0, 0, 0);
    scene.mouseTool = 1;
    EXPECT_EQ(OnLayerLeftPress(514, &m, &row, nullptr), 0) << "no press flag in the record";
    m = ray(0, 0, 1);
    scene.mouseTool = 0;
    EXPECT_EQ(OnLayerLeftPress(514, &m, &row, nullptr), 0);
    scene.mouseTool = 1;
    EXPECT_EQ(OnLayerLeftPress(514, &m, &row, nullptr), 1);
    EXPECT_EQ(scene.stops, 1);
    // Becoming current is queued; the check that follows holds only after this run.
    RunLayerCalls();
    EXPECT_TRUE(row.isCurrent());
    EXPECT_EQ(OnLayerLeftPress(514, &m, &row, nullptr), 0) << "already current";
    row.attachHost(nullptr);  // off the window before the panel goes
}

// Starting the tuning adds a second object to the panel, and its strip begins 22 pixels below the
// layer's. Its Close button has the same left offset, 182, as the layer row's remove button. After
// the click and a run of the queue only the layer row is left.
TEST_F(LayerOnCube, InTheScenePanelTheHandleRowSitsUnderTheLayerRowAndCloseTakesItAway)
{
    RegisterScenePanelType();
    RegisterLayerFactoryOnce();
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    auto* shownRow = static_cast<LayerSceneObject*>(panel->addSceneObject(cubeLayer.get(), 0));
    ASSERT_TRUE(shownRow);
    ASSERT_EQ(StartLayerTuning(shownRow), 1);
    RunLayerCalls();
    // The order matters here: the layer row comes first and the handle row second.
    const std::vector<SCENE_OBJECT*> shown = ShownObjects(panel);
    ASSERT_EQ(shown.size(), 2u);
    auto* handles = dynamic_cast<LAYER_HANDLE_OVERLAY*>(shown[1]);
    ASSERT_TRUE(handles);
    EXPECT_TRUE(handles->isActive());
    EXPECT_EQ(handles->stripTop, shownRow->stripTop + 22);
    ASSERT_TRUE(handles->closeButton);
    Gr_box box{};
    ASSERT_TRUE(panel->overlayView()->getChildRect(handles->closeButton, &box));
    EXPECT_EQ(box.left, handles->stripLeft + 182);
    EXPECT_EQ(box.right - box.left, 75);
    EXPECT_STREQ(handles->closeButton->getText(), "Close");
    handles->closeButton->click();
    RunLayerCalls();
    EXPECT_EQ(ShownObjects(panel).size(), 1u);
    SetZoomSystem(nullptr);
}

// Global because the marking panel's update hook captures nothing; it counts how often a fit told
// the panel.
int g_panelUpdates = 0;

// The handle overlay of the cube's layer in the scene, active, its view
// turned 20 degrees about the depth axis; a counting marking panel.
class LayerHandles : public LayerOnCube {
protected:
    void SetUp() override
    {
        LayerOnCube::SetUp();
        savedHooks = MarkingPanelHooks();
        // A copy of the installed hooks with only the update replaced, so the other hooks keep
        // working during the test.
        MARKING_PANEL_HOOKS hooks = savedHooks;
        hooks.update = [] { ++g_panelUpdates; };
        SetMarkingPanelHooks(hooks);
        g_panelUpdates = 0;
        scene.basis.reset(new BASIS(SPIN(DEVORU(1, 0, 0), 20 * M_PI / 180), DEVORU(0, 0, 0), 1, 1));
        setPlanes(0.1, -0.1);
        overlay = new LAYER_HANDLE_OVERLAY;
        // The tuning object is allocated here without an owner: TearDown deletes it, unless the
        // test or the Close command has already done so together with the overlay.
        overlay->shown = new LAYER_TUNING_OBJECT(cubeLayer.get());
        overlay->callback = &AnswerScene;
        overlay->callbackValue = &scene;
        overlay->createControls(&host);
        overlay->select(true);
        // Made last, since it has to refer to the finished overlay. From here on alive() tells
        // whether the overlay still exists.
        ref.reset(new OBJECT_REF(overlay));
    }
    void TearDown() override
    {
        // Some tests end with the overlay deleted, so the raw pointer cannot be used here. A
        // living overlay first leaves its host, then its tuning object and the overlay itself are
        // deleted.
        if (LAYER_HANDLE_OVERLAY* o = alive()) {
            o->attachHost(nullptr);
            delete o->shown;
            delete o;
        }
        ref.reset();
        // Calls still queued run before the saved hooks return, so that they cannot reach the real
        // marking panel.
        RunLayerCalls();
        SetMarkingPanelHooks(savedHooks);
        LayerOnCube::TearDown();
    }
    LAYER_HANDLE_OVERLAY* alive() { return ref ? static_cast<LAYER_HANDLE_OVERLAY*>(ref->get()) : nullptr; }
    // A click at the view point (y, z): the press and the release.
    int click(double y, double z)
    {
        SCENE_MOUSE_POINT m = ray(z, y, 1);
        const int taken = overlay->onLeftPress(m);
        overlay->onLeftRelease(m);
        return taken;
    }
    // The middle of the planes and their distance.
    double middle() const { return (cubeLayer->plane1.d + cubeLayer->plane2.d) / 2; }
    double thickness() const { return cubeLayer->plane2.d - cubeLayer->plane1.d; }

    SYSTEM_PANEL host{0, 0, 300, 100};
    MARKING_PANEL_HOOKS savedHooks;
    LAYER_HANDLE_OVERLAY* overlay = nullptr;
    std::unique_ptr<OBJECT_REF> ref;
};

// One point gives a layer whose normal is the picture's upward direction and whose middle plane
// passes through the point; the thickness of 0.2 is kept. A second point at the same picture
// height makes a level line with the first, so the planes must not move.
TEST_F(LayerHandles, OnePointLevelsTheLayerInThePictureAndTwoAtOneHeightDoTheSame)
{
    EXPECT_EQ(overlay->stateFlags(), 0x4F);
    ASSERT_EQ(click(0.2, 0.3), 1);
    ASSERT_EQ(overlay->points.size(), 1u);
    const DEVORU p0 = overlay->points[0].position;
    EXPECT_NEAR(p0.x, 1, 1e-12) << "on the side facing the viewer";
    RunLayerCalls();
    // The view is turned by 20 degrees, so the picture's upward direction has to be brought back
    // into the world by the inverse spin.
    const DEVORU up = (~scene.basis->spin)(DEVORU(0, 0, 1));
    EXPECT_NEAR(abs(cubeLayer->plane1.normal - up), 0, 1e-12);
    EXPECT_NEAR(middle(), -(up | p0), 1e-12);
    EXPECT_NEAR(thickness(), 0.2, 1e-12);
    EXPECT_EQ(g_panelUpdates, 1);

    // Copies of the planes, to compare with after the second fit.
    const PLANE first = cubeLayer->plane1, second = cubeLayer->plane2;
    ASSERT_EQ(click(0.8, 0.3), 1);  // right of the first
    RunLayerCalls();
    EXPECT_NEAR(abs(cubeLayer->plane1.normal - first.normal), 0, 1e-12);
    EXPECT_NEAR(cubeLayer->plane1.d, first.d, 1e-12);
    EXPECT_NEAR(cubeLayer->plane2.d, second.d, 1e-12);
}

// The handle follows the pointer at once, while each move only queues a fit and raises
// pendingFits. Of the three queued fits one is carried out, at the last position, and the counter
// returns to 0.
TEST_F(LayerHandles, ABurstOfDragsFitsOnceAfterTheLast)
{
    SCENE_MOUSE_POINT m = ray(0.3, 0.2, 1);
    ASSERT_EQ(overlay->onLeftPress(m), 1);
    // Lets the fit of the press itself run first; the counter reset after it then sees the drags
    // alone.
    RunLayerCalls();
    g_panelUpdates = 0;
    for (double z : {0.35, 0.4, 0.5}) {
        m = ray(z, 0.2);
        EXPECT_EQ(overlay->onPointerTest(m), 1);
    }
    EXPECT_EQ(overlay->pendingFits, 3);
    RunLayerCalls();
    EXPECT_EQ(g_panelUpdates, 1);
    EXPECT_EQ(overlay->pendingFits, 0);
    const DEVORU up = (~scene.basis->spin)(DEVORU(0, 0, 1));
    EXPECT_NEAR(middle(), -(up | overlay->points[0].position), 1e-12) << "through the last place";
    EXPECT_EQ(overlay->onLeftRelease(m), 1);
    EXPECT_EQ(overlay->onPointerTest(ray(0.9, 0.9)), 0) << "no drag, no point under the mouse";
}

// LAYER_HANDLE_MAX_POINTS is 254: the list starts with 253 points, one click fills it and the next
// is refused with 0. The prepared points lie in a far corner, so that the clicks land on none of
// them.
TEST_F(LayerHandles, AFullListTakesNoMorePointsAndAnInactiveOverlayNone)
{
    overlay->points.assign(LAYER_HANDLE_MAX_POINTS - 1, LayerHandlePoint{DEVORU(1, -0.9, -0.9), DEVORU(1, 0, 0)});
    EXPECT_EQ(click(0.5, 0.5), 1);
    EXPECT_EQ(overlay->points.size(), 254u);
    EXPECT_EQ(click(0.2, 0.5), 0) << "the 255th click";
    EXPECT_EQ(overlay->points.size(), 254u);
    // Emptied first, so that the refusal below can only come from the overlay being inactive. Its
    // state flags then lack the 8: 0x47 instead of 0x4F.
    overlay->points.clear();
    overlay->select(false);
    EXPECT_EQ(overlay->stateFlags(), 0x47);
    EXPECT_EQ(click(0.2, 0.5), 0);
    EXPECT_TRUE(overlay->points.empty());
}

TEST_F(LayerHandles, TheMenuOffersClosingOnlyOverALayerPlaneAndRemovalOnlyWhileTheOverlayExists)
{
    // The layer in its place: the plane at the view's height 0.
    setPlanes(0.01, -0.01);
    // Fills a fresh menu for one mouse point and returns its texts, leaving out entries that are
    // no menu items.
    const auto texts = [&](const SCENE_MOUSE_POINT& m) {
        MENU menu(10, 10);
        overlay->fillMenu(&menu, m);
        std::vector<std::string> out;
        for (int i = 0; i < menu.getItemCount(); ++i)
            if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)))
                out.push_back(item->getText() ? item->getText() : "");
        return out;
    };
    EXPECT_EQ(texts(ray(0)), std::vector<std::string>{"Close handle layer position"});
    EXPECT_TRUE(texts(ray(0.6)).empty());
    ASSERT_EQ(click(0.2, 0.6), 1);
    RunLayerCalls();
    // The layer now runs through the point: both items, a separator between.
    EXPECT_EQ(texts(ray(0.6, 0.2)), (std::vector<std::string>{"Remove point", "Close handle layer position"}));

    // Removal while the overlay exists; after its deletion nothing.
    {
        MENU menu(10, 10);
        overlay->fillMenu(&menu, ray(0.6, 0.2));
        menu.findItem("Remove point")->click();
        // Checked without running the queue: unlike closing, removing a point takes effect within
        // the click.
        EXPECT_TRUE(overlay->points.empty());
    }
    ASSERT_EQ(click(0.2, 0.6), 1);
    MENU menu(10, 10);
    overlay->fillMenu(&menu, ray(0.6, 0.2));
    // The overlay is taken down in the same order as in TearDown while the filled menu lives on.
    // Its item must then find an empty reference and do nothing.
    overlay->attachHost(nullptr);
    delete overlay->shown;
    delete overlay;
    EXPECT_FALSE(alive());
    menu.findItem("Remove point")->click();
    RunLayerCalls();
}

TEST_F(LayerHandles, CloseRemovesTheRowAndDeletesTheTuningObject)
{
    // A second reference of its own, because Close has to delete the tuning object as well as the
    // overlay.
    OBJECT_REF tuning(overlay->shown);
    CloseLayerHandle(overlay);
    EXPECT_TRUE(alive()) << "runs from the queue";
    RunLayerCalls();
    EXPECT_FALSE(alive());
    EXPECT_FALSE(tuning.get());
}

// The first point's normal faces the viewer along +x and gives the bright colour, the second faces
// away and gives the dark one. With the origin at pixel (32, 32) and z pointing up, the point (0,
// 10, -10) lands at 32 + 10 = 42 across and 32 + 10 = 42 down.
TEST_F(LayerHandles, OnTheMemorySurfaceTheCrossesSpanFivePixelsInTheFacingColours)
{
    GRAY_IMAGE image(64, 64);
    std::memset(image.pixels(), 0, 64 * 64);
    IMAGE_CANVAS canvas(&image);
    overlay->points = {{DEVORU(0, 0, 0), DEVORU(1, 0, 0)}, {DEVORU(0, 10, -10), DEVORU(-1, 0, 0)}};
    overlay->draw(canvas, CONFORM(), 1, 1, 32, 32);
    const int bright = NearestPaletteIndex(255, 255, 0), dark = NearestPaletteIndex(127, 127, 0);
    const auto at = [&](int x, int y) { return static_cast<int>(image.pixels()[y * 64 + x]); };
    for (int k = -5; k <= 5; ++k) {
        EXPECT_EQ(at(32 + k, 32), bright) << k;
        EXPECT_EQ(at(32, 32 + k), bright) << k;
        EXPECT_EQ(at(42 + k, 42), dark) << k;
        EXPECT_EQ(at(42, 42 + k), dark) << k;
    }
    // These pixels lie one step beyond the ends of the arms, such as 32 - 6 = 26 and 32 + 6 = 38,
    // and must still be background.
    for (const auto& p : {std::pair{26, 32}, {38, 32}, {32, 26}, {32, 38}, {36, 42}, {42, 48}})
        EXPECT_EQ(at(p.first, p.second), 0) << p.first << " " << p.second;
}

TEST_F(LayerHandles, WithInfoPressedTheMassesAndTheTiltAreWrittenAtX640InTheLayerColours)
{
    cubeLayer->colour1 = NearestPaletteIndex(255, 0, 0);
    cubeLayer->colour2 = NearestPaletteIndex(0, 255, 0);
    cubeLayer->colour3 = NearestPaletteIndex(0, 0, 255);
    GRAY_IMAGE image(800, 110);
    // Clears the image, draws the overlay and counts the pixels of one colour from x = 640 on, in
    // the rows from top up to but not including bottom.
    const auto drawn = [&](int colour, int top, int bottom) {
        std::memset(image.pixels(), 0, 800 * 110);
        IMAGE_CANVAS canvas(&image);
        overlay->draw(canvas, CONFORM(), 1, 1, 32, 32);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 800; ++x)
                n += image.pixels()[y * 800 + x] == colour && x >= 640;
        return n;
    };
    EXPECT_EQ(drawn(cubeLayer->colour1, 0, 110), 0) << "Info not pressed";
    overlay->infoButton->click();
    // Pressing Info queues the repaint too; it must not touch the fit counter or the marking
    // panel.
    EXPECT_EQ(overlay->needsRepaint(), 0);
    RunLayerCalls();
    EXPECT_EQ(overlay->pendingFits, 0) << "a repaint without a fit";
    EXPECT_EQ(g_panelUpdates, 0);
    ASSERT_TRUE(overlay->infoButton->isChecked());
    // The bands are 22 rows high and begin 18 apart, so neighbours overlap by 4 rows. That does no
    // harm, as neighbouring lines differ in colour. Asking for more than 20 pixels keeps the check
    // independent of the exact letter shapes.
    EXPECT_GT(drawn(cubeLayer->colour1, 4, 26), 20) << "Stone";
    EXPECT_GT(drawn(cubeLayer->colour2, 22, 44), 20) << "Part 1";
    EXPECT_GT(drawn(cubeLayer->colour1, 40, 62), 20) << "Saw";
    EXPECT_GT(drawn(cubeLayer->colour3, 58, 80), 20) << "Part 2";
    EXPECT_GT(drawn(cubeLayer->colour1, 76, 98), 20) << "Tilt";
    // The second colour belongs to the Part 1 line alone, so none of it may appear from row 58
    // down.
    EXPECT_EQ(drawn(cubeLayer->colour2, 58, 110), 0);
}

}  // namespace layer_scene_test
