/*
 * Turns each drawing operation into calls on the current OpenGL context. Small integer codes
 * become GL enums on the way. State is kept for colour alone: Color converts and stores a colour,
 * and flushColour sends it once. It is sent right away, except between primitives while a display
 * list is compiled, where it waits for begin, Text3D or EndList. The flags compiling_ and
 * inPrimitive_ decide this, so lists and primitives must be opened and closed through this class
 * and not by direct GL calls.
 */
#include "gemrender/GLDevice.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

namespace gemrender {

namespace {

// Codes 0 to 2 index the table; any other value is passed on as a GL enum, so GL_BACK itself works
// as well as 1.
GLenum faceCode(int face)
{
    static const GLenum codes[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
    return face >= 0 && face < 3 ? codes[face] : GLenum(face);
}

GLenum modeCode(int mode)
{
    static const GLenum codes[] = {GL_POINT, GL_LINE, GL_FILL};
    return mode >= 0 && mode < 3 ? codes[mode] : GLenum(mode);
}

// GL_SRC_COLOR has no small code, but its enum value lies above 8 and so still gets through
// unchanged.
GLenum blendCode(int code)
{
    static const GLenum codes[] = {GL_ZERO,      GL_ONE,           GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
    return code >= 0 && code < 9 ? codes[code] : GLenum(code);
}

}  // namespace

int32_t GLDevice::ModeForTarget(unsigned target)
{
    return target == GL_RED ? RED_ONLY : target == GL_BLUE ? BLUE_ONLY : FULL_COLOUR;
}

void GLDevice::ClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void GLDevice::ClearColorBuffer() { glClear(GL_COLOR_BUFFER_BIT); }
void GLDevice::ClearDepthBuffer() { glClear(GL_DEPTH_BUFFER_BIT); }
void GLDevice::EnableBlend() { glEnable(GL_BLEND); }
void GLDevice::EnableCullFace() { glEnable(GL_CULL_FACE); }
void GLDevice::EnableDepthTest() { glEnable(GL_DEPTH_TEST); }
void GLDevice::EnableLineStipple() { glEnable(GL_LINE_STIPPLE); }
void GLDevice::DisableBlend() { glDisable(GL_BLEND); }
void GLDevice::DisableCullFace() { glDisable(GL_CULL_FACE); }
void GLDevice::DisableDepthTest() { glDisable(GL_DEPTH_TEST); }
void GLDevice::DisableLineStipple() { glDisable(GL_LINE_STIPPLE); }
void GLDevice::PolygonMode(int face, int mode) { glPolygonMode(faceCode(face), modeCode(mode)); }
void GLDevice::BlendFunc(int source, int destination) { glBlendFunc(blendCode(source), blendCode(destination)); }
void GLDevice::DepthNever() { glDepthFunc(GL_NEVER); }
void GLDevice::DepthLess() { glDepthFunc(GL_LESS); }
void GLDevice::DepthLessEqual() { glDepthFunc(GL_LEQUAL); }
void GLDevice::DepthEqual() { glDepthFunc(GL_EQUAL); }
void GLDevice::DepthGreater() { glDepthFunc(GL_GREATER); }
void GLDevice::DepthNotEqual() { glDepthFunc(GL_NOTEQUAL); }
void GLDevice::DepthGreaterEqual() { glDepthFunc(GL_GEQUAL); }
void GLDevice::DepthAlways() { glDepthFunc(GL_ALWAYS); }
void GLDevice::BeginPoints() { begin(GL_POINTS); }
void GLDevice::BeginLines() { begin(GL_LINES); }
void GLDevice::BeginLineStrip() { begin(GL_LINE_STRIP); }
void GLDevice::BeginLineLoop() { begin(GL_LINE_LOOP); }
void GLDevice::BeginTriangles() { begin(GL_TRIANGLES); }
void GLDevice::BeginTriangleStrip() { begin(GL_TRIANGLE_STRIP); }
void GLDevice::BeginTriangleFan() { begin(GL_TRIANGLE_FAN); }
void GLDevice::BeginQuads() { begin(GL_QUADS); }
void GLDevice::BeginQuadStrip() { begin(GL_QUAD_STRIP); }
void GLDevice::BeginPolygon() { begin(GL_POLYGON); }
void GLDevice::End()
{
    glEnd();
    inPrimitive_ = false;
}

// A colour left waiting is sent here, inside the primitive and ahead of its first vertex.
void GLDevice::begin(unsigned mode)
{
    glBegin(GLenum(mode));
    inPrimitive_ = true;
    flushColour();
}

void GLDevice::Color(float r, float g, float b)
{
    float c[3] = {r, g, b};
    if (colourMode != FULL_COLOUR) {
        // The root mean square of the channels: white gives 1, pure red sqrt(1/3), about 0.577,
        // and an even grey such as (0.6, 0.6, 0.6) stays 0.6.
        const float e = std::sqrt((r * r + g * g + b * b) / 3.0f);
        switch (colourMode) {
        case RED_ONLY: c[0] = e, c[1] = 0, c[2] = 0; break;
        case BLUE_ONLY: c[0] = 0, c[1] = 0, c[2] = e; break;
        case GREY: c[0] = c[1] = c[2] = e; break;
        // A mode outside the four drops the new colour; the stored one stays.
        default: return;
        }
    }
    std::memcpy(colour_, c, sizeof colour_);
    colourPending_ = true;
    // Mesa's software renderer (22.3) writes past a list block when a list
    // being compiled gets a colour between primitives: there the colour
    // waits for the next primitive, text or the list's end.
    if (!compiling_ || inPrimitive_)
        flushColour();
}

// Clearing the flag first means a waiting colour followed by two primitives is sent in the first
// one only.
void GLDevice::flushColour()
{
    if (!colourPending_)
        return;
    colourPending_ = false;
    glColor3fv(colour_);
}

void GLDevice::Vertex3(float x, float y, float z) { glVertex3f(x, y, z); }
void GLDevice::Vertex2(float x, float y) { glVertex2f(x, y); }
void GLDevice::NewListExecute(int id)
{
    glNewList(GLuint(id), GL_COMPILE_AND_EXECUTE);
    compiling_ = true;
}

void GLDevice::NewList(int id)
{
    glNewList(GLuint(id), GL_COMPILE);
    compiling_ = true;
}

void GLDevice::EndList()
{
    // Must come before glEndList, so that the colour becomes part of this list. It also means that
    // no colour is pending once compiling_ is false.
    flushColour();
    glEndList();
    compiling_ = false;
}

void GLDevice::Text3D(float x, float y, float z, const char* text)
{
    flushColour();  // the raster position takes the current colour
    glRasterPos3f(x, y, z);
    // Each byte of the text plus 1000 names a display list: 'A' (65) calls list 1065. Null text
    // still sets the raster position and the list base.
    glListBase(1000);
    if (text)
        glCallLists(GLsizei(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

}  // namespace gemrender
