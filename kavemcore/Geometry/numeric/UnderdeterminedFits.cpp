/*
 * Reduces and solves dense linear problems that have more unknowns than equations, or more
 * equations than unknowns under an L1 or a minimax measure. The Householder routine is the shared
 * engine: it replaces rows by an orthonormal basis whose trailing rows are orthogonal to the
 * input, and both the underdetermined solvers and the minimax search read their answers off those
 * trailing rows. The L1 fit recurses on the number of unknowns to find rows that are fitted
 * exactly, then solves those rows for the coefficients. The minimax fit levels the error on a
 * small reference set and exchanges one row at a time until no other row exceeds that level.
 * Working data lives in local buffers, and failure is reported by false or a zero count.
 */
#include "Geometry/numeric/UnderdeterminedFits.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/numeric/Selection.h"
#include "Geometry/base/SmallArray.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// True when a block of size elements holds rows x columns.
bool blockHolds(int size, int rows, int columns)
{
    // The product is formed in 64 bits because, for instance, 50000 x 50000 does not fit a 32-bit
    // int.
    return static_cast<int64_t>(size) >= static_cast<int64_t>(rows) * columns;
}

}  // namespace

// ---------------------------------------------------------------------------
// Echelon form and row bases

bool ReduceToEchelon(double* data, int size, int m, int n, int p, int* columnOrder, int columnOrderCount)
{
    // Pivots are taken from the first p columns only, so columns p to n - 1 can carry right-hand
    // sides. m <= p is needed for each row to be able to get a pivot of its own.
    if (m < 1 || m > p || p > n || columnOrderCount < n || !blockHolds(size, m, n))
        return false;
    const MATRIX_VIEW a(data, m, n);
    int* const order = columnOrder;
    // Columns are exchanged through this permutation and do not move in data, so below here a
    // column is addressed as order[t].
    for (int j = 0; j < n; ++j)
        order[j] = j;

    for (int k = 0; k < m; ++k) {
        double best = 0;
        int pivotRow = -1, pivotPosition = -1;
        // Full pivoting over the rows and permitted columns still unused; the strict comparison
        // keeps the first of equal candidates.
        for (int i = k; i < m; ++i)
            for (int j = k; j < p; ++j) {
                const double v = std::fabs(a[i][order[j]]);
                if (v > best) {
                    best = v;
                    pivotRow = i;
                    pivotPosition = j;
                }
            }
        // The remaining rows have no usable coefficient. By now data and columnOrder may already
        // have been changed by earlier steps.
        if (pivotRow < 0)
            return false;
        const int swapped = order[k];
        order[k] = order[pivotPosition];
        order[pivotPosition] = swapped;
        const int c = order[k];
        const double g = 1 / a[pivotRow][c];

        if (pivotRow > k) {
            // Swaps the two rows and scales the new row k in one pass. Columns of earlier pivots
            // are left out, as their entries below the diagonal are not read again.
            for (int t = k; t < n; ++t) {
                const int d = order[t];
                const double v = a[pivotRow][d];
                a[pivotRow][d] = a[k][d];
                a[k][d] = v * g;
            }
        } else {
            for (int t = k + 1; t < n; ++t)
                a[k][order[t]] *= g;
        }
        // Column c itself is skipped, so old values stay in it below the pivot. Afterwards the
        // entries to rely on are those in the columns order[m] to order[n - 1].
        for (int l = k + 1; l < m; ++l) {
            const double f = a[l][c];
            for (int t = k + 1; t < n; ++t)
                a[l][order[t]] -= f * a[k][order[t]];
        }
    }

    // Back substitution on the non-pivot columns. With rows (1, 2 | 8) and (0, 1 | 3) the first
    // right-hand side becomes 8 - 3 * 2 = 2, so a right-hand side column ends up with the value of
    // unknown order[i] in row i.
    for (int t = m; t < n; ++t) {
        const int d = order[t];
        // r has to descend, because a[r][d] must be final before it is subtracted from the rows
        // above.
        for (int r = m - 1; r >= 1; --r)
            for (int i = 0; i < r; ++i)
                a[i][d] -= a[r][d] * a[i][order[r]];
    }
    return true;
}

