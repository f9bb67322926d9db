/*
 * Keeps a polygon mesh as plain arrays and carries it between POLYHEDRON, BODY and a byte stream.
 * Going to a body, the bones are rebuilt from the side loops by BONE_PAIRING; coming back,
 * BodyToPolyhedron makes the arrays and the mesh takes them over without copying. Ownership is the
 * rule to watch: release() frees the arrays and clear() merely forgets them, which is what a
 * handover or a borrowed view needs. A loop ends with a repeat of its first index, and
 * BoundedSideLoopLength gives its length with that repeat, or 0 when it is damaged.
 */
#include "Geometry/polyhedron/FaceMesh.h"

#include "Geometry/base/EdgeLoops.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/BonePairing.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The largest value that the 16-bit counts of POLYHEDRON can hold.
constexpr uint32_t kFaceMeshMaxElements = 0xFFFF;

// A closed loop of three to kSimpleLoopMost distinct vertices (length
// counts the closing repeat).
constexpr int kSimpleLoopMost = 8;

bool SimpleShortLoop(const uint16_t* loop, int length)
{
    // A damaged loop has length 0, so n is -1 and the range test turns it down before an index is
    // read. Eight vertices take at most 28 comparisons.
    const int n = length - 1;
    if (n < 3 || n > kSimpleLoopMost)
        return false;
    for (int a = 1; a < n; ++a)
        for (int b = 0; b < a; ++b)
            if (loop[a] == loop[b])
                return false;
    return true;
}

// The other side of a side that lies back to back on it with the same
// bones; null when there is none.
BODY_SIDE* BackToBackNeighbour(const BODY_SIDE& side)
{
    if (!side.fPtr)
        return nullptr;
    // The first bone names the only possible partner. Equal bone counts, together with every bone
    // leading to that partner, mean the two sides share all their bones: a triangle lying on a
    // quad fails on 3 against 4. A side that meets itself across a bone is no pair.
    BODY_SIDE* other = RefNeighbour(side.fPtr);
    if (!other || other == &side || other->listSize != side.listSize)
        return nullptr;
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
        if (RefNeighbour(r) != other)
            return nullptr;
    return other;
}

// Removes sides that lie back to back on a neighbour with the same bones;
// answers whether any pair went.
bool RemoveBackToBackSides(BODY& body)
{
    bool found = false;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(s);
        BODY_SIDE* other = BackToBackNeighbour(*side);
        if (!other)
            continue;
        found = true;
        // Both sides hang on the same bones, so the neighbour's list is dropped whole before those
        // bones are deleted. The two emptied sides stay in the body, which keeps this walk valid;
        // the caller removes them with removeDegenerateSides.
        other->forget();
        // A reference is a member of its bone, so it leaves the list before the bone is deleted;
        // otherwise the list would lead into a deleted bone.
        while (LIST_ITEM* r = side->removeFirst())
            body.bones.deleteItem(RefBone(r));
    }
    return found;
}

}  // namespace

// Frees nothing. It suits arrays that have been handed on or were only borrowed; a mesh that still
// owns its arrays needs release() instead, or they leak.
void FaceMesh::clear()
{
    nv = nb = ns = 0;
    vertices = nullptr;
    bones = nullptr;
    sides = nullptr;
}

void FaceMesh::release()
{
    // The loops go first, because their pointers are stored in the side array. The closing clear()
    // makes a second release harmless.
    if (sides) {
        for (int j = ns - 1; j >= 0; --j)
            delete[] sides[j].loop;
    }
    delete[] sides;
    delete[] vertices;
    delete[] bones;
    clear();
}

