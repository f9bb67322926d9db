// The live ray-traced view of a stone: a renderer scene built round the
// stone under one of the built-in lightings, traced and drawn into the
// current OpenGL context; and the two small routines a render pass uses,
// drawing traced polygons and a conform map from a rotation.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/scene/Scene.h"

#include <memory>

class POLYHEDRON;

namespace gemrender {
class POLYHEDRON;
class CIsotropicCrystal;
class RenderBody;
class TestLight;
struct PolygonSet;
}  // namespace gemrender

// The render pass keeps its pictures in display lists 1-5 of the context it
// draws into. Makes those names used (empty lists) where they are free, so
// that no other drawing of the context gets them from glGenLists. Needs a
// current context.
constexpr unsigned kTraceListNames = 5;
void ReserveTraceListNames();

// The renderer's copy of an engine polyhedron; null for one without
// vertices or sides, with a side of fewer than three vertices, or whose
// loops or bones name a vertex or side it does not have.
std::unique_ptr<gemrender::POLYHEDRON> RendererPolyhedron(const POLYHEDRON& stone);

// The rotation of a view quaternion as the renderer takes it: angle
// 2 acos(w), w held to [-1, 1], about (x, y, z) made unit, or about
// (1, 0, 0) when all three are 0.
SPIN ViewRotation(const SPIN& q);

// The conform map with the rotation, no shift and scale 1.
CONFORM ConformFromSpin(const SPIN& spin);

// Everything one trace is made of, released scene first, then lighting,
// body and crystal.
struct LiveTrace {
    LiveTrace();
    ~LiveTrace();
    LiveTrace(const LiveTrace&) = delete;
    LiveTrace& operator=(const LiveTrace&) = delete;

    std::unique_ptr<gemrender::CIsotropicCrystal> crystal;
    std::unique_ptr<gemrender::POLYHEDRON> stone;
    std::unique_ptr<gemrender::RenderBody> body;
    std::unique_ptr<gemrender::TestLight> lighting;
    gemrender::Camera viewPoint;  // the point the stone is traced from
    std::unique_ptr<gemrender::Scene> scene;
};

// The scene of one trace of the stone, placed by the rotation of view,
// under the built-in lighting of the type, traced to the depth quality
// selects (0; 1; 2 and above). Null for a lighting type outside 1-6, a
// stone the renderer cannot take or a scene that cannot be made.
std::unique_ptr<LiveTrace> PrepareLiveTrace(const POLYHEDRON& stone, const CONFORM& view, int lightingType,
                                            int quality);

// Traces the stone and draws it into the current OpenGL context, scaled by
// the scale of view; the buffers are cleared to black first (under the
// stencil test only the pixels it lets through). Nothing for a
// null stone or view or a lighting type outside 1-6. Lighting and the
// modelview matrix are left as they were.
void RenderPolyhedronWithLighting(const POLYHEDRON* stone, const CONFORM* view, int lightingType, int quality);

// Draws the polygons, the last first, flat in the view plane: per-vertex
// colours in stored vertex order, else the flat colour with the vertices in
// reverse order. Face culling and the depth test are off while drawing and
// as they were afterwards.
void DrawTracedPolygons(const gemrender::PolygonSet& polygons);
