#pragma once
// The right-hand profile of a contour (the largest model-plane x of every
// picture row above the holder) and the comparison of two contours of one
// view by the root mean square difference of their profiles: whether the
// stone moved on its holder during a scan.

#include "Geometry/base/PolygonMeasures.h"

#include <cstdint>
#include <vector>

class CONTOUR;
class LIST;
class OBJECT;
struct PLANE;

// A contour point in units of 1 / scale pixel.
struct FIXED_POINT {
    int64_t x, y;
};

// The contour's points as integers in units of 1 / scale pixel (the
// sub-pixel table when it is whole, else scale 1); false for a contour
// without points.
bool ContourFixedPoints(const CONTOUR& contour, int64_t& scale, std::vector<FIXED_POINT>& points);

// The contour's picture-plane map (ContourPlaneTransform) as an affine
// map: (k c, k s, -k s, k c) with s the turn's sine as the map's
// minusSine, and its shift.
AFFINE2 PlaneSimilarityFromPlacement(const OBJECT* contour);

// The row profile of n points: for each point whose mapped y (plane[i])
// lies at least 0.03 above the holder plane's offset, its row (the fixed
// y over scale, rounded down) with the largest mapped x; profile gets
// VALUE_ITEMs (key the row) sorted by row, one per row. Items come from
// and removed ones go to spare.
void ContourRowProfile(int n, const FIXED_POINT* points, int64_t scale, const DEVORU2* plane, const PLANE& holder,
                       LIST& profile, LIST& spare);

// The RMS difference of the two contours' profiles over the smooth rows
// both have; false when a contour is not usable (status, photo mapper,
// points), a profile has 8 rows or fewer, or fewer than half the rows of
// either profile count.
bool CompareContourProfiles(const CONTOUR& a, const CONTOUR& b, const PLANE& holder, double& difference);
