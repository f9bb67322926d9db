// The run's statistics timers, the Times panel and its hooks, the progress
// tree and the process observer with its "Optimization results" panel.

#include "FigurePanelsSupport.h"
#include "FreshProcess.h"
#include "PassingRunChecks.h"
#include "Marking/process/AlgorithmProgress.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessObserver.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessStatistics.h"
#include "Marking/process/RunMessages.h"
#include "Marking/programs/StepMethods.h"
#include "document/ObjectTreeNode.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ProcessTexts.h"
#include "mainlib/Timers.h"
#include "optimise/ProcessNode.h"
#include "ui/toolkit/ObjectTreeView.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/desktop/TimerStatisticsPanel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace run_statistics_test {

// CaptureLine may run on a run's worker thread while the test thread reads, so each access to
// gLines holds this mutex.
std::mutex gLinesMutex;
std::vector<std::string> gLines;
// The print routine is a plain function pointer with no room for an object, so the captured text
// has to live in globals. A text over 511 characters is stored cut off, while the return value is
// still the full length that vsnprintf reports. Formatting happens before the lock, which is held
// just for the append.
int CaptureLine(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(gLinesMutex);
    gLines.push_back(text);
    return n;
}

// Captures the engine's print routine while it lives.
class Captured {
public:
    // The routine in force is saved before it is replaced. Clearing and installing share one hold
    // of the mutex, so a line printed by another thread right after the switch waits and lands in
    // the emptied vector. The lines are global: a second Captured started inside the first would
    // wipe what the first had gathered.
    Captured() : previous_(GetPrintFunction())
    {
        std::lock_guard<std::mutex> hold(gLinesMutex);
        gLines.clear();
        SetPrintFunction(&CaptureLine);
    }
    ~Captured() { SetPrintFunction(previous_); }
    // Returns a copy, so the caller can walk the lines without the mutex while other threads go on
    // printing.
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> hold(gLinesMutex);
        return gLines;
    }

private:
    PRINT_FUNCTION previous_;
};

// A step that sleeps a little and ends.
class NapProcess : public ProcessNode {
public:
    // The 30 ms are the lower bound that the timer test checks on the run's milliseconds.
    // Shortening the sleep means changing that check too.
    int step() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        closeOutput();
        return 1;
    }
};

// The smallest optimisation step that gives a real run: each makeProcess call hands out a new
// process, and clone needs to copy nothing because the method has no state.
class NapMethod : public OPTIMIZATION_METHOD {
public:
    ProcessNode* makeProcess() const override { return new NapProcess; }
    OPTIMIZATION_METHOD* clone() const override { return new NapMethod; }
};

