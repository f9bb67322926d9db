/*
 * Grades a diamond against tables of min/max limits, one pair per mass group, quality row and
 * parameter. Set-up fills the three axes first and the limits last, since their counts fix the
 * number of cells. Grading picks the mass group, then GradeTableWalk takes the table's parameters
 * one after another and moves down the quality rows until the values fit. Grade 0 with a success
 * result means that some value fitted no row, whereas a result of 0 means that nothing could be
 * graded. The colour functions at the end are independent of the tables.
 */
#include "appraise/QualityBoundsTable.h"

#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "mainlib/Bitmap8.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

QUALITY_BOUNDS_TABLE::QUALITY_BOUNDS_TABLE()
{
    // Must come before the first insert, because parameter ids are stored as plain numbers cast to
    // keys.
    parameterIndex.useIntKeys();
}

QUALITY_BOUNDS_TABLE::~QUALITY_BOUNDS_TABLE()
{
    clear();
}

// Leaves an empty table that can be filled again or destroyed: the pointers become null, so a
// second delete[] does nothing, and the zero counts make the look-ups refuse any group or row.
void QUALITY_BOUNDS_TABLE::clear()
{
    delete[] bounds;
    delete[] massGroups;
    delete[] qualityCodes;
    delete[] parameterFlags;
    bounds = nullptr;
    massGroups = nullptr;
    qualityCodes = nullptr;
    parameterFlags = nullptr;
    qualityCount = massGroupCount = parameterCount = 0;
    HashTable::Iterator it;
    parameterIndex.beginIteration(it);
    uintptr_t key = 0;
    // Removing while walking would break the walk: collect the keys first.
    std::vector<int> keys;
    keys.reserve(static_cast<size_t>(parameterIndex.getCount()));
    while (parameterIndex.next(it, &key, nullptr))
        keys.push_back(static_cast<int>(key));
    for (const int k : keys)
        parameterIndex.remove(static_cast<uintptr_t>(static_cast<intptr_t>(k)));
}

// Columns are stored from 1, so 0 can mean an unknown id; callers subtract 1 before addressing a
// cell. The cast through intptr_t keeps the sign and has to match the one used on insert.
int QUALITY_BOUNDS_TABLE::columnOf(int id) const
{
    return static_cast<int>(parameterIndex.lookup(static_cast<uintptr_t>(static_cast<intptr_t>(id))));
}

// --- Set-up operations --------------------------------------------------------

int SetBoundMassGroups(int& count, MASS_RANGE*& array, const MASS_RANGE* list)
{
    delete[] array;
    array = nullptr;
    int n = 0;
    while (list && list[n].lo <= list[n].hi)
        ++n;
    count = n;
    if (n > 0) {
        array = new MASS_RANGE[static_cast<size_t>(n)];
        std::copy(list, list + n, array);
    }
    return n * static_cast<int>(sizeof(MASS_RANGE));
}

// A code of 0 ends the list and so cannot be a row's code here, which keeps 0 free to mean "fits
// no row" in grading.
void SetBoundQualities(int& count, int*& array, const int* list)
{
    delete[] array;
    array = nullptr;
    int n = 0;
    while (list && list[n] != 0)
        ++n;
    count = n;
    if (n > 0) {
        array = new int[static_cast<size_t>(n)];
        std::copy(list, list + n, array);
    }
}

// Ids already in the index are not removed, so the caller clears the table beforehand. The flags
// start at 0: nothing is excluded or read as a label until a flag is set.
void SetBoundParameters(HashTable& index, int*& flags, int& count, const int* list)
{
    delete[] flags;
    flags = nullptr;
    int n = 0;
    while (list && list[n] != 0) {
        index.insert(static_cast<uintptr_t>(static_cast<intptr_t>(list[n])), static_cast<uintptr_t>(n + 1));
        ++n;
    }
    count = n;
    if (n > 0)
        flags = new int[static_cast<size_t>(n)]();
}

// Needs the three counts set. The parameter runs fastest: with 4 parameters, cell 5 is column 1
// and takes values[10] and values[11], both divided by factors[1]. Null factors divide by 1; null
// values make all limits 0.
void SetBoundValues(QUALITY_BOUNDS_TABLE& table, const double* values, const double* factors)
{
    delete[] table.bounds;
    table.bounds = nullptr;
    const size_t cells = static_cast<size_t>(table.massGroupCount) * static_cast<size_t>(table.qualityCount) *
                         static_cast<size_t>(table.parameterCount);
    if (cells == 0)
        return;
    table.bounds = new BOUND_PAIR[cells];
    for (size_t i = 0; i < cells; ++i) {
        const size_t column = i % static_cast<size_t>(table.parameterCount);
        const double factor = factors ? factors[column] : 1.0;
        table.bounds[i].min = values ? values[2 * i] / factor : 0.0;
        table.bounds[i].max = values ? values[2 * i + 1] / factor : 0.0;
    }
}

