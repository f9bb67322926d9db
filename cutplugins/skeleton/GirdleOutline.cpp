/*
 * Builds the 64-point girdle ring of a cut from its parameter block and solves crown values
 * against it. BuildQuadrant constructs 17 points from two side arcs, a corner circle and the
 * girdle-facet lines; BuildGirdleOutline mirrors them into a full ring at two heights.
 * ComputeStarFacets rebuilds the outline on each call and turns a squareTable value into a ratio,
 * which SolveSquareTable inverts by iteration. The solvers find their slots through a
 * CrownSolverSlots record, so cuts with other layouts can share them, and the overloads at the end
 * fill that record for the cushion.
 */
#include "cutplugins/skeleton/GirdleOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// (1 + √2) / 2: the star factor at squareTable 0 over the table size.
constexpr double kStarBase = 1.2071067811865475;

bool Finite(CutPoint3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The first quadrant Q0..Q16 of the upper ring, in the plane.
int BuildQuadrant(const CuttingInstance& instance, CutPoint2 reference, CutPoint2 q[17])
{
    const double L = Slot(instance, kGirdleRatio);
    const double R1 = Slot(instance, kRoundFirstDir);
    const double R2 = Slot(instance, kRoundSecondDir);
    const double rc = Slot(instance, kCornerRoundness);
    const double p1 = Slot(instance, kGirdleFacetPar1);
    const double p2 = Slot(instance, kGirdleFacetPar2);

    // Side arcs: sagitta R1 over a chord of 1 and R2 over a chord of L.
    const double A = 1 / (8 * R1) + R1 / 2;
    // A sagitta s over a chord w gives the radius w*w/(8s) + s/2. With L 1 and R2 0.1 that is 1.25
    // + 0.05 = 1.3.
    const double B = L * L / (8 * R2) + R2 / 2;
    // The centres are set so that arcA passes through (L/2, 0) and arcB through (0, 0.5), the two
    // ends of the quadrant. With B 1.3, arcB's centre is at y -0.8.
    const CutCircle2 arcA = MakeCircle2({L / 2 - A, 0}, A);
    const CutCircle2 arcB = MakeCircle2({0, 0.5 - B}, B);

    // Corner circle, tangent inside both arcs.
    CutPoint2 k1, k2;
    // A circle of radius rc touches a larger one from inside when their centres are apart by the
    // difference of the radii, so the corner's centre is where the two shrunken arcs cross.
    if (!IntersectCircles2(MakeCircle2(arcA.centre, A - rc), MakeCircle2(arcB.centre, B - rc), k1, k2)) {
        return 0;
    }
    // The crossing with the larger x is the one on the first quadrant's side.
    const CutPoint2 K = k1.x > k2.x ? k1 : k2;
    // At its exact radius the corner would only touch the arcs, and rounding could make the
    // intersection fail. The small extra radius turns the touch into a real crossing close by.
    const CutCircle2 corner = MakeCircle2(K, rc + 1e-6);
    CutPoint2 TA, TB, unused;
    if (!IntersectCircles2(arcA, corner, TA, unused) || !IntersectCircles2(arcB, corner, TB, unused)) {
        return 0;
    }
    const double diagonal = std::cos(M_PI / 4);
    const CutPoint2 D = K + rc * CutPoint2{diagonal, std::sin(M_PI / 4)};

    // Girdle-facet construction about the reference point E.
    const CutPoint2 E = reference;
    // G passes through E when p2 is 0 and grows beyond it by p2. Its crossings with the horizontal
    // and vertical lines through E give F and M.
    const CutCircle2 G = MakeCircle2(D, Distance2(D, E) + p2);
    CutLine2 alongX, alongY;
    MakeLine2WithNormal({0, 1}, E, alongX);
    MakeLine2WithNormal({1, 0}, E, alongY);
    CutPoint2 F, M, m1, m2;
    if (!IntersectLineCircle2(G, alongX, unused, F) || !IntersectLineCircle2(G, alongY, m1, m2)) {
        return 0;
    }
    M = m1.y < m2.y ? m1 : m2;
    const CutPoint2 I = (1 - p1) * D + p1 * (0.5 * (F + M));
    CutLine2 guide, throughF;
    // The guide runs parallel to MF and the other two lines parallel to MD, so X1 and X2 lie as
    // far apart as F and M. At p1 0 the guide goes through D and X2 is D itself.
    MakeLine2WithDirection(F - M, I, guide);
    MakeLine2WithDirection(D - M, F, throughF);
    const CutLine2 throughMD = MakeLine2ThroughPoints(M, D);
    CutPoint2 X1, X2;
    if (!IntersectLines2(guide, throughF, X1) || !IntersectLines2(guide, throughMD, X2)) {
        return 0;
    }

    // Main and half points.
    q[0] = {0, 0.5};
    CutPoint2 a, b;
    // X1 is projected from the arc's centre onto arcB; the upper of the two crossings is the
    // outline point. X2 is treated the same way on arcA, taking the right-hand crossing.
    if (!IntersectLineCircle2(arcB, MakeLine2ThroughPoints(arcB.centre, X1), a, b)) {
        return 0;
    }
    q[4] = a.y > b.y ? a : b;
    q[8] = D;
    if (!IntersectLineCircle2(arcA, MakeLine2ThroughPoints(arcA.centre, X2), a, b)) {
        return 0;
    }
    q[12] = a.x > b.x ? a : b;
    q[16] = {L / 2, 0};

    // Points on the side arc; past TB they lie on the corner at the arc's x.
    const double theta4 = std::atan2(X1.x - arcB.centre.x, X1.y - arcB.centre.y);
    // On arcB angles are measured from the y axis, so q[0] is at 0 and the angle grows towards the
    // corner.
    const double theta8 = std::atan2(D.x - arcB.centre.x, D.y - arcB.centre.y);
    for (int k = 1; k <= 3; ++k) {
        for (int at : {k, 4 + k}) {
            // Each span is cut into four equal angles: k = 2 puts q[2] at half of theta4 and q[6]
            // midway between theta4 and theta8.
            const double theta = at < 4 ? k * theta4 / 4 : theta4 + k * (theta8 - theta4) / 4;
            CutPoint2& p = q[at];
            p.x = arcB.centre.x + B * std::sin(theta);
            if (p.x > TB.x) {
                CutLine2 ray;
                MakeLine2WithDirection({std::sin(theta), std::cos(theta)}, arcB.centre, ray);
                if (!IntersectLineCircle2(corner, ray, a, b)) {
                    return 0;
                }
                p.y = std::max(a.y, b.y);
            } else {
                p.y = arcB.centre.y + B * std::cos(theta);
            }
        }
    }
    // Points on the end arc; past TA they lie on the corner at the arc's y.
    const double phi8 = std::atan2(D.y - arcA.centre.y, D.x - arcA.centre.x);
    // This reads q[12], so the main points must be set first. Angles here are measured from the x
    // axis and fall to 0 at q[16].
    const double phi12 = std::atan2(q[12].y - arcA.centre.y, q[12].x - arcA.centre.x);
    for (int k = 1; k <= 3; ++k) {
        for (int at : {8 + k, 12 + k}) {
            const double phi = at < 12 ? phi8 - k * (phi8 - phi12) / 4 : phi12 - k * phi12 / 4;
            CutPoint2& p = q[at];
            p.y = arcA.centre.y + A * std::sin(phi);
            if (p.y > TA.y) {
                CutLine2 ray;
                MakeLine2WithDirection({std::cos(phi), std::sin(phi)}, arcA.centre, ray);
                if (!IntersectLineCircle2(corner, ray, a, b)) {
                    return 0;
                }
                p.x = std::max(a.x, b.x);
            } else {
                p.x = arcA.centre.x + A * std::cos(phi);
            }
        }
    }
    return 1;
}

}  // namespace

