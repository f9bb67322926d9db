#pragma once
// Zones of edge lines made by hand: a reconstruction set of its own whose
// items carry chosen angles and lines, and the zone of a faceted ring whose
// ridges are V_j + z W_j, W and V polygons with the same edge normals.

#include "scan/ProfileZones.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ringzones {

inline constexpr double kPi = 3.14159265358979323846;

struct Zone {
    std::unique_ptr<RECON_SET> rs;
    ZONE_PROFILE profile;
};

// Item k sees angle angles(k) with one zone point of weight 1; line(k,
// line) fills its zone line.
inline std::unique_ptr<Zone> MakeZone(int n, const std::function<double(int)>& angles,
                                      const std::function<void(int, ZONE_LINE&)>& line)
{
    auto zone = std::make_unique<Zone>();
    zone->rs = std::make_unique<RECON_SET>(n, PLANE(DEVORU(0, 0, 1), 0));
    ZONE_PROFILE& p = zone->profile;
    p.rs = zone->rs.get();
    p.nProj = n;
    p.valid = true;
    p.lower = std::make_unique<CONSTANT_LEVEL>(0.1);
    p.upper = std::make_unique<CONSTANT_LEVEL>(0.9);
    p.items.resize(n);
    for (int k = 0; k < n; ++k) {
        RECON_CONTOUR& c = zone->rs->contours.data[k];
        c.angle = angles(k);
        c.sine = std::sin(c.angle);
        c.cosine = std::cos(c.angle);
        c.weights.resize(1);
        c.weights.data[0] = 1;
        ZONE_PROFILE_ITEM& item = p.items.data[k];
        item.contour = &c;
        item.first = 0;
        item.count = 1;
        item.line.contour = &c;
        item.line.valid = 1;
        line(k, item.line);
    }
    return zone;
}

inline std::function<double(int)> Even(int n)
{
    return [n](int k) { return 2 * kPi * k / n; };
}

// The line of slope du / dz through (u, z).
inline void SetLine(ZONE_LINE& l, double slope, double u, double z)
{
    const double len = std::hypot(slope, 1.0);
    l.dx = slope / len;
    l.dy = 1 / len;
    l.x = u;
    l.y = z;
}

// Edge normals at the angles 2 pi j / m, direction (sin, cos); vertex j
// lies between normals j - 1 and j.
struct FacetRing {
    int m;
    std::vector<DEVORU2> w, v;

    static DEVORU2 normal(int j, int m) { return DEVORU2(std::sin(2 * kPi * j / m), std::cos(2 * kPi * j / m)); }
    static std::vector<DEVORU2> polygon(const std::vector<double>& h)
    {
        const int m = static_cast<int>(h.size());
        std::vector<DEVORU2> out(h.size());
        for (int j = 0; j < m; ++j) {
            const DEVORU2 p = normal((j + m - 1) % m, m), q = normal(j, m);
            const double hp = h[(j + m - 1) % m], hq = h[j];
            const double det = p.x * q.y - p.y * q.x;
            out[j] = DEVORU2((hp * q.y - hq * p.y) / det, (p.x * hq - q.x * hp) / det);
        }
        return out;
    }
    FacetRing(const std::vector<double>& hw, const std::vector<double>& hv)
            : m(static_cast<int>(hw.size())), w(polygon(hw)), v(polygon(hv))
    {
    }
    // The ridge that item k of n sees.
    int ridge(int k, int n) const
    {
        const double phi = 2 * kPi * k / n;
        const DEVORU2 d(std::sin(phi), std::cos(phi));
        int best = 0;
        for (int j = 1; j < m; ++j)
            if (w[j].x * d.x + w[j].y * d.y > w[best].x * d.x + w[best].y * d.y)
                best = j;
        return best;
    }
    // The first and last item of the run of n items that sees each ridge.
    std::vector<std::pair<int, int>> runs(int n) const
    {
        std::vector<std::pair<int, int>> r(m, {0, 0});
        for (int k = 0; k < n; ++k) {
            const int j = ridge(k, n);
            if (ridge((k + n - 1) % n, n) != j)
                r[j].first = k;
            if (ridge((k + 1) % n, n) != j)
                r[j].second = k;
        }
        return r;
    }
    // n evenly turned views of the ring.
    std::unique_ptr<Zone> zone(int n) const
    {
        return MakeZone(n, Even(n), [this, n](int k, ZONE_LINE& l) {
            const DEVORU2 d(l.contour->sine, l.contour->cosine);
            const int j = ridge(k, n);
            const double slope = w[j].x * d.x + w[j].y * d.y;
            const double z0 = 0.2 + 0.01 * (k % 50);
            SetLine(l, slope, v[j].x * d.x + v[j].y * d.y + z0 * slope, z0);
        });
    }
};

}  // namespace ringzones
