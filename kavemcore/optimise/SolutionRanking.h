#pragma once
// Thinning optimiser results to mutually distinct diamonds.

#include "KavemApi.h"

class PtrArray;

// Thins an array of stored diamonds (DIAMOND_STORAGE pointers) in place:
// every model is cloned and scaled to size 6 (parameter 1; 6 when the
// model has none), placed as its storage places it (the shift scaled
// alike); then, most expensive first (array order on equal prices), a
// diamond is kept when no kept one lies within 0.06 of it: some vertex of
// one lies at least that far from the other's surface. Dropped diamonds
// leave the array but are not deleted: they stay the caller's. Fewer than
// 2 diamonds change nothing. Answers the number kept.
KAVEM_API int SelectDistinctDiamonds(PtrArray& diamonds);
