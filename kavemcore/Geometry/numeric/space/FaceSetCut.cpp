// Plane cuts of face sets and the clip of a face set by another one's
// face planes.
#include "Geometry/numeric/space/FaceSetCut.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/fits/LineFits2D.h"
#include "Geometry/numeric/plane/PlaneProjection.h"

#include <cmath>

namespace {

double Component(const DEVORU& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool Below(double a, double b) { return a < 0 && b < 0; }
bool Above(double a, double b) { return a > 0 && b > 0; }

// Insertion sort by key, ascending; equal keys keep their order.
void SortEntries(CROSSING_ENTRIES& entries)
{
    for (uint32_t i = 1; i < entries.count; ++i) {
        const CROSSING_ENTRY e = entries.data[i];
        uint32_t j = i;
        for (; j > 0 && entries.data[j - 1].key > e.key; --j)
            entries.data[j] = entries.data[j - 1];
        entries.data[j] = e;
    }
}

// Entry i leaves; the last entry takes its slot.
void RemoveEntry(CROSSING_ENTRIES& entries, uint32_t i)
{
    // The order changes, so TracePieces removes the same slot from leaving and entering to keep
    // the pairs at equal indices.
    entries.data[i] = entries.data[entries.count - 1];
    entries.setCount(entries.count - 1);
}

template <class T>
T* TakeFromPool(LIST& pool)
{
    if (pool.lPtr)
        return static_cast<T*>(pool.removeLast());
    return new T;
}

// Empties a list of lists: the inner lists' items go to itemPool, the
// lists themselves to listPool (deleted when it is null).
void ReturnLists(LIST& lists, LIST& itemPool, LIST* listPool)
{
    while (LIST_ITEM* item = lists.removeFirst()) {
        LIST* inner = static_cast<LIST*>(item);
        inner->moveAllToEnd(itemPool);
        if (listPool)
            listPool->addLast(inner);
        else
            delete inner;
    }
}

// item must be in the list, or the loop does not end. The cyclic order stays the same.
void RotateToFront(LIST& list, LIST_ITEM* item)
{
    while (list.fPtr != item)
        list.addLast(list.removeFirst());
}

void RotateToBack(LIST& list, LIST_ITEM* item)
{
    while (list.lPtr != item)
        list.addFirst(list.removeLast());
}

EDGE_ITEM* NextCyclic(const LIST& list, const LIST_ITEM* item)
{
    return static_cast<EDGE_ITEM*>(item->nextPtr ? item->nextPtr : list.fPtr);
}

EDGE_ITEM* PrevCyclic(const LIST& list, const LIST_ITEM* item)
{
    return static_cast<EDGE_ITEM*>(item->prevPtr ? item->prevPtr : list.lPtr);
}

// The bridge edge for point x nearest to edge a -> b of loop: when x lies
// beyond b (or before a) along the edge, the following (preceding) edge
// takes its place unless the edge's triangle with x turns no less than the
// neighbour's about the normal.
EDGE_ITEM* ChooseBridgeEdge(const LIST& loop, EDGE_ITEM* edge, const DEVORU& x, const DEVORU* p, const DEVORU& normal)
{
    const DEVORU& a = p[edge->from];
    const DEVORU& b = p[edge->to];
    const double along = (x - a) | (b - a);
    const DEVORU c1 = (x - b) & (b - a);
    // With a = (0, 0) and b = (2, 0), the point x = (3, 1) gives along = 6 and a second product of
    // -2, so it lies beyond b; x = (1, 1) gives 2 and 2 and keeps the edge.
    if (along >= 0 && ((x - b) | (a - b)) < 0) {
        EDGE_ITEM* next = NextCyclic(loop, edge);
        const DEVORU& c = p[next->to];
        const DEVORU c2 = (x - c) & (c - b);
        return ((c1 - c2) | normal) >= 0 ? edge : next;
    }
    if (along < 0) {
        EDGE_ITEM* prev = PrevCyclic(loop, edge);
        const DEVORU& z = p[prev->from];
        const DEVORU c2 = (x - a) & (a - z);
        return ((c1 - c2) | normal) >= 0 ? edge : prev;
    }
    return edge;
}

// The hole's edges move to bridged; the hole's list becomes the triangle
// of edge (out of its loop) a -> b and the bridge edges b -> x, x -> a.
void FormBridgeTriangle(LOOP_LIST& hole, LOOP_LIST& bridged, EDGE_ITEM* edge, int x, LIST& pool)
{
    // The edges have to leave hole before the triangle goes in. hole later returns to the loop
    // list and becomes a cap face of its own, joined to the outer loop across the two bridges.
    hole.moveAllToEnd(bridged);
    hole.addLast(edge);
    AppendEdgeFromPool(hole, edge->to, x, pool);
    AppendEdgeFromPool(hole, x, edge->from, pool);
}

// Twice the signed area times the length of normal: positive for loops counterclockwise about the
// normal, negative for holes. This suffices for signs and for comparing loops of one plane, as
// JoinHoles does.
double LoopArea(const LIST& loop, const DEVORU* points, const DEVORU& normal)
{
    DEVORU sum(0, 0, 0);
    for (const LIST_ITEM* i = loop.fPtr; i; i = i->nextPtr) {
        const EDGE_ITEM* e = static_cast<const EDGE_ITEM*>(i);
        sum = sum + (points[e->from] & points[e->to]);
    }
    return sum | normal;
}

void SortKeys(INLINE_GROWABLE_ARRAY<KEY_INDEX, 9>& keys, bool ascending)
{
    for (uint32_t i = 1; i < keys.count; ++i) {
        const KEY_INDEX k = keys.data[i];
        uint32_t j = i;
        for (; j > 0 && (ascending ? keys.data[j - 1].key > k.key : keys.data[j - 1].key < k.key); --j)
            keys.data[j] = keys.data[j - 1];
        keys.data[j] = k;
    }
}

// Everything a cut holds between its steps; returns its lists to the
// workspace's pools on every path.
struct CUT_STATE {
    CUT_WORKSPACE& ws;
    // Edges on the cutting plane, one per crossing pair, from the entering to the leaving point.
    // The face piece has the same edge the other way round, so linkNeighbours can pair them.
    LIST capEdges;
    LIST loops;   // LOOP_LISTs
    LIST pieces;  // LISTs of VERTEX_ITEMs, key = source face

    explicit CUT_STATE(CUT_WORKSPACE& workspace) : ws(workspace) {}
    ~CUT_STATE()
    {
        capEdges.moveAllToEnd(ws.edgePool);
        ReturnLists(loops, ws.edgePool, nullptr);
        ReturnLists(pieces, ws.vertexPool, &ws.piecePool);
    }

    void addVertex(LIST& piece, int point)
    {
        VERTEX_ITEM* v = TakeFromPool<VERTEX_ITEM>(ws.vertexPool);
        v->point = point;
        piece.addLast(v);
    }
};

// Traces the pieces of face f kept on the inner side from its paired
// crossings into state.pieces. False when the walk meets an outer vertex
// no crossing leads past.
bool TracePieces(const FACE& face, int f, const double* d, CROSSING_ENTRIES& leaving, CROSSING_ENTRIES& entering,
                 CUT_STATE& state)
{
    const int k = face.count;
    const int* r = face.ring();
    // Take a square with corners 0 and 1 below the plane, 2 and 3 above: edge 1 leaves at P, edge
    // 3 enters at Q. The piece starts with P, Q, takes corner 0 on edge 3 and corner 1 on edge 0,
    // and stops at edge 1: P, Q, 0, 1.
    while (leaving.count > 0) {
        LIST* piece = TakeFromPool<LIST>(state.ws.piecePool);
        piece->key = f;
        // The piece joins state before it is traced, so its items return to the pools on the early
        // returns too.
        state.pieces.addLast(piece);
        const uint32_t last = leaving.count - 1;
        const int startEdge = leaving.data[last].edge;
        state.addVertex(*piece, leaving.data[last].vertex);
        state.addVertex(*piece, entering.data[last].vertex);
        int j = entering.data[last].edge;
        RemoveEntry(leaving, last);
        RemoveEntry(entering, last);
        for (int steps = 0;; ++steps) {
            // A step uses up a crossing pair or passes one corner, so a longer walk is not closing
            // on startEdge and would run on.
            if (steps > 2 * k + 2)
                return false;
            if (j == startEdge)
                break;
            uint32_t i = 0;
            while (i < leaving.count && leaving.data[i].edge != j)
                ++i;
            if (i < leaving.count) {
                state.addVertex(*piece, leaving.data[i].vertex);
                state.addVertex(*piece, entering.data[i].vertex);
                j = entering.data[i].edge;
                RemoveEntry(leaving, i);
                RemoveEntry(entering, i);
                continue;
            }
            const int v = r[j + 1];
            if (d[v] > 0)
                return false;
            state.addVertex(*piece, v);
            j = (j + 1) % k;
        }
    }
    return true;
}

// Assigns the hole loops to the outer loops around them and joins them.
void JoinHoles(const DEVORU* points, const PLANE& plane, CUT_STATE& state)
{
    INLINE_GROWABLE_ARRAY<KEY_INDEX, 9> outers, holes;
    INLINE_GROWABLE_ARRAY<LOOP_LIST*, 9> loops;
    for (LIST_ITEM* i = state.loops.fPtr; i; i = i->nextPtr) {
        LOOP_LIST* loop = static_cast<LOOP_LIST*>(i);
        const double s = LoopArea(*loop, points, plane.normal);
        *(s >= 0 ? outers : holes).addNew() = KEY_INDEX{s, static_cast<int>(loops.count)};
        *loops.addNew() = loop;
    }
    if (holes.count == 0)
        return;
    // Smallest outer loops first, so a hole goes to the innermost loop around it. Hole areas are
    // negative, so descending order also begins with the smallest.
    SortKeys(outers, true);
    SortKeys(holes, false);

    INLINE_GROWABLE_ARRAY<DEVORU, 9> ring;
    INLINE_GROWABLE_ARRAY<DEVORU2, 9> polygon;
    DEVORU2 u[1];
    for (uint32_t o = 0; o < outers.count && holes.count > 0; ++o) {
        LOOP_LIST* outer = loops.data[outers.data[o].index];
        ring.setCount(0);
        for (const LIST_ITEM* i = outer->fPtr; i; i = i->nextPtr)
            *ring.addNew() = points[static_cast<const EDGE_ITEM*>(i)->from];
        polygon.setCount(ring.count);
        PlaneBasisCoordinatesRef(ring.data, ring.count, plane, polygon.data, polygon.count);

        LIST assigned;
        uint32_t kept = 0;
        for (uint32_t h = 0; h < holes.count; ++h) {
            const KEY_INDEX hole = holes.data[h];
            bool inside = false;
            // A hole larger than the outer loop cannot lie in it: keys 20 and -60 add to -40 and
            // skip the point tests. One corner found inside is enough to assign the hole.
            if (outers.data[o].key + hole.key >= 0) {
                for (const LIST_ITEM* i = loops.data[hole.index]->fPtr; i && !inside; i = i->nextPtr) {
                    const DEVORU& p = points[static_cast<const EDGE_ITEM*>(i)->from];
                    PlaneBasisCoordinatesRef(&p, 1, plane, u, 1);
                    inside = PointInPolygon2D(u[0], polygon.data, static_cast<int>(polygon.count));
                }
            }
            if (inside) {
                state.loops.cPtr = loops.data[hole.index];
                assigned.addLast(state.loops.removeCurrent());
            } else {
                holes.data[kept++] = hole;
            }
        }
        holes.setCount(kept);
        // Merging changes outer, so it waits until the holes of this loop are collected. The
        // bridge triangles left in assigned go back to the loop list, to become faces and to be
        // freed with it.
        if (assigned.fPtr) {
            MergeHolesIntoLoop(*outer, assigned, points, plane, state.ws);
            assigned.moveAllToEnd(state.loops);
        }
    }
}

// Reorders the edges so that each one, where it can, starts where the one
// before it ends: chaining them then grows one chain per loop.
void OrderAlongLoops(LIST& edges, uint32_t vertexCount, GROWABLE_ARRAY<EDGE_ITEM*>& outEdge)
{
    // outEdge[v] is the edge starting at v, the last one met if several do. Edges still carry
    // source numbering here, with crossings counted on from the source points, so the table spans
    // both.
    outEdge.setCount(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
        outEdge.data[v] = nullptr;
    for (LIST_ITEM* i = edges.fPtr; i; i = i->nextPtr) {
        EDGE_ITEM* e = static_cast<EDGE_ITEM*>(i);
        outEdge.data[e->from] = e;
    }
    LIST ordered;
    while (edges.fPtr) {
        EDGE_ITEM* e = static_cast<EDGE_ITEM*>(edges.fPtr);
        // Follows the edge ends: 5-7, 9-5, 7-9 comes out as 5-7, 7-9, 9-5. An edge leaves the
        // table when it is moved, so that a walk cannot meet it a second time.
        while (e) {
            if (outEdge.data[e->from] == e)
                outEdge.data[e->from] = nullptr;
            edges.cPtr = e;
            edges.moveCurrentToEnd(ordered);
            e = outEdge.data[e->to];
        }
    }
    ordered.moveAllToEnd(edges);
    edges.cPtr = edges.fPtr;
}

void ClearFaceSet(FACE_SET& set)
{
    set.points.resize(0);
    set.faces.resize(0);
}

// Keeps the part of source on the plane's negative side and closes it with caps. Crossings are
// collected and traced face by face in source numbering; then the points are renumbered, the cap
// loops joined, and the faces of result written and linked. On false, result may be half written
// and the caller clears it.
bool Cut(const FACE_SET& source, const PLANE& plane, FACE_SET& result, CUT_WORKSPACE& ws, int capKey)
{
    PLANE scaled;
    if (!PlaneDistances(source, plane, scaled, ws.distances))
        return false;
    const double* d = ws.distances.data;
    const int pointCount = source.points.count;
    CUT_STATE state(ws);
    ws.crossings.setCount(0);
    ws.wholeFaces.setCount(0);
    CROSSING_ENTRIES leaving, entering;
    for (int f = 0; f < source.faces.count; ++f) {
        const FACE& face = source.faces.data[f];
        if (face.count < 3)
            continue;
        if (!CollectFaceCrossings(source, f, scaled, d, ws.crossings, leaving, entering))
            return false;
        // Without a crossing the face stays whole if some corner is below. A face in the plane
        // itself is dropped; where its neighbours lie below, their edges on the plane form a cap
        // in its place.
        if (leaving.count == 0 && entering.count == 0) {
            const int* r = face.ring();
            for (int j = 0; j < face.count; ++j) {
                if (d[r[j]] < 0) {
                    *ws.wholeFaces.addNew() = f;
                    break;
                }
            }
            continue;
        }
        if (!PairFaceCrossings(source, ws.crossings, leaving, entering))
            return false;
        for (uint32_t i = 0; i < leaving.count; ++i)
            AppendEdgeFromPool(state.capEdges, entering.data[i].vertex, leaving.data[i].vertex, ws.edgePool);
        // Comes after the cap edges, because tracing empties both arrays.
        if (!TracePieces(face, f, d, leaving, entering, state))
            return false;
    }

    // No face was cut or dropped, so points, planes and links are copied as they stand, without a
    // cap. An empty source ends here too.
    if (static_cast<int>(ws.wholeFaces.count) == source.faces.count) {
        result.setPoints(source.points);
        result.faces.assign(source.faces);
        return true;
    }

    // Kept points in their order, then the crossing points.
    ws.newIndex.setCount(static_cast<uint32_t>(pointCount));
    int kept = 0;
    for (int i = 0; i < pointCount; ++i)
        ws.newIndex.data[i] = d[i] <= 0 ? kept++ : -1;
    const int total = kept + static_cast<int>(ws.crossings.count);
    if (result.points.count != total)
        result.points.resize(total);
    for (int i = 0; i < pointCount; ++i) {
        if (ws.newIndex.data[i] >= 0)
            result.points.data[ws.newIndex.data[i]] = source.points.data[i];
    }
    for (uint32_t r = 0; r < ws.crossings.count; ++r)
        result.points.data[kept + static_cast<int>(r)] = ws.crossings.data[r].point;
    // Maps source numbering to result numbering. With 8 points, 4 of them kept, crossing record 2
    // is vertex 10 and becomes 4 + 2 = 6; a dropped point gives -1.
    auto renumber = [&](int v) { return v < pointCount ? ws.newIndex.data[v] : kept + (v - pointCount); };

    OrderAlongLoops(state.capEdges, static_cast<uint32_t>(pointCount) + ws.crossings.count, ws.outEdge);
    ChainEdgesIntoLoops(state.capEdges, state.loops);
    for (LIST_ITEM* l = state.loops.fPtr; l; l = l->nextPtr) {
        LIST* loop = static_cast<LIST*>(l);
        for (LIST_ITEM* i = loop->fPtr; i; i = i->nextPtr) {
            EDGE_ITEM* e = static_cast<EDGE_ITEM*>(i);
            e->from = renumber(e->from);
            if (e->from < 0)
                return false;
        }
        // Reads the renumbered from of the following edge, so it needs a second pass.
        for (LIST_ITEM* i = loop->fPtr; i; i = i->nextPtr)
            static_cast<EDGE_ITEM*>(i)->to = static_cast<EDGE_ITEM*>(i->nextPtr ? i->nextPtr : loop->fPtr)->from;
    }
    JoinHoles(result.points.data, plane, state);

    // Faces: whole ones, pieces, caps (loops of fewer than three edges
    // close nothing and are left out).
    int faceTotal = static_cast<int>(ws.wholeFaces.count) + static_cast<int>(state.pieces.listSize);
    // The size test must match the one where the caps are written, or out would miss faceTotal.
    for (const LIST_ITEM* l = state.loops.fPtr; l; l = l->nextPtr)
        faceTotal += static_cast<const LIST*>(l)->listSize >= 3 ? 1 : 0;
    if (result.faces.count != faceTotal) {
        // Rings go to the spare lists before resize gives up the old faces, so that setRing can
        // hand them out again.
        for (int f = 0; f < result.faces.count; ++f)
            ws.keepRing(result.faces.data[f]);
        result.faces.resize(faceTotal);
    }
    int out = 0;
    for (uint32_t w = 0; w < ws.wholeFaces.count; ++w) {
        const FACE& from = source.faces.data[ws.wholeFaces.data[w]];
        FACE& to = result.faces.data[out++];
        ws.setRing(to, from.count);
        to.plane = from.plane;
        to.key = from.key;
        for (int j = 0; j < from.count; ++j)
            to.ring()[j] = ws.newIndex.data[from.ring()[j]];
    }
    for (const LIST_ITEM* l = state.pieces.fPtr; l; l = l->nextPtr) {
        const LIST* piece = static_cast<const LIST*>(l);
        const FACE& from = source.faces.data[piece->key];
        FACE& to = result.faces.data[out++];
        ws.setRing(to, static_cast<int>(piece->listSize));
        to.plane = from.plane;
        to.key = from.key;
        int j = 0;
        for (const LIST_ITEM* i = piece->fPtr; i; i = i->nextPtr) {
            const int v = renumber(static_cast<const VERTEX_ITEM*>(i)->point);
            if (v < 0)
                return false;
            to.ring()[j++] = v;
        }
    }
    for (const LIST_ITEM* l = state.loops.fPtr; l; l = l->nextPtr) {
        const LIST* loop = static_cast<const LIST*>(l);
        if (loop->listSize < 3)
            continue;
        FACE& to = result.faces.data[out++];
        ws.setRing(to, static_cast<int>(loop->listSize));
        // The kept part lies on the negative side, so the plane's normal already points outward
        // and serves the cap unchanged.
        to.plane = plane;
        to.key = capKey;
        int j = 0;
        for (const LIST_ITEM* i = loop->fPtr; i; i = i->nextPtr)
            to.ring()[j++] = static_cast<const EDGE_ITEM*>(i)->from;
    }
    // The code above filled just the ring corners, and reused blocks hold old values behind them.
    // This writes the closing entry and the links, which the next cut of this set reads.
    result.linkNeighbours();
    return true;
}

} // namespace

// Scales the plane so that its component on axis k is 1 or -1, then evaluates it at the points.
// Normal (0, 0, 2) with d = -6 becomes (0, 0, 1) with -3, so z = 5 gives 2 and z = 3 gives 0. The
// values are signed distances up to a common factor. False for a zero normal.
bool PlaneDistances(const FACE_SET& set, const PLANE& plane, PLANE& scaled, DOUBLE_BUFFER& distances)
{
    const DEVORU& n = plane.normal;
    if (n.x == 0 && n.y == 0 && n.z == 0)
        return false;
    const int k = PlaneDominantAxis(n);
    const double s = std::fabs(Component(n, k));
    scaled = PLANE(n / s, plane.d / s);
    const int a = k == 0 ? 1 : 0;
    const int b = k == 2 ? 1 : 2;
    const DEVORU& m = scaled.normal;
    const double nk = Component(m, k), na = Component(m, a), nb = Component(m, b);
    distances.setCount(static_cast<uint32_t>(set.points.count));
    for (int i = 0; i < set.points.count; ++i) {
        const DEVORU& p = set.points.data[i];
        distances.data[i] = nk * Component(p, k) + (na * Component(p, a) + nb * Component(p, b) + scaled.d);
    }
    return true;
}

CUT_WORKSPACE::~CUT_WORKSPACE()
{
    for (GROWABLE_ARRAY<int*>& blocks : spareRings) {
        for (uint32_t i = 0; i < blocks.count; ++i)
            delete[] blocks.data[i];
    }
}

// Moves the face's index block to the spare list for its corner count and leaves the face empty,
// so the workspace now owns the block. Blocks in list c - 3 have exactly 3 * c + 1 ints; a face
// that does not fit this keeps its block.
void CUT_WORKSPACE::keepRing(FACE& face)
{
    const int c = face.count;
    if (c < 3 || c >= 3 + spareRingKinds || face.indices.count != 3 * c + 1)
        return;
    *spareRings[c - 3].addNew() = face.indices.data;
    face.indices.data = nullptr;
    face.indices.count = 0;
    face.count = 0;
}

// Gives face room for c corners, from a spare block where there is one. Its contents are stale, so
// the caller must write the ring and link again.
void CUT_WORKSPACE::setRing(FACE& face, int c)
{
    if (face.indices.count == 3 * c + 1 || c < 3 || c >= 3 + spareRingKinds || spareRings[c - 3].count == 0) {
        face.setCount(c);
        return;
    }
    keepRing(face);
    GROWABLE_ARRAY<int*>& blocks = spareRings[c - 3];
    // Frees a block that keepRing declined; otherwise the pointer is null by now and nothing
    // happens.
    delete[] face.indices.data;
    face.indices.data = blocks.data[blocks.count - 1];
    face.indices.count = 3 * c + 1;
    face.count = c;
    blocks.setCount(blocks.count - 1);
}

// True when the second argument comes before the first, by face and then by edge. The search in
// CollectFaceCrossings passes its key first and thus asks whether the stored record comes before
// it.
bool CrossingRecordLess(const CROSSING_RECORD& record, const CROSSING_RECORD& key)
{
    return key.face < record.face || (key.face == record.face && key.edge < record.edge);
}

bool CrossingRecordEquals(const CROSSING_RECORD& record, const CROSSING_RECORD& key)
{
    return key.face == record.face && key.edge == record.edge;
}

// Must be called for ascending f, with records emptied before the first face: the records then lie
// in face and edge order, as the binary search needs. False on a short index array, a point number
// out of range or a neighbour without the matching record.
bool CollectFaceCrossings(const FACE_SET& set, int f, const PLANE& scaled, const double* d,
                          GROWABLE_ARRAY<CROSSING_RECORD>& records, CROSSING_ENTRIES& leaving,
                          CROSSING_ENTRIES& entering)
{
    leaving.setCount(0);
    entering.setCount(0);
    const FACE& face = set.faces.data[f];
    const int k = face.count;
    if (face.indices.count < 3 * k + 1)
        return false;
    const int* r = face.ring();
    for (int j = 0; j <= k; ++j) {
        if (r[j] < 0 || r[j] >= set.points.count)
            return false;
    }
    for (int e = 0; e < k; ++e) {
        const double d0 = d[r[e]];
        const double d1 = d[r[e + 1]];
        if (Below(d0, d1) || Above(d0, d1))
            continue;
        // Ending on the plane counts as leaving when the next corner is not below. Distances -1,
        // 0, 3 leave at the middle corner; -1, 0, -2 merely touch and give no entry. The entering
        // case below looks at the preceding corner in the same way.
        if (d1 == 0 && d0 < 0) {
            if (d[r[(e + 2) % k]] >= 0)
                *leaving.addNew() = CROSSING_ENTRY{0, e, r[e + 1]};
            continue;
        }
        if (d0 == 0 && d1 < 0) {
            if (d[r[(e + k - 1) % k]] >= 0)
                *entering.addNew() = CROSSING_ENTRY{0, e, r[e]};
            continue;
        }
        if (!((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)))
            continue;  // on the plane, or not a number
        const int neighbour = face.neighbours()[e];
        uint32_t index;
        // The lower-numbered face has already computed this edge's point. Reusing its record gives
        // both faces the same vertex number, without which linkNeighbours could not pair their
        // edges.
        if (neighbour >= 0 && neighbour < f) {
            const CROSSING_RECORD key{neighbour, face.neighbourEdges()[e], DEVORU(0, 0, 0)};
            uint32_t lo = 0, hi = records.count;  // first record not before key
            while (lo < hi) {
                const uint32_t mid = lo + (hi - lo) / 2;
                if (CrossingRecordLess(key, records.data[mid]))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo == records.count || !CrossingRecordEquals(records.data[lo], key))
                return false;
            index = lo;
        } else {
            const DEVORU point = PlaneCrossingPoint(scaled, set.points.data[r[e]], set.points.data[r[e + 1]], d0, d1);
            *records.addNew() = CROSSING_RECORD{f, e, point};
            index = records.count - 1;
        }
        // Crossing vertices are numbered after the source points: record 2 in a set of 8 points is
        // vertex 10.
        const CROSSING_ENTRY entry{0, e, set.points.count + static_cast<int>(index)};
        *(d0 >= 0 ? entering : leaving).addNew() = entry;
    }
    return true;
}

// Orders both arrays along the line where the face meets the plane, so that equal indices bound
// one stretch inside the face. TracePieces and the cap edges rely on this pairing. False when the
// counts differ or the line has no usable direction.
bool PairFaceCrossings(const FACE_SET& set, const GROWABLE_ARRAY<CROSSING_RECORD>& records,
                       CROSSING_ENTRIES& leaving, CROSSING_ENTRIES& entering)
{
    if (leaving.count != entering.count)
        return false;
    if (leaving.count < 2)
        return true;
    // Both arrays are in edge order; the sum does not depend on the order.
    DEVORU chord(0, 0, 0);
    // With leaving points at x = 1 and 3 and entering points at 0 and 2, the chord is -2. The
    // sorted keys -6, -2 and -4, 0 then pair 3 with 2 and 1 with 0.
    for (uint32_t i = 0; i < leaving.count; ++i)
        chord = chord + (CrossingVertexPoint(set, records, entering.data[i].vertex) -
                         CrossingVertexPoint(set, records, leaving.data[i].vertex));
    if (chord.x == 0 && chord.y == 0 && chord.z == 0)
        return false;
    for (uint32_t i = 0; i < leaving.count; ++i) {
        leaving.data[i].key = chord | CrossingVertexPoint(set, records, leaving.data[i].vertex);
        entering.data[i].key = chord | CrossingVertexPoint(set, records, entering.data[i].vertex);
    }
    SortEntries(leaving);
    SortEntries(entering);
    return true;
}

bool CutFaceSetByPlane(const FACE_SET& source, const PLANE& plane, FACE_SET& result, CUT_WORKSPACE& workspace,
                       int capKey)
{
    // Cut reads source while it resizes and fills result, so the two must differ; the call fails
    // here with the set untouched.
    if (&source == &result)
        return false;
    if (!Cut(source, plane, result, workspace, capKey)) {
        ClearFaceSet(result);
        return false;
    }
    return true;
}

// Tests the outer edges against the hole's edges and betters record where it can. It does not
// reset record, so a call with just the new edges updates an older result. Distances are squared.
// Kind 0 is a shared point, 1 a hole corner near an outer edge, 2 an outer corner near a hole
// edge.
void NearestSegmentPair(const LOOP_LIST& outer, const DEVORU* points, HOLE_RECORD& record)
{
    for (LIST_ITEM* si = outer.fPtr; si; si = si->nextPtr) {
        EDGE_ITEM* s = static_cast<EDGE_ITEM*>(si);
        const SEGMENT3 sSegment{points[s->from], points[s->to]};
        for (LIST_ITEM* hi = record.loop->fPtr; hi; hi = hi->nextPtr) {
            EDGE_ITEM* h = static_cast<EDGE_ITEM*>(hi);
            const DEVORU& hp = points[h->from];
            const DEVORU& sp = points[s->from];
            if (s->from == h->from || (sp.x == hp.x && sp.y == hp.y && sp.z == hp.z)) {
                record.outerEdge = s;
                record.holeEdge = h;
                record.distance = 0;
                record.kind = 0;
                return;
            }
            const double e = SquaredLength(hp - SegmentClosestPoint(sSegment, hp));
            const double o = SquaredLength(sp - SegmentClosestPoint(SEGMENT3{hp, points[h->to]}, sp));
            if (o <= e) {
                if (o < record.distance) {
                    record.distance = o;
                    record.kind = 2;
                    record.outerEdge = s;
                    record.holeEdge = h;
                }
            } else if (e < record.distance) {
                record.distance = e;
                record.kind = 1;
                record.outerEdge = s;
                record.holeEdge = h;
            }
        }
    }
}

// Joins the holes to outer one by one, nearest first. A hole's edges are spliced into outer along
// a bridge, and where the bridge met an edge a triangle stays behind in the hole's list. On
// return, holes contains these triangles and the holes that found no partner.
void MergeHolesIntoLoop(LOOP_LIST& outer, LIST& holes, const DEVORU* points, const PLANE& plane,
                        CUT_WORKSPACE& workspace)
{
    LIST& pool = workspace.edgePool;
    INLINE_GROWABLE_ARRAY<HOLE_RECORD, 9> records;
    for (LIST_ITEM* i = holes.fPtr; i; i = i->nextPtr) {
        HOLE_RECORD* record = records.addNew();
        *record = HOLE_RECORD();
        record->loop = static_cast<LOOP_LIST*>(i);
        NearestSegmentPair(outer, points, *record);
    }
    for (;;) {
        // records no longer grows, so best stays valid through the pass.
        HOLE_RECORD* best = nullptr;
        for (uint32_t i = 0; i < records.count; ++i) {
            HOLE_RECORD& r = records.data[i];
            if (!r.merged && r.outerEdge && (!best || r.distance < best->distance))
                best = &r;
        }
        if (!best)
            break;
        best->merged = true;
        LOOP_LIST& hole = *best->loop;
        LOOP_LIST bridged;  // the hole's edges with their bridges
        EDGE_ITEM* before = best->outerEdge;  // bridged goes in front of it
        EDGE_ITEM* removedOuter = nullptr;
        // Hole corner h faces outer edge a to b. The edge gives way to a to h, once round the
        // hole, h to b, and the triangle a, b, h fills the gap. With s rotated to the back and
        // removed, outer starts at b and ends at a, so appending puts the path in its place.
        if (best->kind == 1) {
            const int h = best->holeEdge->from;
            EDGE_ITEM* s = ChooseBridgeEdge(outer, best->outerEdge, points[h], points, plane.normal);
            const int a = s->from, b = s->to;
            RotateToFront(hole, best->holeEdge);
            RotateToBack(outer, s);
            outer.removeLast();
            removedOuter = s;
            FormBridgeTriangle(hole, bridged, s, h, pool);
            PrependEdgeFromPool(bridged, a, h, pool);
            AppendEdgeFromPool(bridged, h, b, pool);
            before = nullptr;
        } else if (best->kind == 2) {
            // The mirror case: outer corner p faces hole edge c to d. outer keeps its edges, and
            // the path from p to d, round the hole to c and back to p goes in front of the edge
            // starting at p.
            const int p = best->outerEdge->from;
            EDGE_ITEM* k = ChooseBridgeEdge(hole, best->holeEdge, points[p], points, plane.normal);
            const int c = k->from, d = k->to;
            RotateToBack(hole, k);
            hole.removeLast();
            FormBridgeTriangle(hole, bridged, k, p, pool);
            PrependEdgeFromPool(bridged, p, d, pool);
            AppendEdgeFromPool(bridged, c, p, pool);
        } else {
            RotateToFront(hole, best->holeEdge);
            hole.moveAllToEnd(bridged);
        }

        // Other holes may come closer to the new edges; those that lost
        // their nearest outer edge search the whole outer loop again.
        for (uint32_t i = 0; i < records.count; ++i) {
            HOLE_RECORD& r = records.data[i];
            if (r.merged)
                continue;
            // This edge now belongs to the triangle, so the record is emptied and searched again
            // once bridged is part of outer.
            if (removedOuter && r.outerEdge == removedOuter) {
                r.distance = 1e300;
                r.outerEdge = nullptr;
                continue;
            }
            // Has to run while the new edges are still apart in bridged; once moved into outer
            // they could not be told from the old ones.
            NearestSegmentPair(bridged, points, r);
        }
        if (before) {
            outer.cPtr = before;
            bridged.moveAllBeforeCurrent(outer);
        } else {
            bridged.moveAllToEnd(outer);
        }
        for (uint32_t i = 0; i < records.count; ++i) {
            HOLE_RECORD& r = records.data[i];
            if (!r.merged && !r.outerEdge)
                NearestSegmentPair(outer, points, r);
        }
        // The hole's edges have moved to outer, so its empty list goes. The record still points to
        // it, but merged records are not read again.
        if (best->kind == 0)
            holes.deleteItem(&hole);
    }
}

// Cuts source by the clipper's face planes in turn, which gives the common part when the clipper
// is convex. Caps take the key of the clipper face. result is written at the end, so it stays as
// it was if a cut fails.
bool ClipFaceSetByFaceSet(const FACE_SET& clipper, const FACE_SET& source, FACE_SET& result)
{
    // Fewer than four plane faces enclose no volume; the empty result counts as success.
    if (clipper.faces.count < 4 || source.faces.count < 4) {
        ClearFaceSet(result);
        return true;
    }
    FACE_SET work, next;
    work.setPoints(source.points);
    work.faces.assign(source.faces);
    CUT_WORKSPACE workspace;
    for (int i = 0; i < clipper.faces.count; ++i) {
        const FACE& face = clipper.faces.data[i];
        if (!CutFaceSetByPlane(work, face.plane, next, workspace, face.key))
            return false;
        SwapArrays(work.points, next.points);
        SwapArrays(work.faces, next.faces);
    }
    SwapArrays(result.points, work.points);
    SwapArrays(result.faces, work.faces);
    return true;
}

// Cuts into a separate set and swaps it in on success, so faces is unchanged if the cut fails.
// Caps get key 0.
bool CutFaceSetByPlane(FACE_SET& faces, const PLANE& plane)
{
    CUT_WORKSPACE workspace;
    FACE_SET result;
    if (!CutFaceSetByPlane(faces, plane, result, workspace, 0))
        return false;
    faces.swap(result);
    return true;
}
