// Multi-waits: events, waiting on all, host input and the wait descriptor.

#include "sysdeck/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace sysdeck_multi_lock_test {

constexpr unsigned long kForever = WAIT_INFINITE;
// Long enough never to pass in a working wait; a broken one fails instead
// of hanging.
constexpr unsigned long kLong = 5000;

struct MultiLockDeleter {
    void operator()(MultiLock* m) const { MultiLock::Destroy(m); }
};
using MultiLockPtr = std::unique_ptr<MultiLock, MultiLockDeleter>;

bool Readable(int fd, int timeoutMs = 0)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

// Three events; the flags say which are manual-reset.
struct Three {
    explicit Three(bool manual0 = false, bool manual1 = false, bool manual2 = false)
        : e{{0, manual0, nullptr}, {0, manual1, nullptr}, {0, manual2, nullptr}},
          list{&e[0], &e[1], &e[2]}
    {
    }
    Notification e[3];
    Notification* list[3];
};

enum class Factory { Plain, WithMsg };

void PrintTo(Factory f, std::ostream* os)
{
    *os << (f == Factory::Plain ? "MakeMultiLock" : "MakeWithMsg");
}

MultiLockPtr Make(Factory f, Three& t)
{
    return MultiLockPtr(f == Factory::Plain ? MultiLock::MakeMultiLock(t.list, 3)
                                            : MultiLock::MakeWithMsg(t.list, 3, 255));
}

class MultiLockWait : public ::testing::TestWithParam<Factory> {};

TEST_P(MultiLockWait, ReturnsTheLowestSignalledIndexOrTimeOut)
{
    struct Case {
        std::vector<int> signalled;
        unsigned int expected;
    } cases[] = {
        {{}, 0xABBA}, {{0}, 0xABCD}, {{1}, 0xABCE}, {{2}, 0xABCF}, {{1, 2}, 0xABCE}, {{2, 0, 1}, 0xABCD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.signalled));
        Three t;
        MultiLockPtr m = Make(GetParam(), t);
        ASSERT_NE(m, nullptr);
        for (int i : c.signalled)
            t.e[i].SetEvent();
        EXPECT_EQ(m->Lock(10, 0), c.expected);
    }
}

TEST_P(MultiLockWait, ClearsTheAutomaticResetEventItTakes)
{
    Three t(false, true, false);
    MultiLockPtr m = Make(GetParam(), t);
    t.e[0].SetEvent();
    t.e[1].SetEvent();
    EXPECT_EQ(m->Lock(0, 0), 0xABCDu);
    EXPECT_EQ(m->Lock(0, 0), 0xABCEu);  // event 0 was cleared
    EXPECT_EQ(m->Lock(0, 0), 0xABCEu);  // event 1 is manual-reset
    EXPECT_EQ(t.e[1].GetState(), 1);
}

TEST_P(MultiLockWait, SetEventFromAnotherThreadWakesTheWait)
{
    Three t;
    MultiLockPtr m = Make(GetParam(), t);
    std::thread signaller([&] {
        std::this_thread::sleep_for(20ms);
        t.e[2].SetEvent();
    });
    EXPECT_EQ(m->Lock(kForever, 0), 0xABCFu);
    signaller.join();
}

TEST_P(MultiLockWait, WaitAllNeedsEveryEvent)
{
    Three t(false, true, false);
    MultiLockPtr m = Make(GetParam(), t);
    t.e[0].SetEvent();
    t.e[1].SetEvent();
    EXPECT_EQ(m->Lock(10, 1), 0xABBAu);
    // Nothing was taken while not all were signalled.
    EXPECT_EQ(m->Lock(0, 0), 0xABCDu);
    t.e[0].SetEvent();
    t.e[2].SetEvent();
    EXPECT_EQ(m->Lock(0, 1), 0xABCDu);
    // The automatic-reset events were cleared together; the manual one stays.
    EXPECT_EQ(t.e[0].GetState(), 0);
    EXPECT_EQ(t.e[1].GetState(), 1);
    EXPECT_EQ(t.e[2].GetState(), 0);
}

