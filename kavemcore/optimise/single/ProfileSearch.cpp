/*
 * Searches for the best placement of a body made by turning a profile of (radius, height) points
 * about the fixed axis u_. The five variables are the shift x[0] to x[2], the scale s = x[3] and p
 * = x[4] = s * lambda, where lambda varies the profile. Using p instead of lambda keeps the
 * support values linear. ProfileOracle supplies violated planes or regions to searchVertices, and
 * ProfilePriceEvaluator values the vertices. The region helpers share the profile arrays, the
 * lines and lastDepth, so findRegion must set the profile for the current lambda before calling
 * them.
 */
#include "optimise/single/ProfileSearch.h"

#include "optimise/DiamondProblems.h"
#include "optimise/search/DepthSearches.h"
#include "optimise/single/RevolutionSearch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace {

// One plane over the five variables: n times the shift, plus sc * s, plus pc * p, plus the
// constant. Within a region, a positive value of every plane means a forbidden placement.
void ProfileAppend(FORBIDDEN_REGION<5>& region, const DEVORU& n, double sc, double pc, double constant)
{
    region.addLast(new HALF_SPACE_ITEM<5>(DEVORU_N<5>(n.x, n.y, n.z, sc, pc), constant));
}

void ProfileStart(VERTEX_LIST<5>& vertices, FORBIDDEN_REGION<5>& planes, REGION_LIST& regions, double h,
                  VertexEvaluator<5>& evaluator)
{
    initSimplex<5>(vertices, planes, h, evaluator);
    VERTEX_LIST<5> pool;
    // The two cuts bound the start simplex to 0 <= p <= s, which is lambda in [0, 1]: the first
    // removes p < 0, the second p > s.
    cutAllEdges<5>(HALF_SPACE_ITEM<5>(DEVORU_N<5>(0, 0, 0, 0, -1), 0), vertices, pool, 1e-5, 0, planes, regions,
                   evaluator);
    cutAllEdges<5>(HALF_SPACE_ITEM<5>(DEVORU_N<5>(0, 0, 0, -1, 1), 0), vertices, pool, 1e-5, 0, planes, regions,
                   evaluator);
}

template <class L>
void ProfileCopyPlanes(const L& from, L& to)
{
    // Makes a new item for each plane, in the same order, so the two lists share no nodes.
    for (const LIST_ITEM* q = from.fPtr; q; q = q->nextPtr) {
        const auto* h = static_cast<const HALF_SPACE_ITEM<5>*>(q);
        to.addLast(new HALF_SPACE_ITEM<5>(h->normal, h->offset));
    }
}

// Works directly on the caller's lists, so their state after the search is the caller's to count
// or keep. The placement is written only after a search that succeeded with finite coordinates.
bool ProfileSearchOn(const PLACEMENT_SOLVER& solver, VERTEX_LIST<5>& vertices, FORBIDDEN_REGION<5>& planes,
                     REGION_LIST& regions, PLACEMENT& out)
{
    ProfileOracle oracle(solver);
    ProfilePriceEvaluator evaluator(solver);
    DEVORU_D<5> point;
    const unsigned budget = solver.budget > 0 ? unsigned(solver.budget) : 0u;
    if (!searchVertices<5>(budget, vertices, planes, regions, solver.tolerance, oracle, evaluator, point))
        return false;
    for (double c : point.v)
        if (!std::isfinite(c))
            return false;
    const double s = point.v[3];
    out.a = s;
    out.b = 0;
    out.shift = DEVORU(point.v[0], point.v[1], point.v[2]);
    // Turns p back into lambda: s = 2 and p = 0.5 give 0.25. A scale of 0 has no ratio, so t is 0.
    out.t = s > 0 ? point.v[4] / s : 0.0;
    return true;
}

}  // namespace

