/*
 * Constructs the two-tier octagon crown from a block's slots and converts between its heights,
 * angles and table width. buildOctagonCrown works from the girdle upwards: outline, lower planes,
 * break ring, upper planes, table, each step using the points of the one before. Only one quadrant
 * is computed and the mirror functions complete the rings. The setters at the end work on the
 * slots alone, using the front profile, and keep the stored table width in step with the angles.
 */
#include "cutplugins/rectangular/OctagonCrown.h"

#include <cmath>
#include <initializer_list>

namespace {

// The outward horizontal normal of the outline edge p -> q.
CutPoint2 edgeNormal(CutPoint3 p, CutPoint3 q)
{
    // The normal is the left-hand side of p -> q, which is outward only while the outline is
    // walked clockwise; swapping the points would lean the facet the other way.
    CutPoint2 u{p.y - q.y, q.x - p.x};
    NormalizePoint2(u);
    return u;
}

// The angle is measured from the girdle plane: 0 gives a level plane, π/2 a vertical one. The sign
// of up turns the normal upwards for the crown and downwards for the pavilion.
CutPlane3 edgePlane(CutPoint3 p, CutPoint3 q, double angle, CutPoint3 through, double up)
{
    const CutPoint2 u = edgeNormal(p, q);
    CutPlane3 plane;
    MakePlane3NormalPoint({std::sin(angle) * u.x, std::sin(angle) * u.y, up * std::cos(angle)}, through, plane);
    return plane;
}

}  // namespace

int octagonGirdlePoints(const CuttingInstance& instance, CutPoint3 out[16], const OctagonOutlineSlots& slots)
{
    const double a = Slot(instance, kOctRatio) / 2;
    const double cbr = Slot(instance, slots.cornerBreakRatio);
    // The chamfer takes cbr/2 off the width at each corner and k off the length. For a ratio of
    // 1.4, cbr 0.3 and a corner angle of π/4, a = 0.7, k = 0.15 and e = 0.35, so G0 is (0.55, 0.5)
    // and G1 is (0.7, 0.35).
    const double k = cbr / 2 * std::tan(Slot(instance, slots.cornerBreakAngle));
    const double e = 0.5 - cbr / 2;
    const double half = Slot(instance, slots.girdle) / 2;
    const CutPoint2 ring[8] = {{a - k, 0.5}, {a, e}, {a, -e}, {a - k, -0.5}, {-(a - k), -0.5}, {-a, -e}, {-a, e},
                               {-(a - k), 0.5}};
    for (int i = 0; i < 8; ++i) {
        out[i] = {ring[i].x, ring[i].y, half};
        out[8 + i] = {ring[i].x, ring[i].y, -half};
    }
    return 1;
}

CutPlane3 crownEdgePlane(CutPoint3 p, CutPoint3 q, double angle, CutPoint3 through)
{
    return edgePlane(p, q, angle, through, 1);
}

CutPlane3 pavilionEdgePlane(CutPoint3 p, CutPoint3 q, double angle, CutPoint3 through)
{
    return edgePlane(p, q, angle, through, -1);
}

CutPlane3 horizontalPlane(double z) { return MakePlane3({0, 0, 1}, z); }

CutPlane3 girdleDiagonalPlane(double ratio)
{
    CutPlane3 plane;
    MakePlane3ThroughPoints({0, 0, 0}, {0, 0, 1}, {ratio / 2, 0.5, 0}, plane);
    return plane;
}

// Gives the slope itself for planes whose normal points down, as on the pavilion: nz = -cos(0.7)
// returns 0.7. An upward normal of the same slope returns π - 0.7.
double planeTilt(const CutPlane3& plane) { return M_PI - std::acos(Plane3Normal(plane).z); }

// The front point must have x = 0 and the flank point y = 0, because those coordinates are copied
// without a change of sign.
void mirrorRingOfThree(CutPoint3 a, CutPoint3 b, CutPoint3 e, CutPoint3 out[8])
{
    out[0] = a;
    out[1] = b;
    out[2] = e;
    out[3] = {b.x, -b.y, b.z};
    out[4] = {a.x, -a.y, a.z};
    out[5] = {-b.x, -b.y, b.z};
    out[6] = {-e.x, e.y, e.z};
    out[7] = {-b.x, b.y, b.z};
}

