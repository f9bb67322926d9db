#pragma once
// Shapes placed by a plane similarity over the four-parameter polytope:
// the largest similar copy of a convex shape (known by its support points)
// inside a convex polygon, with its ellipse and polygon front ends, and the
// smallest ellipse of a given axis ratio round plane points. Each round
// takes the polytope vertex of largest scale and cuts it away by the
// tangent half-space of the worst constraint.

#include "Geometry/numeric/plane/EnclosingEllipse2D.h"

// A convex plane shape known by its support points.
class SUPPORT_SHAPE2 {
public:
    // Writes the shape's point farthest in the direction.
    virtual void supportPoint(DEVORU2& point, const DEVORU2& direction) const = 0;
    // 0 or 1: no symmetry assumed; 2 or more: symmetric under a half turn.
    virtual int kind() const = 0;

protected:
    ~SUPPORT_SHAPE2() = default;
};

// The ellipse of semi-axis a along x and b along y.
class EllipseSupportShape : public SUPPORT_SHAPE2 {
public:
    double a, b;
    EllipseSupportShape(double a_, double b_) : a(a_), b(b_) {}
    void supportPoint(DEVORU2& point, const DEVORU2& direction) const override;
    int kind() const override { return 2; }
};

// A convex polygon: the first vertex of largest dot product.
class PolygonSupportShape : public SUPPORT_SHAPE2 {
public:
    const DEVORU2* data;
    int count;
    PolygonSupportShape(const DEVORU2* d, int n) : data(d), count(n) {}
    void supportPoint(DEVORU2& point, const DEVORU2& direction) const override;
    int kind() const override { return 1; }
};

// f after g, and the inverse of a similarity with a non-zero scale.
PLANE_SIMILARITY SimilarityAfter2D(const PLANE_SIMILARITY& f, const PLANE_SIMILARITY& g);
PLANE_SIMILARITY SimilarityInverse2D(const PLANE_SIMILARITY& f);

// The similarity of largest scale mapping the shape into the convex
// counter-clockwise polygon, in the caller's coordinates (at most 1000
// rounds; a copy fits when no edge line is exceeded by 1e-7 in the
// normalised frame).
bool FitSimilarCopyInPolygon2D(const SUPPORT_SHAPE2& shape, const DEVORU2* polygon, int n, PLANE_SIMILARITY& similarity);

// The largest ellipse of semi-axis ratio in [1e-6, 0.99] in the polygon:
// first semi-axis ratio x scale along the axis, second the scale.
ELLIPSE2_RESULT LargestInscribedEllipseOfRatio2D(double ratio, const DEVORU2* polygon, int n);

// The similarity mapping the shape polygon onto its largest copy inside
// the polygon.
PLANE_SIMILARITY LargestSimilarPolygonInPolygon2D(const DEVORU2* shape, int m, const DEVORU2* polygon, int n);

// The smallest ellipse of semi-axis ratio in [1e-6, 0.99] (first semi-axis
// ratio times the second) containing the points; the default result when
// the ratio is refused, the points span no box or the search fails.
ELLIPSE2_RESULT MinEnclosingEllipseOfRatio2D(double ratio, const DEVORU2* points, int n);
