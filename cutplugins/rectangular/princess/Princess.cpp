/*
 * Turns a block of numbered parameter slots into the vertices of a princess cut, tests whether the
 * slots give a valid shape, and reads or writes single parameters by id. The crown has to be built
 * first, because the pavilion starts from the girdle corner that the crown stores at vertex 32.
 * Planes are intersected for one quadrant and the rest follows by mirroring in x = 0 and y = 0.
 * The crown height and length setters rebuild the model from the old slots, move its points and
 * measure the angles again. Lengths stay in girdle widths until buildPrincessVertices applies the
 * diameter.
 */
#include "cutplugins/rectangular/princess/Princess.h"

#include "cutplugins/skeleton/CuttingPlugin.h"

#include <cmath>
#include <initializer_list>

namespace princess {

namespace {

// Just below π/4 and π/2, and just below 1/√2, as the construction uses them.
constexpr double kEighthTurn = 0.7853981633973;
constexpr double kAngleLimit = 1.5707963267946;
constexpr double kCornerComponent = 0.707106781;
// π as the crown slope measure rounds it.
constexpr double kShortPi = 3.14159265358979;

CutPlane3 horizontal(double z) { return MakePlane3(MakeUnit3XYZ(0, 0, 1), z); }

CutPlane3 throughWithNormal(CutPoint3 n, CutPoint3 p)
{
    CutPlane3 plane;
    MakePlane3NormalPoint(n, p, plane);
    return plane;
}

// The normal has no x part, so the plane holds the whole line through p parallel to x. Any point
// of a long edge therefore gives the same facet plane, and a is its slope: at 45 degrees it climbs
// 0.1 over a run of 0.1.
CutPlane3 crownY(double a, CutPoint3 p) { return throughWithNormal({0, std::sin(a), std::cos(a)}, p); }
CutPlane3 crownX(double a, CutPoint3 p) { return throughWithNormal({std::sin(a), 0, std::cos(a)}, p); }
// Shares sin(a) equally between x and y, so corner facets face 45 degrees in plan whatever the
// length ratio is.
CutPlane3 crownCorner(double a, CutPoint3 p)
{
    const double s = kCornerComponent * std::sin(a);
    return throughWithNormal({s, s, std::cos(a)}, p);
}
// As the crown planes but with the normal pointing down, so the facet runs inward as it descends.
CutPlane3 pavilionY(double a, CutPoint3 p) { return throughWithNormal({0, std::sin(a), -std::cos(a)}, p); }
CutPlane3 pavilionX(double a, CutPoint3 p) { return throughWithNormal({std::sin(a), 0, -std::cos(a)}, p); }

const CutPlane3 kPlaneX0 = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
const CutPlane3 kPlaneY0 = PlaneOfPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});

// Negates x, which reflects in the plane x = 0; mirrorY likewise reflects in y = 0.
CutPoint3 mirrorX(CutPoint3 p) { return {-p.x, p.y, p.z}; }
CutPoint3 mirrorY(CutPoint3 p) { return {p.x, -p.y, p.z}; }

// A ring of eight from its long-side point P and short-side point R.
void ringOfEight(CutPoint3* v, int k)
{
    // Both points must be set before the call. The eight run clockwise seen from above, and the
    // facet loops count on that order.
    const CutPoint3 P = v[k], R = v[k + 1];
    v[k + 2] = {R.x, -R.y, R.z};
    v[k + 3] = {P.x, -P.y, P.z};
    v[k + 4] = {-P.x, -P.y, P.z};
    v[k + 5] = {-R.x, -R.y, R.z};
    v[k + 6] = {-R.x, R.y, R.z};
    v[k + 7] = {-P.x, P.y, P.z};
}

// Side middles from A on x = 0 and B on y = 0.
void sideMiddles(CutPoint3* v, int k)
{
    v[k + 2] = mirrorY(v[k]);
    v[k + 3] = mirrorX(v[k + 1]);
}

// Heights above the girdle's mid-plane: tops of tiers one and two, the side middles, and the
// table.
struct CrownLevels {
    double z1, z2, zm, zt;
};

