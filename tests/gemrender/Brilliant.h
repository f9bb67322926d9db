// A round brilliant built from its facet planes: table 57 %, crown 34.5
// degrees, pavilion 40.75 degrees, girdle 3 %, star 50 %, lower girdle
// 77 %, girdle radius 1; 57 facets and a girdle of 16. Tags: 0 table,
// 1-8 bezels, 9-16 stars, 17-32 upper girdles, 33-48 girdle, 49-56
// pavilion mains, 57-72 lower girdles.
#pragma once

#include "gemrender/geometry/Body.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace gemrender::test {

struct FacetPlane {
    DEVORU n;
    double d;
    int tag;
};

inline DEVORU tilted(double azimuthDeg, double tiltDeg, double zSign)
{
    const double a = azimuthDeg * M_PI / 180, t = tiltDeg * M_PI / 180;
    return DEVORU(std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), zSign * std::cos(t));
}

inline FacetPlane through(const DEVORU& n, const DEVORU& p, int tag) { return {n, -(n | p), tag}; }

inline std::vector<FacetPlane> BrilliantPlanes()
{
    const double R = 1, table = 0.57 * R, crown = 34.5, pavilion = 40.75, g = 0.03 * 2 * R;
    const double rad = M_PI / 180;
    const double zCrown = g / 2, zTable = zCrown + (R - table) * std::tan(crown * rad);
    const double zPav = -g / 2, culet = zPav - R * std::tan(pavilion * rad);
    auto onCircle = [](double r, double deg, double z) {
        return DEVORU(r * std::cos(deg * M_PI / 180), r * std::sin(deg * M_PI / 180), z);
    };
    std::vector<FacetPlane> planes;
    planes.push_back({DEVORU(0, 0, 1), -zTable, 0});
    for (int k = 0; k < 8; ++k)
        planes.push_back(through(tilted(45 * k, crown, 1), onCircle(R, 45 * k, zCrown), 1 + k));
    // Stars: from the table edge half way down to the girdle, between bezels.
    const double starPointR = table + 0.5 * (R - table);
    for (int k = 0; k < 8; ++k) {
        const double psi = 45 * k + 22.5;
        const DEVORU top = onCircle(table, psi, zTable);
        const double zStar = zCrown + (R - starPointR) * std::tan(crown * rad) * 1.02;
        const DEVORU tip = onCircle(starPointR, psi, zStar);
        const double slope = std::atan2(top.z - tip.z, starPointR - table) / rad;
        planes.push_back(through(tilted(psi, slope, 1), top, 9 + k));
    }
    for (int k = 0; k < 16; ++k) {
        const double az = 22.5 * k + 11.25;
        planes.push_back(through(tilted(az, crown + 8, 1), onCircle(R, az, zCrown), 17 + k));
    }
    for (int k = 0; k < 16; ++k)
        planes.push_back({tilted(22.5 * k, 90, 1), -R, 33 + k});
    for (int k = 0; k < 8; ++k)
        planes.push_back(through(tilted(45 * k, pavilion, -1), DEVORU(0, 0, culet), 49 + k));
    // Lower girdles reach 77 % of the way from the girdle to the culet.
    for (int k = 0; k < 16; ++k) {
        const double az = 22.5 * k + 11.25;
        const double zLow = zPav - 0.77 * (zPav - culet);
        const DEVORU edge = onCircle(R, az, zPav);
        const double r = 0.23 * R;
        const DEVORU low = onCircle(r, az, zLow);
        const double slope = std::atan2(edge.z - low.z, R - r) / rad;
        planes.push_back(through(tilted(az, 90 - slope + 1.5, -1), edge, 57 + k));
    }
    return planes;
}

inline void BuildBrilliant(Body& body)
{
    Body::MakeCube(body, 1000);
    for (const FacetPlane& p : BrilliantPlanes())
        Body::CutByPlane(body, p.n, p.d, p.tag);
}

// The brilliant as a polyhedron; null with the reason in error.
inline std::unique_ptr<POLYHEDRON> BrilliantPolyhedron(std::string& error)
{
    Body body;
    BuildBrilliant(body);
    return Body::ToPolyhedron(body, error);
}

}  // namespace gemrender::test
