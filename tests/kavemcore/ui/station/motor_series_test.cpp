// The external snapshot test: the series' interval, its schedule on the
// move log of a recording engine, rows left out or unchecked, Stop and
// closing, and the panel's buttons and counter on sysdeck's screen in
// memory.
#include "DesktopTestSupport.h"
#include "LoopTestSupport.h"
#include "SanitizerSlowdown.h"

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/MotorSeriesPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace motor_series_test {
namespace {

// Runs a timed series of motor moves through its panel and checks what reached the engine, the
// print function and the buttons. A started series works on its own thread against the installed
// engine, while the test's thread plays the main thread and serves the loop until a condition
// holds. The move log and the captured text are therefore read and written under locks. The
// fixture keeps a shared pointer to the state of each series it follows, so that at the end it can
// wait for the workers before the engine is taken away.
struct LOGGED_MOVE {
    double time;  // engine-clock microseconds
    std::vector<MotorTarget> targets;
};

// Motors 1, 6 and 3 at known places (motor 2 cannot be read); every move
// logged with the engine clock's time.
class RecordingEngine : public ENGINE_SYSTEM {
public:
    explicit RecordingEngine(double scale) : scale_(scale) {}
    bool motorExists(int motor) override { return positions_.count(motor) != 0; }
    bool atPowerOffPosition(int) override { return true; }
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    double timeScale() override { return scale_; }
    // A motor missing from the map returns false and leaves *degrees untouched, which is how motor
    // 2 becomes unreadable.
    bool position(int motor, double* degrees) override
    {
        auto found = positions_.find(motor);
        if (found == positions_.end())
            return false;
        *degrees = found->second;
        return true;
    }
    // The move completes at once: both callbacks run on the caller's thread before the return. The
    // lock is released before them, so a callback could read log() without a deadlock.
    bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
              void* argument) override
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            // The targets are copied because the log outlives the caller's array.
            log_.push_back({GetMicroseconds(), std::vector<MotorTarget>(targets, targets + count)});
        }
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }
    // Returns a copy taken under the lock, so a test can walk it while the worker goes on
    // appending.
    std::vector<LOGGED_MOVE> log()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return log_;
    }

private:
    double scale_;
    // Degrees by motor number. A move does not change them, so position() keeps giving the start
    // values and the log alone shows where the series went.
    std::map<int, double> positions_{{1, 10.0}, {3, -2.0}, {6, 4.0}};
    std::mutex lock_;
    std::vector<LOGGED_MOVE> log_;
};

// Guards gPrinted, since a series may print from its worker while the test reads.
std::mutex gPrintedLock;
std::string gPrinted;

// Text beyond 255 characters is cut, though the result is still the full length, as printf would
// return it.
int Capture(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(gPrintedLock);
    gPrinted += text;
    return n;
}

std::string Printed()
{
    std::lock_guard<std::mutex> hold(gPrintedLock);
    return gPrinted;
}

class MotorSeries : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        // The buffer is global, so text of an earlier test would otherwise show up in this one.
        gPrinted.clear();
        previous_ = GetPrintFunction();
        SetPrintFunction(&Capture);
    }
    void TearDown() override
    {
        for (MOTOR_SERIES_PANEL* p : desktop_test::OpenPanels<MOTOR_SERIES_PANEL>())
            PANEL::destroy(p);
        // A worker still running ends at its next test of the flag.
        for (auto& s : series_)
            waitFor([&] { return s->finished.load() != 0; });
        // Comes after the wait above, because a worker that still runs may call the engine.
        SetEngineSystem(nullptr);
        SetPrintFunction(previous_);
        DesktopTest::TearDown();
    }
    // Call it before a series starts: the fixture owns the engine, and the installed pointer is a
    // plain one.
    RecordingEngine& engine(double scale)
    {
        engine_ = std::make_unique<RecordingEngine>(scale);
        SetEngineSystem(engine_.get());
        return *engine_;
    }
    // Serves the main loop until done or 20 real seconds.
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        loop_test::TurnRunner runner;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            runner.run(10);
            // Performs a call that another thread has handed to the main thread, which SetUp made
            // this one.
            RunMarshalledCall();
            // Gives the worker processor time instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more round after the condition holds, so that events which came along with it are
        // handled before the test looks at the panel.
        runner.run(10);
        return true;
    }
    MOTOR_SERIES_PANEL* open()
    {
        MOTOR_SERIES_PANEL* p = OpenMotorSeriesPanel();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Start pressed by the mouse, then the loop served until the series
    // has ended and the buttons are back.
    void runByMouse(MOTOR_SERIES_PANEL* p)
    {
        click(p, p->startButton);
        ASSERT_NE(p->series, nullptr);
        // Kept so that TearDown can wait for this worker even if a later check fails.
        series_.push_back(p->series);
        // A failure here leaves this helper only; the calling test goes on to its own checks.
        ASSERT_TRUE(waitFor([&] { return p->startButton->isEnabled(); }));
    }
    void click(MOTOR_SERIES_PANEL* p, BITMAP_CONTROL* button)
    {
        Gr_box b{};
        button->getBox(&b.left, &b.top, &b.right, &b.bottom);
        const Gr_box w = p->getWindow()->bounds();
        // The button's box is relative to the window, so the window's corner is added to its
        // centre. A box from 10 to 49 in a window at 100 is hit at 100 + 59 / 2 = 129.
        const int x = w.left + (b.left + b.right) / 2, y = w.top + (b.top + b.bottom) / 2;
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftPress));
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftRelease));
    }
    static void configure(MOTOR_SERIES_PANEL* p, double interval, int count)
    {
        p->interval->setValue(interval);
        p->count->setValue(count);
    }

    std::unique_ptr<RecordingEngine> engine_;
    std::vector<std::shared_ptr<MOTOR_SERIES_STATE>> series_;
    PRINT_FUNCTION previous_ = nullptr;
};

