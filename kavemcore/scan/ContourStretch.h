#pragma once
// A photo contour's points in picture and model-plane coordinates, and the
// stretch of a contour beyond a plane's trace: the largest excursion of the
// outline across the trace line, trimmed of its flat ends and of dips back
// to the line.

#include "devoru/Devoru.h"

class CONTOUR;
class DEVORU2_ARRAY;
class DISTORTION_MAP;

// The contour's points as doubles, refined by its sub-pixel table when that
// is whole (otherwise the whole pixels, with one message), rotated to begin
// at the point of the largest 9 y + x (the earlier of equal ones); start
// gets its stored index. Without points start is not written.
DEVORU2_ARRAY& decodeContourPoints(const CONTOUR& contour, DEVORU2_ARRAY& points, int& start);

// The map between a contour's picture and the model plane of its view.
struct PHOTO_MAPPER {
    double cx = 255.5;  // picture centre on both axes
    double kx = 1, ky = 1, inverseKx = 1, inverseKy = 1;
    DISTORTION_MAP* transform = nullptr;  // the photo transformation in use, not owned
    // "Contour correction"; shiftX takes the contour's edge offset when the
    // camera's shift option is on.
    double width = 0, shiftX = 0, shiftY = 0;
};
// The mapper of the contour's photo resolution (512 pixels for an unknown
// one), scale (halfSize) and aspect (zoom); false when either is 0.
bool makePhotoMapper(PHOTO_MAPPER& mapper, const CONTOUR& contour);
// Picture to model plane in place: the photo transformation, centre and
// scale, the shift, then the interior points moved sideways by width.
void photoToPlane(int n, DEVORU2* points, const PHOTO_MAPPER& mapper);
// The reverse, in the reverse order.
void planeToPhoto(int n, DEVORU2* points, const PHOTO_MAPPER& mapper);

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

// The stretch [first, last] of the contour's decoded points, mapped into
// its view's plane by the mapper, beyond the plane (world coordinates)
// carried into its view; start as decodeContourPoints gives it. False for a
// contour of status other than 1 or fewer than 9 points. When no excursion
// is found the stretch is the whole contour; a stretch trimmed to nothing
// has first >= last.
bool contourStretchBeyondPlane(const CONTOUR& contour, const PLANE& plane, DEVORU2_ARRAY& points, int& first, int& last,
                               int& start, const PHOTO_MAPPER& mapper);
// The same with the contour's own mapper (false when it has none).
bool contourStretchBeyondPlaneMapped(const CONTOUR& contour, const PLANE& plane, DEVORU2_ARRAY& points, int& first,
                                     int& last, int& start);
// The same, the points then moved by the contour's picture transform
// (ContourPlaneTransform).
bool contourStretchBeyondPlaneWithTransform(const CONTOUR& contour, const PLANE& plane, DEVORU2_ARRAY& points,
                                            int& first, int& last, int& start);
