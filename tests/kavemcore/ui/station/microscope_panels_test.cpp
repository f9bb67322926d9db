// The microscope tune and adjustment panels on sysdeck's screen in memory,
// with the simulated station's engine: opening from the "Main" items,
// following the motion into the basis, the undo steps and focus toggle,
// the four-point adjustment and its questions, and the engine moves the
// tuning values ask for.
#include "DesktopTestSupport.h"
#include "LoopTestSupport.h"
#include "PrintCapture.h"
#include "ScopedProgramDir.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/MicroscopeBasis.h"
#include "Device/PanelPositions.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/MicroscopePanels.h"
#include "ui/station/MotorMoveControl.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ParameterControls.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace microscope_panels_test {
namespace {

// Tolerance 0 asks for exact equality, and a NaN in either point fails on its axis. One
// expectation per component makes the failure say which one is off.
void ExpectNear(const DEVORU& a, const DEVORU& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Compares spin, shift and scale but not flags, so a test that cares about the flags has to check
// them separately.
void ExpectSameBasis(const BASIS& a, const BASIS& b, double tolerance)
{
    // A unit quaternion and its negative describe the same turn, so the second spin is flipped
    // when the dot product is negative. For example w = 1 against w = -1 gives a dot product of
    // -1, and the comparison becomes 1 against 1.
    const double sign = a.spin.w * b.spin.w + a.spin.x * b.spin.x + a.spin.y * b.spin.y + a.spin.z * b.spin.z < 0
                            ? -1
                            : 1;
    EXPECT_NEAR(a.spin.w, sign * b.spin.w, tolerance);
    EXPECT_NEAR(a.spin.x, sign * b.spin.x, tolerance);
    EXPECT_NEAR(a.spin.y, sign * b.spin.y, tolerance);
    EXPECT_NEAR(a.spin.z, sign * b.spin.z, tolerance);
    ExpectNear(a.shift, b.shift, tolerance);
    EXPECT_NEAR(a.scale, b.scale, tolerance);
}

// Fixture for tests that share process-wide state: the microscope basis and focus, the engine, the
// undo histories and the print function. SetUp puts these into a known state and TearDown releases
// them again, so one test's basis or engine does not leak into the next.
class MicroscopePanels : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        InstallStationDrivers();
        ClearUndoHistory();
        ClearRedoHistory();
        // Has to be read before the capture function goes in, otherwise TearDown would restore the
        // capture itself.
        savedPrint_ = GetPrintFunction();
        SetPrintFunction(&vt_test::CapturePrint);
        // The captured text is shared between tests, and one test searches it for a printed line,
        // so old output must go first.
        vt_test::CapturedPrint().clear();
        MicroscopeFocus() = 0;
        // Installing also resets the basis to the identity, so every test starts from there. The
        // first test proves this by installing a second time.
        InstallMicroscopePanels();
    }
    // The order matters: panels go first, then the posted calls are served while the engine still
    // exists, and only then are the engine, its outputs and the devices taken away.
    void TearDown() override
    {
        for (MICROSCOPE_TUNE_PANEL* p : desktop_test::OpenPanels<MICROSCOPE_TUNE_PANEL>())
            PANEL::destroy(p);
        for (MICROSCOPE_ADJUST_PANEL* p : desktop_test::OpenPanels<MICROSCOPE_ADJUST_PANEL>())
            PANEL::destroy(p);
        // Open tuning data hold a reference to the values of the panel they came from, so they are
        // closed along with the panels instead of being left for the next test.
        for (VALUES_PANEL* p : desktop_test::OpenPanels<VALUES_PANEL>())
            PANEL::destroy(p);
        for (MESSAGE_BOX* b : desktop_test::OpenPanels<MESSAGE_BOX>())
            PANEL::destroy(b);
        // Serves calls that are still queued, so that none of them runs later against an engine
        // that has been removed.
        runPosted();
        ClearUndoHistory();
        ClearRedoHistory();
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        ClearMicroscopeBasis();
        MicroscopeFocus() = 0;
        SetPrintFunction(savedPrint_);
        DesktopTest::TearDown();
    }
    // Loads the simulated station by running the load command on the built Drivers.ini, raises the
    // motor speeds and goes to zero. A failed ASSERT here leaves only this helper and not the
    // calling test.
    static void loadEngine()
    {
        std::string path = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
        // Makes the binary directory the program directory for as long as this object lives, which
        // covers the load and the first move.
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The command takes writable argument strings, hence the casts. The last one points into
        // path, which therefore has to outlive the call.
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        // High speeds keep the real waiting time of each move short. Motor 3 is left out here and
        // in the poses of these tests.
        MotorTargetList fast;
        for (int m : {1, 2, 4, 5, 6})
            fast.add(m, 1e4);
        ASSERT_TRUE(EngineSetMotorSpeeds(fast));
        goTo({0, 0, 0, 0, 0});
    }
    // Moves Rx, Ry, Ox, Oy, Oz there and waits, serving the reports.
    static void goTo(const std::vector<double>& at)
    {
        // The list must hold five values. Positions 0 to 4 map to motors 1, 2, 4, 5 and 6, so the
        // focus axis Ox, the third value, is motor 4.
        const MotorTarget targets[5] = {{1, at[0]}, {2, at[1]}, {4, at[2]}, {5, at[3]}, {6, at[4]}};
        ASSERT_TRUE(EngineMove(targets, 5, true, nullptr, nullptr, nullptr));
        // The move being over does not mean its reports were handled. Serving them here lets a
        // test read the basis or the panel right after goTo.
        runPosted();
    }
    static double at(int motor)
    {
        // Stays NaN unless the engine writes a position, so a failed reading cannot pass for a
        // real one in a comparison.
        double p = std::nan("");
        EngineGetPosition(motor, &p);
        return p;
    }
    static bool pumpUntil(const std::function<bool()>& done) { return loop_test::PumpUntil(done, 10); }
    // Keeps the loop running until every listed motor is within 1e-6 of its target, or returns
    // false when the pump gives up. Motors that are not listed are not looked at.
    static bool reaches(const std::vector<std::pair<int, double>>& wanted)
    {
        return pumpUntil([&] {
            // The condition is written as "not below" so that a NaN position counts as not
            // reached. Testing for "greater or equal" would let NaN through as arrived.
            for (const auto& [motor, position] : wanted)
                if (!(std::fabs(at(motor) - position) < 1e-6))
                    return false;
            return true;
        });
    }
    static void runPosted()
    {
        // Calls posted from other threads need a moment to arrive before the loop is turned. The
        // pause also serves the checks that nothing happens, because it gives an unwanted report
        // time to show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop_test::TurnRunner().run(50);
    }
    // Computes the station's basis for a pose without moving any motor, so expected values do not
    // depend on where the engine stands.
    static BASIS stationAt(const std::vector<double>& v)
    {
        const MotorTarget t[5] = {{1, v[0]}, {2, v[1]}, {4, v[2]}, {5, v[3]}, {6, v[4]}};
        BASIS b;
        EngineStationBasis(b, t, 5);
        return b;
    }
    static MESSAGE_BOX* newestBox()
    {
        // The open panels are listed newest first, so the front one is the question asked last.
        auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
        return boxes.empty() ? nullptr : boxes.front();
    }
    // Joins the lines with line breaks. A null box gives an empty text, so a missing question
    // fails the text comparison instead of crashing.
    static std::string boxText(MESSAGE_BOX* box)
    {
        std::string text;
        for (int i = 0; box && i < box->getLineCount(); ++i)
            text += (i ? "\n" : "") + std::string(box->getLine(i)->getText());
        return text;
    }
    // Answers the newest question with its button i (0 "OK", 1 "Cancel").
    static void answer(int i)
    {
        MESSAGE_BOX* box = newestBox();
        ASSERT_NE(box, nullptr);
        ASSERT_GT(box->getButtonCount(), i);
        box->getButton(i)->click();
        runPosted();
    }
    // Opens the panel the way the user does, through the registered action, and returns null when
    // no such panel came up.
    static MICROSCOPE_TUNE_PANEL* openTune()
    {
        WORKSPACE_ACTION action = FindWorkspaceAction("Microscope tune...");
        EXPECT_NE(action, nullptr);
        if (action)
            action();
        auto panels = desktop_test::OpenPanels<MICROSCOPE_TUNE_PANEL>();
        return panels.empty() ? nullptr : panels.front();
    }
    static MICROSCOPE_ADJUST_PANEL* openAdjust()
    {
        WORKSPACE_ACTION action = FindWorkspaceAction("Microscope tune...(old)");
        EXPECT_NE(action, nullptr);
        if (action)
            action();
        auto panels = desktop_test::OpenPanels<MICROSCOPE_ADJUST_PANEL>();
        return panels.empty() ? nullptr : panels.front();
    }
    // Gives null both for an unknown name and for a control that is not a button.
    static BUTTON* named(MICROSCOPE_ADJUST_PANEL* p, const char* name)
    {
        return dynamic_cast<BUTTON*>(p->findControl(name));
    }
    static NUMBER_EDIT* value(MICROSCOPE_ADJUST_PANEL* p, const char* name)
    {
        return dynamic_cast<NUMBER_EDIT*>(p->findValueField(name));
    }
    // Writes the three fields directly, so a test can enter points without driving the motors
    // there.
    static void setRow(MICROSCOPE_ADJUST_PANEL* p, int row, const DEVORU& v)
    {
        p->rows[row].fields[0]->setValue(v.x);
        p->rows[row].fields[1]->setValue(v.y);
        p->rows[row].fields[2]->setValue(v.z);
    }

private:
    PRINT_FUNCTION savedPrint_ = nullptr;
};

