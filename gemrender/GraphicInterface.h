// The renderer's drawing device: a small subset of immediate-mode OpenGL.
// GLDevice sends it to the current OpenGL context; Picture records it for
// replay. An operation a device does not override reports itself through
// the notification hook.
#pragma once

#include <functional>
#include <string>

namespace gemrender {

// Where the renderer's notices go: the host's message box, or the log
// (standard error) when no hook is set. Null restores the log.
void SetNotificationHook(std::function<void(const std::string&)> hook);
void Notify(const std::string& text);

class GraphicInterface;

// Begins a filled primitive of n vertices: triangles for 3, quads for 4, a
// polygon otherwise.
void BeginFilled(GraphicInterface& target, int n);

class GraphicInterface {
public:
    virtual void ClearColor(float r, float g, float b, float a);
    virtual void ClearColorBuffer();
    virtual void ClearDepthBuffer();
    virtual void EnableBlend();
    virtual void EnableCullFace();
    virtual void EnableDepthTest();
    virtual void EnableLineStipple();
    virtual void DisableBlend();
    virtual void DisableCullFace();
    virtual void DisableDepthTest();
    virtual void DisableLineStipple();
    // face 0 front, 1 back, 2 both; mode 0 points, 1 lines, 2 fill.
    virtual void PolygonMode(int face, int mode);
    // 0 zero, 1 one, 2 dst colour, 3 1 - dst colour, 4 src alpha,
    // 5 1 - src alpha, 6 dst alpha, 7 1 - dst alpha, 8 src alpha saturate.
    virtual void BlendFunc(int source, int destination);
    virtual void DepthNever();
    virtual void DepthLess();
    virtual void DepthLessEqual();
    virtual void DepthEqual();
    virtual void DepthGreater();
    virtual void DepthNotEqual();
    virtual void DepthGreaterEqual();
    virtual void DepthAlways();
    virtual void BeginPoints();
    virtual void BeginLines();
    virtual void BeginLineStrip();
    virtual void BeginLineLoop();
    virtual void BeginTriangles();
    virtual void BeginTriangleStrip();
    virtual void BeginTriangleFan();
    virtual void BeginQuads();
    virtual void BeginQuadStrip();
    virtual void BeginPolygon();
    virtual void End();
    virtual void Color(float r, float g, float b);
    virtual void Vertex3(float x, float y, float z);
    virtual void Vertex2(float x, float y);
    virtual void NewListExecute(int id);
    virtual void NewList(int id);
    virtual void EndList();
    // Bitmap text through the display lists 1000 + character code.
    virtual void Text3D(float x, float y, float z, const char* text);
    // Text3D with z = 0.
    virtual void Text2D(float x, float y, const char* text);
    virtual ~GraphicInterface() = 0;
};

}  // namespace gemrender