class RunStatistics : public figure_panels::PanelTest {
protected:
    // The marshalling handler, the panel type and the timers are set up before the panel is
    // created and any run can start. The checks sit in an optional so that they are built here,
    // after the base class has set up, and not together with the fixture.
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        CreateStatTimers();
        checks_.emplace();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
    }
    // Performs one whole run and comes back when the page is idle and the worker has left. The nap
    // program is built only if the test has not set a program of its own, and later calls reuse
    // it. The ASSERT macros leave just this helper, so after a failure the calling test still goes
    // on.
    void run()
    {
        if (!program) {
            program.reset(new FULL_OPTIMIZATION_METHOD);
            program->setName("Nap");
            program->addStep(new NapMethod);
            panel->setFieldObject("optimizeProgram", program.get());
            // The button is a toggle, so it is clicked only along with setting the program; a
            // second run() leaves it as it is.
            static_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessOptimize"))->click();
        }
        marking_test::PressProcessRun(panel);
        ASSERT_TRUE(ProcessRunning(panel));
        // One deadline covers both waits below, so a run that hangs ends in a failed assertion
        // instead of blocking the test program.
        const auto end = marking_test::RunDeadline();
        // The worker hands calls to the main thread and waits for them. This thread plays that
        // part, and without serving the calls the run could not get to its end.
        while (ProcessRunning(panel) && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        ASSERT_FALSE(ProcessRunning(panel));
        // The worker frees the run after the page went idle.
        while (ProcessRunWorkerCount() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // With no worker left, the test may read timers and captured lines without the finished
        // run still changing them.
        ASSERT_EQ(0, ProcessRunWorkerCount());
    }
    const char* status() { return static_cast<TEXT_LABEL*>(panel->findControl("processStatus"))->getText(); }
    // Distinct pixel values of the control's box, inset from its edges.
    static int Values(const Control* c, int inset = 0)
    {
        // The control's box is relative to its window, so the window's left and top are added to
        // get desktop pixels. Both box edges are inclusive. A result of 1 means a single flat
        // colour; above 1, something such as text was drawn there.
        const DesktopWindow* w = c->getWindow();
        std::set<int> seen;
        for (int y = c->box.top + inset; y <= c->box.bottom - inset; ++y)
            for (int x = c->box.left + inset; x <= c->box.right - inset; ++x)
                seen.insert(Pixel(w->left + x, w->top + y));
        return static_cast<int>(seen.size());
    }
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> program;
    MarkingOutPanel* panel = nullptr;
    std::optional<marking_test::PassingRunChecks> checks_;
};

// ---- Timers -------------------------------------------------------------------------------

// In a fresh process: other tests of the program touch the optimisers'
// timers first.
TEST_F(RunStatistics, TheTimersAreRegisteredInTableOrderUnderTheirNames)
{
    VT_EXPECT_IN_FRESH_PROCESS({
    const char* const names[STAT_TIMER_COUNT] = {
        "Программа оптимизации", "Создание процессов", "Corvane", "Vorn: NonConvexBones", "Vorn: Method3abc",
        "Vorn: Method3abc Global", "Vorn: NonConvexVertex", "Vorn: Convex", "Vorn: Inside nonconvex",
        "Pomarel: Clusterization", "Pomarel: Pomarel.0", "Pomarel: Pomarel.1", "Pomarel: Diamond",
        "Pomarel: Object", "Pomarel: 3.Inclusion", "Pomarel: 3.Model", "Pomarel: Full", "MakeDiamondResult",
        "Appraise 1", "Appraise 2", "Appraise 3", "Appraise Context"};
    int previous = -1;
    for (int n = 1; n <= STAT_TIMER_COUNT; ++n) {
        SCOPED_TRACE(names[n - 1]);
        // Timer numbers start at 1 and the names at 0, hence n - 1. The table has 22 names, so 0
        // and 23 are the nearest numbers outside it, and both must give null.
        ASSERT_EQ(StatTimer(n), FindNamedTimer(names[n - 1]));
        // Finds the first position of the name among all timers of the process. Other timers may
        // stand in between, as positions only have to rise. A name that is not found leaves -1,
        // which fails the comparison even in the first round, where previous is -1 as well.
        int at = -1;
        for (int i = 0; i < CountTimers() && at < 0; ++i) {
            const char* name = nullptr;
            if (ReadTimer(i, &name, nullptr, nullptr) && std::strcmp(name, names[n - 1]) == 0)
                at = i;
        }
        EXPECT_GT(at, previous);
        previous = at;
    }
    EXPECT_EQ(nullptr, StatTimer(0));
    EXPECT_EQ(nullptr, StatTimer(23));
    });
}

TEST_F(RunStatistics, ARunIsTimedAndASecondResetsTheRunTimersButNotTheOptimisers)
{
    NAMED_TIMER* whole = StatTimer(STAT_TIMER_RUN);
    // The start count of the run timer carries over from earlier runs in the same process, so the
    // checks are relative to this value.
    const int runsBefore = whole->startCount.load();
    run();
    EXPECT_EQ(runsBefore + 1, whole->startCount.load());
    // Back at zero, the running count shows that each start of the timer was matched by a stop.
    EXPECT_EQ(0, whole->counter->running.load());
    EXPECT_GE(whole->counter->milliseconds.load(), 30) << "the run's step sleeps 30 ms";
    EXPECT_LT(whole->counter->milliseconds.load(), 20000);
    EXPECT_GE(StatTimer(STAT_TIMER_BUILD)->startCount.load(), 1) << "the process build is timed";

    // Plants values that the nap run does not produce itself, so that a change after the second
    // run can only come from its reset. Corvane and Appraise 1 must return to zero; timers 4 and
    // 17, which the name table above lists as "Vorn: NonConvexBones" and "Pomarel: Full", must
    // keep theirs.
    StatTimer(STAT_TIMER_CORVANE)->startCount = 5;
    StatTimer(STAT_TIMER_CORVANE)->counter->milliseconds = 1500;
    StatTimer(STAT_TIMER_APPRAISE_1)->startCount = 2;
    StatTimer(STAT_TIMER_APPRAISE_1)->counter->milliseconds = 700;
    StatTimer(4)->startCount = 7;
    StatTimer(4)->counter->milliseconds = 900;
    StatTimer(17)->startCount = 3;
    const int firstRun = whole->counter->milliseconds.load();
    run();
    EXPECT_EQ(runsBefore + 2, whole->startCount.load());
    EXPECT_LT(whole->counter->milliseconds.load(), firstRun + 20000);
    EXPECT_EQ(0, StatTimer(STAT_TIMER_CORVANE)->startCount.load());
    EXPECT_EQ(0, StatTimer(STAT_TIMER_CORVANE)->counter->milliseconds.load());
    EXPECT_EQ(0, StatTimer(STAT_TIMER_APPRAISE_1)->startCount.load());
    EXPECT_EQ(0, StatTimer(STAT_TIMER_APPRAISE_1)->counter->milliseconds.load());
    EXPECT_EQ(7, StatTimer(4)->startCount.load());
    EXPECT_EQ(900, StatTimer(4)->counter->milliseconds.load());
    EXPECT_EQ(3, StatTimer(17)->startCount.load());

    // The timer panel lists the run with its time and the runs so far.
    auto* timers = new TIMER_STATISTICS_PANEL(100, 100);
    // Starts at one past the last row, meaning not found. The assertion after the loop stops the
    // test before that value could be used as an index.
    size_t row = timers->labels.size();
    for (size_t i = 0; i < timers->labels.size(); ++i)
        if (std::strcmp(timers->labels[i]->getText(), "Программа оптимизации") == 0)
            row = i;
    ASSERT_LT(row, timers->labels.size());
    // Exact equality holds because no run is active, so the timer stands still between filling the
    // panel and this comparison.
    EXPECT_DOUBLE_EQ(whole->seconds(), timers->seconds[row]->getValue());
    EXPECT_DOUBLE_EQ(runsBefore + 2, timers->counts[row]->getValue());
    PANEL::destroy(timers);
}

TEST_F(RunStatistics, TheOptimisationStepsEndSetsTheCorvaneTexts)
{
    // The texts come from these two values: 1250 milliseconds become "1.250" seconds with three
    // decimals, and the count of 4 becomes "4".
    StatTimer(STAT_TIMER_CORVANE)->startCount = 4;
    StatTimer(STAT_TIMER_CORVANE)->counter->milliseconds = 1250;
    // The message is handled directly on this thread without any run; the owner carries no more
    // than a reference to the panel.
    RUN_OWNER owner;
    owner.panel = std::make_unique<OBJECT_REF>(panel);
    HandleRunMessage(&owner, "optimizeProcessComplete", nullptr);
    owner.panel.reset();
    const char* text = nullptr;
    ASSERT_TRUE(GetNamedText("Corvane (time)", &text));
    EXPECT_STREQ("1.250", text);
    ASSERT_TRUE(GetNamedText("Corvane (cnt)", &text));
    EXPECT_STREQ("4", text);
}

// ---- The Times panel ----------------------------------------------------------------------

TEST_F(RunStatistics, WithTheTimesPanelClosedTheHooksPrintNothing)
{
    // The test depends on no Times panel being left open by an earlier test.
    ASSERT_EQ(nullptr, GetTimesPanel());
    Captured captured;
    StatStartProcess("Process");
    StatPrintLine("Line");
    StatProcessFinished();
    run();  // the run calls both hooks
    // A run may print lines of its own, so just the two prefixes of the hooks are ruled out.
    // Calling rfind with position 0 looks at the start of the line alone, which makes it a
    // starts-with test.
    for (const std::string& line : captured.lines()) {
        EXPECT_NE(0u, line.rfind("Start process", 0)) << line;
        EXPECT_NE(0u, line.rfind("Stat:", 0)) << line;
    }
}

TEST_F(RunStatistics, TheOpenPanelPrintsTheStartAndStatisticLinesAndClosingJoinsItsWorker)
{
    TIMES_PANEL* times = OpenTimesPanel();
    ASSERT_EQ(times, GetTimesPanel());
    // Let the worker sample and post its display updates.
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        host_.runOnce();
    }
    {
        Captured captured;
        StatStartProcess("Process");
        StatPrintLine("First");
        StatProcessFinished();
        const std::vector<std::string> lines = captured.lines();
        // Exactly one line per hook call: the panel's worker keeps sampling meanwhile but must
        // print nothing itself.
        ASSERT_EQ(3u, lines.size());
        EXPECT_EQ("Start process: Process\n", lines[0]);
        EXPECT_EQ(0u, lines[1].rfind("Stat: Time: ", 0)) << lines[1];
        EXPECT_NE(std::string::npos, lines[1].find(". First.\n")) << lines[1];
        // Within 0.1 s of the previous line: no local load.
        EXPECT_NE(std::string::npos, lines[2].find(" x 0.0%. CPU:")) << lines[2];
        EXPECT_NE(std::string::npos, lines[2].find(". Process finished.\n")) << lines[2];
    }
    // The worker has to end with the panel, since it works on the panel's samples. Afterwards
    // GetTimesPanel is null, which turns the hooks silent again, as the last check shows.
    PANEL::destroy(times);
    EXPECT_EQ(nullptr, GetTimesPanel());
    // An update posted before the close finds no panel.
    host_.runOnce();
    Captured captured;
    StatProcessFinished();
    EXPECT_TRUE(captured.lines().empty());
}

