/*
 * Makes an OpenGL context that draws into a pbuffer, over one X connection shared by the whole
 * process. Create chooses a configuration, builds the surface and context, binds them to the
 * calling thread and then makes the font lists, which need a current context. Resize swaps only
 * the surface, and Release undoes everything but the connection. SavedGlxBinding records a
 * thread's binding when constructed and puts it back only when Restore is called.
 */
#include "platform/GlxContext.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <mutex>

namespace platform {

namespace {

// One connection for the process: closing it unloads the GL driver, and
// loading it again for every context costs time and memory.
Display* sharedDisplay()
{
    // The open is tried once per process: a failure is kept as null and later calls do not try
    // again.
    static std::once_flag once;
    static Display* display = nullptr;
    std::call_once(once, [] { display = XOpenDisplay(nullptr); });
    return display;
}

}  // namespace

// Owns the pbuffer and the context but not the display, which is shared. Either handle may be null
// while Create is failing, so Release tests each.
struct OffscreenGlx::State {
    Display* display = nullptr;
    GLXFBConfig config = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
};

bool OffscreenGlx::Create(int width, int height, std::string& error, bool fontLists, void* share)
{
    // Lets Create be called again on the same object. As this destroys the object's own context,
    // share has to come from elsewhere.
    Release();
    Display* display = sharedDisplay();
    if (!display) {
        error = "no X display for an off-screen OpenGL context";
        return false;
    }
    // The sizes are minimums, and GLX returns the matching configurations best first, so the first
    // is taken.
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE,      8,               GLX_GREEN_SIZE,  8,
                              GLX_BLUE_SIZE,     8,
                              GLX_DEPTH_SIZE,    24,              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) {
        if (configs)
            XFree(configs);
        error = "no pbuffer configuration on the X display";
        return false;
    }
    const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    // state_ is set before the handles are made, so that Release can clean up after a partial
    // failure.
    state_ = new State;
    state_->display = display;
    state_->config = configs[0];
    state_->pbuffer = glXCreatePbuffer(display, configs[0], size);
    state_->context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, static_cast<GLXContext>(share), True);
    // Frees only the array; the chosen configuration stays valid and Resize uses it again.
    XFree(configs);
    if (!state_->pbuffer || !state_->context || !MakeCurrent()) {
        Release();
        error = "the off-screen OpenGL context could not be made";
        return false;
    }
    if (!fontLists) {
    } else if (XFontStruct* font = XLoadQueryFont(display, "fixed")) {
        // Makes 255 lists from 1000 on, so 'A' (65) is list 1065. When the font is missing no
        // lists are made and Create still succeeds.
        glXUseXFont(font->fid, 0, 255, 1000);
        XFreeFont(display, font);
    }
    // Empty glyphs leave an error flag in some drivers; start clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

bool OffscreenGlx::Resize(int width, int height)
{
    if (!state_)
        return false;
    const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    // Made before the old surface is touched, so a failure here changes nothing. It uses the
    // context's own configuration, as the two must be compatible to be bound together.
    const GLXPbuffer pbuffer = glXCreatePbuffer(state_->display, state_->config, size);
    if (!pbuffer)
        return false;
    // The old surface is let go of before it is destroyed: a driver may
    // still ask about the drawable it is bound to.
    if (IsCurrent()) {
        glFinish();
        glXMakeContextCurrent(state_->display, None, None, nullptr);
    }
    glXDestroyPbuffer(state_->display, state_->pbuffer);
    state_->pbuffer = pbuffer;
    return glXMakeContextCurrent(state_->display, pbuffer, pbuffer, state_->context);
}

bool OffscreenGlx::IsCurrent() const { return state_ && glXGetCurrentContext() == state_->context; }

void* OffscreenGlx::Context() const { return state_ ? state_->context : nullptr; }

void* OffscreenGlx::CurrentContext() { return glXGetCurrentContext(); }

// The first call opens the shared connection, which then stays open.
bool OffscreenGlx::DisplayAvailable() { return sharedDisplay() != nullptr; }

SavedGlxBinding::SavedGlxBinding()
    : display_(glXGetCurrentDisplay()), draw_(glXGetCurrentDrawable()), read_(glXGetCurrentReadDrawable()),
      context_(glXGetCurrentContext())
{
}

// Only handles were recorded, so the saved context and drawables must still exist. It can be
// called more than once.
bool SavedGlxBinding::Restore() const
{
    Display* display = static_cast<Display*>(display_);
    if (!context_) {
        // Nothing was current: release whatever is now.
        Display* now = glXGetCurrentDisplay();
        // With no current display there is nothing to release, which counts as success.
        return !now || glXMakeContextCurrent(now, None, None, nullptr);
    }
    return glXMakeContextCurrent(display, draw_, read_, static_cast<GLXContext>(context_));
}

bool OffscreenGlx::MakeCurrent()
{
    return state_ && glXMakeContextCurrent(state_->display, state_->pbuffer, state_->pbuffer, state_->context);
}

void OffscreenGlx::Release()
{
    if (!state_)
        return;
    if (state_->context) {
        // GLX puts off destroying a context while it is current, so it is unbound first. Only the
        // calling thread's binding is undone.
        if (glXGetCurrentContext() == state_->context) {
            glFinish();
            glXMakeContextCurrent(state_->display, None, None, nullptr);
        }
        glXDestroyContext(state_->display, state_->context);
    }
    if (state_->pbuffer)
        glXDestroyPbuffer(state_->display, state_->pbuffer);
    delete state_;
    state_ = nullptr;
}

}  // namespace platform
