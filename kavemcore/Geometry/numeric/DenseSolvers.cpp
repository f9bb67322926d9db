#include "Geometry/numeric/DenseSolvers.h"

#include "Geometry/numeric/DoubleLanes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr double singularCondition = 1e32;

// Largest order whose n x n block still counts with an int.
constexpr unsigned maxLuOrder = 46340;

// Elements of a packed lower triangle of order n, or -1 when they do not
// fit an int.
int packedSize(unsigned n)
{
    const uint64_t size = static_cast<uint64_t>(n) * (static_cast<uint64_t>(n) + 1) / 2;
    return size > static_cast<uint64_t>(INT_MAX) ? -1 : static_cast<int>(size);
}

inline size_t packedIndex(unsigned i, unsigned k)
{
    return static_cast<size_t>(i) * (i + 1) / 2 + k;
}

// The pivot of column k among rows k .. n - 1: the first of the largest
// magnitude.
int PivotRow(const MATRIX_VIEW& a, int n, int k)
{
    int e = k;
    double best = std::fabs(a[k][k]);
    for (int l = k + 1; l < n; ++l)
        if (std::fabs(a[l][k]) > best) {
            best = std::fabs(a[l][k]);
            e = l;
        }
    return e;
}

// The exchange of one elimination step: row e, the pivot row of column
// k, with row k over column k and right of it (the multipliers left of k
// stay in place). pivot[n - 1] keeps the exchanges' parity. dense: the
// pivot row has no zero right of k.
void ExchangeForStep(const MATRIX_VIEW& a, int n, int k, int e, int* pivot, bool& dense)
{
    pivot[k] = e;
    if (e != k) {
        pivot[n - 1] = 1 - pivot[n - 1];
        const double t = a[e][k];
        a[e][k] = a[k][k];
        a[k][k] = t;
    }
    dense = true;
    for (int j = k + 1; j < n; ++j) {
        const double t = a[e][j];
        a[e][j] = a[k][j];
        a[k][j] = t;
        dense = dense && t != 0;
    }
}

// row[j] += p[j] * m over [from, to). A zero of p adds nothing (not even a
// sign to a zero), so only a p without zeros (dense) takes the plain loop.
inline void AddRowMultiple(double* row, const double* p, double m, int from, int to, bool dense)
{
    if (dense) {
        for (int j = from; j < to; ++j)
            row[j] += p[j] * m;
    } else {
        for (int j = from; j < to; ++j)
            if (p[j] != 0)
                row[j] += p[j] * m;
    }
}

// The steps of a block of four, in step order, over [from, to): row[j]
// += p[q][j] * m[q] for q = 0 .. 3, for pivot rows without zeros.
constexpr int kLuBlock = 4;

inline void AddFourRowMultiples(double* row, const double* const p[kLuBlock], const double* m, int from, int to)
{
    const double m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3];
    for (int j = from; j < to; ++j)
        row[j] = (((row[j] + p[0][j] * m0) + p[1][j] * m1) + p[2][j] * m2) + p[3][j] * m3;
}

// The same for two rows at once, the pivot rows read once for both; two
// columns a vector, each lane its sums in the same order. Not inlined, so
// that its multipliers and rows keep to registers.
__attribute__((noinline)) void AddFourRowMultiplesToTwoRows(double* r0, double* r1, const double* const p[kLuBlock],
                                                            const double* m0, const double* m1, int from, int to)
{
    const double *const p0 = p[0], *const p1 = p[1], *const p2 = p[2], *const p3 = p[3];
    const DOUBLE_LANES a0 = {m0[0], m0[0]}, a1 = {m0[1], m0[1]}, a2 = {m0[2], m0[2]}, a3 = {m0[3], m0[3]};
    const DOUBLE_LANES b0 = {m1[0], m1[0]}, b1 = {m1[1], m1[1]}, b2 = {m1[2], m1[2]}, b3 = {m1[3], m1[3]};
    int j = from;
    for (; j + 2 <= to; j += 2) {
        const DOUBLE_LANES q0 = LoadLanes(p0 + j), q1 = LoadLanes(p1 + j);
        const DOUBLE_LANES q2 = LoadLanes(p2 + j), q3 = LoadLanes(p3 + j);
        StoreLanes(r0 + j, (((LoadLanes(r0 + j) + q0 * a0) + q1 * a1) + q2 * a2) + q3 * a3);
        StoreLanes(r1 + j, (((LoadLanes(r1 + j) + q0 * b0) + q1 * b1) + q2 * b2) + q3 * b3);
    }
    for (; j < to; ++j) {
        const double q0 = p0[j], q1 = p1[j], q2 = p2[j], q3 = p3[j];
        r0[j] = (((r0[j] + q0 * m0[0]) + q1 * m0[1]) + q2 * m0[2]) + q3 * m0[3];
        r1[j] = (((r1[j] + q0 * m1[0]) + q1 * m1[1]) + q2 * m1[2]) + q3 * m1[3];
    }
}

}  // namespace

