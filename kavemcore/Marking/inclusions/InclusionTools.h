#pragma once
// The clarity tools of the marking panel's environment bag: marking each
// inclusion green, gray or red against two clarity limits (the console
// command MarkInclusions), renaming inclusions after their clarity and
// sorting the bag by clarity. Main thread only.

#include "KavemApi.h"

class DiamondAppraiser;
class MarkingOutPanel;

// True, index set, when the name (any case) is a clarity grade of the
// appraiser (1-based, the best grade first).
KAVEM_API bool FindClarityIndex(DiamondAppraiser* appraiser, const char* name, int& index);
// A grade name, "begin" (before every grade: 0) or "end" (after every
// grade: count + 1); false for any other text.
KAVEM_API bool ResolveClarityLimit(int& index, DiamondAppraiser* appraiser, const char* name);

// MarkInclusions [/sort] [/rename] [/green name] [/yellow name]
// [/status red|green|yellow|standard|default] [/SetAlgorithmInfo] on the
// marking panel's environment bag with the current diamond appraiser.
KAVEM_API int MarkInclusionsCommand(int argc, char** argv);
// MarkInclusions without arguments.
KAVEM_API void MarkInclusionsDefault();
// Each inclusion whose name starts with its clarity keeps only that grade
// among its leading grade words; one whose first word is another text is
// reported and keeps its name.
KAVEM_API void RenameInclusions(MarkingOutPanel* panel);
// The bag by clarity index (-1 for non-inclusions and unknown clarities),
// then by name (no name first, case ignored); flags kept.
KAVEM_API void SortInclusions(MarkingOutPanel* panel);
// Rename, mark (default limits), sort.
KAVEM_API void RenameMarkSortInclusions(MarkingOutPanel* panel);
