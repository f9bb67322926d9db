// The light-ray picture: where the lamps' light goes after meeting the
// stone, reflected by its facets or leaving it after refraction and
// internal reflections, projected onto a screen plane in front of the
// stone (z = Z0) or onto a sphere of radius Z0 about it, in three colours
// of dispersion blended additively.
#pragma once

#include "devoru/Devoru.h"

namespace gemrender {

class FacetPlaneTable;
class GraphicInterface;
class RList;
class Scene1;
struct ProjectedStone;

// What every step of one picture shares.
struct LightRayPass {
    const ProjectedStone& stone;
    const FacetPlaneTable& planes;
    RList& pool;  // spare edges for the whole picture
    GraphicInterface& target;
    bool sphere;  // project onto the sphere, else onto the plane
    double Z0;
    double gamma;
    int depth;  // the scene's first depth
};

// Nothing without a lighting. Lamps at distance 1000 or more are at
// infinity; view turns their directions into view space.
void DrawLightRays(Scene1& scene, const ProjectedStone& stone, const CONFORM& view, GraphicInterface& target);

void TracePointLightRays(const LightRayPass& pass, const DEVORU& lamp, const DEVORU& direction, double size,
                         double intensity, double n, const double colour[3]);
void TraceDirectionalLightRays(const LightRayPass& pass, const DEVORU& toLamp, double size, double intensity,
                               double n, const double colour[3]);
void TracePointLightInside(const LightRayPass& pass, int depth, const RList& cone, const DEVORU& source,
                           const DEVORU& direction, double n, double intensity, const double colour[3]);
void TraceDirectionalLightInside(const LightRayPass& pass, int depth, const RList& beam, const DEVORU& direction,
                                 double n, double intensity, const double colour[3]);

// B moved along u by the mean distance at which each vertex of the loop
// is x times as far as from B; false (B unchanged) when one has none.
bool ShiftVirtualSource(const RList& loop, DEVORU& B, const DEVORU& u, double x);
// B moved towards the loop's centre by s / (s + diameter / 2) of the way.
void MoveTowardsCentroid(const RList& loop, DEVORU& B, double s);
// The largest distance between two vertices.
double LoopDiameter(const RList& loop);
// The cone from source through the loop's vertices, cut by the screen
// plane or the sphere, filled; nothing in plane mode when one of its rays
// points away from the screen.
void DrawConeProjection(const LightRayPass& pass, const DEVORU& source, RList& loop, const double colour[3]);
// The beam along r from the loop, cut by the screen plane or the sphere.
void DrawBeamProjection(const LightRayPass& pass, RList& loop, const DEVORU& r, const double colour[3]);

}  // namespace gemrender
