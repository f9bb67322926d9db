// The one-point error file of the distance checks: counts, vertices, bones,
// side loops and points, every count and index checked.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "scan/DistanceSelfTests.h"

#include <cstdint>
#include <memory>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    static const uint16_t cube[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                                    2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    POLYHEDRON poly(cube);
    for (int i = 0; i < 8; ++i)
        poly.vertices[i] = DEVORU(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    poly.computeSidePlanes();
    const DEVORU points[2] = {{0.5, 0.5, 2}, {0.25, 0.5, 0.5}};
    for (int count : {2, 0}) {
        CHAR_BUFFER bytes;
        CHAR_BUFFER_WRITE_STREAM stream(&bytes);
        WriteOnePointError(stream, poly, points, count);
        VtFuzzWriteSeed(dir, count ? "cube-two-points" : "cube-no-points", bytes.data, bytes.count);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    VIEW_READ_STREAM stream(data, static_cast<int>(size));
    std::unique_ptr<POLYHEDRON> polyhedron;
    std::unique_ptr<DEVORU[]> points;
    int count = 0;
    ReadOnePointError(stream, polyhedron, points, count);
    return 0;
}
