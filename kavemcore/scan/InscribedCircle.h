#pragma once
// The largest circle inscribed in a closed polygon lying in a plane (a
// plane section of a body): the radius and the centre on the plane. The
// search tries every triple of edge lines whose circle fits the polygon,
// cubic in the number of edges.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class OUTLINE_LOOP;
class SECTION_CONTOUR;

// The result: the radius and the centre, each twice (callers read the
// first of each).
struct INSCRIBED_CIRCLE {
    double radius;
    double radius2;
    DEVORU centre;
    DEVORU centre2;
};

// 1 and out filled when a circle was found; 0 (out untouched) for fewer
// than three distinct points or when no triple fits. The ring may run
// either way round the plane's normal. With enough above 0 the search
// stops at the first accepted circle at least that large.
KAVEM_API int LargestInscribedCircle(const DEVORU* ring, int count, const PLANE& plane, INSCRIBED_CIRCLE& out,
                                     double enough);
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
