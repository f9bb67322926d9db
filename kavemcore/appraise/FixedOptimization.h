#pragma once
// The optimisers' parameter set around a parameter appraiser: probes of how
// one parameter follows a change of another, line searches to the edge of a
// quality level and the default variants of an empty Set1.

#include "KavemApi.h"

#include <cstdint>
#include <vector>

class DIAMOND_PRICE;
class FixedCutList;
class GradingObject;

// A row of the vorn parameter table: the parameters the vorn optimiser
// moves, with the short names it reports them under.
struct VORN_PARAMETER {
    int32_t id;
    const char* shortName;
};
enum { VORN_PARAMETER_COUNT = 16 };
KAVEM_API const VORN_PARAMETER* VornParameterTable();

// The parameters watched while the total height stays fixed, ended by 4096.
KAVEM_API const int32_t* FixedHeightWatchList();

// Set the write id on a copy of the model to (read id's value + delta): 1
// when the copy's watch value stays within tolerance of the model's, 3 when
// it moves by the tolerance or more, 2 when the test cannot be made. The
// model is never changed.
KAVEM_API int ProbeParameterChange(DIAMOND_PRICE* model, int readId, int writeId, int watchId, double delta,
                                   double tolerance);
// 1 for both +delta and -delta, or else for both +delta/2 and -delta/2.
KAVEM_API bool KeepsValueUnderChange(DIAMOND_PRICE* model, int readId, int writeId, int watchId, double delta,
                                     double tolerance);
// 3 for both +delta and -delta.
KAVEM_API bool ChangesValueBothWays(DIAMOND_PRICE* model, int readId, int writeId, int watchId, double delta,
                                    double tolerance);
// Appends the index (0-15) of every vorn row whose id, through the
// appraiser's primary map for the model, is in the watch list (ended by
// 4096); answers the number appended.
KAVEM_API int CollectWatchedRows(std::vector<int>& rows, const int32_t* watchList, DIAMOND_PRICE* model,
                                 GradingObject* appraiser);

// A row of a push table; a table ends with a row whose read id is 0.
struct PUSH_STEP {
    int32_t readId;
    int32_t writeId;
    double step;
    double tolerance;
};
// Default-variant tables 1 to 4.
KAVEM_API const PUSH_STEP* DefaultVariantTable(int table);

// A line search from the read id's value towards value + step, keeping the
// last value whose copy the appraiser grades in a quality from 1 to level.
// False when the diamond does not answer the read id.
KAVEM_API bool PushToLevelLimit(double& result, DIAMOND_PRICE* diamond, GradingObject* appraiser, int level,
                                int readId, int writeId, double step, double tolerance);
// Sets the found value on the diamond (write id) and recalculates it.
KAVEM_API bool ApplyPushStep(DIAMOND_PRICE* diamond, GradingObject* appraiser, int level, const PUSH_STEP& row);
// A copy of the diamond with every row applied in order (owned by the
// caller); null when no copy can be made.
KAVEM_API DIAMOND_PRICE* ApplyPushSteps(DIAMOND_PRICE* diamond, GradingObject* appraiser, int level,
                                        const PUSH_STEP* table);
// Adds the four default variants of the diamond to the set, each with the
// crown angle, table, girdle height and pavilion angle it answers and the
// level as group value.
KAVEM_API void FillDefaultSet(FixedCutList* set, DIAMOND_PRICE* diamond, GradingObject* appraiser, int level);
// The fixed-cut set kinds of queryExtra over an appraiser's three sets
// (the vorn set, Set1, Set2): select, release, apply, group of choice, and
// Set1 filled with the appraiser's default variants when it has none.
KAVEM_API int QueryFixedCutSets(void* record, int kind, DIAMOND_PRICE* diamond, FixedCutList* const (&sets)[3],
                                GradingObject* appraiser);
