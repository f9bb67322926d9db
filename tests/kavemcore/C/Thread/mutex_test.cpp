/*
 * Checks that a mutex can be taken again by its owner, keeps other threads out and gives up after
 * a time-out. MutexLock takes the mutex on construction when its second argument is 1, otherwise
 * on lock(), and releases it on destruction.
 */
#include "C/Thread/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Whether another thread can take the mutex within timeout ms.
int OtherThreadLocks(Mutex& mutex, unsigned long timeout)
{
    int result = -1;
    // A real second thread is needed, since the owner could take the recursive mutex again.
    // Joining makes the result readable.
    std::thread([&] {
        MutexLock lock(&mutex, 0);
        result = lock.lock(timeout);
    }).join();
    return result;
}

TEST(Mutex, IsRecursiveForItsOwner)
{
    Mutex mutex;
    MutexLock outer(&mutex, 1);
    MutexLock inner(&mutex, 1);
    EXPECT_EQ(inner.lock(0), 1);
}

TEST(Mutex, OtherThreadsWaitAtMostTheirTimeOut)
{
    Mutex mutex;
    {
        MutexLock held(&mutex, 1);
        EXPECT_EQ(OtherThreadLocks(mutex, 20), 0);
        // Locking the same lock again keeps one hold; one unlock frees it.
        EXPECT_EQ(held.lock(0xFFFFFFFF), 1);
        held.unlock();
        EXPECT_EQ(OtherThreadLocks(mutex, 0), 1);
        EXPECT_EQ(held.lock(0), 1);
        EXPECT_EQ(OtherThreadLocks(mutex, 0), 0);
    }
    // The destructor released it.
    EXPECT_EQ(OtherThreadLocks(mutex, 0), 1);

    MutexLock later(&mutex, 0);
    EXPECT_EQ(OtherThreadLocks(mutex, 0), 1);
    // A lock without a mutex can be built, but locking it reports 0.
    MutexLock none(nullptr, 1);
    EXPECT_EQ(none.lock(10), 0);
}

TEST(Mutex, KeepsCountsExact)
{
    Mutex mutex;
    long count = 0;
    std::thread threads[4];
    for (auto& t : threads) {
        t = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                MutexLock lock(&mutex, 1);
                // The plain long relies on the lock alone; a lost increment would leave the total
                // below 4 * 10000.
                ++count;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(count, 40000);
}

}  // namespace
