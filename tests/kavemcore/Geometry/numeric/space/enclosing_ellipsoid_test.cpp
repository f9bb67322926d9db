/*
 * Checks the smallest ellipsoid around a point set and the solvers that pass an ellipsoid through
 * four, five to eight, or nine given points. Results come in two forms, each with its own measure:
 * a body with centre, rotation and half sizes, whose surface has value 1, and a normalising map,
 * whose surface has value 1.5. Random points come from generators with fixed seeds, so each run
 * sees the same sets. The optional list of rounds lets the tests follow the search and not only
 * its result.
 */
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/space/EnclosingEllipsoid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace enclosing_ellipsoid_test {

// |u|^2 for the point centre + R diag(halfSizes) u of the body.
double UnitValue(const ORIENTED_BODY& body, const DEVORU& p)
{
    DEVORU r0, r1, r2;
    body.rotation.getAxes(r0, r1, r2);
    const DEVORU d = p - body.centre;
    // R^T d: the columns of R are (r0.k, r1.k, r2.k).
    const DEVORU local(r0.x * d.x + r1.x * d.y + r2.x * d.z, r0.y * d.x + r1.y * d.y + r2.y * d.z,
                       r0.z * d.x + r1.z * d.y + r2.z * d.z);
    // Divides by the half sizes, so the body has to be valid with none of them zero.
    const DEVORU u(local.x / body.halfSizes.x, local.y / body.halfSizes.y, local.z / body.halfSizes.z);
    // The value is 1 on the surface and less inside. With half size 2 along an axis, a point at
    // distance 1 from the centre on it gives (1/2)^2 = 0.25.
    return u | u;
}

// For a matrix and a vector the bar is the product, for two vectors the dot product. The boundary
// lies at 1.5, not at 1 as in UnitValue.
double MapValue(const NORMALISING_MAP& map, const DEVORU& p) { return SquaredLength((map.m | p) + map.shift); }

// Spreads one seed over the generator's three, 1 becoming 1, 5 and 18, so a cloud depends only on
// the arguments. The shape is applied before the shift, which keeps it from moving the centre.
std::vector<DEVORU> Cloud(unsigned n, uint32_t seed, const MATRIX& shape, const DEVORU& centre)
{
    LCG_GENERATOR random(seed, seed * 3 + 2, seed * 11 + 7);
    std::vector<DEVORU> points(n);
    for (DEVORU& p : points) {
        random.cube(p);
        p = (shape | p) + centre;
    }
    return points;
}

// Alternate corners of the cube from -1 to 1: their sum is zero, and each lies sqrt 3 from the
// origin.
const DEVORU regular[4] = {DEVORU(1, 1, 1), DEVORU(1, -1, -1), DEVORU(-1, 1, -1), DEVORU(-1, -1, 1)};


TEST(MinimalEnclosingEllipsoid, DegenerateSetsAreInvalid)
{
    // In turn too few points, one point repeated, points on a line and points in the plane z = 1.
    // None of them spans a volume, so no ellipsoid of positive half sizes is smallest.
    const std::vector<std::vector<DEVORU>> sets = {
        {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)},
        {DEVORU(2, 2, 2), DEVORU(2, 2, 2), DEVORU(2, 2, 2), DEVORU(2, 2, 2), DEVORU(2, 2, 2)},
        {DEVORU(0, 0, 0), DEVORU(1, 2, 3), DEVORU(2, 4, 6), DEVORU(-1, -2, -3), DEVORU(0.5, 1, 1.5)},
        {DEVORU(0, 0, 1), DEVORU(4, 0, 1), DEVORU(0, 3, 1), DEVORU(2, 2, 1), DEVORU(-1, 5, 1), DEVORU(7, 1, 1)},
    };
    for (const auto& s : sets)
        EXPECT_FALSE(MinimalEnclosingEllipsoid(s.data(), static_cast<unsigned>(s.size())).valid) << s.size();
}

TEST(MinimalEnclosingEllipsoid, FourPointsLieOnTheEllipsoidAboutTheirMean)
{
    const DEVORU p[4] = {DEVORU(0.3, -1, 2), DEVORU(4, 0.5, 1), DEVORU(-2, 3, 0.25), DEVORU(1, 1, -3)};
    std::vector<double> rounds;
    const ORIENTED_BODY e = MinimalEnclosingEllipsoid(p, 4, &rounds);
    ASSERT_TRUE(e.valid);
    // Four points in general position are an affine image of a regular tetrahedron, whose smallest
    // ellipsoid is the sphere about its mean. Affine maps keep means and ratios of volume, so the
    // mean is the centre here too.
    const DEVORU mean = (p[0] + p[1] + p[2] + p[3]) * 0.25;
    EXPECT_NEAR(abs(e.centre - mean), 0, 1e-12);
    for (const DEVORU& q : p)
        EXPECT_NEAR(UnitValue(e, q), 1, 1e-12);
    // The starting ellipsoid of four points already holds them all, so one round is recorded and
    // no more.
    EXPECT_EQ(rounds.size(), 1u);
}

