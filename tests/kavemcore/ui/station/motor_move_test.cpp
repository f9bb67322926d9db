// The motor move control and its panel on sysdeck's screen in memory, with
// the simulated station's engine where motors move: undoable moves and
// their texts, steps, keys and the joystick, the toggle's colours and the
// zone labels.
#include "DesktopTestSupport.h"
#include "PanelPicture.h"
#include "LoopTestSupport.h"
#include "ScopedProgramDir.h"
#include "Device/TempFile.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "glue_vc/Clock.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/station/MotorMoveControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/StationPanelInstall.h"
#include "ui/toolkit/Frames.h"
#include "mainlib/Events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>

namespace motor_move_test {
namespace {

// Test time in microseconds. It stands still until a test adds to it, so 200000 more means exactly
// 0.2 s however long the real sleeps take. Being atomic, it can be read from another thread while
// a test changes it.
std::atomic<int64_t> gMotorMoveMicros{0};
bool MotorMoveClockCounter(int64_t* value)
{
    *value = gMotorMoveMicros.load();
    return true;
}
int64_t MotorMoveClockFrequency() { return 1000000; }
// The same counter in milliseconds, so both readings of the clock agree: 1000000000 microseconds
// give 1000000 ticks.
uint32_t MotorMoveClockTicks() { return static_cast<uint32_t>(gMotorMoveMicros.load() / 1000); }
const CLOCK_SOURCE kMotorMoveClock{&MotorMoveClockCounter, &MotorMoveClockFrequency, &MotorMoveClockTicks};

// A joystick that a test moves by writing its public state. It is ready at every call, and its
// poll returns 0, so the control gets as far as reading that state.
class FakeJoystick : public Joystick {
public:
    int Ready() override { return 1; }
    void SetToggleButton(int) override {}
    void Enable(int) override {}
    // The control divides an axis by this range: a y of 2000 gives 2000 / 10000 x 5 = 1 step.
    int GetAxisRange() override { return 10000; }
    void AttachNotification(Notification*) override {}
    int Poll() override { return 0; }
    void GetState(JoystickState* out) override { *out = state; }
    JoystickState state{};
};

// Sets up the clock, drivers, panels and undo histories for each test and takes them down again.
// These are global to the program, so whatever a test left behind would reach the next one. A test
// that needs motors calls loadEngine() itself; the others run without an engine.
class MotorMove : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        InstallStationDrivers();
        // The main menu reaches the panel through the opener the start-up enters.
        InstallStationPanels();
        // The tests compare absolute entry counts, so both histories must start empty.
        ClearUndoHistory();
        ClearRedoHistory();
        // Each test starts at 1000 s, whatever an earlier one added, and the value is in place
        // before the clock is switched over.
        gMotorMoveMicros = 1000000000;
        SetClockSource(&kMotorMoveClock);
    }
    // The order matters: panels go first, then calls still posted are run while the engine is
    // there, then the histories are emptied, and only then are the engine and the clock taken
    // away.
    void TearDown() override
    {
        for (MOTOR_MOVE_PANEL* p : desktop_test::OpenPanels<MOTOR_MOVE_PANEL>())
            PANEL::destroy(p);
        runPosted();
        ClearUndoHistory();
        ClearRedoHistory();
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        SetClockSource(nullptr);
        // The drivers file may hold a camera block: its device goes too.
        FreePhotoDevices();
        DesktopTest::TearDown();
    }
    // Loads the drivers file through the same command a user would give, then sets speeds and
    // brings the motors to zero. The path is taken by value because the argument list needs
    // writable characters. A failed ASSERT here leaves only this function, not the test that
    // called it.
    static void loadEngine(std::string path = std::string(VT_BIN_DIR) + "/System/Drivers.ini")
    {
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        // High speeds keep the moves short beside the waits of 20 to 50 ms used below. The undo
        // texts show which numbers are which: 1 is Rx, 4 is Ox and 6 is Oz.
        MotorTargetList fast;
        for (int m : {1, 2, 4, 5, 6})
            fast.add(m, 1e4);
        ASSERT_TRUE(EngineSetMotorSpeeds(fast));
        // The station keeps its motors where an earlier test left them.
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
    }
    static double at(int motor)
    {
        // If no position gets written, the value stays NaN. Every comparison with NaN is false, so
        // reaches() then runs out and returns false instead of taking a stray number for a
        // position.
        double p = std::nan("");
        EngineGetPosition(motor, &p);
        return p;
    }
    // Waits until the motor stands at the position.
    static bool reaches(int motor, double position)
    {
        // Up to 2000 looks with a sleep of 1 ms between them, so a motor that never arrives fails
        // after two seconds or somewhat more. This is real time; the test clock does not move.
        for (int i = 0; i < 2000; ++i) {
            if (std::fabs(at(motor) - position) < 1e-9)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Gives the engine 20 ms of real time to post its notices, then turns the main loop so that
    // they are handled. Without this the control does not learn that a move has finished.
    static void runPosted()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop_test::TurnRunner().run(50);
    }
    // Looks at the newest entry without undoing it. A missing history, an empty one and an entry
    // without text all give an empty string.
    static std::string newestText(UNDO_HISTORY* history)
    {
        UNDO_ENTRY entry{};
        int cursor = 0;
        return history && history->peek(entry, cursor) && entry.text ? entry.text : "";
    }
    // Opens the panel by the main menu's action. A missing action is reported and gives null, so
    // callers check the result before using it.
    static MOTOR_MOVE_PANEL* open()
    {
        WORKSPACE_ACTION action = FindWorkspaceAction("Move motor per...");
        EXPECT_NE(action, nullptr);
        if (action)
            action();
        auto panels = desktop_test::OpenPanels<MOTOR_MOVE_PANEL>();
        return panels.empty() ? nullptr : panels.front();
    }
};

TEST_F(MotorMove, ThePanelOpensFromTheMainMenuWhereItsPositionSays)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Motor move panel");
    const DesktopWindow* w = panel->getWindow();
    // The panel is centred across its position: with x = 500 it covers 435 to 564. The right and
    // bottom edges belong to the window, hence the + 1 in the sizes below.
    EXPECT_EQ(w->left, x - 65);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->right - w->left + 1, 130);
    EXPECT_EQ(w->bottom - w->top + 1, 138);
    for (TEXT_LABEL* zone : panel->zones)
        EXPECT_STREQ(zone->getText(), "n/a") << "no engine, no zone";

    // Without an engine the fields read zeros and a move records nothing.
    MOTOR_MOVE_CONTROL* c = panel->control;
    c->setMode(MOTOR_COORDINATES);
    c->refreshFields();
    for (NUMBER_EDIT* f : c->fields)
        EXPECT_EQ(f->getValue(), 0);
    c->moveTo(1, 2, 3, MOTOR_COORDINATES);
    EXPECT_EQ(GetUndoHistory()->count(), 0);
}

