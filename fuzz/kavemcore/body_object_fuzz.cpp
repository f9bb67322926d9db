// The body object's "CHS0" record: the whole input is the record.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/FaceMesh.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "scan/ContourModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks that a body record survives a round trip. An input that reads without error is written
// out, its computed size is compared with the bytes produced, and those bytes are read into a
// second body that must write them again unchanged. Either mismatch traps.
std::vector<uint8_t> Written(BODY_OBJECT& body)
{
    MEMORY_STREAM s(64);
    body.write(s);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    BODY_OBJECT empty;
    VtFuzzWriteSeed(dir, "empty", Written(empty));
    // Six faces of five indices, each repeating its first vertex to close the loop.
    const uint16_t cube[] = {0, 2, 3, 1, 0, 4, 5, 7, 6, 4, 0, 1, 5, 4, 0,     2,
                             6, 7, 3, 2, 0, 4, 6, 2, 0, 1, 3, 7, 5, 1, 0xFFFF};
    POLYHEDRON p(cube);
    // The bits of i give x, y and z: vertex 6 is (0, 1, 1).
    for (int i = 0; i < 8 && i < p.vertexCount; ++i)
        p.vertices[i] = DEVORU{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
    p.computeSidePlanes();
    BODY_OBJECT full(MakeFaceMesh(p));
    full.setName("Intersect 1");
    VtFuzzWriteSeed(dir, "cube", Written(full));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM in(size + 1);
    if (size)
        in.write(data, static_cast<int>(size));
    BODY_OBJECT body;
    try {
        body.read(in);
    } catch (const _ErrorState&) {
        return 0;
    }
    // What was read sizes as it writes, and writes the same again once read.
    const std::vector<uint8_t> once = Written(body);
    MEMORY_STREAM sizing(16);
    if (static_cast<int>(once.size()) != body.getSize(sizing))
        __builtin_trap();
    MEMORY_STREAM again(once.size() + 1);
    again.write(once.data(), static_cast<int>(once.size()));
    BODY_OBJECT second;
    // Outside the try: an error on bytes the body wrote itself must end the run.
    second.read(again);
    if (Written(second) != once)
        __builtin_trap();
    return 0;
}