void FaceMesh::initFromPolyhedron(const POLYHEDRON& p)
{
    // The old arrays are freed before the copy, so p must not share them with this mesh.
    release();
    nv = p.vertexCount;
    nb = p.boneCount;
    ns = p.sideCount;
    vertices = nv ? new DEVORU[nv] : nullptr;
    bones = nb ? new POLY_BONE[nb] : nullptr;
    // The sides start out zeroed, so one whose damaged loop is skipped below keeps a null loop,
    // which the rest of the code takes as no loop.
    sides = ns ? new POLY_SIDE[ns]() : nullptr;
    if (nv)
        std::memcpy(vertices, p.vertices, sizeof(DEVORU) * static_cast<size_t>(nv));
    if (nb)
        std::memcpy(bones, p.bones, sizeof(POLY_BONE) * static_cast<size_t>(nb));
    for (int j = 0; j < ns; ++j) {
        sides[j].plane = p.sides[j].plane;
        const uint16_t* loop = p.sides[j].loop;
        if (const int length = BoundedSideLoopLength(loop, nv)) {  // a damaged loop is not copied
            sides[j].loop = new uint16_t[static_cast<size_t>(length)];
            std::memcpy(sides[j].loop, loop, sizeof(uint16_t) * static_cast<size_t>(length));
        }
    }
}

void FaceMesh::computePlanes()
{
    for (int j = 0; j < ns; ++j) {
        const uint16_t* loop = sides[j].loop;
        // Without the closing repeat. A damaged loop gives -1 and its side keeps the plane it had.
        const int n = BoundedSideLoopLength(loop, nv) - 1;
        if (n < 1)
            continue;
        DEVORU normal(0, 0, 0), centre(0, 0, 0);
        for (int k = 0; k < n; ++k) {
            // The cross products of successive vertices add up to twice the loop's area along its
            // normal, for non-convex loops too. The square (0,0,2), (1,0,2), (1,1,2), (0,1,2) sums
            // to (0,0,2), so the normal becomes (0,0,1) and d is -2.
            normal = normal + (vertices[loop[k]] & vertices[loop[k + 1]]);
            centre = centre + vertices[loop[k]];
        }
        centre = centre / n;
        const double length = abs(normal);
        // A loop without area keeps a zero normal, and d is then zero as well.
        if (length > 0)
            normal = normal / length;
        sides[j].plane = PLANE(normal, -(normal | centre));
    }
}

// Adds up the pyramids from the origin to each side. With a unit normal, t is twice the side's
// area and -d its distance from the origin, hence the division by -6. For a unit cube with a
// corner at the origin, three sides have d = 0 and three have d = -1 with t = 2: the sum is -6 and
// the volume 1. The stored planes are used, so after moving vertices computePlanes() has to run
// first.
double FaceMesh::volume() const
{
    double sum = 0;
    for (int j = 0; j < ns; ++j) {
        const uint16_t* loop = sides[j].loop;
        const int n = BoundedSideLoopLength(loop, nv) - 1;
        if (n < 3)
            continue;
        const DEVORU& p0 = vertices[loop[0]];
        double t = 0;
        for (int k = 1; k + 1 <= n; ++k)
            t += sides[j].plane.normal | ((vertices[loop[k]] - p0) & (vertices[loop[k + 1]] - p0));
        sum += sides[j].plane.d * t;
    }
    return -sum / 6;
}

bool FaceMesh::moveInto(POLYHEDRON& p)
{
    // Tested before anything changes: on false both the mesh and p are as they were.
    if (nv > static_cast<int>(kFaceMeshMaxElements) || nb > static_cast<int>(kFaceMeshMaxElements) ||
        ns > static_cast<int>(kFaceMeshMaxElements))
        return false;
    p.clear();
    p.vertices = vertices;
    p.bones = bones;
    p.sides = sides;
    p.vertexCount = static_cast<uint16_t>(nv);
    p.boneCount = static_cast<uint16_t>(nb);
    p.sideCount = static_cast<uint16_t>(ns);
    // The arrays now belong to p; releasing them here would free them under it.
    clear();
    return true;
}

void FaceMesh::takeFrom(POLYHEDRON& p)
{
    release();
    // Done while p still has its arrays, since the caches were made from them.
    p.dropGeometryCaches();
    nv = p.vertexCount;
    nb = p.boneCount;
    ns = p.sideCount;
    vertices = p.vertices;
    bones = p.bones;
    sides = p.sides;
    // p is left as an empty polyhedron that can be deleted without touching the arrays that moved.
    p.vertices = nullptr;
    p.bones = nullptr;
    p.sides = nullptr;
    p.vertexCount = p.boneCount = p.sideCount = 0;
}

