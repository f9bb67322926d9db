#pragma once
// The reach passes over the burn lines of a marking: the standard head's
// alternative beam directions and six-axis split, the external head's
// reach, incidence and beam splits, and the closing "not burned" flags.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>

class COMPOSITE_OBSTACLE;
class FIGURE_ENTRY;
class LINE_SET_LIST;
class MARKING;
class OBJECT;
struct BURN_LINE;

// Flags of a burn line set by the passes.
enum : uint32_t {
    BURN_SKIPPED = 1,        // not burned
    BURN_NEAR_OBSTACLE = 2,  // too close to a planned diamond, an inclusion or a defect point
    BURN_UNREACHABLE = 4,    // the motors cannot reach the piece
    BURN_TURNED_BEAM = 8,    // the beam direction was replaced
    BURN_STEEP_80 = 16,      // the beam meets the surface beyond 80 degrees
    BURN_BLOCKED_BEAM = 32,  // the stone stands in the beam
    BURN_STEEP_60 = 1024,    // beyond 60 degrees (burned all the same)
};

// The direction nearest the line's own, tilted in steps of 3 degrees and
// turned round it, within 85 degrees of the surface normal, by which the
// standard head reaches both ends. 1 with it in out; 0 (out untouched)
// when none.
KAVEM_API int FindAlternativeDirection(DEVORU& out, const BURN_LINE& line, const BASIS& stone);
// For every line not near an obstacle whose own direction the standard
// head cannot reach: an alternative (flag 8) when there is one; then the
// pieces it cannot reach flagged 4.
KAVEM_API void StandardHeadReachPass(LINE_SET_LIST& sets, const BASIS& stone);
// The external head's splits: reach (4), incidence beyond 80 (16) and 60
// degrees (1024), and the beam against the rough (32, none without one).
KAVEM_API void ExternalHeadReachPass(LINE_SET_LIST& sets, FIGURE_ENTRY* rough);
// Flag 1 on every line with 2, 4, 16 or 32; answers the length of the
// lines still burned.
KAVEM_API double FinishBurnFlags(LINE_SET_LIST& sets);

// The obstacles of a marking: every planned diamond's cut in its placement
// (margin 0.06), then, of a bag environment, each polyhedron of a 3D
// inclusion's geometry (margin 0.1) and each point of a group defect as a
// ball of radius 0.1. The caller owns the answer.
KAVEM_API COMPOSITE_OBSTACLE* MakeMarkingObstacles(const MARKING& marking, OBJECT* environment);
// Pieces of every line that touch the obstacle flagged 2 (down to 0.03).
KAVEM_API void ObstaclePass(LINE_SET_LIST& sets, const COMPOSITE_OBSTACLE& obstacle);
