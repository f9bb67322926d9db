#pragma once
// What the tests and the stand-in pomarel library agree on.

#include "cutplugins/skeleton/CuttingContract.h"

// The last byte of the set identifier picks how its objects behave.
enum : int {
    STANDIN_ANSWERS = 0,
    STANDIN_THROWS_POMAREL = 1,  // Pomarel and BoundPomarel throw std::runtime_error
    STANDIN_THROWS_CORVANE = 2,
    STANDIN_THROWS_MODIFY = 3,
    STANDIN_FAULTS = 4,  // Pomarel writes through a null pointer
    STANDIN_REFUSES = 5,  // the set hands out nothing
    STANDIN_THROWS_INT = 6,  // Pomarel throws an int
    STANDIN_THROWS_FREE = 7,
    STANDIN_NAN = 8,  // Pomarel answers true with a NaN result
    STANDIN_NAN_THEN_THROWS = 9,  // the first Pomarel answers NaN, later ones throw
};

// Answered for every bound below it.
inline constexpr double STANDIN_FACTOR = 2.0;

struct StandInCounters {
    int pomarels, bounds, corvanes, modifies, frees;
    int stations;  // calls of MakeStation
};

// The IPomarel the station gives for IID_IPomarel: version 7; Pomarel
// answers STANDIN_FACTOR.
inline constexpr int STANDIN_IPOMAREL_VERSION = 7;

inline constexpr GUID IID_StandInSet = {0x5EA70001, 0x0216, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID IID_StandInCounters = {0x5EA70002, 0x0216, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
// An IPomarel whose Pomarel faults (counted in pomarels, its Free in frees).
inline constexpr GUID IID_StandInFaultingPomarel = {0x5EA70003, 0x0242, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
// The station also gives IID_IPomarelDebugger: Error fills all 256 bytes
// of the buffer with 'x' (no end) and answers whether the master found one.

inline GUID StandInSetIid(int mode)
{
    GUID iid = IID_StandInSet;
    iid.data4[7] = static_cast<uint8_t>(mode);
    return iid;
}

// The station's store: what the engine called, in order, and how the store
// behaves (mode).
enum : int {
    STORE_RECORDS = 0,
    STORE_WITHHELD = 1,       // the station refuses the store
    STORE_NO_SECOND_LIST = 2, // bodies of kind 4 get no handle
    STORE_THROWS_BOUNDS = 3,  // SetBounds throws
    STORE_FAULTS_BODY = 4,    // AddBody writes through a null pointer
};

// Calls: 'S' slot 1, 'B' bounds, 'D' slot 5, 'P' points, '1' '3' '4' a body
// of that kind, 'E' the store ended, 'x' a handle ended.
struct StandInStoreLog {
    int mode;
    int stores;
    char calls[1024];
    int callCount;
    double bounds[6];
    int pointCounts[64];
    int pointCalls;
    int handlesMade;
    int handlesEnded;
    // CreateSet: 'C' in calls; the sets behave by setMode (a STANDIN_ mode),
    // or none is made with STORE_NO_SET.
    int setMode;
    int setsMade;
    int setsEnded;
    int lastListCount;
    bool listEdgesNull;  // Item(-1) and Item(count) answered null
};

inline constexpr int STORE_NO_SET = 100;

inline constexpr GUID IID_StandInStoreLog = {0x5EA70003, 0x0216, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