// The first tier gets what the two shares leave over. With g = 0.04, hc = 0.4, both shares 0.3 and
// m = 0.5, r1 is 0.16 and r2 is 0.28, so z1 = 0.18, z2 = 0.30, zm = 0.24 and zt = 0.42.
CrownLevels crownLevels(const double* s)
{
    const double g = s[kGirdle], hc = s[kCrownHeight];
    const double r1 = (1 - s[kCrownShare2] - s[kCrownShare3]) * hc;
    const double r2 = s[kCrownShare2] * hc + r1;
    return {g / 2 + r1, g / 2 + r2, ((r2 - r1) * s[kCrownMiddle] + g / 2) + r1, g / 2 + hc};
}

// 1 for a level plane facing up, 0 for an upright one, negative for one facing down.
double planeCosine(const CutPlane3& plane)
{
    return plane.nz / std::sqrt(plane.nx * plane.nx + plane.ny * plane.ny + plane.nz * plane.nz);
}

}  // namespace

int princessGirdleCorners(const CuttingInstance& instance, CutPoint3 out[8])
{
    const double* s = BlockSlots(instance);
    const double a = s[kRatio] / 2, h = s[kGirdle] / 2;
    const CutPoint3 top[4] = {{a, 0.5, h}, {a, -0.5, h}, {-a, -0.5, h}, {-a, 0.5, h}};
    for (int i = 0; i < 4; ++i) {
        out[i] = top[i];
        out[4 + i] = {top[i].x, top[i].y, -h};
    }
    return 1;
}

// Each tier starts from points of the tier below it, so the statements have to keep their order.
// The quadrant x > 0, y > 0 is solved first and the mirrored points are filled in at the end.
void buildPrincessCrown(const CuttingInstance& instance, PrincessModel& model)
{
    const double* s = BlockSlots(instance);
    CutPoint3* v = model.v;
    CutPoint3 G[8];
    princessGirdleCorners(instance, G);
    const CrownLevels z = crownLevels(s);
    const double L = s[kRatio];
    // Dy and Dx are upright planes through the corner edge G0-G4, and the plan angle between them
    // is the corner horizontal angle c. At c = 0 both would run at 45 degrees and the corner
    // facets would have no width. At c = 0.2, t is about 0.818, so Dy runs flatter than Dx and
    // leaves room between points 20 and 21.
    const double t = std::tan(kEighthTurn - s[kCornerHorizontal] / 2);
    const CutPlane3 H1 = horizontal(z.z1), H2 = horizontal(z.z2), Hm = horizontal(z.zm);
    const CutPlane3 Dy = PlaneOfPoints(G[0], G[4], {0, 0.5 - t * L * 0.5, 1});
    const CutPlane3 Dx = PlaneOfPoints(G[0], G[4], {L * 0.5 - t * 0.5, 0, 1});

    v[20] = MeetPlanes(H1, Dy, crownY(s[kCrownAngle1], G[3]));
    v[21] = MeetPlanes(H1, Dx, crownX(s[kCrownAngle1], G[0]));
    // Points 20 and 21 share a height and the same x + y, since both first tier planes have angle
    // a1. One corner plane through point 20 therefore holds point 21 too.
    const CutPlane3 K2 = crownCorner(s[kCornerAngle2], v[20]);
    v[8] = MeetPlanes(H2, K2, Dy);
    v[9] = MeetPlanes(H2, K2, Dx);
    v[16] = MeetPlanes(kPlaneX0, crownY(s[kCrownAngle2], v[20]), Hm);
    v[17] = MeetPlanes(kPlaneY0, crownX(s[kCrownAngle2], mirrorY(v[21])), Hm);

    const CutPlane3 table = PlaneOfPoints({0, 0, z.zt}, {1, 0, z.zt}, {0, 1, z.zt});
    // Upright plane through the corner edge and the plan midpoint of points 8 and 9; it places the
    // table corner between the two.
    const CutPlane3 Dm =
        PlaneOfPoints(G[0], G[4], {v[8].x + (v[9].x - v[8].x) * 0.5, v[9].y + (v[8].y - v[9].y) * 0.5, 1});
    v[0] = MeetPlanes(table, kPlaneX0, crownY(s[kCrownAngle3], v[8]));
    v[1] = MeetPlanes(table, Dm, crownCorner(s[kCornerAngle3], v[8]));
    v[2] = MeetPlanes(table, kPlaneY0, crownX(s[kCrownAngle3], v[9]));

    v[3] = mirrorY(v[1]);
    v[4] = mirrorY(v[0]);
    v[5] = {-v[1].x, -v[1].y, v[1].z};
    v[6] = mirrorX(v[2]);
    v[7] = mirrorX(v[1]);
    ringOfEight(v, 8);
    sideMiddles(v, 16);
    ringOfEight(v, 20);
    for (int i = 0; i < 8; ++i) {
        v[28 + i] = G[i];
    }
}

