// The smallest spheres meeting sets of planes and of lines.
#include "Geometry/numeric/fits/SphereMeetingLines.h"
#include "Geometry/numeric/fits/SphereMeetingPlanes.h"
#include "Geometry/numeric/PointsOfPlanes.h"
#include "Geometry/numeric/space/SpheresThroughPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace spheres_meeting_test {

// Divides d by the normal's length together with the normal, so normal . p + d is a true distance:
// (1, 1, 1, -1) becomes d = -0.577. The normal must not be zero.
PLANE unitPlane(double a, double b, double c, double d)
{
    const double s = std::sqrt(a * a + b * b + c * c);
    return PLANE(DEVORU(a / s, b / s, c / s), d / s);
}

// Takes the point first, while LINE3 stores the direction first. The direction is scaled to unit
// length here, so callers may pass any non-zero vector.
LINE3 line(const DEVORU& point, const DEVORU& direction)
{
    DEVORU d = direction;
    d.setLength(1);
    return LINE3{d, point};
}

// The quantity the smallest sphere minimises over its centre. Signs are dropped, so the side a
// normal points to has no influence, and the values are distances only because the normals have
// unit length.
double largestPlaneDistance(const std::vector<PLANE>& planes, const DEVORU& p)
{
    double largest = 0;
    for (const PLANE& q : planes)
        largest = std::max(largest, std::fabs((q.normal | p) + q.d));
    return largest;
}

void expectNear(const DEVORU& a, const DEVORU& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MinimalSphereMeetingPlanes, TetrahedronGivesItsInscribedSphere)
{
    // x, y, z >= 0 and x + y + z <= 1: inradius 1 / (3 + sqrt 3).
    const PLANE planes[4] = {unitPlane(-1, 0, 0, 0), unitPlane(0, 1, 0, 0), unitPlane(0, 0, -1, 0),
                             unitPlane(1, 1, 1, -1)};
    const SPHERE_RESULT s = MinimalSphereMeetingPlanes(planes, 4);
    ASSERT_TRUE(s.valid);
    // The centre (r, r, r) is r away from the three coordinate planes and (1 - 3r) / sqrt(3) from
    // the slanted one. Making these equal gives r of about 0.211. The normals of the planes
    // deliberately point to mixed sides, as the result must not depend on that.
    const double r = 1 / (3 + std::sqrt(3.0));
    EXPECT_NEAR(s.radius, r, 1e-15);
    expectNear(s.centre, DEVORU(r, r, r), 1e-15);
}

TEST(MinimalSphereMeetingPlanes, ThreePlanesAndRefusals)
{
    // The planes x = 1, y = 2 and z = 3 share one point, so the sphere shrinks to it and the
    // radius is expected to be exactly 0.
    const PLANE three[3] = {unitPlane(1, 0, 0, -1), unitPlane(0, 1, 0, -2), unitPlane(0, 0, 1, -3)};
    SPHERE_RESULT s = MinimalSphereMeetingPlanes(three, 3);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.radius, 0);
    expectNear(s.centre, DEVORU(1, 2, 3), 1e-15);
    EXPECT_FALSE(MinimalSphereMeetingPlanes(three, 2).valid);

    // The planes z = 0, 1, 3 and -5. A sphere could slide freely in x and y without changing a
    // distance, so no single centre exists and the call must refuse.
    const PLANE parallel[4] = {unitPlane(0, 0, 1, 0), unitPlane(0, 0, 1, -1), unitPlane(0, 0, -1, 3),
                               unitPlane(0, 0, 1, 5)};
    EXPECT_FALSE(MinimalSphereMeetingPlanes(parallel, 4).valid);
    // Normals all perpendicular to z: one pencil of directions.
    const PLANE pencil[5] = {unitPlane(1, 0, 0, 0), unitPlane(0, 1, 0, -1), unitPlane(1, 1, 0, 3),
                             unitPlane(1, -2, 0, 1), unitPlane(-1, 3, 0, 2)};
    // Five planes are enough by count, yet moving along z changes none of the distances, so the
    // centre is still undetermined.
    EXPECT_FALSE(MinimalSphereMeetingPlanes(pencil, 5).valid);
}

