#include "viewer/shell/ScreenGrab.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    const unsigned long value = (pixel & mask) >> MaskShift(mask);
    const unsigned long top = mask >> MaskShift(mask);
    return static_cast<unsigned char>(value * 255 / top);
}

// Straight from the X server: each call asks it for the pixels. A device
// context on the root window keeps a client-side copy of what it read
// first and answers later reads from it, so changes drawn since (other
// windows repainting) would not be seen.
wxImage ReadX11Screen(Display* display, const wxRect& area)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes))
        return wxImage();
    const wxRect visible = area.Intersect(wxRect(0, 0, attributes.width, attributes.height));
    wxImage image(area.width, area.height, true);
    if (visible.IsEmpty())
        return image;
    XImage* pixels = XGetImage(display, root, visible.x, visible.y, static_cast<unsigned>(visible.width),
                               static_cast<unsigned>(visible.height), AllPlanes, ZPixmap);
    if (!pixels)
        return wxImage();
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < visible.height; ++y) {
        unsigned char* out = rgb + (static_cast<size_t>(visible.y - area.y + y) * area.width + (visible.x - area.x)) * 3;
        for (int x = 0; x < visible.width; ++x, out += 3) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            out[0] = Channel(pixel, pixels->red_mask);
            out[1] = Channel(pixel, pixels->green_mask);
            out[2] = Channel(pixel, pixels->blue_mask);
        }
    }
    XDestroyImage(pixels);
    return image;
}

}  // namespace

wxImage ReadScreen(const wxRect& area)
{
    if (area.width < 1 || area.height < 1)
        return wxImage();
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type == wxDisplayX11 && info.dpy)
        return ReadX11Screen(static_cast<Display*>(info.dpy), area);
    wxBitmap bitmap(area.GetSize(), 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    return bitmap.ConvertToImage();
}
