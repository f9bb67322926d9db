/*
 * Renders into an off-screen GL surface and hands the picture back as bytes. Create sizes surface
 * and buffer together, MakeCurrent binds the context and sets the view, the caller draws, and Bits
 * copies the pixels out. A non-empty bits_ marks a created picture, which MakeCurrent, Bits and
 * Release check first.
 */
#include "gemrender/OffscreenGLContext.h"

#include "gemrender/GraphicInterface.h"

#include <GL/gl.h>

#include <new>
#include <string>

namespace gemrender {

namespace {

// The largest side of a picture drawn off screen.
constexpr int kMaxSide = 16384;

}  // namespace

bool OffscreenGLContext::Create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return width == 0 || height == 0;
    if (IsCreated() && width == width_ && height == height_)
        return true;
    if (width > kMaxSide || height > kMaxSide) {
        Notify("Off-screen picture: " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
        return false;
    }
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    // Allocated before any GL call, so running out of memory leaves the old picture intact. A
    // width of 5 needs 15 bytes per row, padded to 16.
    std::vector<uint8_t> bits;
    try {
        bits.assign(size_t((3 * size_t(width) + 3) & ~size_t(3)) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        Notify("Off-screen picture: no memory for " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    // Has to precede the calls on context_ that may change the thread's binding.
    const platform::SavedGlxBinding previous;
    // Bound to this thread before, the context stays bound, to its new
    // surface.
    const bool wasBound = context_.IsCurrent();
    if (IsCreated()) {
        if (!context_.Resize(width, height)) {
            if (!wasBound)
                previous.Restore();
            Notify("Off-screen picture: the new drawing surface could not be made");
            return false;
        }
    } else {
        std::string error;
        if (!context_.Create(width, height, error, glyphLists_)) {
            Notify("Off-screen picture: " + error);
            return false;
        }
    }
    bits_ = std::move(bits);
    header_ = header;
    width_ = width;
    height_ = height;
    return wasBound || previous.Restore();
}

void OffscreenGLContext::SetOrthoView(int width, int height, double s)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double sx = s, sy = s;
    // Widens the longer side: 200 x 400 with s = 1 spans 2 across and 4 up.
    if (width < height)
        sy = height > 0 && width > 0 ? s * height / width : s;
    else
        sx = height > 0 ? s * width / height : s;
    glOrtho(-sx, sx, -sy, sy, 0, 400);
    glTranslated(0, 0, -200);
    glMatrixMode(GL_MODELVIEW);
}

bool OffscreenGLContext::MakeCurrent(double s)
{
    if (!IsCreated())
        return false;
    if (!context_.IsCurrent()) {
        if (!context_.MakeCurrent())
            return false;
        // Runs at each rebinding, not only the first, so other values for these states last only
        // while the context stays bound.
        glClearColor(0, 0, 0, 0);
        glLineStipple(1, 0x5555);
        glDisable(GL_LIGHTING);
    }
    SetOrthoView(width_, height_, s);
    return true;
}

const uint8_t* OffscreenGLContext::Bits()
{
    if (!IsCreated())
        return nullptr;
    const platform::SavedGlxBinding previous;
    // When binding fails, the caller gets the bytes of the last successful read, or zeros before
    // one.
    if (!context_.IsCurrent() && !context_.MakeCurrent())
        return bits_.data();
    glFinish();
    // Must match the 4-byte row padding with which bits_ was sized.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_BGR, GL_UNSIGNED_BYTE, bits_.data());
    previous.Restore();
    return bits_.data();
}

void OffscreenGLContext::Release()
{
    // Makes a repeated call, such as the destructor's after an explicit Release, do nothing.
    if (!IsCreated())
        return;
    context_.Release();
    bits_.clear();
    bits_.shrink_to_fit();
    width_ = height_ = 0;
}

}  // namespace gemrender