TEST_F(RunStatistics, WindowLoadsDivideByTheProcessorsAndZeroCountsAsOne)
{
    // The samples form a ring, and position is the slot of the oldest one. User time grows by 0.05
    // for each 0.1 of clock time, so a window of any length gives 50 percent on one processor and
    // 25 on two. That is why one expected value serves all five windows.
    TIMES_SAMPLES s;
    for (int i = 0; i < TIMES_SAMPLES::kSize; ++i) {
        s.clock[i] = 0.1 * i;
        s.user[i] = 0.05 * i;
    }
    s.position = 0;  // the last sample is slot 99, the oldest slot 0
    struct Case {
        int processors;
        double load;
    } cases[] = {{1, 50}, {0, 50}, {2, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processors);
        s.processors = c.processors;
        double loads[5];
        TimesWindowLoads(s, loads);
        for (double l : loads)
            EXPECT_NEAR(c.load, l, 1e-9);
    }
    // A window without clock time shows no load.
    std::fill(std::begin(s.clock), std::end(s.clock), 3.0);
    // The user times still differ here while the clock difference is zero, so a plain division
    // would give infinity. The result must be 0 instead.
    double loads[5];
    TimesWindowLoads(s, loads);
    EXPECT_EQ(0, loads[0]);
}

TEST_F(RunStatistics, TheTimesPanelShowsItsLabelsAndFourDisplaysOnTheScreen)
{
    panel->getWindow()->detach(0);  // the marking panel stays out of the picture
    TIMES_PANEL* times = OpenTimesPanel();
    // Fills the displays at once, so the picture does not depend on when the worker posts its next
    // update.
    times->updateDisplays();
    RepaintDesktop();
    PaintWholeDesktop();
    const DesktopWindow* w = times->getWindow();
    // Window and box edges are inclusive, so a width is right - left + 1.
    EXPECT_EQ(256, w->right - w->left + 1);
    EXPECT_EQ(256, w->bottom - w->top + 1);
    EXPECT_STREQ("Times", times->getTitle());
    const char* const texts[4] = {"Process:", "CPU (0.1)", "CPU (10)", "CPU"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(texts[i], times->labels[i]->getText());
        EXPECT_EQ(8, times->labels[i]->box.left);
        // The rows are 20 pixels apart: labels start at 30, 50, 70 and 90, and each display sits 2
        // pixels higher than its label.
        EXPECT_EQ(30 + 20 * i, times->labels[i]->box.top);
        EXPECT_GT(Values(times->labels[i]), 1);
        const Gr_box& b = times->displays[i]->box;
        EXPECT_EQ(72, b.left);
        EXPECT_EQ(28 + 20 * i, b.top);
        EXPECT_EQ(64, b.right - b.left + 1);
        EXPECT_EQ(20, b.bottom - b.top + 1);
        EXPECT_GT(Values(times->displays[i]), 1) << "the display's text is drawn";
    }
    // The load displays read "n/a" or a percentage, the elapsed one a duration.
    const std::string elapsed = times->displays[0]->getText();
    EXPECT_NE(std::string::npos, elapsed.find('.')) << elapsed;
    for (int i = 1; i < 4; ++i) {
        const std::string t = times->displays[i]->getText();
        EXPECT_TRUE(t == "n/a" || t.back() == '%') << t;
    }
    // A click on the elapsed display starts it from now.
    {
        // The panel's worker shares the samples, so the start is changed under the panel's own
        // lock. The mutex is not recursive, which is why the scope ends before any of the panel's
        // methods is called again.
        std::lock_guard<std::timed_mutex> hold(times->section);
        // Times are in microseconds: 75.4e6 is 75.4 seconds, shown as one minute and 15.4 seconds,
        // "1:15.4".
        times->samples.start = GetMicroseconds() - 75.4e6;
    }
    times->updateDisplays();
    EXPECT_STREQ("1:15.4", times->displays[0]->getText());
    times->displays[0]->click();
    EXPECT_STREQ("0.0", times->displays[0]->getText());
    PANEL::destroy(times);
}

