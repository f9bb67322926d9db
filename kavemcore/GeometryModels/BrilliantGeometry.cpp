/*
 * Computes the vertex positions of the elliptic, marquise and pear shapes from the parameter
 * block. The size and star ratio are first written into the block and the heights derived from it;
 * the outline then reads the same block, so that order matters. Crown points, lower tips and culet
 * are placed next, with provisional valley points on the outline. The valleys are fitted last,
 * because their facet planes are taken from the tips and high points already in place. Face loops
 * and placement code share one vertex numbering, so a change to either must be matched in the
 * other.
 */
#include "GeometryModels/BrilliantGeometry.h"

#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr uint16_t kEnd = 0xFFFF;

// Sides of the girdle facet pairs.
constexpr int kFirstUpperGirdleSide = 17;
constexpr int kFirstLowerGirdleSide = 33;
// Upper side 17 + n and lower side 33 + n cover the same stretch of girdle. For n = 2 the
// brilliant's sides 19 and 35 have valleys 57 and 73, both at station 5.
constexpr int kGirdleFacetPairs = 16;

// Below these the fitting takes the planes as meeting nowhere (H) or as
// standing upright (a normal's z).
constexpr double kLeastMeetingDenominator = 1e-5;
constexpr double kLeastNormalZ = 1e-8;
// How close to the meeting scale the valley points go.
constexpr double kValleyMargin = 1e-5;

// ---------------------------------------------------------------------------
// The brilliant's face loops, each closed, in the order of its sides.

constexpr int kBrilliantLoopEntries = 9 + 8 * 4 + 8 * 5 + 16 * 5 + 16 * 5 + 8 * 5 + 32 * 5 + 1;

// The order of the blocks fixes the side numbers: 0 table, 1-8 stars, 9-16 bezels, 17-32 upper
// girdle, 33-48 lower girdle, 49-56 pavilion mains, 57-88 girdle band. The valley fitting finds
// its facets by these numbers, so blocks must not be reordered.
constexpr std::array<uint16_t, kBrilliantLoopEntries> MakeBrilliantLoops()
{
    std::array<uint16_t, kBrilliantLoopEntries> list{};
    int n = 0;
    auto loop = [&](std::initializer_list<int> corners) {
        for (int c : corners) {
            list[n++] = static_cast<uint16_t>(c);
        }
        // Repeating the first corner closes the loop, which is why a quadrilateral takes five
        // entries.
        list[n++] = static_cast<uint16_t>(*corners.begin());
    };
    auto next = [](int k) { return (k + 1) % 8; };
    // Adding 7 instead of subtracting 1 keeps the remainder from going negative: k = 0 gives 7.
    auto previous = [](int k) { return (k + 7) % 8; };

    // Descending order makes the table's normal point towards negative z, out of the stone.
    loop({7, 6, 5, 4, 3, 2, 1, 0});
    for (int k = 0; k < 8; ++k) {
        loop({k, next(k), 8 + k});
    }
    for (int k = 0; k < 8; ++k) {
        loop({k, 8 + k, 16 + k, 8 + previous(k)});
    }
    for (int k = 0; k < 8; ++k) {
        // The valley vertex must stay in position 2 of both loops, since the fitting takes the
        // plane from corners 0, 1 and 3 and moves corner 2.
        loop({8 + k, 24 + k, 56 + k, 16 + k});
        loop({8 + k, 16 + next(k), 64 + k, 24 + k});
    }
    for (int k = 0; k < 8; ++k) {
        // These wind the opposite way round to the upper facets, so the normals of a pair have z
        // components of opposite sign: positive here, negative on the crown.
        loop({48 + k, 32 + k, 72 + k, 40 + k});
        loop({48 + k, 40 + k, 80 + k, 32 + next(k)});
    }
    for (int k = 0; k < 8; ++k) {
        loop({88, 48 + previous(k), 32 + k, 48 + k});
    }
    for (int k = 0; k < 8; ++k) {
        loop({72 + k, 56 + k, 24 + k, 40 + k});
        loop({80 + k, 64 + k, 16 + next(k), 32 + next(k)});
    }
    for (int k = 0; k < 8; ++k) {
        loop({32 + k, 16 + k, 56 + k, 72 + k});
        loop({40 + k, 24 + k, 64 + k, 80 + k});
    }
    list[n++] = kEnd;
    return list;
}

