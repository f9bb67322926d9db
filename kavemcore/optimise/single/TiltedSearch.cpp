/*
 * Searches for the largest placement of a model whose axis may tilt. The unknowns are six numbers:
 * a shift t and a vector w whose direction is the axis and whose length is the scale. The two
 * place functions build a starting simplex and hand an oracle to the vertex search. The oracle
 * answers a trial point with a violated half-space or an excluded region, both written as planes
 * linear in the six numbers. One oracle handles a profile turned about the axis, the other a model
 * given by points in space.
 */
#include "optimise/single/TiltedSearch.h"

#include "Geometry/base/RandomDraws.h"
#include "optimise/DiamondProblems.h"
#include "optimise/search/DepthSearches.h"
#include "optimise/single/RotationSearch.h"

#include <cmath>
#include <numbers>

namespace {

// The circle support of profile point (r, z) for the plane at (t, w).
double TiltedSupport(const PLANE& plane, double r, double z, const DEVORU& t, const DEVORU& w, double s2)
{
    // The circle has centre t + z w and radius r s, and C is the part of w along the unit normal.
    // For w = (0,0,2) and n = (0.6,0,0.8), C = 1.6 and sqrt(4 - 2.56) = 1.2, so r = 1, z = 0.5 add
    // 0.8 + 1.2 = 2. Rounding can push q just below 0 when w is parallel to n, hence the test.
    const double C = plane.normal | w, q = s2 - C * C;
    return (plane.normal | t) + plane.d + z * C + r * (q > 0 ? std::sqrt(q) : 0.0);
}

// Its tangent plane: n for the shift, z n plus r times the unit of w - C n
// for w, constant d. The radial term needs w - C n clear of 0 (strict:
// s^2 0.99999999 > C^2; else any component of 1e-9 or more).
void TiltedTangent(const PLANE& plane, double r, double z, const DEVORU& w, double s2, bool strict, double* out)
{
    // The support scales with (t, w), so its tangent passes through the same value at the current
    // point with d unchanged. For r of 0 or more the support is convex in (t, w), so the tangent
    // never lies above it and the cut removes no placement that meets the constraint.
    const DEVORU& n = plane.normal;
    const double C = n | w;
    DEVORU g = z * n;
    const DEVORU radial = w - C * n;
    const bool clear = strict ? s2 * 0.99999999 > C * C
                              : std::fabs(radial.x) >= 1e-9 || std::fabs(radial.y) >= 1e-9 || std::fabs(radial.z) >= 1e-9;
    if (clear) {
        const double length = std::sqrt(radial | radial);
        if (length > 0)
            g = g + radial * (r / length);
    }
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
    out[3] = g.x;
    out[4] = g.y;
    out[5] = g.z;
    out[6] = plane.d;
}

void TiltedAppend(FORBIDDEN_REGION<6>& region, const double* c)
{
    auto* item = new HALF_SPACE_ITEM<6>;
    item->setCoefficients(c);
    region.addLast(item);
}

// The ball (c, rho) inside a region with its centre inside the placed
// round model.
class InscribedBallOracle final : public SearchOracle<4> {
public:
    InscribedBallOracle(PLANE* const* region, const PLACEMENT_SOLVER& solver, const DEVORU& axis, const DEVORU& t,
                        double s, double tolerance)
        : region_(region), solver_(solver), axis_(axis), t_(t), s_(s), tolerance_(tolerance)
    {
    }
    bool violatedPlane(const DEVORU_N<4>& x, HALF_SPACE_ITEM<4>& plane) override
    {
        const DEVORU c(x.v[0], x.v[1], x.v[2]);
        const double rho = x.v[3];
        double best = 0;
        const PLANE* keptRegion = nullptr;
        int keptSide = -1;
        for (int j = 0; region_[j]; ++j) {
            // The ball fits behind a region plane when the plane value at its centre is at least
            // rho; the shortfall is the violation.
            const double value = rho - ((region_[j]->normal | c) + region_[j]->d);
            if (value > best) {
                best = value;
                keptRegion = region_[j];
            }
        }
        const DEVORU D = c - t_;
        const double a = D | axis_;
        const DEVORU radial = D - a * axis_;
        const double R = std::sqrt(radial | radial);
        // On the axis the radial direction is undefined. A zero e then drops the radial term from
        // the plane instead of dividing by almost 0.
        const DEVORU e = R > 1e-8 ? radial * (1 / R) : DEVORU(0, 0, 0);
        for (int j = 0; j < solver_.modelPlaneCount; ++j) {
            const PLANE& m = solver_.modelPlanes[j];
            // A model plane is read in profile coordinates: normal.x weighs the distance from the
            // axis, normal.z the height along it, and d grows with the scale.
            const double value = m.normal.z * a + m.d * s_ + m.normal.x * R;
            if (value > best) {
                best = value;
                keptSide = j;
                keptRegion = nullptr;
            }
        }
        if (!(best >= tolerance_) || (!keptRegion && keptSide < 0))
            return false;
        // A region plane limits rho, so its row has 1 in the fourth place. A model plane limits
        // just the centre, so its row has 0 there and the ball itself may stick out of the model.
        if (keptRegion) {
            plane.normal = DEVORU_N<4>(-keptRegion->normal.x, -keptRegion->normal.y, -keptRegion->normal.z, 1.0);
            plane.offset = -keptRegion->d;
        } else {
            const PLANE& m = solver_.modelPlanes[keptSide];
            const DEVORU g = m.normal.z * axis_ + m.normal.x * e;
            plane.normal = DEVORU_N<4>(g.x, g.y, g.z, 0.0);
            plane.offset = m.d * s_ - m.normal.z * (t_ | axis_) - m.normal.x * (t_ | e);
        }
        return true;
    }
    bool violatedRegion(const DEVORU_N<4>&, FORBIDDEN_REGION<4>&) override { return false; }

private:
    PLANE* const* region_;
    const PLACEMENT_SOLVER& solver_;
    DEVORU axis_, t_;
    double s_, tolerance_;
};

}  // namespace