TEST_F(MotorMove, TheToggleShowsTheStateBitsInItsColourOnTheScreen)
{
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MOTOR_MOVE_CONTROL* c = panel->control;
    const DesktopWindow* w = panel->getWindow();
    // Bit 0 alone turns the toggle yellow but leaves the keys on. Bit 1 or bit 2 turns it red and
    // the keys off, and red wins over yellow, as 1 | 4 shows.
    const struct {
        int flags;
        bool on;
        int r, g, b;
    } cases[] = {{0, true, 0, 255, 0}, {1, true, 255, 255, 0}, {2, false, 255, 0, 0}, {4, false, 255, 0, 0},
                 {1 | 4, false, 255, 0, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flags);
        // The first argument is the mask of bits to change. With 7 all three are replaced, so
        // nothing is left over from the case before.
        c->setFlags(7, k.flags);
        panel->show(1);
        EXPECT_EQ(c->keyboardOn(), k.on);
        // The toggle's middle, at (8 + 2, 28 + 2) in the window, 16 pixels wide.
        EXPECT_EQ(Pixel(w->left + 8 + 2 + 8, w->top + 28 + 2 + 8), NearestPaletteIndex(k.r, k.g, k.b));
    }
    // The panel is drawn, not a flat box: its title, fields and labels.
    std::set<int> colours;
    for (int y = w->top; y <= w->bottom; ++y)
        for (int x = w->left; x <= w->right; ++x)
            colours.insert(Pixel(x, y));
    EXPECT_GE(colours.size(), 4u);
    // Engine event 7966 sets and clears bit 2.
    c->setFlags(7, 0);
    int on = 1;
    // The event's argument decides: a pointer to a nonzero number blocks the keys, and null frees
    // them again.
    RaiseEvent(MOTOR_MOVE_BLOCK_EVENT, &on);
    EXPECT_FALSE(c->keyboardOn());
    RaiseEvent(MOTOR_MOVE_BLOCK_EVENT, nullptr);
    EXPECT_TRUE(c->keyboardOn());
}

