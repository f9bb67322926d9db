#pragma once
// One placement of a diamond cut inside a rough with the engine's own
// pomarel: the placement context prepared from the rough and its
// inclusions, the diamond fitted into its grade class, inscribed, grown by
// the parameter and placement search, and priced.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <atomic>
#include <cstdint>

class BAG;
class DIAMOND_PRICE;
class GradingObject;
class OBJECT;

struct InternalPlacementRequest {
    const std::atomic<uint8_t>* stop = nullptr;  // may be null
    const OBJECT* rough = nullptr;               // a figure
    DIAMOND_PRICE* cut = nullptr;
    CONFORM start;
    const BAG* inclusions = nullptr;  // may be null
    bool noAppraisal = false;
    int target = 0;  // the grade class value
    GradingObject* parameterAppraiser = nullptr;
    GradingObject* intervalAppraiser = nullptr;
    int parameterMask = 0xFFFF;
    int axisMask = 63;
    double startStep = 0.01;
    double minimumStep = 0.0001;
    int inclusionKind = 1;
    bool capGrowth = false;
    long long* pomarelCalls = nullptr;  // when set, the run's pomarel calls are added
};

// True with the placed diamond (the caller's) and its placement; false,
// nothing written, when the rough cannot be prepared, there is no cut or
// the diamond cannot be inscribed.
KAVEM_API bool RunInternalPlacement(DIAMOND_PRICE** result, CONFORM* placement,
                                    const InternalPlacementRequest& request);
// The stored price of a placed diamond: the appraiser's base value of its
// pricing class (1, 0 when not answered) plus the outside list's, rounded
// to the nearest integer; then the cached price is recomputed.
KAVEM_API void PricePlacementResult(DIAMOND_PRICE* diamond, GradingObject* appraiser);
