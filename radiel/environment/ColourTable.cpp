/*
 * Reduces a panorama to a coarse grid of block means and stores the grid as running sums, so that
 * the sum over a box of cells takes at most four reads whatever its size. Build has to succeed
 * before the colour queries have a table to read; until then they answer white. A query turns its
 * direction into a cell with CellOf and reads through BoxSum: one cell for DirectionColor, a
 * window that wraps around the panorama for HemisphereColor.
 */
#include "radiel/environment/ColourTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace radiel {

namespace {


// Mean R, G, B of the pixels in rows [r0, r1) and columns [c0, c1);
// false when the range is empty.
bool meanOf(const float* rgba, int32_t w, int32_t r0, int32_t r1, int32_t c0, int32_t c1, long double out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (r1 <= r0 || c1 <= c0)
        return false;
    for (int32_t r = r0; r < r1; ++r)
        for (int32_t c = c0; c < c1; ++c)
            for (int i = 0; i < 3; ++i)
                out[i] += rgba[(int64_t(r) * w + c) * 4 + i];
    const long double count = (long double)(r1 - r0) * (c1 - c0);
    for (int i = 0; i < 3; ++i)
        out[i] /= count;
    return true;
}

}  // namespace

qvl::SimpleImage EnvironmentColourTable::emptyTable()
{
    qvl::SimpleImage image;
    image.Clear();
    return image;
}

bool EnvironmentColourTable::Build(const float* rgba, int32_t w, int32_t h)
{
    table_.Clear();
    if (!rgba || w <= 0 || h <= 0)
        return false;
    // Whole blocks only: w = 10 gives 2 columns over pixels 0..7, and pixels 8 and 9 are folded
    // into the last one. A side shorter than 4 still gives one cell.
    const int32_t ws = std::max(1, w / 4);
    const int32_t hs = std::max(1, h / 4);
    qvl::SimpleImage table;
    table.Create(ws, hs, qvl::RGB, qvl::Double, qvl::TopDown, 2.2);
    if (!table.IsValid())
        return false;
    for (int32_t i = 0; i < hs; ++i) {
        double* row = reinterpret_cast<double*>(table.Row(i));
        const double* above = i > 0 ? reinterpret_cast<const double*>(table.Row(i - 1)) : nullptr;
        const int32_t r0 = 4 * i;
        const int32_t r1 = std::min(h, r0 + 4);
        // The leftover rows below the last block row.
        const bool lastRow = i == hs - 1 && 4 * hs < h;
        long double running[3] = {0, 0, 0};
        for (int32_t j = 0; j < ws; ++j) {
            const int32_t c0 = 4 * j;
            const int32_t c1 = std::min(w, c0 + 4);
            const bool lastCol = j == ws - 1 && 4 * ws < w;
            // The block, the leftover columns beside it, the leftover rows
            // below it and the corner pixels, in equal parts.
            long double parts[4][3];
            // The parts weigh the same whatever their size: with w = 10 the last cell is half the
            // mean of columns 4..7 and half the mean of 8..9.
            int used = 0;
            if (meanOf(rgba, w, r0, r1, c0, c1, parts[used]))
                ++used;
            if (lastCol && meanOf(rgba, w, r0, r1, 4 * ws, w, parts[used]))
                ++used;
            if (lastRow && meanOf(rgba, w, 4 * hs, h, c0, c1, parts[used]))
                ++used;
            if (lastRow && lastCol && meanOf(rgba, w, 4 * hs, h, 4 * ws, w, parts[used]))
                ++used;
            for (int k = 0; k < 3; ++k) {
                long double v = 0;
                for (int p = 0; p < used; ++p)
                    v += parts[p][k];
                running[k] += used ? v / used : 0;
                // running holds this row's cells up to column j. With the entry above added, the
                // value is the sum of the cells from (0, 0) to (i, j), the form BoxSum depends on.
                row[j * 3 + k] = double((above ? above[j * 3 + k] : 0) + running[k]);
            }
        }
    }
    table_.Assign(table);
    return table_.IsValid();
}

