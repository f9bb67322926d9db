// Eigenvalues of symmetric matrices, polyline simplification, side colours
// by loop direction and the box polyhedron's order.
#include "Geometry/base/Eigen.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Figures.h"
#include "scan/ScanUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace scan_utilities_test {

TEST(SymmetricEigenvalues, DiagonalMatricesGiveTheirEntriesLargestFirst)
{
    // Covers unsorted entries, a triple root, a double root below a single one, the zero matrix
    // and a negative double root.
    struct CASE {
        DEVORU diagonal;
        double l[3];
    } cases[] = {{{3, 1, 2}, {3, 2, 1}},
                 {{2, 2, 2}, {2, 2, 2}},
                 {{1, 1, 4}, {4, 1, 1}},
                 {{0, 0, 0}, {0, 0, 0}},
                 {{-1, 5, -1}, {5, -1, -1}}};
    for (const CASE& c : cases) {
        double a = 0, b = 0, s = 0;
        SymmetricEigenvalues(DEVORU(c.diagonal.x, 0, 0), DEVORU(0, c.diagonal.y, 0), DEVORU(0, 0, c.diagonal.z), a, b,
                             s);
        EXPECT_NEAR(a, c.l[0], 1e-9) << c.diagonal.x << c.diagonal.y << c.diagonal.z;
        EXPECT_NEAR(b, c.l[1], 1e-9);
        EXPECT_NEAR(s, c.l[2], 1e-9);
    }
}

TEST(SymmetricEigenvalues, AgreeWithJacobiOnRandomMatrices)
{
    // The fixed seed makes every run of this build test the same matrices, so a failing round can
    // be repeated.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> entry(-10, 10);
    for (int round = 0; round < 200; ++round) {
        double m[3][3];
        // Draws the upper triangle only and mirrors it, since both solvers need a symmetric
        // matrix.
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j)
                m[i][j] = m[j][i] = entry(random);
        // Every tenth round uses 2 on the diagonal plus half the product of (1, 2, 3) with itself.
        // Its roots are 2 + 0.5 x 14 = 9 and twice 2.
        if (round % 10 == 0)  // a double root: the matrix plus a rank-one part
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    m[i][j] = (i == j ? 2.0 : 0.0) + (i + 1) * (j + 1) * 0.5;
        double a = 0, b = 0, s = 0;
        SymmetricEigenvalues(DEVORU(m[0][0], m[0][1], m[0][2]), DEVORU(m[1][0], m[1][1], m[1][2]),
                             DEVORU(m[2][0], m[2][1], m[2][2]), a, b, s);
        double copy[3][3], vectors[3][3], d[3];
        double* rows[3] = {copy[0], copy[1], copy[2]};
        double* vrows[3] = {vectors[0], vectors[1], vectors[2]};
        std::copy(&m[0][0], &m[0][0] + 9, &copy[0][0]);
        JacobiEigen(3, rows, d, vrows);
        // Puts the Jacobi values in the order that SymmetricEigenvalues promises, largest first.
        std::sort(d, d + 3, [](double x, double y) { return x > y; });
        // After sorting, the largest magnitude stands at one of the two ends, so d[1] need not be
        // looked at. The tiny floor keeps the scale above zero.
        const double scale = std::max({std::fabs(d[0]), std::fabs(d[2]), 1e-300});
        EXPECT_NEAR(a, d[0], 1e-7 * scale) << round;
        EXPECT_NEAR(b, d[1], 1e-7 * scale) << round;
        EXPECT_NEAR(s, d[2], 1e-7 * scale) << round;
    }
}

// Returns only the number of points kept; tests that need to know which ones call SimplifyPolyline
// themselves.
int Kept(const std::vector<DEVORU2>& points, double tolerance)
{
    std::vector<uint8_t> flags(points.size(), 9);
    return SimplifyPolyline(static_cast<int>(points.size()), points.data(), flags.data(), tolerance);
}

