#include "mainlib/ScreenLock.h"

#include "mainlib/MouseEvents.h"
#include "sysdeck/Screen.h"
#include "sysdeck/Window.h"
#include "mainlib/ScreenOutput.h"

Notification SURFACE_CHANGED_EVENT(0, 1, nullptr);

namespace {

// The module's state is used under sysdeck's screen-output lock.
int gLockCount = 0;
unsigned char* gFrameSurface = nullptr;  // bits of the current lock
bool gHadSurface = false;  // a surface was had since the last release
int gLastWidth = 0;
int gLastHeight = 0;
int gLastPitch = 0;

// The quit event stays registered with sysdeck until the library goes.
struct QuitEvent {
    Notification event{0, 1, nullptr};
    bool registered = false;
    QuitEvent() = default;
    QuitEvent(const QuitEvent&) = delete;
    QuitEvent& operator=(const QuitEvent&) = delete;
    ~QuitEvent()
    {
        if (registered)
            SetGraphicsNotification(nullptr);
    }
};
QuitEvent gQuit;

}  // namespace

int LockScreen()
{
    if (gLockCount != 0) {
        ++gLockCount;
        return 1;
    }
    SurfaceDescription* d = LockDXSurface();
    if (!d || !d->bits) {
        gFrameSurface = nullptr;
        return 0;
    }
    gHadSurface = true;
    if (d->width != gLastWidth || d->height != gLastHeight || d->pitch != gLastPitch) {
        gLastWidth = d->width;
        gLastHeight = d->height;
        gLastPitch = d->pitch;
        SetScreenSize(d->width, d->height);
        SURFACE_CHANGED_EVENT.SetEvent();
        UnlockDirectXSurface();
        return 0;
    }
    if (SURFACE_CHANGED_EVENT.GetState()) {
        UnlockDirectXSurface();  // a repaint is pending
        return 0;
    }
    SetScreenSurface(d->bits, d->pitch, d->height);
    gFrameSurface = d->bits;
    ++gLockCount;
    return 1;
}

void UnlockScreen()
{
    if (gLockCount <= 0)
        return;
    if (--gLockCount == 0) {
        UnlockDirectXSurface();
        gFrameSurface = nullptr;
    }
}

void UnlockScreen(int, int, int, int)
{
    UnlockScreen();
}

int GetScreenLockCount()
{
    return gLockCount;
}

void InitGraphicsNotification()
{
    SetGraphicsNotification(&gQuit.event);
    gQuit.registered = true;
    directx_init_palette();
}

void RequestQuit()
{
    gQuit.event.SetEvent();
}

void ReleaseScreen()
{
    if (!gFrameSurface && !gHadSurface)
        return;
    deinit_video();
    gLockCount = 0;
    gFrameSurface = nullptr;
    gHadSurface = false;
    gLastWidth = gLastHeight = gLastPitch = 0;
}

void MouseHook(int first, int x, int y, int buttons)
{
    PostMouseEvent(first, x, y, buttons);
}

void ResetScreenLockForTest()
{
    while (gLockCount > 0)
        UnlockScreen();
    gFrameSurface = nullptr;
    gHadSurface = false;
    gLastWidth = gLastHeight = gLastPitch = 0;
    SURFACE_CHANGED_EVENT.ResetEvent();
}