void mirrorRingOfTwo(CutPoint3 a, CutPoint3 b, CutPoint3 out[8])
{
    out[0] = a;
    out[1] = b;
    out[2] = {b.x, -b.y, b.z};
    out[3] = {a.x, -a.y, a.z};
    out[4] = {-a.x, -a.y, a.z};
    out[5] = {-b.x, -b.y, b.z};
    out[6] = {-b.x, b.y, b.z};
    out[7] = {-a.x, a.y, a.z};
}

int buildOctagonCrown(const CuttingInstance& instance, OctagonCrown& crown, const OctagonOutlineSlots& slots)
{
    const double g = Slot(instance, slots.girdle);
    const double hc = Slot(instance, kOctCrownHeight);
    const double ca = Slot(instance, kOctCrownAngle);
    const double tb = Slot(instance, kOctTableBreak);
    CutPoint3* G = crown.girdle;
    octagonGirdlePoints(instance, G, slots);

    crown.lower[0] = crownEdgePlane(G[7], G[0], ca, G[7]);
    crown.lower[1] = crownEdgePlane(G[0], G[1], Slot(instance, kOctUpperCornerBreak), G[0]);
    crown.lower[2] = crownEdgePlane(G[1], G[2], ca, G[1]);
    // The break ring must exist before the upper planes, which pass through its edges. Its height
    // is a share of the crown height, so it moves whenever that does.
    const CutPlane3 breakLevel = horizontalPlane(g / 2 + Slot(instance, kOctCrownBreakRatio) * hc);
    mirrorRingOfTwo(MeetPlanes(crown.lower[0], crown.lower[1], breakLevel),
                    MeetPlanes(crown.lower[2], crown.lower[1], breakLevel), crown.ring);
    const CutPoint3* R = crown.ring;

    crown.upper[0] = crownEdgePlane(R[7], R[0], tb, R[7]);
    crown.upper[1] = crownEdgePlane(R[0], R[1], Slot(instance, kOctTableCornerBreak), R[0]);
    crown.upper[2] = crownEdgePlane(R[1], R[2], tb, R[1]);

    // Parallel lines (a corner without chamfer) leave K at the origin.
    CutPoint2 K;
    IntersectLines2(MakeLine2ThroughPoints({G[0].x, G[0].y}, {R[0].x, R[0].y}),
                    MakeLine2ThroughPoints({G[1].x, G[1].y}, {R[1].x, R[1].y}), K);
    // The vertical plane through K and the corner of the outline's bounding rectangle fixes where
    // along the corner facet the table corner T1 falls.
    MakePlane3ThroughPoints({K.x, K.y, 0}, {K.x, K.y, 1}, {Slot(instance, kOctRatio) / 2, 0.5, 0},
                            crown.cornerReference);
    const CutPlane3 tableLevel = horizontalPlane(g / 2 + hc);
    // Cutting with x = 0 and y = 0 puts the front and flank points on the axes, as
    // mirrorRingOfThree requires.
    mirrorRingOfThree(MeetPlanes(MakePlane3({1, 0, 0}, 0), crown.upper[0], tableLevel),
                      MeetPlanes(crown.cornerReference, crown.upper[1], tableLevel),
                      MeetPlanes(MakePlane3({0, 1, 0}, 0), crown.upper[2], tableLevel), crown.table);
    return 1;
}

int setOctagonCrownHeight(const CuttingInstance& instance, double v, const OctagonOutlineSlots& outline)
{
    double* slots = BlockSlots(instance);
    // The block must still hold the old, non-zero height here; the caller stores v afterwards.
    // Going from 0.12 to 0.15 gives k = 1.25.
    const double k = v / slots[kOctCrownHeight];
    const double half = slots[outline.girdle] / 2;
    OctagonCrown crown;
    if (!buildOctagonCrown(instance, crown, outline)) {
        return 0;
    }
    // Only z is stretched, measured from the girdle top, so ring and table keep their outlines and
    // the stored table width stays valid. The break ratio needs no change either, as both tiers
    // grow by k.
    CutPoint3 R0 = crown.ring[0], R1 = crown.ring[1], T0 = crown.table[0], T1 = crown.table[1];
    for (CutPoint3* p : {&R0, &R1, &T0, &T1}) {
        p->z = half + (p->z - half) * k;
    }
    const CutPoint3 G0 = crown.girdle[0], G1 = crown.girdle[1];
    // The order of the three points decides which way the normal faces; reversing it would turn
    // the slope into π minus the slope.
    const auto normalAngle = [](CutPoint3 a, CutPoint3 b, CutPoint3 c) {
        CutPlane3 plane;
        MakePlane3ThroughPoints(a, b, c, plane);
        return std::acos(Plane3Normal(plane).z);
    };
    slots[kOctCrownAngle] = std::atan2(R0.z - G0.z, G0.y - R0.y);
    slots[kOctTableBreak] = std::atan2(T0.z - R0.z, R0.y - T0.y);
    slots[kOctUpperCornerBreak] = normalAngle(G0, G1, R0);
    slots[kOctTableCornerBreak] = normalAngle(R0, R1, T1);
    return 1;
}

