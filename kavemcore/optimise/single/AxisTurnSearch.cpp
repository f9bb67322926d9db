/*
 * Runs a vertex search over (a, b, x, y, z) to place a cut model, with AxisTurnOracle supplying
 * the cuts. placeAxisTurn builds the start simplex and hands the oracle and the evaluator to
 * searchVertices, which asks for half-spaces through violatedPlane and for forbidden regions
 * through violatedRegion. The placement conditions contain the root s = sqrt(a^2 + b^2), so each
 * is replaced by a plane linear in the five variables that has the true value at the current
 * point. findRegion refreshes placedPlanes_ before the group and zone checks read it. The oracle
 * keeps a reference to the solver, which must outlive it.
 */
#include "optimise/single/AxisTurnSearch.h"

#include "mainlib/StationSettings.h"
#include "optimise/DiamondProblems.h"
#include "optimise/search/DepthSearches.h"
#include "optimise/single/RegionChoice.h"

#include <cmath>

namespace {

// Counts the planes up to the null that ends the list; a null list counts 0, like an empty one.
int AxisTurnEntryLength(PLANE* const* entry)
{
    int k = 0;
    while (entry && entry[k])
        ++k;
    return k;
}

// The coefficients follow the order of the search variables: a and b first, then the normal, which
// multiplies the shift.
void AxisTurnAppend(FORBIDDEN_REGION<5>& region, double ga, double gb, const DEVORU& n, double c)
{
    region.addLast(new HALF_SPACE_ITEM<5>(DEVORU_N<5>(ga, gb, n.x, n.y, n.z), c));
}

}  // namespace

POINT_OCTANTS::POINT_OCTANTS(const PLACEMENT_SOLVER& solver)
{
    const int n = solver.pointCount > 0 && solver.xs && solver.ys && solver.zs ? solver.pointCount : 0;
    // A point enters a given list at most once, so n places are enough for each list.
    for (auto& list : lists_)
        list.reset(new int[n > 0 ? n : 1]);
    for (int i = 0; i < n; ++i) {
        const double p[3] = {solver.xs[i], solver.ys[i], solver.zs[i]};
        for (int k = 0; k < 8; ++k) {
            bool in = true;
            // The two ranges overlap by 1e-5 on either side of zero, so a point on a coordinate
            // plane goes into the lists of both sides: (1, 0, -2) enters lists 4 and 6.
            for (int c = 0; c < 3 && in; ++c)
                in = (k >> c & 1) ? p[c] < 1e-5 : p[c] > -1e-5;
            if (in)
                lists_[k][counts_[k]++] = i;
        }
    }
}

bool POINT_OCTANTS::worst(const PLACEMENT_SOLVER& solver, const DEVORU& turned1, const DEVORU& turned2,
                          const DEVORU& turned3, const DEVORU& t, double& value, const PLANE*& plane, int& point) const
{
    value = 0;
    plane = nullptr;
    point = -1;
    for (int j = 0; j < solver.planeCount; ++j) {
        const PLANE& pl = *solver.planes[j];
        const double o = pl.normal | turned1, p = pl.normal | turned2, q = pl.normal | turned3;
        // The sign bits pick the points whose coordinates agree in sign with o, p and q, so no
        // product below is negative beyond the 1e-5 slack. For (0.5, -0.2, 0.1) k is 2: x and z
        // from about zero up, y from about zero down.
        const int k = (o < 0 ? 1 : 0) | (p < 0 ? 2 : 0) | (q < 0 ? 4 : 0);
        const double base = (pl.normal | t) + pl.d;
        for (int m = 0; m < counts_[k]; ++m) {
            const int i = lists_[k][m];
            const double v = base + o * solver.xs[i] + p * solver.ys[i] + q * solver.zs[i];
            if (v > value) {
                value = v;
                plane = &pl;
                point = i;
            }
        }
    }
    return plane != nullptr;
}

