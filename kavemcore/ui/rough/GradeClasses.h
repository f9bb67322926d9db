#pragma once
// The grade class choice of the optimisation: one process-wide value
// (-1 "Selected", 0 "Fixed parameters", 1 "Auto", k >= 2 the interval
// appraiser's class k), the per-appraiser sets of classes allowed for the
// first and the second diamond, and the appraiser options the rough
// classification sets. Main thread; no lock.

#include "KavemApi.h"

class GradeClassSelection;
class GradingObject;
struct GRADE_FLAG_TABLE;

enum : int {
    GRADE_CLASS_SELECTED = -1,
    GRADE_CLASS_FIXED = 0,
    GRADE_CLASS_AUTO = 1,
    EVENT_GRADE_CLASS_CHANGED = 0x1F0C,
};
// Flag bits of a set's class entry.
enum : int { GRADE_FIRST_DIAMOND = 1, GRADE_SECOND_DIAMOND = 2 };

// 2 at start.
KAVEM_API int GradeClassValue();
KAVEM_API void SetGradeClassValue(int value);

// The appraiser's class count (query 3); 0 when it reports none.
KAVEM_API int GradeClassCount(GradingObject* appraiser);
// The name of class i (text 12); null when it gives none.
KAVEM_API const char* GradeClassName(GradingObject* appraiser, int i);
// Both report the same count and the names of classes 1 .. n-2 agree
// (case ignored; a missing name agrees with any).
KAVEM_API bool SameGradeClasses(GradingObject* a, GradingObject* b);

// The set of the appraiser's name (found without case), created on first
// use with one entry per class, all 0 but entry 2 (3 when the count is
// above 2); null for no appraiser or one without a name. Sets live until
// ClearGradeClassSets.
KAVEM_API GRADE_FLAG_TABLE* GetGradeClassSet(GradingObject* appraiser);
KAVEM_API void ClearGradeClassSets();
// The flag of a class; 0 for an index outside the set.
KAVEM_API int GradeClassFlag(const GRADE_FLAG_TABLE* set, int index);
// False, nothing changed, for an index outside the set.
KAVEM_API bool SetGradeClassFlag(GRADE_FLAG_TABLE* set, int index, int flag);

// The choice handed to the optimiser (the caller's; release it): the one
// value, or for "Selected" the first diamond's and the other diamonds'
// allowed classes of the interval appraiser's set (null without one or
// without classes).
KAVEM_API GradeClassSelection* MakeGradeClassSelection();

// `SetGradeClass` class: "Selected", "Fixed" / "Fixed parameters", "Auto"
// or a class name of the interval appraiser; raises 0x1F0C. Otherwise
// prints "Grade class '%s' could not be set\n" and keeps the value.
KAVEM_API int SetGradeClassCommand(int argc, char** argv);

// Option 36 = state on every loaded parameter appraiser.
KAVEM_API void SetSafeZone(bool state);
// The external spread flag (ExternalPriceOf prices only while it is set);
// option 33 = !state on every loaded parameter appraiser.
KAVEM_API void SetExternalSpread(bool state);

// The class spin's range: -1 .. n - 1, n the interval appraiser's class
// count (0 without one, so only "Selected" remains).
KAVEM_API int ClampGradeClassValue(int value);
// Another loaded parameter appraiser has the interval appraiser's classes
// (the "Appraiser:" spin is enabled only then).
KAVEM_API bool OptimizationAppraiserChoosable();
// Whether the appraiser holds optimisation intervals (grade tables).
KAVEM_API bool HasOptimizationIntervals(GradingObject* appraiser);
// After a change of the appraiser choices: raises 0x1F0B and updates every
// diamond figure of the figure list, so that cached prices follow.
KAVEM_API void AppraisersChanged();
// The loaded parameter appraiser at the index (clamped to the list)
// becomes the interval appraiser; the one its query 19 names becomes the
// optimisation appraiser when it is loaded and has the same classes,
// otherwise the interval appraiser itself does. False, nothing changed,
// without appraisers.
KAVEM_API bool ChooseIntervalAppraiser(int index);
// The price list at the index (clamped to the list) becomes current.
// False, nothing changed, without price lists.
KAVEM_API bool ChoosePriceList(int index);
// From the requested index, stepping up when it lies above the
// optimisation appraiser's index and down otherwise, wrapping, the first
// appraiser that is the interval appraiser or has its classes becomes the
// optimisation appraiser. None within one round: "System\Error.wav"
// plays and false, nothing changed.
KAVEM_API bool StepOptimizationAppraiser(int requested);
