// The pixel ratio calibration record: the combined ratio of the result
// table, its application to the camera pixel, the cylinder diameters and
// the numbering of the saved photos.
#include "ui/station/PixelRatioCalibration.h"

#include "ContourShapes.h"

#include "Device/StationState.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pixel_ratio_calibration_test {
namespace {

TEST(PixelRatioCalibration, CombinesTheIncludedRatiosWeightedByDiameter)
{
    struct Case {
        std::vector<PIXEL_RATIO_ROW> rows;
        bool valid;
        double total;
    };
    // The total is the mean of the included ratios weighted by diameter: (2 * 255 + 4 * 258) / 6 =
    // 257. In the second case the row with diameter 4 is switched off, which leaves (510 + 258) /
    // 3 = 256.
    const Case cases[] = {
        {{{true, 2, 255}, {true, 4, 258}}, true, 257},
        {{{true, 2, 255}, {false, 4, 258}, {true, 1, 258}}, true, 256},
        {{{false, 2, 255}}, false, -1},
        {{}, false, -1},
        {{{true, 0, 255}}, false, -1},  // no weight
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the invalid cases also show that a failed combination leaves the
        // caller's value alone.
        double total = -1;
        EXPECT_EQ(CombinePixelRatios(c.rows, total), c.valid);
        EXPECT_NEAR(total, c.total, 1e-12);
    }
    EXPECT_TRUE(PixelRatioTotalUsable(257));
    EXPECT_FALSE(PixelRatioTotalUsable(0));
    // A tiny positive total is refused too, so the limit lies above zero and not at it.
    EXPECT_FALSE(PixelRatioTotalUsable(1e-7));
    EXPECT_FALSE(PixelRatioTotalUsable(NAN));
}

TEST(PixelRatioCalibration, FiveCylindersAndADatedFolder)
{
    PIXEL_RATIO_CALIBRATION record;
    ASSERT_EQ(record.cylinders.size(), 5u);
    EXPECT_EQ(record.cylinders[4].diameter, 5);
    EXPECT_TRUE(record.cylinders[0].enabled);
    EXPECT_FALSE(record.cylinders[0].hasRatio);
    const std::string tail = record.folder.substr(record.folder.rfind("/Calibration/DXDY/"));
    // The folder's last part is made from date and time, so only its length can be compared with a
    // sample.
    EXPECT_EQ(tail.size(), std::string("/Calibration/DXDY/2027_01_01___07_30").size()) << tail;
}

TEST(PixelRatioCalibration, ApplyingSetsThePixelHeightOnlyForAUsableTotal)
{
    double size = 0, ratio = 0;
    // The camera pixel size is global state. It is read here, set to a known 250 with ratio 1, and
    // put back at the end.
    GetCameraPixelSize(&size, &ratio);
    SetCameraPixelSize(250, 1);
    PIXEL_RATIO_CALIBRATION record;
    record.total = 257;
    // A plausible number is not enough: until totalValid is set, applyTotal refuses it.
    EXPECT_FALSE(record.applyTotal()) << "a total not yet recorded";
    record.totalValid = true;
    ASSERT_TRUE(record.applyTotal());
    double dx = 0, r = 0;
    GetCameraPixelSize(&dx, &r);
    EXPECT_DOUBLE_EQ(dx, 250);
    // Applying keeps the width at 250 and changes the ratio to 257 / 250 = 1.028, so width times
    // ratio gives the height.
    EXPECT_DOUBLE_EQ(dx * r, 257);
    // A total of 0 would make the pixel's height 0.
    record.total = 0;
    EXPECT_FALSE(record.applyTotal());
    GetCameraPixelSize(&dx, &r);
    EXPECT_DOUBLE_EQ(dx * r, 257);
    SetCameraPixelSize(size, ratio);
}

TEST(PixelRatioCalibration, DiametersAcrossLyingAndStandingCylinders)
{
    SetEngineMainThread();  // the photo transformation is asked on the main thread
    const PhotoFrameSettings saved = *GetPhotoFrameSettings();
    PIXEL_RATIO_CALIBRATION record;
    CONTOUR lying, standing, empty;
    contour_shapes::LyingStrip(lying, 120, 0.02);
    contour_shapes::StandingStrip(standing, 118, -0.01);
    double d = -1;
    ASSERT_TRUE(record.horizontalDiameter(d, &lying));
    EXPECT_NEAR(d, 120, 0.05);
    ASSERT_TRUE(record.verticalDiameter(d, &standing));
    EXPECT_NEAR(d, 118, 0.05);
    // Both an empty contour and a null one are refused, and d must still be -1 after the two
    // calls.
    d = -1;
    EXPECT_FALSE(record.verticalDiameter(d, &empty));
    EXPECT_FALSE(record.horizontalDiameter(d, nullptr));
    EXPECT_EQ(d, -1);
    *GetPhotoFrameSettings() = saved;
}

TEST(PixelRatioCalibration, SavedPhotosAreNumberedAcrossStages)
{
    const int kind = GetPhotoFileType();
    if (!CanWritePhotoKind(kind))
        GTEST_SKIP() << "photo kind " << kind << " cannot be written here";
    const char* extension = kind == 2 ? "bmp" : "jpg";
    // mkdtemp replaces the X characters in place, so this has to be a writable array, and root is
    // copied from it afterwards.
    char pattern[] = "/tmp/pixel_ratio_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    PIXEL_RATIO_CALIBRATION record;
    record.folder = root + "/DXDY";
    PHOTO_IMAGE a, b, c;
    for (PHOTO_IMAGE* image : {&a, &b, &c})
        ASSERT_TRUE(image->resize(16, 16));
    std::vector<std::string> paths;
    // The null entry is skipped without taking a number, so a and b become 0001 and 0002. The next
    // call goes on with 0003 in another folder because the counter belongs to the record, not to
    // the stage.
    record.savePhotos(&paths, {&a, nullptr, &b}, "Horisontal_1/Photo_");
    record.savePhotos(&paths, {&c}, "Vertical_1/Photo_");
    // A folder that cannot be made: a file stands in its place.
    std::FILE* blocker = std::fopen((root + "/DXDY/Blocked").c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    // A failed save adds no path and does not raise the counter, which is why 3 is expected below.
    record.savePhotos(&paths, {&a}, "Blocked/Photo_");
    const std::vector<std::string> expected = {
        root + "/DXDY/Horisontal_1/Photo_0001." + extension,
        root + "/DXDY/Horisontal_1/Photo_0002." + extension,
        root + "/DXDY/Vertical_1/Photo_0003." + extension,
    };
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(record.photoCounter, 3);
    for (const std::string& p : expected)
        EXPECT_TRUE(std::filesystem::exists(p)) << p;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pixel_ratio_calibration_test

namespace pixel_ratio_calibration_test {
namespace {

TEST(PixelRatioCalibration, AveragedPhotoIsTheRoundedMeanOfThePhotosBeforeAFailure)
{
    SetEngineMainThread();  // the current scene takes the average on the main thread
    PhotoFrameSettings* frames = GetPhotoFrameSettings();
    const PhotoFrameSettings saved = *frames;
    // A frame of 4 by 2 gives eight pixels, the number the accumulator's size is compared with.
    frames->captureWidth = 4;
    frames->captureHeight = 2;
    frames->captureX = 10;
    frames->captureY = 20;
    PIXEL_RATIO_CALIBRATION record;
    int calls = 0;
    int failAt = 6;
    record.takePhoto = [&](PHOTO_IMAGE* image, int x, int y, int width, int height) {
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 2);
        // The old count is compared and calls is then already one higher, so photo k is filled
        // with calls = k + 1. With failAt at 6, photos 0 to 5 succeed and the seventh call fails.
        if (calls++ >= failAt)
            return 0;
        // Pixel i of photo k: i + k, and pixel 7 swings 0 / 1 for a half.
        for (int i = 0; i < 8; ++i)
            image->getPixels()[i] = static_cast<unsigned char>(i == 7 ? (calls % 2) : i + calls - 1);
        return 1;
    };
    std::unique_ptr<PHOTO_IMAGE> image(record.takeAveragedPhoto());
    ASSERT_NE(image, nullptr);
    // Six good photos and the one that failed: averaging stops at the first failure and keeps what
    // it has.
    EXPECT_EQ(calls, 7);
    // Photos 0 .. 5: mean i + 2.5 rounds to i + 3; pixel 7 to round(0.5).
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(image->getPixels()[i], i + 3) << i;
    // Pixel 7 was 1, 0, 1, 0, 1, 0, a mean of 0.5, which rounds away from zero to 1.
    EXPECT_EQ(image->getPixels()[7], std::lround(0.5));
    EXPECT_EQ(image->offsetX, 10);
    EXPECT_EQ(image->offsetY, 20);
    EXPECT_EQ(record.accumulator.size(), 8u);

    calls = 0;
    // The lambda holds failAt by reference, so it now fails on its first call. With no photo to
    // average the result is null, and the accumulator keeps its eight entries.
    failAt = 0;
    EXPECT_EQ(record.takeAveragedPhoto(), nullptr);
    EXPECT_EQ(record.accumulator.size(), 8u);
    *frames = saved;
}

}  // namespace
}  // namespace pixel_ratio_calibration_test
