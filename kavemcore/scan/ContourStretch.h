#pragma once
// The stretch of a photo contour beyond a plane's trace: the largest
// excursion of the outline across the trace line, trimmed of its flat ends
// and of dips back to the line.

#include "devoru/Devoru.h"

#include <vector>

class CONTOUR;

// Over the n segments of points (n + 1 points), with f(p) = A x + B y + C
// and the far side f > 0: the excursion of the largest clamped area (x
// clamped into lo ... hi) entered on the near side; false when none, n <= 2
// or the first point lies beyond.
bool largestExcursion(int n, const DEVORU2* points, double lo, double hi, double A, double B, double C, int& first,
                      int& last, DEVORU2& P1, DEVORU2& P2);
// largestExcursion, then its flat ends and dips within t of the line cut
// off; true while a stretch is left (first < last).
bool trimmedExcursion(int n, const DEVORU2* points, double lo, double hi, double A, double B, double C, double t,
                      int& first, int& last, DEVORU2& P1, DEVORU2& P2);

// The contour's points in its view's plane (picture units, y upward).
std::vector<DEVORU2> ContourPlanePoints(const CONTOUR& contour);
// The stretch of the contour's plane points beyond the plane (world
// coordinates) carried into its view; false for a contour of status other
// than 1 or fewer than 9 points. When no excursion is found the stretch is
// the whole contour.
bool contourStretchBeyondPlane(const CONTOUR& contour, const PLANE& plane, std::vector<DEVORU2>& points, int& first,
                               int& last);
