#include "Geometry/numeric/fits/TwoUnknowns.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/numeric/MatrixN.h"

#include <vector>

POINT2_RESULT SolveTwoUnknownsL2(const DEVORU* equations, int n)
{
    POINT2_RESULT result{DEVORU2(0, 0), 0};
    if (n <= 1 || !equations)
        return result;
    MATRIX_N matrix(static_cast<unsigned>(n), 2);
    std::vector<double> rhs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        matrix.rows[i][0] = equations[i].x;
        matrix.rows[i][1] = equations[i].y;
        rhs[static_cast<size_t>(i)] = -equations[i].z;
    }
    double x[2];
    if (!SolveLeastSquares(matrix, rhs.data(), n, x, 2))
        return result;
    result.point = DEVORU2(x[0], x[1]);
    result.valid = 1;
    return result;
}
