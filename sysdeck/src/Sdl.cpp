#include "Sdl.h"
#include "platform/Event.h"
#include "sysdeck/Sync.h"

#include <SDL_syswm.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

struct InputSource {
    int epollFd = -1;
    int wakeFd = -1;
    int displayFd = -1;
    Uint32 firstEvent = 0;  // our two registered SDL event types
};

// Guarded by SdlLock().
InputSource gSource;

// Any pending event counts, whatever the wait's mask (the engine waits for
// all kinds of input).
int PendingCheck(unsigned long /*wakeMask*/, void* /*context*/)
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (gSource.wakeFd >= 0)
        DrainEventFd(gSource.wakeFd);
    // Moves what the display library has read into SDL's queue.
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ? 1 : 0;
}

}  // namespace

std::recursive_mutex& SdlLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

bool InitSdl(Uint32 flags)
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return SDL_InitSubSystem(flags) == 0;
}

void QuitSdl()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (gSource.displayFd >= 0 && gSource.epollFd >= 0)
        ::epoll_ctl(gSource.epollFd, EPOLL_CTL_DEL, gSource.displayFd, nullptr);
    gSource.displayFd = -1;
    if (gSource.wakeFd >= 0)
        DrainEventFd(gSource.wakeFd);
    SDL_Quit();
}

bool EnsureEvents()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (!SDL_WasInit(SDL_INIT_EVENTS) && !InitSdl(SDL_INIT_EVENTS))
        return false;
    if (gSource.firstEvent == 0) {
        const Uint32 first = SDL_RegisterEvents(2);
        if (first == static_cast<Uint32>(-1))
            return false;
        gSource.firstEvent = first;
    }
    if (gSource.epollFd < 0) {
        const int ep = ::epoll_create1(EPOLL_CLOEXEC);
        const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = wake;
        if (ep < 0 || wake < 0 || ::epoll_ctl(ep, EPOLL_CTL_ADD, wake, &ev) != 0) {
            if (ep >= 0)
                ::close(ep);
            if (wake >= 0)
                ::close(wake);
            return false;
        }
        gSource.epollFd = ep;
        gSource.wakeFd = wake;
    }
    return true;
}

void WatchDisplay(SDL_Window* window)
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (gSource.epollFd < 0 || !window)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    const int fd = ConnectionNumber(info.info.x11.display);
    if (fd == gSource.displayFd)
        return;
    if (gSource.displayFd >= 0)
        ::epoll_ctl(gSource.epollFd, EPOLL_CTL_DEL, gSource.displayFd, nullptr);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    gSource.displayFd = ::epoll_ctl(gSource.epollFd, EPOLL_CTL_ADD, fd, &ev) == 0 ? fd : -1;
}

void RegisterWindowInput()
{
    int fd;
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        fd = gSource.epollFd;
    }
    SetHostInput(fd, &PendingCheck, nullptr);
}

int WindowInputFd()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    return gSource.epollFd;
}

bool WindowInputWaiting()
{
    return PendingCheck(255, nullptr) != 0;
}

bool WaitForWindowInput(int ms)
{
    int fd;
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        fd = gSource.epollFd;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        if (PendingCheck(255, nullptr))
            return true;
        int wait = -1;
        if (ms >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            wait = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        if (fd < 0)
            return false;  // SDL's events never started: nothing can arrive
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR)
            return false;
    }
}

void PostWindowMessage(WindowMessage message)
{
    Uint32 type;
    int wake;
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        type = gSource.firstEvent;
        wake = gSource.wakeFd;
    }
    if (type == 0)
        return;
    SDL_Event event{};
    event.type = type;
    event.user.code = static_cast<Sint32>(message);
    SDL_PushEvent(&event);
    // After the push: a wait that drained the wake-up before this sees the
    // event in the queue, one that drains it after sees both.
    if (wake >= 0)
        PokeEventFd(wake);
}

bool IsWindowMessage(const SDL_Event& event, WindowMessage* message)
{
    Uint32 type;
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        type = gSource.firstEvent;
    }
    if (type == 0 || event.type != type)
        return false;
    *message = static_cast<WindowMessage>(event.user.code);
    return true;
}
