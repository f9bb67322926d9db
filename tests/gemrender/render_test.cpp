/*
 * Draws a small scene into an off-screen OpenGL context and checks Render by what it leaves
 * behind: display lists, pixels, the polygon store, the matrix stack and the state of the scene
 * and body. The fixture links a cube, its crystal, a lighting and a camera to the scene and turns
 * the traced image on; each test then changes flags or modes and renders. Where the order or the
 * input of an overlay matters, the test passes its own callbacks, which note what they receive.
 * The request flags choose which lists are made again, and the others are replayed from the
 * earlier Render.
 */
#include "Brilliant.h"
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderPass.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/render/Render.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/overlays/AuxiliarySolid.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"
#include "platform/GlxContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace render_test {

using namespace gemrender;

namespace {

const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// A cube under the default lighting, drawn off screen; skipped without an
// X display.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and keeps the test body from running, so no GL call is made
        // without a context.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(context.Create(32, 32, error)) << error;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Ten units across the window leave the corners clear of the cube, so the corner pixel
        // shows the background.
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
    // A square context of size pixels showing [-half, half] squared.
    bool Resize(int size, double half)
    {
        std::string error;
        if (!context.Create(size, size, error))
            return false;
        glViewport(0, 0, size, size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return true;
    }
    // Reads the lower left corner, where OpenGL puts the origin of the window.
    std::array<unsigned char, 4> pixel()
    {
        std::array<unsigned char, 4> p{};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    // Members are destroyed in reverse order, so the order here matters: the scene goes before the
    // body, camera and lighting it points to, the body goes before its cube and crystal, and the
    // context goes last.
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
    // Drawing the traced image swaps in a polyhedron for the view, and the stone's own one must be
    // back afterwards.
    EXPECT_EQ(&body->Current(), before);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // Depth 1 means that each matrix pushed during the drawing was popped again; a leftover would
    // pile up with each frame.
    EXPECT_EQ(depth, 1);

    // Without a rebuild request the list is called: nothing is traced.
    store.count = 0;
    // With the count set to zero by hand, a new trace would show as a count above zero, while a
    // replayed list leaves it alone.
    request.requestFlags = 0;
    Render(scene, request);
    EXPECT_EQ(store.count, 0);
}

TEST_F(RenderFixture, KeepBuffersLeavesThemUntouched)
{
    // Green differs from the red background in the request, so the corner pixel tells whether
    // Render cleared the buffer.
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
    // A leftover count, so that the zero below can only come from Render clearing the store.
    store.count = 3;
    Render(scene, request);
    EXPECT_FALSE(glIsList(1));
    EXPECT_EQ(store.count, 0);  // cleared; the facet pass delivers elsewhere
}

TEST_F(RenderFixture, NothingWithoutACamera)
{
    scene.SetCamera(nullptr);
    // Green again serves as the mark: without a camera Render must leave before it clears or makes
    // a list.
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    Render(scene, request);
    EXPECT_EQ(pixel()[1], 255);
    EXPECT_FALSE(glIsList(1));
}

namespace {

// Overlay pictures that log which list they drew, each drawing one point.
struct OverlayLog {
    // Numbers of the display lists in the order in which their callbacks ran. Replaying a list
    // does not run a callback, so an entry means that the list was made anew.
    std::vector<int> drawn;
    bool probeActive = true;
    // The callbacks capture this, so the log must stay in place for as long as the pictures are in
    // use.
    OverlayPictures pictures()
    {
        OverlayPictures p;
        p.probeActive = [this](void*) { return probeActive; };
        p.drawRayPaths = [this](GraphicInterface& g, Scene1&, const ProjectedStone&, const CONFORM&) { mark(g, 3); };
        p.drawAuxiliarySolid = [this](void*, const ProjectedStone&, const AuxiliarySolidRecord&, const double*,
                                      GraphicInterface& g) { mark(g, 2); };
        p.drawLightRays = [this](Scene1&, const ProjectedStone&, const CONFORM&, GraphicInterface& g) { mark(g, 4); };
        p.drawCones = [this](Scene1&, const ProjectedStone&, const CONFORM&, GraphicInterface& g) { mark(g, 5); };
        return p;
    }
    void mark(GraphicInterface& g, int list)
    {
        drawn.push_back(list);
        g.BeginPoints();
        g.Vertex3(0, 0, 0);
        g.End();
    }
};

}  // namespace

TEST_F(RenderFixture, OverlaysFollowTheTracedImageAndPrecedeAPlainWireFrame)
{
    AuxiliarySolid solid;
    solid.flags = 1;  // visible
    // Only the address matters: the callbacks in the log never look at what it points to.
    int probe = 0;
    scene.SetAuxiliarySolid(&solid);
    scene.SetRayPathProbe(&probe);
    struct Case {
        uint32_t flags;
        int mode;
        std::vector<int> drawn;
    };
    // Bit 64 asks for the light rays of list 4 and bit 2048 for the cones of list 5. The solid and
    // the probe, lists 2 and 3, come from the objects set on the scene and have no bit here. Rows
    // two and three both contain the wire frame, but the ETAS bit 1024 moves list 4 back to the
    // front.
    const Case cases[] = {
        {1 | 64 | 2048, 0, {4, 3, 2, 5}},      // traced image: overlays after lists 1 and 4
        {1 | 4 | 64 | 2048, 0, {3, 2, 4, 5}},  // wire frame alone: overlays first
        {1 | 4 | 1024 | 64, 0, {4, 3, 2}},     // ETAS image with the wire frame
        {4 | 64, 0, {3, 2, 4}},                // no traced stone
        {1 | 64 | 2048, 4, {4, 5}},            // the facet pass's image: no overlays
    };
    for (const Case& c : cases) {
        OverlayLog log;
        scene.SetDisplayFlags(c.flags);
        scene.SetRenderMode(c.mode);
        // With all three requests set nothing is replayed; a list kept from the previous case
        // would be missing from the log.
        request.requestFlags = REBUILD_TRACE | REBUILD_PROBE | REBUILD_SOLID;
        Render(scene, request, log.pictures());
        EXPECT_EQ(log.drawn, c.drawn) << c.flags << " mode " << c.mode;
    }
}

TEST_F(RenderFixture, EachListIsRebuiltOnlyByItsOwnRequestValue)
{
    AuxiliarySolid solid;
    solid.flags = 1;
    int probe = 0;
    scene.SetAuxiliarySolid(&solid);
    scene.SetRayPathProbe(&probe);
    scene.SetDisplayFlags(1 | 64 | 2048);
    OverlayLog first;
    request.requestFlags = REBUILD_TRACE | REBUILD_PROBE | REBUILD_SOLID;
    Render(scene, request, first.pictures());
    for (int list = 1; list <= 5; ++list)
        EXPECT_TRUE(glIsList(GLuint(list))) << list;

    struct Case {
        uint8_t flags;
        std::vector<int> drawn;
    };
    // The first Render filled all five lists, so each row logs just what its request renews. Lists
    // 4 and 5 have no request of their own and follow the trace.
    const Case cases[] = {
        {0, {}},
        {REBUILD_PROBE, {3}},
        {REBUILD_SOLID, {2}},
        {REBUILD_TRACE, {4, 5}},
    };
    for (const Case& c : cases) {
        OverlayLog log;
        request.requestFlags = c.flags;
        Render(scene, request, log.pictures());
        EXPECT_EQ(log.drawn, c.drawn) << int(c.flags);
    }
}

TEST_F(RenderFixture, HiddenSolidAndInactiveProbeAreNotDrawn)
{
    AuxiliarySolid solid;
    solid.flags = 2;  // bit 0 clear
    int probe = 0;
    scene.SetAuxiliarySolid(&solid);
    scene.SetRayPathProbe(&probe);
    OverlayLog log;
    log.probeActive = false;
    // Both overlays are requested, so an empty log is due to the hidden solid and the inactive
    // probe, not to a missing request.
    request.requestFlags = REBUILD_TRACE | REBUILD_PROBE | REBUILD_SOLID;
    Render(scene, request, log.pictures());
    EXPECT_TRUE(log.drawn.empty());
}

TEST_F(RenderFixture, SolidRecordCarriesDepthIndexPlacementAndColours)
{
    AuxiliarySolid solid;
    solid.flags = 1;
    scene.SetAuxiliarySolid(&solid);
    scene.SetReflectionDepth(3);
    // Turns about different axes, a scale and two shifts do not commute, so view and placement
    // combined in the wrong order would move the test point elsewhere.
    body->placement = CONFORM(SPIN(DEVORU(1, 0, 0), 0.5), DEVORU(0, 0, 1), 2);
    request.view = CONFORM(SPIN(DEVORU(0, 1, 0), 0.25), DEVORU(1, 0, 0), 1);
    // Twelve different values, so that a swapped or shifted colour entry would show.
    for (int i = 0; i < 12; ++i)
        request.solidColours[i] = 0.05f * float(i);
    request.requestFlags = REBUILD_SOLID;
    AuxiliarySolidRecord seen;
    void* seenSolid = nullptr;
    OverlayPictures pictures;
    pictures.drawAuxiliarySolid = [&](void* s, const ProjectedStone&, const AuxiliarySolidRecord& r, const double*,
                                      GraphicInterface&) {
        seenSolid = s;
        seen = r;
    };
    Render(scene, request, pictures);
    EXPECT_EQ(seenSolid, &solid);
    EXPECT_EQ(seen.reflectionDepth, 3);
    EXPECT_DOUBLE_EQ(seen.refractiveIndex, diamond.GetRefractiveIndex(0, false));
    const CONFORM P = request.view >> body->placement;
    const DEVORU p(0.3, -0.7, 0.2);
    const DEVORU a = seen.placement(p), b = P(p);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(seen.colours[i], request.solidColours[i]);
}

TEST_F(RenderFixture, ConeViewRunsUnderThePassSettingsAndGivesTheSceneItsOwnBack)
{
    ETAS_par& e = *scene.GetEtasParams();
    // These settings differ from those of the pass, so both the switch and the return to the old
    // values can be seen.
    e.sphereRadius = 123;
    e.lightMode = 2;
    e.tiltAngle = 0.3;
    e.maxDepth = 17;
    e.drawCircles = 0;
    e.observerDistance = 600;
    e.crownArea = 4.5;  // a result, not a setting
    scene.SetFirstDepth(3);
    body->placement = CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 2), 1);
    request.view = CONFORM(SPIN(DEVORU(1, 0, 0), 0.5), DEVORU(0, 0, 0), 1);
    scene.SetDisplayFlags(2048);
    ETAS_par during;
    ProjectedStone seen;
    OverlayPictures pictures;
    pictures.drawCones = [&](Scene1& s, const ProjectedStone& stone, const CONFORM&, GraphicInterface&) {
        // The copy has to be taken inside the callback, because the scene has its own settings
        // back by the time Render returns.
        ETAS_par::CopySettings(*s.GetEtasParams(), during);
        seen = stone;
        s.GetEtasParams()->crownArea = 9;  // results stay as the drawing left them
    };
    Render(scene, request, pictures);

