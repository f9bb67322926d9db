// Facet optics and the scalar in-stone tracers: a ray from the eye enters
// the stone at a facet, bounces from facet to facet, and at each facet the
// Fresnel share that leaves picks up the lighting's radiance.
#pragma once

#include "devoru/Devoru.h"

#include <vector>

namespace gemrender {

class CCrystal;
class IDCLighting;
class POLYHEDRON;
struct SideRecord;

// Per facet: its plane (outward unit normal, offset), one plane per edge
// (a point of the facet plane is inside when every edge value is <= 0),
// then a sentinel whose first value is 2.0. The array of facet records is
// null-terminated.
class FacetPlaneTable {
public:
    FacetPlaneTable() { facets_.push_back(nullptr); }
    // From the side planes and loops of a polyhedron.
    explicit FacetPlaneTable(const POLYHEDRON& p);
    // From per facet its own plane followed by its edge planes.
    static FacetPlaneTable FromPlanes(const std::vector<std::vector<PLANE>>& facets);
    FacetPlaneTable(FacetPlaneTable&&) = default;
    FacetPlaneTable& operator=(FacetPlaneTable&&) = default;

    // The plane of facet j, and whether a point of it lies inside its edges.
    PLANE Plane(int j) const;
    bool Inside(int j, const DEVORU& p) const;

    const double* const* Facets() const { return facets_.data(); }
    int Count() const { return int(facets_.size()) - 1; }

private:
    std::vector<double> planes_;
    std::vector<const double*> facets_;
};

// Where and after which path length light leaves the stone.
class PathStatistics {
public:
    static constexpr int kBins = 20;

    PathStatistics(int capacity, double binWidth);

    // Zeroes the values; capacity, bin width and last exit step stay.
    void Reset();
    void Scale(double f);
    // Adds a record of the same capacity.
    void Add(const PathStatistics& other);
    void Release();

    int capacity;
    std::vector<double> exitEnergy;
    std::vector<double> upwardExitEnergy;
    double surfaceReflectance = 0;
    double meanPathLength = 0;
    double bins[kBins] = {};
    double overflow = 0;
    double binWidth;
    double angleAtMaximum = 0;
    double largestWeightedAngle = 0;
    double largestUpwardWeightedAngle = 0;
    int lastExitStep = 0;
};

// Unpolarised reflectance; c = cos between the ray and the outward normal,
// c > 0 leaving the stone (index n inside), c <= 0 entering.
double FresnelReflectance(double c, double n);
double FacetFresnelReflectance(const PLANE& plane, const DEVORU& direction, double n);
// The refracted direction, of the incoming one's length; zero on total
// internal reflection. eta is inside over outside.
DEVORU RefractThroughFacet(const DEVORU& direction, const PLANE& plane, double eta);

// Spectral settings of a trace.
struct TraceSpectrum {
    int resolution = 0;  // 0 with white light
    int wavelength = 0;  // nm; 0 white
    bool noDispersion = false;
    bool skipSurface = false;
};

// Follows the ray searching the exit facet at every bounce.
double TraceFacetRay(const CCrystal& crystal, const DEVORU& direction, int maxBounces, int entryFacet,
                     const double* const* facets, const SideRecord* sides, const IDCLighting& lighting,
                     const TraceSpectrum& spectrum, DEVORU point);

// The path of an always reflected ray from point along direction: facet,
// segment length and direction per step; answers the steps written.
int FindReflectionPath(DEVORU* outDirections, int entryFacet, const double* const* facets, int maxSteps,
                       double* outLengths, int* outFacets, DEVORU point, DEVORU direction);

// Evaluates the energy along a path found by FindReflectionPath for the
// refracted inner direction; fills the statistics and one unit exit
// direction per step when given.
double TracePathScalar(const DEVORU& direction, int entryFacet, const TraceSpectrum& spectrum,
                       const double* const* facets, const SideRecord* sides, int steps,
                       const DEVORU* pathDirections, const double* pathLengths, const int* pathFacets,
                       const CCrystal& crystal, const IDCLighting& lighting, PathStatistics* statistics,
                       DEVORU* exitDirections, DEVORU point);

}  // namespace gemrender
