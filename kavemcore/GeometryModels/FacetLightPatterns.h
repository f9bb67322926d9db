#pragma once
// Facet light patterns of a polished stone: a facet facing the viewer is
// split into the regions whose view rays, refracted into the stone, meet
// the same sequence of sides, and each region gets the grey level of the
// light a ray through its centre brings back from directional lights.
//
// Two variants: edge planes (convex stones; a side's inside is where every
// edge plane gives a value <= 0) and side polygons (any stone; the beam is
// intersected with the side's polygon in its plane).

#include "KavemApi.h"
#include "Geometry/base/List.h"
#include "Geometry/SpaceEdgeLists.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

class POLYHEDRON;
struct POLY_SIDE;

// Per side: its own plane, one edge plane per loop edge (normal e x N for
// the unit edge direction e and the side normal N, through the edge's
// end), then a sentinel whose normal x is 2.0. The pointer array ends with
// null.
typedef PLANE** SIDE_EDGE_PLANES;

// A closed polygon of segments (the end of each the start of the next)
// and, once traced, its path: path[k] is the side met where k levels
// remained.
class KAVEM_API BEAM_POLYGON : public EDGE3_LIST {
public:
    std::vector<int> path;
};

// One region of a facet's pattern. points and path are new[] arrays the
// caller owns (ReleasePatternPieceArrays); path is null when nothing was
// traced, else depth + 1 entries.
struct PATTERN_PIECE {
    uint32_t pointCount;
    DEVORU* points;
    double red;
    double green;
    double blue;
    int* path;
};

KAVEM_API SIDE_EDGE_PLANES BuildSideEdgePlanes(const POLYHEDRON* polyhedron);
KAVEM_API void FreeSideEdgePlanes(SIDE_EDGE_PLANES planes);

// The pieces of facet's pattern seen from view (pointing from the stone to
// the viewer): depth levels of inner reflection (below 0: the facet as one
// piece without a path); grey levels from at most maxBounces inner rounds
// of the light walk, 0 without lights. *pieces holds room for *capacity
// records; when more are needed it is replaced (delete[]) by a new[] array
// of exactly the count needed. Answers the number of records written.
KAVEM_API uint32_t TraceFacetPattern(int facet, POLYHEDRON* polyhedron, SIDE_EDGE_PLANES planes, const DEVORU& view,
                                     int depth, double refractiveIndex, int maxBounces, int lightCount,
                                     const DEVORU* lights, uint32_t* capacity, PATTERN_PIECE** pieces);
KAVEM_API uint32_t TraceFacetPatternByPolygons(int facet, POLYHEDRON* polyhedron, const DEVORU& view, int depth,
                                               double refractiveIndex, int maxBounces, int lightCount,
                                               const DEVORU* lights, uint32_t* capacity, PATTERN_PIECE** pieces);
// Frees the points and paths of count records (the array itself stays).
KAVEM_API void ReleasePatternPieceArrays(PATTERN_PIECE* pieces, uint32_t count);

// Traces a beam polygon lying on entrySide's plane along direction: the
// pieces that reach each side (then, while depth > 0, are reflected
// there), moved back onto the entry plane, appended to out as
// BEAM_POLYGONs with paths of levels entries.
KAVEM_API void TraceBeam(const EDGE3_LIST& beam, int entrySide, SIDE_EDGE_PLANES planes, const POLYHEDRON* polyhedron,
                         const DEVORU& direction, int depth, int levels, LIST& out);
KAVEM_API void TraceBeamByPolygons(const EDGE3_LIST& beam, int entrySide, const POLYHEDRON* polyhedron,
                                   const DEVORU& direction, int depth, int levels, LIST& out);
// The parts of beam (on side's plane) inside the side's polygon, appended
// to out as BEAM_POLYGONs.
KAVEM_API void IntersectBeamWithSide(const POLY_SIDE& side, const DEVORU* vertices, const EDGE3_LIST& beam, LIST& out);

// The light that a view ray entering facet at start along unit direction
// brings back from the lights (directions their light travels), after at
// most maxBounces inner rounds; the walk ends once the energy inside falls
// below 0.01 or no side is hit. The edge-plane form is multiplied by the
// "LightShininess" setting. *rounds (when given) gets the rounds walked.
KAVEM_API double TraceLightReturn(int facet, DEVORU start, DEVORU direction, double refractiveIndex, int maxBounces,
                                  int lightCount, const DEVORU* lights, SIDE_EDGE_PLANES planes,
                                  const POLYHEDRON* polyhedron, int* rounds = nullptr);
KAVEM_API double TraceLightReturnByPolygons(int facet, DEVORU start, DEVORU direction, double refractiveIndex,
                                            int maxBounces, int lightCount, const DEVORU* lights,
                                            const POLYHEDRON* polyhedron, int* rounds = nullptr);
// Unpolarised reflectance of a unit direction meeting a surface of unit
// normal (outward); 1 beyond the critical angle.
KAVEM_API double FacetFresnelReflectance(const DEVORU& direction, const DEVORU& normal, double refractiveIndex);
