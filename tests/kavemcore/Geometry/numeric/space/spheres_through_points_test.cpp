/*
 * Checks the solvers for a sphere through three points, through four points and tangent to four
 * planes. Regular figures are compared with centres and radii worked out by hand, irregular ones
 * by measuring distances from the centre found back to the input. One tetrahedron fixture supplies
 * corners as well as face planes, so its circumscribed and inscribed spheres are tested on the
 * same shape. Degenerate input has to come back as a false return or a cleared valid flag.
 */
#include "Geometry/numeric/space/SpheresThroughPoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spheres_through_points_test {

bool Through3(const DEVORU& a, const DEVORU& b, const DEVORU& c, DEVORU& centre, double& r2)
{
    return SphereThroughThreePoints(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, centre, r2);
}

bool Through4(const DEVORU& a, const DEVORU& b, const DEVORU& c, const DEVORU& d, DEVORU& centre, double& r2)
{
    return SphereThroughFourPoints(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, d.x, d.y, d.z, centre, r2);
}

// A regular tetrahedron of circumradius sqrt 3 about c.
struct TETRAHEDRON {
    DEVORU c{0.5, -2, 3};
    DEVORU v[4] = {c + DEVORU(1, 1, 1), c + DEVORU(1, -1, -1), c + DEVORU(-1, 1, -1), c + DEVORU(-1, -1, 1)};

    // The unit plane of the face opposite corner i, its normal away from
    // that corner (outward) or towards it.
    PLANE face(int i, bool outward) const
    {
        PLANE p;
        p.setThrough(v[(i + 1) % 4], v[(i + 2) % 4], v[(i + 3) % 4]);
        // The signed distance is positive on the side the normal points to. A corner i on the
        // positive side means the normal points towards it, which is wrong for outward == true and
        // right for outward == false.
        if ((p.distance(v[i]) > 0) == outward)
            p = -p;
        return p;
    }
};

void ExpectNear(const DEVORU& a, const DEVORU& b, double within)
{
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}


TEST(SphereThroughThreePoints, DegenerateTriplesWriteNothing)
{
    const DEVORU triples[][3] = {
        {DEVORU(0, 0, 0), DEVORU(1, 1, 1), DEVORU(3, 3, 3)},
        {DEVORU(1, 2, 3), DEVORU(1, 2, 3), DEVORU(4, 0, 0)},
        {DEVORU(1, 2, 3), DEVORU(1, 2, 3), DEVORU(1, 2, 3)},
    };
    for (const auto& t : triples) {
        // Markers that a refused call must leave in place; -1 can't be a squared radius.
        DEVORU centre(7, 7, 7);
        double r2 = -1;
        EXPECT_FALSE(Through3(t[0], t[1], t[2], centre, r2));
        EXPECT_EQ(centre.x, 7);
        EXPECT_EQ(r2, -1);
    }
}

TEST(SphereThroughThreePoints, EquilateralTriangleInSpace)
{
    // Side s = 2 sqrt 2, tilted, centred at (1, 2, 3).
    const DEVORU c(1, 2, 3);
    // Taking off (2/3, 2/3, 2/3), the mean of the three offsets, puts the centroid at c, and in an
    // equilateral triangle that is also the circumcentre.
    const DEVORU a = c + DEVORU(2, 0, 0) - DEVORU(2, 2, 2) / 3, b = c + DEVORU(0, 2, 0) - DEVORU(2, 2, 2) / 3,
                 d = c + DEVORU(0, 0, 2) - DEVORU(2, 2, 2) / 3;
    const double s = abs(b - a);
    DEVORU centre;
    double r2;
    ASSERT_TRUE(Through3(a, b, d, centre, r2));
    // The circumradius is s / sqrt 3; with s * s = 8 this expects 8/3.
    EXPECT_NEAR(r2, s * s / 3, 1e-13);
    ExpectNear(centre, c, 1e-14);
}

