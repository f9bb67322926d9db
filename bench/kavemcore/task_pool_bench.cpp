// The engine task pool against plain threads on the same work: 10^6
// trivial steps (one shared counter increment each) of one task, run by a
// pool made for the run over 1, 2, 4 and 10 threads, and by as many fresh
// std::threads each calling the task's has-work and step operations until
// it is done or a step did no work. Both call the task through its
// interface from code that cannot see the task's class, as a caller
// running a task it was handed: the pool from the engine, the hand-made
// threads from a source of their own (task_pool_peer.cpp). Written beside
// this final task, the hand-made loop was compiled into a check of the
// object's type with both steps inlined behind it, which no loop over a
// task from elsewhere gets, while the pool makes two indirect calls a
// step. Both start their threads in the timed run and are timed on the
// wall clock. Counters: "threads used" (the most distinct threads that
// stepped in one run, the caller included) and "slices" (threads that
// stepped per run).

#include "TaskPoolPeer.h"

#include "optimise/TaskPools.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr int kTaskPoolBenchItems = 1000000;

class TrivialTask final : public ITask {
public:
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    bool HasCalculation() override { return next.load(std::memory_order_relaxed) < kTaskPoolBenchItems; }
    bool Calculate() override
    {
        if (next.fetch_add(1, std::memory_order_relaxed) >= kTaskPoolBenchItems)
            return false;
        thread_local const TrivialTask* last = nullptr;
        thread_local long lastRun = -1;
        if (last != this || lastRun != run) {
            last = this;
            lastRun = run;
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
            mostThreads = std::max(mostThreads, threads.size());
            ++slices;
        }
        return true;
    }

    // A new run: the threads of this run counted afresh.
    void start()
    {
        next.store(0);
        ++run;
        threads.clear();
    }

    std::atomic<int> next{0};
    long run = 0;
    std::mutex mutex;
    std::set<std::thread::id> threads;  // of the current run
    size_t mostThreads = 0;
    long slices = 0;
};

void BM_TaskSteps_Ours(benchmark::State& state)
{
    TrivialTask task;
    for (auto _ : state) {
        task.start();
        ITaskPool* pool = MakeTaskPool(static_cast<int>(state.range(0)));
        if (!pool) {
            state.SkipWithError("no task pool");
            return;
        }
        pool->CalculateTask(&task, nullptr);
        pool->Release();
    }
    state.SetItemsProcessed(state.iterations() * kTaskPoolBenchItems);
    state.counters["threads used"] = static_cast<double>(task.mostThreads);
    state.counters["slices"] =
        benchmark::Counter(static_cast<double>(task.slices), benchmark::Counter::kAvgIterations);
}

void BM_TaskSteps_Peer(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TrivialTask task;
    for (auto _ : state) {
        task.start();
        RunTaskOnOwnThreads(&task, n);
    }
    state.SetItemsProcessed(state.iterations() * kTaskPoolBenchItems);
    state.counters["threads used"] = static_cast<double>(task.mostThreads);
    state.counters["slices"] =
        benchmark::Counter(static_cast<double>(task.slices), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_TaskSteps_Ours)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TaskSteps_Peer)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
