/*
 * Checks the false-colour image of traced polygons: the colour ramp, the outward growth of
 * polygons, the text report on trace time and sizes, and the complete drawing. The first tests
 * call the helpers directly on hand-made outlines. The later ones use a fixture whose scene draws
 * a test pattern, and a Recorder that takes the place of the graphics interface and keeps the
 * primitives, colours and texts for checking. The fixture links the scene to its objects by
 * pointer, so they must stay alive while drawing.
 */
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/render/EtasImage.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"

#include <algorithm>
#include <array>
#include <memory>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace etas_image_test {

using namespace gemrender;

namespace {

// No turn, no shift and scale 1, so coordinates pass through unchanged.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

void setOutline(ShadedPolygon& p, const std::vector<double>& xy)
{
    // The list holds x and y in turn, so there are half as many vertices as numbers.
    p.vertexCount = int(xy.size() / 2);
    p.outline.reset(new double[xy.size()]);
    std::copy(xy.begin(), xy.end(), p.outline.get());
}

// A square of side s.
void square(ShadedPolygon& p, double s) { setOutline(p, {0, 0, s, 0, s, s, 0, s}); }

}  // namespace

TEST(EtasImageTest, RampRunsFromBlackThroughWhiteAndBlueToRed)
{
    // The ramp has a stop at each half: black, white, blue, cyan, green, yellow and red from 0 to
    // 3. Values between are linear, so 2.75 is halfway from yellow to red, and values outside the
    // range take the end colours.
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
        // The amount is how far each vertex travels, whatever its angle. It is not the distance
        // the sides move.
        EXPECT_NEAR(std::hypot(dx, dy), 0.1, 1e-15) << i;
    }
    // The right-angle corner moves out along the diagonal.
    EXPECT_NEAR(tri.outline[0], -0.1 / std::sqrt(2), 1e-15);
    // The corner's bisector points along (1, 1), so outward is (-1, -1) / sqrt(2), and 0.1 along
    // it is about -0.0707 on each axis.
    EXPECT_NEAR(tri.outline[1], -0.1 / std::sqrt(2), 1e-15);
    // The 4 by 3 right triangle starts with area 6, so a larger area shows that the vertices went
    // outward.
    EXPECT_GT(std::fabs(tri.SignedArea()), 6);

    // Two points have no inside to grow away from, so the outline must come back unchanged.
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
    // The count is raised by hand as each slot is filled; the report covers as many polygons as it
    // says.
    for (double s : sides)
        square(*store.blocks.At(store.count++), s);
    const auto lines = FormatTraceReport(store, 3723456);
    // Four heading lines followed by ten histogram lines, so bin n is at index n + 3.
    ASSERT_EQ(lines.size(), 14u);
    // The time is in milliseconds: 3723456 is 1 h, 2 min and 3.456 s. Hundredths are cut off, not
    // rounded, which gives .45 and not .46.
    EXPECT_EQ(lines[0], "Time: 01:02:03.45");
    EXPECT_EQ(lines[1], "Polygons: 4");
    // The size of a square is its side, not its area: 1 + 2 + 0.5 + 0.05 = 3.55.
    EXPECT_EQ(lines[2], "Sum : 3.550000");
    EXPECT_EQ(lines[3], "Max : 2.000000");
    // Sizes 0.05, 0.5, 1 and 2 of the maximum 2: bins 1, 3, 5 and 10.
    EXPECT_EQ(lines[4], "<= 10% : 1");
    EXPECT_EQ(lines[6], "<= 30% : 1");
    EXPECT_EQ(lines[8], "<= 50% : 1");
    EXPECT_EQ(lines[13], "<= 100% : 1");

    // All of size 0: the maximum 0 leaves them in the last bin.
    PolygonSet flat(1);
    // Three points on one line enclose no area, so sorting into bins must cope with a maximum of
    // 0.
    setOutline(*flat.blocks.At(flat.count++), {0, 0, 1, 0, 2, 0});
    const auto zero = FormatTraceReport(flat, 0);
    EXPECT_EQ(zero[0], "Time: 00:00:00.00");
    EXPECT_EQ(zero[4], "<= 10% : 0");
    EXPECT_EQ(zero[13], "<= 100% : 1");
}

namespace {

// Records what is drawn: primitives, colours and texts.
class Recorder : public GraphicInterface {
public:
    // The numbers are vertices per primitive, with 0 for a polygon of any count. The tests use
    // just how many were begun.
    void BeginTriangles() override { begins.push_back(3); }
    void BeginQuads() override { begins.push_back(4); }
    void BeginPolygon() override { begins.push_back(0); }
    void Color(float r, float g, float b) override { colours.push_back({r, g, b}); }
    void Text2D(float, float, const char* text) override { texts.push_back(text); }
    void Vertex2(float, float) override {}
    void End() override {}
    void DisableCullFace() override {}
    void DisableDepthTest() override {}
    bool HasText(const std::string& t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }

