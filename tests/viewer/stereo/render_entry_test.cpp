// Framebuffer objects come from the GL library itself (Mesa exports them).
#define GL_GLEXT_PROTOTYPES
#include "EngineStones.h"

#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "platform/GlxContext.h"
#include "viewer/stereo/BuiltInLighting.h"
#include "viewer/stereo/RenderEntry.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An angle of zero makes this the identity whatever the axis, so the z axis only gives SPIN a
// valid direction. The tests pass it wherever the view should change nothing.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1.0);

// The cast has no run-time check, so it holds only while the trace's scene really is a Scene1. The
// reference belongs to the trace and dies with it.
gemrender::Scene1& sceneOf(LiveTrace& trace) { return static_cast<gemrender::Scene1&>(*trace.scene); }

}  // namespace

// ---- Built-in lightings ------------------------------------------------------

TEST(BuiltInLighting, EverySetUpReadsWithItsObserver)
{
    struct Case {
        int type;
        double radius, distance;
    };
    // Types 1 and 6 carry no observer: 0.9 times the nearest light (100)
    // and the radius under the header's angle of 7 degrees.
    const double defaultRadius = 90 * std::sin(7 * M_PI / 180);
    // These are the set-ups as loaded. PrepareLiveTrace puts its own observer over some of them:
    // type 1 loads with about 10.97 and 90 here but is expected at 75 and 605 in the scene test
    // below, and type 5's 85.287748 becomes 85.
    const Case cases[] = {{1, defaultRadius, 90}, {2, 75, 605}, {3, 4.5, 23}, {4, 0, 250},
                          {5, 7, 85.287748},      {6, defaultRadius, 90}};
    for (const Case& c : cases) {
        std::unique_ptr<gemrender::TestLight> lighting = LoadBuiltInLighting(c.type);
        // Fatal, because the lines after it go through the pointer.
        ASSERT_TRUE(lighting) << c.type;
        EXPECT_EQ(lighting->LightCount(), 8);
        EXPECT_NEAR(lighting->ObserverRadius(), c.radius, 1e-9) << c.type;
        EXPECT_NEAR(lighting->ObserverDistance(), c.distance, 1e-9) << c.type;
    }
    // Lines read as stored: type 3's third light and type 2's flare.
    std::unique_ptr<gemrender::TestLight> three = LoadBuiltInLighting(3);
    EXPECT_EQ(three->GetLight(2).flags, 11);
    EXPECT_EQ(three->GetLight(2).type, 12);
    EXPECT_DOUBLE_EQ(three->GetLight(2).radius, 105.5);
    std::unique_ptr<gemrender::TestLight> two = LoadBuiltInLighting(2);
    EXPECT_EQ(two->GetFlare().count, 91);
    EXPECT_DOUBLE_EQ(two->GetFlare().distance, 446.080308);
}

TEST(BuiltInLighting, OnlyTypesOneToSixHaveOne)
{
    // 0 and 7 sit just outside the valid range on either side; the rest guard against an index
    // that is used without a bounds check. The loader, the text and the values must all agree that
    // there is nothing.
    for (int type : {0, 7, 8, 9, 10, -1, 1000}) {
        EXPECT_FALSE(LoadBuiltInLighting(type)) << type;
        EXPECT_EQ(BuiltInLightingText(type), nullptr);
        EXPECT_EQ(BuiltInLightingValues(type), nullptr);
    }
}

TEST(BuiltInLighting, TextsAreKeptAsStored)
{
    // FNV-1a of each built-in text byte for byte, line feeds and ends included.
    auto fnv = [](const std::string& s) {
        uint64_t h = 0xcbf29ce484222325ull;
        // The bytes must be read as unsigned: a signed char above 127 would be sign-extended and
        // flip the upper bits of the hash. The multiplication wraps modulo 2^64, which unsigned
        // arithmetic defines.
        for (unsigned char c : s)
            h = (h ^ c) * 0x100000001b3ull;
        return h;
    };
    // Hash and length for types 1 to 6 in order, so type t is found at index t - 1. An edit to a
    // built-in text, even to its white space, needs a new pair here.
    const std::pair<uint64_t, size_t> expected[6] = {
        {0xaf4fdbe2ebc85f2full, 513}, {0x60b5d96f4c06029eull, 649}, {0x5b17a53835a5ccd3ull, 640},
        {0x1ae3449a711d59beull, 640}, {0x2708a208c0378845ull, 636}, {0xb3782486b1fcb3d8ull, 504}};
    for (int type = 1; type <= 6; ++type) {
        const std::string text = BuiltInLightingText(type);
        EXPECT_EQ(text.size(), expected[type - 1].second) << type;
        EXPECT_EQ(fnv(text), expected[type - 1].first) << type;
        // The texts of types 1 and 6 stop without a final line feed, while the other four end in
        // one.
        EXPECT_EQ(text.back() == '\n', type != 1 && type != 6) << type;
    }
    // Finding the last line feed and stepping past it gives the last line only because text 1 has
    // no line feed at its end; with one, the result would be an empty string.
    EXPECT_STREQ(std::strrchr(BuiltInLightingText(1), '\n') + 1, "0 0 1.000000 0.000000 -90.000000 5.000000 0");
}