    EXPECT_EQ(during.sphereRadius, 2000);
    EXPECT_EQ(during.minFlashSize, 5);
    EXPECT_EQ(during.lightMode, 0);
    EXPECT_EQ(during.minIntensity, 0.005);
    EXPECT_EQ(during.drawCircles, 1);
    EXPECT_EQ(during.tiltPass, 1);
    EXPECT_EQ(during.sizeWeighting, 0);
    EXPECT_EQ(during.defocus, 0);
    EXPECT_EQ(during.weightByVisibility, 1);
    // This distance comes from the camera and not from the 600 set above.
    EXPECT_EQ(during.observerDistance, camera.eyeDistance);
    EXPECT_EQ(during.weightExponent, 0);
    EXPECT_EQ(during.tiltAngle, 2);
    EXPECT_EQ(during.maxDepth, 4);

    EXPECT_EQ(e.sphereRadius, 123);
    EXPECT_EQ(e.lightMode, 2);
    EXPECT_EQ(e.tiltAngle, 0.3);
    EXPECT_EQ(e.maxDepth, 17);
    EXPECT_EQ(e.drawCircles, 0);
    EXPECT_EQ(e.observerDistance, 600);
    // Giving back the whole structure would bring 4.5 again; only the settings are restored, so
    // the 9 written during the drawing remains.
    EXPECT_EQ(e.crownArea, 9);

