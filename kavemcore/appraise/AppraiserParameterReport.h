#pragma once
// The report of how a parameter appraiser sees a diamond: the vorn
// parameters it reads and sets, its optimisation group for the cut with a
// consistency check, its fixed-height check, where its vorn sets put the
// diamond inside the group's intervals, and which parameters move when a
// vorn parameter is set. It only prints; nothing changes.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <vector>

class DIAMOND_PRICE;
class GradingObject;

// HashTable::forEach routine: appends the key to the PtrArray argument.
KAVEM_API void AddGroupParameterKey(uintptr_t key, uintptr_t value, void* array);

// Sets `set` to target on a clone of d; each candidate that then differs
// from d by more than 1e-8 and is not in changed yet is appended, with its
// rate (x1 - x0) / (target - v). Nothing when target is v, or when the
// setting is refused or gives an incorrect model.
KAVEM_API void ProbeParameterDependence(std::vector<int>& changed, std::vector<double>& rates, DIAMOND_PRICE* d,
                                        int set, double v, double target, const std::vector<int>& candidates);

// The five sections for the diamond under the appraiser. Without an
// appraiser, diamond or optimisation group one error line says what is
// missing and nothing else is printed.
KAVEM_API void ReportAppraiserParameters(DIAMOND_PRICE* d, GradingObject* a);
