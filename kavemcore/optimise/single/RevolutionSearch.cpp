/*
 * Places a round model of one profile at the largest size s by a linear search over (x, y, z, s).
 * The search asks RevolutionOracle for a violated rough plane or a forbidden region at its current
 * point and goes on until it has an answer, which is written out if it is finite. The oracle works
 * out its circle pairs, profile lines and turned normals once, in its constructor, so the solver's
 * planes, frame and model planes must not change while it is in use. ExtraSideCheck applies the
 * same plane test to the extra sides.
 */
#include "optimise/single/RevolutionSearch.h"

#include "optimise/DiamondProblems.h"
#include "optimise/search/DepthSearches.h"
#include "optimise/search/PlanarDepths.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace {

void RevolutionAppend(FORBIDDEN_REGION<4>& region, const DEVORU& n, double sCoefficient, double constant)
{
    region.addLast(new HALF_SPACE_ITEM<4>(DEVORU_N<4>(n.x, n.y, n.z, sCoefficient), constant));
}

// The value of a plane over the placed circle of profile point i.
double RevolutionSupport(const PLACEMENT_SOLVER& solver, const PLANE& plane, double sigma, double c, int i,
                         double s, const DEVORU& t)
{
    // This is the plane's largest value on the circle when sigma is the length of the normal
    // across the axis and c its part along it. For sigma 0.6, c 0.8, radius 2, height 1, s = 3, t
    // = 0 and d = -5 it is -5 + 3 * (1.2 + 0.8) = 1, so the circle sticks out by 1.
    return (plane.normal | t) + plane.d + s * (sigma * solver.xs[i] + c * solver.ys[i]);
}

// The worst of the planes (sigma, c pairs beside them) over the profile
// points, last indices first: its plane of (x, y, z, s) when at least eps.
bool RevolutionWorstPlane(const PLACEMENT_SOLVER& solver, int count, const PLANE* const* planes,
                          const PLANE* array, const std::vector<double>& circles, const double* x, double eps,
                          double* out)
{
    const DEVORU t(x[0], x[1], x[2]);
    double kept = 0;
    int keptPlane = -1, keptPoint = -1;
    for (int j = count - 1; j >= 0; --j) {
        const PLANE& plane = planes ? *planes[j] : array[j];
        for (int i = solver.pointCount - 1; i >= 0; --i) {
            const double value = RevolutionSupport(solver, plane, circles[2 * j], circles[2 * j + 1], i, x[3], t);
            // Starting from 0, circles inside or on a plane are not kept. The strict test leaves a
            // tie with the pair met first, the one with the higher indices.
            if (value > kept) {
                kept = value;
                keptPlane = j;
                keptPoint = i;
            }
        }
    }
    if (keptPlane < 0 || !(kept >= eps))
        return false;
    const PLANE& plane = planes ? *planes[keptPlane] : array[keptPlane];
    out[0] = plane.normal.x;
    out[1] = plane.normal.y;
    out[2] = plane.normal.z;
    // With this s coefficient the plane's value at x is the kept value again, and it stays linear
    // in (x, y, z, s), so it can serve as a cut.
    out[3] = circles[2 * keptPlane] * solver.xs[keptPoint] + circles[2 * keptPlane + 1] * solver.ys[keptPoint];
    out[4] = plane.d;
    return true;
}

bool RevolutionFinite(const DEVORU_D<4>& p)
{
    for (double c : p.v)
        if (!std::isfinite(c))
            return false;
    return true;
}

// The start is a single cone with its tip at (h, h, h, h) and edges running down each axis, so it
// holds the points with no coordinate above h. The value must equal the tip's s, which is what the
// search maximises.
void RevolutionStartVertex(VERTEX_LIST<4>& vertices, double h)
{
    auto* v = new CONE_VERTEX<4>;
    v->apex = DEVORU_N<4>(h, h, h, h);
    for (int k = 0; k < 4; ++k) {
        v->edges[k] = DEVORU_N<4>(0.0);
        v->edges[k].v[k] = -1;
    }
    v->value = h;
    vertices.addLast(v);
}

