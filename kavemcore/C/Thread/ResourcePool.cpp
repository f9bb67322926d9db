#include "C/Thread/ResourcePool.h"

#include "sysdeck/Sync.h"
#include "glue_vc/Clock.h"

#include <algorithm>
#include <cmath>
#include <mutex>

// ---- EngineEvent -----------------------------------------------------------------

struct EngineEvent::Event {
    std::mutex mutex;
    bool signalled;
    bool manualReset;
};

EngineEvent::EngineEvent(int initiallySignalled, int manualReset, const char*)
    : event_(new Event{{}, initiallySignalled != 0, manualReset != 0})
{
}

EngineEvent::~EngineEvent() = default;

int EngineEvent::set()
{
    if (!event_)
        return 0;
    std::lock_guard<std::mutex> hold(event_->mutex);
    event_->signalled = true;
    return 1;
}

int EngineEvent::reset()
{
    if (!event_)
        return 0;
    std::lock_guard<std::mutex> hold(event_->mutex);
    event_->signalled = false;
    return 1;
}

void EngineEvent::destroy()
{
    event_.reset();
}

// ---- ResourcePool ----------------------------------------------------------------

ResourcePool::ResourcePool(int capacity) : capacity_(capacity), inUse_(0) {}

ResourcePool::~ResourcePool() = default;

int ResourcePool::acquire(int amount, long timeout, double* waitedSeconds)
{
    const double begin = GetMicroseconds();
    MutexLock hold(&mutex_, 1);
    bool granted = inUse_ + amount <= capacity_;
    if (!granted && amount <= capacity_) {
        Notification event(0, 0, nullptr);
        Waiter waiter{amount, &event};
        waiters_.push_back(&waiter);
        for (;;) {
            event.ResetEvent();
            hold.unlock();
            bool spent = false;
            unsigned long wait = MutexLock::kNoLimit;
            if (timeout >= 0) {
                const double left = static_cast<double>(timeout) * 1000.0 - (GetMicroseconds() - begin);
                if (left > 0)
                    wait = static_cast<unsigned long>(std::ceil(left / 1000.0));
                else
                    spent = true;
            }
            if (!spent) {
                SingleLock woken(&event, 0);
                woken.Lock(static_cast<unsigned int>(wait));
            }
            hold.lock(MutexLock::kNoLimit);
            if (inUse_ + amount <= capacity_) {
                granted = true;
                break;
            }
            if (spent)
                break;
        }
        waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &waiter));
    }
    if (!granted)
        return 0;
    inUse_ += amount;
    if (waitedSeconds)
        *waitedSeconds = (GetMicroseconds() - begin) * 1e-6;
    return amount;
}

void ResourcePool::release(int amount)
{
    MutexLock hold(&mutex_, 1);
    inUse_ -= amount;
    for (Waiter* waiter : waiters_)
        if (inUse_ + waiter->amount <= capacity_)
            waiter->event->SetEvent();
}

// ---- ResourceLock ----------------------------------------------------------------

ResourceLock::ResourceLock(ResourcePool* pool, int amount, int acquireNow) : held_(0), amount_(amount), pool_(pool)
{
    if (acquireNow)
        acquire(-1, nullptr);
}

ResourceLock::~ResourceLock()
{
    if (held_)
        pool_->release(amount_);
}

int ResourceLock::acquire(long timeout, double* waitedSeconds)
{
    if (held_ || !pool_ || amount_ == 0)
        return amount_ + 1;
    if (!pool_->acquire(amount_, timeout, waitedSeconds))
        return 0;
    held_ = 1;
    return amount_ + 1;
}

int ResourceLock::reset(ResourcePool* pool, int amount, long timeout, double* waitedSeconds)
{
    if (held_) {
        pool_->release(amount_);
        held_ = 0;
    }
    pool_ = pool;
    amount_ = amount;
    return acquire(timeout, waitedSeconds);
}
