// Points that fit a set of planes best.
#include "Geometry/numeric/PointsOfPlanes.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/numeric/MatrixN.h"

#include <vector>

POINT_RESULT LeastSquaresPointOfPlanes(const PLANE* planes, int count)
{
    POINT_RESULT result;
    if (!planes || count < 3)
        return result;
    MATRIX_N matrix(static_cast<unsigned>(count), 3);
    std::vector<double> b(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const PLANE& p = planes[i];
        matrix.rows[i][0] = p.normal.x;
        matrix.rows[i][1] = p.normal.y;
        matrix.rows[i][2] = p.normal.z;
        b[static_cast<size_t>(i)] = -p.d;
    }
    double x[3];
    if (SolveLeastSquares(matrix, b.data(), count, x, 3)) {
        result.point = DEVORU(x[0], x[1], x[2]);
        result.valid = true;
    }
    return result;
}
