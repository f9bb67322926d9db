/*
 * Tests boxes and cylinders around point sets and spheres, cylinders, cones and spheroids inside
 * hulls. A cloud is turned into a FACE_SET by Hull, the solver under test returns a placed body
 * with a valid flag, and the test then checks containment directly from the points or the face
 * planes. Simple shapes also have their exact sizes checked, whereas random clouds are held to
 * containment and a few comparisons. Bodies come as a centre, a rotation and half sizes, so an
 * axis is found by turning a unit vector.
 */
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/numeric/hull/InscribedSolids.h"
#include "Geometry/numeric/hull/OrientedBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace oriented_boxes_test {

typedef std::vector<DEVORU> Cloud;

// The corners of the box of half sizes h about the centre, turned by spin.
Cloud BoxCorners(const DEVORU& h, const SPIN& spin, const DEVORU& centre)
{
    Cloud c;
    for (int i = 0; i < 8; ++i)
        c.push_back(centre + spin(DEVORU(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)));
    return c;
}

// The seed also sets the shape and place, so the clouds are neither round nor centred. Seed 5
// gives scale (3, 1.5, 2) and shift (10, -5, 1).
Cloud RandomCloud(unsigned seed, int n)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    const DEVORU scale(1 + seed % 3, 0.5 + seed % 2, 2), shift(10.0 * (seed % 4), -5, 1);
    Cloud c;
    for (int i = 0; i < n; ++i)
        c.push_back(DEVORU(shift.x + scale.x * u(gen), shift.y + scale.y * u(gen), shift.z + scale.z * u(gen)));
    return c;
}

void Hull(const Cloud& c, FACE_SET& hull) { ConvexHullFaces(c.data(), static_cast<int>(c.size()), hull); }

// Every point in the box, its axes being the spin's images of x, y, z.
void ExpectInBox(const ORIENTED_BODY& box, const Cloud& c, double tol)
{
    // Measuring along the box's own axes turns containment into three comparisons of the distance
    // from the centre with a half size.
    const DEVORU axes[3] = {box.rotation(DEVORU(1, 0, 0)), box.rotation(DEVORU(0, 1, 0)), box.rotation(DEVORU(0, 0, 1))};
    const double h[3] = {box.halfSizes.x, box.halfSizes.y, box.halfSizes.z};
    // A failed ASSERT leaves this helper but not the test that called it.
    for (const DEVORU& p : c)
        for (int k = 0; k < 3; ++k)
            ASSERT_LE(std::fabs(axes[k] | (p - box.centre)), h[k] + tol);
}

// Each edge is twice its half size, hence the factor 8.
double Volume(const ORIENTED_BODY& b) { return 8 * b.halfSizes.x * b.halfSizes.y * b.halfSizes.z; }

TEST(OrientedBoxes, BoxShapedSetsGiveTheirBox)
{
    SPIN identity;
    identity.setIdentity();
    const SPIN oblique(DEVORU(1, 2, 3), 0.7);
    // The cast gives both list entries the same type, pointer to const, without which the braced
    // list has no common type.
    for (const SPIN* spin : {static_cast<const SPIN*>(&identity), &oblique}) {
        Cloud c = BoxCorners(DEVORU(3, 2, 1), *spin, DEVORU(1, -2, 5));
        // The centre is an inner point, so it must not influence the hull or the box.
        c.push_back(DEVORU(1, -2, 5));
        FACE_SET hull;
        Hull(c, hull);
        for (ORIENTED_BODY (*box)(const FACE_SET&) : {MinimalVolumeBox, MinimalSurfaceBox}) {
            const ORIENTED_BODY b = box(hull);
            ASSERT_TRUE(b.valid);
            // Volume and centre are compared rather than the single half sizes, because the solver
            // may name the axes in any order: 8 * 3 * 2 * 1 = 48.
            EXPECT_NEAR(Volume(b), 48, 1e-9);
            EXPECT_NEAR(b.centre.x, 1, 1e-9);
            EXPECT_NEAR(b.centre.y, -2, 1e-9);
            EXPECT_NEAR(b.centre.z, 5, 1e-9);
            ExpectInBox(b, c, 1e-9);
        }
    }
}

