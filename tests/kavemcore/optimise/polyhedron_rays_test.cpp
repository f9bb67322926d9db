// The side crossing table of a polyhedron and the ray searches over it:
// exits, entries and a figure inside another.

#include "../Geometry/PolyhedronTestSupport.h"

#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "document/Figures.h"
#include "optimise/PolyhedronRays.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace polyhedron_rays_test {

// The L outline (a 2 x 2 square without its upper right quarter) from
// z = 0 to 1: sides bottom, top, then one wall per outline edge from
// (0, 0) on; walls 4 and 5 meet at the reflex bone over (1, 1).
std::unique_ptr<POLYHEDRON> LPrism()
{
    // Six outline points give twelve vertices and eight sides; the corner (1, 1) is the only
    // reflex one.
    return polytest::Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
}
// A wall's side index is its outline edge's index plus 2, as the bottom and top come first: the
// edge starting at point 2, (2, 1), is side 4.
constexpr int kWallY1 = 4;  // from (2, 1) to (1, 1)
constexpr int kWallX1 = 5;  // from (1, 1) to (1, 2)
constexpr int kWallX0 = 7;  // from (0, 2) to (0, 0)

// A starting order naming each side once. The ray searches reorder the array they are given, so it
// is working state that a caller keeps and must not share between threads.
std::vector<int> Identity(const POLYHEDRON& p)
{
    std::vector<int> order(p.sideCount);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

class PolyhedronRays : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installs the polygon and grid services before each test, so that no test depends on
        // another having run first.
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
    }
};

// A side gets a row only where another side can get in the way of it, so a convex body has none at
// all. In the L only the two walls at the reflex bone have rows, and each marks the other.
TEST_F(PolyhedronRays, ACubesRowsAreNullAndTheLPrismsReflexSidesMarkEachOther)
{
    auto cube = polytest::Cube();
    SIDE_CROSSING_TABLE* table = AcquireSidePolygons(cube.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table->rows[i], nullptr) << i;
    ReleaseSidePolygons(cube.get(), table);

    auto prism = LPrism();
    ASSERT_EQ(prism->convexBoneFlags()->allConvex, 0);
    table = AcquireSidePolygons(prism.get());
    // Stops the test here on a null row, since the lines below index into it.
    ASSERT_NE(table->rows[kWallY1], nullptr);
    ASSERT_NE(table->rows[kWallX1], nullptr);
    EXPECT_EQ(table->rows[kWallY1][kWallX1], 1);
    EXPECT_EQ(table->rows[kWallX1][kWallY1], 1);
    EXPECT_EQ(table->rows[kWallY1][kWallY1], 0) << "never itself";
    EXPECT_EQ(table->rows[0], nullptr) << "the bottom is a hull face";
    EXPECT_EQ(table->rows[kWallX0], nullptr);
    ReleaseSidePolygons(prism.get(), table);
}

// The table is counted: the body keeps it while a holder remains, and the second acquire returns
// the same pointer with the count raised to 2.
TEST_F(PolyhedronRays, TwoAcquiresBuildOnceAndTheSecondReleaseFrees)
{
    auto prism = LPrism();
    SIDE_CROSSING_TABLE* first = AcquireSidePolygons(prism.get());
    SIDE_CROSSING_TABLE* second = AcquireSidePolygons(prism.get());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->references, 2);
    ReleaseSidePolygons(prism.get(), first);
    EXPECT_EQ(prism->convexBoneFlags()->sideTable, first) << "one holder left";
    ReleaseSidePolygons(prism.get(), second);
    EXPECT_EQ(prism->convexBoneFlags()->sideTable, nullptr);
    // Releasing a null table is allowed, and a null body yields a null table.
    ReleaseSidePolygons(prism.get(), nullptr);
    EXPECT_EQ(AcquireSidePolygons(nullptr), nullptr);
    // A table still held when the geometry goes is freed with it.
    AcquireSidePolygons(prism.get());
    prism->dropGeometryCaches();
}

// The result is 1 when each of the rays found an exit, and t[i] belongs to dirs[i].
TEST_F(PolyhedronRays, ExitsOfANonConvexBody)
{
    auto prism = LPrism();
    std::vector<int> order = Identity(*prism);
    const DEVORU dirs[] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    double t[4] = {};
    EXPECT_EQ(ShootRaysOut(t, prism.get(), order.data(), dirs, 4, DEVORU(1.5, 0.5, 0.5)), 1);
    EXPECT_DOUBLE_EQ(t[0], 0.5) << "through the wall at the reflex bone";
    // This ray crosses the plane x = 1 of wall 5 on its way, but at y = 0.5, where that wall does
    // not reach, so it goes on to x = 0.
    EXPECT_DOUBLE_EQ(t[1], 1.5);
    EXPECT_DOUBLE_EQ(t[2], 0.5);
    EXPECT_DOUBLE_EQ(t[3], 0.5);
    // Up the left arm, past the reflex bone's walls.
    EXPECT_EQ(ShootRaysOut(t, prism.get(), order.data(), dirs, 1, DEVORU(0.5, 0.5, 0.5)), 1);
    EXPECT_DOUBLE_EQ(t[0], 1.5);
    // Side 6 is the wall y = 2. The search moves the side it hit to the front, where a following
    // similar ray would try it first.
    EXPECT_EQ(order[0], 6) << "the side hit last comes first";
}