TEST(MotorSeriesInterval, IsTheIntervalLessAMillisecondAndAtLeastTwo)
{
    // 3.5 ms less 1 is 2.5, which gives 3, and 10 s gives 9999. For 0.001 and 0 the subtraction
    // leaves 0 and -1, so the lower bound of 2 applies.
    const std::pair<double, int> cases[] = {{0.001, 2}, {0.0025, 2}, {0.0035, 3}, {0.05, 49}, {10.0, 9999}, {0, 2}};
    for (const auto& [seconds, ms] : cases)
        EXPECT_EQ(MotorSeriesIntervalMs(seconds), ms) << seconds;
}

TEST_F(MotorSeries, TheMenuItemOpensThePanelWithItsDefaults)
{
    InstallMotorSeriesPanel();
    WORKSPACE_ACTION action = FindWorkspaceAction("External snapshot...");
    ASSERT_NE(action, nullptr);
    action();
    auto panels = desktop_test::OpenPanels<MOTOR_SERIES_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    MOTOR_SERIES_PANEL* p = panels[0];
    EXPECT_STREQ(p->getTitle(), "External Snapshot");
    const DesktopWindow* w = p->getWindow();
    // The window's right and bottom edges are inclusive, hence the + 1.
    EXPECT_EQ(w->right - w->left + 1, 272);
    EXPECT_EQ(w->bottom - w->top + 1, 256);
    EXPECT_TRUE(p->rows[0]->check->isChecked());
    EXPECT_FALSE(p->rows[1]->check->isChecked());
    EXPECT_EQ(p->rows[2]->motor->getValue(), 6);
    EXPECT_STREQ(p->rows[0]->motor->getText(), "Rx ");
    EXPECT_DOUBLE_EQ(p->rows[0]->step->getValue(), 0.9);
    EXPECT_DOUBLE_EQ(p->interval->getValue(), 10.0);
    EXPECT_DOUBLE_EQ(p->count->getValue(), 400);
    EXPECT_FALSE(p->stopButton->isEnabled());
    EXPECT_TRUE(p->counter->isReadOnly());
    // The check box enables and disables its row's fields.
    p->rows[1]->check->click();
    EXPECT_TRUE(p->rows[1]->check->isChecked());
    EXPECT_FALSE(p->rows[1]->step->isReadOnly());
    p->rows[1]->check->click();
    EXPECT_TRUE(p->rows[1]->step->isReadOnly());
}

TEST_F(MotorSeries, TenMovesOfRxRunOnTheScheduleAndPrintTheirLine)
{
    RecordingEngine& e = engine(4);
    MOTOR_SERIES_PANEL* p = open();
    configure(p, 0.05, 10);
    runByMouse(p);
    // The interval of 0.05 s is printed as it is used, a millisecond shorter.
    EXPECT_EQ(Printed(), "Run 10 movies per 0.049 sec. First pause 5.000 sec.\n");
    EXPECT_DOUBLE_EQ(p->counter->getValue(), 10);
    EXPECT_FALSE(p->stopButton->isEnabled());
    EXPECT_TRUE(p->stepButton->isEnabled());
    const std::vector<LOGGED_MOVE> log = e.log();
    ASSERT_EQ(log.size(), 10u);
    for (size_t k = 0; k < log.size(); ++k) {
        // Only the first row is checked when the panel opens, so a move has one target.
        ASSERT_EQ(log[k].targets.size(), 1u);
        EXPECT_EQ(log[k].targets[0].motor, 1);
        // The first move goes to the start position itself and the tenth to 10 + 0.9 * 9 = 18.1.
        // As the engine's positions stay put, the series has to count its steps from the start.
        EXPECT_NEAR(log[k].targets[0].position, 10.0 + 0.9 * k, 1e-9) << k;
        // Never before its time t0 + 49 k ms (t0 at most the first move's,
        // which a loaded machine may start a little late).
        EXPECT_GE(log[k].time - log[0].time, 49000.0 * k - 2000.0 * test_support::kSanitizerSlowdown) << k;
    }
    // The ten moves take their nine intervals, give or take a loaded
    // machine's late wake-up of the last move (a scheduler's late wake-up
    // reached 102 ms under twice the processors' load; a release build
    // allows 250 ms).
    EXPECT_LT(log[9].time - log[0].time, 49000.0 * 9 + 250000.0 * test_support::kSanitizerSlowdown);
}

