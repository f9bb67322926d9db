// The "bdy1" chunk of a face mesh: the whole input is the chunk.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/FaceMesh.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reads a face mesh chunk and requires that writing the mesh gives the input's own bytes again,
// apart from the tag. Seeds start as vertex loops, become a polyhedron with side planes and then a
// mesh, in that order, before the chunk is written.
std::vector<uint8_t> FaceMeshChunkBytes(const uint16_t* loops, int nv)
{
    POLYHEDRON p(loops);
    for (int i = 0; i < nv && i < p.vertexCount; ++i)
        p.vertices[i] = DEVORU{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
    p.computeSidePlanes();
    FaceMesh mesh;
    mesh.initFromPolyhedron(p);
    MEMORY_STREAM s(64);
    WriteFaceMeshChunk(mesh, s);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const uint16_t cube[] = {0, 2, 3, 1, 0, 4, 5, 7, 6, 4, 0, 1, 5, 4, 0, 2, 6, 7, 3, 2, 0, 4, 6, 2, 0,
                             1, 3, 7, 5, 1, 0xFFFF};
    VtFuzzWriteSeed(dir, "cube", FaceMeshChunkBytes(cube, 8));
    // The loops use vertex 4 and not 3, as index 4 is binary 100 and gives (0, 0, 1); five
    // vertices must be filled to reach it.
    const uint16_t tetra[] = {0, 2, 1, 0, 0, 1, 4, 0, 0, 4, 2, 0, 1, 2, 4, 1, 0xFFFF};
    VtFuzzWriteSeed(dir, "tetrahedron", FaceMeshChunkBytes(tetra, 5));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM s(size + 1);
    if (size)
        s.write(data, static_cast<int>(size));
    FaceMesh mesh;
    try {
        ReadFaceMeshChunk(mesh, s);
    } catch (const _ErrorState&) {
        return 0;
    }
    // A chunk that reads writes back its own bytes (the tag as "bdy1").
    MEMORY_STREAM out(size + 1);
    WriteFaceMeshChunk(mesh, out);
    // The length test comes first and keeps the comparison within the input. The four tag bytes
    // are skipped, and input left over behind the chunk is allowed.
    if (out.size() > size || __builtin_memcmp(out.data() + 4, data + 4, out.size() - 4) != 0)
        __builtin_trap();
    return 0;
}