TEST(SimplifyPolyline, KeepsTheEndsAndTheCornersBeyondTheTolerance)
{
    // The middle point lies on the line between the ends. Its distance of 0 is not beyond a
    // tolerance of 0, so it goes.
    EXPECT_EQ(Kept({{0, 0}, {1, 0}, {2, 0}}, 0), 2);
    // The corner (1, 0) is about 0.707 away from the line between the ends: kept at 0.5, dropped
    // at 1 in the next check.
    EXPECT_EQ(Kept({{0, 0}, {1, 0}, {1, 1}}, 0.5), 3);
    EXPECT_EQ(Kept({{0, 0}, {1, 0}, {1, 1}}, 1), 2);
    EXPECT_EQ(Kept({{0, 0}, {5, 0}}, 0), 2);
    // A single point counts as 0 kept, not 1: fewer than two points make no line.
    EXPECT_EQ(Kept({{0, 0}}, 0), 0);
    EXPECT_EQ(Kept({}, 1), 0);
    // A zigzag keeps every turn at a small tolerance, only the ends at a
    // large one.
    std::vector<DEVORU2> zigzag;
    for (int i = 0; i <= 10; ++i)
        zigzag.emplace_back(i, i % 2);
    EXPECT_EQ(Kept(zigzag, 0.1), 11);
    // Both ends lie at y = 0, so the turns at y = 1 are at most 1 away from the line between them,
    // within the tolerance of 2.
    EXPECT_EQ(Kept(zigzag, 2), 2);
    // Filled with 9, a value the function does not use, so the comparison shows that every flag
    // was written, the dropped ones too.
    std::vector<uint8_t> flags(zigzag.size(), 9);
    SimplifyPolyline(11, zigzag.data(), flags.data(), 2);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(SimplifyPolyline, ALongRandomWalkNeedsNoDeepRecursion)
{
    std::mt19937 random(5);
    std::normal_distribution<double> step(0, 1);
    std::vector<DEVORU2> walk{{0, 0}};
    // x grows by at least 1 with each step, so the walk never turns back on itself.
    for (int i = 1; i < 100000; ++i)
        walk.push_back(walk.back() + DEVORU2(1 + std::fabs(step(random)), step(random)));
    std::vector<uint8_t> flags(walk.size());
    const int kept = SimplifyPolyline(static_cast<int>(walk.size()), walk.data(), flags.data(), 0.5);
    EXPECT_GT(kept, 2);
    EXPECT_LT(kept, 100000);
    // The returned count has to match the flags set to 1.
    EXPECT_EQ(kept, static_cast<int>(std::count(flags.begin(), flags.end(), 1)));
    // A monotone line, the worst split order, at tolerance 0 keeps all.
    std::vector<DEVORU2> curve;
    // A parabola has no three points on one line. Each inner point lies 1e-6 below the middle of
    // the chord between its neighbours, which is enough to keep it at tolerance 0.
    for (int i = 0; i < 100000; ++i)
        curve.emplace_back(i, 1e-6 * i * static_cast<double>(i));
    flags.assign(curve.size(), 0);
    EXPECT_EQ(SimplifyPolyline(static_cast<int>(curve.size()), curve.data(), flags.data(), 0), 100000);
}

TEST(BoxPolyhedron, HalfSizesGiveTheirVertexAndSideOrder)
{
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(1, 2, 3));
    ASSERT_EQ(box->vertexCount, 8);
    ASSERT_EQ(box->sideCount, 6);
    ASSERT_EQ(box->boneCount, 12);
    // The arguments are half sizes, so the edges are 2, 4 and 6 and the volume is 48.
    EXPECT_NEAR(box->volume(), 48, 1e-12);
    // The bits of the index choose the signs: 4 for x, 2 for y and 1 for z. Vertex 5 is 4 + 1 and
    // so lies at (1, -2, 3).
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(box->vertices[i].x, i & 4 ? 1 : -1) << i;
        EXPECT_EQ(box->vertices[i].y, i & 2 ? 2 : -2) << i;
        EXPECT_EQ(box->vertices[i].z, i & 1 ? 3 : -3) << i;
    }
    // Each loop repeats its first index at the end, so four corners take five entries. The first
    // loop holds the vertices 0 to 3, which all have x = -1, and its normal is (-1, 0, 0).
    const uint16_t loops[6][5] = {{0, 1, 3, 2, 0}, {1, 0, 4, 5, 1}, {4, 0, 2, 6, 4},
                                  {6, 2, 3, 7, 6}, {4, 6, 7, 5, 4}, {1, 5, 7, 3, 1}};
    const DEVORU normals[6] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(box->sides[s].loop[k], loops[s][k]) << s;
        EXPECT_NEAR(box->sides[s].plane.normal.x, normals[s].x, 1e-12) << s;
        EXPECT_NEAR(box->sides[s].plane.normal.y, normals[s].y, 1e-12) << s;
        EXPECT_NEAR(box->sides[s].plane.normal.z, normals[s].z, 1e-12) << s;
    }
    // An edge joins two different sides; the same side twice would mean that the edges were paired
    // wrongly.
    for (int b = 0; b < box->boneCount; ++b)
        EXPECT_NE(box->bones[b].firstSide, box->bones[b].secondSide) << b;
}

TEST(ColourSidesByLoop, ColoursTheSidesWhoseSecondIndexIsBelowTheFirst)
{
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(1, 2, 3));
    PLACED_POLYHEDRON figure(box.get(), BASIS());
    // A colour set beforehand must not survive: side 0 has to end with 219 like the others of its
    // kind.
    figure.setSideColour(0, 17);
    ColourSidesByLoop(figure, 254, 219);
    // Loops (0 1 ..), (1 0 ..), (4 0 ..), (6 2 ..), (4 6 ..), (1 5 ..).
    const int expected[6] = {219, 254, 254, 254, 219, 219};
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(figure.sideColour(s), expected[s]) << s;
    // The second colour also becomes the default of the figure.
    EXPECT_EQ(figure.defaultColour, 219);
}

}  // namespace scan_utilities_test
