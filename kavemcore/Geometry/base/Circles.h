#pragma once
// Circles and ellipses in the plane: circles through three points, circles
// through points touching lines from their inside, the circle touching
// three lines, the nearest point of an ellipse, and sample polygons.
//
// Lines are LINE2 values, normally with unit normals; the inside of a line
// is where its value normal | p + c is negative.

#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

struct CIRCLE2 {
    double radius;
    DEVORU2 centre;
    int valid;

    // The circle through three points; valid 0 and all zero when they are
    // collinear.
    CIRCLE2& setThrough(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c);
};

// No circle: all zero, valid 0.
inline CIRCLE2 InvalidCircle2() { return CIRCLE2{0, DEVORU2(0, 0), 0}; }

// False, writing nothing, when the three points are collinear (exactly);
// else true, the centre and the squared radius.
bool Circumcircle2D(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c, DEVORU2& centre, double& squaredRadius);

// The circles through a and b that touch the line from its inside: their
// number (0, 1 or 2), written to the first entries of centres and radii.
int CirclesThroughTwoPointsTouchingLine(const DEVORU2& a, const DEVORU2& b, const LINE2& line, DEVORU2 centres[2],
                                        double radii[2]);

// The circles through p that touch both lines from their inside: their
// number (0, 1 or 2), the smaller radius first.
int CirclesThroughPointTouchingLines(const DEVORU2& p, const LINE2& line1, const LINE2& line2, DEVORU2 centres[2],
                                     double radii[2]);

// The point at which three lines take equal values, from the 2 x 2 system
// of the differences of a and b to reference; false, writing nothing, when
// its determinant is exactly zero.
bool EqualValuePoint2D(const LINE2& reference, const LINE2& a, const LINE2& b, DEVORU2& point);

// The circle touching three lines: true when the point at which the three
// line values are equal exists and that value is not positive; the radius
// is minus that value. Writes nothing on false.
bool CircleTouchingThreeLines(const LINE2& line1, const LINE2& line2, const LINE2& line3, DEVORU2& centre,
                              double& radius);
// The same as a record; all zero with valid 0 on failure.
CIRCLE2 CircleTouchingThreeLinesRecord(const LINE2& line1, const LINE2& line2, const LINE2& line3);

// The nearest point of the ellipse x^2/a^2 + y^2/b^2 = 1 to p and the signed
// distance (negative inside). False, writing nothing, unless both semi-axes
// are > 0 and p is finite.
bool NearestPointOnEllipse(double a, double b, const DEVORU2& p, double& distance, DEVORU2& nearest);

// Fills points i = 0 .. n-1 with r (cos 2 pi i/n, sin 2 pi i/n); the view
// becomes (points, n).
void RegularPolygon2D(DEVORU2_ARRAY_REF& view, DEVORU2* points, int n, double r);
// The same with (a cos 2 pi i/n, b sin 2 pi i/n).
void EllipsePolygon2D(DEVORU2_ARRAY_REF& view, DEVORU2* points, int n, double a, double b);
