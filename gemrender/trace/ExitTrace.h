// Light followed inside the stone from facet to facet, and where and how
// strongly it leaves: the exits of a traced polygon are written into its
// path record (TraceBufferSet) for the HDR receiver.
#pragma once

#include "devoru/Devoru.h"

#include <functional>
#include <vector>

namespace gemrender {

class FacetPlaneTable;
class TraceBufferSet;

// What every exit trace of one polygon shares. The polygon's corners are
// the record's first deliveredCount scratch points.
struct ExitTraceInput {
    DEVORU ray{0, 0, 1};        // unit eye ray through the centre
    int facet = 0;              // entry facet
    DEVORU centre{0, 0, 0};
    DEVORU eyeOffset{0, 0, 0};
    int passages = 0;           // phase 1
    int extraPassages = 0;      // phase 2, recorded as segments
    int level = 0;              // no exit before this passage is recorded
    int cornerMode = 0;         // 1: every corner has its own ray
    int options = 0;            // bit 2: visibility test of the exits
    double index = 1;
    double absorption = 0;
    double spread = 3.0;
    double eyeDistance = 0;
    double area = 0;            // the polygon's doubled area on the view plane
};

// Refracts the unit ray d into the stone through the outward normal N.
DEVORU RefractIn(const DEVORU& d, const DEVORU& N, double n);
// Refracts the inside direction t out through the outward normal N; false
// on total internal reflection.
bool RefractOut(const DEVORU& t, const DEVORU& N, double n, DEVORU& out);

// The facets the centre ray meets after refraction at the entry facet,
// reflected at each, up to m; their number.
int TraceCentrePath(const DEVORU& eyeOffset, int facet, const FacetPlaneTable& planes, int m,
                    std::vector<int>& path, const DEVORU& centre, double index);

// Searches each next facet; 1 when an exit was recorded, else 0.
int TracePolygonExits(const ExitTraceInput& in, const FacetPlaneTable& planes, TraceBufferSet& record);
// Follows the facets of a centre path instead of searching them; a facet met
// at a cosine below 1e-5 ends the path.
int TraceChannelAlongPath(const ExitTraceInput& in, const FacetPlaneTable& planes, const std::vector<int>& path,
                          TraceBufferSet& record);

// Light of the given weight leaving a point inside the stone along a unit
// direction, followed facet by facet: up to a passages recorded as polygon
// entries (exit point and direction also as the entries' first corner),
// then up to b as segments, while the weight stays above 0.05; exits of
// weight 0.005 or less are not recorded. Reflection keeps R x weight.
void TraceLightAtPoint(const DEVORU& start, const DEVORU& direction, double weight, const FacetPlaneTable& planes,
                       int a, int b, double index, TraceBufferSet& record);
// The same, with the colour each exit keeps after absorption along the
// path so far: absorbed (length travelled, colour out).
void TraceAbsorbingLightAtPoint(const DEVORU& start, const DEVORU& direction, double weight,
                                const FacetPlaneTable& planes, int a, int b, double index, TraceBufferSet& record,
                                const std::function<void(double, double[3])>& absorbed);

}  // namespace gemrender