// Reflects the first count rows into triangular form, then applies the same reflections backwards
// to the identity. On return the first rank rows span the input rows, and the rows from rank up to
// the smaller matrix dimension are orthonormal to them. All of matrix is overwritten, including
// rows past count.
unsigned RowHouseholderBasis(unsigned count, MATRIX_N& matrix)
{
    if (count == 0 || matrix.rowCount == 0 || matrix.columnCount < 0)
        return 0;
    double** const A = matrix.rows;
    const unsigned R = matrix.rowCount;
    const unsigned C = static_cast<unsigned>(matrix.columnCount);
    const unsigned c = count < R ? count : R;
    const unsigned maxSteps = c < C ? c : C;
    const unsigned square = R < C ? R : C;

    // Step k's Householder vector; its last element holds v.v / 2.
    std::vector<double> vectors(static_cast<size_t>(maxSteps) * (C + 1));
    // Rows are not swapped; a mark records that a row has already supplied a reflection.
    SMALL_ARRAY<uint8_t, 80> marks;
    marks.resize(static_cast<int>(c));
    std::memset(marks.data, 0, c);

    unsigned rank = 0;
    for (unsigned j = 0; j < maxSteps; ++j) {
        double best = 0;
        unsigned chosen = c;
        // Picks the unused row with the largest squared length from column j on; the entries
        // before j were settled by earlier reflections.
        for (unsigned k = 0; k < c; ++k) {
            if (marks.data[k])
                continue;
            double sum = 0;
            for (unsigned i = j; i < C; ++i)
                sum += A[k][i] * A[k][i];
            if (sum > best) {
                best = sum;
                chosen = k;
            }
        }
        // No unused row has anything left beyond column j, so the rank is reached. The test is
        // against exact zero, so a rounding residue in a dependent row counts as a further step.
        if (chosen == c)
            break;
        marks.data[chosen] = 1;

        double* const v = vectors.data() + static_cast<size_t>(j) * (C + 1);
        for (unsigned i = j; i < C; ++i)
            v[i] = A[chosen][i];
        // Giving u the sign of the leading entry makes v[j] a sum of like signs, which avoids
        // cancellation. For the row (3, 4), u = 5, v = (8, 4) and v[C] = 25 + 15 = 40, half of 64
        // + 16; the reflection would take the row to (-5, 0).
        double u = std::sqrt(best);
        if (A[chosen][j] < 0)
            u = -u;
        v[j] += u;
        v[C] = best + u * A[chosen][j];

        // Only unused rows are reflected, since a marked row is already captured by its stored
        // vector.
        for (unsigned l = 0; l < c; ++l) {
            if (marks.data[l])
                continue;
            double t = 0;
            for (unsigned i = j; i < C; ++i)
                t += A[l][i] * v[i];
            const double f = t / v[C];
            for (unsigned i = j; i < C; ++i)
                A[l][i] -= f * v[i];
        }
        ++rank;
    }

    // The input rows can be discarded here because the stored vectors hold all that the second
    // pass needs.
    for (unsigned i = 0; i < R; ++i)
        for (unsigned k = 0; k < C; ++k)
            A[i][k] = 0;
    // When there are more rows than columns, the rows past the square part remain zero.
    for (unsigned i = 0; i < square; ++i)
        A[i][i] = 1;
    // The reverse order undoes the forward pass. Taken in forward order, the leading rows would
    // not span the input rows.
    for (unsigned k = rank; k-- > 0;) {
        const double* const v = vectors.data() + static_cast<size_t>(k) * (C + 1);
        for (unsigned row = 0; row < square; ++row) {
            double t = 0;
            for (unsigned i = k; i < C; ++i)
                t += A[row][i] * v[i];
            const double f = t / v[C];
            for (unsigned i = k; i < C; ++i)
                A[row][i] -= f * v[i];
        }
    }
    return rank;
}

// ---------------------------------------------------------------------------
// Underdetermined systems

