/*
 * Pushes a segment radially from the z axis onto the side planes of a polyhedron, clips each image
 * to its side's polygon in a flat u, v frame and lifts the remaining pieces back into space as
 * burn lines.
 */
#include "Marking/lines/FacetLines.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/plane/PlaneClipping.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/PlaneLines.h"
#include "glue_vc/PtrArray.h"

#include <cmath>
#include <vector>

int ProjectSegmentOnFacets(PtrArray& out, const DEVORU& a, const DEVORU& b, const POLYHEDRON& polyhedron)
{
    int added = 0;
    std::vector<DEVORU2> polygon;
    SEGMENT2_ARRAY pieces;
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const POLY_SIDE& side = polyhedron.sides[s];
        const DEVORU& n = side.plane.normal;
        const double d = side.plane.d;
        const double denominatorA = a.x * n.x + a.y * n.y;
        const double denominatorB = b.x * n.x + b.y * n.y;
        if (std::fabs(denominatorA) < 1e-8 || std::fabs(denominatorB) < 1e-8)
            continue;
        // The point (t * a.x, t * a.y, a.z) put into the plane equation gives t. With n = (1, 0,
        // 0), d = -2 and a = (1, 0, 0) the divisor is 1 and t is 2, so the image is (2, 0, 0).
        const double tA = -(a.z * n.z + d) / denominatorA;
        const double tB = -(b.z * n.z + d) / denominatorB;
        if (tA < 1e-8 || tB < 1e-8)
            continue;

        DEVORU u, v;
        if (!PlaneFrame(n, u, v))
            continue;

        const int corners = SideLoopLength(side.loop) - 1;
        if (corners < 3)
            continue;
        polygon.clear();
        for (int i = 0; i < corners; ++i) {
            const DEVORU& p = polyhedron.vertices[side.loop[i]];
            polygon.emplace_back(u | p, v | p);
        }
        const DEVORU projectedA(tA * a.x, tA * a.y, a.z);
        const DEVORU projectedB(tB * b.x, tB * b.y, b.z);
        SEGMENT2 segment;
        segment.start = DEVORU2(u | projectedA, v | projectedA);
        segment.end = DEVORU2(u | projectedB, v | projectedB);
        ClipSegmentByPolygon2D(segment, polygon.data(), corners, pieces);
        for (int i = 0; i < pieces.count; ++i) {
            const SEGMENT2& piece = pieces.data[i];
            // u and v carry no part along n; points of the plane have n | x = -d, so - n * d puts
            // that part back.
            const DEVORU start = u * piece.start.x + v * piece.start.y - n * d;
            const DEVORU end = u * piece.end.x + v * piece.end.y - n * d;
            out.add(new BURN_LINE(start, end, n, n));
            ++added;
        }
    }
    return added;
}