bool RevolutionSearchFrom(const PLACEMENT_SOLVER& solver, VERTEX_LIST<4>& vertices, PLACEMENT& out)
{
    RevolutionOracle oracle(solver);
    DEVORU_D<4> point;
    // A negative budget becomes 0 first, since the conversion to unsigned would turn -1 into the
    // largest count.
    const unsigned budget = solver.budget > 0 ? unsigned(solver.budget) : 0u;
    if (!searchLinear<4>(budget, vertices, oracle, solver.tolerance, DEVORU_N<4>(0, 0, 0, 1), point) ||
        !RevolutionFinite(point))
        return false;
    out.a = point.v[3];
    out.b = 0;
    out.shift = DEVORU(point.v[0], point.v[1], point.v[2]);
    return true;
}

}  // namespace

RevolutionOracle::RevolutionOracle(const PLACEMENT_SOLVER& solver)
    : eps(solver.tolerance), solver_(solver), zones_(static_cast<const ZonePlaneList*>(solver.zones)),
      h_(solver.startSize), u_(solver.frame[2])
{
    useAllPlanes = solver.searchKind;
    minValue = solver.leastSize;
    const int lineCount = solver.modelPlanes ? solver.modelPlaneCount : 0;
    for (int j = 0; j < lineCount; ++j) {
        const PLANE& m = solver.modelPlanes[j];
        // A line works in the half-plane of distance from the axis and height along it, with a
        // value below 0 inside the model. The normal's y is not read.
        lines_.insert(lines_.end(), {m.normal.x, m.normal.z, m.d});
    }
    SPIN spin;
    spin.setAxes(solver.frame[0], solver.frame[1], solver.frame[2]);
    DEVORU rows[3];
    spin.getAxes(rows[0], rows[1], rows[2]);
    const auto world = [&](const DEVORU& local) { return DEVORU(rows[0] | local, rows[1] | local, rows[2] | local); };
    // Turned normals serve defects and zones alone. Without either, revolved_ stays empty and both
    // region makers answer 0.
    const bool forbidden = (solver.defectCount > 0 && solver.defects) || (zones_ && zones_->count() > 0);
    if (forbidden && lineCount > 0) {
        const PLANE& m0 = solver.modelPlanes[0];
        const DEVORU n0 = world(m0.normal);
        revolved_.insert(revolved_.end(), {n0.x, n0.y, n0.z, -m0.d});
        for (int k = 15; k >= 0; --k) {
            // The angles are 22.5 degrees apart, so sixteen flats stand for the round side. Three
            // lines give 1 + 16 * 2 = 33 planes.
            const double theta = k * std::numbers::pi / 8;
            for (int j = lineCount - 1; j >= 1; --j) {
                const double m1 = lines_[3 * j], m3 = lines_[3 * j + 1], r = lines_[3 * j + 2];
                const DEVORU n = world(DEVORU(std::cos(theta) * m1, std::sin(theta) * m1, m3));
                revolved_.insert(revolved_.end(), {n.x, n.y, n.z, -r});
            }
        }
    }
    for (int j = 0; j < solver.planeCount; ++j) {
        double sigma, c;
        roundPlaneCircle(solver.planes[j]->normal, u_, sigma, c);
        circles_.insert(circles_.end(), {sigma, c});
    }
}

double RevolutionOracle::circleSupport(const PLANE& plane, int i, double s, const DEVORU& t) const
{
    // Worked out on each call because the pairs in circles_ belong to the rough planes, while the
    // planes given here come from excluded groups.
    double sigma, c;
    roundPlaneCircle(plane.normal, u_, sigma, c);
    return RevolutionSupport(solver_, plane, sigma, c, i, s, t);
}

