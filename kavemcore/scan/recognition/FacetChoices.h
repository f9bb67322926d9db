#pragma once
// The facet-structure options of the polished-stone recognition by shape
// code: 17 slots (stone ints 5-15, 17-21 and 22), each with a default and
// a set of allowed values.

#include "KavemApi.h"

// The stone int a slot reads; -1 for a slot outside 0-16.
KAVEM_API int FacetChoiceStoneInt(int slot);
// The default of a slot for a shape; 0 for a slot outside 0-16 or a shape
// without a table.
KAVEM_API int DefaultFacetChoice(int shape, int slot);
// The smallest allowed value above current; 0 when there is none, so a
// walk from 0 goes through the allowed values and comes back to 0.
KAVEM_API int NextFacetChoice(int shape, int slot, int current);
