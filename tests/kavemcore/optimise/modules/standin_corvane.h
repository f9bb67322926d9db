#pragma once
// What the tests and the stand-in placement calculator library agree on.

#include "cutplugins/skeleton/CuttingContract.h"

// Calls in order: 'Q' interface, 'M' model, 'B' body, 'P' points,
// 'S' sphere, 'V' solver, 'C' calculator, 'D' diamond data, 'b' bound
// run, 'u' unbound run, 'p' answer placement, 'f' answer form, 'a' answer
// release; releases of kept objects are counted per object.
struct StandInCorvaneLog {
    char calls[256];
    int callCount;
    // Library objects made and the Release calls each received.
    int made;
    int releases[32];
    int answersAlive;
    // What the next answer gives.
    double rotation[4];
    double shift[3];
    double scale;
    int form;
    // Refusals: 1 the interface, 2 the solver.
    int refuse;
    // The diamond data's initial diamond was readable at hand-over.
    int initialVertices;
};

inline constexpr GUID IID_StandInCorvaneLog = {0x5EA70005, 0x0226, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