bool RevolutionOracle::findViolatedPlane(const double* x, double* plane)
{
    return RevolutionWorstPlane(solver_, solver_.planeCount, solver_.planes, nullptr, circles_, x, eps, plane);
}

void RevolutionOracle::appendRevolved(const DEVORU& p, FORBIDDEN_REGION<4>& region) const
{
    for (int k = static_cast<int>(revolved_.size() / 4) - 1; k >= 0; --k) {
        const DEVORU n(revolved_[4 * k], revolved_[4 * k + 1], revolved_[4 * k + 2]);
        // The point is inside the placed model where n.t - d s - n.p is above 0 for every plane.
        // For n = (1, 0, 0), d = -1 and p = (5, 0, 0), a model at t = (3, 0, 0) with s = 4 gives 3
        // + 4 - 5 = 2, the depth below that side.
        RevolutionAppend(region, n, revolved_[4 * k + 3], -(n | p));
    }
}

double RevolutionOracle::regionFromPoints(const double* x, FORBIDDEN_REGION<4>& region)
{
    const double s = x[3];
    const int lineCount = static_cast<int>(lines_.size() / 3);
    if (!(s > 0) || lineCount == 0 || revolved_.empty())
        return 0;
    const DEVORU t(x[0], x[1], x[2]);
    double kept = 0;
    int keptPoint = -1;
    for (int i = solver_.defectCount - 1; i >= 0; --i) {
        const DEVORU w = solver_.defects[i] - t;
        const double alpha = w | u_;
        const DEVORU radial = w - alpha * u_;
        const double rho = std::sqrt(radial | radial);
        double side = -INFINITY;
        // The largest line value tells how far inside the point is, and it is below 0 when the
        // point is within all lines. With line (1, 0, -1) as the nearest, rho = 2 and s = 4 give
        // -0.5, and the depth becomes 4 * 0.5 = 2.
        for (int j = 0; j < lineCount; ++j)
            side = std::fmax(side, lines_[3 * j] * rho / s + lines_[3 * j + 1] * alpha / s + lines_[3 * j + 2]);
        if (side < kept) {
            kept = side;
            keptPoint = i;
        }
    }
    const double depth = -s * kept;
    if (keptPoint < 0 || !(depth > eps))
        return 0;
    appendRevolved(solver_.defects[keptPoint], region);
    return depth;
}

double RevolutionOracle::regionFromZones(const double* x, FORBIDDEN_REGION<4>& region)
{
    const double s = x[3];
    const int lineCount = static_cast<int>(lines_.size() / 3);
    if (!zones_ || !(s > 0) || lineCount == 0 || revolved_.empty())
        return 0;
    const DEVORU t(x[0], x[1], x[2]);
    const double start[4] = {h_, h_, h_, h_};
    // The size comes first here, while x holds it last.
    const double sizeBase[4] = {s, x[0], x[1], x[2]};
    double best = 0;
    DEVORU bestPoint(0, 0, 0);
    bool kept = false;
    for (int i = 0; i < zones_->count(); ++i) {
        PLANE* const* planes = zones_->planes(i);
        if (!planes || !planes[0])
            continue;
        double result[4] = {-1e100, 0, 0, 0};
        revolvedDepthInPiece(start, sizeBase, u_, lineCount, lines_.data(), planes, 1e-5, result);
        // The start value left unchanged means that no depth was found for this zone.
        if (result[0] == -1e100)
            continue;
        double depth = result[0];
        DEVORU point(result[1], result[2], result[3]);
        const double margin = zones_->value(i);
        // A zone with a margin gets a second search, within that distance of the point found, in
        // the half-plane through the axis and the point. Lengths are divided by s to match the
        // unit-size lines and multiplied by s afterwards. The first result stands unless the new
        // depth exceeds eps.
        if (margin > eps) {
            const DEVORU w = (point - t) * (1 / s);
            const double alpha = w | u_;
            const DEVORU radial = w - alpha * u_;
            const double rho = std::sqrt(radial | radial);
            // On the axis there is no radial direction, so the first frame axis is taken.
            const DEVORU v = rho > 0 ? radial * (1 / rho) : solver_.frame[0];
            const double centre[2] = {rho, alpha};
            double refined[2], planar = 0;
            if (polygonDepthInDisc(h_, margin / s, centre, lineCount, lines_.data(), eps / s, refined, planar) &&
                planar * s > eps) {
                depth = planar * s;
                point = t + s * (refined[0] * v + refined[1] * u_);
            }
        }
        if (depth > best) {
            best = depth;
            bestPoint = point;
            kept = true;
        }
    }
    if (!kept || !(best > eps))
        return 0;
    appendRevolved(bestPoint, region);
    return best;
}

