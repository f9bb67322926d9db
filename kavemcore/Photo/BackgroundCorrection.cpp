/*
 * Brings two equally sized photos into agreement cell by cell, in two passes. The first pass only
 * reads pixels and stores one brightness ratio per cell, or leaves -1 where too few pixels
 * qualify. The second overwrites cells of the fresh photo, so it must start after the ratio grid
 * is complete: each decision looks at neighbours on all sides, including later rows.
 */
#include "Photo/BackgroundCorrection.h"

#include "Diamond/SampleStatistics.h"
#include "Photo/PhotoImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

struct BackgroundStatsRelease {
    void operator()(SampleStatistics* s) const
    {
        if (s)
            s->release();
    }
};
using BackgroundStats = std::unique_ptr<SampleStatistics, BackgroundStatsRelease>;

// The caller owns the result, which is given back through release() and not delete. A null becomes
// an exception here, so callers use the pointer unchecked.
BackgroundStats MakeBackgroundStats()
{
    BackgroundStats s(MakeStoredSampleStatistics());
    if (!s)
        throw std::bad_alloc();
    return s;
}

// The mean of the 70 % of the samples closest to their mean.
double BackgroundTrimmedMean(const SampleStatistics* samples)
{
    BackgroundStats kept = MakeBackgroundStats();
    TrimSampleStatistics(kept.get(), samples, 0.3);
    return kept->mean();
}

}  // namespace

// Ratios 1.0, 1.2 and -1 in the block give 1.1 with flag 0: the invalid cell stays out of the mean
// but still marks the block.
double NeighbourCellRatio(int column, int row, const std::vector<double>& ratios, int columns, int rows,
                          double globalRatio, int& flag)
{
    double sum = 0;
    int used = 0;
    flag = 1;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c) {
            if (r < 0 || c < 0 || r >= rows || c >= columns)
                continue;
            const size_t at = static_cast<size_t>(r) * columns + c;
            if (at >= ratios.size())
                continue;
            const double v = ratios[at];
            if (v > 0) {
                sum += v;
                ++used;
            } else {
                flag = 0;
            }
        }
    return used ? sum / used : globalRatio;
}

int CorrectBackground(double& rebuiltShare, PHOTO_IMAGE* fresh, const PHOTO_IMAGE* previous)
{
    // On this exit rebuiltShare keeps the caller's value.
    if (!fresh || !previous || fresh->width <= 0 || fresh->height <= 0 || fresh->width != previous->width ||
        fresh->height != previous->height || !fresh->getPixels() || !previous->getPixels())
        return 0;
    const int w = fresh->width, h = fresh->height;
    // Rounded up, so a width of 60 gives 3 columns, the last 10 pixels wide.
    const int columns = (w + BACKGROUND_CELL - 1) / BACKGROUND_CELL;
    const int rows = (h + BACKGROUND_CELL - 1) / BACKGROUND_CELL;
    unsigned char* a = fresh->getPixels();
    const unsigned char* b = previous->getPixels();
    std::vector<double> ratios(static_cast<size_t>(columns) * rows, -1.0);
    BackgroundStats cellRatios = MakeBackgroundStats();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * BACKGROUND_CELL, y0 = row * BACKGROUND_CELL;
            const int x1 = std::min(w, x0 + BACKGROUND_CELL), y1 = std::min(h, y0 + BACKGROUND_CELL);
            BackgroundStats samples = MakeBackgroundStats();
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const size_t at = static_cast<size_t>(y) * w + x;
                    const double va = a[at], vb = b[at];
                    // Zeros are left out, which also keeps the division defined. The limit is
                    // one-sided: against 200, a pixel of 150 is rejected, while 151 or anything
                    // brighter counts.
                    if (va != 0 && vb != 0 && va > 0.75 * vb)
                        samples->add(va / vb);
                }
            // A full cell needs 563 of its 625 pixels; a clipped one of 10 x 25 needs 225.
            const int needed = static_cast<int>(std::floor(0.9 * (x1 - x0) * (y1 - y0) + 0.5));
            if (samples->count() >= needed && samples->count() > 0) {
                const double ratio = BackgroundTrimmedMean(samples.get());
                ratios[static_cast<size_t>(row) * columns + column] = ratio;
                cellRatios->add(ratio);
            }
        }
    const double global = BackgroundTrimmedMean(cellRatios.get());
    int rebuilt = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            int flag = 1;
            const double factor = NeighbourCellRatio(column, row, ratios, columns, rows, global, flag);
            // One invalid cell away from the border therefore gets nine cells rebuilt, one in a
            // corner of a larger grid four.
            if (flag)
                continue;
            const int x0 = column * BACKGROUND_CELL, y0 = row * BACKGROUND_CELL;
            const int x1 = std::min(w, x0 + BACKGROUND_CELL), y1 = std::min(h, y0 + BACKGROUND_CELL);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const size_t at = static_cast<size_t>(y) * w + x;
                    // The fresh pixel's own value is discarded. Factor 1.1 on 240 gives 264,
                    // clamped to 255 before the cast.
                    const double v = std::floor(factor * b[at] + 0.5);
                    a[at] = static_cast<unsigned char>(v > 255 ? 255 : (v < 0 ? 0 : v));
                }
            ++rebuilt;
        }
    rebuiltShare = static_cast<double>(rebuilt) / (static_cast<double>(columns) * rows);
    return 1;
}
