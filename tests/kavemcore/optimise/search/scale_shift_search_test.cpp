// The best scale and shift of a model at a turn inside a container and
// clear of obstacles, and the turn search over it, on cubes whose answers
// are known.

#include "CubePolyhedron.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "optimise/search/ScaleShiftSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A unit cube (half-edge 1) in a cube of half-edge 3 about the origin.
ScaleShiftProblem CubeInCube()
{
    const std::unique_ptr<POLYHEDRON> model(vt_test::MakeCube(1.0));
    const std::unique_ptr<POLYHEDRON> container(vt_test::MakeCube(3.0));
    model->computeSidePlanes();
    container->computeSidePlanes();
    ScaleShiftProblem problem;
    problem.model = ScaleShiftModel::fromPolyhedron(*model);
    for (int s = 0; s < container->sideCount; ++s)
        problem.planes.push_back(container->sides[s].plane);
    problem.low = DEVORU(-3, -3, -3);
    problem.high = DEVORU(3, 3, 3);
    return problem;
}

// A box obstacle from low to high with its normals and edges.
ScaleShiftObstacle Box(const DEVORU& low, const DEVORU& high)
{
    ScaleShiftObstacle box;
    for (int k = 0; k < 8; ++k)
        box.vertices.push_back(DEVORU(k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z));
    box.normals = {DEVORU(1, 0, 0), DEVORU(-1, 0, 0), DEVORU(0, 1, 0),
                   DEVORU(0, -1, 0), DEVORU(0, 0, 1), DEVORU(0, 0, -1)};
    box.edges = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    return box;
}

SPIN Turn(const DEVORU& axis, double angle)
{
    SPIN q;
    q.setAxisAngle(axis, angle);
    return q;
}

TEST(ScaleShiftSearch, AtATurnTheScaleIsTheContainersOverTheModelsWidth)
{
    const ScaleShiftProblem problem = CubeInCube();
    const struct {
        double angle;
        double scale;
    } cases[] = {{0, 3}, {std::numbers::pi / 4, 3 / std::sqrt(2.0)}, {std::numbers::pi / 2, 3}};
    for (const auto& c : cases) {
        double scale = 0;
        DEVORU shift;
        ASSERT_TRUE(BestScaleShift(problem, Turn(DEVORU(0, 0, 1), c.angle), scale, shift)) << c.angle;
        EXPECT_NEAR(scale, c.scale, 1e-9) << c.angle;
        EXPECT_LE(std::fabs(shift.z), 3 - c.scale + 1e-9) << c.angle;
    }
}

ScaleShiftObstacle Ball(const DEVORU& centre, double radius)
{
    ScaleShiftObstacle ball;
    ball.vertices = {centre};
    ball.margin = radius;
    return ball;
}

// A slab x >= 1 leaves the width 4 along x: scale 2 beside it, centred at
// x = -1; a box in a corner leaves the slab of width 5 beside one of its
// sides; a ball touching the face x = 3 from inside that of width 4 along x
// (the cube, wider than the ball, cannot pass it).
TEST(ScaleShiftSearch, AnObstacleLeavesTheBestSideOfItToTheModel)
{
    const struct {
        ScaleShiftObstacle obstacle;
        double scale;
        bool alongX;
        double shiftX;
    } cases[] = {
        {Box(DEVORU(1, -3, -3), DEVORU(3, 3, 3)), 2, true, -1},
        {Box(DEVORU(2, 2, 2), DEVORU(3, 3, 3)), 2.5, false, 0},
        {Ball(DEVORU(2, 0, 0), 1), 2, true, -1},
    };
    for (const auto& c : cases) {
        ScaleShiftProblem problem = CubeInCube();
        problem.obstacles = {c.obstacle};
        double scale = 0;
        DEVORU shift;
        ASSERT_TRUE(BestScaleShift(problem, Turn(DEVORU(0, 0, 1), 0), scale, shift)) << c.scale;
        EXPECT_NEAR(scale, c.scale, 1e-9);
        if (c.alongX) {
            EXPECT_NEAR(shift.x, c.shiftX, 1e-9);
        }
    }
}

// From a turn 0.3 rad about z the search over turns comes back to the
// turns that hold the largest cube.
TEST(ScaleShiftSearch, TheTurnSearchFindsTheTurnOfTheLargestCopy)
{
    const ScaleShiftProblem problem = CubeInCube();
    SPIN turn = Turn(DEVORU(0, 0, 1), 0.3);
    double scale = 0;
    DEVORU shift;
    double start = 0;
    ASSERT_TRUE(BestScaleShift(problem, turn, start, shift));
    ASSERT_TRUE(BestTurnScaleShift(problem, turn, scale, shift));
    EXPECT_LT(start, 2.6);
    EXPECT_NEAR(scale, 3, 1e-3);
}

TEST(ScaleShiftSearch, NoContainerOrNoRoomGivesNoAnswer)
{
    ScaleShiftProblem problem = CubeInCube();
    double scale = 0;
    DEVORU shift;
    problem.planes.clear();
    EXPECT_FALSE(BestScaleShift(problem, Turn(DEVORU(0, 0, 1), 0), scale, shift));
    problem = CubeInCube();
    problem.obstacles = {Box(DEVORU(-4, -4, -4), DEVORU(4, 4, 4))};
    EXPECT_FALSE(BestScaleShift(problem, Turn(DEVORU(0, 0, 1), 0), scale, shift));
}

}  // namespace
