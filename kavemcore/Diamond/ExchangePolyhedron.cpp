/*
 * Turns a polyhedron into a flat run of counts, coordinates and loop indices, and rebuilds one
 * from the same run. Reading parses and checks the whole chunk in local vectors first; only then
 * is a POLYHEDRON allocated, filled, and given its side planes and bones. Both directions go field
 * by field in the same order, so a layout change must be made in both.
 */
#include "Diamond/ExchangePolyhedron.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/StreamFields.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
constexpr uint32_t kExchangePolyhedronMax = 0xFFFF;

// A loop in memory ends where its first index comes round again, so 4, 7, 2, 4 counts as 3.
int ExchangeLoopLength(const uint16_t* loop)
{
    if (!loop)
        return 0;
    int n = 1;
    while (loop[n] != loop[0])
        ++n;
    return n;
}
}  // namespace

void WriteExchangePolyhedron(STREAM& stream, const POLYHEDRON& polyhedron)
{
    WriteU32(stream, polyhedron.vertexCount);
    for (int i = 0; i < polyhedron.vertexCount; ++i)
        WriteDevoru(stream, polyhedron.vertices[i]);
    WriteU32(stream, polyhedron.sideCount);
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const uint16_t* loop = polyhedron.sides[s].loop;
        const int m = ExchangeLoopLength(loop);
        WriteU32(stream, static_cast<uint32_t>(m));
        for (int i = 0; i < m; ++i)
            WriteU32(stream, loop[i]);
    }
}

POLYHEDRON* ReadExchangePolyhedron(STREAM& stream)
{
    const uint32_t nv = stream.readCount(24);
    if (nv == 0 || nv > kExchangePolyhedronMax)
        return nullptr;
    std::vector<DEVORU> vertices;
    vertices.reserve(nv);
    for (uint32_t i = 0; i < nv; ++i)
        vertices.push_back(ReadDevoru(stream));
    const uint32_t ns = stream.readCount(4);
    // Both counts are already known to lie in 1..0xFFFF when the sum is formed, so it cannot wrap.
    if (ns == 0 || ns > kExchangePolyhedronMax || nv + ns - 2 > kExchangePolyhedronMax)
        return nullptr;
    std::vector<std::vector<uint16_t>> loops;
    loops.reserve(std::min<uint32_t>(ns, 1024));
    for (uint32_t s = 0; s < ns; ++s) {
        const uint32_t m = stream.readCount(4);
        if (m < 3 || m > nv)
            return nullptr;
        std::vector<uint16_t> loop;
        loop.reserve(m + 1);
        for (uint32_t i = 0; i < m; ++i) {
            const uint32_t index = ReadU32(stream);
            if (index >= nv)
                return nullptr;
            loop.push_back(static_cast<uint16_t>(index));
        }
        // Restores the closing index that the stream leaves out; ExchangeLoopLength would run past
        // the array without it.
        loop.push_back(loop[0]);
        loops.push_back(std::move(loop));
    }
    // Euler's edge count for a simple closed solid: a cube has 8 + 6 - 2 = 12.
    const int boneCount = static_cast<int>(nv + ns - 2);
    auto polyhedron = std::make_unique<POLYHEDRON>(static_cast<int>(nv), boneCount, static_cast<int>(ns));
    std::copy(vertices.begin(), vertices.end(), polyhedron->vertices);
    for (uint32_t s = 0; s < ns; ++s) {
        polyhedron->sides[s].loop = new uint16_t[loops[s].size()];
        std::copy(loops[s].begin(), loops[s].end(), polyhedron->sides[s].loop);
    }
    polyhedron->computeSidePlanes();
    if (polyhedron->makeBones() < 0) {
        // One retry with twice the room, 12 becoming 24; above 0x7FFF it goes straight to 0xFFFF,
        // the most the 16-bit count can hold.
        const int capacity = 2 * boneCount > 0x7FFF ? 0xFFFF : 2 * boneCount;
        delete[] polyhedron->bones;
        polyhedron->bones = new POLY_BONE[capacity]();
        polyhedron->boneCount = static_cast<uint16_t>(capacity);
        if (polyhedron->makeBones() < 0)
            return nullptr;
    }
    return polyhedron.release();
}
