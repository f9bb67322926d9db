#pragma once
// The table plane of a round brilliant lying on its table on the holder:
// the model built from its contours, cut just off the given plane, and
// the plane fitted through the model's vertices next to it.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class LinkList;
class POLYHEDRON;

// Answers of TablePlaneOfModel and FindDiamondPlane.
enum : int {
    DIAMOND_TABLE_OF_EIGHT = 0,  // fitted through 8 table vertices
    DIAMOND_TABLE_PARTIAL = 1,   // fitted through 3 to 7
    DIAMOND_NO_TABLE = 2,        // fewer than 3 vertices, or no fit; plane untouched
};

// The table vertices are the model's vertices within 0.1 of the plane;
// more than 8 are merged into 8 (split at the 8 widest angular gaps about
// their centre, each run replaced by its mean). With distanceOnly the
// normal stays and the distance becomes minus the mean of normal | vertex;
// otherwise a plane is fitted through them, and with exactly 8 again
// without the three farthest from the first fit; its normal is turned to
// agree with the given one in z (in direction when that z is 0).
KAVEM_API int TablePlaneOfModel(const POLYHEDRON& model, PLANE& plane, bool distanceOnly);

// The model of the contours (the contour model builder, every body cut at
// the plane with its distance raised by 0.03), then TablePlaneOfModel.
// The plane changes only on answers 0 and 1.
KAVEM_API int FindDiamondPlane(const LinkList& contours, PLANE& plane, int distanceOnly);
