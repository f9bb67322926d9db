/*
 * Computes the 53 vertices of a radiant cut from its parameter block, checks such a block, and
 * converts between stored entries and derived values such as heights. Construction does the
 * geometry for all of this: the crown is made at full length and turned over, the pavilion is made
 * for a square stone and then stretched to the length ratio. Build copies the result into the cut
 * and opens the girdle, while IsValid inspects it and Solve measures new angles on it. RadiantForm
 * hands these functions to the rectangular cut code.
 */
#include "Diamond/RadiantCut.h"

#include "Diamond/FacetGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

const GUID RadiantCuttingGuid = {0x6C2C8945, 0x8300, 0x433E, {0xA1, 0x97, 0xE1, 0x39, 0xE9, 0x4E, 0x5B, 0xCE}};
const GUID SquareRadiantCuttingGuid = {0x8EFEFBA8, 0xFF69, 0x4E06, {0x93, 0xFC, 0x56, 0x52, 0x87, 0xCF, 0x6F, 0x6C}};

namespace {

using facet::Plane;

constexpr int kRadiantVertexCount = 53;
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kLeastAngle = 0.0017453292519943296;  // 0.1 degree
constexpr double kMostAngle = 1.5690509975429023;     // 89.9 degrees
constexpr double kSqrt2 = std::numbers::sqrt2;

const double kDefaultBlock[RADIANT_BLOCK_COUNT] = {
    1.0,  0.648, 40 * kDegree, 35.76 * kDegree, 0.6,          0.3, 45 * kDegree, 40 * kDegree, 34 * kDegree,
    0.023, 38 * kDegree, 0.76, 52 * kDegree, 56 * kDegree, 0.2, 54 * kDegree, 0.3, 0.0,
};

// Each facet is a run of vertex indices that ends when its first index returns, as in 0, 8, 1, 0;
// 0xFFFF ends the table. The indices rely on the vertex order that Construction keeps.
constexpr uint16_t kLoops[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 8, 1, 0, 1, 9, 2, 1, 2, 10, 3, 2, 3, 11, 4, 3, 4, 12, 5, 4, 5, 13, 6, 5, 6, 14, 7,
    6, 0, 7, 15, 0, 0, 15, 8, 0, 2, 9, 10, 2, 4, 11, 12, 4, 6, 13, 14, 6, 1, 8, 9, 1, 3, 10, 11, 3, 5, 12, 13, 5, 7,
    14, 15, 7, 8, 15, 23, 16, 8, 9, 17, 18, 10, 9, 11, 19, 20, 12, 11, 13, 21, 22, 14, 13, 8, 16, 17, 9, 8, 10, 18,
    19, 11, 10, 12, 20, 21, 13, 12, 14, 22, 23, 15, 14, 16, 23, 24, 31, 16, 22, 25, 24, 23, 22, 21, 26, 25, 22, 21,
    20, 27, 26, 21, 20, 19, 28, 27, 20, 19, 18, 29, 28, 19, 18, 17, 30, 29, 18, 17, 16, 31, 30, 17, 16, 24, 25, 32,
    24, 26, 27, 33, 26, 28, 29, 34, 28, 30, 31, 35, 30, 32, 49, 52, 48, 32, 33, 50, 52, 49, 33, 34, 51, 52, 50, 34,
    35, 48, 52, 51, 35, 24, 36, 43, 31, 24, 25, 26, 38, 37, 25, 27, 28, 40, 39, 27, 29, 30, 42, 41, 29, 24, 32, 48,
    36, 24, 25, 37, 49, 32, 25, 26, 33, 49, 38, 26, 27, 39, 50, 33, 27, 28, 34, 50, 40, 28, 29, 41, 51, 34, 29, 30,
    35, 51, 42, 30, 31, 43, 48, 35, 31, 36, 44, 43, 36, 36, 48, 44, 36, 43, 44, 48, 43, 37, 38, 45, 37, 38, 49, 45,
    38, 37, 45, 49, 37, 39, 46, 50, 39, 39, 40, 46, 39, 40, 50, 46, 40, 41, 47, 51, 41, 41, 42, 47, 41, 42, 51, 47,
    42, 0xFFFF,
};

const uint16_t* RadiantLoops()
{
    return kLoops;
}

constexpr uint16_t kCulet[] = {52, 0xFFFF};
// Ids 6 and 18 go through Derived and Solve; the others name entries listed in kStored.
constexpr int32_t kEditableIds[] = {18, 23, 24, 29, 30, 33, 34, 67, 68, 69, 2, 3, 6, 7, 10, 21, 26};

}  // namespace

