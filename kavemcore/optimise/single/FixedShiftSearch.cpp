/*
 * Searches for the largest scale at which a faceted model fits the rough when its shift is fixed
 * or may slide across the main axis. Both entry functions go through FixedShiftRun, which builds
 * the oracle, cuts the start cell and passes them to quickCutLoop. For a search point x = (a, b)
 * or (a, b, u, v) the oracle answers with rows of D coefficients and a constant: one violated
 * plane, or all rows of a forbidden region. The passes over side planes share the buffer
 * placedPlanes_, which placeSidePlanes must refill for the current x before it is read.
 */
#include "optimise/single/FixedShiftSearch.h"

#include "optimise/DiamondProblems.h"
#include "optimise/search/DepthSearches.h"
#include "optimise/single/QuickCutLoop.h"
#include "optimise/single/RegionChoice.h"

#include <cmath>
#include <numbers>

namespace {

template <int D>
void FixedShiftAppend(FORBIDDEN_REGION<D>& region, const double* row)
{
    auto* item = new HALF_SPACE_ITEM<D>;
    item->setCoefficients(row);
    region.addLast(item);
}

// The value is the squared scale, so (a, b) = (3, 4) gives 25 for scale 5. The slide adds nothing
// to it, and the oracle's threshold is squared to match.
template <int D>
class FixedShiftValue final : public PointEvaluator<D> {
public:
    double value(const double* point) override { return point[0] * point[0] + point[1] * point[1]; }
};

}  // namespace

// The solver is held by reference and must outlive the oracle. Its plane count must not grow
// meanwhile, because the plane buffer is sized here once. The zones pointer is untyped, so the
// cast holds only if a ZonePlaneList was stored in it.
template <int D>
FixedShiftOracle<D>::FixedShiftOracle(const PLACEMENT_SOLVER& solver, const DEVORU& t0)
    : eps(solver.tolerance), cutEveryPlane(solver.searchKind), threshold(solver.leastSize * solver.leastSize),
      solver_(solver), zones_(static_cast<const ZonePlaneList*>(solver.zones)), t0_(t0), e1_(solver.frame[0]),
      e2_(solver.frame[1]), u_(solver.frame[2]), h_(solver.startSize), octants_(solver)
{
    placedPlanes_.reset(new PLANE[solver.modelPlaneCount > 0 ? solver.modelPlaneCount : 1]);
}

template <int D>
FixedShiftOracle<D>::~FixedShiftOracle() = default;

template <int D>
DEVORU FixedShiftOracle<D>::shiftOf(const double* x) const
{
    if constexpr (D == 4)
        return t0_ + x[2] * e1_ + x[3] * e2_;
    return t0_;
}

template <int D>
DEVORU FixedShiftOracle<D>::place(const double* x, const double* p) const
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    return shiftOf(x) + p[0] * (a * e1_ + b * e2_) + p[1] * (a * e2_ - b * e1_) + p[2] * s * u_;
}

// Inverse of place for the same x. The turned axes have length s, so the in-plane parts are
// divided by s^2 but the axial part by s alone; a = b = 0 has no inverse.
template <int D>
void FixedShiftOracle<D>::toModel(const double* x, const DEVORU& world, double* p) const
{
    const double a = x[0], b = x[1], s2 = a * a + b * b, s = std::sqrt(s2);
    const DEVORU d = world - shiftOf(x);
    const double f1 = d | e1_, f2 = d | e2_;
    p[0] = (a * f1 + b * f2) / s2;
    p[1] = (a * f2 - b * f1) / s2;
    p[2] = (d | u_) / s;
}

// Turns and scales the model's sides so that a placed plane's value is s times the model's own.
// With a = 2, b = 0 and no shift, a side with normal x and constant -1 becomes normal e1 with
// constant -2.
template <int D>
void FixedShiftOracle<D>::placeSidePlanes(const double* x)
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    const DEVORU t = shiftOf(x);
    for (int j = 0; j < solver_.modelPlaneCount; ++j) {
        const PLANE& m = solver_.modelPlanes[j];
        const DEVORU n =
            (m.normal.x * (a * e1_ + b * e2_) + m.normal.y * (a * e2_ - b * e1_)) * (1 / s) + m.normal.z * u_;
        placedPlanes_[j] = PLANE(n, s * m.d - (n | t));
    }
}