TEST_F(RunStatistics, ACpuStopwatchMeasuresOnlyOnceStarted)
{
    CPU_STOPWATCH idle;
    EXPECT_EQ(0, idle.load());
    CPU_STOPWATCH watch(true);
    // Volatile keeps the compiler from removing the loop, which has to burn processor time for the
    // stopwatch to measure.
    volatile double sink = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < end)
        sink = sink + 1;
    const double load = watch.load();
    EXPECT_GE(load, 0);
    // The loop uses one thread, so the load should be near 1 at most; the rest is slack for the
    // coarse steps in which processor time is counted.
    EXPECT_LE(load, 1.5) << "a share of one processor";
}

// ---- The progress tree --------------------------------------------------------------------

TEST_F(RunStatistics, ProgressTotalsWeighTheChildrenAndAFinishedOneCountsComplete)
{
    auto* root = new ALGORITHM_PROGRESS(panel);
    IAlgorithmProgress* a = root->addChild(0.5);
    IAlgorithmProgress* b = root->addChild(0.25);
    a->setProgress(1);
    b->setProgress(0.5);
    // 0.5 * 1 + 0.25 * 0.5 = 0.625. These weights add up to 0.75 and are taken as they are, so the
    // total cannot pass 0.75 even with both children finished.
    EXPECT_DOUBLE_EQ(0.625, root->totalFraction());
    b->finish();
    EXPECT_DOUBLE_EQ(0.75, root->totalFraction()) << "a finished child counts complete";
    a->Release();  // a child let go leaves as finish does
    EXPECT_DOUBLE_EQ(0.75, root->totalFraction());
    // Children that are gone still count as entries. Their weight has to stay in the total, or the
    // progress would fall back when a phase ends.
    EXPECT_EQ(2, root->entryCount());
    // The root is counted by references: Release gives back the last one and returns 0, so the
    // object must be neither deleted nor used afterwards.
    EXPECT_EQ(0, root->Release());

    root = new ALGORITHM_PROGRESS(panel);
    IAlgorithmProgress* c = root->addChild(2);
    IAlgorithmProgress* d = root->addChild(2);
    IAlgorithmProgress* e = d->addChild(1);
    c->setProgress(1);
    e->setProgress(0);
    // Here the weights add up to 4, more than 1, so the sum is divided by them: (2 * 1 + 2 * 0) /
    // 4 = 0.5. With the grandchild at 0.5 its parent is at 0.5 too, which gives (2 + 1) / 4 =
    // 0.75.
    EXPECT_DOUBLE_EQ(0.5, root->totalFraction());
    e->setProgress(0.5);  // the grandchild reaches the root
    EXPECT_DOUBLE_EQ(0.75, root->totalFraction());
    // The pointer starts out non-null, here its own address, so that the check below proves that a
    // refused query clears it.
    void* offered = &offered;
    EXPECT_EQ(-1, root->query(1, &offered));
    EXPECT_EQ(nullptr, offered);
    // The grandchild is finished before its parent, and the root is released last, so no child
    // outlives the node it reports to.
    e->finish();
    d->finish();
    c->finish();
    root->Release();
}

