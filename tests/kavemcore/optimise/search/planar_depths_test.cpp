/*
 * Checks the planar depth and inscribed disc searches on figures small enough to work out by hand.
 * Outlines and polygons use lines whose value is <= 0 inside, while holes and pieces use >= 0
 * inside, so the two helpers build their lines with opposite signs. The results of the piece
 * searches hold the depth first and then the point, whereas the disc fit returns x, y and r
 * separately. Several cases sit exactly on a tolerance, with numbers such as 0.25 and 1.25 that
 * doubles hold exactly, so that they tell < from <=.
 */
#include "optimise/search/PlanarDepths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace planar_depths_test {

// The lines of the right triangle (0,0), (4,0), (0,3), inside <= 0.
std::vector<REGION_LINE> Triangle() { return {{-1, 0, 0}, {0, -1, 0}, {0.6, 0.8, -2.4}}; }

// The square [x0, x1] x [y0, y1] as a piece (inside >= 0).
std::vector<REGION_LINE> SquareHole(double x0, double x1, double y0, double y1)
{
    // Each value is the distance inward from one side, so the smallest of the four is the depth:
    // (1, 1) in [0.8, 1.2]^2 gives 0.2 on all four.
    return {{1, 0, -x0}, {-1, 0, x1}, {0, 1, -y0}, {0, -1, y1}};
}

TEST(InscribedDisc, RightTriangleGivesItsIncircle)
{
    const auto outline = Triangle();
    const std::vector<std::vector<REGION_LINE>> holes;
    LineLists lists(holes, outline);
    EXPECT_EQ(lists.lineCount, 3);
    double x = 0, y = 0, r = 0;
    // The sides 3, 4 and 5 give the inradius (3 + 4 - 5) / 2 = 1, and at (1, 1) the slanted line
    // reads 0.6 + 0.8 - 2.4 = -1.
    ASSERT_TRUE(fitInscribedDisc(lists, 10, 1e-9, x, y, r));
    EXPECT_NEAR(x, 1, 1e-7);
    EXPECT_NEAR(y, 1, 1e-7);
    EXPECT_NEAR(r, 1, 1e-7);
}

// A hole over the incircle's centre: the disc keeps clear of it and stays
// inside the triangle.
TEST(InscribedDisc, DiscKeepsClearOfAHole)
{
    const auto outline = Triangle();
    const std::vector<std::vector<REGION_LINE>> holes = {SquareHole(0.8, 1.2, 0.8, 1.2)};
    LineLists lists(holes, outline);
    // Four sides and the null pointer that ends the list.
    ASSERT_EQ(lists.holes[0].size(), 5u);
    EXPECT_EQ(lists.holes[0].back(), nullptr);
    double x = 0, y = 0, r = 0;
    const double eps = 1e-6;
    ASSERT_TRUE(fitInscribedDisc(lists, 10, eps, x, y, r));
    EXPECT_GT(r, 0.2);
    EXPECT_LT(r, 1);
    for (const REGION_LINE& l : outline)
        EXPECT_LE(l.nx * x + l.ny * y + l.c + r, 1e-6);
    // Per axis, the gap to the square is zero between its sides: (2, 1) gives dx = 0.8 and dy = 0.
    const double dx = std::max({0.8 - x, 0.0, x - 1.2}), dy = std::max({0.8 - y, 0.0, y - 1.2});
    EXPECT_GE(std::sqrt(dx * dx + dy * dy), r - 1e-4);
}

TEST(InscribedDisc, OracleWithoutLinesOrRadiusReportsNothing)
{
    const std::vector<REGION_LINE> none;
    const std::vector<std::vector<REGION_LINE>> holes = {SquareHole(-1, 1, -1, 1)};
    LineLists lists(holes, none);
    InscribedDiscOracle oracle(lists, 10, 1e-9);
    HALF_SPACE_ITEM<3> plane;
    EXPECT_FALSE(oracle.violatedPlane(DEVORU(0, 0, 5), plane));
    FORBIDDEN_REGION<3> region;
    // The origin lies inside the hole, so only the radius decides here: 0 and -1 report nothing,
    // 0.5 does.
    EXPECT_FALSE(oracle.violatedRegion(DEVORU(0, 0, 0), region));
    EXPECT_FALSE(oracle.violatedRegion(DEVORU(0, 0, -1), region));
    EXPECT_TRUE(oracle.violatedRegion(DEVORU(0, 0, 0.5), region));
    EXPECT_EQ(region.listSize, 4u);
}