TEST(OrientedBoxes, EdgePairsBeatFaceDirections)
{
    // The least box of a regular tetrahedron is the cube that has its edges
    // as face diagonals: two opposite edges on opposite faces.
    const Cloud tetrahedron = {DEVORU(1, 1, 1), DEVORU(1, -1, -1), DEVORU(-1, 1, -1), DEVORU(-1, -1, 1)};
    FACE_SET hull;
    Hull(tetrahedron, hull);
    for (ORIENTED_BODY (*box)(const FACE_SET&) : {MinimalVolumeBox, MinimalSurfaceBox}) {
        const ORIENTED_BODY b = box(hull);
        ASSERT_TRUE(b.valid);
        // The edges have length 2 sqrt(2), the face diagonal of a cube of side 2, so all half
        // sizes are 1.
        EXPECT_NEAR(b.halfSizes.x, 1, 1e-9);
        EXPECT_NEAR(b.halfSizes.y, 1, 1e-9);
        EXPECT_NEAR(b.halfSizes.z, 1, 1e-9);
        ExpectInBox(b, tetrahedron, 1e-9);
    }
}

TEST(OrientedBoxes, RefusesSmallHulls)
{
    FACE_SET empty;
    EXPECT_FALSE(MinimalVolumeBox(empty).valid);
    FACE_SET tetrahedron;
    Hull({DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)}, tetrahedron);
    ASSERT_EQ(tetrahedron.points.count, 4);
    EXPECT_TRUE(MinimalVolumeBox(tetrahedron).valid);
    // Four faces are the least a solid can have. With one removed the set no longer encloses
    // anything and must be refused, although its four points remain.
    tetrahedron.faces.resize(3);
    const ORIENTED_BODY b = MinimalSurfaceBox(tetrahedron);
    EXPECT_FALSE(b.valid);
    EXPECT_EQ(b.rotation.w, 1);
}

TEST(OrientedBoxes, RandomCloudsAreEnclosed)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Cloud c = RandomCloud(seed, 20 + int(seed) * 5);
        FACE_SET hull;
        Hull(c, hull);
        const double size = 1e-9 * (20 + 10);
        const ORIENTED_BODY v = MinimalVolumeBox(hull), s = MinimalSurfaceBox(hull);
        ASSERT_TRUE(v.valid && s.valid);
        ExpectInBox(v, c, size);
        ExpectInBox(s, c, size);
        // The box of least volume cannot be larger than any other enclosing box, the one of least
        // surface included. The factor leaves room for rounding.
        EXPECT_LE(Volume(v), Volume(s) * (1 + 1e-12));
        // Works on the cloud itself, not on the hull. A result without the valid flag is passed
        // over here.
        const PLACED_SHAPE cyl = EnclosingCylinderSegment(c.data(), int(c.size()));
        if (!cyl.valid)
            continue;
        const DEVORU axis = cyl.orientation(DEVORU(0, 0, 1));
        for (const DEVORU& p : c) {
            const DEVORU d = p - cyl.centre;
            // Splits the offset from the centre into a part along the axis and a rest across it.
            // The first is held against size2, half the length, the second against size1, the
            // radius. With the axis along z, d = (3, 4, 7) gives 7 and 5.
            const double along = axis | d;
            EXPECT_LE(std::fabs(along), cyl.size2 * (1 + 1e-9) + size);
            EXPECT_LE(abs(d - axis * along), cyl.size1 * (1 + 1e-9) + size);
        }
    }
}

TEST(OrientedBoxes, CollinearPointsGiveASegmentCylinder)
{
    // The points are (1, 1, 1) + t * (2, 4, 6) for t = 0, 1, 0.5 and 0.25, so the ends are the
    // first two and the middle is (2, 3, 4). The radius must come out as 0 and not make the result
    // invalid.
    const Cloud c = {DEVORU(1, 1, 1), DEVORU(3, 5, 7), DEVORU(2, 3, 4), DEVORU(1.5, 2, 2.5)};
    const PLACED_SHAPE s = EnclosingCylinderSegment(c.data(), 4);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.size1, 0, 1e-9);
    EXPECT_NEAR(s.size2, std::sqrt(4.0 + 16 + 36) / 2, 1e-9);
    EXPECT_NEAR(s.centre.x, 2, 1e-9);
    EXPECT_NEAR(s.centre.y, 3, 1e-9);
    EXPECT_NEAR(s.centre.z, 4, 1e-9);
}

