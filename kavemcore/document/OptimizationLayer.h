#pragma once
// The optimisation layer's entry list: the objects the layer works on,
// owned by it and kept under its lock.

#include "KavemApi.h"

class OBJECT;

// Appends an entry; the layer owns it from now on. Null is ignored.
KAVEM_API void AddOptimizationLayerEntry(OBJECT* entry);
KAVEM_API int CountOptimizationLayerEntries();
// Deletes every entry and empties the list.
KAVEM_API void ResetOptimizationLayerEntries();
