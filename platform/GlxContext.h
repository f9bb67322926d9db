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
    // this thread and builds the font lists (unless fontLists is false).
    // False with a message when there is no display or no suitable
    // configuration. share (a GLX context or null) shares its display lists
    // and textures with the new context.
    bool Create(int width, int height, std::string& error, bool fontLists = true, void* share = nullptr);
    // A pbuffer of the new size under the same context (its display lists
    // stay); current on this thread afterwards. False leaves the old one.
    bool Resize(int width, int height);
    bool MakeCurrent();
    bool IsCurrent() const;
    // The GLX context (null before Create).
    void* Context() const;
    // The calling thread's current GLX context, or null.
    static void* CurrentContext();
    // Whether the X display ($DISPLAY) can be opened.
    static bool DisplayAvailable();
    // Releases the context from this thread and frees everything.
    void Release();

private:
    struct State;
    State* state_ = nullptr;
};

// The calling thread's current GLX context and drawables, put back by
// Restore (none current when there was none).
class SavedGlxBinding {
public:
    SavedGlxBinding();
    bool Restore() const;

private:
    void* display_;
    unsigned long draw_;
    unsigned long read_;
    void* context_;
};

}  // namespace platform
