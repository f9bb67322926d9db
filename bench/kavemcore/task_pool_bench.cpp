// The engine task pool against plain threads: 10^6 trivial steps (one
// shared counter increment each) run by a pool over a factory of 1, 2, 4
// and 10 threads, and the same items split evenly over as many
// std::threads. Counters: "threads used" (distinct threads that stepped,
// the caller included) and, for the pool, "slices": threads that stepped
// per run, each one slice, as a run lasts far less than a second. The
// pool's overhead per slice is the difference of the two times over it.

#include "optimise/TaskPools.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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
            ++slices;
        }
        return true;
    }

    std::atomic<int> next{0};
    long run = 0;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    long slices = 0;
};

void BM_TaskSteps_Ours(benchmark::State& state)
{
    ITaskPool* pool = MakeTaskPool(static_cast<int>(state.range(0)));
    TrivialTask task;
    for (auto _ : state) {
        task.next.store(0);
        ++task.run;
        pool->CalculateTask(&task, nullptr);
    }
    pool->Release();
    state.SetItemsProcessed(state.iterations() * kTaskPoolBenchItems);
    state.counters["threads used"] = static_cast<double>(task.threads.size());
    state.counters["slices"] =
        benchmark::Counter(static_cast<double>(task.slices), benchmark::Counter::kAvgIterations);
}

void BM_TaskSteps_Peer(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::atomic<int> counter{0};
    for (auto _ : state) {
        counter.store(0);
        std::vector<std::thread> threads;
        for (int t = 0; t < n; ++t)
            threads.emplace_back([&, t] {
                const int share = kTaskPoolBenchItems / n + (t < kTaskPoolBenchItems % n ? 1 : 0);
                for (int i = 0; i < share; ++i)
                    counter.fetch_add(1, std::memory_order_relaxed);
            });
        for (std::thread& thread : threads)
            thread.join();
        benchmark::DoNotOptimize(counter.load());
    }
    state.SetItemsProcessed(state.iterations() * kTaskPoolBenchItems);
    state.counters["threads used"] = n;
}

}  // namespace

BENCHMARK(BM_TaskSteps_Ours)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TaskSteps_Peer)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