TEST_F(RunStatistics, TheRootsReportSetsThePanelsStatusWithTheTimesAfterTheFirstSecond)
{
    auto* root = new ALGORITHM_PROGRESS(panel);
    IAlgorithmProgress* child = root->addChild(1);
    child->setProgress(0.5);
    EXPECT_STREQ("Processing 50 %", status());
    // Moves the start back by 10 seconds instead of waiting. The estimate is elapsed time over the
    // fraction done: 10.0 / 0.5 = 20.0, and at the end 10.0 / 1 = 10.0. At 0 there is nothing to
    // divide by, so the times are left out.
    root->startTime = GetMicroseconds() - 10e6;
    // The same value as before still reports, so the status text picks up the changed start time.
    child->setProgress(0.5);
    EXPECT_STREQ("Processing 50 % (10.0 from 20.0)", status());
    child->setProgress(0);
    EXPECT_STREQ("Processing 0 %", status()) << "no estimate without progress";
    root->setProgress(0.9);  // the root's own change does not report
    EXPECT_STREQ("Processing 0 %", status());
    child->finish();
    EXPECT_STREQ("Processing 100 % (10.0 from 10.0)", status());
    root->Release();
}

TEST_F(RunStatistics, TheRunPublishesItsProgressRootInTheContext)
{
    struct Seen {
        std::atomic<bool> found{false};
    };
    // Static because a member function of a local class cannot use the automatic variables of the
    // enclosing function. The flag is atomic because step() runs on the run's worker while the
    // test reads it on the main thread.
    static Seen seen;
    class ProbeProcess : public ProcessNode {
    public:
        int step() override
        {
            // The progress root is looked up by name in the process's context. If it is not there,
            // the flag stays false and the test fails at its end instead of crashing on the
            // worker.
            auto* progress = static_cast<IAlgorithmProgress*>(findObject("AlgorithmProgress"));
            if (progress) {
                IAlgorithmProgress* mine = progress->addChild(1);
                mine->setProgress(0.25);
                mine->finish();
                seen.found = true;
            }
            closeOutput();
            return 1;
        }
    };
    class ProbeMethod : public OPTIMIZATION_METHOD {
    public:
        ProcessNode* makeProcess() const override { return new ProbeProcess; }
        OPTIMIZATION_METHOD* clone() const override { return new ProbeMethod; }
    };
    // Set before run(), which then keeps this program and does not build the nap one.
    program.reset(new FULL_OPTIMIZATION_METHOD);
    program->addStep(new ProbeMethod);
    panel->setFieldObject("optimizeProgram", program.get());
    static_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessOptimize"))->click();
    run();
    EXPECT_TRUE(seen.found.load());
}

