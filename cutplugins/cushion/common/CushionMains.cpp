/*
 * Turns chords of the girdle into three tilted main planes and drops the first quadrant's girdle
 * points onto them. BuildMains has to run first, because the drop reads its planes.
 */
#include "cutplugins/cushion/common/CushionMains.h"

#include "cutplugins/cushion/common/CushionPavilion.h"

#include <cmath>

CushionMains BuildMains(CutPoint3 frontFrom, CutPoint3 a, CutPoint3 b, CutPoint3 flankTo, MainAngles angles)
{
    return {ChordPlane(frontFrom, a, angles.front, frontFrom), ChordPlane(a, b, angles.corner, a),
            ChordPlane(b, flankTo, angles.flank, b)};
}

void DropGirdleOntoMains(GirdleOutline& outline, const CushionMains& mains, int lastFront)
{
    // Each lower point starts as a copy of the upper one, so its earlier height is lost; on a
    // vertical plane it stays at the upper point.
    for (int i = 0; i <= 16; ++i) {
        CutPoint3 p = outline.upper(i);
        DropOntoPlane(p, i <= lastFront ? mains.front : i < 12 ? mains.corner : mains.flank);
        outline.lower(i) = p;
    }
}

int BuildOutlineAndCrown(const CuttingInstance& instance, CutPoint2 reference, GirdleOutline& outline,
                         CushionCrown& crown)
{
    return BuildGirdleOutline(instance, outline, reference) && BuildCushionCrown(instance, outline, crown);
}

double InclinationOr(double keep, CutPoint3 lowest, CutPoint3 a, CutPoint3 b, double z0)
{
    // The negated comparison also catches a NaN height, which then returns keep.
    CutPlane3 plane;
    // Within rounding of its chord's plane the low point gives no plane.
    if (!(std::fabs(lowest.z - z0) > 1e-12) || !MakePlane3ThroughPoints(lowest, a, b, plane)) {
        return keep;
    }
    return Slope(plane);
}
