/*
 * Implements events that threads can set and wait for, singly or several at once. A single wait
 * sleeps on the event's condition variable, while an EventWaitSet attaches one eventfd to all its
 * events and polls that. The descriptor only says that something may have changed; the state under
 * each event's mutex decides, so the set tests again after every wake-up.
 */
#include "platform/Event.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>

#include <unistd.h>

void PokeEventFd(int fd)
{
    const uint64_t one = 1;
    // Non-blocking; the counter cannot realistically fill up, and a full
    // counter is readable anyway.
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// One read takes the whole count. On a non-blocking descriptor whose counter is already 0 the read
// fails with EAGAIN, which ends the loop.
void DrainEventFd(int fd)
{
    uint64_t value;
    while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

// The caller holds mutex_, which also guards fds_. Once detach has returned, no signal writes to
// that descriptor, so its owner can close it.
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
    // Test and take happen under one lock, so one set of an automatic-reset event lets a single
    // waiter through.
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
    // A signal given before attaching would otherwise leave the new descriptor unreadable.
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


EventWaitSet::EventWaitSet(SysEvent* const* events, int n) : events_(events, events + n)
{
    // The distinct list is for attaching and locking: a repeated event would lock its mutex twice,
    // and two sets locking in different orders could block each other. events_ keeps the caller's
    // order and repeats for WaitAny's index.
    order_ = events_;
    std::sort(order_.begin(), order_.end());
    order_.erase(std::unique(order_.begin(), order_.end()), order_.end());
    fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ >= 0)
        for (SysEvent* e : order_)
            e->attach(fd_);
}

EventWaitSet::~EventWaitSet()
{
    if (fd_ < 0)
        return;
    for (SysEvent* e : order_)
        e->detach(fd_);
    ::close(fd_);
}

void EventWaitSet::drain()
{
    if (fd_ >= 0)
        DrainEventFd(fd_);
}

void EventWaitSet::sleep()
{
    if (fd_ < 0) {
        // Without an eventfd the waits fall back to testing the events about every millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    pollfd p{fd_, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

int EventWaitSet::WaitAny()
{
    for (;;) {
        // Drain comes before the test. A set that arrives after the test leaves the descriptor
        // readable and the sleep ends at once; draining after the test could swallow it.
        drain();
        for (size_t i = 0; i < events_.size(); ++i)
            if (events_[i]->tryTake())
                return int(i);
        sleep();
    }
}

void EventWaitSet::WaitAll()
{
    for (;;) {
        drain();
        {
            // All mutexes are held from the test to the take, so no other thread can take one of
            // the events in between. The scope ends before sleep, since set needs these mutexes.
            std::vector<std::unique_lock<std::mutex>> held;
            held.reserve(order_.size());
            for (SysEvent* e : order_)
                held.emplace_back(e->mutex());
            bool all = true;
            for (SysEvent* e : order_)
                all = all && e->isSignalledLocked();
            if (all) {
                for (SysEvent* e : order_)
                    e->takeLocked();
                return;
            }
        }
        sleep();
    }
}

int WaitAnyEvent(SysEvent* const* events, int n)
{
    return EventWaitSet(events, n).WaitAny();
}

void WaitAllEvents(SysEvent* const* events, int n)
{
    EventWaitSet(events, n).WaitAll();
}
