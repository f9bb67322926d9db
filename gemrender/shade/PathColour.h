// Evaluation of a known path inside the stone for one or several
// wavelengths, with or without polarisation, into a colour; and the ray
// tree of crystals that split a ray into several.
#pragma once

#include "devoru/Devoru.h"

namespace gemrender {

class CCrystal;
class CRay;
class IDCLighting;
class PathStatistics;
struct SideRecord;

struct PolarizedRay {
    DEVORU axis1{0, 0, 0};
    DEVORU axis2{0, 0, 0};
    DEVORU direction{0, 0, 0};
    double amplitude1 = 0, amplitude2 = 0;
    double phase1 = 0, phase2 = 0;

    PolarizedRay() = default;
    PolarizedRay(const DEVORU& d, const DEVORU& a1, const DEVORU& a2, double A1, double A2)
        : axis1(a1), axis2(a2), direction(d), amplitude1(A1), amplitude2(A2)
    {
    }
    double Intensity() const { return amplitude1 * amplitude1 + amplitude2 * amplitude2; }
};

// Amplitude and phase of a e^(i pa) + c e^(i pc).
void AddPhasors(double& amplitude, double& phase, double a, double pa, double c, double pc);
// The ray's components on the axes of the plane of incidence at normal N;
// unchanged at normal incidence.
void AlignPolarizationFrame(const DEVORU& N, PolarizedRay& ray);
// The reflected and transmitted rays at a facet of outward normal N, n the
// index inside over outside.
void SplitPolarizedRay(const PolarizedRay& in, double n, const DEVORU& N, PolarizedRay& reflected,
                       PolarizedRay& transmitted);

// Flags of the spectral evaluation.
enum SpectralFlags { SEVERAL_WAVELENGTHS = 0x20, FIRST_POLARISATION = 0x80, SECOND_POLARISATION = 0x100 };

// Inputs shared by the path evaluators.
struct PathInputs {
    const double* const* facets;  // the facet plane table
    const SideRecord* sides;
    const CCrystal* crystal;
    const IDCLighting* lighting;
    bool noDispersion = false;
    bool skipSurface = false;
};

struct Path {
    int steps = 0;
    const DEVORU* directions = nullptr;
    const double* lengths = nullptr;
    const int* facets = nullptr;
};

// Radiance of one linear polarisation (A1, A2) of the arriving light.
double TracePathPolarized(const PathInputs& in, int resolution, int wavelength, int entryFacet, const DEVORU& d,
                          const Path& path, DEVORU P, double A1, double A2);

// The colour of one sample; statistics, when given, gain this sample's.
// At most kMaxDispersionSteps exit directions are compared for the
// dispersion angles.
constexpr int kMaxDispersionSteps = 300;
void TracePathSpectral(unsigned flags, const PathInputs& in, int entryFacet, const DEVORU& P, const DEVORU& d,
                       const Path& path, double colour[3], PathStatistics* statistics, int resolution,
                       const double weightSums[3], const double* weights, const int* wavelengths, int count);

// Radiance of a ray meeting a facet, for crystals that split rays (kind
// not 0); 0 for the isotropic crystal.
double TraceCrystalRay(int depth, int facet, const PathInputs& in, DEVORU P, const CRay& ray, int resolution,
                       PathStatistics* statistics);

}  // namespace gemrender
