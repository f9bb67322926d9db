/*
 * Solves two to four linear equations by elimination: each size removes one unknown and hands the
 * smaller system down until solve2 finishes it. Results come back upwards, where each level puts
 * the smaller solution into its own pivot row to get the unknown it removed. The symmetric
 * variants supply the lower coefficients from the upper ones and then take the same path.
 */
#include "Geometry/base/LinearSystems.h"

#include <cmath>

namespace {

// The row with the larger coefficient of x0 leads. For x0 + x1 = 3 and 2 x0 - x1 = 0 that is the
// second: r = -0.5, d = 1.5, y = 0, so x1 = 2 and x0 = 1.
bool solve2(double a00, double a01, double b0, double a10, double a11, double b1, double& x0, double& x1)
{
    if (std::fabs(a10) > std::fabs(a00)) {
        const double r = a11 / a10;
        const double d = a01 - a00 * r;
        if (d == 0)
            return false;
        const double y = b1 / a10;
        x1 = (b0 - a00 * y) / d;
        x0 = y - r * x1;
        return true;
    }
    // Here |a10| <= |a00|, so a zero a00 means that x0 has no coefficient in either row.
    if (a00 == 0)
        return false;
    const double r = a01 / a00;
    const double d = a11 - a10 * r;
    if (d == 0)
        return false;
    const double y = b0 / a00;
    x1 = (b1 - a10 * y) / d;
    x0 = y - r * x1;
    return true;
}

}  // namespace

bool LINEAR_SYSTEM2::solve(double& x0, double& x1) const
{
    return solve2(a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2], x0, x1);
}

bool LINEAR_SYSTEM2::solveSymmetric(double& x0, double& x1) const
{
    return solve2(a[0][0], a[0][1], a[0][2], a[0][1], a[1][1], a[1][2], x0, x1);
}

bool LINEAR_SYSTEM3::solve(double& x0, double& x1, double& x2) const
{
    const double c0 = std::fabs(a[0][2]), c1 = std::fabs(a[1][2]), c2 = std::fabs(a[2][2]);
    int pivot;
    if (c2 >= c1 && c2 >= c0) {
        if (a[2][2] == 0)
            return false;
        pivot = 2;
    } else {
        // Reached only when c2 is not the largest, so the chosen coefficient is nonzero and can
        // divide.
        pivot = c1 < c0 ? 0 : 1;
    }
    const double* p = a[pivot];
    LINEAR_SYSTEM2 reduced;
    for (int i = 0, k = 0; i < 3; ++i) {
        if (i == pivot)
            continue;
        const double f = a[i][2] / p[2];
        reduced.a[k][0] = a[i][0] - p[0] * f;
        reduced.a[k][1] = a[i][1] - p[1] * f;
        reduced.a[k][2] = a[i][3] - p[3] * f;
        ++k;
    }
    double y0, y1;
    if (!reduced.solve(y0, y1))
        return false;
    x0 = y0;
    x1 = y1;
    x2 = p[3] / p[2] - (p[0] / p[2]) * y0 - (p[1] / p[2]) * y1;
    return true;
}

void LINEAR_SYSTEM3::solveSymmetric(double& x0, double& x1, double& x2) const
{
    // The mirrored coefficients go into a copy. If the solve fails, x0, x1 and x2 keep their old
    // values.
    LINEAR_SYSTEM3 full = *this;
    full.a[1][0] = a[0][1];
    full.a[2][0] = a[0][2];
    full.a[2][1] = a[1][2];
    full.solve(x0, x1, x2);
}

bool LINEAR_SYSTEM4::solve(double& x0, double& x1, double& x2, double& x3) const
{
    const double c0 = std::fabs(a[0][3]), c1 = std::fabs(a[1][3]), c2 = std::fabs(a[2][3]),
                 c3 = std::fabs(a[3][3]);
    int pivot;
    if (c3 >= c2 && c3 >= c1 && c3 >= c0) {
        if (a[3][3] == 0)
            return false;
        pivot = 3;
    } else if (c2 >= c1 && c2 >= c0) {
        pivot = 2;
    } else {
        pivot = c1 >= c0 ? 1 : 0;
    }
    const double* p = a[pivot];
    LINEAR_SYSTEM3 reduced;
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i == pivot)
            continue;
        // Subtracting f times the pivot row cancels x3 in row i.
        const double f = a[i][3] / p[3];
        for (int j = 0; j < 3; ++j)
            reduced.a[k][j] = a[i][j] - p[j] * f;
        reduced.a[k][3] = a[i][4] - p[4] * f;
        ++k;
    }
    double y0, y1, y2;
    if (!reduced.solve(y0, y1, y2))
        return false;
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = p[4] / p[3] - (p[0] / p[3]) * y0 - (p[1] / p[3]) * y1 - (p[2] / p[3]) * y2;
    return true;
}
