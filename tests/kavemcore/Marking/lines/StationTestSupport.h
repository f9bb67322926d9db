#pragma once
// The simulated station for the laser tests: loaded from an engine
// section, motors, outputs and encoders back at the start, the laser's
// pause 0; the test thread is the engine main thread.

#include "LoopTestSupport.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/SystemServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace line_test {

constexpr int kSimGateCount = 0x7F000003;  // the simulated station's test values
constexpr int kSimGateRecord = 0x7F000004;

// Targets (or speeds) of the external head's motors Rx, Hx, Hz.
inline MotorTargetList Head(double rx, double hx, double hz)
{
    MotorTargetList list;
    list.add(1, rx);
    list.add(7, hx);
    list.add(9, hz);
    return list;
}

// True when a terminal line starts with the text.
inline bool Printed(const std::string& start)
{
    for (const std::string& text : loop_test::TerminalTexts())
        if (text.rfind(start, 0) == 0)
            return true;
    return false;
}

// The laser's outputs off and the door closed.
inline void SwitchLaserOutputsOff()
{
    for (int item : {9, 10, 5, 6, 12})
        ASSERT_TRUE(EngineSetValue(item, 0)) << item;
}

// The station keeps its motors, outputs and encoders from one load to the
// next: back to the start.
inline void ResetSimStation()
{
    SwitchLaserOutputsOff();
    for (int item : {1, 2, 3})
        EngineSetValue(item, 0);
    EngineResyncEncoder(1);
    EngineResyncEncoder(2);
    std::vector<MotorTarget> home;
    for (int motor : {1, 2, 4, 5, 6, 7, 9}) {
        double at = 0;
        if (EngineGetPosition(motor, &at) && at != 0)
            home.push_back({motor, 0.0});
    }
    if (!home.empty())
        EngineMove(home.data(), static_cast<int>(home.size()), true, nullptr, nullptr, nullptr);
}

// Loads the simulated station from an engine section (written into the
// folder), motors, outputs and encoders back at the start.
inline void LoadSimStation(vt_test::TempFolder& folder, const std::string& engine, const std::string& blocks = "")
{
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    InstallStationDrivers();
    const std::string file = folder.write("Drivers.ini", "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" +
                                                             engine + "EndData\n" + blocks + "EndDevice\n");
    char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), const_cast<char*>(file.c_str())};
    LoadDeviceCommand(3, argv);
    ASSERT_NE(GetEngineSystem(), nullptr);
    ResetSimStation();
}

class SimStation : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterRunOnMainThreadHandler();
        pause_ = static_cast<double*>(RegistryValueByName("Pause For Laser"));
        ASSERT_NE(pause_, nullptr);
        saved_[0] = pause_[0];
        saved_[1] = pause_[1];
        pause_[0] = pause_[1] = 0;
    }
    void TearDown() override
    {
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        pause_[0] = saved_[0];
        pause_[1] = saved_[1];
        EngineTest::TearDown();
    }
    void load(const std::string& engine, const std::string& blocks = "") { LoadSimStation(folder_, engine, blocks); }
    static int Gates()
    {
        int n = -1;
        EXPECT_TRUE(EngineGetValue(kSimGateCount, &n));
        return n;
    }
    // The gate interval i: open, close (engine seconds; close < 0 while
    // open), then the positions of motors 1-15 at each motor command.
    static std::vector<double> GateRecord(int i)
    {
        std::vector<double> record(2 + 15 * 256, -1e300);
        record[0] = i;
        EXPECT_EQ(GetEngineSystem()->getData(kSimGateRecord, record.data(), static_cast<int>(record.size() * 8)), 0);
        return record;
    }
    static int Output(int item)
    {
        int v = -1;
        EXPECT_TRUE(EngineGetValues(item, &v)) << item;
        return v;
    }
    // Waits ms serving the main thread's calls (the station's listeners
    // may call there while an output is switched from the laser's worker).
    static void Settle(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            RunMarshalledCall();
            SleepMs(1);
        }
    }
    // The laser's outputs off and the door closed.
    static void SwitchOff() { SwitchLaserOutputsOff(); }
    double* pause_ = nullptr;
    double saved_[2] = {0, 0};
    vt_test::TempFolder folder_;
};

}  // namespace line_test
