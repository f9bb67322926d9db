#include "viewer/stereo/StereoModeSetter.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>

namespace stereomodesetter {

namespace {

void ApplyColourMask(int code)
{
    switch (code) {
    case 9:
        glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    case 10:
        glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
        break;
    case 12:
        glColorMask(GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE);
        break;
    case 14:
        glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
        break;
    default:
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        break;
    }
}

class COpenGLStereoModeSetter final : public IStereoModeSetter {
public:
    COpenGLStereoModeSetter(wxGLCanvas* window, std::unique_ptr<wxGLContext> context)
        : window_(window), context_(std::move(context))
    {
    }
    void SetTextureUsage(bool use) override { textureUsage_ = use; }
    void SetEyeMasks(int first, int second) override
    {
        firstMask_ = first;
        secondMask_ = second;
    }
    bool GetViewportSize(int* width, int* height) override
    {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (width)
            *width = viewport[2];
        if (height)
            *height = viewport[3];
        return true;
    }
    bool BeginFrame(float red, float green, float blue, bool swapEyes) override
    {
        swapEyes_ = swapEyes;
        ApplyColourMask(15);
        glClearColor(red, green, blue, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }
    bool EndFrame(bool noFlush) override
    {
        glDisable(GL_STENCIL_TEST);
        if (!noFlush)
            glFlush();
        return true;
    }
    bool SetEye(int eye) override
    {
        if (eye != 0)
            return false;  // mono draws no separate eyes
        // The window's buffers; an off-screen target keeps its own.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (bound == 0)
            glDrawBuffer(GL_BACK);
        ApplyColourMask(firstMask_);
        return true;
    }
    bool IsModeSupported(int mode) override { return mode == 0; }
    bool IsMode(int mode) override { return mode_ == mode; }
    bool SetMode(int mode) override
    {
        if (!IsModeSupported(mode))
            return false;
        firstMask_ = secondMask_ = 15;
        mode_ = mode;
        return true;
    }
    void Release() override { delete this; }

private:
    wxGLCanvas* window_;
    std::unique_ptr<wxGLContext> context_;
    int mode_ = 0;
    bool textureUsage_ = false;
    bool swapEyes_ = false;
    int firstMask_ = 15;
    int secondMask_ = 15;
};

}  // namespace

IStereoModeSetter* CreateStereoModeSetter(wxGLCanvas* window, wxGLContext** context, int)
{
    if (!window)
        return nullptr;
    auto made = std::make_unique<wxGLContext>(window);
    if (!made->IsOK())
        return nullptr;
    if (context)
        *context = made.get();
    return new COpenGLStereoModeSetter(window, std::move(made));
}

}  // namespace stereomodesetter