bool SolveUnderdeterminedGS(int m, int n, const double* const* rows, const double* b, double* x)
{
    if (m <= 0 || m > n)
        return false;
    // Each equation becomes the vector (a_i, b_i), and one more row starts as (0, ..., 0, 1). Once
    // that row q is orthogonal to all the others, a_i | q + b_i q[n] = 0, so -q / q[n] solves the
    // system. Being a projection of the last axis, it gives the solution of least length.
    const int width = n + 1;
    std::vector<double> block(static_cast<size_t>(m + 1) * width, 0.0);
    const MATRIX_VIEW w(block.data(), m + 1, width);
    for (int i = 0; i < m; ++i) {
        std::memcpy(w[i], rows[i], sizeof(double) * static_cast<size_t>(n));
        w[i][n] = b[i];
    }
    w[m][n] = 1;

    for (int i = 0; i < m; ++i) {
        const double* const ri = w[i];
        double s = 0;
        for (int k = 0; k < width; ++k)
            s += ri[k] * ri[k];
        // A row reduced to exactly zero depends on earlier ones and adds no condition; skipping it
        // avoids dividing by zero.
        if (s == 0)
            continue;
        const double inverse = 1 / s;
        // The part along row i is removed from all later rows at once, the extra row m included.
        for (int j = i + 1; j <= m; ++j) {
            double* const rj = w[j];
            double d = 0;
            for (int k = 0; k < width; ++k)
                d += ri[k] * rj[k];
            const double f = d * inverse;
            for (int k = 0; k < width; ++k)
                rj[k] -= ri[k] * f;
        }
    }
    const double* const q = w[m];
    // The last axis then lies in the span of the equations, which means they contradict each
    // other; x is left unwritten.
    if (q[n] == 0)
        return false;
    // For the single equation 3x + 4y = 25 the extra row becomes (-3, -4, 1) / 26, so f = -26 and
    // x = (3, 4).
    const double f = -1 / q[n];
    for (int j = 0; j < n; ++j)
        x[j] = f * q[j];
    return true;
}

bool SolveUnderdeterminedQR(int m, int n, const double* const* rows, const double* b, double* x)
{
    if (m <= 0 || m > n)
        return false;
    // Since m <= n, the m + 1 rows fit into n + 1 dimensions, so row m comes back as a unit vector
    // and not as zeros.
    MATRIX_N w(static_cast<unsigned>(m) + 1, n + 1);
    for (int i = 0; i < m; ++i) {
        std::memcpy(w.rows[i], rows[i], sizeof(double) * static_cast<size_t>(n));
        w.rows[i][n] = b[i];
    }
    // Row m is not counted as input, so it is returned orthogonal to the equations. A system whose
    // rows and right-hand sides are all zero is refused here, whereas the Gram-Schmidt routine
    // answers it with the zero vector.
    if (RowHouseholderBasis(static_cast<unsigned>(m), w) == 0)
        return false;
    const double* const q = w.rows[m];
    // Without a last component the row is a direction of the homogeneous system and cannot be
    // scaled into a solution. The solution taken from row m is one of possibly many and need not
    // be the shortest.
    if (q[n] == 0)
        return false;
    const double f = -1 / q[n];
    for (int j = 0; j < n; ++j)
        x[j] = f * q[j];
    return true;
}