AxisTurnOracle::AxisTurnOracle(const PLACEMENT_SOLVER& solver)
    : eps(solver.tolerance), solver_(solver), zones_(static_cast<const ZonePlaneList*>(solver.zones)),
      h_(solver.startSize), e1_(solver.frame[0]), e2_(solver.frame[1]), u_(solver.frame[2]), octants_(solver)
{
    useAllPlanes = solver.searchKind;
    // The evaluator rates a vertex by a^2 + b^2, the square of the size, so the least size is
    // squared to compare with it.
    minValue = solver.leastSize * solver.leastSize;
    const int n = solver.pointCount;
    if (n > 0 && solver.xs && solver.ys && solver.zs) {
        double lo[3] = {solver.xs[0], solver.ys[0], solver.zs[0]}, hi[3] = {lo[0], lo[1], lo[2]};
        for (int i = 1; i < n; ++i) {
            const double p[3] = {solver.xs[i], solver.ys[i], solver.zs[i]};
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::fmin(lo[c], p[c]);
                hi[c] = std::fmax(hi[c], p[c]);
            }
        }
        // The corners of the points' bounding box in the model frame. A set bit takes the high end
        // here, whereas in the octant lists it stands for the negative side.
        for (int k = 0; k < 8; ++k)
            corners_[k] = DEVORU((k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1], (k & 4) ? hi[2] : lo[2]);
    }
    placedPlanes_.reset(new PLANE[solver.modelPlaneCount > 0 ? solver.modelPlaneCount : 1]);
}

AxisTurnOracle::~AxisTurnOracle() = default;

void AxisTurnOracle::placePoint(const double* x, double p1, double p2, double p3, DEVORU& out) const
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    out = DEVORU(x[2], x[3], x[4]) + p1 * (a * e1_ + b * e2_) + p2 * (a * e2_ - b * e1_) + p3 * s * u_;
}

// The inverse of placePoint, for an orthonormal frame. It divides by s, so callers must rule out a
// = b = 0 first. With a = 3, b = 4 and p = (1, 2, 0), f1 is 3 - 8 = -5 and f2 is 4 + 6 = 10, which
// gives back (-15 + 40) / 25 = 1 and (30 + 20) / 25 = 2.
void AxisTurnOracle::toModel(const double* x, const DEVORU& world, double* p) const
{
    const double a = x[0], b = x[1], s2 = a * a + b * b, s = std::sqrt(s2);
    const DEVORU d = world - DEVORU(x[2], x[3], x[4]);
    const double f1 = d | e1_, f2 = d | e2_;
    p[0] = (a * f1 + b * f2) / s2;
    p[1] = (a * f2 - b * f1) / s2;
    p[2] = (d | u_) / s;
}

bool AxisTurnOracle::findViolatedPlane(const double* x, double* plane)
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    if (std::isnan(s))
        return false;
    const DEVORU t(x[2], x[3], x[4]), turned1 = a * e1_ + b * e2_, turned2 = a * e2_ - b * e1_;
    double kept = 0;
    const PLANE* keptPlane = nullptr;
    int keptPoint = -1;
    if (!octants_.worst(solver_, turned1, turned2, s * u_, t, kept, keptPlane, keptPoint) || !(kept >= eps))
        return false;
    const double A = keptPlane->normal | e1_, B = keptPlane->normal | e2_, C = keptPlane->normal | u_;
    const double p1 = solver_.xs[keptPoint], p2 = solver_.ys[keptPoint], p3 = solver_.zs[keptPoint];
    // The value at a fixed model point is linear in the variables except for s C p3, whose s is
    // replaced by its tangent (a a' + b b') / s. With a = 3, b = 4 and C p3 = 10 the two terms are
    // 6 and 8, and 3 * 6 + 4 * 8 = 50 is s C p3 exactly. The tangent lies nowhere above s, and the
    // octant choice keeps C p3 from being negative beyond its slack, so the cut spares the
    // placements that meet this rough plane.
    plane[0] = A * p1 + B * p2 + (s > 0 ? a * C * p3 / s : 0);
    plane[1] = B * p1 - A * p2 + (s > 0 ? b * C * p3 / s : 0);
    plane[2] = keptPlane->normal.x;
    plane[3] = keptPlane->normal.y;
    plane[4] = keptPlane->normal.z;
    plane[5] = keptPlane->d;
    return true;
}

