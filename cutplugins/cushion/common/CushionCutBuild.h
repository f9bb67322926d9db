#pragma once
// The frame every first-series cushion cut is built in: outline, crown and
// upper girdle from the shared code, then the cut's own pavilion and lower
// girdle on the first quadrant, mirrored into the other three. A cut names
// its steps once; the vertex builder, the model check's construction and
// the fold test follow from them.

#include "cutplugins/cushion/common/CushionPavilion.h"

#include <cmath>
#include <initializer_list>

// The pavilion points of a cut, vertex 144 up to the last.
template <int Vertices>
struct PavilionPoints {
    static constexpr int kVertices = Vertices;
    CutPoint3 points[Vertices - 144];
    CutPoint3& at(int vertex) { return points[vertex - 144]; }
    const CutPoint3& at(int vertex) const { return points[vertex - 144]; }
};

// Every listed pavilion point is finite.
template <class Pavilion>
bool PavilionFinite(const Pavilion& pavilion, std::initializer_list<int> vertices)
{
    for (int v : vertices) {
        if (!FinitePoint(pavilion.at(v))) {
            return false;
        }
    }
    return true;
}

template <class Pavilion>
struct CushionCutSteps {
    // The first quadrant's pavilion from the outline's flat lower ring.
    int (*buildPavilion)(const CuttingInstance& instance, const GirdleOutline& outline, Pavilion& pavilion);
    // The lower girdle points 0..16 onto the pavilion's facets.
    int (*liftLowerGirdle)(GirdleOutline& outline, const Pavilion& pavilion);
    // The first quadrant's points into the other three.
    void (*mirrorPavilion)(Pavilion& pavilion);
};

template <class Pavilion>
struct CushionBuild {
    GirdleOutline outline;
    CushionCrown crown;
    Pavilion pavilion;
};

// Outline, crown and the first quadrant's pavilion; with checkStarTips 0
// also when a star tip stands outside the girdle.
template <class Pavilion>
int BuildCrownAndPavilion(const CuttingInstance& instance, CushionBuild<Pavilion>& build,
                          const CushionCutSteps<Pavilion>& steps, bool checkStarTips)
{
    return BuildGirdleOutline(instance, build.outline) && BuildCushionCrown(instance, build.outline, build.crown) &&
           (!checkStarTips || StarTipsInsideGirdle(build.outline, build.crown)) &&
           steps.buildPavilion(instance, build.outline, build.pavilion);
}

// The model check's construction: crown and pavilion with the star tips
// inside the girdle, then the lower girdle lifted onto the pavilion and
// thicker than least.
template <class Pavilion>
bool BuildLiftedCushion(const CuttingInstance& instance, CushionBuild<Pavilion>& build,
                        const CushionCutSteps<Pavilion>& steps, double least = 0)
{
    return BuildCrownAndPavilion(instance, build, steps, true) &&
           steps.liftLowerGirdle(build.outline, build.pavilion) && GirdleHasThickness(build.outline, least);
}

// As BuildLiftedCushion, with the pavilion's front and flank junctions
// checked below the lower girdle's points 4 and 12 before the lift.
template <class Pavilion>
bool BuildLiftedCushionBelowJunctions(const CuttingInstance& instance, CushionBuild<Pavilion>& build,
                                      const CushionCutSteps<Pavilion>& steps, int frontJunction, int flankJunction)
{
    const GirdleOutline& o = build.outline;
    const Pavilion& p = build.pavilion;
    return BuildCrownAndPavilion(instance, build, steps, true) && p.at(frontJunction).z < o.lower(4).z &&
           p.at(flankJunction).z < o.lower(12).z && steps.liftLowerGirdle(build.outline, build.pavilion) &&
           GirdleHasThickness(build.outline);
}

template <class Pavilion>
int BuildCushionVertices(double* vertices, const CuttingInstance& instance, const CushionCutSteps<Pavilion>& steps)
{
    CushionBuild<Pavilion> build;
    if (!BuildCrownAndPavilion(instance, build, steps, false) || !steps.liftLowerGirdle(build.outline, build.pavilion)) {
        return 0;
    }
    MirrorGirdleQuadrant(build.outline);
    steps.mirrorPavilion(build.pavilion);
    const double diameter = Slot(instance, kDiameter);
    WriteCushionCrownVertices(build.crown, build.outline, diameter, vertices);
    for (int v = 144; v < Pavilion::kVertices; ++v) {
        WriteVertex(vertices, v, build.pavilion.at(v), diameter);
    }
    return 1;
}

