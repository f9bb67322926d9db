#pragma once
// The moon-facet cuts (oval, marquise and pear outlines): an octagonal
// table, star facets, crown mains, upper girdle facets, a 64-segment girdle
// and a pavilion with two moon facets at each end of the length axis (133
// facets over 163 vertices). The builder, the model check and the solvers
// are told the cut's outline and where its ids differ.

#include "cutplugins/fancy/FancyOutline.h"
#include "cutplugins/skeleton/FacetTableWriter.h"
#include "cutplugins/skeleton/GirdleOutline.h"

#include <cstddef>
#include <cstdint>

namespace fancy {

// The 136-byte block: slot 0 the version word, then doubles in widths and
// radians unless named otherwise.
enum MoonSlot : int {
    kMoonDiameter = 1,     // width, mm
    kMoonRatio = 2,        // length over width (marquise: (length + 1) / 2)
    kMoonCrownAngle = 3,
    kMoonTable = 4,
    kMoonGirdle = 5,
    kMoonDeviation = 6,    // square deviation, or the point angle offset
    kMoonRoundShare = 7,   // pear only
    kMoonSquareness = 8,   // pear only
    kMoonDepth = 9,        // pavilion depth below the girdle bottom
    kMoonLowerDepth = 10,  // lower facets depth, share of slot 9
    kMoonFacetAngle = 11,  // μ
    kMoonRotate = 12,      // ρ
    kMoonCuletX = 13,
    kMoonCuletY = 14,      // no id writes it
    kMoonSquareTable = 15,
    kMoonCuletX2 = 16,     // pear: a further culet offset along x
    kMoonSlots = 17
};

constexpr int kMoonVertices = 163;
constexpr int kMoonLoops = 133;
constexpr int kMoonBlockBytes = kMoonSlots * 8;
constexpr size_t kMoonTableEntries = 721 + 1;

extern const double kMoonDefaultBlock[kMoonSlots];
extern const FacetTableWriter<kMoonTableEntries> kMoonFacets;

using OutlineStep = int (*)(const CuttingInstance& instance, GirdleOutline& outline);

// What one moon cut makes of the shared construction.
struct MoonCutting {
    OutlineStep outline;
    // The bottom-ring point whose chord to Gb50 gives the -x keel point.
    int rearKeelChord;
    // IsCorrect's outline test: non-zero when the block's outline can be built.
    int (*outlineBuildable)(const CuttingInstance& instance);
    // Ids 10 and 4138 read and write the length 2 slot 2 - 1 (the lens)
    // rather than slot 2.
    bool lensLength;
    // Ids 4112-4114 serve the pear's slots 7, 16 and 8, and id 4 sets the
    // depth alone.
    bool pearIds;
};

// Bottom-ring and pavilion points of the model, in widths. pavilion[k] is
// vertex 144 + k.
struct MoonModel {
    GirdleOutline girdle;
    CutPoint3 apex;
    CutPoint3 table[8];
    CutPoint3 star[8];
    CutPoint3 pavilion[18];
    CutPoint3 culet;
    CutPoint3& p(int vertex) { return pavilion[vertex - 144]; }
    const CutPoint3& p(int vertex) const { return pavilion[vertex - 144]; }
};

// Outline, apex, table, star points and the upper girdle facets.
void buildMoonCrown(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model);
// The break points, lower girdle, keel points, culet and moon facets, with
// the -y half mirrored.
void buildMoonPavilion(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model);

// Writes the 163 vertices in millimetres; 1.
int buildMoonVertices(const MoonCutting& cut, double* vertices, const CuttingInstance& instance);
// 1 when the star points stay inside the girdle, the pavilion facets turn
// one way round, the break triangles lie flatter than μ and the girdle is
// nowhere of negative thickness; else 0.
int checkMoonModel(const MoonCutting& cut, const CuttingInstance& instance);
// The range tests, then the model check.
int isMoonCorrect(const MoonCutting& cut, const CuttingInstance& instance);

int getMoonParameter(const MoonCutting& cut, int32_t id, const CuttingInstance& instance, double* out);
int setMoonParameter(const MoonCutting& cut, int32_t id, double value, const CuttingInstance& instance);

// The crown solvers' view of a moon cut.
CrownSolverSlots moonCrownSlots(const MoonCutting& cut);
// Multiplies the pavilion depth by factor, turning μ and ρ so that the
// break point P144 keeps its place in plan; 1.
int scalePavilionDepth(const MoonCutting& cut, const CuttingInstance& instance, double factor);

// h_c and the total height H, in widths.
double moonCrownHeight(const CuttingInstance& instance);
double moonTotalHeight(const CuttingInstance& instance);

}  // namespace fancy
