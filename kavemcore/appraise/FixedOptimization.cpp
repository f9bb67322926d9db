/*
 * Probes how a diamond reacts to changed cut parameters and builds variants pushed to the edge of
 * a quality level. Trials run on clones, each time as set, correctness test, recalculation and
 * then reading or grading. PushToLevelLimit finds how far one parameter can go, ApplyPushStep
 * makes that move on the diamond it is given, and ApplyPushSteps chains the moves of a table on a
 * copy. FillDefaultSet stores the outcome of the four tables, which QueryFixedCutSets requests
 * when a selection finds no match.
 */
#include "appraise/FixedOptimization.h"

#include "appraise/CuttingPresets.h"
#include "document/GradingObject.h"

#include "document/DiamondPrice.h"

#include <cmath>
#include <memory>

namespace {

// Angles are in radians: this is pi / 6, and the next is a thousandth of pi / 180.
constexpr double kThirtyDegrees = 0.5235987755982988;
constexpr double kMilliDegree = 1.7453292519943296e-05;

// CollectWatchedRows hands out positions in this table, so reordering rows changes what its
// results refer to.
const VORN_PARAMETER kVornTable[VORN_PARAMETER_COUNT] = {
    {7, "t"},      {2, "h"},      {3, "b"},      {4, "a"},      {10, "Rt"},    {20, "B0"},
    {23, "A0"},    {24, "A1"},    {40, "Cu"},    {56, "Cx"},    {65537, "11"}, {65538, "12"},
    {65539, "13"}, {65540, "14"}, {65541, "15"}, {65542, "16"},
};

// The 4096 ends the list; without it the search in CollectWatchedRows would run past the array.
const int32_t kWatchList[] = {3, 43, 7, 5, 38, 4096};

// Each row holds the id to read, the id to write, the signed first step and the tolerance at which
// the search stops. The two ids can differ, as in CROWN.
#define DOWN_H(sign) {6, 6, sign 0.3, 1e-5}
#define UP_H(sign) {5, 5, sign 0.3, 1e-5}
#define GIRDLE {2, 2, 0.3, 1e-5}
#define CROWN {3, 43, kThirtyDegrees, kMilliDegree}
#define END {0, 0, 0, 0}
// Row order matters, as each push starts from the previous result and uses up room within the
// level. Tables 1 and 2 hold the same rows and differ only in the order of the last three. END
// stops the walk by its read id 0.
const PUSH_STEP kTable1[] = {DOWN_H(-), UP_H(-), CROWN, GIRDLE, UP_H(+), CROWN, DOWN_H(+), END};
const PUSH_STEP kTable2[] = {DOWN_H(-), UP_H(-), CROWN, GIRDLE, DOWN_H(+), UP_H(+), CROWN, END};
const PUSH_STEP kTable3[] = {UP_H(-), GIRDLE, DOWN_H(+), UP_H(-), DOWN_H(-), CROWN, END};
const PUSH_STEP kTable4[] = {DOWN_H(-), GIRDLE, UP_H(+), DOWN_H(-), UP_H(-), CROWN, END};
#undef DOWN_H
#undef UP_H
#undef GIRDLE
#undef CROWN
#undef END

// FillDefaultSet has arrays of four for these ids; a longer list needs larger arrays there.
const int32_t kVariantParameters[] = {3, 7, 37, 4};

// Whether a copy with the write id at value grades in a quality 1..level.
bool StaysInLevel(DIAMOND_PRICE* diamond, GradingObject* appraiser, int level, int writeId, double value)
{
    // A failed clone, a refused value and an incorrect cut all count as outside the level.
    std::unique_ptr<DIAMOND_PRICE> copy(diamond->cloneSelf());
    if (!copy || !copy->setValue(writeId, &value) || !copy->isCorrect())
        return false;
    copy->recalculate();
    int quality = 0;
    // Quality 0 is not a pass: with level 2, qualities 1 and 2 are accepted, 0 and 3 are not.
    return appraiser->query(quality, KIND_GRADE_ALL, copy.get()) == 1 && quality != 0 && quality <= level;
}

}  // namespace