// Needs the crown's girdle corners in the model already. Vertex positions come from the layout, so
// one construction serves layouts with different ring counts.
void buildPrincessPavilion(const PrincessLayout& layout, const CuttingInstance& instance, PrincessModel& model)
{
    const double* s = BlockSlots(instance);
    CutPoint3* v = model.v;
    const double g = s[kGirdle], pd = s[kPavilionDepth], L = s[kRatio];
    const CutPoint3 G4 = v[32];
    const CutPoint3 C{0, 0, -g / 2 - pd};
    const int M = layout.middleIndex, low = layout.lowerIndex;
    v[layout.culetIndex] = C;

    // Each tier's plane passes through the point where the tier above met the symmetry plane.
    // Depths count from the girdle's lower edge and not from the previous tier. The third tier is
    // carried down to the side middle depth instead of its own ring level, so after the loop onY
    // and onX are the side middles.
    CutPlane3 levels[3], By[3], Bx[3];
    const double angles[3] = {s[kPavilionAngle1], s[kPavilionAngle2], s[kPavilionAngle3]};
    CutPoint3 onY = G4, onX = G4;
    for (int tier = 0; tier < 3; ++tier) {
        levels[tier] = horizontal(g * -0.5 - s[kFirstDepth + tier]);
        By[tier] = pavilionY(angles[tier], onY);
        Bx[tier] = pavilionX(angles[tier], onX);
        const CutPlane3 level = tier < 2 ? levels[tier] : horizontal(g * -0.5 - s[layout.middleDepthSlot]);
        onY = MeetPlanes(kPlaneX0, level, By[tier]);
        onX = MeetPlanes(kPlaneY0, level, Bx[tier]);
    }
    v[M] = onY;
    v[M + 1] = onX;
    // The lower side planes hold a level line through a side middle and run on to the culet.
    const CutPlane3 Ky = PlaneOfPoints(v[M], v[M] + CutPoint3{1, 0, 0}, C);
    const CutPlane3 Kx = PlaneOfPoints(v[M + 1], v[M + 1] + CutPoint3{0, 1, 0}, C);

    // In plan w is perpendicular to the corner diagonal (L, 1). Q therefore contains the line from
    // culet to corner and falls straight away from that corner.
    CutPoint3 u = C - G4, w{-1, L, 0};
    NormalizePoint3(u);
    NormalizePoint3(w);
    CutPoint3 n = Cross3(u, w);
    NormalizePoint3(n);
    const CutPlane3 Q = throughWithNormal(MakeUnit3From(n), C);
    // The lower ring's depth is a share of pd: with g = 0.04, pd = 0.5 and a share of 0.8 the ring
    // lies at z = -0.42.
    const CutPlane3 EL = horizontal(-(s[layout.lowerDepthSlot] * pd) - g / 2);
    v[low] = MeetPlanes(EL, Q, Ky);
    v[low + 1] = MeetPlanes(EL, Q, Kx);

    const CutPoint3 P = v[low], R = v[low + 1];
    // Upright planes through P and R fan out to the rings. The long side angle is measured in plan
    // from the y direction, the short side angle from the x direction, and scalePrincessLength
    // measures them back the same way.
    for (int ring = 0; ring < layout.rings; ++ring) {
        const double tanY = std::tan(s[layout.longAngleSlots[ring]]);
        const double tanX = std::tan(s[layout.shortAngleSlots[ring]]);
        const CutPlane3 Sy = PlaneOfPoints({P.x, P.y, P.z + 1}, P, {tanY * (0.5 - P.y) + P.x, 0.5, 0});
        const CutPlane3 Sx = PlaneOfPoints({R.x, R.y, R.z + 1}, R, {L * 0.5, tanX * (L * 0.5 - R.x) + R.y, 0});
        v[36 + 8 * ring] = MeetPlanes(By[ring], Sy, levels[ring]);
        v[37 + 8 * ring] = MeetPlanes(Bx[ring], Sx, levels[ring]);
        ringOfEight(v, 36 + 8 * ring);
    }
    sideMiddles(v, M);
    ringOfEight(v, low);
}