void CopyDoubles(double* to, int toCount, const double* from, int fromCount)
{
    const int n = toCount < fromCount ? toCount : fromCount;
    if (n > 0)
        std::memmove(to, from, sizeof(double) * static_cast<size_t>(n));
}

// ---------------------------------------------------------------------------
// LU

LU_SOLVER::LU_SOLVER(unsigned n, const double* const* rows)
    : order(n), factors(nullptr, 0, 0), condition(singularCondition)
{
    if (n == 0 || n > maxLuOrder)
        return;
    const int in = static_cast<int>(n);
    pivots.resize(in);
    block_.reset(new double[static_cast<size_t>(n) * n]);
    factors = MATRIX_VIEW(block_.get(), in, in);
    for (unsigned i = 0; i < n; ++i)
        std::memcpy(factors[static_cast<int>(i)], rows[i], sizeof(double) * n);
    int* const pivot = pivots.data;
    pivot[n - 1] = 1;
    const MATRIX_VIEW& a = factors;

    if (n == 1) {
        if (a[0][0] != 0)
            condition = 1;
        return;
    }

    // Column sums are taken along the rows, each still in row order.
    std::vector<double> columnSums(n, 0.0);
    for (int i = 0; i < in; ++i) {
        const double* const row = a[i];
        for (int j = 0; j < in; ++j)
            columnSums[j] += std::fabs(row[j]);
    }
    double anorm = 0;
    for (int j = 0; j < in; ++j)
        if (columnSums[j] > anorm)
            anorm = columnSums[j];

    // Steps go four at a time. Within a block each step's pivot column and
    // the block's later pivot columns take it at once in every row below;
    // the columns right of the block take the block's steps in one pass at
    // its end, each element its sums in step order. A row that a step
    // exchanges first takes the block's earlier steps over those columns
    // (level: how many it has taken), as its multipliers stay in place.
    // Each step's multipliers, its updates of the block's columns and the
    // search for the next pivot row go in one pass down the rows.
    std::vector<int> level(n, 0);
    int next = PivotRow(a, in, 0);
    // Keeps row l as the next pivot row when column c's magnitude there is
    // the first of the largest so far (rows in order from c).
    double best = 0;
    const auto consider = [&](int l, int c) {
        const double v = std::fabs(a[l][c]);
        if (l == c || v > best) {
            best = v;
            next = l;
        }
    };
    int k = 0;
    while (k < in - 1) {
        const int steps = std::min(kLuBlock, in - 1 - k);
        const int tail = k + steps;
        std::fill(level.begin() + k, level.end(), 0);
        bool dense[kLuBlock] = {};
        const auto catchUp = [&](int l, int s) {
            for (int r = level[l]; r < s; ++r)
                AddRowMultiple(a[l], a[k + r], a[l][k + r], tail, in, dense[r]);
            level[l] = std::max(level[l], s);
        };
        for (int s = 0; s < steps; ++s) {
            const int t = k + s;
            const int e = next;
            if (a[e][t] == 0) {
                pivot[t] = e;
                for (int l = t; l < in; ++l)
                    catchUp(l, s);
                return;
            }
            catchUp(t, s);
            catchUp(e, s);
            ExchangeForStep(a, in, t, e, pivot, dense[s]);
            const double scale = -1 / a[t][t];
            const double* const pt = a[t];
            const bool finding = s + 1 < steps;
            for (int l = t + 1; l < in; ++l) {
                const double m = a[l][t] *= scale;
                for (int j = t + 1; j < tail; ++j)
                    if (pt[j] != 0)
                        a[l][j] += pt[j] * m;
                if (finding)
                    consider(l, t + 1);
            }
        }
        const bool allDense = steps == kLuBlock && dense[0] && dense[1] && dense[2] && dense[3];
        const double* const p[kLuBlock] = {a[k], a[k + std::min(1, steps - 1)], a[k + std::min(2, steps - 1)],
                                           a[k + std::min(3, steps - 1)]};
        const bool finding = tail < in - 1;
        int l = tail;
        while (l < in) {
            if (allDense && level[l] == 0 && l + 1 < in && level[l + 1] == 0) {
                AddFourRowMultiplesToTwoRows(a[l], a[l + 1], p, a[l] + k, a[l + 1] + k, tail, in);
                if (finding) {
                    consider(l, tail);
                    consider(l + 1, tail);
                }
                l += 2;
                continue;
            }
            if (allDense && level[l] == 0)
                AddFourRowMultiples(a[l], p, a[l] + k, tail, in);
            else
                catchUp(l, steps);
            if (finding)
                consider(l, tail);
            ++l;
        }
        k = tail;
    }
    if (a[in - 1][in - 1] == 0)
        return;

    // The condition estimate.
    // sums[k]: the sum over l <= k - 2 of a[l][k] f[l], in the order of l,
    // gathered row by row as the f[l] become known.
    std::vector<double> f(n);
    std::vector<double>& sums = columnSums;
    std::fill(sums.begin(), sums.end(), 0.0);
    for (int k = 0; k < in; ++k) {
        const double s = sums[k];
        const double g = k <= 1 || s >= 0 ? 1 : -1;
        const double fk = f[k] = -(g + s) / a[k][k];
        const double* const row = a[k];
        for (int j = k + 2; j < in; ++j)
            sums[j] += row[j] * fk;
    }
    // sums[k]: the sum of the multipliers below the diagonal in column k,
    // in row order.
    std::fill(sums.begin(), sums.end(), 0.0);
    for (int m = 1; m < in; ++m) {
        const double* const row = a[m];
        for (int k = 0; k < m; ++k)
            sums[k] += row[k];
    }
    for (int k = in - 2; k >= 0; --k) {
        f[k] = f[k] * sums[k];
        const int p = pivot[k];
        if (p != k) {
            const double t = f[k];
            f[k] = f[p];
            f[p] = t;
        }
    }
    double ynorm = 0;
    for (double v : f)
        ynorm += std::fabs(v);
    condition = 1;
    solve(f.data(), f.data());
    double znorm = 0;
    for (double v : f)
        znorm += std::fabs(v);
    condition = anorm * znorm / ynorm;
    if (condition < 1)
        condition = 1;
}

