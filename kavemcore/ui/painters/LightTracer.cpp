/*
 * Follows light rays through one polyhedron, generation by generation. TraceRays takes over the
 * start rays and calls trace on those bright enough; trace finds the nearest side through
 * FIGURE_INTERSECTOR, splits the intensity by Fresnel's formulas, and adds the new rays to the
 * next generation and the finished piece to the drawn list. Lists hold bare pointers: each
 * generation is deleted once traced, while the drawn rays stay for the caller to delete.
 */
#include "ui/painters/LightTracer.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SideLoops.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kRayMinHitDistance = 1e-6;
constexpr double kDirectedRayLength = 1000000.0;

// True when the line through o along u passes through the side polygon,
// by clipping ears off a copy of its loop.
bool LineThroughSide(const POLYHEDRON& body, const POLY_SIDE& side, const DEVORU& o, const DEVORU& u)
{
    const DEVORU& n = side.plane.normal;
    // The sign of h makes the three edge tests below work alike for lines entering and leaving
    // through the side.
    const double h = u | n;
    const int m0 = SideLoopVertexCount(side, body.vertexCount);
    std::vector<uint16_t> corners;
    for (int i = 0; i < m0; ++i) {
        if (side.loop[i] >= body.vertexCount)
            return false;
        corners.push_back(side.loop[i]);
    }
    auto at = [&](size_t i) { return body.vertices[corners[i]]; };
    while (corners.size() >= 3) {
        const size_t m = corners.size();
        size_t i = 0;
        size_t next = 1;
        size_t prev = 2;
        if (m > 3) {
            bool found = false;
            for (i = 0; i < m && !found; ++i) {
                next = (i + 1) % m;
                prev = (i + m - 1) % m;
                bool empty = true;
                for (size_t k = 0; k < m && empty; ++k) {
                    if (k == i || k == next || k == prev)
                        continue;
                    const DEVORU a = at(i) - at(k), b = at(next) - at(k), c = at(prev) - at(k);
                    if ((n | (a & b)) > 0 && (n | (b & c)) > 0 && (n | (c & a)) > 0)
                        empty = false;
                }
                found = empty;
            }
            if (!found)
                return false;
            // The loop's ++i has already run when found ends it: an ear at corner 0 leaves i at 1,
            // while next and prev still belong to corner 0.
            --i;
        }
        const DEVORU e = at(i) - o, f = at(next) - o, g = at(prev) - o;
        // Zero counts as inside, so a line through the edge of a triangle is accepted.
        if (h * (u | (e & f)) >= 0 && h * (u | (f & g)) >= 0 && h * (u | (g & e)) >= 0)
            return true;
        corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return false;
}

}  // namespace

LIGHT_RAY::LIGHT_RAY(const DEVORU& o, double w, double i) : origin_(o), wavelength_(w), intensity_(i) {}

int LIGHT_RAY::trace(const FIGURE_INTERSECTOR& body, RAY_LIST& refracted, RAY_LIST& reflected, RAY_LIST& drawn) const
{
    const DEVORU o = origin();
    const DEVORU u = direction();
    const double lambda = wavelength();
    const double I = intensity();
    RAY_HIT hit;
    if (!body.intersect(o, u, hit)) {
        drawn.add(new DIRECTED_RAY(o, u, lambda, I));
        return 0;
    }
    const double n = hit.dispersion ? hit.dispersion->index(lambda) : 1.0;
    const DEVORU N0 = hit.normal;
    double f = u | N0;
    const DEVORU w = u - N0 * f;
    DEVORU N = N0;
    double r = n;
    // A positive f means the ray is leaving. Afterwards N points against the ray, f is the
    // positive cosine of incidence, and r is the index beyond the side over the index before it,
    // with 1 outside the body.
    if (f > 0) {
        N = N0 * -1.0;
        r = 1.0 / n;
    } else {
        f = -f;
    }
    const double tangential = std::sqrt(w | w);
    double R = 1.0;
    // By Snell's law the sine beyond the side is tangential / r; above 1 there is no refracted ray
    // and R stays 1. Leaving with n = 2.4, r is about 0.417, so a larger sine reflects totally.
    if (r >= tangential) {
        const DEVORU wr = w * (1.0 / r);
        const double cosT = std::sqrt(1.0 - (wr | wr));
        const double rs = (f - r * cosT) / (f + r * cosT);
        const double rp = (r * f - cosT) / (r * f + cosT);
        R = (rs * rs + rp * rp) / 2;
        refracted.add(new DIRECTED_RAY(hit.point, wr - N * cosT, lambda, I * (1 - R)));
    }
    reflected.add(new DIRECTED_RAY(hit.point, u - N0 * (2 * (u | N0)), lambda, I * R));
    drawn.add(new RAY_SEGMENT(o, hit.point, lambda, I));
    return 1;
}

