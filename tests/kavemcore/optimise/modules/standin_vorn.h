#pragma once
// What the tests and the stand-in vorn library agree on.

#include "optimise/TaskPools.h"

// Calls in order: 'I' the vorn interface, 'm' model handle, 'b' body
// handle, 'p' points handle, 'k' mark handle, 'B' problem made, 'N' run
// made, 'U' run set-up, 'F' final-pass block, 'X' run; ends and releases:
// 'e' model handle end, 'h' other handle end, 'r' run, 'q' problem, 'v'
// the vorn interface.
struct StandInVornLog {
    char calls[256];
    int callCount;
    // Parameter block handed to the station (its address).
    void* parameterBlock;
    // The last final-pass block and the value of each run.
    double finalStep, finalMinStep;
    double runValues[16];
    int runCount;
    // The forwarder's answer to an identifier it cannot know, asked at
    // run set-up; 1 until asked.
    int unknownQuery;
    // The same for the identifier the test's inclusion source knows, and
    // the pointer it gave.
    int knownQuery;
    void* knownPointer;
    // 1: runs answer true without a result object.
    int noResultObject;
};

inline constexpr GUID IID_StandInVornLog = {0x5EA70007, 0x0226, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID IID_StandInVornUnknown = {0x5EA70008, 0x0226, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID IID_StandInVornKnown = {0x5EA70009, 0x0226, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
