// The gem renderer's records that the HDR library reads: the arrays of the
// stone's compact polyhedron and the buffers through which the facet pass
// hands its traced polygons over. Defined here, below both, so that the
// gem renderer builds its POLYHEDRON and TraceBufferSet on them and the
// library reads them without including the renderer.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

namespace gemrender {

struct PolyBone {
    uint16_t first, second;          // vertices
    uint16_t firstSide, secondSide;  // equal while one side only has met it
};

struct PolySide {
    std::vector<uint16_t> loop;  // closed: n + 1 entries
    PLANE plane;
};

// The vertices, bones and sides of a POLYHEDRON.
struct PolyhedronArrays {
    std::vector<DEVORU> vertices;
    std::vector<PolyBone> bones;
    std::vector<PolySide> sides;
};

// The arrays of one worker's hand-over buffer (TraceBufferSet).
struct TraceBuffers {
    int32_t deliveredCount = 0;
    std::vector<DEVORU> scratch;
    DEVORU centre{0, 0, 0};
    std::vector<std::vector<DEVORU>> nearCorners;
    std::vector<DEVORU> exitPoints;
    std::vector<std::vector<DEVORU>> exitDirections;
    int32_t filled = 0;
    int32_t segmentsFilled = 0;  // segment entries written by the last exit trace
    std::vector<DEVORU> segmentExitPoints;
    std::vector<DEVORU> segmentExitDirections;
    std::vector<uint8_t> segmentFlags;
    std::vector<double> segmentWeights;
    std::vector<uint8_t> exitFlags;
    std::vector<uint8_t> oddPassageFlags;
    std::vector<double> exitWeights;
    std::vector<DEVORU> absorbedColours;
    std::vector<DEVORU> segmentColours;
    int32_t capacity = 0;
    int32_t polygons = 0;
    int32_t segments = 0;
    int32_t channel = 0;
    uint8_t ready = 0;
    uint8_t free = 1;
};

}  // namespace gemrender
