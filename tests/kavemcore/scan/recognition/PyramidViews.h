#pragma once
// A calibration pyramid standing on the holder plane z = 0 and its
// silhouettes about the vertical axis, each outline edge cut into steps of
// at most 0.005.

#include "../ContourShapes.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "scan/ReconSets.h"
#include "mainlib/LinkList.h"
#include "scan/TableCut.h"

#include <cmath>
#include <cstdio>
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

// The nominal angles of a pyramid: its tilts, then 180 minus the angle
// between each side's normal and the one before it.
inline std::vector<double> Nominal(const std::vector<double>& tilts, const std::vector<double>& azimuths)
{
    std::vector<double> n(tilts);
    for (size_t k = 0; k < 4; ++k) {
        const DEVORU a = SideNormal(tilts[k], azimuths[k]), b = SideNormal(tilts[(k + 3) % 4], azimuths[(k + 3) % 4]);
        n.push_back(180 - std::acos(a | b) * 180 / kPi);
    }
    return n;
}

// Photo contours of the pyramid at scale pixels a unit, its base on row 400
// above a stem of its own width down to the frame's bottom edge.
struct PhotoSeries {
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList list;

    PhotoSeries(const BODY& pyramid, int n, double scale = 150)
    {
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * i / n;
            const std::vector<DEVORU2> outline = DenseOutline(pyramid, a);
            std::vector<PIXEL_POINT> corners;
            // From the lowest right point: up the right side, down the left.
            size_t start = 0;
            for (size_t k = 0; k < outline.size(); ++k)
                if (outline[k].y < 1e-9 && outline[k].x > outline[start].x - 1e-12 &&
                    (outline[start].y > 1e-9 || outline[k].x > outline[start].x))
                    start = k;
            auto pixel = [scale](const DEVORU2& p) {
                return PIXEL_POINT{static_cast<int16_t>(std::lround(255.5 + scale * p.x)),
                                   static_cast<int16_t>(std::lround(400 - scale * p.y))};
            };
            corners.push_back(PIXEL_POINT{pixel(outline[start]).x, 511});
            for (size_t k = 0; k < outline.size(); ++k) {
                const DEVORU2& p = outline[(start + k) % outline.size()];
                if (k > 0 && p.y < 1e-9)
                    break;
                corners.push_back(pixel(p));
            }
            corners.push_back(PIXEL_POINT{corners.back().x, 511});
            // The photo's angle is that of its camera's turn, negated; its
            // scale makes the model's unit that of the pyramid.
            auto c = std::make_unique<CONTOUR>();
            c->halfSize = 256;
            c->status = 1;
            c->points = contourshapes::Chain(corners);
            auto* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), a), DEVORU(0, 0, 0), 256 / scale, 0));
            basis->flags |= OBJECT_DELETE_UNLINKED;
            LinkObjects(c.get(), basis);
            owned.push_back(std::move(c));
            char name[16];
            std::snprintf(name, sizeof name, "%03d", i);
            owned.back()->setName(name);
            list.add(owned.back().get());
        }
    }
};

}  // namespace pyramidviews
