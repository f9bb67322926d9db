#pragma once
// Loads the simulated station's engine from a description file of one
// "Engine" section: its data lines, then its blocks (Table:, State:,
// Zone:), as the program loads the file; then homes its motors, which
// keep where an earlier test left them.

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"

#include "ScopedProgramDir.h"
#include "TempFile.h"

#include <string>

// Moves every motor of the loaded engine to 0: the simulated station keeps
// its positions across loads, so a test starts from where an earlier one
// left it unless it homes.
inline void HomeSimEngine()
{
    ENGINE_SYSTEM* engine = GetEngineSystem();
    if (!engine)
        return;
    MotorTarget home[MOTOR_COUNT];
    int count = 0;
    for (int m = 1; m <= MOTOR_COUNT; ++m)
        if (engine->motorExists(m))
            home[count++] = {m, 0.0};
    EngineMove(home, count, true, nullptr, nullptr, nullptr);
}

inline void LoadSimEngineSection(const std::string& lines, const std::string& blocks = "")
{
    TempFile file("Drivers.ini", "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + lines + "EndData\n" +
                                     blocks + "EndDevice\n");
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    std::string path = file.path();
    char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
    LoadDeviceCommand(3, argv);
    HomeSimEngine();
}
