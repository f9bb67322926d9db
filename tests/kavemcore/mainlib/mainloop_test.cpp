// The engine's main loop: deferred-call batches, errors in them, task
// rings, deferred deletion, the host's wait and stopping the loop.

#include "../LoopTestSupport.h"

#include "mainlib/BusyCursor.h"
#include "mainlib/Object.h"
#include "mainlib/EngineError.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Events.h"
#include "mainlib/Task.h"
#include "ui/photo/PhotoViews.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace mainloop_test {

using loop_test::EngineTest;
using loop_test::Line;
using loop_test::TerminalLines;
using loop_test::TerminalTexts;
using Log = std::vector<std::string>;

namespace {

// What the routines and the refresh listener did, in order (main thread).
Log gLog;

// The digit tells the passes apart: a call labelled "a" with both routines leaves "a1" and later
// "a2" in the log.
void First(void* label)
{
    gLog.push_back(std::string(static_cast<const char*>(label)) + "1");
}

void Second(void* label)
{
    gLog.push_back(std::string(static_cast<const char*>(label)) + "2");
}

void OnRefresh(void*, void*)
{
    gLog.push_back("refresh");
}

void OnRedraw()
{
    gLog.push_back("redraw");
}

void PostsC(void*)
{
    gLog.push_back("a1");
    // Posted while a batch is running, to show which batch such a call joins. The 0 leaves the
    // data to the caller, as a string literal must not be deleted.
    PostCallEx(&First, nullptr, const_cast<char*>("c"), 0);
}

void Throws(void* code)
{
    // The code is passed by address, so the variable must still exist when the call runs.
    throw _ErrorState(*static_cast<uint32_t*>(code));
}

void Count(void* counter)
{
    ++*static_cast<int*>(counter);
}

// An object that counts its deletion.
class Probe : public OBJECT {
public:
    explicit Probe(int* deleted) : deleted_(deleted) {}
    ~Probe() override { ++*deleted_; }

private:
    int* deleted_;
};

// Drops the const to fit the void pointer of a call; the routines just read the text.
void* Label(const char* text)
{
    return const_cast<char*>(text);
}

class DeferredCallTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The log is global and still holds what an earlier test wrote.
        gLog.clear();
        AddEventListener(EVENT_QUEUE_REFRESH, this, &OnRefresh);
    }

    void TearDown() override
    {
        // The fixture's address is the listener's key, so the listener has to go before the
        // fixture does.
        RemoveEventListener(EVENT_QUEUE_REFRESH, this);
        EngineTest::TearDown();
    }
};

TEST_F(DeferredCallTest, CallWithoutRoutinesStillRefreshesOnce)
{
    // Even a call without routines makes a batch, wakes the loop and brings one refresh; the event
    // is off again once the queue is empty.
    PostCallEx(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(IsDeferredQueueEmpty(), 0);
    RunUntilIdle();
    EXPECT_EQ(gLog, (Log{"refresh"}));
    EXPECT_EQ(IsDeferredQueueEmpty(), 1);
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_DEFERRED_CALLS].GetState(), 0);
}

// The photo views hold the hook; what it is given runs between the first
// passes and the refresh event.
TEST_F(DeferredCallTest, RefreshHookRunsBeforeTheRefreshEvent)
{
    const QUEUE_REFRESH installed = SetQueueRefreshHook(&OnRedraw);
    PostCallEx(&First, &Second, Label("a"), 0);
    RunUntilIdle();
    // The earlier hook goes back before the checks, so later tests find it in place even if one
    // fails.
    SetQueueRefreshHook(installed);
    EXPECT_EQ(installed, &RefreshPhotoViews);
    EXPECT_EQ(gLog, (Log{"a1", "redraw", "refresh", "a2"}));
}

TEST_F(DeferredCallTest, OneBatchRunsFirstPassesInOrderThenRefreshThenSecondPassesReversed)
{
    PostCallEx(&First, &Second, Label("a"), 0);
    PostCallEx(&First, nullptr, Label("b"), 0);
    PostCallEx(nullptr, &Second, Label("c"), 0);
    // a has both routines, b just the first and c just the second, so the turn gives a1, b1, the
    // refresh, and then c2 before a2.
    EXPECT_EQ(RunTurns(1), 1);
    EXPECT_EQ(gLog, (Log{"a1", "b1", "refresh", "c2", "a2"}));
}

