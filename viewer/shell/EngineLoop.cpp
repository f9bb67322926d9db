/*
 * Joins two main loops by giving each a descriptor of the other to wait on. Attach hands the
 * engine an epoll set with a check callback and adds a GLib source on the engine's wait
 * descriptor. When that source fires, RunEngine runs the engine once, and each check made through
 * the callback rebuilds the epoll set and the timer from GLib's current sources. Detach withdraws
 * both links and leaves the object ready for another Attach.
 */
#include "viewer/shell/EngineLoop.h"

#include "mainlib/MainLoop.h"

#include <glib-unix.h>
#include <glib.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <map>
#include <vector>

// The engine's descriptor is watched below every GUI source, the GUI
// toolkit's idle work included: the engine gets the GUI thread only when
// the GUI loop has nothing else to dispatch.
constexpr int ENGINE_WATCH_PRIORITY = G_PRIORITY_LOW + 10;

struct EngineLoop::Impl {
    int epoll = -1;
    int timer = -1;
    // The descriptor engineSource was made for; negative when there is none to watch.
    int engineFd = -1;
    guint engineSource = 0;
    std::map<int, uint32_t> watched;  // descriptor -> epoll events
    // Kept between refreshes to save allocations. It only grows, so the count from the latest
    // query, not size(), says how many records are valid.
    std::vector<GPollFD> fds;
    long runs = 0;
    bool running = false;

    static gboolean EngineReadable(gint, GIOCondition, gpointer data)
    {
        static_cast<Impl*>(data)->RunEngine();
        return G_SOURCE_CONTINUE;
    }

    void StopWatching()
    {
        if (engineSource)
            g_source_remove(engineSource);
        engineSource = 0;
    }

    void RunEngine()
    {
        // A nested call returns at once, so runOnce is not re-entered through here and runs counts
        // outer entries only.
        if (running)
            return;
        running = true;
        ++runs;
        Kavem::MessageLoop::runOnce();
        running = false;
        WatchEngine();
    }

    // The engine's descriptor can change after an error: watch the current one.
    void WatchEngine()
    {
        const int fd = Kavem::MessageLoop::getWaitDescriptor();
        if (fd == engineFd)
            return;
        StopWatching();
        engineFd = fd;
        if (fd >= 0)
            engineSource = g_unix_fd_add_full(ENGINE_WATCH_PRIORITY, fd, G_IO_IN, &EngineReadable, this, nullptr);
    }

    // Error and hang-up need no bit here: epoll reports them for every descriptor it holds, even
    // one added with 0 events.
    static uint32_t EpollEvents(gushort events)
    {
        uint32_t out = 0;
        if (events & G_IO_IN)
            out |= EPOLLIN;
        if (events & G_IO_PRI)
            out |= EPOLLPRI;
        if (events & G_IO_OUT)
            out |= EPOLLOUT;
        return out;
    }

