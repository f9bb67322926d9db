#pragma once
// The section of a polyhedron by a plane as a list of closed contours. The
// matrix-vector product its callers use is MulMatrixDevoru (DevoruHelpers.h).

#include "KavemApi.h"
#include "Geometry/base/DevoruHelpers.h"
#include "devoru/Devoru.h"

#include <memory>
#include <vector>

class POLYHEDRON;

// Closed contours in model coordinates; the last point of a contour joins
// its first.
struct KAVEM_API SECTION_CONTOUR_LIST {
    std::vector<std::vector<DEVORU>> contours;
};

// The closed contours in which the plane meets the polyhedron: points of a
// contour closer than 0.0001 to the one before are merged, and every point
// is put back onto the plane along the coordinate axis of the largest
// component of axis. Null when the plane misses the body.
KAVEM_API std::unique_ptr<SECTION_CONTOUR_LIST> SectionPolyhedron(const POLYHEDRON& polyhedron,
                                                                  const PLANE& plane, const DEVORU& axis);
