#include "Geometry/numeric/Selection.h"

#include "Geometry/numeric/SmallArray.h"

#include <cstdint>

namespace {

// The next draw of the pivot generator and the candidate it names among m.
int DrawPosition(uint32_t& seed, int m)
{
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((static_cast<uint64_t>(seed) * static_cast<uint64_t>(m)) >> 32);
}

}  // namespace

VALUE_RESULT SelectKthRandom(const double* values, int n, int k)
{
    if (n <= 0 || k < 0 || k >= n)
        return VALUE_RESULT{0, false};
    SMALL_ARRAY<int, 41> scratch;
    scratch.resize(2 * n);
    int* halves[2] = {scratch.data, scratch.data + n};
    int side = 0;
    int* candidates = halves[0];
    for (int i = 0; i < n; ++i)
        candidates[i] = i;
    int m = n;
    uint32_t seed = 0;
    for (;;) {
        const double pivotValue = values[candidates[DrawPosition(seed, m)]];
        int* out = halves[1 - side];
        int smaller = 0, larger = 0;
        for (int c = 0; c < m; ++c) {
            const int i = candidates[c];
            if (values[i] < pivotValue)
                out[smaller++] = i;
            else if (values[i] > pivotValue)
                out[n - 1 - larger++] = i;
        }
        if (k < smaller) {
            candidates = out;
            m = smaller;
        } else if (k < m - larger) {
            return VALUE_RESULT{pivotValue, true};
        } else {
            k -= m - larger;
            candidates = out + n - larger;
            m = larger;
        }
        side = 1 - side;
    }
}

bool WeightedQuantileIndex(int n, const double* values, const double* weights, double fraction, int* scratch,
                           int& index)
{
    if (n <= 0 || !(fraction >= 0 && fraction <= 1))
        return false;

    // The candidates live in one half of the scratch and are partitioned
    // into the other.
    int* halves[2] = {scratch, scratch + n};
    int side = 0;
    int* candidates = halves[0];
    int m = 0;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        if (weights[i] < 0)
            return false;
        if (weights[i] > 0) {
            candidates[m++] = i;
            total += weights[i];
        }
    }
    if (m == 0)
        return false;
    double target = fraction * total;

    uint32_t seed = 0;
    for (;;) {
        if (m == 1) {
            index = candidates[0];
            return true;
        }
        const int pivot = candidates[DrawPosition(seed, m)];
        const double pivotValue = values[pivot];

        int* out = halves[1 - side];
        int smaller = 0, larger = 0;
        double below = 0, above = 0;
        for (int c = 0; c < m; ++c) {
            const int i = candidates[c];
            if (values[i] < pivotValue) {
                out[smaller++] = i;
                below += weights[i];
            } else if (values[i] > pivotValue) {
                out[n - 1 - larger++] = i;
                above += weights[i];
            }
        }
        if (below > target) {
            candidates = out;
            m = smaller;
            total = below;
        } else {
            target -= total - above;
            // Rounding may leave a little target with nothing above.
            if (target <= 0 || larger == 0) {
                index = pivot;
                return true;
            }
            candidates = out + n - larger;
            m = larger;
            total = above;
        }
        side = 1 - side;
    }
}