constexpr std::array<uint16_t, kBrilliantLoopEntries> kBrilliantLoops = MakeBrilliantLoops();
// Catches an entry count larger than what the loops fill, which would leave zeros at the end. Too
// small a count already fails, as a write past the array is not allowed in a constant expression.
static_assert(kBrilliantLoops.back() == kEnd);

// ---------------------------------------------------------------------------

DEVORU2 Scaled(const DEVORU2& p, double factor)
{
    return DEVORU2(p.x * factor, p.y * factor);
}

// a x + (1 - a) y in the plane.
DEVORU2 Blend2(double a, const DEVORU2& x, const DEVORU2& y)
{
    return DEVORU2(a * x.x + (1 - a) * y.x, a * x.y + (1 - a) * y.y);
}

DEVORU2 Plan(const DEVORU& p)
{
    return DEVORU2(p.x, p.y);
}

DEVORU At(const DEVORU2& p, double z)
{
    return DEVORU(p.x, p.y, z);
}

// a x + (1 - a) y in space.
DEVORU Blend3(double a, const DEVORU& x, const DEVORU& y)
{
    return DEVORU(a * x.x + (1 - a) * y.x, a * x.y + (1 - a) * y.y, a * x.z + (1 - a) * y.z);
}

// The heights of the shape, from the block and its size.
struct Levels {
    double table;      // table
    double star;       // star tips
    double upperHigh;  // upper girdle high points
    double upperLow;   // upper valley points
    double lowerLow;   // lower valley points
    double lowerHigh;  // lower girdle high points
    double lowerTip;   // lower-girdle tips
    double culet;
};

// Writes the size into the diameter and the star ratio into the block.
Levels PrepareBlock(BRILLIANT_BASE_CUT& model)
{
    double* block = model.parameterBlock();
    const double D = model.size();
    // The outline reads its diameter from the block, so a stale value here would give a girdle
    // that disagrees with these heights.
    block[BRILLIANT_DIAMETER] = D;
    const double w = block[BRILLIANT_CROWN_WIDTH];
    const double s = StarRatioOfCrownWidth(w);
    block[BRILLIANT_STAR_RATIO] = s;

    const double R = D / 2;
    const double h = block[BRILLIANT_GIRDLE_HEIGHT];
    const double q = block[BRILLIANT_LOWER_RATIO];
    const double crownHeight = R * std::tan(block[BRILLIANT_CROWN_ANGLE]);
    const double pavilionHeight = R * std::tan(block[BRILLIANT_PAVILION_ANGLE]);
    const double g = crownHeight * w;
    // The star tips' ridge points lie w * s of the way in from the outline, and the rise for that
    // reach puts the upper valley at height 0 on the plane of its facet when the outline is round.
    // With w = 0.4, s is about 0.689, the reach about 0.276 and the rise about 0.025 of
    // crownHeight.
    const double m = crownHeight * GirdleRise(w * s);
    // The same relation for the pavilion, where the lower tips reach q of the way in.
    const double p = pavilionHeight * GirdleRise(q);

    Levels z;
    z.table = -(m + g);
    z.star = -m - s * g;
    z.upperHigh = -m;
    // The upper valleys are the zero of height; the crown lies at negative z.
    z.upperLow = 0;
    z.lowerLow = h * D;
    z.lowerHigh = h * D + p;
    z.lowerTip = z.lowerHigh + pavilionHeight * q;
    z.culet = z.lowerHigh + pavilionHeight;
    return z;
}

// The crossing of the lines through the points along the normals of
// stations 4j and 4(j + 1).
DEVORU2 TipBetween(const GIRDLE_OUTLINE& outline, const DEVORU2* points, int j)
{
    const int k = (j + 1) % 8;
    // Each line is the level line of a main facet at the tip's height, so the crossing lies on
    // both neighbouring facets and keeps them planar.
    return IntersectLines2(outline.lineThrough(points[j], 4 * j), outline.lineThrough(points[k], 4 * k));
}

