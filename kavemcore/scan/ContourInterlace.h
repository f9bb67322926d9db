#pragma once
// Whether a traced outline crosses itself.

#include "KavemApi.h"

class CONTOUR;

// True when a contour of status 1 with more than 8 points has two
// segments of its point chain (not neighbours in the chain) that cross
// properly; false otherwise, also for null. Touching without crossing is
// no crossing.
KAVEM_API bool IsContourInterlaced(const CONTOUR* contour);
