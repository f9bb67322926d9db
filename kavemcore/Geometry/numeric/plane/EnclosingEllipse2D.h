#pragma once
// The least-area ellipse round plane points by a support-set iteration, with
// the conic tools that the inscribed ellipse of a polygon shares: ellipses
// through three, four and five points, and the dual forms of ellipses
// tangent to lines.

#include "Geometry/numeric/plane/PlaneClipping.h"
#include "Geometry/base/PlaneRecords.h"

// An ellipse and whether there is one. The default has axis (1, 0) and is
// not valid.
struct ELLIPSE2_RESULT {
    ELLIPSE2 ellipse{0, 0, DEVORU2(1, 0), DEVORU2(0, 0)};
    int valid = 0;
};

// The ellipse (p - centre)^T [A B; B C] (p - centre) <= 1. A smaller
// determinant AC - B^2 is a larger ellipse.
struct ELLIPSE_FORM2 {
    double A = 0, B = 0, C = 0;
    DEVORU2 centre{0, 0};
    int valid = 0;

    double determinant() const { return A * C - B * B; }
    // The form's value at p: at most 1 inside.
    double value(const DEVORU2& p) const;
};

// A conic x^T S x = 0 of homogeneous points x, S symmetric stored as
// [[a, b, d], [b, c, e], [d, e, f]]; for plane points x = (p.x, p.y, 1).
struct CONIC3 {
    double a, b, c, d, e, f;

    double determinant() const { return a * (c * f - e * e) - b * (b * f - d * e) + d * (b * e - c * d); }
    // The quadratic part's determinant ac - b^2.
    double quadraticDeterminant() const { return a * c - b * b; }
    CONIC3 combined(double u, const CONIC3& other, double v) const;
};

// The degenerate conic of the symmetric product (u v^T + v u^T) / 2 of two
// homogeneous vectors, scaled to largest coefficient 1.
CONIC3 SymmetricConic3(const double* u, const double* v);

// The conic as an ellipse of points: invalid unless its quadratic part is
// definite, the value at its centre is non-zero and the set is not empty.
ELLIPSE_FORM2 EllipseOfPointConic2D(const CONIC3& conic, const DEVORU2& shift);
// The ellipse whose tangent lines (n, w) satisfy (n, w)^T S (n, w) = 0;
// invalid unless it is a real, bounded, non-degenerate ellipse.
ELLIPSE_FORM2 EllipseOfLineConic2D(const CONIC3& conic);

// The principal axes of the form: angle t = atan2(2B, A - C) / 2, semi-axes
// 1 / sqrt of the form along (cos t, sin t) and its perpendicular. Valid
// when both values are positive; otherwise the two values stand in the
// semi-axis fields, not valid.
ELLIPSE2_RESULT EllipseOfForm2D(const ELLIPSE_FORM2& form);

// A conic through the five rows (each the six products of one homogeneous
// point: x^2, 2xy, y^2, 2xw, 2yw, w^2): the null vector by elimination with
// full pivoting; false when the rows are dependent.
bool ConicThroughFiveRows(const double rows[5][6], CONIC3& conic);

// The ellipse through p, q, r centred at their centroid (the least-area one
// through them); invalid for collinear points.
ELLIPSE_FORM2 SteinerEllipseOfThreePoints2D(const DEVORU2& p, const DEVORU2& q, const DEVORU2& r);
// The least-area ellipse through four points; invalid when they are not in
// convex position. The form passed in is not read (the signature keeps a
// caller's work record).
ELLIPSE_FORM2 EllipseThroughFourPoints2D(const ELLIPSE_FORM2& form, const DEVORU2& a, const DEVORU2& b,
                                         const DEVORU2& c, const DEVORU2& d);
// The conic through five points when it is an ellipse; work is not read.
ELLIPSE_FORM2 EllipseThroughFivePoints2D(double* work, const DEVORU2& a, const DEVORU2& b, const DEVORU2& c,
                                         const DEVORU2& d, const DEVORU2& e);

// The member of the pencil cos t P + sin t Q that makes log of a measure
// extreme on (lo, hi), found as the zero of its slope slope(t) by Brent's
// method; false unless the slope changes sign from the lower to the upper
// end of the interval.
class PENCIL_SLOPE {
public:
    virtual double slope(double t) const = 0;

protected:
    ~PENCIL_SLOPE() = default;
};
bool PencilExtremum(const PENCIL_SLOPE& slope, double lo, double hi, double& t);

// Slope in t of log(measure) along the pencil cos t P + sin t Q for the
// least-area ellipse through four points: 2 det'/det - 3 q'/q, with det the
// conic's cubic determinant and q its quadratic part's determinant, both
// from their coefficients.
class PencilAreaSlopeA : public PENCIL_SLOPE {
public:
    double cubic[4];     // det(P + u Q) = c0 + c1 u + c2 u^2 + c3 u^3
    double quadratic[3]; // q(P + u Q) = q0 + q1 u + q2 u^2
    PencilAreaSlopeA(const CONIC3& p, const CONIC3& q);
    double slope(double t) const override;
};
// For the largest ellipse tangent to four lines: det'/det - 3 r'/r, with r
// the w^2 coefficient (the area squared goes as det / r^3).
class PencilAreaSlopeB : public PENCIL_SLOPE {
public:
    double cubic[4];
    double linear[2];  // r(P + u Q) = r0 + r1 u
    PencilAreaSlopeB(const CONIC3& p, const CONIC3& q);
    double slope(double t) const override;
};

// The least-area ellipse containing the points; valid only when every
// point lies in it (form value at most 1 + 1e-9). n = 1: the point with
// zero semi-axes; n = 2: the segment (second semi-axis 0). Collinear points
// give their segment, and copies of one point zero semi-axes, both not
// valid.
ELLIPSE2_RESULT MinAreaEnclosingEllipse2D(const DEVORU2* points, int n);
