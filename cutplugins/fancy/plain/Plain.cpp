/*
 * Builds, checks and edits fancy cuts that share one facet mesh, each cut described by a
 * PlainLayout. The mesh is fixed at compile time and names vertices by number, so
 * buildPlainVertices has to write them in that same order. Building and checking both go through
 * buildPlainModel, which works in girdle widths; the diameter is applied when the vertices are
 * written. The parameter functions read and write the instance's slots, which the next build picks
 * up, and isPlainCorrect tests the resulting block.
 */
#include "cutplugins/fancy/plain/Plain.h"

#include "cutplugins/skeleton/CuttingPlugin.h"

#include <cmath>

namespace fancy {

namespace {

// Vertex numbers: table 0-7, star points 8-15, girdle top 16-79, girdle bottom 80-143, pavilion
// ring 144-151, culet 152. Gt and Gb wrap, so girdle index 64 closes onto 0.
constexpr FacetTableWriter<kPlainTableEntries> makeFacets()
{
    FacetTableWriter<kPlainTableEntries> t;
    const auto Gt = [](int i) { return 16 + (i % 64); };
    const auto Gb = [](int i) { return 80 + (i % 64); };
    t.loop({0, 7, 6, 5, 4, 3, 2, 1});
    for (int k = 0; k < 8; ++k) {
        t.loop({k, (k + 1) % 8, 8 + k});
    }
    for (int k = 0; k < 8; ++k) {
        t.loop({k, 8 + k, Gt(8 * k), 8 + (k + 7) % 8});
    }
    // Each star point serves two facets of four girdle segments: j = 2 and 3 both use vertex 9 and
    // cover girdle points 8-12 and 12-16.
    for (int j = 0; j < 16; ++j) {
        t.loop({8 + j / 2, Gt(4 * j + 4), Gt(4 * j + 3), Gt(4 * j + 2), Gt(4 * j + 1), Gt(4 * j)});
    }
    for (int i = 0; i < 64; ++i) {
        t.loop({Gt(i), Gt(i + 1), Gb(i + 1), Gb(i)});
    }
    // Shifted by half a main against the crown: ring point k joins the facets on both sides of
    // girdle point 8k. So j = 1 and 2 use vertex 145 over points 4-8 and 8-12, and j = 15 wraps
    // back to 144.
    for (int j = 0; j < 16; ++j) {
        t.loop({144 + ((j + 1) / 2) % 8, Gb(4 * j), Gb(4 * j + 1), Gb(4 * j + 2), Gb(4 * j + 3), Gb(4 * j + 4)});
    }
    for (int k = 0; k < 8; ++k) {
        t.loop({152, 144 + k, Gb(8 * k + 4), 144 + (k + 1) % 8});
    }
    t.end();
    return t;
}

constexpr FacetTableWriter<kPlainTableEntries> kBuilt = makeFacets();
// Each loop takes one entry more than its vertices: 9 + 32 + 40 + 112 + 320 + 112 + 40 = 665, and
// end() adds the last. A changed loop must keep both constants in step.
static_assert(kBuilt.size == kPlainTableEntries && kBuilt.loops == kPlainLoops);

double slot(const CuttingInstance& instance, int s) { return Slot(instance, s); }

// The girdle line through point at, along the chord between its
// neighbours before and after.
CutLine2 tangentAt(const GirdleOutline& g, int at, int before, int after)
{
    const CutPoint3 d = g.upper(after) - g.upper(before);
    CutLine2 line;
    MakeLine2WithDirection(MakeUnit2XY(d.x, d.y), {g.upper(at).x, g.upper(at).y}, line);
    return line;
}

CrownSolverSlots crownSlots(const PlainLayout& layout)
{
    return {layout.outline, kMoonCrownAngle, kMoonTable, layout.squareTable, kMoonGirdle};
}

}  // namespace

const FacetTableWriter<kPlainTableEntries> kPlainFacets = kBuilt;

void buildPlainModel(const PlainLayout& layout, const CuttingInstance& instance, PlainModel& model)
{
    MoonModel& crown = model.crown;
    crown.girdle = GirdleOutline{};
    layout.outline(instance, crown.girdle);
    const double L = slot(instance, kMoonRatio);
    // The shift v goes into both the apex position and the culet, so the two move together; a
    // layout without the slot gets 0.
    const double v = layout.apexShift >= 0 ? slot(instance, layout.apexShift) : 0;
    const double apexX = layout.roundShare >= 0 ? L * slot(instance, layout.roundShare) + v - 0.5 : 0;
    buildFancyCrown(instance, layout.squareTable, apexX, crown);

    GirdleOutline& g = crown.girdle;
    const double girdle = slot(instance, kMoonGirdle);
    model.culet = {slot(instance, layout.culetX) + v, slot(instance, layout.culetY),
                   -girdle / 2 - std::tan(slot(instance, layout.pavilionAngle)) / 2};
    // Main k runs through the culet and the girdle tangent at point 8k + 4. Neighbouring tangents
    // cross at P, so the line from P to the culet lies in both mains, and any ring point on it
    // keeps both flat. The reversed neighbours only turn the line's direction, not where it
    // crosses the next.
    CutLine2 second[8];
    for (int k = 0; k < 8; ++k) {
        second[k] = tangentAt(g, 8 * k + 4, 8 * k + 5, 8 * k + 3);
    }
    // A lower depth of 0 leaves the ring point at P on the girdle level; 1 brings it down to the
    // culet.
    const double share = 1 - slot(instance, layout.lowerDepth);
    for (int k = 0; k < 8; ++k) {
        CutPoint2 P;
        IntersectLines2(second[(k + 7) % 8], second[k], P);
        model.ring[k] = model.culet + share * (CutPoint3{P.x, P.y, -girdle / 2} - model.culet);
    }
    // The ring point and the two end points fix each lower facet's plane; the three girdle points
    // between are moved onto it so that the six-cornered facet is flat. The end points stay put
    // because neighbouring facets share them.
    for (int j = 0; j < 16; ++j) {
        const CutPlane3 facet = PlaneOfPoints(model.ring[((j + 1) / 2) % 8], g.lower(4 * j), g.lower(4 * j + 4));
        for (int i = 1; i <= 3; ++i) {
            dropOntoPlane(g.lower(4 * j + i), facet);
        }
    }
}

int buildPlainVertices(const PlainLayout& layout, double* vertices, const CuttingInstance& instance)
{
    PlainModel model;
    buildPlainModel(layout, instance, model);
    const double D = slot(instance, kMoonDiameter);
    for (int k = 0; k < 8; ++k) {
        PutScaledVertex(vertices, k, model.crown.table[k], D);
        PutScaledVertex(vertices, 8 + k, model.crown.star[k], D);
        PutScaledVertex(vertices, 144 + k, model.ring[k], D);
    }
    for (int i = 0; i < 128; ++i) {
        PutScaledVertex(vertices, 16 + i, model.crown.girdle.points[i], D);
    }
    PutScaledVertex(vertices, 152, model.culet, D);
    return 1;
}

int checkPlainModel(const PlainLayout& layout, const CuttingInstance& instance)
{
    PlainModel model;
    buildPlainModel(layout, instance, model);
    const GirdleOutline& g = model.crown.girdle;
    // Vertical planes over the chords from girdle point 0 to points 8 and 56; the star point
    // beside each must not lie beyond it. The negated comparisons also refuse NaN.
    if (!(EvalPlane3(PlaneOfPoints(g.upper(0), g.upper(8), g.lower(8)), model.crown.star[0]) <= 0) ||
        !(EvalPlane3(PlaneOfPoints(g.upper(0), g.upper(56), g.lower(56)), model.crown.star[7]) <= 0)) {
        return 0;
    }
    for (int i = 0; i < 64; ++i) {
        if (!(g.lower(i).z + 1e-6 <= g.upper(i).z)) {
            return 0;
        }
    }
    return 100;
}

int isPlainCorrect(const PlainLayout& layout, const CuttingInstance& instance)
{
    // These tests come before the model is built, since its tangents and divisions need finite
    // slots within range.
    if (!SlotsFinite(instance, 1, layout.slots) || !layout.rangeTests(instance)) {
        return 0;
    }
    const double lower = slot(instance, layout.lowerDepth), t = slot(instance, kMoonTable);
    const double alpha = slot(instance, kMoonCrownAngle);
    constexpr double kHalfPi = 1.5707963267948966;
    if (!(lower >= 0 && lower <= 1) || !(slot(instance, kMoonGirdle) >= 0) || !(t >= 0.01) ||
        !(slot(instance, kMoonDiameter) > 0) || BlockVersion(instance) > 1 || !(alpha > 0 && alpha < kHalfPi) ||
        !(t > 0 && t < 1) || !(slot(instance, kMoonRatio) > 1e-6) ||
        !(StarFactor(t, slot(instance, layout.squareTable)) > t)) {
        return 0;
    }
    return checkPlainModel(layout, instance) == 100 ? 1 : 0;
}

double plainTotalHeight(const PlainLayout& layout, const CuttingInstance& instance)
{
    // Crown, pavilion and girdle heights in widths. With a table of 0.6, a crown at 35°, a
    // pavilion at 41° and a girdle of 0.03: 0.140 + 0.435 + 0.03 = 0.605.
    return std::tan(slot(instance, kMoonCrownAngle)) * (1 - slot(instance, kMoonTable)) / 2 +
           std::tan(slot(instance, layout.pavilionAngle)) / 2 + slot(instance, kMoonGirdle);
}

namespace {

int plainSlot(const PlainLayout& layout, int32_t id)
{
    switch (id) {
    case 1: return kMoonDiameter;
    case 4: return layout.pavilionAngle;
    case 7: return kMoonTable;
    case 37: return kMoonGirdle;
    case 43: return kMoonCrownAngle;
    case 56: return layout.culetX;
    case 57: return layout.culetY;
    }
    for (int i = 0; i < layout.userIdCount; ++i) {
        if (layout.userIds[i].id == id) {
            return layout.userIds[i].slot;
        }
    }
    return -1;
}

// Every height times k with the width kept.
void scaleTotalHeight(const PlainLayout& layout, const CuttingInstance& instance, double k)
{
    // Crown, girdle and pavilion each grow by k, so their sum does too. The pavilion's depth is
    // tan/2, hence the tangent is scaled and not the angle.
    double* s = BlockSlots(instance);
    ScaleCrownHeight(crownSlots(layout), instance, k);
    s[kMoonGirdle] *= k;
    s[layout.pavilionAngle] = std::atan2(2 * k * std::tan(s[layout.pavilionAngle]) / 2, 1);
}

}  // namespace

int getPlainParameter(const PlainLayout& layout, int32_t id, const CuttingInstance& instance, double* out)
{
    const double* s = BlockSlots(instance);
    // With lensLength a slot value of 1.5 means a length of 2 widths.
    const double length = layout.lensLength ? 2 * s[kMoonRatio] - 1 : s[kMoonRatio];
    const double H = plainTotalHeight(layout, instance);
    if (id == layout.totalHeightId || id == layout.totalHeightFixId) {
        *out = H;
        return 1;
    }
    if (id == layout.starFacetsId) {
        *out = ComputeStarFacets(crownSlots(layout), instance, 2000);
        return 1;
    }
    switch (id) {
    case 10: *out = length; return 1;
    case 38: *out = std::tan(s[kMoonCrownAngle]) * (1 - s[kMoonTable]) / 2; return 1;
    case 48: *out = std::tan(s[layout.pavilionAngle]) / 2; return 1;
    case 4136: *out = length * s[kMoonDiameter]; return 1;
    case 4137:
    case 4138: *out = H * s[kMoonDiameter]; return 1;
    }
    if (const int slot = plainSlot(layout, id); slot >= 0) {
        *out = s[slot];
        return 1;
    }
    return 0;
}

int setPlainParameter(const PlainLayout& layout, int32_t id, double v, const CuttingInstance& instance)
{
    double* s = BlockSlots(instance);
    // Taken before any slot changes, as the factors below are relative to the old height.
    const double H = plainTotalHeight(layout, instance);
    if (id == layout.totalHeightId) {
        scaleTotalHeight(layout, instance, v / H);
        return 1;
    }
    if (id == layout.totalHeightFixId) {
        // Dividing the diameter by the same factor keeps the height in millimetres: from H = 0.6
        // to v = 0.66 the factor is 1.1, a diameter of 6.6 becomes 6.0, and the height stays 3.96.
        s[kMoonDiameter] /= v / H;
        scaleTotalHeight(layout, instance, v / H);
        return 1;
    }
    if (id == layout.starFacetsId) {
        s[layout.squareTable] = SolveSquareTable(crownSlots(layout), instance, v, -1, 1);
        return 1;
    }
    // Must come before the plainSlot lookup, which also knows id 43 and would store the angle
    // without going through setFancyCrownAngle.
    switch (id) {
    case 10: s[kMoonRatio] = layout.lensLength ? (v + 1) / 2 : v; return 1;
    case 43: return setFancyCrownAngle(instance, v);
    case 38: return setFancyCrownHeight(instance, v);
    case 48: s[layout.pavilionAngle] = std::atan2(2 * v, 1); return 1;
    case 4136:
        s[kMoonRatio] = layout.lensLength ? (v / s[kMoonDiameter] + 1) / 2 : v / s[kMoonDiameter];
        return 1;
    // 4137 and 4138 read the same height in millimetres but reach it differently: 4137 keeps the
    // diameter and changes the proportions, 4138 keeps the proportions and changes the diameter.
    case 4137: scaleTotalHeight(layout, instance, v / s[kMoonDiameter] / H); return 1;
    case 4138: s[kMoonDiameter] = v / H; return 1;
    }
    if (const int slot = plainSlot(layout, id); slot >= 0) {
        s[slot] = v;
        return 1;
    }
    return 0;
}

}  // namespace fancy
