#include "Geometry/DotGrid.h"

#include "StringSinkSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace dot_grid_test {

using LineSink = sinktest::StringSink;

// A grid of columns x rows dots with spacing s, its first dot at origin;
// index of the dot at (column, row) is row * columns + column.
std::vector<DEVORU2> Grid(int columns, int rows, double s, DEVORU2 origin = DEVORU2(100, 80))
{
    std::vector<DEVORU2> dots;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            dots.emplace_back(origin.x + c * s, origin.y + r * s);
    return dots;
}

// The same pushed outward with the radius about its middle dot, so that
// only the middle dot is exactly symmetric.
std::vector<DEVORU2> Distorted(int side, double s, DEVORU2 middle = DEVORU2(200, 200))
{
    std::vector<DEVORU2> dots;
    const int h = side / 2;
    for (int k = -h; k <= h; ++k)
        for (int i = -h; i <= h; ++i) {
            const double x = i * s, y = k * s;
            const double f = 1.0 + 2e-5 * (x * x + y * y);
            dots.emplace_back(middle.x + x * f, middle.y + y * f);
        }
    return dots;
}

TEST(DotGrid, PerfectFiveByFiveGivesTheStepsAndTheMiddleDot)
{
    const double s = 20;
    const std::vector<DEVORU2> dots = Grid(5, 5, s);
    const int middle = 12;
    DEVORU2 c = dots[middle], u, v;
    ASSERT_TRUE(EstimateGrid5x5(s, 25, dots.data(), middle, c, u, v));
    EXPECT_NEAR(u.x, s, 1e-12);
    EXPECT_NEAR(u.y, 0, 1e-12);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, s, 1e-12);
    EXPECT_NEAR(c.x, dots[middle].x, 1e-12);
    EXPECT_NEAR(c.y, dots[middle].y, 1e-12);

    // The search picks the most symmetric dot near the given one.
    const std::vector<DEVORU2> pushed = Distorted(7, s);
    c = DEVORU2(pushed[24].x + 3, pushed[24].y - 2);
    ASSERT_TRUE(FindGridCentre(s, 49, pushed.data(), 24, c, u, v));
    EXPECT_NEAR(c.x, 200, 1e-9);
    EXPECT_NEAR(c.y, 200, 1e-9);
    EXPECT_NEAR(u.y, 0, 1e-9);
    EXPECT_NEAR(v.x, 0, 1e-9);
    EXPECT_NEAR(u.x, v.y, 1e-9);
}

TEST(DotGrid, OneOuterDotMissingHandsOverToTheThreeByThree)
{
    const double s = 20;
    std::vector<DEVORU2> dots = Grid(5, 5, s);
    dots.erase(dots.begin() + 4);  // the top-right corner; the middle is now 11
    const int middle = 11;
    DEVORU2 c = dots[middle], u, v;
    EXPECT_FALSE(EstimateGrid5x5(s, 24, dots.data(), middle, c, u, v));
    c = dots[middle];
    ASSERT_TRUE(EstimateGrid3x3(s, 24, dots.data(), middle, c, u, v));
    EXPECT_NEAR(u.x, s, 1e-12);
    EXPECT_NEAR(v.y, s, 1e-12);
    std::vector<DEVORU2> pushed = Distorted(5, s);
    pushed.erase(pushed.begin() + 4);
    c = pushed[middle];
    ASSERT_TRUE(FindGridCentre(s, 24, pushed.data(), middle, c, u, v));
    EXPECT_NEAR(c.x, 200, 1e-9);
    EXPECT_NEAR(c.y, 200, 1e-9);
    EXPECT_NEAR(u.y, 0, 1e-9);
    EXPECT_NEAR(v.x, 0, 1e-9);
    EXPECT_GT(u.x, s);  // the push widens the outer steps
    // No estimate at all: false.
    std::vector<DEVORU2> sparse = {DEVORU2(0, 0), DEVORU2(20, 0)};
    c = sparse[0];
    EXPECT_FALSE(FindGridCentre(s, 2, sparse.data(), 0, c, u, v));
}

TEST(DotGrid, DotHalfASpacingOffCountsNeitherLeftNorRight)
{
    const double s = 20;
    const std::vector<DEVORU2> base = Grid(3, 3, s);
    // An extra dot exactly 0.5 s right of the centre: no side gains a dot,
    // so the 3 x 3 estimate still finds three on each side.
    std::vector<DEVORU2> dots = base;
    dots.emplace_back(base[4].x + 0.5 * s, base[4].y + 0.5 * s);
    DEVORU2 c = base[4], u, v;
    EXPECT_TRUE(EstimateGrid3x3(s, 10, dots.data(), 4, c, u, v));
    // A hair further it counts right and bottom: four, refused.
    dots.back() = DEVORU2(base[4].x + 0.5 * s + 1e-9, base[4].y);
    c = base[4];
    EXPECT_FALSE(EstimateGrid3x3(s, 10, dots.data(), 4, c, u, v));
}

