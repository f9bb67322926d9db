#pragma once
// The defect finder's parameter vocabulary: the settings every step reads
// by id from one property set, with their names and the values a new set
// of the photo blocks and defect list panels starts with.

#include "KavemApi.h"

class COUNTED_CALLBACK_LIST;
class PROPERTY_SET;

// A parameter of the set by id; fallback when the set is null or lacks it.
KAVEM_API int DefectParameterInt(COUNTED_CALLBACK_LIST* set, int id, int fallback);
KAVEM_API double DefectParameterDouble(COUNTED_CALLBACK_LIST* set, int id, double fallback);

// Adds the thirty entries to an empty set in their order (id 25 last),
// then takes the margins from the first frame (SetWindowFromFrame).
KAVEM_API void MakeDefectFinderParameters(PROPERTY_SET* set);
// Stores the first frame's margins within the capture as ids 1-4 (left,
// top, right, bottom; 5 each without frame settings).
KAVEM_API void SetWindowFromFrame(PROPERTY_SET* set);
