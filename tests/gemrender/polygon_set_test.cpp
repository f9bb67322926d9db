/*
 * Builds small sets of coloured squares by hand and checks the block storage behind them, the
 * measures of a single polygon, and the merging of two sets into a third. addSquare fills the next
 * free slot of a set, so a test states corners, winding and colour and then reads results back
 * through the set's blocks. The merge takes its colour rule as a number, and rule 0 also depends
 * on the last argument.
 */
#include "gemrender/GraphicInterface.h"
#include "gemrender/shade/PolygonSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace gemrender;

namespace {

// Appends an axis-aligned square polygon to the set.
ShadedPolygon* addSquare(PolygonSet& set, double x0, double y0, double size, double r, double g, double b,
                         bool clockwise = false)
{
    // The old count is the slot to fill. The set keeps the polygon, so the returned pointer is
    // only borrowed.
    ShadedPolygon* p = set.blocks.At(set.count++);
    const double ccw[8] = {x0, y0, x0 + size, y0, x0 + size, y0 + size, x0, y0 + size};
    p->vertexCount = 4;
    p->outline.reset(new double[8]);
    for (int k = 0; k < 4; ++k) {
        // Clockwise takes the corners as 3, 2, 1, 0, which turns the sign of the area.
        const int src = clockwise ? 3 - k : k;
        p->outline[2 * k] = ccw[2 * src];
        p->outline[2 * k + 1] = ccw[2 * src + 1];
    }
    p->colour[0] = r, p->colour[1] = g, p->colour[2] = b;
    return p;
}

}  // namespace

TEST(PolygonSetTest, BlocksAndBounds)
{
    BlockArray blocks(2);
    ASSERT_NE(blocks.At(1023), nullptr);
    EXPECT_TRUE(blocks.HasBlock(0));
    EXPECT_FALSE(blocks.HasBlock(1));
    // Index 1024 is the first of block 1, which comes into being with this call.
    ASSERT_NE(blocks.At(1024), nullptr);
    EXPECT_TRUE(blocks.HasBlock(1));
    EXPECT_NE(blocks.At(1023), blocks.At(1024));

    std::string logged;
    SetNotificationHook([&](const std::string& text) { logged = text; });
    EXPECT_EQ(blocks.At(2048), nullptr);
    EXPECT_EQ(blocks.At(-1), nullptr);
    // The hook refers to the local string, so it has to go before the string does.
    SetNotificationHook(nullptr);
    EXPECT_NE(logged.find("-1"), std::string::npos);
}

TEST(PolygonSetTest, Measures)
{
    PolygonSet set(1);
    ShadedPolygon* cw = addSquare(set, 0, 0, 2, 1, 1, 1, true);
    EXPECT_EQ(cw->SignedArea(), -4);
    ShadedPolygon* ccw = addSquare(set, 0, 0, 2, 1, 1, 1);
    EXPECT_EQ(ccw->SignedArea(), 4);
    EXPECT_NEAR(ccw->Diameter(), std::sqrt(8.0), 1e-15);
    EXPECT_EQ(ccw->SignedDistance(1, 0), 0);
    EXPECT_LT(ccw->SignedDistance(1, 1), 0);
    // (3, 3) lies one unit past both the right and the top edge; the value is 2, not the sqrt(2)
    // of the straight line to the corner.
    EXPECT_NEAR(ccw->SignedDistance(3, 3), 2, 1e-15);
    ShadedPolygon empty;
    EXPECT_EQ(empty.SignedArea(), 0);
    EXPECT_EQ(empty.SignedDistance(1, 1), 0);
}

TEST(PolygonSetTest, MergeGivesTheOverlapByRule)
{
    PolygonSet a(1), b(1), out(1);
    addSquare(a, 0, 0, 2, 0.2, 0.4, 0.6);
    addSquare(b, 1, 1, 2, 0.6, 0.2, 0.0);
    addSquare(b, 50, 50, 1, 1, 1, 1);  // far away: never intersected
    MergePolygonSets(a, b, out, 6, 0);
    ASSERT_EQ(out.count, 1);
    const ShadedPolygon* p = out.blocks.At(0);
    // The overlap is the unit square from (1, 1) to (2, 2). Its winding is left open, hence the
    // absolute value.
    EXPECT_NEAR(std::fabs(p->SignedArea()), 1, 1e-12);
    EXPECT_NEAR(p->colour[0], 0.4, 1e-15);
    EXPECT_NEAR(p->colour[1], 0.3, 1e-15);
    ASSERT_NE(p->statistics, nullptr);
    EXPECT_EQ(p->statistics->meanPathLength, 0);

    struct Case {
        double x, expectedRed;
    } cases[] = {
        // x = 0: each colour weighted by its own green, 0.4 and 0.2.
        {0, (0.6 * 0.2 + 0.2 * 0.4) / 0.6},
        // x = 1: by the other's green.
        {1, (0.6 * 0.4 + 0.2 * 0.2) / 0.6},
    };
    // Red comes to 0.2 / 0.6 = 0.333 for x = 0 and to 0.28 / 0.6 = 0.467 for x = 1.
    for (const auto& c : cases) {
        PolygonSet o(1);
        MergePolygonSets(a, b, o, 0, c.x);
        ASSERT_EQ(o.count, 1);
        EXPECT_NEAR(o.blocks.At(0)->colour[0], c.expectedRed, 1e-15) << c.x;
    }
    PolygonSet empty(1), o(1);
    MergePolygonSets(a, empty, o, 6, 0);
    EXPECT_EQ(o.count, 0);
}
