/*
 * Runs caustics frames through the diamond renderer, with a cube, a sheet of paper and a sky with
 * one bright spot, and checks the light on the paper. The fixture sets up the scene, and
 * causticsFrame issues the commands in order, leaving target 0 before and after, and target 1, in
 * members that the tests compare. Ray records have to arrive between command 5, which empties the
 * bins, and command 9, which finishes the light. Other checks look directly at the sub-renderer's
 * bins and paper geometry or at the sequence of shader passes.
 */
#include "RendererFixture.h"
#include "radiel/IEnvironment.h"
#include "radiel/renderer/CausticsGeometry.h"
#include "radiel/renderer/Optics.h"
#include "radiel/renderer/Pipeline.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace caustics_frame_test {

using namespace radiel;

class CausticsFrameTest : public renderer_fixture::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The base SetUp returns normally after a skip, so scene.ex may still be null here.
        if (IsSkipped() || HasFatalFailure())
            return;
        lightAt(kAbove);
        cube = CubePolyhedron(0.5);
        scene.stone = cube.get();
        scene.ex->GetPaperOptions()->SetShowPaper(true);
    }
    void TearDown() override
    {
        // The scene merely borrows the cube, so the pointer is cleared before the base class takes
        // the scene and renderer apart.
        scene.stone = nullptr;
        RendererTest::TearDown();
    }

    // Panorama rows of the light: high above the stone, or far beyond the
    // paper.
    static constexpr int kAbove = 4;
    // The panorama is 64 wide and so has 32 rows, top first: row 4 lies in the upper half and row
    // 28 in the lower.
    static constexpr int kBeyond = 28;

    // An even sky with one small bright spot at row: the light.
    void lightAt(int row)
    {
        // The row is part of the name, so the two lights get separate files, spot4.hdr and
        // spot28.hdr.
        const std::string name = "spot" + std::to_string(row) + ".hdr";
        qvl::SmartPtr<EnvironmentImpl> env =
            environmentOn(panoramaFile(dir, name.c_str(), 64, 0.3f, 0.5f, 0.8f, row, 10));
        env->Options()->SetAutoCubeMapSize(false);
        env->Options()->SetCubeMapSize(16);
        scene.SetEnvironment(env.get());
        env->SetIlluminationSource(&source);
    }

    std::vector<float> target(int index)
    {
        // Sized from the target itself, because a target need not have the size of the frame.
        std::vector<float> pixels(size_t(renderer->targets.TargetWidth(index)) *
                                  size_t(renderer->targets.TargetHeight(index)) * 3);
        renderer->targets.ReadPixelsFloat(pixels.data(), index);
        return pixels;
    }
    std::vector<float> alphaOf1()
    {
        // Four floats per pixel, unlike target(): the fourth channel is the share of the
        // surrounding light that reaches the paper.
        std::vector<float> pixels(size_t(w) * size_t(h) * 4);
        renderer->targets.BindTarget(1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }

    // A caustics frame: the paper drawn, then shadow and reflections, the
    // records, and the finishing. before: target 0 after the environment
    // pass; after: target 0 and target 1 (RGBA) after the finishing.
    void causticsFrame(const std::function<void()>& records)
    {
        renderer->SetHDRData(&scene);
        ASSERT_EQ(renderer->Prepare(w, h), 0);
        ASSERT_EQ(renderer->Command(0, 0, 0), 0);
        ASSERT_EQ(renderer->DrawEnvironment(), 0);
        before = target(0);
        ASSERT_EQ(renderer->Command(1, 0, 0), 0);
        ASSERT_EQ(renderer->Command(5, 0, 0), 0);
        ASSERT_EQ(renderer->DrawSurface(), 0);
        // An empty function gives a frame without rays, which serves as the reference for the
        // paper's own light.
        if (records)
            records();
        ASSERT_EQ(renderer->Command(9, 0, 0), 0);
        // Read before commands 4 and 11, so later work on the targets cannot affect the
        // comparison.
        after = target(0);
        caustics = alphaOf1();
        ASSERT_EQ(renderer->Command(4, 0, 0), 0);
        ASSERT_EQ(renderer->Command(11, 0, 0), 0);
        renderer->SetHDRData(nullptr);
    }

    const int w = 32, h = 32;
    std::unique_ptr<gemrender::POLYHEDRON> cube;
    // Results are handed over in members because the ASSERT macros need a function that returns
    // void. before and after hold three floats per pixel, caustics four, and the next frame
    // overwrites them.
    std::vector<float> before, after, caustics;
};

