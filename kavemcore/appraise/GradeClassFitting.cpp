/*
 * Moves a diamond's parameters into the ranges that a grading table gives for a quality class,
 * until a GradeChecker accepts the result. LookUpGradeClassRanges picks the table cells by size
 * and class and fills lists that share one index: parameter ids, lower and upper bounds, and
 * starting values. FitIntoGradeClass then works on a clone, first clamping the starting values
 * into the ranges, then trying points spread across them. The diamond receives the clone's values
 * when the checker has passed them.
 */
#include "appraise/GradeClassFitting.h"

#include "document/DiamondPrice.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"

#include <cmath>

namespace {

// Margins kept from the ends of a range, so that a clamped value does not sit exactly on a bound;
// the larger one is for the girdle ids.
constexpr double kFitTolerance = 1e-6;
constexpr double kFitGirdleTolerance = 0.0005;
constexpr int kFitDerivedDepthId = 19;

bool IsGirdleId(int id)
{
    return id == 2 || id == 37;
}

// The size level: from the last down to 1, the first holding v; else 0.
int SizeLevelFor(const QUALITY_BOUNDS_TABLE& table, double v)
{
    for (int level = table.massGroupCount - 1; level >= 1; --level)
        if (table.massGroups[level].lo <= v && v <= table.massGroups[level].hi)
            return level;
    return 0;
}

// Owns a clone of the diamond's cut that the fitting tries values on.
struct FitClone {
    explicit FitClone(DIAMOND_PRICE* diamond) : model(diamond->cloneCutting()) {}
    ~FitClone() { delete model; }
    FitClone(const FitClone&) = delete;
    FitClone& operator=(const FitClone&) = delete;
    DIAMOND_PRICE* model;
};

// Recalculates the clone before the checker reads it; a clone that is not correct is rejected
// without that work.
bool Accepts(DIAMOND_PRICE* clone, const GradeChecker& checker)
{
    if (!clone->isCorrect())
        return false;
    clone->recalculate();
    return checker.passes(clone);
}

void TakeValues(DIAMOND_PRICE* diamond, DIAMOND_PRICE* clone)
{
    // copyCutting writes from the object it is called on into its argument, so this goes from
    // clone to diamond. The calls in FitIntoGradeClass go the opposite way and reset the clone.
    clone->copyCutting(diamond);
    diamond->recalculate();
}

}  // namespace

GradeChecker::GradeChecker(int target, GradingObject* parameterAppraiser_, GradingObject* intervalAppraiser)
{
    limit = target;
    optimisationAppraiser = parameterAppraiser_;
    parameterAppraiser = intervalAppraiser;
}

// Fills out just before returning true; a failed lookup leaves it alone. True can still come with
// an empty list, when no parameter in the mask was usable, so callers check the count.
bool LookUpGradeClassRanges(GradeClassRanges& out, DIAMOND_PRICE* diamond, int mask, GradingObject* appraiser,
                            int target, double roughMass, bool setBack, bool lowestClass)
{
    if (!diamond || !appraiser)
        return false;
    const QUALITY_BOUNDS_TABLE* table = appraiser->tableFor(diamond);
    if (!table || table->massGroupCount < 1 || table->qualityCount < 1 || !table->bounds)
        return false;
    // The size is the rough mass, capped at 1.2 times the diamond's mass: rough 2.0 with a diamond
    // of 1.0 looks up 1.2. A table with one group needs no search.
    const int level = table->massGroupCount - 1 > 0 ? SizeLevelFor(*table, std::fmin(roughMass, 1.2 * diamond->mass())) : 0;
    int classIndex = -1;
    for (int j = 0; j < table->qualityCount; ++j)
        if (table->qualityCodes[j] <= target)
            classIndex = j;
    // With a target below every code, the first class stands in, and its code becomes the target
    // stored in the ranges.
    if (classIndex < 0 && lowestClass) {
        classIndex = 0;
        target = table->qualityCodes[0];
    }
    if (classIndex < 0)
        return false;
    GradeClassRanges ranges;
    ranges.target = target;
    ranges.list = std::make_unique<ParameterIdList>();
    for (int k = 0; k < 16; ++k) {
        if (!(mask & (1 << k)))
            continue;
        const int id = OptimizationParameterIds[k];
        int readId = id;
        appraiser->query(readId, KIND_PRIMARY, diamond);
        const int row = table->columnOf(readId);
        // Parameters are counted from 1 here and from 0 in the cells, hence row - 1 below.
        if (row < 1 || row > table->parameterCount)
            continue;
        double value = 0;
        if (!diamond->getValue(readId, &value))
            continue;
        int writeId = id;
        appraiser->query(writeId, KIND_SECONDARY, diamond);
        if (writeId == kFitDerivedDepthId)
            continue;
        // Writing back the value just read shows whether the parameter can be set; one that
        // refuses is left out.
        if (setBack && !diamond->setValue(writeId, &value))
            continue;
        // A refused id must be skipped before the pushes, or the three vectors would lose step
        // with the list.
        if (ranges.list->add(readId, writeId) < 0)
            continue;
        const BOUND_PAIR& bound = table->cell(level, classIndex, row - 1);
        ranges.lower.push_back(bound.min);
        ranges.upper.push_back(bound.max);
        ranges.base.push_back(value);
    }
    out = std::move(ranges);
    return true;
}