TEST_F(DeferredCallTest, CallPostedByARunningBatchRunsNextTurnAfterThisRefresh)
{
    PostCallEx(&PostsC, nullptr, nullptr, 0);
    // c was posted during this batch, yet it is missing from the log until the next turn, which
    // has a refresh of its own.
    RunTurns(1);
    EXPECT_EQ(gLog, (Log{"a1", "refresh"}));
    RunTurns(1);
    EXPECT_EQ(gLog, (Log{"a1", "refresh", "c1", "refresh"}));
}

TEST_F(DeferredCallTest, StartNewBatchSplitsOnlyAfterACall)
{
    StartNewBatch();  // empty queue: nothing to split
    PostCallEx(&First, nullptr, Label("a"), 0);
    StartNewBatch();
    StartNewBatch();  // the new batch is still empty
    PostCallEx(&First, nullptr, Label("b"), 0);
    RunTurns(1);
    EXPECT_EQ(gLog, (Log{"a1", "refresh"}));
    RunTurns(1);
    EXPECT_EQ(gLog, (Log{"a1", "refresh", "b1", "refresh"}));
    // The doubled split left no empty batch behind, which would have added a third refresh.
    RunUntilIdle();
    EXPECT_EQ(gLog.size(), 4u);
}

// Stays at -1 if the second pass does not run, which differs from both possible counts.
int gProbeDeletedAtSecondPass = -1;
int* gProbeCounter = nullptr;

void SeesProbe(void*)
{
    gProbeDeletedAtSecondPass = *gProbeCounter;
}

TEST_F(DeferredCallTest, OwnedDataIsDeletedAfterItsBatchUnownedIsNot)
{
    int owned = 0;
    int unowned = 0;
    gProbeCounter = &owned;
    // PostCall hands the object to the queue, which deletes it after the second pass: the routine
    // still sees 0 deletions, and the count is 1 after the turn.
    PostCall(nullptr, &SeesProbe, new Probe(&owned));
    auto* kept = new Probe(&unowned);
    PostCallEx(nullptr, nullptr, kept, 0);
    RunTurns(1);
    EXPECT_EQ(gProbeDeletedAtSecondPass, 0);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(unowned, 0);
    // The queue did not take this one over, so the test deletes it.
    delete kept;
}

TEST_F(DeferredCallTest, ErrorEndsItsBatchWithReportAndDropsTheRestButNotTheNextBatch)
{
    struct Case {
        uint32_t code;
        std::vector<std::string> lines;
    } cases[] = {
        {0x100003, {"Coprocessor error: Divide by zero", "Error in Refresh queue. Task aborted."}},
        {0x100300, {"Refresh error code 0x100300", "Error in Refresh queue. Task aborted."}},
        {0x100500, {"Refresh error code 0x100500", "Error in Refresh queue. Task aborted."}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.code);
        gLog.clear();
        ClearTerminal();
        int dropped = 0;
        // Its first pass runs before the error. The refresh and its second pass are then dropped
        // with the rest of the batch, so the log stops at a1.
        PostCallEx(&First, &Second, Label("a"), 0);
        PostCallEx(&Throws, nullptr, &c.code, 0);
        PostCall(&First, nullptr, new Probe(&dropped));  // never run, still deleted
        StartNewBatch();
        PostCallEx(&First, nullptr, Label("n"), 0);
        EXPECT_NO_THROW(RunTurns(1));
        EXPECT_EQ(gLog, (Log{"a1"}));
        EXPECT_EQ(TerminalTexts(), c.lines);
        EXPECT_EQ(TerminalLines().back().colour, TERMINAL_COLOUR_TEXT);
        EXPECT_EQ(dropped, 1);
        RunTurns(1);
        // The failed batch does not hold up the queue: the next turn runs n with its own refresh.
        EXPECT_EQ(gLog, (Log{"a1", "n1", "refresh"}));
    }
}

