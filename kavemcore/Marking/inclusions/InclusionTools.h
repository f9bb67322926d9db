#pragma once
// The clarity tools of the marking panel's environment bag: marking each
// inclusion green, gray or red against two clarity limits (the console
// command MarkInclusions), renaming inclusions after their clarity and
// sorting the bag by clarity; the colour of an inclusion's status. Main
// thread only.

#include "KavemApi.h"

#include <cstdint>

class DiamondAppraiser;
class INCLUSION_3D;
class MARKING_HOST;

// True, index set, when the name (any case) is a clarity grade of the
// appraiser (1-based, the best grade first).
KAVEM_API bool FindClarityIndex(DiamondAppraiser* appraiser, const char* name, int& index);
// A grade name, "begin" (before every grade: 0) or "end" (after every
// grade: count + 1); false for any other text.
KAVEM_API bool ResolveClarityLimit(int& index, DiamondAppraiser* appraiser, const char* name);

// MarkInclusions [/sort] [/rename] [/green name] [/yellow name]
// [/status red|green|yellow|standard|default] [/SetAlgorithmInfo] on the
// marking panel's environment bag with the current diamond appraiser.
// Answers 0 (nothing done without the panel, its bag or the appraiser).
KAVEM_API int MarkInclusionsCommand(int argc, char** argv);
// MarkInclusions without arguments.
KAVEM_API void MarkInclusionsDefault();
// Each inclusion whose name starts with its clarity keeps only that grade
// among its leading grade words; one whose first word is another text is
// reported and keeps its name.
KAVEM_API void RenameInclusions(MARKING_HOST* panel);
// The bag by clarity index (-1 for non-inclusions and unknown clarities),
// then by name (no name first, case ignored); flags kept.
KAVEM_API void SortInclusions(MARKING_HOST* panel);
// Rename, mark (default limits), sort.
KAVEM_API void RenameMarkSortInclusions(MARKING_HOST* panel);

// The colour of a 3D inclusion from the low two bits of code, as blue,
// green, red and a spare byte: 0 yellow 00 FF FF 00, 1 red 00 00 FF 00,
// 2 green 00 FF 00 00, 3 a random colour. Null is ignored.
KAVEM_API void SetInclusionColorCode(INCLUSION_3D* inclusion, uint32_t code);