TEST_F(CausticsFrameTest, ThePaperTakesTheFinishedLight)
{
    for (int row : {kBeyond, kAbove}) {
        SCOPED_TRACE(row == kBeyond ? "light beyond the paper" : "light above");
        lightAt(row);
        causticsFrame(nullptr);
        double sky[3] = {1, 1, 1};
        scene.GetEnvironment()->GetSkyIrradiance(sky);
        // Tested on its own so that a NaN is reported as one and not as a mismatch with the
        // formula.
        for (float v : after)
            ASSERT_FALSE(std::isnan(v));
        for (float v : caustics)
            ASSERT_FALSE(std::isnan(v));
        // Each pixel of the paper becomes p (t + t.a C); the stone's
        // silhouette (black) and the sky beside the paper stay.
        int onPaper = 0, shaded = 0;
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            const float* t = &caustics[i * 4];
            bool same = true, formula = true;
            for (int c = 0; c < 3; ++c) {
                const double p = before[i * 3 + size_t(c)];
                const double got = after[i * 3 + size_t(c)];
                // With p = 0.4, t = 0.1, t.a = 0.5 and C = 0.6 the paper becomes 0.4 * (0.1 + 0.3)
                // = 0.16.
                const double expected = p * (t[c] + t[3] * sky[c]);
                same = same && got == p;
                // The tolerance is two 8-bit steps, about 0.008, up to an expected value of 1 and
                // grows in proportion above it.
                formula = formula && std::fabs(got - expected) <= 2.0 / 255 * std::max(1.0, expected);
            }
            EXPECT_TRUE(same || formula) << i;
            // A pixel that satisfies the formula without changing, such as a black one, says
            // nothing about the paper and is not counted.
            onPaper += formula && !same;
            shaded += t[3] < 0.5f;
        }
        // Unchanged pixels pass the loop as well, so at least a quarter of the 1024 pixels must
        // really have changed.
        EXPECT_GT(onPaper, w * h / 4);
        // Only a light above the paper casts the stone's shadow on it.
        if (row == kBeyond)
            EXPECT_EQ(shaded, 0);
        else
            EXPECT_GT(shaded, 0);
    }
}

TEST_F(CausticsFrameTest, RedRaysRaiseRedWhereTheyLand)
{
    std::vector<float> plain;
    causticsFrame(nullptr);
    // A copy, since the second frame overwrites after.
    plain = after;
    CDiamondHDRSubRendererCaustics* sub = renderer->causticsSubRenderer.get();
    DEVORU landing(0, 0, 0);
    // The record is built while the frame is under way, because its corners are derived from the
    // paper geometry of the sub-renderer.
    causticsFrame([&] {
        // Rays straight down onto the paper's centre in the beam frame.
        const PaperGeometry& paper = sub->paper;
        ASSERT_TRUE(paper.valid);
        const DEVORU N = paper.normal;
        const DEVORU centre = paper.height * N;
        // An axis nearly parallel to N would leave almost nothing after the projection and make
        // the division useless. For N = (0, 0, 1) the choice is x, giving e1 = x and e2 = y.
        DEVORU e1 = std::fabs(N.x) < 0.9 ? DEVORU(1, 0, 0) : DEVORU(0, 1, 0);
        e1 = e1 - N * (e1 | N);
        e1 = e1 / abs(e1);
        const DEVORU e2 = N & e1;
        gemrender::TraceBuffers record;
        record.deliveredCount = 4;
        record.filled = 1;
        // Beside the stone, where the camera sees the paper.
        const DEVORU start = centre + N * 0.5 + e1 * 0.75;
        landing = centre + e1 * 0.75;
        const double s = 0.1;
        // A square of side 0.2 around start, its corners in order round the edge. With parallel
        // directions along -N it lands at the same size around landing.
        record.nearCorners = {{start - e1 * s - e2 * s, start + e1 * s - e2 * s, start + e1 * s + e2 * s,
                               start - e1 * s + e2 * s}};
        record.exitDirections = {std::vector<DEVORU>(4, -N)};
        record.exitFlags = {1};
        record.exitWeights = {2000};
        renderer->DrawFacetPaths(7, record, 1, 2);
    });
    float most = 0;
    size_t at = 0;
    for (size_t i = 0; i < after.size(); i += 3) {
        // The gain is relative to the red of the plain frame; the floor avoids a division by zero
        // on black pixels.
        const float gain = (after[i] - plain[i]) / std::max(plain[i], 1e-6f);
        if (gain > most) {
            most = gain;
            at = i / 3;
        }
    }
    EXPECT_GT(most, 0.5f);  // relative to the paper's own light
    // The most light where the rays land as the camera sees it, and mostly
    // red: the other channels gain only the surrounding light that the
    // polygon's defocus amount lets through where it covers the shadow.
    const int x0 = int(at % size_t(w)), y0 = int(at / size_t(w));
    const double beam[3] = {landing.x, landing.y, landing.z};
    double world[3], eye[3], frustum[6];
    // Follows the landing point from the beam frame through the world into the camera's frame.
    TransformPoint4(sub->beamToWorld, beam, world);
    TransformPoint4(renderer->cameraMatrix, world, eye);
    renderer->Geometry().Perspective(w, h, 0, frustum);
    // The camera looks along -z, so -eye[2] is the depth, and frustum[1] is the half-width at
    // depth 1. A quotient of 0.5 maps to (0.5 + 1) * 16 = pixel 24.
    const double px = (eye[0] / -eye[2] / frustum[1] + 1) * w / 2;
    const double py = (eye[1] / -eye[2] / frustum[3] + 1) * h / 2;
    // Adding 0.5 compares pixel centres; three pixels of slack allow for the spread of the light.
    EXPECT_NEAR(x0 + 0.5, px, 3.0);
    EXPECT_NEAR(y0 + 0.5, py, 3.0);
    const float greenGain = (after[at * 3 + 1] - plain[at * 3 + 1]) / std::max(plain[at * 3 + 1], 1e-6f);
    // The absolute value also catches a green loss, not just a gain.
    EXPECT_LT(std::fabs(greenGain), 0.25f * most);
    // Nothing far beyond where it landed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::abs(x - x0) > 12 || std::abs(y - y0) > 12) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
                EXPECT_NEAR(after[i], plain[i], 1e-3f + 1e-3f * plain[i]) << x << "," << y;
            }
}