// Neither panel's flags are touched here: keyboardOn() also depends on which window is in front,
// so one key press cannot move the motors from two panels.
TEST_F(MotorMove, OnlyTheFrontPanelTakesKeys)
{
    MOTOR_MOVE_PANEL* first = open();
    MOTOR_MOVE_PANEL* second = OpenMotorMovePanel();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->control->keyboardOn());
    EXPECT_TRUE(second->control->keyboardOn());
    first->getWindow()->bringToFront();
    EXPECT_TRUE(first->control->keyboardOn());
    EXPECT_FALSE(second->control->keyboardOn());
}

TEST_F(MotorMove, AMoveIsRecordedAsOneEntryAndUndoneAndRedone)
{
    loadEngine();
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MOTOR_MOVE_CONTROL* c = panel->control;
    // In motor coordinates x, y and z are Ox, Oy and Oz. Oy is already at 0, so the entry's text
    // leaves it out.
    c->moveTo(1.25, 0, -0.3, MOTOR_COORDINATES);
    EXPECT_EQ(GetUndoHistory()->count(), 1);
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors: <Ox 1.250>, <Oz -0.300>");
    // The motors may still be running when moveTo() returns, so the test waits here before it
    // undoes the move.
    ASSERT_TRUE(reaches(4, 1.25));
    ASSERT_TRUE(reaches(6, -0.3));

    ASSERT_EQ(GetUndoHistory()->undoLast(), 1);
    // The redo entry's text names the positions the undo went to, not those a redo will bring
    // back.
    EXPECT_EQ(newestText(GetRedoHistory()), "Motors: <Ox 0.000>, <Oz 0.000>");
    EXPECT_TRUE(reaches(4, 0));
    EXPECT_TRUE(reaches(6, 0));
    // A redo is undoLast() on the redo history; it puts an entry with the first text back on the
    // undo history.
    ASSERT_EQ(GetRedoHistory()->undoLast(), 1);
    EXPECT_TRUE(reaches(4, 1.25));
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors: <Ox 1.250>, <Oz -0.300>");

    // Ox changes by 0.0004 only, so no motor is named, yet the move is still recorded as a new
    // entry.
    c->moveTo(1.2504, 0, -0.3, MOTOR_COORDINATES);
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors") << "a change below 0.001";
    EXPECT_EQ(GetRedoHistory()->count(), 0) << "a new move empties the redo history";

    // Camera coordinates come back to what was asked, the holder turned.
    const MotorTarget turn[] = {{1, 30}, {4, 0}, {6, 0}};
    // With Rx at 30 degrees the camera's axes no longer match the motors', so a mix-up of the two
    // systems would show in the coordinates read back.
    ASSERT_TRUE(EngineMove(turn, 3, true, nullptr, nullptr, nullptr));
    c->moveTo(0.5, -0.25, 0.125, CAMERA_COORDINATES);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    double x = 0, y = 0, z = 0;
    c->getCoordinates(&x, &y, &z, CAMERA_COORDINATES);
    EXPECT_NEAR(x, 0.5, 0.002);
    EXPECT_NEAR(y, -0.25, 0.002);
    EXPECT_NEAR(z, 0.125, 0.002);
    const MotorTarget home[] = {{1, 0}, {4, 0}, {5, 0}, {6, 0}};
    ASSERT_TRUE(EngineMove(home, 4, true, nullptr, nullptr, nullptr));
}

