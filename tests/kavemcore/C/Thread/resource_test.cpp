// Counted resources, the engine event, and thread priority and times.

#include "C/Thread/ResourcePool.h"
#include "C/Thread/ThreadTimes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, and the fractional result keeps a
// wait of 49.9 ms from passing as 50.
double MsSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

TEST(ResourcePool, ASecondAcquireTimesOutNotBeforeItsTimeAndTooMuchIsRefusedAtOnce)
{
    ResourcePool pool(1);
    // Starting below zero makes the later check prove that acquire wrote a time here, even when it
    // had no need to wait.
    double waited = -1;
    ASSERT_EQ(pool.acquire(1, -1, &waited), 1);
    EXPECT_GE(waited, 0.0);

    auto begin = Clock::now();
    // The one unit is held by this same thread, so a second acquire by its holder waits like any
    // other and ends with 0.
    EXPECT_EQ(pool.acquire(1, 50, &waited), 0);
    EXPECT_GE(MsSince(begin), 50.0);

    begin = Clock::now();
    EXPECT_EQ(pool.acquire(2, 5000, nullptr), 0);
    EXPECT_LT(MsSince(begin), 2500.0);  // no wait for an amount that never fits

    pool.release(1);
    EXPECT_EQ(pool.acquire(1, 0, nullptr), 1);
}

TEST(ResourcePool, ReleaseWakesTheWaitersWhoseAmountNowFits)
{
    ResourcePool pool(2);
    ASSERT_EQ(pool.acquire(2, -1, nullptr), 2);
    std::atomic<int> small{0}, large{0};
    double smallWaited = 0;
    std::thread wantsOne([&] { small = pool.acquire(1, -1, &smallWaited); });
    std::thread wantsTwo([&] { large = pool.acquire(2, -1, nullptr); });
    // Lets both threads block before the first release; the check on smallWaited relies on that
    // wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    pool.release(1);
    wantsOne.join();
    EXPECT_EQ(small.load(), 1);
    EXPECT_GT(smallWaited, 0.01);
    EXPECT_EQ(large.load(), 0);  // one of two is still taken by us, one by the first waiter

    // One unit is free now and the large waiter needs two. The next release makes it two, although
    // the first waiter took that unit on another thread: units are not tied to the thread that
    // acquired them.
    pool.release(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(large.load(), 0);
    pool.release(1);
    wantsTwo.join();
    EXPECT_EQ(large.load(), 2);
    pool.release(2);
}

TEST(ResourceLock, HoldsItsAmountUntilDestroyedOrReset)
{
    ResourcePool a(2), b(1);
    {
        ResourceLock held(&a, 2, 1);
        EXPECT_EQ(held.acquire(0, nullptr), 3);  // already held
        // With 0 as the last argument the lock starts without its unit, so the acquire below has
        // to ask the pool, where both units are taken.
        ResourceLock other(&a, 1, 0);
        EXPECT_EQ(other.acquire(0, nullptr), 0);
        // Moving to another pool frees the first.
        EXPECT_EQ(held.reset(&b, 1, 0, nullptr), 2);
        EXPECT_EQ(other.acquire(0, nullptr), 2);
        EXPECT_EQ(b.acquire(1, 0, nullptr), 0);
    }
    EXPECT_EQ(a.acquire(2, 0, nullptr), 2);
    EXPECT_EQ(b.acquire(1, 0, nullptr), 1);

    ResourceLock nothing(nullptr, 3, 1);
    EXPECT_EQ(nothing.acquire(0, nullptr), 4);
    // The only unit of b was taken just above, yet an amount of zero still succeeds without
    // waiting.
    ResourceLock none(&b, 0, 0);
    EXPECT_EQ(none.acquire(0, nullptr), 1);
}

TEST(EngineEvent, WorksUntilDestroyed)
{
    EngineEvent event(1, 1, "name");
    EXPECT_NE(event.reset(), 0);
    EXPECT_NE(event.set(), 0);
    event.destroy();
    EXPECT_EQ(event.set(), 0);
    EXPECT_EQ(event.reset(), 0);
    event.destroy();
}

TEST(ThreadTimes, ReadTheCallingThreadAndTheProcess)
{
    double before = -1;
    ASSERT_TRUE(GetThreadUserTime(&before));
    EXPECT_GE(before, 0.0);
    // Volatile keeps the compiler from dropping the loop, which is there to use up processor time.
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i)
        sink = sink + i * 0.5;
    const double after = GetThreadUserTimeOrMinus1();
    EXPECT_GE(after, before);
    EXPECT_GE(GetProcessCpuTime(), after);
}

// On Linux the nice value belongs to a thread, so passing a thread id reads the caller's own value
// and not that of the whole process.
int OwnNice()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

TEST(ThreadTimes, PriorityKindsSetTheCallingThreadOnly)
{
    const int mine = OwnNice();
    // On a thread of its own: lowering a priority cannot be undone.
    std::thread([] {
        EXPECT_EQ(SetThreadPriorityKind(PRIORITY_IDLE), 1);
        EXPECT_EQ(OwnNice(), 19);
        EXPECT_EQ(SetThreadPriorityKind(0), 0);
        EXPECT_EQ(SetThreadPriorityKind(9), 9);
        EXPECT_EQ(OwnNice(), 19);
    }).join();
    EXPECT_EQ(OwnNice(), mine);
}

}  // namespace
