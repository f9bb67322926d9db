// The CPU geometry of the caustics on the paper: beams of traced facet
// paths projected onto the paper plane and gathered in bins per colour
// channel or spectral sample, the bins drawn as colour bands with their
// defocus amount, and the stone's shadow and facet reflections as
// triangles. Everything is drawn through a small sink, so the geometry is
// tested without a GL context.
#pragma once

#include "devoru/Devoru.h"
#include "radiel/GemRecords.h"

#include <cstdint>
#include <vector>

namespace radiel {

struct CausticBin {
    double colour[3] = {0, 0, 0};
    double intensity = 0;
    std::vector<DEVORU> paper;
    std::vector<DEVORU> exit;
    bool filled = false;

    // Empties both polygons; colour and intensity stay.
    void Clear();
};

// Where the drawn polygons go.
class CausticSink {
public:
    virtual ~CausticSink() = default;
    // Writes red, green and blue only, blending as set (additive).
    virtual void ColourPolygon(const std::vector<DEVORU>& points, const double rgb[3]) = 0;
    // Writes alpha only, blending off: the defocus amount per vertex.
    virtual void AlphaPolygon(const std::vector<DEVORU>& points, const std::vector<double>& alphas) = 0;
    // A triangle with a colour per vertex, all channels, blending off.
    virtual void Triangle(const DEVORU points[3], const double rgba[3][4]) = 0;
};

// The paper in the beam frame: plane a x + b y + c z + d = 0 with (a, b, c)
// of unit length, its unit normal, side and sheet height.
struct PaperGeometry {
    double plane[4] = {0, 0, 0, 0};
    DEVORU normal{0, 0, 0};
    double size = 0;
    double height = 0;
    // False when the plane passes through the frame's origin (or within
    // rounding of it): nothing is gathered or drawn.
    bool valid = false;
};

// The plane through corners 0, 1, 2 and the normal (1 - 0) x (2 - 0).
PaperGeometry PaperFromCorners(const DEVORU corners[4], double size, double height);

// Defocus amounts: beta times the travel in units r, capped at 10 units.
struct Defocus {
    double r = 1;
    double beta = 1;
    double Alpha(const DEVORU& onPaper, const DEVORU& onStone) const;
};

// The gathered light of one traced group.
struct CausticBins {
    static constexpr int kSpectral = 80;
    // Index 0 blue, 1 green, 2 red.
    CausticBin channel[3];
    CausticBin spectral[kSpectral];
    bool spectralSeen[3] = {false, false, false};  // 20, 40, 80 samples
    bool channelFilled = false;
    int32_t group = -1;

    void ClearChannels();
    void ClearSpectral(int n);
};

// The sample count of a spectral mode (2, 3, 4), else 0.
int SpectralSamples(int mode);

// One facet path record: the group check (drawing and clearing the bins
// of this call's family when the tag changes), then the projection of its
// paths onto the paper into the bin of mode and index. Exit points are
// the record's nearCorners, directions exitDirections, valid flags
// exitFlags and intensities exitWeights.
void GatherFacetPaths(int32_t tag, const gemrender::TraceBuffers& record, int mode, int index,
                      const PaperGeometry& paper, const double light[3], const Defocus& defocus, CausticBins& bins,
                      CausticSink& sink);

// Scales a bin's intensity by the area change from the stone to the paper.
void CorrectIntensity(CausticBin& bin);
void DrawChannelBins(CausticBins& bins, const Defocus& defocus, CausticSink& sink);
void DrawSpectralBins(CausticBins& bins, int n, const Defocus& defocus, CausticSink& sink);

// Band step positions from 0 to dist: every 0.002, at most 1000 steps.
std::vector<double> BandSteps(double dist);

// Screen blur directions for a paper of unit normal N.
void BlurDirections(const DEVORU& N, double d1[2], double d2[2]);

// The stone's mesh placed in the beam frame.
struct StoneInBeamFrame {
    std::vector<DEVORU> vertices;
    // Per side: the loop (without the repeated first index) and the normal.
    std::vector<std::vector<uint16_t>> loops;
    std::vector<DEVORU> normals;
};
// Vertices by the 4 x 4 matrix (column by column), normals by its rotation.
StoneInBeamFrame PlaceStone(const gemrender::PolyhedronArrays& stone, const double toBeam[16]);

// The shadow triangles of the facets facing away from the light at
// lightPosition; red = area ratio x cosine, green = blue = 1.
void DrawShadow(const StoneInBeamFrame& stone, const DEVORU& lightPosition, const PaperGeometry& paper,
                const Defocus& defocus, CausticSink& sink);
// The light the facets mirror onto the paper, by the Fresnel reflectance
// for index eta.
void DrawFacetReflections(const StoneInBeamFrame& stone, const DEVORU& lightPosition, const double light[3],
                          double eta, const PaperGeometry& paper, const Defocus& defocus, CausticSink& sink);

}  // namespace radiel