// Copies the search settings and sizes the profile arrays. When there are defect points, it also
// prepares the tangent planes of the revolved base profile once, since these do not change with
// the trial point.
ProfileOracle::ProfileOracle(const PLACEMENT_SOLVER& solver)
    : eps(solver.tolerance), solver_(solver), zones_(static_cast<const ZonePlaneList*>(solver.zones)),
      h_(solver.startSize), u_(solver.frame[2])
{
    useAllPlanes = solver.searchKind;
    minValue = solver.leastSize;
    // Both shape rows are read, the base in row 0 and its change in row 1, so fewer than two
    // shapes leave the profile empty and the oracle finds nothing.
    const int k = solver.shapeCount >= 2 ? solver.pointCount : 0;
    r_.assign(k > 0 ? k : 0, 0.0);
    z_.assign(k > 0 ? k : 0, 0.0);
    // k points have k - 1 edges between them; the limit keeps j + 1 within the arrays.
    edgeCount_ = std::min(solver.modelPlaneCount, k > 0 ? k - 1 : 0);
    if (edgeCount_ > 0 && solver.defectCount > 0 && solver.defects) {
        // The tangent planes below read r_ and z_, which must hold the base profile, lambda = 0.
        setProfile(0);
        SPIN spin;
        spin.setAxes(solver.frame[0], solver.frame[1], solver.frame[2]);
        DEVORU rows[3];
        spin.getAxes(rows[0], rows[1], rows[2]);
        const auto world = [&](const DEVORU& l) { return DEVORU(rows[0] | l, rows[1] | l, rows[2] | l); };
        const auto add = [&](int j, double theta) {
            const double dr = r_[j + 1] - r_[j], dz = z_[j + 1] - z_[j], l = std::sqrt(dr * dr + dz * dz);
            if (!(l > 0))
                return;
            // The edge's line is a * r + b * z + c = 0 with a unit normal. From (1, 0) to (1, 1)
            // it gives a = 1, b = 0, c = -1, that is r - 1, negative towards the axis.
            const double a = dz / l, b = -dr / l, c = (dr * z_[j] - dz * r_[j]) / l;
            const DEVORU n = world(DEVORU(std::cos(theta) * a, std::sin(theta) * a, b));
            // How fast the edge's support grows with lambda, with the base normal held fixed.
            // Stored after -c, it becomes the coefficient of p as -c becomes that of s.
            const double slope = a * solver.shapeXs[1][j] + b * solver.shapeYs[1][j];
            revolved_.insert(revolved_.end(), {n.x, n.y, n.z, -c, slope});
        };
        // Edge 0 gives a single plane, while each later edge gives sixteen, spaced pi / 8 round
        // the axis. Four edges of nonzero length make 1 + 3 * 16 = 49 planes.
        add(0, 0);
        for (int k8 = 15; k8 >= 0; --k8)
            for (int j = edgeCount_ - 1; j >= 1; --j)
                add(j, k8 * std::numbers::pi / 8);
    }
}

// Rebuilds the profile and its edge lines for one lambda. Everything that reads lines_ afterwards
// sees this lambda, so it must run again whenever p / s changes.
void ProfileOracle::setProfile(double lambda)
{
    for (size_t i = 0; i < r_.size(); ++i) {
        r_[i] = solver_.shapeXs[0][i] + lambda * solver_.shapeXs[1][i];
        z_[i] = solver_.shapeYs[0][i] + lambda * solver_.shapeYs[1][i];
    }
    lines_.clear();
    lineEdges_.clear();
    for (int j = 0; j < edgeCount_; ++j) {
        const double dr = r_[j + 1] - r_[j], dz = z_[j + 1] - z_[j], l = std::sqrt(dr * dr + dz * dz);
        if (!(l > 0))  // a repeated profile point has no line
            continue;
        lines_.insert(lines_.end(), {dz / l, -dr / l, (dr * z_[j] - dz * r_[j]) / l});
        lineEdges_.push_back(j);
    }
}