// ---- The trace's scene -------------------------------------------------------

TEST(LiveTraceScene, LightingTypeSetsObserverBackgroundAndEye)
{
    std::unique_ptr<POLYHEDRON> cube = enginestones::Cube(0.5);
    struct Case {
        int type;
        double radius, distance, view, grey;
    };
    // Expected state after PrepareLiveTrace, not after loading. Grey is a display level out of
    // 255: type 1 gets a background of 128 / 255, about 0.502, and the others get a black one.
    const Case cases[] = {{1, 75, 605, 600, 128}, {2, 75, 605, 600, 0}, {3, 4.5, 23, 1000, 0},
                          {4, 0, 250, 10000, 0},  {5, 7, 85, 453, 0},   {6, 11, 90, 600, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<LiveTrace> trace = PrepareLiveTrace(*cube, kIdentity, c.type, 1);
        ASSERT_TRUE(trace) << c.type;
        const gemrender::TestLight& lighting = *trace->lighting;
        EXPECT_EQ(lighting.ObserverRadius(), c.radius) << c.type;
        EXPECT_EQ(lighting.ObserverDistance(), c.distance) << c.type;
        // Of the eight lights, index 6 serves as the background and index 7 is left dark. Both are
        // checked for every type, so the values stored in the built-in text for these two do not
        // show through.
        const gemrender::Light& background = lighting.GetLight(6);
        EXPECT_DOUBLE_EQ(background.intensity, c.grey / 255) << c.type;
        EXPECT_EQ(background.azimuth, 180);
        EXPECT_EQ(background.elevation, 0);
        // A black background is switched off rather than left on at zero intensity.
        EXPECT_EQ(background.flags, c.grey ? gemrender::LIGHT_ON : 0) << c.type;
        const gemrender::Light& last = lighting.GetLight(7);
        EXPECT_EQ(last.flags, 0);
        EXPECT_EQ(last.intensity, 0);
        EXPECT_EQ(last.azimuth, 180);
        EXPECT_EQ(last.elevation, 90);
        EXPECT_EQ(trace->viewPoint.eyeDistance, c.view);
        EXPECT_EQ(trace->viewPoint.eyeAngle, 0);

        gemrender::Scene1& scene = sceneOf(*trace);
        // Pointer equality: the scene refers to the lighting, view point and body that the trace
        // holds, not to copies. A later change to trace->lighting, as the colour tests make,
        // therefore reaches the scene.
        EXPECT_EQ(scene.GetLighting(), trace->lighting.get());
        EXPECT_EQ(scene.GetCamera(), &trace->viewPoint);
        EXPECT_EQ(scene.GetRenderBody(), trace->body.get());
        // The mask picks five bits, of which 1 and 32 must be set and 4, 8 and 16 clear. Bit 2 is
        // not looked at, so its value may change without failing here.
        EXPECT_EQ(scene.GetDisplayFlags() & (1 | 4 | 8 | 16 | 32), 1u | 32u);  // traced image, clipped colours
        EXPECT_EQ(scene.GetTransformKind(), 2u);
        EXPECT_DOUBLE_EQ(scene.GetGamma(), 0.454545);
    }
}

TEST(LiveTraceScene, QualityChoosesDepthAndReflectionLimit)
{
    std::unique_ptr<POLYHEDRON> cube = enginestones::Cube(0.5);
    // Quality is not a rising scale: 1 traces deepest with 5 levels and a limit of 30, 2 takes 3
    // levels and 20, and 0 a single level and 4. Values above 2 act like 2 (tried with 7), and
    // negative ones like 0 (tried with -1).
    struct Case {
        int quality;
        uint32_t depth;
        int limit;
    };
    // The renderer counts levels: polygon depth n is n + 1 of them.
    for (const Case& c : {Case{0, 1, 4}, Case{1, 5, 30}, Case{2, 3, 20}, Case{7, 3, 20}, Case{-1, 1, 4}}) {
        std::unique_ptr<LiveTrace> trace = PrepareLiveTrace(*cube, kIdentity, 2, c.quality);
        ASSERT_TRUE(trace);
        EXPECT_EQ(sceneOf(*trace).GetFirstDepth(), c.depth) << c.quality;
        EXPECT_EQ(sceneOf(*trace).GetLastDepth(), c.limit) << c.quality;
    }
}

TEST(LiveTraceScene, OnlyTheViewRotationPlacesTheStone)
{
    std::unique_ptr<POLYHEDRON> cube = enginestones::Cube(0.5);
    const SPIN turn(DEVORU(1, 2, 3), 0.7);
    // The shift and the scale of 3 are there to be ignored. If either leaked into the placement,
    // the transformed point would miss the purely rotated one by far more than the tolerance.
    const CONFORM view(turn, DEVORU(4, 5, 6), 3.0);
    std::unique_ptr<LiveTrace> trace = PrepareLiveTrace(*cube, view, 1, 1);
    ASSERT_TRUE(trace);
    const CONFORM& placement = trace->body->placement;
    const DEVORU p(0.3, -0.2, 0.9);
    const DEVORU expected = turn(p), got = placement(p);
    EXPECT_NEAR(got.x, expected.x, 1e-12);
    EXPECT_NEAR(got.y, expected.y, 1e-12);
    EXPECT_NEAR(got.z, expected.z, 1e-12);
    EXPECT_EQ(placement.scale, 1.0);
    EXPECT_EQ(abs(placement.shift), 0.0);
    // The body's extra rotation is the identity.
    EXPECT_DOUBLE_EQ(trace->body->opticAxisRotation.w, 1.0);
}

TEST(LiveTraceScene, ViewRotationClampsAndFallsBackToTheXAxis)
{
    SPIN rounded;
    // Two rounding steps above 1, as a product of unit quaternions may give. The arc cosine of
    // such a value is NaN, so w has to be clamped before the angle is taken.
    rounded.w = 1.0000000000000004;
    rounded.x = 1e-9;
    rounded.y = rounded.z = 0;
    const SPIN r = ViewRotation(rounded);
    EXPECT_FALSE(std::isnan(r.w));
    EXPECT_DOUBLE_EQ(r.w, 1.0);
    // Once w is clamped the angle is exactly zero, so the tiny x part vanishes instead of being
    // scaled up into an axis.
    EXPECT_EQ(r.x, 0.0);

    SPIN noAxis;
    // With w at 0 the angle is 2 acos(0), a half turn, but the zero vector gives no direction to
    // turn about. Normalising it would divide by zero, hence the fixed x axis.
    noAxis.w = 0;
    noAxis.x = noAxis.y = noAxis.z = 0;
    const SPIN half = ViewRotation(noAxis);  // a half turn about x
    // Near rather than equal: the cosine of the double closest to pi / 2 is about 6e-17, not zero.
    EXPECT_NEAR(half.w, 0, 1e-15);
    EXPECT_NEAR(half.x, 1, 1e-15);

    const CONFORM c = ConformFromSpin(SPIN(DEVORU(0, 1, 0), 0.5));
    EXPECT_EQ(c.scale, 1.0);
    EXPECT_EQ(abs(c.shift), 0.0);
    // A spin stores the sine of half its angle along the axis, so a turn of 0.5 about y shows
    // sin(0.25) in y.
    EXPECT_NEAR(c.spin.y, std::sin(0.25), 1e-15);
}

TEST(LiveTraceScene, NothingForOtherTypesOrABrokenStone)
{
    std::unique_ptr<POLYHEDRON> cube = enginestones::Cube(0.5);
    for (int type : {0, 7, 8, 9, 10, -3})
        EXPECT_FALSE(PrepareLiveTrace(*cube, kIdentity, type, 1)) << type;
    // A default-constructed polyhedron has no geometry to trace and must be turned down, not
    // traced as nothing.
    POLYHEDRON empty;
    EXPECT_FALSE(PrepareLiveTrace(empty, kIdentity, 1, 1));
    // This damages the shared cube, so it has to come after the loop that uses it whole; the bone
    // case below starts from a new one.
    cube->sides[2].loop[1] = 40;  // a vertex the cube does not have
    EXPECT_FALSE(RendererPolyhedron(*cube));
    std::unique_ptr<POLYHEDRON> badBone = enginestones::Cube(0.5);
    // Shows that the untouched cube converts, so the failure after the next change can come only
    // from the bone.
    ASSERT_TRUE(RendererPolyhedron(*badBone));
    // The cube's sides are numbered 0 to 5, which makes 6 the first index past the end.
    badBone->bones[3].secondSide = 6;  // a side it does not have
    EXPECT_FALSE(RendererPolyhedron(*badBone));
    // The refusal has to travel from the conversion out through PrepareLiveTrace, as a null
    // result.
    EXPECT_FALSE(PrepareLiveTrace(*badBone, kIdentity, 1, 1));
}

TEST(LiveTraceScene, RendererCopyKeepsLoopsPlanesAndBones)
{
    std::unique_ptr<POLYHEDRON> stone = enginestones::Brilliant();
    ASSERT_TRUE(stone);
    std::unique_ptr<gemrender::POLYHEDRON> copy = RendererPolyhedron(*stone);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->VertexCount(), stone->vertexCount);
    ASSERT_EQ(copy->SideCount(), stone->sideCount);
    ASSERT_EQ(copy->BoneCount(), stone->boneCount);
    // A fixed count of 73 besides the comparison with the source, which would also hold for two
    // equally wrong stones.
    EXPECT_EQ(copy->SideCount(), 57 + 16);
    for (int s = 0; s < stone->sideCount; ++s) {
        ASSERT_EQ(int(copy->sides[size_t(s)].loop.size()), SideLoopLength(stone->sides[s].loop));
        // The second vertex is the telling one: a loop that was reversed about its first vertex,
        // or started elsewhere, would keep its length but differ here.
        EXPECT_EQ(copy->sides[size_t(s)].loop[1], stone->sides[s].loop[1]);
        EXPECT_EQ(copy->sides[size_t(s)].plane.d, stone->sides[s].plane.d);
    }
    // Vertex coordinates are not compared one by one; the volume stands in for them. It is
    // computed separately by the two classes, so the last digits may differ.
    EXPECT_NEAR(copy->volume(), stone->volume(), 1e-12);
}