// Checks the window against the stored position for this id. The edges are inclusive, hence the +
// 1: with a width of 384 and a half width of 192 the window runs from x - 192 to x + 191.
void ExpectPlaced(PANEL* p, int id, int halfWidth, int width, int height)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, id);
    const DesktopWindow* w = p->getWindow();
    EXPECT_EQ(w->left, x - halfWidth);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->right - w->left + 1, width);
    EXPECT_EQ(w->bottom - w->top + 1, height);
    EXPECT_STREQ(p->getTitle(), "Microscope tune");
}

TEST_F(MicroscopePanels, StartUpClearsTheBasisAndTheMainItemsOpenThePanels)
{
    // Every part differs from the identity, including the flags, so a part that was not reset
    // would show.
    MicroscopeBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(1, 2, 3), 2, 7);
    InstallMicroscopePanels();
    ExpectSameBasis(MicroscopeBasis(), BASIS(), 0);
    EXPECT_EQ(MicroscopeBasis().flags, 0);

    MICROSCOPE_TUNE_PANEL* tune = openTune();
    ASSERT_NE(tune, nullptr);
    ExpectPlaced(tune, -1, 192, 384, 138);
    EXPECT_FALSE(tune->undoFixButton->isEnabled());
    EXPECT_FALSE(tune->cameraButton->isEnabled());
    EXPECT_FALSE(tune->microButton->isEnabled());
    EXPECT_FALSE(tune->automatic->isEnabled());
    EXPECT_FALSE(tune->undoTuneButton->isEnabled());
    EXPECT_STREQ(tune->focusCamera->getText(), "to Far");
    EXPECT_EQ(tune->slice->getValue(), 25.0);
    EXPECT_EQ(tune->refract->getValue(), 1.765);
    // Without an engine Fix fixes nothing.
    tune->fixButton->click();
    EXPECT_EQ(tune->state & MICROSCOPE_TUNE_FIXED, 0);

    MICROSCOPE_ADJUST_PANEL* adjust = openAdjust();
    ASSERT_NE(adjust, nullptr);
    ExpectPlaced(adjust, 0, 230, 460, 256);
    for (const char* name : {"tuneUI", "start", "offset", "trans", "rotate", "reset", "fixAngle", "goAngle", "go1Angle"})
        EXPECT_NE(named(adjust, name), nullptr) << name;
    EXPECT_EQ(value(adjust, "refract")->getValue(), 1.765);
    EXPECT_EQ(value(adjust, "dist")->getValue(), 25.0);
    EXPECT_FALSE(adjust->applyButton->isEnabled());

    // The tuning data of both panels.
    MENU* menu = ShowPopupMenu([](MENU* m, void* p) { static_cast<MICROSCOPE_TUNE_PANEL*>(p)->fillSystemMenu(m); },
                               tune, 400, 300);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getItemCount(), 3);
    EXPECT_STREQ(menu->getItem(0)->getText(), "Open tuning data...");
    EXPECT_STREQ(menu->getItem(1)->getText(), "Close");
    EXPECT_STREQ(menu->getItem(2)->getText(), "Minimize");
    // Opened from the tune panel first and the adjustment panel second. The list is newest first,
    // so the tune panel's data are values[1].
    menu->findItem("Open tuning data...")->click();
    CloseAllPopupMenus();
    named(adjust, "tuneUI")->click();
    auto values = desktop_test::OpenPanels<VALUES_PANEL>();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_STREQ(values[1]->getTitle(), "Microscope tuning data");
    EXPECT_STREQ(values[0]->getTitle(), "Microscope tune");
    // Closed again, they leave each panel's values with its own reference only.
    for (VALUES_PANEL* p : values)
        PANEL::destroy(p);
    runPosted();
    // One reference left means the closed data panels gave theirs back.
    EXPECT_EQ(tune->values->references(), 1);
    EXPECT_EQ(adjust->values->references(), 1);
}

