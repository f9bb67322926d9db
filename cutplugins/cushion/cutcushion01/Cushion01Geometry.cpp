#include "cutplugins/cushion/cutcushion01/Cushion01Geometry.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/common/CushionCrown.h"

#include <cmath>

namespace {

// 5 degrees: the step of the corner angle rule.
constexpr double kCornerStep = 0.0872664625997;

bool Finite(CutPoint3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double Azimuth(const CutPlane3& plane) { return std::atan2(plane.nx, plane.ny); }
double Slope(const CutPlane3& plane) { return M_PI - std::acos(plane.nz); }

// The plane through three points; a degenerate one stays all zero.
CutPlane3 PlaneThrough(CutPoint3 a, CutPoint3 b, CutPoint3 c)
{
    CutPlane3 plane;
    MakePlane3ThroughPoints(a, b, c, plane);
    return plane;
}

// A pavilion main through girdle point p falling at angle towards the axis;
// its azimuth is that of the chord from -> to turned a quarter counter-clockwise.
CutPlane3 MainPlane(CutPoint3 from, CutPoint3 to, double angle, CutPoint3 p)
{
    const CutPoint2 out = MakeUnit2XY(-(to.y - from.y), to.x - from.x);
    CutPlane3 plane;
    MakePlane3NormalPoint({std::sin(angle) * out.x, std::sin(angle) * out.y, -std::cos(angle)}, p, plane);
    return plane;
}

// The vertical plane through p along the horizontal direction (dx, dy).
CutPlane3 VerticalPlane(CutPoint3 p, double dx, double dy)
{
    CutPlane3 plane;
    MakePlane3NormalPoint({dy, -dx, 0}, p, plane);
    return plane;
}

int Meet(const CutPlane3& a, const CutPlane3& b, const CutPlane3& c, CutPoint3& out)
{
    return IntersectPlanes3(a, b, c, out);
}

// Lifts the lower girdle points between the main and half points of the
// first quadrant onto the lower girdle facets.
int BuildLowerGirdle(GirdleOutline& outline, const Cushion01Pavilion& pavilion)
{
    const int junction[4] = {145, 145, 147, 147};
    CutPlane3 facets[4];
    for (int j = 0; j < 4; ++j) {
        if (!MakePlane3ThroughPoints(outline.lower(4 * j), outline.lower(4 * j + 4), pavilion.at(junction[j]),
                                     facets[j])) {
            return 0;
        }
    }
    for (int j = 0; j < 4; ++j) {
        for (int i = 4 * j + 1; i < 4 * j + 4; ++i) {
            if (!DropOntoPlane(outline.lower(i), facets[j])) {
                return 0;
            }
        }
    }
    return 1;
}

struct Cushion01Build {
    GirdleOutline outline;
    CushionCrown crown;
    Cushion01Pavilion pavilion;
};

// The whole first-quadrant construction (crown, pavilion, lower girdle).
int BuildQuadrant(const CuttingInstance& instance, Cushion01Build& build)
{
    return BuildGirdleOutline(instance, build.outline) && BuildCushionCrown(instance, build.outline, build.crown) &&
           BuildCushion01Pavilion(instance, build.outline, build.pavilion) &&
           BuildLowerGirdle(build.outline, build.pavilion);
}

void MirrorPavilion(Cushion01Pavilion& p)
{
    for (int i = 0; i < 4; ++i) {
        p.at(149 + i) = MirrorInY(p.at(147 - i));
    }
    for (int i = 0; i < 6; ++i) {
        p.at(153 + i) = MirrorInX(p.at(151 - i));
    }
    p.at(159) = MirrorInX(p.at(145));
    p.at(162) = MirrorInY(p.at(161));
    p.at(163) = MirrorInY(p.at(160));
    for (int i = 0; i < 4; ++i) {
        p.at(164 + i) = MirrorInX(p.at(163 - i));
    }
    p.at(170) = MirrorInY(p.at(168));
    p.at(171) = MirrorInX(p.at(169));
}

constexpr FacetTableWriter<kCushion01TableEntries> MakeFacetTable()
{
    FacetTableWriter<kCushion01TableEntries> table;
    WriteCushionCrownLoops(table);
    table.loop({144, 167, 159, 80, 145, 160});
    table.loop({146, 145, 88, 147});
    table.loop({148, 161, 147, 96, 149, 162});
    table.loop({150, 149, 104, 151});
    table.loop({152, 163, 151, 112, 153, 164});
    table.loop({154, 153, 120, 155});
    table.loop({156, 165, 155, 128, 157, 166});
    table.loop({158, 157, 136, 159});
    for (int k = 0; k < 8; ++k) {
        const int l = 8 * k;
        table.loop({145 + 2 * k, LowerGirdleVertex(l), LowerGirdleVertex(l + 1), LowerGirdleVertex(l + 2),
                    LowerGirdleVertex(l + 3), LowerGirdleVertex(l + 4)});
        table.loop({145 + 2 * k, LowerGirdleVertex(l + 4), LowerGirdleVertex(l + 5), LowerGirdleVertex(l + 6),
                    LowerGirdleVertex(l + 7), LowerGirdleVertex(l + 8)});
    }
    constexpr int fans[24][3] = {
        {168, 144, 160}, {168, 160, 145}, {168, 145, 146}, {169, 146, 147}, {169, 147, 161}, {169, 161, 148},
        {169, 148, 162}, {169, 162, 149}, {169, 149, 150}, {170, 150, 151}, {170, 151, 163}, {170, 163, 152},
        {170, 152, 164}, {170, 164, 153}, {170, 153, 154}, {171, 154, 155}, {171, 155, 165}, {171, 165, 156},
        {171, 156, 166}, {171, 166, 157}, {171, 157, 158}, {168, 158, 159}, {168, 159, 167}, {168, 167, 144},
    };
    for (const auto& fan : fans) {
        table.loop({fan[0], fan[1], fan[2]});
    }
    table.loop({172, 168, 146, 169});
    table.loop({172, 169, 150, 170});
    table.loop({172, 170, 154, 171});
    table.loop({172, 171, 158, 168});
    table.end();
    return table;
}

}  // namespace

constexpr FacetTableWriter<kCushion01TableEntries> kCushion01FacetTable = MakeFacetTable();
static_assert(kCushion01FacetTable.size == kCushion01TableEntries);
static_assert(kCushion01FacetTable.loops == kCushion01Loops);
const FacetTableWriter<kCushion01TableEntries> kCushion01Facets = kCushion01FacetTable;

int BuildCushion01Pavilion(const CuttingInstance& instance, const GirdleOutline& outline, Cushion01Pavilion& pavilion)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const double r = Slot(instance, kGirdleRatio);
    const auto L = [&](int i) { return outline.lower(i); };
    const auto depth = [&](int slot) { return DepthPlane(g, Slot(instance, slot)); };

