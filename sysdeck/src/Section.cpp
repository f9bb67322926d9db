#include "sysdeck/Assert.h"
#include "sysdeck/Sync.h"
#include "platform/Event.h"
#include "Section.h"

#include <atomic>
#include <chrono>
#include <new>

// ---- CriticalSection -------------------------------------------------------

// The owner is this thread only when this thread set it and holds the
// section: it enters again without the mutex.
void CriticalSection::Impl::enter()
{
    const std::thread::id self = std::this_thread::get_id();
    if (owner.load(std::memory_order_relaxed) == self) {
        count.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::unique_lock<std::mutex> hold(mutex);
    freed.wait(hold, [this] { return count.load(std::memory_order_relaxed) == 0; });
    owner.store(self, std::memory_order_relaxed);
    count.store(1, std::memory_order_relaxed);
}

bool CriticalSection::Impl::enterWithin(unsigned long ms)
{
    if (ms >= WAIT_INFINITE) {
        enter();
        return true;
    }
    const std::thread::id self = std::this_thread::get_id();
    if (owner.load(std::memory_order_relaxed) == self) {
        count.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    std::unique_lock<std::mutex> hold(mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!freed.wait_until(hold, deadline, [this] { return count.load(std::memory_order_relaxed) == 0; }))
        return false;
    owner.store(self, std::memory_order_relaxed);
    count.store(1, std::memory_order_relaxed);
    return true;
}

// The waiter is woken under the mutex: a thread that enters as soon as the
// mutex is free may leave and delete the section at once, which must not
// find this thread still inside the notification.
bool CriticalSection::Impl::leave()
{
    if (owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return false;
    // An inner entry: the section stays held.
    if (count.load(std::memory_order_relaxed) > 1) {
        count.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }
    std::lock_guard<std::mutex> hold(mutex);
    count.store(0, std::memory_order_relaxed);
    owner.store(std::thread::id(), std::memory_order_relaxed);
    freed.notify_one();
    return true;
}

CriticalSection::CriticalSection() : impl_(new (std::nothrow) Impl) {}

CriticalSection::~CriticalSection() { delete impl_; }

// ---- SingleLock ------------------------------------------------------------

SingleLock::SingleLock(CriticalSection* section, int lockNow) : section_(section), notification_(nullptr), entries_(0)
{
    if (lockNow)
        Lock(static_cast<unsigned int>(WAIT_INFINITE));
}

SingleLock::SingleLock(Notification* notification, int lockNow)
        : section_(nullptr), notification_(notification), entries_(0)
{
    if (lockNow)
        Lock(static_cast<unsigned int>(WAIT_INFINITE));
}

SingleLock::~SingleLock()
{
    while (entries_ > 0)
        Unlock();
}

namespace {
std::atomic<double> gWaitScale{1.0};
}  // namespace

void SetWaitScale(double scale) { gWaitScale.store(scale > 0 && scale < 1e12 ? scale : 1.0); }

double GetWaitScale() { return gWaitScale.load(); }

long long ScaledWaitMicros(unsigned long ms)
{
    const double us = static_cast<double>(ms) * 1000.0 / gWaitScale.load();
    return us > 9e15 ? 9000000000000000ll : static_cast<long long>(us);
}

int SingleLock::Lock(unsigned int timeout)
{
    if (section_) {
        SectionAccess::Impl* impl = SectionAccess::impl(section_);
        if (!impl)
            return 0;
        impl->enter();
        ++entries_;
        return 1;
    }
    SysEvent* event = notification_ ? notification_->GetCEvent() : nullptr;
    if (!event)
        return 0;
    bool got;
    if (timeout == WAIT_INFINITE) {
        got = event->wait(nullptr);
    } else {
        const auto deadline = SysEvent::Clock::now() + std::chrono::microseconds(ScaledWaitMicros(timeout));
        got = event->wait(&deadline);
    }
    if (got)
        entries_ = 1;
    return got ? 1 : 0;
}

int SingleLock::Unlock()
{
    if (entries_ > 0) {
        if (section_)
            SectionAccess::impl(section_)->leave();
        --entries_;
    }
    return 1;
}

int SingleLock::IsLocked() { return entries_ > 0 ? 1 : 0; }

// ---- Named locks -----------------------------------------------------------

namespace {

std::atomic<unsigned long> gNamedLockTimeout{30000};

struct NamedSection {
    CriticalSection section;
    const char* lockedTwice;
    const char* timeout;
    const char* notLocked;
};

NamedSection gCursorQ{{},
                      "Locking CursorQ that WAS LOCKED\n",
                      "Locking CursorQ: timeout 30 sec.\n",
                      "Unlocking CursorQ that WAS UNLOCKED\n"};
NamedSection gScreenOutput{{},
                           "Locking ScreenOutput that WAS LOCKED\n",
                           "Locking ScreenOutput: timeout 30 sec.\n",
                           "Unlocking ScreenOutput that WAS NOT LOCKED\n"};

void LockNamed(NamedSection& named, int& entries)
{
    SectionAccess::Impl* impl = SectionAccess::impl(&named.section);
    if (!impl)
        return;
    if (entries > 0)
        DoAssert(named.lockedTwice);
    if (!impl->enterWithin(gNamedLockTimeout.load())) {
        DoAssert(named.timeout);
        impl->enter();
    }
    ++entries;
}

void UnlockNamed(NamedSection& named, int& entries)
{
    if (entries == 0) {
        DoAssert(named.notLocked);
        return;
    }
    SectionAccess::impl(&named.section)->leave();
    --entries;
}

void ReleaseNamed(NamedSection& named, int& entries)
{
    while (entries > 0) {
        SectionAccess::impl(&named.section)->leave();
        --entries;
    }
}

}  // namespace

unsigned long SetNamedLockTimeout(unsigned long ms) { return gNamedLockTimeout.exchange(ms); }

CCursorQLock::CCursorQLock() : entries_(0) {}
CCursorQLock::~CCursorQLock() { ReleaseNamed(gCursorQ, entries_); }
void CCursorQLock::Lock() { LockNamed(gCursorQ, entries_); }
void CCursorQLock::Unlock() { UnlockNamed(gCursorQ, entries_); }

CScreenOutputLock::CScreenOutputLock() : entries_(0) {}
CScreenOutputLock::~CScreenOutputLock() { ReleaseNamed(gScreenOutput, entries_); }
void CScreenOutputLock::Lock() { LockNamed(gScreenOutput, entries_); }
void CScreenOutputLock::Unlock() { UnlockNamed(gScreenOutput, entries_); }