int32_t BlockVersion(const CuttingInstance& instance)
{
    // The version is an integer in the first four bytes of the block, so it is copied out as bytes
    // and not read as a double.
    int32_t version;
    std::memcpy(&version, instance.parameterBlock, sizeof version);
    return version;
}

// Returns 0 when the construction fails or a point is not finite. The outline may be partly
// written by then, so callers must not use it after a 0.
int BuildGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline, CutPoint2 reference)
{
    CutPoint2 q[17];
    if (!BuildQuadrant(instance, reference, q)) {
        return 0;
    }
    const double half = Slot(instance, kGirdleThicknessBezel) / 2;
    CutPoint2 ring[64];
    for (int i = 0; i <= 16; ++i) {
        ring[i] = q[i];
    }
    // Mirrors across the x axis: q[0] goes to ring[32] and q[15] to ring[17]. q[16] lies on the
    // axis and is left out, as it is its own mirror image.
    for (int i = 0; i <= 15; ++i) {
        ring[32 - i] = {q[i].x, -q[i].y};
    }
    // Mirrors ring[1..31] across the y axis into ring[63..33]. Points 0 and 32 lie on that axis,
    // so the three loops fill 17 + 16 + 31 = 64 entries. This must follow the loop above, whose
    // results it reads.
    for (int i = 0; i <= 30; ++i) {
        ring[63 - i] = {-ring[1 + i].x, ring[1 + i].y};
    }
    for (int i = 0; i < 64; ++i) {
        outline.upper(i) = {ring[i].x, ring[i].y, half};
        outline.lower(i) = {ring[i].x, ring[i].y, -half};
        if (!Finite(outline.upper(i)) || !Finite(outline.lower(i))) {
            return 0;
        }
    }
    return 1;
}