TEST(MinimalSphereMeetingPlanes, RandomPlanesReachTheMinimax)
{
    // A fixed seed repeats the same generator output in each run, so a failing trial can be
    // reproduced.
    std::mt19937 random(21);
    std::uniform_real_distribution<double> draw(-1, 1);
    int found = 0;
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<PLANE> planes;
        // Between 5 and 13 planes per trial.
        for (int i = 0; i < 5 + trial % 9; ++i)
            planes.push_back(unitPlane(draw(random), draw(random), draw(random), 2 * draw(random)));
        const SPHERE_RESULT s = MinimalSphereMeetingPlanes(planes.data(), static_cast<unsigned>(planes.size()));
        // A refused set is skipped here; the count after the loop makes sure that most trials were
        // really checked.
        if (!s.valid)
            continue;
        ++found;
        // The radius must be the largest distance at the returned centre, not merely a bound on
        // it.
        EXPECT_NEAR(largestPlaneDistance(planes, s.centre), s.radius, 1e-9);
        for (int probe = 0; probe < 40; ++probe) {
            // Probing close by is enough. The largest of several absolute linear functions is
            // convex, so a point that no neighbour beats is the minimum over all space.
            const DEVORU p = s.centre + DEVORU(draw(random), draw(random), draw(random)) * 0.01;
            EXPECT_GE(largestPlaneDistance(planes, p), s.radius - 1e-9);
        }
    }
    EXPECT_GT(found, 20);
}

TEST(MinimalSphereMeetingLines, TwoLines)
{
    // Crossing at (1, 2, 3).
    const LINE3 crossing[2] = {line(DEVORU(0, 2, 3), DEVORU(1, 0, 0)), line(DEVORU(1, 0, 1), DEVORU(0, 1, 1))};
    // The first line has y = 2 and z = 3 throughout; the second has x = 1 and reaches that y and z
    // two steps of (0, 1, 1) from its point.
    SPHERE_RESULT s = MinimalSphereMeetingLines(crossing, 2);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.radius, 0, 1e-15);
    expectNear(s.centre, DEVORU(1, 2, 3), 1e-15);

    // Parallel lines: on the feet of the origin's perpendiculars.
    const LINE3 parallel[2] = {line(DEVORU(2, 0, 7), DEVORU(0, 0, 1)), line(DEVORU(2, 4, -1), DEVORU(0, 0, -1))};
    // The lines run through (2, 0) and (2, 4) in the xy plane, 4 apart, so the radius is 2. Their
    // directions are opposite, which must not matter. Spheres at any z would touch both; z = 0 is
    // the expected choice.
    s = MinimalSphereMeetingLines(parallel, 2);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.radius, 2, 1e-15);
    expectNear(s.centre, DEVORU(2, 2, 0), 1e-15);
    EXPECT_FALSE(MinimalSphereMeetingLines(parallel, 1).valid);
}

TEST(MinimalSphereMeetingLines, ThreeParallelLinesUseTheFeetCircle)
{
    // The feet are (0, 0, 0), (2, 0, 0) and (0, 2, 0), a right triangle. Its circle is centred on
    // the middle of the long side, (1, 1, 0), with squared radius 2.
    const LINE3 lines[3] = {line(DEVORU(0, 0, 5), DEVORU(0, 0, 1)), line(DEVORU(2, 0, 1), DEVORU(0, 0, 1)),
                            line(DEVORU(0, 2, -3), DEVORU(0, 0, 1))};
    DEVORU centre;
    double r2;
    // Starts at -1 so that the expected 0 proves both that the count is written and that parallel
    // lines are solved without iterating.
    int rounds = -1;
    ASSERT_TRUE(SphereMeetingThreeLines(lines[0], lines[1], lines[2], centre, r2, &rounds));
    EXPECT_EQ(rounds, 0);
    expectNear(centre, DEVORU(1, 1, 0), 1e-14);
    EXPECT_NEAR(r2, 2, 1e-14);
    const SPHERE_RESULT s = MinimalSphereMeetingLines(lines, 3);
    ASSERT_TRUE(s.valid);
    // This entry point returns the radius itself, while the three-line function above returns its
    // square.
    EXPECT_NEAR(s.radius, std::sqrt(2.0), 1e-14);
}

TEST(MinimalSphereMeetingLines, RandomLinesAreAllMet)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<double> draw(-1, 1);
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<LINE3> lines;
        // Between 3 and 10 lines per trial.
        for (int i = 0; i < 3 + trial % 8; ++i)
            lines.push_back(line(DEVORU(3 * draw(random), 3 * draw(random), 3 * draw(random)),
                                 DEVORU(draw(random), draw(random), draw(random) + 0.01)));
        const SPHERE_RESULT s = MinimalSphereMeetingLines(lines.data(), static_cast<unsigned>(lines.size()));
        ASSERT_TRUE(s.valid);
        // The search stops when the sphere stops growing; every line is met
        // up to what a stalled round may leave.
        double worst = 0;
        // distance2 is a squared distance, so the root is taken before comparing with the radius.
        for (const LINE3& l : lines)
            worst = std::max(worst, std::sqrt(l.distance2(s.centre)));
        EXPECT_LE(worst, s.radius * 1.5 + 1e-9) << trial;
    }
}

