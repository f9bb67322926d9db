// Polyhedra to and from face sets and triangle meshes.
#include "Geometry/polyhedron/MeshConversions.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/SideTriangulation.h"
#include "Geometry/numeric/space/TriangleMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Carries polyhedra out to face sets and triangle meshes, and builds them back from both. Face
// sets convert directly, and their neighbour links decide the bones. The outgoing meshes share one
// triangulation of the sides, while the incoming ones pass small accessors for points, corners and
// normals to a common builder. That builder checks counts and corners before it allocates, then
// fills loops, planes and bones in that order. Bones and loops hold 16-bit indices, so larger
// counts are refused with null before an index is narrowed.
constexpr int kMeshConversionLimit = 65535;

// Exact comparison: a face counts as having no plane just when all three components are zero, so a
// very short normal is still kept.
bool MeshConversionIsZero(const DEVORU& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

}  // namespace

POLYHEDRON* FaceSetToPolyhedron(const FACE_SET& faces)
{
    int linked = 0, open = 0;
    faces.countEdges(linked, open);
    // An edge linked between two faces gives one bone, and so does an edge without a neighbour, so
    // the sum is the size of the bone array.
    const int needed = linked + open;
    const int pointCount = faces.points.count;
    const int faceCount = faces.faces.count;
    if (needed > kMeshConversionLimit || pointCount > kMeshConversionLimit || faceCount > kMeshConversionLimit)
        return nullptr;

    // Held by a unique_ptr so that each early return below frees the half-built polyhedron;
    // release() hands it to the caller at the end.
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
        // Runs to n inclusive because the ring repeats its first corner at the end, and the bone
        // loop below reads ring[j + 1] up to that entry.
        for (int j = 0; j <= n; ++j)
            if (ring[j] < 0 || ring[j] >= pointCount)
                return nullptr;
        POLY_SIDE& side = result->sides[i];

        side.plane = face.plane;
        // The plane is borrowed from the input faces, not from sides already filled, so the result
        // does not depend on face order and a borrowed plane is not passed on. Without a usable
        // neighbour the zero normal stays.
        if (MeshConversionIsZero(face.plane.normal)) {
            for (int j = 0; j < n; ++j) {
                const int other = neighbours[j];
                if (other >= 0 && other < faceCount && !MeshConversionIsZero(faces.faces.data[other].plane.normal)) {
                    side.plane = faces.faces.data[other].plane;
                    break;
                }
            }
        }

        for (int j = 0; j < n; ++j) {
            const int from = ring[j], to = ring[j + 1];
            const int other = neighbours[j];
            // Two linked faces run along their common edge in opposite directions, so only the
            // ascending one makes the bone. If face 2 has 3 to 7 and face 5 has 7 to 3, face 2
            // adds the bone {3, 7, 2, 5} and face 5 skips it. An edge without a neighbour is met
            // once and is taken in either direction.
            if (other >= 0 && from >= to)
                continue;
            // Tested before the write: links that are not mirrored, or faces wound the same way,
            // can yield more bones than were counted and would run past the array.
            if (made == needed)
                return nullptr;
            // An edge without a neighbour names its own side twice, which marks it as open.
            result->bones[made++] =
                POLY_BONE{static_cast<uint16_t>(from), static_cast<uint16_t>(to), static_cast<uint16_t>(i),
                          static_cast<uint16_t>(other >= 0 ? other : i)};
        }

        // Start at a vertex that the loop does not visit again.
        auto recurs = [&](int k) { return std::count(ring, ring + n, ring[k]) > 1; };
        // SideLoopLength is given nothing but the loop pointer, so a first vertex that came back
        // early could pass for the closing entry. For the ring 4, 2, 4, 7 vertex 4 recurs, start
        // becomes 1 and the stored loop is 2, 4, 7, 4, 2. If every corner recurs, the search stops
        // at the last one.
        int start = 0;
        while (start < n - 1 && recurs(start))
            ++start;
        // One entry more than the corners, for the closing repeat of the first vertex.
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
        // SideLoopLength counts the closing entry as well, so a triangle's loop of 4 entries gives
        // n = 3. A side without a loop counts as empty.
        const int n = side.loop ? SideLoopLength(side.loop) - 1 : 0;
        face.plane = side.plane;
        // The face stays in place without corners, so face i still matches side i.
        if (n <= 2) {
            face.setCount(0);
            continue;
        }
        face.setCount(n);
        int* ring = face.ring();
        for (int k = 0; k <= n; ++k)
            ring[k] = side.loop[k];
        // Two neighbour entries per corner are cleared to -1, meaning no neighbour, before the
        // linking below.
        std::fill(face.neighbours(), face.neighbours() + 2 * n, -1);
    }
    // Linking comes last because it matches edges between faces and so needs all rings in place.
    faces.linkNeighbours();
}

