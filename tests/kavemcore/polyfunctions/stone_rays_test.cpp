// Refraction at a facet, the point nearest to lines and the ray test
// against a polyhedron.

#include "../Geometry/PolyhedronTestSupport.h"
#include "crystal/StoneRays.h"
#include "document/PolyhedronTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace polytest;

TEST(StoneRays, RefractionFollowsSnellsLaw)
{
    const DEVORU n(0, 0, 1);
    DEVORU out(9, 9, 9);
    RefractDirection(out, n, n, 2.42);
    EXPECT_TRUE(Near(out, n));  // normal incidence goes straight on

    // A unit direction 40 degrees off the normal: the tangential part
    // shrinks by the index and the result stays a unit vector.
    const double a = 40 * M_PI / 180;
    const DEVORU v(std::sin(a), 0, std::cos(a));
    RefractDirection(out, v, n, 1.5);
    EXPECT_NEAR(abs(out), 1, 1e-15);
    EXPECT_NEAR(out.x, std::sin(a) / 1.5, 1e-15);
    EXPECT_GT(out.z, 0);

    // Index 1 changes nothing; below 1 at grazing incidence the light is
    // reflected back inside and nothing is written.
    EXPECT_EQ(RefractThroughSide(out, v, PLANE(n, 0), 1.0), 1);
    EXPECT_TRUE(Near(out, v));
    out = DEVORU(7, 7, 7);
    const DEVORU grazing(std::sin(1.4), 0, std::cos(1.4));
    EXPECT_EQ(RefractThroughSide(out, grazing, PLANE(n, 0), 1 / 2.42), 0);
    EXPECT_TRUE(Near(out, DEVORU(7, 7, 7)));
}

TEST(StoneRays, ReflectionAndPlanes)
{
    const PLANE floor(DEVORU(0, 0, 1), -1);  // z = 1
    DEVORU out(0, 0, 0);
    EXPECT_EQ(ReflectDirection(out, DEVORU(1, 0, -1), floor), 1);
    EXPECT_TRUE(Near(out, DEVORU(1, 0, 1)));
    EXPECT_EQ(ReflectDirection(out, DEVORU(1, 0, 1), floor), 0);
    MirrorPointInPlane(out, DEVORU(2, 3, 4), floor);
    EXPECT_TRUE(Near(out, DEVORU(2, 3, -2)));
    IntersectLineWithPlane(out, DEVORU(2, 3, 4), DEVORU(1, 0, 1), floor);
    EXPECT_TRUE(Near(out, DEVORU(-1, 3, 1)));
}

TEST(StoneRays, NearestPointToWeightedLines)
{
    const DEVORU p(1, 2, 3);
    const RAY_LINE axes[4] = {{p, {1, 0, 0}}, {p, {0, 1, 0}}, {p, {0, 0, 1}}, {{5, 5, 5}, {0, 0, 1}}};
    DEVORU out(0, 0, 0);
    ASSERT_EQ(NearestPointToWeightedLines(out, axes, nullptr, 3), 1);
    EXPECT_TRUE(Near(out, p, 1e-12));

    // Weights 0 leave a line out; two crossing lines with weight decide.
    const double weights[4] = {0, 1, 1, 0};
    ASSERT_EQ(NearestPointToWeightedLines(out, axes, weights, 4), 1);
    EXPECT_TRUE(Near(out, p, 1e-12));

    // Two skew lines: the midpoint of their common perpendicular.
    const RAY_LINE skew[2] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 2}, {0, 1, 0}}};
    ASSERT_EQ(NearestPointToWeightedLines(out, skew, nullptr, 2), 1);
    EXPECT_TRUE(Near(out, DEVORU(0, 0, 1), 1e-12));

    // Parallel lines leave the point along them open: singular.
    out = DEVORU(9, 9, 9);
    const RAY_LINE parallel[2] = {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}};
    EXPECT_EQ(NearestPointToWeightedLines(out, parallel, nullptr, 2), 0);
    EXPECT_EQ(NearestPointToWeightedLines(out, parallel, nullptr, 0), 0);
    EXPECT_TRUE(Near(out, DEVORU(9, 9, 9)));
}

TEST(RayHitPolyhedron, FirstSideEntered)
{
    auto cube = Cube();
    const struct {
        DEVORU start, direction;
        int side;
        double distance;
    } cases[] = {
        {{0.5, 0.5, -1000}, {0, 0, 1}, 0, 1000},    // bottom
        {{0.5, 0.5, 1000}, {0, 0, -2}, 1, 499.5},   // top, in units of |direction|
        {{0.25, -10, 0.75}, {0, 1, 0}, 2, 10},      // front
        {{2, 0.5, 0.5}, {-1, 0, 0}, 5, 1},          // right
        {{1, 1, -5}, {0, 0, 1}, 0, 5},              // through a corner: the border counts
        {{1.5, 0.5, -1000}, {0, 0, 1}, -1, 0},      // misses
        {{0.5, 0.5, 2}, {0, 0, 1}, -1, 0},          // the cube lies behind
        {{0.5, 0.5, 0.5}, {0, 0, 1}, -1, 0},        // from inside no side is entered
    };
    for (const auto& c : cases) {
        double distance = -1;
        EXPECT_EQ(RayHitPolyhedron(distance, *cube, c.start, c.direction), c.side);
        if (c.side >= 0)
            EXPECT_NEAR(distance, c.distance, 1e-9);
        else
            EXPECT_EQ(distance, -1);
    }
    POLYHEDRON empty;
    double distance = 3;
    EXPECT_EQ(RayHitPolyhedron(distance, empty, DEVORU(0, 0, 0), DEVORU(1, 0, 0)), -1);
}

TEST(IntersectPolyhedronWithPlanes, NullWhenNothingRemains)
{
    const auto cube = Cube();
    const PLANE away(DEVORU(0, 0, -1), 5);  // keeps z >= 5
    EXPECT_EQ(IntersectPolyhedronWithPlanes(*cube, &away, 1), nullptr);
    const PLANE mid(DEVORU(0, 0, -1), 0.5);  // keeps z >= 0.5
    const std::unique_ptr<POLYHEDRON> top(IntersectPolyhedronWithPlanes(*cube, &mid, 1));
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->volume(), 0.5, 1e-12);
}

TEST(IntersectPolyhedronWithPlanes, RepairedFormClosesTheCut)
{
    const auto cube = Cube();
    const PLANE away(DEVORU(0, 0, -1), 5);
    EXPECT_EQ(IntersectPolyhedronWithPlanesRepaired(*cube, away), nullptr);
    const PLANE slant(DEVORU(1, 0, 1) / std::sqrt(2.0), -std::sqrt(2.0) / 2);  // keeps x + z <= 1
    const std::unique_ptr<POLYHEDRON> wedge(IntersectPolyhedronWithPlanesRepaired(*cube, slant));
    ASSERT_TRUE(wedge);
    EXPECT_NEAR(wedge->volume(), 0.5, 1e-12);
    for (int i = 0; i < wedge->boneCount; ++i)
        EXPECT_NE(wedge->bones[i].firstSide, wedge->bones[i].secondSide);
}
