#include "Geometry/DistortionMaps.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

int32_t TruncateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void MapPixelsThrough(DISTORTION_MAP& map, int count, int32_t* points)
{
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        map.map(points[2 * i], points[2 * i + 1], &x, &y);
        points[2 * i] = TruncateToInt(x);
        points[2 * i + 1] = TruncateToInt(y);
    }
}

void MapPointsThrough(DISTORTION_MAP& map, int count, DEVORU2* points)
{
    for (int i = 0; i < count; ++i)
        map.map(points[i].x, points[i].y, &points[i].x, &points[i].y);
}

}  // namespace

// ---- NORMAL_SYSTEM -----------------------------------------------------------

NORMAL_SYSTEM::NORMAL_SYSTEM(int size)
    : n(size > 0 ? size : 0),
      rows(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0)),
      rhs(static_cast<size_t>(n), 0.0)
{
}

void NORMAL_SYSTEM::clear()
{
    for (auto& row : rows)
        std::fill(row.begin(), row.end(), 0.0);
    std::fill(rhs.begin(), rhs.end(), 0.0);
}

bool NORMAL_SYSTEM::solve(double* x)
{
    std::vector<char> rowChosen(static_cast<size_t>(n), 0), columnChosen(static_cast<size_t>(n), 0);
    std::vector<int> pivotColumn(static_cast<size_t>(n), -1);
    for (int step = 0; step < n; ++step) {
        int bestRow = -1, bestColumn = -1;
        double bestRatio = 0.0;
        for (int r = 0; r < n; ++r) {
            if (rowChosen[r])
                continue;
            double largest = 0.0, sum = 0.0;
            int column = -1;
            for (int c = 0; c < n; ++c) {
                if (columnChosen[c])
                    continue;
                const double sq = rows[r][c] * rows[r][c];
                sum += sq;
                if (column < 0 || sq > largest) {
                    largest = sq;
                    column = c;
                }
            }
            if (sum == 0.0)
                return false;
            const double ratio = largest / sum;
            if (ratio > bestRatio) {
                bestRatio = ratio;
                bestRow = r;
                bestColumn = column;
            }
        }
        if (bestRow < 0 || bestRatio == 0.0)
            return false;
        rowChosen[bestRow] = 1;
        columnChosen[bestColumn] = 1;
        pivotColumn[bestRow] = bestColumn;
        std::vector<double>& p = rows[bestRow];
        const double pivot = p[bestColumn];
        if (pivot != 1.0) {
            for (double& v : p)
                v /= pivot;
            rhs[bestRow] /= pivot;
            p[bestColumn] = 1.0;
        }
        for (int r = 0; r < n; ++r) {
            if (r == bestRow || rows[r][bestColumn] == 0.0)
                continue;
            const double f = rows[r][bestColumn];
            for (int c = 0; c < n; ++c)
                rows[r][c] -= f * p[c];
            rhs[r] -= f * rhs[bestRow];
            rows[r][bestColumn] = 0.0;
        }
    }
    for (int r = 0; r < n; ++r)
        x[pivotColumn[r]] = rhs[r];
    return true;
}

bool NORMAL_SYSTEM::solveByProjection(double* x)
{
    const size_t w = static_cast<size_t>(n) + 1;
    std::vector<std::vector<double>> aug(static_cast<size_t>(n), std::vector<double>(w));
    for (int r = 0; r < n; ++r) {
        std::copy(rows[r].begin(), rows[r].end(), aug[r].begin());
        aug[r][n] = rhs[r];
    }
    std::vector<double> v(w, 0.0);
    v[n] = 1.0;
    auto removeFrom = [&](const std::vector<double>& row, double norm2, std::vector<double>& target) {
        double dot = 0.0;
        for (size_t j = 0; j < w; ++j)
            dot += row[j] * target[j];
        const double f = dot / norm2;
        for (size_t j = 0; j < w; ++j)
            target[j] -= f * row[j];
    };
    for (int r = 0; r < n; ++r) {
        double norm2 = 0.0;
        for (double a : aug[r])
            norm2 += a * a;
        if (norm2 == 0.0)
            continue;
        for (int later = r + 1; later < n; ++later)
            removeFrom(aug[r], norm2, aug[later]);
        removeFrom(aug[r], norm2, v);
    }
    if (v[n] == 0.0)
        return false;
    for (int j = 0; j < n; ++j)
        x[j] = -v[j] / v[n];
    return true;
}

