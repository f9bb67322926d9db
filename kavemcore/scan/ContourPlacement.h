#pragma once
// A photo contour's camera placement in the forms the model building
// needs: the placement itself, its inverse, the view angle about the
// stone's axis and the map of the contour plane; contours named by their
// angles; the angle-ordered list of a scan's contours; sums over contours.

#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

#include <memory>

class CONTOUR;
class LinkList;
class OBJECT;
struct CONTOUR_POLYGON;
struct CONTOUR_BODY_PARAMS;

// The linked placement with its scale over 256 (flags kept); without one the
// identity at scale 1/256, flags 0.
BASIS& ContourPlacement(BASIS& out, const OBJECT* contour);
// The linked placement's transform (FULL_BASIS::getTransform), its scale
// over 256, flags 0; without one as ContourPlacement.
BASIS& ContourInverseTransform(BASIS& out, const OBJECT* contour);
// The photo's angle about the vertical axis, in [0, 2 pi]; 2 pi without a
// placement.
double ContourAngle(const OBJECT* contour);

// The contour plane's map: (x, y) -> scale (x c - y s, x s + y c) + shift,
// minusSine = -s.
struct CONTOUR_PLANE_TRANSFORM {
    double scale, cosine, minusSine, shiftX, shiftY;
    DEVORU2 operator()(const DEVORU2& p) const;
};
CONTOUR_PLANE_TRANSFORM& ContourPlaneTransform(CONTOUR_PLANE_TRANSFORM& out, const OBJECT* contour);

// Appends " a  c  b" to the contour's name: a the angle in degrees (0 near
// 360), b = 90 - a and c = b + 180 folded into [0, 360), each as 000.00.
void NameContourByAngle(CONTOUR* contour);

// A contour of a scan and its angle; the contour is not owned (null: the
// item repeats the photo before it).
class CONTOUR_ANGLE_ITEM : public LIST_ITEM {
public:
    CONTOUR_ANGLE_ITEM(CONTOUR* c, double a) : contour(c), angle(a) {}
    CONTOUR* contour;
    double angle;
};

// The usable contours (status 1) by ContourAngle ascending, starting at the
// smallest name (of equal names the last in the list); an item whose
// contour has the point count and points of the item before it gets a
// null contour.
void SortedContourAngleList(LIST& list, const LinkList& contours);

// The contour's polygon mapped into the plane by ContourPlaneTransform;
// null for fewer than 50 points or a polygon of 3 points or fewer.
std::unique_ptr<CONTOUR_POLYGON> ProjectedContourPolygon(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params);

// A contour's polygon in the plane with its view angle.
class CONTOUR_VIEW : public LIST_ITEM {
public:
    std::unique_ptr<CONTOUR_POLYGON> polygon;
    CONTOUR* contour = nullptr;  // not owned
    double angle = 0, sine = 0, cosine = 1;
    ~CONTOUR_VIEW() override;
};

// For each (contour, angle) entry of entries (CONTOUR_ANGLE_ITEMs), in
// order, its projected polygon as a view; entries without one are left
// out. The list is emptied first.
void ContourViewList(LIST& views, const CONTOUR_BODY_PARAMS& params, const LIST& entries);

// The name, or null for null.
const char* ContourName(const OBJECT* contour);
// Width and height of the contour's frame; false, nothing written, for null.
bool ContourFrameSize(const CONTOUR* contour, int& width, int& height);
// The sum of x + y over the contour's (refined) points.
double ContourCoordinateSum(const CONTOUR* contour);
// The same over the contours of the list (other entries skipped), and
// their point counts.
double ContourListCoordinateSum(const LinkList& contours);
int ContourListPointCount(const LinkList& contours);

// Switches off (status 0) the contours of a scan of more than 98 whose
// section by the holder plane (raised by 0.2, and to the third photo
// frame's bottom seen through the first contour's placement) is too small against their
// neighbours' and against the value interpolated from the nearest kept
// ones; nothing changes when more than a quarter would be rejected.
void DisableOutlierContours(const LinkList& objects);
