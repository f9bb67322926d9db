/*
 * Switches the OpenGL state between two eyes' pictures in one window, by colour masks, a shader
 * program, a row stencil or the left and right back buffers. The factory makes a context, checks
 * what the type needs and hands out the setter only if all of it is there. A frame runs from
 * BeginFrame, which fixes the eye swap and clears, through SetEye(1) and SetEye(2), or SetEye(0)
 * for a picture not split by eye, to EndFrame. SetEye clears depth but not colour, so the first
 * eye's picture survives the second.
 */
#include "viewer/stereo/StereoModeSetter.h"

#include <GL/glew.h>

#include <wx/glcanvas.h>

#include <cstddef>
#include <memory>

extern const unsigned char InterlaceVertexShader[];
extern const std::size_t InterlaceVertexShader_size;
extern const unsigned char InterlaceFragmentShader[];
extern const std::size_t InterlaceFragmentShader_size;

namespace stereomodesetter {

namespace {

// The code is a bit sum: 1 red, 2 green, 4 blue, 8 alpha, so 9 is red and 14 is green with blue.
// Only these four are told apart; any other code, 15 or 11 alike, opens all channels.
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

// Rows of a 32 x 32 polygon stipple, bottom row first: even rows set, or
// odd rows set.
struct Stipple {
    GLubyte bits[128];
    explicit Stipple(bool evenRows)
    {
        for (int row = 0; row < 32; ++row)
            for (int b = 0; b < 4; ++b)
                bits[row * 4 + b] = ((row % 2 == 0) == evenRows) ? 0xFF : 0x00;
    }
};

// The window's own buffers get the draw-buffer selection; an off-screen
// target keeps its own.
bool WindowBufferBound()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound == 0;
}

void SelectDrawBuffer(GLenum buffer)
{
    // With a framebuffer object bound, OpenGL would refuse GL_BACK as a draw buffer.
    if (WindowBufferBound())
        glDrawBuffer(buffer);
}

// Select the back buffer, black clear colour, clear depth.
void Prepare()
{
    SelectDrawBuffer(GL_BACK);
    glClearColor(0, 0, 0, 0);
    // Colour is left alone, or the second eye would wipe the first.
    glClear(GL_DEPTH_BUFFER_BIT);
}

// The shader text compiled with a version line of its own: without one the
// texts' int arithmetic is refused.
bool CompileAndAttachShader(GLuint program, GLenum kind, const char* text, std::size_t size)
{
    const GLuint shader = glCreateShader(kind);
    if (shader == 0)
        return false;
    const GLchar* sources[2] = {"#version 130\n", text};
    // -1 marks a null-terminated string; the text gets its real size, so it need not end in a
    // null.
    const GLint lengths[2] = {-1, static_cast<GLint>(size)};
    glShaderSource(shader, 2, sources, lengths);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        glAttachShader(program, shader);
    glDeleteShader(shader);  // stays while attached
    return status == GL_TRUE;
}

}  // namespace

unsigned MakeInterlaceProgram(const char* vertex, std::size_t vertexSize, const char* fragment,
                              std::size_t fragmentSize)
{
    const GLuint program = glCreateProgram();
    if (program == 0)
        return 0;
    GLint linked = GL_FALSE, valid = GL_FALSE;
    if (CompileAndAttachShader(program, GL_VERTEX_SHADER, vertex, vertexSize) &&
        CompileAndAttachShader(program, GL_FRAGMENT_SHADER, fragment, fragmentSize)) {
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE) {
            // Validation judges the program against the GL state of this moment, so a linked
            // program can still be turned down here.
            glValidateProgram(program);
            glGetProgramiv(program, GL_VALIDATE_STATUS, &valid);
        }
    }
    if (valid == GL_TRUE)
        return program;
    glDeleteProgram(program);
    return 0;
}

bool StereoTypeSupportsMode(int type, int mode)
{
    const bool shader = type == 2 || type == 5;
    const bool quadBuffer = type == 4 || type == 5;
    switch (mode) {
    case 0:
    case 1:
    case 3:
        return true;
    case 2:
        return shader;
    case 4:
        return quadBuffer;
    case 5:
        return shader && quadBuffer;
    default:
        return false;
    }
}

// Mode 5 counts as supported for type 5 but cannot be set: SetMode goes by this test,
// IsModeSupported by the one above.
bool StereoTypeAcceptsMode(int type, int mode) { return mode != 5 && StereoTypeSupportsMode(type, mode); }