// ---- Drawing into a context --------------------------------------------------

namespace {

// A 64 x 64 off-screen context showing [-2, 2] squared; skipped without an
// X display.
class LiveTraceDrawing : public ::testing::Test {
protected:
    // 64 pixels over 4 units make 16 pixels to a unit, the factor behind the pixel positions and
    // window coordinates expected below.
    static constexpr int kSize = 64;

    void SetUp() override
    {
        // Skipping leaves SetUp at once and the test body does not run, so no test touches a
        // context that was never created. The assertions further down stop the body in the same
        // way.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(context.Create(kSize, kSize, error, false)) << error;
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        stone = enginestones::Brilliant();
        ASSERT_TRUE(stone);
    }

    std::vector<unsigned char> pixels()
    {
        std::vector<unsigned char> p(size_t(kSize * kSize * 3));
        // Rows come without padding, so byte (y * kSize + x) * 3 is the red of pixel (x, y) for
        // whatever kSize. Row 0 is the bottom one, as GL counts.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    // Width of the columns holding a pixel other than black.
    static int litWidth(const std::vector<unsigned char>& p)
    {
        // The starting values are crossed on purpose: if nothing is lit, last stays below first
        // and the width is 0. Lit columns from 20 to 43 give 24, and dark columns between them
        // count too.
        int first = kSize, last = -1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const unsigned char* q = &p[size_t((y * kSize + x) * 3)];
                if (q[0] || q[1] || q[2]) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        return last < first ? 0 : last - first + 1;
    }

    // A member, so each test gets its own context and GL state set by one does not reach the next.
    platform::OffscreenGlx context;
    std::unique_ptr<POLYHEDRON> stone;
};

}  // namespace

TEST_F(LiveTraceDrawing, TracesTheStoneAndRestoresLightingAndMatrix)
{
    for (bool lit : {true, false}) {
        lit ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Makes the matrix differ from the identity; otherwise a drawing that merely ended with
        // glLoadIdentity would pass as having restored it.
        glTranslated(0.25, 0, 0);
        double before[16], after[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        glMatrixMode(GL_PROJECTION);  // the caller's matrix mode stays too
        RenderPolyhedronWithLighting(stone.get(), &kIdentity, 1, 1);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_PROJECTION);
        EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), lit);
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
        // Bit for bit: undoing the drawing's transforms by multiplying with their inverses could
        // leave rounding errors, which this comparison would not let through.
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
        EXPECT_GT(litWidth(pixels()), 10);
    }
}

