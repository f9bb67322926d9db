// The manual-tools worker's jobs on its thread: the computation's cancel,
// the result hand-over, the busy mark and the worker's end.

#include "Device/ManualTools.h"
#include "../LoopTestSupport.h"
#include "document/Layer.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace manual_tools_test {

// What the computations and the marking hook saw; the vectors are the
// main thread's.
struct Probe {
    // The counters are atomic because computations run on the worker's thread while the test polls
    // them from its own.
    std::atomic<int> made{0}, runs{0}, cancels{0}, releases{0};
    std::atomic<bool> running{false};
    bool blockFirst = false;
    bool makeNone = false;
    std::vector<std::string> marks;
    std::vector<OBJECT*> results;
    std::vector<OBJECT*> posters;
    std::vector<BUSY_CURSOR> busyCursors;
};
// The maker and the marking hooks are plain functions without a context argument, so they reach
// the probe through this pointer. It is set only between SetUp and TearDown.
Probe* gProbe = nullptr;

// A computation that can be held inside run() until it is cancelled, so that a test can act while
// it is surely running.
class TestComputation : public MANUAL_TOOLS_COMPUTATION {
public:
    explicit TestComputation(bool block) : block_(block) {}
    void cancel() override
    {
        // Only raises the flag; a blocked run() polls it between sleeps of 1 ms and then returns
        // by itself.
        cancelled_.store(true);
        ++gProbe->cancels;
    }
    void run() override
    {
        ++gProbe->runs;
        gProbe->running.store(true);
        // The deadline ends a blocked run whose cancel never comes, so a failure shows up in the
        // counts and not as a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (block_ && !cancelled_.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gProbe->running.store(false);
    }
    // The result is a member, so the pointer is good only until release() deletes the computation.
    OBJECT* result() override { return &result_; }
    void release() override
    {
        ++gProbe->releases;
        delete this;
    }
    OBJECT_LAYER result_;

private:
    bool block_;
    std::atomic<bool> cancelled_{false};
};

MANUAL_TOOLS_COMPUTATION* MakeTest(OBJECT*, OBJECT*)
{
    if (gProbe->makeNone)
        return nullptr;
    // The old value of the counter is tested, so only the first computation of a test can block; a
    // refused request (makeNone) is not counted.
    const bool first = gProbe->made++ == 0;
    return new TestComputation(first && gProbe->blockFirst);
}

void Busy(bool on)
{
    gProbe->marks.push_back(on ? "on" : "off");
    // The cursor is noted at the moment of the mark, which shows whether it was already or still
    // busy then.
    gProbe->busyCursors.push_back(GetBusyCursor());
}

void Result(OBJECT* marking, OBJECT* poster)
{
    gProbe->results.push_back(marking);
    gProbe->posters.push_back(poster);
}

const MANUAL_TOOLS_MARKING kHooks{&Busy, &Result};

class ManualTools : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterRunOnMainThreadHandler();
        // Counts an earlier test left raised would hide the busy cursor.
        ResetBusyCounts();
        gProbe = &probe;
        // The setters hand back what was installed before, and TearDown puts it back.
        maker_ = SetManualToolsMaker(&MakeTest);
        marking_ = SetManualToolsMarking(&kHooks);
    }
    void TearDown() override
    {
        SetManualToolsMaker(maker_);
        SetManualToolsMarking(marking_);
        gProbe = nullptr;
        EngineTest::TearDown();
    }
    // Serves the worker's main-thread calls until it took count more
    // entries.
    bool takes(MANUAL_TOOLS_WORKER* w, int before, int count)
    {
        // taken() counts over the worker's whole life and the worker is shared between tests, so
        // the wait is relative to the count read before posting.
        return loop_test::PumpUntil([&] { return w->taken() >= before + count; }, 20);
    }

    Probe probe;
    OBJECT_LAYER a, b;
    OBJECT_LAYER p1, p2;

private:
    MANUAL_TOOLS_MAKER maker_ = nullptr;
    const MANUAL_TOOLS_MARKING* marking_ = nullptr;
};

