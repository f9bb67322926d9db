#pragma once
// The object that owns a scene window's OpenGL context and knows how the
// eyes of a stereo pair reach the screen. Modes: 0 mono, 1 colour
// anaglyph, 2 row interlacing by a shader, 3 row interlacing by the
// stencil buffer, 4 quad buffer; creation type 5 can switch between 2 and
// 4 but is no mode of its own.

#include <cstddef>

class wxGLCanvas;
class wxGLContext;

namespace stereomodesetter {

class IStereoModeSetter {
public:
    virtual void Reserved(int) {}
    virtual void SetTextureUsage(bool use) = 0;
    virtual void SetEyeMasks(int first, int second) = 0;
    // The current OpenGL viewport's size; true.
    virtual bool GetViewportSize(int* width, int* height) = 0;
    // Clears colour (and depth) for a frame; true.
    virtual bool BeginFrame(float red, float green, float blue, bool swapEyes) = 0;
    // glFlush unless asked not to; true.
    virtual bool EndFrame(bool noFlush) = 0;
    // 0 the common state, 1 and 2 the eyes; false when the mode cannot
    // draw that eye.
    virtual bool SetEye(int eye) = 0;
    virtual bool IsModeSupported(int mode) = 0;
    virtual bool IsMode(int mode) = 0;
    // False for a mode that is not supported.
    virtual bool SetMode(int mode) = 0;
    virtual void Release() = 0;

protected:
    virtual ~IStereoModeSetter() = default;
};

// Whether a setter made with the creation type can draw the mode, and
// whether SetMode takes it (mode 5 never: it is no mode of its own).
bool StereoTypeSupportsMode(int type, int mode);
bool StereoTypeAcceptsMode(int type, int mode);

// The row-interlacing program from a vertex and a fragment shader text
// (each compiled after a version line of its own), linked and validated;
// 0 when either fails to compile or the program fails to link or
// validate. Needs a current context with the shader extensions.
unsigned MakeInterlaceProgram(const char* vertex, std::size_t vertexSize, const char* fragment,
                              std::size_t fragmentSize);

// Makes the setter and its context for the window (mode 0, not current);
// null when no context can be made, or when the type's stereo buffers,
// extensions or shader program are missing. The setter owns the context.
IStereoModeSetter* CreateStereoModeSetter(wxGLCanvas* window, wxGLContext** context, int type);

}  // namespace stereomodesetter
