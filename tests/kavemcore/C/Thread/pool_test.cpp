// Thread pools, thread factories, stepping jobs and the thread count.

#include "ThreadTestSupport.h"

#include "C/Thread/ThreadPool.h"
#include "glue_vc/Clock.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "mainlib/SystemServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using thread_test::Gate;
using thread_test::SystemThreadName;

namespace {

// Restores the "Processors" setting.
class ProcessorsSetting : public ::testing::Test {
protected:
    // The setting is global, so it goes back to its default of 0 for the next test.
    void TearDown() override { RegistryProcessors = 0; }
};

// ---- Thread count ------------------------------------------------------------------

using ThreadCount = ProcessorsSetting;

TEST_F(ThreadCount, IsTheProcessorsSettingWhenPositiveElseTheProcessorCount)
{
    const struct {
        int setting;
        int expected;
    } cases[] = {{3, 3}, {1, 1}, {0, GetProcessorCount()}, {-2, GetProcessorCount()}};
    // Zero and negative settings both mean "use the processor count".
    for (const auto& c : cases) {
        RegistryProcessors = c.setting;
        EXPECT_EQ(GetThreadCount(), c.expected) << "setting " << c.setting;
    }
}

// The pools below the station follow its setting.
TEST_F(ThreadCount, SizesThePoolsAndFactories)
{
    RegistryProcessors = 3;
    {
        ThreadPool pool("Sized", -1);
        EXPECT_EQ(pool.getCount(), 2);
    }
    ThreadFactory* factory = MakeDefaultThreadFactory();
    {
        // The inner scope ends the pool, which gives its threads back before the factory is freed.
        ThreadPool borrowed(factory, -1);
        EXPECT_EQ(borrowed.getCount(), 2);
    }
    FreeThreadFactory(factory);
    RegistryProcessors = 1;
    ThreadPool none("None", -1);
    EXPECT_EQ(none.getCount(), 0);
}

TEST(StationSettings, TheProcessorsRowHoldsOneIntDefaultingTo0)
{
    const REGISTRY_ROW* row = nullptr;
    // Looks the row up by its key, so its position in the table does not matter.
    for (int i = 0; i < RegistryRowCount; ++i)
        if (std::string(RegistryRows[i].key) == "Processors")
            row = &RegistryRows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->storage, &RegistryProcessors);
    EXPECT_EQ(row->size, 4);
    EXPECT_STREQ(row->format, "i");
    EXPECT_EQ(RegistryProcessors, 0);
}

// ---- ThreadPool --------------------------------------------------------------------

// Records every run: the thread and the argument.
struct Runs {
    // Guards both vectors while pool threads record. The tests read them without it, after the
    // pool call has returned.
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<intptr_t> arguments;

    std::set<std::thread::id> distinctThreads()
    {
        return std::set<std::thread::id>(threads.begin(), threads.end());
    }
};

// The routine receives just its argument, so the place for the results has to be global; PoolTest
// points it at its own member and clears it afterwards.
Runs* gRuns = nullptr;

int Record(void* argument)
{
    std::lock_guard<std::mutex> hold(gRuns->mutex);
    gRuns->threads.push_back(std::this_thread::get_id());
    gRuns->arguments.push_back(reinterpret_cast<intptr_t>(argument));
    return 0;
}

class PoolTest : public ProcessorsSetting {
protected:
    void SetUp() override { gRuns = &runs_; }
    void TearDown() override
    {
        // This override replaces the base version, which therefore has to be called to restore the
        // setting.
        gRuns = nullptr;
        ProcessorsSetting::TearDown();
    }

    Runs runs_;
};

// A count of -1 means the thread count less one for the caller; any other count here is taken as
// given, whatever the setting. The index just past the last thread yields null.
TEST_F(PoolTest, DefaultSizeIsOneThreadLessThanTheThreadCount)
{
    const struct {
        int setting;
        int count;
        int threads;
    } cases[] = {
        {1, -1, 0}, {4, -1, 3}, {0, -1, GetProcessorCount() - 1}, {1, 2, 2}, {4, 0, 0},
    };
    for (const auto& c : cases) {
        RegistryProcessors = c.setting;
        ThreadPool pool("x", c.count);
        EXPECT_EQ(pool.getCount(), c.threads) << "setting " << c.setting << ", count " << c.count;
        EXPECT_EQ(pool.get(c.threads), nullptr);
    }
}

