/*
 * Models an octagon cut whose pavilion has scarf facets at the girdle, main facets meeting in a
 * culet, and pairs of break facets between them. buildOctagonModel takes the crown and girdle from
 * the shared octagon code, then works down through scarf planes, middle ring, main planes and
 * lower ring, each step using the one before. Vertex output and the order checks both start from
 * that model. The getter and setter work on the slot block directly, and the setter leaves range
 * checks to isOctagonCorrect.
 */
#include "cutplugins/rectangular/cutoctagon01/Octagon01.h"

#include "cutplugins/skeleton/CuttingPlugin.h"

#include <cmath>
#include <iterator>

namespace octagon01 {

namespace {

// Just below π/2: the limit the crown angle change moves the breaks towards.
constexpr double kAngleLimit = 1.5707963267946;

bool finite(CutPoint3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The plane through p whose unit normal is a x b.
CutPlane3 planeThroughWithNormal(CutPoint3 a, CutPoint3 b, CutPoint3 p)
{
    CutPlane3 plane;
    MakePlane3NormalPoint(MakeUnit3From(Cross3(a, b)), p, plane);
    return plane;
}

// The middle ring's first-quadrant points: each scarf plane at the middle
// depth on its reference plane.
void middlePoints(const CuttingInstance& instance, const CutPlane3 scarf[3], CutPoint3 out[3])
{
    const double g = Slot(instance, kOctGirdle);
    const double pd = Slot(instance, kOctPavilionDepth);
    // The middle depth is a share of the pavilion depth counted from the girdle's bottom edge: g
    // 0.02, pd 0.4 and a share of 0.5 give z -0.21.
    const CutPlane3 level = horizontalPlane(-g / 2 - Slot(instance, kOctMiddleFacetsDepth) * pd);
    // Cutting on x = 0, on the girdle diagonal and on y = 0 gives the front, corner and flank
    // points. The remaining five follow by mirroring.
    out[0] = MeetPlanes(scarf[0], MakePlane3({1, 0, 0}, 0), level);
    out[1] = MeetPlanes(scarf[1], girdleDiagonalPlane(Slot(instance, kOctRatio)), level);
    out[2] = MeetPlanes(scarf[2], MakePlane3({0, 1, 0}, 0), level);
}

void scarfPlanes(const CuttingInstance& instance, const CutPoint3 G[16], CutPlane3 out[3])
{
    // Points 8 to 15 are the girdle's bottom ring, so 15 to 8 is the front edge across the wrap;
    // corner and flank edges follow.
    out[0] = pavilionEdgePlane(G[15], G[8], Slot(instance, kOctScarfFront), G[8]);
    out[1] = pavilionEdgePlane(G[8], G[9], Slot(instance, kOctScarfCorner), G[9]);
    out[2] = pavilionEdgePlane(G[9], G[10], Slot(instance, kOctScarfFlank), G[10]);
}

double totalHeight(const double* s) { return s[kOctCrownHeight] + s[kOctGirdle] + s[kOctPavilionDepth]; }

void setTotalHeight(const CuttingInstance& instance, double a)
{
    double* s = BlockSlots(instance);
    s[kOctCrownHeight] *= a;
    s[kOctGirdle] *= a;
    // Has to run while the slot still holds the old pavilion depth: the function scales the middle
    // points by a itself, and a depth already scaled would count a twice.
    refitScarfAngles(instance, a);
    s[kOctPavilionDepth] *= a;
}

struct Named {
    int32_t id;
    int slot;
};
// Ids that read and write one slot as it stands.
constexpr Named kPlainIds[] = {
    {1, kOctDiameter},          {10, kOctRatio},
    {37, kOctGirdle},           {4108, kOctCrownBreakRatio},
    {4110, kOctCornerBreakRatio}, {4116, kOctTableBreak},
    {4117, kOctTableCornerBreak}, {4118, kOctScarfFront},
    {4119, kOctScarfCorner},    {4120, kOctScarfFlank},
    {4121, kOctCornerBreakAngle}, {4123, kOctUpperCornerBreak},
    {4126, kOctLowerFacetsDepth}, {4127, kOctMiddleFacetsDepth},
    {38, kOctCrownHeight},      {43, kOctCrownAngle},
    {4122, kOctCrownAngle},     {48, kOctPavilionDepth},
};

// Returns -1 for an id not in the table. Ids 38, 43, 48, 4116 and 4122 are found here for reading
// only, because the setter handles them in its switch first.
int plainSlot(int32_t id)
{
    for (const Named& named : kPlainIds) {
        if (named.id == id) {
            return named.slot;
        }
    }
    return -1;
}

// The calls below pass j from -1 to 8, so the index has to wrap at both ends.
constexpr int ringVertex(int first, int j) { return octagonRingVertex(first, j); }

constexpr FacetTableWriter<kTableEntries> makeFacetTable()
{
    FacetTableWriter<kTableEntries> table;
    appendOctagonCrownFacets(table);
    for (int j = 0; j < 8; ++j) {
        // Scarf triangles: a middle point below the girdle edge that ends at corner j. For j 0 the
        // loop is 32, 31, 24.
        table.loop({32 + j, ringVertex(24, j - 1), 24 + j});
    }
    for (int j = 0; j < 8; ++j) {
        // Main facets: from the culet up to one middle point, with a lower ring point on each
        // side. For j 0 the loop is 48, 47, 32, 40.
        table.loop({48, ringVertex(40, j - 1), 32 + j, 40 + j});
    }
    for (int j = 0; j < 8; ++j) {
        // Two break triangles share the line from lower ring point j up to girdle corner j, one
        // leaning to middle point j and the other to j + 1.
        table.loop({40 + j, 32 + j, 24 + j});
        table.loop({40 + j, 24 + j, ringVertex(32, j + 1)});
    }
    table.end();
    return table;
}

}  // namespace

constexpr FacetTableWriter<kTableEntries> kFacets = makeFacetTable();
static_assert(kFacets.size == kTableEntries);
static_assert(kFacets.loops == kLoops);

const double kDefaultBlock[kOctagonSlots] = {
    kBlockVersionOne,
    6.0,
    1.2,
    0.6981317007976,
    0.6981317007976,
    1.2217304763958,
    1.2217304763958,
    0.3,
    0.16,
    0.5,
    0.02,
    0.3,
    0.7853981633973,
    0.62,
    1.16937059883598,
    0.8203047484371799,
    0.9948376736365799,
    0.8,
    0.4,
};

// The getter computes seven of these 25 ids in its switch; the other eighteen are found in
// kPlainIds.
const int32_t kParameterIds[25] = {1,    4136, 10,   4138, 4139, 4140, 4137, 38,   43,   7,    48,   4,   37,
                                   4121, 4110, 4108, 4122, 4116, 4123, 4117, 4126, 4127, 4118, 4120, 4119};

int buildOctagonModel(const CuttingInstance& instance, OctagonModel& model)
{
    // On failure the pavilion part of the model stays unset, so callers must test the result
    // before reading it.
    if (!buildOctagonCrown(instance, model.crown)) {
        return 0;
    }
    const double g = Slot(instance, kOctGirdle);
    const double pd = Slot(instance, kOctPavilionDepth);
    const CutPoint3* G = model.crown.girdle;
    model.culet = {0, 0, -g / 2 - pd};
    scarfPlanes(instance, G, model.scarf);
    CutPoint3 P[3];
    middlePoints(instance, model.scarf, P);
    mirrorRingOfThree(P[0], P[1], P[2], model.middle);
    const CutPoint3 C = model.culet;
    // Each main plane holds the line from culet to middle point and a level direction along its
    // girdle edge, so it runs parallel to that edge. The corner plane takes its direction from
    // G[8] to G[9].
    model.main[0] = planeThroughWithNormal(C - P[0], {1, 0, 0}, C);
    model.main[1] = planeThroughWithNormal(C - P[1], {G[9].x - G[8].x, G[9].y - G[8].y, 0}, C);
    model.main[2] = planeThroughWithNormal(C - P[2], {0, 1, 0}, C);
    const CutPlane3 lower = horizontalPlane(-g / 2 - Slot(instance, kOctLowerFacetsDepth) * pd);
    // A lower ring point is where two neighbouring main planes meet at the lower depth, so the
    // corner main plane takes part in both.
    mirrorRingOfTwo(MeetPlanes(model.main[0], model.main[1], lower), MeetPlanes(model.main[2], model.main[1], lower),
                    model.lowerRing);
    return 1;
}

int buildOctagonVertices(double* vertices, const CuttingInstance& instance)
{
    OctagonModel model;
    // Leaves before the first write, so a failed build does not touch the caller's buffer.
    if (!buildOctagonModel(instance, model)) {
        return 0;
    }
    const double D = Slot(instance, kOctDiameter);
    const auto write = [&](int index, CutPoint3 p) {
        // Three doubles per vertex, 49 vertices in all. The index blocks must stay in step with
        // makeFacetTable.
        vertices[3 * index] = p.x * D;
        vertices[3 * index + 1] = p.y * D;
        vertices[3 * index + 2] = p.z * D;
    };
    for (int i = 0; i < 8; ++i) {
        write(i, model.crown.table[i]);
        write(8 + i, model.crown.ring[i]);
        write(16 + i, model.crown.girdle[i]);
        write(24 + i, model.crown.girdle[8 + i]);
        write(32 + i, model.middle[i]);
        write(40 + i, model.lowerRing[i]);
    }
    write(48, model.culet);
    return 1;
}

int checkOctagonModel(const CuttingInstance& instance)
{
    OctagonModel m;
    if (!buildOctagonModel(instance, m)) {
        return 0;
    }
    const OctagonCrown& crown = m.crown;
    const CutPoint3 *R = crown.ring, *T = crown.table, *G = crown.girdle, *P = m.middle, *Q = m.lowerRing;
    // The middle and lower rings are mirrored from these first points, so testing them covers the
    // whole ring.
    for (const CutPoint3& p : {R[0], R[1], T[0], T[1], T[2], P[0], P[1], P[2], Q[0], Q[1], m.culet}) {
        if (!finite(p)) {
            return 0;
        }
    }
    if (!octagonCrownInOrder(crown)) {
        return 0;
    }
    const double aF = PlaneAzimuth(m.scarf[0]), aC = PlaneAzimuth(m.scarf[1]), aL = PlaneAzimuth(m.scarf[2]);
    // b1 to b4 are the facing directions of the break facets from front to flank, in the planes of
    // the first table loops: P[0], Q[0], G[8] is the loop 40, 32, 24.
    const double b1 = PlaneAzimuth(PlaneOfPoints(P[0], Q[0], G[8]));
    const double b2 = PlaneAzimuth(PlaneOfPoints(P[1], Q[0], G[8]));
    const double b3 = PlaneAzimuth(PlaneOfPoints(P[1], Q[1], G[9]));
    const double b4 = PlaneAzimuth(PlaneOfPoints(P[2], Q[1], G[9]));
    // Going round from front to flank the directions must run aF, b1, b2, aC, b3, b4, aL. The two
    // breaks at one girdle corner must also differ by at least 0.01, or they would merge into one
    // facet: 0.500 and 0.505 fail.
    if (aF > b1 || b2 - b1 < 0.01 || aC < b2 || aC > b3 || aL < b4 || b4 - b3 < 0.01) {
        return 0;
    }
    // A main facet may not be steeper than the scarf above it, since the outline would then bend
    // inwards at the middle ring.
    if (planeTilt(m.main[0]) > Slot(instance, kOctScarfFront) ||
        planeTilt(m.main[1]) > Slot(instance, kOctScarfCorner) ||
        planeTilt(m.main[2]) > Slot(instance, kOctScarfFlank)) {
        return 0;
    }
    // 100 is the pass value isOctagonCorrect compares with; other outcomes are 0.
    return 100;
}

int isOctagonCorrect(const CuttingInstance& instance)
{
    const double* s = BlockSlots(instance);
    // Every comparison below holds for a sound block; a NaN fails them all.
    if (!SlotsFinite(instance, 1, kOctagonSlots)) {
        return 0;
    }
    const double pd = s[kOctPavilionDepth], hc = s[kOctCrownHeight], h2 = s[kOctCrownBreakRatio];
    const double tb = s[kOctTableBreak], tcb = s[kOctTableCornerBreak];
    const double ca = s[kOctCrownAngle], ucb = s[kOctUpperCornerBreak];
    const bool ranges = s[kOctDiameter] > 0 && pd > 0 && hc >= 0.01 && tb < ca && tcb < ucb && tb > 0 && tcb > 0 && ca < M_PI / 2 &&
                        ucb < M_PI / 2 && h2 < 1 && h2 > 0.05 && s[kOctGirdle] >= 0 &&
                        s[kOctLowerFacetsDepth] <= 1 && s[kOctScarfFront] <= kAngleLimit &&
                        s[kOctScarfFlank] <= kAngleLimit && octagonTableWidth(s) >= 0.01;
    // The model is built only once the ranges hold, as && stops at the first false part.
    return ranges && checkOctagonModel(instance) == 100 ? 1 : 0;
}

double octagonPavilionAngle(const CuttingInstance& instance)
{
    OctagonCrown crown;
    // Only the girdle of this crown is filled, which is all the scarf planes need.
    octagonGirdlePoints(instance, crown.girdle);
    CutPlane3 scarf[3];
    CutPoint3 P[3];
    scarfPlanes(instance, crown.girdle, scarf);
    middlePoints(instance, scarf, P);
    const double culetZ = -Slot(instance, kOctGirdle) / 2 - Slot(instance, kOctPavilionDepth);
    // P[0] lies on x = 0, so its y is the whole horizontal run from the culet and the height
    // between them is the rise.
    return std::atan2(P[0].z - culetZ, P[0].y);
}

double octagonDepthForPavilionAngle(const CuttingInstance& instance, double angle)
{
    CutPoint3 G[16];
    octagonGirdlePoints(instance, G);
    CutPlane3 scarf[3];
    CutPoint3 P[3];
    scarfPlanes(instance, G, scarf);
    middlePoints(instance, scarf, P);
    // Solves the relation in octagonPavilionAngle for the depth, with P[0] where the current block
    // puts it. A tangent of 0.9, y 0.3, z -0.21 and g 0.02 give 0.27 + 0.21 - 0.01 = 0.47.
    return std::tan(angle) * P[0].y - P[0].z - Slot(instance, kOctGirdle) / 2;
}

void refitScarfAngles(const CuttingInstance& instance, double k)
{
    double* s = BlockSlots(instance);
    const double half = s[kOctGirdle] / 2;
    CutPoint3 G[16];
    octagonGirdlePoints(instance, G);
    CutPlane3 scarf[3];
    CutPoint3 X[3];
    scarfPlanes(instance, G, scarf);
    middlePoints(instance, scarf, X);
    for (CutPoint3& x : X) {
        // Scales the depth below the girdle's bottom edge, not z itself, and keeps x and y: half
        // 0.01, z -0.21 and k 1.5 give -0.31.
        x.z = (half + x.z) * k - half;
    }
    // Each scarf plane keeps its girdle edge and is tilted to pass through its moved middle point.
    // The pavilion depth slot is left to the caller.
    s[kOctScarfFront] = planeTilt(PlaneOfPoints(G[15], G[8], X[0]));
    s[kOctScarfCorner] = planeTilt(PlaneOfPoints(G[8], G[9], X[1]));
    s[kOctScarfFlank] = planeTilt(PlaneOfPoints(G[9], G[10], X[2]));
}

int getOctagonParameter(int32_t id, const CuttingInstance& instance, double* out)
{
    const double* s = BlockSlots(instance);
    switch (id) {
    case 4:
        *out = octagonPavilionAngle(instance);
        return 1;
    case 7:
        *out = octagonTableWidth(s);
        return 1;
    case 4136:
        *out = s[kOctRatio] * s[kOctDiameter];
        return 1;
    // Two ids read each total, one pair relative and one pair times the diameter; the setter
    // decides what is held fixed. Id 4137 is relative here, while in cutemerald01 it is an
    // absolute height.
    case 4137:
    case 4139:
        *out = totalHeight(s);
        return 1;
    case 4138:
    case 4140:
        *out = s[kOctDiameter] * totalHeight(s);
        return 1;
    default:
        break;
    }
    const int slot = plainSlot(id);
    if (slot < 0) {
        return 0;
    }
    *out = s[slot];
    return 1;
}

int setOctagonParameter(int32_t id, double v, const CuttingInstance& instance)
{
    double* s = BlockSlots(instance);
    // Read before any case writes, because the scale factors need the old total.
    const double T = totalHeight(s);
    switch (id) {
    case 4:
        s[kOctPavilionDepth] = octagonDepthForPavilionAngle(instance, v);
        return 1;
    case 7:
        setOctagonTableWidth(s, v);
        return 1;
    case 38:
        setOctagonCrownHeight(instance, v);
        s[kOctCrownHeight] = v;
        return 1;
    case 43:
        changeOctagonCrownAngle(s, v, true);
        return 1;
    case 48:
        // The refit needs the old depth both for the factor and for the middle points, so the slot
        // is overwritten afterwards.
        refitScarfAngles(instance, v / s[kOctPavilionDepth]);
        s[kOctPavilionDepth] = v;
        return 1;
    case 4116:
        setOctagonTableBreak(s, v);
        return 1;
    case 4122:
        setOctagonLowerCrownAngle(s, v);
        return 1;
    case 4136:
        s[kOctRatio] = v / s[kOctDiameter];
        return 1;
    case 4137: {
        // The diameter shrinks by the factor the heights grow by, so the absolute height stays: a
        // total going from 0.75 to 0.9 with diameter 6 gives scale 1.2 and diameter 5, and both
        // products are 4.5.
        const double scale = v / T;
        s[kOctCrownHeight] *= scale;
        s[kOctGirdle] *= scale;
        s[kOctPavilionDepth] *= scale;
        s[kOctDiameter] /= scale;
        return 1;
    }
    case 4138:
        // v / diameter is the wanted relative total, and dividing by T turns it into a factor.
        setTotalHeight(instance, v / s[kOctDiameter] / T);
        return 1;
    case 4139:
        setTotalHeight(instance, v / T);
        return 1;
    case 4140:
        // The proportions stay and the diameter alone brings the absolute height to v.
        s[kOctDiameter] = v / T;
        return 1;
    default:
        break;
    }
    const int slot = plainSlot(id);
    if (slot < 0) {
        return 0;
    }
    s[slot] = v;
    return 1;
}

}  // namespace octagon01
