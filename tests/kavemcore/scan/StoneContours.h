#pragma once
// A photo series of box-shaped stones standing on the frame's bottom edge,
// each contour named by its place and linked to its camera placement.

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/LinkList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <memory>
#include <vector>

namespace stonecontours {

struct SERIES {
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList list;

    // A stone of the given half width standing on the frame's bottom edge,
    // seen at angle a.
    CONTOUR* add(double a, int half = 40)
    {
        CONTOUR* c = start();
        const int left = 256 - half, right = 256 + half, top = 256 - half;
        // Counter-clockwise: up the right side, along the top, down the left.
        for (int y = 511; y > top; --y)
            c->points.push_back(PIXEL_POINT{static_cast<int16_t>(right), static_cast<int16_t>(y)});
        for (int x = right; x > left; --x)
            c->points.push_back(PIXEL_POINT{static_cast<int16_t>(x), static_cast<int16_t>(top)});
        for (int y = top; y <= 511; ++y)
            c->points.push_back(PIXEL_POINT{static_cast<int16_t>(left), static_cast<int16_t>(y)});
        c->points[1].x = static_cast<int16_t>(c->points[1].x + ((owned.size() - 1) % 2));  // no twin points
        return finish(c, a);
    }

    // A regular octagon of the given radius standing on the frame's bottom
    // edge with one side, seen at angle a: one pixel step after another,
    // up from the bottom right corner and down to the bottom left one.
    CONTOUR* addOctagon(double a, int radius = 120)
    {
        CONTOUR* c = start();
        const double pi = 3.14159265358979323846;
        const double cy = 511 - radius * std::cos(pi / 8);
        auto corner = [&](int k) {
            const double t = -3 * pi / 8 + k * pi / 4;
            return std::pair<double, double>(256 + radius * std::cos(t), cy - radius * std::sin(t));
        };
        for (int k = 0; k < 7; ++k) {
            const auto [x0, y0] = corner(k);
            const auto [x1, y1] = corner(k + 1);
            const int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
            for (int j = 0; j <= steps; ++j) {
                const PIXEL_POINT p{static_cast<int16_t>(std::lround(x0 + (x1 - x0) * j / steps)),
                                    static_cast<int16_t>(std::min(511L, std::lround(y0 + (y1 - y0) * j / steps)))};
                if (c->points.empty() || c->points.back().x != p.x || c->points.back().y != p.y)
                    c->points.push_back(p);
            }
        }
        return finish(c, a);
    }

private:
    CONTOUR* start()
    {
        auto c = std::make_unique<CONTOUR>();
        c->halfSize = 256;
        c->status = 1;
        owned.push_back(std::move(c));
        return owned.back().get();
    }

    CONTOUR* finish(CONTOUR* c, double a)
    {
        auto* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), -a), DEVORU(0, 0, 0), 256, 0));
        basis->flags |= OBJECT_DELETE_UNLINKED;
        LinkObjects(c, basis);
        char name[16];
        std::snprintf(name, sizeof name, "%03zu", owned.size() - 1);
        c->setName(name);
        list.add(c);
        return c;
    }
};

}  // namespace stonecontours