TEST_F(LiveTraceDrawing, OtherLightingTypesLeaveTheContextAlone)
{
    glEnable(GL_LIGHTING);
    // The green background is the witness. A traced drawing clears to black first, so a single
    // cleared or drawn pixel among those sampled shows that a refused type went too far.
    for (int type : {0, 7, 8, 9, 10, 11}) {
        glClearColor(0, 1, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderPolyhedronWithLighting(stone.get(), &kIdentity, type, 1);
        const std::vector<unsigned char> p = pixels();
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 255);
        // Byte 6145 is the green of pixel (0, 32): 6144 / 3 is 2048, or 32 full rows of 64. With
        // the first pixel this samples a corner and the left edge, where a clear would show
        // although the stone does not reach.
        EXPECT_EQ(p[size_t(kSize * kSize * 3 / 2 + 1)], 255) << type;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        // The trace uses low, fixed list names, so a list 1 would mean that it had begun to
        // compile.
        EXPECT_FALSE(glIsList(1)) << type;
    }
    // A missing stone or view must return before the clear as well; the green checked afterwards
    // is still that of the last round above.
    RenderPolyhedronWithLighting(nullptr, &kIdentity, 1, 1);
    RenderPolyhedronWithLighting(stone.get(), nullptr, 1, 1);
    EXPECT_EQ(pixels()[1], 255);
}

TEST_F(LiveTraceDrawing, ViewScaleEnlargesTheDrawingNotTheTrace)
{
    const CONFORM half(kIdentity.spin, DEVORU(0, 0, 0), 0.5);
    const CONFORM one(kIdentity.spin, DEVORU(0, 0, 0), 1.0);
    // No clear is needed between the two drawings, since each trace clears the picture itself.
    RenderPolyhedronWithLighting(stone.get(), &half, 1, 1);
    const int small = litWidth(pixels());
    RenderPolyhedronWithLighting(stone.get(), &one, 1, 1);
    const int large = litWidth(pixels());
    EXPECT_GT(small, 10);
    // With a girdle radius of 1 the stone spans about 32 columns at scale 1 and 16 at one half.
    // Each edge can fall a pixel to either side and the small width is doubled, hence the slack of
    // 2.
    EXPECT_NEAR(large, 2 * small, 2);
}

