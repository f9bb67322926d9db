// Line, plane, clip and slope fits of the station tools.
#include "Geometry/numeric/fits/StationFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace station_fits_test {

TEST(StationLineFits, LineAndSegmentEnds)
{
    // Points on y = 2x + 1 with one far outlier.
    std::vector<DEVORU2> points;
    for (int i = 0; i < 12; ++i)
        points.push_back(DEVORU2(i, 2 * i + 1));
    // The line has y = 11 at x = 5, so this point lies 51 below it. It takes index 5, and the
    // later points move up by one.
    points.insert(points.begin() + 5, DEVORU2(5, -40));
    // The weights are read back after the fit; -1 on entry makes the zero expected for the outlier
    // a value the fit has written.
    std::vector<double> weights(points.size(), -1);
    DEVORU2 u(0, 0), q(0, 0);
    ASSERT_TRUE(LineFit2(weights.data(), u, q, static_cast<int>(points.size()), points.data()));
    EXPECT_GE(u.y, 0);
    // The & of two plane vectors is their cross product, so it vanishes when u runs along (1, 2),
    // whichever way it points. The check on u.y before it settles the way.
    EXPECT_NEAR(std::fabs(u & DEVORU2(1, 2)) / std::sqrt(5.0), 0, 1e-6);
    EXPECT_NEAR(weights[5], 0, 1e-12);

    // Ends of a slightly noisy run along y = 2x + 1: the first and last
    // points moved onto the fitted line.
    std::vector<DEVORU2> run;
    for (int i = 0; i < 12; ++i)
        run.push_back(DEVORU2(i, 2 * i + 1 + (i % 2 ? 0.01 : -0.01)));
    DEVORU2 first(0, 0), last(0, 0);
    ASSERT_TRUE(LineFitSegment2(first, last, run.data(), static_cast<int>(run.size())));
    EXPECT_NEAR(first.x, 0, 0.01);
    EXPECT_NEAR(first.y, 1, 0.01);
    EXPECT_NEAR(last.x, 11, 0.01);
    EXPECT_NEAR(last.y, 23, 0.01);
    // This tells moved ends from the raw ones. The raw end points are (0, 0.99) and (11, 23.01),
    // whose slope 22.02 / 11 = 2.0018 would miss the tolerance.
    EXPECT_NEAR((last.y - first.y) / (last.x - first.x), 2, 1e-3);

    const DEVORU2 one[1] = {DEVORU2(3, 3)};
    // One point or none is refused, and the ends found above must survive the call.
    EXPECT_FALSE(LineFitSegment2(first, last, one, 1));
    EXPECT_FALSE(LineFitSegment2(first, last, one, 0));
    EXPECT_NEAR(first.x, 0, 0.01);
}

TEST(StationPlaneFits, NearestPointAndLeastSquaresPlane)
{
    // The planes x = 1, y = -2 and z = 3, the last one given twice with opposite normals. They
    // agree on the point (1, -2, 3).
    const PLANE planes[4] = {PLANE(DEVORU(1, 0, 0), -1), PLANE(DEVORU(0, 1, 0), 2), PLANE(DEVORU(0, 0, 1), -3),
                             PLANE(DEVORU(0, 0, -1), 3)};
    DEVORU p(9, 9, 9);
    // Two planes leave a whole line of nearest points, so the call returns 0 and p keeps its
    // value.
    EXPECT_EQ(NearestPointToPlanes(p, planes, 2), 0);
    EXPECT_EQ(p.x, 9);
    ASSERT_EQ(NearestPointToPlanes(p, planes, 4), 1);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, -2, 1e-12);
    EXPECT_NEAR(p.z, 3, 1e-12);
    // Three planes by count, but all with normals along z: x and y stay undetermined.
    const PLANE parallel[3] = {planes[2], planes[3], planes[2]};
    EXPECT_EQ(NearestPointToPlanes(p, parallel, 3), 0);

    const DEVORU points[4] = {DEVORU(0, 0, 5), DEVORU(1, 0, 5), DEVORU(0, 1, 5), DEVORU(1, 1, 5)};
    // d = 7 is a marker that shows whether a refused fit touched the plane.
    PLANE plane(DEVORU(0, 0, 0), 7);
    EXPECT_FALSE(LeastSquaresPlane(plane, points, 2));
    EXPECT_EQ(plane.d, 7);
    ASSERT_TRUE(LeastSquaresPlane(plane, points, 4));
    EXPECT_NEAR(std::fabs(plane.normal.z), 1, 1e-12);
    EXPECT_NEAR(plane.d, -5 * plane.normal.z, 1e-12);
}

TEST(ClipPolygon2ByLine, KeepsTheNegativeSide)
{
    const DEVORU2 square[4] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    // One buffer serves all three calls, so each call must replace what the previous one left,
    // including its count.
    DEVORU2_BUFFER buffer;
    // x - 1 < 0: the left half.
    ClipPolygon2ByLine(buffer, square, 4, LINE2(DEVORU2(1, 0), -1));
    // The cut at x = 1 leaves (0, 0), (1, 0), (1, 2) and (0, 2).
    ASSERT_EQ(buffer.count, 4u);
    EXPECT_EQ(buffer.capacity, 4u);
    double area2 = 0;
    for (uint32_t i = 0; i < buffer.count; ++i) {
        EXPECT_LE(buffer.data[i].x, 1 + 1e-12);
        // Cross products of neighbouring corners add up to twice the area; the modulo joins the
        // last corner to the first. The 1 by 2 half gives +4, and the positive sign shows that the
        // counterclockwise order was kept.
        area2 += buffer.data[i] & buffer.data[(i + 1) % buffer.count];
    }
    EXPECT_NEAR(area2, 4, 1e-12);
    // Wholly on the positive side: nothing left.
    ClipPolygon2ByLine(buffer, square, 4, LINE2(DEVORU2(1, 0), 5));
    EXPECT_EQ(buffer.count, 0u);
    // Wholly on the negative side: all of it.
    ClipPolygon2ByLine(buffer, square, 4, LINE2(DEVORU2(1, 0), -5));
    EXPECT_EQ(buffer.count, 4u);
}