// ---- Polynomial maps ----------------------------------------------------------

POLYNOMIAL_MAP::POLYNOMIAL_MAP(int m, int kind, int xTerm, int yTerm) : m_(m), kind_(kind)
{
    for (auto& set : sets_)
        set.assign(static_cast<size_t>(m), 0.0);
    sets_[0][xTerm] = sets_[2][xTerm] = 1.0;
    sets_[1][yTerm] = sets_[3][yTerm] = 1.0;
}

void POLYNOMIAL_MAP::fit(int n, const DEVORU2* a, const DEVORU2* b)
{
    if (n <= 0 || !a || !b)
        return;
    fitSet(0, n, a, b, false);
    fitSet(1, n, a, b, true);
    fitSet(2, n, b, a, false);
    fitSet(3, n, b, a, true);
}

void POLYNOMIAL_MAP::fitSet(int set, int n, const DEVORU2* from, const DEVORU2* to, bool yTarget)
{
    NORMAL_SYSTEM system(m_);
    std::vector<double> t(static_cast<size_t>(m_));
    for (int i = 0; i < n; ++i) {
        terms(from[i].x, from[i].y, t.data());
        const double target = yTarget ? to[i].y : to[i].x;
        for (int r = 0; r < m_; ++r) {
            for (int c = 0; c < m_; ++c)
                system.rows[r][c] += t[r] * t[c];
            system.rhs[r] += t[r] * target;
        }
    }
    std::vector<double> solution(static_cast<size_t>(m_), 0.0);
    if (system.solve(solution.data()))
        sets_[set] = solution;
}

void POLYNOMIAL_MAP::evaluate(int first, double x, double y, double* outX, double* outY) const
{
    double t[16];
    terms(x, y, t);
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i < m_; ++i) {
        sx += sets_[first][i] * t[i];
        sy += sets_[first + 1][i] * t[i];
    }
    *outX = sx;
    *outY = sy;
}

void POLYNOMIAL_MAP::mapPoints(int count, DEVORU2* points)
{
    MapPointsThrough(*this, count, points);
}

void POLYNOMIAL_MAP::mapPixels(int count, int32_t* points)
{
    MapPixelsThrough(*this, count, points);
}

void POLYNOMIAL_MAP::map(double x, double y, double* outX, double* outY)
{
    evaluate(0, x, y, outX, outY);
}

void POLYNOMIAL_MAP::unmap(double x, double y, double* outX, double* outY)
{
    evaluate(2, x, y, outX, outY);
}

void POLYNOMIAL_MAP::getParameters(double* record)
{
    record[0] = kind_;
    for (int i = 0; i < m_; ++i)
        for (int s = 0; s < 4; ++s)
            record[1 + 4 * i + s] = sets_[s][i];
}

bool POLYNOMIAL_MAP::setParameters(const double* record)
{
    if (!record || record[0] != static_cast<double>(kind_))
        return false;
    for (int i = 0; i < m_; ++i)
        for (int s = 0; s < 4; ++s)
            sets_[s][i] = record[1 + 4 * i + s];
    return true;
}

int POLYNOMIAL_MAP::parameterSize()
{
    return static_cast<int>(sizeof(double)) * (1 + 4 * m_);
}

BIQUADRATIC_MAP::BIQUADRATIC_MAP() : POLYNOMIAL_MAP(9, DISTORTION_BIQUADRATIC, 3, 1) {}

BIQUADRATIC_MAP::BIQUADRATIC_MAP(int n, const DEVORU2* a, const DEVORU2* b) : BIQUADRATIC_MAP()
{
    fit(n, a, b);
}

void BIQUADRATIC_MAP::terms(double x, double y, double* out) const
{
    const double xs[3] = {1.0, x, x * x}, ys[3] = {1.0, y, y * y};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            out[3 * a + b] = xs[a] * ys[b];
}

BICUBIC_MAP::BICUBIC_MAP() : POLYNOMIAL_MAP(16, DISTORTION_BICUBIC, 4, 1) {}

BICUBIC_MAP::BICUBIC_MAP(int n, const DEVORU2* a, const DEVORU2* b) : BICUBIC_MAP()
{
    fit(n, a, b);
}

void BICUBIC_MAP::terms(double x, double y, double* out) const
{
    const double xs[4] = {1.0, x, x * x, x * x * x}, ys[4] = {1.0, y, y * y, y * y * y};
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            out[4 * a + b] = xs[a] * ys[b];
}