namespace {

// The triangles of the polyhedron's sides, in TriangulateSides order.
std::vector<const SIDE_TRIANGLE_ITEM*> MeshConversionTriangles(const POLYHEDRON& polyhedron, LIST& triangles)
{
    // The returned pointers refer to items held in the caller's list, so that list must outlive
    // the vector; the callers declare it first and keep it to their end.
    TriangulateSides(polyhedron, triangles);
    std::vector<const SIDE_TRIANGLE_ITEM*> list;
    for (LIST_ITEM* item = triangles.fPtr; item; item = item->nextPtr)
        list.push_back(static_cast<const SIDE_TRIANGLE_ITEM*>(item));
    return list;
}

template <class T>
void MeshConversionToStl(const POLYHEDRON& polyhedron, STL_MESH_T<T>& mesh)
{
    LIST items;
    const auto triangles = MeshConversionTriangles(polyhedron, items);
    // Triangles with repeated corners are kept here, so the facet count equals the triangle count
    // of the sides.
    mesh.resize(polyhedron.vertexCount, static_cast<uint32_t>(triangles.size()));
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const DEVORU& p = polyhedron.vertices[v];
        mesh.vertices[v] = STL_VERTEX_T<T>{static_cast<T>(p.x), static_cast<T>(p.y), static_cast<T>(p.z)};
    }
    for (uint32_t f = 0; f < mesh.facetCount; ++f) {
        const SIDE_TRIANGLE_ITEM* t = triangles[f];
        // The item's key is the index of the side it was cut from, so all triangles of one side
        // carry the same normal.
        const DEVORU& n = polyhedron.sides[t->key].plane.normal;
        STL_FACET_T<T>& facet = mesh.facets[f];
        for (int k = 0; k < 3; ++k)
            facet.corner[k] = static_cast<uint32_t>(t->corner[k]);
        facet.normal[0] = static_cast<T>(n.x);
        facet.normal[1] = static_cast<T>(n.y);
        facet.normal[2] = static_cast<T>(n.z);
    }
}

// Float vertices of a flat mesh and a facet writer for its facets.
template <class Mesh, class PutFacet>
void MeshConversionToFlat(const POLYHEDRON& polyhedron, Mesh& mesh, size_t entriesPerFacet, PutFacet put)
{
    // entriesPerFacet is how many elements of mesh.facets one facet takes: 3 for separate corner
    // indices, 1 for a struct per facet. Both arrays get their size before put runs, since put
    // writes into mesh.facets by index.
    LIST items;
    const auto triangles = MeshConversionTriangles(polyhedron, items);
    mesh.vertexCount = polyhedron.vertexCount;
    mesh.facetCount = static_cast<uint32_t>(triangles.size());
    mesh.vertices.resize(3 * static_cast<size_t>(mesh.vertexCount));
    mesh.facets.resize(entriesPerFacet * mesh.facetCount);
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const DEVORU& p = polyhedron.vertices[v];
        mesh.vertices[3 * v] = static_cast<float>(p.x);
        mesh.vertices[3 * v + 1] = static_cast<float>(p.y);
        mesh.vertices[3 * v + 2] = static_cast<float>(p.z);
    }
    for (uint32_t f = 0; f < mesh.facetCount; ++f)
        put(f, triangles[f]->corner);
}

