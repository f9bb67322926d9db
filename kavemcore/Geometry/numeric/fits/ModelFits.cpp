#include "Geometry/numeric/fits/ModelFits.h"

#include "Geometry/base/Eigen.h"
#include "Geometry/base/LinearSystems.h"
#include "Geometry/base/Moments.h"

#include <vector>

bool FitPlaneToPoints(const LIST& points, PLANE& plane)
{
    if (points.listSize < 3)
        return false;
    std::vector<DEVORU> cloud;
    cloud.reserve(points.listSize);
    for (const LIST_ITEM* item = points.fPtr; item; item = item->nextPtr)
        cloud.push_back(static_cast<const POINT3_ITEM*>(item)->point);
    DEVORU mean;
    SECOND_MOMENTS m;
    if (cloud.size() < 3 || !PointCloudMoments(static_cast<int>(cloud.size()), cloud.data(), mean, m))
        return false;
    double a[3][3] = {{m.xx, m.xy, m.xz}, {m.xy, m.yy, m.yz}, {m.xz, m.yz, m.zz}};
    double v[3][3];
    double* aRows[3] = {a[0], a[1], a[2]};
    double* vRows[3] = {v[0], v[1], v[2]};
    double e[3];
    JacobiEigen(3, aRows, e, vRows);
    // The column of the smallest eigenvalue, ties going to the earlier one
    // as the comparisons fall.
    int k;
    if (e[0] > e[1])
        k = e[1] > e[2] ? 2 : 1;
    else
        k = e[0] > e[2] ? 2 : 0;
    const DEVORU normal(v[0][k], v[1][k], v[2][k]);
    plane = PLANE(normal, -(normal | mean));
    return true;
}

bool FitParabola(int n, const DEVORU2* points, DEVORU& out)
{
    double x4 = 0, x3 = 0, x2 = 0, x1 = 0, x2y = 0, xy = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x, xx = x * x;
        x4 += xx * xx;
        x3 += xx * x;
        x2 += xx;
        x1 += x;
        x2y += xx * points[i].y;
        xy += x * points[i].y;
        y += points[i].y;
    }
    const double count = n > 0 ? n : 0;
    const LINEAR_SYSTEM3 system{{{x4, x3, x2, x2y}, {x3, x2, x1, xy}, {x2, x1, count, y}}};
    double a, b, c;
    if (!system.solve(a, b, c))
        return false;
    out = DEVORU(a, b, c);
    return true;
}