TEST_F(DeferredCallTest, Class2ErrorGoesToTheHostAndHoldsTheQueueUntilAborted)
{
    uint32_t code = 0x200010;
    int dropped = 0;
    PostCallEx(&Throws, nullptr, &code, 0);
    PostCall(&First, nullptr, new Probe(&dropped));
    StartNewBatch();
    PostCallEx(&First, nullptr, Label("n"), 0);
    EXPECT_THROW(RunTurns(1), _ErrorState);
    // The error left the loop, but the data owned by the batch was still deleted.
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(TerminalTexts().empty());
    RunTurns(3);  // the queue still counts the failed batch as running
    EXPECT_TRUE(gLog.empty());
    // Giving up the failed batch lets the queue go on. The answer lacks DEFERRED_EMPTY because the
    // batch with n is still waiting.
    EXPECT_EQ(AbortCurrentBatch() & DEFERRED_EMPTY, 0);
    RunUntilIdle();
    EXPECT_EQ(gLog, (Log{"n1", "refresh"}));
}

TEST_F(DeferredCallTest, Class3ErrorPassesTheBatchAndIsReportedByTheHostLoop)
{
    uint32_t code = 0x300001;
    PostCallEx(&Throws, nullptr, &code, 0);
    StartNewBatch();
    PostCallEx(&First, nullptr, Label("n"), 0);
    EXPECT_NO_THROW(RunTurns(1));
    // The text says "Shell" and not "Refresh": the batch let the error through and the host's loop
    // caught it. Unlike a class 2 error it leaves the queue free, so n runs without an abort.
    EXPECT_EQ(TerminalTexts(), (std::vector<std::string>{"Shell error code 0x300001"}));
    RunUntilIdle();
    EXPECT_EQ(gLog, (Log{"n1", "refresh"}));
}

TEST_F(DeferredCallTest, CallsPostedFromWorkersRunInPostingOrderOnTheMainThread)
{
    // Static, so the lambda can use them without a capture and still convert to a plain function
    // pointer.
    static std::vector<int> order;
    static int offMain = 0;
    order.clear();
    offMain = 0;
    struct Item : OBJECT {
        explicit Item(int v) : value(v) {}
        int value;
    };
    auto record = [](void* data) {
        order.push_back(static_cast<Item*>(data)->value);
        if (!IsMainThread())
            ++offMain;
    };
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            PostCall(record, nullptr, new Item(i));
    });
    // Joining first means that all 100 calls are queued before the main thread runs any of them.
    worker.join();
    RunUntilIdle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(offMain, 0);
}

// ---- The host's wait -------------------------------------------------------

class HostWaitTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // An event descriptor plays the part of the window's input. It does not block, so reading
        // it while empty returns instead of hanging.
        input_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ASSERT_GE(input_, 0);
    }

    void TearDown() override
    {
        // The loop has to let go of the descriptor before it is closed, or it could wait on a
        // closed number.
        Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
        ::close(input_);
        EngineTest::TearDown();
    }

    void signalInput() const
    {
        // Adds to the descriptor's counter, which keeps it readable until clearInput.
        uint64_t one = 1;
        ASSERT_EQ(::write(input_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }

    void clearInput() const
    {
        // One read takes the whole counter, however many signals were written.
        uint64_t value = 0;
        (void)!::read(input_, &value, sizeof value);
    }

    int input_ = -1;
};

TEST_F(HostWaitTest, WindowInputEndsTheWaitBeforeAnyTurn)
{
    int ran = 0;
    PostCallEx(&Count, nullptr, &ran, 0);
    Kavem::MessageLoop::setHostInput(input_, nullptr, nullptr);
    // The input is already pending when runOnce starts, so it returns before the posted call runs.
    // The call is delayed and not lost: it runs once the input is cleared.
    signalInput();
    Kavem::MessageLoop::runOnce();
    EXPECT_EQ(ran, 0);
    clearInput();
    RunUntilIdle();
    EXPECT_EQ(ran, 1);
}

// Globals, because the routine is posted without data.
int gInputDescriptor = -1;
int gRanOnMain = -1;

void SignalsHost(void*)
{
    gRanOnMain = IsMainThread();
    // This write is what lets the waiting runOnce return.
    uint64_t one = 1;
    (void)!::write(gInputDescriptor, &one, sizeof one);
}

TEST_F(HostWaitTest, SleepsUntilAWorkerPostsAndReturnsOnInput)
{
    gInputDescriptor = input_;
    gRanOnMain = -1;
    Kavem::MessageLoop::setHostInput(input_, nullptr, nullptr);
    std::thread worker([] {
        // The pause makes it likely that the main thread is already asleep, so the post has to
        // wake it. If it did not, the test would hang.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostCallEx(&SignalsHost, nullptr, nullptr, 0);
    });
    Kavem::MessageLoop::runOnce();  // returns once the call has signalled input
    worker.join();
    EXPECT_EQ(gRanOnMain, 1);
    clearInput();
}

TEST_F(HostWaitTest, WaitDescriptorTurnsReadableWhenWorkArrives)
{
    const int fd = Kavem::MessageLoop::getWaitDescriptor();
    ASSERT_GE(fd, 0);
    // Uses up earlier work first, so that the descriptor turns readable because of the worker's
    // call.
    RunUntilIdle();
    int ran = 0;
    // The worker merely passes the address of ran; the increment happens later on the main thread,
    // in RunUntilIdle.
    std::thread worker([&] { PostCallEx(&Count, nullptr, &ran, 0); });
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 5000), 1);
    worker.join();
    RunUntilIdle();
    EXPECT_EQ(ran, 1);
}

