// Calls handed over to the engine main thread.

#include "LoopTestSupport.h"

#include "mainlib/EngineError.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

using loop_test::TerminalTexts;

namespace {

// What the handlers saw, in order (written on the main thread only).
struct Call {
    std::string key;
    std::string event;
    bool onMainThread;
    bool operator==(const Call&) const = default;
};

void PrintTo(const Call& c, std::ostream* os)
{
    *os << c.key << ":" << c.event << (c.onMainThread ? "/main" : "/other");
}

std::vector<Call> gCalls;
// Only the addresses of these two serve as keys; the characters themselves are never read.
char gKeyA, gKeyB;

void Handler(void* key, const char* eventName, void*)
{
    // Any key other than gKeyA is recorded as "B", so this handler suits only the two fixture
    // keys.
    gCalls.push_back(Call{key == &gKeyA ? "A" : "B", eventName, IsMainThread() != 0});
}

void Throws(void*, const char*, void*)
{
    throw _ErrorState(0x100777);
}

// True once the worker has asked for its call: event 1 is signalled. The
// look takes the automatic-reset signal, so it is given back.
bool CallIsWaiting()
{
    if (!WAKEUP_EVENTS[WAKE_MARSHALLED_CALL].GetState())
        return false;
    WAKEUP_EVENTS[WAKE_MARSHALLED_CALL].SetEvent();
    return true;
}

void WaitUntilACallIsWaiting()
{
    // The poll has no time limit, so start a worker that makes a marshalled call first; without
    // one this never returns.
    while (!CallIsWaiting())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class MarshalTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The record is a global and outlives each test, so it is emptied before any handler can
        // add to it.
        gCalls.clear();
        // Non-blocking, so that the draining read in runLoopUntilDone fails at once on an empty
        // counter instead of hanging the main thread.
        input_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ASSERT_GE(input_, 0);
        RegisterMainThreadHandler(&gKeyA, &Handler);
        RegisterMainThreadHandler(&gKeyB, &Handler);
    }

    void TearDown() override
    {
        // A test may already have unregistered one of these keys, so unregistering twice has to be
        // harmless.
        UnregisterMainThreadHandler(&gKeyA);
        UnregisterMainThreadHandler(&gKeyB);
        // The loop is told to forget the descriptor before it is closed, so it never waits on a
        // closed or reused one.
        Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
        ::close(input_);
        EngineTest::TearDown();
    }