// The plane's value for the circle that profile point i sweeps, sigma going with the radius and c
// with the height. With sigma 0, c 1, no shift, d = -3, s = 2, p = 1 and heights 1 and 0.5, it is
// 2 + 0.5 - 3 = -0.5, so the circle is clear.
double ProfileOracle::support(const PLANE& plane, int i, const double* x) const
{
    double sigma, c;
    roundPlaneCircle(plane.normal, u_, sigma, c);
    const double s = x[3], p = x[4];
    return (plane.normal | DEVORU(x[0], x[1], x[2])) + plane.d +
           sigma * (s * solver_.shapeXs[0][i] + p * solver_.shapeXs[1][i]) +
           c * (s * solver_.shapeYs[0][i] + p * solver_.shapeYs[1][i]);
}

// Tries every plane against every profile point and keeps the largest support value. The output
// coefficients are written only when that value exceeds eps, while lastDepth is set in either case
// once there is a profile.
bool ProfileOracle::findViolatedPlane(const double* x, double* plane)
{
    if (r_.empty())
        return false;
    double kept = 0;
    int keptPlane = -1, keptPoint = -1;
    for (int j = 0; j < solver_.planeCount; ++j)
        for (int i = 0; i < static_cast<int>(r_.size()); ++i) {
            const double value = support(*solver_.planes[j], i, x);
            if (value > kept) {
                kept = value;
                keptPlane = j;
                keptPoint = i;
            }
        }
    lastDepth = kept;
    if (keptPlane < 0 || !(kept > eps))
        return false;
    const PLANE& pl = *solver_.planes[keptPlane];
    double sigma, c;
    roundPlaneCircle(pl.normal, u_, sigma, c);
    plane[0] = pl.normal.x;
    plane[1] = pl.normal.y;
    plane[2] = pl.normal.z;
    // Same terms as in support, regrouped by s and p, so the plane reproduces the support value at
    // any trial point and not just at this one.
    plane[3] = sigma * solver_.shapeXs[0][keptPoint] + c * solver_.shapeYs[0][keptPoint];
    plane[4] = sigma * solver_.shapeXs[1][keptPoint] + c * solver_.shapeYs[1][keptPoint];
    plane[5] = pl.d;
    return true;
}

// Expresses a world point in the model's units as height zeta along the axis, distance rho from it
// and unit direction v across it. The scale must be positive. On the axis rho is 0 and v stays the
// zero vector.
void ProfileOracle::halfPlane(const double* x, const DEVORU& world, double& rho, double& zeta, DEVORU& v) const
{
    const DEVORU q = (world - DEVORU(x[0], x[1], x[2])) * (1 / x[3]);
    zeta = q | u_;
    v = q - zeta * u_;
    rho = std::sqrt(v | v);
    if (rho > 0)
        v = v * (1 / rho);
}

void ProfileOracle::edgePoint(int j, double rho, double zeta, const DEVORU& v, DEVORU& B, DEVORU& S) const
{
    const double dr = r_[j] - r_[j + 1], dz = z_[j] - z_[j + 1];
    // The foot of (rho, zeta) on the edge's line, as a fraction from point j + 1 to point j. With
    // point j at (2, 4), point j + 1 at (2, 0) and (1, 1) given, mu is 0.25 and the foot is (2,
    // 1). The edge must have length, which holds for edges taken from lineEdges_.
    const double mu = (dr * (rho - r_[j + 1]) + dz * (zeta - z_[j + 1])) / (dr * dr + dz * dz);
    const double* R0 = solver_.shapeXs[0];
    const double* R1 = solver_.shapeXs[1];
    const double* Z0 = solver_.shapeYs[0];
    const double* Z1 = solver_.shapeYs[1];
    // The same fraction applied to the base profile and to its change, so s * B + p * S follows
    // this edge point as the profile varies.
    B = (1 - mu) * (R0[j + 1] * v + Z0[j + 1] * u_) + mu * (R0[j] * v + Z0[j] * u_);
    S = (1 - mu) * (R1[j + 1] * v + Z1[j + 1] * u_) + mu * (R1[j] * v + Z1[j] * u_);
}

