#pragma once
// The quality bounds table of the appraisers: for each mass group, each
// quality grade and each cut parameter an interval {min, max}. A model gets
// the worst grade whose intervals hold its parameter values.
//
// The table owns its arrays; the set-up operations replace them.

#include "KavemApi.h"
#include "GeometryModels/PriceTables.h"
#include "mainlib/HashTable.h"

class DIAMOND_PRICE;
class GradingObject;

struct BOUND_PAIR {
    double min;
    double max;
};

// Flags of a parameter column.
enum : int {
    BOUND_FLAG_EXCLUDED = 1,  // left out when all parameters are graded together
    BOUND_FLAG_LABEL = 2,     // graded by the label index of its value grid
};

class KAVEM_API QUALITY_BOUNDS_TABLE {
public:
    HashTable parameterIndex;  // parameter id -> column number from 1
    int qualityCount = 0;
    int massGroupCount = 0;
    int parameterCount = 0;
    BOUND_PAIR* bounds = nullptr;     // [massGroup][quality][parameter]
    MASS_RANGE* massGroups = nullptr;  // carats
    int* qualityCodes = nullptr;       // per grade, rising
    int* parameterFlags = nullptr;     // per column

    QUALITY_BOUNDS_TABLE();
    QUALITY_BOUNDS_TABLE(const QUALITY_BOUNDS_TABLE&) = delete;
    QUALITY_BOUNDS_TABLE& operator=(const QUALITY_BOUNDS_TABLE&) = delete;
    ~QUALITY_BOUNDS_TABLE();

    // Frees the arrays and empties the index: no groups, grades or columns.
    void clear();
    // The cell of (mass group, grade, column from 0); no range check.
    BOUND_PAIR& cell(int group, int quality, int column)
    {
        return bounds[(static_cast<long>(group) * qualityCount + quality) * parameterCount + column];
    }
    const BOUND_PAIR& cell(int group, int quality, int column) const
    {
        return bounds[(static_cast<long>(group) * qualityCount + quality) * parameterCount + column];
    }
    // Column number (from 1) of the id, 0 when absent.
    int columnOf(int id) const;
};

// --- Set-up operations.

// Copies the pairs before the first whose from exceeds its to; answers the
// bytes copied. A null list gives none.
KAVEM_API int SetBoundMassGroups(int& count, MASS_RANGE*& array, const MASS_RANGE* list);
// Copies a 0-terminated list of codes (null: none).
KAVEM_API void SetBoundQualities(int& count, int*& array, const int* list);
// Enters each id of a 0-terminated list with its column number (position
// + 1) and makes that many zero flags.
KAVEM_API void SetBoundParameters(HashTable& index, int*& flags, int& count, const int* list);
// Bounds from a flat list ordered by mass group, grade, parameter, two
// doubles each, divided by the parameter's factor (one per parameter).
KAVEM_API void SetBoundValues(QUALITY_BOUNDS_TABLE& table, const double* values, const double* factors);
// All four from lists of explicit lengths; factors may be null (1.0).
KAVEM_API void SetBoundsTable(QUALITY_BOUNDS_TABLE& table, int idCount, const int* ids, int groupCount,
                              const MASS_RANGE* groups, int qualityCount, const int* qualities,
                              const double* values, const double* factors);
// The four set-up operations over terminated lists: ids and qualities end
// with 0, mass groups with a pair whose from exceeds its to.
KAVEM_API void BuildGradeTableFromLists(QUALITY_BOUNDS_TABLE& table, const int* ids, const MASS_RANGE* groups,
                                        const int* qualities, const double* values, const double* factors);

// --- Look-ups.

// 1 and the first mass group holding value (both ends inclusive); 0 when
// none does.
KAVEM_API int FindIntervalIndex(int& index, double value, const QUALITY_BOUNDS_TABLE& table);
// The bounds of one parameter. An unknown id is reported and leaves the
// outputs as they were, as does a cell outside the table.
KAVEM_API void getBoundInGroupFor(double& min, double& max, int group, int quality, int id,
                                  const QUALITY_BOUNDS_TABLE& table);
// The bounds for the last grade whose code is not above the code: 1, or 0
// for an unknown id or when every code is above it.
KAVEM_API int GetBoundForQuality(double& min, double& max, int group, int code, int id,
                                 const QUALITY_BOUNDS_TABLE& table);
KAVEM_API bool HasBoundParameter(int id, const QUALITY_BOUNDS_TABLE& table);
// A grade of the table has that code.
KAVEM_API bool HasBoundQuality(int code, const QUALITY_BOUNDS_TABLE& table);

// --- Grading.

// The grading walk in mass group `group`. Columns are visited in the
// index's iteration order; selector 1 takes every column, another value
// only that id. Columns whose flags share a bit with the mask are skipped.
// A label column takes its value from labelSource's query 13 (low 16 bits);
// without a source it has no value. The grade position is kept from one
// column to the next. A value outside every grade from that position on
// gives grade 0 and ends the walk. 1 when a value was graded; 0 when none
// was, a selected column has no value or a column number is below 1.
KAVEM_API int GradeTableWalk(int& grade, const QUALITY_BOUNDS_TABLE& table, int group, int selector,
                             DIAMOND_PRICE* model, int excludeMask, GradingObject* labelSource);
// The walk with the model's own table (DIAMOND_PRICE::appraisalValue) at
// its rounded mass; labels from the optimisation appraiser, 0 without one.
KAVEM_API int GradeByBounds(int& grade, int selector, DIAMOND_PRICE* model, int excludeMask);
// GradeByBounds (1, mask 1) succeeded with a non-zero grade.
KAVEM_API bool QualityGradeOf(int& grade, DIAMOND_PRICE* model);
// The cut quality of a diamond by a table at the diamond's mass: selector
// as for the walk (1: all, columns flagged 1 skipped when mask is set);
// labels from labelSource. 0 without a table, a mass group or a value.
KAVEM_API int EvaluateGradeTable(int& quality, int selector, DIAMOND_PRICE* diamond, QUALITY_BOUNDS_TABLE* table,
                                 int excludeMask, GradingObject* labelSource);

// --- State colours: palette indices of red, cyan, light grey, green and
// yellow, for cells that name no colour of their own.

// Fills the table; StateColour does so on first use.
KAVEM_API void InitStateColours();
// Entry index for 0 <= index <= 4, else entry 0 (red).
KAVEM_API int StateColour(int index);
// The appraiser readers' name of the same table.
inline int QualityColour(int index)
{
    return StateColour(index);
}
