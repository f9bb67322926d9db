/*
 * Checks the spheres that enclose points, whole sets of balls, and two, three or four balls, first
 * on small inputs worked out by hand and then on seeded random ones. The random tests draw points
 * or centres from Cloud, collect the radius of each round in a vector, and hand the sphere to
 * ExpectHolds and the vector to ExpectGrowing. Exact comparison through ExpectSame serves the
 * cases where an input ball must come back unchanged. Results that can fail carry a valid flag,
 * which is asserted before radius or centre is read.
 */
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/space/EnclosingSpheres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace enclosing_spheres_test {

// Each coordinate is compared by itself, so the points may lie up to within * sqrt(3) apart. A
// within of 0 asks for equal coordinates.
void ExpectNear(const DEVORU& a, const DEVORU& b, double within)
{
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}

// No rounding is allowed: a sphere recomputed from the ball with an error in the last bit fails
// here.
void ExpectSame(const SPHERE& a, const SPHERE& b)
{
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.centre.x, b.centre.x);
    EXPECT_EQ(a.centre.y, b.centre.y);
    EXPECT_EQ(a.centre.z, b.centre.z);
}

// n points of a box of half sizes (3, 1, 0.5) about (10, -4, 2), from the
// seeded generator.
std::vector<DEVORU> Cloud(unsigned n, uint32_t seed)
{
    // All three seeds follow from the one argument, 3 giving 3, 22 and 44, so the same n and seed
    // repeat the same cloud.
    LCG_GENERATOR random(seed, seed * 7 + 1, seed * 13 + 5);
    std::vector<DEVORU> points(n);
    for (DEVORU& p : points) {
        random.cube(p);
        // A draw of (1, -1, 1) lands on the box corner (13, -5, 2.5).
        p = DEVORU(10 + 3 * p.x, -4 + p.y, 2 + 0.5 * p.z);
    }
    return points;
}

// Growth is strict, so a round that repeats the radius before it fails. A single entry passes, as
// there is nothing to compare it with.
void ExpectGrowing(const std::vector<double>& rounds)
{
    ASSERT_FALSE(rounds.empty());
    for (size_t i = 1; i < rounds.size(); ++i)
        EXPECT_GT(rounds[i], rounds[i - 1]) << "round " << i;
}

// Extent of ball from the centre, over the radius, at most 1 + 1e-9.
void ExpectHolds(const SPHERE& sphere, const SPHERE& ball)
{
    // The slack is relative: a ball may stick out of a sphere of radius 3 by 3e-9. A point is
    // tested as a ball of radius 0.
    EXPECT_LE(abs(ball.centre - sphere.centre) + ball.radius, sphere.radius * (1 + 1e-9));
}


TEST(MinimalEnclosingSphere, SmallSets)
{
    EXPECT_FALSE(MinimalEnclosingSphere(nullptr, 0).valid);
    const DEVORU one(1, 2, 3);
    SPHERE_RESULT r = MinimalEnclosingSphere(&one, 1);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.radius, 0);
    ExpectNear(r.centre, one, 0);

    // The points differ by (2, 2, 1), a distance of sqrt(4 + 4 + 1) = 3, hence the radius 1.5
    // about their midpoint.
    const DEVORU two[2] = {DEVORU(1, 0, 0), DEVORU(3, 2, 1)};
    r = MinimalEnclosingSphere(two, 2);
    ASSERT_TRUE(r.valid);
    EXPECT_DOUBLE_EQ(r.radius, 1.5);
    ExpectNear(r.centre, DEVORU(2, 1, 0.5), 1e-15);

    // Repeated points span no line, plane or volume; they must still give a valid sphere of radius
    // 0.
    const DEVORU same[5] = {one, one, one, one, one};
    r = MinimalEnclosingSphere(same, 5);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.radius, 0);
    ExpectNear(r.centre, one, 0);
}