// Finds the defect point deepest inside the body and forbids the placements that keep it inside
// the prepared tangent planes. Returns the depth, or 0 with the region untouched when no point is
// deeper than eps.
double ProfileOracle::regionFromPoints(const double* x, FORBIDDEN_REGION<5>& region)
{
    const double s = x[3];
    if (!(s > 0) || lines_.empty() || revolved_.empty())
        return 0;
    const DEVORU t(x[0], x[1], x[2]);
    double kept = 0;
    int keptPoint = -1;
    for (int i = solver_.defectCount - 1; i >= 0; --i) {
        const DEVORU w = solver_.defects[i] - t;
        const double along = w | u_;
        const DEVORU radial = w - along * u_;
        const double alpha = along / s, rho = std::sqrt(radial | radial) / s;
        double side = -INFINITY;
        // The largest line value tells how near the point is to leaving the profile; below 0 it is
        // inside all lines. The defect with the lowest such value is the deepest.
        for (size_t j = 0; j < lines_.size() / 3; ++j)
            side = std::fmax(side, lines_[3 * j] * rho + lines_[3 * j + 1] * alpha + lines_[3 * j + 2]);
        if (side < kept) {
            kept = side;
            keptPoint = i;
        }
    }
    // Line values are in model units, so the scale brings the depth back to world units: -0.3 at s
    // = 2 is a depth of 0.6.
    const double depth = -s * kept;
    if (keptPoint < 0 || !(depth > eps))
        return 0;
    const DEVORU& P = solver_.defects[keptPoint];
    for (int k = static_cast<int>(revolved_.size() / 5) - 1; k >= 0; --k) {
        const DEVORU n(revolved_[5 * k], revolved_[5 * k + 1], revolved_[5 * k + 2]);
        // Each plane is the scaled support of the body less the point's position along n, positive
        // while the point is on the inner side.
        ProfileAppend(region, n, revolved_[5 * k + 3], revolved_[5 * k + 4], -(n | P));
    }
    return depth;
}

// Each excluded entry is a null-terminated list of planes bounding a convex piece. The piece with
// the deepest overlap beyond lastDepth replaces whatever region was there before; if there is
// none, both region and lastDepth stay as they were.
void ProfileOracle::regionFromGroups(const double* x, FORBIDDEN_REGION<5>& region)
{
    const double start[4] = {h_, h_, h_, h_};
    const double sizeBase[4] = {x[3], x[0], x[1], x[2]};
    const int lineCount = static_cast<int>(lines_.size() / 3);
    double keptDepth = lastDepth;
    PLANE* const* chosen = nullptr;
    DEVORU P(0, 0, 0);
    for (int g = 0; g < solver_.excludedCount; ++g) {
        PLANE* const* entry = solver_.excluded[g];
        bool skip = false;
        for (int j = 0; entry[j] && !skip; ++j) {
            double most = 0;
            for (int i = 0; i < static_cast<int>(r_.size()); ++i)
                most = std::fmax(most, support(*entry[j], i, x));
            // If the whole profile stays below eps on one plane of the piece, that plane separates
            // the two and the costlier depth computation is not needed.
            skip = most < eps;
        }
        if (skip)
            continue;
        double result[4] = {lastDepth, 0, 0, 0};
        pieceDepthInRevolved(start, sizeBase, u_, lineCount, lines_.data(), entry, 1e-5, result);
        if (result[0] > keptDepth) {
            keptDepth = result[0];
            chosen = entry;
            P = DEVORU(result[1], result[2], result[3]);
        }
    }
    if (!chosen)
        return;
    lastDepth = keptDepth;
    region.deleteAll();
    double rho, zeta;
    DEVORU v;
    // The overlap point is taken to the profile's half-plane, where the nearest edge line is
    // looked for. A point on that edge follows the profile as lambda changes, which gives the
    // region a real p term.
    halfPlane(x, P, rho, zeta, v);
    int edge = -1;
    double least = 1e40;
    for (int k = 0; k < lineCount; ++k) {
        const double value = std::fabs(lines_[3 * k] * rho + lines_[3 * k + 1] * zeta + lines_[3 * k + 2]);
        if (value < least) {
            least = value;
            edge = lineEdges_[k];
        }
    }
    if (edge >= 0) {
        DEVORU B, S;
        edgePoint(edge, rho, zeta, v, B, S);
        for (int j = 0; chosen[j]; ++j)
            ProfileAppend(region, chosen[j]->normal, chosen[j]->normal | B, chosen[j]->normal | S, chosen[j]->d);
        // The foot on the edge is not the overlap point, so the planes may fail to contain the
        // current placement; a region that misses it would cut nothing here.
        if (insideAllPlanes<5>(region, DEVORU_N<5>(x[0], x[1], x[2], x[3], x[4]), eps))
            return;
    }
    // The overlap point lies inside the profile, away from the edge found:
    // the edge point may be clear of the region, so the region is cut at
    // the overlap point itself, fixed in the model's units.
    region.deleteAll();
    // With this q every plane equals its value at P for the current placement, so the region
    // contains the placement to the depth of P.
    const DEVORU q = (P - DEVORU(x[0], x[1], x[2])) * (1 / x[3]);
    for (int j = 0; chosen[j]; ++j)
        ProfileAppend(region, chosen[j]->normal, chosen[j]->normal | q, 0, chosen[j]->d);
}

