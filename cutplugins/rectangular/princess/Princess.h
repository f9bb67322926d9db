#pragma once
// The princess cuts (cutprincess01, cutprincess02): a rectangular girdle
// with sharp corners, a three-tier crown with corner facets and a stepped
// pavilion ending in fans round a lower ring. What both share is told here
// once and told which library's slots and pavilion it serves; units of the
// girdle width throughout.

#include "cutplugins/skeleton/CutGeometry.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>

namespace princess {

// The slots both libraries keep alike.
enum PrincessSlot : int {
    kDiameter = 1,
    kRatio = 2,          // L
    kCrownAngle1 = 3,    // a1
    kCrownAngle2 = 4,    // a2
    kCrownAngle3 = 5,    // a3
    kCornerHorizontal = 6,  // c
    kCornerAngle2 = 7,   // k2
    kCornerAngle3 = 8,   // k3
    kCrownHeight = 9,    // hc
    kCrownShare2 = 10,   // h2
    kCrownShare3 = 11,   // h3
    kCrownMiddle = 12,   // m
    kGirdle = 13,        // g
    kPavilionDepth = 14, // pd
    kPavilionAngle1 = 15,
    kPavilionAngle2 = 16,
    kPavilionAngle3 = 17,
    kFirstDepth = 18,    // d1, d2, ... follow
};

struct PrincessModel;

struct IdSlot {
    int32_t id;
    int slot;
};

// What one princess library makes of the shared construction.
struct PrincessLayout {
    int slots;
    int vertices;
    int rings;                 // pavilion rings of eight: 2 or 3
    int middleDepthSlot;       // depth of the pavilion side middles
    int lowerDepthSlot;        // lower facets depth, share of pd
    int longAngleSlots[3];     // ring 1, 2, 3 on the long sides
    int shortAngleSlots[3];    // ring 1, 2, 3 on the short sides
    int middleIndex;           // first pavilion side middle
    int lowerIndex;            // first point of the lower ring
    int culetIndex;
    const IdSlot* plainIds;    // ids that read and write their slot
    int plainIdCount;
    int32_t totalHeightId;     // "Total Height %"
    int32_t totalHeightFixId;  // "TotalHeightFix %"
    bool fixDepthFirst;        // "TotalHeightFix %" scales the pavilion first
    bool testsPavilionSigns;   // range tests of p1..p3 > 0, else of a1..a3 > 0
    // The pavilion tests: 1 when the lower facets turn steadily round the
    // corner and lie flatter than pavilion angle 3.
    int (*checkPavilion)(const PrincessModel& model, const CuttingInstance& instance);
};

// Every vertex of the model, in widths, at its vertex number.
struct PrincessModel {
    CutPoint3 v[73];
};

// G0..G3 the top corners from (L/2, 1/2) clockwise seen from above, G4..G7
// the same at the bottom; 1.
int princessGirdleCorners(const CuttingInstance& instance, CutPoint3 out[8]);
// Vertices 0-35: table, crown rings and side middles, girdle corners.
void buildPrincessCrown(const CuttingInstance& instance, PrincessModel& model);
// The pavilion vertices of the layout, the culet last.
void buildPrincessPavilion(const PrincessLayout& layout, const CuttingInstance& instance, PrincessModel& model);
int buildPrincessVertices(const PrincessLayout& layout, double* vertices, const CuttingInstance& instance);

// The slope of a crown facet and of a pavilion facet against the girdle
// plane, and the azimuth of a plane (0 facing +y, π/2 facing +x).
double crownFacetAngle(const CutPlane3& plane);
double pavilionFacetAngle(const CutPlane3& plane);

// The pavilion tests over a turn of facets (vertex triples): the first
// facet flatter than pavilion angle 3, the azimuths rising strictly along
// the turn, and the facet last flatter than pavilion angle 3.
int checkPrincessPavilionTurn(const PrincessModel& model, const CuttingInstance& instance, const int (*turn)[3],
                              int count, const int last[3]);

// The crown tests, then the layout's pavilion tests: 1 or 0.
int checkPrincessModel(const PrincessLayout& layout, const CuttingInstance& instance);
// The range tests, then the model check; a slot that is not finite fails.
int isPrincessCorrect(const PrincessLayout& layout, const CuttingInstance& instance);

int getPrincessValue(const PrincessLayout& layout, int32_t id, const CuttingInstance& instance, double* out);
int setPrincessValue(const PrincessLayout& layout, int32_t id, double value, const CuttingInstance& instance);

// Every crown height above the girdle top times f with the crown's plan
// kept; 1.
int scalePrincessCrownHeight(const CuttingInstance& instance, double f);
// Every pavilion depth times f with the pavilion's plan kept; 1.
int scalePrincessDepth(const PrincessLayout& layout, const CuttingInstance& instance, double f);
// The table's width across at x = 0; yR the y of crown ring point 8.
double princessTableWidth(const CuttingInstance& instance, double* yR);
// The pavilion's fan angles re-measured on the stretched points for a
// ratio about to become f L; 1.
int scalePrincessLength(const PrincessLayout& layout, const CuttingInstance& instance, double f);

}  // namespace princess