const VORN_PARAMETER* VornParameterTable()
{
    return kVornTable;
}

const int32_t* FixedHeightWatchList()
{
    return kWatchList;
}

// Answers 1 when the watched value stays, 3 when it moves and 2 when the change could not be
// tried. The model itself is not altered.
int ProbeParameterChange(DIAMOND_PRICE* model, int readId, int writeId, int watchId, double delta, double tolerance)
{
    double start = 0;
    double watched = 0;
    if (!model->getValue(readId, &start) || !model->getValue(watchId, &watched))
        return 2;
    std::unique_ptr<DIAMOND_PRICE> copy(model->cloneSelf());
    if (!copy)
        return 2;
    const double value = start + delta;
    if (!copy->setValue(writeId, &value) || !copy->isCorrect())
        return 2;
    copy->recalculate();
    double after = 0;
    if (!copy->getValue(watchId, &after))
        return 2;
    // With tolerance 0.001, a move from 0.61 to 0.6104 answers 1. A difference equal to the
    // tolerance already counts as a change.
    return std::fabs(after - watched) < tolerance ? 1 : 3;
}

bool KeepsValueUnderChange(DIAMOND_PRICE* model, int readId, int writeId, int watchId, double delta,
                           double tolerance)
{
    auto keeps = [&](double d) {
        return ProbeParameterChange(model, readId, writeId, watchId, d, tolerance) == 1 &&
               ProbeParameterChange(model, readId, writeId, watchId, -d, tolerance) == 1;
    };
    // Half the step is tried only when the full one fails, for instance because it gives an
    // incorrect cut in one direction.
    return keeps(delta) || keeps(delta / 2);
}

bool ChangesValueBothWays(DIAMOND_PRICE* model, int readId, int writeId, int watchId, double delta,
                          double tolerance)
{
    // Not the opposite of KeepsValueUnderChange: a direction that cannot be tried (2) makes both
    // answer false.
    return ProbeParameterChange(model, readId, writeId, watchId, delta, tolerance) == 3 &&
           ProbeParameterChange(model, readId, writeId, watchId, -delta, tolerance) == 3;
}

int CollectWatchedRows(std::vector<int>& rows, const int32_t* watchList, DIAMOND_PRICE* model,
                       GradingObject* appraiser)
{
    int added = 0;
    for (int row = 0; row < VORN_PARAMETER_COUNT; ++row) {
        int id = kVornTable[row].id;
        if (id == 0)
            continue;
        // The appraiser may replace id, and the watch list is compared with the id left after the
        // query.
        appraiser->query(id, KIND_PRIMARY, model);
        for (const int32_t* w = watchList; *w != 4096; ++w) {
            if (*w == id) {
                rows.push_back(row);
                ++added;
                // One match is enough, so a row is added at most once.
                break;
            }
        }
    }
    return added;
}

const PUSH_STEP* DefaultVariantTable(int table)
{
    static const PUSH_STEP* const tables[] = {kTable1, kTable2, kTable3, kTable4};
    return table >= 1 && table <= 4 ? tables[table - 1] : nullptr;
}

bool PushToLevelLimit(double& result, DIAMOND_PRICE* diamond, GradingObject* appraiser, int level, int readId,
                      int writeId, double step, double tolerance)
{
    double start = 0;
    if (!diamond->getValueById(readId, &start))
        return false;
    const double trial = start + step;
    // The full step is the furthest move; if it passes, nothing beyond it is tried.
    if (StaysInLevel(diamond, appraiser, level, writeId, trial)) {
        result = trial;
        return true;
    }
    double good = start;
    double bad = trial;
    // Halves the gap between a passing and a failing value, for steps of either sign. From 1.0
    // with step 0.3 and a limit at 1.1, it tries 1.15 (fails), 1.075 (passes), 1.1125 (fails);
    // tolerance 1e-5 takes 15 halvings.
    while (std::fabs(good - bad) >= tolerance) {
        const double middle = (good + bad) * 0.5;
        if (middle == good || middle == bad)
            break;  // the bracket cannot narrow further in doubles
        (StaysInLevel(diamond, appraiser, level, writeId, middle) ? good : bad) = middle;
    }
    // The passing end is returned, not the middle. When no trial passed, this is the untested
    // start value.
    result = good;
    return true;
}

