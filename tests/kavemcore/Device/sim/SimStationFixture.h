#pragma once
// The simulated station as the program loads it: sysdeck's screen in
// memory, a test folder with a test-written Drivers.ini loaded through
// LoadDevice (the driver module from the program's folder), the engine's
// main loop pumped on the test thread, the engine clock 100 times real.

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Device/StationPose.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "mainlib/MainThreadCalls.h"
#include "sysdeck/Screen.h"

#include "../../LoopTestSupport.h"
#include "SanitizerSlowdown.h"
#include "ScopedProgramDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace sim_station {

// The loaders of the station's sections ready; no station loaded yet.
inline void PrepareStationDrivers()
{
    RegisterRunOnMainThreadHandler();
    SetEngineSystem(nullptr);
    FreePhotoDevices();
    InitPhotoDevices();
    InstallStationDrivers();
}

// The station's drivers gone again.
inline void UnloadStation()
{
    SetEngineSystem(nullptr);
    SetEngineOutputs(nullptr);
    SetLineDevice(nullptr);
    FreePhotoDevices();
}

// The sim's "Pyramid= 8 6": the square base of half side 4 on z = 0, its
// edges along x and y, the apex at z = 6.
inline POLYHEDRON* SimPyramid()
{
    POLYHEDRON* pyramid = MakePyramidPolyhedron(4 * std::sqrt(2.0), 4 * std::sqrt(2.0), 3);
    const SPIN turn(DEVORU(0, 0, 1), M_PI / 4);
    for (int i = 0; i < pyramid->vertexCount; ++i)
        pyramid->vertices[i] = turn(pyramid->vertices[i]) + DEVORU(0, 0, 3);
    pyramid->computeSidePlanes();
    return pyramid;
}

// The camera basis (stage to camera coordinates) of the simulated optics:
// the camera frame lies on the stage with its x (towards the viewer) along
// stage -y, image right along stage x, image up along stage z, and its
// unit the photo's half width (255.5 pixels) in millimetres.
inline BASIS SimCameraBasis(double pixelSize, double zoom)
{
    const CONFORM onStage(SPIN(DEVORU(0, 0, 1), -M_PI / 2), DEVORU(0, 0, 0), 255.5 * pixelSize / zoom);
    return BASIS(~onStage, 7);
}

class SimStationTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        EngineTest::SetUp();
        int status = -1;
        ASSERT_EQ(init_video(0, &status, nullptr, nullptr), 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const char* tmp = std::getenv("TMPDIR");
        folder_ = std::filesystem::path(tmp ? tmp : "/tmp") / "sim_station" /
            (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        PrepareStationDrivers();
    }
    void TearDown() override
    {
        UnloadStation();
        deinit_video();
        std::filesystem::remove_all(folder_);
        EngineTest::TearDown();
    }

    // Loads a station of these "Engine" and "Photo" keys (none: no camera).
    void station(const std::string& engine, const std::string& photo = "")
    {
        std::string text = "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + test_support::SimTimeScaleLine(100) + engine +
            "\nEndData\nEndDevice\n";
        if (!photo.empty())
            text += "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" + photo +
                "\nEndData\nEndDevice\n";
        std::string path = (folder_ / "Drivers.ini").string();
        std::ofstream(path, std::ios::binary) << text;
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        if (!photo.empty()) {
            ASSERT_NE(GetPhotoDevice(), nullptr);
        }
    }

    // Pumps the main loop until done answers true or the real seconds pass.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds * test_support::kSanitizerSlowdown));
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            RunTurns(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::filesystem::path folder_;
};

}  // namespace sim_station
