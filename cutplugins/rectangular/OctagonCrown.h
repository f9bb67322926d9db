#pragma once
// What the rectangular and octagonal cuts share: the octagon girdle outline,
// the edge-plane conventions, the four-fold mirrors and the two-tier crown
// with its height solver. Units of the girdle width throughout.

#include "cutplugins/skeleton/CutGeometry.h"
#include "cutplugins/skeleton/CuttingContract.h"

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

inline double* octagonSlots(const CuttingInstance& instance) { return static_cast<double*>(instance.parameterBlock); }
inline double octagonSlot(const CuttingInstance& instance, int slot) { return octagonSlots(instance)[slot]; }

// G0..G7 the girdle top from the front's +x end clockwise seen from above,
// G8..G15 the same at the bottom.
int octagonGirdlePoints(const CuttingInstance& instance, CutPoint3 out[16]);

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
int buildOctagonCrown(const CuttingInstance& instance, OctagonCrown& crown);

// Re-derives ca, tb, ucb and tcb so that the crown height becomes v with
// the table and crown break ring keeping their outlines; hc is the caller's.
int setOctagonCrownHeight(const CuttingInstance& instance, double v);
