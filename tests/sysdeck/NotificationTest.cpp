// Notification, CriticalSection and SingleLock.

#include "sysdeck/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <type_traits>

using namespace std::chrono_literals;

namespace {

template <class T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;

static_assert(kNotCopyable<Notification>);
static_assert(kNotCopyable<CriticalSection>);
static_assert(kNotCopyable<SingleLock>);
static_assert(kNotCopyable<MultiLock>);
static_assert(kNotCopyable<CCursorQLock>);
static_assert(kNotCopyable<CScreenOutputLock>);

// The vtable offset a pointer to a virtual member function carries
// (Itanium C++ ABI: 1 + offset in bytes), as a slot number.
template <class M>
long SlotOf(M member)
{
    static_assert(sizeof(M) == 2 * sizeof(uintptr_t));
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    EXPECT_EQ(words[0] % sizeof(void*), 1u) << "not a virtual function";
    return static_cast<long>((words[0] - 1) / sizeof(void*));
}

struct SlotProbe : Notification {
    SlotProbe() : Notification(0, 1, nullptr) {}
    static auto set() { return &SlotProbe::Set; }
    static auto reset() { return &SlotProbe::Reset; }
    void signal() { Set(); }
    void clear() { Reset(); }
};

TEST(Notification, VirtualSlotsKeepTheirOrder)
{
    // SetEvent, ResetEvent, GetState, destructor (two slots), Set, Reset.
    EXPECT_EQ(SlotOf(&Notification::SetEvent), 0);
    EXPECT_EQ(SlotOf(&Notification::ResetEvent), 1);
    EXPECT_EQ(SlotOf(&Notification::GetState), 2);
    EXPECT_EQ(SlotOf(SlotProbe::set()), 5);
    EXPECT_EQ(SlotOf(SlotProbe::reset()), 6);
    // Lock, destructor (two slots), then the wait descriptor.
    EXPECT_EQ(SlotOf(&MultiLock::Lock), 0);
    EXPECT_EQ(SlotOf(&MultiLock::GetWaitDescriptor), 3);
}

TEST(Notification, GetStateConsumesOnlyAutomaticReset)
{
    struct Case {
        int manual;
        int first, second;
    } cases[] = {{0, 1, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manual ? "manual reset" : "automatic reset");
        Notification n(1, c.manual, nullptr);
        EXPECT_EQ(n.GetState(), c.first);
        EXPECT_EQ(n.GetState(), c.second);
    }
}

TEST(Notification, SetAndResetChangeTheState)
{
    Notification n(0, 1, "named");
    EXPECT_EQ(n.GetState(), 0);
    EXPECT_NE(n.SetEvent(), 0);
    EXPECT_EQ(n.GetState(), 1);
    EXPECT_NE(n.ResetEvent(), 0);
    EXPECT_EQ(n.GetState(), 0);
    EXPECT_NE(n.GetCEvent(), nullptr);

    SlotProbe p;
    p.signal();
    EXPECT_EQ(p.GetState(), 1);
    p.clear();
    EXPECT_EQ(p.GetState(), 0);
}

TEST(Notification, MakeNotificationIsManualResetAndClear)
{
    Notification* n = Notification::MakeNotification();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetState(), 0);
    n->SetEvent();
    EXPECT_EQ(n->GetState(), 1);
    EXPECT_EQ(n->GetState(), 1);
    delete n;
}

TEST(SingleLockOnEvent, LockZeroOnClearEventGivesZero)
{
    Notification n(0, 0, nullptr);
    SingleLock lock(&n, 0);
    EXPECT_EQ(lock.Lock(0), 0);
    EXPECT_EQ(lock.IsLocked(), 0);
}

TEST(SingleLockOnEvent, WaitTakesAutomaticResetEventOnly)
{
    Notification autoReset(1, 0, nullptr), manual(1, 1, nullptr);
    SingleLock a(&autoReset, 0), m(&manual, 0);
    EXPECT_EQ(a.Lock(0), 1);
    EXPECT_EQ(a.IsLocked(), 1);
    EXPECT_EQ(autoReset.GetState(), 0);
    EXPECT_EQ(m.Lock(0), 1);
    EXPECT_EQ(manual.GetState(), 1);
    EXPECT_NE(a.Unlock(), 0);
    EXPECT_EQ(a.IsLocked(), 0);
    // Unlocking an event releases nothing.
    EXPECT_EQ(autoReset.GetState(), 0);
}

TEST(SingleLockOnEvent, WaitEndsWhenAnotherThreadSignals)
{
    for (unsigned int timeout : {static_cast<unsigned int>(WAIT_INFINITE), 10000u}) {
        Notification n(0, 0, nullptr);
        std::thread signaller([&] {
            std::this_thread::sleep_for(20ms);
            n.SetEvent();
        });
        SingleLock lock(&n, 0);
        EXPECT_EQ(lock.Lock(timeout), 1);
        signaller.join();
    }
}

