#include "Geometry/numeric/Selection.h"

#include "Geometry/base/SmallArray.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Compare-exchange of two index slots: afterwards slot i holds the smaller
// value. Equal values are ordered by their index, ascending or (laterFirst)
// descending, so that every network sorts by one total order.
template <bool laterFirst>
void compareExchange(const double* values, int* slots, int i, int j)
{
    const double a = values[slots[i]], b = values[slots[j]];
    const bool swap = a > b || (a == b && (laterFirst ? slots[i] < slots[j] : slots[i] > slots[j]));
    if (swap) {
        const int t = slots[i];
        slots[i] = slots[j];
        slots[j] = t;
    }
}

// Odd-even transposition network over m slots.
template <int m>
int medianByTransposition(const double* values)
{
    int slots[m];
    for (int i = 0; i < m; ++i)
        slots[i] = i;
    for (int round = 0; round < m; ++round)
        for (int i = round % 2; i + 1 < m; i += 2)
            compareExchange<false>(values, slots, i, i + 1);
    return slots[(m - 1) / 2];
}

// Bubble network over m slots, the largest values settling first; it stops
// once the median's slot is settled.
template <int m>
int medianByBubbles(const double* values)
{
    int slots[m];
    for (int i = 0; i < m; ++i)
        slots[i] = i;
    for (int end = m - 1; end >= (m - 1) / 2; --end)
        for (int i = 0; i < end; ++i)
            compareExchange<true>(values, slots, i, i + 1);
    return slots[(m - 1) / 2];
}

// The next draw of the pivot generator and the candidate it names among m.
int DrawPosition(uint32_t& seed, int m)
{
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((static_cast<uint64_t>(seed) * static_cast<uint64_t>(m)) >> 32);
}

}  // namespace

int MedianIndex5(const double* values) { return medianByTransposition<5>(values); }
int MedianIndex5Alt(const double* values) { return medianByBubbles<5>(values); }
int MedianIndex7(const double* values) { return medianByTransposition<7>(values); }
int MedianIndex9(const double* values) { return medianByTransposition<9>(values); }
int MedianIndex9Alt(const double* values) { return medianByBubbles<9>(values); }
int MedianIndex11(const double* values) { return medianByTransposition<11>(values); }
int MedianIndex11Alt(const double* values) { return medianByBubbles<11>(values); }
int MedianIndex13(const double* values) { return medianByTransposition<13>(values); }
int MedianIndex13Alt(const double* values) { return medianByBubbles<13>(values); }

namespace {

// The k-th smallest of n > 0 values, 0 <= k < n, by median of medians.
double selectByMedians(const double* values, int n, int k)
{
    SMALL_ARRAY<double, 80> scratch;
    if (n > 7)
        scratch.resize(2 * n);
    double* halves[2] = {scratch.data, scratch.data + n};
    int side = 0;
    const double* candidates = values;
    int m = n;
    while (m > 7) {
        // The medians of the whole groups of seven go to the front of the
        // other half, which the partition then overwrites.
        double* out = halves[1 - side];
        const int groups = m / 7;
        for (int g = 0; g < groups; ++g)
            out[g] = candidates[7 * g + MedianIndex7(candidates + 7 * g)];
        const double pivot = selectByMedians(out, groups, groups / 2);
        int smaller = 0, larger = 0;
        for (int c = 0; c < m; ++c) {
            const double v = candidates[c];
            if (v < pivot)
                out[smaller++] = v;
            else if (v > pivot)
                out[n - 1 - larger++] = v;
        }
        if (k < smaller) {
            m = smaller;
        } else if (k < m - larger) {
            return pivot;
        } else {
            k -= m - larger;
            out += n - larger;
            m = larger;
        }
        candidates = out;
        side = 1 - side;
    }
    double small[7];
    for (int i = 0; i < m; ++i) {
        const double v = candidates[i];
        int j = i;
        for (; j > 0 && small[j - 1] > v; --j)
            small[j] = small[j - 1];
        small[j] = v;
    }
    return small[k];
}

}  // namespace

VALUE_RESULT SelectKth(const double* values, int n, int k)
{
    if (n <= 0 || k < 0 || k >= n)
        return VALUE_RESULT{0, false};
    return VALUE_RESULT{selectByMedians(values, n, k), true};
}

double MedianOfMedians(int n, const double* values)
{
    if (n <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    return selectByMedians(values, n, n / 2);
}

VALUE_RESULT SelectKthRandom(const double* values, int n, int k)
{
    if (n <= 0 || k < 0 || k >= n)
        return VALUE_RESULT{0, false};
    SMALL_ARRAY<int, 80> scratch;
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

bool WeightedQuantile(int n, const double* values, const double* weights, double fraction, int& index)
{
    if (n <= 0)
        return false;
    std::vector<int> scratch(2 * static_cast<size_t>(n));
    return WeightedQuantileIndex(n, values, weights, fraction, scratch.data(), index);
}

INDEX_RESULT WeightedQuantileChecked(const double* values, int n, const double* weights, int weightCount,
                                     double fraction, int* scratch, int scratchSize)
{
    INDEX_RESULT result{0, false};
    if (n <= 0 || weightCount < n || scratchSize / 2 < n)
        return result;
    result.valid = WeightedQuantileIndex(n, values, weights, fraction, scratch, result.index);
    if (!result.valid)
        result.index = 0;
    return result;
}

INDEX_RESULT WeightedQuantileLocal(const double* values, int n, const double* weights, int weightCount,
                                   double fraction)
{
    if (n <= 0)
        return INDEX_RESULT{0, false};
    SMALL_ARRAY<int, 80> scratch;
    scratch.resize(2 * n);
    return WeightedQuantileChecked(values, n, weights, weightCount, fraction, scratch.data, scratch.count);
}
