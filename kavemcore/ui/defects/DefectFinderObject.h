#pragma once
// The defect maker's working context as the desktop makes it.

#include "KavemApi.h"

class DF_OBJECT;

// A new DF_OBJECT named "DFObject" whose model is the object registered as
// "Model2" (unset without one), announced to the object lists; it is not
// linked to the root object.
KAVEM_API DF_OBJECT* MakeDFObject();