TEST(MinimalEnclosingEllipsoid, SetInsideTheStartEllipsoidEndsAfterOneRound)
{
    // The regular tetrahedron's start ellipsoid is the sphere of radius
    // sqrt 3; points well inside it change nothing.
    std::vector<DEVORU> points = Cloud(40, 9, MATRIX(0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5), DEVORU(0, 0, 0));
    // The corners go in behind seven inner points, so the search has to find its starting four and
    // can't just take the first ones.
    points.insert(points.begin() + 7, regular, regular + 4);
    std::vector<double> rounds;
    const ORIENTED_BODY e = MinimalEnclosingEllipsoid(points.data(), static_cast<unsigned>(points.size()), &rounds);
    ASSERT_TRUE(e.valid);
    EXPECT_EQ(rounds.size(), 1u);
    for (const double h : {e.halfSizes.x, e.halfSizes.y, e.halfSizes.z})
        EXPECT_NEAR(h, std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(abs(e.centre), 0, 1e-12);
}

TEST(MinimalEnclosingEllipsoid, RandomCloudsLieInsideAndRoundsShrinkTheMeasure)
{
    const struct {
        unsigned n;
        uint32_t seed;
        MATRIX shape;
    } clouds[] = {
        {5, 1, MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 1)},
        {12, 2, MATRIX(3, 0.5, 0, 0, 1, 0.2, 0.1, 0, 0.4)},
        {100, 3, MATRIX(2, 0, 0, 0, 1, 0, 0, 0, 0.5)},
        {1000, 4, MATRIX(1, 0.9, 0, 0, 1, 0.9, 0, 0, 1)},
        {3000, 5, MATRIX(5, 1, -1, 0.5, 2, 0, 0, 0.3, 1)},
    };
    for (const auto& c : clouds) {
        SCOPED_TRACE(c.n);
        const std::vector<DEVORU> points = Cloud(c.n, c.seed, c.shape, DEVORU(3, -2, 7));
        std::vector<double> rounds;
        const ORIENTED_BODY e = MinimalEnclosingEllipsoid(points.data(), c.n, &rounds);
        ASSERT_TRUE(e.valid);
        // Multiplying by 1.5 puts the slack on the scale of the normalising maps, where the
        // boundary is 1.5.
        for (const DEVORU& p : points)
            EXPECT_LE(1.5 * UnitValue(e, p), 1.5 + 1e-9);
        // With an empty list the loop below would check nothing and pass.
        ASSERT_FALSE(rounds.empty());
        // A strict decrease also means that no round returns to an earlier set of points, which
        // could make the search go round in circles.
        for (size_t i = 1; i < rounds.size(); ++i)
            EXPECT_LT(rounds[i], rounds[i - 1]) << "round " << i;
    }
}

// Many points on a sphere: the smallest ellipsoid round them is close to
// that sphere.
TEST(MinimalEnclosingEllipsoid, PointsOnASphereGiveNearlyThatSphere)
{
    LCG_GENERATOR random(77, 5, 9);
    std::vector<DEVORU> points(2000);
    for (DEVORU& p : points) {
        random.sphere(p);
        // Takes the unit sphere to radius 2 about (1, 1, 1).
        p = p * 2 + DEVORU(1, 1, 1);
    }
    const ORIENTED_BODY e = MinimalEnclosingEllipsoid(points.data(), 2000);
    ASSERT_TRUE(e.valid);
    for (const double h : {e.halfSizes.x, e.halfSizes.y, e.halfSizes.z}) {
        // The points leave gaps between them, so the ellipsoid may be slightly flatter than the
        // sphere in one direction and longer in another; hence a band around 2.
        EXPECT_GE(h, 1.99);
        EXPECT_LE(h, 2.02);
    }
    EXPECT_LT(abs(e.centre - DEVORU(1, 1, 1)), 0.02);
}

TEST(EllipsoidSolvers, SymmetricSetsGiveTheirSphere)
{
    // The six axis points (an octahedron) and the eight corners of a cube:
    // the smallest ellipsoid through them is their sphere.
    std::vector<DEVORU> octahedron = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1),
                                      DEVORU(-1, 0, 0), DEVORU(0, -1, 0), DEVORU(0, 0, -1)};
    std::vector<DEVORU> cube;
    // The three bits of i choose the signs: i = 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        cube.push_back(DEVORU(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    for (const auto* set : {&octahedron, &cube}) {
        const int k = static_cast<int>(set->size());
        std::vector<int> indices(k);
        std::iota(indices.begin(), indices.end(), 0);
        const NORMALISING_MAP map = MinimalEllipsoidThroughPoints(indices.data(), k, set->data());
        ASSERT_TRUE(map.valid) << k;
        const double r2 = SquaredLength((*set)[0]);
        // |m x + shift|^2 = 1.5 |x|^2 / r2: m is sqrt(1.5 / r2) times a
        // rotation.
        EXPECT_NEAR(std::fabs(det(map.m)), std::pow(1.5 / r2, 1.5), 1e-9) << k;
        EXPECT_NEAR(abs(map.shift), 0, 1e-9) << k;
        for (const DEVORU& p : *set)
            EXPECT_NEAR(MapValue(map, p), 1.5, 1e-9) << k;
    }
}