// Linearises the plane value in the search variables for a fixed model point. The derivatives a/s
// and b/s of s, multiplied by a and b, add up to s again, so the row evaluated at x is the exact
// plane value and the constant needs no correction. At s = 0 they do not exist and the axial terms
// are dropped.
template <int D>
void FixedShiftOracle<D>::gradientRow(const double* x, const PLANE& plane, const double* p, double* row) const
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    const double A = plane.normal | e1_, B = plane.normal | e2_, C = plane.normal | u_;
    row[0] = A * p[0] + B * p[1] + (s > 0 ? a * C * p[2] / s : 0);
    row[1] = B * p[0] - A * p[1] + (s > 0 ? b * C * p[2] / s : 0);
    if constexpr (D == 4) {
        row[2] = A;
        row[3] = B;
    }
    row[D] = (plane.normal | t0_) + plane.d;
}

template <int D>
void FixedShiftOracle<D>::appendRows(const double* x, const double* p, PLANE* const* planes,
                                     FORBIDDEN_REGION<D>& region) const
{
    for (int j = 0; planes[j]; ++j) {
        double row[D + 1];
        gradientRow(x, *planes[j], p, row);
        FixedShiftAppend<D>(region, row);
    }
}

template <int D>
bool FixedShiftOracle<D>::findViolatedPlane(const double* x, double* plane)
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    if (!std::isfinite(s))
        return false;
    const DEVORU t = shiftOf(x), turned1 = a * e1_ + b * e2_, turned2 = a * e2_ - b * e1_;
    double kept = 0;
    const PLANE* keptPlane = nullptr;
    int keptPoint = -1;
    // The negated test also refuses a NaN violation.
    if (!octants_.worst(solver_, turned1, turned2, s * u_, t, kept, keptPlane, keptPoint) || !(kept >= eps))
        return false;
    const double p[3] = {solver_.xs[keptPoint], solver_.ys[keptPoint], solver_.zs[keptPoint]};
    gradientRow(x, *keptPlane, p, plane);
    return true;
}

