#pragma once
// Photo contours drawn by hand: the pixel chain through corner points, a
// closed contour of the 512 photo with its camera turned about the axis,
// and sub-pixel blocks.

#include "document/Contour.h"
#include "document/FullBasis.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace contourshapes {

// The pixel chain through the corners, one pixel step at a time (each
// coordinate moving towards the next corner); exact for axis-parallel and
// diagonal sides.
inline std::vector<PIXEL_POINT> Chain(const std::vector<PIXEL_POINT>& corners)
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

// A contour of the photo (frame 0 ... 511, half size 256), traced closed,
// seen at angle a (its camera turned by -a about z).
inline std::unique_ptr<CONTOUR> MakeContour(const std::vector<PIXEL_POINT>& corners, double angle, int status = 1)
{
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = 256;
    c->status = status;
    c->points = Chain(corners);
    FULL_BASIS* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), -angle), DEVORU(0, 0, 0), 256, 0));
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(c.get(), basis);
    return c;
}

// A sub-pixel block of the given length field and shift followed by the
// bytes.
inline std::vector<uint8_t> FractionBlock(uint32_t length, int shift, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> b = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24),
                              static_cast<uint8_t>(shift)};
    b.insert(b.end(), bytes.begin(), bytes.end());
    return b;
}

}  // namespace contourshapes