// Uses the same tangent as findViolatedPlane, with one model point held fixed and one cut for each
// plane of the null-terminated list. At x each cut has the value of its plane at the placed point,
// positive when the point is inside the excluded region.
void AxisTurnOracle::appendPlaneCuts(const double* x, const double* p, PLANE* const* planes,
                                     FORBIDDEN_REGION<5>& region) const
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    for (int j = 0; planes[j]; ++j) {
        const PLANE& pl = *planes[j];
        const double A = pl.normal | e1_, B = pl.normal | e2_, C = pl.normal | u_;
        AxisTurnAppend(region, A * p[0] + B * p[1] + (s > 0 ? a * C * p[2] / s : 0),
                       B * p[0] - A * p[1] + (s > 0 ? b * C * p[2] / s : 0), pl.normal, pl.d);
    }
}

// The side value at the world point times s^2 is m1 (a f1 + b f2) + m2 (a f2 - b f1) + m3 s f3 +
// s^2 r. Each cut is the first-order expansion of this at x, divided by s and negated, so at x it
// equals the world depth of the point behind the side. Needs s above zero.
void AxisTurnOracle::appendInsideCuts(const double* x, const DEVORU& world, FORBIDDEN_REGION<5>& region) const
{
    const double a = x[0], b = x[1], s2 = a * a + b * b, s = std::sqrt(s2);
    const DEVORU t(x[2], x[3], x[4]), d = world - t;
    const double f1 = d | e1_, f2 = d | e2_, f3 = d | u_;
    const double t1 = t | e1_, t2 = t | e2_, t3 = t | u_;
    for (int j = solver_.modelPlaneCount - 1; j >= 0; --j) {
        const PLANE& m = solver_.modelPlanes[j];
        const double m1 = m.normal.x, m2 = m.normal.y, m3 = m.normal.z, r = m.d;
        // The factor 2 comes from the derivative of s^2 r, and the constant c gives one share
        // back. With s = 2, r = -1 and the point at the shift, the a and b terms add up to 4 and s
        // r is -2, leaving the depth 2.
        const double ga = -(m1 * f1 + m2 * f2) / s - m3 * f3 * a / s2 - 2 * a * r / s;
        const double gb = (-m1 * f2 + m2 * f1) / s - m3 * f3 * b / s2 - 2 * b * r / s;
        const DEVORU n = (m1 * (a * e1_ + b * e2_) + m2 * (a * e2_ - b * e1_)) * (1 / s) + m3 * u_;
        const double c = -(m1 * (a * t1 + b * t2) + m2 * (a * t2 - b * t1)) / s - m3 * t3 + s * r;
        AxisTurnAppend(region, ga, gb, n, c);
    }
}

double AxisTurnOracle::regionFromPoints(const double* x, FORBIDDEN_REGION<5>& region)
{
    const double s = std::sqrt(x[0] * x[0] + x[1] * x[1]);
    if (solver_.modelPlaneCount <= 0 || solver_.defectCount <= 0 || !solver_.defects || s == 0)
        return 0;
    double least = 0;
    int kept = -1;
    for (int i = solver_.defectCount - 1; i >= 0; --i) {
        double p[3];
        toModel(x, solver_.defects[i], p);
        double side = -INFINITY;
        // The largest side value decides how deep the point is. The loop stops once it reaches
        // zero, because the point is then not inside the model.
        for (int j = 0; j < solver_.modelPlaneCount && side < 0; ++j) {
            const PLANE& m = solver_.modelPlanes[j];
            side = std::fmax(side, m.normal.x * p[0] + m.normal.y * p[1] + m.normal.z * p[2] + m.d);
        }
        if (side < least) {
            least = side;
            kept = i;
        }
    }
    // Side values are in model units, and the factor s makes the depth a world length to compare
    // with eps. Side values -0.3 and -0.1 at s = 2 give the depth 0.2.
    const double depth = -least * s;
    if (kept < 0 || !(depth > eps))
        return 0;
    appendInsideCuts(x, solver_.defects[kept], region);
    return depth;
}

