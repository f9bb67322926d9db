// Polyhedra to and from face sets and STL meshes.
#include "Geometry/polyhedron/MeshConversions.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/Face.h"
#include "Geometry/polyhedron/SideTriangulation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kLimit = 65535;

bool IsZero(const DEVORU& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

}  // namespace

POLYHEDRON* FaceSetToPolyhedron(const FACE_SET& faces)
{
    int linked = 0, open = 0;
    faces.countEdges(linked, open);
    const int needed = linked + open;
    const int pointCount = faces.points.count;
    const int faceCount = faces.faces.count;
    if (needed > kLimit || pointCount > kLimit || faceCount > kLimit)
        return nullptr;

    auto result = std::make_unique<POLYHEDRON>(pointCount, needed, faceCount);
    std::copy(faces.points.data, faces.points.data + pointCount, result->vertices);
    int made = 0;
    for (int i = 0; i < faceCount; ++i) {
        const FACE& face = faces.faces.data[i];
        const int n = face.count;
        if (n <= 0)
            return nullptr;
        const int* ring = face.ring();
        const int* neighbours = face.neighbours();
        POLY_SIDE& side = result->sides[i];

        side.plane = face.plane;
        if (IsZero(face.plane.normal)) {
            for (int j = 0; j < n; ++j) {
                const int other = neighbours[j];
                if (other >= 0 && other < faceCount && !IsZero(faces.faces.data[other].plane.normal)) {
                    side.plane = faces.faces.data[other].plane;
                    break;
                }
            }
        }

        for (int j = 0; j < n; ++j) {
            const int from = ring[j], to = ring[j + 1];
            const int other = neighbours[j];
            if (other >= 0 && from >= to)
                continue;
            if (made == needed)
                return nullptr;
            result->bones[made++] =
                POLY_BONE{static_cast<uint16_t>(from), static_cast<uint16_t>(to), static_cast<uint16_t>(i),
                          static_cast<uint16_t>(other >= 0 ? other : i)};
        }

        // Start at a vertex that the loop does not visit again.
        auto recurs = [&](int k) { return std::count(ring, ring + n, ring[k]) > 1; };
        int start = 0;
        while (start < n - 1 && recurs(start))
            ++start;
        side.loop = new uint16_t[n + 1];
        for (int k = 0; k < n; ++k)
            side.loop[k] = static_cast<uint16_t>(ring[(start + k) % n]);
        side.loop[n] = side.loop[0];
    }
    result->boneCount = static_cast<uint16_t>(made);
    return result.release();
}

void PolyhedronToFaceSet(const POLYHEDRON& polyhedron, FACE_SET& faces)
{
    faces.points.resize(polyhedron.vertexCount);
    std::copy(polyhedron.vertices, polyhedron.vertices + polyhedron.vertexCount, faces.points.data);
    faces.faces.resize(polyhedron.sideCount);
    for (int i = 0; i < polyhedron.sideCount; ++i) {
        const POLY_SIDE& side = polyhedron.sides[i];
        FACE& face = faces.faces.data[i];
        const int n = side.loop ? SideLoopLength(side.loop) - 1 : 0;
        face.plane = side.plane;
        if (n <= 2) {
            face.setCount(0);
            continue;
        }
        face.setCount(n);
        int* ring = face.ring();
        for (int k = 0; k <= n; ++k)
            ring[k] = side.loop[k];
        std::fill(face.neighbours(), face.neighbours() + 2 * n, -1);
    }
    faces.linkNeighbours();
}

void PolyhedronToStlMesh(const POLYHEDRON& polyhedron, STL_MESH& mesh)
{
    LIST triangles;
    TriangulateSides(polyhedron, triangles);
    uint32_t count = 0;
    for (LIST_ITEM* item = triangles.fPtr; item; item = item->nextPtr)
        ++count;
    mesh.resize(polyhedron.vertexCount, count);
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const DEVORU& p = polyhedron.vertices[v];
        mesh.vertices[v] = STL_VERTEX_T<float>{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    }
    uint32_t f = 0;
    for (LIST_ITEM* item = triangles.fPtr; item; item = item->nextPtr, ++f) {
        const auto* t = static_cast<const SIDE_TRIANGLE_ITEM*>(item);
        const DEVORU& n = polyhedron.sides[t->key].plane.normal;
        STL_FACET_T<float>& facet = mesh.facets[f];
        for (int k = 0; k < 3; ++k)
            facet.corner[k] = static_cast<uint32_t>(t->corner[k]);
        facet.normal[0] = static_cast<float>(n.x);
        facet.normal[1] = static_cast<float>(n.y);
        facet.normal[2] = static_cast<float>(n.z);
    }
}

POLYHEDRON* LoadedMeshToPolyhedron(const STL_MESH& mesh, std::string* reason)
{
    auto refuse = [&](std::string why) -> POLYHEDRON* {
        if (reason)
            *reason = std::move(why);
        return nullptr;
    };
    const uint64_t total = static_cast<uint64_t>(mesh.vertexCount) + mesh.facetCount;
    if (total > kLimit)
        return refuse(std::to_string(mesh.vertexCount) + " vertices and " + std::to_string(mesh.facetCount) +
                      " facets pass the limit of " + std::to_string(kLimit) + " together");
    for (uint32_t f = 0; f < mesh.facetCount; ++f)
        for (uint32_t corner : mesh.facets[f].corner)
            if (corner >= mesh.vertexCount)
                return refuse("facet " + std::to_string(f) + " names vertex " + std::to_string(corner) + " of " +
                              std::to_string(mesh.vertexCount));

    const int nv = static_cast<int>(mesh.vertexCount);
    const int nf = static_cast<int>(mesh.facetCount);
    // Every facet edge is a bone or the second half of one: 3F bounds the
    // bones of any mesh (3F/2 when it is closed), whatever its genus.
    auto result = std::make_unique<POLYHEDRON>(nv, std::min(3 * nf, kLimit), nf);
    for (int v = 0; v < nv; ++v) {
        const STL_VERTEX_T<float>& p = mesh.vertices[v];
        result->vertices[v] = DEVORU(p.x, p.y, p.z);
    }
    for (int f = 0; f < nf; ++f) {
        const STL_FACET_T<float>& facet = mesh.facets[f];
        POLY_SIDE& side = result->sides[f];
        side.loop = new uint16_t[4];
        for (int k = 0; k < 3; ++k)
            side.loop[k] = static_cast<uint16_t>(facet.corner[k]);
        side.loop[3] = side.loop[0];
        const DEVORU n(facet.normal[0], facet.normal[1], facet.normal[2]);
        double low = n | result->vertices[side.loop[0]];
        double high = low;
        for (int k = 1; k < 3; ++k) {
            const double h = n | result->vertices[side.loop[k]];
            low = std::min(low, h);
            high = std::max(high, h);
        }
        side.plane.normal = n;
        side.plane.d = -(low + high) / 2;
    }
    if (result->makeBones() < 0)
        return refuse("the facets need more than " + std::to_string(kLimit) + " edges");
    if (result->boneCount < std::min(3 * nf, kLimit)) {
        auto* fitted = new POLY_BONE[result->boneCount];
        std::copy(result->bones, result->bones + result->boneCount, fitted);
        delete[] result->bones;
        result->bones = fitted;
    }
    return result.release();
}