// Used when the profile has no edge lines. Each profile point is rated by its smallest support
// over a piece's planes, and the pair with the largest rating gives the region, one plane per
// piece plane.
void ProfileOracle::regionFromGroupsPointsOnly(const double* x, FORBIDDEN_REGION<5>& region)
{
    double best = lastDepth;
    int keptPoint = -1;
    PLANE* const* chosen = nullptr;
    for (int i = 0; i < static_cast<int>(r_.size()); ++i)
        for (int g = 0; g < solver_.excludedCount; ++g) {
            PLANE* const* entry = solver_.excluded[g];
            double least = 1e40;
            for (int j = 0; entry[j]; ++j)
                least = std::fmin(least, support(*entry[j], i, x));
            if (least > best) {
                best = least;
                keptPoint = i;
                chosen = entry;
            }
        }
    if (!chosen)
        return;
    lastDepth = best;
    region.deleteAll();
    for (int j = 0; chosen[j]; ++j) {
        double sigma, c;
        roundPlaneCircle(chosen[j]->normal, u_, sigma, c);
        ProfileAppend(region, chosen[j]->normal, sigma * solver_.shapeXs[0][keptPoint] + c * solver_.shapeYs[0][keptPoint],
                      sigma * solver_.shapeXs[1][keptPoint] + c * solver_.shapeYs[1][keptPoint], chosen[j]->d);
    }
}

