// The motor system and status panels on sysdeck's screen in memory:
// opening from the main menu, making and editing steps, a run on the
// general task queue over a recording engine (also while the panel
// closes), saving and loading programs, and the status panel's mode
// buttons over a zoom system of the test.
#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "Device/RecordingEngine.h"

#include "Device/MotorProgram.h"
#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "Marking/programs/MotorProgramProcess.h"
#include "Photo/ZoomSystem.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "document/TypeRegistry.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenOutput.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/MotorSystemPanel.h"
#include "ui/station/StatusPanel.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/FolderObjects.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace motor_system_panel_test {
namespace {

// Works the motor system panel and the status panel through their named fields and buttons and
// checks the objects behind them. A program is built from the fields by the add button, then run
// as a task that advances as the test turns the main loop, with its moves landing in a recording
// engine. The first fixture registers the types, panels and process this needs and clears the
// global pointers afterwards. The second adds a zoom system whose notifications decide which
// status button is pressed.
class MotorSystemPanelTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        RegisterMotorProgramType();
        InstallMotorSystemPanel();
        InstallStatusPanel();
        InstallMotorProgramProcess();
        ForgetFileBrowserMemory();
        SetEngineSystem(&engine);
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        pumpUntil([] { return true; });
        // The engine is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture goes.
        SetEngineSystem(nullptr);
        // These two hooks are global as well and would otherwise carry over into the next test.
        SetMotorProgramProcessBuilder(nullptr);
        SetMotorProgramPhotoTaker(nullptr);
    }
    static bool pumpUntil(const std::function<bool()>& done) { return loop_test::PumpUntil(done); }
    // Takes the front of the list of open panels. With several open this has to be the newest,
    // which the first test relies on when it expects two different pointers.
    static MOTOR_SYSTEM_PANEL* openFromMenu()
    {
        WORKSPACE_ACTION action = FindWorkspaceAction("Motor test panel");
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        action();
        auto open = desktop_test::OpenPanels<MOTOR_SYSTEM_PANEL>();
        return open.empty() ? nullptr : open.front();
    }
    // The cast is unchecked, so the caller must name the field's real type; a name that is not
    // found comes back as null.
    template <class T>
    static T* field(MOTOR_SYSTEM_PANEL* p, const char* name)
    {
        return static_cast<T*>(p->findValueField(name));
    }
    template <class T>
    static T* control(MOTOR_SYSTEM_PANEL* p, const char* name)
    {
        return static_cast<T*>(p->findControl(name));
    }
    // A null program gives an empty list, so a comparison fails instead of crashing.
    static std::vector<std::string> stepNames(MOTOR_PROGRAM* program)
    {
        std::vector<std::string> out;
        for (int i = 0; program && i < program->stepCount(); ++i)
            out.emplace_back(program->step(i)->getName());
        return out;
    }
    // Fields of one step: motor 2 (Ry) by the value, count n.
    static void setFields(MOTOR_SYSTEM_PANEL* p, double value, int count)
    {
        // Fills the first motor slot only; the second keeps what it had, and a test that wants two
        // motors in a step sets it itself.
        field<INT_SLIDER>(p, "sccName0")->setValue(2);
        field<NUMBER_EDIT>(p, "ivValue0")->setValue(value);
        field<INT_SLIDER>(p, "countValue")->setValue(count);
        field<INT_SLIDER>(p, "largePause")->setValue(0);
    }
    // Looks at three buttons together: Run must be on while Stop and Pause are off, so a
    // half-switched panel does not count as idle.
    static bool idle(MOTOR_SYSTEM_PANEL* p)
    {
        return control<WIDGET>(p, "processRun")->isEnabled() && !control<WIDGET>(p, "processStop")->isEnabled() &&
               !control<WIDGET>(p, "processPause")->isEnabled();
    }
    // Returns the last browser among the open panels, or null. Close an old one before asking for
    // the next, so that there is no doubt which is meant.
    static FILE_BROWSER* browser()
    {
        FILE_BROWSER* found = nullptr;
        for (OBJECT* p : panels())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
                found = b;
        return found;
    }

    vt_test::RecordingEngine engine;
    vt_test::TempFolder folder_;
};