// Takes counted arrays, so no end marks are needed; negative counts become 0. The table is cleared
// before copying, so the arrays passed in must not be its own.
void SetBoundsTable(QUALITY_BOUNDS_TABLE& table, int idCount, const int* ids, int groupCount, const MASS_RANGE* groups,
                    int qualityCount, const int* qualities, const double* values, const double* factors)
{
    table.clear();
    idCount = std::max(idCount, 0);
    groupCount = std::max(groupCount, 0);
    qualityCount = std::max(qualityCount, 0);
    for (int i = 0; i < idCount; ++i)
        table.parameterIndex.insert(static_cast<uintptr_t>(static_cast<intptr_t>(ids[i])),
                                    static_cast<uintptr_t>(i + 1));
    table.parameterCount = idCount;
    if (idCount > 0)
        table.parameterFlags = new int[static_cast<size_t>(idCount)]();
    table.massGroupCount = groupCount;
    if (groupCount > 0) {
        table.massGroups = new MASS_RANGE[static_cast<size_t>(groupCount)];
        std::copy(groups, groups + groupCount, table.massGroups);
    }
    table.qualityCount = qualityCount;
    if (qualityCount > 0) {
        table.qualityCodes = new int[static_cast<size_t>(qualityCount)];
        std::copy(qualities, qualities + qualityCount, table.qualityCodes);
    }
    SetBoundValues(table, values, factors);
}

void BuildGradeTableFromLists(QUALITY_BOUNDS_TABLE& table, const int* ids, const MASS_RANGE* groups,
                              const int* qualities, const double* values, const double* factors)
{
    table.clear();
    SetBoundParameters(table.parameterIndex, table.parameterFlags, table.parameterCount, ids);
    SetBoundMassGroups(table.massGroupCount, table.massGroups, groups);
    SetBoundQualities(table.qualityCount, table.qualityCodes, qualities);
    SetBoundValues(table, values, factors);
}

// --- Look-ups -------------------------------------------------------------------

int FindIntervalIndex(int& index, double value, const QUALITY_BOUNDS_TABLE& table)
{
    for (int i = 0; i < table.massGroupCount; ++i) {
        if (table.massGroups[i].lo <= value && value <= table.massGroups[i].hi) {
            index = i;
            return 1;
        }
    }
    return 0;
}

// On a bad id, group or row, min and max keep what the caller put there, and no result tells of
// it; only an unknown id is printed.
void getBoundInGroupFor(double& min, double& max, int group, int quality, int id, const QUALITY_BOUNDS_TABLE& table)
{
    const int column = table.columnOf(id);
    if (column <= 0) {
        // Another column's bounds would pass for this parameter's.
        GetPrintFunction()("Недопустимый параметр в getBoundInGroupFor %i\n", id);
        return;
    }
    if (group < 0 || group >= table.massGroupCount || quality < 0 || quality >= table.qualityCount ||
        column > table.parameterCount)
        return;
    const BOUND_PAIR& b = table.cell(group, quality, column - 1);
    min = b.min;
    max = b.max;
}

int GetBoundForQuality(double& min, double& max, int group, int code, int id, const QUALITY_BOUNDS_TABLE& table)
{
    const int column = table.columnOf(id);
    if (column <= 0 || column > table.parameterCount || group < 0 || group >= table.massGroupCount)
        return 0;
    // Searching from the end finds the last row whose code does not exceed the wanted one, which
    // is the nearest lower code if codes ascend: with 2, 4, 6, code 5 takes the row of 4, and code
    // 1 finds none.
    for (int q = table.qualityCount - 1; q >= 0; --q) {
        if (table.qualityCodes[q] <= code) {
            const BOUND_PAIR& b = table.cell(group, q, column - 1);
            min = b.min;
            max = b.max;
            return 1;
        }
    }
    return 0;
}

bool HasBoundParameter(int id, const QUALITY_BOUNDS_TABLE& table)
{
    return table.parameterIndex.contains(static_cast<uintptr_t>(static_cast<intptr_t>(id))) != 0;
}

bool HasBoundQuality(int code, const QUALITY_BOUNDS_TABLE& table)
{
    return std::find(table.qualityCodes, table.qualityCodes + table.qualityCount, code) !=
           table.qualityCodes + table.qualityCount;
}

// --- Grading --------------------------------------------------------------------