TEST_P(MultiLockWait, WaitAllReturnsOnlyAfterTheLastSignal)
{
    Three t(true, true, true);
    MultiLockPtr m = Make(GetParam(), t);
    std::atomic<int> signalled{0};
    std::thread signaller([&] {
        for (int i : {2, 0, 1}) {
            std::this_thread::sleep_for(10ms);
            signalled = signalled + 1;
            t.e[i].SetEvent();
        }
    });
    EXPECT_EQ(m->Lock(kLong, 1), 0xABCDu);
    EXPECT_EQ(signalled, 3);
    signaller.join();
}

INSTANTIATE_TEST_SUITE_P(Factories, MultiLockWait, ::testing::Values(Factory::Plain, Factory::WithMsg),
                         [](const auto& info) { return info.param == Factory::Plain ? "Plain" : "WithMsg"; });

TEST(MultiLock, DestroyOfNullDoesNothing)
{
    MultiLock::Destroy(nullptr);
}

TEST(MultiLock, FactoriesRefuseMissingNotifications)
{
    Notification a(0, 0, nullptr);
    Notification* withNull[] = {&a, nullptr};
    Notification* one[] = {&a};
    EXPECT_EQ(MultiLock::MakeMultiLock(nullptr, 2), nullptr);
    EXPECT_EQ(MultiLock::MakeMultiLock(withNull, 2), nullptr);
    EXPECT_EQ(MultiLock::MakeWithMsg(withNull, 2, 255), nullptr);
    EXPECT_EQ(MultiLock::MakeMultiLock(one, -1), nullptr);
}

TEST(MultiLock, FactoriesCopyTheList)
{
    Three t;
    Notification* list[] = {&t.e[0], &t.e[1]};
    MultiLockPtr m(MultiLock::MakeMultiLock(list, 2));
    list[0] = list[1] = nullptr;
    t.e[1].SetEvent();
    EXPECT_EQ(m->Lock(0, 0), 0xABCEu);
}

TEST(MultiLock, DestroyedWaitIsNoLongerSignalled)
{
    Three t;
    MultiLock* m = MultiLock::MakeMultiLock(t.list, 3);
    const int fd = m->GetWaitDescriptor();
    MultiLock::Destroy(m);
    // Take the freed number again with another eventfd; signalling the
    // events must not write into it.
    std::vector<int> opened;
    while (opened.size() < 64 && (opened.empty() || opened.back() < fd))
        opened.push_back(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    ASSERT_EQ(opened.back(), fd);
    for (Notification& e : t.e)
        e.SetEvent();
    EXPECT_FALSE(Readable(fd));
    for (int o : opened)
        ::close(o);
}

TEST(MultiLock, SameEventTwiceIsHarmless)
{
    Notification a(0, 0, nullptr);
    Notification* list[] = {&a, &a};
    MultiLockPtr m(MultiLock::MakeMultiLock(list, 2));
    a.SetEvent();
    EXPECT_EQ(m->Lock(0, 1), 0xABCDu);
    EXPECT_EQ(a.GetState(), 0);
}

// ---- Wait descriptor -----------------------------------------------------

TEST(WaitDescriptor, ReadableWhileAnEventIsSignalled)
{
    Three t;
    MultiLockPtr m = Make(Factory::WithMsg, t);
    const int fd = m->GetWaitDescriptor();
    EXPECT_FALSE(Readable(fd));

    std::thread signaller([&] {
        std::this_thread::sleep_for(10ms);
        t.e[0].SetEvent();
        t.e[2].SetEvent();
    });
    EXPECT_TRUE(Readable(fd, 5000));  // an outside poll() wakes
    signaller.join();

    EXPECT_EQ(m->Lock(0, 0), 0xABCDu);
    EXPECT_TRUE(Readable(fd));  // event 2 is left
    EXPECT_EQ(m->Lock(0, 0), 0xABCFu);
    EXPECT_FALSE(Readable(fd));
}

TEST(WaitDescriptor, ReadableAtOnceWhenMadeOverASignalledEvent)
{
    Three t;
    t.e[1].SetEvent();
    MultiLockPtr m = Make(Factory::Plain, t);
    EXPECT_TRUE(Readable(m->GetWaitDescriptor()));
}

TEST(WaitDescriptor, ManualResetEventKeepsItReadable)
{
    Three t(false, true, false);
    MultiLockPtr m = Make(Factory::Plain, t);
    t.e[1].SetEvent();
    EXPECT_EQ(m->Lock(0, 0), 0xABCEu);
    EXPECT_TRUE(Readable(m->GetWaitDescriptor()));
    t.e[1].ResetEvent();
    EXPECT_EQ(m->Lock(0, 0), 0xABBAu);
    EXPECT_FALSE(Readable(m->GetWaitDescriptor()));
}

// ---- Host input ----------------------------------------------------------

class HostInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC), 0);
        SetHostInput(pipe_[0], &HostInput::check, this);
    }
    void TearDown() override
    {
        SetHostInput(-1, nullptr, nullptr);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    void input() { ASSERT_EQ(::write(pipe_[1], "x", 1), 1); }

    static int check(unsigned long mask, void* context)
    {
        auto* self = static_cast<HostInput*>(context);
        self->mask_ = mask;
        ++self->checks_;
        return self->pending_;
    }

    int pipe_[2] = {-1, -1};
    std::atomic<int> pending_{0};
    std::atomic<unsigned long> mask_{0};
    std::atomic<int> checks_{0};
};

