#pragma once
// The largest copy of a convex polygon A, moved and scaled but not turned,
// inside a simple counter-clockwise polygon B. Every contact of a feature
// of A with a feature of B is a plane in (tx, ty, s) space; the answer is
// the highest point of the feasible region, found by walking up the lines
// where two contact planes meet and dividing the chain of contacts at the
// plane met first.

#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/base/PlaneRecords.h"
#include "devoru/Devoru.h"

// A contact in (tx, ty, s) space: the contact plane and the two planes that
// bound the part of it where the contact point stays on its edge;
// startsChain is 1 for the contact of an edge of B whose start vertex is
// not reflex (a chain may start there), else 0; vertex is the B vertex of
// the contact.
struct CONTACT_RECORD {
    PLANE contact;
    PLANE firstBound;
    PLANE secondBound;
    int startsChain;
    const DEVORU2* vertex;
};

typedef GROWABLE_ARRAY<CONTACT_RECORD> CONTACT_RECORD_ARRAY;

// The largest copy s A + (tx, ty): scale s, rotation (1, 0), shift
// (tx, ty), valid 1. The identity with valid 0 when A has fewer than two
// points, B fewer than three, B is clockwise or a sliver (area below 1e-9
// of its bounding box), an edge of either has zero length, or no copy is
// found.
PLANE_SIMILARITY LargestHomotheticCopy2D(const DEVORU2* a, int m, const DEVORU2* b, int n);

// The highest point (tx, ty, s) of the contacts first .. last reached from
// start, with found false when there is none. The work runs on an explicit
// stack (on the heap), in the order of a recursion, first part first.
POINT_RESULT HomotheticChainSearch(const DEVORU& start, int first, int last, const CONTACT_RECORD* records,
                                   int recordCount);
