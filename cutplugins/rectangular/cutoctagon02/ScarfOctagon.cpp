/*
 * Builds, checks and edits an octagonal cut of unit width from a flat block of slots. The builder
 * takes the step crown first, since its girdle points carry the pavilion's scarf planes, then
 * solves one quadrant below the girdle and mirrors the rest. Vertex output scales that model by
 * the diameter, and the validity check runs the same builder after screening the slots. Parameter
 * reads take a slot or derive a value, while some writes rescale several slots together.
 */
#include "cutplugins/rectangular/cutoctagon02/ScarfOctagon.h"

#include "cutplugins/skeleton/CuttingPlugin.h"

#include <cmath>
#include <initializer_list>

namespace octagon02 {

// Values are positional; the last eleven follow ScarfSlot from kPavilionDepth, 0.62, onwards. A
// value dropped from the list would still compile and leave the last slot at 0.
const double kDefaultBlock[kScarfSlots] = {kBlockVersionOne,
                                           6.0,
                                           1.2,
                                           0.5235987755982,
                                           0.6981317007976,
                                           1.2217304763958,
                                           0.3,
                                           0.16,
                                           0.3,
                                           0.3,
                                           0.02,
                                           0.3,
                                           0.7853981633973,
                                           0.62,
                                           1.3089969389955,
                                           1.09955742875622,
                                           1.20427718387586,
                                           0.75,
                                           0.2,
                                           0.22,
                                           0.15,
                                           0.57595865315802,
                                           0.33161255787886,
                                           0.7120943348135519};

const int32_t kParameterIds[30] = {1,    4136, 10,   4137, 4138, 4139, 4140, 38,   43,   7,
                                   48,   4,    37,   4122, 4108, 4106, 4107, 4116, 4117, 4118,
                                   4109, 4123, 4125, 4124, 4110, 4111, 4112, 4126, 4127, 4128};

namespace {

// The crown loops come first, then 32 for the pavilion. Indices 40 to 63 run round the scarfs'
// lower edge, 64 to 71 form the ring above the culet.
constexpr FacetTableWriter<kTableEntries> makeFacets()
{
    FacetTableWriter<kTableEntries> t;
    appendStepCrownFacets(t);
    t.loop({40, 63, 62, 39, 32, 42, 41});
    t.loop({43, 42, 32, 33, 44});
    t.loop({46, 45, 44, 33, 34, 48, 47});
    t.loop({49, 48, 34, 35, 50});
    t.loop({52, 51, 50, 35, 36, 54, 53});
    t.loop({55, 54, 36, 37, 56});
    t.loop({58, 57, 56, 37, 38, 60, 59});
    t.loop({61, 60, 38, 39, 62});
    t.loop({64, 40, 41});
    t.loop({65, 41, 42, 43});
    t.loop({65, 43, 44, 45});
    t.loop({66, 45, 46});
    t.loop({66, 46, 47});
    t.loop({67, 47, 48, 49});
    t.loop({67, 49, 50, 51});
    t.loop({68, 51, 52});
    t.loop({68, 52, 53});
    t.loop({69, 53, 54, 55});
    t.loop({69, 55, 56, 57});
    t.loop({70, 57, 58});
    t.loop({70, 58, 59});
    t.loop({71, 59, 60, 61});
    t.loop({71, 61, 62, 63});
    t.loop({64, 63, 40});
    t.loop({72, 64, 41, 65});
    t.loop({72, 65, 45, 66});
    t.loop({72, 66, 47, 67});
    t.loop({72, 67, 51, 68});
    t.loop({72, 68, 53, 69});
    t.loop({72, 69, 57, 70});
    t.loop({72, 70, 59, 71});
    t.loop({72, 71, 63, 64});
    t.end();
    return t;
}

constexpr FacetTableWriter<kTableEntries> kFacetsBuilt = makeFacets();
// Catches a missing loop or corner while compiling; a wrong index with the right count still
// passes.
static_assert(kFacetsBuilt.size == kTableEntries && kFacetsBuilt.loops == kLoops);

// Just below π/2: the limit the crown angle change moves the upper tiers
// towards.
constexpr double kAngleLimit = 1.5707963267946;

CutPoint3 negX(CutPoint3 p) { return {-p.x, p.y, p.z}; }
CutPoint3 negY(CutPoint3 p) { return {p.x, -p.y, p.z}; }
CutPoint3 negXY(CutPoint3 p) { return {-p.x, -p.y, p.z}; }

double totalHeight(const double* s) { return s[kPavilionDepth] + s[kOctGirdle] + s[kStepHeight]; }

}  // namespace

const FacetTableWriter<kTableEntries> kFacets = kFacetsBuilt;

// The model has width 1 in y and kOctRatio in x, with z = 0 at mid-girdle. Only P[0] to P[6],
// P[24] to P[26] and the culet are solved; the others are mirror images, so the solved points must
// be complete before the copying starts.
void buildScarfOctagonModel(const CuttingInstance& instance, ScarfOctagonModel& model)
{
    buildStepCrown(instance, model.crown);
    const double* s = BlockSlots(instance);
    const double g = s[kOctGirdle];
    const double L = s[kOctRatio];
    const double p = s[kPavilionDepth];
    const CutPoint3* G = model.crown.girdle;
    CutPoint3* P = model.pavilion;
    const CutPoint3 C{0, 0, -(g / 2 + p)};

    const CutPlane3 O = pavilionEdgePlane(G[15], G[8], s[kScarfFrontAngle], G[8]);
    const CutPlane3 R = pavilionEdgePlane(G[8], G[9], s[kScarfCornerAngle], G[9]);
    const CutPlane3 S = pavilionEdgePlane(G[9], G[10], s[kScarfFlankAngle], G[10]);
    const CutPlane3 X0 = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    const CutPlane3 Y0 = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    P[0] = MeetPlanes(horizontalPlane(-(g / 2 + s[kScarfFrontDepth])), O, X0);
    P[6] = MeetPlanes(horizontalPlane(-(g / 2 + s[kScarfFlankDepth])), S, Y0);

    const double e = 1 - s[kLowerFacetsDepth];
    // The ring lies on an ellipse with half axes e/2 and L*e/2. With a lower facets depth of 0.75,
    // e is 0.25; an edge angle of 0.7121 then puts the ring 0.863 * 0.125 = 0.108 above the culet.
    const double zL = std::tan(s[kCuletEdgeAngle]) * e / 2 - (g / 2 + p);
    P[24] = {0, e / 2, zL};
    P[26] = {L * e / 2, 0, zL};
    P[25] = {L * e * 0.35355339, e * 0.35355339, zL};
    // K1 and K2 carry the culet facets; P[1] and P[5] are placed on them so that each
    // four-cornered culet facet stays flat.
    const CutPlane3 K1 = PlaneOfPoints(P[24], P[25], C);
    const CutPlane3 K2 = PlaneOfPoints(P[26], P[25], C);

    // Vertical planes through the axis: Af is x = tan(front azimuth) * y, Al is y = tan(flank
    // azimuth) * x. A front azimuth of 33 degrees puts P[1] at x = 0.649 * y.
    const CutPlane3 Af = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {std::tan(s[kFrontAzimuth]), 1, 0});
    const CutPlane3 Al = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {1, std::tan(s[kFlankAzimuth]), 0});
    P[1] = MeetPlanes(Af, O, K1);
    P[5] = MeetPlanes(Al, S, K2);
    P[3] = MeetPlanes(horizontalPlane(-(g / 2 + s[kScarfCornerDepth])), girdleDiagonalPlane(L), R);
    // P[2] ends the edge shared by the front and corner scarfs, and lying in the plane of P[1],
    // P[3] and P[25] keeps that lower facet flat. P[4] does the same on the flank.
    P[2] = MeetPlanes(PlaneOfPoints(P[1], P[3], P[25]), O, R);
    P[4] = MeetPlanes(PlaneOfPoints(P[5], P[3], P[25]), S, R);

    // Reflection reverses the sense of rotation, so the source is read backwards to keep the
    // numbering going round: P[7] is P[5] across y = 0 and P[12] is P[0].
    for (int i = 0; i < 6; ++i) {
        P[7 + i] = negY(P[5 - i]);
    }
    for (int i = 0; i < 5; ++i) {
        P[13 + i] = negXY(P[1 + i]);
        P[19 + i] = negX(P[5 - i]);
    }
    P[18] = negX(P[6]);
    P[27] = negY(P[25]);
    P[28] = negY(P[24]);
    P[29] = negXY(P[25]);
    P[30] = negX(P[26]);
    P[31] = negX(P[25]);
    P[32] = C;
}

