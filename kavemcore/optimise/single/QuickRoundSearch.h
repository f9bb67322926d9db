#pragma once
// Quick placement of round models over the best-first cell search: one
// profile in (x, y, z, s) for the largest size, or a profile pair in
// (x, y, z, s, p) for the best value, each without or with a scan context
// (kinds 2 and 5). At most 1000 steps; failures print nothing and leave
// the placement unwritten.

#include "KavemApi.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/single/PlacementSolver.h"

// Positive (the active cells) with a = s, b = 0 and the shift written. The
// extra sides, when the solver has any, are checked first.
KAVEM_API int placeRevolutionQuick(const PLACEMENT_SOLVER& solver, PLACEMENT& out);
KAVEM_API bool placeRevolutionQuickCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out);
// As above with t = p / s written as well.
KAVEM_API int placeProfileQuick(const PLACEMENT_SOLVER& solver, PLACEMENT& out);
KAVEM_API bool placeProfileQuickCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out);
