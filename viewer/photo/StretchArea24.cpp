/*
 * Resamples 24-bit pictures with fractional coverage, so a source pixel cut by a cell border
 * counts in both cells. MakeTaps lists the source indices and weights for each destination column
 * and row. StretchArea24 then resamples each needed source row across, adds it by its row weight
 * and rounds the sum into the destination.
 */
#include "viewer/photo/StretchArea24.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Tap {
    int index;
    float weight;
};

// For each destination cell, the source cells it overlaps and their shares
// of it (summing to 1).
void MakeTaps(int from, int to, std::vector<int>& first, std::vector<Tap>& taps)
{
    // The taps of cell j are those from first[j] up to first[j + 1]; the extra last entry closes
    // the last cell.
    first.assign(static_cast<size_t>(to) + 1, 0);
    taps.clear();
    const double step = static_cast<double>(from) / to;
    for (int j = 0; j < to; ++j) {
        first[static_cast<size_t>(j)] = static_cast<int>(taps.size());
        // From 3 to 2 the step is 1.5: cell 0 covers 0 to 1.5 and takes pixel 0 with weight 2/3
        // and pixel 1 with 1/3. The min keeps rounding from pushing the last cell past the source.
        const double a = j * step, b = std::min<double>(from, (j + 1) * step);
        const int lo = static_cast<int>(std::floor(a));
        const int hi = std::min(from, static_cast<int>(std::ceil(b)));
        for (int i = lo; i < hi; ++i) {
            const double overlap = std::min<double>(i + 1, b) - std::max<double>(i, a);
            if (overlap > 0)
                taps.push_back({i, static_cast<float>(overlap / (b - a))});
        }
        // A cell that rounding left without taps takes its nearest pixel whole, as it would
        // otherwise come out black.
        if (static_cast<int>(taps.size()) == first[static_cast<size_t>(j)])
            taps.push_back({std::min(lo, from - 1), 1.0f});
    }
    first[static_cast<size_t>(to)] = static_cast<int>(taps.size());
}

}  // namespace

bool StretchArea24(const uint8_t* src, int sw, int sh, int sstride, uint8_t* dst, int dw, int dh, int dstride)
{
    if (!src || !dst || sw < 1 || sh < 1 || dw < 1 || dh < 1 || sstride < 3 * sw || dstride < 3 * dw)
        return false;
    std::vector<int> colFirst, rowFirst;
    std::vector<Tap> colTaps, rowTaps;
    MakeTaps(sw, dw, colFirst, colTaps);
    MakeTaps(sh, dh, rowFirst, rowTaps);
    const size_t rowValues = static_cast<size_t>(dw) * 3;
    // One source row resampled across; the last one is kept, since
    // neighbouring destination rows share source rows.
    std::vector<float> across(rowValues), sum(rowValues);
    // No row index equals -1, so the first tap always fills the buffer.
    int acrossRow = -1;
    for (int y = 0; y < dh; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int t = rowFirst[static_cast<size_t>(y)]; t < rowFirst[static_cast<size_t>(y) + 1]; ++t) {
            const Tap& row = rowTaps[static_cast<size_t>(t)];
            // Row indices do not fall as y and t advance, so one kept row is enough. Enlarging
            // uses it for several destination rows; shrinking reuses it where a border splits a
            // source row.
            if (row.index != acrossRow) {
                const uint8_t* line = src + static_cast<size_t>(row.index) * static_cast<size_t>(sstride);
                for (int x = 0; x < dw; ++x) {
                    float b = 0, g = 0, r = 0;
                    for (int k = colFirst[static_cast<size_t>(x)]; k < colFirst[static_cast<size_t>(x) + 1]; ++k) {
                        const Tap& col = colTaps[static_cast<size_t>(k)];
                        const uint8_t* p = line + static_cast<size_t>(col.index) * 3;
                        b += p[0] * col.weight;
                        g += p[1] * col.weight;
                        r += p[2] * col.weight;
                    }
                    float* out = &across[static_cast<size_t>(x) * 3];
                    out[0] = b;
                    out[1] = g;
                    out[2] = r;
                }
                acrossRow = row.index;
            }
            for (size_t i = 0; i < rowValues; ++i)
                sum[i] += across[i] * row.weight;
        }
        uint8_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstride);
        // Adding 0.5 makes the cast round to nearest, and the clamp keeps float error in the
        // weights from leaving the byte range. Bytes past the pixels of a row are not written.
        for (size_t i = 0; i < rowValues; ++i)
            out[i] = static_cast<uint8_t>(std::clamp(sum[i] + 0.5f, 0.0f, 255.0f));
    }
    return true;
}
