#pragma once
// The clocks live with the glue, below the threads that time with them.
#include "glue_vc/Clock.h"
