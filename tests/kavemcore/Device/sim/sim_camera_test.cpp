// The simulated camera's optics and scenes, loaded from a description file
// as the program loads it, its photos measured from their grey levels.
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoContours.h"
#include "Photo/PhotoImage.h"
#include "mainlib/MainThreadCalls.h"

#include "SimStationFixture.h"
#include "ScopedProgramDir.h"
#include "../TempFile.h"
#include "../../optimise/TerminalCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace sim_camera_test {

class SimCamera : public ::testing::Test {
protected:
    void SetUp() override { sim_station::PrepareStationDrivers(); }
    void TearDown() override { sim_station::UnloadStation(); }
    // The station with these "Photo" keys; its motors fast.
    void station(const std::string& photo)
    {
        TempFile file("Drivers.ini",
                      "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nSpeed= 100000\n"
                      "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.0001 0\n"
                      "Ox.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nRy.Converter= 0 0.0001 "
                      "0\nRy.WorkArea= -90 90\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10\nEndData\nEndDevice\n"
                      "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" +
                          photo + "\nEndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        std::string path = file.path();
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
        // The engine device outlives a load: the stone back at its start.
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        MotorTargetList fast, speeds;
        for (int m : {1, 2, 4, 5, 6}) {
            fast.add(m, 1e5);
            speeds.add(m, 0);
        }
        ASSERT_TRUE(EngineGetMotorSpeeds(speeds));
        ASSERT_TRUE(EngineSetMotorSpeeds(fast));
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
        ASSERT_TRUE(EngineSetMotorSpeeds(speeds));
    }
    void move(int motor, double position)
    {
        const ENGINE_ITEM target{motor, position};
        ASSERT_TRUE(EngineMove(&target, 1, true, nullptr, nullptr, nullptr));
    }
    // A photo's grey levels, rows from the top.
    std::vector<double> photo()
    {
        PHOTO_IMAGE image;
        EXPECT_TRUE(image.resize(PHOTO_SIDE, PHOTO_SIDE));
        EXPECT_EQ(TakePhoto(&image, GetPhotoDevice(), 0), PHOTO_TAKEN);
        int w = 0, h = 0;
        const unsigned char* p = GetPhotoBuffer(w, h, &image);
        EXPECT_EQ(w, PHOTO_SIDE);
        std::vector<double> out(PHOTO_SIDE * PHOTO_SIDE, 0);
        for (int i = 0; p && i < w * h; ++i)
            out[i] = p[i];
        return out;
    }
};

// The stone's share of a pixel, 0 on the background (180) to 1 (40).
double Share(double grey) { return (180 - grey) / 140; }

// Width and centre (pixel index units) of the dark part of a row.
void RowExtent(const std::vector<double>& g, int row, double& width, double& centre)
{
    double sum = 0, moment = 0;
    for (int i = 0; i < PHOTO_SIDE; ++i) {
        const double s = Share(g[row * PHOTO_SIDE + i]);
        sum += s;
        moment += s * i;
    }
    width = sum;
    centre = sum > 0 ? moment / sum : -1;
}

double ColumnHeight(const std::vector<double>& g, int column)
{
    double sum = 0;
    for (int j = 0; j < PHOTO_SIDE; ++j)
        sum += Share(g[j * PHOTO_SIDE + column]);
    return sum;
}

TEST_F(SimCamera, AStandingCylinderIsAsWideAsTheZoomSaysAndCentredOnTheAxisOffset)
{
    for (double offset : {0.0, 3.3}) {
        station("Cylinder= 6 4\nZoom= 16\nAxisOffset= " + std::to_string(offset));
        const auto g = photo();
        double width = 0, centre = 0;
        RowExtent(g, 200, width, centre);
        EXPECT_NEAR(width, 6 / (0.390625 / 16), 0.05) << offset;
        EXPECT_NEAR(centre, 255.5 + offset, 0.05) << offset;
        // The holder plane is the centre row; the cylinder's top 163.84 rows above it.
        RowExtent(g, 90, width, centre);
        EXPECT_NEAR(width, 0, 1e-9);
    }
}

// The lens's spot spreads each edge over some pixels and leaves the
// stone's width and place as they were.
TEST_F(SimCamera, ALensBlurSpreadsTheEdgesAndKeepsTheStonesWidthAndCentre)
{
    for (double blur : {0.0, 1.5}) {
        station("Cylinder= 6 4\nZoom= 16\nAxisOffset= 3.3\nBlur= " + std::to_string(blur));
        const auto g = photo();
        double width = 0, centre = 0;
        RowExtent(g, 200, width, centre);
        EXPECT_NEAR(width, 6 / (0.390625 / 16), 0.05) << blur;
        EXPECT_NEAR(centre, 255.5 + 3.3, 0.05) << blur;
        int partial = 0;
        for (int i = 0; i < PHOTO_SIDE; ++i) {
            const double s = Share(g[200 * PHOTO_SIDE + i]);
            partial += s > 0.02 && s < 0.98;
        }
        if (blur > 0)
            EXPECT_GE(partial, 10);
        else
            EXPECT_LE(partial, 2);
    }
}

// A block 5 mm wide and 20 mm deep: seen along parallel lines its width;
// from 300 mm its near end, 5 x 300 / 290 mm, which narrows by the depth
// when turned so that its side lies along the camera's line of sight.
TEST_F(SimCamera, ABlockSeenFromAViewDistanceShowsItsNearEndWider)
{
    const double pixel = 0.390625 / 16;
    const struct {
        const char* keys;
        double turn, width;
    } kCases[] = {
        {"Block= 5 20 4\nZoom= 16", 0, 5 / pixel},
        {"Block= 5 20 4\nZoom= 16\nViewDistance= 300", 0, 5 * 300 / 290.0 / pixel},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.keys);
        station(c.keys);
        move(1, c.turn);
        const auto g = photo();
        double width = 0, centre = 0;
        RowExtent(g, 200, width, centre);
        EXPECT_NEAR(width, c.width, 0.1);
        EXPECT_NEAR(centre, 255.5, 0.05);
        RowExtent(g, 60, width, centre);  // above its top
        EXPECT_NEAR(width, 0, 1e-9);
    }
    // Turned by asin(2.5 / 300) either way, a side lies along the camera's
    // line of sight: that edge stands 2.5 mm / cos off the axis.
    station("Block= 5 20 4\nZoom= 16\nViewDistance= 300");
    const double a = std::asin(2.5 / 300), off = 2.5 / std::cos(a) / pixel;
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        move(1, side * a * 180 / M_PI);
        const auto g = photo();
        double width = 0, centre = 0;
        RowExtent(g, 200, width, centre);
        EXPECT_NEAR(side > 0 ? centre - width / 2 : centre + width / 2, 255.5 - side * off, 0.1);
    }
}

