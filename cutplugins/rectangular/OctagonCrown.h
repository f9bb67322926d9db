#pragma once
// What the rectangular and octagonal cuts share: the octagon girdle outline,
// the edge-plane conventions, the four-fold mirrors and the two-tier crown
// with its height solver. Units of the girdle width throughout.

#include "cutplugins/skeleton/CutGeometry.h"
#include "cutplugins/skeleton/CuttingContract.h"
#include "cutplugins/skeleton/FacetTableWriter.h"

#include <initializer_list>

// The slots of an octagon-family block.
enum OctagonSlot : int {
    kOctVersion = 0,
    kOctDiameter,             // D, girdle width in mm
    kOctRatio,                // L, length over width
    kOctTableBreak,           // tb
    kOctTableCornerBreak,     // tcb
    kOctCrownAngle,           // ca
    kOctUpperCornerBreak,     // ucb
    kOctTableWidth,           // tw, as last stored by a setter
    kOctCrownHeight,          // hc
    kOctCrownBreakRatio,      // h2
    kOctGirdle,               // g
    kOctCornerBreakRatio,     // cbr
    kOctCornerBreakAngle,     // cba
    kOctPavilionDepth,        // pd
    kOctScarfFront,           // sf
    kOctScarfCorner,          // sc
    kOctScarfFlank,           // sl
    kOctLowerFacetsDepth,     // lf
    kOctMiddleFacetsDepth,    // mf
    kOctagonSlots
};


// Where a block keeps the outline's girdle thickness and corner break
// (ratio and angle); the crown slots 2-9 are alike in every octagon block.
struct OctagonOutlineSlots {
    int girdle;
    int cornerBreakRatio;
    int cornerBreakAngle;
};
constexpr OctagonOutlineSlots kOctagonOutline{kOctGirdle, kOctCornerBreakRatio, kOctCornerBreakAngle};

// G0..G7 the girdle top from the front's +x end clockwise seen from above,
// G8..G15 the same at the bottom.
int octagonGirdlePoints(const CuttingInstance& instance, CutPoint3 out[16],
                        const OctagonOutlineSlots& slots = kOctagonOutline);

// The planes through the outline edge p -> q at angle to the girdle plane,
// rising inwards (crown) or falling inwards (pavilion), through the point
// through.
CutPlane3 crownEdgePlane(CutPoint3 p, CutPoint3 q, double angle, CutPoint3 through);
CutPlane3 pavilionEdgePlane(CutPoint3 p, CutPoint3 q, double angle, CutPoint3 through);
CutPlane3 horizontalPlane(double z);
// The vertical plane through the z axis and the girdle corner (L/2, 0.5).
CutPlane3 girdleDiagonalPlane(double ratio);
// Slope of a normalised plane against the girdle plane: π - acos(nz).
double planeTilt(const CutPlane3& plane);

// Rings of eight from the first quadrant: front, corner and flank points
// (the table and the middle pavilion ring) or the front-corner and
// flank-corner points (the crown break and lower pavilion rings).
void mirrorRingOfThree(CutPoint3 front, CutPoint3 corner, CutPoint3 flank, CutPoint3 out[8]);
void mirrorRingOfTwo(CutPoint3 frontCorner, CutPoint3 flankCorner, CutPoint3 out[8]);

// The girdle, the crown planes, the crown break ring R and the table T.
struct OctagonCrown {
    CutPoint3 girdle[16];
    CutPlane3 lower[3];  // A1 front, A2 corner, A3 flank
    CutPlane3 upper[3];  // A4 front, A5 corner, A6 flank
    CutPoint3 ring[8];   // R0..R7
    CutPlane3 cornerReference;  // DK
    CutPoint3 table[8];  // T0..T7
};
// Degenerate planes give the zero point and the build goes on; 1.
int buildOctagonCrown(const CuttingInstance& instance, OctagonCrown& crown,
                      const OctagonOutlineSlots& slots = kOctagonOutline);
// The crown's own tests: the break ring and table corners in order, the
// table corner outside the chord of its edge middles, the corner facets
// convex. 1 when all pass.
int octagonCrownInOrder(const OctagonCrown& crown);

// Re-derives ca, tb, ucb and tcb so that the crown height becomes v with
// the table and crown break ring keeping their outlines; hc is the caller's.
int setOctagonCrownHeight(const CuttingInstance& instance, double v,
                          const OctagonOutlineSlots& slots = kOctagonOutline);

// f, the height of the crown break ring above the girdle top, and the
// table width the crown gives (not the stored tw).
double octagonBreakHeight(const double* slots);
double octagonTableWidth(const double* slots);
// The table becomes v wide by its break angle; tw = v.
void setOctagonTableWidth(double* slots, double v);
// tb or ca set to v, with tw following.
void setOctagonTableBreak(double* slots, double v);
void setOctagonLowerCrownAngle(double* slots, double v);
// ca becomes v; tb, ucb and tcb move the same share of their way towards
// just below π/2, or (scaleWhenFlatter, v < ca) are scaled by v/ca; tw
// follows.
void changeOctagonCrownAngle(double* slots, double v, bool scaleWhenFlatter);

// A vertex of a ring of eight starting at first, wrapping within it.
constexpr int octagonRingVertex(int first, int j) { return first + ((j % 8) + 8) % 8; }

// Loops 0-32 of the two-tier octagon crown: the table, upper crown, crown
// star, lower crown and girdle facets on vertices 0-31 (table, break ring,
// girdle top, girdle bottom).
template <size_t N>
constexpr void appendOctagonCrownFacets(FacetTableWriter<N>& table)
{
    table.loop({0, 7, 6, 5, 4, 3, 2, 1});
    for (int j : {0, 2, 4, 6, 1, 3, 5, 7}) {
        table.loop({j, 8 + j, octagonRingVertex(8, j - 1)});
    }
    for (int j = 0; j < 8; ++j) {
        if (j % 2 == 0) {
            table.loop({j, octagonRingVertex(0, j + 1), 8 + j});
        } else {
            table.loop({octagonRingVertex(0, j + 1), 8 + j, j});
        }
    }
    table.loop({8, 16, 23, 15});
    table.loop({9, 10, 18, 17});
    table.loop({11, 12, 20, 19});
    table.loop({14, 22, 21, 13});
    table.loop({8, 9, 17, 16});
    table.loop({10, 11, 19, 18});
    table.loop({12, 13, 21, 20});
    table.loop({15, 23, 22, 14});
    for (int j = 0; j < 8; ++j) {
        table.loop({16 + j, 24 + j, octagonRingVertex(24, j - 1), octagonRingVertex(16, j - 1)});
    }
}