unsigned UnderdeterminedSolutions(const MATRIX_N& A, const double* b, MATRIX_N& X)
{
    const int n = A.columnCount;
    const unsigned m = A.rowCount;
    if (n <= 0 || m > static_cast<unsigned>(n) || X.rowCount == 0 || X.columnCount != n)
        return 0;
    // The sum is formed in 64 bits so that it cannot wrap. No more than n + 1 orthonormal rows
    // exist: with n = 3, m = 2 and five rows in X, k is 4 and at most two solutions can come out.
    const uint64_t wanted = static_cast<uint64_t>(m) + X.rowCount;
    const unsigned k = wanted < static_cast<uint64_t>(n) + 1 ? static_cast<unsigned>(wanted)
                                                             : static_cast<unsigned>(n) + 1;
    MATRIX_N w(k, n + 1);
    for (unsigned i = 0; i < m; ++i) {
        std::memcpy(w.rows[i], A.rows[i], sizeof(double) * static_cast<size_t>(n));
        w.rows[i][n] = b[i];
    }
    if (RowHouseholderBasis(m, w) == 0)
        return 0;
    unsigned written = 0;
    for (unsigned i = m; i < k; ++i) {
        const double* const q = w.rows[i];
        // Rows with no last component are passed over and the solutions are packed from the top of
        // X, so the rows of X from the returned count on keep their old contents.
        if (q[n] == 0)
            continue;
        const double f = -1 / q[n];
        for (int j = 0; j < n; ++j)
            X.rows[written][j] = f * q[j];
        ++written;
    }
    return written;
}

// ---------------------------------------------------------------------------
// Least absolute deviations

namespace {

// The first j < n with the largest |row[j]|; -1 when all are zero.
int largestColumn(const double* row, int n)
{
    double best = 0;
    int column = -1;
    for (int j = 0; j < n; ++j)
        if (std::fabs(row[j]) > best) {
            best = std::fabs(row[j]);
            column = j;
        }
    return column;
}

// The weighted median of y_i / a_i with weights |a_i| over the rows of
// the r x L block a, a_i in column `column` and y_i in the last one.
bool medianRatioRow(const double* a, int r, int L, int column, std::vector<double>& ratios,
                    std::vector<double>& weights, std::vector<int>& scratch, int& row)
{
    // The sum of |a_i t - y_i| equals the sum of |a_i| |t - y_i / a_i|, which a weighted median
    // minimises. A zero coefficient gets weight 0 and so has no say. Pairs (1, 2), (1, 4), (3, 9)
    // give ratios 2, 4, 3 with weights 1, 1, 3, and the median is 3.
    for (int i = 0; i < r; ++i) {
        const double* const ai = a + static_cast<size_t>(i) * L;
        const double c = ai[column];
        weights[i] = std::fabs(c);
        ratios[i] = c != 0 ? ai[L - 1] / c : 0;
    }
    return WeightedQuantileIndex(r, ratios.data(), weights.data(), 0.5, scratch.data(), row);
}

// L - 1 rows of the r x L block a (r >= L) at which an optimal L1 fit is
// exact, found by recursion over the number of unknowns.
bool L1FitBasis(const double* a, int r, int L, int* basis)
{
    const int n = L - 1;
    std::vector<double> ratios(static_cast<size_t>(r)), weights(static_cast<size_t>(r));
    std::vector<int> scratch(2 * static_cast<size_t>(r));
    // With one unknown the weighted median is already the optimal fit, which ends the recursion.
    if (L == 2)
        return medianRatioRow(a, r, L, 0, ratios, weights, scratch, basis[0]);

    // Starts from the row holding the largest coefficient.
    int pivotRow = -1;
    double best = 0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < n; ++j) {
            const double v = std::fabs(a[static_cast<size_t>(i) * L + j]);
            if (v > best) {
                best = v;
                pivotRow = i;
            }
        }
    if (pivotRow < 0)
        return false;