int buildPrincessVertices(const PrincessLayout& layout, double* vertices, const CuttingInstance& instance)
{
    PrincessModel model;
    buildPrincessCrown(instance, model);
    buildPrincessPavilion(layout, instance, model);
    const double D = BlockSlots(instance)[kDiameter];
    for (int i = 0; i < layout.vertices; ++i) {
        PutScaledVertex(vertices, i, model.v[i], D);
    }
    return 1;
}

// For a normal with cosine 0.8 this gives about 0.6435 rad; pavilionFacetAngle gives the same
// slope for -0.8. The points of a facet must therefore be listed so that its normal faces outward.
double crownFacetAngle(const CutPlane3& plane) { return kShortPi - (M_PI - std::acos(planeCosine(plane))); }
double pavilionFacetAngle(const CutPlane3& plane) { return M_PI - std::acos(planeCosine(plane)); }

// The rise must be strict, so two neighbouring facets with equal azimuth fail. The comparisons are
// negated so that NaN fails as well.
int checkPrincessPavilionTurn(const PrincessModel& model, const CuttingInstance& instance, const int (*turn)[3],
                              int count, const int last[3])
{
    const CutPoint3* v = model.v;
    const double p3 = BlockSlots(instance)[kPavilionAngle3];
    const auto facet = [&](const int* p) { return PlaneOfPoints(v[p[0]], v[p[1]], v[p[2]]); };
    if (!(pavilionFacetAngle(facet(turn[0])) < p3)) {
        return 0;
    }
    double previous = PlaneAzimuth(facet(turn[0]));
    for (int i = 1; i < count; ++i) {
        const double azimuth = PlaneAzimuth(facet(turn[i]));
        if (!(previous < azimuth)) {
            return 0;
        }
        previous = azimuth;
    }
    return pavilionFacetAngle(facet(last)) < p3 ? 1 : 0;
}

int checkPrincessModel(const PrincessLayout& layout, const CuttingInstance& instance)
{
    const double* s = BlockSlots(instance);
    PrincessModel model;
    buildPrincessCrown(instance, model);
    const CutPoint3* v = model.v;
    // Each test passes only when its comparison holds, so that a value that
    // is not a number fails it.
    const CutPlane3 upperTier2[2] = {PlaneOfPoints(v[16], v[8], mirrorX(v[8])),
                                     PlaneOfPoints(v[9], mirrorY(v[9]), v[17])};
    for (const CutPlane3& upper : upperTier2) {
        const double alpha = crownFacetAngle(upper);
        if (!(alpha < s[kCrownAngle2]) || !(alpha > s[kCrownAngle3])) {
            return 0;
        }
    }
    // Keeps the ring points in order round the corner, so that corner facets keep a positive width
    // and the table corner lies between the two side points.
    if (!(v[20].x < v[21].x) || !(v[20].y > v[21].y) || !(v[8].x < v[9].x) || !(v[8].y > v[9].y) ||
        !(v[0].y > v[1].y) || !(v[2].x > v[1].x)) {
        return 0;
    }
    // The table corner must lie strictly on the positive side of the chord between its neighbours,
    // and the table must be at least 0.02 wide at x = 0.
    const CutLine2 chord = MakeLine2ThroughPoints({v[0].x, v[0].y}, {v[2].x, v[2].y});
    if (!(EvalLine2(chord, v[1].x, v[1].y) > 0) || !(v[0].y >= 0.01)) {
        return 0;
    }
    buildPrincessPavilion(layout, instance, model);
    return layout.checkPavilion(model, instance);
}

