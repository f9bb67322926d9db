#include "Geometry/numeric/fits/RobustLineFits.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/numeric/Selection.h"
#include "Geometry/numeric/fits/LineFits2D.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int MAX_REFITS = 20;
// Tukey's biweight scale over the median residual.
constexpr double TUKEY_SCALE = 6.945885841363973;

void TurnUp(DEVORU2& u)
{
    if (u.y < 0)
        u = DEVORU2(-u.x, -u.y);
}

double Residual(const DEVORU2& u, const DEVORU2& c, const DEVORU2& p)
{
    return std::fabs(u.x * (c.y - p.y) - u.y * (c.x - p.x));
}

// Residuals of every point; answers their sum.
double Residuals(int n, const DEVORU2* points, const DEVORU2& u, const DEVORU2& c, double* r)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        r[i] = Residual(u, c, points[i]);
        sum += r[i];
    }
    return sum;
}

double MedianOf(const double* values, int n) { return SelectKthRandom(values, n, n / 2).value; }

// Sets the weights from the residuals; false (every weight 1) when the
// residuals give no scale.
typedef bool (*WEIGHT_RULE)(int n, const double* r, double sum, double* weights);

bool MeanRule(int n, const double* r, double sum, double* weights)
{
    if (sum == 0)
        return false;
    const double m = sum / n;
    for (int i = 0; i < n; ++i) {
        const double q = r[i] / m;
        weights[i] = q >= 2 ? 0 : (2 - q) * (2 - q) / 4;
    }
    return true;
}

bool TukeyRule(int n, const double* r, double, double* weights)
{
    const double median = MedianOf(r, n);
    if (median == 0)
        return false;
    const double s = TUKEY_SCALE * median;
    for (int i = 0; i < n; ++i) {
        const double q = r[i] / s;
        weights[i] = q >= 1 ? 0 : (1 - q * q) * (1 - q * q);
    }
    return true;
}

bool ReweightedFit(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point, WEIGHT_RULE rule)
{
    if (!LineFitLS(n, points, direction, point))
        return false;
    for (int i = 0; i < n; ++i)
        weights[i] = 1;
    if (n > 3) {
        std::vector<double> previous(n), r(n);
        for (int refit = 0; refit < MAX_REFITS; ++refit) {
            previous.assign(weights, weights + n);
            const double sum = Residuals(n, points, direction, point, r.data());
            if (!rule(n, r.data(), sum, weights)) {
                for (int i = 0; i < n; ++i)
                    weights[i] = 1;
                break;
            }
            DEVORU2 u, c;
            if (!WeightedLineFitLS(n, points, weights, u, c))
                break;
            direction = u;
            point = c;
            double change = 0;
            for (int i = 0; i < n; ++i)
                change += std::fabs(weights[i] - previous[i]);
            if (change < 0.01 * n)
                break;
        }
    }
    TurnUp(direction);
    return true;
}

bool FromAxes(bool ok, const DEVORU2& smallAxis, DEVORU2& direction)
{
    if (ok)
        direction = smallAxis;
    return ok;
}

bool L1Fit(int n, const DEVORU2* points, const double* weights, DEVORU2& direction, DEVORU2& point)
{
    const L1_LINE_PAIR pair = SearchLine2L1(points, n, weights);
    if (!pair.found || !pair.settled)
        return false;
    direction = pair.direction;
    TurnUp(direction);
    const DEVORU2& a = points[pair.first];
    const DEVORU2& b = points[pair.second];
    point = DEVORU2((a.x + b.x) / 2, (a.y + b.y) / 2);
    return true;
}

bool PolynomialFit(int n, const double* x, const double* y, int m, double* coefficients, MATRIX_SOLVER solver)
{
    if (n < 1 || m < 1)
        return false;
    const int columns = n < m ? n : m;
    for (int k = columns; k < m; ++k)
        coefficients[k] = 0;
    MATRIX_N matrix(static_cast<unsigned>(n), columns);
    for (int i = 0; i < n; ++i) {
        double power = 1;
        for (int k = 0; k < columns; ++k) {
            matrix.rows[i][k] = power;
            power *= x[i];
        }
    }
    return solver(matrix, y, n, coefficients, columns);
}

}  // namespace

bool LineFitLS(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point)
{
    if (n < 2)
        return false;
    double small, large;
    DEVORU2 smallAxis, largeAxis;
    return FromAxes(PrincipalAxes2D(n, points, point, small, smallAxis, large, largeAxis), smallAxis, direction);
}

bool WeightedLineFitLS(int n, const DEVORU2* points, const double* weights, DEVORU2& direction, DEVORU2& point)
{
    if (n < 2)
        return false;
    double small, large;
    DEVORU2 smallAxis, largeAxis;
    return FromAxes(WeightedPrincipalAxes2D(n, points, weights, point, small, smallAxis, large, largeAxis), smallAxis,
                    direction);
}

bool ReweightedLineFit(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point)
{
    return ReweightedFit(n, points, weights, direction, point, MeanRule);
}

bool ReweightedLineFit(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point)
{
    std::vector<double> weights(n > 0 ? n : 0);
    return ReweightedFit(n, points, weights.data(), direction, point, MeanRule);
}

bool TukeyLineFit(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point)
{
    return ReweightedFit(n, points, weights, direction, point, TukeyRule);
}