void EnvironmentColourTable::CellOf(const double d[3], int32_t& row, int32_t& column) const
{
    const int32_t ws = Columns();
    const int32_t hs = Rows();
    const double theta = std::acos(std::clamp(d[2], -1.0, 1.0));
    // Straight up has no azimuth, so column 0 is taken.
    const double azimuth = std::sin(theta) == 0 ? -std::numbers::pi : std::atan2(d[1], d[0]);
    // The cast rounds down: with 8 columns, azimuth 0 gives 7 * 0.5 = 3.5 and so column 3.
    column = std::clamp(int32_t((ws - 1) * (azimuth + std::numbers::pi) / (2 * std::numbers::pi)), 0, std::max(0, ws - 1));
    row = std::clamp(int32_t((hs - 1) * theta / std::numbers::pi), 0, std::max(0, hs - 1));
}

// Both ends are included and no bound is checked: the box must lie inside the table with r0 <= r1
// and c0 <= c1. The part above and the part to the left are subtracted, and their common corner,
// taken off twice, is added back.
void EnvironmentColourTable::BoxSum(int32_t r0, int32_t r1, int32_t c0, int32_t c1, double out[3]) const
{
    for (int i = 0; i < 3; ++i) {
        double s = cell(r1, c1)[i];
        if (r0 > 0)
            s -= cell(r0 - 1, c1)[i];
        if (c0 > 0)
            s -= cell(r1, c0 - 1)[i];
        if (r0 > 0 && c0 > 0)
            s += cell(r0 - 1, c0 - 1)[i];
        out[i] = s;
    }
}

void EnvironmentColourTable::DirectionColor(const double d[3], double out[3]) const
{
    if (IsEmpty()) {
        out[0] = out[1] = out[2] = 1;
        return;
    }
    int32_t r = 0;
    int32_t c = 0;
    CellOf(d, r, c);
    BoxSum(r, r, c, c, out);
}

void EnvironmentColourTable::HemisphereColor(const double d[3], double out[3]) const
{
    if (IsEmpty()) {
        out[0] = out[1] = out[2] = 1;
        return;
    }
    const int32_t ws = Columns();
    const int32_t hs = Rows();
    int32_t r = 0;
    int32_t c = 0;
    CellOf(d, r, c);
    // The window is b by b cells around the direction's cell, and its cells count equally, with no
    // weight for solid angle. In a table of 16 columns and 8 rows, a direction in row 1, column 2
    // gives rows -3..4 and columns -2..5.
    const int32_t b = std::max(1, ws / 2);
    const int32_t q = ws / 4;
    double sum[3] = {0, 0, 0};
    int64_t cells = 0;
    // Rows r0..r1 (inside the table) over b columns from column start,
    // wrapping around.
    auto add = [&](int32_t r0, int32_t r1, int32_t start) {
        r0 = std::max(r0, 0);
        r1 = std::min(r1, hs - 1);
        if (r1 < r0)
            return;
        // The remainder of a negative start is negative, hence the second step: -2 of 16 columns
        // becomes 14.
        start = ((start % ws) + ws) % ws;
        const int32_t span = std::min(b, ws);
        const int32_t first = std::min(span, ws - start);
        double part[3];
        BoxSum(r0, r1, start, start + first - 1, part);
        for (int i = 0; i < 3; ++i)
            sum[i] += part[i];
        cells += int64_t(r1 - r0 + 1) * first;
        if (span > first) {
            BoxSum(r0, r1, 0, span - first - 1, part);
            for (int i = 0; i < 3; ++i)
                sum[i] += part[i];
            cells += int64_t(r1 - r0 + 1) * (span - first);
        }
    };
    const int32_t top = r - q;
    const int32_t bottom = r - q + b - 1;
    const int32_t start = c - q;
    // In that example this adds rows 0..4 over columns 14, 15 and 0..5. The reflection then adds
    // rows 0..2 over columns 6..13 in place of rows -3..-1, which makes 64 cells.
    add(top, bottom, start);
    // Beyond the poles: reflected rows in the other half of the azimuths.
    if (top < 0)
        add(0, -top - 1, start + b);
    // With 8 rows, bottom = 9 is two rows past the end and reflects to rows 6 and 7.
    if (bottom > hs - 1)
        add(hs - 1 - (bottom - hs), hs - 1, start + b);
    for (int i = 0; i < 3; ++i)
        out[i] = cells ? sum[i] / double(cells) : 0;
}

}  // namespace radiel