TEST(EllipsoidSolvers, ThroughPointsLieOnTheBoundary)
{
    // Points of an ellipsoid, so that one passes through any k of them.
    const MATRIX shape(2, 0.3, 0, -0.4, 1, 0.2, 0.1, 0.5, 0.7);
    LCG_GENERATOR random(21, 22, 23);
    std::vector<DEVORU> points(8);
    for (DEVORU& p : points) {
        random.sphere(p);
        p = (shape | p) + DEVORU(-1, 4, 2);
    }
    for (int k = 5; k <= 8; ++k) {
        // Built anew for each k, because the solver may reorder the list it is given.
        std::vector<int> indices(k);
        std::iota(indices.begin(), indices.end(), 0);
        const NORMALISING_MAP map = MinimalEllipsoidThroughPoints(indices.data(), k, points.data());
        ASSERT_TRUE(map.valid) << k;
        for (int i = 0; i < k; ++i)
            EXPECT_NEAR(MapValue(map, points[i]), 1.5, 1e-9) << k;
        // Each index stays in the list once.
        std::vector<int> sorted = indices;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < k; ++i)
            EXPECT_EQ(sorted[i], i);
    }
}

TEST(EllipsoidSolvers, NinePointsOfAnEllipsoidGiveIt)
{
    // Nine points of the ellipsoid centre + A u, |u| = 1.
    const MATRIX a(2, 0.3, 0, -0.4, 1, 0.2, 0.1, 0.5, 0.7);
    const DEVORU centre(1, -2, 0.5);
    LCG_GENERATOR random(5, 6, 7);
    // One point more than the solver gets: the tenth lies on the same ellipsoid, so checking it
    // shows that the whole surface was recovered and not just the nine points met.
    std::vector<DEVORU> points(10);
    for (DEVORU& p : points) {
        DEVORU u;
        random.sphere(u);
        p = (a | u) + centre;
    }
    int indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const NORMALISING_MAP map = EllipsoidOfNinePoints(indices, points.data());
    ASSERT_TRUE(map.valid);
    for (const DEVORU& p : points)
        EXPECT_NEAR(MapValue(map, p), 1.5, 1e-9);
    // The centre goes to the origin of the normalised space, so its value is 0.
    EXPECT_NEAR(MapValue(map, centre), 0, 1e-9);

    // Nine points of a hyperboloid fix no ellipsoid.
    std::vector<DEVORU> saddle;
    // These points satisfy x^2 + y^2 - z^2 = cosh^2 s - sinh^2 s = 1. A quadric does pass through
    // them, but its form is not positive definite, so the solver must refuse it.
    for (int i = 0; i < 9; ++i) {
        const double t = 0.7 * i, s = 0.3 * i - 1;
        saddle.push_back(DEVORU(std::cosh(s) * std::cos(t), std::cosh(s) * std::sin(t), std::sinh(s)));
    }
    int order[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(EllipsoidOfNinePoints(order, saddle.data()).valid);
}

TEST(EllipsoidSolvers, FourPointsAndTheTetrahedronEllipsoid)
{
    const int indices[4] = {0, 1, 2, 3};
    const NORMALISING_MAP map = EllipsoidOfFourPoints(indices, regular);
    ASSERT_TRUE(map.valid);
    for (const DEVORU& p : regular)
        EXPECT_NEAR(MapValue(map, p), 1.5, 1e-12);
    // Four corners of a square in the plane z = 0 enclose no volume.
    const DEVORU flat[4] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(1, 1, 0)};
    EXPECT_FALSE(EllipsoidOfFourPoints(indices, flat).valid);

    // The regular tetrahedron's ellipsoid is its inscribed sphere.
    const DEVORU shift(2, 0, -1);
    // The corners add up to zero before the shift, so the centre must be the shift itself. The
    // inscribed sphere of a regular tetrahedron has a third of the outer radius: sqrt 3 / 3 = 1 /
    // sqrt 3.
    const ORIENTED_BOX box =
        TetrahedronEllipsoid(regular[0] + shift, regular[1] + shift, regular[2] + shift, regular[3] + shift);
    for (const double h : {box.halfSizes.x, box.halfSizes.y, box.halfSizes.z})
        EXPECT_NEAR(h, 1 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(abs(box.centre - shift), 0, 1e-15);
}

}  // namespace enclosing_ellipsoid_test
