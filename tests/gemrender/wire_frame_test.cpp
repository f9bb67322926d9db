/*
 * Draws wire frames into a recording graphics interface and checks which edges and facets come
 * out, in which colour and whether stippled. The fixture projects a cube, attaches a body and a
 * camera to a scene and clears the display flags; tests then set a flag, a facet record or a cut
 * code before drawing. The recorder turns the stream of state changes and vertices into separate
 * shapes, so assertions count or search shapes and do not depend on the order of the calls.
 */
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/RenderBody.h"
#include "gemrender/render/WireFrame.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ProjectedStone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace wire_frame_test {

using namespace gemrender;

namespace {

// No turn, no shift and scale 1, so stone and world coordinates agree.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// Lines and polygons with the colour and stipple state they were drawn in.
class Recorder : public GraphicInterface {
public:
    struct Shape {
        bool polygon;
        bool stippled;
        std::array<float, 3> colour;
        std::vector<std::array<float, 3>> points;
    };
    void DisableBlend() override {}
    void DisableCullFace() override {}
    void EnableLineStipple() override { stipple = true; }
    void DisableLineStipple() override { stipple = false; }
    void BeginLines() override { lines = true; }
    // The shape is opened here with the current state, and its vertices are added later; a colour
    // set after this call does not reach it.
    void BeginPolygon() override { shapes.push_back({true, stipple, colour, {}}); }
    void End() override { lines = false; }
    void Color(float r, float g, float b) override { colour = {r, g, b}; }
    void Vertex3(float x, float y, float z) override
    {
        // Between BeginLines and End vertices come in pairs. A new line starts when there is no
        // shape yet, when the last one is a polygon or when it already has two points; four
        // vertices thus give two lines.
        if (lines && (shapes.empty() || shapes.back().polygon || shapes.back().points.size() == 2))
            shapes.push_back({false, stipple, colour, {}});
        shapes.back().points.push_back({x, y, z});
    }
    int Count(bool polygon, bool stippled) const
    {
        int n = 0;
        // The comparisons combine to 0 or 1, so the sum counts the shapes that match both flags.
        for (const Shape& s : shapes)
            n += s.polygon == polygon && s.stippled == stippled;
        return n;
    }

    bool stipple = false, lines = false;
    std::array<float, 3> colour{};
    std::vector<Shape> shapes;
};

class WireFrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The body is given the addresses of cube and diamond, which are declared before it and
        // therefore outlive it.
        body = std::make_unique<RenderBody>(kIdentity, &cube, &diamond);
        ProjectStone(cube, kIdentity, stone);
        scene.SetRenderBody(body.get());
        scene.SetCamera(&camera);
        scene.SetDisplayFlags(0);
    }
    CIsotropicCrystal diamond;
    POLYHEDRON cube = stones::cube(1);
    Camera camera{20, 0, 0};
    std::unique_ptr<RenderBody> body;
    ProjectedStone stone;
    Scene1 scene;
    // Three different channels, so that a swapped channel shows up.
    const float edge[3] = {1, 0.5f, 0.25f};
};

}  // namespace

TEST_F(WireFrameFixture, CubeFaceOnDrawsItsBackEdgesStippledAndDimmed)
{
    Recorder r;
    DrawWireFrame(r, scene, stone, edge);
    // Only the top faces the eye: its 4 edges are front edges; the 4
    // upright edges (between faces seen edge-on or from behind) and the 4
    // of the bottom are back edges.
    EXPECT_EQ(r.Count(false, false), 4);
    EXPECT_EQ(r.Count(false, true), 8);
    for (const auto& s : r.shapes)
        if (s.stippled) {
            // The first bone stands for all: the check relies on the cube's bones sharing one
            // green value.
            const float* own = body->Bones()[0].values;
            EXPECT_FLOAT_EQ(s.colour[1], 0.7f * own[1]);
            EXPECT_EQ(std::min(s.points[0][2], s.points[1][2]), -1);  // reaching the bottom
        }
}