TEST_F(RunStatistics, EightThreadsTimeOnePhaseAndReportProgressAtOnce)
{
    // Static and never deleted, so the timers stay valid for as long as the process can list them.
    // Being created just once, they are reset by hand in case the test is repeated in the same
    // process.
    static NAMED_TIMER* phase = new NAMED_TIMER("Eight threads phase");
    static NAMED_TIMER* cpu = new NAMED_TIMER("Eight threads CPU");
    phase->reset();
    cpu->reset();
    auto* root = new ALGORITHM_PROGRESS(panel);
    constexpr int kThreads = 8;
    constexpr int kRounds = 100;
    std::vector<IAlgorithmProgress*> children;
    for (int t = 0; t < kThreads; ++t)
        children.push_back(root->addChild(1.0 / kThreads));
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int k = 1; k <= kRounds; ++k) {
                // New stopwatches each round, so 8 threads with 100 rounds make 800 starts on each
                // shared timer. A lost update in the counting would show as a smaller number.
                STOPWATCH wall, own;
                wall.start(phase, 2);
                own.start(cpu, 0);
                children[t]->setProgress(double(k) / kRounds);
                own.stop();
                wall.stop();
            }
            children[t]->finish();
            // Counted last, after finish, so the main thread keeps serving calls until every
            // report has been delivered. Joining straight away would deadlock, as the workers wait
            // for this thread.
            ++done;
        });
    // The reports wait for the main thread.
    while (done.load() < kThreads)
        RunMarshalledCall();
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(kThreads * kRounds, phase->startCount.load());
    EXPECT_EQ(kThreads * kRounds, cpu->startCount.load());
    EXPECT_EQ(0, phase->counter->running.load());
    EXPECT_EQ(0, cpu->counter->running.load());
    EXPECT_GE(phase->counter->milliseconds.load(), 0);
    EXPECT_LT(phase->counter->milliseconds.load(), 60000);
    // Eight weights of 0.125 add up to exactly 1, with no rounding in binary.
    EXPECT_DOUBLE_EQ(1, root->totalFraction());
    // A loaded machine can take more than the second after which the times
    // are added.
    EXPECT_EQ("Processing 100 %", std::string(status()).substr(0, 16));
    root->Release();
}

// ---- The process observer -----------------------------------------------------------------

struct Processes {
    NAMED_OBJECT root{"Full"};
    NAMED_OBJECT child{"Optimize"};
    NAMED_OBJECT other{"Lines"};
    NAMED_OBJECT stranger{"Stranger"};
};

// A null entry and an object without a name both give an empty string. References to plain objects
// therefore show up as "" next to the named separators.
std::vector<std::string> Names(const std::vector<std::unique_ptr<OBJECT>>& objects)
{
    std::vector<std::string> out;
    for (const std::unique_ptr<OBJECT>& o : objects)
        out.push_back(o && o->getName() ? o->getName() : "");
    return out;
}

TEST_F(RunStatistics, TheMonitorKeepsOneNodePerChildWithARoundMarkAndSnapshots)
{
    Processes p;
    PROCESS_TREE_MONITOR monitor;
    // A null parent puts the process at the top level; the last argument is the index stored in
    // its record.
    monitor.onChild(nullptr, &p.root, 0);
    monitor.onChild(&p.root, &p.child, 1);
    NAMED_OBJECT input("Input");
    PtrArray list;
    list.add(&input);
    monitor.onArguments(&p.child, nullptr, &list);
    // Repeating a known child adds no node. It puts a "-------" mark into both of the record's
    // lists, so the argument from before stands ahead of the mark, and the result that comes
    // afterwards stands behind it.
    monitor.onChild(&p.root, &p.child, 1);  // a second round
    monitor.onResults(&p.child, nullptr, &list);
    ASSERT_EQ(1, monitor.root->rawChildCount());
    OBJECT_TREE_NODE* top = monitor.root->child(0);
    ASSERT_EQ(1, top->rawChildCount());
    auto* record = static_cast<PROCESS_TREE_RECORD*>(top->child(0)->getObject());
    EXPECT_STREQ("Optimize", record->getName());
    EXPECT_EQ(1, record->index);
    EXPECT_EQ((std::vector<std::string>{"", "-------"}), Names(record->arguments));
    EXPECT_EQ((std::vector<std::string>{"-------", ""}), Names(record->results));
    // The snapshot of a plain object is a reference to it.
    EXPECT_EQ(&input, static_cast<OBJECT_REF*>(record->arguments[0].get())->get());
}