// Table corners, girdle high points and star tips: the crown above the
// girdle and the high points below it, common to every shape.
void PlaceCrown(DEVORU* v, const GIRDLE_OUTLINE& outline, const Levels& z, double starRatio)
{
    // Mains use stations 0, 4, ... 28 and the high points between them use 2, 6, ... 30, which
    // leaves the odd stations to the valleys.
    for (int k = 0; k < 8; ++k) {
        v[k] = At(outline.tablePoint(4 * k), z.table);
        v[16 + k] = At(outline.upperGirdlePoint(4 * k), z.upperHigh);
        v[24 + k] = At(outline.upperGirdlePoint(4 * k + 2), z.upperHigh);
        v[32 + k] = At(outline.lowerGirdlePoint(4 * k), z.lowerHigh);
        v[40 + k] = At(outline.lowerGirdlePoint(4 * k + 2), z.lowerHigh);
    }
    DEVORU2 ridge[8];
    for (int j = 0; j < 8; ++j) {
        // The ratio is the table corner's share: 0 would put the point at the girdle, 1 at the
        // table. The same ratio sets the star height, so the point stays on the bezel ridge.
        ridge[j] = Blend2(starRatio, Plan(v[j]), Plan(v[16 + j]));
    }
    for (int j = 0; j < 8; ++j) {
        v[8 + j] = At(TipBetween(outline, ridge, j), z.star);
    }
}

// Valley points at the odd stations: upper ones from upperFirst, lower
// ones from lowerFirst.
void PlaceValleys(DEVORU* v, const GIRDLE_OUTLINE& outline, const Levels& z, int upperFirst, int lowerFirst)
{
    for (int k = 0; k < 8; ++k) {
        v[upperFirst + k] = At(outline.upperGirdlePoint(4 * k + 1), z.upperLow);
        v[upperFirst + 8 + k] = At(outline.upperGirdlePoint(4 * k + 3), z.upperLow);
        v[lowerFirst + k] = At(outline.lowerGirdlePoint(4 * k + 1), z.lowerLow);
        v[lowerFirst + 8 + k] = At(outline.lowerGirdlePoint(4 * k + 3), z.lowerLow);
    }
}

void PlaceRound(DEVORU* v, const GIRDLE_OUTLINE& outline, const Levels& z, const double* block, bool pear)
{
    const double q = block[BRILLIANT_LOWER_RATIO];
    PlaceCrown(v, outline, z, block[BRILLIANT_STAR_RATIO]);
    v[88] = DEVORU(0, 0, z.culet);
    DEVORU2 reach[8];
    for (int j = 0; j < 8; ++j) {
        // Scaling towards the axis by 1 - q matches the height of the lower tips: at q = 0.8 the
        // point is at a fifth of the outline and has gone 0.8 of the way down to the culet.
        reach[j] = Scaled(Plan(v[32 + j]), 1 - q);
    }
    for (int j = 0; j < 8; ++j) {
        v[48 + j] = At(TipBetween(outline, reach, j), z.lowerTip);
    }
    PlaceValleys(v, outline, z, 56, 72);
    if (pear) {
        // One lower tip at the point, on the pavilion main beside it.
        v[55] = v[48] = Blend3(q, v[88], v[32]);
        PlaceOnPlaneZ(v[48], v[33], v[49], v[88]);
    }
}