LU_SOLVER::~LU_SOLVER() = default;

bool LU_SOLVER::regular() const
{
    return condition + 1 != condition && !std::isnan(condition);
}

bool LU_SOLVER::solve(const double* b, double* x) const
{
    if (!regular())
        return false;
    const int n = static_cast<int>(order);
    const MATRIX_VIEW& a = factors;
    const int* const pivot = pivots.data;
    if (x != b)
        std::memmove(x, b, sizeof(double) * order);
    for (int k = 0; k < n - 1; ++k) {
        const int p = pivot[k];
        const double t = x[p];
        x[p] = x[k];
        x[k] = t;
        for (int j = k + 1; j < n; ++j)
            x[j] += t * a[j][k];
    }
    for (int k = n - 1; k >= 1; --k) {
        x[k] = x[k] / a[k][k];
        for (int j = 0; j < k; ++j)
            x[j] -= x[k] * a[j][k];
    }
    x[0] = x[0] / a[0][0];
    return true;
}

bool LU_SOLVER::solveRefined(const double* const* rows, const double* b, double* x) const
{
    if (!regular())
        return false;
    const unsigned n = order;
    std::vector<double> current(n), previous(n), r(n);
    auto residual = [&](const std::vector<double>& v) {
        double norm = 0;
        for (unsigned i = 0; i < n; ++i) {
            double s = b[i];
            for (unsigned j = 0; j < n; ++j)
                s -= rows[i][j] * v[j];
            r[i] = s;
            norm += s * s;
        }
        return norm;
    };

    solve(b, current.data());
    double rho = residual(current);
    double sigma;
    for (;;) {
        solve(r.data(), r.data());
        previous = current;
        for (unsigned i = 0; i < n; ++i)
            current[i] += r[i];
        sigma = residual(current);
        // Going on only while the residual shrinks by four also ends on a
        // residual that is not a number.
        if (!(4 * sigma < rho))
            break;
        rho = sigma;
    }
    const std::vector<double>& result = rho <= sigma ? previous : current;
    std::memcpy(x, result.data(), sizeof(double) * n);
    return true;
}

double LU_SOLVER::determinant() const
{
    if (!regular())
        return 0;
    const int n = static_cast<int>(order);
    double d = pivots.data[n - 1] == 1 ? 1 : -1;
    for (int k = 0; k < n; ++k)
        d *= factors[k][k];
    return d;
}

// ---------------------------------------------------------------------------
// Augmented blocks and normal equations

bool GaussSolveAugmented(double* matrix, int rows, int columns)
{
    if (rows <= 0 || rows >= columns)
        return false;
    const MATRIX_VIEW m(matrix, rows, columns);
    for (int i = 0; i < rows; ++i) {
        const int f = PivotRow(m, rows, i);
        const double best = std::fabs(m[f][i]);
        if (!(best > 0))
            return false;
        const double g = 1 / m[f][i];
        if (f > i) {
            for (int j = i; j < columns; ++j) {
                const double t = m[f][j];
                m[f][j] = m[i][j];
                m[i][j] = t * g;
            }
        } else {
            for (int j = i + 1; j < columns; ++j)
                m[i][j] *= g;
        }
        for (int l = i + 1; l < rows; ++l) {
            const double factor = m[l][i];
            for (int j = i + 1; j < columns; ++j)
                m[l][j] -= m[i][j] * factor;
        }
    }
    for (int q = rows; q < columns; ++q)
        for (int j = rows - 1; j >= 1; --j)
            for (int k = 0; k < j; ++k)
                m[k][q] -= m[k][j] * m[j][q];
    return true;
}

