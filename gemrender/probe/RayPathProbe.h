// The ray-path probe: a narrow square beam aimed from a source point at a
// target point, traced through the stone for up to six colour bands, each
// beam segment drawn as a translucent prism, optionally labelled with the
// share of light it carries.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>

namespace gemrender {

class CCrystal;
class FacetPlaneTable;
class GraphicInterface;
class PolyRayList;
class Scene1;
struct ProjectedStone;

constexpr int kProbeBands = 6;

// The probe object the scene borrows; the host positions it.
class RayPathProbe {
public:
    virtual ~RayPathProbe() = default;
    virtual bool Active() const = 0;
    // A adds 1, B adds 2 to the polarisation mode.
    virtual bool PolarisationA() const = 0;
    virtual bool PolarisationB() const = 0;
    virtual void SourcePoint(int index, DEVORU& out) const = 0;
    virtual void TargetPoint(DEVORU& out) const = 0;
    virtual void BandSetup(uint8_t enabled[kProbeBands], double red[kProbeBands], double green[kProbeBands],
                           double blue[kProbeBands], int wavelengthIndex[kProbeBands]) const = 0;
    // Side of the beam square, intensity threshold of the tracers and the
    // number of internal reflections followed.
    virtual void BeamSize(double& size, double& threshold, int& depth) const = 0;
    virtual bool ShowIncoming() const = 0;
    virtual int SourceCount() const = 0;
    virtual bool ClosingLine() const = 0;
    virtual int LabelledBand() const = 0;
    virtual bool LabelByIntensity() const = 0;
    // Length of the straight beam drawn when the stone is missed, and of
    // the free beams of the tracers.
    virtual double StraightLength() const = 0;
};

// The deepest recursion the probe's tracers are given.
constexpr int kMaxProbeDepth = 100;

// Fills the enabled bands' lists (appending to them) with the beam aimed
// along direction at target. wavelengths are in nm (0: the crystal's mean
// index).
void TraceProbeBeam(const DEVORU& direction, const RayPathProbe& probe, const DEVORU& target,
                    const uint8_t enabled[kProbeBands], const int wavelengths[kProbeBands], const CCrystal& crystal,
                    const DEVORU& axis, bool showIncoming, const FacetPlaneTable& planes, PolyRayList* lists,
                    bool noDispersion);

// Traces every source of the scene's probe into the scene's band lists
// (cleared first) and draws them.
void DrawRayPaths(GraphicInterface& target, Scene1& scene, const ProjectedStone& stone, const CONFORM& view);

}  // namespace gemrender
