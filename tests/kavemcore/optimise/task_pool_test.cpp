// The engine's task pool running an optimiser's task on worker threads,
// and the optimiser option words.

#include "optimise/OptionWords.h"
#include "optimise/TaskPools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// The adapter protocol of a task on the test's stack: no counting, no
// interfaces.
class StackTask : public ITask {
public:
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
};

// Hands out `items` work items, one per Calculate.
class CountingTask final : public StackTask {
public:
    explicit CountingTask(int items, std::chrono::microseconds work = {}) : left(items), work_(work) {}
    bool HasCalculation() override { return left.load() > 0; }
    bool Calculate() override
    {
        ++calls;
        if (left.fetch_sub(1) <= 0) {
            ++left;
            return false;
        }
        if (work_.count())
            std::this_thread::sleep_for(work_);
        ++done;
        return true;
    }

    std::atomic<int> left;
    std::atomic<int> calls{0};
    std::atomic<int> done{0};

private:
    std::chrono::microseconds work_;
};

// Hands out numbered items; each Calculate takes the next one and marks
// it, spinning a little so that the pool adds workers meanwhile.
class ItemTask final : public StackTask {
public:
    explicit ItemTask(int items) : hits(items) {}
    bool HasCalculation() override { return next.load() < static_cast<int>(hits.size()); }
    bool Calculate() override
    {
        const int i = next.fetch_add(1);
        if (i >= static_cast<int>(hits.size()))
            return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        while (std::chrono::steady_clock::now() < until) {
        }
        ++hits[i];
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        return true;
    }

    std::atomic<int> next{0};
    std::vector<std::atomic<int>> hits;
    std::mutex mutex;
    std::set<std::thread::id> threads;
};

// A task whose ITask part is its second base, at an offset inside the
// object, with its steps in a derived class: the pool reaches them through
// the entries that move the object pointer.
class Ledger {
public:
    virtual ~Ledger() = default;
    virtual void note() { ++notes; }
    std::atomic<int> notes{0};
};

class OffsetTask : public Ledger, public StackTask {
public:
    explicit OffsetTask(int items) : left(items) {}
    bool HasCalculation() override { return left.load() > 0; }
    bool Calculate() override
    {
        if (left.fetch_sub(1) <= 0) {
            ++left;
            return false;
        }
        note();
        return true;
    }

    std::atomic<int> left;
};

class CountedOffsetTask final : public OffsetTask {
public:
    using OffsetTask::OffsetTask;
    bool HasCalculation() override
    {
        ++asks;
        return OffsetTask::HasCalculation();
    }

    std::atomic<int> asks{0};
};

struct PoolRelease {
    void operator()(ITaskPool* p) const { p->Release(); }
};

}  // namespace

TEST(TaskPool, RunsATaskToItsEnd)
{
    std::unique_ptr<ITaskPool, PoolRelease> pool(MakeTaskPool());
    ASSERT_TRUE(pool);
    CountingTask task(2000);
    pool->CalculateTask(&task, nullptr);
    EXPECT_EQ(task.left.load(), 0);
    EXPECT_EQ(task.done.load(), 2000);

    CountingTask none(0);
    EXPECT_EQ(pool->CalculateTask(&none, nullptr), 0);
    EXPECT_EQ(none.calls.load(), 0);
    EXPECT_EQ(pool->CalculateTask(nullptr, nullptr), 0);
}

TEST(TaskPool, EveryItemIsProcessedExactlyOnceOnUpToTenWorkers)
{
    std::unique_ptr<ITaskPool, PoolRelease> pool(MakeTaskPool(12));
    ItemTask task(10000);
    pool->CalculateTask(&task, nullptr);
    int wrong = 0;
    for (const std::atomic<int>& hit : task.hits)
        wrong += hit.load() != 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(task.HasCalculation());
    EXPECT_GE(task.threads.size(), 1u);
    EXPECT_LE(task.threads.size(), 11u);  // ten workers and the caller at most
}

