#pragma once
// Bringing a cut's parameters into the ranges an interval appraiser allows
// for a grade class: the range look-up, the clamp into a range, and the
// walk through the ranges by bisection until both appraisers accept the
// diamond.

#include "KavemApi.h"
#include "appraise/VornParameters.h"

#include <memory>
#include <vector>

class DIAMOND_PRICE;
class GradingObject;

// The diamond parameter ids bit i of a parameter mask selects.
inline constexpr int OptimizationParameterIds[16] = {7,  2,  3,     4,     10,    20,    23,    24,
                                                      40, 56, 65537, 65538, 65539, 65540, 65541, 65542};

// Passes when the parameter appraiser grades the diamond (query 34) in
// 1 .. target and, when it is another object, the interval appraiser too.
class KAVEM_API GradeChecker : public ClassLimitCheck {
public:
    GradeChecker(int target, GradingObject* parameterAppraiser, GradingObject* intervalAppraiser);
    bool passes(DIAMOND_PRICE* diamond) const { return test(diamond); }
};

// The ranges of one fitting: the (read, write) pairs, the values the
// diamond had and the bounds, one per pair in list order.
struct GradeClassRanges {
    std::unique_ptr<ParameterIdList> list;
    std::vector<double> base;
    std::vector<double> lower;
    std::vector<double> upper;
    int target = 0;  // the class value the bounds are for
};

// How offsets are set and what counts as a change: the context counts
// every write it makes; the search engine in its frame 2 only the writes
// the diamond accepts, in frame 3 every write (and keeps an unmoved entry
// at its clamp without margin).
enum class OffsetRule { ContextWrites, AcceptedWrites, FrameThreeWrites };

// The ranges of the mask's parameters for the class of target at the size
// level of min(rough mass, 1.2 x diamond mass). setBack writes each value
// back through its write id and leaves out a parameter the diamond
// refuses. False (ranges untouched) when the table or the class is
// missing; else true, with an empty list when no parameter qualified.
// With lowestClass a target below every class threshold takes class 0
// and is raised to its threshold (out.target).
KAVEM_API bool LookUpGradeClassRanges(GradeClassRanges& out, DIAMOND_PRICE* diamond, int mask,
                                      GradingObject* intervalAppraiser, int target, double roughMass, bool setBack,
                                      bool lowestClass = false);
// The look-up with set-back into a new list and appended bounds; true
// only with a non-empty list (out untouched otherwise).
KAVEM_API bool GradeClassParameterRanges(std::unique_ptr<ParameterIdList>& out, std::vector<double>& lower,
                                         std::vector<double>& upper, DIAMOND_PRICE* diamond, int mask,
                                         GradingObject* intervalAppraiser, int target, double roughMass);
// x held at least tolerance inside [lo, hi]; the middle when the range is
// no wider than the tolerance.
KAVEM_API double ClampIntoRange(double x, double tolerance, double lo, double hi);
// Sets clamp(base + offset) of every entry (girdle ids 2 and 37 kept
// 0.0005 inside with girdleRule, others 1e-6); refusals are ignored.
// False only for a missing or empty list.
KAVEM_API bool ClampAndSetParameters(DIAMOND_PRICE* diamond, const double* base, const double* offsets,
                                     const double* lower, const double* upper, const ParameterIdList* list,
                                     bool girdleRule);
// Sets clamp(current + offset) of every entry (girdle ids 2 and 37 kept
// 0.0005 inside when they move, others 1e-6) where it moves the value by
// 1e-8 or more. False when a value cannot be read or, by rule, nothing
// changed.
KAVEM_API bool ApplyParameterOffsets(DIAMOND_PRICE* diamond, const double* offsets, const double* lower,
                                     const double* upper, const ParameterIdList& list, OffsetRule rule);
// Moves the diamond into the ranges: the clamped values with the girdle
// rule, then without, then fractions 1/2, 1/4, 3/4, ... 15/16 of every
// range, until the checker passes a valid clone; the diamond keeps its
// values when none does. True when the diamond passes at the end.
// rule decides what counts as a change in the fractions.
KAVEM_API bool FitIntoGradeClass(DIAMOND_PRICE* diamond, const GradeClassRanges& ranges, const GradeChecker& checker,
                                 OffsetRule rule = OffsetRule::ContextWrites);