void PlaceMarquise(DEVORU* v, const GIRDLE_OUTLINE& outline, const Levels& z, const double* block)
{
    const double q = block[BRILLIANT_LOWER_RATIO];
    PlaceCrown(v, outline, z, block[BRILLIANT_STAR_RATIO]);
    PlaceValleys(v, outline, z, 54, 70);
    v[86] = DEVORU(0, 0, z.culet);
    // Lower tips on the way from a lower high point to the culet.
    static constexpr int kTipSource[6] = {32, 41, 42, 36, 45, 46};
    for (int i = 0; i < 6; ++i) {
        // The culet's share is q, so each tip starts on the straight line between its high point
        // and the culet.
        v[48 + i] = Blend3(q, v[86], v[kTipSource[i]]);
    }
    // The mains at the middle of each side hold a line along x.
    const DEVORU along(1, 0, 0);
    // A step along x gives a third point for the plane through the high point and the culet,
    // making that main facet level in the x direction. The length of the step has no effect on the
    // plane.
    const DEVORU p = Blend3(q, v[86], v[34]) + along;
    const DEVORU r = Blend3(q, v[86], v[38]) + along;
    PlaceOnPlaneZ(v[49], p, v[34], v[86]);
    PlaceOnPlaneZ(v[50], p, v[34], v[86]);
    PlaceOnPlaneZ(v[52], r, v[38], v[86]);
    PlaceOnPlaneZ(v[53], r, v[38], v[86]);
    // Must follow the placing of vertices 49 and 50: the planes for 48 and 51 pass through those
    // points and need their final heights.
    PlaceOnPlaneZ(v[48], v[33], v[49], v[86]);
    PlaceOnPlaneZ(v[51], v[86], v[50], v[35]);
}

// The quadrilateral loop of side j, or null.
const uint16_t* QuadLoop(const POLYHEDRON& polyhedron, int j)
{
    if (j >= polyhedron.sideCount) {
        return nullptr;
    }
    const uint16_t* loop = polyhedron.sides[j].loop;
    // Four corners and the repeated first one. Checking the corners against the vertex count here
    // lets the fitting index the vertices directly.
    if (SideLoopLength(loop) != 5) {
        return nullptr;
    }
    for (int k = 0; k < 4; ++k) {
        if (loop[k] >= polyhedron.vertexCount) {
            return nullptr;
        }
    }
    return loop;
}

}  // namespace

// ---------------------------------------------------------------------------

GIRDLE_OUTLINE::GIRDLE_OUTLINE(const double* block)
{
    const double R = block[BRILLIANT_DIAMETER] / 2;
    const double r = block[BRILLIANT_GIRDLE_RATIO];
    for (int i = 0; i < GIRDLE_STATIONS; ++i) {
        // This is the ellipse's parameter, not the polar angle of the point. Station 0 is (R r, 0)
        // and station 8 is (0, R).
        const double theta = i * std::numbers::pi / 16;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        // (c / r, s) is the ellipse's gradient direction up to a factor. The radial direction
        // would match it only for r = 1.
        setStation(i, DEVORU2(R * r * c, R * s), DEVORU2(c / r, s), block[BRILLIANT_CROWN_WIDTH]);
    }
}

void GIRDLE_OUTLINE::setStation(int i, const DEVORU2& girdle, const DEVORU2& normal, double crownWidth)
{
    girdle_[i] = girdle;
    normal_[i] = normal;
    table_[i] = Scaled(girdle, 1 - crownWidth);
}

void GIRDLE_OUTLINE::setMarquiseArc(const double* block, int count)
{
    const double D = block[BRILLIANT_DIAMETER];
    const double R = D / 2;
    const double r = block[BRILLIANT_GIRDLE_RATIO];
    // The arc's circle has radius c and centre (0, R - c), chosen to pass through (0, R) and (R r,
    // 0). With D = 1 and r = 2, e is 0.4, c is 1.25 and cos(phi) is 0.6, so station 0 comes out at
    // (1, 0).
    const double e = 2 / (r * r + 1);
    const double c = D / (2 * e);
    const double phi = std::acos(1 - e);
    for (int j = 0; j < count; ++j) {
        // phi is the angle from the tip to the top of the arc, covered in eight steps: station 8
        // is the top, and station 16 would be the opposite tip.
        const double v = std::numbers::pi / 2 - phi + j * phi / 8;
        setStation(j, DEVORU2(c * std::cos(v), c * std::sin(v) - (c - R)), DEVORU2(std::cos(v), std::sin(v)),
                   block[BRILLIANT_CROWN_WIDTH]);
    }
    // Two arcs meet at the tip with different normals, so the tip takes the axis direction, which
    // favours neither side.
    normal_[0] = DEVORU2(1, 0);
}

