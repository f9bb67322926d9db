// The movement row of a "Scene" panel: its record "SCM0", the steps it
// posts to its own scene and the count of steps still running.

#include "SceneHostSupport.h"
#include "FigurePanelsSupport.h"

#include "Photo/MovementTool.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/MemoryStream.h"
#include "document/PropertySet.h"
#include "mainlib/Object.h"
#include "mainlib/Stream.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/MovementSceneObject.h"
#include "Photo/OutlineOverlay.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/station/Movement.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace movement_scene_object_test {
using scene_host_support::ShownObjects;

// The real factory, taken only while a test wants it: the factory list
// cannot be undone and other tests of the program expect no movement row.
bool gTakeMovement = false;

// The factory stays registered for the whole program, so this test is asked in later tests too.
// With gTakeMovement false it answers 0 for every object.
int AcceptsPlaceholder(const OBJECT* o)
{
    return gTakeMovement && IsMovementPlaceholder(o);
}

// A scene that keeps the placement values written to it.
class RecordingScene : public SCENE_PANEL {
public:
    // Both placement ids are recorded and answered here without reaching the base class, so the
    // scene itself doesn't move. The buffer holds the address of a CONFORM pointer, hence the
    // double indirection. Every other id goes on to SCENE_PANEL.
    int setValue(int id, int type, void* buffer) override
    {
        if (id == SCENE_VALUE_PLACEMENT_CHANGE || id == SCENE_VALUE_PLACEMENT_RESET) {
            EXPECT_EQ(PROPERTY_POINTER, type);
            const CONFORM* change = *static_cast<CONFORM**>(buffer);
            writes.push_back({id, change->shift.x, MovementPendingCount});
            return 0;
        }
        return SCENE_PANEL::setValue(id, type, buffer);
    }
    struct Write {
        int id;
        double shiftX;
        int pending;  // MovementPendingCount at the write
    };
    std::vector<Write> writes;
};

// Plays the owner that a row asks for its scene: the pointer set as callbackValue comes back
// through data. Other kinds leave data untouched, and the answer is 0 in either case.
intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

// The x shift serves as a label: a write with shiftX 3 can only come from the step made with
// Shift(3).
CONFORM Shift(double x)
{
    CONFORM c;
    c.shift = DEVORU(x, 0, 0);
    return c;
}

class MovementRowTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The maker has to be in place before a row is constructed, because the tests expect a row
        // to have its tool straight after construction.
        SetMovementToolMaker([]() -> MOVEMENT_TOOL* { return new BUTTON_MOVEMENT_TOOL; });
        // SetUp runs once per test but the factory list keeps its entries, so the static flag lets
        // only the first run register.
        static bool registered = false;
        if (!registered)
            RegisterSceneObjectFactory(&NewMovementSceneObject, MOVEMENT_SCENE_OBJECT_TYPE, &AcceptsPlaceholder);
        registered = true;
        gTakeMovement = true;
    }
    void TearDown() override
    {
        // Steps still posted are run here, while the desktop exists. Left over, they would keep
        // the global MovementPendingCount raised for the next test.
        RunUntilIdle();
        gTakeMovement = false;
        SetMovementToolMaker(nullptr);
        PanelTest::TearDown();
    }
    static void InScene(MovementSceneObject& row, RecordingScene& scene)
    {
        row.callback = &AnswerScene;
        row.callbackValue = &scene;
    }
    // Gives null when the row has no tool or one of another class. Most tests dereference the
    // result at once, so they depend on the maker set in SetUp.
    static BUTTON_MOVEMENT_TOOL* Tool(MovementSceneObject& row)
    {
        return dynamic_cast<BUTTON_MOVEMENT_TOOL*>(row.tool());
    }
};

