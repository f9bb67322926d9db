#pragma once
// Checks of a parameter appraiser's optimisation sets on a cutting's model:
// which parameters the optimisers move, and the set members as figures.

#include "KavemApi.h"

class DIAMOND_PRICE;
class GradingObject;

// Walks the set (24 vorn set, 28 Set1, 29 Set2) for every quality of the
// appraiser but the unknown one; each member becomes a diamond figure
// named "<quality> # <n> (set)", kept in the document with keep, otherwise
// deleted again after its check. A member graded worse than its quality is
// reported.
KAVEM_API void MakeSetFigures(DIAMOND_PRICE* model, GradingObject* appraiser, int setKind, bool keep);

// Reports the optimisation parameter that keeps the total height fixed and
// the one that moves the crown height, then walks the three sets (keeping
// the figures while Shift is held). 2 when a finding is missing, else 0.
// The model is never changed.
KAVEM_API int CheckFixedOptimizationParameters(DIAMOND_PRICE* model, GradingObject* appraiser);
