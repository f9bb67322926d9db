#pragma once
// Photo contours of a turned octahedron standing on the turning axis, seen
// by a camera at a given distance: whole pixels, rounded outwards, one
// point per row on either side.

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/LinkList.h"
#include "scan/ContourStretch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace octahedronviews {

// An octahedron with half axes (rx, ry, rz), turned by turn about z.
struct OCTAHEDRON {
    double rx = 120, ry = 80, rz = 150, turn = 0.3;

    std::vector<DEVORU> vertices() const
    {
        const SPIN t(DEVORU(0, 0, 1), turn);
        return {t(DEVORU(rx, 0, 0)),  t(DEVORU(-rx, 0, 0)), t(DEVORU(0, ry, 0)),
                t(DEVORU(0, -ry, 0)), DEVORU(0, 0, rz),     DEVORU(0, 0, -rz)};
    }
    // The corners of the cross-section at height z.
    std::vector<DEVORU2> section(double z) const
    {
        const double f = 1 - std::fabs(z) / rz;
        const SPIN t(DEVORU(0, 0, 1), turn);
        std::vector<DEVORU2> out;
        for (const DEVORU& p :
             {DEVORU(rx * f, 0, 0), DEVORU(-rx * f, 0, 0), DEVORU(0, ry * f, 0), DEVORU(0, -ry * f, 0)}) {
            const DEVORU q = t(p);
            out.emplace_back(q.x, q.y);
        }
        return out;
    }
};

// The view at turn angle angle (its camera turned by -angle about z),
// added to list and owned.
inline CONTOUR* AddView(std::vector<std::unique_ptr<CONTOUR>>& owned, LinkList& list, const OCTAHEDRON& octahedron,
                        double angle, double K)
{
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = 256;
    c->status = 1;
    const BASIS placement(SPIN(DEVORU(0, 0, 1), -angle), DEVORU(0, 0, 0), 256, 0);
    auto* basis = new FULL_BASIS(placement);
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(c.get(), basis);
    PHOTO_MAPPER mapper;
    makePhotoMapper(mapper, *c);
    std::vector<DEVORU2> picture;
    for (const DEVORU& v : octahedron.vertices()) {
        const DEVORU p = placement.spin.inverted()(v);
        const double t = K / (K - p.x);
        picture.emplace_back(p.y * t / mapper.kx + mapper.cx, mapper.cx - p.z * t / mapper.ky);
    }
    double top = 1e9, bottom = -1e9;
    for (const DEVORU2& q : picture) {
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
    }
    std::vector<int> rows;
    std::vector<double> left, right;
    for (int row = static_cast<int>(std::ceil(top)); row <= static_cast<int>(std::floor(bottom)); ++row) {
        double lo = 1e9, hi = -1e9;
        for (size_t i = 0; i < picture.size(); ++i)
            for (size_t j = i + 1; j < picture.size(); ++j) {
                const DEVORU2 a = picture[i], b = picture[j];
                if ((a.y - row) * (b.y - row) > 0 || a.y == b.y)
                    continue;
                const double x = a.x + (b.x - a.x) * (row - a.y) / (b.y - a.y);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        rows.push_back(row);
        left.push_back(std::floor(lo));
        right.push_back(std::ceil(hi));
    }
    for (size_t k = rows.size(); k-- > 0;)
        c->points.push_back(PIXEL_POINT{static_cast<int16_t>(right[k]), static_cast<int16_t>(rows[k])});
    for (size_t k = 0; k < rows.size(); ++k)
        c->points.push_back(PIXEL_POINT{static_cast<int16_t>(left[k]), static_cast<int16_t>(rows[k])});
    list.add(c.get());
    owned.push_back(std::move(c));
    return owned.back().get();
}

}  // namespace octahedronviews
