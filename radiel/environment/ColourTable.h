// The environment's colour table: a summed-area table of 4 x 4-block means
// of the panorama, answering the colour seen in a direction and the mean
// colour of the half of the surroundings that faces a direction.
#pragma once

#include "radiel/qvl/Image.h"

#include <cstdint>

namespace radiel {

class EnvironmentColourTable {
public:
    // From a float RGBA panorama (row 0 at the zenith); false (table left
    // empty) when it cannot be made.
    bool Build(const float* rgba, int32_t width, int32_t height);
    void Clear() { table_.Clear(); }
    bool IsEmpty() const { return !table_.IsValid(); }
    int32_t Columns() const { return IsEmpty() ? 0 : table_.width; }
    int32_t Rows() const { return IsEmpty() ? 0 : table_.height; }

    // The table cell of a unit direction (z up).
    void CellOf(const double d[3], int32_t& row, int32_t& column) const;
    // Sum of the cell values over rows r0..r1 and columns c0..c1.
    void BoxSum(int32_t r0, int32_t r1, int32_t c0, int32_t c1, double out[3]) const;

    // (1, 1, 1) while the table is empty.
    void DirectionColor(const double d[3], double out[3]) const;
    void HemisphereColor(const double d[3], double out[3]) const;

    const qvl::Image& Table() const { return table_; }

private:
    const double* cell(int32_t r, int32_t c) const
    {
        return reinterpret_cast<const double*>(table_.Row(r)) + int64_t(c) * 3;
    }
    qvl::SimpleImage table_ = emptyTable();
    static qvl::SimpleImage emptyTable();
};

}  // namespace radiel