// Finds the largest ball by a small search in four unknowns, centre and radius, with the radius as
// the goal. The model is the shift followed by the scale, and axis must be a unit vector. A radius
// of 0 or less means that no ball fits, so callers must look at ball[3] or at a depth found later.
void findInscribedBall(const double* model, const DEVORU& axis, PLANE* const* region, const PLACEMENT_SOLVER& solver,
                       double eps, double* ball)
{
    InscribedBallOracle oracle(region, solver, axis, DEVORU(model[0], model[1], model[2]), model[3], eps);
    const double h = solver.startSize;
    // The first four rows are edge directions and the last is the starting corner, which the
    // search replaces by its result. The goal falls along each direction, if only by 1e-8, so the
    // corner starts as the single best point.
    DEVORU_N<4> cone[5] = {DEVORU_N<4>(-1.0, 0.0, 0.0, -1e-8), DEVORU_N<4>(0.0, -1.0, 0.0, -1e-8),
                           DEVORU_N<4>(0.0, 0.0, -1.0, -1e-8), DEVORU_N<4>(0.0, 0.0, 0.0, -1.0),
                           DEVORU_N<4>(h, h, h, h)};
    pivotToFeasible<4>(oracle, DEVORU_N<4>(0.0, 0.0, 0.0, 1.0), eps, cone);
    for (int k = 0; k < 4; ++k)
        ball[k] = cone[4].v[k];
}

TiltedRevolutionOracle::TiltedRevolutionOracle(const PLACEMENT_SOLVER& solver)
    : eps(solver.tolerance), solver_(solver), zones_(static_cast<const ZonePlaneList*>(solver.zones)),
      h_(solver.startSize), u_(solver.frame[2])
{
    useAllPlanes = solver.searchKind;
    // The floor is a squared size, in line with the squared length of w.
    minValue = solver.leastSize * solver.leastSize;
    if (solver.tiltLimited) {
        tiltLimited = true;
        cosLimit = std::cos(solver.tiltLimit);
        sinLimit = std::sin(solver.tiltLimit);
    }
}

