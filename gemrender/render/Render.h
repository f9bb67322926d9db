// The render pass: the scene's stone drawn into the current OpenGL context,
// each of its pictures kept as a display list: 1 the traced stone, 2 the
// auxiliary solid, 3 the ray-path probe, 4 the light-ray picture, 5 the
// light-cone view.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>
#include <functional>

namespace gemrender {

class GraphicInterface;
class Scene1;
struct PolygonSet;
struct ProjectedStone;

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

// What the auxiliary solid is drawn with.
struct AuxiliarySolidRecord {
    int32_t reflectionDepth = 0;
    double refractiveIndex = 1;  // the stone's crystal at wavelength index 0
    CONFORM placement{SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1};
    // Solid touching, solid apart, light touching, light apart.
    float colours[12] = {};
};

// The pictures of display lists 2 to 5, each recorded into the picture it
// is given. A picture without its drawer is not made.
struct OverlayPictures {
    // List 3, when the scene's ray-path probe (a RayPathProbe) is set and
    // active.
    std::function<bool(void* probe)> probeActive;
    std::function<void(GraphicInterface&, Scene1&, const ProjectedStone&, const CONFORM& view)> drawRayPaths;
    // List 2, when the scene's auxiliary solid (an AuxiliarySolid) is set
    // and visible.
    std::function<void(void* solid, const ProjectedStone&, const AuxiliarySolidRecord&, const double viewPair[2],
                       GraphicInterface&)>
        drawAuxiliarySolid;
    // List 4, with display-flag bit 6.
    std::function<void(Scene1&, const ProjectedStone&, const CONFORM& view, GraphicInterface&)> drawLightRays;
    // List 5, with display-flag bit 11: the stone placed by its own
    // placement only, under the light-cone settings of the pass.
    std::function<void(Scene1&, const ProjectedStone&, const CONFORM& view, GraphicInterface&)> drawCones;
};

// The pictures the pass draws when the caller names none.
const OverlayPictures& DefaultOverlayPictures();

// Nothing without a stone or a camera. The stone's current polyhedron and
// the scene's light-cone settings are those it had before, after the call.
void Render(Scene1& scene, const RenderRequest& request, const OverlayPictures& pictures = DefaultOverlayPictures());

}  // namespace gemrender