namespace {

class COpenGLStereoModeSetter final : public IStereoModeSetter {
public:
    COpenGLStereoModeSetter(wxGLCanvas* window, std::unique_ptr<wxGLContext> context, int type)
        : window_(window), context_(std::move(context)), type_(type)
    {
    }
    ~COpenGLStereoModeSetter() override
    {
        // The context must be current for the delete to reach this program. It still exists here,
        // as members are destroyed only after this body.
        if (program_ != 0 && context_ && window_ && context_->SetCurrent(*window_)) {
            glUseProgram(0);
            glDeleteProgram(program_);
        }
    }

    // GLEW, the stereo buffers and the shader program the type needs.
    bool InitCapabilities(int type)
    {
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK)
            return false;
        if (type == 4 || type == 5) {
            GLboolean stereo = GL_FALSE;
            glGetBooleanv(GL_STEREO, &stereo);
            if (!stereo)
                return false;
        }
        if (type != 2 && type != 5)
            return true;
        if (!glewIsSupported("GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader"))
            return false;
        program_ = MakeInterlaceProgram(reinterpret_cast<const char*>(InterlaceVertexShader), InterlaceVertexShader_size,
                                        reinterpret_cast<const char*>(InterlaceFragmentShader),
                                        InterlaceFragmentShader_size);
        return program_ != 0;
    }

    void SetTextureUsage(bool use) override { textureUsage_ = use; }
    // SetMode puts the masks back to its own, so custom ones have to be set after it. Modes 0 and
    // 3 do not use them.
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
        SelectDrawBuffer(GL_BACK);
        glClearColor(red, green, blue, 0.0f);
        if (mode_ == 3)
            glClearStencil(0);
        // glClear obeys the colour mask, and the last frame may have ended on one eye's mask.
        ApplyColourMask(15);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (mode_ == 3 ? GL_STENCIL_BUFFER_BIT : 0));
        if (program_ != 0)
            glUseProgram(0);
        if (mode_ == 3 && window_) {
            const wxSize size = window_->GetClientSize();
            // The lower edge counts because OpenGL numbers rows from the bottom; its screen row
            // ties the pattern to the screen. With that edge at y 701 and no swap, the window's
            // even rows get 1; moved down to 702, the odd rows do. Either way these are the even
            // rows of the screen.
            const wxPoint corner = window_->ClientToScreen(wxPoint(size.x, size.y));
            BuildInterlaceStencil(size.x, size.y, swapEyes_ != ((corner.y & 1) != 0));
        }
        return true;
    }
    bool EndFrame(bool noFlush) override
    {
        // Mode 3 keeps the test on for the whole frame; later drawing must not be limited to one
        // eye's rows. The buffers are not swapped here.
        glDisable(GL_STENCIL_TEST);
        if (!noFlush)
            glFlush();
        return true;
    }
    bool SetEye(int eye) override
    {
        switch (mode_) {
        case 0:
            return SetMonoEye(eye);
        case 1:
            if (eye == 1 || eye == 2) {
                Prepare();
                ApplyColourMask(EyeMask(eye));
                return true;
            }
            SetMonoEye(eye);
            return true;
        case 2:
            return SetShaderEye(eye);
        case 3:
            return SetStencilEye(eye);
        case 4:
            if (eye == 1 || eye == 2) {
                const bool left = (eye == 1) != swapEyes_;
                SelectDrawBuffer(left ? GL_BACK_LEFT : GL_BACK_RIGHT);
                glClearColor(0, 0, 0, 0);
                glClear(GL_DEPTH_BUFFER_BIT);
                ApplyColourMask(EyeMask(eye));
                return true;
            }
            // For eye 0 this selects GL_BACK, which in a stereo context writes both back buffers,
            // so both eyes see it.
            SetMonoEye(eye);
            return true;
        default:
            return true;
        }
    }
    bool IsModeSupported(int mode) override
    {
        return StereoTypeSupportsMode(type_, mode);
    }
    bool IsMode(int mode) override { return mode_ == mode; }
    bool SetMode(int mode) override
    {
        // A refused mode leaves the present mode and masks untouched. Mode 1 starts with red for
        // the first eye and green with blue for the second.
        if (!StereoTypeAcceptsMode(type_, mode))
            return false;
        firstMask_ = mode == 1 ? 9 : 15;
        secondMask_ = mode == 1 ? 14 : 15;
        mode_ = mode;
        return true;
    }
    // The object comes from new in the factory; neither it nor its context may be used after this.
    void Release() override { delete this; }