TEST_F(MotorMove, KeysActWithTheToggleOnAndStepsBelowOneMotorStepBecomeOne)
{
    loadEngine();
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MOTOR_MOVE_CONTROL* c = panel->control;
    c->setMode(MOTOR_COORDINATES);
    c->setFlags(7, MOTOR_MOVE_PANEL_INACTIVE);
    panel->onKey('-');
    panel->onKey(271);
    EXPECT_EQ(GetUndoHistory()->count(), 0) << "the toggle is off";

    c->setFlags(7, 0);
    panel->onKey('5');
    EXPECT_DOUBLE_EQ(c->step(), 0.1);
    panel->onKey('9');
    EXPECT_DOUBLE_EQ(c->step(), 0.3);
    // The step sizes run 0.03, 0.1, 0.3: '9' goes one up, and this key one down, so two presses
    // lead from 0.3 to 0.03.
    panel->onKey(279);
    panel->onKey(279);
    EXPECT_DOUBLE_EQ(c->step(), 0.03);
    panel->onKey('-');
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors: <Ox 0.030>");
    ASSERT_TRUE(reaches(4, 0.03));
    // The notice that the move has finished is handled before the next key, so that key is not
    // held back by a move still counted as running.
    runPosted();
    panel->onKey('2');
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors: <Oz 0.030>") << "z down in motor coordinates raises Oz";
    ASSERT_TRUE(reaches(6, 0.03));

    // 10 x 0.001 on Ry is below its 0.01 step only when smaller; 0.02 x 0.1 is.
    for (int i = 0; i < 3; ++i)
        panel->onKey(279);
    // Three presses down: 0.03 to 0.01, 0.003 and 0.001.
    EXPECT_DOUBLE_EQ(c->step(), 0.001);
    // The amounts are in steps: 0.5 x 0.001 = 0.0005, less than the 0.01 that Rx can move, so it
    // is raised to 0.01.
    c->moveByStep(0.5, 0, 0, true, false);
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors: <Rx 0.010>") << "5e-4 becomes one step of Rx";
    ASSERT_TRUE(reaches(1, 0.01));
    c->setFlags(7, MOTOR_MOVE_NO_ROTATION);
    const int entries = GetUndoHistory()->count();
    panel->onKey(272);
    EXPECT_EQ(GetUndoHistory()->count(), entries) << "no rotation with bit 0";
    const MotorTarget home[] = {{1, 0}, {4, 0}, {6, 0}};
    ASSERT_TRUE(EngineMove(home, 3, true, nullptr, nullptr, nullptr));
}

TEST_F(MotorMove, TheJoystickMovesAlwaysAndKeepsItsSpacing)
{
    loadEngine();
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MOTOR_MOVE_CONTROL* c = panel->control;
    FakeJoystick joystick;
    c->setJoystick(&joystick);
    c->setMode(MOTOR_COORDINATES);
    c->setFlags(7, MOTOR_MOVE_PANEL_INACTIVE);
    joystick.state.y = 2000;  // y / r x 5 = 1 step along z
    // Sends one joystick key and tells by the undo count whether it moved a motor. After a move it
    // waits for the finish in real time, so a refusal at the next tick can only come from the test
    // clock.
    auto tick = [&] {
        const int before = GetUndoHistory()->count();
        panel->onKey(MOTOR_MOVE_JOYSTICK_KEY);
        const bool moved = GetUndoHistory()->count() > before;
        if (moved) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            runPosted();
        }
        return moved;
    };
    EXPECT_TRUE(tick()) << "with the toggle off";
    // A positive y lowers Oz, here by one step of 0.1.
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors: <Oz -0.100>");
    gMotorMoveMicros += 200000;
    EXPECT_FALSE(tick()) << "0.2 s after the last move";
    // 0.2 + 0.4 = 0.6 s have now passed since the last move, which is enough.
    gMotorMoveMicros += 400000;
    EXPECT_TRUE(tick());
    // After four moves the spacing no longer holds, until 5 s pass.
    for (int i = 0; i < 2; ++i) {
        gMotorMoveMicros += 600000;
        EXPECT_TRUE(tick());
    }
    // Only 0.1 s, less than the 0.2 s refused above; it passes because four moves have already
    // been made.
    gMotorMoveMicros += 100000;
    EXPECT_TRUE(tick()) << "the fifth move comes at once";
    gMotorMoveMicros += 6000000;
    EXPECT_TRUE(tick());
    gMotorMoveMicros += 100000;
    EXPECT_FALSE(tick()) << "the count restarted";
    const MotorTarget home[] = {{6, 0}};
    ASSERT_TRUE(EngineMove(home, 1, true, nullptr, nullptr, nullptr));
}

