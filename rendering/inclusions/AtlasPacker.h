// Guillotine packing of image rectangles into square bins, with quarter
// turns, and the in-place carrying of a polyhedron by a conformal map.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

namespace gemrender {
class POLYHEDRON;
}

namespace rendering {

// One rectangle of the packer: an image to place (an item) or a free or
// taken rectangle of a bin (a node).
struct PackRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t index = -1;  // image index, -1 for free space
    int32_t first = -1, second = -1;
    uint8_t turned = 0, placed = 0;
};

// The packer's working state; the caller keeps it across attempts and each
// call resets it.
struct AtlasPacker {
    int32_t side = 0;
    std::vector<PackRect> items, nodes;
    int32_t placedCount = 0;
    std::vector<int32_t> roots;
};

// One placement of a bin: image index, x, y, turned (width and height
// exchanged).
struct Placement {
    uint32_t index = 0, x = 0, y = 0, turned = 0;
    bool operator==(const Placement&) const = default;
};

// Places the images (width0, height0, width1, height1, ...) into square
// bins of the given side; result gets one list per bin used. True when
// every image was placed; an image that fits no empty bin either way makes
// the answer false without opening further bins.
bool PackIntoBins(const std::vector<uint32_t>& sizes, AtlasPacker& state,
                  std::vector<std::vector<Placement>>& result, int32_t side);

// Carries the polyhedron in place: vertices by the map, side planes by the
// map's plane image; bones and loops unchanged.
void TransformPolyhedron(gemrender::POLYHEDRON& polyhedron, const CONFORM& map);

}  // namespace rendering