// Looks for the half-space most violated at x. The tilt limit comes first and, when broken, is
// returned without testing the points. A w of zero or of non-finite length has no axis, so nothing
// is reported for it.
bool TiltedRevolutionOracle::findViolatedPlane(const double* x, double* plane)
{
    const DEVORU t(x[0], x[1], x[2]), w(x[3], x[4], x[5]);
    const double s2 = w | w, s = std::sqrt(s2);
    if (!(s > 0) || !std::isfinite(s))
        return false;
    if (tiltLimited) {
        const DEVORU axis = w * (1 / s);
        const double c = axis | u_;
        if (cosLimit - c > 0.001) {
            DEVORU q = axis - c * u_;
            double length = std::sqrt(q | q);
            if (!(length > 1e-12)) {  // straight against the axis: any tilt direction
                q = solver_.frame[0];
                length = 1;
            }
            q = q * (1 / length);
            // With q the unit direction of the tilt, g | w equals s times the sine of the angle
            // beyond the limit. For a limit of 30 degrees and w of length 2 at 90 degrees, g is
            // 0.866 q - 0.5 u and the value is 1.732. The plane touches the allowed cone through
            // its tip, so its constant is 0.
            DEVORU g = cosLimit * q - sinLimit * u_;
            double value = g | w;
            if (!(value > 0)) {  // a limit of 0 straight against the axis: back towards it
                g = -u_;
                value = g | w;
            }
            // A small positive violation is scaled up to 2 eps so that it stands clear of the
            // tolerance: with eps = 1e-5 and a value of 1e-6, g is multiplied by 20. The
            // half-space itself is unchanged, as its constant is 0.
            if (value < eps && value > 0)
                g = g * (2 * eps / value);
            const double c7[7] = {0, 0, 0, g.x, g.y, g.z, 0};
            for (int k = 0; k < 7; ++k)
                plane[k] = c7[k];
            return true;
        }
    }
    double kept = 0;
    int keptPoint = -1;
    const PLANE* keptPlane = nullptr;
    // Every profile point is paired with every plane and the largest value wins; the first pair
    // found is kept on a tie.
    for (int i = 0; i < solver_.pointCount; ++i)
        for (int j = 0; j < solver_.planeCount; ++j) {
            const double value = TiltedSupport(*solver_.planes[j], solver_.xs[i], solver_.ys[i], t, w, s2);
            if (value > kept) {
                kept = value;
                keptPoint = i;
                keptPlane = solver_.planes[j];
            }
        }
    if (!keptPlane || kept < eps)
        return false;
    TiltedTangent(*keptPlane, solver_.xs[keptPoint], solver_.ys[keptPoint], w, s2, true, plane);
    return true;
}

// Writes the region's planes as conditions on (t, w) for a point that moves with the model. The
// point is held as t + alpha w + w x p, which is linear in (t, w) and equals B at the current x.
// The fixed offset moved is then added to it. The caller must ensure that w is not zero.
void TiltedRevolutionOracle::appendCarried(const double* x, const DEVORU& B, PLANE* const* planes,
                                           const DEVORU& moved, FORBIDDEN_REGION<6>& region) const
{
    const DEVORU t(x[0], x[1], x[2]), w(x[3], x[4], x[5]);
    const double s = std::sqrt(w | w);
    const DEVORU axis = w * (1 / s), D = B - t;
    const double alpha = (D | axis) / s;
    // For t = 0, w = (0,0,2) and B = (1,0,3), alpha is 1.5 and p becomes (0,-0.5,0): 1.5 w gives
    // (0,0,3) and w x p gives (1,0,0), which add up to B. If B lies on the axis the cross product
    // is almost 0 and has no direction, so it is not normalised.
    DEVORU p = D & axis;
    if (std::fabs(p.x) >= 1e-9 || std::fabs(p.y) >= 1e-9 || std::fabs(p.z) >= 1e-9) {
        const DEVORU unit = p * (1 / std::sqrt(p | p));
        p = unit * (((axis & unit) | D) / s);
    }
    for (int j = 0; planes[j]; ++j) {
        const DEVORU& n = planes[j]->normal;
        const DEVORU g = alpha * n + (p & n);
        const double c[7] = {n.x, n.y, n.z, g.x, g.y, g.z, planes[j]->d + (n | moved)};
        TiltedAppend(region, c);
    }
}