TEST_F(HostInput, ReadableDescriptorEndsTheWait)
{
    Three t;
    MultiLockPtr m = Make(Factory::WithMsg, t);
    input();
    EXPECT_EQ(m->Lock(kLong, 0), 0xABD0u);
}

TEST_F(HostInput, PendingCheckEndsTheWaitAndGetsTheMask)
{
    Three t;
    MultiLockPtr m = Make(Factory::WithMsg, t);
    pending_ = 1;
    EXPECT_EQ(m->Lock(kLong, 0), 0xABD0u);
    EXPECT_EQ(mask_, 255u);
}

TEST_F(HostInput, IsLookedAtBeforeTheEvents)
{
    Three t;
    MultiLockPtr m = Make(Factory::WithMsg, t);
    t.e[0].SetEvent();
    input();
    EXPECT_EQ(m->Lock(kLong, 0), 0xABD0u);
    EXPECT_EQ(m->Lock(kLong, 1), 0xABD0u);
    // The event was left signalled, and the descriptor says so.
    EXPECT_TRUE(Readable(m->GetWaitDescriptor()));
    EXPECT_EQ(t.e[0].GetState(), 1);
}

TEST_F(HostInput, InputArrivingDuringTheWaitEndsIt)
{
    Three t;
    MultiLockPtr m = Make(Factory::WithMsg, t);
    std::thread writer([&] {
        std::this_thread::sleep_for(20ms);
        input();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m->Lock(kLong, 0), 0xABD0u);
    // Woken by the descriptor, not found after the time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kLong / 2));
    writer.join();
}

TEST_F(HostInput, OnlyWaitsWithInputOfTheRegisteringThreadSeeIt)
{
    Three t;
    input();
    pending_ = 1;
    MultiLockPtr plain = Make(Factory::Plain, t);
    EXPECT_EQ(plain->Lock(10, 0), 0xABBAu);
    MultiLockPtr noKinds(MultiLock::MakeWithMsg(t.list, 3, 0));
    EXPECT_EQ(noKinds->Lock(10, 0), 0xABBAu);

    MultiLockPtr m = Make(Factory::WithMsg, t);
    unsigned int elsewhere = 0;
    std::thread other([&] { elsewhere = m->Lock(10, 0); });
    other.join();
    EXPECT_EQ(elsewhere, 0xABBAu);
    EXPECT_EQ(checks_, 0);
}

TEST_F(HostInput, RemovedHostNoLongerEndsTheWait)
{
    Three t;
    MultiLockPtr m = Make(Factory::WithMsg, t);
    input();
    SetHostInput(-1, nullptr, nullptr);
    EXPECT_EQ(m->Lock(10, 0), 0xABBAu);
    t.e[1].SetEvent();
    EXPECT_EQ(m->Lock(kLong, 0), 0xABCEu);
}

double ThreadCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

TEST_F(HostInput, WaitWithoutTimeOutSleeps)
{
    Three t;
    MultiLockPtr m = Make(Factory::WithMsg, t);
    std::thread signaller([&] {
        std::this_thread::sleep_for(200ms);
        t.e[1].SetEvent();
    });
    const double cpu = ThreadCpuMs();
    EXPECT_EQ(m->Lock(kForever, 0), 0xABCEu);
    const double used = ThreadCpuMs() - cpu;
    signaller.join();
    // Asked at the start and after the one wake-up, and no CPU spent.
    EXPECT_LE(checks_, 2);
    EXPECT_LT(used, 50.0);
}

}  // namespace