// 65 is the number of loops in kLoops and 116 the number of edges those loops share in pairs, so
// both must follow a change to the loops.
const BUILTIN_CUT_CLASS RadiantClass = {
    RadiantCuttingGuid, "Radiant", -271, RADIANT_BLOCK_COUNT, kDefaultBlock, RadiantLoops,
    kRadiantVertexCount, 116, 65,
};

// Differs from RadiantClass in guid, name and kind number only; a change to the default block or
// the loops reaches both.
const BUILTIN_CUT_CLASS SquareRadiantClass = {
    SquareRadiantCuttingGuid, "Square Radiant", -275, RADIANT_BLOCK_COUNT, kDefaultBlock,
    RadiantLoops, kRadiantVertexCount, 116, 65,
};

namespace {

// The construction on a block and a width. Each step answers false when
// an intersection is missing.
class Construction {
public:
    // a_ is half the width and c_ half the length. The block is kept by pointer, so it must
    // outlive the object and stay unchanged until the steps have run.
    Construction(const double* p, double W) : p_(p), W_(W), a_(W / 2), c_(p[RADIANT_RATIO] * W / 2) {}

    // 0-7 table, 8-15 break between the crown tiers, 16-23 and 24-31 the two girdle rings, 32-35
    // pavilion corner points, 36-43 first side tier, 44-47 second side tier, 48-51 lower points on
    // the axes, 52 culet.
    DEVORU v[kRadiantVertexCount]{};
    // The table corner before the turn and the table's half sizes.
    DEVORU corner;
    double tx = 0, ty = 0;
    // The corner edge of the square case.
    DEVORU P, Q;

