#pragma once
// Convexity of a polyhedron's bones.

#include "KavemApi.h"

#include <atomic>
#include <cstdint>

class POLYHEDRON;

// Writes one flag per bone: 1 when the body is convex across it (its two
// side normals turn the way its direction along its first side's loop
// says, or the bone or that turn is degenerate), else 0. Answers 1 when
// every bone is convex (also without bones).
KAVEM_API int IsPolyhedronConvex(const POLYHEDRON& polyhedron, uint8_t flags[]);

// Which sides poke out beyond each side's plane. Row i is null when no
// vertex of another side lies more than 1e-6 outside plane i (side i is a
// face of the hull); otherwise entry j is 1 when some vertex of side j
// (j != i) does. Shared by the users of one polyhedron, held in its
// convexity cache while at least one of them has acquired it.
struct SIDE_CROSSING_TABLE {
    int count;
    uint8_t** rows;
    std::atomic<int> references;
    int built;
};

// The polyhedron's table, built on first use, with one more holder. The
// polyhedron's convexity cache is made first when missing. Null for a null
// polyhedron. Any thread: building and counting hold GeometryCacheLock.
KAVEM_API SIDE_CROSSING_TABLE* AcquireSidePolygons(POLYHEDRON* polyhedron);
// One holder less; the last frees the table and the cache forgets it. A
// null table: nothing.
KAVEM_API void ReleaseSidePolygons(POLYHEDRON* polyhedron, SIDE_CROSSING_TABLE* table);
// Frees a table whatever its count (the polyhedron's geometry is going).
KAVEM_API void FreeSideCrossingTable(SIDE_CROSSING_TABLE* table);