int buildScarfOctagonVertices(double* vertices, const CuttingInstance& instance)
{
    ScarfOctagonModel model;
    buildScarfOctagonModel(instance, model);
    const double D = Slot(instance, kOctDiameter);
    auto put = [&](int index, CutPoint3 p) { PutScaledVertex(vertices, index, p, D); };
    for (int i = 0; i < 24; ++i) {
        put(i, model.crown.rings[i]);
    }
    for (int i = 0; i < 16; ++i) {
        put(24 + i, model.crown.girdle[i]);
    }
    for (int k = 0; k < 33; ++k) {
        put(40 + k, model.pavilion[k]);
    }
    return 1;
}

int checkScarfOctagonModel(const CuttingInstance& instance)
{
    ScarfOctagonModel model;
    buildScarfOctagonModel(instance, model);
    if (!stepCrownCornersInOrder(model.crown)) {
        return 0;
    }
    const auto v = [&](int vertex) { return model.pavilion[vertex - 40]; };
    // From the middle of the front to the middle of the flank.
    static constexpr int kFan[8][3] = {{40, 63, 64}, {40, 41, 64}, {64, 65, 72}, {41, 43, 65},
                                       {45, 43, 65}, {66, 65, 72}, {45, 46, 66}, {47, 46, 66}};
    // Facet azimuths must rise strictly from front to flank; two equal neighbours already fail.
    // One quadrant is enough because the rest is mirrored, and the first and last triples lie just
    // across its borders, which tests the turn at each middle.
    double previous = 0;
    for (int i = 0; i < 8; ++i) {
        const double azimuth = PlaneAzimuth(PlaneOfPoints(v(kFan[i][0]), v(kFan[i][1]), v(kFan[i][2])));
        if (i > 0 && previous >= azimuth) {
            return 0;
        }
        previous = azimuth;
    }
    // Keeps the scarfs' lower edges from folding back: P[5] must lie nearer the flank's middle
    // than P[4], and P[1] nearer the front's middle than P[2].
    if (v(45).y >= v(44).y || v(41).x >= v(42).x) {
        return 0;
    }
    return 1;
}