    // Marks the rows that have served as pivot. A row is taken again only if it is unmarked, so
    // the loop below ends after at most r rounds.
    std::vector<uint8_t> marks(static_cast<size_t>(r), 0);
    std::vector<double> reduced(static_cast<size_t>(r - 1) * (L - 1));
    std::vector<double> copy(a, a + static_cast<size_t>(r) * L);
    std::vector<int> found(static_cast<size_t>(n - 1));
    std::vector<uint8_t> usedColumn(static_cast<size_t>(n));
    // Each round forces the fit through the pivot row, solves the smaller problem for n - 1
    // further rows, then releases the pivot row and looks for the best row along the one freedom
    // left.
    for (;;) {
        marks[pivotRow] = 1;
        const double* const rowP = a + static_cast<size_t>(pivotRow) * L;
        int C = 0;
        for (int j = 1; j < n; ++j)
            if (std::fabs(rowP[j]) > std::fabs(rowP[C]))
                C = j;

        // The problem without unknown C, eliminated by the pivot row.
        double* out = reduced.data();
        for (int i = 0; i < r; ++i) {
            if (i == pivotRow)
                continue;
            const double* const ai = a + static_cast<size_t>(i) * L;
            const double f = ai[C] / rowP[C];
            for (int k = 0; k < L; ++k)
                if (k != C)
                    *out++ = ai[k] - f * rowP[k];
        }
        // One row and one column fewer keep r >= L true for the inner call.
        if (!L1FitBasis(reduced.data(), r - 1, L - 1, found.data()))
            return false;
        // Converts indices of the reduced block, which lacks the pivot row, back to those of a:
        // with pivotRow 2, the indices 0, 1, 2 become 0, 1, 3.
        for (int& row : found)
            if (row >= pivotRow)
                ++row;

        // Fix the fit at the rows found; one unknown stays free.
        std::memcpy(copy.data(), a, sizeof(double) * copy.size());
        std::fill(usedColumn.begin(), usedColumn.end(), 0);
        for (int row : found) {
            double* const pr = copy.data() + static_cast<size_t>(row) * L;
            const int pc = largestColumn(pr, n);
            // The row has no coefficient left after the earlier eliminations, so the rows found do
            // not fix n - 1 unknowns.
            if (pc < 0)
                return false;
            usedColumn[pc] = 1;
            for (int i = 0; i < r; ++i) {
                if (i == row)
                    continue;
                double* const ri = copy.data() + static_cast<size_t>(i) * L;
                const double g = ri[pc] / pr[pc];
                for (int k = 0; k < L; ++k)
                    if (k != pc)
                        ri[k] -= g * pr[k];
                // Setting the entry to exact zero keeps rounding residue from letting this column
                // be chosen again.
                ri[pc] = 0;
            }
            // A fixed row is cleared so that it has weight 0 in the median that follows.
            std::fill(pr, pr + L, 0.0);
        }
        // The n - 1 fixed rows used distinct columns, so one is left; if the search passes over
        // all earlier ones, it stops at the last column.
        int freeColumn = 0;
        while (freeColumn < n - 1 && usedColumn[freeColumn])
            ++freeColumn;

        int k;
        if (!medianRatioRow(copy.data(), r, L, freeColumn, ratios, weights, scratch, k))
            return false;
        // The best row along the free direction has been a pivot before, so the search stops with
        // the rows found plus this one as basis.
        if (marks[k]) {
            std::copy(found.begin(), found.end(), basis);
            basis[n - 1] = k;
            return true;
        }
        pivotRow = k;
    }
}

}  // namespace

// Finds the basis rows first and derives the coefficients from them alone. Both outputs are
// written only after the steps that can fail, so a false return leaves them as they were.
bool L1Fit(const double* data, int size, int rowCount, int rowLength, double* coefficients, int coefficientCount,
           int* basis, int basisCount)
{
    if (rowLength <= 1 || rowCount < rowLength || !blockHolds(size, rowCount, rowLength))
        return false;
    const int n = rowLength - 1;
    const int L = rowLength;
    // A coefficientCount of 0 asks for the basis only, and coefficients may then be null; any
    // other count must hold all n values.
    if (coefficientCount < 0 || (coefficientCount > 0 && coefficientCount < n) || basisCount < n)
        return false;

    std::vector<int> found(static_cast<size_t>(n));
    if (!L1FitBasis(data, rowCount, rowLength, found.data()))
        return false;

    if (coefficientCount > 0) {
        // Gauss-Jordan on the basis rows.
        std::vector<double> rows(static_cast<size_t>(n) * L);
        for (int d = 0; d < n; ++d)
            std::memcpy(&rows[static_cast<size_t>(d) * L], data + static_cast<size_t>(found[d]) * L,
                        sizeof(double) * static_cast<size_t>(L));
        std::vector<int> pivotColumn(static_cast<size_t>(n));
        for (int d = 0; d < n; ++d) {
            double* const D = &rows[static_cast<size_t>(d) * L];
            const int B = largestColumn(D, n);
            if (B < 0)
                return false;
            pivotColumn[d] = B;
            // The pivot is copied because D[B] itself becomes 1 partway through the division.
            const double pivot = D[B];
            for (int j = 0; j < L; ++j)
                D[j] /= pivot;
            // Clearing column B above as well as below leaves each row with a single unknown, so
            // no back substitution is needed.
            for (int f = 0; f < n; ++f) {
                if (f == d)
                    continue;
                double* const F = &rows[static_cast<size_t>(f) * L];
                const double h = F[B] / D[B];
                for (int j = 0; j < L; ++j)
                    if (j != B)
                        F[j] -= h * D[j];
                F[B] = 0;
            }
        }
        // Row d now reads unknown pivotColumn[d] = last entry, which puts the values back in their
        // original order.
        for (int d = 0; d < n; ++d)
            coefficients[pivotColumn[d]] = rows[static_cast<size_t>(d) * L + n];
    }
    std::copy(found.begin(), found.end(), basis);
    return true;
}

