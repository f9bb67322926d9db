// The workbench's outline-in-layer tests: outlines placed in a layer's
// section polygon and shown as a thin prism in the layer's plane.

#include "../LoopTestSupport.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "objects/OutlineTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace outline_tests_test {

// Clockwise squares about the origin.
std::vector<DEVORU2> Square(double half, double cx = 0)
{
    return {{cx - half, -half}, {cx - half, half}, {cx + half, half}, {cx + half, -half}};
}

class OutlineTests : public loop_test::EngineTest {
protected:
    void TearDown() override
    {
        for (int test = 0; test < 2; ++test)
            delete OutlineTestFigure(test);
        ReleaseOutlineTestFigures();
        loop_test::EngineTest::TearDown();
    }
};

POLYHEDRON* PrismOf(int test)
{
    auto* figure = static_cast<POLYHEDRON_ENTRY*>(OutlineTestFigure(test));
    return figure ? figure->placed->polyhedron : nullptr;
}

std::vector<DEVORU> VerticesOf(POLYHEDRON* p)
{
    return std::vector<DEVORU>(p->vertices, p->vertices + p->vertexCount);
}

}  // namespace outline_tests_test

using namespace outline_tests_test;

TEST(OutlinePrism, ThinPrismCentredOnTheLayerPlane)
{
    const std::vector<DEVORU2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_DOUBLE_EQ(outlineAreaSum(4, square.data()), 2);
    for (const PLANE& plane : {PLANE(DEVORU(0, 0, 1), -1), PLANE(DEVORU(0.6, 0, -0.8), 0.5)}) {
        POLYHEDRON* prism = BuildOutlinePrism(4, square.data(), plane);
        ASSERT_NE(prism, nullptr);
        EXPECT_EQ(prism->vertexCount, 8);
        EXPECT_EQ(prism->boneCount, 12);
        EXPECT_EQ(prism->sideCount, 6);
        for (int k = 0; k < 4; ++k) {
            const DEVORU& up = prism->vertices[2 * k];
            const DEVORU& down = prism->vertices[2 * k + 1];
            EXPECT_NEAR(abs(up - down), 0.0002, 1e-12);
            EXPECT_NEAR((plane.normal | up) + plane.d, 0.0001, 1e-12);
            EXPECT_NEAR((plane.normal | down) + plane.d, -0.0001, 1e-12);
        }
        // Pair 0 from the last point: the in-plane distances follow the
        // outline backwards.
        EXPECT_NEAR(abs(prism->vertices[0] - prism->vertices[2]), 1, 1e-12);
        EXPECT_NEAR(abs(prism->vertices[0] - prism->vertices[4]), std::sqrt(2.0), 1e-12);
        EXPECT_EQ(prism->sides[4].plane.normal.x, plane.normal.x);
        EXPECT_NEAR(prism->sides[5].plane.normal.z, -plane.normal.z, 1e-15);
        delete prism;
    }
}

// From equal to To: only the weight blend runs, the result is the From
// set and the transform that blend's. The figure is made once, then moved;
// a failed run leaves it as it was.
TEST_F(OutlineTests, LayerTestMakesItsFigureOnceAndMovesIt)
{
    const double set[4] = {1.5, 0, 0, 0.34};
    const double fromTo[8] = {1.5, 0, 0, 0.34, 1.5, 0, 0, 0.34};
    const std::vector<DEVORU2> region = Square(3);
    double expected[4], tau = -1;
    ASSERT_GT(blendOutlinePair(4, region.data(), 20, 0.001, set, set, expected, &tau), 0);

    const PLANE plane(DEVORU(0, 0, 1), 0);
    BASIS placement;
    double result[4], transform[4];
    ASSERT_EQ(OutlineLayerTest(fromTo, result, 4, region.data(), plane, placement, transform), 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(result[k], set[k]);
        EXPECT_EQ(transform[k], expected[k]);
    }
    POLYHEDRON* prism = PrismOf(0);
    ASSERT_NE(prism, nullptr);
    EXPECT_EQ(prism->vertexCount, 64);
    EXPECT_EQ(prism->sideCount, 34);
    for (const DEVORU& v : VerticesOf(prism)) {
        EXPECT_LE(std::fabs(v.x), 3.01);
        EXPECT_LE(std::fabs(v.y), 3.01);
    }
    OBJECT* figure = OutlineTestFigure(0);
    RunUntilIdle();

    const std::vector<DEVORU2> moved = Square(3, 10);
    ASSERT_EQ(OutlineLayerTest(fromTo, result, 4, moved.data(), plane, placement, transform), 1);
    EXPECT_EQ(OutlineTestFigure(0), figure);
    EXPECT_EQ(PrismOf(0), prism);
    for (const DEVORU& v : VerticesOf(prism)) {  // the plane's X runs along the world's y here
        EXPECT_GE(v.y, 7 - 0.01);
        EXPECT_LE(v.y, 13 + 0.01);
    }
    const std::vector<DEVORU> before = VerticesOf(prism);

    const std::vector<DEVORU2> tiny = Square(3);
    EXPECT_EQ(OutlineLayerTest(fromTo, result, 2, tiny.data(), plane, placement, transform), 0);
    EXPECT_EQ(OutlineTestFigure(0), figure);
    const std::vector<DEVORU> after = VerticesOf(prism);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].x, before[i].x);
}

// Parameters that differ are searched between From and To.
TEST_F(OutlineTests, DifferingParametersAreSearchedBetweenFromAndTo)
{
    const double from[4] = {1.5, 0, 0, 0.2}, to[4] = {1.5, 0, 0, 0.5};
    const std::vector<DEVORU2> region = Square(3);
    double transform[4], result[4];
    ASSERT_TRUE(searchOutlineParameters(4, region.data(), 20, 0.001, from, to, transform, result));
    EXPECT_EQ(result[0], 1.5);
    EXPECT_GE(result[3], 0.2 - 1e-12);
    EXPECT_LE(result[3], 0.5 + 1e-12);
    EXPECT_GT(transform[0] * transform[0] + transform[1] * transform[1], 1);
}

// The sector test places the From-To blend in the region and shows it; a
// region too small for any sector to beat the start leaves no figure.
TEST_F(OutlineTests, SectorTestShowsTheBestSectorOrNothing)
{
    const double fromTo[8] = {1.0, 0, 0.5, 0, 1.2, 0.1, 0.5, 0};
    const PLANE plane(DEVORU(0, 0, 1), 0);
    BASIS placement;
    double result[4];
    const std::vector<DEVORU2> tiny = Square(0.2);
    EXPECT_EQ(OutlineSectorTest(fromTo, result, 4, tiny.data(), plane, placement), 0);
    EXPECT_EQ(OutlineSectorTest(fromTo, result, 0, nullptr, plane, placement), 0);
    EXPECT_EQ(OutlineTestFigure(1), nullptr);

    const std::vector<DEVORU2> region = Square(5);
    ASSERT_EQ(OutlineSectorTest(fromTo, result, 4, region.data(), plane, placement), 1);
    EXPECT_EQ(result[0], 1.0);
    EXPECT_EQ(result[1], 0.0);  // differing p1 is shown as 0
    POLYHEDRON* prism = PrismOf(1);
    ASSERT_NE(prism, nullptr);
    for (const DEVORU& v : VerticesOf(prism)) {
        EXPECT_LE(std::fabs(v.x), 5 + 1e-3);
        EXPECT_LE(std::fabs(v.y), 5 + 1e-3);
    }
}

