/*
 * Checks the renderer that shows a stone's light paths on a sphere around it, from its geometry
 * helpers up to whole pictures. A frame has a fixed order: Prepare, command 0, the drawing,
 * command 11, then ReadImage. Prepare takes in the scene and the host's parameters, so a test
 * changes those first and then starts a new frame. A failure is kept in the renderer's error state
 * and comes back from later calls until a Prepare succeeds. The pictures are judged by pixel
 * bytes, three to a pixel in the order blue, green, red.
 */
#include "../platform/TempDir.h"
#include "RendererFixture.h"
#include "platform/Paths.h"
#include "radiel/GemRecords.h"
#include "radiel/IRadiel.h"
#include "radiel/renderer/ETASRenderer.h"
#include "radiel/renderer/Optics.h"

#include <GL/glew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace etas_renderer_test {

using namespace radiel;

// The host's sphere parameters, held by the test.
class TestParameters : public IETASParameters {
public:
    int32_t Reserved1() override { return 0; }
    int32_t GetVersion() override { return version; }
    CONFORM* GetOrientation() override { return &orientation; }
    int32_t Reserved4() override { return 0; }
    double GetSphereRadius() override { return radius; }
    int32_t GetShowRings() override
    {
        // Counts the calls, so a test can tell whether the renderer asked at all and not only what
        // it drew.
        ++ringQuestions;
        return rings;
    }
    int32_t Reserved7() override { return 0; }
    double GetPointSize() override { return 3; }
    int32_t Reserved9() override { return 0; }
    double GetLineWidth() override { return 2; }

    int32_t version = 2;
    CONFORM orientation{SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1};
    double radius = 0.9;
    int32_t rings = 0;
    int ringQuestions = 0;
};

class SphereTest : public renderer_fixture::RendererTest {
protected:
    static constexpr int W = 256;

    void SetUp() override
    {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        sphere = new CETASRenderer;
        sphere->SetHDRData(&scene);
        sphere->SetETASParameters(&parameters);
    }
    void TearDown() override
    {
        // The renderer is let go first, while all that the base fixture has set up still stands.
        sphere = nullptr;
        RendererTest::TearDown();
    }

    // One frame: the sphere pass when asked, then draw() inside the frame;
    // the read-back bytes.
    std::vector<uint8_t> frame(bool environment, const std::function<void()>& draw = {})
    {
        // The filler is not black, so bytes that ReadImage failed to write would count as lit
        // pixels. The checks below are EXPECT because ASSERT needs a function that returns void.
        std::vector<uint8_t> image(rowBytes(W) * W, 0xEE);
        EXPECT_EQ(sphere->Prepare(W, W), 0);
        EXPECT_EQ(sphere->Command(0, 0, 0), 0);
        if (environment) {
            EXPECT_EQ(sphere->DrawEnvironment(), 0);
        }
        if (draw)
            draw();
        EXPECT_EQ(sphere->Command(11, 0, 0), 0);
        EXPECT_EQ(sphere->ReadImage(0, image.data()), 0);
        return image;
    }
    static const uint8_t* pixel(const std::vector<uint8_t>& image, int x, int y)
    {
        return &image[size_t(y) * rowBytes(W) + size_t(x) * 3];
    }
    static size_t litPixels(const std::vector<uint8_t>& image)
    {
        size_t n = 0;
        for (int y = 0; y < W; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = pixel(image, x, y);
                // The sum is compared with 0 first, and the result adds 0 or 1: a pixel counts
                // once, however many channels are lit.
                n += p[0] + p[1] + p[2] > 0;
            }
        return n;
    }

