#pragma once
// The crown parameter (41) of the older parametric cut of kind 268 between
// its stored value and the value the cut uses, given parameter 7.

#include "KavemApi.h"

// The value of parameter 41 from its stored value y. newForm: the block was
// written in the three-section form.
KAVEM_API double ConvertOldCrownParameter(double y, double p7, bool newForm);
// The stored value of parameter 41 (the inverse for the new form).
KAVEM_API double ConvertNewCrownParameter(double v, double p7);
