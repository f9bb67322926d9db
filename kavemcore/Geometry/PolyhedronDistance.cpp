/*
 * Finds the nearest bone or vertex by trying every bone, lets the sides improve on that, and then
 * signs the result. The bone pass gives an upper bound on the squared distance, which the side
 * pass needs so that it can drop a plane before the polygon test. The sign comes last, from the
 * plane values of the sides at the winning feature. Distances stay squared throughout, so the
 * public functions return a signed square and not a length.
 */
#include "Geometry/PolyhedronDistance.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "Geometry/PlanePrimitives.h"

#include <vector>

namespace {

double PlaneValue(const PLANE& plane, const DEVORU& p)
{
    return (plane.normal | p) + plane.d;
}

// Sum of the plane values of a bone's two sides at p.
double BoneSideSum(const POLYHEDRON& poly, const POLY_BONE& bone, const DEVORU& p)
{
    double sum = 0;
    // An index of sideCount or more adds nothing, so a bone with one valid side is signed by that
    // side alone. With neither, the sum is 0, which the caller treats as outside.
    if (bone.firstSide < poly.sideCount)
        sum += PlaneValue(poly.sides[bone.firstSide].plane, p);
    if (bone.secondSide < poly.sideCount)
        sum += PlaneValue(poly.sides[bone.secondSide].plane, p);
    return sum;
}

// Whether the projection of p onto the side's plane lies in its loop.
bool InsideSide(const POLY_SIDE& side, const DEVORU* vertices, const DEVORU& p, std::vector<DEVORU2>& buffer)
{
    // The last loop entry is left out of the polygon.
    const int n = SideLoopLength(side.loop) - 1;
    if (n < 1)
        return false;
    DEVORU e1, e2;
    supplement_reper(side.plane.normal, e1, e2);
    buffer.clear();
    for (int i = 0; i < n; ++i) {
        const DEVORU& v = vertices[side.loop[i]];
        // Vertices and p keep the same offset from the origin along each axis, so no base point
        // has to be subtracted.
        buffer.emplace_back(v | e1, v | e2);
    }
    return PointInPolygon2D(DEVORU2(p | e1, p | e2), buffer.data(), n);
}

}  // namespace

int NearestPolyhedronFeature(const POLYHEDRON* polyhedron, const DEVORU& p, double* distance, int* index)
{
    if (!polyhedron || polyhedron->boneCount == 0)
        return FEATURE_NONE;
    const POLYHEDRON& poly = *polyhedron;
    int kind = FEATURE_NONE;
    int best = -1;
    double bestS = 0;
    auto candidate = [&](int k, int i, double s) {
        if (kind == FEATURE_NONE || s < bestS) {
            kind = k;
            best = i;
            bestS = s;
        }
    };
    for (int i = 0; i < poly.boneCount; ++i) {
        const POLY_BONE& bone = poly.bones[i];
        const DEVORU& a = poly.vertices[bone.first];
        const DEVORU& b = poly.vertices[bone.second];
        const DEVORU e = b - a;
        const double len = e | e;
        if (len == 0)
            continue;
        const DEVORU w = p - a;
        const double t = w | e;
        if (t > 0 && t < len) {
            // Pythagoras without a square root: for a = (0,0,0), b = (4,0,0), p = (1,2,0), t is 4
            // and len 16, so s = 5 - 16/16 = 4.
            const double s = (w | w) - t * t / len;
            if (s == 0) {
                *distance = 0;
                *index = i;
                return FEATURE_BONE;
            }
            candidate(FEATURE_BONE, i, s);
        } else if (t > 0) {
            const DEVORU pb = p - b;
            const double s = pb | pb;
            if (s == 0) {
                *distance = 0;
                *index = bone.second;
                return FEATURE_VERTEX;
            }
            candidate(FEATURE_VERTEX, bone.second, s);
        } else {
            const double s = w | w;
            if (s == 0) {
                *distance = 0;
                *index = bone.first;
                return FEATURE_VERTEX;
            }
            candidate(FEATURE_VERTEX, bone.first, s);
        }
    }
    if (kind == FEATURE_NONE)
        return FEATURE_NONE;

    std::vector<DEVORU2> buffer;
    buffer.reserve(16);
    for (int i = 0; i < poly.sideCount && bestS != 0; ++i) {
        const POLY_SIDE& side = poly.sides[i];
        const double f = PlaneValue(side.plane, p);
        // For a unit normal f * f is the squared distance to the plane, and no point of the side
        // can be nearer than that. Equality keeps the bone or vertex already found.
        if (f * f >= bestS)
            continue;
        const double nn = side.plane.normal | side.plane.normal;
        const DEVORU q = nn > 0 ? p - side.plane.normal * (f / nn) : p;
        if (InsideSide(side, poly.vertices, q, buffer)) {
            kind = FEATURE_SIDE;
            best = i;
            bestS = f * f;
        }
    }

    double sign = 0;
    if (kind == FEATURE_SIDE) {
        sign = PlaneValue(poly.sides[best].plane, p);
    } else if (kind == FEATURE_BONE) {
        sign = BoneSideSum(poly, poly.bones[best], p);
    } else {
        // The bone at the vertex most nearly along the direction to p.
        double bound = 2.0;
        int chosen = -1;
        const DEVORU& v = poly.vertices[best];
        const DEVORU w = p - v;
        for (int i = 0; i < poly.boneCount; ++i) {
            const POLY_BONE& bone = poly.bones[i];
            DEVORU e;
            if (bone.first == best)
                e = poly.vertices[bone.second] - v;
            else if (bone.second == best)
                e = poly.vertices[bone.first] - v;
            else
                continue;
            const double len = e | e;
            if (len == 0)
                continue;
            const double t = w | e;
            // Squared cosine of the angle between w and the bone. At a nearest vertex no bone
            // leans towards p (t <= 0), so the smallest square means the smallest angle. It never
            // exceeds 1, so the starting bound of 2 admits the first bone; bestS is not 0 here
            // because the bone pass returns at once on a hit.
            const double r = t * t / (len * bestS);
            if (r < bound) {
                bound = r;
                chosen = i;
            }
        }
        if (chosen >= 0)
            sign = BoneSideSum(poly, poly.bones[chosen], p);
    }
    *distance = sign < 0 ? -bestS : bestS;
    *index = best;
    return kind;
}

double PointDistanceToPolyhedron(const POLYHEDRON* polyhedron, const DEVORU& point)
{
    double distance = 0;
    int index = 0;
    // A result of 0 can also mean a point on the surface; callers that must tell the two apart
    // need the feature kind.
    if (NearestPolyhedronFeature(polyhedron, point, &distance, &index) == FEATURE_NONE)
        return 0;
    return distance;
}
