/*
 * Turns a mass, a row and a column into an integer grade through a list of scaled tables, and
 * builds two ready-made lists. A set owns the tables added to it; value() picks one by mass,
 * clamps the indices to its size and scales the cell. Order of adding matters: the first matching
 * range wins, and the last table also serves masses above its own range.
 */
#include "GeometryModels/GradeTables.h"

#include "glue_vc/Numbers.h"

#include <algorithm>
#include <cstddef>

void GRADE_TABLE::setRange(double from, double to)
{
    massFrom = from;
    massTo = to;
}

// The buffer is kept when the cell count stays the same, so going from 3 x 4 to 4 x 3 just
// overwrites it. The old sizes are replaced after that test; if the allocation throws, the table
// is unchanged. source must be a separate array and is not read for an empty table.
void GRADE_TABLE::setValues(int newColumns, int newRows, const int* source)
{
    if (newColumns < 0 || newRows < 0)
        newColumns = newRows = 0;
    size_t n = static_cast<size_t>(newColumns) * static_cast<size_t>(newRows);
    if (n != static_cast<size_t>(columns) * static_cast<size_t>(rows) || !values)
        values.reset(n ? new int[n] : nullptr);
    columns = newColumns;
    rows = newRows;
    if (n)
        std::copy(source, source + n, values.get());
}

GRADE_TABLE_SET::~GRADE_TABLE_SET()
{
    for (int i = 0, n = getCount(); i < n; ++i)
        delete table(i);
}

int GRADE_TABLE_SET::add(GRADE_TABLE* t)
{
    // The qualified name is needed: a plain add(t) would find this method again and recurse
    // without end.
    return PtrArray::add(t);
}

int GRADE_TABLE_SET::value(double mass, int row, int column) const
{
    if (row < 0 || column < 0)
        return 0;
    const GRADE_TABLE* t = nullptr;
    int n = getCount();
    // In the default set a mass of 1.8 is past 1.490001 and takes the third table, while 0.455
    // lies between two ranges and gives 0. A NaN mass fails the comparisons and gives 0 too.
    if (n >= 1 && mass >= table(n - 1)->massTo) {
        t = table(n - 1);
    } else {
        for (int i = 0; i < n && !t; ++i) {
            const GRADE_TABLE* candidate = table(i);
            if (candidate->massFrom <= mass && mass <= candidate->massTo)
                t = candidate;
        }
    }
    // A table without rows or columns has no last cell to fall back on.
    if (!t || t->rows <= 0 || t->columns <= 0)
        return 0;
    row = std::min(row, t->rows - 1);
    column = std::min(column, t->columns - 1);
    // Mass 0.3, row 2, column 3 in the default set: cell 3 + 9 * 2 = 21 holds 74, and scale 100
    // makes it 7400.
    double cell = t->values[static_cast<size_t>(column) + static_cast<size_t>(t->columns) * static_cast<size_t>(row)];
    return RoundToInt(t->scale * cell);
}

void AddGradeTable(GRADE_TABLE_SET& set, double massFrom, double massTo, double scale, int columns, int rows,
                   const int* values)
{
    GRADE_TABLE* t = new GRADE_TABLE;
    t->setRange(massFrom, massTo);
    t->setScale(scale);
    t->setValues(columns, rows, values);
    set.add(t);
}

// Rows top to bottom, each with its nine columns.
static const int kGradeTableA[81] = {
    140, 128, 116, 100, 78, 66, 54, 46, 38,
    119, 109, 99, 85, 66, 56, 46, 39, 32,
    104, 95, 86, 74, 58, 49, 40, 34, 28,
    93, 85, 77, 67, 52, 44, 36, 30, 25,
    87, 79, 72, 62, 48, 41, 34, 28, 23,
    83, 75, 68, 59, 46, 39, 32, 27, 22,
    70, 65, 60, 52, 40, 35, 28, 25, 20,
    62, 56, 51, 44, 35, 29, 24, 20, 17,
    43, 40, 36, 31, 24, 20, 17, 14, 12,
};

static const int kGradeTableB[81] = {
    154, 124, 108, 100, 82, 69, 57, 47, 38,
    131, 105, 92, 85, 70, 59, 48, 40, 32,
    114, 92, 80, 74, 61, 52, 42, 35, 28,
    103, 83, 72, 67, 55, 46, 38, 31, 25,
    93, 74, 64, 60, 49, 42, 34, 28, 23,
    83, 67, 58, 54, 44, 37, 31, 25, 21,
    70, 60, 50, 50, 40, 33, 25, 22, 18,
    61, 49, 52, 39, 32, 27, 22, 18, 15,
    43, 34, 30, 28, 23, 19, 16, 13, 11,
};

static const int kGradeTableC[81] = {
    254, 160, 125, 100, 84, 67, 52, 43, 35,
    160, 128, 102, 85, 71, 58, 46, 37, 30,
    131, 109, 87, 72, 60, 51, 41, 33, 27,
    118, 98, 78, 65, 55, 46, 37, 30, 24,
    100, 84, 66, 55, 47, 39, 31, 25, 21,
    82, 71, 56, 47, 40, 33, 27, 21, 18,
    70, 60, 48, 42, 32, 28, 22, 18, 16,
    57, 50, 40, 34, 28, 24, 19, 15, 13,
    40, 35, 27, 23, 20, 18, 14, 11, 10,
};

// The masses between the tables' ranges have no table and grade 0.
GRADE_TABLE_SET* MakeDefaultGradeTables()
{
    // The table for the largest masses has to be added last, since value() leaves the last one
    // open upwards.
    GRADE_TABLE_SET* set = new GRADE_TABLE_SET;
    AddGradeTable(*set, 0, 0.450001, 100, 9, 9, kGradeTableA);
    AddGradeTable(*set, 0.459999, 0.950001, 100, 9, 9, kGradeTableB);
    AddGradeTable(*set, 0.959999, 1.490001, 100, 9, 9, kGradeTableC);
    return set;
}

GRADE_TABLE_SET* MakeUnitGradeTables()
{
    // Row and column clamp to the single cell, so a mass from 0 up gives 100 and a negative mass
    // 0.
    static const int kUnit[1] = {100};
    GRADE_TABLE_SET* set = new GRADE_TABLE_SET;
    AddGradeTable(*set, 0, 1.0, 1.0, 1, 1, kUnit);
    return set;
}
