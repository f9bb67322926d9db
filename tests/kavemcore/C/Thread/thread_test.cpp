// Worker threads: tasks, completions, error reports, calculated processes
// and stopping every thread.

#include "ThreadTestSupport.h"

#include "LoopTestSupport.h"

#include "C/Thread/Thread.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using loop_test::TerminalTexts;
using thread_test::Gate;
using thread_test::SystemThreadName;
using Texts = std::vector<std::string>;

namespace {

// Keeps a worker inside its task for as long as the test needs. The gate belongs to the test and
// has to outlive the task.
int WaitAtGate(void* gate)
{
    static_cast<Gate*>(gate)->pass();
    return 0;
}

int Count(void* counter)
{
    ++*static_cast<std::atomic<int>*>(counter);
    return 0;
}

// Worker output is queued; the test thread prints it.
class ThreadTest : public loop_test::EngineTest {
protected:
    // Draining comes first, since texts still in the queue would be missing from the result. Call
    // it once the worker has finished its reporting, after a wait or a passed gate, or the list
    // may be short.
    Texts printed()
    {
        DrainTerminalQueue();
        return TerminalTexts();
    }
};

TEST_F(ThreadTest, WaitRightAfterStartingALongTaskTimesOutAndEachCompletionServesOneWait)
{
    Thread thread("Worker");
    Gate gate;
    thread.setTask(&WaitAtGate, &gate);
    thread.start();
    // Even a wait with no time to spend must see the thread as busy, whether or not the worker has
    // begun to run. The task cannot end before the gate opens, so both timeouts are certain.
    EXPECT_EQ(thread.wait(0), 0);
    EXPECT_EQ(thread.wait(5), 0);
    gate.open();
    EXPECT_NE(thread.wait(-1), 0);
    // The wait above used up the single completion, so this one finds nothing and returns 0.
    EXPECT_EQ(thread.wait(0), 0);
}

TEST_F(ThreadTest, StartWithoutTaskCompletesAndARunTaskIsCleared)
{
    Thread thread("Idle");
    thread.start();
    EXPECT_NE(thread.wait(-1), 0);

    std::atomic<int> runs{0};
    thread.setTask(&Count, &runs);
    thread.start();
    ASSERT_NE(thread.wait(-1), 0);
    EXPECT_EQ(runs.load(), 1);
    // The task went with its run: a new start only completes.
    thread.start();
    ASSERT_NE(thread.wait(-1), 0);
    EXPECT_EQ(runs.load(), 1);
}

// A task that tells its owner it is over, then still has to return.
struct OverThenBack {
    Gate over;
    Gate back;
};

// Splits the end of a task into two moments: the owner hears that it is over through one gate,
// while the worker stays inside the function until the owner opens the other.
int SayOverThenReturn(void* ending)
{
    static_cast<OverThenBack*>(ending)->over.open();
    static_cast<OverThenBack*>(ending)->back.pass();
    return 0;
}

// The owner gives the next task as soon as the first says it is over,
// before the thread has come back from it: the next task still runs.
TEST_F(ThreadTest, ATaskGivenWhileThePreviousOneReturnsRunsNext)
{
    Thread thread("Worker");
    OverThenBack ending;
    thread.setTask(&SayOverThenReturn, &ending);
    thread.start();
    ASSERT_TRUE(ending.over.pass(10000));
    std::atomic<int> runs{0};
    thread.setTask(&Count, &runs);
    // The worker is still held at the back gate here, so the new task and start arrive during the
    // old run. Clearing the task after that run without regard to the new one would lose it, and
    // runs would stay 0.
    thread.start();
    ending.back.open();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the counter because a wait could be served by the completion of the first task, before
    // the second has run. The ten second limit turns a lost task into a failure instead of a hang.
    while (runs.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(ThreadTest, TheSystemKnowsTheThreadByItsNameCutTo15Bytes)
{
    struct Seen {
        std::string name;
    } seen;
    auto record = [](void* p) {
        static_cast<Seen*>(p)->name = SystemThreadName();
        return 0;
    };
    // Linux keeps 15 bytes of a thread name plus the terminator. This name has 20, so "Appraiser "
    // with its space takes ten and "Anali" fills the other five.
    Thread thread("Appraiser Analisator");
    thread.setTask(record, &seen);
    thread.start();
    ASSERT_NE(thread.wait(-1), 0);
    EXPECT_EQ(seen.name, "Appraiser Anali");
}

// ---- Errors in tasks ---------------------------------------------------------------

enum class Failure { Engine, Other };
// None means that no global log is installed at all; the other modes install one and choose what
// its write does.
enum class LogMode { None, Writes, ThrowsEngine, ThrowsOther };

// A global log that records what it is given and may fail.
class RecordingLog : public GlobalLog {
public:
    explicit RecordingLog(LogMode mode) : mode_(mode) {}

    // Records in every mode, also those where write throws, which is why the failing cases still
    // expect this one entry.
    void prepare() override { lines.push_back("<prepare>"); }

    // The throwing modes leave before anything is recorded. Otherwise the text is formatted into
    // 200 bytes, so a longer line is cut to 199 characters while the returned count is the full
    // length.
    int write(const char* format, ...) override
    {
        if (mode_ == LogMode::ThrowsEngine)
            throw _ErrorState(ERROR_STREAM);
        if (mode_ == LogMode::ThrowsOther)
            throw std::runtime_error("log");
        char text[200];
        va_list arguments;
        va_start(arguments, format);
        const int n = std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        lines.push_back(text);
        return n;
    }

    Texts lines;

private:
    LogMode mode_;
};

// One row of the error table: printed is what must reach the terminal, logged is what the
// recording log must hold afterwards. The thread name may be null.
struct ErrorCase {
    const char* label;
    const char* threadName;
    Failure failure;
    LogMode log;
    Texts printed;
    Texts logged;
};

int Fails(void* failure)
{
    if (*static_cast<Failure*>(failure) == Failure::Engine)
        throw _ErrorState(ERROR_FP_DIVIDE_BY_ZERO);
    throw std::runtime_error("task");
}

// What a working log receives for one engine error, in order: prepare once, then three writes.
const Texts kBlock = {"<prepare>", "******* ERROR *******\n", "******* Error in handled thread: Worker.\n",
                      "*********************\n"};

// An exception of another type is reported on the terminal and leaves the log untouched, even one
// that works. When the log itself throws, the thread's error is printed first and the log failure
// follows as a second text.
const ErrorCase kErrorCases[] = {
    {"EngineErrorWithoutLog", "Worker", Failure::Engine, LogMode::None, {"Error in handled thread: Worker."}, {}},
    {"EngineErrorIntoTheLog", "Worker", Failure::Engine, LogMode::Writes, {"Error in handled thread: Worker."}, kBlock},
    {"ThreadWithoutName", nullptr, Failure::Engine, LogMode::None, {"Error in handled thread: unknown."}, {}},
    {"OtherException", "Worker", Failure::Other, LogMode::Writes, {"Unexpected thread error: file C\\Thread line 240"}, {}},
    {"LogThrowsEngineError", "Worker", Failure::Engine, LogMode::ThrowsEngine,
     {"Error in handled thread: Worker.", "Error during write information into global log."}, {"<prepare>"}},
    {"LogThrowsOther", "Worker", Failure::Engine, LogMode::ThrowsOther,
     {"Error in handled thread: Worker.", "Unexpected error during write information into global log."}, {"<prepare>"}},
};

class TaskErrorTest : public ThreadTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // Uninstalls the log here and not at the end of the test, because a failed ASSERT leaves the
    // body early. The log is a local of that body, so the global pointer must not stay behind for
    // later tests.
    void TearDown() override
    {
        SetGlobalLog(nullptr);
        ThreadTest::TearDown();
    }
};

TEST_P(TaskErrorTest, IsReportedAndTheThreadTakesTheNextTask)
{
    const ErrorCase& c = GetParam();
    // Declared before the thread, so it is destroyed after it and the thread object never outlives
    // the log.
    RecordingLog log(c.log);
    if (c.log != LogMode::None)
        SetGlobalLog(&log);

    Thread thread(c.threadName);
    Failure failure = c.failure;
    thread.setTask(&Fails, &failure);
    thread.start();
    ASSERT_NE(thread.wait(-1), 0);
    EXPECT_EQ(printed(), c.printed);
    EXPECT_EQ(log.lines, c.logged);

    // A second task on the same object shows that the exception ended the task but not the worker.
    std::atomic<int> runs{0};
    thread.setTask(&Count, &runs);
    thread.start();
    ASSERT_NE(thread.wait(-1), 0);
    EXPECT_EQ(runs.load(), 1);
}

// The label becomes part of the test name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TaskErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Each call hands back the log it replaces. The first check needs earlier tests to have left none
// installed, and the last call leaves none for those that follow.
TEST(GlobalLog, SetReturnsThePreviousLog)
{
    RecordingLog a(LogMode::Writes), b(LogMode::Writes);
    EXPECT_EQ(SetGlobalLog(&a), nullptr);
    EXPECT_EQ(SetGlobalLog(&b), &a);
    EXPECT_EQ(SetGlobalLog(nullptr), &b);
}

// ---- Calculated processes ------------------------------------------------------------

enum class Ending { Done, Engine, Other };

// Steps until its count is spent, then ends as told; counts its deletion.
class Process : public CalculatedProcess {
public:
    Process(int steps, Ending ending, std::atomic<int>* deleted, Gate* gate = nullptr)
        : steps_(steps), ending_(ending), deleted_(deleted), gate_(gate)
    {
    }
    // Counts before opening the gate, so a test that has passed done can rely on the counter. Both
    // are reached through pointers and must outlive the process.
    ~Process() override
    {
        ++*deleted_;
        if (done)
            done->open();
    }

    // Returning 0 asks for another step and 1 ends the run. With three steps, the first two calls
    // return 0 and the third returns 1 or throws, as the ending says. The gate is passed at each
    // step, so one opening has to serve them all.
    int step() override
    {
        if (gate_)
            gate_->pass();
        ++stepsRun;
        if (stepsRun < steps_)
            return 0;
        if (ending_ == Ending::Engine)
            throw _ErrorState(ERROR_STREAM);
        if (ending_ == Ending::Other)
            throw std::logic_error("step");
        return 1;
    }

    int stepsRun = 0;
    Gate* done = nullptr;  // opened when deleted

private:
    int steps_;
    Ending ending_;
    std::atomic<int>* deleted_;
    Gate* gate_;
};

// The expected result tells the endings apart: 0 for a normal end, 1 for an engine error, 2 for
// another exception.
struct ProcessCase {
    const char* label;
    Ending ending;
    int result;
    Texts printed;
};

class ProcessStepsTest : public ThreadTest, public ::testing::WithParamInterface<ProcessCase> {};

TEST_P(ProcessStepsTest, StepsToTheEndAndDeletesTheProcessInEveryCase)
{
    const ProcessCase& c = GetParam();
    std::atomic<int> deleted{0};
    auto* process = new Process(3, c.ending, &deleted);
    // The call deletes the process, also when a step throws, so the pointer is dead afterwards and
    // the test looks at its own counter instead.
    EXPECT_EQ(RunProcessSteps(process), c.result);
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(printed(), c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessStepsTest,
    ::testing::Values(ProcessCase{"Done", Ending::Done, 0, {}},
                      // Not on an engine thread: the report has no name.
                      ProcessCase{"EngineError", Ending::Engine, 1, {"Error in handled thread: unknown."}},
                      ProcessCase{"OtherException", Ending::Other, 2, {"Unexpected exception in calculated process"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ThreadTest, CalculatedProcessRunsToItsEndOnItsOwnThreadWhileTheCallerGoesOn)
{
    std::atomic<int> deleted{0};
    Gate gate, done;
    auto* process = new Process(4, Ending::Done, &deleted, &gate);
    // Must be set before the process is handed over: from then on another thread steps and deletes
    // it, and the pointer may not be used here.
    process->done = &done;
    RunCalculatedProcess(process, "Calc");
    // The caller is back while the process still waits at its first step.
    EXPECT_EQ(deleted.load(), 0);
    gate.open();
    // Also keeps the locals alive until the destructor has been reached, since the process holds
    // pointers to them.
    ASSERT_TRUE(done.pass(10000));
    EXPECT_EQ(deleted.load(), 1);
}

// Records where it ran into the caller's record before it is deleted.
class ReportingProcess : public CalculatedProcess {
public:
    struct Seen {
        std::string name;
        std::thread::id thread;
        Gate deleted;
    };
    explicit ReportingProcess(Seen* seen) : seen_(seen) {}
    // Opening the gate last means that a test which passed it can read the name and the thread id
    // without a race.
    ~ReportingProcess() override { seen_->deleted.open(); }
    int step() override
    {
        seen_->name = SystemThreadName();
        seen_->thread = std::this_thread::get_id();
        return 1;
    }

private:
    Seen* seen_;
};

TEST_F(ThreadTest, RunInThreadNamesItsThread)
{
    ReportingProcess::Seen seen;
    RunInThread(new ReportingProcess(&seen));
    ASSERT_TRUE(seen.deleted.pass(10000));
    // The thread name is longer than the system keeps; the 15 bytes left end with the space after
    // "in".
    EXPECT_EQ(seen.name, "Run process in ");
    EXPECT_NE(seen.thread, std::this_thread::get_id());
}

TEST_F(ThreadTest, AnEngineErrorOfACalculatedProcessIsReportedWithTheThreadName)
{
    std::atomic<int> deleted{0};
    Gate done;
    auto* process = new Process(2, Ending::Engine, &deleted);
    process->done = &done;
    RunCalculatedProcess(process, "Calc");
    ASSERT_TRUE(done.pass(10000));
    EXPECT_EQ(deleted.load(), 1);
    // The report is queued before the process is deleted.
    EXPECT_EQ(printed(), Texts{"Error in handled thread: Calc."});
}

// ---- Stopping every thread -------------------------------------------------------------

int SleepsThenCounts(void* counter)
{
    // Keeps the task running while the stop is called, so a count of 1 shows that the stop waited
    // for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ++*static_cast<std::atomic<int>*>(counter);
    return 0;
}

TEST(StopEngineThreads, WaitsForRunningTasksAndLeavesTheThreadObjectsSafeToDestroy)
{
    std::atomic<int> finished{0};
    auto* busy = new Thread("Busy");
    // Has no task and is never started, so the stop must also end a worker that is merely waiting
    // for work.
    Thread idle("Idle");
    busy->setTask(&SleepsThenCounts, &finished);
    busy->start();
    StopEngineThreads();
    EXPECT_EQ(finished.load(), 1);
    // The workers are gone; their objects may still be used and destroyed.
    EXPECT_NE(busy->wait(0), 0);
    delete busy;

    // New threads work as before.
    Thread later("Later");
    std::atomic<int> runs{0};
    later.setTask(&Count, &runs);
    later.start();
    ASSERT_NE(later.wait(-1), 0);
    EXPECT_EQ(runs.load(), 1);
}

TEST(StopEngineThreads, ThreadsStartedOrDestroyedBeforeTheyRunStillServeAndEnd)
{
    // The owner does not wait for a new thread: what it gives at once is
    // what the thread finds when it first runs.
    std::atomic<int> runs{0};
    std::vector<Thread*> threads;
    for (int i = 0; i < 16; ++i) {
        threads.push_back(new Thread("Quick"));
        threads.back()->setTask(&Count, &runs);
        threads.back()->start();
    }
    // Destroyed straight after creation, with no task and no start, possibly before the worker has
    // run at all.
    for (int i = 0; i < 16; ++i)
        delete new Thread("Brief");
    for (Thread* thread : threads) {
        EXPECT_NE(thread->wait(-1), 0);
        delete thread;
    }
    EXPECT_EQ(runs.load(), 16);
    // The result is the number of threads that did not end in time: 0 here, 1 when a task is
    // stuck.
    EXPECT_EQ(StopEngineThreadsWithin(10000), 0);
}

TEST_F(ThreadTest, AStopGivesUpOnATaskThatDoesNotEndAndNamesItsThread)
{
    auto* stuck = new Thread("Stuck");
    Gate gate;
    stuck->setTask(&WaitAtGate, &gate);
    stuck->start();
    EXPECT_EQ(StopEngineThreadsWithin(50), 1);
    EXPECT_EQ(printed(), Texts{"Thread Stuck did not end its task"});
    // Once the task ends the thread goes, and a stop finds nothing left.
    gate.open();
    // This stop has to come before the end of the test, as it makes sure the worker is done with
    // the gate, a local of this body.
    EXPECT_EQ(StopEngineThreadsWithin(10000), 0);
    delete stuck;
}

}  // namespace