double StarFactor(double tableDiameter, double squareTable)
{
    const double l = tableDiameter * kStarBase;
    // Both branches give l at 0, so the factor has no jump there. It goes to 1 at squareTable 1
    // and to 1 - tableDiameter at -1. With a table of 0.6, l is about 0.724, and squareTable 0.5
    // gives about 0.862.
    return squareTable > 0 ? l + squareTable * (1 - l) : l + squareTable * (tableDiameter + l - 1);
}

double ComputeStarFacets(const CrownSolverSlots& cut, const CuttingInstance& instance, double s)
{
    GirdleOutline outline;
    const int built = cut.outline ? cut.outline(instance, outline) : BuildGirdleOutline(instance, outline, cut.reference);
    if (!built) {
        // NaN marks an outline that could not be built. It also ends the loop in SolveSquareTable,
        // because a comparison with NaN is false.
        return std::numeric_limits<double>::quiet_NaN();
    }
    const auto P = [&](int k) { return CutPoint2{outline.upper(k).x, outline.upper(k).y}; };
    const double c = Slot(instance, cut.tableDiameter);
    // An s of 1000 or more stands for the value stored in the block; SolveSquareTable passes 2000
    // to ask for it.
    const double f = StarFactor(c, s >= 1000 ? Slot(instance, cut.squareTable) : s);

    CutLine2 tangent0, tangent1;
    // The tangent at a ring point is taken parallel to the chord between its two neighbours; point
    // 63 is the neighbour before point 0.
    MakeLine2WithDirection(P(1) - P(63), P(0), tangent0);
    MakeLine2WithDirection(P(9) - P(7), P(8), tangent1);
    CutPoint2 starCorner;
    IntersectLines2(tangent0, tangent1, starCorner);
    const CutPoint2 tip = f * starCorner;
    const CutLine2 edge = MakeLine2ThroughPoints(c * P(0), c * P(8));
    // The table edge is the girdle chord from point 0 to point 8 scaled by the table size. The
    // result is 0 when the star tip lies on that edge and 1 when it is as far from it as girdle
    // point 4.
    return EvalLine2(edge, tip) / EvalLine2(edge, P(4));
}

