#pragma once
// The closed contours in which a plane cuts a face set, without building
// the cut body.

#include "Geometry/base/Face.h"
#include "Geometry/base/GrowableArray.h"

// Space contours, one point array each.
typedef GROWABLE_ARRAY<DEVORU_BUFFER> CONTOUR3_LIST;

// One contour per closed loop of the section of the linked face set by the
// plane, its points in loop order (the order of the cut body's cap, whose
// outward normal is the plane's); a point met twice in a row is given
// once. Chains that do not close are dropped. False, contours empty, for no
// points, a zero normal, adjacency that does not match or a face whose
// crossings give no chord direction.
bool PlaneSectionOfFaceSet(const FACE_SET& faceSet, const PLANE& plane, CONTOUR3_LIST& contours);