TEST_F(CausticsFrameTest, FinishingPassesFollowTheBlurSwitch)
{
    std::vector<std::string> trace;
    // Finds the key by comparing program handles, so trace lists keys in drawing order. A pass
    // with the IsBlurOn uniform also shows its value, as in "11=1".
    renderer->targets.passObserver = [&](const ShaderPass& pass) {
        for (int key = 1; key <= 16; ++key)
            if (pass.program && renderer->targets.GetProgram(key) == pass.program) {
                std::string text = std::to_string(key);
                for (const UniformValue& u : pass.uniforms)
                    if (std::string(u.Name()) == "IsBlurOn")
                        text += "=" + std::to_string(int(*u.Floats()));
                trace.push_back(text);
            }
    };
    ICausticsOptions* options = scene.ex->GetCausticsOptions();
    for (bool blur : {false, true}) {
        options->SetBlur(blur);
        // The observer stays installed for both runs, so the trace of the first must not leak into
        // the second.
        trace.clear();
        causticsFrame(nullptr);
        const std::vector<std::string> expected =
            blur ? std::vector<std::string>{"8", "9", "10", "11=1", "6", "7", "4", "5"}
                 : std::vector<std::string>{"8", "9", "10", "11=0"};
        // The frame's own post-processing passes come after these.
        ASSERT_GE(trace.size(), expected.size());
        // Compares just the beginning of the trace; the size check above keeps the end iterator
        // within it.
        EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + ptrdiff_t(expected.size())), expected)
            << "blur " << blur;
    }
    // The observer refers to trace, a local of this test, and the renderer outlives it.
    renderer->targets.passObserver = nullptr;
}

