/*
 * Tests the way from a list of JPEG paths to a scaled HDR image. LoadExposureSeries reads the
 * pictures, takes exposure times from EXIF or asks the GUI for them, and fills a collection and a
 * list of times sorted together, shortest first. ComposeHDR merges such pictures and scales the
 * result against the middle shot. The GUI and progress doubles record their calls, so the tests
 * can check messages and their order as well as the returned data.
 */
#include "radiel/core/Events.h"
#include "radiel/core/ExposureSeries.h"
#include "radiel/qvl/ImageFiles.h"

#include "../platform/TempDir.h"
#include "ExposureShots.h"
#include "RecordingGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using exposure_shots::greyShot;
using recording_gui::RecordingGui;

namespace exposure_series_test {

// Progress calls in order: "set <text>", "end", "begin".
class RecordingProgress : public IProgressTracker {
public:
    // Text and fraction are kept in separate lists. Begin and End add to calls only, so the two
    // lists have the same length only as long as neither is called.
    void SetProgress(double fraction, const char* text) override
    {
        calls.push_back("set " + std::string(text));
        fractions.push_back(fraction);
    }
    void Begin() override { calls.push_back("begin"); }
    void End() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    std::vector<double> fractions;
};

// Collection, exposures and recorded calls live as long as one test, so a test that loads twice
// sees what both loads left behind. The directory is declared first and therefore destroyed last.
struct Series : ::testing::Test {
    TempDir dir;
    qvl::SmartPtr<RecordingGui> gui{new RecordingGui()};
    RecordingProgress progress;
    radiel::ImageCollection collection;
    std::vector<double> exposures;

    bool load(const std::vector<std::string>& paths)
    {
        return radiel::LoadExposureSeries(paths, gui.get(), collection, exposures, &progress);
    }
};

// Reads the first sample only, which is enough for pictures of one even grey.
int32_t greyOf(qvl::Image* image) { return image->Row(0)[0]; }

}  // namespace exposure_series_test

using namespace exposure_series_test;

TEST_F(Series, SortsByExposureKeepingEachPictureWithItsPath)
{
    const std::string a = dir / "a.jpg", b = dir / "b.jpg", c = dir / "c.jpg";
    // The last two arguments are the numerator and denominator of the exposure time. The three
    // times differ, and so do the greys, which shows whether a picture was separated from its path
    // by the sorting.
    greyShot(a, 8, 4, 60, 1, 60);
    greyShot(b, 8, 4, 160, 1, 250);
    greyShot(c, 8, 4, 220, 1, 15);
    ASSERT_TRUE(load({a, b, c}));
    ASSERT_EQ(collection.GetCount(), 3);
    EXPECT_STREQ(collection.GetName(0), b.c_str());
    EXPECT_STREQ(collection.GetName(1), a.c_str());
    EXPECT_STREQ(collection.GetName(2), c.c_str());
    // JPEG is lossy, so the grey may be off by up to 2.
    EXPECT_NEAR(greyOf(collection.GetImage(0)), 160, 2);
    EXPECT_NEAR(greyOf(collection.GetImage(1)), 60, 2);
    EXPECT_NEAR(greyOf(collection.GetImage(2)), 220, 2);
    ASSERT_EQ(exposures.size(), 3u);
    EXPECT_NEAR(exposures[0], 1.0 / 250, 1e-7);
    EXPECT_NEAR(exposures[1], 1.0 / 60, 1e-7);
    EXPECT_NEAR(exposures[2], 1.0 / 15, 1e-7);
    // The index equal to the count and a negative one are both answered with null.
    EXPECT_EQ(collection.GetName(3), nullptr);
    EXPECT_EQ(collection.GetImage(-1), nullptr);
    // The collection holds copies with their EXIF block.
    ASSERT_NE(collection.GetImage(0)->GetExif(), nullptr);
    EXPECT_TRUE(collection.GetImage(0)->GetExif()->IsValid());

    // Progress follows the order in which the paths were given, not the sorted one, and shows file
    // names without their directory. The fraction is the share already done, so it starts at 0 and
    // does not reach 1.
    const std::vector<std::string> expected = {"set Loading a.jpg", "set Loading b.jpg", "set Loading c.jpg"};
    EXPECT_EQ(progress.calls, expected);
    EXPECT_EQ(progress.fractions, (std::vector<double>{0, 1.0 / 3, 2.0 / 3}));
    EXPECT_TRUE(gui->errors.empty());
}