// One way of fitting y = level + slope x. Kind 0 finds both numbers, so its level here is only a
// start value; the other two kinds take the level as given and find the slope.
struct SLOPE_CASE {
    int kind;
    double level;  // fixed level for kinds 1 and 2
};

TEST(FitSamples, SamplesOnALineGiveItsSlopeInEveryKind)
{
    // The x values are unordered and include a negative one, so no kind may rely on sorted or
    // positive samples.
    const double X[5] = {1, 2, 4, -3, 7};
    double Y[5];
    for (int i = 0; i < 5; ++i)
        Y[i] = 1.5 + 0.25 * X[i];
    for (const SLOPE_CASE& c : {SLOPE_CASE{0, 0}, SLOPE_CASE{1, 1.5}, SLOPE_CASE{2, 1.5}}) {
        double slope = 0, level = c.level;
        ASSERT_TRUE(FitSamples(slope, level, X, Y, 5, c.kind)) << c.kind;
        EXPECT_NEAR(slope, 0.25, 1e-12) << c.kind;
        EXPECT_NEAR(level, 1.5, 1e-12) << c.kind;
    }
    // Two samples give the exact line.
    double slope = 0, level = 0;
    const double X2[2] = {1, 3}, Y2[2] = {5, 11};
    // The slope is (11 - 5) / (3 - 1) = 3 and the level 5 - 3 * 1 = 2.
    ASSERT_TRUE(FitSamples(slope, level, X2, Y2, 2, 0));
    EXPECT_NEAR(slope, 3, 1e-12);
    EXPECT_NEAR(level, 2, 1e-12);
}

TEST(FitSamples, RefusalsLeaveTheOutputs)
{
    const double X[3] = {0, 0, 0}, Y[3] = {1, 2, 3};
    const double X1[3] = {0, 1, 2};
    struct REFUSAL {
        const double* x;
        int count, kind;
    };
    // In turn: one sample cannot give both slope and level; x all zero says nothing about a slope;
    // no samples; a first sample at x = 0 has no slope through it for kind 1 to start from; no
    // samples for kind 1; and two unknown kinds.
    const REFUSAL refusals[] = {{X1, 1, 0}, {X, 3, 2}, {X1, 0, 2}, {X1, 3, 1}, {X1, 0, 1}, {X1, 3, 3}, {X1, 3, -1}};
    for (const REFUSAL& r : refusals) {
        double slope = 7, level = 8;
        EXPECT_FALSE(FitSamples(slope, level, r.x, Y, r.count, r.kind)) << r.kind;
        EXPECT_EQ(slope, 7);
        EXPECT_EQ(level, 8);
    }
}

// One backward sweep from the slope through the first sample: sample 2 lies
// on that line, sample 1 lies 1 above it, which then supports the
// slope with sample 0: (3 + 1) / (1 + 2).
TEST(FitSamples, MinimaxSweep)
{
    const double X[3] = {1, 2, 3}, Y[3] = {1, 3, 3};
    double slope = 0, level = 0;
    ASSERT_TRUE(FitSamples(slope, level, X, Y, 3, 1));
    // At 4/3 sample 0 lies 1/3 below the line and sample 1 lies 1/3 above it, the balance that the
    // last step of the sweep sets up.
    EXPECT_DOUBLE_EQ(slope, 4.0 / 3);
    EXPECT_EQ(level, 0);
}

}  // namespace station_fits_test

// Runs a table of point sets. An axis has two opposite directions, and the cases fix which one is
// returned: the one with positive x, or positive y when the line is vertical, whatever the order
// of the points.
TEST(FitLineDirection, ThePrincipalAxisPointsToPositiveX)
{
    struct Case {
        const char* what;
        std::vector<DEVORU2> points;
        bool ok;
        double x, y;
    };
    const double r = std::sqrt(0.5);
    // The noisy set has no correlation between x and y, so its axis is exactly horizontal. The
    // square spreads equally in all directions and has no principal axis, so it is refused like a
    // single or repeated point.
    const std::vector<Case> cases = {
        {"rising", {{0, 0}, {1, 1}, {2, 2}}, true, r, r},
        {"falling, listed right to left", {{2, -2}, {1, -1}, {0, 0}}, true, r, -r},
        {"vertical", {{3, 5}, {3, 1}, {3, 2}}, true, 0, 1},
        {"noisy horizontal", {{0, 0.1}, {1, -0.1}, {2, -0.1}, {3, 0.1}}, true, 1, 0},
        {"one point", {{1, 1}}, false, 0, 0},
        {"coinciding points", {{1, 1}, {1, 1}, {1, 1}}, false, 0, 0},
        {"a square's corners", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The 7s are markers: a refused fit must leave d as it was.
        DEVORU2 d(7, 7);
        EXPECT_EQ(FitLineDirection(d, c.points.data(), static_cast<int>(c.points.size())), c.ok) << c.what;
        if (c.ok) {
            EXPECT_NEAR(d.x, c.x, 0.01) << c.what;
            EXPECT_NEAR(d.y, c.y, 0.01) << c.what;
            EXPECT_NEAR(d.x * d.x + d.y * d.y, 1, 1e-12) << c.what;
        } else {
            EXPECT_EQ(d.x, 7) << c.what;
        }
    }
}