double RevolutionOracle::regionFromGroups(const double* x, FORBIDDEN_REGION<4>& region)
{
    const double s = x[3];
    const DEVORU t(x[0], x[1], x[2]);
    const int lineCount = static_cast<int>(lines_.size() / 3);
    if (lineCount > 0) {
        if (!(s > 0))
            return 0;
        const double start[4] = {h_, h_, h_, h_};
        const double sizeBase[4] = {s, x[0], x[1], x[2]};
        double best = 0;
        PLANE* const* chosen = nullptr;
        DEVORU overlap(0, 0, 0);
        for (int g = 0; g < solver_.excludedCount; ++g) {
            PLANE* const* entry = solver_.excluded[g];
            bool skip = false;
            for (int j = 0; entry[j] && !skip; ++j) {
                double most = 0;
                for (int i = 0; i < solver_.pointCount; ++i)
                    most = std::fmax(most, circleSupport(*entry[j], i, s, t));
                // If the whole model reaches less than eps past one plane of the group, it cannot
                // overlap the group by more, and the costly depth search is skipped.
                skip = most < eps;
            }
            if (skip)
                continue;
            double result[4] = {best, 0, 0, 0};
            pieceDepthInRevolved(start, sizeBase, u_, lineCount, lines_.data(), entry, 1e-5, result);
            if (result[0] > best) {
                best = result[0];
                chosen = entry;
                overlap = DEVORU(result[1], result[2], result[3]);
            }
        }
        if (chosen && best > eps) {
            // q is the overlap point in the model's own unit-size coordinates. The planes below
            // then follow that point as the model moves and grows: n.t + s (n.q) + d is the
            // plane's value at t + s q, so the region holds the placements that put q inside the
            // group.
            const DEVORU q = (overlap - t) * (1 / s);
            for (int j = 0; chosen[j]; ++j)
                RevolutionAppend(region, chosen[j]->normal, chosen[j]->normal | q, chosen[j]->d);
        }
        // The depth can be eps or less with the region left empty; findRegion then turns it down.
        return best;
    }
    // Without model planes the profile circles stand for the model. A circle counts by the least
    // of its plane values, and the deepest pair of circle and group gives the region.
    double best = 0;
    int keptPoint = -1;
    PLANE* const* chosen = nullptr;
    for (int i = 0; i < solver_.pointCount; ++i)
        for (int g = 0; g < solver_.excludedCount; ++g) {
            PLANE* const* entry = solver_.excluded[g];
            double least = 1e40;
            for (int j = 0; entry[j]; ++j)
                least = std::fmin(least, circleSupport(*entry[j], i, s, t));
            if (least > best) {
                best = least;
                keptPoint = i;
                chosen = entry;
            }
        }
    if (!chosen || !(best > eps))
        return 0;
    for (int j = 0; chosen[j]; ++j) {
        double sigma, c;
        roundPlaneCircle(chosen[j]->normal, u_, sigma, c);
        RevolutionAppend(region, chosen[j]->normal, sigma * solver_.xs[keptPoint] + c * solver_.ys[keptPoint],
                         chosen[j]->d);
    }
    return best;
}

