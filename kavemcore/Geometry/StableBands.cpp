/*
 * Finds runs of consecutive views whose height intervals overlap well, testing a run as a whole
 * and halving it when it fails. FindProfileBands turns each silhouette into three stacked
 * intervals, searches each of the three series around the ring and tags the results with their
 * kind. FindStableBands only appends, so the ring search empties its array first and the profile
 * search collects through a second one.
 */
#include "Geometry/StableBands.h"

#include <algorithm>
#include <vector>

namespace {

// Runs shorter than this are never a band.
constexpr int MIN_RUN = 20;
// Least height span, and least common height, of a band.
constexpr double MIN_HEIGHT = 5;

}  // namespace

void FindStableBands(const HEIGHT_RANGE* intervals, int n, int first, int count, STABLE_BAND_ARRAY& bands)
{
    if (n <= 0)
        return;
    first %= n;
    if (first < 0)
        first += n;
    while (count >= MIN_RUN) {
        const HEIGHT_RANGE& start = intervals[first];
        double minLo = start.lo, maxLo = start.lo, minHi = start.hi, maxHi = start.hi;
        for (int i = 1; i < count; ++i) {
            const HEIGHT_RANGE& r = intervals[(first + i) % n];
            minLo = std::min(minLo, r.lo);
            maxLo = std::max(maxLo, r.lo);
            minHi = std::min(minHi, r.hi);
            maxHi = std::max(maxHi, r.hi);
        }
        const double span = maxHi - minLo;
        // A part of the run cannot span more than the run itself, so halving it would not help.
        if (span < MIN_HEIGHT)
            return;
        const double common = minHi - maxLo;
        // The height common to all intervals must reach 5 and a ninth of the span: common 5 passes
        // with span 40 but not with span 50.
        if (span <= 9 * common && common >= MIN_HEIGHT) {
            *bands.appendNew() = STABLE_BAND{maxLo, minHi, 0, first, count};
            return;
        }
        // 39 views split into 19, which are dropped at once, and 20, which are still tested.
        const int h = count / 2;
        FindStableBands(intervals, n, first, h, bands);
        first = (first + h) % n;
        count -= h;
    }
}

void FindStableBandsInRing(const HEIGHT_RANGE* intervals, int n, STABLE_BAND_ARRAY& bands)
{
    bands.setSize(0);
    // The halves are searched apart, so no band crosses view 0 or view n / 2. Below 39 views
    // neither half reaches 20 and nothing is found.
    FindStableBands(intervals, n, 0, n / 2, bands);
    FindStableBands(intervals, n, n / 2, n - n / 2, bands);
}

void FindProfileBands(const PROFILE* profiles, int n, double levels[2], STABLE_BAND_ARRAY& bands)
{
    bands.setSize(0);
    if (n < 9)
        return;
    const size_t count = static_cast<size_t>(n);
    std::vector<HEIGHT_RANGE> lower(count), middle(count), upper(count);
    double bottom = 0, top = 0;
    for (size_t k = 0; k < count; ++k) {
        const PROFILE& p = profiles[k];
        if (p.points.count < 1) {
            // No points, no heights: an empty interval that holds nothing.
            lower[k] = middle[k] = upper[k] = HEIGHT_RANGE{0, 0};
            continue;
        }
        const DEVORU2* q = p.points.data;
        const SILHOUETTE_EXTREMES e = SilhouetteExtremes(q, p.points.count);
        const double yM = q[e.maxMinusAt].y, yP = q[e.maxPlusAt].y;
        lower[k] = HEIGHT_RANGE{e.lowY, yM};
        middle[k] = HEIGHT_RANGE{yM, yP};
        upper[k] = HEIGHT_RANGE{yP, e.highY};
        bottom += e.lowY;
        top += e.highY;
    }
    bottom /= n;
    top /= n;
    const double cut = top - 0.05 * (top - bottom);
    levels[0] = bottom;
    levels[1] = cut;
    for (size_t k = 0; k < count; ++k) {
        middle[k].hi = std::min(middle[k].hi, cut);
        upper[k].hi = std::min(upper[k].hi, cut);
    }
    const std::vector<HEIGHT_RANGE>* sets[3] = {&lower, &middle, &upper};
    STABLE_BAND_ARRAY found;
    for (int kind = 0; kind < 3; ++kind) {
        FindStableBandsInRing(sets[kind]->data(), n, found);
        for (uint32_t i = 0; i < found.count; ++i)
            found.data[i].kind = kind;
        bands.append(found);
    }
}
