/*
 * Builds, checks and edits a cut with an octagon crown and a mostly triangular pavilion, all from
 * one block of slots. The crown comes first, as its girdle points carry the front and flank scarf
 * planes; four points solved on those planes are mirrored when the vertices are written. The check
 * returns a code rather than yes or no, because the setters for the centre heights use it to nudge
 * the side height. Setting the pavilion depth refits the scarf angles and heights before the old
 * depth is overwritten.
 */
#include "cutplugins/rectangular/cutradiant01/Radiant.h"

#include "cutplugins/fancy/FancyOutline.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

#include <cmath>

namespace radiant01 {

const double kDefaultBlock[kRadiantSlots] = {
    kBlockVersionOne, 6.0,  1.2,  0.6981317007976, 0.6981317007976, 1.2217304763958,  1.2217304763958,
    0.3,              0.2,  0.5,  0.0,             0.04,            0.2,              0.3,
    0.62,             1.16937059883598, 0.9599310885967, 0.8, 0.22, 0.12, 0.08,
    0.12,             0.1,  1.0,  0.6981317007976, 0.7853981633973};

const int32_t kParameterIds[28] = {1,    4136, 10,   4138, 4139, 4140, 4137, 38,   43,   7,
                                   48,   4,    37,   4120, 4110, 4108, 4121, 4116, 4122, 4117,
                                   4126, 4127, 4118, 4112, 4113, 4119, 4114, 4115};

namespace {

// Pavilion points follow the crown from vertex 32. The four scarfs have five corners each; the
// other 24 pavilion facets are triangles fanned round the culet, 46, and the side points, 45 and
// 44, so moving a fan's centre cannot bend a facet.
constexpr FacetTableWriter<kTableEntries> makeFacets()
{
    FacetTableWriter<kTableEntries> t;
    appendOctagonCrownFacets(t);
    t.loop({32, 43, 31, 24, 33});
    t.loop({35, 34, 25, 26, 36});
    t.loop({38, 37, 27, 28, 39});
    t.loop({41, 40, 29, 30, 42});
    constexpr int culetFan[12][2] = {{32, 33}, {33, 24}, {24, 45}, {45, 27}, {27, 37}, {37, 38},
                                     {38, 39}, {39, 28}, {28, 44}, {44, 31}, {31, 43}, {43, 32}};
    for (const auto& pair : culetFan) {
        t.loop({46, pair[0], pair[1]});
    }
    constexpr int positiveFan[6][2] = {{24, 25}, {25, 34}, {34, 35}, {35, 36}, {36, 26}, {26, 27}};
    for (const auto& pair : positiveFan) {
        t.loop({45, pair[0], pair[1]});
    }
    constexpr int negativeFan[6][2] = {{28, 29}, {29, 40}, {40, 41}, {41, 42}, {42, 30}, {30, 31}};
    for (const auto& pair : negativeFan) {
        t.loop({44, pair[0], pair[1]});
    }
    t.end();
    return t;
}

constexpr FacetTableWriter<kTableEntries> kFacetsBuilt = makeFacets();
static_assert(kFacetsBuilt.size == kTableEntries && kFacetsBuilt.loops == kLoops);

constexpr double kAngleLimit = 1.5707963267946;

double totalHeight(const double* s) { return s[kOctCrownHeight] + s[kGirdle] + s[kPavilionDepth]; }

// The point of the common line of planes a and b at depth d below the
// girdle bottom.
CutPoint3 depthPoint(const CutPlane3& a, const CutPlane3& b, double girdle, double d)
{
    // MeetPlanes gives the point where the common line crosses z = 0, and the line is then
    // followed to z = -(girdle / 2 + d): a girdle of 0.04 and d = 0.22 give -0.24. The planes must
    // cross in a line that is not level.
    CutPoint3 direction;
    PlaneNormalsCross(a, b, direction);
    CutPlane3 level0;
    MakePlane3NormalPoint({0, 0, 1}, {0, 0, 0}, level0);
    const CutPoint3 X = MeetPlanes(a, b, level0);
    CutPoint3 out;
    IntersectLinePlane3(MakeLine3(direction, X), horizontalPlane(-(girdle / 2 + d)), out);
    return out;
}

CutPoint3 negX(CutPoint3 p) { return {-p.x, p.y, p.z}; }
CutPoint3 negY(CutPoint3 p) { return {p.x, -p.y, p.z}; }
CutPoint3 negXY(CutPoint3 p) { return {-p.x, -p.y, p.z}; }

}  // namespace

const FacetTableWriter<kTableEntries> kFacets = kFacetsBuilt;

int radiantGirdlePoints(const CuttingInstance& instance, CutPoint3 out[16])
{
    return octagonGirdlePoints(instance, out, kRadiantOutline);
}

void buildRadiantModel(const CuttingInstance& instance, RadiantModel& model)
{
    buildOctagonCrown(instance, model.crown, kRadiantOutline);
    const double* s = BlockSlots(instance);
    const double g = s[kGirdle];
    const CutPoint3* G = model.crown.girdle;
    model.C = {0, 0, -g / 2 - s[kPavilionDepth]};
    const CutPlane3 S1 = pavilionEdgePlane(G[15], G[8], s[kScarfFront], G[8]);
    const CutPlane3 S3 = pavilionEdgePlane(G[9], G[10], s[kScarfFlank], G[10]);
    const CutPlane3 X0 = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    const CutPlane3 Y0 = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    // NF and NK are vertical planes through the axis that halve the angle between a side's middle
    // and the girdle corner beside it. With G[8] at (0.3, 0.5) the azimuth is 30.96 degrees, so
    // lambda is 15.48 and F1 lies where x = 0.277 * y.
    const double lambda = 0.5 * std::atan2(G[8].x, G[8].y);
    const double mu = 0.5 * std::atan2(G[9].y, G[9].x);
    const CutPlane3 NF = MakePlane3({-std::cos(lambda), std::sin(lambda), 0}, 0);
    const CutPlane3 NK = MakePlane3({std::sin(mu), -std::cos(mu), 0}, 0);
    // These four points are taken on the scarf planes because the five-cornered scarf facets would
    // not be flat otherwise.
    model.F0 = depthPoint(X0, S1, g, s[kFrontHeight0]);
    model.F1 = depthPoint(NF, S1, g, s[kFrontHeight1]);
    model.K0 = depthPoint(Y0, S3, g, s[kFlankHeight0]);
    model.K1 = depthPoint(NK, S3, g, s[kFlankHeight1]);
    // The depth is a share of the culet's z, counted from mid-girdle and not from the girdle
    // bottom: with C.z = -0.64 a share of 0.8 puts the point at -0.512.
    model.S = {s[kLowerFacetsShift], 0, s[kLowerFacetsDepth] * model.C.z};
}

int buildRadiantVertices(double* vertices, const CuttingInstance& instance)
{
    RadiantModel m;
    buildRadiantModel(instance, m);
    const double D = Slot(instance, kOctDiameter);
    for (int i = 0; i < 8; ++i) {
        PutScaledVertex(vertices, i, m.crown.table[i], D);
        PutScaledVertex(vertices, 8 + i, m.crown.ring[i], D);
        PutScaledVertex(vertices, 16 + i, m.crown.girdle[i], D);
        PutScaledVertex(vertices, 24 + i, m.crown.girdle[8 + i], D);
    }
    const CutPoint3 pavilion[15] = {m.F0,         m.F1,         m.K1,        m.K0,        negY(m.K1),
                                    negY(m.F1),   negY(m.F0),   negXY(m.F1), negXY(m.K1), negX(m.K0),
                                    negX(m.K1),   negX(m.F1),   negX(m.S),   m.S,         m.C};
    for (int i = 0; i < 15; ++i) {
        PutScaledVertex(vertices, 32 + i, pavilion[i], D);
    }
    return 1;
}

// Returns 100 when every test passes, 0 for a crown out of order, otherwise the code of the first
// test that fails. The setters of ids 4112 and 4114 act on codes 3, 4, 11 and 14, so these cannot
// be renumbered here alone.
int checkRadiantModel(const CuttingInstance& instance)
{
    RadiantModel m;
    buildRadiantModel(instance, m);
    if (!octagonCrownInOrder(m.crown)) {
        return 0;
    }
    const double* s = BlockSlots(instance);
    const CutPoint3 G8 = m.crown.girdle[8], G9 = m.crown.girdle[9];
    // A point exactly on the plane counts as beyond, and so does a result that is not a number.
    // The sign depends on the order of p, q and r; swapping two of them reverses the test.
    const auto beyond = [](CutPoint3 x, CutPoint3 p, CutPoint3 q, CutPoint3 r) {
        return !(EvalPlane3(PlaneOfPoints(p, q, r), x) < 0);
    };
    if (beyond(m.F1, m.S, m.C, G8)) {
        return 1;
    }
    if (beyond(m.K1, m.S, G8, G9)) {
        return 2;
    }
    if (beyond(G8, m.C, m.F0, m.F1)) {
        return 3;
    }
    if (s[kFrontHeight1] > s[kFrontHeight0]) {
        return 4;
    }
    if (beyond(m.K0, m.S, m.K1, G9)) {
        return 11;
    }
    if (beyond(m.C, m.S, G8, G9)) {
        return 12;
    }
    if (s[kFlankHeight1] > s[kFlankHeight0]) {
        return 14;
    }
    return 100;
}

int isRadiantCorrect(const CuttingInstance& instance)
{
    if (!SlotsFinite(instance, 1, kRadiantSlots)) {
        return 0;
    }
    const double* s = BlockSlots(instance);
    const double hc = s[kOctCrownHeight], h2 = s[kOctCrownBreakRatio];
    const double tb = s[kOctTableBreak], tcb = s[kOctTableCornerBreak], ca = s[kOctCrownAngle],
                 ucb = s[kOctUpperCornerBreak];
    if (!(s[kOctDiameter] > 0) || hc < 0.01 || s[kPavilionDepth] <= 0 || tb >= ca || tcb >= ucb || tb <= 0 || tcb <= 0 ||
        ca >= 1.5707963267948966 || ucb >= 1.5707963267948966 || h2 >= 1 || h2 <= 0.05 || s[kGirdle] < 0 ||
        s[kLowerFacetsDepth] > 1 || s[kReserved] > 0.6 || s[kReserved] < -0.4 || hc < 0 || h2 < 0 ||
        s[kScarfFront] > kAngleLimit || s[kScarfFlank] > kAngleLimit) {
        return 0;
    }
    // The width the crown gives, as the table id reads it (the stored tw is
    // only what a setter last wrote).
    if (octagonTableWidth(s) < 0.01) {
        return 0;
    }
    return checkRadiantModel(instance) == 100 ? 1 : 0;
}

double radiantPavilionAngle(const CuttingInstance& instance)
{
    RadiantModel m;
    buildRadiantModel(instance, m);
    return std::atan2(m.F0.z - m.C.z, m.F0.y);
}

// Draws a line at angle v through the present F0 and extends it to the girdle bottom; the drop
// from there to the axis is the depth. With F0 at y = 0.4 and z = -0.24, a girdle of 0.04 and
// tan(v) = 1, the line meets the axis at -0.64 and P.y is 0.62, the depth returned.
double radiantDepthForPavilionAngle(const CuttingInstance& instance, double v)
{
    RadiantModel m;
    buildRadiantModel(instance, m);
    CutLine3 line;
    fancy::setLine3ThroughPoints(line, {0, 0, m.F0.z - std::tan(v) * m.F0.y}, m.F0);
    CutPoint3 P;
    IntersectLinePlane3(line, horizontalPlane(-Slot(instance, kGirdle) / 2), P);
    return std::tan(v) * P.y;
}

void refitRadiantScarfAngles(const CuttingInstance& instance, double k)
{
    RadiantModel m;
    buildRadiantModel(instance, m);
    double* s = BlockSlots(instance);
    const double half = s[kGirdle] / 2;
    const CutPoint3* G = m.crown.girdle;
    CutPoint3 F0 = m.F0, K0 = m.K0;
    // Depths stretch from the girdle bottom while x and y stay: with half = 0.02 and k = 1.25, z =
    // -0.24 goes to -0.295. The scarf angles are then read back from the girdle edge and the moved
    // point, which keeps the scarfs hinged on the girdle.
    F0.z = (half + F0.z) * k - half;
    K0.z = (half + K0.z) * k - half;
    s[kScarfFront] = planeTilt(PlaneOfPoints(G[15], G[8], F0));
    s[kScarfFlank] = planeTilt(PlaneOfPoints(G[9], G[10], K0));
    for (int slot : {kFrontHeight0, kFrontHeight1, kFlankHeight0, kFlankHeight1}) {
        s[slot] *= k;
    }
}

namespace {

void setPavilionDepth(const CuttingInstance& instance, double v)
{
    double* s = BlockSlots(instance);
    // The ratio needs the old depth, so the slot is written last; the refit itself leaves
    // kPavilionDepth alone.
    refitRadiantScarfAngles(instance, v / s[kPavilionDepth]);
    s[kPavilionDepth] = v;
}

void scaleTotalHeight(const CuttingInstance& instance, double a)
{
    double* s = BlockSlots(instance);
    s[kOctCrownHeight] *= a;
    s[kGirdle] *= a;
    // The girdle is already scaled here, so the refit measures from the new girdle bottom.
    refitRadiantScarfAngles(instance, a);
    s[kPavilionDepth] *= a;
}

// After a centre height changed: a side height the check finds out of
// place is moved once by step (raise on raiseCode, lower on lowerCode) and
// kept only when the model then passes.
void correctSideHeight(const CuttingInstance& instance, int sideSlot, int raiseCode, int lowerCode)
{
    // Setting the front centre height to 0.10 with the side at 0.12 can give code 4; the side then
    // tries 0.08. A move that does not bring the check to 100 is taken back, while the centre
    // height stays as set.
    double* s = BlockSlots(instance);
    const int code = checkRadiantModel(instance);
    const double step = code == raiseCode ? 0.03 : code == lowerCode ? -0.04 : 0;
    if (step == 0) {
        return;
    }
    s[sideSlot] += step;
    if (checkRadiantModel(instance) != 100) {
        s[sideSlot] -= step;
    }
}

int plainSlot(int32_t id)
{
    // Some ids here, such as 38, 4112 and 4121, are caught earlier by the setter and use this
    // mapping only when read. Ids 43 and 4121 read the same angle but are set through different
    // helpers.
    switch (id) {
    case 1: return kOctDiameter;
    case 10: return kOctRatio;
    case 37: return kGirdle;
    case 38: return kOctCrownHeight;
    case 43: return kOctCrownAngle;
    case 48: return kPavilionDepth;
    case 4108: return kOctCrownBreakRatio;
    case 4110: return kCornerBreakRatio;
    case 4112: return kFrontHeight0;
    case 4113: return kFrontHeight1;
    case 4114: return kFlankHeight0;
    case 4115: return kFlankHeight1;
    case 4116: return kOctTableBreak;
    case 4117: return kOctTableCornerBreak;
    case 4118: return kScarfFront;
    case 4119: return kScarfFlank;
    case 4120: return kCornerBreakAngle;
    case 4121: return kOctCrownAngle;
    case 4122: return kOctUpperCornerBreak;
    case 4126: return kLowerFacetsDepth;
    case 4127: return kLowerFacetsShift;
    }
    return -1;
}

}  // namespace

int getRadiantParameter(int32_t id, const CuttingInstance& instance, double* out)
{
    const double* s = BlockSlots(instance);
    switch (id) {
    case 4: *out = radiantPavilionAngle(instance); return 1;
    case 7: *out = octagonTableWidth(s); return 1;
    case 4136: *out = s[kOctRatio] * s[kOctDiameter]; return 1;
    // The ids of a pair read alike and differ only when set. Here 4137 and 4139 are the fractions,
    // whereas in cutoctagon02 they are the absolute heights.
    case 4137:
    case 4139: *out = totalHeight(s); return 1;
    case 4138:
    case 4140: *out = s[kOctDiameter] * totalHeight(s); return 1;
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        *out = s[slot];
        return 1;
    }
    return 0;
}

int setRadiantParameter(int32_t id, double v, const CuttingInstance& instance)
{
    double* s = BlockSlots(instance);
    const double T = totalHeight(s);
    switch (id) {
    case 4: setPavilionDepth(instance, radiantDepthForPavilionAngle(instance, v)); return 1;
    case 7: setOctagonTableWidth(s, v); return 1;
    case 38:
        setOctagonCrownHeight(instance, v, kRadiantOutline);
        s[kOctCrownHeight] = v;
        return 1;
    case 43: changeOctagonCrownAngle(s, v, false); return 1;
    case 48: setPavilionDepth(instance, v); return 1;
    case 4112:
        s[kFrontHeight0] = v;
        correctSideHeight(instance, kFrontHeight1, 3, 4);
        return 1;
    case 4114:
        s[kFlankHeight0] = v;
        correctSideHeight(instance, kFlankHeight1, 11, 14);
        return 1;
    case 4116: setOctagonTableBreak(s, v); return 1;
    case 4121: setOctagonLowerCrownAngle(s, v); return 1;
    case 4136: s[kOctRatio] = v / s[kOctDiameter]; return 1;
    case 4137: {
        // T becomes v while the absolute height stays: from 0.8 at diameter 6, v = 1.0 gives a =
        // 1.25 and a diameter of 4.8, which is 4.8 mm high as before.
        const double a = v / T;
        s[kOctCrownHeight] *= a;
        s[kGirdle] *= a;
        s[kPavilionDepth] *= a;
        s[kOctDiameter] /= a;
        return 1;
    }
    case 4138: scaleTotalHeight(instance, v / s[kOctDiameter] / T); return 1;
    case 4139: scaleTotalHeight(instance, v / T); return 1;
    // Changes size alone; the proportions in the block are kept.
    case 4140: s[kOctDiameter] = v / T; return 1;
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        s[slot] = v;
        return 1;
    }
    return 0;
}

}  // namespace radiant01
