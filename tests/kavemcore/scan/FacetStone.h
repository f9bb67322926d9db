#pragma once
// A round brilliant lying on its table made of facet planes, its
// vertices and its silhouettes: the convex hulls of the projected vertices.

#include "BrilliantViews.h"

#include <cmath>
#include <vector>

namespace facetstone {

using brilliantviews::kPi;

struct Facet {
    double a, b, c, d;
};

// A round brilliant lying on its table (the table at height 0, the culet
// at 1.183), girdle radius about 1, as the planes n . p + d <= 0 of its
// facets (unit normals): 8 pavilion mains, 16 lower halves, a girdle of 16
// sides, 16 upper halves, 8 bezels, 8 stars and the table. The stars and
// the upper halves meet at the side corners of the bezels, 0.106 below
// the table.
inline std::vector<Facet> StonePlanes()
{
    // Built standing on its culet (culet at 0, table at kTable), then turned.
    const double kTable = 0.9 + std::tan(34 * kPi / 180) * (1 / std::cos(kPi / 16) - 0.6);
    std::vector<Facet> planes;
    auto add = [&planes, kTable](double azimuth, double slope, double u0, double z0, bool below) {
        // below: z >= z0 + slope (u - u0); else z <= z0 - slope (u - u0).
        const double t = slope, c = std::cos(azimuth), s = std::sin(azimuth);
        DEVORU n = below ? DEVORU(t * c, t * s, -1) : DEVORU(t * c, t * s, 1);
        double d = below ? z0 - t * u0 : -z0 - t * u0;
        const double len = std::sqrt(n | n);
        // Turned over: z -> kTable - z.
        planes.push_back({n.x / len, n.y / len, -n.z / len, (d + n.z * kTable) / len});
    };
    const double deg = kPi / 180, corner = 1 / std::cos(kPi / 16), bezel = std::tan(34 * deg);
    // The bezels' side corners, where a star meets two upper halves.
    const double rs = 0.82, zs = 0.9 - bezel * (rs * std::cos(kPi / 8) - corner);
    const double star = (kTable - zs) / (rs - 0.6 * std::cos(kPi / 8));
    const double upper = (zs - 0.9) / (1 - rs * std::cos(kPi / 16));
    for (int k = 0; k < 8; ++k)
        add(2 * kPi * k / 8, std::tan(41 * deg), 0, 0, true);
    for (int j = 0; j < 16; ++j) {
        const double a = 2 * kPi * (j + 0.5) / 16;
        add(2 * kPi * (j / 2) / 8 + (j % 2 ? 29.5 : 15.5) * deg, std::tan(42 * deg), 1, 0.87, true);
        planes.push_back({std::cos(a), std::sin(a), 0, -1});
        add(a, upper, 1, 0.9, false);
    }
    for (int k = 0; k < 8; ++k) {
        add(2 * kPi * k / 8, bezel, corner, 0.9, false);
        add(2 * kPi * (k + 0.5) / 8, star, 0.6 * std::cos(kPi / 8), kTable, false);
    }
    planes.push_back({0, 0, -1, 0});
    return planes;
}

// The stone's vertices: the common points of three facet planes inside
// all others.
inline std::vector<DEVORU> StoneVertices(const std::vector<Facet>& p)
{
    std::vector<DEVORU> v;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                const DEVORU a(p[i].a, p[i].b, p[i].c), b(p[j].a, p[j].b, p[j].c), c(p[k].a, p[k].b, p[k].c);
                const double det = a | (b & c);
                if (std::fabs(det) < 1e-9)
                    continue;
                const DEVORU x = ((b & c) * -p[i].d + (c & a) * -p[j].d + (a & b) * -p[k].d) * (1 / det);
                bool inside = true;
                for (const Facet& q : p)
                    inside = inside && q.a * x.x + q.b * x.y + q.c * x.z + q.d <= 1e-9;
                if (!inside)
                    continue;
                bool known = false;
                for (const DEVORU& w : v)
                    known = known || std::fabs(w.x - x.x) + std::fabs(w.y - x.y) + std::fabs(w.z - x.z) < 1e-9;
                if (!known)
                    v.push_back(x);
            }
    return v;
}

// The stone seen at angle a: x = X sin a + Y cos a, y = Z.
inline std::vector<DEVORU2> StoneView(const std::vector<DEVORU>& vertices, double a)
{
    std::vector<DEVORU2> p;
    for (const DEVORU& v : vertices)
        p.emplace_back(v.x * std::sin(a) + v.y * std::cos(a), v.z);
    return brilliantviews::DenseHull(p);
}

}  // namespace facetstone
