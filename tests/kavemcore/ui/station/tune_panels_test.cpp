// The tune panels' common mechanics and the motor initialisation test
// panel on sysdeck's screen in memory: motor names, opening, reports read
// on the engine's thread and shown on the main thread, and runs on the
// simulated station, also while the panel closes.
#include "Device/SimEngineFile.h"
#include "ScopedProgramDir.h"
#include "StationDesktopTest.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Terminal.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/TunePanels.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tune_panels_test {
namespace {

// Tests that start a run watch the panel's shared TUNE_LINK. The worker holds its own reference
// while it runs, so a use_count() of 1 means that only the panel, or only the test's copy, still
// holds the link and the worker has let go.
class TunePanels : public station_test::StationDesktopTest {
protected:
    // Destroys panels of the three types that the tests here open. A test that opens a further
    // panel type needs a loop for it here.
    void closePanels() override
    {
        for (MOTOR_INIT_TEST_PANEL* p : desktop_test::OpenPanels<MOTOR_INIT_TEST_PANEL>())
            PANEL::destroy(p);
        for (BRUTTING_TEST_PANEL* p : desktop_test::OpenPanels<BRUTTING_TEST_PANEL>())
            PANEL::destroy(p);
        for (WARM_UP_TEST_PANEL* p : desktop_test::OpenPanels<WARM_UP_TEST_PANEL>())
            PANEL::destroy(p);
    }
    // The ASSERT checks in this helper return from the helper only. A test that calls it carries
    // on after a failed load, with the failure recorded.
    static void loadEngine()
    {
        std::string path = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // argv takes pointers to mutable char, hence the casts and the named string. path has to
        // outlive the command call because argv points into its buffer.
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        MotorTargetList fast;
        // Motor 3 is left out of the list, and the warm-up panel has no row for it either.
        for (int m : {1, 2, 4, 5, 6, 7})
            fast.add(m, 1e4);
        // The speeds are set before the homing, so that they are already in force when the motors
        // are homed.
        ASSERT_TRUE(EngineSetMotorSpeeds(fast));
        HomeSimEngine();
    }
    static bool pumpUntil(const std::function<bool()>& done) { return pump(done); }
    // Uses EXPECT since an ASSERT cannot stand in a function that returns a value. When no panel
    // is open the caller gets null and has to check it before use.
    static MOTOR_INIT_TEST_PANEL* open()
    {
        EXPECT_EQ(OpenMotorInitPanel(), 1);
        auto panels = desktop_test::OpenPanels<MOTOR_INIT_TEST_PANEL>();
        return panels.empty() ? nullptr : panels.back();
    }
    // Reads the displays in the order of p->last, which runs from the oldest sample to the newest.
    static std::vector<double> row(MOTOR_INIT_TEST_PANEL* p)
    {
        std::vector<double> values;
        for (NUMBER_DISPLAY* d : p->last)
            values.push_back(d->getValue());
        return values;
    }
    // Centred on the stored place of id -1, 8 pixels above it.
    static void expectPlaced(PANEL* p, const char* title, int width, int height)
    {
        int x = 0, y = 0;
        GetPanelPosition(&x, &y, -1);
        EXPECT_STREQ(p->getTitle(), title);
        const DesktopWindow* w = p->getWindow();
        // The right and bottom edges belong to the window, hence the + 1 in the size checks. With
        // a width of 384, left is x - 192 and right is x + 191, which gives 384 columns.
        EXPECT_EQ(w->left, x - width / 2);
        EXPECT_EQ(w->top, y - 8);
        EXPECT_EQ(w->right - w->left + 1, width);
        EXPECT_EQ(w->bottom - w->top + 1, height);
    }
    // Whether the screen box (client coordinates of the window) holds the
    // colour anywhere.
    static bool BoxHolds(const DesktopWindow* w, int left, int top, int right, int bottom, int colour)
    {
        // Both ends of the box count, so 194 to 257 is 64 columns. The + 2 turns client
        // coordinates into screen coordinates by stepping over the window's border.
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (Pixel(w->left + 2 + x, w->top + 2 + y) == colour)
                    return true;
        return false;
    }
};

TEST_F(TunePanels, MotorNamesCoverOneToFifteenOnly)
{
    // 0 and 16 lie just outside the named range, 1 and 15 are its ends, and -3 shows that a
    // negative number gets the fallback text as well.
    const std::pair<int, const char*> cases[] = {{0, "n/a"}, {1, "Rx"}, {4, "Ox"},   {7, "Hx"},
                                                 {14, "Door"}, {15, "LMx"}, {16, "n/a"}, {-3, "n/a"}};
    for (const auto& [motor, name] : cases)
        EXPECT_STREQ(MotorNameOf(motor), name) << motor;
}

TEST_F(TunePanels, TheMenuItemOpensANewPanelEachTimeCentredOnItsPlace)
{
    // The actions have to be installed before the search by menu text can find one.
    InstallTunePanels();
    WORKSPACE_ACTION action = FindWorkspaceAction("Motor Init Test...");
    ASSERT_NE(action, nullptr);
    action();
    action();
    auto panels = desktop_test::OpenPanels<MOTOR_INIT_TEST_PANEL>();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_NE(panels[0], panels[1]);
    for (MOTOR_INIT_TEST_PANEL* p : panels) {
        expectPlaced(p, "MotorInit", 384, 256);
        EXPECT_STREQ(p->motor->getText(), "Rx ");
    }
    // Each panel keeps its own motor choice: a change in the first must not reach the second.
    panels[0]->motor->setValue(7);
    EXPECT_STREQ(panels[0]->motor->getText(), "Hx ");
    EXPECT_STREQ(panels[1]->motor->getText(), "Rx ");
}

TEST_F(TunePanels, TheLastEightSamplesAndTheirStatisticsShow)
{
    MOTOR_INIT_TEST_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    // Nine samples for eight displays: the 1 drops out of the row but stays in the statistics. The
    // mean is 45 / 9 = 5, the minimum is still 1, and the squared deviations add up to 60. The
    // variance divides by the count of 9, not by 8.
    for (int s = 1; s <= 9; ++s)
        p->addSample(s);
    EXPECT_EQ(row(p), (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(p->count->getValue(), 9);
    EXPECT_DOUBLE_EQ(p->mean->getValue(), 5.0);
    EXPECT_EQ(p->minimum->getValue(), 1);
    EXPECT_EQ(p->maximum->getValue(), 9);
    EXPECT_NEAR(p->variance->getValue(), 60.0 / 9.0, 1e-9);
    p->resetSamples();
    EXPECT_EQ(row(p), std::vector<double>(8, 0.0));
    // The first sample after a reset has to become the minimum itself. Neither the earlier 1 nor a
    // starting value of 0 may survive.
    p->addSample(40);
    EXPECT_EQ(p->count->getValue(), 1);
    EXPECT_EQ(p->minimum->getValue(), 40);
}

TEST_F(TunePanels, ReportsPrintTheirMessagesAndOnlyTheTestedMotorsSearchesCount)
{
    MOTOR_INIT_TEST_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    // Set by hand in place of a started run, so that the reports below are judged against motor 7
    // without a worker.
    p->link->motorUnderTest = 7;
    // Three reports that must not count: a search by encoder, a search of another motor, and one
    // without the done flag. The fourth field is the encoder value or the step count, the fifth
    // the distance.
    p->onInitReport(MOTOR_INIT_RECORD{20, 7, MOTOR_INIT_DONE | MOTOR_INIT_BY_ENCODER, 321, 0, 0, 0});
    p->onInitReport(MOTOR_INIT_RECORD{20, 4, MOTOR_INIT_DONE, 1000, 200, 0, 0});
    p->onInitReport(MOTOR_INIT_RECORD{20, 7, 0, 900, 0, 0, 0});
    EXPECT_EQ(p->sampleCount, 0);
    p->onInitReport(MOTOR_INIT_RECORD{20, 7, MOTOR_INIT_DONE, 1002, 198, 0, 0});
    EXPECT_EQ(p->sampleCount, 1);
    // The sample is the step count of 1002, not the distance of 198.
    EXPECT_EQ(p->samples[0], 1002);
    pumpUntil([] { return true; });
    const std::string text = terminal();
    EXPECT_NE(text.find("Motor 'Hx' was initialized using encoder. Encoder value 321."), std::string::npos) << text;
    EXPECT_NE(text.find("Motor 'Ox' was initialized during 1000 steps. Distance 200."), std::string::npos) << text;
    EXPECT_NE(text.find("Motor 'Hx' was not initialized during 900 steps."), std::string::npos) << text;
    EXPECT_NE(text.find("Motor 'Hx' was initialized during 1002 steps. Distance 198."), std::string::npos) << text;
}

TEST_F(TunePanels, ARunOnTheSimulationCollectsTheSearchesUntilStopped)
{
    loadEngine();
    MOTOR_INIT_TEST_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    p->motor->setValue(7);
    p->onStop();  // a Stop before Start does not hold the next run
    p->onStart();
    ASSERT_TRUE(pumpUntil([p] { return p->sampleCount >= 2; }));
    EXPECT_EQ(p->link->motorUnderTest.load(), 7);
    p->onStop();
    // Stop only asks the worker to end. The wait covers both the cleared motor number and the
    // released link, so no worker is left when the results are read.
    ASSERT_TRUE(pumpUntil([p] { return p->link->motorUnderTest.load() == 0 && p->link.use_count() == 1; }));
    // At least two rather than exactly two, since another search may finish between the second
    // sample and the stop.
    EXPECT_GE(p->count->getValue(), 2);
    EXPECT_GT(p->mean->getValue(), 0);
}

TEST_F(TunePanels, ClosingThePanelWhileItsTestRunsEndsTheWorker)
{
    loadEngine();
    MOTOR_INIT_TEST_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    p->motor->setValue(7);
    p->onStart();
    // Waits until the worker has taken up motor 7, so that the panel really closes in the middle
    // of a test.
    ASSERT_TRUE(pumpUntil([p] { return p->link->motorUnderTest.load() == 7; }));
    // Keeps the link alive past the panel, as p must not be touched once it is destroyed. Panel,
    // worker and test each hold a reference, and the count reaches 1 when the first two have let
    // go.
    std::shared_ptr<TUNE_LINK> link = p->link;
    PANEL::destroy(p);
    // The flag is checked without pumping first, so destroying the panel has to set it before it
    // returns.
    EXPECT_TRUE(link->gone.load());
    ASSERT_TRUE(pumpUntil([&link] { return link.use_count() == 1; }));
    EXPECT_EQ(link->motorUnderTest.load(), 0);
}

TEST_F(TunePanels, WithoutAnEngineTheTestSpinsUntilStopped)
{
    MOTOR_INIT_TEST_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    p->onStart();
    // No motor was chosen, so the run takes the panel's default, Rx, which is motor 1.
    ASSERT_TRUE(pumpUntil([p] { return p->link->motorUnderTest.load() == 1; }));
    p->onStop();
    ASSERT_TRUE(pumpUntil([p] { return p->link.use_count() == 1; }));
    EXPECT_EQ(p->sampleCount, 0);
}

TEST_F(TunePanels, TheCurrentReadOutTakesItsLevelColour)
{
    // Each level includes its lower bound: 0.5 already takes the middle colour and 0.75 the top
    // one, while 0.4999 and 0.7499 still belong to the level below.
    const std::pair<double, int> cases[] = {{0.0, 210}, {0.4999, 210}, {0.5, 254}, {0.7499, 254}, {0.75, 228}, {0.8, 228}};
    for (const auto& [current, colour] : cases)
        EXPECT_EQ(CurrentLevelColour(current), colour) << current;
}

// The plane programme's moves with the panel's defaults unless changed.
struct PlaneRecorder {
    // Indexed by the BRUTTING_ field constants, so the order has to follow theirs. The depth step
    // of 0.001 and the layer of 0.5 give the 500 passes expected below.
    double values[BRUTTING_FIELD_COUNT] = {180.0, -30.0, 90.0, 1.0, -0.01, 1, 6.0, 180.0, 0.001, 0.5, 0.05, 0.2};
    std::vector<TUNE_TARGET> moves;
    std::vector<unsigned int> pauses;
    // A negative number means that the programme is never told to stop.
    int stopAfterMoves = -1;
    // The returned steps hold a pointer to this recorder, so it must stay alive and in place while
    // they are used. Moves and pauses are only noted down, so a programme runs through without an
    // engine or any waiting.
    BRUTTING_PLANE_STEPS steps()
    {
        BRUTTING_PLANE_STEPS s;
        s.field = [this](int f) { return values[f]; };
        s.move = [this](const TUNE_TARGET& t) { moves.push_back(t); };
        s.pause = [this](unsigned int ms) { pauses.push_back(ms); };
        // The stop depends on the number of recorded moves and not on time, so it comes at the
        // same point in every run.
        s.stopped = [this] { return stopAfterMoves >= 0 && static_cast<int>(moves.size()) >= stopAfterMoves; };
        return s;
    }
};

TEST_F(TunePanels, ThePlaneProgrammeCutsItsLayerInPassesOfGrowingSweeps)
{
    PlaneRecorder r;
    EXPECT_EQ(BruttingPlanePasses(r.steps(), 10.0, 20.0), 500);
    // The first pass: no sweep, motor 4 twice to s4 + e0 + safe distance.
    const double x = 92.999, e0 = x - 93.0;
    ASSERT_GE(r.moves.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.moves[i].motor, 4);
        EXPECT_NEAR(r.moves[i].position, 10.0 + e0 + 0.05, 1e-9);
    }
    EXPECT_EQ(r.moves[2].motor, 4) << "the second pass has no sweep either";
    // The last passes sweep motor 5 about s5 with a dwell of 200 ms.
    EXPECT_FALSE(r.pauses.empty());
    for (unsigned int ms : r.pauses)
        EXPECT_EQ(ms, 200u);
    // Without this flag the loop would also pass if motor 5 had never been moved.
    bool turned = false;
    for (const TUNE_TARGET& t : r.moves)
        if (t.motor == 5) {
            turned = true;
            EXPECT_LT(std::fabs(t.position - 20.0), 2.0);
        }
    EXPECT_TRUE(turned);
}

TEST_F(TunePanels, ThePlaneProgrammeEndsAtOnceWithoutALayerOrWhenStopped)
{
    for (double layer : {0.0, -1.0}) {
        PlaneRecorder r;
        r.values[BRUTTING_LAYER] = layer;
        EXPECT_EQ(BruttingPlanePasses(r.steps(), 0, 0), 0);
        EXPECT_TRUE(r.moves.empty());
    }
    PlaneRecorder r;
    r.values[BRUTTING_DIAMOND] = 0.0;  // q below 1e-6 at the first pass
    EXPECT_EQ(BruttingPlanePasses(r.steps(), 0, 0), 0);
    PlaneRecorder stopped;
    // The first pass makes moves 1 and 2. The third move, in the second pass, raises the stop, yet
    // that pass still makes its retract as move 4. Hence two passes and four moves.
    stopped.stopAfterMoves = 3;
    EXPECT_EQ(BruttingPlanePasses(stopped.steps(), 0, 0), 2);
    EXPECT_EQ(stopped.moves.size(), 4u) << "a pass ends with its retract";
}

TEST_F(TunePanels, TheBruttingPanelOpensFromItsMenuItemWithItsDefaults)
{
    InstallTunePanels();
    WORKSPACE_ACTION action = FindWorkspaceAction("Brutting Test...");
    ASSERT_NE(action, nullptr);
    action();
    auto panels = desktop_test::OpenPanels<BRUTTING_TEST_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    BRUTTING_TEST_PANEL* p = panels[0];
    expectPlaced(p, "Brutting Test", 384, 256);
    EXPECT_DOUBLE_EQ(p->fields[BRUTTING_ROTATION_STEP]->getValue(), 180.0);
    EXPECT_DOUBLE_EQ(p->fields[BRUTTING_DEPTH_STEP]->getValue(), 0.001);
    // Without an engine the read-outs empty and disable once told.
    p->onInputsChanged();
    // Passes for an empty text as well as for one of blanks only.
    EXPECT_EQ(std::string(p->current->getText()).find_first_not_of(' '), std::string::npos);
    // The plane programme runs its passes through moves that end at once.
    p->fields[BRUTTING_LAYER]->setValue(0.02);
    p->fields[BRUTTING_DWELL]->setValue(0);
    p->start(BRUTTING_PLANE);
    ASSERT_TRUE(pumpUntil([p] { return p->link.use_count() == 1; }));
}

TEST_F(TunePanels, InfinityRotationKeepsMotorFiveInItsWindow)
{
    loadEngine();
    BRUTTING_TEST_PANEL* p = nullptr;
    OpenBruttingPanel();
    p = desktop_test::OpenPanels<BRUTTING_TEST_PANEL>().back();
    // Two steps of 150 add up to 300, which is outside the window checked below, so the programme
    // cannot simply keep adding steps.
    p->fields[BRUTTING_ROTATION_STEP]->setValue(150.0);
    p->start(BRUTTING_ROTATION);
    double seen[6] = {};
    for (double& s : seen) {
        const double before = s;
        ASSERT_TRUE(pumpUntil([&s, before] {
            double at = 0;
            return EngineGetPosition(5, &at) && at != before && (s = at, true);
        }));
    }
    // Each programme has its own stop entry in the link, chosen by the same constant that started
    // it.
    p->link->stop[BRUTTING_ROTATION] = 1;
    ASSERT_TRUE(pumpUntil([p] { return p->link.use_count() == 1; }));
    // Read only after the worker has let go of the link, so the programme gives no further moves.
    // The window leaves out -180 and includes 200.
    double at = 0;
    ASSERT_TRUE(EngineGetPosition(5, &at));
    EXPECT_GT(at, -180.0);
    EXPECT_LE(at, 200.0);
}

TEST_F(TunePanels, TheCurrentReadOutIsDrawnInItsLevelColour)
{
    OpenBruttingPanel();
    BRUTTING_TEST_PANEL* p = desktop_test::OpenPanels<BRUTTING_TEST_PANEL>().back();
    const DesktopWindow* w = p->getWindow();
    p->showCurrent(true, 0.8);
    p->show(1);
    EXPECT_TRUE(BoxHolds(w, 194, 28, 257, 47, 228));
    p->showCurrent(true, 0.3);
    p->show(1);
    EXPECT_TRUE(BoxHolds(w, 194, 28, 257, 47, 210));
    // The colour of the earlier, higher current must be gone, not just joined by the new one.
    EXPECT_FALSE(BoxHolds(w, 194, 28, 257, 47, 228));
}

// Builds on the common fixture, so the engine loading, the pumping and the closing of panels are
// shared with the tests above.
class WarmUpPanel : public TunePanels {
protected:
    WARM_UP_TEST_PANEL* openWarmUp()
    {
        InstallTunePanels();
        WORKSPACE_ACTION action = FindWorkspaceAction("Tune: Warm-up...");
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        action();
        auto panels = desktop_test::OpenPanels<WARM_UP_TEST_PANEL>();
        return panels.empty() ? nullptr : panels.back();
    }
    // Builds the report of a successful search without encoder. The steps stay at 1000 and only
    // the distance varies, because that is the value a row shows for such a search.
    static MOTOR_INIT_RECORD found(int motor, int distance)
    {
        return MOTOR_INIT_RECORD{20, static_cast<uint32_t>(motor), MOTOR_INIT_DONE, 1000, distance, 0, 0};
    }
    // A hidden display reads as -1, so results fed to a row should not be -1. The displays run:
    // minimum, maximum, then the history with the newest first.
    static std::vector<double> shown(WARM_UP_ROW* r)
    {
        std::vector<double> v;
        for (int i = 0; i < WARM_UP_DISPLAYS; ++i)
            v.push_back(r->shown(i) ? r->displays[i]->getValue() : -1);
        return v;
    }
};

TEST_F(WarmUpPanel, TheIndicatorShowsTheSpreadOfTheSearches)
{
    WARM_UP_TEST_PANEL* p = openWarmUp();
    ASSERT_NE(p, nullptr);
    expectPlaced(p, "Warm-up test", 512, 256);
    struct Case {
        std::vector<int> results;
        int r, g;
    };
    // No spread gives green, a spread of 16 gives yellow and 17 gives red. The case with 116 has
    // to stay last, as the check after the loop reads the values it leaves in the row.
    const Case cases[] = {{{100}, 0, 255}, {{100, 100, 117}, 255, 0}, {{100, 100, 116}, 255, 255}};
    for (const Case& c : cases) {
        WARM_UP_ROW* row = p->rowOf(4);
        // Clears the results of the case before, which would otherwise widen the spread.
        row->onReset();
        EXPECT_EQ(row->mask, 0);
        for (int v : c.results)
            p->onInitReport(found(4, v));
        EXPECT_EQ(row->indicatorColour(), NearestPaletteIndex(c.r, c.g, 0)) << c.results.size();
    }
    EXPECT_EQ(shown(p->rowOf(4)), (std::vector<double>{100, 116, 116, 100, 100, -1, -1}));
    // On the screen: the indicator (200, 28)-(219, 47) red after 100, 100, 117.
    p->rowOf(4)->onReset();
    for (int v : {100, 100, 117})
        p->onInitReport(found(4, v));
    p->show(1);
    // (210, 38) lies in the middle of the indicator. The screen holds palette indices, so the
    // expected red is looked up as an index too.
    EXPECT_EQ(Pixel(p->getWindow()->left + 2 + 210, p->getWindow()->top + 2 + 38), NearestPaletteIndex(255, 0, 0));
}

TEST_F(WarmUpPanel, TheHistoryKeepsTheLastFiveAndEveryRowListens)
{
    WARM_UP_TEST_PANEL* p = openWarmUp();
    ASSERT_NE(p, nullptr);
    // One result more than the history holds: the 1 leaves it but remains the minimum in the first
    // display.
    for (int v : {1, 2, 3, 4, 5, 6})
        p->onInitReport(found(5, v));
    EXPECT_EQ(shown(p->rowOf(5)), (std::vector<double>{1, 6, 6, 5, 4, 3, 2}));
    // Each motor gets a different value, so a report that reached the wrong row would show.
    for (int m : {7, 8, 9})
        p->onInitReport(found(m, 10 * m));
    for (int m : {7, 8, 9})
        EXPECT_EQ(shown(p->rowOf(m))[2], 10 * m);
    // An encoder search gives its encoder value; a failed one changes nothing.
    p->onInitReport(MOTOR_INIT_RECORD{20, 1, MOTOR_INIT_DONE | MOTOR_INIT_BY_ENCODER, 77, 5, 0, 0});
    EXPECT_EQ(shown(p->rowOf(1))[2], 77);
    p->onInitReport(MOTOR_INIT_RECORD{20, 2, 0, 77, 5, 0, 0});
    EXPECT_EQ(p->rowOf(2)->mask, 0);
    // Motor 3 has no row, so rowOf can return null.
    EXPECT_EQ(p->rowOf(3), nullptr);
}

TEST_F(WarmUpPanel, StopEndsTheRunAfterItsCycle)
{
    WARM_UP_TEST_PANEL* p = openWarmUp();
    ASSERT_NE(p, nullptr);
    p->onRun();
    // Either sign will do as proof that the run has begun: the Run button is disabled or a worker
    // holds the link.
    ASSERT_TRUE(pumpUntil([p] { return !p->run->isEnabled() || p->link.use_count() > 1; }));
    p->onStop();
    ASSERT_TRUE(pumpUntil([p] { return p->link->runState.load() == 0 && p->link.use_count() == 1; }));
    EXPECT_TRUE(p->run->isEnabled());
    EXPECT_FALSE(p->stop->isEnabled());
    EXPECT_EQ(p->protection & 3u, 0u);
}

TEST_F(WarmUpPanel, WithAllRowsUncheckedACycleOnlyMovesTheFiveBack)
{
    loadEngine();
    WARM_UP_TEST_PANEL* p = openWarmUp();
    ASSERT_NE(p, nullptr);
    // Releasing every check box leaves no motor to initialise, which the masks of 0 confirm after
    // the run.
    for (int i = 0; i < WARM_UP_USED_ROWS; ++i)
        p->rows[i]->check->release();
    double before[5] = {};
    // before[] uses the same order as this list, so each motor is compared with its own start
    // position.
    const int motors[5] = {4, 5, 6, 1, 2};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(EngineGetPosition(motors[i], &before[i]));
    p->onRun();
    p->onStop();
    ASSERT_TRUE(pumpUntil([p] { return p->link->runState.load() == 0 && p->link.use_count() == 1; }));
    for (int i = 0; i < WARM_UP_ROWS; ++i)
        EXPECT_EQ(p->rows[i]->mask, 0) << "nothing initialised";
    for (int i = 0; i < 5; ++i) {
        double at = 0;
        ASSERT_TRUE(EngineGetPosition(motors[i], &at));
        EXPECT_NEAR(at, before[i], 1e-6) << motors[i];
    }
}

TEST_F(WarmUpPanel, ClosingThePanelDuringARunEndsItsCycles)
{
    WARM_UP_TEST_PANEL* p = openWarmUp();
    ASSERT_NE(p, nullptr);
    p->onRun();
    // This copy lets the test watch the run's end after the panel, and p->link with it, is gone.
    std::shared_ptr<TUNE_LINK> link = p->link;
    ASSERT_TRUE(pumpUntil([&link] { return link.use_count() > 1; }));
    PANEL::destroy(p);
    ASSERT_TRUE(pumpUntil([&link] { return link.use_count() == 1; }));
    EXPECT_EQ(link->runState.load(), 0);
}

}  // namespace
}  // namespace tune_panels_test
