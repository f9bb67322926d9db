#pragma once
// A calibration pyramid standing on the holder plane z = 0 and its
// silhouettes about the vertical axis, each outline edge cut into steps of
// at most 0.005.

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "scan/ReconSets.h"
#include "scan/TableCut.h"

#include <cmath>
#include <memory>
#include <vector>

namespace pyramidviews {

inline constexpr double kPi = 3.14159265358979323846;

// The holder plane z = 0, its normal out of the stone.
inline PLANE Holder() { return PLANE(DEVORU(0, 0, -1), 0); }

// The outward normal of a side tilted by tilt degrees from the axis,
// facing azimuth degrees.
inline DEVORU SideNormal(double tilt, double azimuth)
{
    const double t = tilt * kPi / 180, a = azimuth * kPi / 180;
    return DEVORU(std::cos(a) * std::sin(t), std::sin(a) * std::sin(t), std::cos(t));
}

// The solid with one side per (tilt, azimuth) through the apex (0, 0,
// height) on the holder plane.
inline void MakePyramid(BODY& body, const std::vector<double>& tilts, const std::vector<double>& azimuths,
                        double height = 1)
{
    MakeCubeBody(body, 100);
    BODY spare;
    body.cutByPlane(Holder(), spare, 0);
    for (size_t k = 0; k < tilts.size(); ++k) {
        const DEVORU n = SideNormal(tilts[k], azimuths[k]);
        body.cutByPlane(PLANE(n, -n.z * height), spare, 1);
    }
}

// The body's outline at angle a, densified.
inline std::vector<DEVORU2> DenseOutline(const BODY& body, double a)
{
    std::vector<DEVORU2> out;
    const auto chain = bodyOutlinePolygon(body, {SPIN(DEVORU(0, 0, 1), a), DEVORU(0, 0, 0), 1});
    if (!chain)
        return out;
    for (int i = 0; i + 1 < chain->count; ++i) {
        const DEVORU2 p = chain->data[i], q = chain->data[i + 1];
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(q.x - p.x, q.y - p.y) / 0.005)));
        for (int k = 0; k < steps; ++k)
            out.emplace_back(p.x + (q.x - p.x) * k / steps, p.y + (q.y - p.y) * k / steps);
    }
    return out;
}

// n views at angles 2 pi i / n (plus start). Their frame lies a hair above
// the holder plane, so that the half-profiles start at the base's corner
// whatever the rounding of the outline's base points.
inline std::unique_ptr<STORED_PROJECTION_SET> Views(const BODY& body, int n, double start = 0)
{
    auto set = std::make_unique<STORED_PROJECTION_SET>(n, PLANE(DEVORU(0, 0, -1), 1e-9));
    for (int i = 0; i < n; ++i) {
        const double a = start + 2 * kPi * i / n;
        const std::vector<DEVORU2> points = DenseOutline(body, a);
        set->setEntry(i, a, static_cast<int>(points.size()), points.data());
    }
    return set;
}

}  // namespace pyramidviews
