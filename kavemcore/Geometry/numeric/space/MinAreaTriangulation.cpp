#include "Geometry/numeric/space/MinAreaTriangulation.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

inline double weight(const DEVORU& a, const DEVORU& b, const DEVORU& c) { return abs((a & b) + (b & c) + (c & a)); }

inline size_t cell(int i, int j) { return size_t(j - 1) * size_t(j - 2) / 2 + size_t(i); }

// A block count that a fixed array can hold.
int blockCount(size_t n)
{
    if (n > size_t(INT_MAX))
        throw std::bad_alloc();
    return static_cast<int>(n);
}

}  // namespace

void MinAreaTriangulationTable(int n, const DEVORU* p, double* cost, int* split)
{
    if (n < 3)
        return;
    // The costs again by their first corner, so that the chains i .. k of
    // one i lie side by side: row i holds k = i + 2 .. n - 1.
    const size_t cells = MinAreaTableCells(n);
    double stackRows[MIN_AREA_STACK_CELLS];
    DOUBLE_ARRAY heapRows;
    double* rows = stackRows;
    if (cells > MIN_AREA_STACK_CELLS) {
        heapRows.resize(blockCount(cells));
        rows = heapRows.data;
    }
    auto rowOf = [n, rows](int i) { return rows + size_t(i) * size_t(2 * n - 3 - i) / 2; };

    for (int g = 2; g <= n - 1; ++g) {
        for (int i = n - 1 - g; i >= 0; --i) {
            const int j = i + g;
            const size_t ij = cell(i, j);
            // row[k - first]: the chain i .. k.
            double* row = rowOf(i);
            const int first = i + 2;
            if (g == 2) {
                split[ij] = i + 1;
                cost[ij] = row[j - first] = weight(p[i], p[i + 1], p[j]);
                continue;
            }
            // Chains k .. j of this j lie side by side in cost.
            const double* column = cost + cell(0, j);
            int best = i + 1;
            double bestCost = weight(p[i], p[i + 1], p[j]) + column[i + 1];
            const DEVORU& a = p[i];
            const DEVORU& c = p[j];
            const DEVORU ca = c & a;
            for (int k = i + 2; k <= j - 2; ++k) {
                double s = row[k - first] + column[k];
                if (s < bestCost) {
                    // weight(a, p[k], c) squared first: when it clearly
                    // reaches past the best, the root cannot win either.
                    const DEVORU& b = p[k];
                    const DEVORU v = (a & b) + (b & c) + ca;
                    const double q = v | v;
                    const double reach = (bestCost - s) * (1 + 1e-12) + bestCost * 1e-12;
                    if (q > reach * reach)
                        continue;
                    s += std::sqrt(q);
                    if (s < bestCost) {
                        bestCost = s;
                        best = k;
                    }
                }
            }
            const double s = row[j - 1 - first] + weight(p[i], p[j - 1], p[j]);
            if (s < bestCost) {
                bestCost = s;
                best = j - 1;
            }
            split[ij] = best;
            cost[ij] = row[j - first] = bestCost;
        }
    }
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
