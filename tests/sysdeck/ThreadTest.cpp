// Worker threads started with BeginThread.

#include "sysdeck/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace sysdeck_thread_test {

struct Seen {
    Notification done{0, 1, nullptr};
    pid_t tid = 0;
    int nice = 0;
    int detachState = -1;
    void* argument = nullptr;
};

int OwnNice()
{
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

unsigned int Record(void* argument)
{
    auto* seen = static_cast<Seen*>(argument);
    seen->argument = argument;
    seen->tid = ::gettid();
    seen->nice = OwnNice();
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getdetachstate(&attr, &seen->detachState);
        pthread_attr_destroy(&attr);
    }
    seen->done.SetEvent();
    return 0;
}

TEST(BeginThread, RunsDetachedAtALowerPriority)
{
    Seen seen;
    ASSERT_NE(BeginThread(&Record, &seen), nullptr);
    SingleLock wait(&seen.done, 0);
    ASSERT_EQ(wait.Lock(10000), 1);
    EXPECT_EQ(seen.argument, &seen);
    EXPECT_NE(seen.tid, ::gettid());
    EXPECT_EQ(seen.detachState, PTHREAD_CREATE_DETACHED);
    const int mine = OwnNice();
    if (mine < 19) {
        EXPECT_GT(seen.nice, mine);
    }
}

unsigned int Count(void* argument)
{
    auto* counter = static_cast<std::atomic<int>*>(argument);
    ++*counter;
    return 0;
}

TEST(BeginThread, ManyThreadsEachRunOnce)
{
    // Each thread object frees itself; the leak checker of the sanitizer
    // build sees any that does not.
    std::atomic<int> counter{0};
    constexpr int kThreads = 32;
    for (int i = 0; i < kThreads; ++i)
        ASSERT_NE(BeginThread(&Count, &counter), nullptr);
    for (int i = 0; i < 10000 && counter < kThreads; ++i)
        ::usleep(1000);
    EXPECT_EQ(counter, kThreads);
}

TEST(BeginThread, NoFunctionStartsNothing)
{
    EXPECT_EQ(BeginThread(nullptr, nullptr), nullptr);
}

}  // namespace