    // A worker that makes its call, then counts itself done and wakes the
    // host's side of the loop.
    std::thread worker(std::function<void()> call)
    {
        // The thread keeps its own copy of the call but a plain pointer to the fixture, so each
        // test must join it before ending.
        return std::thread([this, call] {
            call();
            // Counting comes before the write: a loop woken by the descriptor must already see the
            // new count, or it could drain the wake-up, find the old count and wait again with
            // nothing left to wake it.
            ++done_;
            const uint64_t one = 1;
            EXPECT_EQ(::write(input_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        });
    }

    // Runs the loop as the idle host does until n workers are done.
    void runLoopUntilDone(int n)
    {
        Kavem::MessageLoop::setHostInput(input_, nullptr, nullptr);
        // The count is never reset within a test, so n is the total since the test began: a second
        // worker is awaited with 2, not 1.
        while (done_.load() < n) {
            Kavem::MessageLoop::runOnce();
            uint64_t value;
            // One read takes the whole eventfd counter and resets it to zero; the next read fails
            // and ends the draining. Left unread, the descriptor would stay readable and keep
            // waking the loop.
            while (::read(input_, &value, sizeof value) > 0) {
            }
        }
        Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
    }

    int input_ = -1;
    std::atomic<int> done_{0};
};

TEST_F(MarshalTest, UnregisteredKeyFromAWorkerReturnsAfterALoopTurnWithoutEffect)
{
    // The address of a local that was never registered makes a key no handler can have.
    char unknown;
    UnregisterMainThreadHandler(&gKeyB);
    std::thread a = worker([&] { CallOnMainThread(&unknown, "event", nullptr); });
    WaitUntilACallIsWaiting();
    // Gives a call that wrongly returned early the time to show up in done_ before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(done_.load(), 0);  // it waits for the loop
    runLoopUntilDone(1);
    a.join();
    std::thread b = worker([&] { CallOnMainThread(&gKeyB, "event", nullptr); });
    runLoopUntilDone(2);
    b.join();
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(MarshalTest, TwoWorkersHaveTheirHandlersRunOnTheMainThreadInTheOrderTheyAsked)
{
    std::thread first = worker([] { CallOnMainThread(&gKeyA, "first", nullptr); });
    // The second worker starts only when the first call is already queued; otherwise the order of
    // the two would be left to the thread scheduler.
    WaitUntilACallIsWaiting();
    std::thread second = worker([] { CallOnMainThread(&gKeyB, "second", nullptr); });
    runLoopUntilDone(2);
    first.join();
    second.join();
    EXPECT_EQ(gCalls, (std::vector<Call>{{"A", "first", true}, {"B", "second", true}}));
}

void CallsB(void*, const char*, void*)
{
    gCalls.push_back(Call{"A", "outer", IsMainThread() != 0});
    // Already on the main thread, so the inner handler runs inside this call; its record therefore
    // lands between "outer" and "outer done".
    CallOnMainThread(&gKeyB, "inner", nullptr);
    gCalls.push_back(Call{"A", "outer done", IsMainThread() != 0});
}

TEST_F(MarshalTest, OnTheMainThreadTheHandlerRunsAtOnceAlsoWhenNested)
{
    CallOnMainThread(&gKeyA, "now", nullptr);
    EXPECT_EQ(gCalls, (std::vector<Call>{{"A", "now", true}}));

    gCalls.clear();
    RegisterMainThreadHandler(&gKeyA, &CallsB);  // replaces the handler
    CallOnMainThread(&gKeyA, "x", nullptr);
    EXPECT_EQ(gCalls, (std::vector<Call>{{"A", "outer", true}, {"B", "inner", true}, {"A", "outer done", true}}));

    gCalls.clear();
    UnregisterMainThreadHandler(&gKeyA);
    CallOnMainThread(&gKeyA, "gone", nullptr);
    CallRegisteredHandler(&gKeyA, "gone", nullptr);
    EXPECT_TRUE(gCalls.empty());
}

struct Ran {
    std::atomic<int> count{0};
    std::atomic<bool> onMainThread{false};
};

void Routine(void* ran)
{
    auto* r = static_cast<Ran*>(ran);
    // Stored before the count goes up, so whoever sees the count at 1 also sees where the routine
    // ran.
    r->onMainThread = IsMainThread() != 0;
    ++r->count;
}

TEST_F(MarshalTest, RunOnMainThreadRunsTheRoutineThereAndReturns0)
{
    RegisterRunOnMainThreadHandler();
    Ran here;
    EXPECT_EQ(RunOnMainThread(&Routine, &here), 0);
    EXPECT_EQ(here.count.load(), 1);
    EXPECT_TRUE(here.onMainThread.load());
    // A null routine is accepted and gives 0 as well.
    EXPECT_EQ(RunOnMainThread(nullptr, nullptr), 0);

    Ran there;
    // Starts at a value the call should not give, and is read here only after the join.
    int result = -1;
    std::thread w = worker([&] {
        result = RunOnMainThread(&Routine, &there);
        // The routine has run when the call returns.
        EXPECT_EQ(there.count.load(), 1);
    });
    runLoopUntilDone(1);
    w.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(there.onMainThread.load());
}

// An object that says on which thread it was deleted.
struct Witness : OBJECT {
    explicit Witness(std::atomic<int>* where) : where(where) {}
    // Writes 1 for the main thread and 2 for any other; a value still at 0 means the object has
    // not been deleted.
    ~Witness() override { *where = IsMainThread() ? 1 : 2; }
    std::atomic<int>* where;
};

TEST_F(MarshalTest, DeleteOnMainThreadDeletesAWorkersObjectThereAndAtOnceOnTheMainThread)
{
    RegisterRunOnMainThreadHandler();
    std::atomic<int> where{0};
    DeleteOnMainThread(new Witness(&where));
    EXPECT_EQ(where.load(), 1);
    DeleteOnMainThread(nullptr);

    where = 0;
    std::thread w = worker([&] {
        DeleteOnMainThread(new Witness(&where));
        // Gone when the call returns.
        EXPECT_EQ(where.load(), 1);
    });
    runLoopUntilDone(1);
    w.join();
    EXPECT_EQ(where.load(), 1);
}

// What the recording handler was given.
struct Delivery {
    std::string event;
    std::string text;
    int ints[2] = {0, 0};
};

Delivery gDelivery;

void Receive(void*, const char* eventName, void* data)
{
    gDelivery.event = eventName;
    // The event name decides how the untyped data is read: two ints for a solution, a C string for
    // everything else.
    if (gDelivery.event == "InternalSolution") {
        const int* record = static_cast<const int*>(data);
        gDelivery.ints[0] = record[0];
        gDelivery.ints[1] = record[1];
    } else {
        gDelivery.text = static_cast<const char*>(data);
    }
}

TEST_F(MarshalTest, ShorthandsNameTheirEventsAndHandTheirData)
{
    RegisterMainThreadHandler(&gKeyA, &Receive);
    char raw[] = "raw";
    // The formatted rows show that the text is built before it is handed over: "%05.2f|" turns
    // 3.14159 into 3.14, pads it with a zero to width five and gives "03.14|".
    const struct {
        std::function<void()> send;
        const char* event;
        const char* text;
    } cases[] = {
        {[] { SendMainThreadMessage(&gKeyA, "hello"); }, "message", "hello"},
        {[&] { SendMainThreadLog(&gKeyA, raw); }, "InternalLog", "raw"},
        {[] { SendMainThreadLogf(&gKeyA, "%d-%s %.1f", 4, "x", 2.5); }, "InternalLog", "4-x 2.5"},
        {[&] { SendMainThreadText(&gKeyA, raw); }, "InternalText", "raw"},
        {[] { SendMainThreadTextf(&gKeyA, "%05.2f|", 3.14159); }, "InternalText", "03.14|"},
    };
    for (const auto& c : cases) {
        gDelivery = Delivery{};
        c.send();
        EXPECT_EQ(gDelivery.event, c.event);
        EXPECT_EQ(gDelivery.text, c.text);
    }

    // The solution record lives on the worker's stack while the main thread
    // reads it.
    gDelivery = Delivery{};
    // The record holds the arguments in reverse: sending 3, 7 is received as ints[0] = 7 and
    // ints[1] = 3.
    std::thread w = worker([] { SendMainThreadSolution(&gKeyA, 3, 7); });
    runLoopUntilDone(1);
    w.join();
    EXPECT_EQ(gDelivery.event, "InternalSolution");
    EXPECT_EQ(gDelivery.ints[0], 7);
    EXPECT_EQ(gDelivery.ints[1], 3);
}

TEST_F(MarshalTest, AHandlerErrorReleasesTheWorkerAndThenReachesTheLoop)
{
    RegisterMainThreadHandler(&gKeyA, &Throws);
    std::thread w = worker([] { CallOnMainThread(&gKeyA, "fails", nullptr); });
    // Ends only if the worker is released although its handler threw, and if the error stays
    // inside runOnce.
    runLoopUntilDone(1);
    w.join();
    EXPECT_EQ(TerminalTexts(), std::vector<std::string>{"Shell error code 0x100777"});

    // The loop serves the next call as before.
    std::thread next = worker([] { CallOnMainThread(&gKeyB, "next", nullptr); });
    runLoopUntilDone(2);
    next.join();
    EXPECT_EQ(gCalls, (std::vector<Call>{{"B", "next", true}}));
}

// ---- Once the loop is stopped ----------------------------------------------------

void StoppedChild()
{
    // No fixture runs in the child, so it makes its own thread the main and output thread before
    // anything is marshalled.
    SetEngineMainThread();
    SetMainThreadForOutput();
    // With a handler registered, an empty gCalls at the end proves that the calls were dropped,
    // not that nobody was there to receive them.
    RegisterMainThreadHandler(&gKeyA, &Handler);
    std::atomic<bool> returned{false};
    std::thread waiting([&] {
        CallOnMainThread(&gKeyA, "waiting", nullptr);
        returned = true;
    });
    WaitUntilACallIsWaiting();
    CHILD_CHECK(!returned.load());
    StopMessageLoop();
    waiting.join();  // released by the stop
    // Nothing runs the loop any more, so this join returns only if a call made after the stop does
    // not wait.
    std::thread late([] { CallOnMainThread(&gKeyA, "late", nullptr); });
    late.join();
    CHILD_CHECK(gCalls.empty());
    std::exit(0);
}

TEST(MarshalDeathTest, StoppingTheLoopReleasesTheWaitingCallAndLaterOnesReturnAtOnce)
{
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a fork, which matters because the child creates threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StoppedChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