TEST(InscribedSolids, SphereInCube)
{
    SPIN identity;
    identity.setIdentity();
    FACE_SET cube;
    Hull(BoxCorners(DEVORU(1.5, 1.5, 1.5), identity, DEVORU(2, 3, 4)), cube);
    const SPHERE_RESULT s = LargestInscribedSphereOfHull(cube);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.radius, 1.5, 1e-9);
    EXPECT_NEAR(s.centre.x, 2, 1e-9);
    EXPECT_NEAR(s.centre.y, 3, 1e-9);
    EXPECT_NEAR(s.centre.z, 4, 1e-9);

    // Pointers into the faces of cube, so cube has to stay alive and keep its face array while
    // they are used.
    std::vector<const PLANE*> planes;
    for (int i = 0; i < cube.faces.count; ++i)
        planes.push_back(&cube.faces.data[i].plane);
    const BOX3 box = BoundingBox3(cube.points.data, cube.points.count);
    unsigned leaving[4];
    EXPECT_TRUE(LargestInscribedSphere(box, planes.data(), unsigned(planes.size()), leaving, 4).valid);
    // Three planes cannot close off a volume, so there is no largest sphere. The next calls fail
    // for a work array of 3 entries and for a box whose min.y exceeds its max.y.
    EXPECT_FALSE(LargestInscribedSphere(box, planes.data(), 3, leaving, 4).valid);
    EXPECT_FALSE(LargestInscribedSphere(box, planes.data(), unsigned(planes.size()), leaving, 3).valid);
    BOX3 flipped = box;
    std::swap(flipped.min.y, flipped.max.y);
    EXPECT_FALSE(LargestInscribedSphere(flipped, planes.data(), unsigned(planes.size()), leaving, 4).valid);
}

TEST(InscribedSolids, SphereInRandomHulls)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const Cloud c = RandomCloud(seed, 8 + int(seed) * 4);
        FACE_SET hull;
        Hull(c, hull);
        const SPHERE_RESULT s = LargestInscribedSphereOfHull(hull);
        ASSERT_TRUE(s.valid) << seed;
        // The checks here are containment and a positive radius; that the sphere is the largest is
        // tested on the cube alone.
        EXPECT_GT(s.radius, 0);
        const BOX3 box = BoundingBox3(hull.points.data, hull.points.count);
        // The sum of the box edges sets the scale of the tolerance.
        const double size = (box.max.x - box.min.x) + (box.max.y - box.min.y) + (box.max.z - box.min.z);
        for (int i = 0; i < hull.faces.count; ++i) {
            const PLANE& p = hull.faces.data[i].plane;
            // The centre's height over a face plane is minus its distance from it, so adding the
            // radius must not give more than 0. For a cube of half size 1.5 this is -1.5 + 1.5 =
            // 0.
            EXPECT_LE((p.normal | s.centre) + p.d + s.radius, 1e-9 * size);
        }
    }
}

// The cube of side 2 about the origin.
void Cube(FACE_SET& cube)
{
    SPIN identity;
    identity.setIdentity();
    Hull(BoxCorners(DEVORU(1, 1, 1), identity, DEVORU(0, 0, 0)), cube);
}

TEST(InscribedSolids, CylinderOfAspectOneInCube)
{
    FACE_SET cube;
    Cube(cube);
    // The second argument is size2 / size1, half length over radius. At 1 the cylinder that fits a
    // cube of half size 1 has both sizes 1.
    const PLACED_SHAPE s = InscribedCylinder(cube, 1);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.size1, 1, 2e-6);
    EXPECT_NEAR(s.size2, 1, 2e-6);
    const DEVORU axis = s.orientation(DEVORU(0, 0, 1));
    // The cube does not favour one of its axes, so any of the three is accepted. A largest
    // component of 1 shows that the axis is along one of them.
    EXPECT_NEAR(MaxNorm(axis), 1, 1e-5);
    EXPECT_GE(axis.z, 0);
    EXPECT_LT(MaxNorm(s.centre), 1e-5);
}