TEST_F(MotorSystemPanelTest, TheMenuItemOpensANewPanelEachTime)
{
    MOTOR_SYSTEM_PANEL* first = openFromMenu();
    MOTOR_SYSTEM_PANEL* second = openFromMenu();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    const DesktopWindow* w = first->getWindow();
    EXPECT_STREQ(first->getTitle(), "Motor system");
    // The window is 256 wide, so the stored position lies at the middle of its width and 8 below
    // its top.
    EXPECT_EQ(w->left, x - 128);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->width, 256);
    EXPECT_EQ(w->height, 256);
    EXPECT_TRUE(idle(first));
    EXPECT_STREQ(PanelKindName(MOTOR_SYSTEM_PANEL_TYPE), "Motor system");
    // This opens a further panel through its kind, which makes three with the two from the menu.
    EXPECT_NE(OpenPanelKind(MOTOR_SYSTEM_PANEL_TYPE), nullptr);
    EXPECT_EQ(desktop_test::OpenPanels<MOTOR_SYSTEM_PANEL>().size(), 3u);
}

TEST_F(MotorSystemPanelTest, AddMakesAProgramAndEditsReachTheSelectedSteps)
{
    MOTOR_SYSTEM_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    setFields(p, -1.5, 7);
    field<INT_SLIDER>(p, "sccName1")->setValue(4);
    field<NUMBER_EDIT>(p, "ivValue1")->setValue(0.25);
    // The trailing blank and tab must be gone from the step's path below.
    field<EDIT>(p, "specialPath")->setText("_BeforeRun \t");
    control<TOGGLE_BUTTON>(p, "pathState")->setState(1);
    control<BUTTON>(p, "addToProgram")->click();
    MOTOR_PROGRAM* program = p->program();
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(program->getName(), "Program");
    // A step's name is its count followed by each motor with its value to two decimals; motors 2
    // and 4 show as Ry and Ox.
    EXPECT_EQ(stepNames(program), (std::vector<std::string>{"7:  Ry -1.50 , Ox 0.25 "}));
    EXPECT_STREQ(program->step(0)->path(), "_BeforeRun");
    // The path button sets this one flag, and no other flag comes with it.
    EXPECT_EQ(program->step(0)->stepFlags, MOTOR_PROGRAM_STEP::PATH);
    EXPECT_EQ(program->steps.value(0), 1u);
    EXPECT_EQ(figure_panels::Objects(p->programs), std::vector<OBJECT*>{program});

    control<BUTTON>(p, "addToProgram")->click();
    // The second add extends the program at hand and does not start another.
    ASSERT_EQ(program->stepCount(), 2);
    EXPECT_EQ(p->combo()->getObject(), program);

    // Only the selected step takes a change, and only of that field.
    p->pageShown(MOTOR_SYSTEM_PROGRAM_PAGE);
    // The list shows the panel's steps once the program page has been shown, so the selection
    // below has something to act on.
    ASSERT_EQ(p->list->getModel(), p->steps);
    p->list->setSelected(program->step(1), LIST_SELECT_ALL);
    field<INT_SLIDER>(p, "countValue")->setValue(3);
    // Setting the value changes the field; firing its callback then reports the change as a user's
    // edit, which carries it to the selected step.
    field<INT_SLIDER>(p, "countValue")->fireCallback();
    EXPECT_EQ(stepNames(program), (std::vector<std::string>{"7:  Ry -1.50 , Ox 0.25 ", "3:  Ry -1.50 , Ox 0.25 "}));
    control<TOGGLE_BUTTON>(p, "photoState")->click();
    // Switching the photo flag on leaves the path flag in place, so the edit changes one bit and
    // does not rewrite them all.
    EXPECT_EQ(program->step(1)->stepFlags, MOTOR_PROGRAM_STEP::PATH | MOTOR_PROGRAM_STEP::PHOTO);
    EXPECT_EQ(program->step(0)->stepFlags, MOTOR_PROGRAM_STEP::PATH);
}