bool L1FitCoefficients(const double* data, int size, int rowCount, int rowLength, double* coefficients,
                       int coefficientCount)
{
    // This must precede the allocation, where a rowLength of 0 would turn into a huge size.
    if (rowLength < 2)
        return false;
    std::vector<int> basis(static_cast<size_t>(rowLength - 1));
    return L1Fit(data, size, rowCount, rowLength, coefficients, coefficientCount, basis.data(), rowLength - 1);
}

bool L1FitBasisRows(const double* data, int size, int rowCount, int rowLength, int* basis, int basisCount)
{
    return L1Fit(data, size, rowCount, rowLength, nullptr, 0, basis, basisCount);
}

// ---------------------------------------------------------------------------
// Minimax

namespace {

// Turns each reference row of g (b rows of rowLength b: coefficients,
// observed value) so that it lies on or above the fit through the others;
// system holds b x (b + 1).
bool MinimaxTurnReference(const double* data, int b, const MATRIX_VIEW& g, std::vector<double>& system)
{
    const int n = b - 1;
    // Reads the unturned rows from data. Rows of g already turned can still serve in the later
    // systems, because negating a whole equation does not change its solution.
    auto row = [&](int i) { return data + static_cast<size_t>(i) * b; };
    std::vector<double> fit(static_cast<size_t>(b));
    for (int e = 0; e < b; ++e) {
        int filled = 0;
        for (int v = 0; v < b; ++v)
            if (v != e)
                std::memcpy(&system[static_cast<size_t>(filled++) * b], g[v], sizeof(double) * static_cast<size_t>(b));
        // Fails when the other n reference rows do not determine a fit.
        if (!SolveSquareAugmented(system.data(), n * b, n, b, fit.data(), n))
            return false;
        double fitted = 0;
        for (int j = 0; j < n; ++j)
            fitted += row(e)[j] * fit[j];
        // With observed 3 and fitted 5, negating the whole row gives -3 against -5, so the
        // observed value is now the larger.
        if (row(e)[n] < fitted)
            for (int j = 0; j < b; ++j)
                g[e][j] = -g[e][j];
    }
    return true;
}

// N_e: the unit direction that keeps every reference row of g but e
// levelled at M.
bool MinimaxDirections(const MATRIX_VIEW& g, int b, double M, const MATRIX_VIEW& N)
{
    const int n = b - 1;
    MATRIX_N basis(static_cast<unsigned>(b), b);
    for (int e = 0; e < b; ++e) {
        unsigned filled = 0;
        for (int v = 0; v < b; ++v) {
            if (v == e)
                continue;
            double* const target = basis.rows[filled++];
            // The basis routine overwrites its matrix, so the rows have to be filled in afresh for
            // each e.
            std::memcpy(target, g[v], sizeof(double) * static_cast<size_t>(n));
            target[n] = M;
        }
        if (RowHouseholderBasis(static_cast<unsigned>(b - 1), basis) < static_cast<unsigned>(b - 1))
            return false;
        // The last row is orthogonal to all the (g_v, M) with v != e, so moving z along it leaves
        // those equations satisfied.
        const double* const last = basis.rows[b - 1];
        // The sign makes the last entry non-negative, so a forward move along the direction does
        // not lower the level.
        const double sign = last[b - 1] < 0 ? -1 : 1;
        for (int j = 0; j < b; ++j)
            N[e][j] = sign * last[j];
    }
    return true;
}

// The reference row leaving for the entering direction p: the least
// ratio of N_e's last entry to its positive dot with p; -1 for none.
int MinimaxLeavingRow(const MATRIX_VIEW& N, int b, const std::vector<double>& p, double& leavingDot)
{
    int leaving = -1;
    double bestRatio = 0;
    for (int e = 0; e < b; ++e) {
        double v = 0;
        for (int j = 0; j < b; ++j)
            v += N[e][j] * p[j];
        // Directions that do not raise p's equation noticeably cannot be used; the negated
        // comparison drops NaN too.
        if (!(v >= 1e-12))
            continue;
        // The least ratio keeps the last entries of the other directions non-negative after the
        // exchange. With last entries 0.2 and 0.3 and dots 0.5 and 0.6 the ratios are 0.4 and 0.5:
        // the first leaves, and the second's entry becomes 0.3 - 0.6 * 0.4 = 0.06 before
        // rescaling.
        const double ratio = N[e][b - 1] / v;
        if (leaving < 0 || ratio < bestRatio) {
            leaving = e;
            bestRatio = ratio;
            leavingDot = v;
        }
    }
    return leaving;
}

// Moves z by delta along the leaving row's direction and turns the other
// directions to keep the entering row p levelled, each again of length 1.
void MinimaxExchange(const MATRIX_VIEW& N, int b, int leaving, double leavingDot, double delta,
                     const std::vector<double>& p, std::vector<double>& z)
{
    const double* const Ne = N[leaving];
    // Dividing by the dot with p makes p | z grow by exactly delta, the amount the entering row is
    // short of the level.
    const double step = delta / leavingDot;
    for (int j = 0; j < b; ++j)
        z[j] += step * Ne[j];
    for (int l = 0; l < b; ++l) {
        // The leaving direction stays as it is: it is orthogonal to the rows that remain and now
        // belongs to the entering row in the same slot.
        if (l == leaving)
            continue;
        double* const Nl = N[l];
        double w = 0;
        for (int j = 0; j < b; ++j)
            w += Nl[j] * p[j];
        // Subtracting this multiple makes the dot with p zero, so later moves along Nl keep the
        // new row level.
        const double f = w / leavingDot;
        double norm = 0;
        for (int j = 0; j < b; ++j) {
            Nl[j] -= f * Ne[j];
            norm += Nl[j] * Nl[j];
        }
        // Unit length keeps the fixed 1e-12 threshold of the leaving test meaningful from one
        // exchange to the next.
        const double scale = 1 / std::sqrt(norm);
        for (int j = 0; j < b; ++j)
            Nl[j] *= scale;
    }
}

}  // namespace