// Replaces out but appends to lower and upper, so the vectors must arrive empty if their indices
// are to match the list.
bool GradeClassParameterRanges(std::unique_ptr<ParameterIdList>& out, std::vector<double>& lower,
                               std::vector<double>& upper, DIAMOND_PRICE* diamond, int mask,
                               GradingObject* intervalAppraiser, int target, double roughMass)
{
    GradeClassRanges ranges;
    if (!LookUpGradeClassRanges(ranges, diamond, mask, intervalAppraiser, target, roughMass, true) ||
        ranges.list->count() == 0)
        return false;
    out = std::move(ranges.list);
    lower.insert(lower.end(), ranges.lower.begin(), ranges.lower.end());
    upper.insert(upper.end(), ranges.upper.begin(), ranges.upper.end());
    return true;
}

double ClampIntoRange(double x, double t, double lo, double hi)
{
    if (t >= hi - lo)
        return (lo + hi) / 2;
    if (x < lo + t)
        return lo + t;
    if (x > hi - t)
        return hi - t;
    return x;
}

// Starts from the given base values and not from the diamond's current ones. The arrays must match
// the list index by index. True means the writes were attempted; a refused one is not reported.
bool ClampAndSetParameters(DIAMOND_PRICE* diamond, const double* base, const double* offsets, const double* lower,
                           const double* upper, const ParameterIdList* list, bool girdleRule)
{
    if (!list || list->count() == 0 || !diamond)
        return false;
    for (int i = 0; i < list->count(); ++i) {
        const double t = girdleRule && IsGirdleId(list->readId(i)) ? kFitGirdleTolerance : kFitTolerance;
        const double x = ClampIntoRange(base[i] + offsets[i], t, lower[i], upper[i]);
        diamond->setValue(list->writeId(i), &x);
    }
    return true;
}

bool ApplyParameterOffsets(DIAMOND_PRICE* diamond, const double* offsets, const double* lower, const double* upper,
                           const ParameterIdList& list, OffsetRule rule)
{
    const int n = list.count();
    // All values are read before any is written, so a write that shifts other parameters cannot
    // alter their starting points, and a failed read returns with nothing changed.
    std::vector<double> current(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        if (!diamond->getValue(list.readId(i), &current[static_cast<size_t>(i)]))
            return false;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        const double c = current[static_cast<size_t>(i)];
        const bool moves = std::fabs(offsets[i]) > 1e-8;
        double t = moves && IsGirdleId(list.readId(i)) ? kFitGirdleTolerance : kFitTolerance;
        // With no margin, an unmoved value lying on its bound stays there. Under the other rules a
        // value of 40 on a lower bound of 40 would be written as 40.000001.
        if (rule == OffsetRule::FrameThreeWrites && !moves)
            t = 0.0;
        const double y = ClampIntoRange(c + offsets[i], t, lower[i], upper[i]);
        // Stated as a negation so that a NaN is skipped as well.
        if (!(std::fabs(y - c) >= 1e-8))
            continue;
        const bool accepted = diamond->setValue(list.writeId(i), &y) != 0;
        // Under AcceptedWrites a change counts when setValue took it; under the other rules the
        // attempt is enough.
        changed = changed || accepted || rule != OffsetRule::AcceptedWrites;
    }
    return changed;
}

bool FitIntoGradeClass(DIAMOND_PRICE* diamond, const GradeClassRanges& ranges, const GradeChecker& checker,
                       OffsetRule rule)
{
    if (!diamond || !ranges.list || ranges.list->count() == 0)
        return false;
    const ParameterIdList& list = *ranges.list;
    const int n = list.count();
    FitClone clone(diamond);
    if (!clone.model)
        return false;
    std::vector<double> offsets(static_cast<size_t>(n), 0.0);
    // The offsets are still zero, so this tries the point nearest the starting values, first with
    // the wide girdle margin and then with the narrow one. The clone is reset each time, so the
    // second try owes nothing to the first.
    for (bool girdleRule : {true, false}) {
        diamond->copyCutting(clone.model);
        ClampAndSetParameters(clone.model, ranges.base.data(), offsets.data(), ranges.lower.data(),
                              ranges.upper.data(), &list, girdleRule);
        if (Accepts(clone.model, checker)) {
            TakeValues(diamond, clone.model);
            break;
        }
    }
    // Also succeeds for a diamond that passes as it stands, even if neither clamped clone was
    // accepted.
    if (checker.passes(diamond))
        return true;
    for (int level = 1; level <= 4; ++level) {
        const int parts = 1 << level;
        // Odd numerators avoid repeating a fraction: 1/2, then 1/4 and 3/4, then eighths and
        // sixteenths, 15 points in all.
        for (int u = 1; u < parts; u += 2) {
            const double f = static_cast<double>(u) / parts;
            for (int i = 0; i < n; ++i)
                offsets[i] = ranges.lower[i] + (ranges.upper[i] - ranges.lower[i]) * f - ranges.base[i];
            diamond->copyCutting(clone.model);
            const bool changed = ApplyParameterOffsets(clone.model, offsets.data(), ranges.lower.data(),
                                                       ranges.upper.data(), list, rule);
            // An unchanged clone equals the diamond, which has already failed the check, so it is
            // not tested again.
            if (changed && Accepts(clone.model, checker)) {
                TakeValues(diamond, clone.model);
                return true;
            }
        }
    }
    return false;
}