TEST_F(MotorSystemPanelTest, RunMovesTheMotorsAndEndsIdle)
{
    // Motor 2 starts at 1, so that a relative move can be told from an absolute one.
    engine.targets[2] = 1;
    MOTOR_SYSTEM_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    setFields(p, 7.5, 5);
    control<BUTTON>(p, "addToProgram")->click();
    ASSERT_TRUE(p->run());
    ASSERT_NE(p->process(), nullptr);
    EXPECT_FALSE(control<WIDGET>(p, "processRun")->isEnabled());
    EXPECT_TRUE(control<WIDGET>(p, "processStop")->isEnabled());
    EXPECT_TRUE(control<WIDGET>(p, "processPause")->isEnabled());
    // Paused, the scheduler steps nothing.
    control<TOGGLE_BUTTON>(p, "processPause")->click();
    // The pause comes before the loop has been turned, so the run has not made a move yet.
    EXPECT_TRUE(p->process()->flags() & TASK_SCHEDULER::PAUSED);
    loop_test::TurnRunner().run(50);
    EXPECT_TRUE(engine.moves.empty());
    // The second click releases the toggle and lets the run go on.
    control<TOGGLE_BUTTON>(p, "processPause")->click();
    // The panel's process pointer becomes null when the run is over, so it serves as the end
    // signal.
    ASSERT_TRUE(pumpUntil([p] { return p->process() == nullptr; }));
    EXPECT_TRUE(idle(p));
    ASSERT_EQ(engine.moves.size(), 5u);
    // The value is the whole way and the count divides it: from 1 by 7.5 to 8.5 on the fifth move,
    // where five full values would have ended at 38.5.
    EXPECT_DOUBLE_EQ(engine.moves.back()[0].position, 8.5);
    // Editing the program does not change a run, which works on a clone.
    EXPECT_EQ(p->program()->stepCount(), 1);
}

TEST_F(MotorSystemPanelTest, StopEndsACircleAfterItsPass)
{
    MOTOR_SYSTEM_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    // With a count of 1 each step makes one move, so the two steps added below make a pass of two
    // moves.
    setFields(p, 1, 1);
    control<TOGGLE_BUTTON>(p, "circleState")->setState(1);
    control<BUTTON>(p, "addToProgram")->click();
    control<BUTTON>(p, "addToProgram")->click();
    // The circle button's state is taken over into the program when a step is added.
    ASSERT_EQ(p->program()->circle, 1u);
    ASSERT_TRUE(p->run());
    // Six moves are three passes, which proves that the program starts again at its end.
    ASSERT_TRUE(pumpUntil([this] { return engine.moves.size() >= 6; }));
    EXPECT_NE(p->process(), nullptr);
    control<BUTTON>(p, "processStop")->click();
    ASSERT_TRUE(pumpUntil([p] { return p->process() == nullptr; }));
    // An even number of moves means that the pass under way was completed and not cut in the
    // middle.
    EXPECT_EQ(engine.moves.size() % 2, 0u);
    EXPECT_TRUE(idle(p));
}

TEST_F(MotorSystemPanelTest, APanelClosedMidRunStopsItAndIsLeftAlone)
{
    MOTOR_SYSTEM_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    setFields(p, 1, 1);
    control<TOGGLE_BUTTON>(p, "circleState")->setState(1);
    control<BUTTON>(p, "addToProgram")->click();
    ASSERT_TRUE(p->run());
    ASSERT_TRUE(pumpUntil([this] { return engine.moves.size() >= 2; }));
    PANEL::destroy(p);
    // The pass ends, then the run: no more moves come.
    loop_test::TurnRunner().run(200);
    // Taken after the loop has had time to finish the pass; the second round of turns must then
    // add nothing. The panel pointer is no longer used from destroy on.
    const size_t ended = engine.moves.size();
    loop_test::TurnRunner().run(200);
    EXPECT_EQ(engine.moves.size(), ended);
}

TEST_F(MotorSystemPanelTest, RunWithoutAProgramDoesNothing)
{
    MOTOR_SYSTEM_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    // No step was added, so there is no program and the click must not leave a process behind.
    control<BUTTON>(p, "processRun")->click();
    EXPECT_EQ(p->process(), nullptr);
    EXPECT_TRUE(idle(p));
}

