/*
 * Renders small frames with stars, bloom and antialiasing switched in different ways and checks
 * which passes ran, what the pixels hold and what a failure answers. The pass observer and the
 * traced streak object write into one vector, so the order of streak draws among the passes can be
 * compared as a list of strings. That vector grows until it is cleared, so a test empties it
 * before the frame it judges.
 */
#include "RendererFixture.h"
#include "radiel/effects/Streak.h"
#include "radiel/renderer/Pipeline.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace post_processing_test {

using namespace radiel;

// A streak object that writes its draws into the caller's trace, and can
// be told to fail or to make a small streak image quickly.
class TracedStreak : public SimpleStreak {
public:
    explicit TracedStreak(std::vector<std::string>* trace) : trace_(trace) {}
    // Noted before the base draws, so "draw" stands ahead of whatever the base then runs.
    void Draw(RenderTargetSet* surface, float exposureValue) override
    {
        trace_->push_back("draw");
        SimpleStreak::Draw(surface, exposureValue);
    }
    // Counts calls, failed ones too, then goes straight to StreakBase. The tests use the count to
    // tell in how many frames the streak status was asked for.
    int32_t Generate() override
    {
        ++generations;
        return StreakBase::Generate();
    }
    bool fail = false;
    int generations = 0;

protected:
    // Replaces the real streak picture with 64 x 64 pixels of 1.0. The picture is complete even
    // when fail is set, so only the returned false reports the failure.
    bool makeStreakImage(const qvl::Image*, qvl::Image& result) override
    {
        result.Create(64, 64, qvl::RGB, qvl::Float, qvl::BottomUp, 1.0);
        for (int y = 0; y < 64; ++y)
            std::fill_n(reinterpret_cast<float*>(result.Row(y)), 3 * 64, 1.0f);
        return !fail;
    }

private:
    std::vector<std::string>* trace_;
};

class PostProcessingTest : public renderer_fixture::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // A skip or fatal failure in the base only returns from the base; without this check the
        // lines below would use a scene and renderer that may not be set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        attachEnvironment();
        IStreakOptions* streakOptions = scene.ex->GetStreakOptions();
        // No occluder to look for.
        streakOptions->SetOccluderEyePath("", false);
        streakOptions->SetOccluderCameraPath("", false);
        renderer->targets.passObserver = [this](const ShaderPass& pass) { trace.push_back(name(pass)); };
    }

    void useTracedStreak()
    {
        // The fixture keeps a reference of its own beside the renderer's pointer, so a test can
        // still read the counters and notice if the renderer swapped its object.
        traced = new TracedStreak(&trace);
        renderer->streak = traced.get();
    }

    // The pass as "key", "copy" or "tone", with the streak-add pass's
    // coefficient.
    std::string name(const ShaderPass& pass) const
    {
        if (!pass.program)
            return "copy";
        if (pass.program == renderer->colourProgram)
            return "tone";
        for (int key = 1; key <= 16; ++key)
            if (renderer->targets.GetProgram(key) == pass.program) {
                std::string text = std::to_string(key);
                for (const UniformValue& u : pass.uniforms)
                    if (std::string(u.Name()) == "ssAACoefficient")
                        text += " x" + std::to_string(int(*u.Floats()));
                // For key 16, coefficient 2, accumulation and target 0 this gives "16 x2 +>0";
                // without the uniform and the flag, key 13 into target 2 gives "13>2".
                return text + (pass.flags & ShaderPass::kAccumulate ? " +" : "") + ">" +
                       std::to_string(pass.outputTarget);
            }
        return "?";
    }

    // A black frame with one pixel of the given value in target 0.
    int brightPixelFrame(int w, int h, int x, int y, float value, std::vector<uint8_t>* image)
    {
        return frame(
            w, h,
            [&] {
                renderer->targets.BindTarget(0);
                // The scissor box limits the clear to a single pixel. It is switched off and the
                // clear colour put back, since later clears in the same context would otherwise be
                // cut to that pixel or painted bright.
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, y, 1, 1);
                glClearColor(value, value, value, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                glDisable(GL_SCISSOR_TEST);
                glClearColor(0, 0, 0, 0);
            },
            image, nullptr, false);
    }

    // The lines of said about the streak files.
    static std::string streakLines(const std::string& said)
    {
        std::string kept;
        size_t start = 0;
        while (start < said.size()) {
            // find answers npos on a last line without a newline; min turns that into the end of
            // the text, and start then passes the end and stops the loop.
            const size_t end = std::min(said.find('\n', start), said.size());
            const std::string line = said.substr(start, end - start);
            if (line.find("streak files") != std::string::npos)
                kept += line + "\n";
            start = end + 1;
        }
        return kept;
    }

    std::vector<std::string> trace;
    qvl::SmartPtr<TracedStreak> traced;
};

