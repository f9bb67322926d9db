// The self-checking named locks CCursorQLock and CScreenOutputLock.

#include "sysdeck/Sync.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using sysdeck_test::BoxRecorder;
using sysdeck_test::BoxText;

namespace {

struct CursorQ {
    using Lock = CCursorQLock;
    using Other = CScreenOutputLock;
    static constexpr const char* lockedTwice = "Locking CursorQ that WAS LOCKED\n";
    static constexpr const char* timeout = "Locking CursorQ: timeout 30 sec.\n";
    static constexpr const char* notLocked = "Unlocking CursorQ that WAS UNLOCKED\n";
};

struct ScreenOutput {
    using Lock = CScreenOutputLock;
    using Other = CCursorQLock;
    static constexpr const char* lockedTwice = "Locking ScreenOutput that WAS LOCKED\n";
    static constexpr const char* timeout = "Locking ScreenOutput: timeout 30 sec.\n";
    static constexpr const char* notLocked = "Unlocking ScreenOutput that WAS NOT LOCKED\n";
};

template <class Kind>
class NamedLock : public ::testing::Test {
protected:
    void SetUp() override { saved_ = SetNamedLockTimeout(1000); }
    void TearDown() override { SetNamedLockTimeout(saved_); }

    // Whether another thread takes the section (it leaves again at once).
    // A section held elsewhere makes it report the time-out after the
    // bound and wait on; it is then left blocked: the test has failed.
    template <class L>
    bool otherThreadTakes()
    {
        const size_t before = box.messages().size();
        auto done = std::make_shared<Notification>(0, 1, nullptr);
        std::thread other([done] {
            L lock;
            lock.Lock();
            lock.Unlock();
            done->SetEvent();
        });
        for (;;) {
            if (done->GetState()) {
                other.join();
                return box.messages().size() == before;
            }
            if (box.messages().size() > before) {
                other.detach();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    BoxRecorder box;
    unsigned long saved_ = 0;
};

using Kinds = ::testing::Types<CursorQ, ScreenOutput>;
TYPED_TEST_SUITE(NamedLock, Kinds);

TYPED_TEST(NamedLock, PlainUseReportsNothing)
{
    {
        typename TypeParam::Lock lock;
        lock.Lock();
        lock.Unlock();
        lock.Lock();
    }  // the destructor leaves
    EXPECT_TRUE(this->template otherThreadTakes<typename TypeParam::Lock>());
    EXPECT_TRUE(this->box.messages().empty());
}

TYPED_TEST(NamedLock, LockingTwiceReportsAndEntersAgain)
{
    {
        typename TypeParam::Lock lock;
        lock.Lock();
        lock.Lock();
        ASSERT_EQ(this->box.messages(), std::vector<std::string>{BoxText(TypeParam::lockedTwice)});
        // Both entries count: two unlocks, no report.
        lock.Unlock();
        lock.Unlock();
        lock.Lock();
        lock.Lock();
    }  // the destructor leaves the section twice
    EXPECT_TRUE(this->template otherThreadTakes<typename TypeParam::Lock>());
    EXPECT_EQ(this->box.messages().size(), 2u);
}

TYPED_TEST(NamedLock, UnlockingWhileNotHoldingReports)
{
    typename TypeParam::Lock lock;
    lock.Unlock();
    EXPECT_EQ(this->box.messages(), std::vector<std::string>{BoxText(TypeParam::notLocked)});
    lock.Lock();
    lock.Unlock();
    EXPECT_EQ(this->box.messages().size(), 1u);
    EXPECT_TRUE(this->template otherThreadTakes<typename TypeParam::Lock>());
}

TYPED_TEST(NamedLock, TimeOutReportsAndWaitsOn)
{
    SetNamedLockTimeout(30);
    std::atomic<bool> released{false};
    Notification held(0, 1, nullptr);
    std::thread holder([&] {
        typename TypeParam::Lock lock;
        lock.Lock();
        held.SetEvent();
        // Let go once the waiting thread has reported the time-out.
        EXPECT_TRUE(this->box.waitFor(1));
        released = true;
    });
    SingleLock waitHeld(&held, 1);
    {
        typename TypeParam::Lock lock;
        lock.Lock();
        EXPECT_TRUE(released);
        EXPECT_EQ(this->box.messages(), std::vector<std::string>{BoxText(TypeParam::timeout)});
        lock.Unlock();
    }
    holder.join();
    EXPECT_EQ(this->box.messages().size(), 1u);
}

TYPED_TEST(NamedLock, SameThreadEntersThroughTwoLocks)
{
    typename TypeParam::Lock a, b;
    a.Lock();
    b.Lock();  // the section is recursive; neither lock was misused
    b.Unlock();
    a.Unlock();
    EXPECT_TRUE(this->box.messages().empty());
}

TYPED_TEST(NamedLock, TheTwoSectionsAreSeparate)
{
    typename TypeParam::Lock lock;
    lock.Lock();
    EXPECT_TRUE(this->template otherThreadTakes<typename TypeParam::Other>());
    EXPECT_TRUE(this->box.messages().empty());
}

}  // namespace