TEST_F(LiveTraceDrawing, RoundedIdentityTracesAsTheIdentity)
{
    RenderPolyhedronWithLighting(stone.get(), &kIdentity, 2, 1);
    const std::vector<unsigned char> identity = pixels();
    // Without this, two black pictures would count as a match.
    EXPECT_GT(litWidth(identity), 10);
    CONFORM rounded = kIdentity;
    rounded.spin.w = 1.0000000000000004;
    RenderPolyhedronWithLighting(stone.get(), &rounded, 2, 1);
    // Every byte has to agree, so this also relies on the trace giving the same picture for the
    // same input each time.
    EXPECT_EQ(pixels(), identity);
}

TEST_F(LiveTraceDrawing, ReservedNamesKeepGeneratedListsAwayFromTheTrace)
{
    // Has to come before the first glGenLists. The trace compiles into fixed names, and compiling
    // into a name that is already in use replaces that list's contents.
    ReserveTraceListNames();
    const GLuint list = glGenLists(1);
    EXPECT_GT(list, kTraceListNames);
    ReserveTraceListNames();  // nothing changes a second time
    // Had the second reservation taken names, the next free one would lie further on. The check
    // counts on GL handing out names in sequence.
    EXPECT_EQ(glGenLists(1), list + 1);
    RenderPolyhedronWithLighting(stone.get(), &kIdentity, 1, 0);
    // The name stays a list across a full trace. glGenLists creates empty lists, so this is true
    // of it from the start and turns false only if the trace deletes it.
    EXPECT_TRUE(glIsList(list));
}

namespace {

// Appends one polygon to the set. The coordinates are x, y pairs, so six numbers make a triangle,
// and the returned reference points into the set's own storage.
gemrender::ShadedPolygon& addPolygon(gemrender::PolygonSet& set, std::vector<double> xy, const double colour[3],
                                     bool perVertex)
{
    gemrender::ShadedPolygon& p = *set.blocks.At(set.count++);
    p.vertexCount = int(xy.size() / 2);
    p.outline.reset(new double[xy.size()]);
    std::copy(xy.begin(), xy.end(), p.outline.get());
    std::copy(colour, colour + 3, p.colour);
    // Whether vertexColours is present is what tells the two kinds apart; without it the polygon
    // is flat and takes its single colour. Vertices get pure red, green and blue in turn, so a
    // fourth one would be red again.
    if (perVertex) {
        p.vertexColours.reset(new double[size_t(3 * p.vertexCount)]);
        for (int k = 0; k < p.vertexCount; ++k)
            for (int c = 0; c < 3; ++c)
                p.vertexColours[size_t(3 * k + c)] = c == k % 3 ? 1.0 : 0.0;
    }
    return p;
}

// Vertices of the polygons a feedback pass reports, in the order drawn.
std::vector<std::vector<double>> feedback(const gemrender::PolygonSet& set)
{
    // A polygon of n vertices takes 2 + 2n values here, so 4096 is ample. On overflow glRenderMode
    // returns a negative count, the loop below does not run and the result is empty.
    std::vector<GLfloat> buffer(4096);
    // GL requires the buffer to be named before it enters feedback mode. In that mode no pixels
    // are written, and the switch back to GL_RENDER returns the number of values stored.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    DrawTracedPolygons(set);
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<std::vector<double>> polygons;
    for (GLint i = 0; i < n;) {
        // Other values are stepped over one at a time. A coordinate cannot be taken for the token,
        // since tokens are numbers near 1800 and window coordinates here end at 64.
        if (buffer[size_t(i)] != GL_POLYGON_TOKEN) {
            ++i;
            continue;
        }
        const int count = int(buffer[size_t(i + 1)]);
        std::vector<double> xy;
        for (int k = 0; k < 2 * count; ++k)
            xy.push_back(buffer[size_t(i + 2 + k)]);
        polygons.push_back(xy);
        // Past the token, the count and the pairs: 8 values for a triangle.
        i += 2 + 2 * count;
    }
    return polygons;
}

}  // namespace

TEST_F(LiveTraceDrawing, TracedPolygonsLastFirstFlatOnesReversed)
{
    // Window coordinates: x = 16 (x + 2), y = 16 (y + 2).
    const double red[3] = {1, 0, 0};
    gemrender::PolygonSet set(2);
    // Stored first and therefore drawn last. Its corners map to (16, 16), (32, 16) and (32, 32),
    // and the reversed order gives the list expected below.
    addPolygon(set, {-1, -1, 0, -1, 0, 0}, red, false);
    addPolygon(set, {1, 1, 1.5, 1, 1.5, 1.5}, red, true);
    const std::vector<std::vector<double>> drawn = feedback(set);
    // Fatal, since both entries are indexed next.
    ASSERT_EQ(drawn.size(), 2u);
    // The per-vertex polygon, stored last, comes first in stored order.
    EXPECT_EQ(drawn[0], (std::vector<double>{48, 48, 56, 48, 56, 56}));
    // The flat one's vertices come last to first.
    EXPECT_EQ(drawn[1], (std::vector<double>{32, 32, 32, 16, 16, 16}));
}

