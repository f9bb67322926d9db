// Named timers, stopwatches and the registry's clearing and reading.
#include "mainlib/Timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace timers_test {

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int IndexOf(const char* wanted)
{
    for (int i = 0; i < CountTimers(); ++i) {
        const char* name = nullptr;
        if (ReadTimer(i, &name, nullptr, nullptr) && name && std::strcmp(name, wanted) == 0)
            return i;
    }
    return -1;
}

TEST(Stopwatch, ModeOneCountsTheStartAndAddsNoTime)
{
    static NAMED_TIMER* timer = new NAMED_TIMER("StopwatchOff");
    STOPWATCH watch;
    watch.start(timer, 1);
    EXPECT_EQ(0, timer->counter->running.load());
    Sleep(15);
    watch.stop();
    EXPECT_EQ(1, timer->startCount.load());
    EXPECT_EQ(0, timer->counter->milliseconds.load());
}

TEST(Stopwatch, NestedWallClockWatchesAddBothIntervals)
{
    static NAMED_TIMER* timer = new NAMED_TIMER("StopwatchNested");
    STOPWATCH outer, inner;
    outer.start(timer, 2);
    EXPECT_EQ(1, timer->counter->running.load());
    Sleep(20);
    inner.start(timer, 2);
    Sleep(20);
    inner.stop();
    outer.stop();
    // The outer interval (40 ms or more) plus the inner one (20 or more).
    EXPECT_GE(timer->counter->milliseconds.load(), 60);
    EXPECT_LT(timer->counter->milliseconds.load(), 60000);
    EXPECT_EQ(2, timer->startCount.load());
    EXPECT_EQ(0, timer->counter->running.load());
}

TEST(Stopwatch, ThreadTimeModeAddsCpuTimeAndStops)
{
    static NAMED_TIMER* timer = new NAMED_TIMER("StopwatchCpu");
    STOPWATCH watch;
    watch.start(timer, 0);
    EXPECT_EQ(1, timer->counter->running.load());
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i)
        sink = sink + i * 0.5;
    watch.stop();
    EXPECT_EQ(0, timer->counter->running.load());
    EXPECT_GE(timer->counter->milliseconds.load(), 0);
    EXPECT_LT(timer->counter->milliseconds.load(), 60000);
}

TEST(TimerRegistry, ClearKeepsARunningCounterRunningFromZero)
{
    static NAMED_TIMER* timer = new NAMED_TIMER("ClearRunning");
    static NAMED_TIMER* idle = new NAMED_TIMER("ClearIdle");
    idle->counter->milliseconds = 1234;
    idle->startCount = 5;
    // The timer's own measurement (the whole-run timer's).
    timer->start();
    Sleep(10);
    ClearTimers();
    EXPECT_EQ(0, timer->startCount.load());
    EXPECT_EQ(0, idle->startCount.load());
    EXPECT_EQ(0, idle->counter->milliseconds.load());
    EXPECT_EQ(1, timer->counter->running.load());
    Sleep(20);
    int ms = -1;
    ASSERT_TRUE(ReadTimer(IndexOf("ClearRunning"), nullptr, &ms, nullptr));
    EXPECT_GE(ms, 20);
    // Reading leaves it running.
    EXPECT_LT(timer->counter->milliseconds.load(), 0);
    timer->stop();
    EXPECT_EQ(0, timer->counter->running.load());
    // Only the time since the clear, not a raw tick count.
    EXPECT_GE(timer->counter->milliseconds.load(), 20);
    EXPECT_LT(timer->counter->milliseconds.load(), 10000);
}

TEST(Stopwatch, AWatchUnderWayKeepsItsOwnStartAcrossAClearAndASecondWatch)
{
    static NAMED_TIMER* timer = new NAMED_TIMER("StopwatchOwnStart");
    STOPWATCH first, second;
    first.start(timer, 2);
    EXPECT_EQ(0, timer->counter->milliseconds.load()) << "nothing is added before the stop";
    Sleep(10);
    second.start(timer, 2);
    EXPECT_EQ(2, timer->counter->running.load());
    ClearTimers();
    Sleep(10);
    second.stop();
    first.stop();
    second.stop();  // a second stop adds nothing
    EXPECT_EQ(0, timer->counter->running.load());
    EXPECT_GE(timer->counter->milliseconds.load(), 30);
    EXPECT_LT(timer->counter->milliseconds.load(), 10000);
}

TEST(TimerRegistry, FindNamedTimerFoldsAsciiCaseAndComparesUtf8AsItIs)
{
    static NAMED_TIMER* run = new NAMED_TIMER("Программа теста");
    static NAMED_TIMER* plain = new NAMED_TIMER("Find Named");
    EXPECT_EQ(run, FindNamedTimer("Программа теста"));
    EXPECT_EQ(nullptr, FindNamedTimer("ПРОГРАММА ТЕСТА"));
    EXPECT_EQ(plain, FindNamedTimer("find NAMED"));
    EXPECT_EQ(nullptr, FindNamedTimer("Find"));
    EXPECT_EQ(nullptr, FindNamedTimer(nullptr));
}

TEST(TimerRegistry, ReadAnswersEntriesByIndexAndRefusesOthers)
{
    static NAMED_TIMER* timer = new NAMED_TIMER("ReadCounted");
    timer->startCount = 3;
    timer->counter->milliseconds = 700;
    const int i = IndexOf("ReadCounted");
    ASSERT_GE(i, 0);
    int ms = 0, count = 0;
    ASSERT_TRUE(ReadTimer(i, nullptr, &ms, &count));
    EXPECT_EQ(700, ms);
    EXPECT_EQ(3, count);
    EXPECT_FALSE(ReadTimer(-1, nullptr, &ms, &count));
    EXPECT_FALSE(ReadTimer(CountTimers(), nullptr, &ms, &count));
}

TEST(TimerRegistry, RegistersAndStopwatchesOnSeveralThreads)
{
    static NAMED_TIMER* shared = new NAMED_TIMER("ThreadsShared");
    static const char* names[4] = {"ThreadsA", "ThreadsB", "ThreadsC", "ThreadsD"};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([t] {
            for (int k = 0; k < 50; ++k) {
                static thread_local TIME_COUNTER* local = nullptr;
                if (!local)
                    local = new TIME_COUNTER{{0}, {0}};
                RegisterTimer(names[t], local, nullptr);
                STOPWATCH w;
                w.start(shared, 2);
                w.stop();
                int count = 0;
                FindTimerCount(&count, "threadsshared");
            }
        });
    for (int i = 0; i < 200; ++i)
        ReadTimer(i % (CountTimers() + 1), nullptr, nullptr, nullptr);
    for (auto& w : workers)
        w.join();
    int count = 0;
    ASSERT_TRUE(FindTimerCount(&count, "THREADSSHARED"));
    EXPECT_EQ(200, count);
}

}  // namespace timers_test