// Throws its error on its first step, then finishes.
class FailingTask : public TASK {
public:
    FailingTask(uint32_t code, int* steps) : code_(code), steps_(steps) {}
    int step() override
    {
        // Counts before throwing, so the next step sees 1 and finishes. The counter lies outside
        // the task because finishing deletes the task.
        if ((*steps_)++ == 0)
            throw _ErrorState(code_);
        return 1;
    }

private:
    uint32_t code_;
    int* steps_;
};

TEST_F(HostWaitTest, ErrorLeavingATurnIsReportedAndTheLoopGoesOn)
{
    int steps = 0;
    PostTask(new FailingTask(0x100300, &steps));
    EXPECT_NO_THROW(RunTurns(1));
    EXPECT_EQ(TerminalTexts(), (std::vector<std::string>{"Shell error code 0x100300"}));
    EXPECT_GE(Kavem::MessageLoop::getWaitDescriptor(), 0);
    // The task stayed current and its event signalled.
    RunUntilIdle();
    // One step threw and one finished, so the error neither removed the task nor repeated.
    EXPECT_EQ(steps, 2);
}

TEST_F(HostWaitTest, Class2AndHaltErrorsGoOnToTheHost)
{
    // 0x100500 shares its leading digits with 0x100300, which is merely reported, but as the halt
    // code it leaves the loop like a class 2 error.
    for (uint32_t code : {0x200001u, 0x100500u}) {
        SCOPED_TRACE(code);
        int steps = 0;
        PostTask(new FailingTask(code, &steps));
        try {
            RunTurns(1);
            ADD_FAILURE() << "no error";
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, code);
        }
        EXPECT_TRUE(TerminalTexts().empty());
        // The task is still in its ring after the throw; finishing it here leaves the ring empty
        // for the next code.
        RunUntilIdle();
        EXPECT_EQ(steps, 2);
    }
}

// ---- Task rings --------------------------------------------------------------

// Answers the scripted results in turn and logs its name at each step.
class ScriptTask : public TASK {
public:
    ScriptTask(std::string name, std::vector<int> results, int* deleted)
        : name_(std::move(name)), results_(std::move(results)), deleted_(deleted)
    {
    }
    ~ScriptTask() override { ++*deleted_; }
    int step() override
    {
        gLog.push_back(name_);
        // at() throws when the script is used up, so a step too many is noticed.
        return results_.at(next_++);
    }

private:
    std::string name_;
    std::vector<int> results_;
    size_t next_ = 0;
    int* deleted_;
};

class TaskRingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        gLog.clear();
    }
};

