#pragma once
// Grade tables: scaled integer tables of rows x columns for a mass range,
// chosen by mass from a set, and the two built-in sets.

#include "glue_vc/PtrArray.h"

#include <memory>

class GRADE_TABLE {
public:
    double massFrom = 0;
    double massTo = 0;
    int columns = 0;
    int rows = 0;
    // The cell of row r and column c is values[c + r * columns].
    std::unique_ptr<int[]> values;
    double scale = 1.0;

    GRADE_TABLE() = default;
    GRADE_TABLE(const GRADE_TABLE&) = delete;
    GRADE_TABLE& operator=(const GRADE_TABLE&) = delete;

    void setRange(double from, double to);
    void setScale(double s) { scale = s; }
    // Copies columns x rows values given row after row. A negative size
    // makes an empty table.
    void setValues(int newColumns, int newRows, const int* source);
};

// Grade tables in the order added, owned by the set.
class GRADE_TABLE_SET : public PtrArray {
public:
    GRADE_TABLE_SET() = default;
    ~GRADE_TABLE_SET() override;

    // Takes the table; returns the new count.
    int add(GRADE_TABLE* table);
    GRADE_TABLE* table(int i) const { return static_cast<GRADE_TABLE*>(get(i)); }

    // The table is the last one for a mass at or above its massTo,
    // otherwise the first with massFrom <= mass <= massTo. A row or column
    // beyond the table reads its last one. The result is scale x cell
    // rounded to the nearest int; 0 for a negative index, no table or an
    // empty table. The appraisers pass the clarity index as the row and
    // the colour index as the column.
    int value(double mass, int row, int column) const;
};

// A new table with that range, scale and values, added to the set.
void AddGradeTable(GRADE_TABLE_SET& set, double massFrom, double massTo, double scale, int columns, int rows,
                   const int* values);

// The built-in sets; the caller owns the result.
GRADE_TABLE_SET* MakeDefaultGradeTables();
GRADE_TABLE_SET* MakeUnitGradeTables();