TEST_F(ManualTools, ANewJobCancelsTheRunningComputationAndOnlyTheNewestResultIsTaken)
{
    probe.blockFirst = true;
    MANUAL_TOOLS_WORKER* w = GetManualToolsWorker();
    const int before = w->taken();
    w->post(&a, &b, &p1);
    // Without this wait the second post could come before the first computation runs, with nothing
    // to cancel yet.
    ASSERT_TRUE(loop_test::PumpUntil([&] { return probe.running.load(); }, 20));
    EXPECT_EQ(0, probe.cancels.load());
    w->post(&a, &b, &p2);
    // Nothing was pumped since the post, so the cancel must come from post() itself.
    EXPECT_EQ(1, probe.cancels.load());
    ASSERT_TRUE(takes(w, before, 2));
    EXPECT_EQ(2, probe.made.load());
    EXPECT_EQ(2, probe.runs.load());
    EXPECT_EQ(2, probe.releases.load());
    ASSERT_EQ(1u, probe.results.size());
    EXPECT_EQ(std::vector<OBJECT*>{&p2}, probe.posters);
    // The cancelled job gets its own on and off too; only its result is dropped.
    EXPECT_EQ((std::vector<std::string>{"on", "off", "on", "off"}), probe.marks);
}

TEST_F(ManualTools, WithoutAComputationAJobOnlyShowsAndClearsTheBusyMark)
{
    probe.makeNone = true;
    OBJECT_REF notLayer;
    MANUAL_TOOLS_WORKER* w = GetManualToolsWorker();
    const int before = w->taken();
    w->post(&a, &notLayer, &p1);
    // A separator counts as a taken entry as well, hence the 2 here.
    w->postSeparator();
    ASSERT_TRUE(takes(w, before, 2));
    EXPECT_TRUE(probe.marks.empty()) << "a job without two layers is taken without work";
    w->post(&a, &b, &p1);
    // The base count is still the one from the start: two entries without work plus this one.
    ASSERT_TRUE(takes(w, before, 3));
    EXPECT_EQ((std::vector<std::string>{"on", "off"}), probe.marks);
    // The cursor is busy at the off mark too, so it is given back only after the mark is cleared.
    EXPECT_EQ((std::vector<BUSY_CURSOR>{BUSY_CURSOR_BUSY, BUSY_CURSOR_BUSY}), probe.busyCursors);
    EXPECT_TRUE(probe.results.empty());
    EXPECT_TRUE(loop_test::PumpUntil([] { return GetBusyCursor() == BUSY_CURSOR_ARROW; }, 5));
}

TEST_F(ManualTools, StoppingAWaitingOrRunningWorkerEndsItsThreadAndReleasesTheComputation)
{
    auto waiting = std::make_unique<MANUAL_TOOLS_WORKER>();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(waiting->stop(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << "woken, not timed out";
    // The thread has ended, so this job stays in the queue: the second stop must still succeed and
    // no computation may be made.
    waiting->post(&a, &b, &p1);
    EXPECT_TRUE(waiting->stop(5000));
    waiting.reset();  // the job still queued goes with it
    EXPECT_EQ(0, probe.made.load());

    probe.blockFirst = true;
    auto running = std::make_unique<MANUAL_TOOLS_WORKER>();
    running->post(&a, &b, &p1);
    ASSERT_TRUE(loop_test::PumpUntil([&] { return probe.running.load(); }, 20));
    // Nobody called cancel() here; the single cancel counted below comes from stopping.
    EXPECT_TRUE(running->stop(5000));
    running.reset();
    EXPECT_EQ(1, probe.cancels.load());
    EXPECT_EQ(1, probe.releases.load());
    EXPECT_EQ((std::vector<std::string>{"on", "off"}), probe.marks);
}

TEST_F(ManualTools, AfterTheShutDownStepANewWorkerServesJobs)
{
    probe.makeNone = true;
    GetManualToolsWorker()->post(&a, &b, &p1);
    StopManualToolsWorker();
    // The second call finds the worker already stopped and must do no harm.
    StopManualToolsWorker();
    MANUAL_TOOLS_WORKER* w = GetManualToolsWorker();
    // A count of 0 shows that this is a fresh worker and not the stopped one.
    EXPECT_EQ(0, w->taken());
    w->post(&a, &b, &p1);
    ASSERT_TRUE(takes(w, 0, 1));
    // The first job may or may not have started before the stop, so the number of marks is open;
    // only their pairing is fixed.
    EXPECT_EQ(probe.marks.size() % 2, 0u);
}

}  // namespace manual_tools_test
