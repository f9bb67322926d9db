// The side grid of a polyhedron: cell sizes, which cells list a side, the
// ray traversal and the builder's out-of-memory path.

#include "../Geometry/PolyhedronTestSupport.h"

#include "glue_vc/Print.h"
#include "optimise/SideGrid.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace side_grid_test {

std::vector<int> SidesOf(const SideGrid& grid, int cell)
{
    std::vector<int> sides;
    const uint16_t* list = grid.cell(cell);
    if (!list)
        return sides;
    sides.push_back(list[0]);
    for (int i = 1; list[i] != list[0]; ++i)
        sides.push_back(list[i]);
    return sides;
}

TEST(SideGrid, BoxesAreWidenedByTheMargins)
{
    const DEVORU points[] = {{0, 0, 0}, {1, 2, 3}, {-1, 0.5, 0}};
    DEVORU min;
    DEVORU max;
    VertexBoundingBox(min, max, points, 3);
    EXPECT_DOUBLE_EQ(min.x, -1.0001);
    EXPECT_DOUBLE_EQ(max.z, 3.0001);
    VertexBoundingBox(min, max, points, 0);
    EXPECT_DOUBLE_EQ(min.y, -1e-4);
    EXPECT_DOUBLE_EQ(max.y, 1e-4);
    const uint16_t loop[] = {1, 2, 1};
    LoopBoundingBox(min, max, points, loop);
    EXPECT_DOUBLE_EQ(min.x, -1.0001);
    EXPECT_DOUBLE_EQ(max.x, 1.0001);
    EXPECT_DOUBLE_EQ(min.y, 0.4999);
}

TEST(SideGrid, AUnitCubeGetsCellsOfAboutATenth)
{
    const auto cube = polytest::Cube();
    SideGrid grid;
    ASSERT_TRUE(grid.build(cube.get(), 1000));
    EXPECT_NEAR(grid.cellSize.x, 0.10002, 1e-9);
    EXPECT_EQ(grid.cellSize.x, grid.cellSize.z);
    EXPECT_EQ(grid.nx, 10);
    EXPECT_EQ(grid.cellCount, 1000);
    EXPECT_NEAR(grid.origin.x, -0.0001, 1e-9) << "centred on the box";

    // The bottom (side 0, z = 0) lies in the lowest layer only; the left
    // side (4, x = 0) in the first column only; an inner cell lists none.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k) {
                const std::vector<int> sides = SidesOf(grid, grid.cellIndex(i, j, k));
                std::vector<int> expected;
                if (k == 0)
                    expected.push_back(0);
                if (k == 9)
                    expected.push_back(1);
                if (j == 0)
                    expected.push_back(2);
                if (j == 9)
                    expected.push_back(3);
                if (i == 0)
                    expected.push_back(4);
                if (i == 9)
                    expected.push_back(5);
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(sides, expected) << i << " " << j << " " << k;
            }
}

TEST(SideGrid, ASideInsideOneCellIsListedThere)
{
    // A big cube and a tiny triangle far from every grid corner plane.
    auto body = polytest::Make({0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6,
                                5, 1, 8, 9, 10, 8, polytest::END},
                               {{0, 0, 0},
                                {10, 0, 0},
                                {10, 10, 0},
                                {0, 10, 0},
                                {0, 0, 10},
                                {10, 0, 10},
                                {10, 10, 10},
                                {0, 10, 10},
                                {5.2, 5.2, 5.2},
                                {5.21, 5.2, 5.2},
                                {5.2, 5.21, 5.2}});
    SideGrid grid;
    ASSERT_TRUE(grid.build(body.get(), 1000));
    const int i = static_cast<int>((5.2 - grid.origin.x) / grid.cellSize.x);
    const std::vector<int> sides = SidesOf(grid, grid.cellIndex(i, i, i));
    EXPECT_EQ(sides, std::vector<int>{6});
}

