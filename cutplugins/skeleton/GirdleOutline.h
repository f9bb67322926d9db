#pragma once
// The rounded cushion girdle outline and the solvers every cushion plug-in
// shares: the "Star facets" ratio, its inverse and the crown-height scaling.
// Everything runs in units of the stone's width (the girdle reaches 1/2
// along y and girdleRatio/2 along x).

#include "cutplugins/skeleton/CutGeometry.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>

// The first twelve 8-byte slots of every cushion parameter block.
enum CushionSlot : int {
    kBlockVersion = 0,  // int32 in the low half
    kDiameter,          // width in millimetres
    kGirdleRatio,       // length over width
    kCrownAngle,
    kTableDiameter,
    kSquareTable,
    kGirdleThicknessBezel,
    kGirdleFacetPar2,
    kGirdleFacetPar1,
    kRoundFirstDir,
    kRoundSecondDir,
    kCornerRoundness,
    kCushionHeadSlots
};

int32_t BlockVersion(const CuttingInstance& instance);

// 128 points: 0-63 the upper ring at z = +t/2, clockwise seen from above
// from (0, 0.5); 64 + i straight below point i at z = -t/2.
struct GirdleOutline {
    CutPoint3 points[128];
    CutPoint3& upper(int i) { return points[i & 63]; }
    CutPoint3& lower(int i) { return points[64 + (i & 63)]; }
    const CutPoint3& upper(int i) const { return points[i & 63]; }
    const CutPoint3& lower(int i) const { return points[64 + (i & 63)]; }
};

// The reference point of the girdle-facet construction.
constexpr CutPoint2 kGirdleFacetReference{0.4, 0.4};

// Builds the outline from the block's first twelve slots; 0 when a
// construction step finds no intersection or a point is not finite (the
// outline is then not to be used).
int BuildGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline,
                       CutPoint2 reference = kGirdleFacetReference);

// The star factor f for squareTable s: the star tips lie at f of the way
// from the crown apex to the tangent octagon at the girdle.
double StarFactor(double tableDiameter, double squareTable);

// What the crown solvers read of a cut: its outline and the slots of the
// crown angle, table, square table and girdle thickness. The outline
// answers 0 when it can not be built; a null outline stands for the cushion
// outline built about reference (which the other outlines ignore).
struct CrownSolverSlots {
    int (*outline)(const CuttingInstance& instance, GirdleOutline& outline);
    int crownAngle;
    int tableDiameter;
    int squareTable;
    int girdleThickness;
    CutPoint2 reference = kGirdleFacetReference;
};

// The "Star facets" ratio the block's cut has with squareTable = s; an s of
// 1000 or more stands for the block's own squareTable. NaN when the outline
// can not be built.
double ComputeStarFacets(const CrownSolverSlots& cut, const CuttingInstance& instance, double s);
// A squareTable within [lo, hi] for which ComputeStarFacets gives target
// (false position, tolerance 1e-5, at most 500 steps; the last x tried
// when it does not converge).
double SolveSquareTable(const CrownSolverSlots& cut, const CuttingInstance& instance, double target, double lo,
                        double hi);
// Changes the crown angle so that the crown height is multiplied by factor
// (girdle point 0 lies at y = 1/2 in every outline).
int ScaleCrownHeight(const CrownSolverSlots& cut, const CuttingInstance& instance, double factor);

// The same on the cushion outline and slots, the outline built about
// reference as the cut's vertex builder does.
double ComputeStarFacets(const CuttingInstance& instance, double s, CutPoint2 reference = kGirdleFacetReference);
double SolveSquareTable(const CuttingInstance& instance, double target, double lo, double hi,
                        CutPoint2 reference = kGirdleFacetReference);
int ScaleCrownHeight(const CuttingInstance& instance, double factor);