    pavilion.front = MainPlane(L(60), L(4), Slot(instance, kPavFrontAngle), L(0));
    pavilion.corner = MainPlane(L(7), L(9), Slot(instance, kPavCornerAngle), L(8));
    pavilion.flank = MainPlane(L(12), L(20), Slot(instance, kPavFlankAngle), L(16));
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);
    CutPlane3 diagonal;
    MakePlane3NormalPoint({-L(8).y, L(8).x, 0}, {}, diagonal);

    CutPoint3& p146 = pavilion.at(146);
    CutPoint3& p172 = pavilion.at(172);
    if (!Meet(depth(kPavCornFacetH0), pavilion.corner, diagonal, p146)) {
        return 0;
    }
    p172 = {0, 0, -g / 2 - D};
    if (!MakePlane3NormalPoint(Cross3(p172 - p146, {r, -1, 0}), p172, pavilion.culetFacet)) {
        return 0;
    }
    const CutPlane3 lower = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    if (!Meet(depth(kPavCornFacetHt), pavilion.front, pavilion.corner, pavilion.at(145)) ||
        !Meet(depth(kPavCornFacetHt), pavilion.corner, pavilion.flank, pavilion.at(147)) ||
        !Meet(depth(kPavFrontFacetH0), pavilion.front, x0, pavilion.at(144)) ||
        !Meet(depth(kPavFlankFacetH0), pavilion.flank, y0, pavilion.at(148)) ||
        !Meet(lower, x0, pavilion.culetFacet, pavilion.at(168)) ||
        !Meet(lower, y0, pavilion.culetFacet, pavilion.at(169))) {
        return 0;
    }
    const CutPoint3 p145 = pavilion.at(145), p147 = pavilion.at(147);
    const CutPoint3 p168 = pavilion.at(168), p169 = pavilion.at(169);
    const double theta = std::atan2(p145.x - p168.x, p145.y - p168.y);
    const double phi = std::atan2(p147.y - p169.y, p147.x - p169.x);
    const CutPlane3 frontBisector = VerticalPlane(p168, std::sin(theta / 2), std::cos(theta / 2));
    const CutPlane3 flankBisector = VerticalPlane(p169, std::cos(phi / 2), std::sin(phi / 2));
    if (!Meet(depth(kPavFrontFacetH1), pavilion.front, frontBisector, pavilion.at(160)) ||
        !Meet(depth(kPavFlankFacetH1), pavilion.flank, flankBisector, pavilion.at(161))) {
        return 0;
    }
    for (int v : {144, 145, 146, 147, 148, 160, 161, 168, 169, 172}) {
        if (!Finite(pavilion.at(v))) {
            return 0;
        }
    }
    return 1;
}

int BuildVertices(double* vertices, const CuttingInstance& instance)
{
    Cushion01Build build;
    if (!BuildQuadrant(instance, build)) {
        return 0;
    }
    MirrorGirdleQuadrant(build.outline);
    MirrorPavilion(build.pavilion);
    const double diameter = Slot(instance, kDiameter);
    WriteCushionCrownVertices(build.crown, build.outline, diameter, vertices);
    for (int v = 144; v < kCushion01Vertices; ++v) {
        WriteVertex(vertices, v, build.pavilion.at(v), diameter);
    }
    return 1;
}