int octagonCrownInOrder(const OctagonCrown& crown)
{
    const CutPoint3 *R = crown.ring, *T = crown.table;
    if (R[0].x >= R[1].x || T[0].y < T[1].y || T[2].x < T[1].x) {
        return 0;
    }
    const CutLine2 tableEdge = MakeLine2ThroughPoints({T[0].x, T[0].y}, {T[2].x, T[2].y});
    // The signs rest on the point order: T1 must lie strictly outside the chord T0-T2, and R0
    // strictly behind the plane of T1, T2 and R1, so a flat corner is refused too.
    if (EvalLine2(tableEdge, T[1].x, T[1].y) <= 0 || EvalPlane3(PlaneOfPoints(T[1], T[2], R[1]), R[0]) >= 0) {
        return 0;
    }
    return 1;
}

double octagonBreakHeight(const double* s) { return s[kOctCrownHeight] * s[kOctCrownBreakRatio]; }

double octagonTableWidth(const double* s)
{
    // Half the width less the run of both tiers. With hc = 0.15, h2 = 0.6 and tangents of 1 and
    // 0.5, f = 0.09, the runs are 0.09 and 0.12, and the table is 2 * (0.5 - 0.21) = 0.58.
    const double f = octagonBreakHeight(s);
    return 2 * (0.5 - f / std::tan(s[kOctCrownAngle]) - (s[kOctCrownHeight] - f) / std::tan(s[kOctTableBreak]));
}

void setOctagonTableWidth(double* s, double v)
{
    const double f = octagonBreakHeight(s);
    // Solves octagonTableWidth for the upper run: for v = 0.58 in that example, 0.5 - 0.09 - 0.29
    // = 0.12 against a rise of 0.06. With atan2 a run of zero gives π/2 instead of a division by
    // zero.
    s[kOctTableBreak] = std::atan2(s[kOctCrownHeight] - f, 0.5 - f / std::tan(s[kOctCrownAngle]) - v / 2);
    s[kOctTableWidth] = v;
}

namespace {

// tw for the crown with lower angle ca and break angle tb.
double tableWidthFor(const double* s, double ca, double tb)
{
    const double f = octagonBreakHeight(s);
    return 1 - 2 * f / std::tan(ca) - 2 * (s[kOctCrownHeight] - f) / std::tan(tb);
}

// Just below π/2: the limit the crown angle change moves the breaks towards.
constexpr double kAngleLimit = 1.5707963267946;

}  // namespace

void setOctagonTableBreak(double* s, double v)
{
    s[kOctTableWidth] = tableWidthFor(s, s[kOctCrownAngle], v);
    s[kOctTableBreak] = v;
}

void setOctagonLowerCrownAngle(double* s, double v)
{
    s[kOctTableWidth] = tableWidthFor(s, v, s[kOctTableBreak]);
    s[kOctCrownAngle] = v;
}

void changeOctagonCrownAngle(double* s, double v, bool scaleWhenFlatter)
{
    // The share c comes from the old crown angle, so that slot is overwritten only afterwards.
    // From 0.6 to 0.8, c = 0.2 / 0.9708 = 0.206 and a break of 0.4 becomes 0.641. Scaled down from
    // 0.6 to 0.45, c = -0.25 and 0.4 becomes 0.3; a positive v then keeps positive angles
    // positive.
    const double a = v - s[kOctCrownAngle];
    const bool scale = scaleWhenFlatter && a <= 0;
    const double c = scale ? a / s[kOctCrownAngle] : a / (kAngleLimit - s[kOctCrownAngle]);
    const auto move = [&](double x) { return scale ? x * (1 + c) : x + (kAngleLimit - x) * c; };
    s[kOctTableBreak] = move(s[kOctTableBreak]);
    // Needs the table break already moved, together with the new crown angle v.
    s[kOctTableWidth] = tableWidthFor(s, v, s[kOctTableBreak]);
    s[kOctCrownAngle] = v;
    s[kOctUpperCornerBreak] = move(s[kOctUpperCornerBreak]);
    s[kOctTableCornerBreak] = move(s[kOctTableCornerBreak]);
}