    // Steps 1-5: the crown, z up, then turned over.
    bool crown()
    {
        const double* p = p_;
        const double a = a_;
        const double c = c_;
        // The crown runs in by r on all four sides. With W 10, table 0.6 and ratio 1.5, r is 2, ty
        // is 3 and tx is 7.5 - 2 = 5.5.
        const double r = (W_ - p[RADIANT_TABLE] * W_) / 2;
        ty = p[RADIANT_TABLE] * W_ / 2;
        tx = c - r;
        // The share belongs to the upper tier, so r1 and h1 are the run and height of the lower
        // one. A share of 0.25 splits r = 2 into 1.5 below and 0.5 above.
        const double r1 = (1 - p[RADIANT_CROWN_SHARE]) * r;
        const double h1 = std::tan(p[RADIANT_CROWN_1]) * r1;
        const double zt = r * p[RADIANT_CROWN_SHARE] * std::tan(p[RADIANT_CROWN_2]) + h1;

        // k is cut off along the length side's end and tan(angle) * k along the width side's, so
        // 45 degrees cuts both equally.
        const double k = a * p[RADIANT_CORNER];
        const double cx = c - std::tan(p[RADIANT_CORNER_ANGLE]) * k;
        v[16] = DEVORU(c, a - k, 0);
        v[17] = DEVORU(cx, a, 0);
        v[18] = DEVORU(-cx, a, 0);
        v[19] = DEVORU(-c, a - k, 0);
        v[20] = DEVORU(-c, -(a - k), 0);
        v[21] = DEVORU(-cx, -a, 0);
        v[22] = DEVORU(cx, -a, 0);
        v[23] = DEVORU(c, -(a - k), 0);

        const Plane pc = facet::TiltedSegmentPlane(v[17].x, v[17].y, v[16].x, v[16].y, 0, p[RADIANT_CROWN_CORNER_1]);
        // V8 is solved for y through B and V9 for x through A, so neither may vanish.
        if (std::fabs(pc.B) < facet::kZero || std::fabs(pc.A) < facet::kZero) {
            return false;
        }
        const double x8 = c - r1;
        const DEVORU v8(x8, -(pc.A * x8 + pc.C * h1 + pc.D) / pc.B, h1);
        const double y9 = a - r1;
        const DEVORU v9(-(pc.B * y9 + pc.C * h1 + pc.D) / pc.A, y9, h1);
        MirroredRing(v + 8, v8, v9);

        // The table corner: on the plan line through M and the middle of
        // V8-V9, and on the second-tier corner plane at the table height.
        const Plane p1 = facet::TiltedSegmentPlane(v8.x, v8.y, v9.x, v9.y, h1, p[RADIANT_CROWN_CORNER_2]);
        double mx = 0, my = 0;
        const facet::PlanLine l1 = facet::LineThroughPoints2D(v[16].x, v[16].y, v8.x, v8.y);
        const facet::PlanLine l2 = facet::LineThroughPoints2D(v[17].x, v[17].y, v9.x, v9.y);
        if (!crosses(l1, l2)) {
            return false;
        }
        facet::IntersectPlanLines(mx, my, l1, l2);
        const facet::PlanLine diagonal = facet::LineThroughPoints2D(mx, my, (v8.x + v9.x) / 2, (v8.y + v9.y) / 2);
        // At the fixed height zt the plane Ax + By + Cz + D = 0 shrinks to a plan line whose
        // constant is C * zt + D.
        const facet::PlanLine level{p1.A, p1.B, p1.C * zt + p1.D};
        if (!crosses(diagonal, level)) {
            return false;
        }
        double x1 = 0, y1 = 0;
        facet::IntersectPlanLines(x1, y1, diagonal, level);
        corner = DEVORU(x1, y1, zt);
        AxisOctagon(v, tx, ty, x1, y1, zt);

        // Negating y and z is a half turn about the x axis, not a mirroring, so facets keep their
        // winding. The crown now points to negative z.
        for (int i = 0; i < 24; ++i) {
            v[i] = DEVORU(v[i].x, -v[i].y, -v[i].z);
        }
        // Copied backwards after the turn, so that V24 and V25 are the corner points in the first
        // quadrant, where the pavilion starts.
        for (int i = 0; i < 8; ++i) {
            v[24 + i] = v[23 - i];
        }
        return true;
    }