// One ray without an exit makes the result 0, but the search still fills in the rest. The ray
// along -x enters at x = 1 and leaves at x = 0, 1.5 from its start.
TEST_F(PolyhedronRays, ARayWithoutAnExitGetsMinusOneAndTheOthersTheirValues)
{
    auto prism = LPrism();
    std::vector<int> order = Identity(*prism);
    // From the missing quarter: away from the body there is no exit; back
    // through the body the exit is the far wall x = 0.
    const DEVORU dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}};
    double t[3] = {};
    EXPECT_EQ(ShootRaysOut(t, prism.get(), order.data(), dirs, 3, DEVORU(1.5, 1.5, 0.5)), 0);
    EXPECT_EQ(t[0], -1);
    EXPECT_DOUBLE_EQ(t[1], 1.5);
    EXPECT_EQ(t[2], -1);
}

// An entry search returns the index of the side first met from outside, moves it to the front of
// the order and stores the distance.
TEST_F(PolyhedronRays, Entries)
{
    auto prism = LPrism();
    std::vector<int> order = Identity(*prism);
    double t = -1;
    EXPECT_EQ(ShootRayIn(&t, prism.get(), order.data(), DEVORU(-1, 0, 0), DEVORU(1.5, 1.5, 0.5)), kWallX1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(order[0], kWallX1);
    EXPECT_EQ(ShootRayIn(&t, prism.get(), order.data(), DEVORU(1, 0, 0), DEVORU(-1, 0.5, 0.5)), kWallX0);
    EXPECT_DOUBLE_EQ(t, 1);
    // Straight up through the missing quarter the ray passes the body by; the result is -1 and t
    // is overwritten with 0, not left at the 1 from the call before.
    EXPECT_EQ(ShootRayIn(&t, prism.get(), order.data(), DEVORU(0, 0, 1), DEVORU(1.5, 1.5, -1)), -1);
    EXPECT_EQ(t, 0);
}

// A figure around a cube [-1, 1]^3 placed by shift and scale.
std::unique_ptr<POLYHEDRON_ENTRY> PlacedCube(const DEVORU& shift, double scale)
{
    auto figure = std::make_unique<POLYHEDRON_ENTRY>(polytest::Cube(-1, 1).release());
    SPIN identity;
    // A unit quaternion with no rotation, so only shift and scale place the cube.
    identity.w = 1;
    identity.x = identity.y = identity.z = 0;
    figure->placed->placement = BASIS(identity, shift, scale, 1);
    return figure;
}

// The surface belongs to the container: an equal cube and one touching a side are inside, while
// scale 2.01 reaches x = 12.01, past 12, and is not.
TEST_F(PolyhedronRays, FigureInsideFigure)
{
    const auto container = PlacedCube(DEVORU(10, 0, 0), 2);  // [8, 12] x [-2, 2]^2
    struct Case {
        DEVORU shift;
        double scale;
        int inside;
    };
    const Case cases[] = {
        {{10, 0, 0}, 1, 1},
        {{10, 0, 0}, 2, 1},    // every vertex on the surface
        {{11, 0, 0}, 1, 1},    // touching one side
        {{11.5, 0, 0}, 1, 0},  // four vertices outside
        {{10, 0, 0}, 2.01, 0},
    };
    for (const Case& c : cases) {
        const auto inner = PlacedCube(c.shift, c.scale);
        EXPECT_EQ(IsFigureInsideFigure(container.get(), inner.get()), c.inside) << c.shift.x << " " << c.scale;
    }
    EXPECT_EQ(IsFigureInsideFigure(container.get(), nullptr), 0);
    EXPECT_EQ(container->placed->polyhedron->convexBoneFlags()->sideTable, nullptr) << "released";
}

// The threads start on one fresh prism, so its lazily built data is first asked for concurrently.
// Order, ray and cell buffer are local to each thread.
TEST_F(PolyhedronRays, EightThreadsShootAtOneSharedModel)
{
    auto prism = LPrism();
    std::vector<std::thread> shooters;
    // One counter per thread, so the threads write to separate elements and need no lock; they are
    // read after the joins.
    std::vector<int> failures(8, 0);
    for (int i = 0; i < 8; ++i) {
        shooters.emplace_back([&, i] {
            std::vector<int> order = Identity(*prism);
            for (int k = 0; k < 200; ++k) {
                // The angle depends on k + i, so threads in the same round shoot in different
                // directions. The start lies inside the body, so an exit must exist.
                const double a = 0.1 * (k + i);
                const DEVORU dirs[] = {{std::cos(a), std::sin(a), 0.1}};
                double t = 0;
                if (!ShootRaysOut(&t, prism.get(), order.data(), dirs, 1, DEVORU(0.5, 0.5, 0.5)) || !(t > 0))
                    ++failures[i];
                const SideGrid* grid = PolyhedronSideGrid(prism.get());
                // The caller supplies the cell buffer, and the grid tells how large it has to be.
                std::vector<uint32_t> cells(grid ? grid->traverseCapacity() : 0);
                if (!grid) {
                    ++failures[i];
                    continue;
                }
                // The traversal takes its start in cell units from the grid's origin; one size is
                // used for the three axes.
                const DEVORU start = (DEVORU(0.5, 0.5, 0.5) - grid->origin) / grid->cellSize.x;
                if (grid->traverse(cells.data(), static_cast<int>(cells.size()), start, dirs[0]) <= 0)
                    ++failures[i];
            }
        });
    }
    for (std::thread& s : shooters)
        s.join();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(failures[i], 0) << i;
    EXPECT_EQ(prism->convexBoneFlags()->sideTable, nullptr);
}

}  // namespace polyhedron_rays_test
