// The photo flip run on the simulated station: three photos of a standing
// cylinder give the axes' offsets from the picture's middle, marked in the
// picture, reported, and applied to the zoom on request; hand-painted
// photos pin the edge search, its margins and the mirror rule.
#include "ui/station/PhotoFlipRun.h"

#include "Device/CameraGeometry.h"
#include "Device/EngineDevice.h"
#include "Device/StationPose.h"
#include "Device/StationTables.h"
#include "Device/sim/SimStationFixture.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "mainlib/ThreadId.h"
#include "ui/toolkit/ObjectEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace photo_flip_run_test {

constexpr int kSide = 512;
// One pixel of the simulated optics (0.390625 mm / zoom 16) in millimetres.
constexpr double kPixel = 0.390625 / 16;

// A scene over its own 512 x 512 picture whose photo commands take photos
// from the station, or, with a painter, paint the image given the count of
// photos taken so far.
class FlipScene : public SCENE_PANEL {
public:
    FlipScene()
    {
        picture.resize(kSide, kSide);
        picture.clear();
    }
    OBJECT* getPicture() override { return hasPicture ? &picture : nullptr; }
    int getValue(int id, int type, void* buffer) override
    {
        if (id == SCENE_VALUE_CAPTURE_MODE && captureMode >= 0)
            return ConvertPropertyValue(buffer, type, &captureMode, PROPERTY_INT);
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    void photoCommand(OBJECT* image, int kind) override
    {
        commands.emplace_back(image, kind);
        if (image && image != &picture)
            copies.push_back(std::make_unique<OBJECT_REF>(image));
        if (kind != PHOTO_KIND_SNAPSHOT)
            return;
        if (painter)
            painter(static_cast<PHOTO_IMAGE*>(image), photos);
        else
            RunPhotoCommandOnImage(image, kind, this, 0, 0);
        ++photos;
    }

    PHOTO_IMAGE picture;
    bool hasPicture = true;
    int captureMode = -1;
    std::function<void(PHOTO_IMAGE*, int)> painter;
    std::vector<std::pair<OBJECT*, int>> commands;
    std::vector<std::unique_ptr<OBJECT_REF>> copies;
    int photos = 0;
};

// Paints a dark (40) block on a bright (180) ground: columns [left, right],
// rows [top, bottom].
void Paint(PHOTO_IMAGE* image, int left, int right, int top, int bottom)
{
    unsigned char* p = image->getPixels();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            p[y * kSide + x] = x >= left && x <= right && y >= top && y <= bottom ? 40 : 180;
}

void Record(int kind, double* value, void* data)
{
    static_cast<std::vector<std::pair<int, double>>*>(data)->emplace_back(kind, *value);
}

class PhotoFlipRun : public sim_station::SimStationTest {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        CreateZoomSystem();
        frames_ = *GetPhotoFrameSettings();
        // Applying the zoom changes the camera geometry and the holder plane.
        GetZoomFactor(&zoomFactor_);
        geometry_ = GetEngineCameraGeometry();
        camera_ = CameraBasis();
        std::memcpy(holder_, RegistryValue("CurrentHolder"), sizeof holder_);
        // The second frame's middle is the picture's: rows and columns
        // 250, 253, 256, 259, 262.
        GetPhotoFrameSettings()->frame2 = {0.25, 0.25, 0.75, 0.75};
    }
    void TearDown() override
    {
        SetCurrentObject(nullptr);
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
        *GetPhotoFrameSettings() = frames_;
        SetZoomFactor(zoomFactor_);
        GetEngineCameraGeometry() = geometry_;
        CameraBasis() = camera_;
        std::memcpy(RegistryValue("CurrentHolder"), holder_, sizeof holder_);
        SimStationTest::TearDown();
    }
    // The station with the camera's and the engine's keys, every motor at 0.
    void load(const std::string& photo, const std::string& engine = "")
    {
        station(engine, photo);
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
    }
    static double at(int motor)
    {
        double p = -1e9;
        EngineGetPosition(motor, &p);
        return p;
    }
    static ZOOM_ENTRY& zoom() { return *GetStationTables().zooms[0]; }

    FlipScene scene;
    std::vector<std::pair<int, double>> reports;

private:
    STATION_TABLES saved_;
    PhotoFrameSettings frames_;
    double zoomFactor_ = 0;
    ENGINE_CAMERA_GEOMETRY geometry_;
    BASIS camera_;
    double holder_[4] = {};
};

}  // namespace photo_flip_run_test

using namespace photo_flip_run_test;

