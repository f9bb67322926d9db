/*
 * Checks how a brightness sampler turns a background photo into a per-pixel threshold, and how
 * correct() rescales that background by comparing it with a newer photo. The images are uniform or
 * split into flat regions, so each expected factor is a plain ratio of grey values. The brightness
 * factor outlives a single sampler, so the fixture resets it around each test. The tests own both
 * images and the returned sampler, while the sampler only refers to its background.
 */
#include "Marking/process/BrightnessSampler.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "optimise/TerminalCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace brightness_sampler_test {

// Pixels are one byte each, so value must lie in 0 to 255. A non-positive size skips the fill,
// which lets a test build an empty image.
std::unique_ptr<PHOTO_IMAGE> Flat(int w, int h, int value)
{
    auto image = std::make_unique<PHOTO_IMAGE>();
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(image->resize(w, h));
    if (w > 0 && h > 0)
        std::memset(image->getPixels(), value, static_cast<size_t>(w) * h);
    return image;
}

class BrightnessSamplerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetZoomSystem(nullptr);  // no zoom: level 0, pixel offset 0, correction on
        SetBrightnessFactor(1.0);
    }
    // Without this, a factor such as 0.9 left by one test would become the starting factor of
    // samplers made elsewhere in the same run.
    void TearDown() override { SetBrightnessFactor(1.0); }
};

TEST_F(BrightnessSamplerTest, PhotoEqualToBackgroundKeepsFactorOne)
{
    auto background = Flat(200, 200, 200);
    auto photo = Flat(200, 200, 200);
    std::unique_ptr<BRIGHTNESS_SAMPLER> s(MakeBrightnessSampler(background.get(), 100, 5, 0, 0, 0));
    s->correct(photo.get());
    EXPECT_DOUBLE_EQ(s->brightnessFactor, 1.0);
    EXPECT_EQ(s->threshold(50, 50), 100 + 5);
}

TEST_F(BrightnessSamplerTest, DarkerPhotoScalesTheBackground)
{
    auto background = Flat(200, 200, 200);
    auto photo = Flat(200, 200, 180);
    {
        // Centred on the background's centre less its half size: no shift.
        std::unique_ptr<BRIGHTNESS_SAMPLER> s(MakeBrightnessSampler(background.get(), 100, 7, -100, -100, 0));
        EXPECT_EQ(s->shiftX, 0);
        EXPECT_EQ(s->shiftY, 0);
        s->correct(photo.get());
        // 180 / 200 = 0.9, so the background reads as 200 * 0.9 = 180, and level 100 puts the
        // threshold at half of that, 90, before the offset.
        EXPECT_NEAR(s->brightnessFactor, 0.9, 1e-12);
        EXPECT_EQ(s->backgroundValue(10, 10), 180);
        EXPECT_EQ(s->threshold(10, 10), 90 + 7);
        // Outside the background: level / 2 + offset.
        EXPECT_EQ(s->threshold(-1, 10), 50 + 7);
        // Rows run from 0 to 199, so 200 is the first one outside.
        EXPECT_EQ(s->threshold(10, 200), 50 + 7);
    }
    // The next sampler starts from the last factor.
    std::unique_ptr<BRIGHTNESS_SAMPLER> next(MakeBrightnessSampler(background.get(), 100, 0, 0, 0, 0));
    // The shift is the position plus half the background size: 0 + 100 here, -100 + 100 = 0 above.
    EXPECT_EQ(next->shiftX, 100);
    EXPECT_NEAR(next->brightnessFactor, 0.9, 1e-12);
}