// Searches for the squareTable value whose star ratio is target, first by walking a bracket, then
// by interpolating inside it. The result is returned and not stored, so the caller has to write it
// to the block.
double SolveSquareTable(const CrownSolverSlots& cut, const CuttingInstance& instance, double target, double lo,
                        double hi)
{
    if (lo > hi) {
        std::swap(lo, hi);
    }
    double x = Slot(instance, cut.squareTable);
    if (x < lo || x > hi) {
        x = (hi - lo) / 2;
    }
    double v = ComputeStarFacets(cut, instance, 2000);
    double xLow, vLow, xHigh, vHigh, step;
    if (target > v) {
        // Half the room left, at most 0.01, keeps the second sample within the limit.
        step = std::min((hi - x) / 2, 0.01);
        xLow = x;
        vLow = v;
        xHigh = x + step;
        x = xHigh;
        v = vHigh = ComputeStarFacets(cut, instance, x);
    } else {
        step = -std::min((x - lo) / 2, 0.01);
        xHigh = x;
        vHigh = v;
        xLow = x + step;
        x = xLow;
        v = vLow = ComputeStarFacets(cut, instance, x);
    }
    double m = 1;
    // The ratio may fall as x rises. m records that, and the step is turned round to walk towards
    // the target.
    if (vLow > vHigh) {
        m = -1;
        step = -step;
    }
    for (int i = 0; i < 500 && std::fabs(v - target) > 1e-5; ++i) {
        // A positive product means both ends lie on the same side of the target. The bracket then
        // moves on with a doubled step, cut off at hi or lo, and its old leading end becomes the
        // trailing one.
        if ((vHigh - target) * (vLow - target) > 0) {
            step = 2 * step;
            if (step > 0) {
                step = std::min(step, hi - xHigh);
                xLow = xHigh;
                vLow = vHigh;
                xHigh += step;
                x = xHigh;
                v = vHigh = ComputeStarFacets(cut, instance, x);
            } else {
                step = -std::min(-step, xLow - lo);
                xHigh = xLow;
                vHigh = vLow;
                xLow += step;
                x = xLow;
                v = vLow = ComputeStarFacets(cut, instance, x);
            }
        } else {
            // Straight-line interpolation: ends 0.2 and 0.3 with ratios 0.4 and 0.6 give 0.25 for
            // a target of 0.5.
            x = xLow + (xHigh - xLow) * (target - vLow) / (vHigh - vLow);
            v = ComputeStarFacets(cut, instance, x);
            // The new sample replaces the end on its own side of the target, so the target stays
            // between the two; m makes this hold for a falling ratio too.
            if ((target - v) * m > 0) {
                xLow = x;
                vLow = v;
            } else {
                xHigh = x;
                vHigh = v;
            }
        }
    }
    return x;
}

int ScaleCrownHeight(const CrownSolverSlots& cut, const CuttingInstance& instance, double factor)
{
    // Girdle point 0 is (x, 0.5, t/2) for every outline; only y and z count.
    const double half = Slot(instance, cut.girdleThickness) / 2;
    const double c = Slot(instance, cut.tableDiameter);
    const CutPoint3 p0{0, 0.5, half};
    const CutPoint3 apex{0, 0, std::tan(Slot(instance, cut.crownAngle)) / 2 + half};
    // t0 is the table's edge on the line from the girdle to the apex. For a 45 degree crown and a
    // table of 0.6 it has y 0.3 and stands 0.2 above the girdle.
    CutPoint3 t0 = apex + c * (p0 - apex);
    t0.z = half + (t0.z - half) * factor;
    // The table size stays as it is and only the angle is stored, in radians. Continuing the
    // example, a factor of 0.5 gives a height of 0.1 over a run of 0.2, about 0.464.
    BlockSlots(instance)[cut.crownAngle] = std::atan2(t0.z - p0.z, p0.y - t0.y);
    return 1;
}

namespace {

// The cushion outline and slots, the outline built about reference.
constexpr CrownSolverSlots CushionCrown(CutPoint2 reference)
{
    // The null outline function makes ComputeStarFacets fall back to BuildGirdleOutline with this
    // reference.
    return {nullptr, kCrownAngle, kTableDiameter, kSquareTable, kGirdleThicknessBezel, reference};
}

}  // namespace

double ComputeStarFacets(const CuttingInstance& instance, double s, CutPoint2 reference)
{
    return ComputeStarFacets(CushionCrown(reference), instance, s);
}

double SolveSquareTable(const CuttingInstance& instance, double target, double lo, double hi, CutPoint2 reference)
{
    return SolveSquareTable(CushionCrown(reference), instance, target, lo, hi);
}

int ScaleCrownHeight(const CuttingInstance& instance, double factor)
{
    // Scaling never builds an outline, so the reference passed here only completes the record and
    // has no effect on the result.
    return ScaleCrownHeight(CushionCrown(kGirdleFacetReference), instance, factor);
}
