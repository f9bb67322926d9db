/*
 * Models a step-cut octagon whose three pavilion tiers close in a keel, working from the slot
 * block of a cutting instance. buildEmeraldModel places the crown, the pavilion rings and the
 * keel; buildEmeraldVertices scales those points for output in the numbering the facet table uses,
 * and checkEmeraldModel tests their order. The parameter setter changes the block in place without
 * any range test, so isEmeraldCorrect is what judges the result. Lengths in the block are in units
 * of the girdle width, apart from the diameter.
 */
#include "cutplugins/rectangular/cutemerald01/Emerald.h"

#include "cutplugins/skeleton/CuttingPlugin.h"

#include <cmath>

namespace emerald01 {

// The values stand in slot order, slot 0 being the block version. Crown angles, shares and height
// here give a table width of about 0.57, the value in slot 6.
const double kDefaultBlock[kEmeraldSlots] = {kBlockVersionOne,
                                             6.0,
                                             1.5,
                                             0.40142572795861997,
                                             0.59341194567796,
                                             0.7773696488381275,
                                             0.57,
                                             0.16,
                                             0.3,
                                             0.14,
                                             0.02,
                                             0.3,
                                             0.7853981633973,
                                             0.25,
                                             0.55,
                                             0.75,
                                             0.9599310885967,
                                             0.76794487087736,
                                             0.74176493209745,
                                             0.6457718232377799};

// The getter answers nine of these ids in its own switch and the other eighteen through plainSlot;
// an id added here needs a place in one of them.
const int32_t kParameterIds[27] = {1,  4136, 10,   4137, 4112, 4138, 4113, 38,   43,   7,    48,   4,    37,  4106,
                                   4107, 4116, 4117, 4118, 4109, 4110, 4111, 4120, 4121, 4122, 4123, 4119, 4108};

namespace {

// The numbers must match the order in which buildEmeraldVertices writes. The 65 loops name 258
// vertices; with one more entry per loop and one for the end that makes the 324 of kTableEntries.
constexpr FacetTableWriter<kTableEntries> makeFacets()
{
    FacetTableWriter<kTableEntries> t;
    appendStepCrownFacets(t);
    // Quads from the girdle's bottom ring (32) down to ring 3 (56). (k + 7) % 8 is the corner
    // before k, wrapped: ring 32 with k 0 gives 32, 40, 47, 39.
    for (int ring = 32; ring < 56; ring += 8) {
        for (int k = 0; k < 8; ++k) {
            t.loop({ring + k, ring + 8 + k, ring + 8 + (k + 7) % 8, ring + (k + 7) % 8});
        }
    }
    // Keel end 64 serves corners 56 to 59 and end 65 serves corners 60 to 63. The two long sides
    // are quads holding both ends; the other six facets are triangles on one end.
    t.loop({56, 64, 65, 63});
    t.loop({57, 64, 56});
    t.loop({58, 64, 57});
    t.loop({59, 64, 58});
    t.loop({60, 65, 64, 59});
    t.loop({61, 65, 60});
    t.loop({62, 65, 61});
    t.loop({63, 65, 62});
    t.end();
    return t;
}

constexpr FacetTableWriter<kTableEntries> kFacetsBuilt = makeFacets();
// The table is built as a constant so that a wrong loop or entry count stops the build.
static_assert(kFacetsBuilt.size == kTableEntries && kFacetsBuilt.loops == kLoops);

// Just below 88°: the steepest first crown tier.
constexpr double kSteepestCrown = 1.53588974175472;

// The tier heights and runs of a block.
struct PavilionTiers {
    // H are heights and r the horizontal runs towards the middle line; rest is the run left for
    // the keel tier.
    double H1, H2, H3, H4;
    double r1, r2, r3, rest;
};

PavilionTiers pavilionTiers(const double* s)
{
    PavilionTiers t;
    t.H1 = s[kTier1Height];
    // The shares chain, each on the tier above: H1 0.25 with shares 0.55 and 0.75 gives H2 0.1375
    // and H3 0.103125.
    t.H2 = t.H1 * s[kTier2Share];
    t.H3 = t.H2 * s[kTier3Share];
    t.r1 = t.H1 / std::tan(s[kPavilionAngle1]);
    t.r2 = t.H2 / std::tan(s[kPavilionAngle2]);
    t.r3 = t.H3 / std::tan(s[kPavilionAngle3]);
    // Half the width is 0.5. Runs that add up to more make rest negative, and with it H4 when
    // angle 4 is acute.
    t.rest = 0.5 - (t.r1 + (t.r2 + t.r3));
    t.H4 = t.rest * std::tan(s[kPavilionAngle4]);
    return t;
}

double totalHeight(const CuttingInstance& instance)
{
    const double* s = BlockSlots(instance);
    return emeraldCutPavilionDepth(instance) + s[kOctGirdle] + s[kStepHeight];
}

}  // namespace

const FacetTableWriter<kTableEntries> kFacets = kFacetsBuilt;

void buildEmeraldModel(const CuttingInstance& instance, EmeraldModel& model)
{
    // The crown comes first, because the pavilion reuses its meridian planes and the lower half of
    // its girdle points.
    buildStepCrown(instance, model.crown);
    const double* s = BlockSlots(instance);
    const PavilionTiers t = pavilionTiers(s);
    const double g = s[kOctGirdle];
    const StepMeridians& m = model.crown.meridians;
    const CutPoint3* bottom = model.crown.girdle + 8;
    CutPoint3* ring1 = model.rings;
    CutPoint3* ring2 = model.rings + 8;
    CutPoint3* ring3 = model.rings + 16;
    model.ring3Level = -(g / 2 + t.H1 + t.H2 + t.H3);
    // The levels count down from mid-girdle. With g 0.02 and H1 0.25, ring 1 lies at -0.26. Each
    // ring is the starting outline of the next, so the three calls must keep this order.
    stepRing(m, bottom, s[kPavilionAngle1], false, bottom[0], bottom[2], -(g / 2 + t.H1), ring1);
    stepRing(m, ring1, s[kPavilionAngle2], false, ring1[0], ring1[1], -(g / 2 + t.H1 + t.H2), ring2);
    stepRing(m, ring2, s[kPavilionAngle3], false, ring2[0], ring2[1], model.ring3Level, ring3);
    const CutPlane3 keelSide = pavilionEdgePlane(ring3[7], ring3[0], s[kPavilionAngle4], ring3[0]);
    // The meridians cross in the vertical line at (xF, 0), so the keel end falls there and this
    // one facet plane fixes its depth. The other end is its mirror image in x.
    model.keel[0] = MeetPlanes(keelSide, m.front, m.flank);
    model.keel[1] = {-model.keel[0].x, model.keel[0].y, model.keel[0].z};
}

int buildEmeraldVertices(double* vertices, const CuttingInstance& instance)
{
    EmeraldModel model;
    buildEmeraldModel(instance, model);
    const double D = Slot(instance, kOctDiameter);
    // Slots 0-23 take the crown rings, 24-39 the girdle, 40-63 the pavilion rings and 64-65 the
    // keel, all multiplied by the diameter.
    auto put = [&](int index, CutPoint3 p) { PutScaledVertex(vertices, index, p, D); };
    for (int i = 0; i < 24; ++i) {
        put(i, model.crown.rings[i]);
        put(40 + i, model.rings[i]);
    }
    for (int i = 0; i < 16; ++i) {
        put(24 + i, model.crown.girdle[i]);
    }
    put(64, model.keel[0]);
    put(65, model.keel[1]);
    return 1;
}

int checkEmeraldModel(const CuttingInstance& instance)
{
    EmeraldModel model;
    buildEmeraldModel(instance, model);
    // The keel ends swap sides when the length ratio is too small: 0.9 gives xF -0.05. A keel
    // above ring 3 means the fourth tier would rise.
    if (!stepCrownCornersInOrder(model.crown) || model.keel[1].x > model.keel[0].x ||
        model.keel[0].z > model.ring3Level) {
        return 0;
    }
    // Tiers that run past the middle line put ring 3 on the far side, where
    // the keel can fall below it again.
    if (!(model.rings[16].y > 0)) {
        // The negated test also sends a NaN here.
        return 0;
    }
    const CutPoint3* ring1 = model.rings;
    // Stricter than the crown's test: corner points of ring 1 that coincide are refused too.
    if (ring1[0].x >= ring1[1].x || ring1[0].y <= ring1[1].y) {
        return 0;
    }
    return 1;
}

int isEmeraldCorrect(const CuttingInstance& instance)
{
    const double* s = BlockSlots(instance);
    // This must precede the range tests, some of which, such as p1 < p2, are false for a NaN and
    // would let it pass.
    if (!SlotsFinite(instance, 1, kEmeraldSlots)) {
        return 0;
    }
    const double a1 = s[kStepAngle1], a2 = s[kStepAngle2];
    const double p1 = s[kPavilionAngle1], p2 = s[kPavilionAngle2], p3 = s[kPavilionAngle3],
                 p4 = s[kPavilionAngle4];
    // Pavilion angles may be equal from tier to tier but not rise, whereas stepCrownSlotsSound
    // asks for crown angles that strictly fall.
    if (!(s[kOctDiameter] > 0) || !stepCrownSlotsSound(s) || a1 > kSteepestCrown || !(a1 > 0) || !(a2 > 0) || p1 < p2 || p2 < p3 ||
        p3 < p4 || s[kTier1Height] < 0 || s[kTier2Share] < 0 || s[kTier3Share] < 0 || !(p1 > 0) || !(p2 > 0) ||
        !(p3 > 0) || !(p4 > 0)) {
        return 0;
    }
    return checkEmeraldModel(instance);
}

double emeraldCutPavilionDepth(const CuttingInstance& instance)
{
    const PavilionTiers t = pavilionTiers(BlockSlots(instance));
    return t.H1 + (t.H2 + (t.H3 + t.H4));
}

int setEmeraldCutPavilionAngle(const CuttingInstance& instance, double v)
{
    double* s = BlockSlots(instance);
    // The old runs and heights are taken before any slot is written, as every later line depends
    // on them.
    const PavilionTiers t = pavilionTiers(s);
    s[kPavilionAngle1] = v;
    const double H1 = t.r1 * std::tan(v);
    // k is tan(v) over the old tangent, so H1 must not be 0. Tiers 2 and 3 keep their shares and
    // so grow with H1; their angles have to follow to hold the runs.
    const double k = H1 / t.H1;
    s[kPavilionAngle2] = std::atan2(k * t.H2, t.r2);
    s[kPavilionAngle3] = std::atan2(k * t.H3, t.r3);
    s[kPavilionAngle4] = std::atan2(k * t.H4, t.rest);
    s[kTier1Height] = H1;
    return 1;
}

int setEmeraldCutPavilionDepth(const CuttingInstance& instance, double x)
{
    double* s = BlockSlots(instance);
    const PavilionTiers t = pavilionTiers(s);
    const double k = x / (t.H1 + (t.H2 + (t.H3 + t.H4)));
    s[kPavilionAngle1] = std::atan2(k * t.H1, t.r1);
    s[kPavilionAngle2] = std::atan2(k * t.H2, t.r2);
    s[kPavilionAngle3] = std::atan2(k * t.H3, t.r3);
    s[kPavilionAngle4] = std::atan2(k * t.H4, t.rest);
    // Only H1 is stored: H2 and H3 follow through their shares, and H4 is worked out again from
    // angle 4.
    s[kTier1Height] = k * t.H1;
    return 1;
}

int scaleEmeraldCrownSlopes(const CuttingInstance& instance, double k)
{
    double* s = BlockSlots(instance);
    const double h = s[kStepHeight];
    // The slot number travels as a double because it shares a row with the height; it is cast back
    // before indexing.
    const double tiers[3][2] = {{kStepAngle1, (1 - s[kStepShare2] - s[kStepShare3]) * h},
                                {kStepAngle2, s[kStepShare2] * h},
                                {kStepAngle3, s[kStepShare3] * h}};
    for (const auto& [slot, height] : tiers) {
        double& angle = s[int(slot)];
        // The height cancels, leaving a tangent k times the old one. Runs shrink as k grows, so
        // the table widens. atan2 keeps an obtuse angle obtuse.
        angle = std::atan2(k * height, height / std::tan(angle));
    }
    return 1;
}

namespace {

int plainSlot(int32_t id)
{
    switch (id) {
    case 1: return kOctDiameter;
    case 10: return kOctRatio;
    case 37: return kOctGirdle;
    case 38: return kStepHeight;
    case 4106: return kStepShare2;
    case 4107: return kStepShare3;
    case 4108: return kOctCornerBreakRatio;
    case 4109: return kTier1Height;
    case 4110: return kTier2Share;
    case 4111: return kTier3Share;
    case 4116: return kStepAngle1;
    case 4117: return kStepAngle2;
    case 4118: return kStepAngle3;
    case 4119: return kOctCornerBreakAngle;
    case 4120: return kPavilionAngle1;
    case 4121: return kPavilionAngle2;
    case 4122: return kPavilionAngle3;
    case 4123: return kPavilionAngle4;
    }
    return -1;
}

// Every height times k with the width kept: girdle, crown, pavilion.
void scaleHeights(const CuttingInstance& instance, double k)
{
    double* s = BlockSlots(instance);
    // The pavilion depth reads neither girdle nor crown slots, so the three changes do not disturb
    // one another.
    const double p = emeraldCutPavilionDepth(instance);
    s[kOctGirdle] *= k;
    setCrownHeight(instance, k * s[kStepHeight]);
    setEmeraldCutPavilionDepth(instance, k * p);
}

}  // namespace

int getEmeraldCutParameter(int32_t id, const CuttingInstance& instance, double* out)
{
    const double* s = BlockSlots(instance);
    const double D = s[kOctDiameter];
    switch (id) {
    case 4: *out = s[kPavilionAngle1]; return 1;
    case 7: *out = stepTableWidth(s); return 1;
    case 43: *out = s[kStepAngle1]; return 1;
    case 48: *out = emeraldCutPavilionDepth(instance); return 1;
    // Both ids read the same ratio; they differ in the setter, where 4112 keeps the diameter and
    // 4113 changes it.
    case 4112:
    case 4113: *out = totalHeight(instance); return 1;
    case 4136: *out = s[kOctRatio] * D; return 1;
    case 4137:
    case 4138: *out = D * totalHeight(instance); return 1;
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        *out = s[slot];
        return 1;
    }
    return 0;
}

int setEmeraldCutParameter(int32_t id, double v, const CuttingInstance& instance)
{
    double* s = BlockSlots(instance);
    // Taken before any write, since the cases below need the old total.
    const double T = totalHeight(instance);
    switch (id) {
    case 4: return setEmeraldCutPavilionAngle(instance, v);
    case 7: s[kStepAngle1] = stepAngle1ForTableWidth(s, v); return 1;
    case 38:
        setCrownHeight(instance, v);
        // setCrownHeight stores (v / h) * h, which can miss v by rounding, so the slot is written
        // again.
        s[kStepHeight] = v;
        return 1;
    // Moves all three crown angles together, while id 4116 writes angle 1 alone.
    case 43: return scaleEmeraldCrownSlopes(instance, std::tan(v) / std::tan(s[kStepAngle1]));
    case 48: return setEmeraldCutPavilionDepth(instance, v);
    case 4112: scaleHeights(instance, v / T); return 1;
    case 4137: scaleHeights(instance, v / s[kOctDiameter] / T); return 1;
    case 4113: {
        // Heights grow by e and the diameter shrinks by e, so the absolute height stays: a total
        // going from 0.8 to 1 takes diameter 6 to 4.8, and both products are 4.8.
        const double e = v / T;
        const double p = emeraldCutPavilionDepth(instance);
        s[kOctGirdle] *= e;
        setEmeraldCutPavilionDepth(instance, e * p);
        setCrownHeight(instance, e * s[kStepHeight]);
        s[kOctDiameter] /= e;
        return 1;
    }
    case 4136: s[kOctRatio] = v / s[kOctDiameter]; return 1;
    // Only the diameter moves, to v / T; every proportion is kept.
    case 4138: s[kOctDiameter] = s[kOctDiameter] * (v / s[kOctDiameter]) / T; return 1;
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        s[slot] = v;
        return 1;
    }
    return 0;
}

}  // namespace emerald01
