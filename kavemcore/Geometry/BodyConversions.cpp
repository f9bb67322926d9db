// Conversions between bodies, face sets, index meshes and triangle lists;
// copies, simple solids and the flat interface over a body.
#include "Geometry/BodyConversions.h"

#include "Geometry/BodyEditing.h"
#include "Geometry/BodyHelpers.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The ring entry after position k.
int RingNext(const FACE& face, int k)
{
    // Wraps by position, not through the repeat stored after the ring, so the result doesn't
    // depend on that entry being filled. With count 4, k = 2 reads entry 3, while k = 3 gives 4 <
    // 4, which is false, and reads entry 0.
    return face.indices.data[k + 1 < face.count ? k + 1 : 0];
}

// A ring without corners passes, because there is nothing to test. An index equal to pointCount
// fails: with 8 points, 7 is the highest one accepted.
bool RingInRange(const FACE& face, int pointCount)
{
    for (int k = 0; k < face.count; ++k) {
        const int v = face.indices.data[k];
        if (v < 0 || v >= pointCount)
            return false;
    }
    return true;
}

// Every ring names a point and every edge a neighbour edge that exists.
bool FacesAreClosed(const FACE_SET& set)
{
    const int f = set.faces.count;
    for (int j = 0; j < f; ++j) {
        const FACE& face = set.faces.data[j];
        if (!RingInRange(face, set.points.count))
            return false;
        // The neighbour m is tested before b because m picks the face whose count bounds b.
        // Casting b to unsigned turns a negative edge number into a huge one, so a single
        // comparison covers both ends of the range. An edge with a negative neighbour makes the
        // whole set count as open.
        for (int k = 0; k < face.count; ++k) {
            const int m = face.neighbours()[k];
            const int b = face.neighbourEdges()[k];
            if (m < 0 || m >= f || static_cast<unsigned>(b) >= static_cast<unsigned>(set.faces.data[m].count))
                return false;
        }
    }
    return true;
}

// Moves the first n items of stock to list and appends new T until list
// holds n.
template <class T>
void TakeItems(LIST& stock, LIST& list, uint32_t n)
{
    // The stock may hold fewer than n items, and the loop below makes up the difference. With n =
    // 8, an empty list and 5 stocked items, 5 are moved and 3 are new. T has to be the item type
    // kept in both lists, since callers cast the items back to it.
    stock.moveFirstItems(n, list);
    while (list.listSize < n)
        list.addLast(new T);
}

bool MeshIsValid(const INDEX_MESH& mesh)
{
    // A null block is accepted as long as its count is zero, so an empty mesh is valid.
    if ((!mesh.vertices && mesh.vertexCount) || (!mesh.faces && mesh.faceCount))
        return false;
    for (unsigned i = 0; i < mesh.faceCount; ++i) {
        const MESH_FACE& face = mesh.faces[i];
        // The negative test comes first because the cast would otherwise turn the count into a
        // large positive number. A face may have as many corners as the mesh has vertices, but no
        // more.
        if (face.count < 0 || static_cast<unsigned>(face.count) > mesh.vertexCount)
            return false;
        if (!face.indices && mesh.vertexCount && face.count)
            return false;
        // The cast sends negative indices above any vertex count, so this one test rejects both
        // ends. Callers rely on it, as they use the indices unchecked afterwards.
        for (int k = 0; k < face.count; ++k)
            if (static_cast<unsigned>(face.indices[k]) >= mesh.vertexCount)
                return false;
    }
    return true;
}

// The vertices sorted by address, for finding their indices.
class VERTEX_INDEX {
public:
    // The pairs hold raw addresses and list positions taken at this moment. The index is good for
    // as long as the vertex list keeps the same items in the same order, so build it anew after
    // any change to the list.
    explicit VERTEX_INDEX(const BODY& body) : pairs_(static_cast<int>(body.vertices.listSize))
    {
        LIST_STATE walk(body.vertices);
        int i = 0;
        // The walk ends at the item that is lPtr, not at a null link, and i counts positions in
        // list order. That position becomes the vertex's index in the point or vertex arrays,
        // which are filled by the same kind of walk.
        for (LIST_ITEM* p = walk.fPtr; p; p = p == walk.lPtr ? nullptr : p->nextPtr, ++i)
            pairs_.data[i] = KEY_PAIR{reinterpret_cast<uintptr_t>(p), i};
        SortRecords(pairs_.data, pairs_.count, [](const KEY_PAIR& a, const KEY_PAIR& b) { return a.key < b.key; },
                    40);
    }