TEST_F(PhotoFlipRun, OnTheStationTheFlipsAreTheAxesOffsetsFromThePicturesMiddleAndApplyChangesTheZoom)
{
    // The picture's middle is 255.5; the camera's centre is at column 257,
    // row 253 and the turning axis 2 pixels right of it: column 259. The
    // cylinder (240 pixels wide, 100 high) stands 20 pixels right of the
    // axis and 30 pixels below the holder plane, its edges on pixel centres.
    load("Cylinder= " + std::to_string(240 * kPixel) + " " + std::to_string(100 * kPixel) +
         "\nZoom= 16\nImageCentre= 1.5 -2.5\nAxisOffset= 2");
    const ENGINE_ITEM placed[2] = {{4, 20 * kPixel}, {6, -30 * kPixel}};
    ASSERT_TRUE(EngineMove(placed, 2, true, nullptr, nullptr, nullptr));
    // Both motors start half a turn round: the stone still 20 pixels right
    // of the axis, now 30 pixels above the holder plane.
    const ENGINE_ITEM turned[2] = {{1, 180}, {2, 180}};
    ASSERT_TRUE(EngineMove(turned, 2, true, nullptr, nullptr, nullptr));
    zoom().flipX = -25.65;
    zoom().flipY = 9.5;
    SetCurrentObject(&scene);
    ASSERT_EQ(RunPhotoFlipCalibration(1, true, nullptr, &Record, &reports), PHOTO_FLIP_DONE);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, 1);
    EXPECT_EQ(reports[1].first, 2);
    EXPECT_NEAR(reports[0].second, 255.5 - 259, 0.1);
    EXPECT_NEAR(reports[1].second, 255.5 - 253, 0.1);
    // Back at the start; the flips moved by minus the values from their
    // rounded old values.
    EXPECT_NEAR(at(1), 180, 1e-6);
    EXPECT_NEAR(at(2), 180, 1e-6);
    EXPECT_NEAR(zoom().flipX, -26 - reports[0].second, 1e-9);
    EXPECT_NEAR(zoom().flipY, 10 - reports[1].second, 1e-9);
    // Three photos: the picture, then the two copies; the scene's picture
    // refreshed at the end; both copies gone.
    ASSERT_EQ(scene.commands.size(), 4u);
    EXPECT_EQ(scene.commands[0], std::make_pair(static_cast<OBJECT*>(&scene.picture), 0));
    EXPECT_EQ(scene.commands[3], std::make_pair(static_cast<OBJECT*>(nullptr), 7));
    ASSERT_EQ(scene.copies.size(), 2u);
    EXPECT_EQ(scene.copies[0]->get(), nullptr);
    EXPECT_EQ(scene.copies[1]->get(), nullptr);
}

TEST_F(PhotoFlipRun, EdgesMirroredAboutTheMiddleColumnGiveNoVerticalFlipAndTheMarkersAreInThePicture)
{
    load("");
    // A block's rise is found one column before it and its fall on its
    // last column. Image 1's edges (211 and 412) mirror image 0's (99 and
    // 300) about 255.5; image 2's fall (357) mirrors image 0's rise (149)
    // about row 253.
    scene.painter = [](PHOTO_IMAGE* image, int photo) {
        if (photo == 0)
            Paint(image, 100, 300, 150, 350);
        else if (photo == 1)
            Paint(image, 212, 412, 150, 350);
        else
            Paint(image, 100, 300, 157, 357);
    };
    SetCurrentObject(&scene);
    ASSERT_EQ(RunPhotoFlipCalibration(0, true, nullptr, &Record, &reports), PHOTO_FLIP_DONE);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_DOUBLE_EQ(reports[0].second, 0.0);
    EXPECT_DOUBLE_EQ(reports[1].second, 255.5 - 253);
    // Without apply the zoom keeps its flips.
    EXPECT_EQ(zoom().flipX, ZOOM_ENTRY{}.flipX);
    // Each row's rise and fall are 176 and their middle 255; each column's
    // top is 176 and the row (h - 1 - T0 - B2) / 2 = 2 is 255.
    const unsigned char* p = scene.picture.getPixels();
    for (int line : {250, 253, 256, 259, 262}) {
        EXPECT_EQ(p[line * kSide + 99], 176) << line;
        EXPECT_EQ(p[line * kSide + 300], 176) << line;
        EXPECT_EQ(p[line * kSide + 199], 255) << line;
        EXPECT_EQ(p[149 * kSide + line], 176) << line;
        EXPECT_EQ(p[2 * kSide + line], 255) << line;
    }
}

TEST_F(PhotoFlipRun, OnAWorkerThreadThePhotosAreTakenOnTheMainThread)
{
    load("");
    const uint32_t main = CurrentThreadId();
    std::vector<uint32_t> painters;
    scene.painter = [&painters](PHOTO_IMAGE* image, int) {
        painters.push_back(CurrentThreadId());
        Paint(image, 100, 300, 150, 350);
    };
    SetCurrentObject(&scene);
    std::atomic<int> result{99};
    std::thread worker([this, &result] { result = RunPhotoFlipCalibration(1, true, nullptr, &Record, &reports); });
    const bool ended = loop_test::PumpUntil([&result] { return result != 99; });
    worker.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, PHOTO_FLIP_DONE);
    ASSERT_EQ(painters.size(), 3u);
    for (uint32_t id : painters)
        EXPECT_EQ(id, main);
    EXPECT_EQ(scene.copies.size(), 2u);
    for (const auto& copy : scene.copies)
        EXPECT_EQ(copy->get(), nullptr);
}

