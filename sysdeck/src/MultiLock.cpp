#include "sysdeck/Sync.h"
#include "platform/Event.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>
#include <new>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

struct HostInput {
    int descriptor = -1;
    HostInputCheck check = nullptr;
    void* context = nullptr;
};

thread_local HostInput tHostInput;

bool HostHasInput(const HostInput& host, unsigned long wakeMask)
{
    if (host.check && host.check(wakeMask, host.context))
        return true;
    if (host.descriptor < 0)
        return false;
    pollfd p{host.descriptor, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && p.revents != 0;
}

class EventMultiLock final : public MultiLock {
public:
    EventMultiLock(std::vector<SysEvent*> events, int fd, bool withInput, unsigned long wakeMask)
            : events_(std::move(events)), fd_(fd), withInput_(withInput), wakeMask_(wakeMask)
    {
        // Each event once, in address order: the order in which a wait on
        // all of them locks their mutexes.
        distinct_ = events_;
        std::sort(distinct_.begin(), distinct_.end());
        distinct_.erase(std::unique(distinct_.begin(), distinct_.end()), distinct_.end());
        size_t attached = 0;
        try {
            for (; attached < distinct_.size(); ++attached)
                distinct_[attached]->attach(fd_);
        } catch (...) {
            while (attached > 0)
                distinct_[--attached]->detach(fd_);
            throw;
        }
    }

    ~EventMultiLock() override
    {
        for (SysEvent* e : distinct_)
            e->detach(fd_);
        ::close(fd_);
    }

    unsigned int Lock(unsigned long timeout, int waitAll) override;
    int GetWaitDescriptor() const override { return fd_; }

private:
    int takeAny();
    bool takeAll();
    // Keeps the descriptor readable while an event is still signalled.
    unsigned int leave(unsigned int result);

    std::vector<SysEvent*> events_;
    std::vector<SysEvent*> distinct_;
    int fd_;
    bool withInput_;
    unsigned long wakeMask_;
};

int EventMultiLock::takeAny()
{
    for (size_t i = 0; i < events_.size(); ++i)
        if (events_[i]->tryTake())
            return static_cast<int>(i);
    return -1;
}

bool EventMultiLock::takeAll()
{
    std::vector<std::unique_lock<std::mutex>> held;
    held.reserve(distinct_.size());
    for (SysEvent* e : distinct_)
        held.emplace_back(e->mutex());
    for (SysEvent* e : distinct_)
        if (!e->isSignalledLocked())
            return false;
    for (SysEvent* e : distinct_)
        e->takeLocked();
    return true;
}

unsigned int EventMultiLock::leave(unsigned int result)
{
    for (SysEvent* e : distinct_) {
        if (e->isSignalled()) {
            PokeEventFd(fd_);
            break;
        }
    }
    return result;
}

unsigned int EventMultiLock::Lock(unsigned long timeout, int waitAll)
{
    using Clock = std::chrono::steady_clock;
    const bool forever = timeout >= WAIT_INFINITE;
    const Clock::time_point deadline =
        forever ? Clock::time_point::max() : Clock::now() + std::chrono::microseconds(ScaledWaitMicros(timeout));
    const unsigned int n = static_cast<unsigned int>(events_.size());

    HostInput host;
    if (withInput_ && wakeMask_ != 0)
        host = tHostInput;
    const bool hasHost = host.check || host.descriptor >= 0;

    for (;;) {
        if (hasHost && HostHasInput(host, wakeMask_))
            return leave(FirstEvent + n);

        // Drain before looking, so that a signal after the look still
        // leaves the descriptor readable for the poll below.
        DrainEventFd(fd_);
        if (waitAll) {
            if (takeAll())
                return leave(FirstEvent);
        } else {
            const int i = takeAny();
            if (i >= 0)
                return leave(FirstEvent + static_cast<unsigned int>(i));
        }

        int ms = -1;
        if (!forever) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return leave(TimedOut);
            ms = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }

        pollfd p[2] = {{fd_, POLLIN, 0}, {host.descriptor, POLLIN, 0}};
        const nfds_t count = host.descriptor >= 0 ? 2 : 1;
        const int r = ::poll(p, count, ms);
        if (r < 0 && errno != EINTR)
            return leave(WaitFailed);
        if (r > 0 && count == 2 && p[1].revents != 0)
            return leave(FirstEvent + n);
    }
}

MultiLock* Make(Notification** list, int n, bool withInput, unsigned long wakeMask)
{
    if (n < 0 || (n > 0 && !list))
        return nullptr;
    std::vector<SysEvent*> events;
    try {
        events.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        SysEvent* e = list[i] ? list[i]->GetCEvent() : nullptr;
        if (!e)
            return nullptr;
        events.push_back(e);
    }
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    try {
        return new EventMultiLock(std::move(events), fd, withInput, wakeMask);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return nullptr;
    }
}

}  // namespace

MultiLock::~MultiLock() = default;

MultiLock* MultiLock::MakeMultiLock(Notification** list, int n) { return Make(list, n, false, 0); }

MultiLock* MultiLock::MakeWithMsg(Notification** list, int n, unsigned long wakeMask)
{
    return Make(list, n, true, wakeMask);
}

void MultiLock::Destroy(MultiLock* lock) { delete lock; }

void SetHostInput(int descriptor, HostInputCheck check, void* context)
{
    tHostInput = HostInput{descriptor, check, context};
}