// Points of the unit ball with the six axis points: the unit sphere is the
// smallest holding them. Cube corners give the cube's circumsphere.
TEST(MinimalEnclosingSphere, FindsTheSmallestSphereOfKnownSets)
{
    std::vector<DEVORU> points = Cloud(200, 3);
    for (DEVORU& p : points) {
        // Moves the box to the origin and shrinks it. Its corners end at sqrt(9 + 1 + 0.25) / 3.3,
        // about 0.97, so no cloud point can reach the unit sphere and the axis points alone decide
        // the result.
        p = DEVORU(p.x - 10, p.y + 4, p.z - 2) / 3.3;
    }
    const DEVORU axes[6] = {DEVORU(1, 0, 0), DEVORU(-1, 0, 0), DEVORU(0, 1, 0),
                            DEVORU(0, -1, 0), DEVORU(0, 0, 1), DEVORU(0, 0, -1)};
    // The deciding points sit in the middle of the array, so neither its first nor its last
    // entries give the answer away.
    points.insert(points.begin() + 50, axes, axes + 6);
    SPHERE_RESULT r = MinimalEnclosingSphere(points.data(), static_cast<unsigned>(points.size()));
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.radius, 1, 1e-12);
    ExpectNear(r.centre, DEVORU(0, 0, 0), 1e-12);

    std::vector<DEVORU> cube;
    // The three low bits of i pick the signs of x, y and z: i = 5 has bits 0 and 2 set and gives
    // (6, -1, -1).
    for (int i = 0; i < 8; ++i)
        cube.push_back(DEVORU(5 + (i & 1 ? 1 : -1), (i & 2 ? 1 : -1), -2 + (i & 4 ? 1 : -1)));
    // The cube's own centre is an inner point and must not change the sphere.
    cube.push_back(DEVORU(5, 0, -2));
    r = MinimalEnclosingSphere(cube.data(), static_cast<unsigned>(cube.size()));
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.radius, std::sqrt(3.0), 1e-12);
    ExpectNear(r.centre, DEVORU(5, 0, -2), 1e-12);
}

TEST(MinimalEnclosingSphere, RandomCloudsLieInsideAndRoundsGrow)
{
    const struct {
        unsigned n;
        uint32_t seed;
    } clouds[] = {{10, 1}, {37, 2}, {100, 3}, {1000, 4}, {5000, 5}, {10000, 6}};
    for (const auto& c : clouds) {
        SCOPED_TRACE(c.n);
        const std::vector<DEVORU> points = Cloud(c.n, c.seed);
        std::vector<double> rounds;
        const SPHERE_RESULT r = MinimalEnclosingSphere(points.data(), c.n, &rounds);
        ASSERT_TRUE(r.valid);
        for (const DEVORU& p : points)
            ExpectHolds(r, SPHERE{0, p});
        ExpectGrowing(rounds);
        // The last round has to record the very radius that is returned, so the two are compared
        // without tolerance.
        EXPECT_EQ(rounds.back(), r.radius);
        // The box's half diagonal bounds the radius; half its length is a
        // lower bound.
        EXPECT_LE(r.radius, std::sqrt(9 + 1 + 0.25));
        // The bound stays below the half length of 3 because random points need not reach the ends
        // of the box, least of all in the cloud of ten.
        EXPECT_GE(r.radius, 2.5);
    }
}