TEST_F(MicroscopePanels, AutomaticTuneFollowsTheMotionFromTheFixedPose)
{
    loadEngine();
    const std::vector<double> a = {10, 5, 1, -2, 0.5}, b = {25, -8, 2.5, 1, -1};
    goTo(a);
    MICROSCOPE_TUNE_PANEL* panel = openTune();
    ASSERT_NE(panel, nullptr);
    panel->fixButton->click();
    // Compared as a whole and not by mask, so the first Fix must not leave a previous pose marked.
    ASSERT_EQ(panel->state, MICROSCOPE_TUNE_FIXED);
    EXPECT_TRUE(panel->automatic->isEnabled());
    EXPECT_FALSE(panel->undoTuneButton->isEnabled());
    // Deliberately not the identity: its turn of 0.1 rad keeps spin.w clearly below 1, so the wait
    // below cannot end before a report has replaced the basis.
    const BASIS before(SPIN(DEVORU(0, 1, 0), 0.1), DEVORU(0.5, 0, 0), 1.0, 3);
    MicroscopeBasis() = before;
    panel->automatic->click();
    EXPECT_TRUE(panel->automatic->isChecked());
    EXPECT_TRUE(panel->undoTuneButton->isEnabled());
    // The first report after checking: the motion of equal poses.
    ASSERT_TRUE(pumpUntil([] { return std::fabs(MicroscopeBasis().spin.w - 1) < 1e-15; }));
    // With the station still at the fixed pose, the motion is a basis times its own inverse, which
    // is the identity.
    ExpectSameBasis(MicroscopeBasis(), BASIS(), 1e-12);

    panel->openTuningData();
    auto data = desktop_test::OpenPanels<VALUES_PANEL>();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_STREQ(data[0]->getTitle(), "Microscope tuning data");
    const std::vector<PARAMETER_ROW*>& rows = data[0]->controls->entries;
    ASSERT_EQ(rows.size(), 7u);
    // Finds a row by id instead of position. An unknown id gives NaN, which fails the comparison.
    const auto shown = [&](int id) {
        for (PARAMETER_ROW* row : rows)
            if (row->id == id)
                return static_cast<NUMBER_EDIT*>(row->field.get())->getValue();
        return std::nan("");
    };

    goTo(b);
    // The motion from A to B: undo the station's basis at A, then apply the one at B. Swapping the
    // operands would describe a different motion.
    const BASIS expected = stationAt(b) >> InverseBasis(stationAt(a));
    ExpectSameBasis(MicroscopeBasis(), expected, 1e-12);
    // The reports replace spin and shift, but the flags set with the earlier basis stay at 3.
    EXPECT_EQ(MicroscopeBasis().flags, 3 | 1);
    // The open tuning data follow every report.
    EXPECT_NEAR(shown(MICROSCOPE_VALUE_X), expected.shift.x, 1e-12);
    EXPECT_NEAR(shown(MICROSCOPE_VALUE_Z), expected.shift.z, 1e-12);
    double angle = 0;
    MICROSCOPE_TUNING_VALUES().getValue(MICROSCOPE_VALUE_ANGLE2, PROPERTY_DOUBLE, &angle);
    EXPECT_NEAR(shown(MICROSCOPE_VALUE_ANGLE2), angle, 1e-12);

    // Undo: the saved basis, the box unchecked, to the microscope view of A.
    panel->undoTuneButton->click();
    ExpectSameBasis(MicroscopeBasis(), before, 0);
    EXPECT_FALSE(panel->automatic->isChecked());
    EXPECT_FALSE(panel->undoTuneButton->isEnabled());
    MotorTarget fixed[5] = {{1, a[0]}, {2, a[1]}, {4, a[2]}, {5, a[3]}, {6, a[4]}}, micro[5];
    // The targets depend on the current basis, so they are computed after Undo has put the saved
    // one back.
    ASSERT_TRUE(MicroscopeMoveTargets(micro, fixed));
    // The motors stop on their step grids, so unrounded targets could miss the 1e-6 tolerance of
    // reaches.
    ASSERT_TRUE(EngineRoundPositions(micro, 5));  // the motors' step grids
    ASSERT_TRUE(reaches({{1, micro[0].position}, {2, micro[1].position}, {4, micro[2].position},
                         {5, micro[3].position}, {6, micro[4].position}}));
    ExpectSameBasis(MicroscopeBasis(), before, 0);  // unchecked, the reports change nothing
    // A second Undo does nothing.
    MicroscopeBasis() = BASIS();
    // The basis was set to the identity just before, so restoring the saved one a second time
    // would be noticed.
    panel->undoAutomaticTune();
    ExpectSameBasis(MicroscopeBasis(), BASIS(), 0);
}

