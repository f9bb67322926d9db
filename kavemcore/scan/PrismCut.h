#pragma once
// A model cut down to the solids swept by its photo contours: the worst
// sticking-out prism first, excesses re-measured lazily.

#include "devoru/Devoru.h"

#include <vector>

struct FaceMesh;
class POLYHEDRON;

// The lateral edges of a contour prism (vertex 2i to vertex 2i + 1 is edge
// i) and the face before each edge.
struct PRISM_EDGES {
    int index = -1;                  // the prism's place in the caller's array
    std::vector<DEVORU> points;      // A_i
    std::vector<DEVORU> directions;  // unit D_i
    std::vector<PLANE> faces;        // F_i: side i - 1 (the last for i = 0)

    void init(const FaceMesh& prism, int place);
    int count() const { return static_cast<int>(points.size()); }
};

// Signed squared distance of p from the prism's lateral surface, positive
// outside; 1e300 for a prism without edges.
double PrismSignedDistance(const PRISM_EDGES& prism, const DEVORU& p);

// What a cut cost: intersections performed and distance evaluations.
struct PRISM_CUT_STATS {
    int intersections = 0;
    long long evaluations = 0;
};

// The model cut by every prism (null entries skipped) that it passes by
// more than tolerance, the worst first, until all hold it; null when none
// is passed (the caller keeps its model). The result is the caller's.
POLYHEDRON* CutModelByContourPrisms(const POLYHEDRON& model, int count, FaceMesh* const* prisms, double tolerance,
                                    PRISM_CUT_STATS* stats = nullptr);
