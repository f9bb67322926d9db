#include "Geometry/numeric/fits/RobustLineFits.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/numeric/Selection.h"
#include "Geometry/numeric/fits/PrincipalAxes.h"
#include "Geometry/numeric/fits/LineFits2D.h"

#include <algorithm>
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


double LowerMedian(int n, const double* values) { return SelectKthRandom(values, n, (n - 1) / 2).value; }

double LineValue(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

constexpr int BEST_OF_TWO_REFITS = 30;
constexpr int NORMAL_TUKEY_REFITS = 5;
constexpr double ROBUST_SCALE = 1.4825796886582654;

// The weight of a residual r on the robust scale s.
typedef double (*SCALED_WEIGHT)(double r, double s);

double TukeyWeight(double r, double s)
{
    const double u = r / (4.685 * s);
    return u < 1 ? (1 - u * u) * (1 - u * u) : 0;
}

double RobustWeightA(double r, double s)
{
    const double u = r / s;
    return u < 1 ? 0.25 * (1 - u) * (1 - u) + 0.01 : 0.01;
}

double RobustWeightB(double r, double s)
{
    const double u = r / s;
    return u < 2 ? 0.25 * (2 - u) * (2 - u) : 0;
}

// The frame of the scale-reweighted fits; a refit that fails keeps the line.
double ScaleReweightedFit(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                          bool keepWeights, int maxIterations, bool startFromGiven, SCALED_WEIGHT rule)
{
    if (n < 2 || !points || !weights)
        return -1;
    if (!keepWeights)
        std::fill(weights, weights + n, 1.0);
    if (!startFromGiven && !WeightedLineFitLS(n, points, weights, direction, point))
        return -1;
    if (n < 4 || maxIterations <= 0)
        return 0;
    std::vector<double> previous(static_cast<size_t>(n)), r(static_cast<size_t>(n));
    double s = 0;
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        previous.assign(weights, weights + n);
        Residuals(n, points, direction, point, r.data());
        s = ROBUST_SCALE * LowerMedian(n, r.data());
        if (s < 1e-8) {
            std::fill(weights, weights + n, 1.0);
            break;
        }
        double change = 0;
        for (int i = 0; i < n; ++i) {
            weights[i] = rule(r[static_cast<size_t>(i)], s);
            change += std::fabs(weights[i] - previous[static_cast<size_t>(i)]);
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
                      bool keepWeights, int maxIterations)
{
    return ScaleReweightedFit(n, points, weights, direction, point, keepWeights, maxIterations, false, TukeyWeight);
}

double FitLineTukeyOnCopy(int n, const DEVORU2* points, const double* weights, DEVORU2& direction, DEVORU2& point,
                          int maxIterations)
{
    if (n < 2 || !weights)
        return -1;
    std::vector<double> copy(weights, weights + n);
    return TukeyLineScale(n, points, copy.data(), direction, point, true, maxIterations);
}

double FitLineRobustA(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                      bool keepWeights, int maxIterations, bool startFromGiven)
{
    return ScaleReweightedFit(n, points, weights, direction, point, keepWeights, maxIterations, startFromGiven,
                              RobustWeightA);
}

double FitLineRobustB(int n, const DEVORU2* points, double* weights, DEVORU2& direction, DEVORU2& point,
                      bool keepWeights, int maxIterations, bool startFromGiven)
{
    return ScaleReweightedFit(n, points, weights, direction, point, keepWeights, maxIterations, startFromGiven,
                              RobustWeightB);
}

bool FitLineBestOfTwo(int n, const DEVORU2* points, DEVORU2& direction, DEVORU2& point)
{
    if (n < 2 || !points)
        return false;
    std::vector<double> weights(static_cast<size_t>(n));
    DEVORU2 ua, ca, ub, cb;
    const double a = FitLineRobustA(n, points, weights.data(), ua, ca, false, BEST_OF_TWO_REFITS, false);
    const double b = FitLineRobustB(n, points, weights.data(), ub, cb, false, BEST_OF_TWO_REFITS, false);
    if (a < 0 || b < 0)
        return false;
    if (a < b) {
        ub = ua;
        cb = ca;
    } else {
        ua = ub;
        ca = cb;
    }
    const double a2 = FitLineRobustA(n, points, weights.data(), ua, ca, false, BEST_OF_TWO_REFITS, true);
    const double b2 = FitLineRobustB(n, points, weights.data(), ub, cb, false, BEST_OF_TWO_REFITS, true);
    if (a2 < 0 || b2 < 0)
        return false;
    direction = a2 < b2 ? ua : ub;
    point = a2 < b2 ? ca : cb;
    return true;
}

bool FitLineHomogeneous(int n, const double* xs, const double* ys, const double* ws, double* weights, double& A,
                        double& B, bool bestOfTwo)
{
    if (n < 3 || !xs || !ys || !ws)
        return false;
    std::vector<DEVORU2> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (ws[i] == 0)
            return false;
        points[static_cast<size_t>(i)] = DEVORU2(xs[i] / ws[i], ys[i] / ws[i]);
    }
    DEVORU2 u, c;
    const bool fitted = bestOfTwo ? FitLineBestOfTwo(n, points.data(), u, c)
                                  : weights ? ReweightedLineFit(n, points.data(), weights, u, c)
                                            : ReweightedLineFit(n, points.data(), u, c);
    if (!fitted)
        return false;
    const double offset = c.y * u.x - c.x * u.y;
    // A line through the origin has no form A x + B y = 1.
    if (std::fabs(offset) <= 1e-6)
        return false;
    A = -u.y / offset;
    B = u.x / offset;
    return true;
}

LINE2 NormalLineOf(const DEVORU2& direction, const DEVORU2& point)
{
    DEVORU2 u = direction;
    u.setLength(1);
    LINE2 line(DEVORU2(-u.y, u.x), u.y * point.x - u.x * point.y);
    if (line.c < 0)
        line = LINE2(DEVORU2(-line.normal.x, -line.normal.y), -line.c);
    return line;
}

bool FitNormalLine(int n, const DEVORU2* points, LINE2& line)
{
    DEVORU2 u, c;
    if (!points || !LineFitLS(n, points, u, c))
        return false;
    line = NormalLineOf(u, c);
    return true;
}

bool FitNormalLineTukeyWeighted(int n, const DEVORU2* points, LINE2& line, double* weights)
{
    DEVORU2 u, c;
    if (TukeyLineScale(n, points, weights, u, c, true, NORMAL_TUKEY_REFITS) < 0)
        return false;
    line = NormalLineOf(u, c);
    return true;
}

bool FitNormalLineTukey(int n, const DEVORU2* points, LINE2& line)
{
    if (n < 2)
        return false;
    std::vector<double> weights(static_cast<size_t>(n), 1.0);
    return FitNormalLineTukeyWeighted(n, points, line, weights.data());
}

bool FitNormalLineTukeyOnCopy(int n, const DEVORU2* points, const double* weights, LINE2& line)
{
    DEVORU2 u, c;
    if (FitLineTukeyOnCopy(n, points, weights, u, c, NORMAL_TUKEY_REFITS) < 0)
        return false;
    line = NormalLineOf(u, c);
    return true;
}

bool FitNormalLineBestOfTwo(int n, const DEVORU2* points, LINE2& line)
{
    DEVORU2 u, c;
    if (!FitLineBestOfTwo(n, points, u, c))
        return false;
    line = NormalLineOf(u, c);
    return true;
}

bool FitNormalLineByKind(int n, const DEVORU2* points, LINE2& line, int kind)
{
    switch (kind) {
    case 0:
        return FitNormalLine(n, points, line);
    case 1:
        return FitNormalLineTukey(n, points, line);
    case 2:
        return FitNormalLineBestOfTwo(n, points, line);
    default:
        return false;
    }
}

void ShiftNormalLineToSupport(int n, const DEVORU2* points, LINE2& line)
{
    if (n <= 0 || !points)
        return;
    double least = 0;
    for (int i = 0; i < n; ++i)
        least = std::fmin(least, LineValue(line, points[i]));
    line.c -= least;
}

double MaxNormalLineDistanceSq(int n, const DEVORU2* points, const LINE2& line)
{
    double largest = 0;
    for (int i = 0; points && i < n; ++i) {
        const double v = LineValue(line, points[i]);
        largest = std::fmax(largest, v * v);
    }
    return largest;
}

double MedianAbsLineResidual(int n, const DEVORU2* points, const LINE2& line)
{
    if (n <= 0 || !points)
        return 0;
    std::vector<double> r(static_cast<size_t>(n), 0.0);
    for (int i = 1; i < n; ++i)
        r[static_cast<size_t>(i)] = std::fabs(LineValue(line, points[i]));
    return LowerMedian(n, r.data());
}

bool FitPlaneToSegments(int n, const SEGMENT3* segments, DEVORU& normal, DEVORU& point)
{
    if (n <= 1 || !segments)
        return false;
    DEVORU m(0, 0, 0);
    for (int i = 0; i < n; ++i)
        m = m + (segments[i].start + segments[i].end) * 0.5;
    m = m / n;
    double s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        const DEVORU a = segments[i].start - m, b = segments[i].end - m;
        const double av[3] = {a.x, a.y, a.z}, bv[3] = {b.x, b.y, b.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                s[r][c] += 2 * av[r] * av[c] + av[r] * bv[c] + bv[r] * av[c] + 2 * bv[r] * bv[c];
    }
    const PRINCIPAL_AXES axes = PrincipalAxesFromMoments(s[0][0], s[0][1], s[0][2], s[1][1], s[1][2], s[2][2], m);
    normal = axes.axes[0];
    point = m;
    return true;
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
