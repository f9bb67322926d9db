// A square light beam traced through the stone as polygon beams: the
// incoming beam of every lit facet piece, the beam it reflects outside,
// the beams that leave the stone and the segments inside it, appended to
// one beam list. The polarised tracers follow two polarisation states,
// the ray-based ones let the crystal split one ray standing for the beam.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/geometry/EdgeLoops.h"

namespace gemrender {

class CCrystal;
class CRay;
class FacetPlaneTable;
struct PolarizedRay;

// Beams whose intensity is not above threshold are neither recorded nor
// followed; free beams (reflected and exiting) get the display length.
struct BeamLimits {
    double threshold = 0;
    double length = 1;
};

// The two incident states have amplitudes (s1, p1) and (s2, p2); depth is
// the number of internal reflections followed (0: nothing enters).
void TraceBeamPolarized(const FacetPlaneTable& planes, const PLANE& lightPlane, const RList& light,
                        const DEVORU& direction, int depth, PolyRayList& out, double n, double s1, double p1,
                        double s2, double p2, const BeamLimits& limits);
void TraceBeamPolarizedInside(const FacetPlaneTable& planes, const PLANE& entryPlane, const RList& beam,
                              const DEVORU& direction, const PolarizedRay& first, const PolarizedRay& second,
                              int depth, PolyRayList& out, double n, const BeamLimits& limits);

// Isotropic crystals: every beam also carries its share of the whole
// light. Edges are recycled through pool.
void TraceBeamRays(const FacetPlaneTable& planes, const CCrystal& crystal, const PLANE& lightPlane, const RList& light,
                   const CRay& ray, int depth, RList& pool, PolyRayList& out, bool noDispersion,
                   const BeamLimits& limits);
void TraceBeamRaysInside(const FacetPlaneTable& planes, const CCrystal& crystal, const PLANE& entryPlane,
                         const RList& beam, const CRay& ray, int depth, RList& pool, PolyRayList& out,
                         bool noDispersion, double share, double cosineRatio, const BeamLimits& limits);

// Anisotropic crystals: the crystal's SplitRayEx splits the ray, given the
// facet plane (const PLANE*), the axis (const DEVORU*) and the dispersion
// switch as its three further arguments. Every share is 0.
void TraceBeamRaysAnisotropic(const CRay& ray, const FacetPlaneTable& planes, const CCrystal& crystal,
                              const PLANE& lightPlane, const RList& light, const DEVORU& axis, int depth,
                              RList& pool, PolyRayList& out, bool noDispersion, const BeamLimits& limits);
void TraceBeamRaysAnisotropicInside(const FacetPlaneTable& planes, const CCrystal& crystal, const PLANE& entryPlane,
                                    const RList& beam, const CRay& ray, const DEVORU& axis, int depth, RList& pool,
                                    PolyRayList& out, bool noDispersion, const BeamLimits& limits);

}  // namespace gemrender