TEST_F(SimCamera, OverATurnTheCentreFollowsTheWobble)
{
    station("Cylinder= 3 3\nAxisOffset= 1.5\nWobble= 2 30");
    for (double phi : {0.0, 60.0, 135.0, 250.0}) {
        move(1, phi);
        const auto g = photo();
        double width = 0, centre = 0;
        RowExtent(g, 220, width, centre);
        EXPECT_NEAR(centre, 255.5 + 1.5 + 2 * std::sin((phi + 30) * std::numbers::pi / 180), 0.05) << phi;
    }
}

TEST_F(SimCamera, ThePixelRatioSquashesALyingCylindersHeight)
{
    for (double ratio : {1.0, 1.25, 0.8}) {
        station("LyingCylinder= 4 4\nZoom= 16\nRatio= " + std::to_string(ratio));
        const auto g = photo();
        double width = 0, centre = 0;
        RowExtent(g, 255 - static_cast<int>(80 / ratio), width, centre);
        const double height = ColumnHeight(g, 256);
        EXPECT_NEAR(height, width / ratio, 0.002 * width / ratio) << ratio;
    }
}

TEST_F(SimCamera, ATurnedCameraTurnsTheGridRows)
{
    for (double rotation : {0.0, 0.5}) {
        station("Grid= 1 0.2\nZoom= 16\nRotation= " + std::to_string(rotation));
        const auto g = photo();
        // The dots of the row through the centre: centroids within 2 pixels-wide windows.
        const double spacing = 1 / (0.390625 / 16);
        std::vector<double> xs, ys;
        for (int k = -4; k <= 4; ++k) {
            double sx = 0, sy = 0, s = 0;
            const double cx = 255.5 + k * spacing * std::cos(rotation * std::numbers::pi / 180);
            const double cy = 255.5 + k * spacing * std::sin(rotation * std::numbers::pi / 180);
            for (int j = static_cast<int>(cy) - 12; j <= static_cast<int>(cy) + 12; ++j)
                for (int i = static_cast<int>(cx) - 12; i <= static_cast<int>(cx) + 12; ++i) {
                    const double v = Share(g[j * PHOTO_SIDE + i]);
                    sx += v * i;
                    sy += v * j;
                    s += v;
                }
            ASSERT_GT(s, 10) << k;
            xs.push_back(sx / s);
            ys.push_back(sy / s);
        }
        double mx = 0, my = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            mx += xs[i] / xs.size();
            my += ys[i] / xs.size();
        }
        double sxy = 0, sxx = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            sxy += (xs[i] - mx) * (ys[i] - my);
            sxx += (xs[i] - mx) * (xs[i] - mx);
        }
        const double angle = std::atan(sxy / sxx) * 180 / std::numbers::pi;
        EXPECT_NEAR(angle, rotation, 0.02);
    }
}