    // The vertex's index, or -1 when it is not in the list.
    int find(const BODY_VERTEX* vertex) const
    {
        // Without this exit the final comparison would read entry 0 of an empty array.
        if (!pairs_.count)
            return -1;
        // The constructor stored addresses of the LIST_ITEM base, so the vertex is converted to
        // that base before its address is compared.
        const uintptr_t address = reinterpret_cast<uintptr_t>(static_cast<const LIST_ITEM*>(vertex));
        int lo = 0, hi = pairs_.count;
        // The match, if there is one, stays within lo up to but not including hi. With keys 100,
        // 200, 300 and address 200, mid 1 moves lo to 1, mid 2 moves hi to 2, and entry 1 matches.
        // For address 50, lo stays at 0 and the last comparison fails, giving -1.
        while (lo + 1 < hi) {
            const int mid = (lo + hi) / 2;
            if (address < pairs_.data[mid].key)
                hi = mid;
            else
                lo = mid;
        }
        return pairs_.data[lo].key == address ? pairs_.data[lo].value : -1;
    }

private:
    PAIR_ARRAY pairs_;
};

// The ring of start-vertex indices of a side; false when a vertex is not
// in the index.
bool SideRing(const BODY_SIDE& side, const VERTEX_INDEX& index, int* ring)
{
    // The caller provides room for listSize entries. A side without refs writes nothing and
    // succeeds, so ring may be null for it. After a false result the ring is partly filled and has
    // to be discarded.
    LIST_STATE walk(side);
    int k = 0;
    for (LIST_ITEM* r = walk.fPtr; r; r = r == walk.lPtr ? nullptr : r->nextPtr) {
        const int v = index.find(RefStart(r));
        if (v < 0)
            return false;
        ring[k++] = v;
    }
    return true;
}

// Makes the face the triangle (a, b, c), or a face without corners when
// one of them is not below pointCount.
void SetTriangleFace(FACE& face, const int* index, int pointCount)
{
    // All three indices are tested before the face is changed, so a bad third index can't leave a
    // half-written triangle. Repeated indices are not tested for.
    for (int k = 0; k < 3; ++k)
        if (index[k] < 0 || index[k] >= pointCount) {
            face.setCount(0);
            return;
        }
    face.setCount(3);
    for (int k = 0; k < 3; ++k)
        face.indices.data[k] = index[k];
    // Rings in a FACE carry their first index again after the last corner, so a triangle fills
    // four entries. The count stays 3.
    face.indices.data[3] = index[0];
}

// Widen is overloaded for both vertex types so that FacesFromNormals can be written once. The step
// from float to double loses nothing.
DEVORU Widen(const FLOAT_POINT& p)
{
    return DEVORU(p.x, p.y, p.z);
}

DEVORU Widen(const DEVORU& p)
{
    return p;
}

