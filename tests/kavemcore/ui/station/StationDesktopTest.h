#pragma once
// The desktop of the station panels' tests on sysdeck's screen in memory:
// fonts, the main thread's calls, the station drivers installed; at the
// end the derived test's panels closed and the devices gone.

#include "DesktopTestSupport.h"
#include "LoopTestSupport.h"

#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Terminal.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace station_test {

class StationDesktopTest : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetEngineMainThread();
        SetMainThreadForOutput();
        RegisterRunOnMainThreadHandler();
        InstallStationDrivers();
        loop_test::TurnRunner().run(100);
        ClearTerminal();
    }
    void TearDown() override
    {
        closePanels();
        pump([] { return true; });
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        DesktopTest::TearDown();
    }
    // The test's panels, closed before the devices go.
    virtual void closePanels() {}

    // Serves the main loop and the workers' calls until done or 20 s.
    static bool pump(const std::function<bool()>& done) { return loop_test::PumpUntil(done, 20); }
    static std::string terminal()
    {
        std::string all;
        for (const std::string& line : loop_test::TerminalTexts())
            all += line + "\n";
        return all;
    }
};

}  // namespace station_test
