#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/render/Render.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "platform/GlxContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <memory>

using namespace gemrender;

namespace {

const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// A cube under the default lighting, drawn off screen; skipped without an
// X display.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(context.Create(32, 32, error)) << error;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-5, 5, -5, 5, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        body = std::make_unique<RenderBody>(kIdentity, &cube, &diamond);
        scene.SetRenderBody(body.get());
        scene.SetLighting(&lighting);
        scene.SetCamera(&camera);
        scene.SetDisplayFlags(1);  // the traced image
        scene.SetRenderMode(0);
        scene.SetChannelMode(4);
        request.polygonStore = &store;
        request.background[0] = 1;
    }
    std::array<unsigned char, 4> pixel()
    {
        std::array<unsigned char, 4> p{};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    platform::OffscreenGlx context;
    CIsotropicCrystal diamond;
    TestLight lighting{8};
    Camera camera{20, 0, 0};
    POLYHEDRON cube = stones::cube(1);
    std::unique_ptr<RenderBody> body;
    Scene1 scene;
    PolygonSet store{kStoreBlocks};
    RenderRequest request;
};

}  // namespace

TEST_F(RenderFixture, TracedImageIsKeptAsListOneAndReplayed)
{
    const POLYHEDRON* before = &body->Current();
    Render(scene, request);
    EXPECT_TRUE(glIsList(1));
    EXPECT_GT(store.count, 0);
    EXPECT_EQ(pixel()[0], 255);  // the background corner
    EXPECT_EQ(&body->Current(), before);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);

    // Without a rebuild request the list is called: nothing is traced.
    store.count = 0;
    request.requestFlags = 0;
    Render(scene, request);
    EXPECT_EQ(store.count, 0);
}

TEST_F(RenderFixture, KeepBuffersLeavesThemUntouched)
{
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    request.requestFlags = REBUILD_TRACE | KEEP_BUFFERS;
    Render(scene, request);
    const auto p = pixel();
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
}

TEST_F(RenderFixture, RenderModeFourWithATracedImageMakesNoList)
{
    scene.SetRenderMode(4);
    store.count = 3;
    Render(scene, request);
    EXPECT_FALSE(glIsList(1));
    EXPECT_EQ(store.count, 0);  // cleared; the facet pass delivers elsewhere
}

TEST_F(RenderFixture, NothingWithoutACamera)
{
    scene.SetCamera(nullptr);
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    Render(scene, request);
    EXPECT_EQ(pixel()[1], 255);
    EXPECT_FALSE(glIsList(1));
}