// Appends the planes of the most deeply entered excluded region and returns its depth, or returns
// 0 and appends nothing. Without model planes the depth comes from the profile circles; with them
// it is the radius of the largest ball that fits in the region with its centre in the model.
double TiltedRevolutionOracle::regionFromGroups(const double* x, FORBIDDEN_REGION<6>& region)
{
    const DEVORU t(x[0], x[1], x[2]), w(x[3], x[4], x[5]);
    const double s2 = w | w, s = std::sqrt(s2);
    if (!(s > 0))
        return 0;
    if (solver_.modelPlaneCount <= 0) {
        double best = 0;
        int keptPoint = -1;
        PLANE* const* chosen = nullptr;
        for (int i = 0; i < solver_.pointCount; ++i)
            for (int g = 0; g < solver_.excludedCount; ++g) {
                double least = 1e40;
                // A point's circle enters a region only as far as the plane it passes least, so
                // the least support is its depth there.
                for (int j = 0; solver_.excluded[g][j]; ++j)
                    least = std::fmin(least, TiltedSupport(*solver_.excluded[g][j], solver_.xs[i], solver_.ys[i],
                                                           t, w, s2));
                if (least > best) {
                    best = least;
                    keptPoint = i;
                    chosen = solver_.excluded[g];
                }
            }
        if (!chosen || best < eps)
            return 0;
        for (int j = 0; chosen[j]; ++j) {
            double c[7];
            TiltedTangent(*chosen[j], solver_.xs[keptPoint], solver_.ys[keptPoint], w, s2, false, c);
            TiltedAppend(region, c);
        }
        return best;
    }
    const DEVORU axis = w * (1 / s);
    const double model[4] = {x[0], x[1], x[2], s};
    double best = 0, centre[4] = {};
    PLANE* const* chosen = nullptr;
    for (int g = 0; g < solver_.excludedCount; ++g) {
        double ball[4];
        findInscribedBall(model, axis, solver_.excluded[g], solver_, 1e-5, ball);
        // Starting from 0 also rejects regions for which the ball search ends with a radius of 0
        // or less.
        if (ball[3] > best) {
            best = ball[3];
            chosen = solver_.excluded[g];
            for (int k = 0; k < 4; ++k)
                centre[k] = ball[k];
        }
    }
    if (!chosen || best < eps)
        return 0;
    appendCarried(x, DEVORU(centre[0], centre[1], centre[2]), chosen, DEVORU(0, 0, 0), region);
    return best;
}

double TiltedRevolutionOracle::regionFromZones(const double* x, FORBIDDEN_REGION<6>& region)
{
    const DEVORU w(x[3], x[4], x[5]);
    const double s = std::sqrt(w | w);
    if (!zones_ || !(s > 0))
        return 0;
    const DEVORU axis = w * (1 / s);
    const double model[4] = {x[0], x[1], x[2], s};
    double best = 0;
    for (int i = 0; i < zones_->count(); ++i) {
        PLANE* const* planes = zones_->planes(i);
        if (!planes || !planes[0])
            continue;
        double ball[4];
        findInscribedBall(model, axis, planes, solver_, 1e-5, ball);
        const DEVORU B(ball[0], ball[1], ball[2]);
        // The first entry starts far below 0, so a zone for which no depth is written fails the
        // test that follows.
        double refined[4] = {-1e9, 0, 0, 0};
        pieceDepthInBall(h_, zones_->value(i), B, planes, 1e-5, refined);
        if (!(refined[0] > eps && refined[0] > best))
            continue;
        best = refined[0];
        // The planes of a region hold together, so those of a shallower zone must go before the
        // deeper zone's are added.
        region.deleteAll();
        // The ball centre is what moves with the model, while the step from it to the refined
        // point stays constant. At the current x the planes are thus evaluated at the refined
        // point.
        appendCarried(x, B, planes, DEVORU(refined[1], refined[2], refined[3]) - B, region);
    }
    return best;
}

// Both sources fill lists of their own, and the deeper one is handed over whole; on a tie the
// groups win. Mixing the lists would describe the overlap of two unrelated regions.
bool TiltedRevolutionOracle::findRegion(const double* x, FORBIDDEN_REGION<6>& region)
{
    FORBIDDEN_REGION<6> groups, zones;
    const double g = solver_.excludedCount > 0 ? regionFromGroups(x, groups) : 0;
    const double z = zones_ ? regionFromZones(x, zones) : 0;
    if (g >= z) {
        if (!(g > eps))
            return false;
        region.swap(groups);
    } else {
        if (!(z > eps))
            return false;
        region.swap(zones);
    }
    return true;
}

