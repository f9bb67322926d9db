#pragma once
// A placed body as a non-convex obstacle of the cut-plan optimiser, and the
// stored form of such obstacles in optimiser problem files: a u32 body
// count, then per body a u32 plane count n, n planes of four doubles
// (normal x, y, z, offset) and, when n > 0, the body's value (a double);
// all little-endian.

#include "KavemApi.h"
#include "optimise/DiamondProblems.h"

struct CONFORM;
class POLYHEDRON;
class READ_STREAM;
class WRITE_STREAM;

class KAVEM_API PLANE_SET final : public ZonePlaneList {
public:
    PLANE_SET() = default;
    // One body: every side of body moved by placement, stored negated.
    PLANE_SET(const POLYHEDRON& body, const CONFORM& placement, double value);

    // Replaces the bodies by the stored ones; false on a short read or a
    // count the data cannot hold, the set then unchanged.
    bool read(READ_STREAM& in);
    bool write(WRITE_STREAM& out) const;
};

// A new set read from in (the caller owns it), or null when reading fails.
KAVEM_API PLANE_SET* ReadPlaneSet(READ_STREAM& in);
// The stored form of set; a body count of 0 for none.
KAVEM_API bool WritePlaneSet(const NonconvexSet* set, WRITE_STREAM& out);
