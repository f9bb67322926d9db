#pragma once
// The print routine lives with the glue, below the geometry that prints
// through it; the areas above still name it here.
#include "glue_vc/Print.h"
