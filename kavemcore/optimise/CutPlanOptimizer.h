#pragma once
// The engine's own cut-plan optimiser: its single entry, the problem it
// reads from a property set, the flags record its callers hand it and the
// scan context that keeps a search's state from one call to the next.
// The entry reduces the cut model to sections, fills a placement solver
// and runs one of fifteen drivers chosen by the model's shape, its free
// parameter, the fix type, the search kind and the scan context.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class PROPERTY_SET;

// Problem property ids read by optimizeDiamond.
enum : int {
    PROBLEM_DIAMOND_FLAGS = 34,
    PROBLEM_MODEL = 35,
    PROBLEM_SIDE_COUNT = 36,
    PROBLEM_PLANES = 37,
    PROBLEM_MAIN_AXIS = 39,
    PROBLEM_ZONES = 40,
    PROBLEM_LOW_LEVEL = 41,
    PROBLEM_DIAMOND = 42,
    PROBLEM_DIAMOND_FORM = 43,
    PROBLEM_SECTIONS = 44,
    PROBLEM_EXTRA_SIDE_COUNT = 57,
    PROBLEM_EXTRA_SIDES = 58,
    PROBLEM_SCAN_CONTEXT = 59,
    PROBLEM_DEFECT = 88,
    PROBLEM_DEFECT_COUNT = 89,
    PROBLEM_FIXED_TYPE = 90,
    PROBLEM_SCAN_STEPS = 92,
};

// The flags record handed under PROBLEM_DIAMOND_FLAGS (13 words; the
// optimiser may write into it).
#pragma pack(push, 4)
struct DIAMOND_FLAGS {
    int32_t word0;
    int32_t searchKind;  // 2 quick, 1 full
    int32_t reserved[4];
    double startSize;
    double tolerance;
    int32_t tiltLimited;  // non-zero: the tilt of the model's axis is limited
    double tiltLimit;     // the largest tilt, directly after the flag
};
#pragma pack(pop)
static_assert(sizeof(DIAMOND_FLAGS) == 52, "the flags record is 13 words");
static_assert(offsetof(DIAMOND_FLAGS, tiltLimited) == 40 && offsetof(DIAMOND_FLAGS, tiltLimit) == 44,
              "the tilt limit follows its flag without a gap");

// A driver's search state kept between calls: kind 0 holds none.
class SCAN_STATE {
public:
    virtual ~SCAN_STATE() = default;
    // A deep copy of the whole state; null when memory runs out.
    virtual SCAN_STATE* clone() const = 0;
};

struct SCAN_CONTEXT {
    int32_t kind = 0;
    std::unique_ptr<SCAN_STATE> state;
};

// An empty context (kind 0), or null when memory runs out.
KAVEM_API SCAN_CONTEXT* MakeEmptyScanContext();
// The same kind with a deep copy of the state; null for a null source or
// when memory runs out.
KAVEM_API SCAN_CONTEXT* CloneScanContext(const SCAN_CONTEXT* context);
// Deletes the state and the holder; null is ignored.
KAVEM_API void FreeScanContext(SCAN_CONTEXT* context);
// The master context a placement process keeps, and the context over it
// that it hands its problem.
KAVEM_API SCAN_CONTEXT* MakeScanBase();
KAVEM_API SCAN_CONTEXT* MakeScanContext(const SCAN_CONTEXT* base);

// The problem as optimizeDiamond reads it.
struct PLACEMENT_PROBLEM {
    void* sides = nullptr;  // the rough's side entries
    int sideCount = 0;
    PLANE** environment = nullptr;  // null-terminated, or null
    int extraSideCount = 0;
    PLANE* extraSides = nullptr;
    DEVORU* defects = nullptr;
    int defectCount = 0;
    void* zones = nullptr;
    void* diamond = nullptr;
    DIAMOND_FLAGS* flags = nullptr;
    DEVORU* frame = nullptr;  // e1, e2 and the main axis e3
    double lowLevel = 0.0;
    int fixedType = 0;
    void* sections = nullptr;  // ready-made sections, or null
    int form = 3;
    SCAN_CONTEXT* scanContext = nullptr;
    int scanSteps = 9;
};

// Reads the problem's properties: false when one of the required ones
// (flags, model, side count, main axis, diamond) is missing. A defect
// array without a count of at least 1 is dropped; the scan steps are at
// least 1.
KAVEM_API bool ReadPlacementProblem(PROPERTY_SET& problem, PLACEMENT_PROBLEM& out);

// (problem, position in/out, out x, out y) -> 1 when a placement was
// found: the moved position and the planar vector (x, y) whose direction
// and length give the turn and size about the main axis; with fix types 1
// and 2 position is also read, as the given shift. 0 on failure, with the
// out arguments untouched and the diamond's parameters as they were (when
// it answers them). Refused: a missing required property, a fix type
// other than 0, 1 or 2, and a non-zero fix type with ring sections or a
// one-parameter diamond. Everything it builds is its own, so calls on
// separate problems may run on several threads; a diamond, its sections
// and a scan context serve one call at a time.
KAVEM_API int optimizeDiamond(PROPERTY_SET* problem, DEVORU* position, double* x, double* y);

// The driver the last optimizeDiamond call on this thread chose (0 when it
// was refused before choosing).
enum : int {
    DRIVER_REVOLUTION_QUICK = 1,
    DRIVER_REVOLUTION_QUICK_CACHED,
    DRIVER_REVOLUTION,
    DRIVER_REVOLUTION_CACHED,
    DRIVER_PROFILE_QUICK,
    DRIVER_PROFILE_QUICK_CACHED,
    DRIVER_PROFILE,
    DRIVER_PROFILE_CACHED,
    DRIVER_AXIS_TURN_QUICK,
    DRIVER_AXIS_TURN_CACHED,
    DRIVER_AXIS_TURN,
    DRIVER_TURN_ONLY,
    DRIVER_TURN_AND_SLIDE,
    DRIVER_NONE,  // a point model with an unknown fix type, or a refused combination
    DRIVER_AXIS_TURN_SCAN,
};
KAVEM_API int LastDiamondDriver();

// How the placement processes reach the optimiser: optimizeDiamond unless
// another is installed (tests install their own). Null restores the
// entry; answers the one replaced.
typedef int (*DIAMOND_OPTIMIZER)(PROPERTY_SET* problem, DEVORU* position, double* x, double* y);
KAVEM_API DIAMOND_OPTIMIZER SetDiamondOptimizer(DIAMOND_OPTIMIZER optimizer);
KAVEM_API int RunDiamondOptimizer(PROPERTY_SET* problem, DEVORU* position, double* x, double* y);
