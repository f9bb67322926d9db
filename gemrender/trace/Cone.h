// One light cone of the light-cone engine.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/geometry/EdgeLoops.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gemrender {

// A path key: the facet numbers a cone's path met.
struct PathKey {
    std::vector<uint16_t> facets;
    int32_t count() const { return int32_t(facets.size()); }
    void AddIndex(uint16_t value) { facets.push_back(value); }
};

class Cone : public TarlItem {
public:
    Cone() = default;

    // Frees the arrays; for n > 0 three new arrays of n points.
    void ResizePoints(int n);
    // From the far points: a third of the perimeter for fewer than four,
    // else a quarter of the two cross diagonals.
    void ComputeSize();

    int32_t copied = 0;
    int32_t vertexCount = 0;
    int32_t kind = 0;
    int32_t valueA = 0, valueB = 0;
    double intensity = 0;
    double visibility = 1.0;
    double flashArea = 0;
    uint8_t upward = 0, reflectedOnly = 0, hidden = 0, surfaceReflection = 0;
    DEVORU colour;
    DEVORU centre;
    std::unique_ptr<DEVORU[]> nearPoints, farPoints, thirdPoints;
    double weight = 1.0;
    double extraA = 0, extraB = 0;
    double sweep = 0;
    double size = 0;
    std::unique_ptr<PathKey> pathKey;
    ZRList flashOutline;
};

class ConeList : public List<Cone> {};

}  // namespace gemrender