    // Steps 7-13: the pavilion of the square case.
    bool squarePavilion()
    {
        const double* p = p_;
        const double a = a_;
        // Q and P undo the stretch but keep the corner's own size. With a 5, ratio 1.5 and V24
        // (7.5, 4), V25 (6.5, 5), Q is (5, 4) and P is (4, 5); dividing V25.x by the ratio would
        // give 4.33.
        Q = DEVORU(v[24].x / p[RADIANT_RATIO], v[24].y, 0);
        P = DEVORU(Q.x - (v[24].x - v[25].x), v[25].y, 0);
        // The main angle is measured along the diagonal, hence the run of a * sqrt(2) from the
        // culet to the corner (a, a).
        const double zc = std::tan(p[RADIANT_PAVILION]) * std::hypot(a, a);
        v[52] = DEVORU(0, 0, zc);
        // The main facet of the first quadrant: z = zc * (1 - (x + y) / (2a)), through the culet
        // and (a, a, 0).
        const Plane pm{-zc * a, -zc * a, -2 * a * a, 2 * a * a * zc};
        const double s = (1 - p[RADIANT_LOWER]) * a;
        // Puts the lower points on the main facets. With a 5 and a lower entry of 0.8, s is 1 and
        // zs is 0.9 * zc.
        const double zs = zc - zc * s / (2 * a);
        v[48] = DEVORU(s, 0, zs);
        v[50] = DEVORU(-s, 0, zs);
        v[49] = DEVORU(0, s, zs);
        v[51] = DEVORU(0, -s, zs);

        const Plane diagonal{1, -1, 0, 0};
        const Plane cornerPlane = facet::TiltedSegmentPlane(P.x, P.y, Q.x, Q.y, 0, p[RADIANT_PAVILION_CORNER]);
        DEVORU v32;
        if (!facet::IntersectThreePlanes(v32, pm, cornerPlane, diagonal)) {
            return false;
        }
        CornerRing(v + 32, v32.x, v32.y, v32.z);

        const double e = a * (1 - p[RADIANT_SIDE_1_RUN]);
        // Must follow V32 and V49, which sideTier reads, and come before the second tier, which
        // starts from V38.
        if (!widthSide(P, e)) {
            return false;
        }
        // The values 10 and -10 only fix the line x = a that the plane passes through; they are no
        // size of the stone.
        const Plane lengthTier = facet::TiltedSegmentPlane(a, 10, a, -10, 0, p[RADIANT_SIDE_1]);
        if (!sideTier(lengthTier, Q, v[48], Plane{1, 0, 0, -e}, {36, 39, 40, 43})) {
            return false;
        }

        const double t15 = std::tan(p[RADIANT_SIDE_2]);
        // The second tier climbs from the edge V37-V38 towards the axis at its own angle. With
        // V38.y 4, V49.y 1 and a share of 0.3, u is 0.9 and V45.y is 3.1; share 0 leaves V45 on
        // the edge.
        const double u = (v[38].y - v[49].y) * p[RADIANT_SIDE_2_SHARE];
        v[45] = DEVORU(0, v[38].y - u, v[38].z + t15 * u);
        v[47] = DEVORU(0, -v[45].y, v[45].z);
        const double w = (v[36].x - v[48].x) * p[RADIANT_SIDE_2_SHARE];
        v[44] = DEVORU(v[36].x - w, 0, v[36].z + t15 * w);
        v[46] = DEVORU(-v[44].x, 0, v[44].z);
        return true;
    }

    // Steps 14-15: stretched along the length, the width side refitted.
    bool stretch()
    {
        const double ratio = p_[RADIANT_RATIO];
        // Left out are the points with x = 0, the rings already built at full length, and V37,
        // V38, V41, V42, which are refitted below.
        for (int i : {32, 33, 34, 35, 36, 39, 40, 43, 44, 46, 48, 50}) {
            v[i].x *= ratio;
        }
        // The corner was not scaled, so P times the ratio misses V25 and these four points need a
        // new fit through V25 and the stretched V32. Their y and z stay the same, because the tier
        // plane's height depends on y alone, so V45 and V47 remain right.
        return widthSide(v[25], a_ * (1 - p_[RADIANT_SIDE_1_RUN]));
    }

    // The order is fixed, as each step reads vertices of the one before; the first failure stops
    // the chain.
    bool build() { return crown() && squarePavilion() && stretch(); }

private:
    static bool crosses(const facet::PlanLine& l1, const facet::PlanLine& l2)
    {
        return std::fabs(facet::Det2(l1.a, l1.b, l2.a, l2.b)) > facet::kZero;
    }

    // A first side tier point: on the tier plane, the plane through the
    // corner point, V32 and the lower point, and the cut plane; stored at
    // at[0] with its mirror images (-x, y), (-x, -y) and (x, -y) after it.
    bool sideTier(const Plane& tier, const DEVORU& cornerPoint, const DEVORU& lower, const Plane& cut,
                  std::array<int, 4> at)
    {
        DEVORU q;
        // Taking the point from the plane of the corner point, V32 and the lower point keeps
        // four-sided facets such as 24, 32, 48, 36 flat.
        if (!facet::IntersectThreePlanes(q, tier, facet::PlaneThroughPoints(cornerPoint, v[32], lower), cut)) {
            return false;
        }
        v[at[0]] = q;
        v[at[1]] = DEVORU(-q.x, q.y, q.z);
        v[at[2]] = DEVORU(-q.x, -q.y, q.z);
        v[at[3]] = DEVORU(q.x, -q.y, q.z);
        return true;
    }

