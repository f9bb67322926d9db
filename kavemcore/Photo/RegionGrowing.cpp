/*
 * Splits the pixels of a rectangle whose levels lie in a window into 8-connected regions of
 * similar level. One label array carries the state: a first pass stores the levels there as
 * negative numbers, and growing replaces them by positive region numbers, so a pixel joins at most
 * one region. Finished regions go to the callback one at a time.
 */
#include "Photo/RegionGrowing.h"

#include <cmath>
#include <cstddef>
#include <vector>

double SegmentationDelta = 5.0;
double SegmentationKoef = 1.02;

namespace {

constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

struct PIXEL_LIST {
    std::vector<int> x;
    std::vector<int> y;

    void clear()
    {
        x.clear();
        y.clear();
    }
    void push(int px, int py)
    {
        x.push_back(px);
        y.push_back(py);
    }
};

}  // namespace

void GrowRegions(const REGION_RECT& r, REGION_PIXEL_READER reader, REGION_CALLBACK callback, void* data,
                 const REGION_GROWING_PARAMETERS& p, int32_t* labels, int rowLength)
{
    if (!reader || r.x0 < 0 || r.y0 < 0 || r.x1 < r.x0 || r.y1 < r.y0)
        return;
    // A caller's rows must hold the rectangle, or labels would land outside.
    if (labels && rowLength < r.x1 + 1)
        return;
    std::vector<int32_t> own;
    size_t L = static_cast<size_t>(rowLength);
    if (!labels) {
        // Sized from the origin, so coordinates index it without an offset: corners 2,1 and 4,3
        // take 5 x 4 labels.
        L = static_cast<size_t>(r.x1) + 1;
        own.assign(L * (static_cast<size_t>(r.y1) + 1), 0);
        labels = own.data();
    }
    auto label = [&](int x, int y) -> int32_t& { return labels[static_cast<size_t>(y) * L + x]; };

    // Level offsets d = v - lo in 0 .. hi - lo are kept as -d - 1.
    const int64_t span = static_cast<int64_t>(p.hi) - p.lo + 1;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
            const int64_t d = static_cast<int64_t>(reader(data, x, y)) - p.lo;
            // With lo 10, level 13 has d = 3 and is kept as -4; growing recovers 3 as -(-4) - 1.
            // Level 10 becomes -1, so 0 stays free for pixels outside the window.
            label(x, y) = d < 0 || d >= span || d > INT32_MAX - 1 ? 0 : static_cast<int32_t>(-d - 1);
        }

    auto onBorder = [&](int x, int y) { return x == r.x0 || x == r.x1 || y == r.y0 || y == r.y1; };
    PIXEL_LIST region, ring, next;
    region.x.reserve(100000);
    region.y.reserve(100000);
    int32_t k = 0;
    int sx = r.x0, sy = r.y0;
    for (;;) {
        // The scan never goes back: a label of 0 or more stays so, hence the pixels before the
        // current seed are settled.
        while (sy <= r.y1 && label(sx, sy) >= 0)
            if (++sx > r.x1) {
                sx = r.x0;
                ++sy;
            }
        if (sy > r.y1)
            return;
        const double seed = -static_cast<double>(label(sx, sy)) - 1;
        label(sx, sy) = ++k;
        region.clear();
        ring.clear();
        region.push(sx, sy);
        ring.push(sx, sy);
        double sum = seed, weights = 1, mean = seed;
        int border = onBorder(sx, sy);
        for (;;) {
            next.clear();
            double ringSum = 0;
            for (size_t i = 0; i < ring.x.size(); ++i)
                for (const auto& o : kNeighbours) {
                    const int x = ring.x[i] + o[0], y = ring.y[i] + o[1];
                    if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1)
                        continue;
                    int32_t& l = label(x, y);
                    if (l >= 0)
                        continue;
                    const double d = -static_cast<double>(l) - 1;
                    // mean stays fixed for the whole ring, so the order of its pixels does not
                    // decide which are taken. The negated test also rejects a NaN.
                    if (!(std::fabs(d - mean) <= p.tolerance))
                        continue;
                    l = k;
                    region.push(x, y);
                    next.push(x, y);
                    border |= onBorder(x, y);
                    ringSum += d;
                }
            if (next.x.empty())
                break;
            // A ring enters as its average, whatever its size. Weight 1.02, seed 100 and a ring
            // average of 103 give sum 205, weights 2.02 and a mean of about 101.49.
            sum = ringSum / static_cast<double>(next.x.size()) + p.weight * sum;
            weights = p.weight * weights + 1;
            mean = sum / weights;
            std::swap(ring, next);
        }
        if (callback)
            callback(data, region.x.data(), region.y.data(), static_cast<int>(region.x.size()), p.lo + mean, border);
    }
}

void SegmentImage(const REGION_RECT& box, REGION_PIXEL_READER reader, REGION_CALLBACK callback, void* data,
                  const REGION_GROWING_PARAMETERS& parameters)
{
    GrowRegions(box, reader, callback, data, parameters, nullptr, 0);
}