TEST_F(LiveTraceDrawing, TracedPolygonsByVertexCountAndStateKept)
{
    // A quad and a pentagon: drawn as triangles they would leave a corner.
    const double white[3] = {1, 1, 1};
    gemrender::PolygonSet set(1);
    addPolygon(set, {-2, -2, 0, -2, 0, 0, -2, 0}, white, false);
    addPolygon(set, {0, 0, 2, 0, 2, 1, 1, 2, 0, 1}, white, false);
    // Both states are tried, because code that always enabled or always disabled these tests at
    // the end would still pass one of them.
    for (bool on : {true, false}) {
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawTracedPolygons(set);
        EXPECT_EQ(bool(glIsEnabled(GL_CULL_FACE)), on);
        EXPECT_EQ(bool(glIsEnabled(GL_DEPTH_TEST)), on);
        const std::vector<unsigned char> p = pixels();
        // Reads the red byte only, which is enough for white on black.
        auto at = [&](int x, int y) { return p[size_t((y * kSize + x) * 3)]; };
        // The pixel's centre is near (-1.72, -0.22), above the diagonal from (-2, -2) to (0, 0).
        // The triangle of the first three vertices lies below that diagonal, so only a real quad
        // covers this point.
        EXPECT_EQ(at(4, 28), 255);   // the quad's fourth corner
        EXPECT_EQ(at(36, 52), 255);  // the pentagon beyond its first triangle
        // Near (1.78, 1.78), beyond the pentagon's slanted edge x + y = 3, so it stays background.
        EXPECT_EQ(at(60, 60), 0);
    }
}

// A face-up brilliant of girdle radius 1: every traced pixel lies inside
// the girdle's outline, at every trace depth.
TEST_F(LiveTraceDrawing, TracedPixelsStayInsideTheGirdle)
{
    for (int type : {1, 5})
        for (int quality : {0, 1, 2}) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            RenderPolyhedronWithLighting(stone.get(), &kIdentity, type, quality);
            const std::vector<unsigned char> p = pixels();
            int inside = 0, outside = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const unsigned char* q = &p[size_t((y * kSize + x) * 3)];
                    if (!q[0] && !q[1] && !q[2])
                        continue;
                    // Pixel centres in view units; one pixel of slack.
                    const double u = (x + 0.5) * 4 / kSize - 2, v = (y + 0.5) * 4 / kSize - 2;
                    // The conditional yields one of the two counters itself, and that one is
                    // incremented. The limit is 1.0625: column 47 in the middle row has u of about
                    // 0.97 and is inside, column 49 has 1.09 and is outside.
                    ++(std::hypot(u, v) <= 1 + 4.0 / kSize ? inside : outside);
                }
            // The girdle circle covers about 800 pixels, so this only rules out a nearly empty
            // picture, for which the outside count would be zero as well.
            EXPECT_GT(inside, 100) << type << " " << quality;
            EXPECT_EQ(outside, 0) << type << " " << quality;
        }
}

// Under a stencil test (one eye of the row interlace) the trace clears only
// the rows the stencil lets through: the other eye's rows keep their
// colour and depth, and nothing is drawn on them.
TEST_F(LiveTraceDrawing, UnderTheStencilOnlyItsOwnRowsAreCleared)
{
    // The pbuffer may have no stencil: a target with one.
    GLuint frame = 0, buffers[2] = {};
    glGenFramebuffers(1, &frame);
    glGenRenderbuffers(2, buffers);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
    // One buffer serves as both depth and stencil, so this single attachment supplies the two.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Drawing, and the reads in pixels(), go to the new colour buffer instead of the context's
    // own.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);

    // White at depth 0.25 everywhere; stencil 1 on the even rows.
    glClearColor(1, 1, 1, 1);
    glClearDepth(0.25);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Back to the usual 1 after the marker depth of 0.25, so that rows cleared by the trace can be
    // told from rows it left alone.
    glClearDepth(1);
    glClearStencil(1);
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < kSize; y += 2) {
        // glClear obeys the scissor box, so a box one row high writes stencil 1 to rows 0, 2, up
        // to 62 and leaves the odd rows at 0.
        glScissor(0, y, kSize, 1);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearStencil(0);
    glEnable(GL_STENCIL_TEST);
    // Passes on the even rows only. glClear ignores the stencil test, so a trace that cleared with
    // it would wipe the odd rows too; this is the case the test is built around.
    glStencilFunc(GL_EQUAL, 1, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_DEPTH_TEST);
    // Not GL's default, which is GL_LESS, so finding it again after the trace shows that the
    // caller's setting was kept.
    glDepthFunc(GL_LEQUAL);

    RenderPolyhedronWithLighting(stone.get(), &kIdentity, 1, 1);

    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    const std::vector<unsigned char> p = pixels();
    std::vector<float> depth(size_t(kSize * kSize));
    // Has to be read while the framebuffer is still bound; the unbinding and deletion follow only
    // after both reads.
    glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glDisable(GL_STENCIL_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &frame);

    int traced = 0;
    for (int y = 0; y < kSize; ++y) {
        SCOPED_TRACE(y);
        const bool own = y % 2 == 0;
        // The corner lies outside the stone: the background of that row.
        const unsigned char* corner = &p[size_t(y * kSize * 3)];
        EXPECT_EQ(corner[0], own ? 0 : 255);
        EXPECT_EQ(corner[1], own ? 0 : 255);
        // A 24-bit buffer cannot hold 0.25 exactly; the nearest step is off by about 1.5e-8, well
        // within the tolerance.
        EXPECT_NEAR(depth[size_t(y * kSize)], own ? 1.0 : 0.25, 1e-6);  // 24-bit depth
        for (int x = 0; x < kSize; ++x) {
            const unsigned char* q = &p[size_t((y * kSize + x) * 3)];
            const bool white = q[0] == 255 && q[1] == 255 && q[2] == 255;
            // The other eye's rows must be white at every pixel, including those where the stone
            // would have been drawn.
            if (!own) {
                EXPECT_TRUE(white) << x;
            } else if (q[0] || q[1] || q[2]) {
                ++traced;
            }
        }
    }
    EXPECT_GT(traced, 50);
}