TEST_F(TaskRingTest, StepResultsMoveOnStayOrDelete)
{
    int aDeleted = 0;
    int bDeleted = 0;
    // 2 keeps the task current, 0 moves on to the next one and 1 deletes it. A answers 2 and steps
    // again, answers 0 and lets B step, then is deleted at its third step, and B ends alone.
    PostTask(new ScriptTask("A", {2, 0, 1}, &aDeleted));
    PostTask(new ScriptTask("B", {0, 1}, &bDeleted));
    EXPECT_EQ(RunUntilIdle(), 6);  // five steps, then one turn finds the ring empty
    EXPECT_EQ(gLog, (Log{"A", "A", "B", "A", "B"}));
    EXPECT_EQ(aDeleted, 1);
    EXPECT_EQ(bDeleted, 1);
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_TASK_RING].GetState(), 0);
}

TEST_F(TaskRingTest, EachRingStepsOncePerTurnAndResetsItsEventWhenEmpty)
{
    struct Ring {
        void (*post)(TASK*);
        int event;
    } rings[] = {{&PostTask, WAKE_TASK_RING}, {&PostMotorTask, WAKE_MOTOR_RING}, {&PostTimerTask, WAKE_TIMER_RING}};
    int deleted = 0;
    for (const Ring& r : rings) {
        // The scripts last two steps: the first turn steps each ring once, the second deletes the
        // three tasks, and the third finds the rings empty and resets their events.
        r.post(new ScriptTask("x", {0, 1}, &deleted));
        EXPECT_EQ(WAKEUP_EVENTS[r.event].GetState(), 1);
    }
    RunTurns(1);
    EXPECT_EQ(gLog, (Log{"x", "x", "x"}));
    RunTurns(1);
    EXPECT_EQ(deleted, 3);
    for (const Ring& r : rings)
        EXPECT_EQ(WAKEUP_EVENTS[r.event].GetState(), 1);  // reset only by the turn that finds it empty
    RunTurns(1);
    for (const Ring& r : rings) {
        EXPECT_EQ(WAKEUP_EVENTS[r.event].GetState(), 0);
        r.post(nullptr);  // a null task only wakes the loop
        EXPECT_EQ(WAKEUP_EVENTS[r.event].GetState(), 1);
    }
    // One turn is enough to find the three rings empty and reset them together.
    EXPECT_EQ(RunUntilIdle(), 1);
}

TEST_F(TaskRingTest, ClearMotorQueueDropsItsTasksUnrunAndResetsBusyCounts)
{
    int deleted = 0;
    PostMotorTask(new ScriptTask("m", {0}, &deleted));
    PostMotorTask(new ScriptTask("n", {0}, &deleted));
    // Both busy counts are raised so that the arrow cursor below shows they were reset and not
    // just untouched.
    ChangeBusyCount(3);
    ChangeMotorBusyCount(1);
    ClearMotorQueue();
    // The second call meets an empty queue, which gives the second message and deletes nothing
    // more.
    ClearMotorQueue();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
    EXPECT_EQ(TerminalTexts(),
              (std::vector<std::string>{"Old motor queue was not empty.", "Old motor queue was empty."}));
    RunUntilIdle();
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_MOTOR_RING].GetState(), 0);
}

// ---- Deferred deletion, live video, states ----------------------------------

TEST_F(EngineTest, DeleteLaterDeletesOneObjectPerTurnOldestFirst)
{
    int aDeleted = 0;
    int bDeleted = 0;
    DeleteLater(new Probe(&aDeleted));
    DeleteLater(new Probe(&bDeleted));
    // The empty call gives the loop work for one turn, and one turn deletes one object: a in the
    // first, b in the second.
    PostCallEx(nullptr, nullptr, nullptr, 0);
    RunTurns(1);
    EXPECT_EQ(aDeleted, 1);
    EXPECT_EQ(bDeleted, 0);
    PostCallEx(nullptr, nullptr, nullptr, 0);
    RunTurns(1);
    EXPECT_EQ(bDeleted, 1);
}

// Each live refresh (photo command 6) takes 10 ms; its start and end.
using FrameTime = std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>;
void TimedPhotoCommand(void* frames, void* code)
{
    if (*static_cast<int*>(code) != 6)
        return;
    const auto start = std::chrono::steady_clock::now();
    // Gives a frame a length worth measuring, so that the rule of twice its time can be checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    static_cast<std::vector<FrameTime>*>(frames)->push_back({start, std::chrono::steady_clock::now()});
}

