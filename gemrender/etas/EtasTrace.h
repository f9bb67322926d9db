// Light-cone tracing: the observer's view of one crown facet followed into
// the stone as polygon beams. Every beam part that leaves the stone becomes
// a Cone: its polygon on the exit facet, the same polygon carried out to the
// environment sphere, and the region of the entry facet through which it is
// seen. White light only; at every facet both the reflected and the
// refracted part are followed.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/trace/Cone.h"
#include "gemrender/trace/Polygons.h"
#include "gemrender/trace/ProjectedStone.h"

#include <cstdint>

namespace gemrender {

class CCrystal;

// The deepest trace: a first depth above 100 counts as 100, and the cone
// depth is one more.
constexpr int kEtasDepthLimit = 101;
// The cone depth for the scene's first depth.
int EtasDepthForFirstDepth(uint32_t firstDepth);

// What the tracing reads of the engine settings; the defaults are the
// values the light-cone view runs with.
struct EtasSettings {
    ConeSettings cone{2000, 5, false, false, 600};  // sphere radius, far-polygon dilation, flash visibility
    int32_t maxDepth = 3;                            // facet encounters inside the stone
    double minIntensity = 0.005;                     // beams and cones below it are dropped
    double exitGain = 1.0;                           // on every exit and surface-reflection cone
    bool offsetFarPoints = true;                     // far rays lean away from the cone's axis
    double weightExponent = 0;                       // 0: every weight is 1
    double headConeCosine = 1.0;                     // cosine of the observer's head-cone half-angle
    DEVORU tableNormal{0, 0, 1};                     // outward normal of the stone's first facet
};

// The stone's optics for white light: index, absorption per unit length
// and the share lost at every reflection and transmission.
struct EtasOptics {
    double n = 2.417;
    double k = 0;
    double loss = 0;
};
// The crystal's index and absorption at wavelength 0; its loss is the share
// of the energy it gives up at each pass.
EtasOptics EtasOpticsOf(const CCrystal& crystal);

// What stays the same over one trace.
struct EtasTrace {
    const EtasSettings& settings;
    const ProjectedStone& stone;
    const FacetPlaneTable& planes;
    DEVORU viewDirection;  // unit; for the cone weight
    RList& pool;           // spare edges of the whole trace
    bool makeKeys = false; // every cone gets a path key
    double offsetLength = 0;  // widens the far polygons (the scene's minimum split area)
    double minArea = 0;       // beams on smaller facet parts are not reflected further (0: no limit)
};

// The cone kind from the unit direction t of its centre and the outward
// normal of the facet the light enters by: 3 inside the head cone, else 2
// below the girdle band, 4 within it, 1 above.
int32_t EtasConeKind(const EtasSettings& settings, const DEVORU& t, const DEVORU& facetNormal);

// Follows the beam with apex A through polygon B (on facet incomingFacet)
// for depth facet encounters (at most kEtasDepthLimit), appending the cones
// to out. B is only read.
void EtasTraceInside(const EtasTrace& trace, const EtasOptics& optics, const RList& B, int incomingFacet,
                     const DEVORU& A, int depth, double intensity, ConeList& out);

// The observer's view of facet f from the eye: the surface reflection and
// the light from inside, each cone with its flash on the facet measured.
void EtasEnterFacet(const EtasTrace& trace, const CCrystal& crystal, int f, const DEVORU& eye, ConeList& out);

}  // namespace gemrender
