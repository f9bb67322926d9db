#pragma once
// The outline (silhouette) of a polyhedron seen along a direction, drawn on
// a plane.

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/base/List.h"
#include "scan/PolygonArray.h"

// One outline loop in the plane's projection frame.
class OUTLINE_LOOP : public LIST_ITEM {
public:
    std::vector<DEVORU2> points;
};

// The outline loops of the polyhedron projected along direction onto the
// plane, fewest edges first, each starting at its point of least second
// coordinate. False when the direction is parallel to the plane
// (|n | direction| < 1e-6); otherwise true with the loops appended to loops.
// A bone is on the outline when exactly one of its sides faces the viewer
// (normal | direction > 0); outline edges that close no loop are dropped.
bool ProjectOutlineLoops(const POLYHEDRON& polyhedron, const PLANE& plane, const DEVORU& direction, LIST& loops);

// The outline loops as space polygons on the plane, each thinned at 1e-4;
// null when there is none. The caller frees the array.
IPolygonArray* ProjectPolyhedronOutline(const POLYHEDRON& polyhedron, const PLANE& plane, const DEVORU& direction);

class SPHERE_SOURCE;

// Developer check: 80 projections with plane normals and directions drawn
// from directions and plane offsets from the engine's generator (seeded
// with 11 on first use), one line each on the print routine: the trial
// number, "size =", the polygon count and the largest point count, or
// "arr = 0" without an outline.
void OutlineSelfTest(const POLYHEDRON& polyhedron, SPHERE_SOURCE& directions);
