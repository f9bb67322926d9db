/*
 * Builds the vertices and sides of a heart-shaped brilliant from a block of 14 proportions.
 * HeartOutline draws one half of the girdle from two joined arcs, HeartPlan scales and mirrors it,
 * and initVertex sets the crown (negative z) and the pavilion (positive z) by shrinking
 * girdle-level points towards two apexes. The constant face table names vertices by number, so
 * MakeLoops and initVertex must keep the same numbering. blockIsValid recomputes the plan and the
 * crown to judge a block. Parameter ids are mapped to block entries or derived from them, and
 * records with older tags keep only size and values.
 */
#include "Diamond/HeartCut.h"

#include "GeometryModels/BrilliantCut.h"
#include "GeometryModels/BrilliantGeometry.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

const GUID HeartCuttingGuid = {0xC3A527D4, 0x1198, 0x4CEF, {0xBD, 0x65, 0x82, 0x44, 0x29, 0xDD, 0xCF, 0x8C}};
const GUID HeartAliasGuid = {0xFE6BC6EB, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kDegree = std::numbers::pi / 180;
constexpr int kPositions = HEART_GIRDLE_POSITIONS;
// Vertices 0-7 are the table corners, 8-15 the star points, 16-115 the upper and 116-215 the lower
// girdle, 216-221 the lower points and 222-227 the culet. Position 18, for example, is vertex 34
// on the upper ring and 134 on the lower one.
constexpr int kUpper = 16;   // upper girdle vertex of position 0
constexpr int kLower = 116;  // lower girdle vertex of position 0
constexpr int kLowerPoint = 216;
constexpr int kCulet = 222;
constexpr int kTip = 50;

// Entries stand in the order of the HEART_ indices, with angles in radians. readCut also installs
// this block when it meets an older tag.
const double kDefaultBlock[HEART_BLOCK_COUNT] = {
    0.028, 0.65, 34 * kDegree, 39 * kDegree, 0.08, 0.95, -0.14, 0.15, 0.0, 1.8, 21 * kDegree, 1e-05, 0.0, -0.096,
};

// The girdle runs of the upper girdle facets; the lower girdle facets have
// the same runs but the first and the last, each under its lower point.
constexpr int kUpperRuns[16][2] = {{6, 12},  {12, 18}, {18, 26}, {26, 34}, {34, 38}, {38, 42}, {42, 46}, {46, 50},
                                   {50, 54}, {54, 58}, {58, 62}, {62, 66}, {66, 74}, {74, 82}, {82, 88}, {88, 94}};
// Each row is a lower point, then the first and last position. The end 100 in the last row stands
// for position 0: MakeLoops counts down from it and takes the remainder, so the run closes over
// the cleft.
constexpr int kLowerRuns[16][3] = {
    {216, 0, 12},  {216, 12, 18}, {217, 18, 26}, {217, 26, 34}, {218, 34, 38}, {218, 38, 42},
    {219, 42, 46}, {219, 46, 50}, {219, 50, 54}, {219, 54, 58}, {220, 58, 62}, {220, 62, 66},
    {221, 66, 74}, {221, 74, 82}, {216, 82, 88}, {216, 88, 100},
};
// The girdle vertex in the middle of the bezels 1-7.
constexpr int kBezelMiddles[7] = {34, 50, 58, 66, 74, 82, 98};
// The girdle positions under the table corners V1-V7.
constexpr int kTablePositions[7] = {18, 34, 42, 50, 58, 66, 82};

// One closing entry per loop and a final one for the table account for the size: 9 + 32 + 10 + 35
// + 136 + 500 + 148 + 36 + 7 + 10 + 1 = 924. It has to change with the loops below.
constexpr int kLoopEntries = 924;

// Loops are added in a fixed order: table 0, stars 1-8, one half of the cleft facet 9, bezels
// 10-16, upper facets 17-32, girdle 33-132, lower facets 133-148, pavilion mains 149-154, culet
// 155 and the other cleft half 156. Anything that refers to a side by number depends on this
// order.
constexpr std::array<uint16_t, kLoopEntries> MakeLoops()
{
    LOOP_TABLE_BUILDER<kLoopEntries> t;
    t.loop({0, 1, 2, 3, 4, 5, 6, 7});
    for (int k = 0; k < 8; ++k) {
        t.loop({k, 8 + k, (k + 1) % 8});
    }
    // The crown facet at the cleft is split along the edge from vertex 0 to vertex 16. This half
    // takes positions 94-99 and 0, the last loop of the function takes 0-6; initVertex fits the
    // upper girdle points of both halves to the one plane through 0, 15 and 8.
    t.loop({0, 15, 110, 111, 112, 113, 114, 115, 16});
    for (int k = 1; k <= 7; ++k) {
        t.loop({k, 7 + k, kBezelMiddles[k - 1], 8 + k});
    }
    for (int j = 0; j < 16; ++j) {
        // Two neighbouring runs share a star point: j = 2 and j = 3 both start from vertex 9 and
        // cover positions 18-26 and 26-34.
        t.add(8 + j / 2);
        for (int p = kUpperRuns[j][0]; p <= kUpperRuns[j][1]; ++p) {
            t.add(kUpper + p);
        }
        t.close();
    }
    for (int i = 0; i < kPositions; ++i) {
        const int next = (i + 1) % kPositions;
        t.loop({kUpper + i, kLower + i, kLower + next, kUpper + next});
    }
    for (const auto& run : kLowerRuns) {
        t.add(run[0]);
        // Positions run downwards here and upwards in the upper facets, because the two rings of
        // facets face opposite ways along z; the winding stays consistent this way.
        for (int p = run[2]; p >= run[1]; --p) {
            t.add(kLower + p % kPositions);
        }
        t.close();
    }
    // A pavilion main joins two culet points and two lower points and touches the girdle in a
    // single vertex: 134 is lower position 18, 150 is position 34.
    t.loop({222, 223, 217, 134, 216});
    t.loop({223, 224, 218, 150, 217});
    t.loop({224, 225, 219, 158, 218});
    t.loop({225, 226, 220, 174, 219});
    t.loop({226, 227, 221, 182, 220});
    t.loop({227, 222, 216, 198, 221});
    t.loop({227, 226, 225, 224, 223, 222});
    t.loop({0, 16, 17, 18, 19, 20, 21, 22, 8});
    return t.finish();
}

constexpr std::array<uint16_t, kLoopEntries> kLoops = MakeLoops();
static_assert(kLoops[kLoopEntries - 1] == 0xFFFF, "the face table fills its array");

const uint16_t* HeartLoops()
{
    return kLoops.data();
}

// Kind 1's vertex list: the upper girdle point two positions before the tip.
constexpr uint16_t kCuletList[] = {64, 0xFFFF};

// Kind 11's parameter list, in pairs.
constexpr int32_t kParameterList[] = {43, 4, 1, 38, 37, 48, 4108, 10, 4107, 18, 7, 4106, 4116, 4117, 40, 56, 57, 177};

// The middle count is the number of edges by Euler's formula: 228 + 157 - 2 = 383.
const BUILTIN_CUT_CLASS kClass = {
    HeartCuttingGuid, "Heart", HEART_KIND, HEART_BLOCK_COUNT, kDefaultBlock, HeartLoops,
    HEART_VERTEX_COUNT, HEART_VERTEX_COUNT + HEART_SIDE_COUNT - 2, HEART_SIDE_COUNT,
};

constexpr const char* kNewestTag = "CUT4";
constexpr int kBlockBytes = 8 * HEART_BLOCK_COUNT;
constexpr int kThirdTagBytes = 112;
constexpr int kFirstTagBytes = 72;

// The sine of the lobe angle; out of range or NaN where there is none.
double LobeSine(double ratio, double lobe)
{
    // The result is the larger root of a2 x^2 + a1 x + a0 = 0. The default ratio 0.95 and lobe 1.8
    // give a2 = 31.16, a1 = 8.892 and a0 = -5.95, so the sine is 0.317 and the angle about 18.5
    // degrees.
    const double c2 = 2 * lobe - 1;
    const double a2 = (4 * ratio * ratio + 1) * c2 * c2;
    const double a1 = (2 * ratio - 1) * c2 * ratio * 4;
    const double a0 = (ratio - 1) * ratio * 4 - c2 * c2 + 1;
    const double discriminant = a1 * a1 - 4 * a0 * a2;
    // The negated test also catches a NaN discriminant. A lobe of exactly 0.5 passes it but makes
    // a1 and a2 zero, and 0 / 0 below gives NaN as well.
    if (!(discriminant >= 0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return (std::sqrt(discriminant) - a1) / (2 * a2);
}

// The two arcs of the outline: a superellipse of exponent n up to pi/2,
// an elliptic arc after it.
struct HeartCurve {
    // s6 stretches the first arc along y. k1 is k - 1, which makes both arcs meet at (1, 0) when
    // th is pi/2. r is negative, so the second arc goes down to negative y.
    double s6;
    double n;
    double k;
    double k1;
    double r;

    DEVORU2 point(double th) const
    {
        if (th < kHalfPi) {
            // Dividing by R brings the point onto the curve |x|^n + |y / s6|^n = 1. For n = 2, R
            // is 1 and the arc is an ordinary ellipse.
            const double c = std::cos(th);
            const double s = std::sin(th);
            const double R = std::pow(std::pow(std::fabs(c), n) + std::pow(std::fabs(s), n), 1 / n);
            return DEVORU2(s / R, s6 * c / R);
        }
        return DEVORU2(k * std::sin(th) - k1, -r * std::cos(th));
    }

    // count points from th0 in steps of h; a run across pi/2 takes
    // steps k times shorter beyond it.
    void samples(DEVORU2* out, int count, double th0, double h) const
    {
        // end is where a further sample would fall; it is not written, so the next run can begin
        // there without a duplicate point.
        const double end = th0 + count * h;
        if (!(th0 < kHalfPi && end > kHalfPi)) {
            for (int i = 0; i < count; ++i) {
                out[i] = point(th0 + i * h);
            }
            return;
        }
        // Angle beyond pi/2 is weighted by k, because a radian of the second arc sweeps k times as
        // far along x. Steps of h1 before the join and h1 / k after it keep the points about
        // evenly spaced.
        const double h1 = ((kHalfPi - th0) + (end - kHalfPi) * k) / count;
        double th = th0;
        for (int i = 0; i < count; ++i) {
            out[i] = point(th);
            if (!(th < kHalfPi)) {
                th += h1 / k;
            } else if (th + h1 < kHalfPi) {
                th += h1;
            } else {
                // The step that crosses the join spends what is left of h1 on the second arc. With
                // k = 2, h1 = 0.2 and th 0.05 short of pi/2, the remaining 0.15 becomes 0.075
                // beyond it.
                th = kHalfPi + (1 - (kHalfPi - th) / h1) * h1 / k;
            }
        }
    }
};

// The outline of a block at the scale of the model: girdle position p as
// a plan point.
struct HeartPlan {
    DEVORU2 outline[HEART_OUTLINE_POINTS];
    int refusal = 0;
    double S = 0;

    HeartPlan(const double* p, double W)
    {
        const double lobe = p[HEART_LOBE];
        // A sine above 1 or NaN makes lam NaN. HeartOutline then fails its test of sin(lam) and
        // answers a refusal instead of points, so refusal has to be looked at before the outline
        // is trusted.
        const double lam = std::asin(LobeSine(p[HEART_RATIO], lobe));
        // With c = 1 / (2 * lobe) and d = 0 the outline's s6 is 1 and its exponent 2, so the first
        // arc is a unit circle. s7 becomes 2 * lobe - 1, which is 2.6 for the default lobe.
        refusal = HeartOutline(outline, lobe, p[HEART_CLEFT_SLOPE], 1 / (2 * lobe), 0, lam, p[HEART_FIRST_RUN]);
        // Point 52 is the widest one, so its scaled x is W, half of the model's size.
        S = W / outline[52].x;
    }

    DEVORU2 girdle(int position) const
    {
        if (position <= kTip) {
            return outline[position] * S;
        }
        // Positions 51-99 are the mirror images of 49-1: position 58 is position 42 with x
        // negated.
        const DEVORU2& o = outline[kPositions - position];
        return DEVORU2(-o.x * S, o.y * S);
    }
};

// Crown apex, lobe-top line and the table's cleft corner of a block.
struct HeartCrown {
    double yc;
    double ytop;
    double apexZ;
    double tableY;  // y of V0

    HeartCrown(const HeartPlan& plan, const double* p, double D)
    {
        const double W = D / 2;
        const double g = p[HEART_GIRDLE] * W;
        const double t = p[HEART_TABLE];
        // The crown's apex lies midway between the tip and the lobe-top line, moved along y by a
        // share of D.
        yc = (plan.outline[kTip].y + plan.outline[53].y) * plan.S / 2 + p[HEART_APEX_SHIFT] * D;
        ytop = plan.outline[53].y * plan.S;
        apexZ = -g - std::tan(p[HEART_CROWN]) * W;
        const double ym = yc + t * (plan.girdle(18).y - yc);
        // One third of the way from the shrunken image of position 18 to the cleft.
        const double p0 = ym + (plan.girdle(0).y - ym) / 3;
        const double yq = yc + (p0 - yc) / t;
        // yq undoes the shrinking by t, so the result is the larger of p0 and the lobe-top line
        // shrunk by t. The table corner therefore never falls below the image of the lobe tops.
        tableY = yc + t * (std::max(yq, ytop) - yc);
    }
};

// The tangent line at a girdle position and its direction.
struct Tangent {
    LINE2 line;
    DEVORU2 direction;
};

Tangent GirdleTangent(const HeartPlan& plan, int position)
{
    // Reads the neighbours on both sides, so position 0 may not be passed: position - 1 would
    // index before the outline.
    const DEVORU2 before = plan.girdle(position - 1);
    const DEVORU2 after = plan.girdle(position + 1);
    const DEVORU2 at = plan.girdle(position);
    Tangent tangent;
    tangent.line.setThrough(before, after);
    // The chord through the neighbours supplies only the direction. Resetting c shifts the line
    // parallel to itself until it passes through the position.
    tangent.line.c = -(tangent.line.normal | at);
    tangent.direction = after - before;
    return tangent;
}

LINE2 HorizontalLine(double y)
{
    return LINE2(DEVORU2(0, 1), -y);
}

}  // namespace

bool HeartLobeAngle(double ratio, double lobe, double* angle)
{
    const double x = LobeSine(ratio, lobe);
    // NaN fails this comparison too. The upper limit keeps the angle just short of a right angle.
    if (!(x >= 0 && x <= 0.999999)) {
        return false;
    }
    *angle = std::asin(x);
    return true;
}

int HeartOutline(DEVORU2* points, double a, double b, double c, double d, double lam, double f)
{
    // The curve is built with its top at (0, s6), the join of the arcs at (1, 0) and the tip at
    // (0, -s7). The negated tests below refuse NaN along with values out of range.
    const double s6 = 2 * a * c;
    const double s7 = 2 * (1 - c) * a;
    if (!(s6 >= 0)) {
        return 1;
    }
    if (!(s7 >= 0)) {
        return 2;
    }
    const double g0 = std::asin(2 * s7 / (s7 * s7 + 1));
    if (!(g0 + b < kHalfPi)) {
        return 3;
    }
    const double m = 2 * d / std::sqrt(s6 * s6 + 1) + 0.7071067811865476;
    if (!(m >= 0.5 && m <= 0.99)) {
        return 4;
    }
    const double H = std::tan(g0 + b) * s7;
    // Above 2, k is positive and the root in r is real. The default s7 = 2.6 with b = 0 gives H =
    // 2.347, k = 3.88 and r = -3.88, a second arc that is a circle.
    if (!(H > 2)) {
        return 5;
    }
    if (!(std::sin(lam) * s7 <= 1)) {
        return 6;
    }
    HeartCurve curve;
    curve.s6 = s6;
    // m is the x of the first arc at 45 degrees, since m = 2^(-1/n): 0.5 gives n = 1, a straight
    // edge, and 0.7071 gives n = 2. The range test on m keeps the logarithm below zero.
    curve.n = -std::numbers::ln2 / std::log(m);
    curve.k = (H - 1) / (H - 2);
    curve.k1 = curve.k - 1;
    curve.r = (1 - H) * s7 / std::sqrt((H - 2) * H);
    const double mu = std::acos(curve.k1 / curve.k);

    // Negative, because the lobe runs on past its own top to the cleft. On the unit circle this is
    // the point seen from the tip at the angle lam from the y axis; the defaults give -(18.5 +
    // 55.5) = -74 degrees.
    const double th0 = -(lam + kHalfPi - std::acos(std::sin(lam) * s7));
    const double th1 = lam / 2 + f;
    const double th2 = 0.15 * mu + kHalfPi;
    const double th3 = th1 + 0.6 * (th2 - th1);
    const double th4 = 0.9 * mu + kHalfPi;
    const double th5 = mu + kHalfPi;
    curve.samples(points, 19, th0, (th1 - th0) / 19);
    curve.samples(points + 19, 8, th1, (th3 - th1) / 8);
    curve.samples(points + 27, 8, th3, (th2 - th3) / 8);
    curve.samples(points + 35, 12, th2, (th4 - th2) / 12);
    // The runs write 19 + 8 + 8 + 12 + 4 points, numbers 0-50. This one divides by 3 for 4 points,
    // so that its last point is th5 itself, the tip.
    curve.samples(points + 47, 4, th4, (th5 - th4) / 3);
    points[51] = DEVORU2(0, s6 - 1);
    // These directions are lam short of the final ones: the turn below carries point 52 to the
    // widest place of the lobe and point 53 to its top.
    points[52] = curve.point(kHalfPi - lam);
    points[53] = curve.point(-lam);

    // Turn about the tip so that the cleft lies straight above it, then
    // put the widest point on y = 0.
    const DEVORU2 tip = points[kTip];
    const DEVORU2 up = points[0] - tip;
    const double length = up.abs();
    const double cs = up.y / length;
    const double sn = up.x / length;
    // The tip is its own centre of rotation and was copied beforehand, so overwriting the points
    // in place does not disturb the turn.
    for (int i = 0; i < HEART_OUTLINE_POINTS; ++i) {
        const DEVORU2 q = points[i] - tip;
        points[i] = DEVORU2(tip.x + q.x * cs - q.y * sn, tip.y + q.x * sn + q.y * cs);
    }
    const double shift = points[52].y;
    for (int i = 0; i < HEART_OUTLINE_POINTS; ++i) {
        points[i].y -= shift;
    }
    return 0;
}

const BUILTIN_CUT_CLASS& HEART_CUT::Class()
{
    return kClass;
}

int HEART_CUT::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    const double* p = block();
    const double D = size();
    const double W = D / 2;
    const double g = p[HEART_GIRDLE] * W;
    const double t = p[HEART_TABLE];
    const double tanA = std::tan(p[HEART_PAVILION]);
    const HeartPlan plan(p, W);
    const HeartCrown crown(plan, p, D);
    DEVORU* v = vertices;

    for (int position = 0; position < kPositions; ++position) {
        const DEVORU2 G = plan.girdle(position);
        // Both rings start flat at -g and g. The fitting at the end of the method moves the points
        // between the run ends and relies on this start.
        v[kUpper + position] = DEVORU(G.x, G.y, -g);
        v[kLower + position] = DEVORU(G.x, G.y, g);
    }

    // Images of girdle-level plan points under homotheties about the apex.
    const DEVORU apex(0, crown.yc, crown.apexZ);
    auto image = [&](const DEVORU2& q, double ratio) {
        // Ratio 1 returns the girdle point and ratio 0 the apex. With the default block and D = 2
        // the apex is at z = -0.7025, and ratio t = 0.65 gives the table height -0.2641.
        return apex + ratio * (DEVORU(q.x, q.y, -g) - apex);
    };

    v[0] = DEVORU(0, crown.tableY, apex.z + t * (-g - apex.z));
    for (int i = 0; i < 7; ++i) {
        const int position = kTablePositions[i];
        const DEVORU2 G = plan.girdle(position);
        const DEVORU2 along = position == kTip ? DEVORU2(1, 0) : GirdleTangent(plan, position).direction;
        const DEVORU n(along.x, along.y, 0);
        // The plane is vertical and stands across the girdle's tangent, so the projection slides
        // the corner sideways until it lies straight inward from its girdle position. Its height,
        // and so the flat table, is unchanged.
        v[1 + i] = PLANE(n, -(n | DEVORU(G.x, G.y, 0))).projectPoint(image(G, t));
    }

    const LINE2 T18 = GirdleTangent(plan, 18).line;
    const LINE2 T34 = GirdleTangent(plan, 34).line;
    const LINE2 T42 = GirdleTangent(plan, 42).line;
    const LINE2 T42m = GirdleTangent(plan, 58).line;
    const LINE2 T34m = GirdleTangent(plan, 66).line;
    const LINE2 T18m = GirdleTangent(plan, 82).line;
    const LINE2 tip = HorizontalLine(plan.girdle(kTip).y);
    const LINE2 top = HorizontalLine(crown.ytop);

    const double s = 1.2071067811865475 * t;
    const double Sq = p[HEART_STAR];
    // A positive Sq moves the stars from s towards the girdle, reached at 1; a negative one moves
    // them back towards the table. The defaults give s = 0.7846 and sigma = 0.7846 - 0.14 * 0.4346
    // = 0.7238, still beyond t = 0.65 as blockIsValid demands.
    const double sigma = Sq > 0 ? s + (1 - s) * Sq : s + (s - 1 + t) * Sq;
    const DEVORU2 stars[8] = {
        lines_intersect(T18, top),   lines_intersect(T18, T34),  lines_intersect(T34, T42),
        lines_intersect(T42, tip),   lines_intersect(tip, T42m), lines_intersect(T42m, T34m),
        lines_intersect(T34m, T18m), lines_intersect(T18m, top),
    };
    for (int k = 0; k < 8; ++k) {
        v[8 + k] = image(stars[k], sigma);
    }

    const DEVORU2 Cu(p[HEART_CULET_X] * D, p[HEART_CULET_Y] * D);
    // Depth of the pavilion's apex below Cu. Lower and culet points lie on lines from it to the
    // corners, so a share of the way in plan is the same share of the height tanA * W.
    const double zA = g + tanA * W;
    const double cu = p[HEART_CULET];
    const DEVORU2 corners[6] = {
        lines_intersect(T18m, T18), lines_intersect(T18, T34),   lines_intersect(T34, T42),
        lines_intersect(T42, T42m), lines_intersect(T42m, T34m), lines_intersect(T34m, T18m),
    };
    const double reach = (plan.girdle(26) - Cu).abs();
    const double Q = p[HEART_LOWER] * W;
    // Q is scaled by the ratio of corner 1 to position 26, both belonging to lower point 217. All
    // six lower points then get the same plan distance R from Cu. When position 26 practically
    // coincides with Cu, the division is skipped.
    const double R = reach <= 1e-6 ? Q : Q * (corners[1] - Cu).abs() / reach;
    for (int i = 0; i < 6; ++i) {
        const DEVORU2 d = corners[i] - Cu;
        const double length = d.abs();
        const DEVORU2 lower = Cu + d * (R / length);
        v[kLowerPoint + i] = DEVORU(lower.x, lower.y, zA - (R / length) * tanA * W);
        const DEVORU2 culet = Cu + d * cu;
        v[kCulet + i] = DEVORU(culet.x, culet.y, zA - cu * tanA * W);
    }

    // Girdle heights: each pair onto its upper and lower facet.
    auto clamp = [v](int position, int a0, int a1, int a3, int b0, int b1, int b3) {
        ClampGirdlePair(a0, a1, a3, kLower + position, b0, b1, b3, kUpper + position, v);
    };
    const double ridge = 0.55 * corners[0].y;
    // Position 0 goes first: vertex 116 helps define the lower planes used for its neighbours. The
    // lower plane is spanned by point 216 and a horizontal line at girdle height, at 0.55 of the
    // first corner's y.
    FitGirdleValley(FacetPlane(v[kLowerPoint], DEVORU(1, ridge, g), DEVORU(-1, ridge, g)),
                    FacetPlane(v[0], v[15], v[8]), v[kLower], v[kUpper]);
    for (int position = 1; position <= 6; ++position) {
        // Positions 1-6 and 94-99 must be done before 7-11 and 89-93, whose planes use vertices
        // 22, 110 and 210, that is positions 6 and 94.
        clamp(position, 216, 128, 116, 0, 15, 8);
    }
    for (int position = 94; position <= 99; ++position) {
        clamp(position, 216, 116, 204, 0, 15, 8);
    }
    for (int position = 7; position <= 11; ++position) {
        clamp(position, 216, 128, 116, 8, 22, 28);
    }
    for (int position = 89; position <= 93; ++position) {
        clamp(position, 216, 210, 204, 15, 104, 110);
    }
    for (int j = 1; j <= 14; ++j) {
        const int a = kUpperRuns[j][0];
        const int b = kUpperRuns[j][1];
        const int star = 8 + j / 2;
        // The ends a and b define the planes and stay where they are; only the points between them
        // move. The first and last run are left out because the loops above have handled them.
        for (int position = a + 1; position < b; ++position) {
            clamp(position, kLowerRuns[j][0], kLower + b, kLower + a, star, kUpper + a, kUpper + b);
        }
    }
    return 1;
}

bool HEART_CUT::blockIsValid()
{
    const double* p = block();
    const double t = p[HEART_TABLE];
    const double B = p[HEART_CROWN];
    const double A = p[HEART_PAVILION];
    const double Q = p[HEART_LOWER];
    const double Sq = p[HEART_STAR];
    double lam = 0;
    if (!HeartLobeAngle(p[HEART_RATIO], p[HEART_LOBE], &lam)) {
        return false;
    }
    // Chained with &&, so a NaN in a tested entry fails as well.
    if (!(B > 0 && B < kHalfPi && A > 0 && A < kHalfPi && t > 0 && t < 1 && Q > 0 && Q < 0.999999 &&
          p[HEART_GIRDLE] > 5e-6 && p[HEART_RATIO] > 1e-6 && p[HEART_LOBE] > 0 && p[HEART_CULET] > 1e-6)) {
        return false;
    }
    const double s = t * 2.414213562373095 * 0.5;
    const double w = Sq > 0 ? 1 - s : (s - 1) + t;
    // The same star ratio as sigma in initVertex. It must exceed t, or the star points would not
    // lie below the table.
    if (!(t < w * Sq + s)) {
        return false;
    }
    const HeartPlan plan(p, size() / 2);
    if (plan.refusal != 0) {
        return false;
    }
    const HeartCrown crown(plan, p, size());
    // The table's corner has to stay short of the cleft, or the cleft facet would have no width
    // there.
    return crown.tableY < plan.girdle(0).y;
}

// ---------------------------------------------------------------------------
// Parameters.

namespace {

int StoredIndex(int id)
{
    switch (id) {
    case 37:
        return HEART_GIRDLE;
    case 7:
        return HEART_TABLE;
    case 3:
    // Ids 3 and 43 read the same entry but write differently: setValueById intercepts 43 to keep
    // the crown height, while 3 changes the angle alone.
    case 43:
        return HEART_CROWN;
    case 4:
        return HEART_PAVILION;
    case 4106:
        return HEART_APEX_SHIFT;
    case 10:
        return HEART_RATIO;
    case 4108:
        return HEART_STAR;
    case 18:
        return HEART_LOWER;
    case 4117:
        return HEART_CLEFT_SLOPE;
    case 4107:
        return HEART_LOBE;
    case 4116:
        return HEART_FIRST_RUN;
    case 40:
        return HEART_CULET;
    case 56:
        return HEART_CULET_X;
    case 57:
        return HEART_CULET_Y;
    default:
        return -1;
    }
}

const char* ShortName(int id)
{
    switch (id) {
    case 4106:
        return "vL";
    case 4107:
        return "Pr";
    case 4108:
        return "Sq";
    case 4116:
        return "Fa";
    case 4117:
        return "vp";
    default:
        return nullptr;
    }
}

}  // namespace

int HEART_CUT::getValueById(int id, double* out)
{
    const double* p = block();
    // Shares of D, hence the 0.5 for the half width over which the slopes run. The default block
    // gives a crown of 0.35 * 0.6745 * 0.5 = 0.118 and a pavilion of 0.405.
    const double crownHeight = (1 - p[HEART_TABLE]) * std::tan(p[HEART_CROWN]) * 0.5;
    const double pavilionDepth = (1 - p[HEART_CULET]) * std::tan(p[HEART_PAVILION]) * 0.5;
    switch (id) {
    // The girdle entry is added without halving: the girdle reaches from -g to g, and 2 * g is the
    // entry times D.
    case 19:
        *out = crownHeight + pavilionDepth + p[HEART_GIRDLE];
        return 1;
    case 38:
        *out = crownHeight;
        return 1;
    case 48:
        *out = pavilionDepth;
        return 1;
    case 177:
        *out = 1 - p[HEART_LOWER];
        return 1;
    default:
        break;
    }
    return getEntryOrBase(StoredIndex(id), id, out);
}

int HEART_CUT::setValueById(int id, const double* in)
{
    const double v = *in;
    double* p = block();
    double& t = p[HEART_TABLE];
    double& B = p[HEART_CROWN];
    switch (id) {
    case 177:
        p[HEART_LOWER] = 1 - v;
        return 1;
    case 38:
        if (std::tan(B) > 1e-6) {
            // A crown height is met by moving the table, with the angle kept: 0.118 at 34 degrees
            // gives t = 1 - 0.236 / 0.6745 = 0.65.
            t = 1 - 2 * v / std::tan(B);
        }
        return 1;
    case 43:
        if (v > 1e-6) {
            // Keeps (1 - t) * tan(B), the crown height, while the angle changes, so t must be
            // worked out before B is overwritten. Going from 34 to 40 degrees takes t from 0.65 to
            // about 0.72.
            t = 1 - (1 - t) * std::tan(B) / std::tan(v);
            B = v;
        }
        return 1;
    case 48:
        // Inverse of the pavilion depth in getValueById, solved for the angle with the culet kept.
        p[HEART_PAVILION] = std::atan2(v, (1 - p[HEART_CULET]) * 0.5);
        return 1;
    default:
        break;
    }
    return setEntryOrBase(StoredIndex(id), id, in);
}

int HEART_CUT::getValueRecord(DIAMOND_VALUE_RECORD* record)
{
    switch (record->id) {
    case 35:
        return AnswerTableParallelPlanes(*this, record, 65, 83);
    case 36:
        return AnswerTableParallelPlanes(*this, record, 19, 37);
    default:
        return BUILTIN_CUT::getValueRecord(record);
    }
}

int HEART_CUT::query(void* out, int kind)
{
    switch (kind) {
    case DIAMOND_QUERY_SYMMETRY_INFO:
        return AnswerOptimizationInfo(out, nullptr, 0, 1, kCuletList);
    case 9:
        *static_cast<int32_t*>(out) = 1;
        return 0;
    case DIAMOND_QUERY_PARAMETER_INFO: {
        auto* info = static_cast<CuttingParameterInfo*>(out);
        const char* name = ShortName(info->parameterId);
        if (!name) {
            break;
        }
        info->displayName = name;
        return 0;
    }
    case DIAMOND_QUERY_PARAMETER_LIST: {
        auto* list = static_cast<CuttingIdList*>(out);
        if (list->kind != 1) {
            return 1;
        }
        // A negative capacity counts as 0 and a large one is cut to the 18 entries there are;
        // count tells the caller how many were written.
        const int n = std::clamp(list->capacity, 0, static_cast<int32_t>(std::size(kParameterList)));
        std::copy(kParameterList, kParameterList + n, list->items);
        list->count = n;
        return 0;
    }
    default:
        break;
    }
    return BUILTIN_CUT::query(out, kind);
}

// ---------------------------------------------------------------------------
// Record.

int HEART_CUT::getCutSize(STREAM&)
{
    return 4 + STREAM::sectionSizesLength(1) + kBlockBytes + 8 + valueTableSize();
}

int HEART_CUT::writeCut(STREAM& stream)
{
    stream.write(kNewestTag, 4);
    // Must equal the bytes that follow the header: 112 for the block, 8 for the size, then the
    // value table. getCutSize adds the tag and header to the same sum.
    const int length = kBlockBytes + 8 + valueTableSize();
    stream.writeSectionSizes(1, &length);
    writeBlockAndSize(stream, HEART_BLOCK_COUNT);
    writeValueTable(stream);
    return 1;
}

void HEART_CUT::readCut(STREAM& stream)
{
    char tag[4] = {};
    stream.read(tag, 4);
    const int32_t number = TagNumber(tag);
    if (number == TagNumber(kNewestTag)) {
        int count = 0;
        stream.readSectionSizes(count, 1);
        if (count >= 1) {
            readBlockAndValues(stream, HEART_BLOCK_COUNT, true);
        }
        return;
    }
    // An older shape block is passed over: its meaning is not this one's.
    unsigned char old[kThirdTagBytes];
    // The old block must still be consumed in full, 112 bytes for CUT3 and 72 for the other older
    // tags, or the size behind it would be read from the wrong place.
    stream.read(old, number == TagNumber("CUT3") ? kThirdTagBytes : kFirstTagBytes);
    double D = 0;
    ReadBlockAndSize(stream, nullptr, 0, &D);
    // CUT1 records end after the size, so no value table is looked for.
    if (number > TagNumber("CUT1")) {
        readValueTable(stream);
    }
    setBlock(kDefaultBlock);
    storeSize(D);
}

DIAMOND_PRICE* HEART_CUT::command(int kind, STREAM* stream, int size)
{
    if (!stream || (kind != 5 && kind != 6)) {
        return BUILTIN_CUT::command(kind, stream, size);
    }
    if (kind == 6) {
        writeTaggedRecord(*stream, kNewestTag, HEART_BLOCK_COUNT);
        return this;
    }
    char tag[4] = {};
    stream->read(tag, 4);
    // With any other tag, nothing past the tag is read and the model stays as it is.
    if (TagNumber(tag) == TagNumber(kNewestTag)) {
        readBlockAndValues(*stream, HEART_BLOCK_COUNT, true);
    }
    return this;
}