TEST(SphereThroughThreePoints, ScaleneTriangleCentreInItsPlane)
{
    const DEVORU a(0.3, -1, 2), b(4, 0.5, 1), c(-2, 3, 0.25);
    DEVORU centre;
    double r2;
    ASSERT_TRUE(Through3(a, b, c, centre, r2));
    for (const DEVORU& p : {a, b, c})
        EXPECT_NEAR(SquaredLength(p - centre), r2, 1e-12);
    // & is the cross product and | the dot product. Equal distances alone hold along the whole
    // axis through the circumcentre; a zero triple product pins the centre to the triangle's
    // plane.
    EXPECT_NEAR(((b - a) & (c - a)) | (centre - a), 0, 1e-12);
}

TEST(SphereThroughFourPoints, CoplanarIsRefusedTetrahedronGivesItsCircumsphere)
{
    DEVORU centre;
    double r2;
    EXPECT_FALSE(Through4(DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(0, 1, 1), DEVORU(5, 7, 1), centre, r2));
    const TETRAHEDRON t;
    ASSERT_TRUE(Through4(t.v[0], t.v[1], t.v[2], t.v[3], centre, r2));
    // Corner offsets such as (1, -1, -1) have squared length 3.
    EXPECT_NEAR(r2, 3, 1e-13);
    ExpectNear(centre, t.c, 1e-14);

    const DEVORU p[4] = {DEVORU(0.3, -1, 2), DEVORU(4, 0.5, 1), DEVORU(-2, 3, 0.25), DEVORU(1, 1, -3)};
    ASSERT_TRUE(Through4(p[0], p[1], p[2], p[3], centre, r2));
    for (const DEVORU& q : p)
        EXPECT_NEAR(SquaredLength(q - centre), r2, 1e-12);
}

TEST(SphereTangentToFourPlanes, InscribedSphereOnlyForOutwardNormals)
{
    const TETRAHEDRON t;
    const SPHERE_RESULT in = SphereTangentToFourPlanes(t.face(0, true), t.face(1, true), t.face(2, true), t.face(3, true));
    ASSERT_TRUE(in.valid);
    // The inradius of a regular tetrahedron is a third of its circumradius: sqrt 3 / 3 = 1 / sqrt
    // 3.
    EXPECT_NEAR(in.radius, 1 / std::sqrt(3.0), 1e-14);
    ExpectNear(in.centre, t.c, 1e-14);

    const SPHERE_RESULT inward =
        SphereTangentToFourPlanes(t.face(0, false), t.face(1, false), t.face(2, false), t.face(3, false));
    EXPECT_FALSE(inward.valid);
    // Reversed normals turn the sign of the radius, and it is filled in although valid is false.
    EXPECT_NEAR(inward.radius, -1 / std::sqrt(3.0), 1e-14);

    // Four planes through one point: the system is singular.
    EXPECT_FALSE(SphereTangentToFourPlanes(PLANE(DEVORU(1, 0, 0), 0), PLANE(DEVORU(0, 1, 0), 0),
                                           PLANE(DEVORU(0, 0, 1), 0), PLANE(DEVORU(1, 0, 0), 0))
                     .valid);
}

TEST(SphereTangentToFourPlanes, IrregularTetrahedronTouchesEveryFace)
{
    TETRAHEDRON t;
    t.v[0] = DEVORU(0, 0, 0);
    t.v[1] = DEVORU(5, 0.5, 0);
    t.v[2] = DEVORU(1, 3, 0.2);
    t.v[3] = DEVORU(0.7, 1, 2);
    const PLANE f[4] = {t.face(0, true), t.face(1, true), t.face(2, true), t.face(3, true)};
    const SPHERE_RESULT in = SphereTangentToFourPlanes(f[0], f[1], f[2], f[3]);
    ASSERT_TRUE(in.valid);
    EXPECT_GT(in.radius, 0);
    // The centre is on the inner side of each outward plane, hence the minus.
    for (const PLANE& p : f)
        EXPECT_NEAR(p.distance(in.centre), -in.radius, 1e-13);
}

}  // namespace spheres_through_points_test
