#include "Geometry/numeric/space/MinAreaTriangulation.h"

#include "Geometry/numeric/DoubleLanes.h"

#include <climits>
#include <cstring>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// The wide lanes: their root is the compiler's, in the one function built
// for processors that have them.
#define MIN_AREA_WIDE_LANES 1
#include <immintrin.h>
#endif

namespace {

inline double weight(const DEVORU& a, const DEVORU& b, const DEVORU& c) { return abs((a & b) + (b & c) + (c & a)); }

inline size_t cell(int i, int j) { return size_t(j - 1) * size_t(j - 2) / 2 + size_t(i); }

// The table's own rows up to this many doubles live on the stack.
constexpr size_t kStackDoubles = 4 * MIN_AREA_STACK_CELLS;

// Chains are taken in blocks of this many last corners, and this many
// chains of one first corner at once.
constexpr int kLastBlock = 8;
constexpr int kTogether = 4;
// The splits of such chains that come after those they share, before
// their last ones: one of the second chain, two of the third, and so on;
// in vectors of kTogether.
constexpr int kMiddleLanes = (kTogether * (kTogether - 1) / 2 + kTogether - 1) / kTogether * kTogether;

// A block count that a fixed array can hold.
int blockCount(size_t n)
{
    if (n > size_t(INT_MAX))
        throw std::bad_alloc();
    return static_cast<int>(n);
}

// Cross products of corner pairs, a coordinate a row.
struct CROSS_ROWS {
    double* x;
    double* y;
    double* z;
};

// One coordinate axis (0, 1, 2: x, y, z) of cross products.
inline double* AxisRow(const CROSS_ROWS& r, int axis) { return axis == 0 ? r.x : axis == 1 ? r.y : r.z; }
inline double AxisOf(const DEVORU& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The coordinate axis that is 0 at every corner while the others are 0 or
// of a size within 2^-100 .. 2^100, or -1. The cross products of such
// corners are 0 but in that axis, where they and every sum of three are
// multiples of 2^-252 below 2^204: their squares neither underflow nor
// overflow, and the rounded root of such a rounded square is the size.
int ZeroAxis(int n, const DEVORU* p)
{
    auto fits = [](double c) { return c == 0 || (std::fabs(c) >= 0x1p-100 && std::fabs(c) <= 0x1p100); };
    for (int axis = 2; axis >= 0; --axis) {
        bool zero = true;
        for (int i = 0; i < n && zero; ++i)
            zero = AxisOf(p[i], axis) == 0 && fits(AxisOf(p[i], (axis + 1) % 3)) && fits(AxisOf(p[i], (axis + 2) % 3));
        if (zero)
            return axis;
    }
    return -1;
}

// The weight of a triangle from its cross products ab[abAt], bc[bcAt] and
// ca: the size of their sum, or where the corners' axis is 0 (see
// ZeroAxis) the size of its coordinate in that axis, the only rows kept.
inline double CrossWeight(const CROSS_ROWS& ab, size_t abAt, const CROSS_ROWS& bc, size_t bcAt, const DEVORU& ca,
                          int zeroAxis)
{
    if (zeroAxis >= 0)
        return std::fabs((AxisRow(ab, zeroAxis)[abAt] + AxisRow(bc, zeroAxis)[bcAt]) + AxisOf(ca, zeroAxis));
    return abs(DEVORU(ab.x[abAt], ab.y[abAt], ab.z[abAt]) + DEVORU(bc.x[bcAt], bc.y[bcAt], bc.z[bcAt]) + ca);
}

// The lanes' places start above every split: of equal sums the smaller
// split wins, and a lane that took no sum (all of them infinite) never
// does.
constexpr double kNoSplit = double(INT_MAX);

// Four doubles a vector, for the wide lanes of processors that have them,
// and eight for the widest.
typedef double WIDE_LANES __attribute__((vector_size(32)));
typedef double WIDEST_LANES __attribute__((vector_size(64)));

// What the splits of a chain i .. j need of its last corner: ca is
// p[j] & p[i], bc[k] is p[k] & p[j] and column[k] the chain k .. j; the
// least sum so far, the first of equal ones, and its split.
struct CHAIN_END {
    DEVORU ca;
    CROSS_ROWS bc;
    const double* column;
    double bestCost;
    int best;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the wide lanes never cross a call
// Each lane's square to its correctly rounded root. (The lanes go by
// reference: vectors wider than the default ones never cross a call.)
template <class Lanes>
__attribute__((always_inline)) inline void TakeRoots(Lanes& v)
{
#ifdef MIN_AREA_WIDE_LANES
    if constexpr (sizeof(Lanes) == 64)
        v = __builtin_ia32_sqrtpd512_mask(v, v, static_cast<unsigned char>(-1), _MM_FROUND_CUR_DIRECTION);
    else if constexpr (sizeof(Lanes) == 32)
        v = __builtin_ia32_sqrtpd256(v);
    else
#endif
        v = SquareRoots(v);
}

// The least of the lanes to every lane.
template <class Lanes>
__attribute__((always_inline)) inline void SpreadLeast(Lanes& v)
{
    using Index = decltype(v < v);
    auto least = [&v](const Index& swap) __attribute__((always_inline)) {
        const Lanes w = __builtin_shuffle(v, swap);
        v = w < v ? w : v;
    };
    if constexpr (sizeof(Lanes) == 64) {
        least(Index{1, 0, 3, 2, 5, 4, 7, 6});
        least(Index{2, 3, 0, 1, 6, 7, 4, 5});
        least(Index{4, 5, 6, 7, 0, 1, 2, 3});
    } else if constexpr (sizeof(Lanes) == 32) {
        least(Index{1, 0, 3, 2});
        least(Index{2, 3, 0, 1});
    } else {
        least(Index{1, 0});
    }
}

// Each lane to its size, the sign cleared.
template <class Lanes>
__attribute__((always_inline)) inline void TakeSizes(Lanes& v)
{
    using Index = decltype(v < v);
    Index bits;
    std::memcpy(&bits, &v, sizeof v);
    bits &= INT64_MAX;
    std::memcpy(&v, &bits, sizeof v);
}

// The splits k from k on to the last of Count chains with one first corner
// i, a lane of Lanes each, when there are at least as many as lanes (k is
// left past the last split): each chain's least sum, the first of equal
// ones, goes to its bestCost at split best (below every k). row[k - first]
// is the chain i .. k and ab[k - first] is p[i] & p[k]. Every sum is
// (row + column) + weight(p[i], p[k], p[j]) in the scalar order, taken
// without branches: with a mesh's flat holes the sums tie to a rounding,
// and the branches of a running minimum would mostly be mispredicted.
// Where the corners' coordinate axis is 0 (Flat, see ZeroAxis), a weight
// is the size of its cross product in that axis, the root of its square.
template <class Lanes, int Count, bool Flat>
__attribute__((always_inline)) inline void LaneSplits(int& k, int last, int first, const CROSS_ROWS& ab,
                                                      const double* row, CHAIN_END* ends, int axis)
{
    constexpr int width = sizeof(Lanes) / sizeof(double);
    if (last - k + 1 < width)
        return;
    auto load = [](const double* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    Lanes at{}, least[Count], where[Count];
#pragma GCC unroll 8
    for (int l = 0; l < width; ++l)
        at[l] = double(k + l);
    const double* abAxis = Flat ? AxisRow(ab, axis) : nullptr;
    const double* bcAxis[Count];
    double caAxis[Count];
#pragma GCC unroll 8
    for (int c = 0; c < Count; ++c) {
        least[c] = Lanes{} + INFINITY;
        where[c] = Lanes{} + kNoSplit;
        bcAxis[c] = Flat ? AxisRow(ends[c].bc, axis) : nullptr;
        caAxis[c] = Flat ? AxisOf(ends[c].ca, axis) : 0;
    }
    auto take = [&](int k) __attribute__((always_inline)) {
        const Lanes r = load(row + (k - first));
        if constexpr (Flat) {
            const Lanes v = load(abAxis + (k - first));
#pragma GCC unroll 8
            for (int c = 0; c < Count; ++c) {
                Lanes size = (v + load(bcAxis[c] + k)) + caAxis[c];
                TakeSizes(size);
                const Lanes sum = (r + load(ends[c].column + k)) + size;
                const auto lower = sum < least[c];
                least[c] = lower ? sum : least[c];
                where[c] = lower ? at : where[c];
            }
        } else {
            const Lanes x = load(ab.x + (k - first)), y = load(ab.y + (k - first)), z = load(ab.z + (k - first));
#pragma GCC unroll 8
            for (int c = 0; c < Count; ++c) {
                const CHAIN_END& e = ends[c];
                const Lanes vx = (x + load(e.bc.x + k)) + e.ca.x;
                const Lanes vy = (y + load(e.bc.y + k)) + e.ca.y;
                const Lanes vz = (z + load(e.bc.z + k)) + e.ca.z;
                Lanes roots = vx * vx + vy * vy + vz * vz;
                TakeRoots(roots);
                const Lanes sum = (r + load(e.column + k)) + roots;
                const auto lower = sum < least[c];
                least[c] = lower ? sum : least[c];
                where[c] = lower ? at : where[c];
            }
        }
    };
    for (; k + width - 1 <= last; k += width) {
        take(k);
        at += double(width);
    }
    // The splits left over, in one vector that ends at the last split: the
    // splits it takes again give the same sums at the same places.
    if (k <= last) {
        at -= double(k - (last - width + 1));
        take(last - width + 1);
        k = last + 1;
    }
    // Every lane's split is above best: a chain takes the least of its
    // lanes where that is below bestCost, at the smallest split of the
    // lanes that hold it (a pair's lanes one by one).
#pragma GCC unroll 8
    for (int c = 0; c < Count; ++c) {
        CHAIN_END& e = ends[c];
        if constexpr (width == 2) {
            for (int l = 0; l < width; ++l) {
                if (least[c][l] < e.bestCost || (least[c][l] == e.bestCost && int(where[c][l]) < e.best)) {
                    e.bestCost = least[c][l];
                    e.best = int(where[c][l]);
                }
            }
        } else {
            Lanes lowest = least[c];
            SpreadLeast(lowest);
            if (lowest[0] < e.bestCost) {
                Lanes places = least[c] == lowest ? where[c] : Lanes{} + kNoSplit;
                SpreadLeast(places);
                e.bestCost = lowest[0];
                e.best = int(places[0]);
            }
        }
    }
}

// Split k with its sum where that is below the chain's least so far,
// without a branch: with flat holes the sums tie to a rounding.
inline void TakeIfLower(double sum, int k, CHAIN_END& e)
{
    const bool lower = sum < e.bestCost;
    e.bestCost = lower ? sum : e.bestCost;
    e.best = lower ? k : e.best;
}

// The split k of chain i .. j taken alone, after those before it.
inline void OneSplit(int k, int first, const CROSS_ROWS& ab, const double* row, CHAIN_END& e, int zeroAxis)
{
    const double sum = (row[k - first] + e.column[k]) + CrossWeight(ab, size_t(k - first), e.bc, size_t(k), e.ca, zeroAxis);
    TakeIfLower(sum, k, e);
}

// The weights of kTogether splits of chains i .. j at once, lane l's of
// chain ends[chainOf[l]] at split at[l], each as CrossWeight gives it;
// fromFirst[k - i - 1] is p[i] & p[k]. Wide: the processor has the wide
// lanes.
template <bool Wide>
__attribute__((always_inline)) inline void GroupWeights(const CROSS_ROWS& fromFirst, int i, const CHAIN_END* ends,
                                                        const int* chainOf, const int* at, int zeroAxis,
                                                        WIDE_LANES& weights)
{
    using Lanes = WIDE_LANES;
    static_assert(sizeof(Lanes) == kTogether * sizeof(double), "a lane a chain");
    Lanes x, y, z;
    if (zeroAxis >= 0) {
        const double* const ab = AxisRow(fromFirst, zeroAxis);
#pragma GCC unroll 8
        for (int c = 0; c < kTogether; ++c) {
            x[c] = ab[at[c] - i - 1];
            y[c] = AxisRow(ends[chainOf[c]].bc, zeroAxis)[at[c]];
            z[c] = AxisOf(ends[chainOf[c]].ca, zeroAxis);
        }
        weights = (x + y) + z;
        TakeSizes(weights);
        return;
    }
    Lanes bx, by, bz, cx, cy, cz;
#pragma GCC unroll 8
    for (int c = 0; c < kTogether; ++c) {
        const size_t ik = size_t(at[c] - i - 1), k = size_t(at[c]);
        x[c] = fromFirst.x[ik];
        y[c] = fromFirst.y[ik];
        z[c] = fromFirst.z[ik];
        const CHAIN_END& e = ends[chainOf[c]];
        bx[c] = e.bc.x[k];
        by[c] = e.bc.y[k];
        bz[c] = e.bc.z[k];
        cx[c] = e.ca.x;
        cy[c] = e.ca.y;
        cz[c] = e.ca.z;
    }
    const Lanes vx = (x + bx) + cx, vy = (y + by) + cy, vz = (z + bz) + cz;
    weights = vx * vx + vy * vy + vz * vz;
    if constexpr (Wide) {
        TakeRoots(weights);
    } else {
        const DOUBLE_LANES low = SquareRoots(DOUBLE_LANES{weights[0], weights[1]});
        const DOUBLE_LANES high = SquareRoots(DOUBLE_LANES{weights[2], weights[3]});
        weights = Lanes{low[0], low[1], high[0], high[1]};
    }
}

// The cross products of corner s with corners from .. from + count - 1,
// given a coordinate a row in at, to out[0 ..]: s & p[k], or p[k] & s
// where Behind, each as DEVORU's cross product gives it.
template <class Lanes, bool Behind>
__attribute__((always_inline)) inline void CrossesWith(const DEVORU& s, const CROSS_ROWS& at, int from, int count,
                                                       const CROSS_ROWS& out)
{
    constexpr int width = sizeof(Lanes) / sizeof(double);
    auto load = [](const double* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    auto put = [](double* p, const Lanes& v) __attribute__((always_inline)) { std::memcpy(p, &v, sizeof v); };
    int t = 0;
    for (; t + width <= count; t += width) {
        const Lanes x = load(at.x + from + t), y = load(at.y + from + t), z = load(at.z + from + t);
        if constexpr (Behind) {
            put(out.x + t, y * s.z - z * s.y);
            put(out.y + t, z * s.x - x * s.z);
            put(out.z + t, x * s.y - y * s.x);
        } else {
            put(out.x + t, s.y * z - s.z * y);
            put(out.y + t, s.z * x - s.x * z);
            put(out.z + t, s.x * y - s.y * x);
        }
    }
    for (; t < count; ++t) {
        const DEVORU v(at.x[from + t], at.y[from + t], at.z[from + t]);
        const DEVORU d = Behind ? v & s : s & v;
        out.x[t] = d.x;
        out.y[t] = d.y;
        out.z[t] = d.z;
    }
}

// Of flat corners (see ZeroAxis) with the coordinates u and w that are not
// 0, the one cross-product coordinate kept of corner s = (su, sw) with
// corners from .. from + count - 1, to out[0 ..]: as s & p[k] gives it, or
// p[k] & s where Behind.
template <class Lanes, bool Behind>
__attribute__((always_inline)) inline void FlatCrossesWith(double su, double sw, const double* u, const double* w,
                                                           int from, int count, double* out)
{
    constexpr int width = sizeof(Lanes) / sizeof(double);
    int t = 0;
    for (; t + width <= count; t += width) {
        Lanes a, b;
        std::memcpy(&a, u + from + t, sizeof a);
        std::memcpy(&b, w + from + t, sizeof b);
        const Lanes d = Behind ? a * sw - b * su : su * b - sw * a;
        std::memcpy(out + t, &d, sizeof d);
    }
    for (; t < count; ++t)
        out[t] = Behind ? u[from + t] * sw - w[from + t] * su : su * w[from + t] - sw * u[from + t];
}

#pragma GCC diagnostic pop

// The splits k = i + 2 .. last of chain i .. j as LaneSplits takes them,
// in lanes of Lanes, then of four when Lanes are wider, then in pairs,
// then one by one.
template <class Lanes, bool Flat>
__attribute__((always_inline)) inline void ChainSplits(int i, int last, const CROSS_ROWS& ab, const double* row,
                                                       CHAIN_END& e, int axis)
{
    const int first = i + 2;
    int k = first;
    LaneSplits<Lanes, 1, Flat>(k, last, first, ab, row, &e, axis);
#ifdef MIN_AREA_WIDE_LANES
    if constexpr (sizeof(Lanes) > sizeof(WIDE_LANES))
        LaneSplits<WIDE_LANES, 1, Flat>(k, last, first, ab, row, &e, axis);
#endif
    LaneSplits<DOUBLE_LANES, 1, Flat>(k, last, first, ab, row, &e, axis);
    for (; k <= last; ++k)
        OneSplit(k, first, ab, row, e, axis);
}

// Fills the table of n corners in lanes of Lanes; block holds the working
// rows as MinAreaTriangulationTable lays them out.
template <class Lanes>
__attribute__((always_inline)) inline void FillTable(int n, const DEVORU* p, double* cost, int* split, double* block)
{
    // Flat polygons in a coordinate plane take no roots.
    const int axis = ZeroAxis(n, p);
    const bool flat = axis >= 0;
    const size_t cells = MinAreaTableCells(n);
    const size_t pairs = cells + size_t(n) - 1;
    double* const rows = block;
    const CROSS_ROWS crosses = {rows + cells, rows + cells + pairs, rows + cells + 2 * pairs};
    double* const lastCrosses = crosses.z + pairs;
    auto toLastOf = [n, lastCrosses](int b) {
        double* x = lastCrosses + 3 * size_t(n) * size_t(b);
        return CROSS_ROWS{x, x + n, x + 2 * n};
    };
    auto rowOf = [n, rows](int i) { return rows + size_t(i) * size_t(2 * n - 3 - i) / 2; };
    // Row i of the cross products from k = i + skip on.
    auto crossesOf = [n, &crosses](int i, int skip) {
        const size_t at = size_t(i) * size_t(2 * n - 1 - i) / 2 + size_t(skip - 1);
        return CROSS_ROWS{crosses.x + at, crosses.y + at, crosses.z + at};
    };

    // Of flat corners, the two coordinates that are not 0, u and w, give the
    // one cross-product coordinate kept as p[i] & p[k] gives it; of others,
    // the corners a coordinate a row.
    double* const u = lastCrosses + 3 * size_t(n) * kLastBlock;
    double* const w = u + n;
    const CROSS_ROWS corners = {u, w, w + n};
    if (flat) {
        for (int i = 0; i < n; ++i) {
            u[i] = AxisOf(p[i], (axis + 1) % 3);
            w[i] = AxisOf(p[i], (axis + 2) % 3);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            corners.x[i] = p[i].x;
            corners.y[i] = p[i].y;
            corners.z[i] = p[i].z;
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        const CROSS_ROWS r = crossesOf(i, 1);
        if (flat)
            FlatCrossesWith<Lanes, false>(u[i], w[i], u, w, i + 1, n - i - 1, AxisRow(r, axis));
        else
            CrossesWith<Lanes, false>(p[i], corners, i + 1, n - i - 1, r);
    }
    // Chains by blocks of last corners, in each block by the first corner
    // downwards, then by the last corner upwards: every chain's parts come
    // before it (i .. k from an earlier block or this i, k .. j from a
    // larger first corner), and the row of a first corner is read by the
    // block's chains while it is in the cache.
    for (int j0 = 2; j0 < n; j0 += kLastBlock) {
        const int j1 = j0 + kLastBlock < n ? j0 + kLastBlock : n;
        for (int j = j0; j < j1; ++j) {
            const CROSS_ROWS toLast = toLastOf(j - j0);
            if (flat)
                FlatCrossesWith<Lanes, true>(u[j], w[j], u, w, 0, j, AxisRow(toLast, axis));
            else
                CrossesWith<Lanes, true>(p[j], corners, 0, j, toLast);
        }
        for (int i = j1 - 3; i >= 0; --i) {
            // row[k - first]: the chain i .. k.
            double* row = rowOf(i);
            const int first = i + 2;
            const CROSS_ROWS fromFirst = crossesOf(i, 1);
            const CROSS_ROWS ab = crossesOf(i, 2);
            // weight(p[i], p[k], p[j]) from the cross products kept.
            auto weightAt = [&](const CHAIN_END& e, int k) {
                return CrossWeight(fromFirst, size_t(k - i - 1), e.bc, size_t(k), e.ca, axis);
            };
            // The chain i .. j's first split, before the others.
            auto start = [&](int j) {
                CHAIN_END e{p[j] & p[i], toLastOf(j - j0), cost + cell(0, j), 0, i + 1};
                e.bestCost = weightAt(e, i + 1) + e.column[i + 1];
                return e;
            };
            // The chain's last split, after the others; the chain is done.
            // The chain's result to the table; the chain is done.
            auto store = [&](int j, const CHAIN_END& e) {
                const size_t ij = cell(i, j);
                split[ij] = e.best;
                cost[ij] = row[j - first] = e.bestCost;
            };
            auto finish = [&](int j, CHAIN_END& e) {
                TakeIfLower(row[j - 1 - first] + weightAt(e, j - 1), j - 1, e);
                store(j, e);
            };
            int j = first > j0 ? first : j0;
            if (j == first && j < j1) {
                const CHAIN_END e{p[j] & p[i], toLastOf(j - j0), nullptr, 0, 0};
                split[cell(i, j)] = i + 1;
                cost[cell(i, j)] = row[0] = weightAt(e, i + 1);
                ++j;
            }
            // Chains i .. j to i .. j + kTogether - 1 together: their splits
            // up to j - 2 in the same lanes, then the later ones in order.
            constexpr int width = sizeof(Lanes) / sizeof(double);
            constexpr bool wideGroup = sizeof(Lanes) >= sizeof(WIDE_LANES);
            while (j < j1) {
                if (j + kTogether <= j1 && j - 2 - first + 1 >= width) {
                    // Their first and last splits' weights a lane a chain,
                    // and those of the splits between, from j - 1 on, side
                    // by side (the last lanes repeat the last).
                    CHAIN_END ends[kTogether];
                    int chains[kTogether], firstAt[kTogether], lastAt[kTogether];
                    int middleChain[kMiddleLanes], middleAt[kMiddleLanes];
                    int m = 0;
#pragma GCC unroll 8
                    for (int c = 0; c < kTogether; ++c) {
                        ends[c] = CHAIN_END{p[j + c] & p[i], toLastOf(j + c - j0), cost + cell(0, j + c), 0, i + 1};
                        chains[c] = c;
                        firstAt[c] = i + 1;
                        lastAt[c] = j + c - 1;
                        for (int k = j - 1; k <= j + c - 2; ++k, ++m) {
                            middleChain[m] = c;
                            middleAt[m] = k;
                        }
                    }
                    for (; m < kMiddleLanes; ++m) {
                        middleChain[m] = middleChain[m - 1];
                        middleAt[m] = middleAt[m - 1];
                    }
                    WIDE_LANES firstWeights, lastWeights, middleWeights[kMiddleLanes / kTogether];
                    GroupWeights<wideGroup>(fromFirst, i, ends, chains, firstAt, axis, firstWeights);
                    GroupWeights<wideGroup>(fromFirst, i, ends, chains, lastAt, axis, lastWeights);
#pragma GCC unroll 8
                    for (int v = 0; v < kMiddleLanes / kTogether; ++v)
                        GroupWeights<wideGroup>(fromFirst, i, ends, middleChain + v * kTogether,
                                                middleAt + v * kTogether, axis, middleWeights[v]);
#pragma GCC unroll 8
                    for (int c = 0; c < kTogether; ++c)
                        ends[c].bestCost = firstWeights[c] + ends[c].column[i + 1];
                    int k = first;
                    if (!flat)
                        LaneSplits<Lanes, kTogether, false>(k, j - 2, first, ab, row, ends, axis);
                    else
                        LaneSplits<Lanes, kTogether, true>(k, j - 2, first, ab, row, ends, axis);
#pragma GCC unroll 8
                    for (int c = 0; c < kTogether; ++c) {
                        m = c * (c - 1) / 2;
                        for (k = j - 1; k <= j + c - 2; ++k, ++m)
                            TakeIfLower((row[k - first] + ends[c].column[k]) +
                                            middleWeights[m / kTogether][m % kTogether],
                                        k, ends[c]);
                        TakeIfLower(row[j + c - 1 - first] + lastWeights[c], j + c - 1, ends[c]);
                        store(j + c, ends[c]);
                    }
                    j += kTogether;
                } else {
                    CHAIN_END e = start(j);
                    if (!flat)
                        ChainSplits<Lanes, false>(i, j - 2, ab, row, e, axis);
                    else
                        ChainSplits<Lanes, true>(i, j - 2, ab, row, e, axis);
                    finish(j, e);
                    ++j;
                }
            }
        }
    }
}

using TABLE_FILL = void (*)(int n, const DEVORU* p, double* cost, int* split, double* block);

void PairTable(int n, const DEVORU* p, double* cost, int* split, double* block)
{
    FillTable<DOUBLE_LANES>(n, p, cost, split, block);
}

#ifdef MIN_AREA_WIDE_LANES
__attribute__((target("avx2"))) void WideTable(int n, const DEVORU* p, double* cost, int* split, double* block)
{
    FillTable<WIDE_LANES>(n, p, cost, split, block);
}

__attribute__((target("avx512f"))) void WidestTable(int n, const DEVORU* p, double* cost, int* split,
                                                     double* block)
{
    FillTable<WIDEST_LANES>(n, p, cost, split, block);
}
#endif

// The widest lanes asked for that the processor has, else pairs.
TABLE_FILL TableFor(MIN_AREA_LANES lanes)
{
#ifdef MIN_AREA_WIDE_LANES
    static const bool wide = __builtin_cpu_supports("avx2");
    static const bool widest = __builtin_cpu_supports("avx512f");
    if (lanes == MIN_AREA_LANES::WIDEST && widest)
        return WidestTable;
    if ((lanes == MIN_AREA_LANES::WIDEST || lanes == MIN_AREA_LANES::FOURS) && wide)
        return WideTable;
#else
    (void)lanes;
#endif
    return PairTable;
}

}  // namespace

void MinAreaTriangulationTable(int n, const DEVORU* p, double* cost, int* split, MIN_AREA_LANES lanes)
{
    if (n < 3)
        return;
    // The costs again by their first corner, so that the chains i .. k of
    // one i lie side by side: row i holds k = i + 2 .. n - 1.
    const size_t cells = MinAreaTableCells(n);
    // Each pair's cross product p[i] & p[k] by its first corner, row i
    // k = i + 1 .. n - 1 (the rows' cells and one more a row); and, for
    // each of a block of last corners j, p[k] & p[j] for k < j side by side.
    const size_t pairs = cells + size_t(n) - 1;
    const size_t doubles = cells + 3 * pairs + 3 * size_t(n) * kLastBlock + 3 * size_t(n);
    double stackBlock[kStackDoubles];
    DOUBLE_ARRAY heapBlock;
    double* block = stackBlock;
    if (doubles > kStackDoubles) {
        heapBlock.resize(blockCount(doubles));
        block = heapBlock.data;
    }
    TableFor(lanes)(n, p, cost, split, block);
}

int MinAreaTriangulation(int n, const DEVORU* corners, INDEX_TRIPLE* triangles)
{
    if (n < 3)
        return 0;
    if (n == 3) {
        triangles[0] = {{0, 1, 2}};
        return 1;
    }
    const size_t cells = MinAreaTableCells(n);
    double stackCost[MIN_AREA_STACK_CELLS];
    int stackInts[MIN_AREA_STACK_CELLS + 42];
    DOUBLE_ARRAY heapCost;
    INT_ARRAY heapInts;
    double* cost = stackCost;
    int* split = stackInts;
    if (cells > MIN_AREA_STACK_CELLS) {
        heapCost.resize(blockCount(cells));
        heapInts.resize(blockCount(cells + size_t(n)));
        cost = heapCost.data;
        split = heapInts.data;
    }
    MinAreaTriangulationTable(n, corners, cost, split);

    // Pending chains as (i, j) pairs behind the table. They are disjoint
    // apart from their ends, so at most (n - 1) / 2 wait at once.
    int* stack = split + cells;
    int top = 0;
    stack[0] = 0;
    stack[1] = n - 1;
    top = 1;
    int written = 0;
    while (top > 0) {
        int* chain = stack + 2 * (top - 1);
        const int i = chain[0], j = chain[1];
        const int k = split[cell(i, j)];
        triangles[written++] = {{i, k, j}};
        if (j - k >= 2)
            chain[0] = k;
        else
            --top;
        if (k - i >= 2) {
            stack[2 * top] = i;
            stack[2 * top + 1] = k;
            ++top;
        }
    }
    return written;
}

int TriangulateBetweenPolylines(int l, const DEVORU* first, int m, const DEVORU* second, bool closed,
                                INDEX_TRIPLE* triangles)
{
    if (l < 2 || m < 2)
        return 0;
    const size_t rows = closed ? size_t(l) + 1 : size_t(l);
    const size_t cols = closed ? size_t(m) + 1 : size_t(m);
    const size_t cells = rows * cols;
    double stackCost[POLYLINE_STRIP_STACK_CELLS];
    uint8_t stackStep[POLYLINE_STRIP_STACK_CELLS];
    DOUBLE_ARRAY heapCost;
    BYTE_ARRAY heapStep;
    double* cost = stackCost;
    uint8_t* alongFirst = stackStep;  // 1: reached by a step along the first curve
    if (cells > POLYLINE_STRIP_STACK_CELLS) {
        heapCost.resize(blockCount(cells));
        heapStep.resize(blockCount(cells));
        cost = heapCost.data;
        alongFirst = heapStep.data;
    }
    auto A = [&](size_t r) -> const DEVORU& { return first[r % size_t(l)]; };
    auto B = [&](size_t c) -> const DEVORU& { return second[c % size_t(m)]; };

    cost[0] = 0;
    alongFirst[0] = 0;
    for (size_t c = 1; c < cols; ++c) {
        cost[c] = cost[c - 1] + weight(A(0), B(c - 1), B(c));
        alongFirst[c] = 0;
    }
    for (size_t r = 1; r < rows; ++r) {
        const size_t row = r * cols, above = row - cols;
        cost[row] = cost[above] + weight(A(r - 1), B(0), A(r));
        alongFirst[row] = 1;
        for (size_t c = 1; c < cols; ++c) {
            const double s1 = cost[row + c - 1] + weight(A(r), B(c - 1), B(c));
            const double s2 = cost[above + c] + weight(A(r - 1), A(r), B(c));
            if (s1 >= s2) {
                cost[row + c] = s2;
                alongFirst[row + c] = 1;
            } else {
                cost[row + c] = s1;
                alongFirst[row + c] = 0;
            }
        }
    }

    // Indices in the common numbering; the closing row and column stand
    // for the first corners again.
    auto firstIndex = [&](size_t r) { return static_cast<int>(r % size_t(l)); };
    auto secondIndex = [&](size_t c) { return l + static_cast<int>(c % size_t(m)); };
    const int count = closed ? l + m : l + m - 2;
    int k = count;
    size_t r = rows - 1, c = cols - 1;
    while (r > 0 || c > 0) {
        if (alongFirst[r * cols + c]) {
            triangles[--k] = {{firstIndex(r - 1), firstIndex(r), secondIndex(c)}};
            --r;
        } else {
            triangles[--k] = {{secondIndex(c - 1), firstIndex(r), secondIndex(c)}};
            --c;
        }
    }
    return count;
}
