#pragma once
// What the tests and the stand-in surface library agree on.

#include "cutplugins/skeleton/CuttingContract.h"

// How the objects made next behave.
enum : int {
    SOVENTA_ANSWERS = 0,
    SOVENTA_THROWS = 1,  // Inside, Outside and Distance throw std::runtime_error
    SOVENTA_FAULTS = 2,  // they write through a null pointer
};

// The station's log, asked for with IID_StandInSurfaceLog. Inside and
// Outside answer true with *out true; Distance writes each point's x.
// While offered is false the station gives no other interface: once loaded
// the library stays for the run, and a process without it is one where
// nothing offers them.
struct StandInSurfaceLog {
    bool offered;
    int insideMode, distanceMode;
    bool withholdDebugger;
    int insidesMade, insideCalls, insideFrees;
    int distancesMade, distanceCalls, distanceFrees, distanceModels;
    int debuggersMade, debuggerCalls, debuggerFrees;
    const void* lastModel;  // the last SetModel's model (inside or distance)
};

// Version of the debugger, whose ErrorDistance writes "stand-in" and
// answers false.
inline constexpr int STANDIN_DEBUGGER_VERSION = 3;

inline constexpr GUID IID_StandInSurfaceLog = {0x5EA70004, 0x0249, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