TEST(InscribedSolids, InscribedBodiesStayInside)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const Cloud c = RandomCloud(seed, 16);
        FACE_SET hull;
        Hull(c, hull);
        // The aspect runs from 0.8 for seed 1 to 1.7 for seed 4, so flat and long cylinders both
        // occur.
        const PLACED_SHAPE cylinder = InscribedCylinder(hull, 0.5 + seed * 0.3);
        ASSERT_TRUE(cylinder.valid) << seed;
        const DEVORU axis = cylinder.orientation(DEVORU(0, 0, 1));
        EXPECT_GE(axis.z, 0);  // the symmetric search keeps the axis up
        // The caps' rims lie inside every face plane.
        for (int i = 0; i < hull.faces.count; ++i) {
            const PLANE& p = hull.faces.data[i].plane;
            // How far the cylinder extends from its centre along the normal: the half length times
            // the cosine to the axis plus the radius times the sine. A normal along the axis gives
            // size2, one across it size1.
            const double reach = std::fabs(p.normal | axis) * cylinder.size2 + abs(p.normal - axis * (p.normal | axis)) * cylinder.size1;
            EXPECT_LE((p.normal | cylinder.centre) + p.d + reach, 1e-5) << seed;
        }
        const PLACED_SHAPE cone = InscribedCone(hull, 1);
        EXPECT_TRUE(cone.valid) << seed;
    }
}

TEST(InscribedSolids, RefusesDegenerateHullsAndLongSearches)
{
    FACE_SET cube;
    Cube(cube);
    // Shared by the calls below, so vertices put back by one search are there for the next.
    POLYTOPE_VERTEX_LIST6 pool;
    CONFORM placement;
    // The same call as the one that follows, without the limit of 3. It shows that the cube and
    // shape are fine and that the limit causes the failure.
    EXPECT_TRUE(LargestInscribedBody(cube, true, pool, placement, CylinderShape(1)));
    // Cut off before the fit: no result, and the vertices go to the pool.
    EXPECT_FALSE(LargestInscribedBody(cube, true, pool, placement, CylinderShape(1), 3));
    EXPECT_GT(pool.listSize, 7u);
    FACE_SET point;
    Cube(point);
    // Moves all points into one place but keeps the faces, so the set has a full list of faces and
    // yet no volume.
    for (int i = 0; i < point.points.count; ++i)
        point.points.data[i] = DEVORU(1, 2, 3);
    EXPECT_FALSE(LargestInscribedBody(point, true, pool, placement, CylinderShape(1)));
    FACE_SET empty;
    EXPECT_FALSE(InscribedCone(empty, 1).valid);
    EXPECT_FALSE(LargestInscribedCylinder(empty).valid);
    EXPECT_FALSE(LargestInscribedSpheroid(empty).valid);
}

TEST(InscribedSolids, AspectSearchesFindLargeBodies)
{
    FACE_SET cube;
    Cube(cube);
    const PLACED_SHAPE best = LargestInscribedCylinder(cube);
    ASSERT_TRUE(best.valid);
    // The search covers the aspect too, and for a cube it should end near 1. The bounds exp(-0.2)
    // = 0.82 and exp(0.2) = 1.22 lie evenly about 1 on a logarithmic scale.
    const double aspect = best.size2 / best.size1;
    EXPECT_GT(aspect, std::exp(-0.2));
    EXPECT_LT(aspect, std::exp(0.2));
    // At least 80 % of the aspect-1 cylinder's volume (2 pi).
    EXPECT_GE(std::numbers::pi * best.size1 * best.size1 * 2 * best.size2, 0.8 * 2 * std::numbers::pi);

    const ORIENTED_BODY spheroid = LargestInscribedSpheroid(cube);
    const SPHERE_RESULT ball = LargestInscribedSphereOfHull(cube);
    ASSERT_TRUE(spheroid.valid && ball.valid);
    // A ball is a spheroid with equal half sizes, so the best spheroid must be at least as large
    // as the best ball. The common factor 4 pi / 3 is left out on both sides.
    EXPECT_GE(spheroid.halfSizes.x * spheroid.halfSizes.y * spheroid.halfSizes.z,
              ball.radius * ball.radius * ball.radius * (1 - 1e-9));
}

}  // namespace oriented_boxes_test
