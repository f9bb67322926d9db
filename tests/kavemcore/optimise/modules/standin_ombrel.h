#pragma once
// What the tests and the stand-in local-optimisation library agree on.

#include "cutplugins/skeleton/CuttingContract.h"

// Calls: 'S' message sink, 'P' partners, 'X' box, 'M' model body,
// 'R' restriction body, 'T' points, 'F' CreateFor, 'C' CreateData,
// 'A' default algorithm, 'a' algorithm by id, 'E' end query, 'Q' the
// data's end query.
struct StandInOmbrelLog {
    char calls[1024];
    int callCount;
    // The seed names handed as previous handles of restriction pieces, in
    // order ("" for none).
    char seeds[32][32];
    int seedCount;
    char partnerName[256];
    int partnerHasStore;
    int handlesMade;
    int handlesAlive;
    // The restriction list of the last CreateData or CreateFor: 1 weighted
    // list, 2 diamond adapter; the weights, extents and handle counts.
    int restrictions;
    int kinds[16];
    int weights[16];
    int extents[16];
    int handleCounts[16];
    int modelHandleGiven;
    // Data and algorithm objects not yet released.
    int dataAlive;
    int algorithmsAlive;
    // MakeStation calls, the station's reference count, and the debug
    // level of the message sink it was handed (-1 before).
    int stationsMade;
    int stationReferences;
    int sinkLevel;
};

inline constexpr GUID IID_StandInOmbrelLog = {0x5EA70004, 0x0224, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