bool RevolutionOracle::findRegion(const double* x, FORBIDDEN_REGION<4>& region)
{
    FORBIDDEN_REGION<4> a, b, c;
    // Each maker fills a list of its own, so a shallower result cannot mix with the deepest. The
    // strict tests below settle ties in the order defects, zones, groups, and region is left
    // untouched when nothing is deeper than eps.
    double depth = solver_.defectCount > 0 ? regionFromPoints(x, a) : 0;
    FORBIDDEN_REGION<4>* taken = &a;
    if (zones_) {
        const double zone = regionFromZones(x, b);
        if (zone > depth) {
            depth = zone;
            taken = &b;
        }
    }
    const double group = solver_.excludedCount > 0 ? regionFromGroups(x, c) : 0;
    if (group > depth) {
        depth = group;
        taken = &c;
    }
    if (!(depth > eps))
        return false;
    region.swap(*taken);
    return true;
}

bool RevolutionOracle::violatedPlane(const DEVORU_D<4>& point, HALF_SPACE_ITEM<4>& plane)
{
    double c[5];
    if (!findViolatedPlane(point.v, c))
        return false;
    plane.setCoefficients(c);
    return true;
}

bool RevolutionOracle::violatedRegion(const DEVORU_D<4>& point, FORBIDDEN_REGION<4>& region)
{
    return findRegion(point.v, region);
}

ExtraSideCheck::ExtraSideCheck(const PLACEMENT_SOLVER& solver) : solver_(solver)
{
    for (int j = 0; j < solver.extraCount && solver.extraSides; ++j) {
        double sigma, c;
        roundPlaneCircle(solver.extraSides[j].normal, solver.frame[2], sigma, c);
        circles_.insert(circles_.end(), {sigma, c});
    }
}

bool ExtraSideCheck::check(const double* point, double* plane) const
{
    // Without sides circles_ is empty, so this returns before anything is read from it.
    if (!solver_.extraSides)
        return false;
    return RevolutionWorstPlane(solver_, solver_.extraCount, nullptr, solver_.extraSides, circles_, point,
                                solver_.tolerance, plane);
}

RevolutionSearchCache::RevolutionSearchCache(double h)
{
    RevolutionStartVertex(vertices, h);
}

SCAN_STATE* RevolutionSearchCache::clone() const
{
    try {
        std::unique_ptr<RevolutionSearchCache> copy(new RevolutionSearchCache(0));
        // The constructor has put in a start vertex, which must go before the real ones are copied
        // in order.
        copy->vertices.deleteAll();
        for (const LIST_ITEM* q = vertices.fPtr; q; q = q->nextPtr) {
            const auto* v = static_cast<const CONE_VERTEX<4>*>(q);
            auto* made = new CONE_VERTEX<4>;
            made->value = v->value;
            made->apex = v->apex;
            for (int k = 0; k < 4; ++k)
                made->edges[k] = v->edges[k];
            copy->vertices.addLast(made);
        }
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int placeRevolution(const PLACEMENT_SOLVER& solver, PLACEMENT& out)
{
    VERTEX_LIST<4> vertices;
    RevolutionStartVertex(vertices, solver.startSize);
    return RevolutionSearchFrom(solver, vertices, out) ? 1 : 0;
}

bool placeRevolutionCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out)
{
    auto* cache = context.kind == REVOLUTION_CACHE_KIND ? dynamic_cast<RevolutionSearchCache*>(context.state.get())
                                                        : nullptr;
    if (!cache) {
        // The old state goes first and the kind is cleared, so a failed allocation leaves an empty
        // context and not a kind without its cache.
        context.state.reset();
        context.kind = 0;
        cache = new (std::nothrow) RevolutionSearchCache(solver.startSize);
        if (!cache)
            return false;
        context.state.reset(cache);
        context.kind = REVOLUTION_CACHE_KIND;
    }
    // The search works on the cache's own list, so the next call goes on from the vertices left
    // here. The start size matters only when the cache is made.
    return RevolutionSearchFrom(solver, cache->vertices, out);
}