TEST_F(PhotoFlipRun, ASceneClosedDuringTheRunIsNotTouchedAgain)
{
    // Half a turn takes 36 ms: the scene goes while motor 1 turns.
    load("", "Speed= 50");
    auto* closing = new FlipScene;
    int painted = 0;
    closing->painter = [&painted](PHOTO_IMAGE* image, int) {
        ++painted;
        Paint(image, 100, 300, 150, 350);
    };
    SetCurrentObject(closing);
    zoom().flipX = 4;
    std::atomic<int> result{99};
    std::thread worker([this, &result] { result = RunPhotoFlipCalibration(1, true, nullptr, &Record, &reports); });
    // The scene goes once its first photo is there.
    const bool ended = loop_test::PumpUntil([&] {
        if (painted == 1 && closing) {
            SetCurrentObject(nullptr);
            delete closing;
            closing = nullptr;
        }
        return result != 99;
    });
    worker.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(closing, nullptr);
    EXPECT_EQ(result, PHOTO_FLIP_NO_SCENE);
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(zoom().flipX, 4);
    EXPECT_NEAR(at(1), 0, 1e-9);
}

TEST_F(PhotoFlipRun, A512PictureAtScaleOneLeavesMarginsOf26)
{
    load("");
    // The search runs from margin + 2 to the width - margin - 2: a block
    // over columns 29-483 shows its rise (28) and fall (483) there, and they
    // mirror each other; over 27-484 neither is seen and every position
    // counts as 0 (a margin of 25 would see both).
    for (const auto& [left, right, expected] : {std::tuple{29, 483, 0.0}, std::tuple{27, 484, 255.5}}) {
        scene.painter = [left = left, right = right](PHOTO_IMAGE* image, int) {
            Paint(image, left, right, 100, 400);
        };
        reports.clear();
        SetCurrentObject(&scene);
        ASSERT_EQ(RunPhotoFlipCalibration(0, true, nullptr, &Record, &reports), PHOTO_FLIP_DONE);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_DOUBLE_EQ(reports[0].second, expected) << left;
    }
    // The capture mode's scale moves the middle: at "Half (256)" (mode 3,
    // scale 0.5) the rows round 128 miss the block below row 200.
    scene.painter = [](PHOTO_IMAGE* image, int) { Paint(image, 100, 400, 200, 400); };
    for (const auto& [mode, expected] : {std::pair{4, 6.0}, std::pair{3, 255.5}}) {
        scene.captureMode = mode;
        reports.clear();
        ASSERT_EQ(RunPhotoFlipCalibration(0, true, nullptr, &Record, &reports), PHOTO_FLIP_DONE);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_DOUBLE_EQ(reports[0].second, expected) << mode;
    }
}

TEST_F(PhotoFlipRun, WithoutASceneOrPictureNothingMovesAndWithoutPositionsTheCopiesAreDeleted)
{
    load("");
    const ENGINE_ITEM start[2] = {{1, 40}, {2, -5}};
    ASSERT_TRUE(EngineMove(start, 2, true, nullptr, nullptr, nullptr));
    SetCurrentObject(nullptr);
    EXPECT_EQ(RunPhotoFlipCalibration(1, true, nullptr, &Record, &reports), PHOTO_FLIP_NO_SCENE);
    scene.hasPicture = false;
    SetCurrentObject(&scene);
    EXPECT_EQ(RunPhotoFlipCalibration(1, true, nullptr, &Record, &reports), PHOTO_FLIP_NO_SCENE);
    EXPECT_NEAR(at(1), 40, 1e-9);
    EXPECT_NEAR(at(2), -5, 1e-9);
    EXPECT_TRUE(scene.commands.empty());
    EXPECT_TRUE(reports.empty());

    // No engine: the copies made for the two turned photos go at once.
    scene.hasPicture = true;
    scene.painter = [](PHOTO_IMAGE* image, int) { Paint(image, 100, 300, 100, 300); };
    SetEngineSystem(nullptr);
    const int64_t before = GetImageMemory();
    EXPECT_EQ(RunPhotoFlipCalibration(1, true, nullptr, &Record, &reports), PHOTO_FLIP_NO_POSITIONS);
    EXPECT_EQ(GetImageMemory(), before);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(zoom().flipX, ZOOM_ENTRY{}.flipX);
}
