#pragma once
// The largest circle inscribed in a closed polygon lying in a plane (a
// plane section of a body): the radius and the centre on the plane. The
// search tries every triple of edge lines whose circle fits the polygon,
// cubic in the number of edges.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class OUTLINE_LOOP;
class POLYHEDRON;
class SECTION_CONTOUR;

// The result: the radius and the centre, each twice (callers read the
// first of each).
struct INSCRIBED_CIRCLE {
    double radius;
    double radius2;
    DEVORU centre;
    DEVORU centre2;
};

// A ring projected on the axes (u, v) of its plane: the points without
// consecutive repeats (squared distance up to 1e-10; the last is not
// compared with the first), turned counter-clockwise; the edge lines, line
// i from point i - 1 to point i with its unit normal outwards (negative
// inside); the triangles of the polygon (triangleCount of them used).
struct PROJECTED_POLYGON {
    std::vector<DEVORU2> points;
    std::vector<LINE2> lines;
    std::vector<TRIANGLE2> triangles;
    int triangleCount = 0;
};
void BuildProjectedPolygon(const DEVORU* ring, int count, const DEVORU& u, const DEVORU& v, PROJECTED_POLYGON& polygon);

// 1 when the point's signed distance to the polyhedron is negative (it
// lies inside); 0 otherwise and when no distance can be computed.
KAVEM_API int HasNegativeDistance(const POLYHEDRON* polyhedron, const DEVORU& point);

// 1 and out filled when a circle was found; 0 (out untouched) for fewer
// than three distinct points or when no triple fits. The ring may run
// either way round the plane's normal. With enough above 0 the search
// stops at the first accepted circle at least that large.
KAVEM_API int LargestInscribedCircle(const DEVORU* ring, int count, const PLANE& plane, INSCRIBED_CIRCLE& out,
                                     double enough);
// LargestInscribedCircle of the ring a section loop holds, or of an
// outline loop's points at z = 0.
KAVEM_API int InscribedCircleOfList(const SECTION_CONTOUR& list, const PLANE& plane, INSCRIBED_CIRCLE& out,
                                    double enough);
KAVEM_API int InscribedCircleOfList(const OUTLINE_LOOP& list, const PLANE& plane, INSCRIBED_CIRCLE& out, double enough);
// The circle of count (x, y) pairs at z = 0: its radius and centre, or 0
// and a zero centre when none is found.
KAVEM_API double InscribedCircle2D(const double* points, int count, double centre[2]);
// The largest circle over the contours (each searched on its own), in the
// plane; result[0] the radius, result[1] the radius again, result[2..4]
// the centre. 1 when found. The fourth argument is unused (0), limit is
// the search's enough (-1: search everything).
KAVEM_API int InscribedCircle(const SECTION_CONTOUR* contours, int count, const PLANE& plane, double result[5],
                              int unused, double limit);
// The largest circle of one loop in the plane through the origin across
// direction, as InscribedCircle answers it (result[0] the radius, result[1]
// the radius again, result[2..4] the centre); 1 when found. An outline
// loop's points are taken at z = 0.
KAVEM_API int InscribedCircleOfLoop(const SECTION_CONTOUR& loop, const DEVORU& direction, double result[5],
                                    double limit);
KAVEM_API int InscribedCircleOfLoop(const OUTLINE_LOOP& loop, const DEVORU& direction, double result[5], double limit);
