#pragma once
// The text routines live with the glue, below the areas that use them.
#include "glue_vc/Text.h"
