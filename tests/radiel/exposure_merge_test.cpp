/*
 * Tests the engine that merges several exposures of one scene into a radiance image. Prepare fixes
 * the picture size, then Merge takes exposure times, photographs and an output image in matching
 * order, and can be called repeatedly. A sample's radiance is its byte value divided by the
 * exposure time, averaged with weights that depend on the byte. The helpers build evenly filled
 * photographs and float outputs, so that expected results can be worked out by hand. Other tests
 * cover refused input, row order, channel order and sample types.
 */
#include "radiel/effects/ExposureMerge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using radiel::ExposureMergeEngine;

namespace exposure_merge_test {

// Sets every byte of each stored row to the same value, so all channels are equal whatever the
// format. Tests that need differing rows or channels write over it afterwards.
qvl::SmartPtr<qvl::Image> filled(int32_t w, int32_t h, uint8_t value, int32_t format = qvl::RGB,
                                 int32_t order = qvl::BottomUp)
{
    qvl::SmartPtr<qvl::Image> image(new qvl::SimpleImage());
    image->Create(w, h, format, qvl::UInt8, order, 2.2);
    for (int32_t y = 0; y < h; ++y)
        std::memset(image->Row(y), value, size_t(image->GetRowBytes()));
    return image;
}

qvl::SmartPtr<qvl::Image> floatOutput(int32_t w, int32_t h, int32_t order = qvl::BottomUp, int32_t format = qvl::RGB)
{
    qvl::SmartPtr<qvl::Image> image(new qvl::SimpleImage());
    image->Create(w, h, format, qvl::Float, order, 2.2);
    return image;
}

// The index counts samples, not pixels: in a three-channel row, channel c of pixel x is at 3 * x +
// c. Use it only on images of type Float.
float sampleAt(const qvl::Image& image, int32_t row, int32_t index)
{
    return reinterpret_cast<const float*>(image.Row(row))[index];
}

// The result borrows the pictures, so the smart pointers passed in must outlive it.
std::vector<const qvl::Image*> raw(const std::vector<qvl::SmartPtr<qvl::Image>>& images)
{
    std::vector<const qvl::Image*> out;
    for (const auto& i : images)
        out.push_back(i.get());
    return out;
}

}  // namespace exposure_merge_test

using namespace exposure_merge_test;

// Black and saturated bytes say nothing reliable about the light, so both ends weigh 0, and the
// two middle values share the peak of 255.
TEST(ExposureMerge, WeightTableIsABellOverTheByteRange)
{
    EXPECT_EQ(ExposureMergeEngine::Weight(0), 0);
    EXPECT_EQ(ExposureMergeEngine::Weight(255), 0);
    EXPECT_EQ(ExposureMergeEngine::Weight(127), 255);
    EXPECT_EQ(ExposureMergeEngine::Weight(128), 255);
    EXPECT_LT(ExposureMergeEngine::Weight(30), ExposureMergeEngine::Weight(60));
}

TEST(ExposureMerge, SamplesAreWeightedRadiancesOrFixedWhereNoShotCounts)
{
    // Taken from the engine itself, so the weighted mean case does not depend on the exact shape
    // of the table.
    const double w100 = ExposureMergeEngine::Weight(100), w200 = ExposureMergeEngine::Weight(200);
    // For a single usable shot the weight cancels out: 128 / 0.01 = 12800. With 255 in every shot
    // all weights are 0, and the result is fixed at 255 over the shortest time, 255 / 0.01 =
    // 25500. With 0 in the first shot and 255 in the second no weight is left either, and the
    // result is 0.
    struct Case {
        const char* what;
        std::vector<uint8_t> values;
        std::vector<double> times;
        double expected;
    } cases[] = {
        {"one mid-grey shot", {128}, {0.01}, 12800},
        {"saturated in every shot: 255 over the shortest time", {255, 255}, {0.01, 0.1}, 25500},
        {"black in every shot", {0, 0}, {0.01, 0.1}, 0},
        {"weighted mean", {100, 200}, {0.01, 0.1}, (w100 * 100 / 0.01 + w200 * 200 / 0.1) / (w100 + w200)},
        {"dark first shot, unusable later: 0", {0, 255}, {0.01, 0.1}, 0},
    };
    for (const Case& c : cases) {
        std::vector<qvl::SmartPtr<qvl::Image>> shots;
        for (uint8_t v : c.values)
            shots.push_back(filled(2, 2, v));
        auto out = floatOutput(2, 2);
        ExposureMergeEngine engine;
        ASSERT_TRUE(engine.Prepare(2, 2)) << c.what;
        ASSERT_TRUE(engine.Merge(c.times, raw(shots), *out.get())) << c.what;
        // Two pixels of three channels make six samples in each row. The tolerance is a thousandth
        // of the expected value, but never less than 0.001, so that an expected 0 still has some
        // room.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t i = 0; i < 6; ++i)
                EXPECT_NEAR(sampleAt(*out.get(), y, i), c.expected, 1e-3 * std::max(1.0, c.expected)) << c.what;
    }
}