    // A square of four paths from the centre leaving towards the viewer.
    static gemrender::TraceBuffers pathsTowardsViewer()
    {
        // The outer vectors run in parallel with one entry for each path bundle, here a single
        // one: four corners at the centre, four directions, one flag and one weight. The
        // directions are scaled to unit length: (0.3, 0.3, 1) has length 1.086 and becomes (0.276,
        // 0.276, 0.921).
        gemrender::TraceBuffers r;
        r.deliveredCount = 4;
        r.filled = 1;
        const double s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        r.nearCorners.assign(1, std::vector<DEVORU>(4, DEVORU(0, 0, 0)));
        r.exitDirections.assign(1, {});
        for (const auto& c : s) {
            DEVORU d(0.3 * c[0], 0.3 * c[1], 1);
            r.exitDirections[0].push_back(d * (1 / abs(d)));
        }
        r.exitFlags = {1};
        r.exitWeights = {1.0};
        return r;
    }

    TestParameters parameters;
    qvl::SmartPtr<CETASRenderer> sphere;
};

TEST(SphereGeometry, RaysFromInsideLandOnTheSphere)
{
    // The third argument of CarryToSphere is the radius squared, so 0.25 stands for 0.5. Each
    // start lies inside that sphere, if only just for the one at -0.49, and each direction has
    // unit length.
    const double starts[][3] = {{0, 0, 0}, {0.3, -0.2, 0.1}, {-0.49, 0, 0}, {0.1, 0.4, -0.2}};
    const double directions[][3] = {{0, 0, 1}, {0.6, 0.8, 0}, {-0.48, 0.6, 0.64}, {0, -1, 0}};
    for (const auto& p : starts)
        for (const auto& m : directions) {
            double q[3];
            CarryToSphere(p, m, 0.25f, q);
            EXPECT_NEAR(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), 0.5, 1e-4)
                << p[0] << " " << p[1] << " " << p[2] << " along " << m[0] << " " << m[1] << " " << m[2];
        }
}

TEST(SphereGeometry, FacetReflectionsCarryTheirFresnelWeight)
{
    const double eye[3] = {0, 0, 10};
    struct Case {
        double V[3], n[3], eta;
    };
    const Case cases[] = {
        {{0, 0, 0.5}, {0, 0, 1}, 2.42},      // head-on
        {{0.3, 0.2, 0.4}, {0.6, 0, 0.8}, 2.42},  // slanted crown facet
        {{-0.4, 0.1, 0.2}, {-0.8, 0, 0.6}, 1.54},
    };
    for (const Case& c : cases) {
        // The normals face the eye, so the cosine of the incoming ray is negative and goes into
        // the Fresnel function with its sign. Head-on at 2.42 the reflectance is (1.42 / 3.42)
        // squared, about 0.17. The 4.0 is again a squared radius, which puts the points 2 from the
        // centre.
        const FacetReflectionVertex r = ReflectFacetVertex(c.V, c.n, eye, c.eta, 4.0f);
        double d[3] = {c.V[0] - eye[0], c.V[1] - eye[1], c.V[2] - eye[2]};
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double cosine = (d[0] * c.n[0] + d[1] * c.n[1] + d[2] * c.n[2]) / l;
        EXPECT_DOUBLE_EQ(r.alpha, FresnelReflectance(cosine, c.eta));
        EXPECT_GT(r.alpha, 0.0);
        EXPECT_LT(r.alpha, 1.0);
        EXPECT_NEAR(std::sqrt(r.point[0] * r.point[0] + r.point[1] * r.point[1] + r.point[2] * r.point[2]), 2.0,
                    1e-4);
        // The mirror image leaves the facet on the viewer's side.
        const double out[3] = {r.point[0] - c.V[0], r.point[1] - c.V[1], r.point[2] - c.V[2]};
        EXPECT_GT(out[0] * c.n[0] + out[1] * c.n[1] + out[2] * c.n[2], 0.0);
    }
}

