#pragma once
// The girdle outline steps of the pear, oval and marquise cuts: each fills
// the 128 girdle points (top ring 0-63 at z = +g/2, clockwise seen from
// above from the middle of the +y side; bottom ring 64 + i straight below
// top point i at z = -g/2) in widths, with the length along x.

#include "cutplugins/fancy/DropCurve.h"
#include "cutplugins/skeleton/GirdleOutline.h"

namespace fancy {

// The slots the outline steps read.
enum OutlineSlot : int {
    kOutlineRatio = 2,       // length over width (marquise: (length + 1) / 2)
    kOutlineGirdle = 5,      // girdle thickness
    kOutlineDeviation = 6,   // square deviation (marquise, pear: point angle offset)
    kOutlineRoundShare = 7,  // pear: where the widest line lies
    kOutlineSquareness = 8,  // pear: squareness of the round end
};

// The superellipse oval ratio long with that square deviation; always 1 (a
// refused square deviation leaves every point on the axis).
int ovalOutline(double ratio, double girdle, double squareness, GirdleOutline& outline);
// The oval of slots 2, 5, 6.
int ovalGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline);
// The lens of a drop's pointed arc: its points at x = ±(2 ratio - 1)/2,
// half-width 1/2. 0, outline untouched, when the drop can not be built.
int lensGirdleOutline(double girdle, double ratio, double pointAngleOffset, GirdleOutline& outline);
int marquiseGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline);
// The pear of slots 2, 5, 6, 7, 8: round end towards -x at x = -1/2, point
// at x = L - 1/2. Always 1 (a refused pear leaves every point on the axis).
int pearGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline);
// Whether the block's pear can be built: what pearOutline answers.
int pearShapeCheck(const CuttingInstance& instance);
// 1 when the block's pear (lens) outline can be built, else 0.
int pearOutlineBuildable(const CuttingInstance& instance);
int lensOutlineBuildable(const CuttingInstance& instance);

// The line from a along b - a (unit, or zero when a = b).
void setLine3ThroughPoints(CutLine3& line, CutPoint3 a, CutPoint3 b);

}  // namespace fancy