TEST(ExposureMerge, RefusesMismatchedSeriesAndUnusablePictures)
{
    auto out = floatOutput(3, 2);
    auto rgb = filled(3, 2, 100);
    auto grey = filled(3, 2, 100, qvl::Lum);
    auto rgba = filled(3, 2, 100, qvl::RGBA);
    auto wider = filled(4, 2, 100);
    // Each case breaks one condition while the engine is prepared for the right size, so a refusal
    // can be put down to that condition.
    struct Case {
        const char* what;
        std::vector<const qvl::Image*> shots;
        std::vector<double> times;
    } cases[] = {
        {"two photographs, three times", {rgb.get(), rgb.get()}, {0.1, 0.2, 0.3}},
        {"a time of 0", {rgb.get(), rgb.get()}, {0, 0.2}},
        {"a negative time", {rgb.get()}, {-1}},
        {"a grey photograph", {grey.get()}, {0.1}},
        {"an RGBA photograph", {rgba.get()}, {0.1}},
        {"a photograph of another size", {rgb.get(), wider.get()}, {0.1, 0.2}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        ExposureMergeEngine engine;
        ASSERT_TRUE(engine.Prepare(3, 2));
        EXPECT_FALSE(engine.Merge(c.times, c.shots, *out.get())) << c.what;
    }
    ExposureMergeEngine unprepared;
    EXPECT_FALSE(unprepared.Merge({0.1}, {rgb.get()}, *out.get()));
    // A failed Prepare must leave the engine unusable, which the Merge after it confirms.
    EXPECT_FALSE(unprepared.Prepare(0, 2));
    EXPECT_FALSE(unprepared.Prepare(3, -1));
    EXPECT_FALSE(unprepared.Merge({0.1}, {rgb.get()}, *out.get()));
    ExposureMergeEngine engine;
    ASSERT_TRUE(engine.Prepare(3, 2));
    // It is the single channel that is refused here, since byte outputs with three channels are
    // accepted in the sample type test.
    auto greyOut = filled(3, 2, 0, qvl::Lum);
    EXPECT_FALSE(engine.Merge({0.1}, {rgb.get()}, *greyOut.get()));
}

// Stored row r of a bottom-up output is stored row r of the photographs,
// whatever the photographs' own row order; a top-down output is turned.
TEST(ExposureMerge, BottomUpOutputRowsMatchThePhotographs)
{
    for (int32_t order : {qvl::BottomUp, qvl::TopDown}) {
        auto shot = filled(1, 3, 0, qvl::RGB, order);
        // The stored rows get 100, 110 and 120, and the exposure time of 0.5 doubles them to 200,
        // 220 and 240, so each row can be told apart in the output.
        for (int32_t y = 0; y < 3; ++y)
            shot->Row(y)[0] = shot->Row(y)[1] = shot->Row(y)[2] = uint8_t(100 + 10 * y);
        ExposureMergeEngine engine;
        ASSERT_TRUE(engine.Prepare(1, 3));
        auto bottomUp = floatOutput(1, 3, qvl::BottomUp);
        auto topDown = floatOutput(1, 3, qvl::TopDown);
        // One Prepare serves both merges, and the second must not be influenced by the first.
        ASSERT_TRUE(engine.Merge({0.5}, {shot.get()}, *bottomUp.get()));
        ASSERT_TRUE(engine.Merge({0.5}, {shot.get()}, *topDown.get()));
        for (int32_t y = 0; y < 3; ++y) {
            EXPECT_FLOAT_EQ(sampleAt(*bottomUp.get(), y, 0), 2.f * (100 + 10 * y)) << order;
            EXPECT_FLOAT_EQ(sampleAt(*topDown.get(), 2 - y, 0), 2.f * (100 + 10 * y)) << order;
        }
    }
}

TEST(ExposureMerge, ChannelOrderAndSampleTypesOfPhotographsAndOutput)
{
    auto bgr = filled(1, 1, 0, qvl::BGR);
    bgr->Row(0)[0] = 110;  // blue
    bgr->Row(0)[1] = 120;
    bgr->Row(0)[2] = 130;  // red
    ExposureMergeEngine engine;
    ASSERT_TRUE(engine.Prepare(1, 1));
    auto rgbOut = floatOutput(1, 1);
    // With an exposure time of 1 the radiance equals the byte value, so the numbers show directly
    // which channel went where.
    ASSERT_TRUE(engine.Merge({1}, {bgr.get()}, *rgbOut.get()));
    EXPECT_FLOAT_EQ(sampleAt(*rgbOut.get(), 0, 0), 130);
    EXPECT_FLOAT_EQ(sampleAt(*rgbOut.get(), 0, 2), 110);
    auto bgrOut = floatOutput(1, 1, qvl::BottomUp, qvl::BGR);
    ASSERT_TRUE(engine.Merge({1}, {bgr.get()}, *bgrOut.get()));
    EXPECT_FLOAT_EQ(sampleAt(*bgrOut.get(), 0, 0), 110);
    EXPECT_FLOAT_EQ(sampleAt(*bgrOut.get(), 0, 2), 130);

    // Wider samples are read as 0..1 and written as bytes, not cut to
    // their lowest byte: 65535 is 255, 0.5 is 127.
    qvl::SimpleImage wide;
    wide.Create(1, 1, qvl::RGB, qvl::UInt16, qvl::BottomUp, 2.2);
    const uint16_t full[3] = {65535, 65535, 65535};
    std::memcpy(wide.Row(0), full, 6);
    qvl::SimpleImage half;
    half.Create(1, 1, qvl::RGB, qvl::Float, qvl::BottomUp, 2.2);
    const float halves[3] = {0.5f, 0.5f, 0.5f};
    std::memcpy(half.Row(0), halves, 12);
    auto out = floatOutput(1, 1);
    ASSERT_TRUE(engine.Merge({1}, {&wide}, *out.get()));
    // A full 16-bit sample becomes byte 255, which has no weight, so this result comes from the
    // rule for samples saturated in every shot: 255 / 1.
    EXPECT_FLOAT_EQ(sampleAt(*out.get(), 0, 0), 255);
    ASSERT_TRUE(engine.Merge({1}, {&half}, *out.get()));
    // 0.5 * 255 is 127.5, and the fraction is dropped instead of rounded up.
    EXPECT_FLOAT_EQ(sampleAt(*out.get(), 0, 0), 127);

    // Integer outputs saturate; doubles are widened.
    auto bright = filled(1, 1, 128);
    auto bytes = filled(1, 1, 0);
    // The radiance is 128 / 0.01 = 12800, far beyond a byte, and must stop at 255 instead of
    // wrapping.
    ASSERT_TRUE(engine.Merge({0.01}, {bright.get()}, *bytes.get()));
    EXPECT_EQ(bytes->Row(0)[0], 255);
    qvl::SimpleImage doubles;
    doubles.Create(1, 1, qvl::RGB, qvl::Double, qvl::BottomUp, 2.2);
    ASSERT_TRUE(engine.Merge({0.01}, {bright.get()}, doubles));
    double d = 0;
    std::memcpy(&d, doubles.Row(0), 8);
    EXPECT_DOUBLE_EQ(d, 12800);
}
