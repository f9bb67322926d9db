/*
 * Draws the cone view into an off-screen GL context of 512 x 512 and checks the pixels read back.
 * The fixture makes the context, then the stone, lights, camera and scene that point at one
 * another. One test goes through the whole render pass and its display list; the other fills the
 * scene's cone cache by hand and calls the cone drawing directly. Both need a current context, so
 * they are skipped where DISPLAY is not set.
 */
#include "Brilliant.h"

#include "gemrender/Crystal.h"
#include "gemrender/GLDevice.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/RenderPass.h"
#include "gemrender/etas/EtasView.h"
#include "gemrender/render/Render.h"
#include "gemrender/scene/Scene1.h"
#include "platform/GlxContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace etas_picture_test {

using namespace gemrender;

namespace {

const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// The light-cone view of the render pass (display flag bit 11 alone) off
// screen at 512 x 512, framing the sky within 30 degrees of the zenith,
// where the crown's light comes from.
class EtasPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no GL call is made without a
        // context.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(context.Create(512, 512, error)) << error;
        glViewport(0, 0, 512, 512);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 2000 units over 512 pixels, about 3.9 units to a pixel; on a sphere of radius 2000, 30
        // degrees from the zenith is 2000 sin 30 = 1000, the window's edge.
        glOrtho(-1000, 1000, -1000, 1000, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        brilliant = test::BrilliantPolyhedron(error);
        ASSERT_TRUE(brilliant) << error;
        // A stone of 6.5 mm, the size the objective's minimum flash area
        // is made for.
        body = std::make_unique<RenderBody>(CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 3.25),
                                            brilliant.get(), &diamond);
        scene.SetRenderBody(body.get());
        scene.SetLighting(&lighting);
        scene.SetCamera(&camera);
        scene.SetDisplayFlags(2048);
    }
    // Pixel (x, y) starts at byte (y * 512 + x) * 4, with row 0 at the bottom as GL returns it.
    std::vector<unsigned char> Pixels()
    {
        std::vector<unsigned char> p(512 * 512 * 4);
        glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    // Members are destroyed in reverse order: the scene goes before the body, lights and camera it
    // points to, and the context outlives them all.
    platform::OffscreenGlx context;
    CIsotropicCrystal diamond;
    TestLight lighting{8};
    Camera camera{600, 0, 0};
    std::unique_ptr<POLYHEDRON> brilliant;
    std::unique_ptr<RenderBody> body;
    Scene1 scene;
};

}  // namespace

TEST_F(EtasPicture, BrilliantShowsItsConesAndTheNearCircles)
{
    ETAS_par& e = *scene.GetEtasParams();
    ETAS_par before;
    ETAS_par::CopySettings(e, before);
    // The counter runs on across tests, so only its difference is compared.
    const uint64_t rebuilds = EtasRebuildCount();
    Render(scene, RenderRequest());
    EXPECT_EQ(EtasRebuildCount(), rebuilds + 1);
    EXPECT_TRUE(glIsList(5));
    EXPECT_EQ(e.recompute, 0);
    EXPECT_EQ(e.sphereRadius, before.sphereRadius);
    EXPECT_EQ(e.minIntensity, before.minIntensity);
    EXPECT_EQ(e.tiltAngle, before.tiltAngle);
    EXPECT_EQ(e.maxDepth, before.maxDepth);
    EXPECT_EQ(e.drawCircles, before.drawCircles);
    EXPECT_GT(e.crownArea, 0) << "the statistics stay with the scene";

    const std::vector<unsigned char> p = Pixels();
    // The near circles are drawn in (0, 0.5, 0); cones add their own
    // colours.
    int circle = 0, cones = 0;
    for (size_t i = 0; i < p.size(); i += 4) {
        const int r = p[i], g = p[i + 1], b = p[i + 2];
        // 0.5 * 255 = 127.5, which may round either way.
        if (r == 0 && b == 0 && (g == 127 || g == 128))
            ++circle;
        else if (r > 0 || g > 0 || b > 0)
            ++cones;
    }
    EXPECT_GE(circle, 200);
    EXPECT_GE(cones, 512 * 512 / 100);

    // Called again without a rebuild request: the list is replayed, nothing
    // traced.
    RenderRequest replay;
    replay.requestFlags = 0;
    Render(scene, replay);
    EXPECT_EQ(EtasRebuildCount(), rebuilds + 1);
    EXPECT_EQ(Pixels(), p);
}

// Two overlapping cones of kinds 1 and 2 add up to yellow.
TEST_F(EtasPicture, OverlappingKindsAddUp)
{
    // With gamma 1 an intensity of 1 gives the full 255.
    scene.SetGamma(1);
    auto cone = [](int kind) {
        auto* c = new Cone();
        c->kind = kind;
        c->intensity = 1;
        c->centre = DEVORU(0, 0, 1000);
        c->ResizePoints(4);
        const DEVORU q[4] = {{-500, -500, 0}, {500, -500, 0}, {500, 500, 0}, {-500, 500, 0}};
        for (int i = 0; i < 4; ++i)
            c->farPoints[i] = q[i];
        return c;
    };
    TarlList& cache = *scene.GetAuxList();
    cache.Append(cone(1));
    cache.Append(cone(2));
    // Without a recompute request the filled cache is drawn as it stands, so the empty stone below
    // is never traced.
    scene.GetEtasParams()->recompute = 0;
    scene.GetEtasParams()->drawCircles = 0;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ProjectedStone stone;
    GLDevice device;
    EtasDrawCones(scene, stone, kIdentity, device);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    const std::vector<unsigned char> p = Pixels();
    // Pixel (256, 256) lies about 2 units from the origin, inside the squares of half side 500;
    // pixel (20, 20) lies near -920 on both axes, outside them.
    const size_t centre = (256 * 512 + 256) * 4;
    EXPECT_EQ(p[centre], 255);
    EXPECT_EQ(p[centre + 1], 255);
    EXPECT_EQ(p[centre + 2], 0);
    const size_t outside = (20 * 512 + 20) * 4;
    EXPECT_EQ(p[outside] + p[outside + 1] + p[outside + 2], 0);
}

}  // namespace etas_picture_test
