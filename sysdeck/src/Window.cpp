#include "sysdeck/Window.h"
#include "MainWindow.h"
#include "ScreenDevice.h"
#include "Sdl.h"
#include "Testing.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<bool> gQuitRequest{false};
std::mutex gQuitMutex;
Notification* gQuitNotification = nullptr;

}  // namespace

bool QuitRequested()
{
    return gQuitRequest;
}

int ProcessNextWinMessage()
{
    {
        std::lock_guard<std::mutex> hold(gQuitMutex);
        if (gQuitNotification && gQuitNotification->GetState())
            gQuitRequest = true;
    }
    return GetScreenDevice()->TakeRedrawRequest();
}

void SetGraphicsNotification(Notification* notification)
{
    std::lock_guard<std::mutex> hold(gQuitMutex);
    gQuitNotification = notification;
}

int PumpWindowMessages(unsigned long timeout)
{
    if (!EnsureEvents())
        return 1;
    const int ms = timeout >= WAIT_INFINITE ? -1 : (timeout > INT_MAX ? INT_MAX : static_cast<int>(timeout));
    // The wait moves what the display has sent into SDL's queue.
    WaitForWindowInput(ms);
    // Also takes what the handlers post meanwhile.
    for (;;) {
        SDL_Event event;
        {
            std::lock_guard<std::recursive_mutex> hold(SdlLock());
            if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
                break;
        }
        WindowMessage message;
        if (IsWindowMessage(event, &message) && message == WindowMessage::Quit)
            return 0;
        TheMainWindow().Dispatch(event);
    }
    return 1;
}

int GetWindowInputDescriptor()
{
    return WindowInputFd();
}

int WindowInputPending()
{
    return WindowInputWaiting() ? 1 : 0;
}

int RunMainloopThread(int (*function)())
{
    if (!function)
        return 0;
    if (!EnsureEvents()) {
        std::fprintf(stderr, "RunMainloopThread: no window messages (%s)\n", SDL_GetError());
        return 0;
    }
    try {
        std::thread([function] {
            const int result = function();
            std::fflush(nullptr);
            std::_Exit(result);
        }).detach();
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "RunMainloopThread: cannot start the thread (%s)\n", e.what());
        return 0;
    }
    while (PumpWindowMessages(WAIT_INFINITE)) {
    }
    return 0;
}

void SetWindowCaption(const char* title)
{
    TheMainWindow().SetTitle(title);
}

int GetWindowCaption(char* buffer, int size)
{
    const std::string title = TheMainWindow().Title();
    if (buffer && size > 0) {
        const size_t n = std::min(title.size(), static_cast<size_t>(size - 1));
        title.copy(buffer, n);
        buffer[n] = 0;
    }
    return static_cast<int>(title.size());
}

void ResetWindowForTest()
{
    gQuitRequest = false;
    std::lock_guard<std::mutex> hold(gQuitMutex);
    gQuitNotification = nullptr;
}
