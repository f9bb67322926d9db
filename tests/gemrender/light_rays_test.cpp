#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/overlays/LightRays.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ProjectedStone.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace light_rays_test {

using namespace gemrender;

namespace {

const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// The calls made, and the filled primitives with their colour and points.
class Sketch : public GraphicInterface {
public:
    struct Primitive {
        std::array<float, 3> colour;
        std::vector<std::array<float, 2>> points;
    };
    void DisableCullFace() override { calls.push_back("DisableCullFace"); }
    void EnableBlend() override { calls.push_back("EnableBlend"); }
    void DisableBlend() override { calls.push_back("DisableBlend"); }
    void BlendFunc(int s, int d) override { calls.push_back("BlendFunc " + std::to_string(s) + std::to_string(d)); }
    void EnableLineStipple() override { calls.push_back("EnableLineStipple"); }
    void DisableLineStipple() override { calls.push_back("DisableLineStipple"); }
    void Color(float r, float g, float b) override { colour = {r, g, b}; }
    void BeginTriangles() override { fill(); }
    void BeginQuads() override { fill(); }
    void BeginPolygon() override { fill(); }
    void BeginLineStrip() override
    {
        calls.push_back("BeginLineStrip");
        strip = true;
    }
    void Vertex2(float x, float y) override
    {
        if (strip)
            ++stripPoints;
        else
            primitives.back().points.push_back({x, y});
    }
    void End() override { strip = false; }

    std::vector<std::string> calls;
    std::vector<Primitive> primitives;
    std::array<float, 3> colour{};
    bool strip = false;
    int stripPoints = 0;

private:
    void fill()
    {
        calls.push_back("Fill");
        primitives.push_back({colour, {}});
    }
};

class LightRaysFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectStone(cube, kIdentity, stone);
        body = std::make_unique<RenderBody>(kIdentity, &cube, &diamond);
        scene.SetRenderBody(body.get());
        scene.SetLighting(&lighting);
        scene.SetCamera(&camera);
        scene.SetGamma(1);
        scene.SetFirstDepth(0);
        scene.SetChannelMode(0);
        // Lamp 0 alone, at infinity straight in front (towards +z).
        lighting.SetLightAngles(0, 0, 0);
        lighting.SetLightDistance(0, 5000);
    }
    void Draw() { DrawLightRays(scene, stone, kIdentity, sketch); }
    // Whether a filled primitive covers exactly the cube's front face.
    bool FrontFaceDrawnFlat() const
    {
        for (const auto& p : sketch.primitives) {
            bool all = !p.points.empty();
            for (const auto& q : p.points)
                all = all && std::fabs(std::fabs(q[0]) - 1) < 1e-6 && std::fabs(std::fabs(q[1]) - 1) < 1e-6;
            if (all)
                return true;
        }
        return false;
    }

    POLYHEDRON cube = stones::cube(1);
    ProjectedStone stone;
    CIsotropicCrystal diamond;
    std::unique_ptr<RenderBody> body;
    TestLight lighting{8};
    Camera camera{20, 0, 0};
    Scene1 scene;
    Sketch sketch;
};

double normalReflectance(double n) { return ((n - 1) / (n + 1)) * ((n - 1) / (n + 1)); }

}  // namespace

TEST_F(LightRaysFixture, NothingWithoutALighting)
{
    scene.SetLighting(nullptr);
    Draw();
    EXPECT_TRUE(sketch.calls.empty());
}

TEST_F(LightRaysFixture, BlendsAdditivelyThenStopsAndDrawsTheSphereOutline)
{
    scene.SetChannelMode(64);
    Draw();
    ASSERT_GE(sketch.calls.size(), 3u);
    EXPECT_EQ(sketch.calls[0], "DisableCullFace");
    EXPECT_EQ(sketch.calls[1], "EnableBlend");
    EXPECT_EQ(sketch.calls[2], "BlendFunc 11");
    const std::vector<std::string> tail(sketch.calls.end() - 4, sketch.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"DisableBlend", "EnableLineStipple", "BeginLineStrip",
                                              "DisableLineStipple"}));
    EXPECT_EQ(sketch.stripPoints, 33);
}

TEST_F(LightRaysFixture, EachColourPassTracesWithItsOwnIndex)
{
    Draw();
    // Per pass the front face's reflection comes first: blue, green, red.
    const double n = diamond.GetRefractiveIndex(0, true);
    ASSERT_GE(sketch.primitives.size(), 3u);
    EXPECT_FLOAT_EQ(sketch.primitives[0].colour[2], float(normalReflectance(n + 0.02)));
    EXPECT_FLOAT_EQ(sketch.primitives[1].colour[1], float(normalReflectance(n)));
    EXPECT_FLOAT_EQ(sketch.primitives[2].colour[0], float(normalReflectance(n - 0.02)));
    EXPECT_EQ(sketch.primitives[0].colour[0], 0);
}

TEST_F(LightRaysFixture, DepthCountsInternalReflectionsAfterTheFirstExit)
{
    struct Case {
        double azimuth;  // 0 in front of the stone, 180 behind it
        double distance;
        int depth;
        size_t drawn;
    };
    const Case cases[] = {
        {0, 5000, 0, 3},    // the front face's reflection per pass; the exit faces away
        {0, 5000, 1, 6},    // and the light reflected back out of the front face
        {180, 5000, 0, 3},  // light from behind leaves through the front face
        {180, 5000, 1, 3},  // its reflection only leaves at the back
        {0, 5, 0, 3},       // a point lamp close in front: the same paths as cones
        {0, 5, 1, 6},
    };
    for (const Case& c : cases) {
        sketch = Sketch();
        lighting.SetLightAngles(0, c.azimuth, 0);
        lighting.SetLightDistance(0, c.distance);
        lighting.SetLightRadius(0, 0.1);
        scene.SetFirstDepth(uint32_t(c.depth));
        Draw();
        EXPECT_EQ(sketch.primitives.size(), c.drawn) << c.azimuth << " at " << c.distance << " depth " << c.depth;
    }
}

