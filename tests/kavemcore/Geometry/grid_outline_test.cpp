/*
 * Traces the outlines of small cell sets and checks the points delivered. SetGrid supplies the
 * filled cells and a starting pair, a filled cell beside an empty one, while RecordingSink stores
 * the points and counts its other calls. A successful trace delivers edge midpoints, ending with
 * the midpoint of the starting pair. A trace that fails on a grid must not have called the sink at
 * all.
 */
#include "Geometry/GridOutline.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace grid_outline_test {

class SetGrid final : public CELL_GRID {
public:
    std::set<std::pair<int, int>> cells;
    int x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    bool hasStart = true;
    bool start(int& a, int& b, int& c, int& d) override
    {
        a = x1, b = y1, c = x2, d = y2;
        return hasStart;
    }
    bool filled(int x, int y) override { return cells.count({x, y}) != 0; }
};

class RecordingSink final : public OUTLINE_SINK {
public:
    std::vector<std::pair<double, double>> points;
    int calls = 0;
    bool accepts() override
    {
        ++calls;
        return true;
    }
    void beginOutline() override { ++calls; }
    void beginPoints() override { ++calls; }
    // Points are not added to calls, so a full delivery counts five calls whatever its length.
    void addPoint(double x, double y) override { points.emplace_back(x, y); }
    void endPoints() override { ++calls; }
    void endOutline() override { ++calls; }
};

TEST(GridOutline, SingleCellGivesItsFourEdgeMidpointsEndingAtTheStart)
{
    SetGrid grid;
    grid.cells = {{0, 0}};
    RecordingSink sink;
    ASSERT_TRUE(TraceGridOutline(&sink, &grid));
    // The start pair (0, 0) and (1, 0) meets at (0.5, 0), which therefore comes last.
    const std::vector<std::pair<double, double>> expected = {{0, -0.5}, {-0.5, 0}, {0, 0.5}, {0.5, 0}};
    EXPECT_EQ(sink.points, expected);
    EXPECT_EQ(sink.calls, 5);
}

TEST(GridOutline, BadStartsReturnFalseAndCallNothing)
{
    struct Case {
        int x1, y1, x2, y2;
        bool hasStart;
    };
    // In turn: a diagonal pair, a cell paired with itself, cells two apart, and a grid that
    // reports no start.
    const Case cases[] = {{0, 0, 1, 1, true}, {0, 0, 0, 0, true}, {0, 0, 2, 0, true}, {0, 0, 1, 0, false}};
    for (const Case& c : cases) {
        SetGrid grid;
        grid.cells = {{0, 0}};
        grid.x1 = c.x1, grid.y1 = c.y1, grid.x2 = c.x2, grid.y2 = c.y2, grid.hasStart = c.hasStart;
        RecordingSink sink;
        EXPECT_FALSE(TraceGridOutline(&sink, &grid)) << c.x2 << "," << c.y2;
        EXPECT_EQ(sink.calls, 0);
        EXPECT_TRUE(sink.points.empty());
    }
    RecordingSink sink;
    EXPECT_FALSE(TraceGridOutline(&sink, nullptr));
}

TEST(GridOutline, CellsTouchingAtACornerAreOneOutline)
{
    SetGrid grid;
    grid.cells = {{0, 0}, {1, 1}};
    RecordingSink sink;
    ASSERT_TRUE(TraceGridOutline(&sink, &grid));
    // Two cells of four edges each give eight points, so the walk crosses the shared corner and
    // returns.
    ASSERT_EQ(sink.points.size(), 8u);
    const std::set<std::pair<double, double>> seen(sink.points.begin(), sink.points.end());
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_TRUE(seen.count({-0.5, 0}));
    EXPECT_TRUE(seen.count({1.5, 1}));
    EXPECT_EQ(sink.points.back(), std::make_pair(0.5, 0.0));
}

TEST(GridOutline, TraceLongerThanTheStepCapFailsWithoutDelivering)
{
    SetGrid grid;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            grid.cells.insert({x, y});
        }
    }
    grid.x1 = 1, grid.x2 = 2;
    RecordingSink sink;
    // The 3 by 3 block has 12 outer edges, so a cap of 11 fails and 12 is just enough.
    EXPECT_FALSE(TraceGridOutline(&sink, &grid, 11));
    EXPECT_EQ(sink.calls, 0);
    EXPECT_TRUE(TraceGridOutline(&sink, &grid, 12));
    EXPECT_EQ(sink.points.size(), 12u);
}

}  // namespace grid_outline_test
