#pragma once
// Plain double-precision helpers of the cut builders: determinants, planes
// through points and tilted through a girdle segment, plan-view lines and
// their crossings, three-plane intersections, sign and convexity tests
// and angle measures. A plane is A x + B y + C z + D = 0 with an
// unnormalised normal, a plan line a x + b y + c = 0. Magnitudes below
// 1e-10 count as zero.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

namespace facet {

constexpr double kZero = 1e-10;

struct Plane {
    double A = 0, B = 0, C = 0, D = 0;
    double at(const DEVORU& p) const { return A * p.x + B * p.y + C * p.z + D; }
};

struct PlanLine {
    double a = 0, b = 0, c = 0;
};

KAVEM_API double Det2(double a, double b, double c, double d);
KAVEM_API double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i);
// Where the perpendicular bisector of the plan segment crosses x = 0 (or
// y = 0 for a horizontal one), raised by its plan distance from the
// midpoint times tan(angle).
KAVEM_API void BisectorApex(DEVORU& out, double x1, double y1, double x2, double y2, double angle);
KAVEM_API Plane PlaneThroughPoints(const DEVORU& p, const DEVORU& q, const DEVORU& r);
// The plane through the horizontal segment at height z0 that rises at the
// angle towards BisectorApex.
KAVEM_API Plane TiltedSegmentPlane(double x1, double y1, double x2, double y2, double z0, double angle);
KAVEM_API PlanLine LineThroughPoints2D(double x1, double y1, double x2, double y2);
KAVEM_API PlanLine LineThroughPointAtAngle2D(double x, double y, double angle);
// In 0..pi/2.
KAVEM_API double AngleBetweenLines2D(double a, double b, double c, double d);
// Cramer's rule; parallel lines give a point midway between them on an
// axis.
KAVEM_API void IntersectPlanLines(double& x, double& y, const PlanLine& l1, const PlanLine& l2);
// A unit normal with the origin on the negative side, moved away from the
// origin by the distance.
KAVEM_API void OffsetLine2D(PlanLine& line, double distance);
// False and the zero point when the normals' determinant is (near) zero.
KAVEM_API bool IntersectThreePlanes(DEVORU& out, const Plane& p1, const Plane& p2, const Plane& p3);
KAVEM_API int SignWithTolerance(double x);
// The x and y of a closed loop turn one way (collinear corners ignored).
KAVEM_API bool IsConvexPlanPolygon(const std::vector<DEVORU>& points);
KAVEM_API bool OriginSideTest(const DEVORU& p, const DEVORU& q, const DEVORU& r, const DEVORU& s);
// The distance of P from the line QR.
KAVEM_API double TriangleHeight(const DEVORU& p, const DEVORU& q, const DEVORU& r);
KAVEM_API double DevoruLength3(double x, double y, double z);
// Folded into 0..pi/2; 0 for a zero direction.
KAVEM_API double AngleBetweenDirections(const DEVORU& u, const DEVORU& v);
// The angle between the plane through the points and the horizontal.
KAVEM_API double PlaneTilt(const DEVORU& p, const DEVORU& q, const DEVORU& r);
KAVEM_API Plane PlaneFromNormalAndPoint(const DEVORU& normal, const DEVORU& point);
KAVEM_API void ProjectPointOnPlane(DEVORU& point, const Plane& plane);
// False when the direction does not run along the normal (den < 1e-10).
KAVEM_API bool IntersectLineWithPlane(DEVORU& out, const DEVORU& p, const DEVORU& v, const Plane& plane);

}  // namespace facet
