#pragma once
// The largest circle inside a simple, not necessarily convex, polygon. Its
// centre is a vertex of the medial axis, where the circle touches three
// sites of the boundary (an edge or a reflex vertex): the chain of sites is
// divided at the site that the circle, moved along the bisector of the
// chain's two end sites, meets first, and each part is searched again.

#include "Geometry/base/Circles.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/base/PlaneRecords.h"

#include <cstdint>

// A boundary site: edge index (from vertex index to index + 1) or vertex.
struct SITE {
    int index;
    uint8_t isVertex;
};

typedef GROWABLE_ARRAY<SITE> SITE_ARRAY;

// The largest circle inside a counter-clockwise simple polygon. Not found
// (valid 0) for fewer than three points, a clockwise or sliver polygon
// (area below 1e-9 of its bounding box), an edge of zero length, or when
// the circle found fails the check against every edge.
CIRCLE2 LargestInscribedCircle2D(const DEVORU2* points, int n);

// The largest circle on the medial axis between sites first and last of
// the chain, starting from the circle that touches both. The work runs on
// an explicit stack (on the heap), so chains of any length need no deep
// call stack; parts are visited first part first.
CIRCLE2 InscribedCircleOfSiteChain2D(const CIRCLE2& start, int first, int last, const SITE* sites, int siteCount,
                                     const DEVORU2* points, int pointCount, const LINE2* lines, int lineCount);

// True when p projects onto the line through a and b before a or beyond b.
bool IsProjectionOutsideSegment2D(const DEVORU2& a, const DEVORU2& b, const DEVORU2& p);

// The circle in the corner P of lines a and b (centre on the ray from P
// along -(n_a + n_b)) that touches line c; invalid when
// |(n_a + n_b) . (n_c - n_a)| < 1e-6.
CIRCLE2 CircleInCornerTouchingLine2D(const DEVORU2& corner, const LINE2& a, const LINE2& b, const LINE2& c);