TEST_F(MotorSystemPanelTest, SaveWritesTheProgramsOfTheHistory)
{
    MOTOR_SYSTEM_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    // Nothing to save yet.
    control<BUTTON>(p, "programSave")->click();
    FILE_BROWSER* b = browser();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].name, "Kavem data format (*.mmd)");
    b->setFolderText(vt_test::StoredPath(folder_.path()).c_str());
    b->selectType(0);
    b->choose("m.mmd");
    // Accepting with an empty history brings up a message and creates no file, though folder, type
    // and name are valid.
    b->accept();
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"Motor program list is empty."});
    EXPECT_FALSE(std::filesystem::exists(folder_.file("m.mmd")));
    // The message is closed along with the browser, so that the next browser() call finds the one
    // opened by the second Save.
    for (OBJECT* box : panels())
        if (dynamic_cast<MESSAGE_BOX*>(box))
            PANEL::destroy(static_cast<PANEL*>(box));
    PANEL::destroy(b);

    setFields(p, 2, 2);
    control<BUTTON>(p, "addToProgram")->click();
    control<BUTTON>(p, "programSave")->click();
    b = browser();
    ASSERT_NE(b, nullptr);
    b->setFolderText(vt_test::StoredPath(folder_.path()).c_str());
    b->selectType(0);
    // A name without extension takes the type's, as its pattern spells it.
    b->choose("m");
    b->accept();
    ASSERT_TRUE(std::filesystem::exists(folder_.file("m.mmd")));

    // The file holds the program.
    std::vector<OBJECT*> entries;
    Directory file;
    file.setPath(folder_.file("m.mmd").c_str());
    ProjectTypeFilter all;
    // Reads the entries through a filter that lets each type pass, so the count below is of what
    // the file really holds.
    ReadProjectHeaderObjects(entries, &file, all);
    int programs = 0;
    for (OBJECT* e : entries) {
        if (auto* entry = dynamic_cast<PROJECT_ENTRY*>(e))
            programs += entry->typeCode == MOTOR_PROGRAM_TYPE;
        // The entries belong to the caller once read, and each is deleted after it has been looked
        // at.
        delete e;
    }
    EXPECT_EQ(programs, 1);

    // Loaded back, a clone of the file's program joins the list, chosen.
    MOTOR_PROGRAM* saved = p->program();
    control<BUTTON>(p, "programLoad")->click();
    b = browser();
    ASSERT_NE(b, nullptr);
    FILE_BROWSER_VALUE where;
    // A named string, because the request holds just a pointer to its characters.
    const std::string stored = vt_test::StoredPath(folder_.path());
    where.text = stored.c_str();
    ASSERT_EQ(FileBrowserRequest(BROWSER_SET_FOLDER, b, &where, BROWSER_TEXT), 0);
    int at = -1;
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        if (std::strcmp(b->fileList->itemAt(i)->get()->getName(), "m.mmd") == 0)
            at = i;
    // Index -1 means that the saved file is not listed in the folder.
    ASSERT_GE(at, 0);
    // Choosing the file fills the object list with what can be loaded from it.
    b->fileList->selectObject(b->fileList->itemAt(at));
    ASSERT_EQ(b->objectList->itemCount(), 1) << "only the program is offered";
    b->objectList->selectObject(b->objectList->itemAt(0));
    b->okButton->click();
    // The program that was saved is still in the list and the loaded one joins it, which makes
    // two.
    ASSERT_EQ(p->programs->count(), 2);
    MOTOR_PROGRAM* loaded = p->program();
    ASSERT_NE(loaded, nullptr);
    // A different object with the same step names: the load made a new program and did not find
    // the old one again.
    EXPECT_NE(loaded, saved);
    EXPECT_EQ(stepNames(loaded), stepNames(saved));
}

// A zoom system of the test: value 175 as an int, refused on request.
class ModeZoom : public COUNTED_CALLBACK_LIST {
public:
    // Returns 0 for success and 1 for a refusal, in which case *out is left as it was.
    int getValue(int id, int type, void* out) override
    {
        if (id != STATION_MODE_VALUE || type != PROPERTY_INT)
            return 1;
        *static_cast<int*>(out) = mode;
        return 0;
    }
    int setValue(int id, int type, const void* in) override
    {
        // Counted before the checks, so refused requests are included.
        ++requests;
        if (id != STATION_MODE_VALUE || type != PROPERTY_INT || refuse)
            return 1;
        mode = *static_cast<const int*>(in);
        // Sent after the mode is stored, so a listener that reads the value back gets the new one.
        notify(STATION_MODE_VALUE, 2);
        return 0;
    }
    int mode = STATION_MODE_STANDARD;
    bool refuse = false;
    int requests = 0;
};

