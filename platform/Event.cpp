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


namespace {

// An eventfd attached to a set of events for the length of one wait.
class WaitDescriptor {
public:
    WaitDescriptor(SysEvent* const* events, int n) : events_(events), n_(n)
    {
        fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (fd_ >= 0)
            for (int i = 0; i < n_; ++i)
                events_[i]->attach(fd_);
    }
    ~WaitDescriptor()
    {
        if (fd_ < 0)
            return;
        for (int i = 0; i < n_; ++i)
            events_[i]->detach(fd_);
        ::close(fd_);
    }
    WaitDescriptor(const WaitDescriptor&) = delete;
    WaitDescriptor& operator=(const WaitDescriptor&) = delete;

    // Clears the descriptor before a look at the events.
    void Drain() { if (fd_ >= 0) DrainEventFd(fd_); }
    // Sleeps until an event is set after the last Drain (or briefly when
    // no descriptor could be made).
    void Sleep()
    {
        if (fd_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        pollfd p{fd_, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
    }

private:
    SysEvent* const* events_;
    int n_;
    int fd_ = -1;
};

}  // namespace

int WaitAnyEvent(SysEvent* const* events, int n)
{
    WaitDescriptor wait(events, n);
    for (;;) {
        wait.Drain();
        for (int i = 0; i < n; ++i)
            if (events[i]->tryTake())
                return i;
        wait.Sleep();
    }
}

void WaitAllEvents(SysEvent* const* events, int n)
{
    std::vector<SysEvent*> order(events, events + n);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    WaitDescriptor wait(events, n);
    for (;;) {
        wait.Drain();
        {
            std::vector<std::unique_lock<std::mutex>> held;
            held.reserve(order.size());
            for (SysEvent* e : order)
                held.emplace_back(e->mutex());
            bool all = true;
            for (SysEvent* e : order)
                all = all && e->isSignalledLocked();
            if (all) {
                for (SysEvent* e : order)
                    e->takeLocked();
                return;
            }
        }
        wait.Sleep();
    }
}