TEST_F(LightRaysFixture, LampAtDistanceThousandIsAtInfinity)
{
    struct Case {
        double distance;
        bool parallel;
    };
    for (const Case c : {Case{1000, true}, Case{999.5, false}}) {
        sketch = Sketch();
        lighting.SetLightDistance(0, c.distance);
        Draw();
        // Parallel light reflects the front face onto the screen unmagnified.
        EXPECT_EQ(FrontFaceDrawnFlat(), c.parallel) << c.distance;
        EXPECT_FALSE(sketch.primitives.empty());
    }
}

TEST_F(LightRaysFixture, PointLampOnAFacetPlaneIsNotRefractedIntoIt)
{
    FacetPlaneTable planes = BuildFacetPlanes(stone);
    RList pool;
    const LightRayPass pass{stone, planes, pool, sketch, false, 20, 1, 0};
    const double green[3] = {0, 1, 0};
    struct Case {
        double z;
        bool drawn;
    };
    for (const Case c : {Case{1.00005, false}, Case{1.5, true}}) {
        sketch = Sketch();
        TracePointLightRays(pass, DEVORU(0, 0, c.z), DEVORU(0, 0, -1), 0, 1, 2.417, green);
        EXPECT_EQ(!sketch.primitives.empty(), c.drawn) << c.z;
    }
}

TEST_F(LightRaysFixture, ProjectionsOntoPlaneAndSphere)
{
    FacetPlaneTable planes = BuildFacetPlanes(stone);
    RList pool;
    const double white[3] = {1, 1, 1};
    auto square = [](RList& loop, double z) {
        const DEVORU p[4] = {DEVORU(-1, -1, z), DEVORU(1, -1, z), DEVORU(1, 1, z), DEVORU(-1, 1, z)};
        loop.Clear();
        for (int k = 0; k < 4; ++k)
            loop.Append(new Rebro(p[k], p[(k + 1) % 4]));
    };
    RList loop;
    // Plane mode: a cone whose rays point away from the screen draws nothing.
    const LightRayPass plane{stone, planes, pool, sketch, false, 20, 1, 0};
    square(loop, 1);
    DrawConeProjection(plane, DEVORU(0, 0, 5), loop, white);
    EXPECT_TRUE(sketch.primitives.empty());
    // From a source at the origin the square at z = 1 grows 20 times.
    DrawConeProjection(plane, DEVORU(0, 0, 0), loop, white);
    ASSERT_EQ(sketch.primitives.size(), 1u);
    EXPECT_FLOAT_EQ(sketch.primitives[0].points[0][0], -20);
    // Sphere mode: a vertex whose ray misses the sphere stays where it is.
    sketch = Sketch();
    const LightRayPass sphere{stone, planes, pool, sketch, true, 2, 1, 0};
    loop.Clear();
    loop.Append(new Rebro(DEVORU(0, 0, 0), DEVORU(5, 0, 0)));
    loop.Append(new Rebro(DEVORU(5, 0, 0), DEVORU(0, 1, 0)));
    loop.Append(new Rebro(DEVORU(0, 1, 0), DEVORU(0, 0, 0)));
    DrawBeamProjection(sphere, loop, DEVORU(0, 0, 1), white);
    ASSERT_EQ(sketch.primitives.size(), 1u);
    const auto& pts = sketch.primitives[0].points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_FLOAT_EQ(pts[0][0], 0);   // on the sphere straight ahead: (0, 0, 2)
    EXPECT_FLOAT_EQ(pts[1][0], 5);   // outside the sphere: missed, kept
    EXPECT_FLOAT_EQ(pts[2][1], 1);   // (0, 1, sqrt 3)
}

TEST(LightRayHelpersTest, VirtualSourceAndCentroid)
{
    RList loop;
    loop.Append(new Rebro(DEVORU(-1, 0, 0), DEVORU(1, 0, 0)));
    loop.Append(new Rebro(DEVORU(1, 0, 0), DEVORU(-1, 0, 0)));
    // Ratio 1: each vertex is already as far; no shift.
    DEVORU B(0, 0, 3);
    EXPECT_TRUE(ShiftVirtualSource(loop, B, DEVORU(0, 0, 1), 1));
    EXPECT_NEAR(B.z, 3, 1e-12);
    // Ratio 2: the distance along u at which sqrt(1 + z^2) doubles.
    B = DEVORU(0, 0, 1);
    ASSERT_TRUE(ShiftVirtualSource(loop, B, DEVORU(0, 0, 1), 2));
    EXPECT_NEAR(std::hypot(1.0, B.z), 2 * std::sqrt(2.0), 1e-12);
    // No such distance: B stays.
    B = DEVORU(0, 0, 1);
    EXPECT_FALSE(ShiftVirtualSource(loop, B, DEVORU(0, 0, 1), 0.1));
    EXPECT_EQ(B.z, 1);

    EXPECT_DOUBLE_EQ(LoopDiameter(loop), 2);
    B = DEVORU(0, 0, 4);
    MoveTowardsCentroid(loop, B, 1);  // half the way: s / (s + 1)
    EXPECT_DOUBLE_EQ(B.z, 2);
}

}  // namespace light_rays_test