bool SolveSquareAugmented(double* matrix, int size, int n, int columns, double* x, int xCount)
{
    if (n < 0 || columns != n + 1 || xCount < n)
        return false;
    if (static_cast<int64_t>(size) < static_cast<int64_t>(n) * columns)
        return false;
    if (!GaussSolveAugmented(matrix, n, columns))
        return false;
    for (int i = 0; i < n; ++i)
        x[i] = matrix[static_cast<ptrdiff_t>(i) * columns + n];
    return true;
}

bool SolveNormalEquations(const double* A, int size, int m, int columns, double* x, int xCount)
{
    if (m <= 0 || columns < 1 || static_cast<int64_t>(m) + 1 < columns)
        return false;
    const int n = columns - 1;
    if (xCount < n || static_cast<int64_t>(size) < static_cast<int64_t>(m) * columns)
        return false;
    std::vector<double> normal(static_cast<size_t>(n) * columns);
    const MATRIX_VIEW N(normal.data(), n, columns);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < columns; ++j) {
            double s = 0;
            for (int r = 0; r < m; ++r) {
                const double* row = A + static_cast<ptrdiff_t>(r) * columns;
                s += row[i] * row[j];
            }
            N[i][j] = s;
            if (j < n)
                N[j][i] = s;
        }
    return SolveSquareAugmented(normal.data(), N.size, n, columns, x, xCount);
}

// ---------------------------------------------------------------------------
// QR

namespace {

// The reflection of column j (its vector in rows j .. m - 1, D the
// inverse of its scale) applied to the columns after it, along the rows:
// all dot products first, then the updates, each in the order of the rows;
// two rows a pass. Every column's sums are its own, so the wider lanes of
// processors that have them give the same bits.
inline __attribute__((always_inline)) void ReflectRowsIn(double* const* rows, int m, int n, int j, double D,
                                                         double* dots)
{
    std::fill(dots + j + 1, dots + n, 0.0);
    int i = j;
    for (; i + 1 < m; i += 2) {
        const double* const r0 = rows[i];
        const double* const r1 = rows[i + 1];
        const double h0 = r0[j], h1 = r1[j];
        for (int k = j + 1; k < n; ++k)
            dots[k] = (dots[k] + h0 * r0[k]) + h1 * r1[k];
    }
    if (i < m) {
        const double* const row = rows[i];
        const double h = row[j];
        for (int k = j + 1; k < n; ++k)
            dots[k] += h * row[k];
    }
    for (int k = j + 1; k < n; ++k)
        dots[k] *= D;
    for (i = j; i + 1 < m; i += 2) {
        double* const r0 = rows[i];
        double* const r1 = rows[i + 1];
        const double h0 = r0[j], h1 = r1[j];
        for (int k = j + 1; k < n; ++k) {
            r0[k] -= dots[k] * h0;
            r1[k] -= dots[k] * h1;
        }
    }
    if (i < m) {
        double* const row = rows[i];
        const double h = row[j];
        for (int k = j + 1; k < n; ++k)
            row[k] -= dots[k] * h;
    }
}

// Chosen here, not by the loader: a resolver run while the program is
// relocated cannot be instrumented code (the sanitizer builds' runtime is
// not up yet).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target("avx2"))) void WideReflectRows(double* const* rows, int m, int n, int j, double D, double* dots)
{
    ReflectRowsIn(rows, m, n, j, D, dots);
}

void ReflectRows(double* const* rows, int m, int n, int j, double D, double* dots)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        WideReflectRows(rows, m, n, j, D, dots);
    else
        ReflectRowsIn(rows, m, n, j, D, dots);
}
#else
void ReflectRows(double* const* rows, int m, int n, int j, double D, double* dots)
{
    ReflectRowsIn(rows, m, n, j, D, dots);
}
#endif

}  // namespace