// The live video keeps the loop refreshing, its frames paced: the next
// frame starts at least 40 ms after the last one started and leaves the
// main thread twice the last frame's time for its other work; in between
// nothing keeps the loop turning. Switched off, no frame follows.
TEST_F(EngineTest, LiveVideoRefreshesAtPacedFramesAndTheLoopWaitsBetween)
{
    std::vector<FrameTime> frames;
    AddEventListener(EVENT_PHOTO_COMMAND, &frames, &TimedPhotoCommand);
    LiveVideoFlag = 1;
    // The flag switches the video on, and the event wakes the loop to act on it.
    WAKEUP_EVENTS[WAKE_LIVE_VIDEO].SetEvent();
    // Four frames give three gaps to check.
    ASSERT_TRUE(loop_test::PumpUntil([&] { return frames.size() >= 4; }));
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        const auto took = frames[i].second - frames[i].first;
        EXPECT_GE(frames[i + 1].first - frames[i].first, std::chrono::milliseconds(40)) << i;
        // The later of the two limits decides. A frame of 10 ms allows the next at 30 ms, so the
        // 40 ms rule holds it back; one of 20 ms has to be followed no sooner than 60 ms after its
        // start.
        EXPECT_GE(frames[i + 1].first - frames[i].second, 2 * took) << i;
    }
    // RunTurns comes back early when nothing is left to do, so reaching 1000 turns would mean a
    // busy loop.
    EXPECT_LT(RunTurns(1000), 1000) << "the loop turns without work between frames";
    LiveVideoFlag = 0;
    const size_t shown = frames.size();
    const auto off = std::chrono::steady_clock::now();
    // Keeps pumping for 200 ms, five times the shortest frame distance, so a stray frame would
    // have time to appear.
    loop_test::PumpUntil([&] { return std::chrono::steady_clock::now() - off > std::chrono::milliseconds(200); });
    EXPECT_EQ(frames.size(), shown);
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_LIVE_VIDEO].GetState(), 0);
    RemoveEventListener(EVENT_PHOTO_COMMAND, &frames);
}

// A frame whose batch is aborted before it runs is posted again: the
// video goes on.
TEST_F(EngineTest, ALiveFrameLostWithItsAbortedBatchIsPostedAgain)
{
    std::vector<FrameTime> frames;
    AddEventListener(EVENT_PHOTO_COMMAND, &frames, &TimedPhotoCommand);
    // Runs first in the batch the frame joins, and skips the rest of it.
    PostCallEx([](void*) { AbortCurrentBatch(); }, nullptr, nullptr, 0);
    LiveVideoFlag = 1;
    WAKEUP_EVENTS[WAKE_LIVE_VIDEO].SetEvent();
    // The abort runs first in this turn's batch and takes the frame posted behind it along.
    RunTurns(1);
    EXPECT_TRUE(frames.empty()) << "the frame went with the aborted batch";
    EXPECT_TRUE(loop_test::PumpUntil([&] { return !frames.empty(); }, 5));
    LiveVideoFlag = 0;
    const auto off = std::chrono::steady_clock::now();
    // The listener's key is a local vector, so the loop is pumped a while longer to let a frame
    // that is already posted run before both go away.
    loop_test::PumpUntil([&] { return std::chrono::steady_clock::now() - off > std::chrono::milliseconds(200); });
    RemoveEventListener(EVENT_PHOTO_COMMAND, &frames);
}

TEST_F(EngineTest, PrintWakeupStatesShowsEveryEventInOrder)
{
    WAKEUP_EVENTS[WAKE_MARSHALLED_CALL].SetEvent();
    WAKEUP_EVENTS[WAKE_MOTOR_RING].SetEvent();
    WAKEUP_EVENTS[WAKE_DEFERRED_CALLS].SetEvent();
    PrintWakeupStates();
    // Eight states in a fixed order; the three events set above give the three that are On.
    EXPECT_EQ(TerminalTexts(), (std::vector<std::string>{"States: Off On On Off Off Off On Off"}));
    // Looking did not take the automatic-reset event's signal.
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_MARSHALLED_CALL].GetState(), 1);
}

