// The render pass: the scene's stone drawn into the current OpenGL context,
// its traced image and wire frame kept as display list 1.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>

namespace gemrender {

class Scene1;
struct PolygonSet;

enum RenderRequestFlags : uint8_t {
    REBUILD_PROBE = 2,
    REBUILD_SOLID = 4,
    REBUILD_TRACE = 8,
    KEEP_BUFFERS = 16,
};

struct RenderRequest {
    uint8_t requestFlags = REBUILD_TRACE;
    uint32_t colourMode = 0x1907;  // an OpenGL format: GL_RED, GL_BLUE or full colour
    double reservedValue = 0;
    CONFORM view{SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1};
    float background[3] = {0, 0, 0};
    double combineWeight = 0;
    float edgeColour[3] = {1, 1, 1};
    float solidColours[12] = {};
    PolygonSet* polygonStore = nullptr;  // a private one when null
};

// Nothing without a stone or a camera.
void Render(Scene1& scene, const RenderRequest& request);

}  // namespace gemrender