TEST(SideGrid, ARayAlongXVisitsItsRowInOrder)
{
    const auto cube = polytest::Cube();
    SideGrid grid;
    ASSERT_TRUE(grid.build(cube.get(), 1000));
    std::vector<uint32_t> out(grid.traverseCapacity());
    // Row j = 0, k = 5 (the front side's layer), from left of the grid.
    const DEVORU start(-3, 0.5, 5.5);
    const int n = grid.traverse(out.data(), static_cast<int>(out.size()), start, DEVORU(1, 0, 0));
    ASSERT_EQ(n, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], static_cast<uint32_t>(grid.cellIndex(i, 0, 5))) << i;
    // The middle row has sides only at its ends.
    EXPECT_EQ(grid.traverse(out.data(), static_cast<int>(out.size()), DEVORU(-3, 5.5, 5.5), DEVORU(1, 0, 0)), 2);
    EXPECT_EQ(out[0], static_cast<uint32_t>(grid.cellIndex(0, 5, 5)));
    EXPECT_EQ(out[1], static_cast<uint32_t>(grid.cellIndex(9, 5, 5)));
    // Backwards from the right.
    EXPECT_EQ(grid.traverse(out.data(), static_cast<int>(out.size()), DEVORU(13, 5.5, 5.5), DEVORU(-1, 0, 0)), 2);
    EXPECT_EQ(out[0], static_cast<uint32_t>(grid.cellIndex(9, 5, 5)));
    // Too small a step on every axis.
    EXPECT_EQ(grid.traverse(out.data(), static_cast<int>(out.size()), start, DEVORU(1e-6, -1e-6, 0)), 0);
    // The caller's room bounds what is written.
    EXPECT_EQ(grid.traverse(out.data(), 3, start, DEVORU(1, 0, 0)), 3);
}

// A ray from outside reaches the grid from any start: the step onto it
// lands on the grid's face, not a rounding below it.
TEST(SideGrid, ARayFromOutsideEntersFromEveryStart)
{
    const auto slab = polytest::Cube(0, 1);
    SideGrid grid;
    ASSERT_TRUE(grid.build(slab.get(), 1000));
    std::vector<uint32_t> out(grid.traverseCapacity());
    // Steps of a unit direction in cells of a size that is no power of 2.
    const DEVORU step = DEVORU(0.02, 0.01, 1) / 0.5842;
    int missed = 0;
    for (int i = 0; i < 2000; ++i) {
        const double below = -0.3 - 0.0137 * i;
        const DEVORU start(grid.nx / 2.0 + 0.31, grid.ny / 2.0 + 0.17, below);
        const DEVORU above(start.x, start.y, grid.nz - below);
        missed += grid.traverse(out.data(), static_cast<int>(out.size()), start, step) == 0;
        missed += grid.traverse(out.data(), static_cast<int>(out.size()), above, -step) == 0;
    }
    EXPECT_EQ(missed, 0);
}