TEST_F(MicroscopePanels, KeysAndActivationReachTheMoveBlock)
{
    MICROSCOPE_TUNE_PANEL* tune = openTune();
    MICROSCOPE_ADJUST_PANEL* adjust = openAdjust();
    for (PANEL* p : {static_cast<PANEL*>(tune), static_cast<PANEL*>(adjust)}) {
        // Both panels own a block of the same type, so the same checks run on each.
        MOTOR_MOVE_CONTROL* move = p == tune ? tune->move : adjust->move;
        p->onActivate(0);
        EXPECT_NE(move->flags & MOTOR_MOVE_PANEL_INACTIVE, 0);
        p->onActivate(1);
        EXPECT_EQ(move->flags & MOTOR_MOVE_PANEL_INACTIVE, 0);
        // The step keys change the block's step list.
        const int step = move->stepList->getValue();
        // The new step is compared with the value read just before, so the check does not depend
        // on which step the block starts with.
        move->toggle->setState(1);
        p->onKey(57);
        EXPECT_EQ(move->stepList->getValue(), step + 1);
    }
}

TEST_F(MicroscopePanels, UndoFixGoesBackToThePreviousPoseOnce)
{
    loadEngine();
    const std::vector<double> a = {5, 0, 1, 1, 1}, b = {-5, 3, -1, 2, 0};
    goTo(a);
    MICROSCOPE_TUNE_PANEL* panel = openTune();
    panel->fixButton->click();
    // The first Fix has no earlier pose to return to, so there is nothing to undo yet.
    EXPECT_FALSE(panel->undoFixButton->isEnabled());
    goTo(b);
    panel->fixButton->click();
    goTo({0, 0, 0, 0, 0});
    panel->fixButton->click();  // only the latest previous pose is kept
    // The three fixes were at A, B and zero. The last one pushed A out, so B is the pose that Undo
    // can bring back.
    EXPECT_EQ(panel->previousPose[0].position, b[0]);
    EXPECT_TRUE(panel->undoFixButton->isEnabled());
    panel->undoFixButton->click();
    // Undo uses the previous pose up: the pose stays fixed, but the mark for a previous one is
    // gone.
    EXPECT_EQ(panel->state & (MICROSCOPE_TUNE_FIXED | MICROSCOPE_TUNE_PREVIOUS), MICROSCOPE_TUNE_FIXED);
    EXPECT_EQ(panel->pose[0].position, b[0]);
    EXPECT_FALSE(panel->undoFixButton->isEnabled());
    ASSERT_TRUE(reaches({{1, b[0]}, {2, b[1]}, {4, b[2]}, {5, b[3]}, {6, b[4]}}));
    // Called directly because the button is disabled now. The pose must stay at B.
    panel->undoFix();
    EXPECT_EQ(panel->pose[0].position, b[0]);
}