QR_SOLVER::QR_SOLVER(MATRIX_N& matrix_) : matrix(&matrix_)
{
    const MATRIX_N& A = matrix_;
    const int n = A.columnCount;
    if (n <= 0 || A.rowCount < static_cast<unsigned>(n))
        return;
    const int64_t workSize = static_cast<int64_t>(A.rowCount) + 2 * static_cast<int64_t>(n);
    if (workSize > INT_MAX)
        return;
    const int m = static_cast<int>(A.rowCount);
    permutation.resize(n);
    for (int j = 0; j < n; ++j)
        permutation.data[j] = j;
    work.resize(static_cast<int>(workSize));
    double* const diag = work.data;

    // The squared norms of the columns below the finished rows, downdated
    // each step and recomputed where cancellation has eaten them; the
    // column chosen gets its norm summed afresh.
    SMALL_ARRAY<double, 3 * 32> scratch;
    scratch.resize(3 * n);
    double* const norms = scratch.data;
    double* const firstNorms = norms + n;
    double* const dots = firstNorms + n;
    const auto columnNorm = [&](int k, int from) {
        double sum = 0;
        for (int i = from; i < m; ++i)
            sum += A.rows[i][k] * A.rows[i][k];
        return sum;
    };
    // The first norms along the rows, each sum still in row order.
    std::fill(norms, norms + n, 0.0);
    for (int i = 0; i < m; ++i) {
        const double* const row = A.rows[i];
        for (int k = 0; k < n; ++k)
            norms[k] += row[k] * row[k];
    }
    std::copy(norms, norms + n, firstNorms);
    constexpr double recomputeBelow = 1.4901161193847656e-8;  // the root of the double epsilon

    for (int j = 0; j < n; ++j) {
        int chosen = j;
        double largest = -1;
        for (int k = j; k < n; ++k)
            if (norms[k] > largest) {
                largest = norms[k];
                chosen = k;
            }
        if (chosen != j) {
            for (int i = 0; i < m; ++i) {
                const double t = A.rows[i][j];
                A.rows[i][j] = A.rows[i][chosen];
                A.rows[i][chosen] = t;
            }
            std::swap(permutation.data[j], permutation.data[chosen]);
            std::swap(norms[j], norms[chosen]);
            std::swap(firstNorms[j], firstNorms[chosen]);
        }
        const double s = columnNorm(j, j);
        if (!(s > 0)) {
            work.resize(0);
            return;
        }
        const double v = A.rows[j][j] >= 0 ? -std::sqrt(s) : std::sqrt(s);
        diag[j] = v;
        const double D = 1 / (s - v * A.rows[j][j]);
        A.rows[j][j] -= v;
        ReflectRows(A.rows, m, n, j, D, dots);
        for (int k = j + 1; k < n; ++k) {
            const double top = A.rows[j][k];
            const double rest = norms[k] - top * top;
            if (rest > recomputeBelow * firstNorms[k])
                norms[k] = rest;
            else
                norms[k] = firstNorms[k] = columnNorm(k, j + 1);
        }
    }
}

bool QR_SOLVER::solve(const double* b, int bCount, double* x, int xCount)
{
    if (!valid())
        return false;
    const MATRIX_N& A = *matrix;
    const int n = A.columnCount;
    const int m = static_cast<int>(A.rowCount);
    if (bCount < m || xCount < n)
        return false;
    const double* const diag = work.data;
    double* const d = work.data + n;
    double* const z = d + m;
    CopyDoubles(d, m, b, m);
    for (int j = 0; j < n; ++j) {
        double t = 0;
        for (int i = j; i < m; ++i)
            t += d[i] * A.rows[i][j];
        const double g = t / (A.rows[j][j] * diag[j]);
        for (int i = j; i < m; ++i)
            d[i] += g * A.rows[i][j];
    }
    z[n - 1] = d[n - 1] / diag[n - 1];
    for (int j = n - 2; j >= 0; --j) {
        double s = d[j];
        for (int k = j + 1; k < n; ++k)
            s -= z[k] * A.rows[j][k];
        z[j] = s / diag[j];
    }
    for (int j = 0; j < n; ++j)
        x[permutation.data[j]] = z[j];
    return true;
}

bool SolveLinearSystem(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount)
{
    QR_SOLVER solver(matrix);
    return solver.solve(b, bCount, x, xCount);
}

// ---------------------------------------------------------------------------
// Gram-Schmidt and scaling