FLOAT_POINT Narrow(const DEVORU& p)
{
    return FLOAT_POINT{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

template <class LIST_TYPE>
void FacesFromNormals(const LIST_TYPE& list, FACE_SET& faces)
{
    const int p = static_cast<int>(list.vertexCount);
    faces.points.resize(p);
    for (int i = 0; i < p; ++i)
        faces.points.data[i] = Widen(list.vertices[i]);
    faces.faces.resize(static_cast<int>(list.triangleCount));
    for (int t = 0; t < faces.faces.count; ++t) {
        FACE& face = faces.faces.data[t];
        SetTriangleFace(face, list.triangles[t].index, p);
        // A face without corners has no ring entries to project, so its plane isn't set here. It
        // keeps its place in the array, so face t still stands for triangle t.
        if (!face.count)
            continue;
        const DEVORU n = Widen(list.triangles[t].normal);
        const DEVORU* q = faces.points.data;
        // The operator | is the dot product, so these are the corners' positions along the stored
        // normal. They can differ, because the normal comes from the list and need not fit the
        // corners exactly.
        const double va = n | q[face.indices.data[0]];
        const double vb = n | q[face.indices.data[1]];
        const double vc = n | q[face.indices.data[2]];
        // MaxOf3 and MinOf3 return pointers, hence the dereferences. With positions 1, 2 and 4 the
        // offset is -(4 + 1) / 2 = -2.5, which puts the extreme corners at -1.5 and 1.5, equally
        // far on either side of the plane.
        face.plane = PLANE(n, -(*MaxOf3(va, vb, vc) + *MinOf3(va, vb, vc)) / 2);
    }
    // Linking comes last because it pairs edges across the faces and so needs every ring in place.
    faces.linkNeighbours();
}

// The two overloads differ in how the normal is stored: as doubles here, narrowed to floats in the
// other. FacesToNormals gets the right one from the list's triangle type.
void SetTriangle(NORMAL_TRIANGLE& t, int a, int b, int c, const DEVORU& n)
{
    t.index[0] = a;
    t.index[1] = b;
    t.index[2] = c;
    t.normal = n;
}

void SetTriangle(FLOAT_NORMAL_TRIANGLE& t, int a, int b, int c, const DEVORU& n)
{
    t.index[0] = a;
    t.index[1] = b;
    t.index[2] = c;
    t.normal = Narrow(n);
}

template <class VERTEX, class TRIANGLE>
void FacesToNormals(const FACE_SET& faces, TRIANGLE_LIST<VERTEX, TRIANGLE>& list)
{
    const unsigned p = static_cast<unsigned>(faces.points.count);
    // The new block is allocated before the old one is deleted, so a failing allocation leaves the
    // list's vertices and their count as they were.
    if (list.vertexCount != p) {
        VERTEX* block = p ? new VERTEX[p] : nullptr;
        delete[] list.vertices;
        list.vertices = block;
        list.vertexCount = p;
    }
    for (unsigned i = 0; i < p; ++i) {
        if constexpr (std::is_same_v<VERTEX, DEVORU>)
            list.vertices[i] = faces.points.data[i];
        else
            list.vertices[i] = Narrow(faces.points.data[i]);
    }

    // triangleCount is the block's capacity while it is filled.
    unsigned capacity = list.triangleCount;
    // One triangle per face is the first guess, which is enough for a set of triangles. Nothing
    // has been written yet, so a larger block replaces the old one without copying.
    const unsigned f = static_cast<unsigned>(faces.faces.count);
    if (capacity < f) {
        TRIANGLE* block = new TRIANGLE[f];
        delete[] list.triangles;
        list.triangles = block;
        capacity = f;
    }
    unsigned written = 0;
    auto add = [&](int a, int b, int c, const DEVORU& n, bool largeFace) {
        // Growth is by about half, rounded up for pieces of larger faces and down for plain
        // triangles. Rounding down adds nothing to a capacity of 1, and the check after it then
        // forces one more. For a cube of six four-cornered faces cut into two triangles each, the
        // capacity goes 6, 9, 14 and 12 are written.
        if (written == capacity) {
            unsigned grown = capacity + (largeFace ? (capacity + 1) / 2 : capacity / 2);
            if (grown <= capacity)
                grown = capacity + 1;
            TRIANGLE* block = new TRIANGLE[grown];
            std::copy(list.triangles, list.triangles + written, block);
            delete[] list.triangles;
            list.triangles = block;
            capacity = grown;
        }
        SetTriangle(list.triangles[written++], a, b, c, n);
    };

    // Both buffers live outside the loop so that their memory serves one face after another. That
    // is why pieces is set back to zero before each triangulation.
    TRIPLE_BUFFER pieces;
    DEVORU2_ARRAY plane;
    for (unsigned i = 0; i < f; ++i) {
        const FACE& face = faces.faces.data[i];
        if (face.count < 3 || !RingInRange(face, faces.points.count))
            continue;
        const int* ring = face.indices.data;
        const DEVORU& n = face.plane.normal;
        // A triangle needs no cutting, so it keeps its ring order and skips the projection into
        // the plane.
        if (face.count == 3) {
            add(ring[0], ring[1], ring[2], n, false);
            continue;
        }
        plane.resize(face.count);
        face.planeCoordinates(faces.points.data, plane.data);
        pieces.setCount(0);
        TriangulateMaxMinCornerTangent(plane.data, face.count, pieces);
        for (uint32_t k = 0; k < pieces.count; ++k) {
            // The triangulation numbers corners by their position in the ring, so its results go
            // through the ring to become point indices. With ring 7, 2, 5, 9 the piece (0, 2, 3)
            // becomes the triangle (7, 5, 9).
            const int* t = pieces.data[k].index;
            add(ring[t[0]], ring[t[1]], ring[t[2]], n, true);
        }
    }
    // From here on triangleCount is the number of triangles, which can be less than the block
    // holds. A later call takes it as the capacity, which at worst makes it allocate sooner than
    // necessary.
    list.triangleCount = written;
}

// Gives the mesh blocks of these sizes; a block whose size is right is kept.
void SizeMesh(INDEX_MESH& mesh, unsigned vertexCount, unsigned faceCount)
{
    // A kept block keeps its old contents, including the index rings owned by its faces. Callers
    // therefore overwrite every vertex and face and have to deal with the old rings themselves.
    if (mesh.vertexCount != vertexCount) {
        DEVORU* block = vertexCount ? new DEVORU[vertexCount] : nullptr;
        delete[] mesh.vertices;
        mesh.vertices = block;
        mesh.vertexCount = vertexCount;
    }
    if (mesh.faceCount != faceCount) {
        MESH_FACE* block = faceCount ? new MESH_FACE[faceCount] : nullptr;
        delete[] mesh.faces;
        mesh.faces = block;
        mesh.faceCount = faceCount;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Bodies and face sets.

BODY& BuildBodyFromFaces(const FACE_SET& faces, BODY& stock, BODY& body)
{
    // This comes before the test so that the body is already empty if the set is refused, and so
    // that its own items are in the stock when the lists are filled again.
    body.moveAllTo(stock);
    if (!FacesAreClosed(faces))
        return body;
    const uint32_t p = static_cast<uint32_t>(faces.points.count);
    const uint32_t f = static_cast<uint32_t>(faces.faces.count);

    // The table turns a point index into the vertex made for it, so that each bone end is found
    // directly and not by walking the list.
    std::vector<BODY_VERTEX*> vertexOf(p);
    TakeItems<BODY_VERTEX>(stock.vertices, body.vertices, p);
    uint32_t i = 0;
    for (LIST_ITEM* item = body.vertices.fPtr; item; item = item->nextPtr, ++i) {
        BODY_VERTEX* v = static_cast<BODY_VERTEX*>(item);
        v->position = faces.points.data[i];
        vertexOf[i] = v;
    }

    std::vector<BODY_SIDE*> sideOf(f);
    TakeItems<BODY_SIDE>(stock.sides, body.sides, f);
    i = 0;
    for (LIST_ITEM* item = body.sides.fPtr; item; item = item->nextPtr, ++i) {
        BODY_SIDE* s = static_cast<BODY_SIDE*>(item);
        // Stocked and new sides get the same treatment, and it has to happen before the bone loop
        // starts inserting refs into them.
        s->forget();
        s->plane = faces.faces.data[i].plane;
        s->key = faces.faces.data[i].key;
        s->mark = 0;
        sideOf[i] = s;
    }

    for (int j = 0; j < static_cast<int>(f); ++j) {
        const FACE& face = faces.faces.data[j];
        for (int k = 0; k < face.count; ++k) {
            const int m = face.neighbours()[k];
            const int b = face.neighbourEdges()[k];
            // Linked edges name each other, so each pair turns up twice in these loops, and the
            // bone is made at the lower one. If edge 2 of face 0 is linked to edge 1 of face 3,
            // the bone is made at j = 0 and skipped at j = 3. Two linked edges of the same face
            // are decided by their edge numbers.
            if (!(j < m || (j == m && k < b)))
                continue;
            BODY_BONE* bone = static_cast<BODY_BONE*>(stock.bones.removeLast());
            if (bone) {
                body.bones.addLast(bone);
            } else {
                bone = new BODY_BONE;
                body.bones.insertAfter(bone);
            }
            // The bone runs the way face j runs along the edge, from corner k to the next, and
            // face j becomes side0. Face m meets the same edge from the other end as side1.
            bone->vertex0 = vertexOf[static_cast<size_t>(face.indices.data[k])];
            bone->vertex1 = vertexOf[static_cast<size_t>(RingNext(face, k))];
            bone->side0 = sideOf[static_cast<size_t>(j)];
            bone->side1 = sideOf[static_cast<size_t>(m)];
            // The keys record where the edge stands in each face's ring: k for side0 and b for
            // side1. The sort at the end depends on them.
            bone->ref0.key = k;
            bone->ref1.key = b;
            bone->side0->insertAfter(&bone->ref0);
            bone->side1->insertAfter(&bone->ref1);
        }
    }
    // A side receives refs whenever a lower face makes a shared bone, so they arrive out of ring
    // order. In the example of faces 0 and 3, side 3 gets its edge 1 before its own turn comes.
    // Sorting by edge number restores the ring.
    for (BODY_SIDE* s : sideOf)
        s->sortByKey();
    return body;
}

BODY& MakeBodyFromFaces(const FACE_SET& faces, BODY& body)
{
    // The stock lasts for this call, so the body's former items pass through it and those not
    // taken don't come back to the caller.
    BODY stock;
    return BuildBodyFromFaces(faces, stock, body);
}

void MakeFacesFromBody(BODY& body, FACE_SET& faces)
{
    faces.points.resize(static_cast<int>(body.vertices.listSize));
    faces.faces.resize(static_cast<int>(body.sides.listSize));
    LIST& vertices = body.vertices;
    vertices.cPtr = vertices.fPtr;
    for (int i = 0; i < faces.points.count; ++i, vertices.next()) {
        BODY_VERTEX* v = static_cast<BODY_VERTEX*>(vertices.cPtr);
        faces.points.data[i] = v->position;
        // The side loop below reads these keys as point indices, so every vertex has to be
        // numbered before the first ring is written.
        v->key = i;
    }
    LIST& sides = body.sides;
    sides.cPtr = sides.fPtr;
    for (int i = 0; i < faces.faces.count; ++i, sides.next()) {
        BODY_SIDE* s = static_cast<BODY_SIDE*>(sides.cPtr);
        FACE& face = faces.faces.data[i];
        face.plane = s->plane;
        face.key = s->key;
        const int count = static_cast<int>(s->listSize);
        face.setCount(count);
        s->cPtr = s->fPtr;
        for (int k = 0; k < count; ++k, s->next())
            face.indices.data[k] = RefStart(s->cPtr)->key;
        // An empty ring has no first index to repeat.
        if (count)
            face.indices.data[count] = face.indices.data[0];
    }
    faces.linkNeighbours();
}

bool CopyFacesFromBody(const BODY& body, FACE_SET& faces)
{
    // Everything goes into a local set, so an early return leaves the caller's set untouched.
    FACE_SET built;
    built.points.resize(static_cast<int>(body.vertices.listSize));
    int i = 0;
    LIST_STATE vertices(body.vertices);
    for (LIST_ITEM* p = vertices.fPtr; p; p = p == vertices.lPtr ? nullptr : p->nextPtr)
        built.points.data[i++] = static_cast<const BODY_VERTEX*>(p)->position;
    // The body is const, so its vertices can't be numbered through their keys as MakeFacesFromBody
    // does. The index finds each number by address instead.
    const VERTEX_INDEX index(body);

    built.faces.resize(static_cast<int>(body.sides.listSize));
    i = 0;
    LIST_STATE sides(body.sides);
    for (LIST_ITEM* p = sides.fPtr; p; p = p == sides.lPtr ? nullptr : p->nextPtr, ++i) {
        const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
        FACE& face = built.faces.data[i];
        face.plane = s->plane;
        face.key = s->key;
        face.setCount(static_cast<int>(s->listSize));
        if (!SideRing(*s, index, face.indices.data))
            return false;
        if (face.count)
            face.indices.data[face.count] = face.indices.data[0];
    }
    built.linkNeighbours();
    // Swapping hands over the finished arrays without copying them. The caller's old arrays end up
    // in built and go away with it.
    SwapArrays(built.points, faces.points);
    SwapArrays(built.faces, faces.faces);
    return true;
}

// ---------------------------------------------------------------------------
// Bodies and index meshes.

namespace {

// The body of vertexCount vertices and faceCount faces; faceAt(f, ...) answers
// face f's plane, key, corner count and ring.
template <class FACE_AT>
void BuildBodyFromRings(const DEVORU* vertices, unsigned vertexCount, unsigned faceCount, FACE_AT&& faceAt,
                        BODY& body)
{
    // The callers have checked ring lengths and indices and have emptied the body, so nothing is
    // tested again here.
    std::vector<BODY_VERTEX*> vertexOf(vertexCount);
    for (unsigned i = 0; i < vertexCount; ++i) {
        vertexOf[i] = new BODY_VERTEX(vertices[i]);
        body.vertices.insertAfter(vertexOf[i]);
    }
    // A bone that has met one side waits in the list of the vertex it starts from. The lists are
    // indexed by vertex, so the search for a partner covers the bones starting at a single vertex.
    std::unique_ptr<REF_LIST[]> pending(new REF_LIST[vertexCount]);
    for (unsigned f = 0; f < faceCount; ++f) {
        const PLANE* plane;
        int key, count;
        const int* indices;
        faceAt(f, plane, key, count, indices);
        BODY_SIDE* side = new BODY_SIDE;
        side->plane = *plane;
        side->key = key;
        body.sides.addLast(side);
        for (int k = 0; k < count; ++k) {
            const int a = indices[k];
            // These rings have no closing repeat, so the remainder brings the last corner back to
            // the first.
            const int b = indices[(k + 1) % count];
            // A partner must have been made by a face running from b to a, so it waits under b. If
            // face 0 has the edge 2 to 5, its bone waits under 2. A face with 5 to 2 looks under 2
            // and completes it, while another face with 2 to 5 looks under 5 and makes a bone of
            // its own.
            REF_LIST& waiting = pending[b];
            if (body_editing::SelectPendingBone(waiting, vertexOf[static_cast<size_t>(a)])) {
                // SelectPendingBone leaves the bone it found as the list's current item, so cPtr
                // has to be read before anything else moves it.
                BODY_BONE* bone = static_cast<BODY_BONE*>(waiting.cPtr);
                bone->side1 = side;
                side->insertAfter(&bone->ref1);
                // Leaving the waiting list keeps a completed bone from being matched by a third
                // face.
                waiting.moveCurrentToEnd(body.bones);
            } else {
                BODY_BONE* bone = new BODY_BONE(vertexOf[static_cast<size_t>(a)], vertexOf[static_cast<size_t>(b)]);
                bone->side0 = side;
                side->insertAfter(&bone->ref0);
                pending[a].insertAfter(bone);
            }
        }
    }
    // What still waits has met a single side. These bones join the list after all the completed
    // ones, in order of their start vertex.
    for (unsigned i = 0; i < vertexCount; ++i)
        pending[i].moveAllToEnd(body.bones);
}

}  // namespace

BODY& MakeBodyFromMesh(const INDEX_MESH& mesh, BODY& body)
{
    // The body is emptied before the mesh is tested, so a refused mesh doesn't leave the former
    // body in place.
    body.deleteAll();
    if (!MeshIsValid(mesh))
        return body;
    BuildBodyFromRings(mesh.vertices, mesh.vertexCount, mesh.faceCount,
                       [&](unsigned f, const PLANE*& plane, int& key, int& count, const int*& indices) {
                           // The plane and the ring are passed as pointers into the mesh, so it
                           // has to stay unchanged until the build returns.
                           const MESH_FACE& face = mesh.faces[f];
                           plane = &face.plane;
                           key = face.key;
                           count = face.count;
                           indices = face.indices;
                       },
                       body);
    return body;
}

bool MakeBodyFromRings(const MESH_RINGS& mesh, BODY& body)
{
    body.deleteAll();
    // The order of the tests matters: starts is known to be non-null before its last entry is
    // read. Null rings require a last start of 0. As the loop below refuses falling starts, all of
    // them are then 0 and no ring entry is read.
    if ((!mesh.vertices && mesh.vertexCount) ||
        (mesh.faceCount && (!mesh.planes || !mesh.keys || !mesh.starts || (!mesh.rings && mesh.starts[mesh.faceCount] != 0))))
        return false;
    for (unsigned f = 0; f < mesh.faceCount; ++f) {
        // The starts are unsigned, so they are compared before being subtracted, as a falling pair
        // would wrap to a huge length. Starts 0, 4, 7 give faces of 4 and 3 corners.
        if (mesh.starts[f + 1] < mesh.starts[f] || mesh.starts[f + 1] - mesh.starts[f] > mesh.vertexCount)
            return false;
        for (uint32_t k = mesh.starts[f]; k < mesh.starts[f + 1]; ++k)
            if (static_cast<unsigned>(mesh.rings[k]) >= mesh.vertexCount)
                return false;
    }
    BuildBodyFromRings(mesh.vertices, mesh.vertexCount, mesh.faceCount,
                       [&](unsigned f, const PLANE*& plane, int& key, int& count, const int*& indices) {
                           plane = mesh.planes + f;
                           key = mesh.keys[f];
                           count = static_cast<int>(mesh.starts[f + 1] - mesh.starts[f]);
                           indices = mesh.rings + mesh.starts[f];
                       },
                       body);
    return true;
}

bool MakeMeshFromBody(const BODY& body, INDEX_MESH& mesh)
{
    // Everything is built aside and handed over only when every side's
    // vertices were found.
    const VERTEX_INDEX index(body);
    const unsigned f = body.sides.listSize;
    // The smart pointers own the rings until the mesh takes them, so the early return below frees
    // those already built.
    std::vector<std::unique_ptr<int[]>> rings(f);
    std::vector<const BODY_SIDE*> sideOf(f);
    unsigned i = 0;
    LIST_STATE sides(body.sides);
    for (LIST_ITEM* p = sides.fPtr; p; p = p == sides.lPtr ? nullptr : p->nextPtr, ++i) {
        const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
        sideOf[i] = s;
        if (s->listSize)
            rings[i].reset(new int[s->listSize]);
        if (!SideRing(*s, index, rings[i].get()))
            return false;
    }

    const unsigned v = body.vertices.listSize;
    // This is the first change to the mesh, made once every ring has been found.
    SizeMesh(mesh, v, f);
    i = 0;
    LIST_STATE vertices(body.vertices);
    for (LIST_ITEM* p = vertices.fPtr; p; p = p == vertices.lPtr ? nullptr : p->nextPtr)
        mesh.vertices[i++] = static_cast<const BODY_VERTEX*>(p)->position;
    for (i = 0; i < f; ++i) {
        MESH_FACE& face = mesh.faces[i];
        face.plane = sideOf[i]->plane;
        face.key = sideOf[i]->key;
        face.count = static_cast<int>(sideOf[i]->listSize);
        // SizeMesh may have kept the face block, whose faces still own their former rings. The old
        // ring is freed before the new one is taken over; for a fresh face the pointer is null and
        // the delete does nothing.
        delete[] face.indices;
        face.indices = rings[i].release();
    }
    return true;
}

FACE_SET& MakeFacesFromMesh(const INDEX_MESH& mesh, FACE_SET& faces)
{
    // An invalid mesh is treated as one with no points and no faces, so the set comes out empty
    // and the loops below don't run.
    const bool valid = MeshIsValid(mesh);
    const int p = valid ? static_cast<int>(mesh.vertexCount) : 0;
    const int f = valid ? static_cast<int>(mesh.faceCount) : 0;
    if (faces.points.count != p)
        faces.points.resize(p);
    if (faces.faces.count != f)
        faces.faces.resize(f);
    for (int i = 0; i < p; ++i)
        faces.points.data[i] = mesh.vertices[i];
    for (int i = 0; i < f; ++i) {
        const MESH_FACE& source = mesh.faces[i];
        FACE& face = faces.faces.data[i];
        if (face.count != source.count)
            face.setCount(source.count);
        for (int k = 0; k < source.count; ++k)
            face.indices.data[k] = source.indices[k];
        face.plane = source.plane;
        face.key = source.key;
    }
    return faces.linkNeighbours();
}

INDEX_MESH& MakeMeshFromFaces(const FACE_SET& faces, INDEX_MESH& mesh)
{
    const unsigned p = static_cast<unsigned>(faces.points.count);
    const unsigned f = static_cast<unsigned>(faces.faces.count);
    SizeMesh(mesh, p, f);
    for (unsigned i = 0; i < p; ++i)
        mesh.vertices[i] = faces.points.data[i];
    for (unsigned i = 0; i < f; ++i) {
        const FACE& source = faces.faces.data[i];
        MESH_FACE& face = mesh.faces[i];
        // A ring of the right length is kept and overwritten. Otherwise the new block is allocated
        // before the old one is deleted, and a count below zero is stored as zero with a null
        // ring.
        if (face.count != source.count) {
            int* block = source.count > 0 ? new int[static_cast<size_t>(source.count)] : nullptr;
            delete[] face.indices;
            face.indices = block;
            face.count = source.count > 0 ? source.count : 0;
        }
        for (int k = 0; k < face.count; ++k)
            face.indices[k] = source.indices.data[k];
        face.plane = source.plane;
        face.key = source.key;
    }
    return mesh;
}

// ---------------------------------------------------------------------------
// Triangle lists and face sets.

void FacesFromFloatTriangles(const FLOAT_TRIANGLE_LIST& list, FACE_SET& faces)
{
    const int p = static_cast<int>(list.vertexCount);
    faces.points.resize(p);
    for (int i = 0; i < p; ++i)
        faces.points.data[i] = Widen(list.vertices[i]);
    faces.faces.resize(static_cast<int>(list.triangleCount));
    for (int t = 0; t < faces.faces.count; ++t) {
        FACE& face = faces.faces.data[t];
        SetTriangleFace(face, list.triangles[t].index, p);
        // A face without corners has no points to lay a plane through, so its plane isn't set
        // here.
        if (face.count) {
            const DEVORU* q = faces.points.data;
            face.plane.setThrough(q[face.indices.data[0]], q[face.indices.data[1]], q[face.indices.data[2]]);
        }
    }
    faces.linkNeighbours();
}

void FacesFromTriangleNormals(const NORMAL_TRIANGLE_LIST& list, FACE_SET& faces)
{
    FacesFromNormals(list, faces);
}

void FacesFromFloatTriangleNormals(const FLOAT_NORMAL_TRIANGLE_LIST& list, FACE_SET& faces)
{
    FacesFromNormals(list, faces);
}

void FacesToTriangleNormals(const FACE_SET& faces, NORMAL_TRIANGLE_LIST& list)
{
    FacesToNormals(faces, list);
}

void FacesToFloatTriangleNormals(const FACE_SET& faces, FLOAT_NORMAL_TRIANGLE_LIST& list)
{
    FacesToNormals(faces, list);
}

// ---------------------------------------------------------------------------
// Copies.

BODY& CopyBody(const BODY& source, BODY& stock, BODY& target)
{
    // Without this exit the move into the stock would empty the source before it was copied.
    if (&source == &target)
        return target;
    // BODY::assign reuses the target's own items: hand it as many stocked
    // items as the copy needs; the rest stay in the stock.
    target.moveAllTo(stock);
    // After the move above, the stock holds the target's former items as well as its own. If that
    // makes 10 vertices and the source has 8, 8 go to the target and 2 stay. When the stock runs
    // short the target simply gets fewer.
    stock.vertices.moveFirstItems(source.vertices.listSize, target.vertices);
    stock.sides.moveFirstItems(source.sides.listSize, target.sides);
    stock.bones.moveFirstItems(source.bones.listSize, target.bones);
    return target.assign(source);
}

BODY* CopyBodyViaFaces(const BODY& source)
{
    // The pointer owns the new body while the conversions run, so an exception doesn't leak it.
    // Ownership passes to the caller at the release.
    std::unique_ptr<BODY> body(new BODY);
    FACE_SET faces;
    // A failed copy skips the conversion, and the caller gets a new empty body, not null.
    if (CopyFacesFromBody(source, faces))
        MakeBodyFromFaces(faces, *body);
    return body.release();
}

// ---------------------------------------------------------------------------
// Simple solids.

BODY& MakeBoxBody(BODY& body, double hx, double hy, double hz)
{
    // The solid needs to live just for the conversion: the reference returned is to the caller's
    // body, not to this set.
    FACE_SET solid;
    return MakeBodyFromFaces(solid.makeBox(hx, hy, hz), body);
}

BODY& MakeCubeBody(BODY& body, double a)
{
    return MakeBoxBody(body, a, a, a);
}

BODY& MakeOctahedronBody(BODY& body, double r)
{
    FACE_SET solid;
    return MakeBodyFromFaces(solid.makeOctahedron(r), body);
}

BODY& MakeTetrahedronBody(BODY& body, double a)
{
    FACE_SET solid;
    return MakeBodyFromFaces(solid.makeTetrahedron(a), body);
}

BODY& MakeEllipsoidBody(BODY& body, int steps, double a, double b, double c)
{
    FACE_SET solid;
    // With an axis that is not positive the solid stays without points and faces. Such a set
    // passes FacesAreClosed, and the conversion then leaves the body empty.
    if (a > 0 && b > 0 && c > 0)
        solid.makeEllipsoid(steps, a, b, c);
    return MakeBodyFromFaces(solid, body);
}

BODY& MakeSphereBody(BODY& body, double r, int steps)
{
    // The order of arguments differs between the two: steps comes last here and directly after the
    // body in MakeEllipsoidBody.
    return MakeEllipsoidBody(body, steps, r, r, r);
}

// ---------------------------------------------------------------------------
// The flat interface.

int BodyVertexCount(const BODY& body)
{
    return static_cast<int>(body.vertices.listSize);
}

int BodySideCount(const BODY& body)
{
    return static_cast<int>(body.sides.listSize);
}

double BodyVolume(const BODY& body)
{
    return body.volume();
}

FACE_CENTROID& BodyCentroid(FACE_CENTROID& out, const BODY& body)
{
    // The result is stored in the caller's object, and the returned reference is to that same
    // object.
    out = body.centroid();
    return out;
}

BODY& CutBodyByPlane(BODY& body, const PLANE& plane, int key)
{
    return CutBodyByMarkedPlane(&body, &plane, key);
}

void DeleteBody(BODY* body)
{
    delete body;
}

BODY& ClearBody(BODY& body)
{
    return body.deleteAll();
}

BODY& MoveBodyItems(BODY& body, BODY& dest)
{
    return body.moveAllTo(dest);
}