TEST_F(PostProcessingTest, ChainsWithAndWithoutStreaks)
{
    useTracedStreak();
    struct Case {
        bool stars;
        int starsQuality;
        bool bloom, antialiasing;
        int quality;
        std::vector<std::string> passes;
    };
    // With stars the first pass appears twice, because pass 16 adds light to target 0 after the
    // first copy was taken. The coefficient is 1 with antialiasing off and 2 with it on. Pass 14
    // follows tone at antialiasing quality 0 and 2 but not 1, and bloom puts 1, 2, 3 and 12 where
    // copy and 13 stand otherwise.
    const std::vector<Case> cases = {
        {true, 0, false, false, 0, {"copy", "draw", "16 x1 +>0", "copy", "13>2", "tone"}},
        {true, 1, false, true, 1, {"copy", "draw", "16 x2 +>0", "copy", "13>2", "tone"}},
        {true, 0, false, true, 2, {"copy", "draw", "16 x2 +>0", "copy", "13>2", "tone", "14>2"}},
        {true, 0, true, false, 0, {"1>1", "draw", "16 x1 +>0", "1>1", "2>2", "3>1", "12>2", "tone"}},
        {false, 0, false, false, 0, {"copy", "13>2", "tone"}},
        {false, 1, true, true, 0, {"1>1", "2>2", "3>1", "12>2", "tone", "14>2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stars " << c.stars << " quality " << c.starsQuality << " bloom " << c.bloom
                                        << " antialiasing " << c.antialiasing << " " << c.quality);
        rendering()->SetIsStarsOn(c.stars);
        rendering()->SetStarsQuality(uint32_t(c.starsQuality));
        rendering()->SetIsBloomOn(c.bloom);
        rendering()->SetIsAntialiasingOn(c.antialiasing);
        rendering()->SetAntialiasingQuality(uint32_t(c.quality));
        trace.clear();
        std::vector<uint8_t> image;
        ASSERT_EQ(frame(8, 6, nullptr, &image), 0);
        EXPECT_EQ(trace, c.passes);
    }
    // Prepare made no second streak object, and the status was checked
    // only in frames with stars.
    EXPECT_EQ(renderer->streak.get(), traced.get());
    EXPECT_EQ(traced->generations, 4);
    EXPECT_NE(traced->texture, 0u);
}

// Rendering options of another implementation may answer a stars quality
// of 2, which our own setter never keeps.
class QualityTwoOptions : public RenderingOptionsImpl {
public:
    using RenderingOptionsImpl::RenderingOptionsImpl;
    int32_t GetStarsQuality() override { return 2; }
};

class QualityTwoExData : public HDRExDataImpl {
public:
    explicit QualityTwoExData(IHDRData* owner) : HDRExDataImpl(owner), options(new QualityTwoOptions(owner)) {}
    IRenderingOptions5* GetRenderingOptions() override { return options.get(); }
    qvl::SmartPtr<QualityTwoOptions> options;
};

TEST_F(PostProcessingTest, StarsQualityTwoDrawsNoStreaksAndChecksNothing)
{
    auto* ex = new QualityTwoExData(&scene);
    // The new object is counted before the old one is released, and the scene takes over that
    // reference. The occluder paths are cleared again because SetUp did so on the old object's
    // streak options.
    ex->AddRef();
    scene.ex->Release();
    scene.ex = ex;
    ex->GetStreakOptions()->SetOccluderEyePath("", false);
    ex->GetStreakOptions()->SetOccluderCameraPath("", false);
    rendering()->SetIsBloomOn(false);
    rendering()->SetIsAntialiasingOn(false);
    rendering()->SetIsStarsOn(true);
    ASSERT_EQ(rendering()->GetStarsQuality(), 2);
    useTracedStreak();
    traced->fail = true;  // a status check would fail the frame
    trace.clear();
    testing::internal::CaptureStderr();
    std::vector<uint8_t> image;
    EXPECT_EQ(frame(8, 6, nullptr, &image), 0);
    EXPECT_EQ(streakLines(testing::internal::GetCapturedStderr()), "");
    EXPECT_EQ(trace, (std::vector<std::string>{"copy", "13>2", "tone"}));
    EXPECT_EQ(traced->generations, 0);
}

TEST_F(PostProcessingTest, OneBrightPixelGrowsAStar)
{
    IStreakOptions* streakOptions = scene.ex->GetStreakOptions();
    streakOptions->SetEyeOn(true);
    streakOptions->SetClusterSize(1);
    // The pixel is off the centre in both directions: mirrored it would be at 31 or 33, so a
    // flipped picture fails the check of the pixel's own level when stars are off.
    const int w = 64, h = 64, x0 = 32, y0 = 30;
    auto lightAround = [&](bool stars) {
        rendering()->SetIsStarsOn(stars);
        std::vector<uint8_t> image;
        EXPECT_EQ(brightPixelFrame(w, h, x0, y0, 50, &image), 0);
        const size_t row = rowBytes(w);
        auto level = [&](int x, int y) {
            const uint8_t* p = &image[row * size_t(y) + 3 * size_t(x)];
            return int(p[0]) + p[1] + p[2];
        };
        EXPECT_GT(level(x0, y0), 0);
        if (stars) {
            // A star centred on the pixel, not a wash of light: it fades
            // away from it in every direction.
            EXPECT_GT(level(x0 + 5, y0), level(x0 + 20, y0));
            EXPECT_GT(level(x0 - 5, y0), level(x0 - 20, y0));
            EXPECT_GT(level(x0, y0 + 5), level(x0, y0 + 20));
            EXPECT_GT(level(x0, y0 - 5), level(x0, y0 - 20));
        }
        // The most light 5 to 20 pixels away in each direction.
        std::vector<int> most(4, 0);
        for (int d = 5; d <= 20; ++d) {
            most[0] = std::max(most[0], level(x0 + d, y0));
            most[1] = std::max(most[1], level(x0 - d, y0));
            most[2] = std::max(most[2], level(x0, y0 + d));
            most[3] = std::max(most[3], level(x0, y0 - d));
        }
        return most;
    };
    for (int light : lightAround(true))
        EXPECT_GT(light, 0);
    ASSERT_NE(renderer->streak.get(), nullptr);
    EXPECT_EQ(renderer->streak->spots.size(), 1u);
    // With stars off the same pixel must leave its surroundings at exactly 0, so the light found
    // above came from the streaks and from no other pass.
    for (int light : lightAround(false))
        EXPECT_EQ(light, 0);
}

TEST_F(PostProcessingTest, AFailingStreakIsShownOnceAndFailsTheFrame)
{
    useTracedStreak();
    traced->fail = true;
    rendering()->SetIsStarsOn(true);
    const std::string text = "The program failed to process streak files";
    testing::internal::CaptureStderr();
    std::vector<uint8_t> image;
    EXPECT_EQ(frame(8, 6, nullptr, &image), 2);
    // The frame is unfinished: a second read-back fails too.
    renderer->SetHDRData(&scene);
    EXPECT_EQ(renderer->ReadImage(0, image.data()), 2);
    renderer->SetHDRData(nullptr);
    // The next frame fails again, told in the log only.
    trace.clear();
    EXPECT_EQ(frame(8, 6, nullptr, &image), 2);
    EXPECT_EQ(trace, std::vector<std::string>{"copy"});  // no tone mapping
    std::string said = streakLines(testing::internal::GetCapturedStderr());
    // Two frames failed but the lines differ: the first is the box, the second the plain log. The
    // direct read-back between them adds no line.
    EXPECT_EQ(said, "Radiel: Streak Generator Error: " + text + "\nRadiel: " + text + "\n");

    // Once generation succeeds the frame is whole; a later failure shows
    // the box again.
    traced->fail = false;
    EXPECT_EQ(frame(8, 6, nullptr, &image), 0);
    scene.ex->GetStreakOptions()->SetRadius(50);
    traced->fail = true;
    testing::internal::CaptureStderr();
    // The fail flag is read only while a streak picture is made, so this failure shows that the
    // picture was made again after the radius changed.
    EXPECT_EQ(frame(8, 6, nullptr, &image), 2);
    said = streakLines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(said, "Radiel: Streak Generator Error: " + text + "\n");
}

}  // namespace post_processing_test
