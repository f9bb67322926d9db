#pragma once
// Reference answers for growing a convex polyhedron about the origin (its
// interior point): the factor at which it reaches a point, a segment or a
// sphere, from its side planes alone; and the face loops of a prism.

#include "Geometry/polyhedron/Polyhedron.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vt_test {

// The smallest factor t with the polyhedron scaled by t holding q.
inline double Gauge(const POLYHEDRON& body, const DEVORU& q)
{
    double most = 0;
    for (int s = 0; s < body.sideCount; ++s)
        most = std::max(most, (body.sides[s].plane.normal | q) / -body.sides[s].plane.d);
    return most;
}

// The least gauge along the segment p q: the gauge there is the upper
// envelope of one line per side, walked from p until it stops falling.
inline double SegmentGauge(const POLYHEDRON& body, const DEVORU& p, const DEVORU& q)
{
    const int n = body.sideCount;
    std::vector<double> a(n), b(n);
    for (int i = 0; i < n; ++i) {
        const double h = -body.sides[i].plane.d;
        a[i] = (body.sides[i].plane.normal | p) / h;
        b[i] = (body.sides[i].plane.normal | (q - p)) / h;
    }
    double s = 0;
    int active = 0;
    for (int i = 1; i < n; ++i)
        if (a[i] > a[active] || (a[i] == a[active] && b[i] < b[active]))
            active = i;
    while (b[active] < 0) {
        double next = 1;
        int by = -1;
        for (int i = 0; i < n; ++i)
            if (b[i] > b[active]) {
                const double at = (a[active] - a[i]) / (b[i] - b[active]);
                if (at >= s - 1e-15 && at < next) {
                    next = at;
                    by = i;
                }
            }
        s = next;
        if (by < 0)
            break;
        active = by;
    }
    return a[active] + b[active] * s;
}

// The factor at which the plane of the side the ray towards q leaves
// through touches the sphere about q of radius r.
inline double SphereFacePlaneFactor(const POLYHEDRON& body, const DEVORU& q, double r)
{
    int face = 0;
    for (int s = 1; s < body.sideCount; ++s)
        if ((body.sides[s].plane.normal | q) / -body.sides[s].plane.d >
            (body.sides[face].plane.normal | q) / -body.sides[face].plane.d)
            face = s;
    return ((body.sides[face].plane.normal | q) - r) / -body.sides[face].plane.d;
}

// Closed face loops of a prism over n outline points (vertices 0 .. n-1 at
// the bottom, n .. 2n-1 above them): bottom, top, then the walls; ended by
// 0xFFFF.
inline std::vector<uint16_t> PrismLoops(int n)
{
    std::vector<uint16_t> loops;
    loops.push_back(0);
    for (int i = n - 1; i >= 1; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(0);
    for (int i = 0; i < n; ++i)
        loops.push_back(static_cast<uint16_t>(n + i));
    loops.push_back(static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        loops.insert(loops.end(), {static_cast<uint16_t>(i), static_cast<uint16_t>(j), static_cast<uint16_t>(n + j),
                                   static_cast<uint16_t>(n + i), static_cast<uint16_t>(i)});
    }
    loops.push_back(0xFFFF);
    return loops;
}

}  // namespace vt_test