bool MinimaxFit(const double* data, int size, int rowCount, int rowLength, double* coefficients,
                int coefficientCount, int* reference, int referenceCount)
{
    if (rowLength < 2 || rowCount < rowLength)
        return false;
    if (referenceCount < 0 || (referenceCount > 0 && referenceCount < rowLength))
        return false;
    const int n = rowLength - 1;
    const int b = rowLength;
    if (coefficientCount < n || !blockHolds(size, rowCount, rowLength))
        return false;
    auto row = [&](int i) { return data + static_cast<size_t>(i) * rowLength; };

    // The reference rows as (coefficients, observed value), each turned so
    // that it lies on or above the fit through the others.
    std::vector<int> ref(static_cast<size_t>(b));
    std::vector<double> refRows(static_cast<size_t>(b) * b);
    const MATRIX_VIEW g(refRows.data(), b, b);
    // The first rowLength rows serve as the starting reference, so they must allow a fit from any
    // n of them.
    for (int i = 0; i < b; ++i) {
        ref[i] = i;
        std::memcpy(g[i], row(i), sizeof(double) * static_cast<size_t>(b));
    }
    // Sized for the levelled system below; the smaller systems of the turning step use the front
    // of the same buffer.
    std::vector<double> system(static_cast<size_t>(b) * (b + 1));
    if (!MinimaxTurnReference(data, b, g, system))
        return false;

    // M gives the level's column the same magnitude as the largest coefficient. The levelled error
    // itself is M * z[n], not z[n].
    double M = 0;
    for (int i = 0; i < rowCount; ++i)
        for (int j = 0; j < n; ++j)
            if (std::fabs(row(i)[j]) > M)
                M = std::fabs(row(i)[j]);

    // The levelled reference: a_u x + M h' = y_u; z = (x, h').
    const MATRIX_VIEW level(system.data(), b, b + 1);
    for (int u = 0; u < b; ++u) {
        std::memcpy(level[u], g[u], sizeof(double) * static_cast<size_t>(n));
        level[u][n] = M;
        level[u][b] = g[u][n];
    }
    std::vector<double> z(static_cast<size_t>(b));
    if (!SolveSquareAugmented(system.data(), b * (b + 1), b, b + 1, z.data(), b))
        return false;
    // The turned rows call for a level of zero or more, so a negative one is not accepted as a
    // start.
    if (z[n] < 0)
        return false;

    std::vector<double> directions(static_cast<size_t>(b) * b);
    const MATRIX_VIEW N(directions.data(), b, b);
    if (!MinimaxDirections(g, b, M, N))
        return false;

    std::vector<double> p(static_cast<size_t>(b));
    // Bounds the number of exchanges, so a search that does not settle ends with false.
    const int64_t limit = static_cast<int64_t>(rowCount) + b;
    for (int64_t iteration = 0; iteration < limit; ++iteration) {
        const double* const x = z.data();
        auto residual = [&](int i) {
            double s = 0;
            for (int j = 0; j < n; ++j)
                s += row(i)[j] * x[j];
            return s - row(i)[n];
        };
        int s = 0;
        double E = std::fabs(residual(0));
        for (int i = 1; i < rowCount; ++i) {
            const double r = std::fabs(residual(i));
            if (r > E) {
                E = r;
                s = i;
            }
        }
        // How far the worst row over all the data exceeds the error levelled on the reference.
        const double delta = E - M * z[n];
        // The tolerance is relative for errors above 1 and absolute below: E = 1000 allows 1e-9, E
        // = 0.01 allows 1e-12. Coefficients and reference are written only here.
        if (delta <= 1e-12 * (E > 1 ? E : 1)) {
            std::memcpy(coefficients, x, sizeof(double) * static_cast<size_t>(n));
            if (referenceCount > 0)
                std::copy(ref.begin(), ref.end(), reference);
            return true;
        }

        // Turns the entering row as the reference rows were turned, with its observed value on or
        // above the fit; its equation then falls short by exactly delta.
        const double sigma = residual(s) <= 0 ? 1 : -1;
        for (int j = 0; j < n; ++j)
            p[j] = sigma * row(s)[j];
        p[n] = M;

        double leavingDot = 0;
        const int leaving = MinimaxLeavingRow(N, b, p, leavingDot);
        // No direction can raise the entering row's equation, so no exchange is possible.
        if (leaving < 0)
            return false;
        // The entering row takes over the slot of the leaving one, which keeps ref and the
        // directions in N matched by index.
        ref[leaving] = s;
        MinimaxExchange(N, b, leaving, leavingDot, delta, p, z);
    }
    return false;
}

bool MinimaxFitCoefficients(const double* data, int size, int rowCount, int rowLength, double* coefficients,
                            int coefficientCount)
{
    return MinimaxFit(data, size, rowCount, rowLength, coefficients, coefficientCount, nullptr, 0);
}