TEST_F(PoolTest, OnOneProcessorThePoolHasNoThreadAndTheCallerRunsTheRoutineOnce)
{
    RegistryProcessors = 1;
    ThreadPool pool("x", -1);
    ASSERT_EQ(pool.getCount(), 0);
    pool.runParallel(&Record, reinterpret_cast<void*>(5), 0);
    EXPECT_EQ(runs_.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(runs_.arguments, std::vector<intptr_t>{5});
}

// The limit includes the caller: 2 allows one pool thread beside it. Zero means no limit, and 9 is
// capped by the pool, so both give 3 + 1 = 4 runs.
TEST_F(PoolTest, RunParallelUsesAtMostMaxThreadsMinusOnePoolThreadsBesideTheCaller)
{
    const struct {
        int maxThreads;
        std::size_t runs;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 4}, {9, 4}};
    ThreadPool pool("Parallel", 3);
    ASSERT_EQ(pool.getCount(), 3);
    for (const auto& c : cases) {
        runs_.threads.clear();
        runs_.arguments.clear();
        pool.runParallel(&Record, reinterpret_cast<void*>(7), c.maxThreads);
        // Every run has returned: the pool waited for its threads.
        EXPECT_EQ(runs_.threads.size(), c.runs) << "maxThreads " << c.maxThreads;
        EXPECT_EQ(runs_.distinctThreads().size(), c.runs) << "maxThreads " << c.maxThreads;
        EXPECT_EQ(runs_.distinctThreads().count(std::this_thread::get_id()), 1u);
        EXPECT_TRUE(std::all_of(runs_.arguments.begin(), runs_.arguments.end(), [](intptr_t a) { return a == 7; }));
    }
}

// A pool of 3 and the caller can serve four arguments, so with a count of 6 the arguments 14 and
// 15 are not run.
TEST_F(PoolTest, RunEachRunsOneArgumentPerThreadAndTheFirstOnTheCaller)
{
    const struct {
        int count;
        std::vector<intptr_t> run;
    } cases[] = {
        {0, {}}, {1, {10}}, {3, {10, 11, 12}}, {4, {10, 11, 12, 13}},
        // Only as many as there are threads, plus the caller.
        {6, {10, 11, 12, 13}},
    };
    void* const arguments[] = {reinterpret_cast<void*>(10), reinterpret_cast<void*>(11),
                               reinterpret_cast<void*>(12), reinterpret_cast<void*>(13),
                               reinterpret_cast<void*>(14), reinterpret_cast<void*>(15)};
    ThreadPool pool("Each", 3);
    for (const auto& c : cases) {
        runs_.threads.clear();
        runs_.arguments.clear();
        pool.runEach(&Record, arguments, c.count);
        std::vector<intptr_t> run = runs_.arguments;
        std::sort(run.begin(), run.end());
        EXPECT_EQ(run, c.run) << "count " << c.count;
        EXPECT_EQ(runs_.distinctThreads().size(), c.run.size()) << "count " << c.count;
        // Thread and argument are recorded under one lock and so share an index; argument 10 must
        // be the caller's and no other may be.
        for (std::size_t i = 0; i < runs_.arguments.size(); ++i)
            EXPECT_EQ(runs_.threads[i] == std::this_thread::get_id(), runs_.arguments[i] == 10);
    }
}

// ---- ThreadFactory -----------------------------------------------------------------

struct FactoryCase {
    const char* label;
    int firstLimit;
    int furtherLimit;
    // Kinds asked for in order; a negative entry gives back the thread of
    // request -entry - 1.
    std::vector<int> requests;
    std::vector<bool> granted;  // one per positive request
};

// The limits add up for the first kind: with 1 and 2 it is granted while fewer than 3 counted
// threads are out, so 1, 2, 1 succeed and a fourth request fails. The further kind stops at its
// own limit, 2, even when a first place is free.
const FactoryCase kFactoryCases[] = {
    {"OneFirstTwoFurther", 1, 2, {1, 2, 2, 2, 1}, {true, true, true, false, false}},
    {"SecondFirstWhileFewerThanThreeLent", 1, 2, {1, 2, 1, 1}, {true, true, true, false}},
    {"FirstKindFillsTheFreePlaces", 1, 2, {1, 1, 1, 1}, {true, true, true, false}},
    {"FurtherKindHasItsOwnLimit", 1, 2, {2, 2, 2}, {true, true, false}},
    {"GivenBackPlaceIsLentAgain", 1, 2, {2, 2, -1, 2, 2}, {true, true, true, false}},
    {"GivenBackFirstPlace", 1, 2, {1, 2, 2, -1, 1}, {true, true, true, true}},
    // Another kind is lent without being counted, and giving it back frees
    // no counted place.
    {"OtherKindIsNotCounted", 0, 1, {0, 2, -1, 2, 0}, {true, true, false, true}},
    {"NothingToLend", 0, 0, {1, 2}, {false, false}},
};