TEST_F(SimCamera, APyramidNarrowsToItsApexAndABrilliantIsWidestAtItsGirdle)
{
    const double mm = 1 / (0.390625 / 16);  // pixels per millimetre
    station("Pyramid= 4 4");
    auto g = photo();
    double width = 0, centre = 0;
    // Seen square on, a row h pixels above the base (the centre row) is
    // 4 mm - h wide; the axis column is half a pixel off the apex.
    for (int row : {250, 174, 120}) {
        RowExtent(g, row, width, centre);
        EXPECT_NEAR(width, 4 * mm - (255.5 - row), 0.05) << row;
    }
    EXPECT_NEAR(ColumnHeight(g, 256), 4 * mm - 1, 0.3);
    // Turned 45 degrees the base shows its diagonal, narrowing by sqrt 2
    // pixels a row.
    move(1, 45);
    g = photo();
    RowExtent(g, 250, width, centre);
    EXPECT_NEAR(width, 4 * std::sqrt(2.0) * mm - std::sqrt(2.0) * 5.5, 0.05);

    move(1, 0);
    station("Brilliant= 6");
    g = photo();
    double widest = 0;
    for (int row = 0; row < PHOTO_SIDE; ++row) {
        RowExtent(g, row, width, centre);
        widest = std::max(widest, width);
    }
    EXPECT_NEAR(widest, 6 * mm, 0.5);
    // The pavilion rises to a culet over the table: 0.148 + 0.03 + 0.43 of the diameter.
    EXPECT_NEAR(ColumnHeight(g, 256), 0.609 * 6 * mm, 2.0);
}

TEST_F(SimCamera, TheHolderStandsBelowTheStoneAtItsHeightAndTilt)
{
    station("Empty= 1\nHolder= 2 0 0");
    auto g = photo();
    double width = 0, centre = 0;
    RowExtent(g, 300, width, centre);
    EXPECT_NEAR(width, 3 / (0.390625 / 16), 0.05);  // the column's 3 mm
    EXPECT_NEAR(ColumnHeight(g, 256), 2 / (0.390625 / 16), 0.2);
    RowExtent(g, 250, width, centre);
    EXPECT_EQ(width, 0);
    // Tilted, its top rises on one side and falls on the other.
    station("Empty= 1\nHolder= 2 10 0");
    g = photo();
    EXPECT_GT(std::fabs(ColumnHeight(g, 256 - 50) - ColumnHeight(g, 256 + 50)), 1);
}