// One triangular side per facet: corner(f, k) the facet's vertex indices,
// vertex(v) the points, normal(f, n) true with the stored normal when the
// mesh keeps one (planes are computed from the loops otherwise). Null, with
// the reason, when the counts pass the limit or a corner names a missing
// vertex; with keepFull a polyhedron whose bones do not fit is kept, the
// bone array full, else it is null too.
template <class Vertex, class Corner, class Normal>
POLYHEDRON* MeshConversionBuild(uint64_t nv, uint64_t nf, Vertex vertex, Corner corner, Normal normal,
                                bool keepFull, std::string* reason)
{
    auto refuse = [&](std::string why) -> POLYHEDRON* {
        if (reason)
            *reason = std::move(why);
        return nullptr;
    };
    // The sum is taken in 64 bits, so two large 32-bit counts cannot wrap round below the limit.
    // 40000 vertices with 30000 facets give 70000 and are refused, although each count alone would
    // fit.
    if (nv + nf > kMeshConversionLimit)
        return refuse(std::to_string(nv) + " vertices and " + std::to_string(nf) + " facets pass the limit of " +
                      std::to_string(kMeshConversionLimit) + " together");
    // Done for all facets before anything is built, because later steps index the vertices by
    // corner and narrow the corners to 16 bits without a further test.
    for (uint32_t f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k)
            if (corner(f, k) >= nv)
                return refuse("facet " + std::to_string(f) + " names vertex " + std::to_string(corner(f, k)) +
                              " of " + std::to_string(nv));

    // Every facet edge is a bone or the second half of one: 3F bounds the
    // bones of any mesh (3F/2 when it is closed), whatever its genus.
    const int boneRoom = static_cast<int>(std::min<uint64_t>(3 * nf, kMeshConversionLimit));
    auto result = std::make_unique<POLYHEDRON>(static_cast<int>(nv), boneRoom, static_cast<int>(nf));
    for (uint32_t v = 0; v < nv; ++v)
        result->vertices[v] = vertex(v);
    bool computePlanes = false;
    for (uint32_t f = 0; f < nf; ++f) {
        POLY_SIDE& side = result->sides[f];
        side.loop = new uint16_t[4];
        for (int k = 0; k < 3; ++k)
            side.loop[k] = static_cast<uint16_t>(corner(f, k));
        side.loop[3] = side.loop[0];
        DEVORU n(0, 0, 0);
        if (!normal(f, n)) {
            computePlanes = true;
            continue;
        }
        // The plane goes midway between the lowest and highest corner along n: heights 2 and 4
        // give d = -3, so n·p + d runs from -1 to 1. With a normal taken from the corners the
        // three heights agree up to rounding, and the middle halves that error.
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
    // Needs the finished loops and vertices, so it runs once after the facet loop. The accessors
    // here answer alike for all facets of a mesh, so stored and computed planes do not mix.
    if (computePlanes)
        result->computeSidePlanes();
    // A negative result means the bones did not fit into boneRoom. With keepFull the polyhedron
    // then goes on as it is, and the shrinking below is skipped.
    if (result->makeBones() < 0) {
        if (!keepFull)
            return refuse("the facets need more than " + std::to_string(boneRoom) + " edges");
    } else if (result->boneCount < boneRoom) {
        // The room was sized for facets that share no edge. A closed mesh of 12 triangles reserves
        // 36 bones and uses 18, so the used ones move to an array of exact size, which the
        // polyhedron then holds in place of the old one.
        auto* fitted = new POLY_BONE[result->boneCount];
        std::copy(result->bones, result->bones + result->boneCount, fitted);
        delete[] result->bones;
        result->bones = fitted;
    }
    return result.release();
}

template <class T>
POLYHEDRON* MeshConversionFromStl(const STL_MESH_T<T>& mesh, std::string* reason)
{
    return MeshConversionBuild(
        mesh.vertexCount, mesh.facetCount,
        [&](uint32_t v) { return DEVORU(mesh.vertices[v].x, mesh.vertices[v].y, mesh.vertices[v].z); },
        [&](uint32_t f, int k) { return mesh.facets[f].corner[k]; },
        [&](uint32_t f, DEVORU& n) {
            const auto point = [&](int k) {
                const auto& v = mesh.vertices[mesh.facets[f].corner[k]];
                return DEVORU(v.x, v.y, v.z);
            };
            const DEVORU a = point(0);
            // The cross product of two edges points along the facet's normal by corner order, and
            // its length is twice the area. Edges (2,0,0) and (0,3,0) give (0,0,6), hence the
            // normal (0,0,1).
            const DEVORU area = (point(1) - a) & (point(2) - a);
            const double length = abs(area);
            // A zero length would divide by zero, and NaN fails the first test. An overflowed
            // length is caught by isfinite. In these cases the stored normal is used as it stands,
            // without being scaled to unit length.
            if (length > 0 && std::isfinite(length)) {
                n = area / length;
            } else {
                const T* stored = mesh.facets[f].normal;
                n = DEVORU(stored[0], stored[1], stored[2]);
            }
            return true;
        },
        false, reason);
}

// A flat mesh's arrays must hold its counts.
template <class Mesh>
bool MeshConversionHolds(const Mesh& mesh, size_t facetEntries, std::string* reason)
{
    // facetEntries is the number of whole facets the array can hold, worked out by the caller.
    // Dividing the size instead of multiplying the count avoids overflow and ignores an incomplete
    // last point: 8 floats hold 2 vertices.
    if (mesh.vertices.size() / 3 >= mesh.vertexCount && facetEntries >= mesh.facetCount)
        return true;
    if (reason)
        *reason = "the mesh's arrays are shorter than its counts";
    return false;
}

DEVORU MeshConversionPoint(const std::vector<float>& xyz, uint32_t v)
{
    return DEVORU(xyz[3 * static_cast<size_t>(v)], xyz[3 * static_cast<size_t>(v) + 1],
                  xyz[3 * static_cast<size_t>(v) + 2]);
}

}  // namespace

void PolyhedronToStlMesh(const POLYHEDRON& polyhedron, STL_MESH& mesh)
{
    MeshConversionToStl(polyhedron, mesh);
}