namespace {

// The doubles of scratch that LeastSquaresCore needs for an m x n system:
// the current column, y, and R packed by rows above the diagonal; -1 when
// the sizes are wrong or the count does not fit an int.
int64_t LeastSquaresScratch(const MATRIX_N& matrix, int bCount, int xCount)
{
    const int n = matrix.columnCount;
    if (n <= 0 || matrix.rowCount < static_cast<unsigned>(n) || matrix.rowCount > static_cast<unsigned>(INT_MAX))
        return -1;
    const int m = static_cast<int>(matrix.rowCount);
    if (bCount < m || xCount < n)
        return -1;
    const int64_t size = static_cast<int64_t>(m) + n + static_cast<int64_t>(n) * (n + 1) / 2;
    return size > INT_MAX ? -1 : size;
}

// Modified Gram-Schmidt on sizes LeastSquaresScratch accepted.
bool LeastSquaresCore(MATRIX_N& matrix, const double* b, double* x, double* scratch)
{
    const int n = matrix.columnCount;
    const int m = static_cast<int>(matrix.rowCount);
    double* const q = scratch;
    double* const y = q + m;
    double* const R = y + n;
    // Row i of R starts at i n - i (i - 1) / 2.
    auto at = [n](int i, int k) {
        return static_cast<size_t>(static_cast<int64_t>(i) * (2 * static_cast<int64_t>(n) - i + 1) / 2 + (k - i));
    };
    double** const A = matrix.rows;

    for (int i = 0; i < n; ++i) {
        double s = 0, yi = 0;
        for (int r = 0; r < m; ++r) {
            q[r] = A[r][i];
            s += q[r] * q[r];
            yi += q[r] * b[r];
        }
        if (s == 0)
            return false;
        R[at(i, i)] = s;
        y[i] = yi;
        for (int k = i + 1; k < n; ++k) {
            double t = 0;
            for (int r = 0; r < m; ++r)
                t += q[r] * A[r][k];
            const double g = t / s;
            for (int r = 0; r < m; ++r)
                A[r][k] -= q[r] * g;
            R[at(i, k)] = t;
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = y[i];
        for (int k = i + 1; k < n; ++k)
            s -= R[at(i, k)] * x[k];
        x[i] = s / R[at(i, i)];
    }
    return true;
}

}  // namespace

bool SolveLeastSquares(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount)
{
    const int64_t size = LeastSquaresScratch(matrix, bCount, xCount);
    if (size < 0)
        return false;
    SMALL_ARRAY<double, 80> scratch;
    scratch.resize(static_cast<int>(size));
    return LeastSquaresCore(matrix, b, x, scratch.data);
}

bool SolveLeastSquaresInto(MATRIX_N& matrix, const double* b, int bCount, double* x, int xCount,
                           DOUBLE_BUFFER& workspace)
{
    const int64_t size = LeastSquaresScratch(matrix, bCount, xCount);
    if (size < 0)
        return false;
    workspace.setCount(static_cast<uint32_t>(size));
    return LeastSquaresCore(matrix, b, x, workspace.data);
}

namespace {

// The power of two that brings magnitude into [1, 2]; 1 for 0.
double powerOfTwoScale(double magnitude)
{
    double s = 1;
    if (magnitude != 0) {
        while (s * magnitude < 1)
            s *= 2;
        while (s * magnitude > 2)
            s /= 2;
    }
    return s;
}

}  // namespace

bool SolveScaled(MATRIX_SOLVER solver, const MATRIX_N& matrix, const double* b, double* x, int xCount)
{
    const int n = matrix.columnCount;
    if (n < 0 || matrix.rowCount > static_cast<unsigned>(INT_MAX))
        return false;
    const int m = static_cast<int>(matrix.rowCount);
    const int64_t workSize = static_cast<int64_t>(m) + n + 1;
    if (workSize > INT_MAX)
        return false;
    MATRIX_N copy(matrix.rowCount, n);
    std::vector<double> work(static_cast<size_t>(workSize));
    double* const rhs = work.data();
    double* const columnScale = rhs + m;
    double& rhsScale = columnScale[n];

    for (int j = 0; j < n; ++j) {
        double largest = 0;
        for (int i = 0; i < m; ++i)
            if (std::fabs(matrix.rows[i][j]) > largest)
                largest = std::fabs(matrix.rows[i][j]);
        const double s = powerOfTwoScale(largest);
        columnScale[j] = s;
        for (int i = 0; i < m; ++i)
            copy.rows[i][j] = matrix.rows[i][j] * s;
    }
    double largest = 0;
    for (int i = 0; i < m; ++i)
        if (std::fabs(b[i]) > largest)
            largest = std::fabs(b[i]);
    rhsScale = powerOfTwoScale(largest);
    for (int i = 0; i < m; ++i)
        rhs[i] = b[i] * rhsScale;

    if (!solver(copy, rhs, static_cast<int>(workSize), x, xCount))
        return false;
    const double unscale = 1 / rhsScale;
    for (int i = 0; i < n; ++i)
        x[i] = unscale * columnScale[i] * x[i];
    return true;
}

// ---------------------------------------------------------------------------
// Symmetric systems

namespace {

// The diagonal of row r of a Cholesky factor from its finished entries:
// false when the matrix is not positive definite there.
// Sums of products in four interleaved partial sums (terms l mod 4), added
// pairwise at the end: independent chains that the compiler keeps in vector
// registers, where one running sum would wait for every addition.
inline double DotProduct(const double* a, const double* b, unsigned n)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    unsigned l = 0;
    for (; l + 4 <= n; l += 4) {
        s0 += a[l] * b[l];
        s1 += a[l + 1] * b[l + 1];
        s2 += a[l + 2] * b[l + 2];
        s3 += a[l + 3] * b[l + 3];
    }
    if (l < n)
        s0 += a[l] * b[l];
    if (l + 1 < n)
        s1 += a[l + 1] * b[l + 1];
    if (l + 2 < n)
        s2 += a[l + 2] * b[l + 2];
    return (s0 + s1) + (s2 + s3);
}

// The four sums of FourDotProducts from their lane sums over the terms
// below l: the terms l .. n - 1 (at most three) join lanes 0, 1, 2, then
// the lanes are added pairwise.
inline void FinishFourSums(const double* const a[4], const double* b, unsigned l, unsigned n,
                           double (&lanes)[4][4], double out[4])
{
    for (int q = 0; q < 4; ++q) {
        double* s = lanes[q];
        for (unsigned t = 0; t < 3 && l + t < n; ++t)
            s[t] += a[q][l + t] * b[l + t];
        out[q] = (s[0] + s[1]) + (s[2] + s[3]);
    }
}

// The same for four rows a[0..3] against one row b, whose loads serve all
// four; each sum is formed in the order DotProduct forms it. Lane j of the
// pair at l holds the partial sum of terms l + j mod 4.
inline void FourDotProducts(const double* const a[4], const double* b, unsigned n, double out[4])
{
    DOUBLE_LANES lo0 = {0, 0}, hi0 = {0, 0}, lo1 = {0, 0}, hi1 = {0, 0};
    DOUBLE_LANES lo2 = {0, 0}, hi2 = {0, 0}, lo3 = {0, 0}, hi3 = {0, 0};
    unsigned l = 0;
    for (; l + 4 <= n; l += 4) {
        const DOUBLE_LANES bl = LoadLanes(b + l), bh = LoadLanes(b + l + 2);
        lo0 += LoadLanes(a[0] + l) * bl;
        hi0 += LoadLanes(a[0] + l + 2) * bh;
        lo1 += LoadLanes(a[1] + l) * bl;
        hi1 += LoadLanes(a[1] + l + 2) * bh;
        lo2 += LoadLanes(a[2] + l) * bl;
        hi2 += LoadLanes(a[2] + l + 2) * bh;
        lo3 += LoadLanes(a[3] + l) * bl;
        hi3 += LoadLanes(a[3] + l + 2) * bh;
    }
    const DOUBLE_LANES lo[4] = {lo0, lo1, lo2, lo3}, hi[4] = {hi0, hi1, hi2, hi3};
    double lanes[4][4];
    for (int q = 0; q < 4; ++q)
        for (int j = 0; j < 2; ++j) {
            lanes[q][j] = lo[q][j];
            lanes[q][j + 2] = hi[q][j];
        }
    FinishFourSums(a, b, l, n, lanes, out);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// The same sums four lanes at a time on processors that have them: lane j
// holds the terms l = j mod 4, as the pairs do, so every sum has the same
// bits (the target has no fused products).
typedef double WIDE_DOUBLE_LANES __attribute__((vector_size(32)));

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the wide lanes never cross a call
__attribute__((target("avx2"))) void WideFourDotProducts(const double* const a[4], const double* b, unsigned n,
                                                         double out[4])
{
    auto load = [](const double* p) {
        WIDE_DOUBLE_LANES v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    WIDE_DOUBLE_LANES s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
    unsigned l = 0;
    for (; l + 4 <= n; l += 4) {
        const WIDE_DOUBLE_LANES bl = load(b + l);
        s0 += load(a[0] + l) * bl;
        s1 += load(a[1] + l) * bl;
        s2 += load(a[2] + l) * bl;
        s3 += load(a[3] + l) * bl;
    }
    const WIDE_DOUBLE_LANES sums[4] = {s0, s1, s2, s3};
    double lanes[4][4];
    for (int q = 0; q < 4; ++q)
        for (int j = 0; j < 4; ++j)
            lanes[q][j] = sums[q][j];
    FinishFourSums(a, b, l, n, lanes, out);
}
#pragma GCC diagnostic pop

const bool kWideLanes = __builtin_cpu_supports("avx2");

// FourDotProducts in the widest lanes the processor has.
inline void FourDots(const double* const a[4], const double* b, unsigned n, double out[4])
{
    if (kWideLanes)
        WideFourDotProducts(a, b, n, out);
    else
        FourDotProducts(a, b, n, out);
}
#else
inline void FourDots(const double* const a[4], const double* b, unsigned n, double out[4])
{
    FourDotProducts(a, b, n, out);
}
#endif

bool FinishCholeskyRow(double* Lr, unsigned r, double diagonal)
{
    const double t = diagonal - DotProduct(Lr, Lr, r);
    if (!(t > 0))
        return false;
    Lr[r] = 1 / std::sqrt(t);
    return true;
}

}  // namespace

CHOLESKY::CHOLESKY(unsigned n, const double* const* rows) : order(n)
{
    const int size = packedSize(n);
    if (n == 0 || size < 0)
        return;
    factor.resize(size);
    double* const L = factor.data;
    // Four rows go together through the finished rows k below them, so
    // that the loads of row k serve all four; then each finishes in turn
    // against the rows of the block above it.
    for (unsigned i = 0; i < n; i += 4) {
        const unsigned block = std::min(4u, n - i);
        double* Lr[4];
        for (unsigned q = 0; q < 4; ++q)
            Lr[q] = L + packedIndex(i + std::min(q, block - 1), 0);
        for (unsigned k = 0; k < i; ++k) {
            const double* const Lk = L + packedIndex(k, 0);
            double dots[4];
            FourDots(Lr, Lk, k, dots);
            for (unsigned q = 0; q < block; ++q)
                Lr[q][k] = (rows[i + q][k] - dots[q]) * Lk[k];
        }
        for (unsigned q = 0; q < block; ++q) {
            for (unsigned k = i; k < i + q; ++k) {
                const double* const Lk = L + packedIndex(k, 0);
                Lr[q][k] = (rows[i + q][k] - DotProduct(Lr[q], Lk, k)) * Lk[k];
            }
            if (!FinishCholeskyRow(Lr[q], i + q, rows[i + q][i + q])) {
                factor.resize(0);
                return;
            }
        }
    }
}

bool CHOLESKY::solve(const double* b, double* x) const
{
    if (!valid())
        return false;
    const unsigned n = order;
    const double* const L = factor.data;
    for (unsigned i = 0; i < n; ++i) {
        const double* const Li = L + packedIndex(i, 0);
        double s = b[i];
        for (unsigned k = 0; k < i; ++k)
            s -= Li[k] * x[k];
        x[i] = s * Li[i];
    }
    for (unsigned i = n; i-- > 0;) {
        double s = x[i];
        for (unsigned k = i + 1; k < n; ++k)
            s -= L[packedIndex(k, i)] * x[k];
        x[i] = s * L[packedIndex(i, i)];
    }
    return true;
}

double CHOLESKY::determinant() const
{
    if (!valid())
        return 0;
    double d = 1;
    for (unsigned i = 0; i < order; ++i) {
        const double l = 1 / factor.data[packedIndex(i, i)];
        d *= l * l;
    }
    return d;
}

LDLT::LDLT(unsigned n, const double* const* rows) : order(n)
{
    const int size = packedSize(n);
    if (n == 0 || size < 0)
        return;
    factor.resize(size);
    double* const L = factor.data;
    // As Cholesky: four rows together through the finished rows below
    // them, then each in turn against the rows of its block above it and
    // its diagonal.
    for (unsigned i = 0; i < n; i += 4) {
        const unsigned block = std::min(4u, n - i);
        double* Tr[4];
        for (unsigned q = 0; q < 4; ++q)
            Tr[q] = L + packedIndex(i + std::min(q, block - 1), 0);
        for (unsigned k = 0; k < i; ++k) {
            const double* const Lk = L + packedIndex(k, 0);
            double dots[4];
            FourDots(Tr, Lk, k, dots);
            for (unsigned q = 0; q < block; ++q)
                Tr[q][k] = rows[i + q][k] - dots[q];
        }
        for (unsigned q = 0; q < block; ++q) {
            const unsigned r = i + q;
            double* const Ti = Tr[q];
            for (unsigned k = i; k < r; ++k)
                Ti[k] = rows[r][k] - DotProduct(L + packedIndex(k, 0), Ti, k);
            double t = rows[r][r];
            for (unsigned l = 0; l < r; ++l) {
                const double provisional = Ti[l];
                const double multiplier = provisional * L[packedIndex(l, l)];
                t -= provisional * multiplier;
                Ti[l] = multiplier;
            }
            if (t == 0) {
                factor.resize(0);
                return;
            }
            Ti[r] = 1 / t;
        }
    }
}

bool LDLT::solve(const double* b, double* x) const
{
    if (!valid())
        return false;
    const unsigned n = order;
    const double* const L = factor.data;
    for (unsigned i = 0; i < n; ++i) {
        const double* const Li = L + packedIndex(i, 0);
        double s = b[i];
        for (unsigned k = 0; k < i; ++k)
            s -= Li[k] * x[k];
        x[i] = s;
    }
    for (unsigned i = n; i-- > 0;) {
        double s = x[i] * L[packedIndex(i, i)];
        for (unsigned k = i + 1; k < n; ++k)
            s -= L[packedIndex(k, i)] * x[k];
        x[i] = s;
    }
    return true;
}

double LDLT::determinant() const
{
    if (!valid())
        return 0;
    double d = 1;
    for (unsigned i = 0; i < order; ++i)
        d *= 1 / factor.data[packedIndex(i, i)];
    return d;
}