TEST_F(SimCamera, AnEmptyHolderAveragesTheBackgroundUnderNoise)
{
    station("Empty= 1\nBackground= 150\nNoise= 6 11");
    const auto g = photo();
    double mean = 0;
    for (double v : g)
        mean += v / g.size();
    EXPECT_NEAR(mean, 150, 0.5);
    // Seeded: the same file gives the same first photo.
    station("Empty= 1\nBackground= 150\nNoise= 6 11");
    EXPECT_EQ(photo(), g);
}

TEST_F(SimCamera, BadKeysAreReportedAndTheirDefaultsUsed)
{
    std::string printed;
    {
        polytest::TerminalCapture terminal;
        station("Cylinder= 6 4\nZoom= -3\nRatio= abc\nHolder= 1 80 7\nBlur= 9");
        printed = terminal.received;
    }
    for (const char* key : {"\"Zoom=\"", "\"Ratio=\"", "\"Holder=\"", "\"Blur=\""})
        EXPECT_NE(printed.find(key), std::string::npos) << key << printed;
    const auto g = photo();
    double width = 0, centre = 0;
    RowExtent(g, 200, width, centre);
    EXPECT_NEAR(width, 245.76, 0.05);
    EXPECT_NEAR(ColumnHeight(g, 256), 4 / (0.390625 / 16), 0.2);
}

TEST_F(SimCamera, WithoutASceneKeyTheDefaultStoneStays)
{
    station("Stone= 120 80 100 20 0");
    const auto g = photo();
    // The ellipsoid, hard-edged: 40 inside, 180 outside.
    EXPECT_EQ(g[256 * PHOTO_SIDE + 276], 40);
    EXPECT_EQ(g[256 * PHOTO_SIDE + 20], 180);
}

// The count of pixels of a row darker than the stone's 40.
int DarkerThanStone(const std::vector<double>& g, int row)
{
    int n = 0;
    for (int i = 0; i < PHOTO_SIDE; ++i)
        n += g[row * PHOTO_SIDE + i] < 30;
    return n;
}

TEST_F(SimCamera, AnInclusionIsDarkWhereItsRayThroughTheStoneMeetsIt)
{
    // A sphere of 0.5 mm at the middle of a cylinder 6 mm across: 20.48
    // pixels of radius, 81.92 rows above the holder plane. Refracted at the
    // round side, a ray h off the axis passes h / n from it: the sphere
    // looks n times as wide, as high as it is.
    struct Case {
        double index;
        double width;
    };
    for (const Case c : {Case{1, 2 * 20.48}, Case{2.4, 2.4 * 2 * 20.48}}) {
        station("Cylinder= 6 4\nZoom= 16\nInclusion= 0 0 2 0.5\nInclusionGrey= 10\nIndex= " +
                std::to_string(c.index));
        const auto g = photo();
        const int row = 256 - 82;
        EXPECT_NEAR(DarkerThanStone(g, row), c.width, 2) << c.index;
        EXPECT_EQ(g[row * PHOTO_SIDE + 256], 10) << c.index;
        int rows = 0;
        for (int j = 0; j < PHOTO_SIDE; ++j)
            rows += DarkerThanStone(g, j) > 0;
        EXPECT_NEAR(rows, 2 * 20.48, 2) << c.index;
        // The stone's silhouette itself is as without the inclusion.
        double width = 0, centre = 0;
        RowExtent(g, 200, width, centre);
        EXPECT_NEAR(width, 6 / (0.390625 / 16), 0.05);
    }
    // Turned and shifted with the stone: seen from 90 degrees, moved 1 mm.
    station("Cylinder= 6 4\nZoom= 16\nInclusion= 1 0 2 0.3");
    move(1, 90);
    const auto g = photo();
    double sum = 0, count = 0;
    for (int i = 0; i < PHOTO_SIDE; ++i)
        if (g[(256 - 82) * PHOTO_SIDE + i] < 30) {
            sum += i;
            count += 1;
        }
    EXPECT_NEAR(count, 2 * 0.3 / (0.390625 / 16), 2);
    EXPECT_NEAR(sum / std::max(count, 1.0), 255.5, 1);
}