// The caller owns the new mesh and gives it back through DeleteFaceMesh.
FaceMesh* MakeFaceMesh(const POLYHEDRON& polyhedron)
{
    auto* mesh = new FaceMesh;
    mesh->initFromPolyhedron(polyhedron);
    return mesh;
}

FaceMesh* MakeEmptyFaceMesh()
{
    return new FaceMesh;
}

void DeleteFaceMesh(FaceMesh* mesh)
{
    delete mesh;
}

void FaceMesh::initFromBody(BODY& body)
{
    release();
    const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedron(body));  // prints the limit line itself
    // A body beyond the limit arrives as an empty polyhedron, so the mesh ends up empty.
    takeFrom(*p);
}

// Borrows the arrays of p. Earlier contents are not freed, so the mesh should be empty beforehand,
// and clear() must end the loan before the mesh is released or p goes away.
void FaceMesh::viewPolyhedron(const POLYHEDRON& p)
{
    nv = p.vertexCount;
    nb = p.boneCount;
    ns = p.sideCount;
    vertices = p.vertices;
    bones = p.bones;
    sides = p.sides;
}

POLYHEDRON* FaceMeshToPolyhedron(const FaceMesh* mesh)
{
    // The counts are tested as ints, before the 16-bit fields of the polyhedron could cut them
    // short.
    if (!mesh || mesh->nv < 0 || mesh->nb < 0 || mesh->ns < 0 || mesh->nv > static_cast<int>(kFaceMeshMaxElements) ||
        mesh->nb > static_cast<int>(kFaceMeshMaxElements) || mesh->ns > static_cast<int>(kFaceMeshMaxElements))
        return nullptr;
    auto p = std::make_unique<POLYHEDRON>(mesh->nv, mesh->nb, mesh->ns);
    if (p->vertexCount)
        std::memcpy(p->vertices, mesh->vertices, sizeof(DEVORU) * p->vertexCount);
    if (p->boneCount)
        std::memcpy(p->bones, mesh->bones, sizeof(POLY_BONE) * p->boneCount);
    for (int j = 0; j < p->sideCount; ++j) {
        p->sides[j].plane = mesh->sides[j].plane;
        const uint16_t* loop = mesh->sides[j].loop;
        if (const int length = BoundedSideLoopLength(loop, mesh->nv)) {
            p->sides[j].loop = new uint16_t[static_cast<size_t>(length)];
            std::memcpy(p->sides[j].loop, loop, sizeof(uint16_t) * static_cast<size_t>(length));
        }
    }
    // The check runs on a borrowed view of the finished copy, and the polyhedron is answered
    // whatever it finds. clear() then leaves p as the only owner.
    FaceMesh view;
    view.viewPolyhedron(*p);
    CheckFaceMesh(view, MESH_CHECK_ALL, MESH_REPORT_ERROR_SUMMARY);
    view.clear();
    return p.release();
}

BODY& FaceMeshToBody(const FaceMesh& mesh, BODY& body)
{
    if (mesh.nv <= 0) {
        body.deleteAll();
        return body;
    }
    std::vector<int> lengths(static_cast<size_t>(std::max(mesh.ns, 0)));
    for (int j = 0; j < mesh.ns; ++j)
        lengths[static_cast<size_t>(j)] = BoundedSideLoopLength(mesh.sides[j].loop, mesh.nv);
    return FaceMeshToBody(mesh, body, lengths.data());
}

