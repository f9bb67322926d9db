/*
 * Moves points between space and plane coordinates in two independent ways. One picks an axis from
 * a direction, copies the two other coordinates, and solves the plane equation to recover the
 * dropped one. The other takes dot products with two axes built from the normal, and sums those
 * axes again on the way back. The frame is recomputed from the normal on each call, so the way
 * back needs the same normal as the way there, sign included.
 */
#include "Geometry/numeric/plane/PlaneProjection.h"

#include <cmath>

namespace {

// 0, 1 or 2 for x, y or z; ties go to the earlier axis.
int DominantAxis(const DEVORU& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    // The >= tests give equal magnitudes to the earlier axis, so (1, -1, 0) answers 0. A NaN in
    // any component fails both tests and answers 2.
    if (ax >= ay && ax >= az)
        return 0;
    if (ay >= ax && ay >= az)
        return 1;
    return 2;
}

double Component(const DEVORU& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

DEVORU2 ProjectYZ(const DEVORU& p) { return DEVORU2(p.y, p.z); }
DEVORU2 ProjectZY(const DEVORU& p) { return DEVORU2(p.z, p.y); }
DEVORU2 ProjectZX(const DEVORU& p) { return DEVORU2(p.z, p.x); }
DEVORU2 ProjectXZ(const DEVORU& p) { return DEVORU2(p.x, p.z); }
DEVORU2 ProjectXY(const DEVORU& p) { return DEVORU2(p.x, p.y); }
DEVORU2 ProjectYX(const DEVORU& p) { return DEVORU2(p.y, p.x); }

PLANE_PROJECTION SelectPlaneProjection(const DEVORU& direction)
{
    // (0, -3, 1) gives axis 1 and column 0, hence ProjectXZ. PLANE_LIFT::set and LiftToPlane must
    // keep this pairing, or lifted points come back with two coordinates exchanged.
    static const PLANE_PROJECTION table[3][2] = {
        {ProjectZY, ProjectYZ}, {ProjectXZ, ProjectZX}, {ProjectYX, ProjectXY}};
    const int axis = DominantAxis(direction);
    return table[axis][Component(direction, axis) > 0.0 ? 1 : 0];
}

DEVORU2_ARRAY_REF ProjectPointsToPlane(const DEVORU* points, uint32_t count, const DEVORU& direction,
                                       DEVORU2* out, uint32_t storedCount)
{
    const PLANE_PROJECTION project = SelectPlaneProjection(direction);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = project(points[i]);
    // storedCount only goes into the returned view; it is not compared with count, and entries
    // from count on are not written here.
    return DEVORU2_ARRAY_REF{out, storedCount};
}

// --- lifting ------------------------------------------------------------------

DEVORU LiftYZ(const PLANE_LIFT& k, const DEVORU2& st)
{
    return DEVORU(k.a * st.x + k.b * st.y + k.c, st.x, st.y);
}

DEVORU LiftZY(const PLANE_LIFT& k, const DEVORU2& st)
{
    // a and b stay tied to the coordinates that follow the dropped one in cyclic order (here y,
    // then z). A swapped lift therefore crosses st over, not the coefficients.
    return DEVORU(k.b * st.x + k.a * st.y + k.c, st.y, st.x);
}

DEVORU LiftZX(const PLANE_LIFT& k, const DEVORU2& st)
{
    return DEVORU(st.y, k.b * st.y + k.a * st.x + k.c, st.x);
}

DEVORU LiftXZ(const PLANE_LIFT& k, const DEVORU2& st)
{
    return DEVORU(st.x, k.b * st.x + k.a * st.y + k.c, st.y);
}

DEVORU LiftXY(const PLANE_LIFT& k, const DEVORU2& st)
{
    return DEVORU(st.x, st.y, k.a * st.x + k.b * st.y + k.c);
}

DEVORU LiftYX(const PLANE_LIFT& k, const DEVORU2& st)
{
    return DEVORU(st.y, st.x, k.b * st.x + k.a * st.y + k.c);
}

DEVORU LiftZero(const PLANE_LIFT&, const DEVORU2&) { return DEVORU(0, 0, 0); }

PLANE_LIFT& PLANE_LIFT::set(const PLANE& plane)
{
    const DEVORU& n = plane.normal;
    const int axis = DominantAxis(n);
    const double nk = Component(n, axis);
    // Leaves before the division below; operator() then answers the origin for every st.
    if (std::fabs(nk) == 0) {
        lift = LiftZero;
        return *this;
    }
    // For normal (0, 0, 2) and d = -6, f is -0.5, c is 3, a and b are 0, and (1, 4) lifts to (1,
    // 4, 3).
    const double f = -1 / nk;
    c = plane.d * f;
    const bool positive = nk > 0.0;
    switch (axis) {
    case 0:
        a = n.y * f;
        b = n.z * f;
        lift = positive ? LiftYZ : LiftZY;
        break;
    case 1:
        a = n.z * f;
        b = n.x * f;
        lift = positive ? LiftZX : LiftXZ;
        break;
    default:
        a = n.x * f;
        b = n.y * f;
        lift = positive ? LiftXY : LiftYX;
        break;
    }
    return *this;
}

void LiftToPlane(const DEVORU2& st, const PLANE& plane, DEVORU& out)
{
    const DEVORU& n = plane.normal;
    const double s = st.x, t = st.y, d = plane.d;
    // Solves the same equation as PLANE_LIFT, but divides for each point and has no branch for a
    // zero normal. With normal (0, 0, -2) and d = 6, st = (4, 1) is read as (y, x) and gives (1,
    // 4, 3).
    switch (DominantAxis(n)) {
    case 0:
        if (n.x > 0.0)
            out = DEVORU(-(n.y * s + n.z * t + d) / n.x, s, t);
        else
            out = DEVORU(-(n.y * t + n.z * s + d) / n.x, t, s);
        break;
    case 1:
        if (n.y > 0.0)
            out = DEVORU(t, -(n.z * s + n.x * t + d) / n.y, s);
        else
            out = DEVORU(s, -(n.x * s + n.z * t + d) / n.y, t);
        break;
    default:
        if (n.z > 0.0)
            out = DEVORU(s, t, -(n.x * s + n.y * t + d) / n.z);
        else
            out = DEVORU(t, s, -(n.x * t + n.y * s + d) / n.z);
        break;
    }
}

DEVORU LiftedToPlane(const DEVORU2& st, const PLANE& plane)
{
    DEVORU p;
    LiftToPlane(st, plane, p);
    return p;
}

// --- plane basis -----------------------------------------------------------------

void ProjectRingToPlane(uint32_t count, const DEVORU* points, const DEVORU& u, const DEVORU& v, DEVORU2* out)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = DEVORU2(u | points[i], v | points[i]);
}

void PlaneBasisCoordinates(uint32_t count, const DEVORU* points, const DEVORU& normal, DEVORU2* out)
{
    // v is perpendicular to both and its length scales with that of the normal, so a normal that
    // is not of unit length stretches the second coordinate.
    const DEVORU u = normal.orthogonal();
    ProjectRingToPlane(count, points, u, normal & u, out);
}

DEVORU2_ARRAY_REF PlaneBasisCoordinatesRef(const DEVORU* points, uint32_t count, const PLANE& plane,
                                           DEVORU2* out, uint32_t storedCount)
{
    PlaneBasisCoordinates(count, points, plane.normal, out);
    return DEVORU2_ARRAY_REF{out, storedCount};
}

void PlaneBasisPoints(uint32_t count, const DEVORU2* coordinates, const PLANE& plane, DEVORU* out)
{
    const DEVORU& n = plane.normal;
    const DEVORU u = n.orthogonal();
    const DEVORU v = n & u;
    // The dot products lose a point's offset along the normal; this puts it back. For n = (0, 0,
    // 1) and d = -3 the foot is (0, 0, 3).
    const DEVORU foot = -plane.d * n;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = coordinates[i].x * u + coordinates[i].y * v + foot;
}

BUFFER_VIEW<DEVORU> PlaneBasisPointsRef(const DEVORU2* coordinates, uint32_t count, const PLANE& plane,
                                        DEVORU* out, uint32_t storedCount)
{
    PlaneBasisPoints(count, coordinates, plane, out);
    return BUFFER_VIEW<DEVORU>{out, storedCount};
}
