// An off-screen OpenGL context on the X display: a pbuffer with 8-bit RGB
// and a depth buffer, and the bitmap-font display lists 1000 + code for the
// characters 0-254. Used by batch drawing and tests (under Xvfb).
#pragma once

#include <string>

namespace platform {

class OffscreenGlx {
public:
    OffscreenGlx() = default;
    OffscreenGlx(const OffscreenGlx&) = delete;
    OffscreenGlx& operator=(const OffscreenGlx&) = delete;
    ~OffscreenGlx() { Release(); }

    // Opens $DISPLAY, makes the pbuffer and the context, makes it current on
    // this thread and builds the font lists. False with a message when there
    // is no display or no suitable configuration.
    bool Create(int width, int height, std::string& error);
    bool MakeCurrent();
    // Releases the context from this thread and frees everything.
    void Release();

private:
    struct State;
    State* state_ = nullptr;
};

}  // namespace platform