// ---- Colours of the traced stone ---------------------------------------------

namespace {

// Negative, so it cannot be confused with a spectrum number; 0 is already the flat white one.
constexpr int kKeepSpectra = -1;

// Mean display colour (red, green, blue) over every traced vertex of a
// face-up brilliant under a built-in lighting, with the spectrum of every
// light replaced by `spectrum` unless kKeepSpectra, and of light `only`
// alone when only >= 0.
std::array<double, 3> meanTracedColour(int type, int spectrum, int quality = 1, int only = -1)
{
    std::unique_ptr<POLYHEDRON> stone = enginestones::Brilliant();
    std::unique_ptr<LiveTrace> trace = PrepareLiveTrace(*stone, kIdentity, type, quality);
    EXPECT_TRUE(trace);
    // A gtest ASSERT can only be used in a function returning void, so the failure is recorded
    // above and the function leaves by hand.
    if (!trace)
        return {0, 0, 0};
    // With kKeepSpectra nothing is replaced, whatever `only` says. The change must come before
    // TraceAndColour, which reads the lights through the scene.
    if (spectrum != kKeepSpectra)
        for (int i = 0; i < trace->lighting->LightCount(); ++i)
            if (only < 0 || i == only)
                trace->lighting->SetLightSpectrum(i, spectrum);
    gemrender::PolygonSet store(gemrender::kStoreBlocks);
    gemrender::TraceAndColour(sceneOf(*trace), kIdentity, -1, GL_RGB, store);
    std::array<double, 3> sum{0, 0, 0};
    int n = 0;
    for (int i = 0; i < store.count; ++i) {
        const gemrender::ShadedPolygon* p = store.blocks.Find(i);
        if (!p)
            continue;
        // A flat polygon counts once and a shaded one once per vertex, so the mean is by vertex
        // and not by area: a tiny shaded triangle weighs three times as much as a large flat
        // polygon.
        const int count = p->vertexColours ? p->vertexCount : 1;
        for (int v = 0; v < count; ++v, ++n)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += p->vertexColours ? p->vertexColours[size_t(3 * v + c)] : p->colour[c];
    }
    EXPECT_GT(n, 100) << type;
    // The expectation above does not stop the function, so an empty store still arrives here and
    // must not divide by zero.
    for (double& c : sum)
        c /= std::max(n, 1);
    return sum;
}

double spread(const std::array<double, 3>& c)
{
    // Largest channel over smallest: 1 is pure grey, and {0.5, 0.4, 0.5} gives 1.25. The floor
    // avoids a division by zero when a channel is missing, but it also makes black come out as 0.
    return *std::max_element(c.begin(), c.end()) / std::max(*std::min_element(c.begin(), c.end()), 1e-9);
}

}  // namespace

