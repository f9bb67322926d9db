/*
 * Finds the coefficients of cosine and sine terms, which enter linearly once the angles are known,
 * so each fit is one direct linear solve. The unweighted fits sum normal equations and eliminate
 * in place, while the weighted one passes its rows to SolveLeastSquares. Outputs are written only
 * after the solve has succeeded.
 */
#include "Geometry/numeric/fits/Sinusoid.h"

#include "Geometry/numeric/DenseSolvers.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool FitCosSin(int n, const double* values, const double* angles, double& x, double& y)
{
    // Normal equations a00 X + a01 Y = b0, a10 X + a11 Y = b1.
    double a00 = 0, a01 = 0, a11 = 0, b0 = 0, b1 = 0;
    for (int i = 0; i < n; ++i) {
        const double c = std::cos(angles[i]);
        const double s = std::sin(angles[i]);
        a00 += c * c;
        a01 += s * c;
        a11 += s * s;
        b0 += values[i] * c;
        b1 += values[i] * s;
    }
    const double a10 = a01;

    // Eliminate X by the row with the larger coefficient of it.
    if (std::fabs(a10) > std::fabs(a00)) {
        // Row 1 gives X = b1/a10 - (a11/a10) Y; putting that in row 0 leaves d as the factor of Y.
        const double d = a01 - a00 * (a11 / a10);
        if (d != 0) {
            const double y1 = (b0 - a00 * (b1 / a10)) / d;
            x = b1 / a10 - (a11 / a10) * y1;
            y = y1;
            return true;
        }
    } else if (a00 != 0) {
        // Angles 0 and pi/2 with values 3 and 4 give a00 = a11 = 1 and a10 near 0, so d = 1, Y = 4
        // and X = 3.
        const double d = a11 - a10 * (a01 / a00);
        if (d != 0) {
            const double y1 = (b1 - a10 * (b0 / a00)) / d;
            x = b0 / a00 - (a01 / a00) * y1;
            y = y1;
            return true;
        }
    }
    return false;
}

bool FitCosSinWeighted(int n, const double* values, const double* angles, const double* weights, double& x, double& y)
{
    if (n < 2)
        return false;
    MATRIX_N matrix(static_cast<unsigned>(n), 2);
    DOUBLE_BUFFER right(0, static_cast<uint32_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        // The weight scales the whole equation, so the squared residual carries its square: weight
        // 2 counts like four samples of weight 1.
        matrix.rows[i][0] = std::cos(angles[i]) * weights[i];
        matrix.rows[i][1] = std::sin(angles[i]) * weights[i];
        right.data[i] = values[i] * weights[i];
    }
    double solution[2];
    if (!SolveLeastSquares(matrix, right.data, n, solution, 2))
        return false;
    x = solution[0];
    y = solution[1];
    return true;
}

bool FitSinusoid(double& amplitude, double& phase, double& offset, const double* x, const double* y, int n)
{
    // Unknowns B, A, C of the terms cos x, sin x, 1.
    double m[3][4] = {};
    for (int i = 0; i < n; ++i) {
        const double t[3] = {std::cos(x[i]), std::sin(x[i]), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += t[r] * t[c];
            m[r][3] += t[r] * y[i];
        }
    }
    double scale = 0;
    for (const auto& row : m)
        for (int c = 0; c < 3; ++c)
            scale = std::max(scale, std::fabs(row[c]));
    if (scale == 0)
        return false;
    for (int k = 0; k < 3; ++k) {
        int pivot = k;
        for (int r = k + 1; r < 3; ++r)
            if (std::fabs(m[r][k]) > std::fabs(m[pivot][k]))
                pivot = r;
        // The limit is relative to the largest coefficient, so round-off left by dependent
        // columns, as from one or two samples, counts as singular.
        if (std::fabs(m[pivot][k]) <= 1e-12 * scale)
            return false;
        for (int c = 0; c < 4; ++c)
            std::swap(m[k][c], m[pivot][c]);
        for (int r = k + 1; r < 3; ++r) {
            const double f = m[r][k] / m[k][k];
            for (int c = k; c < 4; ++c)
                m[r][c] -= f * m[k][c];
        }
    }
    double u[3];
    for (int k = 2; k >= 0; --k) {
        double s = m[k][3];
        for (int c = k + 1; c < 3; ++c)
            s -= m[k][c] * u[c];
        u[k] = s / m[k][k];
    }
    // u[1] is amplitude cos(phase) and u[0] is amplitude sin(phase), so u = (1, 0, 0) gives
    // amplitude 1 and phase pi/2.
    amplitude = std::sqrt(u[1] * u[1] + u[0] * u[0]);
    phase = std::atan2(u[0], u[1]);
    offset = u[2];
    return true;
}