// With model planes present this reads placedPlanes_, so findRegion must have filled it for the
// same x. The returned depth can be below eps, and then region has received no cuts.
double AxisTurnOracle::regionFromGroups(const double* x, FORBIDDEN_REGION<5>& region)
{
    if (solver_.modelPlaneCount > 0) {
        DEVORU placed[8];
        for (int k = 0; k < 8; ++k)
            placePoint(x, corners_[k].x, corners_[k].y, corners_[k].z, placed[k]);
        double best = 0;
        PLANE* const* chosen = nullptr;
        DEVORU overlap(0, 0, 0);
        for (int g = 0; g < solver_.excludedCount; ++g) {
            PLANE* const* entry = solver_.excluded[g];
            bool clear = false;
            // An excluded region lies where its plane values are positive. If one plane has the
            // whole placed box below eps, the model cannot reach deeper than that, and the
            // costlier depth computation is skipped.
            for (int j = 0; entry[j] && !clear; ++j) {
                double most = 0;
                for (const DEVORU& c : placed)
                    most = std::fmax(most, (entry[j]->normal | c) + entry[j]->d);
                clear = most < eps;
            }
            if (clear)
                continue;
            const double start[4] = {h_, h_, h_, h_};
            // The depth starts from the best so far, so a later group takes over only when it goes
            // deeper.
            double result[4] = {best, 0, 0, 0};
            pieceDepthInPolytope(solver_.modelPlaneCount, placedPlanes_.get(), entry, start, 1e-5, result);
            if (result[0] > best) {
                best = result[0];
                chosen = entry;
                overlap = DEVORU(result[1], result[2], result[3]);
            }
        }
        if (chosen && best >= eps) {
            double p[3];
            // The overlap point is found in world coordinates. Taken back to the model it becomes
            // a fixed model point, whose movement with a, b and the shift the cuts can describe.
            toModel(x, overlap, p);
            appendPlaneCuts(x, p, chosen, region);
        }
        return best;
    }
    // Without side planes the points alone are tested. The depth of a point in a group is its
    // smallest plane value: values 0.4 and 0.1 give 0.1.
    double best = 0;
    int keptPoint = -1;
    PLANE* const* chosen = nullptr;
    for (int i = 0; i < solver_.pointCount; ++i) {
        DEVORU placed;
        placePoint(x, solver_.xs[i], solver_.ys[i], solver_.zs[i], placed);
        for (int g = 0; g < solver_.excludedCount; ++g) {
            PLANE* const* entry = solver_.excluded[g];
            double least = 1e10;
            for (int j = 0; entry[j]; ++j)
                least = std::fmin(least, (entry[j]->normal | placed) + entry[j]->d);
            if (least > best) {
                best = least;
                keptPoint = i;
                chosen = entry;
            }
        }
    }
    if (!chosen || !(best >= eps))
        return 0;
    const double p[3] = {solver_.xs[keptPoint], solver_.ys[keptPoint], solver_.zs[keptPoint]};
    appendPlaneCuts(x, p, chosen, region);
    // The cuts are checked against the current point. If it is not inside them the region is
    // emptied again, so that a result of 0 leaves no cuts behind.
    if (insideAllPlanes<5>(region, DEVORU_N<5>(x[0], x[1], x[2], x[3], x[4]), eps))
        return best;
    region.deleteAll();
    return 0;
}

double AxisTurnOracle::regionFromZones(const double* x, FORBIDDEN_REGION<5>& region)
{
    // A zone is measured against the placed side planes: a model without
    // them has no body to overlap.
    if (!zones_ || solver_.modelPlaneCount <= 0 || x[0] * x[0] + x[1] * x[1] == 0)
        return 0;
    double best = 0;
    DEVORU point(0, 0, 0);
    bool found = false;
    for (int i = 0; i < zones_->count(); ++i) {
        PLANE* const* planes = zones_->planes(i);
        if (!planes || AxisTurnEntryLength(planes) == 0)
            continue;
        const double margin = zones_->value(i);
        const double start[4] = {h_, h_, h_, h_};
        double result[4] = {-1e9, 0, 0, 0};
        if (!polytopeDepthInPiece(solver_.modelPlaneCount, placedPlanes_.get(), planes, start, 1e-4, result))
            continue;
        // The first depth ignores the zone's margin and may be negative for a zone the model does
        // not touch. A depth of -0.3 with a margin of 0.5 leaves 0.2, so the depth is computed
        // again with the margin, starting from the point found. If that fails, the first result
        // stands.
        if (margin + result[0] > eps) {
            double refined[4] = {result[0], result[1], result[2], result[3]};
            if (polytopeDepthInBall(h_, margin, DEVORU(result[1], result[2], result[3]), solver_.modelPlaneCount,
                                    placedPlanes_.get(), 1e-4, refined))
                for (int k = 0; k < 4; ++k)
                    result[k] = refined[k];
        }
        if (result[0] > eps && result[0] > best) {
            best = result[0];
            point = DEVORU(result[1], result[2], result[3]);
            found = true;
        }
    }
    if (!found)
        return 0;
    appendInsideCuts(x, point, region);
    return best;
}

