/*
 * Computes feet and nearest points on segments, carries points and planes through placements, and
 * converts between plane normals and angles. The planar and spatial segment functions share
 * templates, so their end cases agree. A placement built from a spin stores the axes as rows
 * together with a scaled copy: points go through the scaled rows, plane normals through the
 * unscaled ones.
 */
#include "Geometry/base/DevoruHelpers.h"

#include <cmath>

namespace {


inline DEVORU row(const MATRIX& m, int i) { return DEVORU(m.m[i][0], m.m[i][1], m.m[i][2]); }

}  // namespace

// --- DEVORU ---------------------------------------------------------------

namespace {

// Projection of p onto a segment in the plane or in space: the foot point
// and whether it falls between the ends.
template <class Result, class Segment, class Point>
Result ProjectOntoSegment(const Segment& segment, const Point& p)
{
    // Both t and dd carry the factor |d|^2, so the range test needs no division. From (0,0) to
    // (4,0) with p = (1,3), t = 4 and dd = 16 give the foot (1,0). A segment of length zero has t
    // = dd = 0 and answers its start with onSegment 1.
    const Point d = segment.end - segment.start;
    const double t = d | (p - segment.start);
    const double dd = d | d;
    Result r;
    r.point = dd == 0 ? segment.start : segment.start + (t / dd) * d;
    r.onSegment = 0 <= t && t <= dd ? 1 : 0;
    return r;
}

template <class Segment, class Point>
Point ClosestPointOfSegment(const Segment& segment, const Point& p)
{
    const Point d = segment.end - segment.start;
    const double t = d | (p - segment.start);
    const double dd = d | d;
    // Comparing before dividing also covers a segment of length zero: t is then 0 and the start is
    // returned.
    if (t <= 0)
        return segment.start;
    if (t >= dd)
        return segment.end;
    return segment.start + (t / dd) * d;
}

}  // namespace

SEGMENT_PROJECTION SegmentProjection(const SEGMENT3& segment, const DEVORU& p)
{
    return ProjectOntoSegment<SEGMENT_PROJECTION>(segment, p);
}

DEVORU SegmentClosestPoint(const SEGMENT3& segment, const DEVORU& p)
{
    return ClosestPointOfSegment(segment, p);
}

// --- PLANE ----------------------------------------------------------------

void PlaneFrame(const PLANE& plane, DEVORU& u, DEVORU& w)
{
    u = plane.normal.orthogonal();
    w = plane.normal & u;
}

// --- placements -----------------------------------------------------------

void TransformPoint(DEVORU& p, const PLACEMENT_MATRIX& m)
{
    p = DEVORU((m.s0 | p) + m.t.x, (m.s1 | p) + m.t.y, (m.s2 | p) + m.t.z);
}

void RotatePoint(DEVORU& p, const MATRIX& rows)
{
    p = DEVORU(row(rows, 0) | p, row(rows, 1) | p, row(rows, 2) | p);
}

void TransformPlane(PLANE& plane, const PLACEMENT_MATRIX& m)
{
    const DEVORU& n = plane.normal;
    const DEVORU turned(m.r0 | n, m.r1 | n, m.r2 | n);
    // A point with n | p = -d moves to q with turned | q = -scale d + turned | t, which gives this
    // offset. The plane z = 2 (d = -2) under scale 3 and shift (0,0,1) gets d = -6 - 1 = -7, that
    // is z = 7.
    plane.d = m.scale * plane.d - (turned | m.t);
    plane.normal = turned;
}

PLACEMENT_MATRIX PlacementOfSpin(const SPIN& spin, double scale, const DEVORU& shift)
{
    PLACEMENT_MATRIX m;
    m.scale = scale;
    spin.getAxes(m.r0, m.r1, m.r2);
    m.s0 = scale * m.r0;
    m.s1 = scale * m.r1;
    m.s2 = scale * m.r2;
    m.t = shift;
    return m;
}

PLACEMENT_MATRIX PlacementOfConform(const CONFORM& conform)
{
    return PlacementOfSpin(conform.spin, conform.scale, conform.shift);
}

DEVORU2 ViewImage(const PLACEMENT_MATRIX& m, const DEVORU& p)
{
    return DEVORU2((m.s1 | p) + m.t.y, (m.s2 | p) + m.t.z);
}

