#pragma once
// The table plane of a round brilliant lying on its table on the holder:
// the table's rim corners read from its silhouettes next to the given
// plane, and the plane fitted through them.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class LinkList;

// Answers of TablePlaneOfRim and FindDiamondPlane.
enum : int {
    DIAMOND_TABLE_OF_EIGHT = 0,  // fitted through 8 rim corners or more
    DIAMOND_TABLE_PARTIAL = 1,   // fitted through 3 to 7
    DIAMOND_NO_TABLE = 2,        // fewer than 3 corners, or no fit; plane untouched
};

// The table's rim corners seen in the contours (status 1): in each view,
// on either side, where the crown edge (fitted from 0.12 to 0.4 mm above
// the plane's height on the turning axis) meets the level table edge
// below it. That corner lies off the view's plane by the rate its
// distance changes with the view's direction (from the views within 10
// degrees on either side; none without both). Those within 0.1 of the
// plane, in model coordinates.
KAVEM_API int TableRimPoints(const LinkList& contours, const PLANE& plane, std::vector<DEVORU>& rim);

// The plane through the rim corners (with distanceOnly the normal stays
// and the distance is minus the mean of normal | corner), fitted again
// without the corners beyond three times the spread; the normal agrees
// with the given one in z. Answers 0 with at least 8 corners, 1 with 3 to
// 7, 2 (plane untouched) with fewer or without a fit.
KAVEM_API int TablePlaneOfRim(std::vector<DEVORU> rim, PLANE& plane, bool distanceOnly);

// TableRimPoints, then TablePlaneOfRim. The plane changes only on answers
// 0 and 1.
KAVEM_API int FindDiamondPlane(const LinkList& contours, PLANE& plane, int distanceOnly);