TEST_F(MotorMove, ZoneLabelsListTheZonesOfThePositionAndNaForTheRest)
{
    // At Ox = 0 the first zone holds (-1 to 1) and the second does not (5 to 6). The third has no
    // limits, so it holds at any position.
    TempFile file("Drivers.ini", "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n"
                                 "Rx.Converter= 0 0.01 0\nRy.Converter= 0 0.01 0\nOx.Converter= 0 0.001 0\n"
                                 "Oy.Converter= 0 0.001 0\nOz.Converter= 0 0.001 0\n"
                                 "Zone1= Centre 0\nZone1.Ox= -1 1\nZone2= Far 0\nZone2.Ox= 5 6\n"
                                 "Zone3= Everywhere 0\nEndData\nEndDevice\n");
    loadEngine(file.path());
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->zones[0]->getText(), "Centre: Ox: -1.0 1.0");
    // The labels close up: the third zone takes the second label, and no gap is left for the zone
    // that does not hold.
    EXPECT_STREQ(panel->zones[1]->getText(), "Everywhere:");
    for (int i = 2; i < MOTOR_MOVE_ZONE_LABELS; ++i)
        EXPECT_STREQ(panel->zones[i]->getText(), "n/a") << i;
}

TEST_F(MotorMove, TheModeListTheEngineAndTheToggleDriveTheFields)
{
    loadEngine();
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MOTOR_MOVE_CONTROL* c = panel->control;
    EXPECT_EQ(c->getMode(), MICROSCOPE_COORDINATES);
    // The list's values are 0 for motor, 1 for camera and 2 for microscope coordinates, so two
    // steps down lead to motor coordinates.
    EXPECT_EQ(c->modeList->getValue(), 2);
    c->modeList->stepBy(-2);
    EXPECT_EQ(c->getMode(), MOTOR_COORDINATES);

    // A move made elsewhere reaches the fields through the engine's notice.
    const MotorTarget to[] = {{4, 0.5}, {5, -0.25}};
    ASSERT_TRUE(EngineMove(to, 2, true, nullptr, nullptr, nullptr));
    runPosted();
    EXPECT_EQ(c->fields[0]->getValue(), 0.5);
    EXPECT_EQ(c->fields[1]->getValue(), -0.25);
    c->modeList->stepBy(1);
    EXPECT_EQ(c->getMode(), CAMERA_COORDINATES);
    const MotorTarget turn[] = {{1, 90}};
    ASSERT_TRUE(EngineMove(turn, 1, true, nullptr, nullptr, nullptr));
    runPosted();
    // At 90 degrees the camera's x is -Oy and its y is Ox: motors at (0.5, -0.25) read as (0.25,
    // 0.5). The small tolerance covers rounding in the rotation.
    EXPECT_NEAR(c->fields[0]->getValue(), 0.25, 1e-12) << "the holder turned the translators";
    EXPECT_NEAR(c->fields[1]->getValue(), 0.5, 1e-12);

    // A typed value moves the stone there.
    c->modeList->stepBy(-1);
    c->fields[2]->setValue(0.125);
    // Setting the value does not move anything; this call does, as after typing. The other two
    // fields already hold the current motor positions, so only Oz is named in the text.
    c->fieldChanged(2);
    EXPECT_EQ(newestText(GetUndoHistory()), "Motors: <Oz 0.125>");
    EXPECT_TRUE(reaches(6, 0.125));

    // Clicking the toggle off stops the keys; on again starts them.
    runPosted();
    c->toggle->click();
    EXPECT_FALSE(c->keyboardOn());
    const int entries = GetUndoHistory()->count();
    panel->onKey('-');
    EXPECT_EQ(GetUndoHistory()->count(), entries);
    c->toggle->click();
    panel->onKey('-');
    EXPECT_EQ(GetUndoHistory()->count(), entries + 1);
    const MotorTarget home[] = {{1, 0}, {4, 0}, {5, 0}, {6, 0}};
    ASSERT_TRUE(EngineMove(home, 4, true, nullptr, nullptr, nullptr));
}

