// The OBJ, P3G and ASC model readers; the first byte picks the reader.
// What an OBJ file gives is checked by the validity report, what an ASC
// file gives is cut into a stone.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/formats/AscFacets.h"
#include "Geometry/formats/ObjFiles.h"
#include "Geometry/formats/P3gMesh.h"
#include "Geometry/formats/PolyhedronValidityReport.h"
#include "Geometry/numeric/streams/MemoryStreams.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends the bytes after the first one to one of three mesh readers, and takes the result a step
// further where a reader gives something to work on. OBJ and ASC are read straight from memory,
// while P3G goes through a scratch file because its loader takes a path. A refused input is a
// normal outcome and ends the run quietly.
enum MeshReader : uint8_t { kObj, kP3g, kAsc, kMeshReaderCount };

std::vector<uint8_t> Tagged(MeshReader reader, const std::string& bytes)
{
    return VtFuzzTagged(reader, bytes.data(), bytes.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    {
        ObjFaceSetSource source(box);
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        WriteObj(out, source, 4);
        std::string text(reinterpret_cast<const char*>(buffer.data), static_cast<size_t>(buffer.count));
        VtFuzzWriteSeed(dir, "obj-box", Tagged(kObj, text));
        // The added face mixes corners with all three indices and corners that leave out the
        // middle one.
        VtFuzzWriteSeed(dir, "obj-normals", Tagged(kObj, text + "vn 0 0 1\nf 1/1/1 2//1 3//1\n"));
    }
    for (uint32_t vertices : {4u, 65537u}) {
        P3G_MESH mesh;
        mesh.vertexCount = vertices;
        mesh.facetCount = 2;
        mesh.vertices.assign(size_t(vertices) * 3, 0.5f);
        // With 65537 vertices the last index is 65536, the first that does not fit in 16 bits.
        // With 4 it is 3, so the second facet names vertex 3 twice.
        mesh.facets = {0, 1, 2, 1, 3, vertices - 1};
        VtFuzzWriteSeed(dir, "p3g-" + std::to_string(vertices), Tagged(kP3g, mesh.bytes()));
    }
    VtFuzzWriteSeed(dir, "asc-stone",
                    Tagged(kAsc, "header\ng 96 0.0\na 0.00 0.5 0 n T\na 41.0 0.9 3 15 27 39 51 63 75 87 G crown\n"
                                 "a 90.00 1.0 0 24 48 72\n 12 36 60 84\na -41.0 1.0 6 18 30 42\r\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The memory stream takes its size as an int.
    if (size < 1 || size > INT_MAX)
        return 0;
    const MeshReader reader = MeshReader(data[0] % kMeshReaderCount);
    switch (reader) {
    case kObj: {
        VIEW_READ_STREAM in(data + 1, int(size - 1));
        ObjFaceSetBuilder builder;
        FACE_SET set;
        // The face set is checked only once the builder has handed it over, which can fail even
        // after a good read.
        if (ReadObj(in, builder) && builder.takeFaceSet(set)) {
            PolyhedronValidityReport report(1e-4, 1e-6);
            set.check(report);
        }
        break;
    }
    case kP3g: {
        // The name is made once and the file written over by each later P3G input.
        static const std::string path = VtFuzzScratchFile("p3g", ".p3g");
        if (!VtFuzzWriteScratch(path, data + 1, size - 1))
            break;
        P3G_MESH mesh;
        LoadP3g(mesh, path.c_str());
        break;
    }
    // Stands for kAsc, the only value left after the remainder by 3.
    default: {
        ASC_FACETS facets;
        facets.loadText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        // The unnamed pointer frees the polyhedron at the end of the statement; building it is the
        // whole test.
        std::unique_ptr<POLYHEDRON>(facets.makePolyhedron());
        break;
    }
    }
    return 0;
}
