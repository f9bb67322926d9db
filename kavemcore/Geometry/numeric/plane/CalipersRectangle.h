#pragma once
// The smallest enclosing rectangle, in any orientation, of a convex plane
// polygon by rotating calipers, smallest by a cost of its two side lengths.

#include "Geometry/base/PolygonMeasures.h"
#include "devoru/Devoru.h"

// The cost of a rectangle of the given side lengths; smaller is better.
class RECTANGLE_COST {
public:
    virtual double cost(double width, double height) const = 0;

protected:
    RECTANGLE_COST() = default;
    RECTANGLE_COST(const RECTANGLE_COST&) = default;
    RECTANGLE_COST& operator=(const RECTANGLE_COST&) = default;
    ~RECTANGLE_COST() = default;
};

// width x height.
class RectangleAreaCost : public RECTANGLE_COST {
public:
    double cost(double width, double height) const override { return width * height; }
};

// width + height.
class RectanglePerimeterCost : public RECTANGLE_COST {
public:
    double cost(double width, double height) const override { return width + height; }
};

// The core over the vertices of a convex counter-clockwise polygon: one
// side of the best rectangle lies on a polygon edge, whose direction is u;
// v = (-u.y, u.x) points inwards. The extents of the polygon along u and v
// come back in lowU .. highU and lowV .. highV. The closing edge (last
// point to first) is tried first and wins ties, then the earliest edge.
// Closing points that repeat the first are dropped; fewer than three
// distinct points give the one- or two-point rectangle.
void CalipersEnclosingRectangle2D(const DEVORU2* points, int count, const RECTANGLE_COST& cost, DEVORU2& u,
                                  DEVORU2& v, double& lowU, double& highU, double& lowV, double& highV);

// The core's rectangle as a RECT2 (its width along u); no rectangle for an
// empty polygon.
RECT2 EnclosingRectangle2D(const DEVORU2* points, int count, const RECTANGLE_COST& cost);
RECT2 MinAreaRectangle2D(const DEVORU2* points, int count);
RECT2 MinPerimeterRectangle2D(const DEVORU2* points, int count);

// Any points in any order: the first pair takes the hull of a simple
// polygon in its own order (SimplePolygonHull), the second the convex hull
// of an unordered set (ConvexHull2D). A clockwise hull is turned round.
RECT2 MinAreaRectangleOfPoints2D(const DEVORU2* points, int count);
RECT2 MinPerimeterRectangleOfPoints2D(const DEVORU2* points, int count);
RECT2 MinAreaRectangleOfPointSet2D(const DEVORU2* points, int count);
RECT2 MinPerimeterRectangleOfPointSet2D(const DEVORU2* points, int count);