DEVORU2 DominantAxisProjection(const DEVORU& n, const DEVORU& p)
{
    const double a = std::fabs(n.x), b = std::fabs(n.y), g = std::fabs(n.z);
    if (a >= b && a >= g)
        return n.x > 0 ? DEVORU2(p.y, p.z) : DEVORU2(p.z, p.y);
    if (b >= g)
        return n.y > 0 ? DEVORU2(p.z, p.x) : DEVORU2(p.x, p.z);
    return n.z > 0 ? DEVORU2(p.x, p.y) : DEVORU2(p.y, p.x);
}

// --- facet angles -----------------------------------------------------------

void FacetAngles(double& offset, double& inclination, double& azimuth, const PLANE& plane)
{
    offset = -plane.d;
    const DEVORU& n = plane.normal;
    const double s = 1 / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const double u = n.x * s, v = n.y * s, w = n.z * s;
    // A zero normal makes s infinite and w NaN, which ends up as -1 here. The clamp also keeps a w
    // rounded past 1 within the domain of acos.
    const double c = w >= 1 ? 1 : (w <= -1 || std::isnan(w)) ? -1 : w;
    inclination = std::acos(c);
    azimuth = 0;
    if (inclination >= 1.7453292519943296e-05 && inclination <= 3.141575200297273) {
        azimuth = std::atan2(v, u);
        if (azimuth < 0)
            azimuth += 6.283185307179586;
        // Adding 2 pi to a tiny negative angle such as -1e-12 lands on the excluded upper bound,
        // so results within 1e-10 of it become 0.
        if (azimuth >= 6.283185307079586)
            azimuth = 0;
    }
}

void PlaneFromFacetAngles(PLANE& plane, double offset, double inclination, double azimuth)
{
    const double si = std::sin(inclination);
    plane.normal = DEVORU(si * std::cos(azimuth), si * std::sin(azimuth), std::cos(inclination));
    plane.d = -offset;
}

void NormalizePlacement(CONFORM& out, const CONFORM& placement)
{
    out = placement;
    SPIN::normalized(out.spin, placement.spin);
}

void NormalizePlacementCopy(CONFORM& out, const CONFORM& placement)
{
    out = placement;
    SPIN::normalizedCopy(out.spin, placement.spin);
}

DEVORU& MulMatrixDevoru(DEVORU& out, const MATRIX& matrix, const DEVORU& v)
{
    out = matrix | v;
    return out;
}

DEVORU& SubtractDevorus(const DEVORU& a, const DEVORU& b, DEVORU& out)
{
    out = a - b;
    return out;
}

void RotatePlane(PLANE& plane, const MATRIX& rows)
{
    // Turning about the origin keeps the plane's distance from it, so d stays. The new normal is
    // complete before it overwrites the one n refers to.
    const DEVORU& n = plane.normal;
    plane.normal = DEVORU(row(rows, 0) | n, row(rows, 1) | n, row(rows, 2) | n);
}

// --- two dimensions -------------------------------------------------------

SEGMENT_PROJECTION2 SegmentProjection2D(const SEGMENT2& segment, const DEVORU2& p)
{
    return ProjectOntoSegment<SEGMENT_PROJECTION2>(segment, p);
}

DEVORU2 SegmentClosestPoint2D(const SEGMENT2& segment, const DEVORU2& p)
{
    return ClosestPointOfSegment(segment, p);
}

DEVORU2 ComposeRotation2D(const DEVORU2& a, const DEVORU2& b)
{
    DEVORU2 r(a.x * b.x - a.y * b.y, a.y * b.x + a.x * b.y);
    const double q = r.x * r.x + r.y * r.y;
    // A zero product (from a zero argument) stays zero.
    if (q != 0 && std::fabs(q - 1) > 1e-14)
        r /= std::sqrt(q);
    return r;
}

void PLACEMENT_MATRIX::setRotation(const SPIN& spin)
{
    scale = 1.0;
    spin.getAxes(r0, r1, r2);
    s0 = r0;
    s1 = r1;
    s2 = r2;
    t = DEVORU(0, 0, 0);
}
