#pragma once
// Accessors of the station values that the engine reads most, so that
// their defaults and conventions are the same everywhere.

#include "KavemApi.h"

// The number of threads to work with: the "Processors" setting when it is
// above 0, else the processor count.
KAVEM_API int GetThreadCount();
