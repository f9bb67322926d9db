/*
 * Holds the plane geometry of the first quadrant's pavilion and the tests on it. Chords of the
 * flat lower girdle become tilted planes, and lower girdle points are then moved vertically onto
 * them. The chord planes must be built before that move, since they take their heights from the
 * same points. Azimuths run clockwise from +y, which is what the turning tests rely on.
 */
#include "cutplugins/cushion/common/CushionPavilion.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"

#include <cmath>

int StretchDirection(double factor)
{
    constexpr double kRounding = 1e-12;
    return factor > 1 + kRounding ? 1 : factor < 1 - kRounding ? -1 : 0;
}

double CornerAngleAfterStretch(double factor, double corner, double theta, double slope, double margin)
{
    // With slope 0.70 and margin 0.01 the threshold is 0.69: stretching at theta 0.695 gives
    // corner + 0.01, shrinking at theta 0.60 gives 0.61. A direction of 0 returns corner
    // unchanged.
    const int direction = StretchDirection(factor);
    if (direction > 0 && theta >= slope - margin) {
        return corner + margin;
    }
    if (direction < 0 && theta < slope - margin) {
        return theta + margin;
    }
    return corner;
}

double Azimuth(const CutPlane3& plane) { return std::atan2(plane.nx, plane.ny); }
// ChordPlane stores nz as -cos(angle), so acos gives π - angle and the subtraction recovers the
// angle.
double Slope(const CutPlane3& plane) { return M_PI - std::acos(plane.nz); }
bool AzimuthBefore(const CutPlane3& a, const CutPlane3& b) { return Azimuth(a) < Azimuth(b); }

CutPlane3 ChordPlane(CutPoint3 from, CutPoint3 to, double angle, CutPoint3 p)
{
    // For a chord running along +x this gives (0, 1), so ends taken clockwise yield an outward
    // direction. The ends' heights are ignored; the plane holds both only when they are level with
    // p.
    const CutPoint2 out = MakeUnit2XY(-(to.y - from.y), to.x - from.x);
    CutPlane3 plane;
    MakePlane3NormalPoint({std::sin(angle) * out.x, std::sin(angle) * out.y, -std::cos(angle)}, p, plane);
    return plane;
}

CutPlane3 VerticalPlane(CutPoint3 p, double dx, double dy)
{
    CutPlane3 plane;
    MakePlane3NormalPoint({dy, -dx, 0}, p, plane);
    return plane;
}

CutPlane3 DiagonalPlane(CutPoint3 p)
{
    CutPlane3 plane;
    MakePlane3NormalPoint({-p.y, p.x, 0}, {}, plane);
    return plane;
}

void HalvingPlanes(CutPoint3 frontTip, CutPoint3 frontJunction, CutPoint3 flankTip, CutPoint3 flankJunction,
                   CutPlane3& front, CutPlane3& flank)
{
    // b1 is measured from +y and b2 from +x, hence the swapped sine and cosine below. A junction
    // offset of (1, 1) gives 22.5 degrees for either.
    const double b1 = std::atan2(frontJunction.x - frontTip.x, frontJunction.y - frontTip.y) / 2;
    const double b2 = std::atan2(flankJunction.y - flankTip.y, flankJunction.x - flankTip.x) / 2;
    front = VerticalPlane(frontTip, std::sin(b1), std::cos(b1));
    flank = VerticalPlane(flankTip, std::cos(b2), std::sin(b2));
}

ChordPlanes BuildChordPlanes(const CuttingInstance& instance, const GirdleOutline& outline)
{
    const auto L = [&](int i) { return outline.lower(i); };
    return {ChordPlane(L(60), L(4), Slot(instance, kPavFrontAngle), L(60)),
            ChordPlane(L(4), L(12), Slot(instance, kPavCornerAngle), L(4)),
            ChordPlane(L(12), L(20), Slot(instance, kPavFlankAngle), L(12))};
}

int DropLowerGirdleOntoChords(GirdleOutline& outline, const ChordPlanes& planes)
{
    for (int i = 0; i <= 16; ++i) {
        // Points 4 and 12 are shared by two neighbouring planes and already lie on both.
        if (i == 4 || i == 12) {
            continue;
        }
        DropOntoPlane(outline.lower(i), i < 4 ? planes.front : i < 12 ? planes.corner : planes.flank);
    }
    return 1;
}

void DropLowerGirdleOntoQuarters(GirdleOutline& outline, const CutPlane3 (&quarters)[4], int last,
                                 bool keepQuarterPoints)
{
    for (int i = 0; i <= last; ++i) {
        if (!keepQuarterPoints || i % 4 != 0) {
            // Point 7 takes quarters[1]; point 16 would index quarters[4], past the end, so it is
            // held at 3.
            DropOntoPlane(outline.lower(i), quarters[i < 16 ? i / 4 : 3]);
        }
    }
}

bool StarTipsInsideGirdle(const GirdleOutline& o, const CushionCrown& crown)
{
    return EvalPlane3(PlaneOfPoints(o.upper(0), o.upper(8), o.lower(8)), crown.star[0]) <= 0 &&
           EvalPlane3(PlaneOfPoints(o.upper(0), o.upper(56), o.lower(56)), crown.star[7]) <= 0;
}

bool GirdleHasThickness(const GirdleOutline& outline, double least)
{
    for (int i = 0; i <= 16; ++i) {
        // Written as a negated <= so that a NaN least fails too; with least 0, touching edges
        // pass.
        if (!FinitePoint(outline.upper(i)) || !FinitePoint(outline.lower(i)) ||
            !(outline.lower(i).z + least <= outline.upper(i).z)) {
            return false;
        }
    }
    return true;
}

bool GirdleFacetsTurn(const GirdleOutline& o)
{
    double azimuths[9];
    for (int k = 0; k <= 8; ++k) {
        azimuths[k] = Azimuth(PlaneOfPoints(o.upper(k), o.upper(k + 1), o.lower(k)));
    }
    return StrictlyIncreasing(azimuths, 9);
}

bool StrictlyIncreasing(const double* values, size_t count)
{
    for (size_t i = 1; i < count; ++i) {
        // Equal neighbours and NaN both fail, while zero or one value passes.
        if (!(values[i] > values[i - 1])) {
            return false;
        }
    }
    return true;
}
