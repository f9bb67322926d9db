// The wire frame of the placed stone: front edges solid, back edges
// stippled and dimmed or seen refracted through the front facets, and the
// highlighted facets filled.
#pragma once

#include "devoru/Devoru.h"

namespace gemrender {

class CCrystal;
class FacetPlaneTable;
class GraphicInterface;
class RList;
class Scene1;
struct ProjectedStone;

// Fills facet f when it faces the eye and, with reflections, the parts of
// it seen through the other facets facing the eye.
void DrawFacetHighlight(const double viewPair[2], const DEVORU& eye, int f, const ProjectedStone& stone,
                        const FacetPlaneTable& planes, const CCrystal& crystal, RList& pool,
                        GraphicInterface& target, bool withReflections, bool noDispersion);

// Nothing without a stone or a camera.
void DrawWireFrame(GraphicInterface& target, Scene1& scene, const ProjectedStone& stone, const float edgeColour[3]);

}  // namespace gemrender