TEST(SphereGeometry, PointOutlineForSmallScreenSides)
{
    struct Case {
        int w, h;
        double D, H;
        bool points;
    };
    // The expected answers place the limit between 7.2 and 14.4. The third case has one long side
    // and still needs points.
    const Case cases[] = {
        {512, 512, 500, 50, true},    // 0.5 x 14.4 = 7.2
        {1024, 1024, 500, 50, false}, // 14.4
        {512, 2048, 500, 50, true},   // the smaller side counts
        {1024, 1024, 10, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointOutlineNeeded(c.w, c.h, c.D, c.H), c.points) << c.w << "x" << c.h << " D " << c.D;
}

TEST(SphereRenderer, TheLibraryHandsItOutAsKindThree)
{
    const std::string path = platform::joinPath(platform::programDir(), "Radiel.so");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no " << path;
    // RTLD_NOW resolves all symbols at once, so a missing one fails here with a message from
    // dlerror and not later in a call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using FacadeFn = IRadiel* (*)();
    auto facade = reinterpret_cast<FacadeFn>(dlsym(library, "Radiel"));
    ASSERT_NE(facade, nullptr);
    IETASRenderer3* renderer = facade()->CreateETASRenderer();
    ASSERT_NE(renderer, nullptr);
    // The facade hands out a bare pointer; the test takes its own reference and returns it at the
    // end.
    renderer->AddRef();
    EXPECT_EQ(renderer->GetRendererKind(), 3);
    EXPECT_EQ(renderer->IsIdle(), 1);
    // Any value but null will do: the call has to write null for the check to pass, even though it
    // returns 0.
    IETASParameters* held = reinterpret_cast<IETASParameters*>(1);
    EXPECT_EQ(renderer->GetETASParameters(&held), 0);
    EXPECT_EQ(held, nullptr);
    renderer->Release();
}

TEST_F(SphereTest, PrepareNeedsTheEnvironmentAndTheParameters)
{
    // Paths handed to a renderer that never prepared draw nothing.
    for (int mode = 0; mode <= 4; ++mode)
        sphere->DrawFacetPaths(0, pathsTowardsViewer(), mode, 0);

    EXPECT_EQ(sphere->Prepare(W, W), 2);  // no environment
    EXPECT_EQ(sphere->errorState, 2);
    // The environment is attached before the parameters are taken away, so the second failure can
    // come only from the parameters.
    attachEnvironment();
    sphere->SetETASParameters(nullptr);
    EXPECT_EQ(sphere->Prepare(W, W), 2);
    EXPECT_EQ(sphere->errorState, 2);
    EXPECT_EQ(sphere->IsIdle(), 1);
    // The drawing call returns the error that Prepare left behind. Only the successful Prepare
    // further down sets it back to 0.
    EXPECT_EQ(sphere->DrawEnvironment(), 2);
    sphere->SetETASParameters(&parameters);
    EXPECT_EQ(sphere->Prepare(W, W), 0);
    EXPECT_EQ(sphere->errorState, 0);
    EXPECT_EQ(sphere->GetRendererKind(), 3);
}

TEST_F(SphereTest, ANegativeRadiusDrawsASphereOfRadiusZero)
{
    attachEnvironment();
    parameters.radius = -5;
    ASSERT_EQ(sphere->Prepare(W, W), 0);
    EXPECT_EQ(sphere->radius, 0.0f);
    EXPECT_EQ(sphere->cachedRadius, 0.0f);
    // 72 x 36 quads with four corners of three floats, 31104 numbers. The mesh keeps its full size
    // at radius 0 and all its corners fall on the centre.
    ASSERT_EQ(sphere->spherePositions.size(), size_t(72 * 36 * 4 * 3));
    for (float v : sphere->spherePositions)
        ASSERT_EQ(v, 0.0f);
    // The picture: no disc, only black.
    const std::vector<uint8_t> image = frame(true);
    EXPECT_LT(litPixels(image), 10u);
}

TEST_F(SphereTest, PointOutlineFollowsTheView)
{
    attachEnvironment();
    scene.distance = 500;
    scene.halfHeight = 50;
    ASSERT_EQ(sphere->Prepare(512, 512), 0);
    EXPECT_TRUE(sphere->pointOutline);
    // Half-height over distance is 0.1 in both views, so the angle of view alone doesn't decide;
    // the scale of the scene counts too.
    scene.distance = 10;
    scene.halfHeight = 1;
    ASSERT_EQ(sphere->Prepare(512, 512), 0);
    EXPECT_FALSE(sphere->pointOutline);
}

TEST_F(SphereTest, DisplayListCommands)
{
    attachEnvironment();
    ASSERT_EQ(sphere->Prepare(W, W), 0);
    ASSERT_EQ(sphere->Command(0, 0, 0), 0);
    // Command 12 takes the list, 0 for paths or 1 for rings, and then the action: 0 starts
    // recording, 1 ends it and 2 replays. A wrong list returns 1, a wrong action 2 and an unknown
    // command 1, and none of these touches the error state.
    EXPECT_EQ(sphere->Command(12, 2, 0), 1);
    EXPECT_EQ(sphere->Command(12, 0, 3), 2);
    EXPECT_EQ(sphere->Command(12, 0, -1), 2);
    EXPECT_EQ(sphere->Command(3, 0, 0), 1);
    EXPECT_EQ(sphere->errorState, 0);
    // Replaying what was never recorded.
    EXPECT_EQ(sphere->Command(12, 1, 2), 4);
    EXPECT_EQ(sphere->errorState, 4);
    EXPECT_EQ(sphere->Command(11, 0, 0), 4);
    EXPECT_EQ(sphere->IsIdle(), 1);
    // A new preparation clears it.
    ASSERT_EQ(sphere->Prepare(W, W), 0);
    EXPECT_EQ(sphere->errorState, 0);
}

TEST_F(SphereTest, RingsOnlyForOldParametersOrWhenSwitchedOn)
{
    attachEnvironment();
    // The test draws nothing itself between the start and the end of the ring list, so any lit
    // pixel comes from the renderer. The sphere pass is left out to keep the background black.
    auto ringsFrame = [&] {
        return frame(false, [&] {
            EXPECT_EQ(sphere->Command(12, 1, 0), 0);
            EXPECT_EQ(sphere->Command(12, 1, 1), 0);
        });
    };
    struct Case {
        int32_t version, rings;
        bool drawn, asked;
    };
    // Version 1 gets rings without being asked. Later versions are asked, and only the answer 1
    // switches the rings on: the 2 in the last case draws nothing.
    const Case cases[] = {{1, 0, true, false}, {2, 0, false, true}, {2, 1, true, true}, {3, 2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " rings " << c.rings);
        parameters.version = c.version;
        parameters.rings = c.rings;
        parameters.ringQuestions = 0;
        const std::vector<uint8_t> image = ringsFrame();
        if (c.drawn)
            EXPECT_GT(litPixels(image), 200u);
        else
            EXPECT_EQ(litPixels(image), 0u);
        EXPECT_EQ(parameters.ringQuestions > 0, c.asked);
    }
}

TEST_F(SphereTest, TheSphereByNumbers)
{
    attachEnvironment();
    const std::vector<uint8_t> image = frame(true);
    // The disc of radius 0.9 in a view of half-height 1: 115 pixels.
    const uint8_t* reference = pixel(image, W / 2 + 40, W / 2 + 30);
    EXPECT_GT(reference[0] + reference[1] + reference[2], 60) << "the disc is black";
    int worst = 0;
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < W; ++x) {
            const double r = std::hypot(x + 0.5 - W / 2.0, y + 0.5 - W / 2.0);
            // The disc's edge lies at 0.9 x 128 = 115 pixels, so stopping at 105 keeps clear of
            // the smoothed rim, and starting at 6 keeps clear of the marker in the middle. The
            // reference pixel is 50 from the centre, well between the two.
            if (r > 105 || r < 6)
                continue;
            const uint8_t* p = pixel(image, x, y);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(p[c]) - int(reference[c])));
        }
    // Two steps of 255 leave room for rounding; beyond that the disc must have one colour all
    // over.
    EXPECT_LE(worst, 2);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{W - 1, 0}, std::pair{0, W - 1}, std::pair{W - 1, W - 1}}) {
        const uint8_t* p = pixel(image, x, y);
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
    }
    // The viewer's marker at the centre (B, G, R bytes).
    const uint8_t* centre = pixel(image, W / 2, W / 2);
    EXPECT_GT(centre[2], centre[1]);
    EXPECT_GT(centre[2], centre[0]);
}