private:
    // The mask code of an eye, the eyes' codes swapped with the eyes.
    int EyeMask(int eye) const { return (eye == 1) != swapEyes_ ? firstMask_ : secondMask_; }

    bool SetMonoEye(int eye)
    {
        if (eye == 1 || eye == 2)
            return false;
        if (eye == 0) {
            Prepare();
            ApplyColourMask(15);
        }
        return true;
    }

    bool SetShaderEye(int eye)
    {
        int width = 0, height = 0;
        GetViewportSize(&width, &height);
        if (height == 0 || !window_)
            return false;
        const wxPoint corner = window_->ClientToScreen(wxPoint(0, 0));
        // Ties the rows to the screen, by the upper edge this time. With that edge at y 101 and no
        // swap, parity is true, so eye 1 gets flag 1 and eye 2 flag 0; one row lower the flags
        // change places.
        const bool parity = swapEyes_ != ((corner.y & 1) != 0);
        if (eye == 0) {
            Prepare();
            glUseProgram(0);
            ApplyColourMask(15);
        } else if (eye == 1 || eye == 2) {
            Prepare();
            ApplyColourMask(EyeMask(eye));
            // glUniform1i writes to the program in use, so this must precede the SetUniform calls.
            glUseProgram(program_);
            SetUniform("g_iHeight", height);
            SetUniform("g_iFlag", (eye == 1) == parity ? 1 : 0);
            SetUniform("g_iTextureUsage", textureUsage_ ? 1 : 0);
            SetUniform("g_objTexture", 0);
        }
        return true;
    }

    void SetUniform(const char* name, int value)
    {
        const GLint location = glGetUniformLocation(program_, name);
        if (location >= 0)
            glUniform1i(location, value);
    }

    bool SetStencilEye(int eye)
    {
        if (eye == 0) {
            Prepare();
            glStencilFunc(GL_ALWAYS, 1, 255);
        } else if (eye == 1 || eye == 2) {
            SelectDrawBuffer(GL_BACK);
            glClear(GL_DEPTH_BUFFER_BIT);
            glClearColor(0, 0, 0, 0);
            // Eye 1 draws where the stencil holds 1, eye 2 on the other rows.
            // BuildInterlaceStencil left the stencil operation on GL_KEEP, so drawing does not
            // disturb the pattern.
            glStencilFunc(eye == 1 ? GL_EQUAL : GL_NOTEQUAL, 1, 255);
        }
        return true;
    }

    // Writes 1 into the stencil of every other window row: the even rows
    // with choice set, else the odd ones.
    void BuildInterlaceStencil(int width, int height, bool choice)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, width, 0, height, -1, 1);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        // Filled whatever mode the last frame's drawing left: in line mode
        // only the rectangle's outline would get the rows.
        glPushAttrib(GL_POLYGON_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_CULL_FACE);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        // GL_NEVER fails every fragment, and the fail action writes the reference value 1; only
        // the stippled rows produce fragments at all.
        glStencilFunc(GL_NEVER, 1, 0xFFFFFFFF);
        glEnable(GL_STENCIL_TEST);
        static const Stipple EVEN(true), ODD(false);
        // The pattern repeats every 32 rows in window coordinates; 32 is even, so odd and even
        // hold over the full height.
        glPolygonStipple(choice ? EVEN.bits : ODD.bits);
        glEnable(GL_POLYGON_STIPPLE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glRecti(0, 0, width, height);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPopAttrib();  // polygon mode and culling as they were
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_POLYGON_STIPPLE);
        glEnable(GL_LIGHTING);
        // Projection is still the current stack, so it is popped first; the mode ends on
        // modelview.
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    wxGLCanvas* window_;
    std::unique_ptr<wxGLContext> context_;
    int mode_ = 0;
    GLuint program_ = 0;
    bool textureUsage_ = false;
    bool swapEyes_ = false;
    int type_;
    int firstMask_ = 15;
    int secondMask_ = 15;
};

}  // namespace

IStereoModeSetter* CreateStereoModeSetter(wxGLCanvas* window, wxGLContext** context, int type)
{
    if (!window)
        return nullptr;
    auto made = std::make_unique<wxGLContext>(window);
    if (!made->IsOK() || !made->SetCurrent(*window))
        return nullptr;
    // Taken before the move below empties made. The setter keeps ownership, so the address given
    // out is good only until Release.
    wxGLContext* raw = made.get();
    std::unique_ptr<COpenGLStereoModeSetter> setter(new COpenGLStereoModeSetter(window, std::move(made), type));
    if (!setter->InitCapabilities(type))
        return nullptr;  // the setter deletes its program and context
    if (context)
        *context = raw;
    return setter.release();
}

}  // namespace stereomodesetter