CUBIC_MAP::CUBIC_MAP() : POLYNOMIAL_MAP(10, DISTORTION_CUBIC, 4, 1) {}

CUBIC_MAP::CUBIC_MAP(int n, const DEVORU2* a, const DEVORU2* b) : CUBIC_MAP()
{
    fit(n, a, b);
}

void CUBIC_MAP::terms(double x, double y, double* out) const
{
    out[0] = 1.0;
    out[1] = y;
    out[2] = y * y;
    out[3] = y * y * y;
    out[4] = x;
    out[5] = x * y;
    out[6] = x * y * y;
    out[7] = x * x;
    out[8] = x * x * y;
    out[9] = x * x * x;
}

// ---- Radial map ---------------------------------------------------------------

RADIAL_MAP::RADIAL_MAP(int n, const DEVORU2* measured, const DEVORU2* reference, const DEVORU2& centre)
    : cx(centre.x), cy(centre.y)
{
    double numerator = 0.0, denominator = 0.0;
    for (int i = 0; i < n; ++i) {
        const double ox = reference[i].x - cx, oy = reference[i].y - cy;
        const double r2 = ox * ox + oy * oy;
        numerator += r2 * ((measured[i].x - reference[i].x) * ox + (measured[i].y - reference[i].y) * oy);
        denominator += r2 * r2 * r2;
    }
    // Every reference point at the centre (or none) leaves k undefined:
    // the identity.
    const double fitted = denominator > 0.0 ? numerator / denominator : 0.0;
    k = std::isfinite(fitted) ? fitted : 0.0;
}

void RADIAL_MAP::map(double x, double y, double* outX, double* outY)
{
    if (!(k > 0.0)) {
        *outX = x;
        *outY = y;
        return;
    }
    const double dx = x - cx, dy = y - cy;
    const double big = std::sqrt(dx * dx + dy * dy);
    const double l = big / (2.0 * k);
    const double third = 1.0 / (3.0 * k);
    const double s = std::sqrt(third * third * third + l * l);
    const double a = l + s, b = s - l;
    const double r = (a > 0.0 ? std::cbrt(a) : 0.0) - (b > 0.0 ? std::cbrt(b) : 0.0);
    const double f = 1.0 + k * r * r;
    *outX = cx + dx / f;
    *outY = cy + dy / f;
}

void RADIAL_MAP::unmap(double x, double y, double* outX, double* outY)
{
    const double dx = x - cx, dy = y - cy;
    const double f = k * (dx * dx + dy * dy);
    *outX = x + f * dx;
    *outY = y + f * dy;
}

void RADIAL_MAP::mapPoints(int count, DEVORU2* points)
{
    MapPointsThrough(*this, count, points);
}

void RADIAL_MAP::mapPixels(int count, int32_t* points)
{
    if (k > 0.0)
        MapPixelsThrough(*this, count, points);
}

void RADIAL_MAP::getParameters(double* record)
{
    record[0] = DISTORTION_RADIAL;
    record[1] = k;
    record[2] = cx;
    record[3] = cy;
}

bool RADIAL_MAP::setParameters(const double* record)
{
    if (!record || record[0] != static_cast<double>(DISTORTION_RADIAL))
        return false;
    k = record[1];
    cx = record[2];
    cy = record[3];
    return true;
}

int RADIAL_MAP::parameterSize()
{
    return 4 * static_cast<int>(sizeof(double));
}

bool DistortionRecordKind(const double* record, size_t bytes, int& kind)
{
    // Truncation keeps -1 .. 3 exactly for values in (-2, 4).
    if (!record || bytes < sizeof(double) || !std::isfinite(record[0]) || record[0] <= -2.0 || record[0] >= 4.0)
        return false;
    kind = static_cast<int>(record[0]);
    return true;
}

std::unique_ptr<DISTORTION_MAP> MakeDistortionMapOfKind(int kind)
{
    switch (kind) {
    case DISTORTION_BIQUADRATIC:
        return std::make_unique<BIQUADRATIC_MAP>();
    case DISTORTION_RADIAL:
        return std::make_unique<RADIAL_MAP>();
    case DISTORTION_BICUBIC:
        return std::make_unique<BICUBIC_MAP>();
    case DISTORTION_CUBIC:
        return std::make_unique<CUBIC_MAP>();
    default:
        return nullptr;
    }
}
