#pragma once

// sysdeck's screen device: the frame buffer of 8-bit palette indices that
// the engine draws its desktop into, the fixed display palette, box copies
// and fills into the buffer and a software mouse cursor.
//
// The device is made on first use. With "/nogui" among the program's
// arguments it is a device that does nothing (every lock gives null).
// Otherwise init_video puts the buffer on the display: an SDL window
// (full screen is a borderless window of the display's size; "/wnd" gives
// a framed window), or, where there is no display at all, a buffer in
// memory that works like the real one and shows nothing. "/truecolor"
// makes the buffer 32 bits per pixel (0x00RRGGBB) instead of 8.
//
// The engine locks the buffer from its main thread only and holds the
// screen-output lock (CScreenOutputLock) while it draws.

#include "sysdeck/Export.h"

#include <cstdint>

// What a lock lends the engine. Its address stays the same for the life of
// the device.
struct SurfaceDescription {
    unsigned char* bits;   // first pixel of the locked buffer; null while unlocked
    int32_t width;         // pixels
    int32_t height;        // rows
    int32_t pitch;         // distance between rows, in pixels
    int32_t fullScreen;    // 1 full screen, 0 window
    int32_t bitsPerPixel;  // 8 or 32
    int32_t reserved[3];   // always 0
    void* secondSurface;   // always null
};

// A box copy of palette indices into the locked buffer.
struct Gr_box_xfer_param {
    int dstX;
    int dstY;                  // used only when dstOffset is -1
    int dstOffset;             // pixels from the buffer start; -1: dstX + width * dstY (width of the last lock)
    const unsigned char* src;  // source pixels (palette indices)
    int srcX;
    int srcY;                  // used only when srcOffset is -1
    int srcOffset;             // pixels; -1: srcX + srcPitch * srcY
    int srcBytesPerPixel;      // 1
    int srcPitch;              // pixels
    int width;
    int height;
};

// Brings the screen up: makes the main window "Kavem", sets the joystick
// up, attaches the window to the device and opens it. Returns 1 with
// *status = 0 and *width, *height = the size a lock gives now; 0 when the
// screen could not be set up (the main window is then destroyed, which
// posts the quit message). Registers the window as the calling thread's
// host input (SetHostInput), so the thread's MakeWithMsg waits end on
// window input; PumpWindowMessages (sysdeck/Window.h) must then run on this
// thread. status, width and height may be null.
SYSDECK_API int init_video(int unused, int* status, int* width, int* height);
// The same with the null device, from now on.
SYSDECK_API int init_video1(int unused, int* status, int* width, int* height);
// Releases the device's buffers; the next lock gives null until init_video.
SYSDECK_API void deinit_video();

// Locks the buffer: null when the device is inactive or there is nothing
// to lock.
SYSDECK_API SurfaceDescription* LockDXSurface();
// The same lock, giving the bits alone (null on failure).
SYSDECK_API unsigned char* LockDirectXSurface();
// Ends the lock and shows the drawing.
SYSDECK_API void UnlockDirectXSurface();

// Realises the display palette on the screen; 1 on success. Looked up by
// name.
extern "C" SYSDECK_API int directx_init_palette();
// Replaces the display palette by the 256 greys i * (1, 1, 1); the
// conversion to true colour is not changed.
SYSDECK_API void set_bw_palette();

// Copies a box of palette indices into the locked buffer, cut to the
// buffer. A box whose destination offset lies outside the buffer writes
// nothing.
SYSDECK_API void gr_box_transfer_ex(Gr_box_xfer_param& param);
// With mode 0xFF, fills the inclusive box [x1, x2] x [y1, y2] (cut to the
// buffer) with the palette index 255 - colour; any other mode does nothing.
SYSDECK_API void gr_fillbox_ex(int x1, int y1, int x2, int y2, unsigned char mode, unsigned char colour);

// The software cursor in the locked buffer: a 32 x 32 image of two planes
// of 1024 bytes (OR, then XOR); each covered pixel p becomes (p | OR) ^ XOR.
// Its top-left corner goes to (x - hotX, y - hotY). Showing the same image
// at the same place again does nothing; otherwise a shown cursor is hidden
// first. Hiding puts the saved pixels back.
SYSDECK_API void cursor_show_ex(const unsigned char* image, int hotX, int hotY, int x, int y);
SYSDECK_API void cursor_hide_ex();