bool TiltedRevolutionOracle::violatedPlane(const DEVORU6& point, HALF_SPACE_ITEM<6>& plane)
{
    double c[7];
    if (!findViolatedPlane(point.v, c))
        return false;
    plane.setCoefficients(c);
    return true;
}

bool TiltedRevolutionOracle::violatedRegion(const DEVORU6& point, FORBIDDEN_REGION<6>& region)
{
    return findRegion(point.v, region);
}

// Returns 0 when the checks fail or no placement is found, and leaves result untouched. Otherwise
// result holds t and then w, so the size is the length of w, and the return value is at least 1
// even if the vertex list is empty.
int placeTiltedRevolution(const PLACEMENT_SOLVER& solver, double* result)
{
    if (!placementChecksAll(solver, "placeTiltedRevolution", false, true, true))
        return 0;
    VERTEX_LIST<6> vertices;
    FORBIDDEN_REGION<6> planes;
    REGION_LIST regions;
    TiltedRevolutionOracle oracle(solver);
    TiltScaleEvaluator evaluator;
    initSimplex<6>(vertices, planes, solver.startSize, evaluator);
    DEVORU6 point;
    const unsigned budget = solver.budget > 0 ? unsigned(solver.budget) : 0u;
    if (!searchVertices<6>(budget, vertices, planes, regions, solver.tolerance, oracle, evaluator, point))
        return 0;
    for (int k = 0; k < 6; ++k)
        result[k] = point.v[k];
    return vertices.listSize > 0 ? static_cast<int>(vertices.listSize) : 1;
}

// --- The point model