TEST_F(MicroscopePanels, FocusButtonsAlternateOneSliceAndRefractZeroStopsAtTheLimit)
{
    loadEngine();
    goTo({0, 0, 1, 0, 0});
    MICROSCOPE_TUNE_PANEL* panel = openTune();
    panel->slice->setValue(5);
    // A focus step is Slice divided by Refract: 5 / 1.765 = 2.8329. From 1 that leads to -1.8329,
    // which the expected value rounds to -1.833.
    const double d = 5 / 1.765;
    panel->focusCamera->click();
    // Both focus buttons share one toggle, so a click on either changes both captions.
    EXPECT_STREQ(panel->focusCamera->getText(), "to Near");
    EXPECT_STREQ(panel->focusMicro->getText(), "to Near");
    ASSERT_TRUE(reaches({{4, std::round((1 - d) * 1000) / 1000}}));
    panel->focusMicro->click();
    EXPECT_STREQ(panel->focusMicro->getText(), "to Far");
    ASSERT_TRUE(reaches({{4, 1}}));

    // "Camera" resets the toggle without moving the focus back.
    panel->fixButton->click();
    // Moves the focus off the fixed pose, so that "Camera" has both a toggle to reset and a way to
    // go back.
    panel->focusCamera->click();
    ASSERT_TRUE(reaches({{4, std::round((1 - d) * 1000) / 1000}}));
    panel->cameraButton->click();
    EXPECT_STREQ(panel->focusCamera->getText(), "to Far");
    ASSERT_TRUE(reaches({{4, 1}})) << "back at the fixed pose";

    panel->refract->setValue(0);
    panel->focusCamera->click();  // a step of Slice / 1e-6
    // The step would be 5 / 1e-6 = 5,000,000, far past the end of the axis, so the move ends at
    // -10.
    ASSERT_TRUE(reaches({{4, -10}}));
    // Gives the motor more time, so the second reading proves that it stays at the limit.
    runPosted();
    EXPECT_EQ(at(4), -10) << "no further than the limit";
}