// The selectors' arrows stand beside their fields, below the title bar,
// and a click on them changes the mode and the step.
TEST_F(MotorMove, ClicksOnTheSelectorsArrowsChangeTheModeAndTheStep)
{
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MOTOR_MOVE_CONTROL* c = panel->control;
    const DesktopWindow* w = panel->getWindow();
    for (SLIDER_FIELD* selector : {static_cast<SLIDER_FIELD*>(c->modeList), static_cast<SLIDER_FIELD*>(c->stepList)}) {
        const Gr_box& field = selector->textBox->box;
        for (const Control* arrow : {static_cast<Control*>(selector->bar->up), static_cast<Control*>(selector->bar->down)}) {
            // An arrow must lie within its field's height and begin less than 20 pixels to the
            // right of it.
            EXPECT_GE(arrow->box.top, field.top) << "beside its field";
            EXPECT_LE(arrow->box.bottom, field.bottom);
            EXPECT_GT(arrow->box.left, field.right);
            EXPECT_LT(arrow->box.left, field.right + 20);
        }
    }
    // Control boxes count from the window's corner and the mouse from the screen's, so the
    // window's origin is added to the middle of the arrow.
    auto click = [w](const Control* arrow) {
        const Gr_box b = w->bounds();
        const int x = b.left + (arrow->box.left + arrow->box.right) / 2;
        const int y = b.top + (arrow->box.top + arrow->box.bottom) / 2;
        // A press held for a moment, as a hand gives it (the held event is
        // the one the repeat's tick replays): the arrow steps once.
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftPress));
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftHeld));
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftRelease));
        runPosted();
    };
    // The desktop is painted before the picture is kept, since the picture is read from the
    // screen's pixels.
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(w, "motor-move-panel", [](int x, int y) { return Pixel(x, y); });
    ASSERT_EQ(c->getMode(), MICROSCOPE_COORDINATES);
    click(c->modeList->bar->down);
    EXPECT_EQ(c->getMode(), CAMERA_COORDINATES);
    click(c->modeList->bar->down);
    EXPECT_EQ(c->getMode(), MOTOR_COORDINATES);
    EXPECT_EQ(c->modeList->getValue(), 0) << "\"Motor\"";
    const double step = c->step();
    click(c->stepList->bar->up);
    EXPECT_NE(c->step(), step);
}

TEST_F(MotorMove, ARepeatedKeyWaitsForTheLastMoveAfterThreeRepeats)
{
    loadEngine();
    MOTOR_MOVE_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MOTOR_MOVE_CONTROL* c = panel->control;
    c->setMode(MOTOR_COORDINATES);
    // The main loop does not turn between these presses, so no finish notice is handled, however
    // fast the motors are.
    for (int i = 0; i < 4; ++i)
        panel->onKey('6');
    EXPECT_EQ(GetUndoHistory()->count(), 3) << "the fourth waits while no move has finished";
    panel->onKey('9');
    EXPECT_DOUBLE_EQ(c->step(), 0.3) << "step keys still act";
    runPosted();
    panel->onKey('6');
    // 3 + 1 = 4: the press that had to wait was dropped, not kept for later.
    EXPECT_EQ(GetUndoHistory()->count(), 4) << "once the move has finished";
    runPosted();
    const MotorTarget home[] = {{5, 0}};
    ASSERT_TRUE(EngineMove(home, 1, true, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace motor_move_test
