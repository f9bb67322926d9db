// The thresholded region map and its component labels.

#include "document/RegionLabels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A grid drawn as text: '#' is 200, anything else 0.
struct DRAWN_GRID {
    explicit DRAWN_GRID(const std::vector<std::string>& rows)
        : width(static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size()))
    {
        for (const std::string& row : rows)
            for (char c : row)
                values.push_back(c == '#' ? 200 : 0);
    }
    COLOR_GRADIENT_MAP map(int threshold = 100) const
    {
        return COLOR_GRADIENT_MAP(values.data(), width, height, 0, 0, width - 1, height - 1, threshold);
    }

    int width;
    int height;
    std::vector<int32_t> values;
};

std::vector<std::string> Block(int width, int height, char c = '#')
{
    return std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), c));
}

TEST(RegionLabels, ThresholdIsExclusiveAndOutsideReadsZero)
{
    const std::vector<int32_t> grid{100, 101, 99, 500};
    const COLOR_GRADIENT_MAP map(grid.data(), 4, 1, 1, 0, 2, 0, 100);
    EXPECT_EQ(map.at(0, 0), 0);  // outside the region although 100 is not above
    EXPECT_EQ(map.at(1, 0), 1);
    EXPECT_EQ(map.at(2, 0), 0);
    EXPECT_EQ(map.at(3, 0), 0);  // outside the region
    EXPECT_EQ(map.at(-5, 0), 0);
}

TEST(RegionLabels, ComponentsOfSixteenCellsAreKeptAndSmallerOnesDiscarded)
{
    // Left: 4 x 4 = 16 cells (kept, first label 2); right: 3 x 5 = 15 cells
    // (discarded, 1).
    std::vector<std::string> rows(5, std::string(10, '.'));
    for (int y = 0; y < 4; ++y)
        rows[static_cast<size_t>(y)].replace(0, 4, "####");
    for (int y = 0; y < 5; ++y)
        rows[static_cast<size_t>(y)].replace(6, 3, "###");
    const DRAWN_GRID grid(rows);
    COLOR_GRADIENT_MAP map = grid.map();
    EXPECT_TRUE(map.label());
    EXPECT_EQ(map.at(0, 0), 2);
    EXPECT_EQ(map.at(3, 3), 2);
    EXPECT_EQ(map.at(6, 0), 1);
    EXPECT_EQ(map.at(8, 4), 1);
    EXPECT_EQ(map.at(5, 0), 0);
}

TEST(RegionLabels, ShapesJoinedLateTakeTheSmallerLabel)
{
    // Two arms that meet only in the last column (a "U" on its side), and
    // an anti-diagonal staircase that is connected only through corners.
    const DRAWN_GRID u({
        "################",
        "...............#",
        "...............#",
        "################",
    });
    COLOR_GRADIENT_MAP map = u.map();
    map.label();
    std::set<int> labels;
    for (int y = 0; y < u.height; ++y)
        for (int x = 0; x < u.width; ++x)
            if (map.at(x, y))
                labels.insert(map.at(x, y));
    EXPECT_EQ(labels, (std::set<int>{2}));

    std::vector<std::string> stairs(20, std::string(20, '.'));
    for (int i = 0; i < 20; ++i)
        stairs[static_cast<size_t>(19 - i)][static_cast<size_t>(i)] = '#';
    const DRAWN_GRID diagonal(stairs);
    COLOR_GRADIENT_MAP d = diagonal.map();
    d.label();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(d.at(i, 19 - i), 2) << i;
}

TEST(RegionLabels, SeparateComponentsKeepTheirOwnLabels)
{
    std::vector<std::string> rows = Block(12, 4, '.');
    for (auto& row : rows) {
        row.replace(0, 4, "####");
        row.replace(8, 4, "####");
    }
    const DRAWN_GRID grid(rows);
    COLOR_GRADIENT_MAP map = grid.map();
    map.label();
    EXPECT_EQ(map.at(0, 0), 2);
    EXPECT_GE(map.at(8, 0), 3);
    EXPECT_EQ(map.at(8, 0), map.at(11, 3));
}

TEST(RegionLabels, LabelTableRunningOutLeavesCellsSet)
{
    // 100 x 100 isolated cells (every other column and row) take the 9998
    // labels 2 .. 9999 and need two more; a 4 x 4 block to their right
    // would be kept but finds the table full.
    const int w = 210, h = 200;
    std::vector<int32_t> values(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < 200; x += 2)
            values[static_cast<size_t>(y) * w + x] = 1;
    for (int y = 0; y < 4; ++y)
        for (int x = 202; x < 206; ++x)
            values[static_cast<size_t>(y) * w + x] = 1;
    COLOR_GRADIENT_MAP map(values.data(), w, h, 0, 0, w - 1, h - 1, 0);
    EXPECT_FALSE(map.label());
    EXPECT_EQ(map.at(0, 0), 1);
    EXPECT_EQ(map.at(198, 198), 1);
    EXPECT_EQ(map.at(1, 1), 0);
    EXPECT_EQ(map.at(202, 0), 1);
    EXPECT_EQ(map.at(205, 3), 1);
}

}  // namespace