TEST_F(CausticsFrameTest, BeginningTwiceEmptiesTheBins)
{
    // The commands are issued by hand because a second command 5 has to come after the record,
    // which causticsFrame does not offer.
    renderer->SetHDRData(&scene);
    ASSERT_EQ(renderer->Prepare(w, h), 0);
    ASSERT_EQ(renderer->Command(0, 0, 0), 0);
    ASSERT_EQ(renderer->Command(1, 0, 0), 0);
    ASSERT_EQ(renderer->Command(5, 0, 0), 0);
    CDiamondHDRSubRendererCaustics* sub = renderer->causticsSubRenderer.get();
    ASSERT_TRUE(sub->paper.valid);
    const DEVORU N = sub->paper.normal;
    const DEVORU start = sub->paper.height * N + N * 0.5;
    gemrender::TraceBuffers record;
    record.deliveredCount = 3;
    record.filled = 1;
    DEVORU e1 = std::fabs(N.x) < 0.9 ? DEVORU(1, 0, 0) : DEVORU(0, 1, 0);
    // Not normalised here: its length is above 0.43 for a unit N, which is enough for a triangle
    // with some area.
    e1 = e1 - N * (e1 | N);
    record.nearCorners = {{start, start + e1 * 0.1, start + (N & e1) * 0.1}};
    record.exitDirections = {std::vector<DEVORU>(3, -N)};
    record.exitFlags = {1};
    record.exitWeights = {1};
    renderer->DrawFacetPaths(3, record, 1, 1);
    // Proves that the record reached its bin; otherwise the empty bins below would show nothing.
    EXPECT_TRUE(sub->bins.channel[1].filled);
    ASSERT_EQ(renderer->Command(5, 0, 0), 0);
    EXPECT_FALSE(sub->bins.channel[1].filled);
    EXPECT_TRUE(sub->bins.channel[1].paper.empty());
    EXPECT_EQ(sub->bins.group, -1);
    ASSERT_EQ(renderer->Command(9, 0, 0), 0);
    ASSERT_EQ(renderer->Command(11, 0, 0), 0);
    renderer->SetHDRData(nullptr);
}

TEST_F(CausticsFrameTest, APaperThroughTheStonesCentreTakesNoCaustics)
{
    // The sheet at height 0 passes through the frame the beams come in.
    IPaperOptions* paperOptions = scene.ex->GetPaperOptions();
    // With automatic distance switched off, the zero set next is what places the sheet.
    paperOptions->SetAutoDistance(false);
    paperOptions->SetDistance(0);
    CDiamondHDRSubRendererCaustics* sub = renderer->causticsSubRenderer.get();
    testing::internal::CaptureStderr();
    // Two frames, so that the check at the end can tell a message given once from one repeated per
    // frame.
    for (int frame = 0; frame < 2; ++frame) {
        causticsFrame([&] {
            EXPECT_FALSE(sub->paper.valid);
            gemrender::TraceBuffers record;
            record.deliveredCount = 3;
            record.filled = 1;
            // Fixed coordinates, as an invalid paper offers no normal or height to derive them
            // from.
            record.nearCorners = {{DEVORU(0, 0, 0.6), DEVORU(0.1, 0, 0.6), DEVORU(0, 0.1, 0.6)}};
            record.exitDirections = {std::vector<DEVORU>(3, DEVORU(0, 0, -1))};
            record.exitFlags = {1};
            record.exitWeights = {100};
            // The two calls aim at different bins, channel[2] and spectral[3], and both must turn
            // the record away.
            renderer->DrawFacetPaths(1, record, 1, 2);
            renderer->DrawFacetPaths(1, record, 2, 3);
            EXPECT_FALSE(sub->bins.channel[2].filled);
            EXPECT_FALSE(sub->bins.spectral[3].filled);
        });
        // No light, no shadow: the finished image is empty light with the
        // full weight of the surrounding light.
        for (size_t i = 0; i < caustics.size(); i += 4) {
            ASSERT_EQ(caustics[i], 0.0f) << i / 4;
            ASSERT_EQ(caustics[i + 1], 0.0f) << i / 4;
            ASSERT_EQ(caustics[i + 2], 0.0f) << i / 4;
            // Put into the paper's formula, p (t + t.a C) with t = 0 and t.a = 1, this leaves p C.
            ASSERT_EQ(caustics[i + 3], 1.0f) << i / 4;
        }
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "the paper plane passes through";
    // Needed before the next check, where a missing message would make both searches return npos
    // and compare equal.
    ASSERT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
}

TEST_F(CausticsFrameTest, TheStonesShadowDarkensThePaper)
{
    causticsFrame(nullptr);
    // The paper's light kept per pixel: lowest in the shadow, where the
    // surrounding light is held back.
    std::vector<double> kept;
    // Leaves out pixels too dark to divide by and unchanged ones, which are not lit paper. Green
    // stands in for the three channels.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        if (before[i * 3 + 1] > 1e-4f && after[i * 3 + 1] != before[i * 3 + 1])
            kept.push_back(after[i * 3 + 1] / before[i * 3 + 1]);
    // With too few pixels the median would not describe the paper.
    ASSERT_GT(kept.size(), size_t(w * h / 4));
    std::sort(kept.begin(), kept.end());
    // The median represents unshadowed paper as long as the shadow covers less than half of the
    // collected pixels; the darkest pixel must keep less than half of that.
    const double median = kept[kept.size() / 2];
    EXPECT_LT(kept.front(), 0.5 * median);
}

}  // namespace caustics_frame_test