// Adds a zoom system to the panel fixture. The fixture holds a reference of its own, so the object
// stays valid for the checks even when the panel or the global pointer lets go of it.
class StatusPanelTest : public MotorSystemPanelTest {
protected:
    void SetUp() override
    {
        MotorSystemPanelTest::SetUp();
        zoom = new ModeZoom;
        zoom->addRef();
        SetZoomSystem(zoom);
    }
    void TearDown() override
    {
        // The base class finishes first, while the zoom system is still installed; the fixture's
        // own reference is dropped last.
        MotorSystemPanelTest::TearDown();
        SetZoomSystem(nullptr);
        zoom->release();
    }
    static std::vector<int> pressed(STATUS_PANEL* p)
    {
        std::vector<int> out;
        // Only the lowest bit of the state tells whether a button is pressed.
        for (TOGGLE_BUTTON* b : p->buttons)
            out.push_back(b->getState() & 1);
        return out;
    }
    ModeZoom* zoom = nullptr;
};

TEST_F(StatusPanelTest, OpensOnceAgainstTheRightEdgeThenWhereItWas)
{
    WORKSPACE_ACTION action = FindWorkspaceAction("Status panel...");
    ASSERT_NE(action, nullptr);
    action();
    // The second call must not open another panel, unlike the motor system's menu item.
    action();
    auto open = desktop_test::OpenPanels<STATUS_PANEL>();
    ASSERT_EQ(open.size(), 1u);
    STATUS_PANEL* p = open.front();
    const DesktopWindow* w = p->getWindow();
    // The default place can be checked only if no position has been remembered for this panel
    // kind, for instance by an earlier test.
    if (!HasPanelPosition(STATUS_PANEL_TYPE)) {
        // The panel is 96 wide, so it ends flush with the right edge of the screen.
        EXPECT_EQ(w->left, GetScreenWidth() - 96);
        EXPECT_EQ(w->top, 26);
    }
    EXPECT_EQ(w->width, 96);
    EXPECT_EQ(w->height, 394);
    EXPECT_EQ(w->layer, 0);
    EXPECT_STREQ(p->getTitle(), "Status");
    for (TOGGLE_BUTTON* b : p->buttons)
        EXPECT_NE(b->getPicture(), nullptr) << b->getText();
    p->getWindow()->moveBy(-40, 30);
    // Copied before destroy, since the window goes with its panel.
    const int left = w->left, top = w->top;
    PANEL::destroy(p);
    action();
    open = desktop_test::OpenPanels<STATUS_PANEL>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->getWindow()->left, left);
    EXPECT_EQ(open.front()->getWindow()->top, top);
}

TEST_F(StatusPanelTest, ButtonsFollowTheZoomSystem)
{
    STATUS_PANEL* p = OpenStatusPanel();
    EXPECT_EQ(pressed(p), (std::vector<int>{1, 0, 0, 0}));
    p->buttons[1]->click();  // "Scan"
    EXPECT_EQ(zoom->mode, STATION_MODE_SCAN);
    EXPECT_EQ(pressed(p), (std::vector<int>{0, 1, 0, 0}));
    // The button is a toggle, so a second click would release it. The panel asks for the same mode
    // once more, and the notification keeps the button pressed.
    p->buttons[1]->click();  // its release asks for Scan again
    EXPECT_EQ(zoom->requests, 2);
    EXPECT_EQ(pressed(p), (std::vector<int>{0, 1, 0, 0}));
    zoom->refuse = true;
    // The click presses the toggle at first; after the refusal the buttons must show the mode
    // still in force.
    p->buttons[3]->click();
    EXPECT_EQ(pressed(p), (std::vector<int>{0, 1, 0, 0}));
    // These modes have no button of their own, so none may stay pressed.
    for (int unshown : {180, 182, static_cast<int>(STATION_MODE_NONE)}) {
        // The mode is set directly and notified by hand, as if something other than this panel had
        // changed it.
        zoom->mode = unshown;
        zoom->notify(STATION_MODE_VALUE, 2);
        EXPECT_EQ(pressed(p), (std::vector<int>{0, 0, 0, 0})) << unshown;
    }
    zoom->mode = STATION_MODE_AUTO;
    zoom->notify(STATION_MODE_VALUE, 1);  // another kind changes nothing
    EXPECT_EQ(pressed(p), (std::vector<int>{0, 0, 0, 0}));
    zoom->notify(STATION_MODE_VALUE, 2);
    EXPECT_EQ(pressed(p), (std::vector<int>{0, 0, 1, 0}));
    // Without a zoom system every button is released.
    p->setZoomSystem(nullptr);
    // With no mode to show, the toggle that the click has pressed must come up again.
    p->buttons[0]->click();
    EXPECT_EQ(pressed(p), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace motor_system_panel_test