GIRDLE_OUTLINE GIRDLE_OUTLINE::makeMarquise(const double* block)
{
    GIRDLE_OUTLINE outline;
    outline.setMarquiseArc(block, 16);
    for (int j = 0; j < 16; ++j) {
        // A half turn gives the other arc and the second tip: station 16 is the negative of
        // station 0, its normal (-1, 0) included.
        outline.girdle_[16 + j] = -outline.girdle_[j];
        outline.table_[16 + j] = -outline.table_[j];
        outline.normal_[16 + j] = -outline.normal_[j];
    }
    return outline;
}

GIRDLE_OUTLINE GIRDLE_OUTLINE::makePear(const double* block)
{
    GIRDLE_OUTLINE outline;
    outline.setMarquiseArc(block, 8);
    const double R = block[BRILLIANT_DIAMETER] / 2;
    // The half circle starts at (0, R) with normal (0, 1), just where the arc would have arrived
    // at its own station 8, so the outline joins without a kink.
    for (int b = 8; b <= 16; ++b) {
        const double c = std::cos(b * std::numbers::pi / 16);
        const double s = std::sin(b * std::numbers::pi / 16);
        outline.setStation(b, DEVORU2(R * c, R * s), DEVORU2(c, s), block[BRILLIANT_CROWN_WIDTH]);
    }
    // Stations 0 and 16 lie on the x axis and are their own mirror images, so they are left out;
    // station 8 is copied to 24.
    for (int b = 1; b <= 15; ++b) {
        const int i = 32 - b;
        outline.girdle_[i] = DEVORU2(outline.girdle_[b].x, -outline.girdle_[b].y);
        outline.table_[i] = DEVORU2(outline.table_[b].x, -outline.table_[b].y);
        outline.normal_[i] = DEVORU2(outline.normal_[b].x, -outline.normal_[b].y);
    }
    return outline;
}

LINE2 GIRDLE_OUTLINE::lineThrough(const DEVORU2& p, int i) const
{
    const DEVORU2& n = normal_[i];
    return LINE2(n, -(n.x * p.x + n.y * p.y));
}

// ---------------------------------------------------------------------------

void PlaceOnPlaneZ(DEVORU& point, const DEVORU& a, const DEVORU& b, const DEVORU& c)
{
    const DEVORU n = (b - a) & (c - a);
    // Besides upright planes this catches three points in a line, whose normal is zero. The normal
    // is not of unit length, so the limit also depends on the size of the triangle.
    if (std::fabs(n.z) <= kLeastNormalZ) {
        return;
    }
    point.z = a.z - (n.x * (point.x - a.x) + n.y * (point.y - a.y)) / n.z;
}

int FitGirdleValley(const PLANE& lower, const PLANE& upper, DEVORU& lowerValley, DEVORU& upperValley)
{
    const DEVORU& nL = lower.normal;
    const DEVORU& nU = upper.normal;
    const double t = lowerValley.x;
    const double u = lowerValley.y;
    // The planes have one height over (K t, K u) at K = E / H.
    const double H = nU.z * (nL.x * t + nL.y * u) - nL.z * (nU.x * t + nU.y * u);
    const double E = nL.z * upper.d - lower.d * nU.z;

    double K = 1;
    // The gap hardly changes with K here, so the sign of E decides alone: either no girdle is left
    // and the points stay, or the full outline is used.
    if (std::fabs(H) < kLeastMeetingDenominator) {
        if (E >= 0) {
            return 0;
        }
    } else if (H > 0) {
        K = E / H;
        if (K > 1 - kValleyMargin) {
            return 0;
        }
        K = E > 0 ? K + kValleyMargin : 1;
    } else {
        // The usual case, where the facets close on each other going outwards. H = -2 and E = -1.9
        // meet at 0.95, inside the outline, so K becomes 0.94999; E = -2.2 meets at 1.1, so K is
        // 1; E = 0.5 gives -0.25 and is refused.
        K = E / H;
        if (K < kValleyMargin) {
            return 0;
        }
        K = H < E ? K - kValleyMargin : 1;
    }

    // Nothing is written before this point, so a refused pair keeps both points as they were. The
    // scaling also changes z, which the plane equations below then replace unless a facet is
    // nearly upright.
    lowerValley = lowerValley * K;
    upperValley = upperValley * K;
    if (std::fabs(nL.z) > kLeastNormalZ) {
        lowerValley.z = -(lower.d + nL.x * lowerValley.x + nL.y * lowerValley.y) / nL.z;
    }
    if (std::fabs(nU.z) > kLeastNormalZ) {
        upperValley.z = -(upper.d + nU.x * upperValley.x + nU.y * upperValley.y) / nU.z;
    }
    return 1;
}