int isScarfOctagonCorrect(const CuttingInstance& instance)
{
    const double* s = BlockSlots(instance);
    if (!SlotsFinite(instance, 1, kScarfSlots)) {
        return 0;
    }
    if (!(s[kOctDiameter] > 0) || !stepCrownSlotsSound(s) || !(s[kPavilionDepth] > 0) || s[kLowerFacetsDepth] > 1 ||
        !(s[kScarfFrontAngle] < kAngleLimit) || !(s[kScarfFlankAngle] < kAngleLimit)) {
        return 0;
    }
    return checkScarfOctagonModel(instance);
}

namespace {

// The slot an id reads and writes as it stands, or -1.
int plainSlot(int32_t id)
{
    // Ids 38 and 48 serve the getter only, since the setter handles them before it asks for a
    // slot. Id 4116 writes crown angle 1 alone, whereas setting 43 moves the upper tiers with it.
    switch (id) {
    case 1: return kOctDiameter;
    case 10: return kOctRatio;
    case 37: return kOctGirdle;
    case 38: return kStepHeight;
    case 48: return kPavilionDepth;
    case 4106: return kStepShare2;
    case 4107: return kStepShare3;
    case 4108: return kOctCornerBreakRatio;
    case 4109: return kLowerFacetsDepth;
    case 4110: return kScarfFrontDepth;
    case 4111: return kScarfFlankDepth;
    case 4112: return kScarfCornerDepth;
    case 4116: return kStepAngle1;
    case 4117: return kStepAngle2;
    case 4118: return kStepAngle3;
    case 4122: return kOctCornerBreakAngle;
    case 4123: return kScarfFrontAngle;
    case 4124: return kScarfCornerAngle;
    case 4125: return kScarfFlankAngle;
    case 4126: return kFrontAzimuth;
    case 4127: return kFlankAzimuth;
    case 4128: return kCuletEdgeAngle;
    }
    return -1;
}

// Crown angle 1 becomes v; the upper tiers move the same share towards a
// right angle (or towards flat), and W is rewritten for the new angles.
void setCrownAngle(double* s, double v)
{
    const double a1 = s[kStepAngle1];
    const double delta = v - a1;
    // Going up, the share is taken of the room left below the limit: from 30 to 60 degrees uses
    // half of it, so a tier at 40 degrees goes to 65 and one at 70 to 80. Going down from 30 to 15
    // halves both.
    if (delta > 0) {
        const double r = delta / (kAngleLimit - a1);
        s[kStepAngle2] += (kAngleLimit - s[kStepAngle2]) * r;
        s[kStepAngle3] += (kAngleLimit - s[kStepAngle3]) * r;
    } else {
        const double r = delta / a1;
        s[kStepAngle2] += s[kStepAngle2] * r;
        s[kStepAngle3] += s[kStepAngle3] * r;
    }
    const double h = s[kStepHeight];
    s[kStepCheckWidth] =
        1 - 2 * s[kStepShare2] * h / std::tan(v) - 2 * (h - s[kStepShare2] * h) / std::tan(s[kStepAngle2]);
    s[kStepAngle1] = v;
}

// Every height times k with the width kept: girdle, crown, pavilion.
void scaleHeights(const CuttingInstance& instance, double k)
{
    double* s = BlockSlots(instance);
    s[kOctGirdle] *= k;
    setCrownHeight(instance, k * s[kStepHeight]);
    scaleScarfPavilion(instance, k * s[kPavilionDepth]);
}

}  // namespace

