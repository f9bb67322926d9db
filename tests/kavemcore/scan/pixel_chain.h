#pragma once
// The pixel chain through the corners, one pixel step at a time (each
// coordinate moving towards the next corner); exact for axis-parallel and
// diagonal sides.

#include "Geometry/numeric/plane/PixelContour.h"

#include <vector>

inline std::vector<PIXEL_POINT> PixelChain(const std::vector<PIXEL_POINT>& corners)
{
    std::vector<PIXEL_POINT> out{corners.front()};
    for (size_t i = 1; i < corners.size(); ++i) {
        PIXEL_POINT p = out.back();
        while (p.x != corners[i].x || p.y != corners[i].y) {
            p.x = static_cast<int16_t>(p.x + (corners[i].x > p.x) - (corners[i].x < p.x));
            p.y = static_cast<int16_t>(p.y + (corners[i].y > p.y) - (corners[i].y < p.y));
            out.push_back(p);
        }
    }
    return out;
}