TEST_F(WireFrameFixture, SeeThroughDrawsRefractedEdgesInsteadOfBackEdges)
{
    // With this flag the hidden edges take the colour passed in, dimmed to 0.7 (blue is 0.7 * 0.25
    // = 0.175), and no longer that of the bones.
    scene.SetDisplayFlags(8);
    Recorder r;
    DrawWireFrame(r, scene, stone, edge);
    int seeThrough = 0;
    for (const auto& s : r.shapes)
        if (s.stippled && !s.polygon) {
            EXPECT_FLOAT_EQ(s.colour[0], 0.7f * edge[0]);
            EXPECT_FLOAT_EQ(s.colour[2], 0.7f * edge[2]);
            ++seeThrough;
        }
    // Refraction decides how many pieces appear, so the test asks just for some, while the 4 front
    // edges must stay.
    EXPECT_GT(seeThrough, 0);
    EXPECT_EQ(r.Count(false, false), 4);
}

TEST_F(WireFrameFixture, HighlightsFillOnlyFacetsFacingTheEye)
{
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    double viewPair[2];
    scene.GetViewPair(viewPair);
    RList pool;
    Recorder r;
    // Side 0 is the top (facing), side 1 the bottom (facing away).
    DrawFacetHighlight(viewPair, DEVORU(0, 0, 20), 1, stone, planes, diamond, pool, r, false, false);
    EXPECT_TRUE(r.shapes.empty());
    DrawFacetHighlight(viewPair, DEVORU(0, 0, 20), 0, stone, planes, diamond, pool, r, false, false);
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0].points.size(), 4u);

    // A facet record's highlight flag fills it in its colour.
    body->Rebuild();
    auto& sides = body->SideRecords();
    sides[0].reserved = 1;
    sides[0].values[0] = 0.25f;
    Recorder w;
    DrawWireFrame(w, scene, stone, edge);
    // A fill made through the wire frame is stippled, unlike the direct call above with both flags
    // false.
    EXPECT_EQ(w.Count(true, true), 1);
    for (const auto& s : w.shapes) {
        if (s.polygon) {
            EXPECT_EQ(s.colour[0], 0.25f);
        }
    }
}

TEST_F(WireFrameFixture, ReferenceFacetsOfTheCutCode)
{
    // A round stone of 58-fold symmetry: facets 1 to 116 are its crown,
    // all facing the eye above.
    const POLYHEDRON round = stones::roundStone(58);
    RenderBody roundBody(kIdentity, &round, &diamond);
    ProjectedStone projected;
    ProjectStone(round, kIdentity, projected);
    scene.SetRenderBody(&roundBody);
    scene.SetDisplayFlags(16);
    double viewPair[2];
    scene.GetViewPair(viewPair);
    // Whether a polygon drawn in colour c has facet f's first vertex.
    auto filled = [&](const Recorder& r, int f, std::array<float, 3> c) {
        // Projects with the same view pair as the drawing, so the coordinates match exactly once
        // converted to float. A neighbour sharing this vertex would match too, which is why the
        // colour is compared as well.
        const DEVORU v = ProjectPoint(projected.vertices[projected.facets[f].loop[1]], viewPair);
        for (const auto& s : r.shapes)
            if (s.polygon && s.colour == c)
                for (const auto& p : s.points)
                    if (p[0] == float(v.x) && p[1] == float(v.y))
                        return true;
        return false;
    };
    const std::array<float, 3> red{1, 0, 0}, yellow{1, 1, 0}, green{0, 1, 0};
    struct Case {
        int code;
        std::vector<std::pair<int, std::array<float, 3>>> fills;
    } cases[] = {{268, {{115, red}}}, {999, {{55, red}}}, {260, {{47, red}, {55, yellow}, {39, green}}}};
    for (const Case& c : cases) {
        roundBody.cutCode = c.code;
        Recorder r;
        DrawWireFrame(r, scene, projected, edge);
        for (const auto& [facet, colour] : c.fills)
            EXPECT_TRUE(filled(r, facet, colour)) << c.code << " " << facet;
        if (c.fills.size() == 1) {
            // The facet of the other single-fill code must stay unmarked, which shows that the
            // code selects the facet.
            EXPECT_FALSE(filled(r, c.code == 268 ? 55 : 115, red)) << c.code;
        }
    }
}

}  // namespace wire_frame_test