bool AxisTurnOracle::findRegion(const double* x, FORBIDDEN_REGION<5>& region)
{
    const double a = x[0], b = x[1];
    if (solver_.modelPlaneCount > 0) {
        // Placing the side planes divides by s, so a size of zero ends here. A model of points
        // alone goes on even at that size.
        if (a * a + b * b == 0)
            return false;
        const double s = std::sqrt(a * a + b * b);
        const DEVORU t(x[2], x[3], x[4]);
        for (int j = 0; j < solver_.modelPlaneCount; ++j) {
            const PLANE& m = solver_.modelPlanes[j];
            const DEVORU n =
                (m.normal.x * (a * e1_ + b * e2_) + m.normal.y * (a * e2_ - b * e1_)) * (1 / s) + m.normal.z * u_;
            // The normal only turns, while the offset grows with the size and follows the shift:
            // m.d = -1, s = 2 and a shift of 0.5 along n give -2.5.
            placedPlanes_[j] = PLANE(n, s * m.d - (n | t));
        }
    }
    // The three flags and the three checks go in the same order: groups, defect points, zones.
    return ChooseDeepestRegion<5>(
        eps, solver_.excludedCount > 0, solver_.defectCount > 0, static_cast<bool>(zones_),
        [&](FORBIDDEN_REGION<5>& r) { return regionFromGroups(x, r); },
        [&](FORBIDDEN_REGION<5>& r) { return regionFromPoints(x, r); },
        [&](FORBIDDEN_REGION<5>& r) { return regionFromZones(x, r); }, region);
}

bool AxisTurnOracle::violatedPlane(const DEVORU_D<5>& point, HALF_SPACE_ITEM<5>& plane)
{
    double c[6];
    if (!findViolatedPlane(point.v, c))
        return false;
    plane.setCoefficients(c);
    return true;
}

bool AxisTurnOracle::violatedRegion(const DEVORU_D<5>& point, FORBIDDEN_REGION<5>& region)
{
    return findRegion(point.v, region);
}

int placeAxisTurn(const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    VERTEX_LIST<5> vertices;
    FORBIDDEN_REGION<5> planes;
    REGION_LIST regions;
    AxisTurnOracle oracle(solver);
    AxisTurnEvaluator evaluator;
    initSimplex<5>(vertices, planes, solver.startSize, evaluator);
    cutSymmetryWedge<5>(vertices, planes, solver.symmetry, solver.tolerance, evaluator);
    const unsigned budget = solver.budget > 0 ? unsigned(solver.budget) : 0u;
    DEVORU_D<5> point;
    // The coarse pass runs only when the tolerance is finer than 0.1. Its result is ignored, but
    // the vertices, planes and regions it leaves are the start of the full search. The oracle's
    // eps must go back to the tolerance before that search.
    if ((CorvaneOptions() & 2) && oracle.eps < 0.1) {
        oracle.eps = 0.1;
        searchVertices<5>(budget, vertices, planes, regions, 0.1, oracle, evaluator, point);
        oracle.eps = solver.tolerance;
    }
    if (!searchVertices<5>(budget, vertices, planes, regions, solver.tolerance, oracle, evaluator, point))
        return 0;
    // The whole point is checked before out is written, so a failure leaves out as it was.
    for (double c : point.v)
        if (!std::isfinite(c))
            return 0;
    out.a = point.v[0];
    out.b = point.v[1];
    out.shift = DEVORU(point.v[2], point.v[3], point.v[4]);
    return 1;
}