TEST_F(RunStatistics, TheMonitorReportsUnknownProcessesAndListsAChosenOne)
{
    Processes p;
    PROCESS_TREE_MONITOR monitor;
    NAMED_OBJECT input("Input");
    PtrArray list;
    list.add(&input);
    {
        Captured captured;
        monitor.onArguments(&p.stranger, nullptr, &list);
        monitor.onResults(&p.stranger, nullptr, &list);
        EXPECT_EQ((std::vector<std::string>{"Unexpected arguments <Stranger>\n", "Unexpected arguments <Stranger>\n"}),
                  captured.lines());
    }
    EXPECT_EQ(0, monitor.root->rawChildCount()) << "dropped";

    // A child of an unknown parent: a top-level node for the parent.
    monitor.onChild(&p.other, &p.child, 2);
    // The unknown parent gets a top-level node with index 0, as nobody has announced an index for
    // it, and the child is placed beneath it. Nothing is lost when the parent was never reported.
    ASSERT_EQ(1, monitor.root->rawChildCount());
    OBJECT_TREE_NODE* parent = monitor.root->child(0);
    EXPECT_STREQ("Lines", parent->getObject()->getName());
    EXPECT_EQ(0, static_cast<PROCESS_TREE_RECORD*>(parent->getObject())->index);
    ASSERT_EQ(1, parent->rawChildCount());
    EXPECT_EQ(parent->child(0), monitor.findNode(&p.child));

    // Choosing a process without data lists only the separator.
    auto* results = OpenOptimizationResultsPanel(&monitor, monitor.view());
    ASSERT_NE(nullptr, results);
    monitor.showNode(monitor.findNode(&p.child));
    ASSERT_EQ(1, monitor.list->itemCount());
    EXPECT_STREQ("=======", monitor.list->itemAt(0)->get()->getName());
    // Filling the list does not select anything; selected() stays null until an item is chosen.
    EXPECT_EQ(nullptr, monitor.selected());
    monitor.list->selectObject(monitor.list->itemAt(0));
    EXPECT_EQ(monitor.list->itemAt(0)->get(), monitor.selected());
    PANEL::destroy(results);
}

TEST_F(RunStatistics, AnUnknownParentIsAnnouncedOnTheTerminal)
{
    Processes p;
    PROCESS_TREE_MONITOR monitor;
    Terminal* terminal = FindTerminal();
    const int before = terminal ? terminal->getLineCount() : 0;
    monitor.onChild(&p.other, &p.child, 2);
    // Terminal output is queued, so it has to be drained before the last line can be read.
    DrainTerminalQueue();
    ASSERT_NE(nullptr, terminal);
    // Also guards the line lookup below, where an empty terminal would give index -1.
    ASSERT_GT(terminal->getLineCount(), before);
    EXPECT_STREQ("Unexpected Subprocess [<Lines> = <Optimize>]", terminal->getLineText(terminal->getLineCount() - 1));
}

TEST_F(RunStatistics, TheRunMessagesReachThePanelsObserverAndTheNullOneHasNoPanel)
{
    // A panel without an observer still returns an object, so callers need no null check. Its view
    // is null, and with that no results panel is opened.
    IProcessObserver* null = PanelProcessObserver(panel);
    ASSERT_NE(nullptr, null);
    EXPECT_EQ(nullptr, null->view());
    EXPECT_EQ(nullptr, OpenOptimizationResultsPanel(null, null->view()));

    // The panel takes over the monitor: replacing it below ends its life, so the test does not
    // delete it and no longer uses the pointer from then on.
    auto* monitor = new PROCESS_TREE_MONITOR;
    SetPanelProcessObserver(panel, monitor);
    Processes p;
    RUN_OWNER owner;
    owner.panel = std::make_unique<OBJECT_REF>(panel);
    // The third field depends on the message. For processChild it carries the index itself, cast
    // to a pointer, which arrives as 3 in the record; for arguments and results it points to the
    // list.
    RUN_PROCESS_MESSAGE child{nullptr, &p.root, reinterpret_cast<void*>(intptr_t{3})};
    HandleRunMessage(&owner, "processChild", &child);
    NAMED_OBJECT input("Input");
    PtrArray list;
    list.add(&input);
    RUN_PROCESS_MESSAGE arguments{&p.root, nullptr, &list};
    HandleRunMessage(&owner, "processArguments", &arguments);
    HandleRunMessage(&owner, "processResults", &arguments);
    owner.panel.reset();
    OBJECT_TREE_NODE* node = monitor->findNode(&p.root);
    ASSERT_NE(nullptr, node);
    auto* record = static_cast<PROCESS_TREE_RECORD*>(node->getObject());
    EXPECT_EQ(3, record->index);
    EXPECT_EQ(1u, record->arguments.size());
    EXPECT_EQ(1u, record->results.size());

    // The monitor closes its panel when it goes (with the marking panel's run fields).
    auto* results = OpenOptimizationResultsPanel(monitor, monitor->view());
    ASSERT_NE(nullptr, results);
    // The reference turns null when its object is destroyed, which lets the test see that the
    // panel has gone without touching the dangling pointer.
    OBJECT_REF open(results);
    SetPanelProcessObserver(panel, nullptr);
    EXPECT_EQ(nullptr, open.get());
    EXPECT_EQ(nullptr, PanelProcessObserver(panel)->view());
}