    // The stone placed by its own placement alone, not by the view.
    ASSERT_EQ(seen.vertexCount, cube.VertexCount());
    // The view turns by 0.5 about x, which would change y and z. An unchanged y and a z raised by
    // exactly 2 show the placement alone.
    for (int i = 0; i < seen.vertexCount; ++i) {
        EXPECT_DOUBLE_EQ(seen.vertices[i].z, cube.vertices[i].z + 2) << i;
        EXPECT_DOUBLE_EQ(seen.vertices[i].y, cube.vertices[i].y) << i;
    }
}

TEST_F(RenderFixture, TracedImageUsesAPolyhedronRebuiltForTheViewAndRestoresTheStonesOwn)
{
    body->SetPolyhedron(DEVORU(0.25, 0, 0));
    const POLYHEDRON* moved = &body->Current();
    body->SideRecords()[2].reserved = 1;
    request.view = CONFORM(SPIN(DEVORU(1, 1, 0), 0.7), DEVORU(0, 0, 0), 1);
    scene.SetDisplayFlags(1 | 64);
    // Kept for comparing addresses only and never followed, since the polyhedron made for the view
    // need not exist after Render.
    const POLYHEDRON* during = nullptr;
    bool rebuilt = false;
    OverlayPictures pictures;
    pictures.drawLightRays = [&](Scene1& s, const ProjectedStone&, const CONFORM&, GraphicInterface&) {
        during = &s.GetRenderBody()->Current();
        rebuilt = s.GetRenderBody()->HasViewPolyhedron();
    };
    Render(scene, request, pictures);
    EXPECT_TRUE(rebuilt);
    EXPECT_NE(during, moved);
    EXPECT_EQ(&body->Current(), moved);
    EXPECT_EQ(body->Sides()[2].reserved, 1);

    // A plain wire frame draws the stone's own polyhedron.
    scene.SetDisplayFlags(4 | 64);
    Render(scene, request, pictures);
    // The flag was still true from the first Render, so a false here also proves that the callback
    // ran a second time.
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(during, moved);
}

