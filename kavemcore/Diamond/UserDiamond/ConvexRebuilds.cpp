#include "Diamond/UserDiamond/ConvexRebuilds.h"

#include "Geometry/BodyHelpers.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "scan/BodyConversions.h"

#include <cmath>

namespace {

constexpr double kNegligibleArea = 1e-6;
constexpr double kApexDistance = 1e-6;

// The cube of the given half size cut by the planes in order.
void CutCube(BODY& body, double halfSize, const std::vector<PLANE>& planes)
{
    MakeCubeBody(body, halfSize);
    for (const PLANE& plane : planes)
        CutBodyByMarkedPlane(&body, &plane, 0);
}

}  // namespace

bool PlanesMatch(const PLANE& a, const PLANE& b)
{
    static const double minCosine = std::cos(0.01 * M_PI / 180);
    return std::fabs(a.d - b.d) <= 1e-4 && (a.normal | b.normal) >= minCosine;
}

void RemoveDuplicatePlanes(std::vector<PLANE>& planes)
{
    std::vector<PLANE> kept;
    for (size_t i = 0; i < planes.size(); ++i) {
        bool later = false;
        for (size_t j = i + 1; j < planes.size() && !later; ++j)
            later = PlanesMatch(planes[i], planes[j]);
        if (!later)
            kept.push_back(planes[i]);
    }
    planes.swap(kept);
}

POLYHEDRON* USERDIAMOND::convexHull(const POLYHEDRON* polyhedron) const
{
    if (!polyhedron || polyhedron->vertexCount == 0)
        return nullptr;
    RECORD32_BUFFER hull;
    ConvexHullPlanes(polyhedron->vertices, polyhedron->vertexCount, hull);
    if (hull.count == 0)
        return nullptr;
    std::vector<PLANE> planes(hull.data, hull.data + hull.count);
    RemoveDuplicatePlanes(planes);

    auto body = std::make_unique<BODY>();
    CutCube(*body, workCubeHalfSize(), planes);
    // Sides of negligible area: rebuild from the planes of the others while
    // that lowers the side count.
    while (body->sides.listSize > 4) {
        LIST small;
        for (LIST_ITEM* s = body->sides.fPtr; s;) {
            LIST_ITEM* next = s->nextPtr;
            if (SideArea(*static_cast<BODY_SIDE*>(s)) < kNegligibleArea) {
                body->sides.cPtr = s;
                body->sides.moveCurrentToEnd(small);
            }
            s = next;
        }
        if (small.listSize == 0)
            break;
        std::vector<PLANE> remaining;
        for (LIST_ITEM* s = body->sides.fPtr; s; s = s->nextPtr)
            remaining.push_back(static_cast<BODY_SIDE*>(s)->plane);
        auto rebuilt = std::make_unique<BODY>();
        CutCube(*rebuilt, workCubeHalfSize(), remaining);
        small.moveAllToEnd(body->sides);
        const uint32_t before = body->sides.listSize;
        body.swap(rebuilt);
        if (body->sides.listSize >= before) {
            body->collectTriangleApexes(kApexDistance);
            break;
        }
    }
    body->removeTwoBoneVertices();
    body->removeDegenerateSides();
    return BodyToPolyhedron(*body);
}