TEST(TaskPool, ATaskBehindAnotherBaseRunsToItsEnd)
{
    for (const int n : {1, 4}) {
        SCOPED_TRACE(n);
        std::unique_ptr<ITaskPool, PoolRelease> pool(MakeTaskPool(n));
        CountedOffsetTask task(5000);
        ITask* const asTask = &task;
        ASSERT_NE(static_cast<void*>(asTask), static_cast<void*>(&task));
        pool->CalculateTask(asTask, nullptr);
        EXPECT_EQ(task.left.load(), 0);
        EXPECT_EQ(task.notes.load(), 5000);
        EXPECT_GE(task.asks.load(), 5000);
    }
}

TEST(TaskPool, APoolOfNThreadsStepsOnAtMostN)
{
    for (const int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        std::unique_ptr<ITaskPool, PoolRelease> pool(MakeTaskPool(n));
        ItemTask task(3000);
        EXPECT_EQ(pool->CalculateTask(&task, nullptr), 0);
        EXPECT_FALSE(task.HasCalculation());
        EXPECT_GE(task.threads.size(), 1u);
        EXPECT_LE(task.threads.size(), static_cast<size_t>(n));
        EXPECT_EQ(task.threads.count(std::this_thread::get_id()), 0u);
    }
}

TEST(TaskPool, AStopRequestedAtOnceAllowsOneSlice)
{
    std::unique_ptr<ITaskPool, PoolRelease> pool(MakeTaskPool());
    CountingTask slow(100000, std::chrono::microseconds(2000));
    const unsigned char stop = 1;
    EXPECT_EQ(pool->CalculateTask(&slow, &stop), 0);
    EXPECT_GT(slow.left.load(), 0);  // one slice of at most a second
}

TEST(TaskPool, AStopByteSetDuringTheRunStartsNoFurtherSlice)
{
    std::unique_ptr<ITaskPool, PoolRelease> pool(MakeTaskPool(4));
    unsigned char stop = 0;
    // The caller's plain byte, set by one of the steps as an optimiser would.
    class StoppingTask final : public StackTask {
    public:
        explicit StoppingTask(unsigned char& stop) : stop_(stop) {}
        bool HasCalculation() override { return done.load() < 100000; }
        bool Calculate() override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (++done == 50)
                std::atomic_ref<unsigned char>(stop_).store(1);
            return true;
        }
        std::atomic<int> done{0};

    private:
        unsigned char& stop_;
    };
    StoppingTask task(stop);
    pool->CalculateTask(&task, &stop);
    EXPECT_GE(task.done.load(), 50);
    EXPECT_LT(task.done.load(), 100000);  // the current slices ended the run
}

TEST(TaskPool, QueriesAnswerTheThreadFactory)
{
    std::unique_ptr<ITaskPool, PoolRelease> pool(MakeTaskPool());
    void* out = nullptr;
    EXPECT_EQ(pool->Query(IID_TaskPoolThreads, &out), 0);
    EXPECT_NE(out, nullptr);
    void* untouched = &out;
    EXPECT_EQ(pool->Query2(SID_TaskPool, &untouched), -1);
    EXPECT_EQ(untouched, &out);
    EXPECT_EQ(pool->AddRef(), 2);
    EXPECT_EQ(pool->Release(), 1);
}

TEST(OptionWords, DefaultsAndFields)
{
    EXPECT_EQ(PomarelOptionWord, 1u);
    EXPECT_EQ(SurfaceOptionWord, 9u);
    EXPECT_EQ(CorvaneOptionWord, 1u);
    // Vorn kind 2 with a comparison against slave kind 1.
    const uint32_t word = 1u | (1u << 8) | (2u << 9) | (1u << 12) | (1u << 13);
    EXPECT_EQ(OptionBits(word, 9, 3), 2u);
    EXPECT_EQ(OptionBits(word, 12, 1), 1u);
    EXPECT_EQ(OptionBits(word, 13, 3), 1u);
}