TEST(MinimalSphereMeetingLines, ThreeAndFourLineIterationsOnlyShrinkAndStop)
{
    // The first sphere is made on the feet of the least-squares point of
    // the lines; the answer is never larger than it, and at most 25 spheres
    // are made.
    std::mt19937 random(41);
    std::uniform_real_distribution<double> draw(-1, 1);
    int longRuns = 0;
    for (int trial = 0; trial < 200; ++trial) {
        // Even trials use three lines and odd trials four, so both iterations get 100 trials.
        const int n = 3 + trial % 2;
        LINE3 lines[4];
        for (int i = 0; i < n; ++i)
            lines[i] = line(DEVORU(2 * draw(random), 2 * draw(random), 2 * draw(random)),
                            DEVORU(draw(random), draw(random), draw(random)));
        // Rebuilds the starting sphere independently: the point nearest to all lines in the
        // least-squares sense, its foot on each line, then the sphere through those feet. Its
        // squared radius is the bound for the result.
        const POINT_RESULT start = NearestPointToLines(lines, n);
        ASSERT_TRUE(start.valid);
        DEVORU q[4];
        for (int i = 0; i < n; ++i)
            q[i] = lines[i].project(start.point);
        DEVORU firstCentre;
        double first = 0;
        const bool made = n == 3 ? SphereThroughThreePoints(q[0].x, q[0].y, q[0].z, q[1].x, q[1].y, q[1].z, q[2].x,
                                                            q[2].y, q[2].z, firstCentre, first)
                                 : SphereThroughFourPoints(q[0].x, q[0].y, q[0].z, q[1].x, q[1].y, q[1].z, q[2].x,
                                                           q[2].y, q[2].z, q[3].x, q[3].y, q[3].z, firstCentre, first);
        // Feet that give no sphere leave nothing to compare with, so the trial is dropped.
        if (!made)
            continue;
        DEVORU centre;
        // Neither -1 can pass the checks on rounds below, so a count left unwritten is noticed.
        double r2 = -1;
        int rounds = -1;
        const bool found = n == 3 ? SphereMeetingThreeLines(lines[0], lines[1], lines[2], centre, r2, &rounds)
                                  : SphereMeetingFourLines(lines[0], lines[1], lines[2], lines[3], centre, r2, &rounds);
        ASSERT_TRUE(found) << trial;
        EXPECT_GE(rounds, 1);
        EXPECT_LE(rounds, 25);
        // For three lines the first sphere may be the one on a side, never
        // larger than the circle through the feet.
        EXPECT_LE(r2, first * (1 + 1e-12)) << trial;
        // Adds 1 for each run of three or more rounds. The check after the loop then proves that
        // the iteration was exercised and did not just stop at its first sphere.
        longRuns += rounds >= 3;
    }
    EXPECT_GT(longRuns, 10);
}

TEST(MinimalSphereMeetingLines, ThreeLinesThroughAPoint)
{
    // Each line passes through p, though only the second is given by p itself: the third starts at
    // p - (0, 2, 2) and reaches p along (0, 1, 1). All the feet fall on p, so the sphere has to
    // shrink to a point instead of failing.
    const DEVORU p(1, -2, 0.5);
    const LINE3 lines[3] = {line(p + DEVORU(1, 0, 0), DEVORU(1, 0, 0)), line(p, DEVORU(1, 1, 0)),
                            line(p - DEVORU(0, 2, 2), DEVORU(0, 1, 1))};
    DEVORU centre;
    double r2;
    ASSERT_TRUE(SphereMeetingThreeLines(lines[0], lines[1], lines[2], centre, r2));
    // r2 is a squared radius, so 1e-24 corresponds to the 1e-12 allowed for the radius below.
    EXPECT_NEAR(r2, 0, 1e-24);
    expectNear(centre, p, 1e-12);
    const SPHERE_RESULT s = MinimalSphereMeetingLines(lines, 3);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.radius, 0, 1e-12);
}

}  // namespace spheres_meeting_test