TEST_F(EngineTest, ModalLoopOutsideABatchReturnsAtOnce)
{
    // No batch is running that could wait, so the call must come back; a loop started here would
    // have nothing to end it.
    RunModalLoop(0);
    EXPECT_EQ(IsDeferredQueueEmpty(), 1);
}

// ---- Stopping (each in a fresh process: nothing restarts the loop) ----------

void StartEngineForTest()
{
    // The child processes use no fixture, so they name the main thread, the output thread and the
    // print function themselves.
    SetEngineMainThread();
    SetMainThreadForOutput();
    SetPrintFunction(&terminal_printf);
}

void StopChild()
{
    StartEngineForTest();
    // The first two calls answer their count, 1 and 2; the third throws the halt error instead of
    // answering 3.
    CHILD_CHECK(StopMessageLoop() == 1);
    CHILD_CHECK(StopMessageLoop() == 2);
    uint32_t code = 0;
    try {
        StopMessageLoop();
    } catch (const _ErrorState& e) {
        code = e.code;
    }
    CHILD_CHECK(code == 0x100500);
    int ran = 0;
    PostCallEx(&Count, nullptr, &ran, 0);
    loop_test::TurnRunner runner;
    // A stopped loop makes no turn at all, so the posted call stays unrun.
    CHILD_CHECK(runner.run(10) == 0);
    CHILD_CHECK(ran == 0);
    std::exit(0);
}

TEST(MainLoopDeathTest, StopCountsTwiceThenHaltsAndTheLoopReturnsAtOnce)
{
    // In this style the child starts the test program afresh instead of going on from a fork, so
    // the stopped loop stays in the child's process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StopChild(), ::testing::ExitedWithCode(0), "");
}

int gModalDropped = 0;

void StopsTheLoop(void*)
{
    gLog.push_back("c1");
    StopMessageLoop();
}

void WaitsModally(void*)
{
    gLog.push_back("a1");
    // The stop is posted from within the running batch, so it can be carried out just by the
    // nested loop started on the next line.
    PostCallEx(&StopsTheLoop, nullptr, nullptr, 0);
    RunModalLoop(0);
    gLog.push_back("a returned");
}

void MustNotRun(void*)
{
    gLog.push_back("b1");
}

void ModalChild()
{
    StartEngineForTest();
    PostCallEx(&WaitsModally, nullptr, nullptr, 0);
    // Sits behind the waiting call in the same batch. The nested loop aborts that batch when it is
    // stopped, so this routine does not run but its data is still deleted.
    PostCall(&MustNotRun, nullptr, new Probe(&gModalDropped));
    loop_test::TurnRunner runner;
    runner.run(10);
    CHILD_CHECK((gLog == Log{"a1", "c1", "a returned"}));
    CHILD_CHECK(gModalDropped == 1);
    // The waiting routine returns normally first; the halt is printed when its aborted batch ends.
    CHILD_CHECK((TerminalTexts() == std::vector<std::string>{"System halt"}));
    CHILD_CHECK(runner.run(10) == 0);
    std::exit(0);
}

TEST(MainLoopDeathTest, NestedLoopAbortsTheRunningBatchWhichEndsInSystemHalt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ModalChild(), ::testing::ExitedWithCode(0), "");
}

// Throws its error on its first step; then stops the loop through a
// deferred call and finishes.
class FailsThenStops : public TASK {
public:
    explicit FailsThenStops(uint32_t code) : code_(code) {}
    int step() override
    {
        if (steps_++ == 0)
            throw _ErrorState(code_);
        // Stops through the queue, so the task has returned and been deleted before the loop ends.
        PostCallEx(&StopsTheLoop, nullptr, nullptr, 0);
        return 1;
    }

private:
    uint32_t code_;
    int steps_ = 0;
};