TEST(MinimalEnclosingSphereOfSpheres, TrivialAndContainedSetsReturnTheBall)
{
    EXPECT_FALSE(MinimalEnclosingSphereOfSpheres(nullptr, 0).valid);
    const SPHERE single{0.75, DEVORU(1, 2, 3)};
    SPHERE_RESULT r = MinimalEnclosingSphereOfSpheres(&single, 1);
    ASSERT_TRUE(r.valid);
    ExpectSame(r, single);

    // Ball 1 holds its neighbours in the table: ball 0 reaches about 0.97 + 0.5 = 1.47 from its
    // centre and ball 2 about 1.39 + 1 = 2.39, both under 3. The last entry, of radius 0, lies 3
    // above that centre, on the surface up to rounding.
    const SPHERE held[] = {{0.5, DEVORU(1, 0, 0)}, {3, DEVORU(0.1, 0.2, 0.3)}, {1, DEVORU(-1, 1, 0)},
                           {3, DEVORU(9, 9, 9)}, {0, DEVORU(0.1, 0.2, 3.3)}};
    // The last ball of radius 3 lies far away: leave it out.
    r = MinimalEnclosingSphereOfSpheres(held, 3);
    ASSERT_TRUE(r.valid);
    ExpectSame(r, held[1]);
    // A ball that only touches the surface from inside must not enlarge the sphere, not even by a
    // rounding error.
    const SPHERE touching[] = {held[0], held[1], held[4]};
    r = MinimalEnclosingSphereOfSpheres(touching, 3);
    ASSERT_TRUE(r.valid);
    ExpectSame(r, held[1]);
}

TEST(MinimalEnclosingSphereOfSpheres, RandomBallsLieInsideAndRoundsGrow)
{
    for (const uint32_t seed : {11u, 12u, 13u}) {
        for (const unsigned n : {2u, 7u, 60u, 800u}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n);
            const std::vector<DEVORU> centres = Cloud(n, seed);
            // The radii have a generator of their own, seeded with 111 for centres from seed 11.
            LCG_GENERATOR random(seed + 100);
            std::vector<SPHERE> balls(n);
            for (unsigned i = 0; i < n; ++i) {
                DEVORU2 s;
                random.square(s);
                // Adding 1 keeps the radius from going negative for coordinates from -1 up: s.x =
                // 0.5 gives 0.9 and s.x = -1 gives a mere point.
                balls[i] = SPHERE{0.6 * (s.x + 1), centres[i]};
            }
            std::vector<double> rounds;
            const SPHERE_RESULT r = MinimalEnclosingSphereOfSpheres(balls.data(), n, &rounds);
            ASSERT_TRUE(r.valid);
            for (const SPHERE& b : balls)
                ExpectHolds(r, b);
            ExpectGrowing(rounds);
        }
    }
}

TEST(SphereAroundTwoSpheres, TouchesBothOrKeepsTheOuterBall)
{
    // Along x the balls cover -1 to 1 and 2 to 6. The sphere has to span -1 to 6, so its diameter
    // is 7 and its centre lies at 2.5.
    const SPHERE a{1, DEVORU(0, 0, 0)}, b{2, DEVORU(4, 0, 0)};
    const SPHERE s = SphereAroundTwoSpheres(a, b);
    EXPECT_DOUBLE_EQ(s.radius, 3.5);
    ExpectNear(s.centre, DEVORU(2.5, 0, 0), 1e-15);

    // Concentric balls gave no number; a ball inside the other gave a
    // sphere smaller than the outer one.
    const SPHERE big{3, DEVORU(1, 1, 1)}, small{1, DEVORU(1, 1, 1)}, inner{1, DEVORU(2, 1, 1)};
    // Both orders of each unequal pair are tried, since the outer ball may come first or second.
    // The inner ball reaches 1 + 1 = 2 from the big centre, well under 3.
    for (const auto& pair : {std::make_pair(big, small), std::make_pair(small, big), std::make_pair(big, inner),
                             std::make_pair(inner, big), std::make_pair(big, big)}) {
        const SPHERE r = SphereAroundTwoSpheres(pair.first, pair.second);
        ExpectSame(r, big);
    }
}