DIRECTED_RAY::DIRECTED_RAY(const DEVORU& o, const DEVORU& d, double w, double i) : LIGHT_RAY(o, w, i)
{
    const double length = std::sqrt(d | d);
    direction_ = length > 0 ? d * (1.0 / length) : d;
}

DEVORU DIRECTED_RAY::end() const
{
    return origin_ + direction_ * kDirectedRayLength;
}

RAY_SEGMENT::RAY_SEGMENT(const DEVORU& o, const DEVORU& e, double w, double i) : LIGHT_RAY(o, w, i), end_(e) {}

DEVORU RAY_SEGMENT::direction() const
{
    const DEVORU d = end_ - origin_;
    const double length = std::sqrt(d | d);
    return length > 0 ? d * (1.0 / length) : d;
}

void RAY_LIST::deleteAll()
{
    // Copies of a list share its pointers, so no other list may use these rays afterwards.
    for (LIGHT_RAY* ray : rays)
        delete ray;
    clear();
}

double DISPERSION::index(double) const
{
    return 1.0;
}

// The two wavelengths must differ, and slope has to stay declared before intercept, whose
// initialiser reads it.
LINEAR_DISPERSION::LINEAR_DISPERSION(double lambda1, double n1, double lambda2, double n2)
    : slope((n2 - n1) / (lambda2 - lambda1)), intercept(n1 - lambda1 * slope)
{
}

double LINEAR_DISPERSION::index(double wavelength) const
{
    return slope * wavelength + intercept;
}

double DIAMOND_DISPERSION::index(double wavelength) const
{
    // The line is not clamped outside its two end points. At 589 nm it gives 2.465 - 0.0417 =
    // 2.4233.
    return 2.465 - (wavelength - 3.97e-7) * 217241.3793103438511;
}

DISPERSION* MakeDispersion(int kind)
{
    if (kind == DISPERSION_CONSTANT)
        return new DISPERSION;
    if (kind == DISPERSION_DIAMOND)
        return new DIAMOND_DISPERSION;
    return nullptr;
}

FIGURE_INTERSECTOR::FIGURE_INTERSECTOR(const POLYHEDRON* p, const DISPERSION* d) : polyhedron(p), dispersion(d) {}

bool FIGURE_INTERSECTOR::intersect(const DEVORU& o, const DEVORU& u, RAY_HIT& hit) const
{
    if (!polyhedron || !polyhedron->sides)
        return false;
    const POLY_SIDE* best = nullptr;
    double bestT = 0;
    for (int s = 0; s < polyhedron->sideCount; ++s) {
        const POLY_SIDE& side = polyhedron->sides[s];
        const double along = u | side.plane.normal;
        if (along == 0)
            continue;
        const double t = -((side.plane.normal | o) + side.plane.d) / along;
        // A reflected or refracted ray starts on the side it came from; without the minimum
        // distance it would hit that side again at once. The negated comparison also rejects a
        // NaN.
        if (!(t > kRayMinHitDistance) || (best && t > bestT))
            continue;
        if (LineThroughSide(*polyhedron, side, o, u)) {
            best = &side;
            bestT = t;
        }
    }
    if (!best)
        return false;
    hit.point = o + u * bestT;
    hit.normal = best->plane.normal;
    hit.dispersion = dispersion;
    return true;
}

void TraceRays(const FIGURE_INTERSECTOR& body, RAY_LIST& start, RAY_LIST& drawn, int generations, double threshold)
{
    RAY_LIST current(start);
    start.clear();
    for (int g = 0; g < generations && !current.isEmpty(); ++g) {
        RAY_LIST next;
        // Both kinds of new ray go into one list, so one start ray can become 2, then 4, then 8.
        for (LIGHT_RAY* ray : current)
            if (!(ray->intensity() < threshold))
                ray->trace(body, next, next, drawn);
        current.deleteAll();
        current = next;
    }
    // Frees the rays left when the generations run out; with generations at 0 these are the start
    // rays themselves.
    current.deleteAll();
}