// Whether the pavilion half beside the front axis (mode 1, the plane through
// the front points) or the flank axis (mode 2) faces across its axis: the x
// (or y) component of its outward normal is negative. 0 for other modes.
template <class Pavilion>
int HalfFacetFolds(int mode, const CuttingInstance& instance, const CushionCutSteps<Pavilion>& steps,
                   const int (&front)[3], const int (&flank)[3])
{
    if (mode != 1 && mode != 2) {
        return 0;
    }
    GirdleOutline outline;
    Pavilion p;
    if (!BuildGirdleOutline(instance, outline)) {
        return 0;
    }
    steps.buildPavilion(instance, outline, p);
    const int* v = mode == 1 ? front : flank;
    const CutPoint3 n = Plane3Normal(PlaneOfPoints(p.at(v[0]), p.at(v[1]), p.at(v[2])));
    return (mode == 1 ? n.x : n.y) < 0 ? 1 : 0;
}

// The outline and the first quadrant's pavilion, the points first..last
// then stretched vertically about the girdle's lower plane by factor.
template <class Pavilion>
void StretchPavilion(const CuttingInstance& instance, const CushionCutSteps<Pavilion>& steps, double factor,
                     int first, int last, GirdleOutline& outline, Pavilion& pavilion)
{
    const double half = Slot(instance, kGirdleThicknessBezel) / 2;
    BuildGirdleOutline(instance, outline);
    steps.buildPavilion(instance, outline, pavilion);
    for (int v = first; v <= last; ++v) {
        pavilion.at(v).z = factor * (pavilion.at(v).z + half) - half;
    }
}

// CornerAngleAfterStretch for a stretched pavilion whose corner point 146
// stands between the junctions 145 and 147: theta from the culet before the
// stretch (at culetZ) to 146, slope the plane through the three.
template <class Pavilion>
double StretchedCornerAngle(double factor, double corner, double culetZ, const Pavilion& p, double margin)
{
    const double cornerSlope = Slope(PlaneOfPoints(p.at(145), p.at(146), p.at(147)));
    const double theta = std::atan2(p.at(146).z - culetZ, p.at(146).x);
    return CornerAngleAfterStretch(factor, corner, theta, cornerSlope, margin);
}

// The model check's pavilion tests: the half beside the front axis (the
// first of halves) turned away from the axis and flatter than the front
// facet, then the first quadrant's pavilion facets turning steadily round
// it, the planes through the points of halves with middle (the corner main
// or the culet facet) in the fourth place.
template <class Pavilion>
bool PavilionTurns(const Pavilion& p, const CutPlane3& front, double frontAngle, const int (&halves)[6][3],
                   const CutPlane3& middle)
{
    double order[7];
    for (int i = 0, at = 0; i < 6; ++i, ++at) {
        if (i == 3) {
            order[at++] = Azimuth(middle);
        }
        order[at] = Azimuth(PlaneOfPoints(p.at(halves[i][0]), p.at(halves[i][1]), p.at(halves[i][2])));
    }
    const double frontHalfSlope = Slope(PlaneOfPoints(p.at(halves[0][0]), p.at(halves[0][1]), p.at(halves[0][2])));
    return order[0] > Azimuth(front) && frontHalfSlope < frontAngle && StrictlyIncreasing(order, 7);
}

// The first quadrant of a sixteen-point pavilion ring (144 on +y to 148 on
// +x) mirrored round the stone, with the axis tips 160 (+y) and 161 (+x)
// mirrored into 162 and 163.
template <class Pavilion>
void MirrorSixteenPointRing(Pavilion& p)
{
    for (int i = 0; i < 4; ++i) {
        p.at(149 + i) = MirrorInY(p.at(147 - i));
    }
    for (int i = 0; i < 7; ++i) {
        p.at(153 + i) = MirrorInX(p.at(151 - i));
    }
    p.at(162) = MirrorInY(p.at(160));
    p.at(163) = MirrorInX(p.at(161));
}