TEST_F(MicroscopePanels, TuningValuesAskForTheEmptyMoveExceptOnlyAnnouncing)
{
    loadEngine();
    int reports = 0;
    // Captures nothing, so it can be passed as a plain function pointer. The counter comes in
    // through the context pointer, and only change reports of the engine's own kind are counted.
    auto listener = [](void* count, int code, int kind) {
        if (code == ENGINE_NOTIFY_CHANGED && kind == ENGINE_NOTIFY_KIND)
            ++*static_cast<int*>(count);
    };
    EngineAddListener(listener, &reports);
    MICROSCOPE_TUNING_VALUES values;
    const double focus = 0.5;
    const int one = 1;
    // The type must match what value points to, double or int, because the pointer itself does not
    // carry it. The field moves says whether a report is expected.
    struct Case {
        int id;
        const void* value;
        int type;
        bool moves;
    };
    for (const Case& c : {Case{9, &focus, PROPERTY_DOUBLE, true}, Case{10, &one, PROPERTY_INT, true},
                          Case{11, &one, PROPERTY_INT, false}, Case{5, &focus, PROPERTY_DOUBLE, true}}) {
        // Late reports of the previous case are served before the counter is cleared, otherwise
        // they would count for this one.
        runPosted();
        reports = 0;
        ASSERT_EQ(values.setValue(c.id, c.type, c.value), 0);
        // A report that is expected is waited for. One that must not come can only be given time
        // to appear.
        if (c.moves)
            pumpUntil([&] { return reports > 0; });
        else
            runPosted();
        EXPECT_EQ(reports > 0, c.moves) << c.id;
        EXPECT_EQ(at(4), 0) << "nothing moves";
    }
    // Takes the same function and pointer as the registration. The counter is a local of this
    // test.
    EngineRemoveListener(listener, &reports);
    // SetUp had set the shared focus to 0, so the 0.5 came in through the values.
    EXPECT_EQ(MicroscopeFocus(), 0.5);
}