int GradeTableWalk(int& grade, const QUALITY_BOUNDS_TABLE& table, int group, int selector, DIAMOND_PRICE* model,
                   int excludeMask, GradingObject* labelSource)
{
    if (!model || group < 0 || group >= table.massGroupCount)
        return 0;
    int q = 0;
    // Kept across parameters and never moved back: if the first value fits row 2, the next is
    // tried from row 2 on, even if row 0 would hold it.
    int g = 0;
    bool graded = false;
    HashTable::Iterator it;
    table.parameterIndex.beginIteration(it);
    uintptr_t key = 0;
    uintptr_t value = 0;
    while (table.parameterIndex.next(it, &key, &value)) {
        const int id = static_cast<int>(static_cast<intptr_t>(key));
        if (selector != 1 && selector != id)
            continue;
        const int column = static_cast<int>(static_cast<intptr_t>(value));
        if (column < 1 || column > table.parameterCount)
            return 0;
        const int flags = table.parameterFlags ? table.parameterFlags[column - 1] : 0;
        if (flags & excludeMask)
            continue;
        double v = 0;
        bool have = false;
        if (flags & BOUND_FLAG_LABEL) {
            // The id goes in the upper half of the word, and the label's value is read from the
            // lower 16 bits after the query. Without a label source the parameter counts as having
            // no value.
            int word = id << 16;
            if (labelSource && labelSource->query(word, 13, model)) {
                v = word & 0xFFFF;
                have = true;
            }
        } else {
            have = model->getValue(id, &v) != 0;
        }
        if (!have) {
            // A missing value is passed over when grading by all parameters, but ends the call
            // when it was the one asked for.
            if (selector == 1)
                continue;
            return 0;
        }
        graded = true;
        const BOUND_PAIR* row = nullptr;
        for (; g < table.qualityCount; ++g) {
            const BOUND_PAIR& b = table.cell(group, g, column - 1);
            if (b.min <= v && v <= b.max) {
                row = &b;
                break;
            }
        }
        // One value outside all remaining rows settles the result as grade 0, still answered as
        // success because graded is already set.
        if (!row) {
            q = 0;
            break;
        }
        q = std::max(q, table.qualityCodes[g]);
    }
    if (!graded)
        return 0;
    grade = q;
    return 1;
}

// Uses the diamond's own table and its rounded mass to choose the group. The grade is reset only
// once a group is found, so earlier failures leave it as it was.
int GradeByBounds(int& grade, int selector, DIAMOND_PRICE* model, int excludeMask)
{
    if (!model)
        return 0;
    const QUALITY_BOUNDS_TABLE* table = model->appraisalValue();
    GradingObject* optimisation = OptimizationAppraiser();
    if (!table || !optimisation)
        return 0;
    int group = 0;
    if (!FindIntervalIndex(group, model->roundedMass(), *table))
        return 0;
    grade = 0;
    return GradeTableWalk(grade, *table, group, selector, model, excludeMask, optimisation);
}

bool QualityGradeOf(int& grade, DIAMOND_PRICE* model)
{
    // Grade 0 is a success for GradeByBounds but no quality, so it answers false here.
    return GradeByBounds(grade, 1, model, BOUND_FLAG_EXCLUDED) != 0 && grade != 0;
}

int EvaluateGradeTable(int& quality, int selector, DIAMOND_PRICE* diamond, QUALITY_BOUNDS_TABLE* table,
                       int excludeMask, GradingObject* labelSource)
{
    if (!diamond || !table)
        return 0;
    int group = 0;
    // Chooses the group by mass() rather than the roundedMass() of GradeByBounds, so near a group
    // limit the two can pick different groups.
    if (!FindIntervalIndex(group, diamond->mass(), *table))
        return 0;
    return GradeTableWalk(quality, *table, group, selector, diamond, excludeMask, labelSource);
}

namespace {
int gStateColours[5];
std::once_flag gStateColoursOnce;
}  // namespace

void InitStateColours()
{
    // The palette is searched once, on first use; threads arriving meanwhile wait, so none reads a
    // half-filled array.
    std::call_once(gStateColoursOnce, [] {
        gStateColours[0] = NearestPaletteIndex(255, 0, 0);
        gStateColours[1] = NearestPaletteIndex(0, 255, 255);
        gStateColours[2] = NearestPaletteIndex(220, 220, 220);
        gStateColours[3] = NearestPaletteIndex(0, 255, 0);
        gStateColours[4] = NearestPaletteIndex(255, 255, 0);
    });
}

int StateColour(int index)
{
    InitStateColours();
    // An index outside 0 to 4 gets the first colour, red.
    return gStateColours[index >= 0 && index <= 4 ? index : 0];
}