TEST_F(MovementRowTest, TheRecordIsTheToolsAfterItsTag)
{
    MovementSceneObject row;
    ASSERT_NE(nullptr, Tool(row));
    EXPECT_EQ(MOVEMENT_SCENE_OBJECT_TYPE, row.getType());
    Tool(row)->setValues(MOVEMENT_VALUES{5.0, 0.25, 0.5});
    Tool(row)->layoutFlags = MOVEMENT_TOOL_UPRIGHT;
    MEMORY_STREAM out(64);
    // getSize has to foresee exactly what write puts out: four bytes of tag, then the tool's own
    // record, which starts with its own tag "MPI0".
    EXPECT_EQ(MOVEMENT_TOOL_RECORD_SIZE + 4, row.getSize(out));
    row.write(out);
    ASSERT_EQ(static_cast<size_t>(MOVEMENT_TOOL_RECORD_SIZE + 4), out.size());
    const std::string bytes(reinterpret_cast<const char*>(out.data()), out.size());
    EXPECT_EQ("SCM0MPI0", bytes.substr(0, 8));

    // The tag is taken as it is.
    std::string stored = bytes;
    // Spoiling the first four bytes must change nothing: read steps over the tag without comparing
    // it, and the tool's values still arrive from the right offset.
    stored.replace(0, 4, "XXXX");
    MEMORY_STREAM in(64);
    in.write(stored.data(), static_cast<int>(stored.size()));
    MovementSceneObject copy;
    copy.read(in);
    // Reading must end exactly at the end of the record, since in a saved panel other data may
    // follow it.
    EXPECT_EQ(in.size(), in.readPosition());
    EXPECT_EQ(5.0, Tool(copy)->values().angle);
    EXPECT_EQ(0.5, Tool(copy)->values().distance);
    EXPECT_EQ(MOVEMENT_TOOL_UPRIGHT, Tool(copy)->layoutFlags);
    int w = 0, h = 0;
    copy.getRowSize(&w, &h);
    EXPECT_EQ(194, w);
    EXPECT_EQ(192, h);
}

TEST_F(MovementRowTest, WithoutAWorkingToolTheRecordIsTheTagAlone)
{
    // The maker is removed before the row is built, so the row has no tool to save and only the
    // four tag bytes remain.
    SetMovementToolMaker(nullptr);
    MovementSceneObject row;
    MEMORY_STREAM out(8);
    EXPECT_EQ(4, row.getSize(out));
}

// Two rows in two scenes each post one step. Shift 3 must show up only in the first scene and
// shift 7 only in the second, each as a change followed by a reset with the same value.
TEST_F(MovementRowTest, AStepChangesItsOwnSceneBeforeTheRefreshAndResetsItAfter)
{
    MovementSceneObject first, second;
    RecordingScene one, two;
    InScene(first, one);
    InScene(second, two);
    // The count is global to the program, so the checks are relative to its value on entry.
    const int before = MovementPendingCount;
    // The tool hands its steps to the row and reads the count.
    BUTTON_MOVEMENT_TOOL* tool = Tool(first);
    ASSERT_TRUE(tool->callback);
    EXPECT_EQ(&MovementPendingCount, tool->busy);
    // One step goes through the tool's callback, as a button would send it, and the other straight
    // into step(). Both must take the same posted route.
    tool->callback(Shift(3), tool->callbackData);
    second.step(Shift(7));
    EXPECT_EQ(before + 2, MovementPendingCount);
    EXPECT_TRUE(one.writes.empty()) << "posted, not applied at once";
    RunUntilIdle();
    EXPECT_EQ(before, MovementPendingCount);
    ASSERT_EQ(2u, one.writes.size());
    EXPECT_EQ(SCENE_VALUE_PLACEMENT_CHANGE, one.writes[0].id);
    EXPECT_EQ(SCENE_VALUE_PLACEMENT_RESET, one.writes[1].id);
    EXPECT_EQ(3.0, one.writes[0].shiftX);
    EXPECT_EQ(3.0, one.writes[1].shiftX);
    // A pending value of before + 2 at the first write shows that neither step had been counted
    // off when the first change was applied. The count returns to before only later in the same
    // RunUntilIdle.
    EXPECT_EQ(before + 2, one.writes[0].pending) << "both steps still count before the refresh";
    ASSERT_EQ(2u, two.writes.size());
    EXPECT_EQ(7.0, two.writes[0].shiftX);
    EXPECT_EQ(7.0, two.writes[1].shiftX);
}