template <int D>
double FixedShiftOracle<D>::regionFromGroups(const double* x, FORBIDDEN_REGION<D>& region)
{
    const bool sides = solver_.modelPlaneCount > 0;
    // The points pass; sliding, it runs only for a model without sides.
    if (solver_.pointCount > 0 && (D == 2 || !sides)) {
        double best = 0;
        int keptPoint = -1;
        PLANE* const* chosen = nullptr;
        for (int i = 0; i < solver_.pointCount; ++i) {
            const double p[3] = {solver_.xs[i], solver_.ys[i], solver_.zs[i]};
            const DEVORU placed = place(x, p);
            for (int g = 0; g < solver_.excludedCount; ++g) {
                PLANE* const* entry = solver_.excluded[g];
                // A point is inside an excluded region when all plane values are positive, so the
                // smallest is its depth: 0.4 and 0.1 give 0.1. An entry without planes would keep
                // 1e10 and win, but setPlanes stores only entries of two or more planes.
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
        if (chosen && best >= eps) {
            const double p[3] = {solver_.xs[keptPoint], solver_.ys[keptPoint], solver_.zs[keptPoint]};
            appendRows(x, p, chosen, region);
            DEVORU_D<D> point;
            for (int k = 0; k < D; ++k)
                point.v[k] = x[k];
            // The rows count only if x itself passes as inside them; otherwise they are removed,
            // so that the side pass starts with an empty region.
            if (insideAllPlanes<D>(region, point, eps))
                return best;
            region.deleteAll();
        }
        if (!sides)
            return 0;
    }
    if (!sides)
        return 0;
    placeSidePlanes(x);
    PLANE* const* chosen = nullptr;
    DEVORU overlap(0, 0, 0);
    const double best = DeepestExcludedOverlap(solver_, solver_.modelPlaneCount, placedPlanes_.get(), chosen, overlap);
    if (!chosen || best < eps)
        return best;
    // The deepest overlap point is taken back to model coordinates and held fixed there, so the
    // rows describe, to first order, the placements that carry this model point into the excluded
    // region.
    double p[3];
    toModel(x, overlap, p);
    appendRows(x, p, chosen, region);
    return best;
}

template <int D>
double FixedShiftOracle<D>::regionFromPoints(const double* x, FORBIDDEN_REGION<D>& region)
{
    const double a = x[0], b = x[1], s = std::sqrt(a * a + b * b);
    if (solver_.modelPlaneCount <= 0 || solver_.defectCount <= 0 || !solver_.defects || s == 0)
        return 0;
    const int n = solver_.modelPlaneCount;
    double least = 0;
    int kept = -1;
    for (int i = solver_.defectCount - 1; i >= 0; --i) {
        double p[3];
        toModel(x, solver_.defects[i], p);
        auto side = [&](int j) {
            const PLANE& m = solver_.modelPlanes[j];
            return m.normal.x * p[0] + m.normal.y * p[1] + m.normal.z * p[2] + m.d;
        };
        // Inside the model all side values are negative and the largest belongs to the nearest
        // side. The scan stops at the first value of 0 or more, since the point is then outside
        // whatever the other sides give.
        double value = side(0);
        for (int j = n - 1; j >= 1 && value < 0; --j)
            value = std::fmax(value, side(j));
        if (value < 0 && value < least) {
            least = value;
            kept = i;
        }
    }
    // Model distances grow by s when placed: a value of -0.5 at s = 2 is a depth of 1, which can
    // be compared with eps.
    const double depth = -least * s;
    if (kept < 0 || !(depth > eps))
        return 0;
    const DEVORU d = solver_.defects[kept] - shiftOf(x);
    const double f = d | e1_, e = d | e2_, w = d | u_, s2 = s * s;
    for (int j = n - 1; j >= 0; --j) {
        const PLANE& m = solver_.modelPlanes[j];
        const double m1 = m.normal.x, m2 = m.normal.y, m3 = m.normal.z, r = m.d;
        double row[D + 1];
        // Each row is the linearised negative of the placed side value, positive while the defect
        // is inside. With a = 2, b = 0, normal x, r = -1 and f = 1, row[0] is 1.5 and the constant
        // -2, so at x the row gives 1.5 * 2 - 2 = 1, the depth below that side.
        row[0] = -(m1 * f + m2 * e) / s - m3 * w * a / s2 - 2 * a * r / s;
        row[1] = (-m1 * e + m2 * f) / s - m3 * w * b / s2 - 2 * b * r / s;
        row[D] = s * r;
        if constexpr (D == 4) {
            const double u = x[2], v = x[3];
            row[2] = (a * m1 - b * m2) / s;
            row[3] = (b * m1 + a * m2) / s;
            // f, e and w are measured from the shift at x, so the slide's share at x is taken out
            // of the constant again and the row still gives the depth there.
            row[D] -= (m1 * (a * u + b * v) + m2 * (a * v - b * u)) / s;
        }
        FixedShiftAppend<D>(region, row);
    }
    return depth;
}

template <int D>
double FixedShiftOracle<D>::regionFromZones(const double* x, FORBIDDEN_REGION<D>& region)
{
    // A zone is measured against the placed side planes: a model without
    // them (or of size 0) has no body to overlap.
    if (!zones_ || solver_.modelPlaneCount <= 0 || x[0] * x[0] + x[1] * x[1] == 0)
        return 0;
    placeSidePlanes(x);
    double best = 0;
    for (int i = 0; i < zones_->count(); ++i) {
        PLANE* const* planes = zones_->planes(i);
        if (!planes || !planes[0])
            continue;
        const double start[4] = {h_, h_, h_, h_};
        double deepest[4] = {-1e9, 0, 0, 0};
        pieceDepthInPolytope(solver_.modelPlaneCount, placedPlanes_.get(), planes, start, 1e-5, deepest);
        const DEVORU X(deepest[1], deepest[2], deepest[3]);
        double ball[4] = {-1e9, 0, 0, 0};
        pieceDepthInBall(h_, zones_->value(i), X, planes, 1e-5, ball);
        const double F = ball[0];
        if (!(F > eps && F > best))
            continue;
        best = F;
        // A deeper zone replaces the rows of the one before, so region never mixes two zones.
        region.deleteAll();
        double p[3];
        toModel(x, X, p);
        const DEVORU Y(ball[1], ball[2], ball[3]);
        for (int j = 0; planes[j]; ++j) {
            double row[D + 1];
            gradientRow(x, *planes[j], p, row);
            // The coefficients belong to the model point at X, but the constant is moved by Y - X,
            // so at x the row gives the plane's value at Y.
            row[D] = (planes[j]->normal | (t0_ + Y - X)) + planes[j]->d;
            FixedShiftAppend<D>(region, row);
        }
    }
    return best;
}

template <int D>
bool FixedShiftOracle<D>::findRegion(const double* x, FORBIDDEN_REGION<D>& region)
{
    return ChooseDeepestRegion<D>(
        eps, solver_.excludedCount > 0, solver_.defectCount > 0, static_cast<bool>(zones_),
        [&](FORBIDDEN_REGION<D>& r) { return regionFromGroups(x, r); },
        [&](FORBIDDEN_REGION<D>& r) { return regionFromPoints(x, r); },
        [&](FORBIDDEN_REGION<D>& r) { return regionFromZones(x, r); }, region);
}

template class FixedShiftOracle<2>;
template class FixedShiftOracle<4>;

namespace {

// The first cell: the simplex of size scale h moved by -h in every
// coordinate, cut to the model's symmetry sector in (a, b).
template <int D>
void FixedShiftStart(CellSearch<D>& search, const PLACEMENT_SOLVER& solver, double scale,
                     PointEvaluator<D>& evaluator)
{
    const double h = solver.startSize;
    // The scale passed in is 2 D: from (-h, -h) to the far corner (h, h) the offsets add up to 4
    // h, and with four coordinates to 8 h.
    search.start(scale * h);
    double shift[D];
    for (double& c : shift)
        c = h;
    search.translateAll(shift, evaluator);
    if (solver.symmetry < 2)
        return;
    double half[D + 1] = {};
    half[1] = -1;
    search.cutAll(half, evaluator);
    if (solver.symmetry < 3)
        return;
    // Together with the cut b >= 0 this leaves the polar angles from 0 to 2 pi / symmetry. For
    // symmetry 4 the row is -a up to rounding, leaving the quarter a >= 0, b >= 0. For symmetry 2
    // the first cut is already the whole sector.
    const double angle = 2 * std::numbers::pi / solver.symmetry;
    double wedge[D + 1] = {};
    wedge[0] = -std::sin(angle);
    wedge[1] = std::cos(angle);
    search.cutAll(wedge, evaluator);
}

template <int D>
bool FixedShiftRun(const PLACEMENT_SOLVER& solver, DEVORU& shift, double& a, double& b)
{
    FixedShiftOracle<D> oracle(solver, shift);
    FixedShiftValue<D> evaluator;
    REGION_LIST kept;  // the regions added to the cells, until the search ends
    // Declared after kept and so destroyed before it: the cells go first, then the regions added
    // to them.
    CellSearch<D> search(solver.tolerance, 100);
    FixedShiftStart<D>(search, solver, D == 2 ? 4.0 : 8.0, evaluator);
    DEVORU_D<D> p;
    if (!quickCutLoop<D>(search, oracle, evaluator, solver.tolerance, 1000, kept, p))
        return false;
    a = p.v[0];
    b = p.v[1];
    if constexpr (D == 4)
        shift = shift + p.v[2] * solver.frame[0] + p.v[3] * solver.frame[1];
    return true;
}

}  // namespace

bool placeTurnOnly(const PLACEMENT_SOLVER& solver, DEVORU& shift, double& a, double& b)
{
    return FixedShiftRun<2>(solver, shift, a, b);
}

bool placeTurnAndSlide(const PLACEMENT_SOLVER& solver, DEVORU& shift, double& a, double& b)
{
    return FixedShiftRun<4>(solver, shift, a, b);
}