bool ApplyPushStep(DIAMOND_PRICE* diamond, GradingObject* appraiser, int level, const PUSH_STEP& row)
{
    double value = 0;
    if (!PushToLevelLimit(value, diamond, appraiser, level, row.readId, row.writeId, row.step, row.tolerance))
        return false;
    // The same sequence as in StaysInLevel, so the diamond goes through the steps under which the
    // value was graded.
    diamond->setValue(row.writeId, &value);
    diamond->isCorrect();
    diamond->recalculate();
    return true;
}

DIAMOND_PRICE* ApplyPushSteps(DIAMOND_PRICE* diamond, GradingObject* appraiser, int level, const PUSH_STEP* table)
{
    DIAMOND_PRICE* copy = diamond->cloneSelf();
    if (!copy)
        return nullptr;
    // A step whose value cannot be read is skipped and the rest still run. The table must not be
    // null, and the copy belongs to the caller.
    for (const PUSH_STEP* row = table; row->readId != 0; ++row)
        ApplyPushStep(copy, appraiser, level, *row);
    return copy;
}

void FillDefaultSet(FixedCutList* set, DIAMOND_PRICE* diamond, GradingObject* appraiser, int level)
{
    std::unique_ptr<DIAMOND_PRICE> variants[4];
    for (int t = 0; t < 4; ++t)
        variants[t].reset(ApplyPushSteps(diamond, appraiser, level, DefaultVariantTable(t + 1)));
    for (auto& variant : variants) {
        if (!variant)
            continue;
        int32_t ids[4];
        double values[4];
        int count = 0;
        for (int32_t id : kVariantParameters) {
            // count moves on only after a successful read, so ids and values stay paired when a
            // parameter is missing.
            if (variant->getValue(id, &values[count]))
                ids[count++] = id;
        }
        if (count > 0)
            set->addParameters(ids, values, count, variant->cuttingName(), level);
    }
}

int QueryFixedCutSets(void* record, int kind, DIAMOND_PRICE* diamond, FixedCutList* const (&sets)[3],
                      GradingObject* appraiser)
{
    auto* query = static_cast<FIXED_CUT_QUERY*>(record);
    if (!query || !diamond)
        return 0;
    switch (kind) {
    case KIND_SET_VORN:
    case KIND_SET_1:
    case KIND_SET_2:
        // Remembered in the record, so that later release, apply and group queries reach the set
        // that was selected; without one they answer 0.
        query->list = sets[kind == KIND_SET_VORN ? 0 : kind == KIND_SET_1 ? 1 : 2];
        return query->list->select(query, diamond) ? 1 : 0;
    case KIND_SET_RELEASE:
        if (!query->list)
            return 0;
        query->list->release(query);
        return 1;
    case KIND_SET_APPLY:
        return query->list && query->list->apply(query, diamond) ? 1 : 0;
    case KIND_SET_GROUP:
        return query->list ? query->list->groupOfChoice(query) : 0;
    case KIND_SET_FILL: {
        FixedCutList* set = sets[1];
        query->list = set;
        if (!set->select(query, diamond))
            return 1;
        // Filling only when nothing matched keeps a repeated query from adding the variants again.
        // The group serves as the quality level.
        if (query->matchCount == 0)
            FillDefaultSet(set, diamond, appraiser, query->group);
        set->release(query);
        return 1;
    }
    default:
        return 0;
    }
}