TEST_F(RunStatistics, TheOptimizationResultsPanelShowsTheTreeAndTheListOnTheScreen)
{
    Processes p;
    PROCESS_TREE_MONITOR monitor;
    monitor.onChild(nullptr, &p.root, 0);
    monitor.onChild(&p.root, &p.child, 1);
    panel->getWindow()->detach(0);  // the marking panel stays out of the picture
    // Must exist before the panel is opened, as the "Init fields" line checked below is printed
    // during the opening.
    Captured captured;                // and the terminal too
    auto* results = OpenOptimizationResultsPanel(&monitor, monitor.view());
    ASSERT_NE(nullptr, results);
    ASSERT_FALSE(captured.lines().empty());
    EXPECT_EQ(0u, captured.lines()[0].rfind("Init fields Optimization results (", 0)) << captured.lines()[0];
    monitor.showNode(monitor.findNode(&p.child));
    RepaintDesktop();
    PaintWholeDesktop();
    const DesktopWindow* w = results->getWindow();
    EXPECT_EQ(512, w->right - w->left + 1);
    EXPECT_EQ(256, w->bottom - w->top + 1);
    EXPECT_STREQ("Optimization results", results->getTitle());
    EXPECT_EQ(9, monitor.tree->box.left);
    EXPECT_EQ(29, monitor.tree->box.top);
    EXPECT_EQ(257, monitor.list->box.left);
    EXPECT_EQ(29, monitor.list->box.top);
    ASSERT_EQ(2, monitor.tree->rowCount()) << "both processes shown";
    // The chosen process has no arguments or results, so the list holds nothing but the separator.
    ASSERT_EQ(1, monitor.list->rowCount());
    const TOGGLE_BUTTON* row = monitor.list->row(0).name;
    ASSERT_NE(nullptr, row);
    EXPECT_STREQ("=======", row->getText());
    EXPECT_GT(Values(row), 1) << "the separator's text is drawn";
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(Values(monitor.tree->row(i).name), 1) << "row " << i << " drawn";
    PANEL::destroy(results);
    // The tree belongs to the monitor and not to the panel. Closing the panel must only detach it,
    // or the second opening would use a destroyed view.
    EXPECT_FALSE(monitor.tree->isAttached());
    EXPECT_EQ(nullptr, monitor.tree->getWindow());

    // Opened again: the same views on the new panel's window.
    results = OpenOptimizationResultsPanel(&monitor, monitor.view());
    RepaintDesktop();
    PaintWholeDesktop();
    EXPECT_EQ(results->getWindow(), monitor.tree->getWindow());
    // The scroll bar has a window pointer of its own, which must follow to the new window together
    // with the tree.
    EXPECT_EQ(results->getWindow(), monitor.tree->verticalBar->getWindow());
    ASSERT_EQ(2, monitor.tree->rowCount());
    EXPECT_GT(Values(monitor.tree->row(1).name), 1);
    PANEL::destroy(results);
}

// A host sleeps on the end descriptor until the run's worker has left.
TEST_F(RunStatistics, TheEndDescriptorTurnsReadableWhenTheWorkerHasLeft)
{
    const int ended = ProcessRunEndDescriptor();
    ASSERT_GE(ended, 0);
    uint64_t count = 0;
    // Takes out what earlier runs in this process have signalled. The descriptor has to be
    // non-blocking, otherwise the read that finds nothing would hang here.
    while (::read(ended, &count, sizeof count) > 0) {
    }
    pollfd p{ended, POLLIN, 0};
    // A timeout of 0 makes poll report the present state without waiting.
    EXPECT_EQ(0, ::poll(&p, 1, 0)) << "cleared before the run";
    run();
    // run() returns only after the worker count has reached zero, so the signal must already be
    // there without any further wait.
    EXPECT_EQ(1, ::poll(&p, 1, 0)) << "readable once the worker has left";
    EXPECT_EQ(static_cast<ssize_t>(sizeof count), ::read(ended, &count, sizeof count));
    // The descriptor delivers an eight-byte count, and a single read takes all of it, however many
    // signals have added up. The poll below confirms that nothing is left.
    EXPECT_GE(count, 1u);
    EXPECT_EQ(0, ::poll(&p, 1, 0)) << "the read clears it";
}

}  // namespace run_statistics_test
