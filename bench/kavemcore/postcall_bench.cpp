// Deferred calls through the engine's main loop: cost of posting and
// running calls, and the latency from a worker's post to the call running
// on the main thread.

#include "mainlib/MainLoop.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int gRan = 0;

void CountCall(void*)
{
    ++gRan;
}

// Host input check: input is "pending" once the loop has no work left.
int IdleCheck(unsigned long, void*)
{
    for (int i = 0; i < WAKEUP_EVENT_COUNT; ++i)
        if (i != WAKE_MARSHALLED_CALL && WAKEUP_EVENTS[i].GetState())
            return 0;
    return 1;
}

void RunUntilIdle()
{
    Kavem::MessageLoop::setHostInput(-1, &IdleCheck, nullptr);
    Kavem::MessageLoop::runOnce();
}

// N calls posted on the main thread, run in one batch.
void PostCallOneBatch(benchmark::State& state)
{
    SetEngineMainThread();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        gRan = 0;
        for (int i = 0; i < n; ++i)
            PostCallEx(&CountCall, nullptr, nullptr, 0);
        RunUntilIdle();
        if (gRan != n)
            state.SkipWithError("calls lost");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// N calls, each in a batch of its own: one loop turn per call.
void PostCallBatchPerCall(benchmark::State& state)
{
    SetEngineMainThread();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        gRan = 0;
        for (int i = 0; i < n; ++i) {
            PostCallEx(&CountCall, nullptr, nullptr, 0);
            StartNewBatch();
        }
        RunUntilIdle();
        if (gRan != n)
            state.SkipWithError("calls lost");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Worker threads post while the main thread runs the loop.
void PostCallFromWorkers(benchmark::State& state)
{
    SetEngineMainThread();
    const int threads = static_cast<int>(state.range(0));
    constexpr int kPerThread = 2000;
    for (auto _ : state) {
        gRan = 0;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([] {
                for (int i = 0; i < kPerThread; ++i)
                    PostCallEx(&CountCall, nullptr, nullptr, 0);
            });
        while (gRan < threads * kPerThread)
            RunUntilIdle();
        for (std::thread& w : workers)
            w.join();
        RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * threads * kPerThread);
}

// Latency: a worker posts while the main thread sleeps in runOnce; the
// call notes when it ran and ends runOnce through the host's input.
struct LatencyProbe {
    std::atomic<int64_t> postedAt{0};
    int64_t ranAt = 0;
    int input = -1;
};

LatencyProbe gProbe;

void NoteRun(void*)
{
    gProbe.ranAt = Clock::now().time_since_epoch().count();
    uint64_t one = 1;
    (void)!::write(gProbe.input, &one, sizeof one);
}

void PostCallLatencyFromWorker(benchmark::State& state)
{
    SetEngineMainThread();
    RunUntilIdle();
    gProbe.input = ::eventfd(0, EFD_CLOEXEC);
    if (gProbe.input < 0) {
        state.SkipWithError("no eventfd");
        return;
    }
    std::mutex mutex;
    std::condition_variable wake;
    int requests = 0;
    bool quit = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> hold(mutex);
        for (;;) {
            wake.wait(hold, [&] { return requests > 0 || quit; });
            if (quit)
                return;
            --requests;
            gProbe.postedAt.store(Clock::now().time_since_epoch().count());
            PostCallEx(&NoteRun, nullptr, nullptr, 0);
        }
    });
    Kavem::MessageLoop::setHostInput(gProbe.input, nullptr, nullptr);
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> hold(mutex);
            ++requests;
        }
        wake.notify_one();
        Kavem::MessageLoop::runOnce();
        uint64_t value = 0;
        (void)!::read(gProbe.input, &value, sizeof value);
        const auto ns = gProbe.ranAt - gProbe.postedAt.load();
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    {
        std::lock_guard<std::mutex> hold(mutex);
        quit = true;
    }
    wake.notify_one();
    worker.join();
    Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
    ::close(gProbe.input);
    RunUntilIdle();
}

}  // namespace

BENCHMARK(PostCallOneBatch)->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK(PostCallBatchPerCall)->Arg(100)->Arg(10000);
BENCHMARK(PostCallFromWorkers)->Arg(1)->Arg(4);
BENCHMARK(PostCallLatencyFromWorker)->UseManualTime()->Unit(benchmark::kMicrosecond);