TEST_F(SimCamera, AnInclusionBehindATiltedFaceIsSeenWhereTheRefractedRaysGo)
{
    // Pyramid= 4 4: the face seen first has the normal (0, -4, 2). At
    // index 1.5 the rays bend down by a slope of 0.1623 inside, so a sphere
    // at height 1 shows as the point at height 1.2252 does at index 1.
    double rows[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        station(std::string("Pyramid= 4 4\nZoom= 16\nInclusion= 0 0 1 0.3\nIndex= ") + (k ? "1.5" : "1"));
        const auto g = photo();
        double sum = 0, count = 0;
        for (int j = 0; j < PHOTO_SIDE; ++j)
            for (int i = 0; i < PHOTO_SIDE; ++i)
                if (g[j * PHOTO_SIDE + i] < 30) {
                    sum += j;
                    count += 1;
                }
        ASSERT_GT(count, 100) << k;
        rows[k] = sum / count;
    }
    const double pixel = 0.390625 / 16;
    EXPECT_NEAR(rows[0], 255.5 - 1 / pixel, 0.5);
    EXPECT_NEAR(rows[0] - rows[1], 0.2252 / pixel, 0.5);
}

TEST_F(SimCamera, ABadInclusionIsReportedAndNoneDrawn)
{
    std::string printed;
    {
        polytest::TerminalCapture terminal;
        station("Cylinder= 6 4\nInclusion= 0 0 2 -1\nInclusionGrey= 300\nIndex= 9");
        printed = terminal.received;
    }
    for (const char* key : {"\"Inclusion=\"", "\"InclusionGrey=\"", "\"Index=\""})
        EXPECT_NE(printed.find(key), std::string::npos) << key << printed;
    const auto g = photo();
    for (int j = 0; j < PHOTO_SIDE; ++j)
        EXPECT_EQ(DarkerThanStone(g, j), 0);
}

TEST_F(SimCamera, TiltedByRyTheInclusionIsSeenWhereTheStationKinematicsPutIt)
{
    // Index 1: the inclusion's centre is seen where the stone basis of the
    // motors puts it on the stage (image right stage x, up stage z).
    station("Cylinder= 6 4\nZoom= 16\nInclusion= 0.5 0 3 0.3");
    for (double ry : {-20.0, 20.0}) {
        move(2, ry);
        const auto g = photo();
        double sx = 0, sy = 0, count = 0;
        for (int j = 0; j < PHOTO_SIDE; ++j)
            for (int i = 0; i < PHOTO_SIDE; ++i)
                if (g[j * PHOTO_SIDE + i] < 30) {
                    sx += i;
                    sy += j;
                    count += 1;
                }
        ASSERT_GT(count, 0) << ry;
        const MotorTarget at[2] = {{1, 0}, {2, ry}};
        BASIS stone;
        StoneBasisOfMotors(stone, at, 2);
        const DEVORU p = static_cast<const CONFORM&>(stone)(DEVORU(0.5, 0, 3));
        const double mm = 0.390625 / 16;
        EXPECT_NEAR(sx / count, 255.5 + p.x / mm, 1) << ry;
        EXPECT_NEAR(sy / count, 255.5 - p.z / mm, 1) << ry;
    }
    move(2, 0);
}

}  // namespace sim_camera_test