TEST(SingleLockOnEvent, LockNowWaitsForTheSignal)
{
    Notification n(0, 0, nullptr);
    std::atomic<bool> signalled{false};
    std::thread signaller([&] {
        std::this_thread::sleep_for(20ms);
        signalled = true;
        n.SetEvent();
    });
    SingleLock lock(&n, 1);
    EXPECT_TRUE(signalled);
    EXPECT_EQ(lock.IsLocked(), 1);
    signaller.join();
}

TEST(SingleLockOnEvent, TimeOutPassesBeforeGivingUp)
{
    Notification n(0, 1, nullptr);
    SingleLock lock(&n, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.Lock(30), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(SingleLock, NullObjectIsNeverAcquired)
{
    SingleLock onSection(static_cast<CriticalSection*>(nullptr), 1);
    SingleLock onEvent(static_cast<Notification*>(nullptr), 1);
    EXPECT_EQ(onSection.IsLocked(), 0);
    EXPECT_EQ(onSection.Lock(0), 0);
    EXPECT_EQ(onEvent.Lock(0), 0);
    EXPECT_NE(onEvent.Unlock(), 0);
}

// Whether another thread enters cs within the given time (it leaves again
// at once). When it does not, the thread is left blocked: the test has
// failed anyway.
bool OtherThreadEnters(CriticalSection& cs, std::chrono::milliseconds within)
{
    auto entered = std::make_shared<Notification>(0, 1, nullptr);
    std::thread other([&cs, entered] {
        SingleLock lock(&cs, 1);
        entered->SetEvent();
    });
    SingleLock wait(entered.get(), 0);
    if (!wait.Lock(static_cast<unsigned int>(within.count()))) {
        other.detach();
        return false;
    }
    other.join();
    return true;
}

TEST(CriticalSection, OwnerEntersAgainWithoutBlocking)
{
    CriticalSection cs;
    SingleLock outer(&cs, 1);
    SingleLock inner(&cs, 1);
    EXPECT_EQ(inner.IsLocked(), 1);
    EXPECT_EQ(inner.Lock(0), 1);  // the same lock again
}

// Held once, or entered again and that inner entry left: another thread
// enters only after the outer entry is left.
TEST(CriticalSection, HeldSectionBlocksOthersUntilLeft)
{
    for (const bool innerEntry : {false, true}) {
        CriticalSection cs;
        std::atomic<bool> entered{false};
        std::thread other;
        {
            SingleLock lock(&cs, 1);
            SingleLock inner(&cs, innerEntry ? 1 : 0);
            other = std::thread([&] {
                SingleLock l(&cs, 1);
                entered = true;
            });
            inner.Unlock();
            std::this_thread::sleep_for(30ms);
            EXPECT_FALSE(entered) << innerEntry;
            SingleLock again(&cs, 1);  // the owner still enters at once
            EXPECT_EQ(again.IsLocked(), 1);
        }
        other.join();
        EXPECT_TRUE(entered) << innerEntry;
    }
}

TEST(CriticalSection, LockIsAlwaysEnteredWhateverTheTimeOut)
{
    CriticalSection cs;
    std::atomic<bool> released{false};
    Notification held(0, 1, nullptr);
    std::thread holder([&] {
        SingleLock lock(&cs, 1);
        held.SetEvent();
        std::this_thread::sleep_for(30ms);
        released = true;
    });
    SingleLock waitHeld(&held, 1);
    SingleLock lock(&cs, 0);
    EXPECT_EQ(lock.Lock(0), 1);
    EXPECT_TRUE(released);
    holder.join();
}

// The waiter enters as the holder leaves, and deletes the section at once:
// the holder must be done with it by then (ThreadSanitizer sees it when not).
TEST(CriticalSection, TheNextOwnerMayDeleteTheSectionAsSoonAsItEnters)
{
    for (int round = 0; round < 100; ++round) {
        auto* cs = new CriticalSection;
        Notification held(0, 1, nullptr);
        std::thread holder([&] {
            SingleLock lock(cs, 1);
            held.SetEvent();
            std::this_thread::sleep_for(1ms);
        });
        SingleLock waitHeld(&held, 1);
        {
            SingleLock lock(cs, 1);
            EXPECT_EQ(lock.IsLocked(), 1);
        }
        delete cs;
        holder.join();
    }
}

TEST(CriticalSection, LockCountsItsEntriesAndLeavesThemAll)
{
    CriticalSection cs;
    {
        SingleLock lock(&cs, 1);
        lock.Lock(static_cast<unsigned int>(WAIT_INFINITE));
        lock.Unlock();
        EXPECT_EQ(lock.IsLocked(), 1);  // one entry is left
        lock.Lock(0);
    }  // leaves both
    EXPECT_TRUE(OtherThreadEnters(cs, 5000ms));
}

}  // namespace