TEST_F(MovementRowTest, AStepWithoutSceneIsDroppedUncounted)
{
    MovementSceneObject row;
    const int before = MovementPendingCount;
    // No callback is set, so the row finds no scene. The step must be dropped before it is
    // counted, or nothing would ever count it down again.
    row.step(Shift(1));
    EXPECT_EQ(before, MovementPendingCount);

    // A scene closed before its step ran is no target, and the count
    // still comes back.
    auto* scene = new RecordingScene;
    InScene(row, *scene);
    row.step(Shift(2));
    EXPECT_EQ(before + 1, MovementPendingCount);
    // The step is already posted when its scene goes. Running it must neither write to the deleted
    // scene nor skip the count down.
    delete scene;
    // The callback would still hand out the deleted scene's address, so it is cleared before
    // anything can ask the row for its scene.
    row.callback = nullptr;
    RunUntilIdle();
    EXPECT_EQ(before, MovementPendingCount);
}

TEST_F(MovementRowTest, MoveAndRotateShowsTheButtonsAndTheRowIsSavedWithThePanel)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    // The toggle adds the row when the panel has none and takes it away when it has one; the last
    // lines of the test use the second half.
    ToggleMoveRotateObject(panel);
    ASSERT_EQ(1u, ShownObjects(panel).size());
    auto* row = dynamic_cast<MovementSceneObject*>(ShownObjects(panel)[0]);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(1, row->column);
    EXPECT_EQ(panel->scene(), row->getScene());
    BUTTON_MOVEMENT_TOOL* tool = Tool(*row);
    ASSERT_NE(nullptr, tool->buttons[0]);
    EXPECT_EQ(panel->getWindow(), tool->buttons[0]->window) << "its buttons show on the panel";
    // The buttons belong to the panel's window, not to a window of the row, so their boxes are in
    // panel coordinates and must start at or beyond the row's strip.
    EXPECT_GE(tool->buttons[0]->box.left, row->stripLeft);
    EXPECT_GE(tool->buttons[0]->box.top, row->stripTop);
    tool->setValues(MOVEMENT_VALUES{9.0, 0.5, 0.25});

    // A stream that stores no reference to the placeholder still reads the
    // row back over it, in column 1.
    MEMORY_STREAM out(256);
    // The size is taken before writing and compared with the bytes written, so the two methods
    // must agree for the panel including its row.
    const int size = panel->getSize(out);
    panel->write(out);
    ASSERT_EQ(static_cast<size_t>(size), out.size());
    MEMORY_STREAM in(256);
    in.write(out.data(), static_cast<int>(out.size()));
    auto* copy = new SCENE_HOST_PANEL;
    copy->read(in);
    EXPECT_EQ(in.size(), in.readPosition());
    ASSERT_EQ(1u, ShownObjects(copy).size());
    auto* read = dynamic_cast<MovementSceneObject*>(ShownObjects(copy)[0]);
    ASSERT_NE(nullptr, read);
    // The row read back must point at the one global placeholder, not at a copy of it.
    // HasMoveRotateObject must find the row in the copied panel as well.
    EXPECT_EQ(&MovementPlaceholder, read->shown);
    EXPECT_EQ(1, read->column);
    EXPECT_EQ(9.0, Tool(*read)->values().angle);
    EXPECT_TRUE(HasMoveRotateObject(copy));

    ToggleMoveRotateObject(panel);
    EXPECT_TRUE(ShownObjects(panel).empty());
}

}  // namespace movement_scene_object_test

namespace movement_scene_object_test {

TEST_F(MovementRowTest, EveryScenePanelDrawsItsOutlineOverlayFirst)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    ASSERT_NE(nullptr, panel->outlineOverlay());
    // front() on an empty list is undefined, so the test must stop here if there are no drawers.
    ASSERT_FALSE(panel->view()->drawers.empty());
    // The cast turns the overlay pointer into its SCENE_DRAWER base, the type the drawer list is
    // compared in. Being at the front means the other drawers come after it.
    EXPECT_EQ(static_cast<SCENE_DRAWER*>(panel->outlineOverlay()), panel->view()->drawers.front());
    EXPECT_EQ(panel->scene(), panel->outlineOverlay()->getScene());
    EXPECT_TRUE(scene_host_support::ShownObjects(panel).empty()) << "no row of its own";
}

}  // namespace movement_scene_object_test
