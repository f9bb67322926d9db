// Drawing into memory instead of a window: an off-screen OpenGL context
// with an orthographic view, and the picture as a 24-bit bottom-up BGR
// bitmap whose rows are padded to 4 bytes.
#pragma once

#include "platform/GlxContext.h"

#include <cstdint>
#include <vector>

namespace gemrender {

// The 40-byte bitmap header.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

class OffscreenGLContext {
public:
    // glyphLists: the bitmap-font lists 1000 + code for the codes 0-254.
    explicit OffscreenGLContext(bool glyphLists = true) : glyphLists_(glyphLists) {}
    ~OffscreenGLContext() { Release(); }
    OffscreenGLContext(const OffscreenGLContext&) = delete;
    OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

    // A zero size, or the size it has, changes nothing (true). Another size
    // replaces the bitmap and keeps the GL context. The first creation makes
    // the context and leaves the thread's current context as it was. False
    // (with a log line) when it cannot be made.
    bool Create(int width, int height);
    // Binds the context to this thread (the first binding sets a black
    // clear colour, the stipple 0x5555 and no lighting) and sets the view
    // of half size s.
    bool MakeCurrent(double s);
    // Viewport and projection: the shorter side spans 2s, depth -200..200.
    static void SetOrthoView(int width, int height, double s);
    void Release();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsCreated() const { return !bits_.empty(); }
    const BitmapInfoHeader& Header() const { return header_; }
    // Bytes per row: 3 width rounded up to 4.
    int Stride() const { return (3 * width_ + 3) & ~3; }
    // The picture read back from the context; null when nothing is created.
    const uint8_t* Bits();

private:
    bool glyphLists_;
    int width_ = 0;
    int height_ = 0;
    platform::OffscreenGlx context_;
    std::vector<uint8_t> bits_;
    BitmapInfoHeader header_;
};

}  // namespace gemrender
