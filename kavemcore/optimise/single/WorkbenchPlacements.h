#pragma once
// The developer workbench's placements that tilt or freely turn the cut
// model, answered as a BASIS that maps the model's own points into the
// world (the rough's coordinates). Each fills a placement solver from its
// arguments as optimizeDiamond does (budget, tilt limit and model as its
// driver needs), runs the driver and answers true with out written, or
// false with out untouched. Internal to the engine.

#include "KavemApi.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/single/CutSections.h"
#include "optimise/single/SideRecords.h"

class PROPERTY_SET;

// The rough and the defects of one workbench placement.
struct WORKBENCH_PROBLEM {
    const DIAMOND_FLAGS* flags = nullptr;
    SIDE_ENTRY* sides = nullptr;  // sideCount rough entries, then the six box sides
    int sideCount = 0;
    PLANE** environment = nullptr;  // null-terminated, or null
    const DEVORU* frame = nullptr;  // e1, e2 and the main axis
    const DEVORU* defects = nullptr;
    int defectCount = 0;
    void* zones = nullptr;
    double leastSize = 0;
};

// Rings by placeTiltedRevolution (budget 1000, the flags' tilt limit when
// limited, else pi), points by placeTiltedModel; the turn takes (0, 0, 1)
// onto the found axis vector (identity or the half turn about x when the
// cosine exceeds 0.999999999999 in magnitude), for points in the frame.
KAVEM_API bool placeDiamondTilted(const CUT_SECTION* sections, int sectionCount, const CUT_PLANE_LIST* planes,
                                  int symmetry, const WORKBENCH_PROBLEM& problem, BASIS& out);
// Points by placeScaledRotation (budget 800): the turn by acos(a / |q|)
// about v / |v| in the frame, scale |q|.
KAVEM_API bool placeDiamondFreeRotation(const CUT_SECTION* sections, int sectionCount, const CUT_PLANE_LIST* planes,
                                        const WORKBENCH_PROBLEM& problem, BASIS& out);
// Points by placeQuaternionRotation (budget 800): the turn of q / |q| and
// the scale |q|^2 the oracle places by, the shift in world coordinates.
KAVEM_API bool placeDiamondQuaternion(const CUT_SECTION* sections, int sectionCount, const CUT_PLANE_LIST* planes,
                                      const WORKBENCH_PROBLEM& problem, BASIS& out);
// The problem read as optimizeDiamond reads it (its sections built from
// the diamond's cut and form), placed by placeDiamondTilted; false for a
// missing required property or a diamond with a free parameter.
KAVEM_API bool optimizeDiamondTilted(PROPERTY_SET* problem, BASIS& out);

// The turn taking (0, 0, 1) to direction (as placeDiamondTilted answers).
KAVEM_API SPIN TiltTurn(const DEVORU& direction);
// The turn of a scaled rotation (a, v) (as placeDiamondFreeRotation
// answers): by acos(a / |q|) about v / |v|; for |v| below 1e-6 about
// (0, 0, 1), or the oracle's half turn about (1, 0, 0) when a < 0.
KAVEM_API SPIN FreeRotationTurn(double a, const DEVORU& v);
