#pragma once
// The Optimize page's smaller runs over the solutions already in the
// marking panel: "Special" runs the method of "specialProgram" once over
// the selected solutions and adds its results; "Appraise" re-grades each
// selected solution and keeps its best-priced result; "Load" loads a
// program from a file into "optimizeProgram". Main thread only.

#include "KavemApi.h"

class HashTable;
class MarkingOutPanel;
class OBJECT;
class OPTIMIZATION_METHOD;
class PtrArray;

// Nothing without an optimisation method in "specialProgram"; else the
// method's process over the selected solutions (none: an empty input),
// stepped as a task of the main loop, its results added as selected rows.
KAVEM_API void RunSpecialProgram(MarkingOutPanel* panel);
// The appraisal method (null: the appraiser method) over each selected
// solution, one after the other within one task of the main loop; each
// takes its best-priced result, one without a result stays as it was.
KAVEM_API void AppraiseMarkings(MarkingOutPanel* panel, OPTIMIZATION_METHOD* method = nullptr);
// The dearest MARKING of the results (the first of equal totals) copied
// into target, when target is a MARKING.
KAVEM_API void TakeBestResult(HashTable* context, PtrArray* results, void* target);
// "Load" beside "optimizeProgram": the method file browser; a loaded
// program is chosen in the field as by the user.
KAVEM_API void OnOptimizeProgramLoad(MarkingOutPanel* panel);
// Connects "runSpecial", "runAppraiser" and "optimizeProgramLoad" of the
// process page.
KAVEM_API void ConnectSpecialRunButtons(MarkingOutPanel* panel);
