#include "Geometry/PolyhedFile.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/streams/StreamFields.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

constexpr char kMagic[8] = {'P', 'O', 'L', 'Y', 'H', 'E', 'D', '1'};
constexpr uint32_t kVertexSize = 24;
// Key, plane and ring length.
constexpr uint32_t kFaceHeadSize = 40;

void StorePlane(unsigned char* p, const PLANE& plane)
{
    StoreLEDouble(p, plane.normal.x);
    StoreLEDouble(p + 8, plane.normal.y);
    StoreLEDouble(p + 16, plane.normal.z);
    StoreLEDouble(p + 24, plane.d);
}

PLANE LoadPlane(const unsigned char* p)
{
    return PLANE{DEVORU(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16)), LoadLEDouble(p + 24)};
}

// Every ring must lie in its face's index block and name existing points,
// as the readers demand.
bool RingsValid(const FACE_SET& faces)
{
    const int nv = faces.points.count;
    for (int f = 0; f < faces.faces.count; ++f) {
        const FACE& face = faces.faces.data[f];
        if (face.count < 0 || face.count > nv || (face.count > 0 && face.indices.count < face.count))
            return false;
        for (int k = 0; k < face.count; ++k)
            if (face.indices.data[k] < 0 || face.indices.data[k] >= nv)
                return false;
    }
    return true;
}

void MoveFace(MESH_FACE& to, MESH_FACE& from)
{
    to.plane = from.plane;
    to.count = from.count;
    to.key = from.key;
    std::swap(to.indices, from.indices);
}

// Reads the whole model into mesh, which the caller throws away on failure.
bool ReadModel(READ_STREAM& stream, INDEX_MESH& mesh, POLYHED_TITLE& title)
{
    FIELD_READER in(stream);
    char magic[8];
    if (!in.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return false;
    if (!in.bytes(title, POLYHED_TITLE_SIZE))
        return false;

    uint32_t nv;
    if (!in.u32(nv) || nv > INT_MAX)
        return false;
    if (!in.block(nv, kVertexSize, mesh.vertices, [](const unsigned char* p, DEVORU& v) {
            v = DEVORU(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16));
        }))
        return false;
    mesh.vertexCount = nv;

    uint32_t nf;
    if (!in.u32(nf) || nf > INT_MAX)
        return false;
    uint32_t made = 0;
    for (uint32_t f = 0; f < nf; ++f) {
        if (!in.reserveRecord(mesh.faces, made, f, nf, kFaceHeadSize, MoveFace))
            return false;
        MESH_FACE& face = mesh.faces[f];
        unsigned char head[kFaceHeadSize];
        if (!in.bytes(head, sizeof head))
            return false;
        face.key = static_cast<int32_t>(LoadLE32(head));
        face.plane = LoadPlane(head + 4);
        // A ring longer than the vertex list would visit a vertex twice;
        // the conversions take no such face.
        const uint32_t n = LoadLE32(head + 36);
        if (n > nv)
            return false;
        bool inRange = true;
        if (!in.block(n, 4, face.indices, [&](const unsigned char* p, int& index) {
                const uint32_t value = LoadLE32(p);
                inRange = inRange && value < nv;
                index = static_cast<int>(value);
            }))
            return false;
        face.count = static_cast<int>(n);
        if (!inRange)
            return false;
    }
    mesh.faceCount = nf;
    return true;
}

}  // namespace

bool WritePolyhedFile(WRITE_STREAM& stream, const FACE_SET& faces, const POLYHED_TITLE* title)
{
    if (faces.points.count < 0 || faces.faces.count < 0 || !RingsValid(faces))
        return false;
    try {
        FIELD_WRITER out(stream);
        static const POLYHED_TITLE kNoTitle = {};
        if (!out.bytes(kMagic, sizeof kMagic) || !out.bytes(title ? *title : kNoTitle, POLYHED_TITLE_SIZE))
            return false;

        const DEVORU* points = faces.points.data;
        const uint32_t nv = static_cast<uint32_t>(faces.points.count);
        if (!out.u32(nv) || !out.items(nv, kVertexSize, [points](unsigned char* p, uint32_t i) {
                StoreLEDouble(p, points[i].x);
                StoreLEDouble(p + 8, points[i].y);
                StoreLEDouble(p + 16, points[i].z);
            }))
            return false;

        if (!out.u32(static_cast<uint32_t>(faces.faces.count)))
            return false;
        for (int f = 0; f < faces.faces.count; ++f) {
            const FACE& face = faces.faces.data[f];
            unsigned char head[kFaceHeadSize];
            StoreLE32(head, static_cast<uint32_t>(face.key));
            StorePlane(head + 4, face.plane);
            StoreLE32(head + 36, static_cast<uint32_t>(face.count));
            const int* ring = face.ring();
            if (!out.bytes(head, sizeof head) ||
                !out.items(static_cast<uint32_t>(face.count), 4,
                           [ring](unsigned char* p, uint32_t k) { StoreLE32(p, static_cast<uint32_t>(ring[k])); }))
                return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadPolyhedFile(READ_STREAM& stream, FACE_SET& faces, POLYHED_TITLE* title)
{
    try {
        INDEX_MESH mesh;
        POLYHED_TITLE read;
        if (!ReadModel(stream, mesh, read))
            return false;
        FACE_SET fresh;
        MakeFacesFromMesh(mesh, fresh);
        SwapArrays(fresh.points, faces.points);
        SwapArrays(fresh.faces, faces.faces);
        if (title)
            std::memcpy(*title, read, POLYHED_TITLE_SIZE);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool WritePolyhedFileFromBody(WRITE_STREAM& stream, const BODY& body, const POLYHED_TITLE* title)
{
    try {
        FACE_SET faces;
        return CopyFacesFromBody(body, faces) && WritePolyhedFile(stream, faces, title);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadPolyhedFileToBody(READ_STREAM& stream, BODY& body, POLYHED_TITLE* title)
{
    try {
        INDEX_MESH mesh;
        POLYHED_TITLE read;
        if (!ReadModel(stream, mesh, read))
            return false;
        BODY fresh;
        MakeBodyFromMesh(mesh, fresh);
        // The conversion leaves the body empty for a mesh it refuses.
        if ((mesh.vertexCount || mesh.faceCount) && !fresh.vertices.listSize && !fresh.sides.listSize)
            return false;
        body.swap(fresh);
        if (title)
            std::memcpy(*title, read, POLYHED_TITLE_SIZE);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