void ModalRestartChild()
{
    StartEngineForTest();
    int steps = 0;
    PostTask(new FailingTask(0x300002, &steps));
    uint32_t code = 0;
    try {
        // A class 3 error leaves the nested loop without a report. The failed task stays in its
        // ring with one step to go.
        RunModalLoop(1);
    } catch (const _ErrorState& e) {
        code = e.code;
    }
    CHILD_CHECK(code == 0x300002);
    CHILD_CHECK(TerminalTexts().empty());
    PostTask(new FailsThenStops(0x100300));
    // The leftover task finishes here, which brings steps to 2. The new task's first step fails
    // with a class 1 error, so the loop prints it, starts again with the line "Shell (1)" and runs
    // until the posted stop.
    RunModalLoop(1);  // reported, restarted, then stopped
    CHILD_CHECK((TerminalTexts() == std::vector<std::string>{"Shell error code 0x100300", "Shell (1)"}));
    CHILD_CHECK((gLog == Log{"c1"}));
    CHILD_CHECK(steps == 2);
    std::exit(0);
}

TEST(MainLoopDeathTest, NestedLoopReportsAnErrorAndStartsAgainButPassesClass3)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ModalRestartChild(), ::testing::ExitedWithCode(0), "");
}

void EarlyTextChild()
{
    // The 8 is the length of "early 1" with its newline. No main thread has been named yet, so the
    // text is held back and the terminal has no line.
    CHILD_CHECK(terminal_printf("early %d\n", 1) == 8);
    CHILD_CHECK(FindTerminal()->getLineCount() == 0);
    StartEngineForTest();
    loop_test::TurnRunner runner;
    runner.run(10);
    CHILD_CHECK((TerminalLines() == std::vector<Line>{{"early 1", TERMINAL_COLOUR_TEXT}}));
    std::exit(0);
}

TEST(MainLoopDeathTest, TextPrintedBeforeStartUpIsPrintedAtTheFirstTurn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EarlyTextChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

// ---- The loop on a thread of its own ------------------------------------------

struct LoopThreadStart : LOOP_THREAD_START {
    // Atomic, since the loop's thread writes them while the test thread waits.
    std::atomic<bool> started{false};
    std::atomic<bool> mainThreadAtStart{false};
    void start() override
    {
        // Stored before started is set, so whoever sees started also sees this answer.
        mainThreadAtStart = IsMainThread() == 1;
        started = true;
    }
};

std::atomic<int> gOnLoopThread{-1};

void RecordsMainThread(void*)
{
    gOnLoopThread = IsMainThread();
}

template <class DONE>
bool WaitFor(DONE done)
{
    // Looks once per millisecond for about 2 seconds, then asks a last time, so a condition met
    // during the final pause still counts.
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

void LoopThreadChild()
{
    StartEngineForTest();
    // Static, because the detached thread goes on using it and the lambda can reach it without a
    // capture.
    static LoopThreadStart start;
    std::thread([] { RunLoopThread(&start); }).detach();
    CHILD_CHECK(WaitFor([] { return start.started.load(); }));
    CHILD_CHECK(start.mainThreadAtStart);
    // The test thread is no longer the engine main thread, and runOnce
    // leaves the work to the loop's own thread (it would wait here for
    // window input otherwise).
    CHILD_CHECK(IsMainThread() == 0);
    Kavem::MessageLoop::runOnce();
    PostCallEx(&RecordsMainThread, nullptr, nullptr, 0);
    // The initial -1 means not run yet; the loop's thread turns it into 0 or 1.
    CHILD_CHECK(WaitFor([] { return gOnLoopThread.load() != -1; }));
    CHILD_CHECK(gOnLoopThread == 1);
    // A stopped loop (even by the halt error, raised on the loop's thread)
    // leaves the thread pausing, never ending the process.
    PostCallEx([](void*) { StopMessageLoop(); StopMessageLoop(); StopMessageLoop(); }, nullptr, nullptr, 0);
    // Leaves the loop's thread time to take the call and reach the halt error. Were that to end
    // the process, the exit code would not be the expected 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Ends the process without running the destructors of static objects, which the detached
    // thread may still be using.
    std::_Exit(0);
}

TEST(MainLoopDeathTest, RunLoopThreadMakesItsThreadTheMainThreadAndRunOnceStandsAside)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoopThreadChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace mainloop_test