    // V37, V38, V41, V42: the first side tier across the width, through
    // the corner point and V49.
    bool widthSide(const DEVORU& cornerPoint, double e)
    {
        const Plane widthTier = facet::TiltedSegmentPlane(-10, a_, 10, a_, 0, p_[RADIANT_SIDE_1]);
        return sideTier(widthTier, cornerPoint, v[49], Plane{0, 1, 0, -e}, {37, 38, 41, 42});
    }

    const double* p_;
    double W_;
    double a_;
    double c_;
};

bool Finite(const DEVORU& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void Build(RECTANGULAR_CUT& cut)
{
    const double W = cut.size();
    Construction build(cut.block(), W);
    build.build();
    // Both girdle rings were built at z = 0. Moving everything below index 24 down by g and the
    // rest up by g opens the band: W 10 and a girdle of 0.02 give 0.1 each way, 0.2 in all.
    const double g = W * cut.entry(RADIANT_GIRDLE) / 2;
    for (int i = 0; i < kRadiantVertexCount; ++i) {
        cut.vertices[i] = build.v[i];
        cut.vertices[i].z += i < 24 ? -g : g;
    }
}

bool IsValid(const double* p, double size)
{
    auto unit = [](double x) { return x > 0 && x < 1; };
    auto closedUnit = [](double x) { return x >= 0 && x <= 1; };
    // Written as a negated "all hold", here and below, so that a NaN, which fails every
    // comparison, is refused.
    if (!(p[RADIANT_RATIO] >= 1 && unit(p[RADIANT_TABLE]) && unit(p[RADIANT_CROWN_SHARE]) &&
          unit(p[RADIANT_CORNER]) && p[RADIANT_GIRDLE] >= 0 && closedUnit(p[RADIANT_LOWER]) &&
          closedUnit(p[RADIANT_SIDE_1_RUN]) && closedUnit(p[RADIANT_SIDE_2_SHARE]) && closedUnit(p[RADIANT_SPARE]))) {
        return false;
    }
    for (int i : {RADIANT_CROWN_1, RADIANT_CROWN_2, RADIANT_CORNER_ANGLE, RADIANT_CROWN_CORNER_1,
                  RADIANT_CROWN_CORNER_2, RADIANT_PAVILION, RADIANT_PAVILION_CORNER, RADIANT_SIDE_1, RADIANT_SIDE_2}) {
        if (!(p[i] >= kLeastAngle && p[i] <= kMostAngle)) {
            return false;
        }
    }
    // The tier next to the girdle may not be flatter than the one after it; equal angles pass.
    if (!(p[RADIANT_CROWN_1] >= p[RADIANT_CROWN_2] && p[RADIANT_CROWN_CORNER_1] >= p[RADIANT_CROWN_CORNER_2] &&
          p[RADIANT_SIDE_1] >= p[RADIANT_SIDE_2])) {
        return false;
    }
    Construction build(p, size);
    // The corner is read only after a full build. Beyond tx or ty it would lie outside the table's
    // own rectangle.
    if (!build.build() || !(build.corner.x <= build.tx && build.corner.y <= build.ty)) {
        return false;
    }
    const DEVORU* v = build.v;
    if (!std::all_of(v, v + kRadiantVertexCount, Finite)) {
        return false;
    }
    // The table and the girdle outline in plan, and the first quadrant's
    // construction points (crown ones before the turn).
    const std::vector<DEVORU> table(v, v + 8);
    const std::vector<DEVORU> girdle(v + 16, v + 24);
    if (!facet::IsConvexPlanPolygon(table) || !facet::IsConvexPlanPolygon(girdle)) {
        return false;
    }
    // One quadrant is enough, since the others mirror it. V8 and V9 get their y and z negated back
    // to undo the turn.
    const DEVORU crownPoints[] = {build.corner, DEVORU(v[8].x, -v[8].y, -v[8].z), DEVORU(v[9].x, -v[9].y, -v[9].z)};
    const DEVORU pavilionPoints[] = {v[32], v[36], v[37], v[44], v[45], v[48], v[49], v[52]};
    auto nonNegative = [](const DEVORU& q) { return q.x >= -facet::kZero && q.y >= -facet::kZero && q.z >= -facet::kZero; };
    return std::all_of(std::begin(crownPoints), std::end(crownPoints), nonNegative) &&
           std::all_of(std::begin(pavilionPoints), std::end(pavilionPoints), nonNegative);
}

// ---------------------------------------------------------------------------
// Parameters. Ids 43 and 49 read the crown angle and set it at a fixed
// crown height.

int Derived(const double* p, double W, int id, double* out)
{
    switch (id) {
    // Tilt of a main facet after the stretch, equal to the stored angle at ratio 1. At ratio 2 a
    // stored 40 degrees reads about 33.6.
    case 4:
        *out = std::atan2(std::tan(p[RADIANT_PAVILION]) * std::hypot(1.0, p[RADIANT_RATIO]), kSqrt2 * p[RADIANT_RATIO]);
        return 1;
    case 5:
    case 38: {
        // Same sum as zt in crown(), given as a fraction of the width.
        const double r = W * (1 - p[RADIANT_TABLE]) / 2;
        const double share = p[RADIANT_CROWN_SHARE];
        *out = (r * share * std::tan(p[RADIANT_CROWN_2]) + (1 - share) * r * std::tan(p[RADIANT_CROWN_1])) / W;
        return 1;
    }
    // The culet depth tan(angle) * W / sqrt(2) over W; the length ratio has no part in it.
    case 6:
    case 39:
        *out = std::tan(p[RADIANT_PAVILION]) / kSqrt2;
        return 1;
    case 18:
        *out = 1 - p[RADIANT_LOWER];
        return 1;
    case 19: {
        double crown = 0, pavilion = 0;
        Derived(p, W, 5, &crown);
        Derived(p, W, 6, &pavilion);
        *out = crown + pavilion + p[RADIANT_GIRDLE];
        return 1;
    }
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

int Solve(double* p, double W, int id, double v)
{
    switch (id) {
    case 18:
        p[RADIANT_LOWER] = 1 - v;
        return 1;
    // Inverse of the formula in Derived: the tilt wanted on the stretched stone is turned back
    // into the angle of the square one.
    case 4:
        p[RADIANT_PAVILION] = std::atan2(kSqrt2 * std::tan(v) * p[RADIANT_RATIO], std::hypot(1.0, p[RADIANT_RATIO]));
        return 1;
    // Sets the crown height at fixed crown angles by moving the table edge. Both tiers scale by k,
    // so the share holds: with table 0.6, a height 1.5 times the old one gives 1 - 1.5 * 0.4 =
    // 0.4. Three times gives -0.2, which IsValid refuses.
    case 5:
    case 38: {
        const double r = W * (1 - p[RADIANT_TABLE]) / 2;
        const double share = p[RADIANT_CROWN_SHARE];
        const double h1 = (1 - share) * r * std::tan(p[RADIANT_CROWN_1]);
        const double H = r * share * std::tan(p[RADIANT_CROWN_2]) + h1;
        const double target = W * v;
        const double k = std::fabs(H) < facet::kZero ? 0.5 : target / H;
        const double d = k * h1;
        // Both angles' tangents are divisors below; the block is still untouched at this point.
        if (!(std::fabs(p[RADIANT_CROWN_1]) >= facet::kZero && std::fabs(p[RADIANT_CROWN_2]) >= facet::kZero)) {
            return 0;
        }
        const double run = d / std::tan(p[RADIANT_CROWN_1]) + (target - d) / std::tan(p[RADIANT_CROWN_2]);
        p[RADIANT_TABLE] = (W - 2 * run) / W;
        return 1;
    }
    case 6:
    case 39: {
        const double a = W / 2;
        const double depth = std::tan(p[RADIANT_PAVILION]) * std::hypot(a, a);
        // Factor from the present culet depth to the wanted one: W 10, v 0.5 and depth 4 give
        // 1.25.
        const double s = depth < facet::kZero ? 2.0 : W * v / depth;
        Construction build(p, W);
        // The stretch is left out because the block's pavilion angles describe the square stone.
        if (!build.crown() || !build.squarePavilion()) {
            return 1;
        }
        DEVORU* q = build.v;
        // The girdle stays at z = 0 and no x or y moves, so the shares and the lower entry still
        // hold and just the four angles have to be measured again.
        for (int i = 32; i < kRadiantVertexCount; ++i) {
            q[i].z *= s;
        }
        const DEVORU& Q = build.Q;
        const DEVORU& P = build.P;
        p[RADIANT_PAVILION] = facet::PlaneTilt(q[52], q[48], q[49]);
        p[RADIANT_PAVILION_CORNER] = facet::PlaneTilt(P, Q, q[32]);
        p[RADIANT_SIDE_1] = facet::PlaneTilt(Q, q[36], q[43]);
        p[RADIANT_SIDE_2] = facet::PlaneTilt(q[36], q[44], q[43]);
        return 1;
    }
    case 43:
    case 49: {
        const double share = p[RADIANT_CROWN_SHARE];
        // tan(v) and 1 - share are divisors below.
        if (std::fabs(v) < facet::kZero || 1 - share < facet::kZero) {
            return 0;
        }
        const double old = p[RADIANT_CROWN_1];
        // Must be taken before the table entry is overwritten, as the upper tier's height further
        // down still needs the old run.
        const double r = W * (1 - p[RADIANT_TABLE]) / 2;
        p[RADIANT_CROWN_1] = v;
        // The lower tier keeps its height, so its run shrinks as the tangent grows. With W 10,
        // table 0.6, share 0.25 and a tangent going from 1 to 2, r1 falls from 1.5 to 0.75, r2
        // from 0.5 to 0.25, and the table becomes 0.8.
        const double r1 = (1 - share) * r * std::tan(old) / std::tan(v);
        const double r2 = r1 * share / (1 - share);
        p[RADIANT_TABLE] = (W - 2 * (r1 + r2)) / W;
        // Old upper height over new run, which keeps that height as well.
        p[RADIANT_CROWN_2] = std::atan2(r * share * std::tan(p[RADIANT_CROWN_2]), r2);
        // The corner angles follow in proportion to the angle itself, not its tangent: 40 to 44
        // degrees turns 38 into 41.8.
        p[RADIANT_CROWN_CORNER_1] *= v / old;
        p[RADIANT_CROWN_CORNER_2] *= v / old;
        return 1;
    }
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

// Ids 43 and 49 are listed for reading, as Derived does not know them; Solve has its own case for
// setting them.
constexpr CUT_STORED_ENTRY kStored[] = {
    {RADIANT_GIRDLE, {2, 37}}, {RADIANT_CROWN_1, {3, 20, 43, 49}}, {RADIANT_TABLE, {7}}, {RADIANT_RATIO, {10}},
    {RADIANT_CROWN_2, {21}}, {RADIANT_SIDE_1, {23}}, {RADIANT_SIDE_2, {24}}, {RADIANT_CROWN_SHARE, {26}},
    {RADIANT_SIDE_1_RUN, {29}}, {RADIANT_SIDE_2_SHARE, {30}}, {RADIANT_CORNER_ANGLE, {33}}, {RADIANT_CORNER, {34}},
    {RADIANT_CROWN_CORNER_1, {67}}, {RADIANT_CROWN_CORNER_2, {68}}, {RADIANT_PAVILION_CORNER, {69}},
    {RADIANT_LOWER, {177}},
};

}  // namespace

const RECTANGULAR_CUT_FORM RadiantForm = {
    .build = Build, .valid = IsValid, .derived = Derived, .solve = Solve, .stored = kStored, .ratio = RADIANT_RATIO,
    .culet = kCulet, .editable = kEditableIds, .record = RECTANGULAR_RECORD::CURRENT_TAG, .tag = "CUT1",
    .storedCount = RADIANT_BLOCK_COUNT, .framed = true,
};
