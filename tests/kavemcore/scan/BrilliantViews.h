#pragma once
// The silhouettes of a round brilliant of girdle radius 1 standing on its
// culet: each view the convex hull of the projected vertices, its edges cut
// into steps of at most 0.01.

#include "devoru/Devoru.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brilliantviews {

inline constexpr double kPi = 3.14159265358979323846;

struct P3 {
    double x, y, z;
};

// The vertices of a round brilliant of girdle radius 1 with its culet at
// height 0: eight pavilion breaks, sixteen girdle points below and above,
// eight crown breaks and the table's eight corners.
inline std::vector<P3> BrilliantVertices()
{
    std::vector<P3> v{{0, 0, 0}};
    auto ring = [&v](int n, double offset, double r, double z) {
        for (int k = 0; k < n; ++k) {
            const double a = 2 * kPi * (k + offset) / n;
            v.push_back({r * std::cos(a), r * std::sin(a), z});
        }
    };
    const double hb = 0.6 * std::tan(35 * kPi / 180), hg = hb + 0.4 * std::tan(50 * kPi / 180);
    ring(8, 0, 0.6, hb);
    ring(16, 0.5, 1.0, hg);
    ring(16, 0.5, 1.0, hg + 0.03);
    ring(8, 0.5, 0.8, hg + 0.03 + 0.2 * std::tan(34 * kPi / 180));
    ring(8, 0, 0.55, hg + 0.03 + 0.2 * std::tan(34 * kPi / 180) + 0.25 * std::tan(25 * kPi / 180));
    return v;
}

inline double Cross(const DEVORU2& o, const DEVORU2& a, const DEVORU2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise from the lowest (of
// equal ones the rightmost), each edge cut into steps of at most 0.01.
inline std::vector<DEVORU2> DenseHull(std::vector<DEVORU2> p)
{
    std::sort(p.begin(), p.end(),
              [](const DEVORU2& a, const DEVORU2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<DEVORU2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    size_t low = 0;
    for (size_t i = 1; i < h.size(); ++i)
        if (h[i].y < h[low].y || (h[i].y == h[low].y && h[i].x > h[low].x))
            low = i;
    std::rotate(h.begin(), h.begin() + static_cast<long>(low), h.end());
    std::vector<DEVORU2> out;
    for (size_t i = 0; i < h.size(); ++i) {
        const DEVORU2 a = h[i], b = h[(i + 1) % h.size()];
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.01)));
        for (int s = 0; s < steps; ++s)
            out.emplace_back(a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps);
    }
    return out;
}

// The brilliant seen at angle a: x = X sin a + Y cos a, y = Z.
inline std::vector<DEVORU2> BrilliantView(double a)
{
    std::vector<DEVORU2> p;
    for (const P3& v : BrilliantVertices())
        p.emplace_back(v.x * std::sin(a) + v.y * std::cos(a), v.z);
    return DenseHull(p);
}

}  // namespace brilliantviews
