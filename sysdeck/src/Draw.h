#pragma once

#include "sysdeck/Screen.h"

#include <cstdint>

// A locked buffer as the drawing routines see it: 8, 24 or 32 bits per
// pixel, pitch in pixels (at least the width). A 24-bit pixel holds the
// three low bytes of its table value, low byte first.
struct DrawSurface {
    unsigned char* bits;
    int width;
    int height;
    int pitch;
    int bitsPerPixel;
};

// Copies the box, cut to the buffer. False (nothing written) when the
// destination offset lies outside the buffer or there is no source.
bool TransferBox(const DrawSurface& surface, const Gr_box_xfer_param& param, const uint32_t* table);

// Fills the inclusive box cut to the buffer with index 255 - colour (its
// table value on a 24- or 32-bit buffer); nothing unless mode is 0xFF.
void FillBox(const DrawSurface& surface, int x1, int y1, int x2, int y2, unsigned char mode, unsigned char colour,
             const uint32_t* table);

// The software cursor: remembers what it covers so that hiding restores it.
class SoftCursor {
public:
    static constexpr int kSize = 32;

    // image: 1024 bytes OR plane, then 1024 bytes XOR plane (not null).
    void show(const DrawSurface& surface, const unsigned char* image, int hotX, int hotY, int x, int y,
              const uint32_t* table);
    void hide(const DrawSurface& surface);
    bool shown() const { return shown_; }
    // Forgets a shown cursor without touching any buffer (the buffer is gone).
    void forget() { shown_ = false; }

private:
    bool shown_ = false;
    unsigned char image_[2 * kSize * kSize] = {};
    int left_ = 0;
    int top_ = 0;
    // The part of the 32 x 32 box that was inside the buffer: rows
    // [row0, row1), columns [col0, col1), relative to the box.
    int row0_ = 0, row1_ = 0, col0_ = 0, col1_ = 0;
    uint32_t saved_[kSize * kSize] = {};
};