// Finds the overlap of the body with each zone, then refines it by pieceDepthInBall around the
// overlap point, using the zone's value. Zones are compared by the refined depth. Region and
// lastDepth change only once a usable exit edge is known.
void ProfileOracle::regionFromZones(const double* x, FORBIDDEN_REGION<5>& region)
{
    const double start[4] = {h_, h_, h_, h_};
    const double sizeBase[4] = {x[3], x[0], x[1], x[2]};
    const int lineCount = static_cast<int>(lines_.size() / 3);
    double keptDepth = lastDepth;
    int kept = -1;
    DEVORU P(0, 0, 0), refinedPoint(0, 0, 0);
    for (int i = 0; i < zones_->count(); ++i) {
        PLANE* const* planes = zones_->planes(i);
        if (!planes || !planes[0])
            continue;
        double result[4] = {-1e9, 0, 0, 0};
        pieceDepthInRevolved(start, sizeBase, u_, lineCount, lines_.data(), planes, 1e-5, result);
        // The depth still at its starting mark means that no overlap was computed for this zone.
        if (result[0] == -1e9)
            continue;
        double refined[4] = {-1e9, 0, 0, 0};
        if (!pieceDepthInBall(h_, zones_->value(i), DEVORU(result[1], result[2], result[3]), planes, 1e-5, refined))
            continue;
        if (refined[0] > keptDepth) {
            keptDepth = refined[0];
            kept = i;
            P = DEVORU(result[1], result[2], result[3]);
            refinedPoint = DEVORU(refined[1], refined[2], refined[3]);
        }
    }
    if (kept < 0)
        return;
    double rho, zeta;
    DEVORU v;
    halfPlane(x, P, rho, zeta, v);
    // The edge where the ray from the model's origin through (rho, zeta)
    // leaves the profile; edges whose line passes through the origin are
    // no exit.
    int edge = -1;
    double least = 1e40;
    for (int k = 0; k < lineCount; ++k) {
        const double c = lines_[3 * k + 2];
        if (std::fabs(c) < 1e-12)
            continue;
        // Along the ray, the line is met at kappa = -1 / value. The line r = 2 has a = 1, c = -2,
        // so rho = 1 gives -0.5 and kappa 2; r = 4 gives -0.25 and kappa 4. The least value is
        // therefore the first exit.
        const double value = (lines_[3 * k] * rho + lines_[3 * k + 1] * zeta) / c;
        if (value < least) {
            least = value;
            edge = lineEdges_[k];
        }
    }
    const double kappa = -1 / least;
    // An overlap point at the model's origin has no ray: the values are 0 and kappa is infinite,
    // so the region is left alone.
    if (edge < 0 || !(kappa > 0) || !std::isfinite(kappa))
        return;
    lastDepth = keptDepth;
    region.deleteAll();
    DEVORU B, S;
    edgePoint(edge, kappa * rho, kappa * zeta, v, B, S);
    // The exit point lies kappa times as far out as P. Dividing by kappa returns to P itself, now
    // tied to the edge and moving in proportion as the profile changes.
    B = B * (1 / kappa);
    S = S * (1 / kappa);
    PLANE* const* planes = zones_->planes(kept);
    // Moving each plane by this shift makes its value at the current placement that of the refined
    // point, although B and S describe P.
    const DEVORU shift = refinedPoint - P;
    for (int j = 0; planes[j]; ++j)
        ProfileAppend(region, planes[j]->normal, planes[j]->normal | B, planes[j]->normal | S,
                      planes[j]->d + (planes[j]->normal | shift));
}

// Zones, groups and defect points are tried in turn, each replacing the region only when it is
// deeper than lastDepth, so the order of calls matters and the deepest cut survives. The scale
// must be positive because lambda and the model units divide by it.
bool ProfileOracle::findRegion(const double* x, FORBIDDEN_REGION<5>& region)
{
    lastDepth = 0;
    if (!(x[3] > 0) || r_.empty())
        return false;
    setProfile(x[4] / x[3]);
    if (!lines_.empty()) {
        if (zones_)
            regionFromZones(x, region);
        if (solver_.excludedCount > 0)
            regionFromGroups(x, region);
        if (solver_.defectCount > 0) {
            // Collected in a list of its own, so that a shallower defect cut does not disturb the
            // region already found.
            FORBIDDEN_REGION<5> points;
            const double depth = regionFromPoints(x, points);
            if (depth > lastDepth) {
                lastDepth = depth;
                region.deleteAll();
                region.swap(points);
            }
        }
    } else if (solver_.excludedCount > 0) {
        regionFromGroupsPointsOnly(x, region);
    }
    return lastDepth > eps;
}

bool ProfileOracle::violatedPlane(const DEVORU_D<5>& point, HALF_SPACE_ITEM<5>& plane)
{
    double c[6];
    if (!findViolatedPlane(point.v, c))
        return false;
    plane.setCoefficients(c);
    return true;
}

