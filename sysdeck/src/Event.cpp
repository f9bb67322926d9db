#include "sysdeck/Sync.h"
#include "Event.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

#include <unistd.h>

void PokeEventFd(int fd)
{
    const uint64_t one = 1;
    // Non-blocking; the counter cannot realistically fill up, and a full
    // counter is readable anyway.
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void DrainEventFd(int fd)
{
    uint64_t value;
    while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

void SysEvent::notifyLocked()
{
    changed_.notify_all();
    for (int fd : fds_)
        PokeEventFd(fd);
}

void SysEvent::set()
{
    std::lock_guard<std::mutex> hold(mutex_);
    signalled_ = true;
    notifyLocked();
}

void SysEvent::reset()
{
    std::lock_guard<std::mutex> hold(mutex_);
    signalled_ = false;
}

bool SysEvent::wait(const Clock::time_point* deadline)
{
    std::unique_lock<std::mutex> hold(mutex_);
    if (deadline) {
        if (!changed_.wait_until(hold, *deadline, [this] { return signalled_; }))
            return false;
    } else {
        changed_.wait(hold, [this] { return signalled_; });
    }
    takeLocked();
    return true;
}

bool SysEvent::tryTake()
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (!signalled_)
        return false;
    takeLocked();
    return true;
}

bool SysEvent::isSignalled()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return signalled_;
}

void SysEvent::attach(int fd)
{
    std::lock_guard<std::mutex> hold(mutex_);
    fds_.push_back(fd);
    if (signalled_)
        PokeEventFd(fd);
}

void SysEvent::detach(int fd)
{
    std::lock_guard<std::mutex> hold(mutex_);
    auto it = std::find(fds_.begin(), fds_.end(), fd);
    if (it != fds_.end())
        fds_.erase(it);
}

// ---- Notification ----------------------------------------------------------

Notification::Notification(int initiallySignalled, int manualReset, const char* /*name*/)
    : event_(new (std::nothrow) SysEvent(initiallySignalled != 0, manualReset != 0))
{
}

Notification::~Notification()
{
    delete event_;
}

Notification* Notification::MakeNotification()
{
    Notification* n = new (std::nothrow) Notification(0, 1, nullptr);
    if (n && !n->event_) {
        delete n;
        n = nullptr;
    }
    return n;
}

SysEvent* Notification::GetCEvent() const
{
    return event_;
}

int Notification::SetEvent()
{
    if (!event_)
        return 0;
    event_->set();
    return 1;
}

int Notification::ResetEvent()
{
    if (!event_)
        return 0;
    event_->reset();
    return 1;
}

int Notification::GetState()
{
    return event_ && event_->tryTake() ? 1 : 0;
}

void Notification::Set()
{
    if (event_)
        event_->set();
}

void Notification::Reset()
{
    if (event_)
        event_->reset();
}