TEST(DotGrid, FewerThanFourSymmetricPairsScoreTheSentinel)
{
    const double s = 20;
    // Three pairs about dot 0, and unmatched dots.
    std::vector<DEVORU2> dots = {DEVORU2(0, 0),    DEVORU2(20, 0),  DEVORU2(-20, 0), DEVORU2(0, 20),
                                 DEVORU2(0, -20),  DEVORU2(20, 20), DEVORU2(-20, -20)};
    DEVORU2 c(7, 7);
    EXPECT_DOUBLE_EQ(GridSymmetryScore(s, 7, dots.data(), 0, c), 1e300);
    // A fourth pair, 1 px off: score (1 / 4 pairs) / 2, centre pulled by it.
    dots.emplace_back(20, -20);
    dots.emplace_back(-20, 21);
    const double score = GridSymmetryScore(s, 9, dots.data(), 0, c);
    EXPECT_DOUBLE_EQ(score, 1.0 / 8.0);
    EXPECT_NEAR(c.x, 0, 1e-12);
    EXPECT_NEAR(c.y, 1.0 / 9.0, 1e-12);
    EXPECT_DOUBLE_EQ(GridSymmetryScore(s, 9, dots.data(), 9, c), 1e300);

    // Scores on two threads at once agree with one thread.
    const std::vector<DEVORU2> grid = Grid(9, 9, s);
    DEVORU2 expectCentre;
    const double expected = GridSymmetryScore(s, 81, grid.data(), 40, expectCentre);
    std::vector<double> results(2, 0.0);
    auto work = [&](int t) {
        for (int r = 0; r < 200; ++r) {
            DEVORU2 cc;
            results[t] = GridSymmetryScore(s, 81, grid.data(), 40, cc);
            if (results[t] != expected)
                break;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected);
}

TEST(DotGrid, RectangleCheckOfAFourBySixGrid)
{
    const double s = 20;
    const std::vector<DEVORU2> dots = Grid(4, 6, s);
    const DEVORU2 c = dots[9];
    LineSink sink;
    TEXT_STREAM out(&sink);
    CheckRectangularGrid(c, 24, dots.data(), DEVORU2(s, 0), DEVORU2(0, s), out);
    EXPECT_EQ(sink.text, "");
    std::vector<DEVORU2> missing = dots;
    missing.erase(missing.begin() + 13);
    CheckRectangularGrid(c, 23, missing.data(), DEVORU2(s, 0), DEVORU2(0, s), out);
    EXPECT_EQ(sink.text, "Not rectangular grid\n");
}

TEST(DotGrid, AssignmentsPlaceDistortedDotsOnTheIdealGrid)
{
    const double s = 20;
    // A 7 x 7 grid pushed outward a little with the radius.
    std::vector<DEVORU2> dots;
    std::vector<std::pair<int, int>> places;
    const DEVORU2 centre(200, 200);
    for (int k = -3; k <= 3; ++k)
        for (int i = -3; i <= 3; ++i) {
            const double x = i * s, y = k * s;
            const double f = 1.0 + 2e-5 * (x * x + y * y);
            dots.emplace_back(centre.x + x * f, centre.y + y * f);
            places.emplace_back(i, k);
        }
    const int n = static_cast<int>(dots.size());
    LineSink sink;
    TEXT_STREAM out(&sink);
    for (int method = 0; method < 2; ++method) {
        const std::vector<DEVORU2> ideal =
            method == 0 ? AssignGridByRings(centre, n, dots.data(), DEVORU2(s, 0), DEVORU2(0, s), 1.0, 1.0, out)
                        : AssignGridByNeighbours(centre, n, dots.data(), DEVORU2(s, 0), DEVORU2(0, s), 1.0, 1.0, out);
        ASSERT_EQ(ideal.size(), dots.size());
        for (int p = 0; p < n; ++p) {
            EXPECT_NEAR(ideal[p].x, centre.x + places[p].first * s, 1e-9) << method << " dot " << p;
            EXPECT_NEAR(ideal[p].y, centre.y + places[p].second * s, 1e-9) << method << " dot " << p;
        }
    }
    EXPECT_EQ(sink.text, "");

    // Scales: the ideal steps are a u and b v.
    const std::vector<DEVORU2> scaled =
        AssignGridByRings(centre, n, dots.data(), DEVORU2(s, 0), DEVORU2(0, s), 0.5, 2.0, out);
    EXPECT_NEAR(scaled[n - 1].x, centre.x + 3 * s * 0.5, 1e-9);
    EXPECT_NEAR(scaled[n - 1].y, centre.y + 3 * s * 2.0, 1e-9);
}

TEST(DotGrid, DualBasisRefusesParallelSteps)
{
    DEVORU2 us(9, 9), vs(9, 9);
    EXPECT_FALSE(GridDualBasis(DEVORU2(1, 2), DEVORU2(2, 4), us, vs));
    EXPECT_EQ(us.x, 9);
    ASSERT_TRUE(GridDualBasis(DEVORU2(2, 1), DEVORU2(1, 3), us, vs));
    EXPECT_NEAR(us.x * 2 + us.y * 1, 1, 1e-12);
    EXPECT_NEAR(us.x * 1 + us.y * 3, 0, 1e-12);
    EXPECT_NEAR(vs.x * 1 + vs.y * 3, 1, 1e-12);
    EXPECT_NEAR(vs.x * 2 + vs.y * 1, 0, 1e-12);
}

}  // namespace dot_grid_test