void PolyhedronToDoubleStlMesh(const POLYHEDRON& polyhedron, STL_MESH_D& mesh)
{
    MeshConversionToStl(polyhedron, mesh);
}

void PolyhedronToTriangleMesh(const POLYHEDRON& polyhedron, P3G_MESH& mesh)
{
    // The writer captures the mesh by reference and is called after its facet array has been
    // resized.
    MeshConversionToFlat(polyhedron, mesh, 3, [&](uint32_t f, const int* corners) {
        for (int k = 0; k < 3; ++k)
            mesh.facets[3 * static_cast<size_t>(f) + k] = static_cast<uint32_t>(corners[k]);
    });
}

void PolyhedronToMarkedTriangleMesh(const POLYHEDRON& polyhedron, MARKED_TRIANGLE_MESH& mesh)
{
    MeshConversionToFlat(polyhedron, mesh, 1, [&](uint32_t f, const int* corners) {
        mesh.facets[f] = MARKED_TRIANGLE{{static_cast<uint32_t>(corners[0]), static_cast<uint32_t>(corners[1]),
                                          static_cast<uint32_t>(corners[2])},
                                         MARKED_TRIANGLE_MESH::MARK};
    });
}

void PolyhedronToTriangleFaceSet(const POLYHEDRON& polyhedron, TRIANGLE_MESH& mesh)
{
    LIST items;
    const auto triangles = MeshConversionTriangles(polyhedron, items);
    mesh.points.resize(polyhedron.vertexCount);
    std::copy(polyhedron.vertices, polyhedron.vertices + polyhedron.vertexCount, mesh.points.data);
    // Emptied first and then grown one by one, as the number of triangles that survive the corner
    // test is not known in advance.
    mesh.triangles.setCount(0);
    for (const SIDE_TRIANGLE_ITEM* t : triangles) {
        const int* c = t->corner;
        // A triangle with a repeated corner has no area and would give the linking an edge from a
        // vertex to itself.
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            continue;
        MESH_TRIANGLE& triangle = *mesh.triangles.addNew();
        triangle = MESH_TRIANGLE();
        for (int k = 0; k < 3; ++k)
            triangle.corners[k] = c[k];
        // The fourth entry closes the corner ring, as in a face's ring, so edge k runs from
        // corners[k] to corners[k + 1].
        triangle.corners[3] = c[0];
        triangle.plane = polyhedron.sides[t->key].plane;
        triangle.group = t->key;
    }
    mesh.linkNeighbours();
}

POLYHEDRON* LoadedMeshToPolyhedron(const STL_MESH& mesh, std::string* reason)
{
    return MeshConversionFromStl(mesh, reason);
}

POLYHEDRON* DoubleStlMeshToPolyhedron(const STL_MESH_D& mesh, std::string* reason)
{
    // Tested ahead of the common builder, which sets no lower bound on the counts.
    if (mesh.vertexCount == 0 || mesh.facetCount < 2) {
        if (reason)
            *reason = "the mesh needs vertices and at least two facets";
        return nullptr;
    }
    return MeshConversionFromStl(mesh, reason);
}

POLYHEDRON* TriangleMeshToPolyhedron(const P3G_MESH& mesh, std::string* reason)
{
    // Must come before the build, whose accessors index the arrays by the mesh's counts without
    // checking their sizes.
    if (!MeshConversionHolds(mesh, mesh.facets.size() / 3, reason))
        return nullptr;
    return MeshConversionBuild(
        mesh.vertexCount, mesh.facetCount, [&](uint32_t v) { return MeshConversionPoint(mesh.vertices, v); },
        [&](uint32_t f, int k) { return mesh.facets[3 * static_cast<size_t>(f) + k]; },
        [](uint32_t, DEVORU&) { return false; }, false, reason);
}

POLYHEDRON* MarkedTriangleMeshToPolyhedron(const MARKED_TRIANGLE_MESH& mesh, std::string* reason)
{
    if (!MeshConversionHolds(mesh, mesh.facets.size(), reason))
        return nullptr;
    // The normal accessor returns false, so the planes come from the loops. The true argument is
    // keepFull: too many edges do not lead to null here, while a bad count or corner still does.
    return MeshConversionBuild(
        mesh.vertexCount, mesh.facetCount, [&](uint32_t v) { return MeshConversionPoint(mesh.vertices, v); },
        [&](uint32_t f, int k) { return mesh.facets[f].corner[k]; }, [](uint32_t, DEVORU&) { return false; }, true,
        reason);
}

void DeletePolyhedron(POLYHEDRON* polyhedron)
{
    // The conversions release their results from a unique_ptr, so a plain delete is the matching
    // way to free them.
    delete polyhedron;
}