// A vertical stretch by k from the girdle bottom. The azimuths and kLowerFacetsDepth are set in
// plan and so stay as they are. k divides by the old depth, which therefore must not be zero.
int scaleScarfPavilion(const CuttingInstance& instance, double x)
{
    double* s = BlockSlots(instance);
    const double k = x / s[kPavilionDepth];
    for (int slot : {kScarfFrontDepth, kScarfFlankDepth, kScarfCornerDepth, kPavilionDepth}) {
        s[slot] *= k;
    }
    for (int slot : {kScarfFrontAngle, kScarfCornerAngle, kScarfFlankAngle}) {
        s[slot] = scaledSlope(s[slot], k);
    }
    s[kCuletEdgeAngle] = std::atan(k * std::tan(s[kCuletEdgeAngle]));
    return 1;
}

int getScarfOctagonParameter(int32_t id, const CuttingInstance& instance, double* out)
{
    const double* s = BlockSlots(instance);
    if (id == 43) {
        *out = s[kStepAngle1];
        return 1;
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        *out = s[slot];
        return 1;
    }
    const double D = s[kOctDiameter];
    switch (id) {
    // Slope from half width 0.5 at the girdle down to the culet: a depth of 0.62 gives atan(1.24),
    // about 51.1 degrees. The setter inverts it with tan(v) / 2.
    case 4: *out = std::atan(2 * s[kPavilionDepth]); return 1;
    case 7: *out = stepTableWidth(s); return 1;
    case 4136: *out = s[kOctRatio] * D; return 1;
    case 4137:
    case 4139: *out = D * totalHeight(s); return 1;
    case 4138:
    case 4140: *out = totalHeight(s); return 1;
    }
    return 0;
}

int setScarfOctagonParameter(int32_t id, double v, const CuttingInstance& instance)
{
    double* s = BlockSlots(instance);
    const double T = totalHeight(s);
    switch (id) {
    case 4: return scaleScarfPavilion(instance, std::tan(v) / 2);
    case 7: s[kStepAngle1] = stepAngle1ForTableWidth(s, v); return 1;
    case 38:
        setCrownHeight(instance, v);
        s[kStepHeight] = v;
        return 1;
    case 43: setCrownAngle(s, v); return 1;
    case 48: return scaleScarfPavilion(instance, v);
    case 4136: s[kOctRatio] = v / s[kOctDiameter]; return 1;
    // Diameter kept, heights scaled: asking for 6 mm at diameter 6 and T = 0.8 gives a factor of
    // 1.25.
    case 4137: scaleHeights(instance, v / s[kOctDiameter] / T); return 1;
    case 4138: scaleHeights(instance, v / T); return 1;
    case 4139: s[kOctDiameter] = s[kOctDiameter] * (v / s[kOctDiameter]) / T; return 1;
    case 4140: {
        // Absolute height kept: from T = 0.8 at diameter 6, asking for 1.0 gives e = 1.25 and a
        // diameter of 4.8, so the height is 4.8 mm before and after.
        const double e = v / T;
        s[kOctGirdle] *= e;
        scaleScarfPavilion(instance, e * s[kPavilionDepth]);
        setCrownHeight(instance, e * s[kStepHeight]);
        s[kOctDiameter] /= e;
        return 1;
    }
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        s[slot] = v;
        return 1;
    }
    return 0;
}

}  // namespace octagon02
