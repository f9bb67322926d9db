#include "Geometry/PolyhedFile.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/streams/StreamFields.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <climits>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>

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

// The model as read: points, and per face its head and its ring's place in
// one array of all rings.
struct FLAT_MODEL {
    std::vector<DEVORU> points;
    std::vector<PLANE> planes;
    std::vector<int> keys;
    // Face f's ring is rings[starts[f]] .. rings[starts[f + 1] - 1].
    std::vector<uint32_t> starts{0};
    std::vector<int> rings;
};

// Reads the whole model; the caller throws it away on failure. Every ring
// names existing points and is no longer than the point list.
bool ReadModel(READ_STREAM& stream, FLAT_MODEL& model, POLYHED_TITLE& title)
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
    bool ok = true;
    model.points.reserve(in.firstCapacity(nv, kVertexSize, ok));
    if (!ok || !in.items(nv, kVertexSize, [&](const unsigned char* p, uint32_t) {
            model.points.emplace_back(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16));
        }))
        return false;

    uint32_t nf;
    if (!in.u32(nf) || nf > INT_MAX)
        return false;
    const uint32_t first = in.firstCapacity(nf, kFaceHeadSize, ok);
    if (!ok)
        return false;
    model.planes.reserve(first);
    model.keys.reserve(first);
    model.starts.reserve(static_cast<size_t>(first) + 1);
    for (uint32_t f = 0; f < nf; ++f) {
        unsigned char head[kFaceHeadSize];
        if (!in.bytes(head, sizeof head))
            return false;
        model.keys.push_back(static_cast<int32_t>(LoadLE32(head)));
        model.planes.push_back(LoadPlane(head + 4));
        // A ring longer than the vertex list would visit a vertex twice;
        // the conversions take no such face. Its room is bounded by the
        // points already read.
        const uint32_t n = LoadLE32(head + 36);
        if (n > nv || !in.canHold(4 * static_cast<uint64_t>(n)))
            return false;
        const size_t start = model.rings.size();
        model.rings.resize(start + n);
        int* const ring = model.rings.data() + start;
        bool inRange = true;
        if (!in.items(n, 4, [&](const unsigned char* p, uint32_t k) {
                const uint32_t value = LoadLE32(p);
                inRange = inRange && value < nv;
                ring[k] = static_cast<int>(value);
            }))
            return false;
        if (!inRange || model.rings.size() > UINT32_MAX)
            return false;
        model.starts.push_back(static_cast<uint32_t>(model.rings.size()));
    }
    return true;
}

// Edges kept at one vertex at most, each met from its two faces: beyond
// it, or when an edge repeats, the face set links its neighbours by sorting
// its edges.
constexpr uint32_t kEndsPerVertex = 2 * 16;

// The neighbours of a face set whose rings are closed and whose links are
// all -1, found per vertex: each edge is kept at its lower end, and an edge
// running up meets the edge running down between the same two points.
// False, some links possibly made, when a vertex keeps too many edges or
// two edges run the same way between the same points.
bool LinkByVertex(FACE_SET& faces)
{
    struct END {
        uint32_t upper;
        int face;
        int edge;
        bool up;
    };
    const uint32_t nv = static_cast<uint32_t>(faces.points.count);
    std::vector<uint32_t> starts(static_cast<size_t>(nv) + 1, 0);
    for (int i = 0; i < faces.faces.count; ++i) {
        const FACE& f = faces.faces.data[i];
        const int* r = f.indices.data;
        for (int j = 0; j < f.count; ++j) {
            const uint32_t lower = static_cast<uint32_t>(std::min(r[j], r[j + 1]));
            if (++starts[lower + 1] > kEndsPerVertex)
                return false;
        }
    }
    for (uint32_t v = 0; v < nv; ++v)
        starts[v + 1] += starts[v];
    std::vector<END> ends(starts[nv]);
    std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
    for (int i = 0; i < faces.faces.count; ++i) {
        const FACE& f = faces.faces.data[i];
        const int* r = f.indices.data;
        for (int j = 0; j < f.count; ++j) {
            const auto s = static_cast<uint32_t>(r[j]), t = static_cast<uint32_t>(r[j + 1]);
            ends[next[std::min(s, t)]++] = END{std::max(s, t), i, j, s < t};
        }
    }
    for (uint32_t v = 0; v < nv; ++v) {
        const END* const e = ends.data() + starts[v];
        const uint32_t n = starts[v + 1] - starts[v];
        for (uint32_t a = 0; a < n; ++a)
            for (uint32_t b = a + 1; b < n; ++b) {
                if (e[a].upper != e[b].upper)
                    continue;
                if (e[a].up == e[b].up)
                    return false;
                const END& u = e[a].up ? e[a] : e[b];
                const END& d = e[a].up ? e[b] : e[a];
                FACE& uf = faces.faces.data[u.face];
                FACE& df = faces.faces.data[d.face];
                uf.neighbours()[u.edge] = d.face;
                uf.neighbourEdges()[u.edge] = d.edge;
                df.neighbours()[d.edge] = u.face;
                df.neighbourEdges()[d.edge] = u.edge;
            }
    }
    return true;
}

// The face set of the model, linked as FACE_SET::linkNeighbours links it.
void MakeFaces(const FLAT_MODEL& model, FACE_SET& faces)
{
    const int nv = static_cast<int>(model.points.size());
    const int nf = static_cast<int>(model.planes.size());
    faces.points.resize(nv);
    std::copy(model.points.begin(), model.points.end(), faces.points.data);
    faces.faces.resize(nf);
    for (int i = 0; i < nf; ++i) {
        FACE& face = faces.faces.data[i];
        const int c = static_cast<int>(model.starts[i + 1] - model.starts[i]);
        face.setCount(c);
        face.plane = model.planes[i];
        face.key = model.keys[i];
        if (c <= 0)
            continue;
        int* const r = face.indices.data;
        std::copy_n(model.rings.data() + model.starts[i], c, r);
        r[c] = r[0];
        std::fill(r + c + 1, r + 3 * c + 1, -1);
    }
    if (!LinkByVertex(faces))
        faces.linkNeighbours();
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
        FLAT_MODEL model;
        POLYHED_TITLE read;
        if (!ReadModel(stream, model, read))
            return false;
        FACE_SET fresh;
        MakeFaces(model, fresh);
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
        FLAT_MODEL model;
        POLYHED_TITLE read;
        if (!ReadModel(stream, model, read))
            return false;
        BODY fresh;
        const MESH_RINGS rings{static_cast<unsigned>(model.points.size()), static_cast<unsigned>(model.planes.size()),
                               model.points.data(), model.planes.data(), model.keys.data(), model.starts.data(),
                               model.rings.data()};
        if (!MakeBodyFromRings(rings, fresh))
            return false;
        body.swap(fresh);
        if (title)
            std::memcpy(*title, read, POLYHED_TITLE_SIZE);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
