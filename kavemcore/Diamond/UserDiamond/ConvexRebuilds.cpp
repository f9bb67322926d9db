#include "Diamond/UserDiamond/ConvexRebuilds.h"

#include "Geometry/BodyHelpers.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kNegligibleArea = 1e-6;
constexpr double kApexDistance = 1e-6;
// Four or more hull sides whose planes pass this close to their hull point
// meet at the point: their cut would split it into corners and bones of
// negligible size.
constexpr double kCornerReach = 1e-5;

// The least cosine between the normals of matching planes.
double MatchCosine()
{
    static const double cosine = std::cos(0.01 * M_PI / 180);
    return cosine;
}

// The apex where the three neighbours of a triangle side meet, when
// dropping the triangle's plane leaves just that point in its place: the
// apex lies on or over the triangle's plane and inside the planes of every
// side next to the neighbours.
bool LocalApex(const BODY_SIDE& triangle, DEVORU& apex)
{
    if (triangle.listSize != 3)
        return false;
    const LIST_ITEM* r[3] = {triangle.fPtr, triangle.fPtr->nextPtr, triangle.lPtr};
    const BODY_SIDE* n[3] = {RefNeighbour(r[0]), RefNeighbour(r[1]), RefNeighbour(r[2])};
    for (int i = 0; i < 3; ++i)
        if (!n[i] || n[i] == &triangle || n[i] == n[(i + 1) % 3])
            return false;
    const POINT_RESULT meet = PlanesIntersectionPoint(n[0]->plane, n[1]->plane, n[2]->plane);
    if (!meet.valid)
        return false;
    apex = meet.point;
    const double slack = 1e-9 * (1 + abs(apex));
    if (!(((triangle.plane.normal | apex) + triangle.plane.d) >= -slack))
        return false;
    for (const BODY_SIDE* side : n)
        for (const LIST_ITEM* g = side->fPtr; g; g = g->nextPtr) {
            const BODY_SIDE* next = RefNeighbour(g);
            if (next && next != &triangle && !(((next->plane.normal | apex) + next->plane.d) <= slack))
                return false;
        }
    return true;
}

// Raises every triangle side of negligible area that has a local apex to
// it, smallest first.
void RaiseNegligibleTriangles(BODY& body)
{
    std::vector<std::pair<double, BODY_SIDE*>> small;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(s);
        if (side->listSize == 3) {
            const double area = SideArea(*side);
            if (area < kNegligibleArea)
                small.emplace_back(area, side);
        }
    }
    std::sort(small.begin(), small.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : small) {
        BODY_SIDE& side = *entry.second;
        DEVORU apex;
        // A neighbour raised before may have grown this one.
        if (side.listSize == 3 && SideArea(side) < kNegligibleArea && LocalApex(side, apex))
            body.raiseTriangleToApex(side, apex);
    }
}

}  // namespace

bool PlanesMatch(const PLANE& a, const PLANE& b)
{
    return std::fabs(a.d - b.d) <= 1e-4 && (a.normal | b.normal) >= MatchCosine();
}

namespace {

// 1 for the planes RemoveDuplicatePlanes keeps.
std::vector<char> KeptPlanes(const std::vector<PLANE>& planes)
{
    // Unit normals are compared within a window of their projections on
    // one axis; other normals are compared with all.
    bool unit = true;
    for (const PLANE& p : planes)
        unit = unit && std::fabs(abs(p.normal) - 1) <= 1e-6;
    std::vector<char> keep(planes.size(), 1);
    if (unit) {
        // Two matching normals differ by at most the chord of the match's
        // angle between vectors of their lengths, so do their projections
        // on one axis: after sorting by projection each plane is compared
        // with the planes of that window only.
        double longest = 0;
        for (const PLANE& p : planes)
            longest = std::max(longest, abs(p.normal));
        const double chord = std::sqrt(std::max(0.0, 2 * longest * longest - 2 * MatchCosine())) + 1e-12;
        // A unit direction on which few normals share a projection (no
        // axis and no diagonal of the cube).
        const double k = 1 / std::sqrt(0.5438 * 0.5438 + 0.6270 * 0.6270 + 0.5578 * 0.5578);
        const DEVORU axis(0.5438 * k, 0.6270 * k, 0.5578 * k);
        std::vector<std::pair<double, size_t>> order(planes.size());
        for (size_t i = 0; i < planes.size(); ++i)
            order[i] = {planes[i].normal | axis, i};
        std::sort(order.begin(), order.end());
        for (size_t a = 0; a < order.size(); ++a)
            for (size_t b = a + 1; b < order.size() && order[b].first - order[a].first <= chord; ++b) {
                const size_t i = order[a].second, j = order[b].second;
                // The earlier of a matching pair is the one dropped.
                const size_t earlier = std::min(i, j);
                if (keep[earlier] && PlanesMatch(planes[i], planes[j]))
                    keep[earlier] = 0;
            }
    } else {
        for (size_t i = 0; i < planes.size(); ++i)
            for (size_t j = i + 1; j < planes.size() && keep[i]; ++j)
                keep[i] = !PlanesMatch(planes[i], planes[j]);
    }
    return keep;
}

std::vector<PLANE> PlanesKept(const std::vector<PLANE>& planes, const std::vector<char>& keep)
{
    std::vector<PLANE> kept;
    kept.reserve(planes.size());
    for (size_t i = 0; i < planes.size(); ++i)
        if (keep[i])
            kept.push_back(planes[i]);
    return kept;
}

}  // namespace

void RemoveDuplicatePlanes(std::vector<PLANE>& planes)
{
    std::vector<PLANE> kept = PlanesKept(planes, KeptPlanes(planes));
    planes.swap(kept);
}

POLYHEDRON* USERDIAMOND::convexHull(const POLYHEDRON* polyhedron) const
{
    if (!polyhedron || polyhedron->vertexCount == 0)
        return nullptr;
    FACE_SET hull;
    ConvexHullFaces(polyhedron->vertices, polyhedron->vertexCount, hull);
    if (hull.faces.count == 0)
        return nullptr;
    std::vector<PLANE> planes;
    planes.reserve(static_cast<size_t>(hull.faces.count));
    for (int f = 0; f < hull.faces.count; ++f)
        planes.push_back(hull.faces.data[f].plane);
    const std::vector<char> keep = KeptPlanes(planes);

    // The cube's planes are redundant when it holds the hull: the body comes
    // from the hull's triangles; otherwise the cube is cut by the planes.
    auto body = std::make_unique<BODY>();
    if (!BodyOfPointHull(hull, keep, PlanesMatch, workCubeHalfSize(), *body, kCornerReach))
        CutCubeByPlanes(*body, workCubeHalfSize(), PlanesKept(planes, keep), polyhedron->vertices,
                        polyhedron->vertexCount);
    // Sides of negligible area: a triangle goes where its neighbours meet
    // just over it (a corner that is no input point); for the others,
    // rebuild from the planes of the rest while that lowers the side count.
    // A raise leaves corners between just two sides, which are none: their
    // two bones become one, and a side they left with three neighbours, a
    // triangle, is raised in turn.
    if (body->sides.listSize > 4)
        RaiseNegligibleTriangles(*body);
    body->removeTwoBoneVertices();
    if (body->sides.listSize > 4)
        RaiseNegligibleTriangles(*body);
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
        CutCubeByPlanes(*rebuilt, workCubeHalfSize(), remaining, polyhedron->vertices, polyhedron->vertexCount);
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