TEST_F(Series, EqualExposuresKeepTheirChosenOrder)
{
    const std::string a = dir / "a.jpg", b = dir / "b.jpg", c = dir / "c.jpg";
    // The first and third picture share 1/100 second and must stay in this order, ahead of the
    // 1/30 of the second. An unstable sort could swap them.
    greyShot(a, 4, 4, 50, 1, 100);
    greyShot(b, 4, 4, 100, 1, 30);
    greyShot(c, 4, 4, 150, 1, 100);
    ASSERT_TRUE(load({a, b, c}));
    EXPECT_STREQ(collection.GetName(0), a.c_str());
    EXPECT_STREQ(collection.GetName(1), c.c_str());
    EXPECT_STREQ(collection.GetName(2), b.c_str());
}

TEST_F(Series, MissingExposuresAreAskedForAsOneList)
{
    std::vector<std::string> paths;
    // The question carries all names in one string: each path is followed by a zero character, and
    // one more zero ends the list.
    std::string expectedList;
    for (int i = 0; i < 100; ++i) {
        paths.push_back(dir / ("n" + std::to_string(i) + ".jpg"));
        greyShot(paths.back(), 2, 2, 100, 0, 0);
        expectedList += paths.back() + '\0';
    }
    expectedList += '\0';
    // Path i is answered with 1 / (i + 1) second, so path 99 gets 1/100 and must come first after
    // sorting. This proves that answers are matched to paths before the sort.
    for (int i = 0; i < 100; ++i)
        gui->answers.push_back(1.0 / (i + 1));  // the last path gets the shortest time
    ASSERT_TRUE(load(paths));
    EXPECT_EQ(gui->askedNames, expectedList);
    ASSERT_EQ(exposures.size(), 100u);
    EXPECT_DOUBLE_EQ(exposures[0], 1.0 / 100);
    EXPECT_STREQ(collection.GetName(0), paths[99].c_str());
    // The progress display goes away for the question and comes back.
    ASSERT_GE(progress.calls.size(), 2u);
    EXPECT_EQ(progress.calls[progress.calls.size() - 2], "end");
    EXPECT_EQ(progress.calls.back(), "begin");

    // One more is refused before any question.
    paths.push_back(dir / "n100.jpg");
    greyShot(paths.back(), 2, 2, 100, 0, 0);
    // Cleared so that an empty string afterwards proves that no question was asked for the 101
    // pictures.
    gui->askedNames.clear();
    radiel::ImageCollection other;
    EXPECT_FALSE(radiel::LoadExposureSeries(paths, gui.get(), other, exposures, &progress));
    EXPECT_TRUE(gui->askedNames.empty());
    ASSERT_EQ(gui->errors.size(), 1u);
    EXPECT_EQ(gui->errors[0],
              "More than 100 images without exposure. Please, use images with exposure time set in EXIF block.");
    EXPECT_EQ(other.GetCount(), 0);
}

TEST_F(Series, ADeclinedQuestionEndsSilently)
{
    const std::string a = dir / "a.jpg", b = dir / "b.jpg";
    greyShot(a, 4, 4, 50, 1, 100);
    greyShot(b, 4, 4, 50, 0, 0);
    gui->askAnswer = false;
    EXPECT_FALSE(load({a, b}));
    // Only the second picture lacks an exposure, so only that one is asked for.
    EXPECT_EQ(gui->askedCount(), 1u);
    EXPECT_TRUE(gui->errors.empty());
    EXPECT_EQ(collection.GetCount(), 0);
    // The library's own GUI declines the same way.
    radiel::ImageCollection other;
    // Also covers a call without a progress tracker.
    EXPECT_FALSE(radiel::LoadExposureSeries({a, b}, CDummyGUI::Instance(), other, exposures, nullptr));
    EXPECT_EQ(other.GetCount(), 0);
}