// eps = 0.25 and points at distance exactly 1.25 from the centre: inside
// the disc of pieceDepthInDisc (radius 1), outside that of
// polygonDepthInDisc (radius 1).
TEST(PlanarDepths, DiscBoundaryPlusEps)
{
    // With a zero normal this line reads 5 everywhere and never limits a depth of 0.5, which
    // leaves the disc test alone to decide.
    const REGION_LINE far{0, 0, 5};
    const REGION_LINE* piece[] = {&far, nullptr};
    const double disc[3] = {0, 0, 1}, start[3] = {0.5, 1.25, 0};
    double result[3] = {0, 0, 0};
    ASSERT_TRUE(pieceDepthInDisc(piece, disc, start, 0.25, result));
    EXPECT_EQ(result[0], 0.5);
    EXPECT_EQ(result[1], 1.25);

    double point[2], depth = 0;
    // The start point (1, 1) is 1.2 from this centre, within 1 + 0.25; the next centre puts it at
    // exactly 1.25, which is already cut.
    const double inside[2] = {-0.2, 1};
    ASSERT_TRUE(polygonDepthInDisc(1, 1, inside, 0, nullptr, 0.25, point, depth));
    EXPECT_EQ(point[0], 1);
    EXPECT_EQ(depth, 1);
    const double boundary[2] = {-0.25, 1};
    ASSERT_TRUE(polygonDepthInDisc(1, 1, boundary, 0, nullptr, 0.25, point, depth));
    EXPECT_LT(point[0], 1);
}

// A line violated by exactly eps at the start apex (1, 1, 1).
TEST(PlanarDepths, ViolationOfEpsCutsOnlyThePolygon)
{
    const double eps = 0.25;
    const REGION_LINE edge{1, 0, -0.25};  // 1 - (1 - 0.25) = eps
    const REGION_LINE* piece[] = {&edge, nullptr};
    // The start point is the disc's own centre, so only the edge could cut it.
    const double disc[3] = {1, 1, 1}, start[3] = {1, 1, 1};
    double result[3] = {-1, 0, 0};
    ASSERT_TRUE(pieceDepthInDisc(piece, disc, start, eps, result));
    EXPECT_EQ(result[0], 1);

    const double lines[3] = {1, 0, -1.75};  // 1 + 1 - 1.75 = eps
    const double centre[2] = {1, 1};
    double point[2], depth = 0;
    ASSERT_TRUE(polygonDepthInDisc(1, 1, centre, 1, lines, eps, point, depth));
    EXPECT_EQ(point[0], 0.75);  // pivoted onto t + x = 1.75
    // 1 + 1 - 1.76 = 0.24 stays under eps, so the start apex survives.
    const double below[3] = {1, 0, -1.76};
    ASSERT_TRUE(polygonDepthInDisc(1, 1, centre, 1, below, eps, point, depth));
    EXPECT_EQ(point[0], 1);
}

TEST(PlanarDepths, PieceDepthInDiscPrunesByTheResult)
{
    const auto hole = SquareHole(-1, 1, -1, 1);
    std::vector<const REGION_LINE*> piece;
    for (const REGION_LINE& l : hole)
        piece.push_back(&l);
    piece.push_back(nullptr);
    const double disc[3] = {0, 0, 0.5}, start[3] = {5, 5, 5};
    double result[3] = {0, 0, 0};
    ASSERT_TRUE(pieceDepthInDisc(piece.data(), disc, start, 1e-9, result));
    EXPECT_NEAR(result[0], 1, 1e-9);  // the centre, depth 1
    // The incoming depth 2 is the bound to beat; the hole is at most 1 deep, so the call fails and
    // the point keeps its 7s.
    double beaten[3] = {2, 7, 7};
    EXPECT_FALSE(pieceDepthInDisc(piece.data(), disc, start, 1e-9, beaten));
    EXPECT_EQ(beaten[1], 7);
}

TEST(PlanarDepths, PieceDepthInPolygon)
{
    const auto polygon = Triangle();
    const auto piece = SquareHole(0, 1, 0, 1);
    double result[3];
    pieceDepthInPolygon(polygon, piece, 10, 1e-9, result);
    EXPECT_NEAR(result[0], 0.5, 1e-9);  // the square's centre lies in the triangle
    EXPECT_NEAR(result[1], 0.5, 1e-9);
    // The point (-1, -1) lies outside the triangle, so getting it back shows that no cut was made.
    pieceDepthInPolygon(polygon, piece, -1, 0, result);  // below the tolerance: the start apex
    EXPECT_EQ(result[0], -1);
    EXPECT_EQ(result[2], -1);
}

}  // namespace planar_depths_test