// Under lights of the flat white spectrum a colourless stone traces grey
// under every built-in set-up; a red, green or blue band light lifts its own
// channel above the others, so the channels keep their order.
TEST(TracedColours, FollowTheSpectraOfTheLights)
{
    for (int type = 1; type <= kBuiltInLightingCount; ++type)
        for (int quality : {0, 1}) {
            const std::array<double, 3> white = meanTracedColour(type, 0, quality);
            // Needed beside the spread, because a black stone has a spread of 0 and would pass as
            // grey.
            EXPECT_GT(white[1], 0.3) << type;
            EXPECT_LT(spread(white), 1.1) << type << " " << quality;
            struct Band {
                int spectrum;
                size_t channel;
            };
            // Spectrum 1 is paired with red, 4 with green and 6 with blue. Each is put on all
            // eight lights, so no white light remains to even out the channels.
            for (const Band band : {Band{1, 0}, Band{4, 1}, Band{6, 2}}) {
                const std::array<double, 3> c = meanTracedColour(type, band.spectrum, quality);
                for (size_t other = 0; other < 3; ++other)
                    if (other != band.channel) {
                        EXPECT_GT(c[band.channel], 1.5 * c[other])
                            << "type " << type << " band " << band.spectrum << " channel " << other;
                    }
            }
        }
}

// Built-in type 3 lights the stone mostly from its first light, a wide disc
// around the observer with the red band spectrum (620-760 nm): the colourless
// stone shows red. That light made white, the stone is grey again.
TEST(TracedColours, TypeThreeIsRedFromItsRedFirstLight)
{
    std::unique_ptr<gemrender::TestLight> lighting = LoadBuiltInLighting(3);
    ASSERT_TRUE(lighting);
    EXPECT_EQ(lighting->GetLight(0).type, 1);
    const std::array<double, 3> asBuilt = meanTracedColour(3, kKeepSpectra);
    EXPECT_GT(asBuilt[0], 5 * asBuilt[1]);
    EXPECT_GT(asBuilt[0], 5 * asBuilt[2]);
    // Spectrum 0 goes to light 0 alone and the other seven keep their own, so the return to grey
    // can be put down to that one light.
    const std::array<double, 3> whiteFirst = meanTracedColour(3, 0, 1, 0);
    EXPECT_LT(spread(whiteFirst), 1.2);
    // The office set-up has no coloured light and stays grey as built.
    EXPECT_LT(spread(meanTracedColour(1, kKeepSpectra)), 1.1);
}

// The traced colours reach the pixels in red, green, blue order.
TEST_F(LiveTraceDrawing, TypeThreeDrawsRedPixels)
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    RenderPolyhedronWithLighting(stone.get(), &kIdentity, 3, 1);
    const std::vector<unsigned char> p = pixels();
    std::array<double, 3> sum{0, 0, 0};
    // Pixels are packed as red, green, blue with no row padding, so the byte index modulo 3 is the
    // channel over the whole picture.
    for (size_t i = 0; i < p.size(); ++i)
        sum[i % 3] += p[i];
    // About four fully red pixels' worth, enough to rule out an empty picture.
    EXPECT_GT(sum[0], 1000.0);
    EXPECT_GT(sum[0], 5 * sum[1]);
    EXPECT_GT(sum[0], 5 * sum[2]);
}

// Traced colours are red, green, blue doubles: flat and per-vertex ones
// reach the pixels in that order.
TEST_F(LiveTraceDrawing, TracedPolygonColoursKeepTheirChannelOrder)
{
    // Turns view coordinates into a pixel, (0, 0) into (32, 32). Both must stay below 2, since 2
    // itself gives 64, one past the last column or row.
    auto pixelAt = [this](const std::vector<unsigned char>& p, double x, double y) {
        const int px = int((x + 2) * kSize / 4), py = int((y + 2) * kSize / 4);
        const unsigned char* q = &p[size_t((py * kSize + px) * 3)];
        return std::array<int, 3>{q[0], q[1], q[2]};
    };
    // Three different levels, so any exchange of channels shows; red and blue swapped would read
    // 0, 128, 255.
    const double orange[3] = {1, 0.5, 0};
    gemrender::PolygonSet flat(1);
    addPolygon(flat, {-2, -2, 2, -2, 2, 2, -2, 2}, orange, false);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTracedPolygons(flat);
    const std::array<int, 3> c = pixelAt(pixels(), 0, 0);
    EXPECT_EQ(c[0], 255);
    // Half of 255 is 127.5, which may be rounded either way.
    EXPECT_NEAR(c[1], 128, 1);
    EXPECT_EQ(c[2], 0);

    // Corners red, green, blue in stored order.
    gemrender::PolygonSet shaded(1);
    // The flat colour is still orange here, so the corners come out pure only if the vertex
    // colours take precedence over it.
    addPolygon(shaded, {-2, -2, 2, -2, -2, 2}, orange, true);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTracedPolygons(shaded);
    const std::vector<unsigned char> p = pixels();
    // Points a little inside each corner, where its own colour dominates: at (1.5, -1.8) the
    // weights are 0.875 green, 0.075 red and 0.05 blue, which clears the factor of 4 below.
    const double corners[3][2] = {{-1.8, -1.8}, {1.5, -1.8}, {-1.8, 1.5}};
    for (int k = 0; k < 3; ++k) {
        const std::array<int, 3> q = pixelAt(p, corners[k][0], corners[k][1]);
        for (int other = 0; other < 3; ++other)
            if (other != k) {
                EXPECT_GT(q[size_t(k)], 4 * q[size_t(other)]) << "corner " << k << " channel " << other;
            }
    }
}