TEST_F(BrightnessSamplerTest, TinyBackgroundCancelsWithCountZero)
{
    // One narrow and one flat background, so each dimension is shown to be enough on its own to
    // leave no sample points.
    for (const auto& size : {std::pair<int, int>{10, 200}, {200, 10}}) {
        auto background = Flat(size.first, size.second, 200);
        auto photo = Flat(200, 200, 180);
        // Must exist before correct() runs, since it collects the message printed there.
        polytest::TerminalCapture terminal;
        std::unique_ptr<BRIGHTNESS_SAMPLER> s(MakeBrightnessSampler(background.get(), 100, 0, 0, 0, 0));
        s->correct(photo.get());
        EXPECT_DOUBLE_EQ(s->brightnessFactor, 1.0);
        EXPECT_NE(terminal.received.find(
                      "Background brightness correction cancelled due to number of active point are 0 (less then 50)"),
                  std::string::npos)
            << terminal.received;
    }
}

TEST_F(BrightnessSamplerTest, DarkBackgroundAndStonePixelsAreLeftOut)
{
    // Left half of the background below 34; in the right half a stone
    // (darker than half the background) covers the upper rows.
    auto background = Flat(400, 400, 200);
    auto photo = Flat(400, 400, 160);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            // If these pixels counted, their ratio of 160 / 30 would pull the factor far above
            // 0.8.
            if (x < 200)
                background->getPixels()[y * 400 + x] = 30;
            // 20 is below half of 200, so only the lower right quarter remains to be sampled.
            if (x >= 200 && y < 200)
                photo->getPixels()[y * 400 + x] = 20;
        }
    std::unique_ptr<BRIGHTNESS_SAMPLER> s(MakeBrightnessSampler(background.get(), 100, 0, 0, 0, 0));
    s->correct(photo.get());
    EXPECT_NEAR(s->brightnessFactor, 0.8, 1e-12);  // only 160 / 200 counts
}

TEST_F(BrightnessSamplerTest, DeletedBackgroundAndOtherPhotosChangeNothing)
{
    auto background = Flat(200, 200, 200);
    auto other = Flat(200, 200, 180);
    std::unique_ptr<BRIGHTNESS_SAMPLER> s(MakeBrightnessSampler(background.get(), 80, 1, 0, 0, 0));
    s->correct(nullptr);
    EXPECT_DOUBLE_EQ(s->brightnessFactor, 1.0);
    // The sampler outlives its background here. A live one would give 180 / 200 = 0.9, but the
    // factor stays 1.0 and the threshold falls back to 80 / 2 + 1.
    background.reset();
    s->correct(other.get());
    EXPECT_DOUBLE_EQ(s->brightnessFactor, 1.0);
    EXPECT_EQ(s->threshold(5, 5), 40 + 1);
    // An empty background is dropped at construction.
    auto empty = Flat(0, 0, 0);
    std::unique_ptr<BRIGHTNESS_SAMPLER> e(MakeBrightnessSampler(empty.get(), 60, 0, 0, 0, 0));
    EXPECT_EQ(e->backgroundRef, nullptr);
    EXPECT_EQ(e->threshold(0, 0), 30);
    // No marking panel, no panel sampler.
    EXPECT_EQ(MakeMarkingPanelBrightnessSampler(0, 0), nullptr);
}

TEST_F(BrightnessSamplerTest, ZoomValuesJoinOffsetPixelOffsetAndSwitch)
{
    CreateZoomSystem();
    ASSERT_TRUE(SetZoomRecordValue(12.0, 7));
    ASSERT_TRUE(SetZoomValueDouble(0.25, 96));
    auto background = Flat(200, 200, 200);
    std::unique_ptr<BRIGHTNESS_SAMPLER> s(MakeBrightnessSampler(background.get(), 100, 3, 0, 0, 0.5));
    // The zoom values add to the arguments: 3 + 12 = 15 for the offset, and 0.5 + 0.25 = 0.75 for
    // the weight.
    EXPECT_EQ(s->offset, 15);
    EXPECT_DOUBLE_EQ(s->gradientWeight(), 0.75);
    EXPECT_EQ(s->correctionOn, 1);
    SetZoomSystem(nullptr);
}

}  // namespace brightness_sampler_test
