// Deepest point inside a polyhedron through its nearest surface features.
#include "crystal/SurfaceDistance.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "mainlib/TerminalOutput.h"

#include <cmath>

namespace {

// n / |n| when |n|^2 >= 1e-8, else fallback.
DEVORU UnitOr(const DEVORU& n, const DEVORU& fallback)
{
    // Normals that nearly cancel leave a sum without a usable direction: opposite units (0,0,1)
    // and (0,0,-1) add to squared length 0, below 1e-8, so fallback is answered.
    const double length2 = n | n;
    return length2 >= 1e-8 ? n / std::sqrt(length2) : fallback;
}

bool LoopHolds(const uint16_t* loop, int vertex)
{
    if (!loop)
        return false;
    const int n = SideLoopLength(loop) - 1;
    for (int i = 0; i < n; ++i)
        if (loop[i] == vertex)
            return true;
    return false;
}

}  // namespace

double SignedSqrt(double x)
{
    if (x < 0)
        return -std::sqrt(-x);
    return x > 1e-32 ? std::sqrt(x) : 0.0;
}

DEVORU ProjectOnto(const DEVORU& a, const DEVORU& b, const char* label)
{
    const double aa = a | a;
    if (aa == 0) {
        debug_printf("( a | a ) == 0, %s\n", label ? label : "");
        return DEVORU(0, 0, 0);
    }
    return a * ((a | b) / aa);
}

SurfaceDistanceFinder::SurfaceDistanceFinder(const POLYHEDRON* polyhedron) : polyhedron_(polyhedron) {}

// Each failing return comes before the first write to an output, so on false the caller's normal,
// distance and surfacePoint keep their values.
bool SurfaceDistanceFinder::query(const DEVORU& point, DEVORU& normal, double& distance, DEVORU& surfacePoint) const
{
    if (!polyhedron_)
        return false;
    const POLYHEDRON& p = *polyhedron_;
    double squared = 0;
    int index = -1;
    const int kind = NearestPolyhedronFeature(polyhedron_, point, &squared, &index);
    // The squared distance carries the side in its sign, so -4 becomes -2 where a plain square
    // root would give NaN.
    const double d = SignedSqrt(squared);
    switch (kind) {
    case FEATURE_SIDE:
        if (index < 0 || index >= p.sideCount)
            return false;
        normal = p.sides[index].plane.normal;
        // Holds for both signs of d: with normal (0,0,1), a point at z = 3 and d = -2 lands on the
        // plane at z = 3 + 2 = 5.
        surfacePoint = point - d * normal;
        break;
    case FEATURE_BONE: {
        if (index < 0 || index >= p.boneCount)
            return false;
        const POLY_BONE& bone = p.bones[index];
        const DEVORU& first = p.sides[bone.firstSide].plane.normal;
        normal = UnitOr(first + p.sides[bone.secondSide].plane.normal, first);
        const DEVORU& a = p.vertices[bone.first];
        const DEVORU along = p.vertices[bone.second] - a;
        // An edge no longer than 1e-8 is taken as its first end, which also keeps ProjectOnto from
        // dividing by a vanishing squared length.
        surfacePoint = (along | along) > 1e-16 ? a + ProjectOnto(along, point - a, "nearest bone") : a;
        break;
    }
    case FEATURE_VERTEX: {
        if (index < 0 || index >= p.vertexCount)
            return false;
        DEVORU sum(0, 0, 0);
        // Each side whose loop holds the vertex adds its normal once, so neither its area nor its
        // angle there weighs in the sum.
        for (int s = 0; s < p.sideCount; ++s)
            if (LoopHolds(p.sides[s].loop, index))
                sum = sum + p.sides[s].plane.normal;
        normal = UnitOr(sum, p.vertices[index]);
        surfacePoint = p.vertices[index];
        break;
    }
    default:
        return false;
    }
    distance = d;
    return true;
}

bool SurfaceDistanceFinder::ruledOut(const DEVORU& point) const
{
    // Until a first answer exists, bestDistance_ is just its initial 0 and must not be compared
    // against.
    if (!hasBest_)
        return false;
    // Moving a point by r changes its signed distance by at most r. With best -5, an entry at -1
    // and r = 2, the new point reaches -3 at the deepest and is skipped. On equality the query
    // still runs.
    for (const CacheEntry& entry : cache_)
        if (entry.distance - abs(point - entry.point) > bestDistance_)
            return true;
    return false;
}

bool SurfaceDistanceFinder::offer(const DEVORU& point)
{
    if (ruledOut(point))
        return false;
    DEVORU normal, surfacePoint;
    double distance = 0;
    if (!query(point, normal, distance, surfacePoint))
        return false;
    // Stored even when the point does not win, because shallow answers are the ones that rule out
    // their neighbours later.
    cache_.push_back(CacheEntry{point, distance, surfacePoint});
    if (hasBest_ && distance >= bestDistance_)
        return false;
    hasBest_ = true;
    bestDistance_ = distance;
    bestNormal_ = normal;
    bestPoint_ = point;
    bestSurfacePoint_ = surfacePoint;
    return true;
}

bool SurfaceDistanceFinder::offerPoint(DEVORU& normal, double* distance, DEVORU* surfacePoint, const DEVORU& point)
{
    if (!offer(point))
        return false;
    normal = bestNormal_;
    if (distance)
        *distance = bestDistance_;
    if (surfacePoint)
        *surfacePoint = bestSurfacePoint_;
    return true;
}

bool SurfaceDistanceFinder::deepestVertex(DEVORU& normal, double* distance, DEVORU* surfacePoint, DEVORU* vertex,
                                          const POLYHEDRON& polyhedron, const CONFORM* placement)
{
    // Set once any vertex wins; later winners are deeper still, so the best fields describe the
    // deepest one after the loop. Distances -1, -3, -2 end at -3. If an earlier call already
    // reached -4, none wins and the outputs stay untouched.
    bool found = false;
    for (int i = 0; i < polyhedron.vertexCount; ++i) {
        const DEVORU& v = polyhedron.vertices[i];
        if (offer(placement ? (*placement)(v) : v))
            found = true;
    }
    if (!found)
        return false;
    normal = bestNormal_;
    if (distance)
        *distance = bestDistance_;
    if (surfacePoint)
        *surfacePoint = bestSurfacePoint_;
    if (vertex)
        *vertex = bestPoint_;
    return true;
}
