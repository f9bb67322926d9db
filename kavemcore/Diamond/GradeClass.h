#pragma once
// The grade class of a cut model, from the current parameter appraiser's
// grade tables.

#include "KavemApi.h"

class DIAMOND_PRICE;

// 1 with the class in grade; 0 (grade untouched) without a model, a
// current parameter appraiser, a grade table for the model's cutting or a
// positive class.
KAVEM_API int GetDiamondGradeClass(int* grade, DIAMOND_PRICE* model);
