/*
 * Rounds an octahedron by repeatedly cutting off its most protruding vertex with a tangent plane.
 * MakeRoundedOctahedron derives the coefficients, gives each new vertex a plane from
 * RoundedOctahedronSurfacePlane and stores it under the vertex key, then cuts with the plane whose
 * vertex lies farthest outside. It stops when that distance falls below the tolerance or the cut
 * limit is reached.
 */
#include "objects/RoundedOctahedron.h"

#include "Geometry/Body.h"
#include "document/Octahedron.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <cmath>
#include <memory>

namespace {

const double kSqrt3 = std::sqrt(3.0);
const int kMaxCuts = 1000;
const int kPageSize = 1024;
const int kPageCount = 1024;
// Equals kPageSize * kPageCount, so every id below it has a page; raising it alone would index
// past the page table.
const int kIdLimit = 0x100000;

thread_local int planesComputed = 0;

// L_j(p) of the four pairs.
void PairSums(const DEVORU& p, double out[4])
{
    out[0] = p.x + p.y + p.z;
    out[1] = -p.x + p.y + p.z;
    out[2] = p.x - p.y + p.z;
    out[3] = -p.x - p.y + p.z;
}

// Planes by vertex id in pages of 1024, a page made when first used.
class PLANE_PAGES {
public:
    PLANE& at(int id)
    {
        // Id 2500 is slot 452 of page 2. Pages never move, so a returned reference stays valid
        // while others are added.
        auto& page = pages_[id / kPageSize];
        if (!page)
            page = std::make_unique<PLANE[]>(kPageSize);
        return page[id % kPageSize];
    }

private:
    std::unique_ptr<std::unique_ptr<PLANE[]>[]> pages_ = std::make_unique<std::unique_ptr<PLANE[]>[]>(kPageCount);
};

}  // namespace

ROUNDED_OCTAHEDRON_COEFFICIENTS::ROUNDED_OCTAHEDRON_COEFFICIENTS(const ROUNDED_OCTAHEDRON_PARAMS& params)
{
    for (int j = 0; j < 4; ++j) {
        const double dj = params.distances[j];
        const double dk = params.distances[7 - j];
        // These map the pair's faces to +1 and -1. With dj = 1 and dk = 3, shift is sqrt(3) and
        // factor 1 / (2 sqrt(3)), so L = sqrt(3) gives 1 and L = -3 sqrt(3) gives -1.
        shift[j] = (dk - dj) * kSqrt3 / 2;
        factor[j] = (2 / kSqrt3) / (dj + dk);
        power[j] = params.exponents[j] * params.exponentScale;
    }
}

bool RoundedOctahedronInside(const ROUNDED_OCTAHEDRON_COEFFICIENTS& c, const DEVORU& p)
{
    double l[4];
    PairSums(p, l);
    double f = 0;
    for (int j = 0; j < 4; ++j)
        f += std::pow(std::abs((l[j] + c.shift[j]) * c.factor[j]), c.power[j]);
    return f <= 1;
}

PLANE RoundedOctahedronTangentPlane(const ROUNDED_OCTAHEDRON_COEFFICIENTS& c, const DEVORU& p)
{
    double l[4], g[4];
    PairSums(p, l);
    for (int j = 0; j < 4; ++j) {
        const double s = (l[j] + c.shift[j]) * c.factor[j];
        const double sign = s > 0 ? 1 : (s < 0 ? -1 : 0);
        // factor = 2 / (sqrt(3) (d_j + d_(7-j))), the derivative of s_j.
        g[j] = sign * std::pow(std::abs(s), c.power[j] - 1) * c.factor[j];
    }
    DEVORU n(g[0] - g[1] + g[2] - g[3], g[0] + g[1] - g[2] - g[3], g[0] + g[1] + g[2] + g[3]);
    // Unit length makes normal p + d a true distance, which the tolerance test relies on.
    n.setLength(1);
    return PLANE{n, -(n | p)};
}

void RoundedOctahedronSurfacePlane(const DEVORU& vertex, const ROUNDED_OCTAHEDRON_COEFFICIENTS& c,
                                   double tolerance2, PLANE& out)
{
    ++planesComputed;
    if (RoundedOctahedronInside(c, vertex)) {
        out = RoundedOctahedronTangentPlane(c, vertex);
        return;
    }
    DEVORU inside(0, 0, 0);
    DEVORU step = vertex / 2;
    DEVORU probe = vertex / 2;
    // Keeps inside as the farthest point known to be inside and probes one step beyond it. With
    // the surface at 2.6 on the way to a vertex at 4, the probes are 2, 3, 2.5, 2.75 and so on.
    while ((step | step) >= tolerance2) {
        if (RoundedOctahedronInside(c, probe))
            inside = probe;
        step = step / 2;
        probe = inside + step;
    }
    out = RoundedOctahedronTangentPlane(c, probe);
}

int RoundedOctahedronPlanesComputed()
{
    return planesComputed;
}

POLYHEDRON* MakeRoundedOctahedron(const ROUNDED_OCTAHEDRON_PARAMS& params)
{
    planesComputed = 0;
    // Written as a negation so that NaN is refused as well.
    for (double d : params.distances)
        if (!(d > 0) || !std::isfinite(d))
            return nullptr;
    const ROUNDED_OCTAHEDRON_COEFFICIENTS c(params);
    const double tol = params.tolerance;
    // A bisection step below zero or NaN would never end.
    const double tol2 = std::isfinite(tol) && tol > 0 ? tol * tol : 0;

    BODY body;
    {
        OCTAHEDRON start(params.distances);
        PolyhedronToBody(start, body);
    }
    body.vertices.setAllKeys(0);
    int nextId = 1;
    PLANE_PAGES planes;
    BODY spare;
    for (int round = 0; round < kMaxCuts; ++round) {
        double best = 0;
        PLANE cut{DEVORU(0, 0, 0), 0};
        for (LIST_ITEM* i = body.vertices.fPtr; i; i = i->nextPtr) {
            auto* v = static_cast<BODY_VERTEX*>(i);
            // Key 0 means no plane yet; a positive key reuses the stored plane without a new
            // bisection.
            if (v->key <= 0) {
                if (nextId >= kIdLimit)
                    continue;
                v->key = nextId++;
                // A limit of 0 would never end the bisection, as the squared step underflows to 0
                // and 0 >= 0 holds.
                RoundedOctahedronSurfacePlane(v->position, c, tol2 > 0 ? tol2 : 1e-300, planes.at(v->key));
            }
            const PLANE& plane = planes.at(v->key);
            const double value = (plane.normal | v->position) + plane.d;
            if (value > best) {
                best = value;
                cut = plane;
            }
        }
        // A NaN tolerance also fails the comparison and stops before the first cut.
        if (!(best >= tol))
            break;
        body.cutByPlane(cut, spare, 0);
    }
    return BodyToPolyhedron(body);
}
