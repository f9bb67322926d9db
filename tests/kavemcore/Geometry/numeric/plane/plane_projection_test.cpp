// Dominant-axis projections, lifts back onto a plane and plane-basis
// coordinates.
#include "Geometry/numeric/plane/PlaneProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace plane_projection_test {

namespace {

::testing::AssertionResult near3(const DEVORU& v, const DEVORU& w, double tol)
{
    // A not-a-number coordinate fails its comparison and so ends in the failure branch. A
    // tolerance of 0 asks for equal coordinates.
    if (std::fabs(v.x - w.x) <= tol && std::fabs(v.y - w.y) <= tol && std::fabs(v.z - w.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << w.x
                                         << ", " << w.y << ", " << w.z << ")";
}

// Twice the signed area of the triangle a, b, c, from the cross product of two of its sides. It is
// positive when the corners turn counter-clockwise.
double area2(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c) { return (b - a) & (c - a); }

// Directions with every dominant axis and sign, ties and zeros among them.
const DEVORU directions[] = {
    {1, 1, 0},   {0, 1, 1},    {0, -1, 1},  {0, 0, 0},  {3, -1, 2},  {-3, 1, 2}, {0.5, 2, -1},
    {0.5, -2, 1}, {0.1, 0.2, 4}, {1, -2, -4}, {-1, 1, 1}, {0, 0, -1}, {2, 0, 2},  {-2, 0, -2},
};

}  // namespace

TEST(PlaneProjection, SelectsByDominantAxisAndSign)
{
    struct Case {
        // The direction whose largest component in size picks the axis to drop. The sign of that
        // component then picks the order of the two kept coordinates.
        DEVORU direction;
        PLANE_PROJECTION expected;
    } cases[] = {
        {{1, 1, 0}, ProjectYZ},    // x wins the tie with y
        {{0, 1, 1}, ProjectZX},    // y wins the tie with z
        {{0, -1, 1}, ProjectXZ},   // y wins, but is not positive
        {{0, 0, 0}, ProjectZY},    // x branch, not positive
        {{-2, 1, 1}, ProjectZY},
        {{1, 1, 1}, ProjectYZ},
        {{0.1, -0.3, 0.2}, ProjectXZ},
        {{0, 0, 1}, ProjectXY},
        {{0, 0, -1}, ProjectYX},
        {{1, -1, -2}, ProjectYX},
        {{-0.0, 0, 0}, ProjectZY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectPlaneProjection(c.direction), c.expected)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;

    // Three different coordinates, so that each result shows which ones were kept and in which
    // order: ProjectYZ must give (2, 3) and ProjectZY (3, 2).
    const DEVORU p(1, 2, 3);
    struct Pair {
        PLANE_PROJECTION f;
        double first, second;
    } pairs[] = {{ProjectYZ, 2, 3}, {ProjectZY, 3, 2}, {ProjectZX, 3, 1},
                 {ProjectXZ, 1, 3}, {ProjectXY, 1, 2}, {ProjectYX, 2, 1}};
    for (const Pair& q : pairs) {
        const DEVORU2 r = q.f(p);
        EXPECT_EQ(r.x, q.first);
        EXPECT_EQ(r.y, q.second);
    }
}

TEST(PlaneProjection, KeepsTheTurningSenseSeenFromTheDirection)
{
    // In z = 5, counter-clockwise seen from +z.
    const DEVORU tri[3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    DEVORU2 up[3], down[3];
    ProjectPointsToPlane(tri, 3, DEVORU(0, 0, 1), up, 3);
    // Looking from below swaps the kept coordinates. The triangle becomes (0, 0), (0, 1), (1, 0),
    // and its doubled area changes from 1 to -1.
    ProjectPointsToPlane(tri, 3, DEVORU(0, 0, -1), down, 3);
    EXPECT_GT(area2(up[0], up[1], up[2]), 0);
    EXPECT_LT(area2(down[0], down[1], down[2]), 0);

    // Any triangle turning counter-clockwise seen from the tip of a
    // direction (its normal along the direction) stays so.
    for (const DEVORU& d : directions) {
        // A zero direction has no side to look from, so no turning sense is defined for it.
        if ((d | d) == 0)
            continue;
        const DEVORU u = d.orthogonal();
        // With u perpendicular to d, the cross product d x u completes a right-handed frame, so a
        // turn from u to v is counter-clockwise seen from the tip of d.
        const DEVORU v = d & u;
        const DEVORU a(0.3, -1.2, 2.0);
        // The sides from a are 2u and 1.5v - 0.5u. Their cross product is 3 (u x v), which points
        // along d, and the slanted second side keeps the triangle from being a right-angled
        // special case.
        const DEVORU b = a + 2.0 * u, c = a + 1.5 * v - 0.5 * u;
        const PLANE_PROJECTION project = SelectPlaneProjection(d);
        EXPECT_GT(area2(project(a), project(b), project(c)), 0) << d.x << " " << d.y << " " << d.z;
        EXPECT_LT(area2(project(a), project(c), project(b)), 0);
    }
}

TEST(PlaneProjection, BulkOperationsReturnTheStorage)
{
    const DEVORU pts[2] = {{1, 2, 3}, {4, 5, 6}};
    DEVORU2 out[4];
    // The y component -5 dominates and is not positive, so x and z are kept in that order and (4,
    // 5, 6) becomes (4, 6). The returned count repeats the last argument, 7, and not the number of
    // points, 2.
    DEVORU2_ARRAY_REF r = ProjectPointsToPlane(pts, 2, DEVORU(0, -5, 1), out, 7);
    EXPECT_EQ(r.data, out);
    EXPECT_EQ(r.count, 7u);
    EXPECT_EQ(out[1].x, 4);
    EXPECT_EQ(out[1].y, 6);

    // The plane holds the points with normal | p + d == 0, here z = 2.
    const PLANE plane(DEVORU(0, 0, 1), -2);
    r = PlaneBasisCoordinatesRef(pts, 2, plane, out, 2);
    EXPECT_EQ(r.data, out);
    EXPECT_EQ(r.count, 2u);
    DEVORU back[2];
    BUFFER_VIEW<DEVORU> b = PlaneBasisPointsRef(out, 2, plane, back, 5);
    EXPECT_EQ(b.data, back);
    EXPECT_EQ(b.count, 5u);
    // Points off the plane come back projected onto it.
    EXPECT_TRUE(near3(back[0], DEVORU(1, 2, 2), 1e-15));
    EXPECT_TRUE(near3(back[1], DEVORU(4, 5, 2), 1e-15));
}

TEST(PlaneLift, LiftsProjectedPointsBackOntoThePlane)
{
    // A fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-10, 10);
    for (const DEVORU& d : directions) {
        if ((d | d) == 0)
            continue;
        for (double offset : {0.0, -3.5, 12.0}) {
            const PLANE plane(d, offset);  // lifts need no unit normal
            PLANE_LIFT lift;
            lift.set(plane);
            const PLANE_PROJECTION project = SelectPlaneProjection(d);
            for (int k = 0; k < 5; ++k) {
                DEVORU p(u(random), u(random), u(random));
                // Dividing by d | d makes this work for normals of any length. For d = (2, 0, 2),
                // offset 12 and p = (1, 0, 1) the factor is (4 + 12) / 8 = 2, which gives (-3, 0,
                // -3), and there d | p is -12.
                p = p - (((d | p) + offset) / (d | d)) * d;  // onto the plane
                const DEVORU2 st = project(p);
                DEVORU q;
                LiftToPlane(st, plane, q);
                // The allowance grows with the offset, since the lifted coordinate and its
                // rounding error grow with it: 1e-12 at offset 0 and 1.3e-11 at 12.
                const double tol = 1e-13 * (1 + std::fabs(offset)) * 10;
                EXPECT_TRUE(near3(q, p, tol)) << d.x << " " << d.y << " " << d.z;
                // Both forms must agree to the last bit, hence the tolerance of 0.
                EXPECT_TRUE(near3(LiftedToPlane(st, plane), q, 0));
                EXPECT_TRUE(near3(lift(st), p, tol));
                // The kept coordinates come back exactly.
                const DEVORU2 again = project(lift(st));
                EXPECT_EQ(again.x, st.x);
                EXPECT_EQ(again.y, st.y);
            }
        }
    }
}

TEST(PlaneLift, ZeroNormals)
{
    PLANE_LIFT lift;
    lift.set(PLANE(DEVORU(0, 0, 1), -4));
    EXPECT_TRUE(near3(lift(DEVORU2(1, 2)), DEVORU(1, 2, 4), 0));
    // The same lift is set a second time, so what the first plane left in it can be seen below.
    lift.set(PLANE(DEVORU(0, 0, 0), 3));
    EXPECT_EQ(lift.lift, LiftZero);
    EXPECT_TRUE(near3(lift(DEVORU2(1, 2)), DEVORU(0, 0, 0), 0));
    EXPECT_EQ(lift.c, 4);  // coefficients kept

    // LiftToPlane has no zero case: non-finite coordinates, no fault.
    DEVORU q;
    // A zero normal falls to the x branch with the order z, y. The pair (1, 2) is therefore kept
    // as z = 1 and y = 2, and x comes from a division by zero.
    LiftToPlane(DEVORU2(1, 2), PLANE(DEVORU(0, 0, 0), 3), q);
    EXPECT_FALSE(std::isfinite(q.x));
    EXPECT_EQ(q.y, 2);
    EXPECT_EQ(q.z, 1);
}

TEST(PlaneBasis, RoundTripAndRightHandedFrame)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-5, 5);
    for (const DEVORU& d : directions) {
        if ((d | d) == 0)
            continue;
        DEVORU n = d;
        // Unit length matters here: the step onto the plane below does not divide by n | n.
        n.setLength(1);
        const PLANE plane(n, 2.5);
        DEVORU pts[6];
        for (DEVORU& p : pts) {
            p = DEVORU(u(random), u(random), u(random));
            p = p - ((n | p) + plane.d) * n;
        }
        DEVORU2 st[6];
        PlaneBasisCoordinates(6, pts, n, st);
        DEVORU back[6];
        PlaneBasisPoints(6, st, plane, back);
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(near3(back[k], pts[k], 1e-13));

        // Same frame for the same normal.
        DEVORU2 again[6];
        // This call gets the whole plane and the first one only its normal, so equal results also
        // show that the offset does not enter the coordinates.
        PlaneBasisCoordinatesRef(pts, 6, plane, again, 6);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(again[k].x, st[k].x);
            EXPECT_EQ(again[k].y, st[k].y);
        }

        // A triangle counter-clockwise seen from the normal's side stays so.
        const DEVORU a = pts[0];
        // The two sides from a are perpendicular and of length 1, so the doubled area is 1 if the
        // plane coordinates keep lengths and turning sense.
        const DEVORU b = a + n.orthogonal(), c = a + (n & n.orthogonal());
        const DEVORU tri[3] = {a, b, c};
        DEVORU2 t2[3];
        PlaneBasisCoordinates(3, tri, n, t2);
        EXPECT_NEAR(area2(t2[0], t2[1], t2[2]), 1, 1e-12);
    }
}

}  // namespace plane_projection_test