class FactoryTest : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(FactoryTest, LendsWithinItsLimits)
{
    const FactoryCase& c = GetParam();
    ThreadFactory* factory = MakeThreadFactory(c.firstLimit, c.furtherLimit);
    std::vector<Thread*> lent;
    std::vector<bool> granted;
    for (int r : c.requests) {
        if (r < 0) {
            // Entry -1 gives back request 0 and -4 would give back request 3.
            factory->release(lent[static_cast<std::size_t>(-r - 1)]);
            // A give-back takes a slot as well, which keeps later negative entries pointing at the
            // right request.
            lent.push_back(nullptr);
            continue;
        }
        Thread* t = factory->acquire(r);
        granted.push_back(t != nullptr);
        lent.push_back(t);
    }
    EXPECT_EQ(granted, c.granted);
    FreeThreadFactory(factory);
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FactoryTest, ::testing::ValuesIn(kFactoryCases),
                         [](const auto& info) { return std::string(info.param.label); });

int RecordName(void* name)
{
    *static_cast<std::string*>(name) = SystemThreadName();
    return 0;
}

TEST(ThreadFactory, ReusesAGivenBackThreadAndIgnoresStrangers)
{
    ThreadFactory* factory = MakeThreadFactory(1, 2);
    Thread* a = factory->acquire(2);
    Thread* b = factory->acquire(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    Thread stranger("Stranger");
    // A thread the factory did not lend must free no place, so the next request is still refused.
    factory->release(&stranger);
    EXPECT_EQ(factory->acquire(2), nullptr);
    factory->release(a);
    factory->release(a);  // a second give-back changes nothing
    // One place is free and goes to the same thread. Had the second give-back counted, the request
    // after this one would succeed too.
    EXPECT_EQ(factory->acquire(2), a);
    EXPECT_EQ(factory->acquire(2), nullptr);
    EXPECT_EQ(factory->reserved(), 0);

    std::string name;
    b->setTask(&RecordName, &name);
    b->start();
    // The name is a local written by the thread, so the wait must end before it is read.
    ASSERT_NE(b->wait(-1), 0);
    EXPECT_EQ(name, "Thread.Keeper");
    FreeThreadFactory(factory);
    FreeThreadFactory(nullptr);
}

TEST_F(ProcessorsSetting, FactoryMakersTakeTheirLimitsFromTheThreadCount)
{
    RegistryProcessors = 2;
    const struct {
        ThreadFactory* factory;
        int firstKind;  // first-kind threads lent before a refusal
        // With just the first kind asked for, both limits fill up: 4 fits limits of 2 and 2, and 3
        // fits limits of 1 and 2.
        int furtherKind;
    } cases[] = {{MakeDefaultThreadFactory(), 4, 2}, {MakeSingleThreadFactory(), 3, 2}};
    for (const auto& c : cases) {
        int first = 0;
        // The bound of 10 ends the loop should a factory refuse nothing.
        while (first < 10 && c.factory->acquire(1))
            ++first;
        EXPECT_EQ(first, c.firstKind);
        FreeThreadFactory(c.factory);
    }
    // New factories are needed, as those above were used up by the first kind and freed.
    for (ThreadFactory* factory : {MakeDefaultThreadFactory(), MakeSingleThreadFactory()}) {
        int further = 0;
        while (further < 10 && factory->acquire(2))
            ++further;
        EXPECT_EQ(further, 2);
        FreeThreadFactory(factory);
    }
}

// The factory's limits of 1 and 2 cap a pool at 3 threads. Asking for 0 still borrows one, unlike
// a pool that owns its threads, where 0 means none.
TEST_F(PoolTest, PoolOnAFactoryBorrowsUpToItsCountAndGivesThemBack)
{
    const struct {
        int count;
        int threads;
    } cases[] = {{5, 3}, {2, 2}, {1, 1}, {0, 1}};
    ThreadFactory* factory = MakeThreadFactory(1, 2);
    for (const auto& c : cases) {
        {
            ThreadPool pool(factory, c.count);
            EXPECT_EQ(pool.getCount(), c.threads) << "count " << c.count;
            pool.runParallel(&Record, nullptr, 0);
            // The caller takes part in the run as well, hence one more than the borrowed threads.
            EXPECT_EQ(runs_.distinctThreads().size(), static_cast<std::size_t>(c.threads) + 1);
            runs_.threads.clear();
        }
        // All given back: the next pool gets as many.
    }
    RegistryProcessors = 3;
    {
        ThreadPool pool(factory, -1);
        EXPECT_EQ(pool.getCount(), 2);
    }
    FreeThreadFactory(factory);
}

// ---- Stepping jobs ---------------------------------------------------------------------

// A job of a fixed number of steps; each step may wait at a gate.
class CountedJob : public SteppingJob {
public:
    explicit CountedJob(int steps, Gate* gate = nullptr) : left_(steps), gate_(gate) {}

    bool hasWork() override { return left_.load() > 0; }
    bool step() override
    {
        // Waiting comes before the count is read, so a step released after finish() finds nothing
        // left.
        if (gate_)
            gate_->pass();
        int n = left_.load();
        // A failed exchange reloads n, so the loop either claims one step or sees that none is
        // left; the count cannot drop below zero.
        while (n > 0 && !left_.compare_exchange_weak(n, n - 1)) {
        }
        if (n <= 0)
            return false;
        ++done;
        std::lock_guard<std::mutex> hold(mutex_);
        threads.insert(std::this_thread::get_id());
        return true;
    }
    void finish() { left_.store(0); }

    std::atomic<int> done{0};
    std::set<std::thread::id> threads;  // read once the run is over

private:
    std::atomic<int> left_;
    Gate* gate_;
    std::mutex mutex_;
};

// Counts the threads it has lent at once.
class CountingFactory : public ThreadFactory {
public:
    CountingFactory(int first, int further) : ThreadFactory(first, further) {}

    Thread* acquire(int kind) override
    {
        Thread* t = ThreadFactory::acquire(kind);
        if (t) {
            const int n = ++lent;
            int m = most.load();
            // Raises the maximum unless another thread has already stored a higher one; a failed
            // exchange reloads m for the next comparison.
            while (n > m && !most.compare_exchange_weak(m, n)) {
            }
        }
        return t;
    }
    void release(Thread* thread) override
    {
        // Lowered before the thread is handed back. The other way round, another caller could
        // borrow it first and the maximum would read one too high.
        --lent;
        ThreadFactory::release(thread);
    }

    std::atomic<int> lent{0};
    std::atomic<int> most{0};
};

TEST(RunSteps, WithoutAFactoryTheCallerDoesEveryStep)
{
    CountedJob job(25);
    // The result is the number of steps the caller did itself, here all 25.
    EXPECT_EQ(RunStepsOnce(&job, nullptr, nullptr), 25);
    EXPECT_EQ(job.done.load(), 25);
    EXPECT_EQ(job.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(RunSteps, WhenTheFactoryLendsNothingTheCallerWorks)
{
    CountingFactory factory(0, 0);
    CountedJob job(25);
    EXPECT_EQ(RunStepsOnce(&job, &factory, nullptr), 25);
    EXPECT_EQ(job.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(RunSteps, BorrowedThreadsDoTheWorkAndAreAllGivenBack)
{
    CountingFactory factory(1, 4);
    CountedJob job(300);
    const int callerSteps = RunStepsOnce(&job, &factory, nullptr);
    EXPECT_EQ(job.done.load(), 300);
    EXPECT_FALSE(job.hasWork());
    EXPECT_EQ(callerSteps, 0);  // the first thread was lent
    EXPECT_EQ(job.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(factory.lent.load(), 0);
    // The limits 1 and 4 allow at most five threads out at once.
    EXPECT_LE(factory.most.load(), 5);
}

TEST(RunSteps, StartsEveryThreadTheFactoryLendsAtOnce)
{
    // One step of work, done long before a pass could add a thread: every
    // thread is still borrowed at the start.
    CountingFactory factory(1, 3);
    CountedJob job(1);
    RunStepsOnce(&job, &factory, nullptr);
    EXPECT_EQ(job.done.load(), 1);
    EXPECT_EQ(factory.most.load(), 4);
    EXPECT_EQ(factory.lent.load(), 0);
}

TEST(RunSteps, NeverBorrowsMoreThanTenThreads)
{
    // The limits would allow far more than ten, so the cap seen below comes from the run and not
    // from the factory.
    CountingFactory factory(1, 100);
    Gate gate;
    CountedJob job(1000, &gate);
    // Holds every step until ten threads are out and a few more passes have
    // gone by, then lets the job end.
    std::thread watcher([&] {
        // The deadline lets the test fail on the count below instead of hanging when ten threads
        // are never reached.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (factory.lent.load() < 10 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // The work is cleared before the gate opens; in the opposite order, released steps would
        // still find work to claim.
        job.finish();
        gate.open();
    });
    RunStepsTimed(&job, &factory, nullptr);
    watcher.join();
    EXPECT_EQ(factory.most.load(), 10);
    EXPECT_EQ(factory.lent.load(), 0);
}

TEST(RunSteps, StopFlagEndsTheRunWithTheWorkLeft)
{
    CountingFactory factory(1, 4);
    CountedJob job(50);
    // Set before the run starts, so the flag is seen at the first opportunity; the borrowed
    // threads must be given back all the same.
    std::atomic<unsigned char> stop{1};
    EXPECT_EQ(RunStepsOnce(&job, &factory, &stop), 0);
    // Only the first thread's step ran.
    EXPECT_EQ(job.done.load(), 1);
    EXPECT_TRUE(job.hasWork());
    EXPECT_EQ(factory.lent.load(), 0);
}

// Steps that stop doing work after a number of steps, with work left.
class StallingJob : public SteppingJob {
public:
    explicit StallingJob(int working) : working_(working) {}
    bool hasWork() override { return true; }
    bool step() override { return ++steps <= working_; }
    int steps = 0;

private:
    int working_;
};

TEST(StepWorkers, CountTheirSteps)
{
    CountedJob five(5);
    EXPECT_EQ(StepForOneSecond(&five), 5);  // ends when the work is done
    StallingJob stalls(3);
    // Three working steps and the failing fourth are counted. The job above gives 5, not 6,
    // because hasWork turns false before another step is tried.
    EXPECT_EQ(StepForOneSecond(&stalls), 4);  // the step that did nothing counts
    CountedJob one(2);
    EXPECT_EQ(StepOnce(&one), 1);
    EXPECT_EQ(StepOnce(&one), 1);
    // With both steps used up there is no work, so nothing is counted.
    EXPECT_EQ(StepOnce(&one), 0);
}

// A counter clock of 1 MHz that moves on by `advance` microseconds each
// time it is read, and counts its reads.
struct SteppedClock {
    static inline int64_t now = 0;
    static inline int64_t advance = 1;
    static inline int reads = 0;
    static bool counter(int64_t* value)
    {
        ++reads;
        *value = now += advance;
        return true;
    }
    static int64_t frequency() { return 1000000; }
    static uint32_t ticks() { return static_cast<uint32_t>(now / 1000); }
};

TEST(StepWorkers, ATimedSliceReadsTheClockOnceABlockAndStillEndsAfterASecond)
{
    const CLOCK_SOURCE source{&SteppedClock::counter, &SteppedClock::frequency, &SteppedClock::ticks};
    SetClockSource(&source);
    // In the first case 100 reads advance the clock by 100 microseconds, so the failing step ends
    // the slice: 100000 + 1 steps. In the second, a second holds 1000000 / 2000 = 500 reads at one
    // step each, with two more reads allowed.
    struct Case {
        int64_t advance;  // microseconds a read
        int working;      // steps that do work
        int steps;        // the slice's steps
        int mostReads;
    } cases[] = {
        {1, 100000, 100001, 100},   // fast steps: all of them, the clock read a block
        {2000, 1 << 30, 500, 502},  // slow steps: one read a step, ended by the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advance);
        SteppedClock::advance = c.advance;
        SteppedClock::reads = 0;
        StallingJob job(c.working);
        EXPECT_NEAR(StepForOneSecond(&job), c.steps, 1);  // the clock's rounding
        EXPECT_LE(SteppedClock::reads, c.mostReads);
    }
    // Takes the stepped clock out again, so later tests do not run on it.
    SetClockSource(nullptr);
}

}  // namespace
