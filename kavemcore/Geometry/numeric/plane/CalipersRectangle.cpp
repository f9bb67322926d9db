#include "Geometry/numeric/plane/CalipersRectangle.h"

#include "Geometry/base/Hulls.h"

#include <algorithm>
#include <cmath>

namespace {

DEVORU2 unitDirection(const DEVORU2& from, const DEVORU2& to)
{
    DEVORU2 d = to - from;
    d.setLength(1);
    return d;
}

bool zeroEdge(const DEVORU2& from, const DEVORU2& to) { return to.x - from.x == 0 && to.y - from.y == 0; }

// The next index round the polygon.
int next(int i, int n) { return i + 1 == n ? 0 : i + 1; }

void onePoint(const DEVORU2& p, DEVORU2& u, DEVORU2& v, double& lowU, double& highU, double& lowV, double& highV)
{
    u = DEVORU2(1, 0);
    v = DEVORU2(0, 1);
    lowU = highU = p.x;
    lowV = highV = p.y;
}

void twoPoints(const DEVORU2& p0, const DEVORU2& p1, DEVORU2& u, DEVORU2& v, double& lowU, double& highU,
               double& lowV, double& highV)
{
    if (zeroEdge(p0, p1)) {
        onePoint(p0, u, v, lowU, highU, lowV, highV);
        return;
    }
    u = unitDirection(p0, p1);
    v = DEVORU2(-u.y, u.x);
    lowU = u | p0;
    highU = u | p1;
    lowV = highV = v | p0;
}

}  // namespace

void CalipersEnclosingRectangle2D(const DEVORU2* p, int n, const RECTANGLE_COST& cost, DEVORU2& u, DEVORU2& v,
                                  double& lowU, double& highU, double& lowV, double& highV)
{
    if (n <= 0 || !p) {
        onePoint(DEVORU2(0, 0), u, v, lowU, highU, lowV, highV);
        return;
    }
    if (n == 1) {
        onePoint(p[0], u, v, lowU, highU, lowV, highV);
        return;
    }
    while (n >= 3 && zeroEdge(p[n - 1], p[0])) {
        if (n < 4) {
            n = 2;
            break;
        }
        --n;
    }
    if (n == 2) {
        twoPoints(p[0], p[1], u, v, lowU, highU, lowV, highV);
        return;
    }

    // The closing edge, p[n-1] to p[0], with calipers from a full pass.
    DEVORU2 du = unitDirection(p[n - 1], p[0]);
    DEVORU2 dv(-du.y, du.x);
    int minU = 0, maxU = 0, maxV = 0;
    for (int i = 1; i < n; ++i) {
        if ((du | p[i]) < (du | p[minU]))
            minU = i;
        if ((du | p[i]) > (du | p[maxU]))
            maxU = i;
        if ((dv | p[i]) > (dv | p[maxV]))
            maxV = i;
    }
    // The rectangle on the edge whose unit direction is du and whose end
    // point is `end`, taken when its cost is below the best so far.
    double best = 0;
    bool first = true;
    const auto tryEdge = [&](const DEVORU2& du, const DEVORU2& dv, const DEVORU2& end) {
        const double base = dv | end;
        const double c = cost.cost((du | p[maxU]) - (du | p[minU]), (dv | p[maxV]) - base);
        if (first || c < best) {
            first = false;
            best = c;
            u = du;
            v = dv;
            lowU = du | p[minU];
            highU = du | p[maxU];
            lowV = base;
            highV = dv | p[maxV];
        }
    };
    tryEdge(du, dv, p[0]);

    for (int m = 1; m < n; ++m) {
        if (zeroEdge(p[m - 1], p[m]))
            continue;
        du = unitDirection(p[m - 1], p[m]);
        dv = DEVORU2(-du.y, du.x);
        while ((du | p[next(minU, n)]) < (du | p[minU]))
            minU = next(minU, n);
        while ((du | p[next(maxU, n)]) > (du | p[maxU]))
            maxU = next(maxU, n);
        while ((dv | p[next(maxV, n)]) > (dv | p[maxV]))
            maxV = next(maxV, n);
        tryEdge(du, dv, p[m]);
    }
}

RECT2 EnclosingRectangle2D(const DEVORU2* points, int count, const RECTANGLE_COST& cost)
{
    RECT2 rect;
    if (count <= 0 || !points)
        return rect;
    DEVORU2 u, v;
    double lowU, highU, lowV, highV;
    CalipersEnclosingRectangle2D(points, count, cost, u, v, lowU, highU, lowV, highV);
    rect.halfWidth = (highU - lowU) / 2;
    rect.halfHeight = (highV - lowV) / 2;
    DEVORU2 axis;
    axis.setAngle(std::atan2(u.y, u.x), false);
    rect.cosine = axis.x;
    rect.sine = axis.y;
    rect.centre = u * ((lowU + highU) / 2) + v * ((lowV + highV) / 2);
    rect.valid = 1;
    return rect;
}

RECT2 MinAreaRectangle2D(const DEVORU2* points, int count)
{
    return EnclosingRectangle2D(points, count, RectangleAreaCost());
}

RECT2 MinPerimeterRectangle2D(const DEVORU2* points, int count)
{
    return EnclosingRectangle2D(points, count, RectanglePerimeterCost());
}

namespace {

// The core on a hull, turned counter-clockwise first when it runs the other
// way (the calipers need the inside on the left of each edge).
RECT2 rectangleOfHull(DEVORU2* hull, int n, const RECTANGLE_COST& cost)
{
    if (PolygonArea2D(hull, n) < 0)
        std::reverse(hull, hull + n);
    return EnclosingRectangle2D(hull, n, cost);
}

RECT2 rectangleOfPoints(const DEVORU2* points, int count, const RECTANGLE_COST& cost)
{
    if (count <= 0 || !points)
        return RECT2();
    DEVORU2_ARRAY hull;
    const int n = SimplePolygonHull(points, count, hull);
    return rectangleOfHull(hull.data, n, cost);
}

RECT2 rectangleOfPointSet(const DEVORU2* points, int count, const RECTANGLE_COST& cost)
{
    if (count <= 0 || !points)
        return RECT2();
    DEVORU2_BUFFER hull;
    ConvexHull2D(points, count, hull);
    return rectangleOfHull(hull.data, static_cast<int>(hull.count), cost);
}

}  // namespace

RECT2 MinAreaRectangleOfPoints2D(const DEVORU2* points, int count)
{
    return rectangleOfPoints(points, count, RectangleAreaCost());
}

RECT2 MinPerimeterRectangleOfPoints2D(const DEVORU2* points, int count)
{
    return rectangleOfPoints(points, count, RectanglePerimeterCost());
}

RECT2 MinAreaRectangleOfPointSet2D(const DEVORU2* points, int count)
{
    return rectangleOfPointSet(points, count, RectangleAreaCost());
}

RECT2 MinPerimeterRectangleOfPointSet2D(const DEVORU2* points, int count)
{
    return rectangleOfPointSet(points, count, RectanglePerimeterCost());
}
