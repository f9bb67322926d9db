// A method step on 1, 2, 4 and 8 workers over 64 objects, each object a
// fixed piece of arithmetic of about 5 ms, against the same work on plain
// std::threads. Counters: speedup (over 1 worker) and the overhead per
// object against the plain threads, in microseconds.

#include "../../tests/common/PollingProcess.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "document/OptimizationMethod.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "Marking/programs/MethodProcess.h"
#include "optimise/ProcessNode.h"
#include "ui/toolkit/TaskScheduler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kObjects = 64;

// Each round needs the previous x, so the rounds run strictly one after another; x settles near
// 1.366 and can't overflow.
double Work(long rounds)
{
    double x = 1.0;
    for (long i = 0; i < rounds; ++i)
        x = std::sqrt(x * 1.0000001 + 0.5);
    return x;
}

// Rounds of Work that take about 5 ms here.
long FiveMillisecondRounds()
{
    // The static is set once and then shared by all threads, so every piece of work has the same
    // length.
    static const long rounds = [] {
        long n = 100000;
        // Doubles n until a run exceeds 20 ms, then scales down: 3200000 rounds in 25 ms give
        // 640000.
        for (;;) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(Work(n));
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (ms > 20)
                return static_cast<long>(static_cast<double>(n) * 5.0 / ms);
            n *= 2;
        }
    }();
    return rounds;
}

class WorkProcess : public vt_test::PollingProcess {
private:
    // The input object is ignored; each one taken costs one piece of work and posts one new object
    // as its result.
    void take(OBJECT*) override
    {
        benchmark::DoNotOptimize(Work(FiveMillisecondRounds()));
        postResult(new OBJECT);
    }
};

class WorkMethod : public OPTIMIZATION_METHOD {
public:
    WorkMethod() { setName("Work"); }
    int getType() const override { return 0x1810; }
    ProcessNode* makeProcess() const override { return new WorkProcess; }
    OPTIMIZATION_METHOD* clone() const override { return new WorkMethod; }
};

double RunStep(int workers, const std::vector<OBJECT*>& inputs)
{
    FULL_OPTIMIZATION_METHOD program;
    program.addStep(new WorkMethod)->setThreadCount(workers);
    PtrArray list;
    for (OBJECT* o : inputs)
        list.add(o);
    // The clock covers building the process as well as stepping it, but not deleting the
    // scheduler. The program and the list are locals that outlive the scheduler, which is deleted
    // before the return.
    const auto start = Clock::now();
    TASK_SCHEDULER* scheduler = BuildMethodProcess(new HashTable, &list, &program, nullptr, nullptr, nullptr);
    // As the main loop steps it: one pass per turn, turns apart.
    while (scheduler->step() != 1) {
        RunMarshalledCall();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    delete scheduler;
    return seconds;
}

double RunPlainThreads(int workers)
{
    std::atomic<int> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            // fetch_add returns the old value, so the threads together do exactly the pieces 0 to
            // 63, however unevenly they share them.
            while (next.fetch_add(1) < kObjects)
                benchmark::DoNotOptimize(Work(FiveMillisecondRounds()));
        });
    for (std::thread& t : threads)
        t.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes a copy because it sorts, and needs at least one value. Five values give the third
// smallest; an even count gives the upper of the middle two.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Outlives a single benchmark run, so that later worker counts can be compared with the median for
// one worker.
std::map<int, double>& StepMedians()
{
    static std::map<int, double> medians;
    return medians;
}

void BM_MultiThreadStep(benchmark::State& state)
{
    SetEngineMainThread();
    RegisterRunOnMainThreadHandler();
    const int workers = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<OBJECT>> owned;
    std::vector<OBJECT*> inputs;
    for (int i = 0; i < kObjects; ++i) {
        owned.push_back(std::make_unique<OBJECT>());
        inputs.push_back(owned.back().get());
    }
    // Calibrates here, before any workers compete for the processor and outside the timed runs.
    FiveMillisecondRounds();
    RunStep(workers, inputs);  // warm-up
    std::vector<double> runs;
    for (auto _ : state) {
        const double seconds = RunStep(workers, inputs);
        runs.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::vector<double> plain;
    RunPlainThreads(workers);
    for (int i = 0; i < 5; ++i)
        plain.push_back(RunPlainThreads(workers));
    const double median = Median(runs);
    StepMedians()[workers] = median;
    // The entry for one worker exists only if that run came earlier or is this one; otherwise the
    // speedup counter is left out.
    const auto one = StepMedians().find(1);
    if (one != StepMedians().end())
        state.counters["speedup"] = one->second / median;
    // Wall time spread over the objects: with medians of 84 ms and 80.8 ms, 3.2 ms / 64 is 50
    // microseconds.
    state.counters["overhead_us_per_object"] = (median - Median(plain)) / kObjects * 1e6;
}

}  // namespace

BENCHMARK(BM_MultiThreadStep)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
