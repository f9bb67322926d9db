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

// Loops 0-96 of every moon cut: table, stars, crown mains, upper girdle
// facets and girdle.
template <size_t N>
constexpr void appendMoonCrownFacets(FacetTableWriter<N>& t)
{
    t.loop({0, 7, 6, 5, 4, 3, 2, 1});
    for (int k = 0; k < 8; ++k) {
        t.loop({k, (k + 1) % 8, 8 + k});
    }
    for (int k = 0; k < 8; ++k) {
        t.loop({k, 8 + k, 16 + 8 * k, 8 + (k + 7) % 8});
    }
    for (int k = 0; k < 8; ++k) {
        t.loop({8 + k, 20 + 8 * k, 19 + 8 * k, 18 + 8 * k, 17 + 8 * k, 16 + 8 * k});
        t.loop({8 + k, k == 7 ? 16 : 24 + 8 * k, 23 + 8 * k, 22 + 8 * k, 21 + 8 * k, 20 + 8 * k});
    }
    for (int i = 0; i < 64; ++i) {
        t.loop({16 + i, i == 63 ? 16 : 17 + i, i == 63 ? 80 : 81 + i, 80 + i});
    }
}

// Loops 0-108: the crown and girdle, then the twelve lower girdle facets.
template <size_t N>
constexpr void appendMoonUpperFacets(FacetTableWriter<N>& t)
{
    appendMoonCrownFacets(t);
    t.loop({144, 80, 81, 82, 83, 84, 145});
    t.loop({145, 84, 85, 86, 87, 88, 146});
    t.loop({146, 88, 89, 90, 91, 92});
    t.loop({147, 100, 101, 102, 103, 104});
    t.loop({148, 147, 104, 105, 106, 107, 108});
    t.loop({149, 148, 108, 109, 110, 111, 112});
    t.loop({150, 149, 112, 113, 114, 115, 116});
    t.loop({151, 150, 116, 117, 118, 119, 120});
    t.loop({124, 151, 120, 121, 122, 123});
    t.loop({132, 133, 134, 135, 136, 152});
    t.loop({152, 136, 137, 138, 139, 140, 153});
    t.loop({153, 140, 141, 142, 143, 80, 144});
}

using OutlineStep = int (*)(const CuttingInstance& instance, GirdleOutline& outline);
struct MoonModel;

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
    // The pavilion mains, the main ring and the moon facets after the break
    // points; null for the eight mains through the keel points.
    void (*buildMains)(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model) = nullptr;
    // The pavilion tests after the star tests and before the girdle test;
    // null for the chain of the eight mains. 1 when they pass.
    int (*checkPavilion)(const CuttingInstance& instance, const MoonModel& model) = nullptr;
    // Points of the main ring after P153; the culet follows them.
    int mainPoints = 8;
    // Id 19 reads and writes the total height as 4109 does.
    bool totalHeightId19 = false;
    // Id 4 sets the depth alone, keeping μ and ρ.
    bool pavilionAngleSetsDepth = false;
    // The depth solver; null for scalePavilionDepth.
    int (*scaleDepth)(const MoonCutting& cut, const CuttingInstance& instance, double factor) = nullptr;
    // The library's own ids (4100 and up) as the moon ids they serve, ended
    // by {0, 0}; null when they are the moon ids. An own id not listed is
    // refused.
    const int32_t (*idMap)[2] = nullptr;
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
    CutPlane3 depthPlane;  // D, the level of the main ring
    CutPoint3& p(int vertex) { return pavilion[vertex - 144]; }
    const CutPoint3& p(int vertex) const { return pavilion[vertex - 144]; }
};

// Outline, apex, table, star points and the upper girdle facets.
void buildMoonCrown(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model);
// The same on an outline already in model.girdle, with the apex at x =
// apexX and the square table in its slot (crown angle 3, table 4, girdle 5
// in every fancy block).
void buildFancyCrown(const CuttingInstance& instance, int squareTableSlot, double apexX, MoonModel& model);
// The break points, lower girdle, culet and depth plane; then the cut's
// mains and moon facets; then the bottom ring mirrored.
void buildMoonPavilion(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model);

// Helpers of the pavilion variants. The point moved straight up or down
// onto a plane; the keel point where the line from the culet away from the
// crossing of chord a-b with y = 0 meets the depth plane (crossing written
// to *crossing when given); a facet's slope against the girdle plane.
void dropOntoPlane(CutPoint3& point, const CutPlane3& plane);
// The lower girdle (moon) facet plane on the bottom chord p-q, inclined by
// μ, and the tilted break plane through a bottom point.
CutPlane3 moonChordPlane(CutPoint3 p, CutPoint3 q, double mu, double girdle);
CutPlane3 moonBreakPlane(const CuttingInstance& instance, CutPoint3 through);
CutPoint3 moonKeelPoint(const MoonModel& model, CutPoint3 a, CutPoint3 b, CutPoint3* crossing = nullptr);
double moonInclination(const CutPlane3& plane);
inline CutPoint3 mirrorY(CutPoint3 p) { return {p.x, -p.y, p.z}; }
// The moon facets at both tips from the keel points front and rear.
void dropMoonFacets(MoonModel& model, CutPoint3 front, CutPoint3 rear);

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

// The crown writes of every fancy block (crown angle slot 3, table slot
// 4): the angle set with the crown height kept, or the height set with the
// angle kept, both by moving the table; 0 (nothing changed) for an angle
// or a crown not above 1e-6.
int setFancyCrownAngle(const CuttingInstance& instance, double angle);
int setFancyCrownHeight(const CuttingInstance& instance, double height);

// h_c and the total height H, in widths.
double moonCrownHeight(const CuttingInstance& instance);
double moonTotalHeight(const CuttingInstance& instance);

}  // namespace fancy