    // GLib's current sources into the epoll set and the timer; answers
    // whether GLib has a source ready now.
    bool Refresh()
    {
        GMainContext* context = g_main_context_default();
        if (!g_main_context_acquire(context))
            return true;  // another thread runs the GUI context: do not block it
        gint priority = 0;
        const bool preparedReady = g_main_context_prepare(context, &priority);
        gint timeout = -1;
        // The query returns the number of records it needs, even beyond the room given. With an
        // empty vector and 5 descriptors it returns 5, the vector grows to 5 and the second query
        // fills it.
        gint n = g_main_context_query(context, priority, &timeout, fds.data(), static_cast<gint>(fds.size()));
        if (n > static_cast<gint>(fds.size())) {
            fds.resize(static_cast<size_t>(n));
            n = g_main_context_query(context, priority, &timeout, fds.data(), n);
        }
        // The engine's own descriptor is no input of the GUI loop.
        for (gint i = 0; i < n; ++i) {
            fds[static_cast<size_t>(i)].revents = 0;
            // With events at 0 the descriptor is also left out of the wanted set below; otherwise
            // the engine's own readiness would wake it as GUI input.
            if (fds[static_cast<size_t>(i)].fd == engineFd)
                fds[static_cast<size_t>(i)].events = 0;
        }
        // A time-out of 0 only samples the descriptors; the sleeping is left to the engine.
        g_poll(fds.data(), static_cast<guint>(n), 0);
        // The check stands first so that it runs even when prepare already found a source ready:
        // GLib expects prepare, query and check in turn. Nothing is dispatched here.
        const bool ready = g_main_context_check(context, priority, fds.data(), n) || preparedReady;
        g_main_context_release(context);

        std::map<int, uint32_t> wanted;
        // Several sources may share a descriptor, which epoll holds only once, so their events are
        // merged: G_IO_IN and G_IO_OUT give EPOLLIN | EPOLLOUT.
        for (gint i = 0; i < n; ++i)
            if (fds[static_cast<size_t>(i)].events)
                wanted[fds[static_cast<size_t>(i)].fd] |= EpollEvents(fds[static_cast<size_t>(i)].events);
        for (auto it = watched.begin(); it != watched.end();) {
            if (!wanted.count(it->first)) {
                epoll_ctl(epoll, EPOLL_CTL_DEL, it->first, nullptr);
                it = watched.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [fd, events] : wanted) {
            epoll_event ev{};
            ev.events = events;
            ev.data.fd = fd;
            auto it = watched.find(fd);
            if (it == watched.end()) {
                // Recorded only on success, so a refused descriptor is tried again at the next
                // refresh.
                if (epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev) == 0)
                    watched[fd] = events;
            } else if (it->second != events) {
                epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &ev);
                it->second = events;
            }
        }
        // A zeroed value disarms the timer, which is right for a time-out of -1. 1500 ms becomes 1
        // s and 500000000 ns; 0 must become 1 ns, or it would disarm too.
        itimerspec due{};
        if (timeout >= 0) {
            due.it_value.tv_sec = timeout / 1000;
            due.it_value.tv_nsec = (timeout % 1000) * 1000000L;
            if (timeout == 0)
                due.it_value.tv_nsec = 1;  // due now
        }
        // Setting the timer also clears an expiry nobody has read, so it stops being readable
        // without a read.
        timerfd_settime(timer, 0, &due, nullptr);
        return ready || timeout == 0;
    }

    static int Check(unsigned long, void* context) { return static_cast<Impl*>(context)->Refresh() ? 1 : 0; }
};

EngineLoop::EngineLoop() : impl_(std::make_unique<Impl>()) {}

EngineLoop::~EngineLoop()
{
    Detach();
}

bool EngineLoop::Attach()
{
    Impl& d = *impl_;
    if (d.epoll >= 0)
        return true;
    d.epoll = epoll_create1(EPOLL_CLOEXEC);
    d.timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (d.epoll < 0 || d.timer < 0) {
        Detach();
        return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = d.timer;
    // The timer is not entered in watched, so the removal pass in Refresh leaves it in the set.
    epoll_ctl(d.epoll, EPOLL_CTL_ADD, d.timer, &ev);
    Kavem::MessageLoop::setHostInput(d.epoll, &Impl::Check, &d);
    d.WatchEngine();
    return d.engineFd >= 0;
}

void EngineLoop::Detach()
{
    Impl& d = *impl_;
    if (d.epoll < 0 && d.timer < 0)
        return;
    // The engine holds the epoll descriptor and a raw pointer to the Impl, so it must let go
    // before either goes away.
    Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
    d.StopWatching();
    // Without this reset the next Attach could find the same descriptor, take WatchEngine's early
    // return and add no source.
    d.engineFd = -1;
    // Closing the epoll descriptor drops its registrations; stale entries here would keep Refresh
    // from adding them to a new set.
    d.watched.clear();
    if (d.epoll >= 0)
        close(d.epoll);
    if (d.timer >= 0)
        close(d.timer);
    d.epoll = d.timer = -1;
}

void EngineLoop::RunEngine()
{
    impl_->RunEngine();
}

long EngineLoop::RunCount() const
{
    return impl_->runs;
}