void TiltedModelMatrix(const double* v, double (&M)[3][3])
{
    // Builds s times the shortest rotation that takes the z axis to v, so the third column is v
    // itself. For v = (3,0,4), s = 5 and l = 9, and the rows are (4,0,3), (0,5,0) and (-3,0,4).
    const double vx = v[0], vy = v[1], vz = v[2], s = std::sqrt(vx * vx + vy * vy + vz * vz), l = vz + s;
    if (l >= 1e-6 * s && s > 0) {
        const double M0[3][3] = {{vz + vy * vy / l, -vx * vy / l, vx}, {-vx * vy / l, vz + vx * vx / l, vy},
                                 {-vx, -vy, vz}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                M[i][j] = M0[i][j];
        return;
    }
    // When v points almost straight down, l is close to 0 and cannot be a divisor. With vz = -s
    // this matrix is s times a half turn about x; for a zero v it is zero.
    const double D[3][3] = {{-vz, 0, 0}, {0, vz, 0}, {0, 0, vz}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = D[i][j];
}

namespace {

struct TiltedSampleTable {
    SphereSample samples[SPHERE_SAMPLE_COUNT];
    TiltedSampleTable()
    {
        // Radical inverses in bases 2 and 3 spread the directions evenly: a uniform z and a
        // uniform angle give equal areas on the sphere.
        RADICAL_INVERSE h2(2), h3(3);
        for (SphereSample& sample : samples) {
            const double z = 2 * h2.next() - 1, angle = 2 * std::numbers::pi * h3.next();
            const double r = std::sqrt(1 - z * z);
            sample.g = DEVORU(r * std::cos(angle), r * std::sin(angle), z);
            // Flipping to the upper half keeps l at 1 or more for these unit vectors, so the table
            // never meets the downward case of the matrix.
            if (z < 0)
                sample.g = -sample.g;
            const double v[3] = {sample.g.x, sample.g.y, sample.g.z};
            TiltedModelMatrix(v, sample.R);
        }
    }
};

// Filled when the library loads; only read afterwards.
const TiltedSampleTable TiltedSamples;

}  // namespace

const SphereSample* SphereSampleTable()
{
    return TiltedSamples.samples;
}

double TiltedModelOracle::sampleError(const DEVORU& k, const double* p, const double* cv)
{
    double most = 0;
    for (const SphereSample& sample : TiltedSamples.samples) {
        double value = 0;
        for (int i = 0; i < 3; ++i)
            value += CoordD(k, i) * (sample.R[i][0] * p[0] + sample.R[i][1] * p[1] + sample.R[i][2] * p[2]);
        value -= cv[0] * sample.g.x + cv[1] * sample.g.y + cv[2] * sample.g.z;
        most = std::fmax(most, value);
    }
    return most;
}

TiltedModelOracle::TiltedModelOracle(const PLACEMENT_SOLVER& solver)
    : eps(solver.tolerance), solver_(solver), e_{solver.frame[0], solver.frame[1], solver.frame[2]}
{
    useAllPlanes = solver.searchKind;
    minValue = solver.leastSize * solver.leastSize;
    // One slot per model plane; findRegion refills them for each trial point.
    placed_.assign(solver.modelPlaneCount > 0 ? solver.modelPlaneCount : 0, PLANE(DEVORU(0, 0, 0), 0));
}

// Caches all that depends on the trial point: scale, matrix, world shift and world matrix. It must
// run for the same x before gradient, writePlane or the region methods, which read these fields.
void TiltedModelOracle::store(const double* x)
{
    for (int k = 0; k < 3; ++k)
        v_[k] = x[3 + k];
    s_ = std::sqrt(v_[0] * v_[0] + v_[1] * v_[1] + v_[2] * v_[2]);
    l_ = v_[2] + s_;
    // This test has to match the one in TiltedModelMatrix, because gradient differentiates the
    // branch that was taken there.
    degenerate_ = !(l_ >= 1e-6 * s_ && s_ > 0);
    TiltedModelMatrix(v_, M_);
    T_ = x[0] * e_[0] + x[1] * e_[1] + x[2] * e_[2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EM_[i][j] = CoordD(e_[0], i) * M_[0][j] + CoordD(e_[1], i) * M_[1][j] + CoordD(e_[2], i) * M_[2][j];
}

// Derivative by v of k | M(v) p, where k is in frame coordinates and p in model coordinates. Q / l
// collects the terms that the matrix divides by l; the parts with ql come from the change of l
// itself. In the downward case the matrix depends on vz alone, so the first two entries are 0.
void TiltedModelOracle::gradient(const DEVORU& k, const double* p, double* out) const
{
    const double k0 = k.x, k1 = k.y, k2 = k.z;
    if (degenerate_) {
        out[0] = out[1] = 0;
        out[2] = -k0 * p[0] + k1 * p[1] + k2 * p[2];
        return;
    }
    const double vx = v_[0], vy = v_[1], vz = v_[2], l = l_, s = s_;
    const double cross = k0 * p[1] + k1 * p[0];
    const double Q = k0 * p[0] * vy * vy - cross * vx * vy + k1 * p[1] * vx * vx;
    const double ql = Q / (l * l);
    out[0] = (k0 * p[2] - k2 * p[0]) + (-cross * vy + 2 * k1 * p[1] * vx) / l - ql * vx / s;
    out[1] = (k1 * p[2] - k2 * p[1]) + (2 * k0 * p[0] * vy - cross * vx) / l - ql * vy / s;
    out[2] = (k0 * p[0] + k1 * p[1] + k2 * p[2]) - ql * (1 + vz / s);
}

void TiltedModelOracle::writePlane(const DEVORU& k, double d, const double* p, double lowerBy, const double* x,
                                   double* plane) const
{
    plane[0] = k.x;
    plane[1] = k.y;
    plane[2] = k.z;
    gradient(k, p, plane + 3);
    plane[6] = d;
    double value = plane[6];
    for (int c = 0; c < 6; ++c)
        value += plane[c] * x[c];
    // The placed value scales with w, so an error measured on unit directions is multiplied by the
    // scale.
    const double error = sampleError(k, p, plane + 3) * s_;
    // The lowering is capped at 5 % of the value, so a plane with a violation of 0.2 keeps at
    // least 0.19 at x and still cuts the trial point off.
    plane[6] = d - std::fmin(error, 0.05 * (lowerBy < 0 ? value : lowerBy));
}

// Places each point once and tests it against all planes. A scale of 0 is accepted here: the
// points then coincide with the shift, which can still lie outside a plane.
bool TiltedModelOracle::findViolatedPlane(const double* x, double* plane)
{
    store(x);
    if (!std::isfinite(s_))
        return false;
    double kept = 0;
    int keptPoint = -1;
    const PLANE* keptPlane = nullptr;
    for (int i = 0; i < solver_.pointCount; ++i) {
        const double p[3] = {solver_.xs[i], solver_.ys[i], solver_.zs[i]};
        DEVORU X = T_;
        for (int r = 0; r < 3; ++r)
            CoordD(X, r) += EM_[r][0] * p[0] + EM_[r][1] * p[1] + EM_[r][2] * p[2];
        for (int j = 0; j < solver_.planeCount; ++j) {
            const double value = (solver_.planes[j]->normal | X) + solver_.planes[j]->d;
            if (value > kept) {
                kept = value;
                keptPoint = i;
                keptPlane = solver_.planes[j];
            }
        }
    }
    if (!keptPlane || kept < eps)
        return false;
    // The shift in x is counted along the frame vectors, so the normal is turned into the frame
    // before the plane is written.
    const DEVORU k(keptPlane->normal | e_[0], keptPlane->normal | e_[1], keptPlane->normal | e_[2]);
    const double p[3] = {solver_.xs[keptPoint], solver_.ys[keptPoint], solver_.zs[keptPoint]};
    writePlane(k, keptPlane->d, p, kept, x, plane);
    return true;
}

// Takes the deepest common point of the placed model and an excluded region, then treats it as a
// point fixed to the model. It relies on placed_ having been filled for this x.
double TiltedModelOracle::regionFromGroups(const double* x, FORBIDDEN_REGION<6>& region)
{
    PLANE* const* chosen = nullptr;
    DEVORU X(0, 0, 0);
    const double best = DeepestExcludedOverlap(solver_, static_cast<int>(placed_.size()), placed_.data(), chosen, X);
    if (!chosen || best < eps)
        return 0;
    const DEVORU D = X - T_;
    const double q[3] = {D | e_[0], D | e_[1], D | e_[2]}, s2 = s_ * s_;
    double p[3];
    // M is s times a rotation, so its inverse is its transpose over s squared. This gives the
    // model point that now lies at X.
    for (int j = 0; j < 3; ++j)
        p[j] = (M_[0][j] * q[0] + M_[1][j] * q[1] + M_[2][j] * q[2]) / s2;
    for (int j = 0; chosen[j]; ++j) {
        const DEVORU k(chosen[j]->normal | e_[0], chosen[j]->normal | e_[1], chosen[j]->normal | e_[2]);
        double plane[7];
        writePlane(k, chosen[j]->d, p, -1, x, plane);
        TiltedAppend(region, plane);
    }
    return best;
}

// Finds the defect point deepest inside the placed model and describes the placements that keep it
// inside, one plane for each model plane.
double TiltedModelOracle::regionFromPoints(const double* x, FORBIDDEN_REGION<6>& region)
{
    if (placed_.empty() || solver_.defectCount <= 0 || !solver_.defects)
        return 0;
    double least = 0;
    int kept = -1;
    for (int i = 0; i < solver_.defectCount; ++i) {
        // The largest plane value decides how deep a point lies: values of -0.3 and -0.1 mean a
        // depth of 0.1. The inner loop stops as soon as the point can no longer beat the deepest
        // one so far.
        double most = -INFINITY;
        for (const PLANE& pl : placed_) {
            most = std::fmax(most, (pl.normal | solver_.defects[i]) + pl.d);
            if (!(most < least))
                break;
        }
        if (most < least) {
            least = most;
            kept = i;
        }
    }
    if (kept < 0 || !(-least > eps))
        return 0;
    // H = -s^2 (m.p + r) = -(M m).q - s^2 r, q = E^T P - t the frame point
    // relative to the shift: its tangent plane, over s, lowered by 5 %.
    const DEVORU& P = solver_.defects[kept];
    const double fq[3] = {(P | e_[0]) - x[0], (P | e_[1]) - x[1], (P | e_[2]) - x[2]};
    const DEVORU kq(fq[0], fq[1], fq[2]);
    for (int j = 0; j < solver_.modelPlaneCount; ++j) {
        const PLANE& m = solver_.modelPlanes[j];
        const double mp[3] = {m.normal.x, m.normal.y, m.normal.z};
        double Mm[3];
        for (int r = 0; r < 3; ++r)
            Mm[r] = M_[r][0] * mp[0] + M_[r][1] * mp[1] + M_[r][2] * mp[2];
        double gv[3];
        gradient(kq, mp, gv);
        double plane[7];
        const double H = -(Mm[0] * fq[0] + Mm[1] * fq[1] + Mm[2] * fq[2]) - s_ * s_ * m.d;
        double dot = 0;
        for (int c = 0; c < 3; ++c) {
            plane[c] = Mm[c] / s_;
            plane[3 + c] = (-gv[c] - 2 * m.d * v_[c]) / s_;
            dot += plane[c] * x[c] + plane[3 + c] * x[3 + c];
        }
        // The constant is chosen so that the plane's value at x is the depth H / s, whatever the
        // coefficients are; the next step leaves 95 % of it.
        plane[6] = H / s_ - dot;
        plane[6] -= 0.05 * H / s_;
        TiltedAppend(region, plane);
    }
    return -least;
}

bool TiltedModelOracle::findRegion(const double* x, FORBIDDEN_REGION<6>& region)
{
    // The defect points are checked also without excluded regions.
    if (solver_.excludedCount <= 0 && solver_.defectCount <= 0)
        return false;
    store(x);
    if (!(s_ > 0) || !std::isfinite(s_))
        return false;
    // Moves the model planes into the world. EM_ over s is a rotation, so unit normals stay unit,
    // and the constant grows with the scale and takes up the shift. This must follow store and
    // precede both region methods.
    for (size_t j = 0; j < placed_.size(); ++j) {
        const PLANE& m = solver_.modelPlanes[j];
        DEVORU N(0, 0, 0);
        for (int r = 0; r < 3; ++r)
            CoordD(N, r) = (EM_[r][0] * m.normal.x + EM_[r][1] * m.normal.y + EM_[r][2] * m.normal.z) / s_;
        placed_[j] = PLANE(N, s_ * m.d - (N | T_));
    }
    FORBIDDEN_REGION<6> groups, points;
    double best = solver_.excludedCount > 0 ? regionFromGroups(x, groups) : 0;
    FORBIDDEN_REGION<6>* list = &groups;
    if (solver_.defectCount > 0) {
        const double b = regionFromPoints(x, points);
        // The defect points replace the excluded regions only when strictly deeper; the two lists
        // are kept apart for the same reason as in the revolution oracle.
        if (b > best) {
            best = b;
            list = &points;
        }
    }
    if (!(best > eps))
        return false;
    region.swap(*list);
    return true;
}

bool TiltedModelOracle::violatedPlane(const DEVORU6& point, HALF_SPACE_ITEM<6>& plane)
{
    double c[7];
    if (!findViolatedPlane(point.v, c))
        return false;
    plane.setCoefficients(c);
    return true;
}

bool TiltedModelOracle::violatedRegion(const DEVORU6& point, FORBIDDEN_REGION<6>& region)
{
    return findRegion(point.v, region);
}

// Returns false and leaves result untouched when the checks fail or the search finds nothing;
// otherwise result holds the shift in frame coordinates and then w.
bool placeTiltedModel(const PLACEMENT_SOLVER& solver, double* result)
{
    if (!placementChecksAll(solver, "placeTiltedModel", true, false, true))
        return false;
    VERTEX_LIST<6> vertices, pool;
    FORBIDDEN_REGION<6> planes;
    REGION_LIST regions;
    TiltedModelOracle oracle(solver);
    TiltScaleEvaluator evaluator;
    initSimplex<6>(vertices, planes, solver.startSize, evaluator);
    // Cuts the starting simplex down to w with a third component of 0 or more before the search
    // begins. This keeps trial points away from the downward direction, where the model matrix
    // changes its form.
    cutAllEdges<6>(HALF_SPACE_ITEM<6>(DEVORU6(0, 0, 0, 0, 0, -1), 0), vertices, pool, solver.tolerance,
                   oracle.minValue, planes, regions, evaluator);
    DEVORU6 point;
    const unsigned budget = solver.budget > 0 ? unsigned(solver.budget) : 0u;
    if (!searchVertices<6>(budget, vertices, planes, regions, solver.tolerance, oracle, evaluator, point))
        return false;
    for (int k = 0; k < 6; ++k)
        result[k] = point.v[k];
    return true;
}