    std::vector<int> begins;
    std::vector<std::array<float, 3>> colours;
    std::vector<std::string> texts;
};

// Holds a complete small scene for the drawing tests. The scene is declared last and so is
// destroyed first, before the body, camera and lighting it was given pointers to.
class EtasFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cube must be in place before the next two lines, as both the body and the projection
        // are made from it.
        stone = stones::cube(1);
        body = std::make_unique<RenderBody>(kIdentity, &stone, &diamond);
        ProjectStone(stone, kIdentity, projected);
        scene.SetRenderBody(body.get());
        scene.SetCamera(&camera);
        scene.SetLighting(&lighting);
        scene.SetRenderMode(0);
        scene.SetTestPattern(2, 0.5);  // 6 polygons, no tracing
    }

    CIsotropicCrystal diamond;
    TestLight lighting{8};
    Camera camera{20, 0, 0};
    POLYHEDRON stone{0, 0, 0};
    std::unique_ptr<RenderBody> body;
    ProjectedStone projected;
    Scene1 scene;
};

}  // namespace

TEST_F(EtasFixture, WithoutAMeasureTheTracedColoursAreDrawn)
{
    // A measure of -1 turns the false colours off, so the six pattern polygons are drawn and no
    // bar or text is added.
    scene.SetEtasMeasure(-1);
    PolygonSet store(kStoreBlocks);
    Recorder r;
    DrawEtasImage(scene, kIdentity, projected, store, r, 0);
    EXPECT_EQ(store.count, 6);
    EXPECT_EQ(r.begins.size(), 6u);
    EXPECT_TRUE(r.texts.empty());
    // Drawing must not leave bit 8 of the channel mode set, or it would carry over into later
    // traces of the same scene.
    EXPECT_EQ(scene.GetChannelMode() & 8, 0);
}

TEST_F(EtasFixture, MeasureDrawsFalseColoursTheBarAndAverages)
{
    scene.SetEtasMeasure(0);
    PolygonSet store(kStoreBlocks);
    Recorder r;
    DrawEtasImage(scene, kIdentity, projected, store, r, 0);
    // The test pattern's polygons carry no record: value 0, black.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.colours[i], (std::array<float, 3>{0, 0, 0})) << i;
    // Six are the polygons, as in the test without a measure. The other 63 come from turning the
    // measure on.
    EXPECT_EQ(r.begins.size(), 6u + 61u + 2u);
    EXPECT_TRUE(r.HasText("0.0"));
    EXPECT_TRUE(r.HasText("10.0"));
    EXPECT_TRUE(r.HasText("Average by square"));
    EXPECT_TRUE(r.HasText("Average by diameter"));
    EXPECT_EQ(scene.GetChannelMode() & 8, 0);

    // A full-scale value is red.
    ShadedPolygon p;
    p.statistics = std::make_unique<PathStatistics>(4, 0.5);
    p.statistics->largestWeightedAngle = 5;  // measure 2, full scale 5
    double rgb[3];
    // The ramp runs from 0 to 3, so a value is scaled by 3 over full scale: 5 * 3 / 5 = 3, the red
    // end.
    EtasRamp(EtasValue(p, 2) * 3 / 5, rgb);
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 0);

    // Stereo mode 7: the bar without averages, and the real camera back.
    camera.stereoMode = 7;
    PolygonSet merged(kStoreBlocks);
    Recorder s;
    // The last argument was 0 before and the bar showed 10.0; with 0.5 it shows 5.0.
    DrawEtasImage(scene, kIdentity, projected, merged, s, 0.5);
    EXPECT_TRUE(s.HasText("5.0"));
    EXPECT_FALSE(s.HasText("Average by square"));
    EXPECT_EQ(scene.GetCamera(), &camera);
}

TEST_F(EtasFixture, ZeroAreaPolygonsGiveNoAverages)
{
    scene.SetTestPattern(0, 1);
    // Together with the empty test pattern this keeps drawing from adding polygons, so the store
    // holds just the one placed below.
    scene.SetLighting(nullptr);  // nothing traced: the store as given
    scene.SetEtasMeasure(1);
    PolygonSet store(kStoreBlocks);
    // A lone polygon of zero area leaves no weight to divide by, so the averages are left out
    // while the bar is still drawn.
    setOutline(*store.blocks.At(store.count++), {0, 0, 1, 0, 2, 0});
    Recorder r;
    DrawEtasImage(scene, kIdentity, projected, store, r, 0);
    EXPECT_TRUE(r.HasText("10.0"));
    EXPECT_FALSE(r.HasText("Average by square"));
}

}  // namespace etas_image_test