TEST_F(MicroscopePanels, ApplyWaitsForFourFixedRowsAndSetsTheBasisOnOk)
{
    loadEngine();
    goTo({0, 0, 1, 2, 3});
    MICROSCOPE_ADJUST_PANEL* panel = openAdjust();
    for (int r = 0; r < MICROSCOPE_ROWS; ++r) {
        // Checked before each Fix, so the button must stay disabled through the third row and
        // become enabled only after the fourth.
        EXPECT_FALSE(panel->applyButton->isEnabled()) << r;
        panel->rows[r].fix->click();
    }
    EXPECT_TRUE(panel->applyButton->isEnabled());
    // A fixed row takes Ox, Oy and Oz, the last three values of goTo, and leaves out the two
    // angles.
    ExpectNear(panel->rows[MICROSCOPE_ROW_C2].point(), DEVORU(1, 2, 3), 0);
    panel->rowsStart->click();
    EXPECT_FALSE(panel->applyButton->isEnabled());
    for (int r = 0; r < MICROSCOPE_ROWS; ++r)
        panel->rows[r].fix->click();

    // c1 = m1 and m2 - m1 = c2 - c1: no shift in Y and Z, no turn.
    setRow(panel, MICROSCOPE_ROW_M1, DEVORU(0, 1, 2));
    setRow(panel, MICROSCOPE_ROW_C1, DEVORU(0, 1, 2));
    setRow(panel, MICROSCOPE_ROW_M2, DEVORU(0, 1.5, 2.25));
    setRow(panel, MICROSCOPE_ROW_C2, DEVORU(0, 1.5, 2.25));
    // The turn, the X shift and the flags are all distinct, so the checks below can tell what
    // Apply keeps from what it replaces.
    const BASIS before(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(4, 0.5, -0.5), 1.0, 3);
    MicroscopeBasis() = before;
    panel->applyButton->click();
    MESSAGE_BOX* box = newestBox();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getTitle(), "Adjustment microscope.");
    const std::string text = boxText(box);
    // The basis in force turns by 0.3 rad, and 0.3 * 180 / pi = 17.189 degrees.
    EXPECT_NE(text.find("Angle between camera and microscope: 17.189\xB0 (abs 0.000\xB0),  (0.000, 0.000mm)"),
              std::string::npos)
        << text;
    // The two points lie 0.5 apart in Y and 0.25 in Z, and the square root of 0.25 + 0.0625 is
    // 0.559.
    EXPECT_NE(vt_test::CapturedPrint().find("Distance from points in camera: K1, Start, K2, Offset\n\t0.559 (0.500 0.250)\n"),
              std::string::npos)
        << vt_test::CapturedPrint();
    // The offset fields are filled while the question is still open, so they do not wait for its
    // answer.
    EXPECT_EQ(value(panel, "offsety")->getValue(), 0.5);
    EXPECT_EQ(value(panel, "offsetz")->getValue(), 0.25);
    answer(1);  // Cancel
    ExpectSameBasis(MicroscopeBasis(), before, 0);
    panel->applyButton->click();
    answer(0);
    // X is kept from the earlier basis. Only Y and Z are derived from the rows.
    EXPECT_EQ(MicroscopeBasis().shift.x, 4);
    EXPECT_EQ(MicroscopeBasis().shift.y, 0);
    EXPECT_EQ(MicroscopeBasis().shift.z, 0);
    ExpectSameBasis(MicroscopeBasis(), BASIS(SPIN(DEVORU(1, 0, 0), 0), DEVORU(4, 0, 0), 1.0, 0), 0);

    // Apply reads the rows again at "OK": shift Y = c1.Y - m1.Y, Z = m1.Z - c1.Z.
    panel->applyButton->click();
    // Changed while the question is open. M1 is still (0, 1, 2), so the results are 1.25 - 1 =
    // 0.25 and 2 - 1.5 = 0.5.
    setRow(panel, MICROSCOPE_ROW_C1, DEVORU(0, 1.25, 1.5));
    answer(0);
    EXPECT_DOUBLE_EQ(MicroscopeBasis().shift.y, 0.25);
    EXPECT_DOUBLE_EQ(MicroscopeBasis().shift.z, 0.5);
}