TEST_F(SphereTest, ARecordedPathListReplaysTheSameBytes)
{
    attachEnvironment();
    const gemrender::TraceBuffers paths = pathsTowardsViewer();
    const std::vector<uint8_t> plain = frame(true);
    // Commands 5 and 9 enclose the path drawing, in the replay as well. Recording also draws,
    // since this picture has to differ from the plain one.
    const std::vector<uint8_t> recorded = frame(true, [&] {
        EXPECT_EQ(sphere->Command(5, 0, 0), 0);
        EXPECT_EQ(sphere->Command(12, 0, 0), 0);
        sphere->DrawFacetPaths(0, paths, 0, 0);
        EXPECT_EQ(sphere->Command(12, 0, 1), 0);
        EXPECT_EQ(sphere->Command(9, 0, 0), 0);
    });
    // This frame prepares the renderer again, so the list has to survive Prepare. No paths are
    // handed over here; the equal bytes can come only from the list.
    const std::vector<uint8_t> replayed = frame(true, [&] {
        EXPECT_EQ(sphere->Command(5, 0, 0), 0);
        EXPECT_EQ(sphere->Command(12, 0, 2), 0);
        EXPECT_EQ(sphere->Command(9, 0, 0), 0);
    });
    EXPECT_NE(recorded, plain) << "the paths drew nothing";
    EXPECT_EQ(replayed, recorded);
    // The patch lies around the centre: the paths' directions spread by
    // 0.3 / 1.04 of the radius.
    const uint8_t* inside = pixel(recorded, W / 2 + 15, W / 2 + 15);
    const uint8_t* before = pixel(plain, W / 2 + 15, W / 2 + 15);
    EXPECT_GT(inside[0] + inside[1] + inside[2], before[0] + before[1] + before[2]);
}

