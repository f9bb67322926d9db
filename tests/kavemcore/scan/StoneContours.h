#pragma once
// A photo series of box-shaped stones standing on the frame's bottom edge,
// each contour named by its place and linked to its camera placement.

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/LinkList.h"

#include <cstdio>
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
        auto c = std::make_unique<CONTOUR>();
        c->halfSize = 256;
        c->status = 1;
        const int left = 256 - half, right = 256 + half, top = 256 - half;
        // Counter-clockwise: up the right side, along the top, down the left.
        for (int y = 511; y > top; --y)
            c->points.push_back(PIXEL_POINT{static_cast<int16_t>(right), static_cast<int16_t>(y)});
        for (int x = right; x > left; --x)
            c->points.push_back(PIXEL_POINT{static_cast<int16_t>(x), static_cast<int16_t>(top)});
        for (int y = top; y <= 511; ++y)
            c->points.push_back(PIXEL_POINT{static_cast<int16_t>(left), static_cast<int16_t>(y)});
        c->points[1].x = static_cast<int16_t>(c->points[1].x + (owned.size() % 2));  // no twin points
        auto* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), -a), DEVORU(0, 0, 0), 256, 0));
        basis->flags |= OBJECT_DELETE_UNLINKED;
        LinkObjects(c.get(), basis);
        char name[16];
        std::snprintf(name, sizeof name, "%03zu", owned.size());
        c->setName(name);
        list.add(c.get());
        owned.push_back(std::move(c));
        return owned.back().get();
    }
};

}  // namespace stonecontours