TEST_F(MotorSeries, ACountOfZeroMovesNothingPrintsNothingAndReenablesTheButtons)
{
    RecordingEngine& e = engine(100);
    MOTOR_SERIES_PANEL* p = open();
    configure(p, 0.05, 0);
    // Even with nothing to do, Start creates a series state and the buttons come back through the
    // main loop.
    runByMouse(p);
    EXPECT_TRUE(e.log().empty());
    EXPECT_EQ(Printed(), "");
    EXPECT_TRUE(p->stepButton->isEnabled());
    EXPECT_FALSE(p->stopButton->isEnabled());
}

TEST_F(MotorSeries, UncheckedAndUnreadableRowsAreLeftOutButTheMovesCount)
{
    RecordingEngine& e = engine(100);
    const struct {
        bool checked[3];
        int motor[3];
        std::vector<int> moved;
    } cases[] = {
        {{false, false, false}, {1, 2, 6}, {}},
        {{true, true, true}, {1, 2, 6}, {1, 6}},  // motor 2 cannot be read
        {{false, false, true}, {1, 2, 3}, {3}},
    };
    // The engine is shared by the cases and its log keeps growing, so each case looks only at the
    // entries after this index.
    size_t before = 0;
    for (const auto& c : cases) {
        MOTOR_SERIES_STATE state;
        state.count = 3;
        state.interval = 0.01;
        for (int i = 0; i < 3; ++i) {
            state.checked[i] = c.checked[i];
            state.motor[i] = c.motor[i];
            state.step[i] = 1.0;
        }
        // Called directly on this thread, so the series is over on return and needs no loop. With
        // no row checked it still counts 3 steps but sends no move to the engine.
        EXPECT_EQ(RunMotorSeries(state), 3);
        EXPECT_EQ(state.done.load(), 3);
        const std::vector<LOGGED_MOVE> log = e.log();
        const size_t moves = c.moved.empty() ? 0 : 3;
        ASSERT_EQ(log.size(), before + moves);
        for (size_t k = before; k < log.size(); ++k) {
            std::vector<int> motors;
            for (const MotorTarget& t : log[k].targets)
                motors.push_back(t.motor);
            // The targets keep the order of the rows, with the unreadable motor dropped from
            // between its neighbours.
            EXPECT_EQ(motors, c.moved);
        }
        before = log.size();
    }
}

TEST_F(MotorSeries, StopEndsTheSeriesAfterTheCurrentMove)
{
    RecordingEngine& e = engine(20);
    MOTOR_SERIES_PANEL* p = open();
    configure(p, 0.05, 400);
    click(p, p->startButton);
    ASSERT_NE(p->series, nullptr);
    series_.push_back(p->series);
    // The buttons have switched within the click itself, before the loop is served.
    EXPECT_FALSE(p->startButton->isEnabled());
    EXPECT_TRUE(p->stopButton->isEnabled());
    // Two logged moves show that Stop meets a running series and not its first pause.
    ASSERT_TRUE(waitFor([&] { return e.log().size() >= 2; }));
    click(p, p->stopButton);
    ASSERT_TRUE(waitFor([&] { return p->startButton->isEnabled(); }));
    // Read once Start is back, when the series makes no more moves and the number is final.
    const size_t moves = e.log().size();
    EXPECT_LT(moves, 400u);
    // Each move in the log was counted, including the one under way when Stop came.
    EXPECT_DOUBLE_EQ(p->counter->getValue(), static_cast<double>(moves));
}

TEST_F(MotorSeries, ClosingThePanelEndsItsWorker)
{
    RecordingEngine& e = engine(20);
    MOTOR_SERIES_PANEL* p = open();
    configure(p, 0.05, 400);
    p->start();
    // A second owner of the state, since the panel and its own pointer are gone after destroy.
    std::shared_ptr<MOTOR_SERIES_STATE> series = p->series;
    series_.push_back(series);
    ASSERT_TRUE(waitFor([&] { return !e.log().empty(); }));
    PANEL::destroy(p);
    ASSERT_TRUE(waitFor([&] { return series->finished.load() != 0; }));
    // Fewer than 400 moves means that closing cut the series short and it did not simply run out.
    EXPECT_LT(series->done.load(), 400);
}

}  // namespace
}  // namespace motor_series_test
