/*
 * Queues messages to the registered main window and lets other threads sleep until work on the GUI
 * thread is finished. One mutex guards the window pointer, a second one the waiting; a waiter
 * takes the window mutex while holding the wait mutex, so the reverse nesting must never occur.
 */
#include "viewer/automation/HostMessages.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

wxDEFINE_EVENT(EVT_HOST_MESSAGE, HostMessageEvent);

namespace {

std::mutex gWindowMutex;
wxEvtHandler* gMainWindow = nullptr;

std::mutex gWaitMutex;
std::condition_variable gWaitChanged;

}  // namespace

HostMessageEvent::HostMessageEvent(int message, uintptr_t wParam, intptr_t lParam, HostMessageRelease release)
    : wxEvent(0, EVT_HOST_MESSAGE), message_(message), wParam_(wParam), lParam_(lParam), release_(release)
{
}

HostMessageEvent::~HostMessageEvent()
{
    if (release_)
        release_(message_, wParam_, lParam_);
}

void SetMainWindow(wxEvtHandler* window)
{
    {
        std::lock_guard<std::mutex> lock(gWindowMutex);
        gMainWindow = window;
    }
    // Called after gWindowMutex is released, since taking gWaitMutex under it could deadlock with
    // a waiter.
    NotifyGuiWaiters();
}

// The empty lock makes the caller wait until a waiter that has just tested its condition is really
// asleep; without it the wake-up could be lost. For that reason finished() must not call this
// function.
void NotifyGuiWaiters()
{
    { std::lock_guard<std::mutex> lock(gWaitMutex); }
    gWaitChanged.notify_all();
}

bool WaitOnGuiThread(wxEvtHandler* window, const std::function<bool()>& finished, long timeoutMs)
{
    std::unique_lock<std::mutex> lock(gWaitMutex);
    const auto over = [&] { return finished() || GetMainWindow() != window; };
    if (timeoutMs < 0)
        gWaitChanged.wait(lock, over);
    else
        gWaitChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), over);
    return finished();
}

wxEvtHandler* GetMainWindow()
{
    std::lock_guard<std::mutex> lock(gWindowMutex);
    return gMainWindow;
}

bool PostWindowMessage(wxEvtHandler* window, int message, uintptr_t wParam, intptr_t lParam,
                       HostMessageRelease release)
{
    // Held while queueing, so the window cannot go in between.
    std::lock_guard<std::mutex> lock(gWindowMutex);
    // On false no event was made, so release is not called and the payload stays with the caller.
    if (!window || window != gMainWindow)
        return false;
    window->QueueEvent(new HostMessageEvent(message, wParam, lParam, release));
    return true;
}

bool PostMainWindowMessage(int message, uintptr_t wParam, intptr_t lParam, HostMessageRelease release)
{
    return PostWindowMessage(GetMainWindow(), message, wParam, lParam, release);
}
