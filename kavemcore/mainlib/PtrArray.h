#pragma once
// The pointer arrays live with the glue, below the areas that use them.
#include "glue_vc/PtrArray.h"