TEST(SideGrid, AFlatSquareNeedsMoreThanSixteenBitCellIndices)
{
    auto square = polytest::Make({0, 1, 2, 3, 0, 0, 3, 2, 1, 0, polytest::END},
                                 {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    SideGrid grid;
    ASSERT_TRUE(grid.build(square.get(), 1000));
    EXPECT_EQ(grid.nz, 1);
    EXPECT_GT(grid.cellCount, 65536);
    // The last cell of the far corner lists both sides, and a ray reaching
    // it reports its index whole.
    const int last = grid.cellIndex(grid.nx - 1, grid.ny - 1, 0);
    EXPECT_EQ(SidesOf(grid, last), (std::vector<int>{0, 1}));
    std::vector<uint32_t> out(grid.traverseCapacity());
    const int n = grid.traverse(out.data(), static_cast<int>(out.size()), DEVORU(-1, grid.ny - 0.5, 0.5),
                                DEVORU(1, 0, 0));
    ASSERT_EQ(n, grid.nx);
    EXPECT_EQ(out[n - 1], static_cast<uint32_t>(last));
}

TEST(SideGrid, AVeryFlatOrThinBodyGetsLargerCellsNotMillionsOfThem)
{
    // A plate and a needle a million units long: cubic cells of the asked
    // size would number hundreds of millions.
    struct Case {
        const char* name;
        std::vector<DEVORU> points;
    };
    const Case cases[] = {
        {"plate", {{0, 0, 0}, {1e6, 0, 0}, {1e6, 1e6, 0}, {0, 1e6, 0}}},
        {"needle", {{0, 0, 0}, {1e6, 0, 0}, {1e6, 1e-6, 0}, {0, 1e-6, 0}}},
    };
    for (const Case& c : cases) {
        auto body = polytest::Make({0, 1, 2, 3, 0, 0, 3, 2, 1, 0, polytest::END}, c.points);
        SideGrid grid;
        ASSERT_TRUE(grid.build(body.get(), 1000)) << c.name;
        EXPECT_LE(grid.cellCount, 1024 * 1000) << c.name;
        EXPECT_EQ(grid.cellCount, grid.nx * grid.ny * grid.nz) << c.name;
        EXPECT_EQ(grid.cellSize.x, grid.cellSize.y) << c.name;
        EXPECT_GE(grid.nx * grid.cellSize.x, 1e6) << c.name << ": the cells still cover the body";
        // The far cell lists both sides, and a ray along the body meets
        // every cell of its row.
        const int last = grid.cellIndex(grid.nx - 1, grid.ny - 1, grid.nz - 1);
        EXPECT_EQ(SidesOf(grid, last), (std::vector<int>{0, 1})) << c.name;
        std::vector<uint32_t> out(grid.traverseCapacity());
        const DEVORU start(-1, grid.ny - 0.5, grid.nz - 0.5);
        EXPECT_EQ(grid.traverse(out.data(), static_cast<int>(out.size()), start, DEVORU(1, 0, 0)), grid.nx)
            << c.name;
    }
}

// Collects the print routine's text.
std::string gPrinted;
int Collect(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    gPrinted += buffer;
    return n;
}

int gAllocationsLeft = 0;
uint16_t* FailingAllocator(size_t count)
{
    return gAllocationsLeft-- > 0 ? new uint16_t[count] : nullptr;
}

TEST(SideGrid, OutOfMemoryPrintsTheLineAndBuildsNoGrid)
{
    const auto cube = polytest::Cube();
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(&Collect);
    gPrinted.clear();
    gAllocationsLeft = 5;
    const SIDE_GRID_ALLOCATOR previous = SetSideGridAllocator(&FailingAllocator);
    SideGrid grid;
    EXPECT_FALSE(grid.build(cube.get(), 1000));
    SetSideGridAllocator(previous);
    SetPrintFunction(saved);
    EXPECT_EQ(gPrinted, "Out of memory. System halt!\n");
    EXPECT_EQ(grid.cells, nullptr);
    EXPECT_EQ(grid.cellCount, 0);
    std::vector<uint32_t> out(4);
    EXPECT_EQ(grid.traverse(out.data(), 4, DEVORU(0.5, 0.5, 0.5), DEVORU(1, 0, 0)), 0);
}

TEST(SideGrid, TheServiceMakesAndReleasesThePolyhedronsGrid)
{
    SetSideGridProvider(SideGridService());
    auto cube = polytest::Cube();
    SideGrid* grid = PolyhedronSideGrid(cube.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cellCount, 1000);
    EXPECT_EQ(PolyhedronSideGrid(cube.get()), grid) << "made once";
    cube->releaseSideGrid();
    SetSideGridProvider(nullptr);
    auto other = polytest::Cube();
    EXPECT_EQ(PolyhedronSideGrid(other.get()), nullptr) << "no service";
    SetSideGridProvider(SideGridService());
}

}  // namespace side_grid_test