TEST_F(Series, UnreadableOrOtherSizedPicturesAreNamed)
{
    const std::string a = dir / "a.jpg", wide = dir / "wide.jpg", missing = dir / "missing.jpg";
    greyShot(a, 4, 4, 50, 1, 100);
    greyShot(wide, 5, 4, 50, 1, 50);
    // The error names the offending file, and the collection stays empty although the first
    // picture could be read.
    EXPECT_FALSE(load({a, wide}));
    ASSERT_EQ(gui->errors.size(), 1u);
    EXPECT_EQ(gui->errors[0], "All images must be the same size. First image with wrong size is " + wide);
    EXPECT_FALSE(load({a, missing}));
    // The recorder still holds the message of the first load, hence two.
    ASSERT_EQ(gui->errors.size(), 2u);
    EXPECT_EQ(gui->errors[1], "Can't load image from " + missing);
    EXPECT_EQ(collection.GetCount(), 0);
}

namespace exposure_series_test {

// Averages reference / 255 over the HDR value for each sample. Samples where the HDR image is 0
// are skipped, since they cannot be divided by, and if none is left the result is 0. The first
// image must hold floats and the second bytes, both with three channels and the same stored row
// order.
double meanRatio(const qvl::Image& hdr, const qvl::Image& reference, int64_t* counted = nullptr)
{
    double sum = 0;
    int64_t count = 0;
    for (int32_t y = 0; y < hdr.height; ++y)
        for (int32_t i = 0; i < 3 * hdr.width; ++i) {
            const float h = reinterpret_cast<const float*>(hdr.Row(y))[i];
            if (h != 0) {
                sum += (reference.Row(y)[i] / 255.0) / h;
                ++count;
            }
        }
    if (counted)
        *counted = count;
    return count ? sum / double(count) : 0;
}

}  // namespace exposure_series_test

TEST(ComposeHDR, ScalesSoThatTheMiddleShotOverTheResultAveragesOne)
{
    // Each shot doubles the values of the one before, as its time doubles too, so unclipped
    // samples agree on the radiance: 10, 20 and 40 over 0.01, 0.02 and 0.04 are all 1000. Brighter
    // samples are capped at 255 in the longer shots.
    std::vector<qvl::SmartPtr<qvl::Image>> shots;
    for (int k = 0; k < 3; ++k)
        shots.push_back(exposure_shots::picture(
            16, 8, [k](int32_t x, int32_t y, int32_t c) { return std::min(255, (10 + 7 * x + 13 * y + 5 * c) << k); }));
    RecordingProgress progress;
    qvl::SimpleImage out;
    ASSERT_TRUE(radiel::ComposeHDR(&progress, out, {shots[0].get(), shots[1].get(), shots[2].get()},
                                   {0.01, 0.02, 0.04}));
    // The output was passed in without being created, so its type, row order and size are set by
    // ComposeHDR.
    EXPECT_EQ(out.type, qvl::Float);
    EXPECT_EQ(out.rowOrder, qvl::BottomUp);
    EXPECT_EQ(out.width, 16);
    int64_t counted = 0;
    // Index 1 is the middle of three shots, the one the scale is taken from.
    EXPECT_NEAR(meanRatio(out, *shots[1].get(), &counted), 1.0, 1e-6);
    EXPECT_GT(counted, 0);
    const std::vector<std::string> expected = {"set Composing HDR image out of JPEG images",
                                               "set Scaling the HDR image"};
    EXPECT_EQ(progress.calls, expected);
}

TEST(ComposeHDR, AllZeroStaysUnscaledAndMismatchesFail)
{
    // With only black samples there is no ratio to average and so no scale to derive. The call
    // must still succeed and leave plain zeros, not NaN.
    auto black = exposure_shots::picture(4, 4, [](int32_t, int32_t, int32_t) { return 0; });
    qvl::SimpleImage out;
    ASSERT_TRUE(radiel::ComposeHDR(nullptr, out, {black.get(), black.get()}, {0.1, 0.2}));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t i = 0; i < 12; ++i)
            EXPECT_EQ(reinterpret_cast<const float*>(out.Row(y))[i], 0.f);
    // Two pictures with a single time are refused, and so is an empty series.
    EXPECT_FALSE(radiel::ComposeHDR(nullptr, out, {black.get(), black.get()}, {0.1}));
    EXPECT_FALSE(radiel::ComposeHDR(nullptr, out, {}, {}));
}