// lengths must hold one entry per side, as BoundedSideLoopLength gives it: the route for short
// loops relies on it and does not test the indices again. Unlike PolyhedronToBody, this leaves
// open boundaries open.
BODY& FaceMeshToBody(const FaceMesh& mesh, BODY& body, const int* lengths)
{
    body.deleteAll();
    if (mesh.nv <= 0)
        return body;
    // Every edge but an open one pairs with another into a bone.
    size_t edges = 0;
    for (int j = 0; j < mesh.ns; ++j)
        edges += static_cast<size_t>(std::max(lengths[j] - 1, 0));
    // A closed cube has six loops of length 5, which makes 24 edges and room for 12 bones.
    const size_t bones = (edges + 1) / 2;
    BODY_ITEM_ROOM room(static_cast<size_t>(mesh.nv), bones, static_cast<size_t>(mesh.ns));
    std::vector<BODY_VERTEX*> vertex(static_cast<size_t>(mesh.nv));
    // Appended in place; the first vertex is current, as adding each last
    // leaves it.
    for (int i = 0; i < mesh.nv; ++i) {
        vertex[static_cast<size_t>(i)] = room.vertex(mesh.vertices[i]);
        body.vertices.insertAfter(vertex[static_cast<size_t>(i)]);
    }
    body.vertices.cPtr = body.vertices.fPtr;
    // Made once vertex has its full size: the pairing sizes its chains by it and keeps a reference
    // to it.
    BONE_PAIRING pairing(body, vertex, &room, bones);
    // Whether some side, once its edges are in, lies back to back on one
    // made before it. Such a pair has all its bones paired by then and
    // stays so, and no other pair can be there at the end.
    bool backToBack = false;
    for (int j = 0; j < mesh.ns; ++j) {
        const uint16_t* loop = mesh.sides[j].loop;
        // A loop such as 5 5 closes after one step and has no edge to give.
        if (!loop || loop[0] == loop[1])
            continue;
        const int length = lengths[j];
        if (SimpleShortLoop(loop, length)) {
            // The one loop that chaining its edges gives, which starts at
            // the second edge.
            BODY_SIDE* side = room.side();
            side->plane = mesh.sides[j].plane;
            side->key = j;
            body.sides.insertAfter(side);
            const int n = length - 1;
            // For the loop 4 7 9 4 this adds 7-9, 9-4 and 4-7; the last step wraps round to index
            // 1, not 0.
            for (int k = 1; k <= n; ++k)
                pairing.addEdge(*side, loop[k], loop[k == n ? 1 : k + 1]);
            backToBack = backToBack || BackToBackNeighbour(*side);
            continue;
        }
        // Loops that are longer or pass a vertex twice are split into edges and chained again. One
        // loop can fall apart into several sides, all with the plane and key of mesh side j. A
        // damaged loop has length 0, adds no edge and so makes no side.
        LIST edges, pool, loops;
        for (int k = 0; k + 1 < length; ++k) {
            if (loop[k] != loop[k + 1] && loop[k] < mesh.nv && loop[k + 1] < mesh.nv)
                ToggleEdge(loop[k], loop[k + 1], edges, pool);
        }
        ChainEdgesIntoLoops(edges, loops);
        for (LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
            BODY_SIDE* side = room.side();
            side->plane = mesh.sides[j].plane;
            side->key = j;
            body.sides.insertAfter(side);
            for (LIST_ITEM* e = static_cast<LIST*>(l)->fPtr; e; e = e->nextPtr)
                pairing.addEdge(*side, static_cast<EDGE_ITEM*>(e)->from, static_cast<EDGE_ITEM*>(e)->to);
            backToBack = backToBack || BackToBackNeighbour(*side);
        }
    }
    // Open bones have so far been waiting in the pairing and join the body's bone list only here,
    // so this must come before the body is cleaned up or handed back.
    pairing.flush();
    if (backToBack && RemoveBackToBackSides(body))
        body.removeDegenerateSides();
    return body;
}

bool BodyToFaceMesh(BODY& body, FaceMesh& mesh, bool emptying)
{
    // Tested here first, so an oversized body gives false without an error line and leaves body
    // and mesh unchanged, even when emptying is asked for.
    if (body.vertices.listSize > kFaceMeshMaxElements || body.bones.listSize > kFaceMeshMaxElements ||
        body.sides.listSize > kFaceMeshMaxElements)
        return false;
    const std::unique_ptr<POLYHEDRON> p(emptying ? BodyToPolyhedronEmptying(body) : BodyToPolyhedron(body));
    mesh.takeFrom(*p);
    return true;
}