int isPrincessCorrect(const PrincessLayout& layout, const CuttingInstance& instance)
{
    // Has to come first: the range tests below reject when a comparison is true, and a NaN would
    // make most of them false.
    if (!SlotsFinite(instance, 1, layout.slots)) {
        return 0;
    }
    const double* s = BlockSlots(instance);
    const double a1 = s[kCrownAngle1], a2 = s[kCrownAngle2], a3 = s[kCrownAngle3];
    const double p1 = s[kPavilionAngle1], p2 = s[kPavilionAngle2], p3 = s[kPavilionAngle3];
    const double h2 = s[kCrownShare2], h3 = s[kCrownShare3], m = s[kCrownMiddle], c = s[kCornerHorizontal];
    if (!(s[kDiameter] > 0) || s[kCrownHeight] < 0.01) {
        return 0;
    }
    if (layout.testsPavilionSigns ? (p1 <= 0 || p2 <= 0 || p3 <= 0) : (a1 <= 0 || a3 <= 0 || a2 <= 0)) {
        return 0;
    }
    // Angles must fall strictly from tier to tier, and the steepest stays under a quarter turn,
    // where the tangent would blow up.
    if (h2 >= 1 || h2 <= 0.05 || h3 >= 1 || h3 <= 0.05 || m >= 1 || m <= 0 || a1 >= kAngleLimit || a1 <= a2 ||
        a2 <= a3 || s[kCornerAngle2] <= s[kCornerAngle3] || c >= kAngleLimit || c <= 0 || s[kGirdle] < 0.01 ||
        p1 >= kAngleLimit || p1 <= p2 || p2 <= p3 || s[layout.lowerDepthSlot] > 1) {
        return 0;
    }
    return checkPrincessModel(layout, instance) != 0 ? 1 : 0;
}

// Heights are measured from the girdle top, so the girdle itself is untouched. Shares, side middle
// ratio and corner horizontal angle are proportions or plan angles and need no change. With a rise
// and run of 0.1 each, f = 2 turns 45 degrees into about 63.4.
int scalePrincessCrownHeight(const CuttingInstance& instance, double f)
{
    double* s = BlockSlots(instance);
    PrincessModel model;
    buildPrincessCrown(instance, model);
    CutPoint3* v = model.v;
    const double g = s[kGirdle];
    // Only the points measured below are moved; the rest of the local model keeps its old heights.
    for (int i : {20, 21, 8, 9, 16, 0, 1}) {
        v[i].z = (v[i].z - g / 2) * f + g / 2;
    }
    s[kCrownAngle1] = std::atan2(v[20].z - g / 2, 0.5 - v[20].y);
    s[kCrownAngle2] = std::atan2(v[16].z - v[20].z, v[20].y - v[16].y);
    s[kCrownAngle3] = std::atan2(v[0].z - v[8].z, v[8].y - v[0].y);
    s[kCornerAngle2] = crownFacetAngle(PlaneOfPoints(v[20], v[21], v[8]));
    s[kCornerAngle3] = crownFacetAngle(PlaneOfPoints(v[8], v[9], v[1]));
    s[kCrownHeight] = f * s[kCrownHeight];
    return 1;
}

