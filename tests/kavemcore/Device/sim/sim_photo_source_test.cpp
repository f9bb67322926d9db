// The photo source task on the simulated station: the motors move to the
// targets, the camera takes the photo once they are there and the photo is
// written; a task deleted while the motors move is left alone by their
// arrival.
#include "SimStationFixture.h"

#include "Device/EngineDevice.h"
#include "Device/StationPose.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "document/FullBasis.h"
#include "Photo/PhotoImage.h"
#include "mainlib/SystemServices.h"
#include "scan/defects/PhotoAcquisition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace sim_photo_source_test {

class SimPhotoSource : public sim_station::SimStationTest {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        station("Outputs= 1 2 3\nLightSwitch= 20", "Lit= 1\nCylinder= 6 4\nZoom= 16\n");
        // Level, wherever an earlier test left the tilt.
        const ENGINE_ITEM level{2, 0};
        ASSERT_TRUE(EngineMove(&level, 1, true, nullptr, nullptr, nullptr));
        const ENGINE_ITEM rear{1, 356};
        ASSERT_TRUE(EngineSetValueSync(&rear, 1));
        SleepMs(20100);
        file = ::testing::TempDir() + "sim_photo_source_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp";
        std::remove(file.c_str());
    }
    void TearDown() override
    {
        std::remove(file.c_str());
        SimStationTest::TearDown();
    }
    std::string file;
};

}  // namespace sim_photo_source_test

using namespace sim_photo_source_test;

TEST_F(SimPhotoSource, TheMotorsMoveThePhotoIsTakenAndWritten)
{
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(512, 512));
    image.clear();
    PHOTO_SOURCE_TASK task(&image);
    const MotorTarget target{7, 2.0};
    task.setTargets(&target, 1, true);
    task.setFileName(file.c_str());
    EXPECT_EQ(task.step(), 0);
    ASSERT_TRUE(pumpUntil([&] { return task.state() == 2; }));
    EXPECT_EQ(task.step(), 1);
    double at = 0;
    ASSERT_TRUE(EngineGetPosition(7, &at));
    EXPECT_NEAR(at, 2.0, 1e-6);
    PHOTO_IMAGE back;
    ASSERT_EQ(ReadPhotoBitmapEx(file.c_str(), &back), 1);
    EXPECT_EQ(back.width, 512);
    EXPECT_EQ(back.height, 512);
    // The lit ground is in the photo.
    const unsigned char* p = back.getPixels();
    EXPECT_GT(*std::max_element(p, p + 512 * 512), 100);
}

TEST_F(SimPhotoSource, ATaskDeletedWhileTheMotorsMoveIsLeftAloneByTheirArrival)
{
    auto image = std::make_unique<PHOTO_IMAGE>();
    ASSERT_TRUE(image->resize(512, 512));
    auto task = std::make_unique<PHOTO_SOURCE_TASK>(image.get());
    const MotorTarget target{7, -3.0};
    task->setTargets(&target, 1, false);
    EXPECT_EQ(task->step(), 0);
    task.reset();
    image.reset();
    double at = 0;
    ASSERT_TRUE(pumpUntil([&] { return EngineGetPosition(7, &at) && std::abs(at + 3.0) < 1e-6; }));
    // The device ends moves one after the other: once a later move ended,
    // the arrival has taken its photo, and no later test sees it. The photo
    // may take longer than a waiting move's time limit on a slow machine,
    // so the later move is waited for here.
    const ENGINE_ITEM there{7, -3.0};
    std::atomic<bool> ended{false};
    ASSERT_TRUE(EngineMove(&there, 1, false, nullptr, [](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; },
                           &ended));
    ASSERT_TRUE(pumpUntil([&] { return ended.load(); }, 60));
    RunTurns(10);
}

TEST_F(SimPhotoSource, PhotosTwoDegreesApartGetCamerasTwoDegreesApart)
{
    // The camera basis carries stage into camera coordinates: the photo's
    // camera is its inverse carried on into the stone.
    struct Restore {
        BASIS saved = CameraBasis();
        ~Restore() { CameraBasis() = saved; }
    } restore;
    CameraBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 0.7), DEVORU(1, 2, -3), 0.25, 7);
    const CONFORM toStage = ~static_cast<const CONFORM&>(CameraBasis());
    DEVORU views[2];
    for (int i = 0; i < 2; ++i) {
        PHOTO_IMAGE image;
        ASSERT_TRUE(image.resize(512, 512));
        PHOTO_SOURCE_TASK task(&image);
        const MotorTarget target{1, 10.0 + 2.0 * i};
        task.setTargets(&target, 1, false);
        EXPECT_EQ(task.step(), 0);
        ASSERT_TRUE(pumpUntil([&] { return task.state() == 2; }));
        EXPECT_EQ(task.step(), 1);
        const FULL_BASIS* camera = FindLinkedFullBasis(&image);
        ASSERT_NE(camera, nullptr);
        views[i] = static_cast<const CONFORM&>(camera->placement).spin(DEVORU(1, 0, 0));
        BASIS stone;
        StoneBasisOfMotors(stone, &target, 1);
        for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, -1, 0.5)}) {
            const DEVORU want = (~static_cast<const CONFORM&>(stone))(toStage(p));
            const DEVORU got = static_cast<const CONFORM&>(camera->placement)(p);
            EXPECT_NEAR(std::sqrt((got - want) | (got - want)), 0, 1e-9) << i;
        }
    }
    const double c = (views[0] | views[1]) / std::sqrt((views[0] | views[0]) * (views[1] | views[1]));
    EXPECT_NEAR(std::acos(std::min(1.0, c)) * 180 / M_PI, 2.0, 1e-6);
}
