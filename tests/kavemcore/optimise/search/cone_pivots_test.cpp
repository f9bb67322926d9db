#include "optimise/search/ConePivots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cone_pivots_test {

// The start cone: edges minus the unit axes.
template <int D>
EDGE_CONE<D> StartCone(const double (&apex)[D])
{
    EDGE_CONE<D> cone;
    for (int i = 0; i < D; ++i) {
        for (int k = 0; k < D; ++k)
            cone.edges[i][k] = i == k ? -1.0 : 0.0;
        cone.apex[i] = apex[i];
    }
    return cone;
}

template <int D>
bool SameCone(const EDGE_CONE<D>& a, const EDGE_CONE<D>& b)
{
    for (int i = 0; i < D; ++i)
        for (int k = 0; k < D; ++k)
            if (a.edges[i][k] != b.edges[i][k] || a.apex[k] != b.apex[k])
                return false;
    return true;
}

template <int D>
double Length(const double* v)
{
    double s = 0;
    for (int k = 0; k < D; ++k)
        s += v[k] * v[k];
    return std::sqrt(s);
}

TEST(ConePivots, MovesAlongTheEnteringEdgeAndReaimsTheEdgeBehind)
{
    EDGE_CONE<4> cone = StartCone<4>({10, 0, 0, 0});
    const HALF_SPACE_D<4> h{{1, -1, 0, 0}, -2};
    ASSERT_EQ(pivotCone(&cone, h), 1);
    const double apex[4] = {2, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(cone.apex[k], apex[k]);
    const double r = -1 / std::sqrt(2.0);
    const double edges[4][4] = {{-1, 0, 0, 0}, {r, r, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, -1}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(cone.edges[i][k], edges[i][k], 1e-15) << i << "," << k;
}

TEST(ConePivots, NoCrossingAheadLeavesTheConeAndAnswersZero)
{
    const EDGE_CONE<4> start = StartCone<4>({1, 2, 3, 4});
    const HALF_SPACE_D<4> cases[] = {
        {{5e-7, 5e-7, -5e-7, 9e-7}, 1},  // orthogonal to every edge within 1e-6
        {{-1, -1, -1, -1}, 20},          // every edge crosses behind the apex
    };
    for (const HALF_SPACE_D<4>& h : cases) {
        EDGE_CONE<4> cone = start;
        EXPECT_EQ(pivotCone(&cone, h), 0);
        EXPECT_TRUE(SameCone(cone, start));
    }
    EDGE_CONE<8> cone8 = StartCone<8>({1, 1, 1, 1, 1, 1, 1, 1});
    const EDGE_CONE<8> start8 = cone8;
    const double c8[8] = {1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(pivotConeToward(&cone8, HALF_SPACE_D<8>{{-1, -1, -1, -1, -1, -1, -1, -1}, 20}, c8), 0);
    EXPECT_TRUE(SameCone(cone8, start8));
}

TEST(ConePivots, ApexOnTheBoundaryKeepsTheConeAndAnswersOne)
{
    EDGE_CONE<3> cone = StartCone<3>({1, 2, 3});
    const EDGE_CONE<3> start = cone;
    EXPECT_EQ(pivotCone(&cone, HALF_SPACE_D<3>{{0, 1, 1}, -5}), 1);
    EXPECT_TRUE(SameCone(cone, start));
}

TEST(ConePivots, EqualFirstCoordinatesTakeTheCrossingNearerTheOrigin)
{
    // Edges 1 and 2 cross at (1, -2, 0) and (1, 0, -1): the second is nearer.
    EDGE_CONE<3> cone = StartCone<3>({1, 0, 0});
    ASSERT_EQ(pivotCone(&cone, HALF_SPACE_D<3>{{0, 1, 2}, 2}), 1);
    EXPECT_DOUBLE_EQ(cone.apex[0], 1);
    EXPECT_DOUBLE_EQ(cone.apex[1], 0);
    EXPECT_DOUBLE_EQ(cone.apex[2], -1);
    const double s = 1 / std::sqrt(5.0);
    EXPECT_NEAR(cone.edges[1][1], -2 * s, 1e-15);
    EXPECT_NEAR(cone.edges[1][2], s, 1e-15);
    EXPECT_EQ(cone.edges[2][2], -1);  // the chosen edge keeps its direction
    EXPECT_EQ(cone.edges[0][0], -1);  // a parallel edge too
}

// From the start cone in four dimensions, x0 - n.(x1, x2, x3) - d <= 0
// ends at the crossing of largest x0, on the boundary, with unit edges.
TEST(ConePivots, StartConeInFourDimensionsTakesTheLargestFirstCoordinate)
{
    const double cases[][4] = {{0.5, -0.25, 2, -3}, {-1, 2, 0.5, 1}, {3, 3, -3, 0.5}};
    for (const auto& nd : cases) {
        const double apex[4] = {8, 1, -2, 0.5};
        EDGE_CONE<4> cone = StartCone<4>(apex);
        const HALF_SPACE_D<4> h{{1, -nd[0], -nd[1], -nd[2]}, -nd[3]};
        const double f = h.valueAt(apex);
        ASSERT_GT(f, 0);
        double bestFirst = -1e300;
        for (int i = 0; i < 4; ++i) {
            const double den = -h.a[i];
            const double t = -f / den;
            if (std::fabs(den) >= 1e-6 && t >= 0)
                bestFirst = std::fmax(bestFirst, apex[0] - (i == 0 ? t : 0));
        }
        ASSERT_EQ(pivotCone(&cone, h), 1);
        EXPECT_DOUBLE_EQ(cone.apex[0], bestFirst);
        EXPECT_NEAR(h.valueAt(cone.apex), 0, 1e-12);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(Length<4>(cone.edges[i]), 1, 1e-12);
    }
}

// Toward c: the crossing of largest c.x; on equal c.x the edge of smaller
// c.e before the pivot, here the later one.
TEST(ConePivots, TowardTakesTheLargestObjectiveThenTheSmallerSlope)
{
    const double zero[8] = {};
    EDGE_CONE<8> cone = StartCone<8>(zero);
    // Crossings at -e_i / a_i: c.x = -c_i / a_i is -1 for edges 0 and 1.
    const HALF_SPACE_D<8> h{{1, 2, 1, 1, 1, 1, 1, 1}, 1};
    const double c[8] = {1, 2, 10, 10, 10, 10, 10, 10};
    ASSERT_EQ(pivotConeToward(&cone, h, c), 1);
    EXPECT_DOUBLE_EQ(cone.apex[1], -0.5);
    EXPECT_DOUBLE_EQ(cone.apex[0], 0);

    const double start6[6] = {1, 1, 1, 1, 1, 1};
    EDGE_CONE<6> cone6 = StartCone<6>(start6);
    const double c6[6] = {3, 1, 2, 5, 4, 6};
    ASSERT_EQ(pivotConeToward(&cone6, HALF_SPACE_D<6>{{1, 1, 1, 1, 1, 1}, -5}, c6), 1);
    const double apex6[6] = {1, 0, 1, 1, 1, 1};  // the edge of smallest c_i costs least
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(cone6.apex[k], apex6[k]);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(Length<6>(cone6.edges[i]), 1, 1e-12);
}

}  // namespace cone_pivots_test
