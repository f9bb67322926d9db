// The drawing device that sends every operation to the OpenGL context
// current on the calling thread.
#pragma once

#include "gemrender/GraphicInterface.h"

#include <cstdint>

namespace gemrender {

class GLDevice : public GraphicInterface {
public:
    // Colour modes: the colour as it is, or its grey level in the red
    // channel, the blue channel or all three.
    enum { FULL_COLOUR = 0, RED_ONLY = 1, BLUE_ONLY = 2, GREY = 3 };

    explicit GLDevice(int32_t colourMode = FULL_COLOUR) : colourMode(colourMode) {}
    // The mode for a draw target: red or blue channel, else full colour.
    static int32_t ModeForTarget(unsigned target);

    void ClearColor(float r, float g, float b, float a) override;
    void ClearColorBuffer() override;
    void ClearDepthBuffer() override;
    void EnableBlend() override;
    void EnableCullFace() override;
    void EnableDepthTest() override;
    void EnableLineStipple() override;
    void DisableBlend() override;
    void DisableCullFace() override;
    void DisableDepthTest() override;
    void DisableLineStipple() override;
    void PolygonMode(int face, int mode) override;
    void BlendFunc(int source, int destination) override;
    void DepthNever() override;
    void DepthLess() override;
    void DepthLessEqual() override;
    void DepthEqual() override;
    void DepthGreater() override;
    void DepthNotEqual() override;
    void DepthGreaterEqual() override;
    void DepthAlways() override;
    void BeginPoints() override;
    void BeginLines() override;
    void BeginLineStrip() override;
    void BeginLineLoop() override;
    void BeginTriangles() override;
    void BeginTriangleStrip() override;
    void BeginTriangleFan() override;
    void BeginQuads() override;
    void BeginQuadStrip() override;
    void BeginPolygon() override;
    void End() override;
    void Color(float r, float g, float b) override;
    void Vertex3(float x, float y, float z) override;
    void Vertex2(float x, float y) override;
    void NewListExecute(int id) override;
    void NewList(int id) override;
    void EndList() override;
    void Text3D(float x, float y, float z, const char* text) override;

    int32_t colourMode;

private:
    void begin(unsigned mode);
    void flushColour();

    bool inPrimitive_ = false;
    bool compiling_ = false;
    bool colourPending_ = false;
    float colour_[3] = {1, 1, 1};  // the last colour set
};

}  // namespace gemrender