int FitGirdleValley(const uint16_t* lowerLoop, const uint16_t* upperLoop, DEVORU* vertices)
{
    // The plane through corners 0, 1 and 3 of a loop; corner 2 is the
    // valley.
    return ClampGirdlePair(lowerLoop[0], lowerLoop[1], lowerLoop[3], lowerLoop[2], upperLoop[0], upperLoop[1],
                           upperLoop[3], upperLoop[2], vertices);
}

PLANE FacetPlane(const DEVORU& p0, const DEVORU& p1, const DEVORU& p3)
{
    const DEVORU n = (p1 - p0) & (p3 - p0);
    return PLANE(n, -(n | p0));
}

int ClampGirdlePair(int a0, int a1, int a3, int a2, int b0, int b1, int b3, int b2, DEVORU* vertices)
{
    auto plane = [vertices](int i0, int i1, int i3) { return FacetPlane(vertices[i0], vertices[i1], vertices[i3]); };
    // Both planes are computed from the current vertices before the call moves either valley, and
    // neither plane uses a valley point.
    return FitGirdleValley(plane(a0, a1, a3), plane(b0, b1, b3), vertices[a2], vertices[b2]);
}

const uint16_t* BrilliantLoops()
{
    return kBrilliantLoops.data();
}

int PlaceBrilliantVertices(BRILLIANT_BASE_CUT& model, BRILLIANT_SHAPE shape)
{
    // Runs before the vertex check, so the block is updated even when 0 is returned.
    const Levels z = PrepareBlock(model);
    const int needed = shape == BRILLIANT_SHAPE_MARQUISE ? MARQUISE_VERTEX_COUNT : BRILLIANT_VERTEX_COUNT;
    // More vertices than needed are accepted; the surplus is not touched.
    if (model.vertexCount < needed) {
        return 0;
    }
    const double* block = model.parameterBlock();
    switch (shape) {
    case BRILLIANT_SHAPE_MARQUISE:
        PlaceMarquise(model.vertices, GIRDLE_OUTLINE::makeMarquise(block), z, block);
        break;
    case BRILLIANT_SHAPE_PEAR:
        PlaceRound(model.vertices, GIRDLE_OUTLINE::makePear(block), z, block, true);
        break;
    default:
        PlaceRound(model.vertices, GIRDLE_OUTLINE(block), z, block, false);
        break;
    }
    return 1;
}

int FitGirdleValleys(POLYHEDRON& polyhedron)
{
    int fitted = 0;
    // In the brilliant's loops no valley is a corner of another pair, so the pairs do not affect
    // one another and their order is free.
    for (int n = 0; n < kGirdleFacetPairs; ++n) {
        const uint16_t* lower = QuadLoop(polyhedron, kFirstLowerGirdleSide + n);
        const uint16_t* upper = QuadLoop(polyhedron, kFirstUpperGirdleSide + n);
        if (lower && upper) {
            fitted += FitGirdleValley(lower, upper, polyhedron.vertices);
        }
    }
    return fitted;
}

int BuildBrilliantVertices(BRILLIANT_BASE_CUT& model, BRILLIANT_SHAPE shape)
{
    if (!PlaceBrilliantVertices(model, shape)) {
        return 0;
    }
    // The count is dropped on purpose of the return value: a build in which no pair was fitted
    // still answers 1, with the valleys at their provisional places.
    FitGirdleValleys(model);
    return 1;
}