TEST(SphereAroundThreeSpheres, TouchesEachBallFromInside)
{
    const SPHERE balls[][3] = {
        {{1, DEVORU(0, 0, 0)}, {1, DEVORU(4, 0, 0)}, {1, DEVORU(2, 3, 0)}},
        {{0.5, DEVORU(1, -1, 2)}, {1.5, DEVORU(4, 0.5, 1)}, {0.25, DEVORU(-2, 3, 0)}},
    };
    for (const auto& t : balls) {
        const SPHERE_RESULT r = SphereAroundThreeSpheres(t[0], t[1], t[2]);
        ASSERT_TRUE(r.valid);
        // Touching from inside means that centre distance plus the ball's own radius equals the
        // sphere's radius, for each ball and not just the farthest.
        for (const SPHERE& b : t)
            EXPECT_NEAR(abs(b.centre - r.centre) + b.radius, r.radius, 1e-12);
        // Here & is the cross product and | the dot product. A zero triple product puts the
        // sphere's centre in the plane of the three ball centres, which picks one sphere out of
        // the many that touch all three.
        EXPECT_NEAR(((t[1].centre - t[0].centre) & (t[2].centre - t[0].centre)) | (r.centre - t[0].centre), 0, 1e-12);
    }
    // Centres on one line span no plane, so the result must be invalid.
    EXPECT_FALSE(SphereAroundThreeSpheres(SPHERE{1, DEVORU(0, 0, 0)}, SPHERE{1, DEVORU(1, 1, 1)},
                                          SPHERE{1, DEVORU(2, 2, 2)})
                     .valid);
}

TEST(SphereAroundFourSpheres, TouchesEachBallFromInside)
{
    const SPHERE t[4] = {{0.5, DEVORU(1, -1, 2)}, {1.5, DEVORU(4, 0.5, 1)}, {0.25, DEVORU(-2, 3, 0)},
                         {1, DEVORU(0.5, 1, -3)}};
    const SPHERE_RESULT r = SphereAroundFourSpheres(t[0], t[1], t[2], t[3]);
    ASSERT_TRUE(r.valid);
    for (const SPHERE& b : t)
        EXPECT_NEAR(abs(b.centre - r.centre) + b.radius, r.radius, 1e-12);
    // All four centres have z = 0. Without a volume between them the sphere is not determined and
    // the call must report failure.
    const SPHERE flat[4] = {{1, DEVORU(0, 0, 0)}, {1, DEVORU(1, 0, 0)}, {1, DEVORU(0, 1, 0)}, {2, DEVORU(3, 3, 0)}};
    EXPECT_FALSE(SphereAroundFourSpheres(flat[0], flat[1], flat[2], flat[3]).valid);
}

// Centres and radii for which the radius equation loses its square term
// (|w| = 1 exactly): its one root touches every ball when it holds the
// largest, else there is no sphere.
TEST(SphereAroundThreeSpheres, LinearCaseTakesTheRootOfTheEquation)
{
    // Touching puts the centre at (-0.8 - 0.6R, 0.8R - 3.1, 0), whose factors of R have length 1.
    // Setting its length to R - 1 cancels the squares and leaves 2R = 9.25, so R = 4.625 and the
    // centre is (-3.575, 0.6, 0). With radii 2, 2 and 0 the same steps give R = -1.625, which no
    // sphere can have.
    const DEVORU c1(0, 0, 0), c2(-4, -3, 0), c3(-2, 1, 0);
    const SPHERE_RESULT r = SphereAroundThreeSpheres(SPHERE{1, c1}, SPHERE{1, c2}, SPHERE{3, c3});
    ASSERT_TRUE(r.valid);
    EXPECT_DOUBLE_EQ(r.radius, 4.625);
    for (const SPHERE& b : {SPHERE{1, c1}, SPHERE{1, c2}, SPHERE{3, c3}})
        EXPECT_NEAR(abs(b.centre - r.centre) + b.radius, r.radius, 1e-12);

    // The root is below the largest radius: no sphere holds the three.
    EXPECT_FALSE(SphereAroundThreeSpheres(SPHERE{2, c1}, SPHERE{2, c2}, SPHERE{0, c3}).valid);
}

}  // namespace enclosing_spheres_test
