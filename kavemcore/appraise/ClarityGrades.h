#pragma once
// Clarity grade names: the lookup against a diamond appraiser's clarity
// groups and the grade table of the inclusion panels.

#include "KavemApi.h"

class DiamondAppraiser;

// The appraiser's group index named name. Without an exact match a
// four-character name ending in '-' or 'm' answers the group of its first
// three characters, one ending in '+' or 'p' the group after it (the last
// group stays the last); anything else answers the last group. -1 without
// an appraiser.
KAVEM_API int GradeIndexFromName(DiamondAppraiser* appraiser, const char* name);

enum : int { CLARITY_GRADE_COUNT = 11 };

// The grade table (IF to I3): names, size limits in micrometres and group
// names. a and b, when given, receive 3 and 8. Answers CLARITY_GRADE_COUNT.
KAVEM_API int GetClarityGradeTable(const char* const** names, const int** sizeLimits,
                                   const char* const** groupNames, int* a = nullptr, int* b = nullptr);
