// The engine's model file readers: binary and text STL, POLYHED1 into a face
// set and into a body, and the contour file; binary STL also over a stream
// that cannot tell its length. The first byte picks the reader.
#include "FuzzSeeds.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/ContourFile.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlMesh.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/MemoryStreams.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs one model reader on the bytes that follow the first, straight from memory. The three STL
// cases share a mesh type and turn each mesh that was read into a polyhedron; the other cases stop
// after the read. Seeds come from the engine's own writers, run on a small tetrahedron, a cube and
// a short contour record, and are tagged with the number of the reader they are for. The order of
// the enumerators therefore fixes what stored inputs mean.
enum ModelReader : uint8_t {
    kStlBinary,
    kStlText,
    kPolyhedFaces,
    kPolyhedBody,
    kContour,
    kStlBinaryPipe,
    kModelReaderCount
};

// The bytes as a pipe gives them: no length to check a count against.
class ModelPipeStream final : public READ_STREAM {
public:
    ModelPipeStream(const uint8_t* data, int size) : view_(data, size) {}
    // Only reading is passed on to the view, whose known length stays hidden from the reader.
    uint32_t read(void* data, uint32_t size, uint32_t count) override { return view_.read(data, size, count); }
    bool getChar(char* c) override { return view_.getChar(c); }

private:
    VIEW_READ_STREAM view_;
};

std::vector<uint8_t> Tagged(ModelReader reader, const CHAR_BUFFER& buffer)
{
    return VtFuzzTagged(reader, buffer.data, size_t(buffer.count));
}

// Builds the corner at the origin with one vertex on each axis. Corners run counterclockwise seen
// from outside, in step with the stored normals: facet 0 goes 0, 2, 1, and y cross x gives (0, 0,
// -1). The slanted facet's normal is (1, 1, 1) scaled to length one, about 0.577 each.
void Tetrahedron(STL_MESH& mesh)
{
    mesh.resize(4, 4);
    const float v[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i) mesh.vertices[i] = STL_VERTEX_T<float>{v[i][0], v[i][1], v[i][2]};
    mesh.facets[0] = STL_FACET_T<float>{{0, 2, 1}, {0, 0, -1}};
    mesh.facets[1] = STL_FACET_T<float>{{0, 1, 3}, {0, -1, 0}};
    mesh.facets[2] = STL_FACET_T<float>{{0, 3, 2}, {-1, 0, 0}};
    mesh.facets[3] = STL_FACET_T<float>{{1, 2, 3}, {0.577f, 0.577f, 0.577f}};
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    STL_MESH mesh;
    Tetrahedron(mesh);
    {
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        // The name is passed with its length, and "tetra" has 5 characters.
        WriteStlBinary(out, 5, "tetra", &mesh);
        VtFuzzWriteSeed(dir, "stl-binary", Tagged(kStlBinary, buffer));
        // The same bytes go in under both tags, so the reader is tried on them with and without a
        // known length.
        VtFuzzWriteSeed(dir, "stl-binary-pipe", Tagged(kStlBinaryPipe, buffer));
    }
    {
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        WriteStlText(out, 5, "tetra", &mesh, 6);
        VtFuzzWriteSeed(dir, "stl-text", Tagged(kStlText, buffer));
    }
    BODY cube;
    MakeCubeBody(cube, 1.0);
    // Both seeds hold the same file and differ only in the tag, since the two readers share one
    // format.
    for (ModelReader reader : {kPolyhedFaces, kPolyhedBody}) {
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        WritePolyhedFileFromBody(out, cube, nullptr);
        VtFuzzWriteSeed(dir, reader == kPolyhedFaces ? "pyh-faces" : "pyh-body", Tagged(reader, buffer));
    }
    {
        CONTOUR_FILE_DATA data;
        data.kind = 3;
        data.valueCount = 3;
        // The bare pointer carries no length, so valueCount must match the number of values
        // allocated here.
        data.values = new int[3]{4, 5, 6};
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        WriteContourFile(out, data);
        VtFuzzWriteSeed(dir, "contour", Tagged(kContour, buffer));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > INT_MAX) return 0;
    // Six readers give for a first byte of 8 the remainder 2, which is kPolyhedFaces.
    const ModelReader reader = ModelReader(data[0] % kModelReaderCount);
    VIEW_READ_STREAM in(data + 1, int(size - 1));
    // The STL readers get the address of this array but not its size, so it must stay large enough
    // for the longest name they store.
    char name[80];
    uint32_t nameLength = 0;
    switch (reader) {
    case kStlBinary: {
        STL_MESH mesh;
        // Only a mesh that was read in full is converted, and the polyhedron is freed at once.
        if (ReadStlBinary(in, &nameLength, name, &mesh))
            std::unique_ptr<POLYHEDRON>(LoadedMeshToPolyhedron(mesh));
        break;
    }
    case kStlBinaryPipe: {
        // Has its own view of the same bytes; the stream made above is left unread in this case.
        ModelPipeStream pipe(data + 1, int(size - 1));
        STL_MESH mesh;
        if (ReadStlBinary(pipe, &nameLength, name, &mesh))
            std::unique_ptr<POLYHEDRON>(LoadedMeshToPolyhedron(mesh));
        break;
    }
    case kStlText: {
        STL_MESH mesh;
        if (ReadStl(in, &nameLength, name, &mesh))
            std::unique_ptr<POLYHEDRON>(LoadedMeshToPolyhedron(mesh));
        break;
    }
    case kPolyhedFaces: {
        FACE_SET faces;
        // The result is not looked at, as a refused file is as good an outcome as a read one.
        ReadPolyhedFile(in, faces, nullptr);
        break;
    }
    case kPolyhedBody: {
        BODY body;
        ReadPolyhedFileToBody(in, body, nullptr);
        break;
    }
    // Stands for kContour, the one reader without a case of its own.
    default: {
        CONTOUR_FILE_DATA contours;
        ReadContourFile(in, contours);
        break;
    }
    }
    return 0;
}