bool ProfileOracle::violatedRegion(const DEVORU_D<5>& point, FORBIDDEN_REGION<5>& region)
{
    return findRegion(point.v, region);
}

// The value of a placement, or the scale itself when no value function is given. Lambda is clamped
// to [0, 1], so s = 2 and p = 3 are valued at lambda 1 instead of 1.5.
double profilePointValue(PLACEMENT_VALUE value, PARAMETRIC_DIAMOND* diamond, double s, double p)
{
    if (!(s > 0))
        return 0;
    double lambda = p / s;
    // Written as a negated comparison so that a NaN also becomes 0.
    if (!(lambda >= 0))
        lambda = 0;
    else if (lambda > 1)
        lambda = 1;
    return value ? value(&lambda, s, diamond) : s;
}

void ProfilePriceEvaluator::evaluate(CONE_VERTEX<5>& vertex)
{
    vertex.value = profilePointValue(value_, diamond_, vertex.apex.v[3], vertex.apex.v[4]);
}

ProfileSearchCache::ProfileSearchCache(double h, VertexEvaluator<5>& evaluator)
{
    ProfileStart(vertices, planes, regions, h, evaluator);
}

// Copies vertices, planes and regions item by item, so a search on the clone leaves this cache
// unchanged. Running out of memory gives null, and the unique_ptr releases the partial copy.
SCAN_STATE* ProfileSearchCache::clone() const
{
    try {
        std::unique_ptr<ProfileSearchCache> copy(new ProfileSearchCache);
        for (const LIST_ITEM* q = vertices.fPtr; q; q = q->nextPtr) {
            const auto* v = static_cast<const CONE_VERTEX<5>*>(q);
            auto* made = new CONE_VERTEX<5>;
            made->value = v->value;
            made->apex = v->apex;
            for (int k = 0; k < 5; ++k)
                made->edges[k] = v->edges[k];
            copy->vertices.addLast(made);
        }
        ProfileCopyPlanes(planes, copy->planes);
        for (const LIST_ITEM* r = regions.fPtr; r; r = r->nextPtr) {
            auto* region = new FORBIDDEN_REGION<5>;
            // Added before it is filled, so the copy already holds the region if a later
            // allocation throws.
            copy->regions.addLast(region);
            ProfileCopyPlanes(*static_cast<const FORBIDDEN_REGION<5>*>(r), *region);
        }
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Searches from fresh lists and returns the number of vertices left. The result is at least 1 on
// success, since 0 stands for failure.
int placeProfile(const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    if (solver.shapeCount < 2 || solver.pointCount <= 0)
        return 0;
    ProfilePriceEvaluator evaluator(solver);
    ProfileSearchCache lists(solver.startSize, evaluator);
    if (!ProfileSearchOn(solver, lists.vertices, lists.planes, lists.regions, out))
        return 0;
    return lists.vertices.listSize > 0 ? static_cast<int>(lists.vertices.listSize) : 1;
}

// Keeps the search lists in the context, so a later call goes on from the vertices and regions
// already there. The start size is used only when the lists are built; a later call with another
// one still uses the existing lists.
bool placeProfileCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out)
{
    if (solver.shapeCount < 2 || solver.pointCount <= 0)
        return false;
    auto* cache =
        context.kind == PROFILE_CACHE_KIND ? dynamic_cast<ProfileSearchCache*>(context.state.get()) : nullptr;
    // State of another kind is dropped and the kind cleared before the new cache is made, so a
    // failed allocation leaves an empty context and not a kind without its state.
    if (!cache) {
        context.state.reset();
        context.kind = 0;
        ProfilePriceEvaluator evaluator(solver);
        cache = new (std::nothrow) ProfileSearchCache(solver.startSize, evaluator);
        if (!cache)
            return false;
        context.state.reset(cache);
        context.kind = PROFILE_CACHE_KIND;
    }
    return ProfileSearchOn(solver, cache->vertices, cache->planes, cache->regions, out);
}