int scalePrincessDepth(const PrincessLayout& layout, const CuttingInstance& instance, double f)
{
    double* s = BlockSlots(instance);
    const int depth[3] = {kFirstDepth, kFirstDepth + 1, layout.middleDepthSlot};
    const int angle[3] = {kPavilionAngle1, kPavilionAngle2, kPavilionAngle3};
    // The runs must be taken before the depths change. A depth of 0.2 at 45 degrees has a run of
    // 0.2; with f = 1.5 the depth becomes 0.3 and the angle about 56.3 degrees.
    double run[3];
    for (int i = 0; i < 3; ++i) {
        run[i] = s[depth[i]] / std::tan(s[angle[i]]);
    }
    for (int slot = kFirstDepth; slot <= layout.middleDepthSlot; ++slot) {
        s[slot] *= f;
    }
    s[kPavilionDepth] *= f;
    for (int i = 0; i < 3; ++i) {
        s[angle[i]] = std::atan2(s[depth[i]], run[i]);
    }
    return 1;
}

double princessTableWidth(const CuttingInstance& instance, double* yR)
{
    PrincessModel model;
    buildPrincessCrown(instance, model);
    *yR = model.v[8].y;
    return 2 * model.v[0].y;
}

// Must run while the ratio slot still holds the old value, because the model is built from it. The
// caller writes the new ratio afterwards.
int scalePrincessLength(const PrincessLayout& layout, const CuttingInstance& instance, double f)
{
    double* s = BlockSlots(instance);
    PrincessModel model;
    buildPrincessCrown(instance, model);
    buildPrincessPavilion(layout, instance, model);
    const CutPoint3 P = model.v[layout.lowerIndex], R = model.v[layout.lowerIndex + 1];
    for (int ring = 0; ring < layout.rings; ++ring) {
        const CutPoint3 a = model.v[36 + 8 * ring], b = model.v[37 + 8 * ring];
        s[layout.longAngleSlots[ring]] = std::atan2(f * a.x - f * P.x, a.y - P.y);
        s[layout.shortAngleSlots[ring]] = std::atan2(b.y - R.y, f * b.x - f * R.x);
    }
    return 1;
}

namespace {

double totalHeight(const double* s) { return s[kPavilionDepth] + s[kGirdle] + s[kCrownHeight]; }

// Gives -1 for an id without a slot of its own. The shared ids are tried before the layout's list.
int plainSlot(const PrincessLayout& layout, int32_t id)
{
    switch (id) {
    case 1: return kDiameter;
    case 37: return kGirdle;
    case 4106: return kCrownShare2;
    case 4107: return kCrownShare3;
    case 4108: return kCrownMiddle;
    case 4109: return kFirstDepth;
    case 4110: return kFirstDepth + 1;
    case 4111: return kFirstDepth + 2;
    case 4116: return kCrownAngle1;
    case 4117: return kCrownAngle2;
    case 4118: return kCrownAngle3;
    case 4119: return kCornerAngle2;
    case 4120: return kCornerAngle3;
    case 4121: return kCornerHorizontal;
    case 4122: return kPavilionAngle1;
    case 4123: return kPavilionAngle2;
    case 4124: return kPavilionAngle3;
    }
    for (int i = 0; i < layout.plainIdCount; ++i) {
        if (layout.plainIds[i].id == id) {
            return layout.plainIds[i].slot;
        }
    }
    return -1;
}

// "Total Height %": every height times f, the width kept.
void scaleTotalHeight(const PrincessLayout& layout, const CuttingInstance& instance, double f)
{
    scalePrincessCrownHeight(instance, f);
    BlockSlots(instance)[kGirdle] *= f;
    scalePrincessDepth(layout, instance, f);
}

}  // namespace

