#include "gemrender/render/EtasImage.h"
#include "gemrender/shade/PolygonSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace gemrender;

namespace {

void setOutline(ShadedPolygon& p, const std::vector<double>& xy)
{
    p.vertexCount = int(xy.size() / 2);
    p.outline.reset(new double[xy.size()]);
    std::copy(xy.begin(), xy.end(), p.outline.get());
}

// A square of side s.
void square(ShadedPolygon& p, double s) { setOutline(p, {0, 0, s, 0, s, s, 0, s}); }

}  // namespace

TEST(EtasImageTest, RampRunsFromBlackThroughWhiteAndBlueToRed)
{
    struct Case {
        double t, r, g, b;
    } cases[] = {{-1, 0, 0, 0},  {0, 0, 0, 0},     {0.25, 0.5, 0.5, 0.5}, {0.5, 1, 1, 1}, {1, 0, 0, 1},
                 {1.5, 0, 1, 1}, {2, 0, 1, 0},     {2.5, 1, 1, 0},        {3, 1, 0, 0},   {7, 1, 0, 0},
                 {2.75, 1, 0.5, 0}};
    for (const Case& c : cases) {
        double rgb[3];
        EtasRamp(c.t, rgb);
        EXPECT_DOUBLE_EQ(rgb[0], c.r) << c.t;
        EXPECT_DOUBLE_EQ(rgb[1], c.g) << c.t;
        EXPECT_DOUBLE_EQ(rgb[2], c.b) << c.t;
    }
}

TEST(EtasImageTest, GrowPolygonMovesVerticesAlongTheirBisectors)
{
    ShadedPolygon tri;
    const std::vector<double> xy = {0, 0, 4, 0, 0, 3};
    setOutline(tri, xy);
    GrowPolygon(tri, 0.1);
    for (int i = 0; i < 3; ++i) {
        const double dx = tri.outline[2 * i] - xy[2 * i], dy = tri.outline[2 * i + 1] - xy[2 * i + 1];
        EXPECT_NEAR(std::hypot(dx, dy), 0.1, 1e-15) << i;
    }
    // The right-angle corner moves out along the diagonal.
    EXPECT_NEAR(tri.outline[0], -0.1 / std::sqrt(2), 1e-15);
    EXPECT_NEAR(tri.outline[1], -0.1 / std::sqrt(2), 1e-15);
    EXPECT_GT(std::fabs(tri.SignedArea()), 6);

    ShadedPolygon two;
    setOutline(two, {0, 0, 1, 0});
    GrowPolygon(two, 0.5);
    EXPECT_EQ(two.outline[2], 1);
    EXPECT_EQ(two.outline[1], 0);
}

TEST(EtasImageTest, ReportTimeSizesAndHistogram)
{
    PolygonSet store(1);
    const double sides[] = {1, 2, 0.5, 0.05};
    for (double s : sides)
        square(*store.blocks.At(store.count++), s);
    const auto lines = FormatTraceReport(store, 3723456);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "Time: 01:02:03.45");
    EXPECT_EQ(lines[1], "Polygons: 4");
    EXPECT_EQ(lines[2], "Sum : 3.550000");
    EXPECT_EQ(lines[3], "Max : 2.000000");
    // Sizes 0.05, 0.5, 1 and 2 of the maximum 2: bins 1, 3, 5 and 10.
    EXPECT_EQ(lines[4], "<= 10% : 1");
    EXPECT_EQ(lines[6], "<= 30% : 1");
    EXPECT_EQ(lines[8], "<= 50% : 1");
    EXPECT_EQ(lines[13], "<= 100% : 1");

    // All of size 0: the maximum 0 leaves them in the last bin.
    PolygonSet flat(1);
    setOutline(*flat.blocks.At(flat.count++), {0, 0, 1, 0, 2, 0});
    const auto zero = FormatTraceReport(flat, 0);
    EXPECT_EQ(zero[0], "Time: 00:00:00.00");
    EXPECT_EQ(zero[4], "<= 10% : 0");
    EXPECT_EQ(zero[13], "<= 100% : 1");
}
