#include "sysdeck/Screen.h"
#include "Joystick.h"
#include "MainWindow.h"
#include "ScreenDevice.h"
#include "Trace.h"

namespace {

int InitVideo(bool forceNull, int* status, int* width, int* height)
{
    ScreenDevice* device = forceNull ? UseNullDevice() : GetScreenDevice();
    const bool display = dynamic_cast<DisplayScreenDevice*>(device) && DisplayAvailable();
    MainWindow& window = TheMainWindow();
    window.Create(display);
    SetUpDefaultJoystick();
    device->AttachWindow(&window);
    window.Show();
    if (device->Open(&window) && device->CreateSurfaces()) {
        int w, h;
        device->LockSize(&w, &h);
        if (width)
            *width = w;
        if (height)
            *height = h;
        if (status)
            *status = 0;
        return 1;
    }
    device->Release();
    window.Destroy(true);
    return 0;
}

}  // namespace

int init_video(int, int* status, int* width, int* height)
{
    return InitVideo(false, status, width, height);
}

int init_video1(int, int* status, int* width, int* height)
{
    return InitVideo(true, status, width, height);
}

void deinit_video()
{
    GetScreenDevice()->Release();
    Trace("deinit_video called\n");
}

SurfaceDescription* LockDXSurface()
{
    return GetScreenDevice()->Lock();
}

unsigned char* LockDirectXSurface()
{
    SurfaceDescription* d = GetScreenDevice()->Lock();
    return d ? d->bits : nullptr;
}

void UnlockDirectXSurface()
{
    GetScreenDevice()->Unlock();
}

int directx_init_palette()
{
    return GetScreenDevice()->RealisePalette();
}

void gr_box_transfer_ex(Gr_box_xfer_param& param)
{
    GetScreenDevice()->BoxTransfer(param);
}

void gr_fillbox_ex(int x1, int y1, int x2, int y2, unsigned char mode, unsigned char colour)
{
    GetScreenDevice()->FillBox(x1, y1, x2, y2, mode, colour);
}

void cursor_show_ex(const unsigned char* image, int hotX, int hotY, int x, int y)
{
    GetScreenDevice()->ShowCursor(image, hotX, hotY, x, y);
}

void cursor_hide_ex()
{
    GetScreenDevice()->HideCursor();
}