// The layout's total height ids are compared first because they differ between layouts. An unknown
// id returns 0 and leaves out untouched.
int getPrincessValue(const PrincessLayout& layout, int32_t id, const CuttingInstance& instance, double* out)
{
    const double* s = BlockSlots(instance);
    const double D = s[kDiameter];
    if (id == layout.totalHeightId || id == layout.totalHeightFixId) {
        *out = totalHeight(s);
        return 1;
    }
    switch (id) {
    // The slope from the culet to the middle of a long side, half a width out: pd = 0.5 gives 45
    // degrees.
    case 4: *out = std::atan2(2 * s[kPavilionDepth], 1); return 1;
    case 7: {
        double yR;
        *out = princessTableWidth(instance, &yR);
        return 1;
    }
    case 10: *out = s[kRatio]; return 1;
    case 38: *out = s[kCrownHeight]; return 1;
    case 43: *out = s[kCrownAngle1]; return 1;
    case 48: *out = s[kPavilionDepth]; return 1;
    case 4136: *out = s[kRatio] * D; return 1;
    case 4137:
    case 4138: *out = D * totalHeight(s); return 1;
    }
    if (const int slot = plainSlot(layout, id); slot >= 0) {
        *out = s[slot];
        return 1;
    }
    return 0;
}

// Stores values without range tests; those are made in isPrincessCorrect.
int setPrincessValue(const PrincessLayout& layout, int32_t id, double v, const CuttingInstance& instance)
{
    double* s = BlockSlots(instance);
    // Taken before any slot changes, since the factors below compare the wanted height with the
    // old one.
    const double T = totalHeight(s);
    if (id == layout.totalHeightId) {
        scaleTotalHeight(layout, instance, v / T);
        return 1;
    }
    if (id == layout.totalHeightFixId) {
        const double f = v / T;
        if (layout.fixDepthFirst) {
            scalePrincessDepth(layout, instance, f);
            scalePrincessCrownHeight(instance, f);
            s[kGirdle] *= f;
        } else {
            scaleTotalHeight(layout, instance, f);
        }
        // Dividing the diameter by f keeps the height in millimetres. With D = 5 and T = 0.6,
        // setting 0.75 gives f = 1.25 and D = 4, and both 5 * 0.6 and 4 * 0.75 are 3.
        s[kDiameter] /= f;
        return 1;
    }
    switch (id) {
    case 4: return scalePrincessDepth(layout, instance, std::tan(v) * 0.5 / s[kPavilionDepth]);
    case 7: {
        double yR;
        princessTableWidth(instance, &yR);
        const double hc = s[kCrownHeight];
        // Third tier rise over the run from ring point 8 to the new table edge. Point 8 does not
        // depend on this angle, so its y stays valid.
        s[kCrownAngle3] =
            std::atan2(hc - ((1 - s[kCrownShare2] - s[kCrownShare3]) * hc + s[kCrownShare2] * hc), yR - v * 0.5);
        return 1;
    }
    case 10:
        scalePrincessLength(layout, instance, v / s[kRatio]);
        s[kRatio] = v;
        return 1;
    case 38: return scalePrincessCrownHeight(instance, v / s[kCrownHeight]);
    case 43: {
        const double hc = s[kCrownHeight];
        const double r1 = (1 - s[kCrownShare2] - s[kCrownShare3]) * hc;
        // The factor is tan(v) over the old tangent. All crown angles are refitted by it, and the
        // old crown height is then put back, so the plan changes instead of the height. Id 4116
        // writes the same angle alone.
        scalePrincessCrownHeight(instance, std::tan(v) * (r1 / std::tan(s[kCrownAngle1])) / r1);
        s[kCrownHeight] = hc;
        return 1;
    }
    case 48: return scalePrincessDepth(layout, instance, v / s[kPavilionDepth]);
    case 4136:
        scalePrincessLength(layout, instance, v / s[kDiameter] / s[kRatio]);
        s[kRatio] = v / s[kDiameter];
        return 1;
    // Reaches the height by changing proportions, while 4138 changes the diameter. From D = 5 and
    // T = 0.6, a value of 3.6 gives T = 0.72 here and D = 6 there.
    case 4137: scaleTotalHeight(layout, instance, v / s[kDiameter] / T); return 1;
    case 4138: s[kDiameter] = s[kDiameter] * ((v / s[kDiameter]) / T); return 1;
    }
    if (const int slot = plainSlot(layout, id); slot >= 0) {
        s[slot] = v;
        return 1;
    }
    return 0;
}

}  // namespace princess