FaceMesh* CutFaceMeshByPlane(const FaceMesh& mesh, const PLANE& plane)
{
    BODY body;
    FaceMeshToBody(mesh, body);
    {
        BODY scrap;
        // Only what stays in body is used; scrap goes at the end of this block, before the
        // conversion.
        body.cutByPlane(plane, scrap, 0);
    }
    body.removeDegenerateSides();
    const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedron(body));
    auto* result = new FaceMesh;
    result->takeFrom(*p);
    return result;
}

namespace {

constexpr char kFaceMeshChunkTag[4] = {'b', 'd', 'y', '1'};
// Plane and loop length of a side record.
constexpr int kFaceMeshSideHead = 36;

void WriteFaceMeshDoubles(STREAM& stream, const double* values, int n)
{
    for (int i = 0; i < n; ++i) {
        uint64_t bits;
        // Copying the bits keeps every value exact, negative zero and NaN included. The low half
        // goes first.
        std::memcpy(&bits, &values[i], 8);
        WriteU32(stream, static_cast<uint32_t>(bits));
        WriteU32(stream, static_cast<uint32_t>(bits >> 32));
    }
}

void ReadFaceMeshDoubles(STREAM& stream, double* values, int n)
{
    for (int i = 0; i < n; ++i) {
        // Read in a statement of its own: within one expression the order of the two reads would
        // not be fixed, and the halves could change places.
        const uint64_t low = ReadU32(stream);
        const uint64_t bits = low | static_cast<uint64_t>(ReadU32(stream)) << 32;
        std::memcpy(&values[i], &bits, 8);
    }
}

void WriteFaceMeshU16(STREAM& stream, uint16_t value)
{
    // Low byte first, so 0x1234 is written as 34 12.
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    stream.write(b, 2);
}

uint16_t ReadFaceMeshU16(STREAM& stream)
{
    unsigned char b[2];
    stream.read(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

// A count of the chunk: within the polyhedron limit and, where the stream
// can tell, within the bytes left at itemSize each.
int ReadFaceMeshCount(STREAM& stream, uint32_t itemSize)
{
    const uint32_t n = stream.readCount(itemSize);
    if (n > kFaceMeshMaxElements)
        ThrowStreamError();
    return static_cast<int>(n);
}

}  // namespace

int FaceMeshChunkSize(const FaceMesh& mesh)
{
    // Must match WriteFaceMeshChunk byte for byte: 16 for the tag and three counts, 24 per vertex,
    // 8 per bone, and 36 plus 2 per loop entry for a side. A cube with 8 vertices, 12 bones and 6
    // loops of length 5 takes 16 + 192 + 96 + 276 = 580 bytes.
    int64_t size = 16 + 24 * int64_t(mesh.nv) + 8 * int64_t(mesh.nb);
    for (int j = 0; j < mesh.ns; ++j)
        size += kFaceMeshSideHead + 2 * BoundedSideLoopLength(mesh.sides[j].loop, mesh.nv);
    return static_cast<int>(size);
}

void WriteFaceMeshChunk(const FaceMesh& mesh, STREAM& stream)
{
    stream.write(kFaceMeshChunkTag, 4);
    // The counts come ahead of the records because the reader sizes its arrays from them.
    WriteI32(stream, mesh.nv);
    WriteI32(stream, mesh.nb);
    WriteI32(stream, mesh.ns);
    for (int i = 0; i < mesh.nv; ++i) {
        const double xyz[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
        WriteFaceMeshDoubles(stream, xyz, 3);
    }
    for (int i = 0; i < mesh.nb; ++i) {
        const POLY_BONE& b = mesh.bones[i];
        for (uint16_t v : {b.first, b.second, b.firstSide, b.secondSide})
            WriteFaceMeshU16(stream, v);
    }
    for (int j = 0; j < mesh.ns; ++j) {
        const POLY_SIDE& side = mesh.sides[j];
        const double plane[4] = {side.plane.normal.x, side.plane.normal.y, side.plane.normal.z, side.plane.d};
        WriteFaceMeshDoubles(stream, plane, 4);
        // A damaged loop is written as none, so that the chunk reads back.
        const int n = BoundedSideLoopLength(side.loop, mesh.nv);
        WriteU32(stream, static_cast<uint32_t>(n));
        for (int k = 0; k < n; ++k)
            WriteFaceMeshU16(stream, side.loop[k]);
    }
}

void ReadFaceMeshChunk(FaceMesh& mesh, STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);  // any tag is read the same
    const int nv = ReadFaceMeshCount(stream, 24);
    const int nb = ReadFaceMeshCount(stream, 8);
    const int ns = ReadFaceMeshCount(stream, kFaceMeshSideHead);
    // Everything is read into local vectors and checked before the mesh is touched, so a stream
    // error leaves the old mesh whole.
    std::vector<DEVORU> vertices(static_cast<size_t>(nv));
    for (DEVORU& v : vertices) {
        double xyz[3];
        ReadFaceMeshDoubles(stream, xyz, 3);
        v = DEVORU(xyz[0], xyz[1], xyz[2]);
    }
    std::vector<POLY_BONE> bones(static_cast<size_t>(nb));
    for (POLY_BONE& b : bones) {
        b.first = ReadFaceMeshU16(stream);
        b.second = ReadFaceMeshU16(stream);
        b.firstSide = ReadFaceMeshU16(stream);
        b.secondSide = ReadFaceMeshU16(stream);
        // Indices must lie below their counts; a chunk with bones but no sides is therefore
        // refused.
        if (b.first >= nv || b.second >= nv || b.firstSide >= ns || b.secondSide >= ns)
            ThrowStreamError();
    }
    std::vector<PLANE> planes(static_cast<size_t>(ns));
    std::vector<std::vector<uint16_t>> loops(static_cast<size_t>(ns));
    for (int j = 0; j < ns; ++j) {
        double plane[4];
        ReadFaceMeshDoubles(stream, plane, 4);
        planes[static_cast<size_t>(j)] = PLANE(DEVORU(plane[0], plane[1], plane[2]), plane[3]);
        // 0: no loop; otherwise closed, its first index once before the repeat.
        const uint32_t n = stream.readCount(2);
        // A single entry cannot close a loop. The upper bound, 9 entries for 4 vertices, is tested
        // before the loop is given its memory.
        if (n == 1 || n > 2 * static_cast<uint32_t>(nv) + 1)
            ThrowStreamError();
        std::vector<uint16_t>& loop = loops[static_cast<size_t>(j)];
        loop.resize(n);
        for (uint16_t& v : loop) {
            v = ReadFaceMeshU16(stream);
            if (v >= nv)
                ThrowStreamError();
        }
        // The first index may come back only at the very end. The loop 3 5 3 6 3 has five entries
        // but closes after three, so it is refused; other code would see just its first part.
        if (n && (loop.back() != loop[0] || BoundedSideLoopLength(loop.data(), nv) != static_cast<int>(n)))
            ThrowStreamError();
    }
    // The input has passed its checks by now, so the old contents can go.
    mesh.release();
    mesh.nv = nv;
    mesh.nb = nb;
    mesh.ns = ns;
    mesh.vertices = nv ? new DEVORU[static_cast<size_t>(nv)] : nullptr;
    mesh.bones = nb ? new POLY_BONE[static_cast<size_t>(nb)] : nullptr;
    mesh.sides = ns ? new POLY_SIDE[static_cast<size_t>(ns)]() : nullptr;
    std::copy(vertices.begin(), vertices.end(), mesh.vertices);
    std::copy(bones.begin(), bones.end(), mesh.bones);
    for (int j = 0; j < ns; ++j) {
        const std::vector<uint16_t>& loop = loops[static_cast<size_t>(j)];
        mesh.sides[j].plane = planes[static_cast<size_t>(j)];
        if (!loop.empty()) {
            mesh.sides[j].loop = new uint16_t[loop.size()];
            std::copy(loop.begin(), loop.end(), mesh.sides[j].loop);
        }
    }
}
