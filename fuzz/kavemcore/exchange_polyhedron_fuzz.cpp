// The polyhedron chunk of the cutting exchange stream: the whole input is
// the chunk.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Diamond/ExchangePolyhedron.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads a polyhedron chunk from the input and frees the result at once; the outcome is not
// checked, so reading without a crash is enough. Seeds are a cube and a tetrahedron put through
// the matching writer.
std::vector<uint8_t> ExchangePolyhedronBytes(const POLYHEDRON& p)
{
    MEMORY_STREAM s(64);
    WriteExchangePolyhedron(s, p);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    // A cube and a tetrahedron, vertex i of the cube at its bits 0-2.
    const uint16_t cube[] = {0, 2, 3, 1, 0, 4, 5, 7, 6, 4, 0, 1, 5, 4, 0, 2, 6, 7, 3, 2, 0, 4, 6, 2, 0,
                             1, 3, 7, 5, 1, 0xFFFF};
    POLYHEDRON c(cube);
    // Bit 0 of the index gives x, bit 1 y and bit 2 z: vertex 6 is binary 110 and lands at (0, 1,
    // 1).
    for (int i = 0; i < 8; ++i)
        c.vertices[i] = DEVORU{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
    VtFuzzWriteSeed(dir, "cube", ExchangePolyhedronBytes(c));
    const uint16_t tetra[] = {0, 2, 1, 0, 0, 1, 3, 0, 0, 3, 2, 0, 1, 2, 3, 1, 0xFFFF};
    POLYHEDRON t(tetra);
    t.vertices[1] = DEVORU{1, 0, 0};
    t.vertices[2] = DEVORU{0, 1, 0};
    t.vertices[3] = DEVORU{0, 0, 1};
    VtFuzzWriteSeed(dir, "tetrahedron", ExchangePolyhedronBytes(t));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One byte over keeps the requested capacity above zero for an empty input.
    MEMORY_STREAM s(size + 1);
    if (size)
        s.write(data, static_cast<int>(size));
    try {
        // The unique_ptr owns the polyhedron and deletes it at the end of the block.
        std::unique_ptr<POLYHEDRON> p(ReadExchangePolyhedron(s));
    } catch (const _ErrorState&) {
    }
    return 0;
}