TEST_F(MicroscopePanels, TransOffsetAndRotateUseTheReadingAtOk)
{
    loadEngine();
    MICROSCOPE_ADJUST_PANEL* panel = openAdjust();
    // All three measure from the start position, so without one each must only warn and leave the
    // basis alone.
    for (const char* name : {"trans", "offset", "rotate"}) {
        named(panel, name)->click();
        MESSAGE_BOX* box = newestBox();
        ASSERT_NE(box, nullptr) << name;
        EXPECT_STREQ(box->getTitle(), "Warning !");
        EXPECT_EQ(boxText(box), "Not found start position.\nGo motor to start positionPress button 'Start' first.");
        answer(0);
    }
    ExpectSameBasis(MicroscopeBasis(), BASIS(), 0);

    goTo({0, 0, 1, 1, 1});
    named(panel, "start")->click();
    goTo({0, 0, 1, 1.5, 0.75});
    named(panel, "trans")->click();
    EXPECT_EQ(boxText(newestBox()), "The label shifted by (0.500 -0.250) mm.\nSet the new value of deviation?");
    answer(1);
    ExpectSameBasis(MicroscopeBasis(), BASIS(), 0);  // Cancel changes nothing
    named(panel, "trans")->click();
    goTo({0, 0, 1.5, 2, 0.5});  // moved again before the answer
    answer(0);
    // The shift is the start minus the reading at "OK": 1 - 1.5, 1 - 2 and 1 - 0.5. The place
    // where the question was asked, (1, 1.5, 0.75), plays no part.
    ExpectNear(MicroscopeBasis().shift, DEVORU(-0.5, -1, 0.5), 1e-12);

    // Drops the shift just set, so the offset is measured without it. The start at (1, 1, 1)
    // stays, which gives 1.25 - 1 = 0.25 and 1.5 - 1 = 0.5.
    ClearMicroscopeBasis();
    named(panel, "offset")->click();
    goTo({0, 0, 1, 1.25, 1.5});
    answer(0);
    EXPECT_NEAR(value(panel, "offsety")->getValue(), 0.25, 1e-12);
    EXPECT_NEAR(value(panel, "offsetz")->getValue(), 0.5, 1e-12);

    // Rotate: the shift past the offset turned into a spin, composed with the basis's.
    const SPIN old(DEVORU(0, 0, 1), 0.1);
    // The turn of 0.1 rad is the 5.73 degrees that the question reports as the previous deviation.
    MicroscopeBasis() = BASIS(old, DEVORU(2, 0, 0), 1.0, 3);
    goTo({0, 0, 1, 1.25 + 0.3, 1.5 - 0.4});
    // The label's place through the basis, past the start and the offset.
    double x = 0, y = 0, z = 0;
    // Read through the basis, so dy and dz need not equal the 0.3 and -0.4 the motors were moved
    // past the offset.
    panel->move->getCoordinates(&x, &y, &z, MICROSCOPE_COORDINATES);
    const double dy = y - (1 + 0.25), dz = z - (1 + 0.5);
    named(panel, "rotate")->click();
    const std::string question = boxText(newestBox());
    char shifted[128];
    std::snprintf(shifted, sizeof shifted, "The label shifted by (%.3f %.3f) mm, which corresponds to deviation of  ",
                  dy, dz);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(question.rfind(shifted, 0), 0u) << question;
    EXPECT_NE(question.find("(the previous deviation was 5.73 degrees)"), std::string::npos) << question;
    answer(0);
    // The new turn goes on the left of the old one, and the order matters because products of
    // spins do not commute. 25.0 and 1.765 are the values the panel opens with.
    const SPIN expected = SpinFromLabelShift(dy, dz, 25.0, 1.765) * old;
    ExpectSameBasis(MicroscopeBasis(), BASIS(expected, DEVORU(2, 0, 0), 1.0, 3), 1e-9);
    EXPECT_EQ(MicroscopeBasis().flags, 3);

    named(panel, "reset")->click();
    EXPECT_EQ(boxText(newestBox()).rfind("Are you really want to reset Microscope basis?", 0), 0u);
    answer(0);
    ExpectSameBasis(MicroscopeBasis(), BASIS(), 0);
}

TEST_F(MicroscopePanels, ViewMovesGoThroughTheBasisAndBack)
{
    loadEngine();
    goTo({0, 0, 1, 0.5, -0.5});
    MICROSCOPE_ADJUST_PANEL* panel = openAdjust();
    MicroscopeBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(2, 0, 0), 1.0, 0);
    panel->toMicro->click();
    // The basis is a pure X shift of 2, so only the focus axis changes: 1 - 2 = -1 towards the
    // microscope and -1 + 2 = 1 back to the camera.
    ASSERT_TRUE(reaches({{4, -1}, {5, 0.5}, {6, -0.5}}));
    panel->toCamera->click();
    ASSERT_TRUE(reaches({{4, 1}, {5, 0.5}, {6, -0.5}}));

    // Fix Angle, then Go Angle through the basis and Go - back.
    named(panel, "fixAngle")->click();
    // The angles were fixed with Ox at 1, and this direction adds the shift: 1 + 2 = 3.
    named(panel, "goAngle")->click();
    ASSERT_TRUE(reaches({{1, 0}, {2, 0}, {4, 3}, {5, 0.5}}));
    named(panel, "go1Angle")->click();
    // The motor stood at 3, yet the target is 1 - 2 = -1 and not 3 - 2 = 1, so the move starts
    // from the fixed values and not from the current position.
    ASSERT_TRUE(reaches({{1, 0}, {2, 0}, {4, -1}, {5, 0.5}}));
}

}  // namespace
}  // namespace microscope_panels_test