TEST_F(SphereTest, TheStoneOutlineAndItsReflections)
{
    attachEnvironment();
    const auto cube = CubePolyhedron(0.3);
    // The scene holds a bare pointer to a cube that is local to this test, so it is set back to
    // null after the two frames.
    scene.stone = cube.get();
    parameters.version = 1;  // one-pixel lines
    const std::vector<uint8_t> outline = frame(false, [&] { EXPECT_EQ(sphere->DrawWireframe(), 0); });
    const std::vector<uint8_t> reflections = frame(false, [&] { EXPECT_EQ(sphere->DrawFacetReflections(), 0); });
    scene.stone = nullptr;

    // Cyan lines: no red, and the near square's edges 0.3 from the centre.
    const size_t lines = litPixels(outline);
    EXPECT_GT(lines, 100u);
    // Lines cover little: a tenth of the picture, 6553 pixels, would mean that facets were filled.
    EXPECT_LT(lines, size_t(W) * W / 10);
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(pixel(outline, x, y)[2], 0) << x << "," << y;
    // 0.3 x 128 = 38.4, cut to 38, gives column 166 on the right and its mirror image, column 89,
    // on the left. One lit edge is enough, because a thin line may fall on the neighbouring
    // column.
    const uint8_t* edge = pixel(outline, W / 2 + int(0.3 * W / 2), W / 2);
    const uint8_t* edgeLeft = pixel(outline, W / 2 - int(0.3 * W / 2) - 1, W / 2);
    EXPECT_GT(std::max(edge[1], edgeLeft[1]), 0);

    // The front facet mirrored onto the sphere: a grey patch around the
    // centre, as bright as its reflectance (about 0.17 of white).
    const uint8_t* centre = pixel(reflections, W / 2, W / 2);
    // 0.17 of 255 is about 43, so 20 leaves a wide margin, while the two comparisons below demand
    // a neutral grey.
    EXPECT_GT(centre[0], 20);
    EXPECT_NEAR(centre[0], centre[1], 2);
    EXPECT_NEAR(centre[1], centre[2], 2);
    EXPECT_EQ(pixel(reflections, 5, 5)[0], 0);
}

}  // namespace etas_renderer_test