TEST_F(RenderFixture, TheViewIsScaledExceptForTheFacetPassImage)
{
    scene.SetScale(2);
    scene.SetDisplayFlags(1 | 64);
    struct Case {
        int mode;
        double scale;
        GLint depth;
    };
    for (const Case c : {Case{0, 2, 2}, Case{4, 1, 1}}) {
        scene.SetRenderMode(c.mode);
        // Starting from zeros makes the checks fail if the callback never runs. The view does not
        // turn, so m[0] is the scale itself.
        GLfloat m[16] = {};
        GLint depth = 0;
        OverlayPictures pictures;
        pictures.drawLightRays = [&](Scene1&, const ProjectedStone&, const CONFORM&, GraphicInterface&) {
            // OpenGL carries out these queries at once, even while a display list is being
            // compiled.
            glGetFloatv(GL_MODELVIEW_MATRIX, m);
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        };
        Render(scene, request, pictures);
        EXPECT_FLOAT_EQ(m[0], float(c.scale)) << c.mode;
        EXPECT_EQ(depth, c.depth) << c.mode;
    }
}

TEST_F(RenderFixture, TouchingSolidAndTheLightThroughTheStoneReachThePixels)
{
    ASSERT_TRUE(Resize(128, 1.6));
    // The cube's top faces the eye; a box under its edge reaches into it,
    // half of it seen beside the stone, half through it.
    AuxiliarySolid solid;
    solid.flags = 1;
    ProjectStone(stones::cube(0.5), kIdentity, solid.body);
    // The box covers x from 0.5 to 1.5 and z from -1.9 to -0.9, while the cube ends at x = 1 and z
    // = -1. They overlap by 0.1 in depth, and half of the box sticks out sideways.
    solid.offset = DEVORU(1, 0, -1.4);
    scene.SetAuxiliarySolid(&solid);
    scene.SetDisplayFlags(0);
    request.background[0] = 0;
    const float first[3] = {1, 0, 0};
    std::copy(first, first + 3, request.solidColours);
    // Without this request the second frame would replay list 2 with the old light colour.
    request.requestFlags = REBUILD_SOLID;
    auto frame = [&] {
        Render(scene, request);
        std::vector<unsigned char> rgb(128 * 128 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 128, 128, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    };
    const auto dark = frame();  // light colour black
    request.solidColours[7] = 1;  // green light where it touches
    const auto lit = frame();
    // red counts pure red pixels of the dark frame, which show the solid itself; changed counts
    // pixels whose green differs between the two frames, which only the light colour can cause.
    int red = 0, changed = 0;
    for (size_t i = 0; i < dark.size(); i += 3) {
        red += dark[i] == 255 && dark[i + 1] == 0 && dark[i + 2] == 0;
        changed += lit[i + 1] != dark[i + 1];
    }
    EXPECT_GE(red, 50);
    EXPECT_GE(changed, 50);
}

TEST_F(RenderFixture, LightRaysOfTheBrilliantFanOutInThreeColours)
{
    // 32 units over 512 pixels give 16 pixels per unit, so a girdle radius of 4 takes 64 pixels
    // and leaves the rays room to spread.
    ASSERT_TRUE(Resize(512, 16));
    std::string error;
    std::unique_ptr<POLYHEDRON> brilliant = test::BrilliantPolyhedron(error);
    ASSERT_TRUE(brilliant) << error;
    RenderBody stone(kIdentity, brilliant.get(), &diamond);
    scene.SetRenderBody(&stone);
    // One white lamp at infinity, a little off the line of sight.
    lighting.SetLightFlags(0, LIGHT_ON);
    lighting.SetLightAngles(0, 15, 10);
    lighting.SetLightDistance(0, 1000);
    // With the traced image off and the background black, neither of them can add to the colour
    // counts below.
    scene.SetDisplayFlags(64);
    request.view.scale = 4;  // a girdle radius of 4 under a screen 20 away
    request.background[0] = 0;
    Render(scene, request);
    EXPECT_TRUE(glIsList(4));
    std::vector<unsigned char> rgb(512 * 512 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 512, 512, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // A pixel counts for a channel that is strictly larger than both others: (200, 90, 90) counts
    // as red, while black, grey and (200, 200, 0) count for none.
    int dominant[3] = {0, 0, 0};
    for (size_t i = 0; i < rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            dominant[c] += rgb[i + c] > rgb[i + (c + 1) % 3] && rgb[i + c] > rgb[i + (c + 2) % 3];
    EXPECT_GE(dominant[0], 100);
    EXPECT_GE(dominant[1], 100);
    EXPECT_GE(dominant[2], 100);
}

}  // namespace render_test