double TukeyLineScale(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                      int maxIterations)
{
    if (n < 2)
        return -1;
    for (int i = 0; i < n; ++i)
        weights[i] = 1;
    if (!WeightedLineFitLS(n, points, weights, direction, point))
        return -1;
    if (n < 4 || maxIterations <= 0)
        return 0;
    std::vector<double> previous(n), r(n);
    double s = 0;
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        previous.assign(weights, weights + n);
        Residuals(n, points, direction, point, r.data());
        s = 1.4825796886582654 * SelectKthRandom(r.data(), n, (n - 1) / 2).value;
        if (s < 1e-8) {
            for (int i = 0; i < n; ++i)
                weights[i] = 1;
            break;
        }
        double change = 0;
        for (int i = 0; i < n; ++i) {
            const double u = r[i] / (4.685 * s);
            weights[i] = u < 1 ? (1 - u * u) * (1 - u * u) : 0;
            change += std::fabs(weights[i] - previous[i]);
        }
        DEVORU2 u, c;
        if (WeightedLineFitLS(n, points, weights, u, c)) {
            direction = u;
            point = c;
        }
        if (change < 0.01 * n)
            break;
    }
    return s;
}

bool LmedsLineFit(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point, int trials)
{
    if (n <= 1 || trials < 1)
        return false;
    std::minstd_rand draw(123);
    std::vector<double> r(n);
    double best = 1e99;
    for (int trial = 0; trial < trials; ++trial) {
        const int i = static_cast<int>((draw() >> 4) % static_cast<unsigned>(n));
        const int j = static_cast<int>((draw() >> 4) % static_cast<unsigned>(n));
        if (i == j || (points[i].x == points[j].x && points[i].y == points[j].y))
            continue;
        DEVORU2 u(points[j].x - points[i].x, points[j].y - points[i].y);
        u.setLength(1);
        Residuals(n, points, u, points[i], r.data());
        const double median = MedianOf(r.data(), n);
        if (median < best) {
            best = median;
            direction = u;
            point = points[i];
        }
    }
    if (best == 1e99)
        return false;
    TurnUp(direction);
    return true;
}

bool LmedsLineWeights(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point, int trials)
{
    if (!LmedsLineFit(n, points, direction, point, trials))
        return false;
    std::vector<double> r(n);
    Residuals(n, points, direction, point, r.data());
    const double m = MedianOf(r.data(), n);
    for (int i = 0; i < n; ++i) {
        if (m == 0) {
            weights[i] = r[i] == 0 ? 1 : 0;
        } else {
            const double q = r[i] / m;
            weights[i] = q >= 2 ? 0 : (2 - q) * (2 - q) / 4;
        }
    }
    return true;
}

bool L1LineFit(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point)
{
    return L1Fit(n, points, nullptr, direction, point);
}

bool WeightedL1LineFit(int n, const DEVORU2* points, const double* weights, DEVORU2& direction, DEVORU2& point)
{
    return L1Fit(n, points, weights, direction, point);
}

bool L1PlaneFitThroughOrigin(int n, const double* x, const double* y, const double* z, double& A, double& B, int& first,
                             int& second)
{
    if (n <= 1)
        return false;
    if (n > 15) {
        int i = 0;
        while (i < n && x[i] == 0 && y[i] == 0)
            ++i;
        if (i == n)
            return false;
        std::vector<char> marked(n, 0);
        std::vector<double> t(n), w(n);
        std::vector<int> scratch(2 * static_cast<size_t>(n));
        for (;;) {
            marked[i] = 1;
            const double d = x[i] * x[i] + y[i] * y[i];
            const double a = y[i] / d, b = x[i] / d;
            for (int j = 0; j < n; ++j) {
                const double h = x[i] * y[j] - y[i] * x[j];
                w[j] = std::fabs(h);
                t[j] = h != 0 ? (z[i] * (b * x[j] + a * y[j]) - z[j]) / h : 0;
            }
            int k = 0;
            if (!WeightedQuantileIndex(n, t.data(), w.data(), 0.5, scratch.data(), k))
                return false;
            if (marked[k]) {
                A = y[i] * t[k] + b * z[i];
                B = a * z[i] - x[i] * t[k];
                first = i;
                second = k;
                return true;
            }
            i = k;
        }
    }
    int pivot = 0;
    while (pivot < n && x[pivot] == 0)
        ++pivot;
    if (pivot == n) {
        pivot = 0;
        while (pivot < n && y[pivot] == 0)
            ++pivot;
        if (pivot == n)
            return false;
    }
    double best = 1e300;
    int previous = -1;
    for (;;) {
        int partner = -1;
        for (int i = 0; i < n; ++i) {
            const double e = y[pivot] * x[i] - x[pivot] * y[i];
            if (e == 0)
                continue;
            const double a = (y[pivot] * z[i] - y[i] * z[pivot]) / e;
            const double b = (x[i] * z[pivot] - x[pivot] * z[i]) / e;
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += std::fabs(a * x[k] + b * y[k] - z[k]);
            if (sum < best) {
                best = sum;
                A = a;
                B = b;
                first = pivot;
                second = i;
                partner = i;
            }
        }
        if (partner < 0 || partner == previous)
            break;
        previous = pivot;
        pivot = partner;
    }
    return best < 1e300;
}

bool PolynomialFitQR(int n, const double* x, const double* y, int m, double* coefficients)
{
    return PolynomialFit(n, x, y, m, coefficients, SolveLinearSystem);
}

bool PolynomialFitGS(int n, const double* x, const double* y, int m, double* coefficients)
{
    return PolynomialFit(n, x, y, m, coefficients, SolveLeastSquares);
}
