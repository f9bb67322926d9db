#include "api/PolyhedronExports.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/PolyhedronTools.h"
#include "optimise/PolyhedronConvexity.h"
#include "scan/OutlineProjection.h"
#include "scan/PolyhedronRepair.h"

#include <memory>
#include <vector>

void FreePolyhedronDLL(POLYHEDRON* polyhedron)
{
    delete polyhedron;
}

POLYHEDRON* IntersectPolyhedronDLL(const POLYHEDRON& a, const POLYHEDRON& b)
{
    POLYHEDRON repairedA, repairedB;
    RepairPolyhedron(a, repairedA);
    RepairPolyhedron(b, repairedB);
    return IntersectPolyhedra(repairedA, repairedB);
}

POLYHEDRON* IntersectPolyhedronWithoutRepairDLL(const POLYHEDRON& a, const POLYHEDRON& b)
{
    return IntersectPolyhedra(a, b);
}

POLYHEDRON* IntersectPolyhedronDLL(const POLYHEDRON& body, const PLANE* planes, int count)
{
    return IntersectPolyhedronWithPlanes(body, planes, count);
}

POLYHEDRON* RepairPolyhedronDLL(const POLYHEDRON& body)
{
    auto repaired = std::make_unique<POLYHEDRON>();
    RepairPolyhedron(body, *repaired);
    return repaired.release();
}

POLYHEDRON* ConvexPolyhedronDLL(const POLYHEDRON& body)
{
    const USERDIAMOND maker;
    return maker.convexHull(&body);
}

bool IsPolyhedronConvexDLL(const POLYHEDRON& body)
{
    std::vector<uint8_t> flags(body.boneCount + 1u);
    return IsPolyhedronConvex(body, flags.data()) != 0;
}

IPolygonArray* ProjectPolyhedronDLL(const POLYHEDRON& body, const PLANE& plane, const DEVORU& direction)
{
    return ProjectPolyhedronOutline(body, plane, direction);
}

int obsolette::MakeThreeangulation(TRIANGLE2* out, const DEVORU2* polygon, int n)
{
    if (n < 3 || !out || !polygon)
        return 0;
    if (polygonArea(polygon, n) >= 0)
        return threeangulation(out, polygon, n);
    // The ear clipping takes counter-clockwise polygons.
    const std::vector<DEVORU2> reversed(std::make_reverse_iterator(polygon + n), std::make_reverse_iterator(polygon));
    return threeangulation(out, reversed.data(), n);
}
