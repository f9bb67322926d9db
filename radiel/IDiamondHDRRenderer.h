// The HDR library's drawing receiver: it takes the renderer's traced
// polygons with their exits, and the renderer's signals around a depth
// pass. Defined once for both sides; the slots stand in the library's order.
#pragma once

#include <cstdint>

namespace gemrender {
class TraceBufferSet;
}

class IDiamondHDRRenderer {
public:
    virtual ~IDiamondHDRRenderer() = default;
    // One finished polygon: counter (0 from the worker threads), the
    // polygon's path record, the spectral resolution and the channel.
    virtual void DrawFacetPaths(int32_t counter, const gemrender::TraceBufferSet& record, int32_t resolution,
                                int32_t channel) = 0;
    // Codes 7 and 8 bracket the inclusion reflections of a depth pass; 0-5
    // are the library's own.
    virtual void Command(int32_t code, int32_t a, int32_t b) = 0;
};