int CheckModel(const CuttingInstance& instance)
{
    Cushion01Build build;
    GirdleOutline& o = build.outline;
    if (!BuildGirdleOutline(instance, o) || !BuildCushionCrown(instance, o, build.crown)) {
        return 0;
    }
    for (const CutPoint3& p : build.crown.star) {
        if (!Finite(p)) {
            return 0;
        }
    }
    // Star tips inside the girdle.
    if (!(EvalPlane3(PlaneThrough(o.upper(0), o.upper(8), o.lower(8)), build.crown.star[0]) <= 0) ||
        !(EvalPlane3(PlaneThrough(o.upper(0), o.upper(56), o.lower(56)), build.crown.star[7]) <= 0)) {
        return 0;
    }
    const Cushion01Pavilion& p = build.pavilion;
    if (!BuildCushion01Pavilion(instance, o, build.pavilion)) {
        return 0;
    }
    // Junctions below the girdle.
    if (!(p.at(145).z < o.lower(4).z) || !(p.at(147).z < o.lower(12).z)) {
        return 0;
    }
    if (!BuildLowerGirdle(o, build.pavilion)) {
        return 0;
    }
    // Girdle thickness, then the lower girdle rising between its points.
    for (int i = 0; i <= 16; ++i) {
        if (!(o.upper(i).z >= o.lower(i).z)) {
            return 0;
        }
    }
    if (!(o.lower(5).z > o.lower(4).z)) {
        return 0;
    }
    // Front triangle: turned away from the axis and flatter than the main.
    const CutPlane3 triangle121 = PlaneThrough(p.at(144), p.at(160), p.at(168));
    if (!(Azimuth(triangle121) > Azimuth(p.front)) || !(Slope(triangle121) < Slot(instance, kPavFrontAngle))) {
        return 0;
    }
    // The pavilion facets follow each other round the first octants.
    const double order[] = {
        Azimuth(triangle121),
        Azimuth(PlaneThrough(p.at(145), p.at(160), p.at(168))),
        Azimuth(PlaneThrough(p.at(145), p.at(146), p.at(168))),
        Azimuth(p.corner),
        Azimuth(PlaneThrough(p.at(146), p.at(147), p.at(169))),
        Azimuth(PlaneThrough(p.at(147), p.at(161), p.at(169))),
        Azimuth(PlaneThrough(p.at(148), p.at(161), p.at(169))),
    };
    for (size_t i = 1; i < std::size(order); ++i) {
        if (!(order[i] > order[i - 1])) {
            return 0;
        }
    }
    // So do the girdle facets.
    double previous = 0;
    for (int i = 0; i <= 8; ++i) {
        const double azimuth = Azimuth(PlaneThrough(o.upper(i), o.upper(i + 1), o.lower(i)));
        if (i > 0 && !(azimuth > previous)) {
            return 0;
        }
        previous = azimuth;
    }
    return 1;
}

int TestHalfFacetFold(int mode, const CuttingInstance& instance)
{
    if (mode != 1 && mode != 2) {
        return 0;
    }
    GirdleOutline outline;
    Cushion01Pavilion p;
    if (!BuildGirdleOutline(instance, outline)) {
        return 0;
    }
    BuildCushion01Pavilion(instance, outline, p);
    if (mode == 1) {
        return Plane3Normal(PlaneThrough(p.at(144), p.at(160), p.at(168))).x < 0 ? 1 : 0;
    }
    return Plane3Normal(PlaneThrough(p.at(148), p.at(161), p.at(169))).y < 0 ? 1 : 0;
}

int ScalePavilionHeights(double factor, const CuttingInstance& instance)
{
    double* block = BlockSlots(instance);
    const double g = block[kGirdleThicknessBezel];
    GirdleOutline outline;
    Cushion01Pavilion p;
    BuildGirdleOutline(instance, outline);
    BuildCushion01Pavilion(instance, outline, p);

    const double culetZ = -g / 2 - block[kPavilionDepth];
    CutPoint3 scaled[5];
    for (int i = 0; i < 5; ++i) {
        scaled[i] = p.at(144 + i);
        scaled[i].z = factor * (scaled[i].z + g / 2) - g / 2;
    }
    block[kPavFrontAngle] = Slope(PlaneThrough(scaled[0], scaled[1], outline.lower(0)));
    const double cornerSlope = Slope(PlaneThrough(scaled[1], scaled[2], scaled[3]));
    block[kPavFlankAngle] = Slope(PlaneThrough(scaled[3], scaled[4], outline.lower(16)));
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0, kPavFrontFacetH1,
                     kPavFlankFacetH1, kPavCornFacetHt}) {
        block[slot] *= factor;
    }
    const double beta = std::atan2(scaled[2].z - culetZ, scaled[2].x);
    if (factor > 1 && beta >= cornerSlope - kCornerStep) {
        block[kPavCornerAngle] += kCornerStep;
    } else if (factor < 1 && beta < cornerSlope - kCornerStep) {
        block[kPavCornerAngle] = beta + kCornerStep;
    }
    return 1;
}
