// Triangle meshes: conversion from and to face sets and repairs.
#include "Geometry/numeric/space/TriangleMesh.h"

#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// An edge keyed by its two corners in ascending order, so the triangles on both sides get the same
// key whichever way they run it. The triangle and edge numbers lead back to the slot to fill.
struct MESH_EDGE_KEY {
    unsigned lo, hi;
    int triangle, edge;
};

// Compares the corners only. linkNeighbours() takes two entries as the same edge when neither
// comes before the other.
bool MeshEdgeKeyBefore(const MESH_EDGE_KEY& a, const MESH_EDGE_KEY& b)
{
    return a.lo < b.lo || (a.lo == b.lo && a.hi < b.hi);
}

// True when h has the corners of f in the opposite winding, from any starting corner. For f = (1,
// 2, 3) the matches are (1, 3, 2), (3, 2, 1) and (2, 1, 3); the rotation (2, 3, 1) is not one.
bool Reversed(const MESH_TRIANGLE& f, const MESH_TRIANGLE& h)
{
    const int* a = f.corners;
    const int* b = h.corners;
    return (b[0] == a[0] && b[1] == a[2] && b[2] == a[1]) || (b[0] == a[2] && b[1] == a[1] && b[2] == a[0]) ||
           (b[0] == a[1] && b[1] == a[0] && b[2] == a[2]);
}

// Drops the triangles with a negative group, the last taking each place.
void RemoveMarked(GROWABLE_ARRAY<MESH_TRIANGLE>& triangles)
{
    uint32_t i = 0;
    while (i < triangles.count) {
        if (triangles.data[i].group < 0) {
            // The index stays put because the triangle moved in from the end has yet to be tested.
            // The move changes triangle numbers, so neighbour links are stale until
            // linkNeighbours() runs.
            triangles.data[i] = triangles.data[triangles.count - 1];
            --triangles.count;
        } else {
            ++i;
        }
    }
}

} // namespace

void FACE::assignTriangle(const MESH_TRIANGLE& t)
{
    plane = t.plane;
    key = t.group;
    setCount(3);
    // The index array ends up with the corners at 0 to 2, a closing copy of the first at 3, the
    // neighbours at 4 to 6 and their edge numbers at 7 to 9.
    for (int j = 0; j < 3; ++j) {
        indices.data[j] = t.corners[j];
        indices.data[4 + j] = t.neighbours[j];
        indices.data[7 + j] = t.neighbourEdges[j];
    }
    indices.data[3] = indices.data[0];
}

// The area is signed and measured along the stored plane normal, so the plane must be current. It
// is positive when the winding agrees with the normal: (0,0,0), (1,0,0), (0,1,0) with normal
// (0,0,1) gives 0.5.
double MESH_TRIANGLE::area(const DEVORU* points) const
{
    const DEVORU& p0 = points[corners[0]];
    const DEVORU& p1 = points[corners[1]];
    const DEVORU& p2 = points[corners[2]];
    return 0.5 * (plane.normal | ((p1 - p0) & (p2 - p1)));
}

// Rebuilds every link from the corners alone. Edges are split by direction into two sorted lists,
// and one merge pass joins an ascending edge to a descending one with the same key, so triangles
// that run an edge the same way are never joined. Planes and groups are left as they are.
TRIANGLE_MESH& TRIANGLE_MESH::linkNeighbours()
{
    const uint32_t capacity = 2 * triangles.count;
    GROWABLE_ARRAY<MESH_EDGE_KEY> forward(capacity, 0);
    GROWABLE_ARRAY<MESH_EDGE_KEY> backward(capacity, 0);
    for (uint32_t i = 0; i < triangles.count; ++i) {
        MESH_TRIANGLE& t = triangles.data[i];
        // Refreshed before the loop because edge 2 reads corners[3]. Code that sets only the first
        // three corners depends on this.
        t.corners[3] = t.corners[0];
        for (int j = 0; j < 3; ++j) {
            const unsigned s = static_cast<unsigned>(t.corners[j]);
            const unsigned u = static_cast<unsigned>(t.corners[j + 1]);
            if (s < u)
                *forward.addNew() = MESH_EDGE_KEY{s, u, static_cast<int>(i), j};
            else
                *backward.addNew() = MESH_EDGE_KEY{u, s, static_cast<int>(i), j};
            // An edge that finds no partner keeps -1 in both fields, which is how a border is
            // marked.
            t.neighbours[j] = -1;
            t.neighbourEdges[j] = -1;
        }
    }
    SortRecords(forward.data, static_cast<int>(forward.count), MeshEdgeKeyBefore);
    SortRecords(backward.data, static_cast<int>(backward.count), MeshEdgeKeyBefore);
    uint32_t a = 0, b = 0;
    while (a < forward.count && b < backward.count) {
        const MESH_EDGE_KEY& f = forward.data[a];
        const MESH_EDGE_KEY& k = backward.data[b];
        if (MeshEdgeKeyBefore(f, k)) {
            ++a;
        } else if (MeshEdgeKeyBefore(k, f)) {
            ++b;
        } else {
            MESH_TRIANGLE& tf = triangles.data[f.triangle];
            MESH_TRIANGLE& tb = triangles.data[k.triangle];
            tf.neighbours[f.edge] = k.triangle;
            tf.neighbourEdges[f.edge] = k.edge;
            tb.neighbours[k.edge] = f.triangle;
            tb.neighbourEdges[k.edge] = f.edge;
            // Both sides advance, so an entry is used once. If an edge has two ascending entries
            // and one descending, the second ascending one stays unlinked.
            ++a;
            ++b;
        }
    }
    return *this;
}

// Replaces planes copied from faces by planes through the triangles' own corners. It is needed
// after corners move, since area() and check() rely on the stored plane.
TRIANGLE_MESH& TRIANGLE_MESH::computePlanes()
{
    for (uint32_t i = 0; i < triangles.count; ++i) {
        MESH_TRIANGLE& t = triangles.data[i];
        t.plane.setThrough(points.data[t.corners[0]], points.data[t.corners[1]], points.data[t.corners[2]]);
    }
    return *this;
}

// Checks all corner indices before touching the mesh, so a false return leaves it as it was. Faces
// with fewer than three corners give no triangles.
bool TRIANGLE_MESH::fromFaces(const FACE_SET& faceSet)
{
    for (int i = 0; i < faceSet.faces.count; ++i) {
        const FACE& f = faceSet.faces.data[i];
        for (int k = 0; k < f.count; ++k)
            if (f.indices.data[k] < 0 || f.indices.data[k] >= faceSet.points.count)
                return false;
    }
    triangles.setCount(0);
    TRIPLE_BUFFER pieces;
    DEVORU2_ARRAY plane;
    for (int i = 0; i < faceSet.faces.count; ++i) {
        const FACE& f = faceSet.faces.data[i];
        if (f.count < 3)
            continue;
        const int* ring = f.indices.data;
        auto add = [&](int a, int b, int c) {
            MESH_TRIANGLE* t = triangles.addNew();
            *t = MESH_TRIANGLE();
            t->corners[0] = a;
            t->corners[1] = b;
            t->corners[2] = c;
            t->corners[3] = a;
            t->plane = f.plane;
            // The group is the number of the source face; toFaces() uses it to tell inner edges
            // from outline edges.
            t->group = i;
        };
        if (f.count == 3) {
            add(ring[0], ring[1], ring[2]);
            continue;
        }
        plane.resize(f.count);
        f.planeCoordinates(faceSet.points.data, plane.data);
        pieces.setCount(0);
        TriangulateMaxMinCornerTangent(plane.data, f.count, pieces);
        for (uint32_t k = 0; k < pieces.count; ++k) {
            const int* p = pieces.data[k].index;
            // The triangulation returns positions in the ring, not vertex numbers. A ring that
            // passes a vertex twice can give a piece with a repeated corner: in the ring 5, 6, 7,
            // 5, 8 the positions 0, 3, 4 mean 5, 5, 8, which is dropped.
            const int a = ring[p[0]], b = ring[p[1]], c = ring[p[2]];
            if (a != b && b != c && a != c)
                add(a, b, c);
        }
    }
    if (points.count != faceSet.points.count)
        points.resize(faceSet.points.count);
    for (int i = 0; i < faceSet.points.count; ++i)
        points.data[i] = faceSet.points.data[i];
    linkNeighbours();
    return true;
}

// Rebuilds faces from the outlines of the groups: collects the edges between groups, chains them
// into closed loops and makes a face of each loop. A group with several outlines therefore gives
// several faces, and face numbers need not equal group numbers. The neighbour links must be
// current.
bool TRIANGLE_MESH::toFaces(FACE_SET& faceSet) const
{
    struct BOUNDARY_EDGE {
        int group, from, to;
    };
    std::vector<BOUNDARY_EDGE> edges;
    for (uint32_t i = 0; i < triangles.count; ++i) {
        const MESH_TRIANGLE& t = triangles.data[i];
        for (int j = 0; j < 3; ++j) {
            const int nb = t.neighbours[j];
            // As unsigned, -1 becomes a huge number, so this one comparison catches borders as
            // well as indices past the end.
            if (static_cast<unsigned>(nb) >= triangles.count || triangles.data[nb].group != t.group)
                edges.push_back({t.group, t.corners[j], t.corners[j + 1]});
        }
    }
    SortRecords(edges.data(), static_cast<int>(edges.size()),
                [](const BOUNDARY_EDGE& a, const BOUNDARY_EDGE& b) { return a.group < b.group; });
    std::vector<std::pair<int, int>> loops;
    const int n = static_cast<int>(edges.size());
    int run = 0;
    while (run < n) {
        int runEnd = run;
        while (runEnd < n && edges[static_cast<size_t>(runEnd)].group == edges[static_cast<size_t>(run)].group)
            ++runEnd;
        int start = run;
        while (start < runEnd) {
            int last = start;
            // Grows the chain in place: the edge that starts where the last one ends is swapped in
            // right behind it, until the chain returns to its first corner. Edges from start to
            // last are then one loop, and the rest of the run is still unordered.
            while (edges[static_cast<size_t>(last)].to != edges[static_cast<size_t>(start)].from) {
                int k = last + 1;
                while (k < runEnd && edges[static_cast<size_t>(k)].from != edges[static_cast<size_t>(last)].to)
                    ++k;
                // An open outline cannot become a face. The output has not been touched yet, so
                // failure leaves it unchanged.
                if (k == runEnd)
                    return false;
                std::swap(edges[static_cast<size_t>(last + 1)], edges[static_cast<size_t>(k)]);
                ++last;
            }
            // Trim edge pairs at the seam that only go back and forth.
            int first = start, end = last;
            // For example 1-2, 2-3, 3-4, 4-2, 2-1 loses its first and last edge and becomes 2-3,
            // 3-4, 4-2. What remains is still closed, because both ends move to the same corner.
            while (first < end && edges[static_cast<size_t>(first)].from == edges[static_cast<size_t>(end)].to &&
                   edges[static_cast<size_t>(first)].to == edges[static_cast<size_t>(end)].from) {
                ++first;
                --end;
            }
            // A loop trimmed away completely makes no face; one that gets through has at least
            // three edges.
            if (first < end)
                loops.emplace_back(first, end);
            start = last + 1;
        }
        run = runEnd;
    }
    faceSet.setPoints(ARRAY_VIEW<DEVORU>(points.data, points.count));
    faceSet.faces.resize(static_cast<int>(loops.size()));
    for (size_t i = 0; i < loops.size(); ++i) {
        FACE& f = faceSet.faces.data[i];
        const int c = loops[i].second - loops[i].first + 1;
        f.setCount(c);
        for (int j = 0; j < c; ++j)
            f.indices.data[j] = edges[static_cast<size_t>(loops[i].first + j)].from;
        f.indices.data[c] = f.indices.data[0];
    }
    faceSet.linkNeighbours();
    faceSet.computePlanes();
    return true;
}

// Collapses the shortest edge below the tolerance, again and again, and returns the number of
// collapses. The work is done on a copy of the triangles, so with nothing to merge the mesh is
// unchanged. Kept vertices do not move, and dropped points stay in the point array without being
// referenced.
int TRIANGLE_MESH::mergeVertices(double tolerance)
{
    std::vector<MESH_TRIANGLE> work(triangles.data, triangles.data + triangles.count);
    const double limit = tolerance * tolerance;
    int merges = 0;
    for (;;) {
        // Lengths are compared squared and strictly, so an edge exactly as long as the tolerance
        // stays.
        double best = limit;
        int keep = -1, drop = -1;
        for (const MESH_TRIANGLE& t : work) {
            for (int j = 0; j < 3; ++j) {
                const int a = t.corners[j], b = t.corners[j + 1];
                // Skipping descending edges measures an edge shared by two opposite triangles
                // once, and also passes over edges that have already collapsed to one vertex. It
                // makes the lower index the one that is kept.
                if (a >= b)
                    continue;
                const DEVORU e = points.data[b] - points.data[a];
                const double len = e | e;
                if (len < best) {
                    best = len;
                    keep = a;
                    drop = b;
                }
            }
        }
        if (keep < 0)
            break;
        for (MESH_TRIANGLE& t : work)
            for (int& c : t.corners)
                if (c == drop)
                    c = keep;
        ++merges;
    }
    if (merges == 0)
        return 0;
    size_t i = 0;
    while (i < work.size()) {
        const int* c = work[i].corners;
        // A collapse leaves the triangles on that edge with two equal corners, and they go here.
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) {
            work[i] = work.back();
            work.pop_back();
        } else {
            ++i;
        }
    }
    triangles.setCount(static_cast<uint32_t>(work.size()));
    for (size_t k = 0; k < work.size(); ++k)
        triangles.data[k] = work[k];
    linkNeighbours();
    computePlanes();
    return merges;
}

// Removes pairs of triangles that cover each other with opposite winding, and returns how many
// triangles went. Such pairs have equal corner sums, so sorting by the sum limits the comparisons
// to runs of equal sums.
int TRIANGLE_MESH::annihilate()
{
    if (triangles.count < 2)
        return 0;
    struct SUM_PAIR {
        long long sum;
        int triangle;
    };
    std::vector<SUM_PAIR> pairs(triangles.count);
    for (uint32_t i = 0; i < triangles.count; ++i) {
        const int* c = triangles.data[i].corners;
        // Widened before adding, so that three large indices cannot overflow an int.
        pairs[i] = {static_cast<long long>(c[0]) + c[1] + c[2], static_cast<int>(i)};
    }
    SortRecords(pairs.data(), static_cast<int>(pairs.size()),
                [](const SUM_PAIR& a, const SUM_PAIR& b) { return a.sum < b.sum; }, 40);
    std::vector<char> matched(triangles.count, 0);
    int removed = 0;
    for (size_t a = 0; a < pairs.size(); ++a) {
        const MESH_TRIANGLE& f = triangles.data[pairs[a].triangle];
        if (matched[static_cast<size_t>(pairs[a].triangle)])
            continue;
        // Equal sums are only a hint: 1 + 2 + 6 and 2 + 3 + 4 are both 9, so the corners are still
        // compared. A triangle is matched once at most, so of three coincident ones a single
        // triangle survives.
        for (size_t b = a + 1; b < pairs.size() && pairs[b].sum == pairs[a].sum; ++b) {
            const int h = pairs[b].triangle;
            if (matched[static_cast<size_t>(h)] || !Reversed(f, triangles.data[h]))
                continue;
            matched[static_cast<size_t>(pairs[a].triangle)] = 1;
            matched[static_cast<size_t>(h)] = 1;
            removed += 2;
            break;
        }
    }
    if (removed == 0)
        return 0;
    for (uint32_t i = 0; i < triangles.count; ++i)
        if (matched[i])
            triangles.data[i].group = -1;
    RemoveMarked(triangles);
    linkNeighbours();
    return removed;
}

// Appends one new mesh per component to the list, or nothing when the mesh is a single component
// or has fewer than two triangles. Components are connected across linked edges only; parts that
// merely touch at a vertex are separated, and each gets its own copy of that point.
void TRIANGLE_MESH::splitComponents(LIST& list) const
{
    const uint32_t n = triangles.count;
    if (n < 2)
        return;
    std::vector<int> label(n, 0);
    INDEX_BUFFER work(0, 0);
    auto pushNeighbours = [&](uint32_t t) {
        for (int nb : triangles.data[t].neighbours)
            if (static_cast<unsigned>(nb) < n && label[static_cast<size_t>(nb)] == 0)
                *work.addNew() = static_cast<unsigned>(nb);
    };
    int k = 0;
    uint32_t first = 0;
    for (;;) {
        while (first < n && label[first] != 0)
            ++first;
        if (first == n)
            break;
        label[first] = ++k;
        pushNeighbours(first);
        while (work.count > 0) {
            // A triangle is labelled when taken, not when pushed, so it may wait here several
            // times. Repeats do no harm, since only unlabelled neighbours are added.
            const unsigned t = work.data[0];
            label[t] = k;
            pushNeighbours(t);
            work.data[0] = work.data[work.count - 1];
            --work.count;
        }
    }
    if (k <= 1)
        return;
    std::vector<int> newNumber(static_cast<size_t>(points.count));
    for (int part = 1; part <= k; ++part) {
        TRIANGLE_MESH_ITEM* item = new TRIANGLE_MESH_ITEM;
        list.addLast(item);
        TRIANGLE_MESH& out = item->mesh;
        // The table first holds -1 for unused points and 0 for used ones, then the used ones are
        // numbered in ascending order. If a part uses points 2, 5 and 7, they become 0, 1 and 2.
        std::fill(newNumber.begin(), newNumber.end(), -1);
        for (uint32_t i = 0; i < n; ++i) {
            if (label[i] != part)
                continue;
            *out.triangles.addNew() = triangles.data[i];
            for (int j = 0; j < 3; ++j)
                newNumber[static_cast<size_t>(triangles.data[i].corners[j])] = 0;
        }
        int np = 0;
        for (int& number : newNumber)
            if (number == 0)
                number = np++;
        out.points.resize(np);
        for (int p = 0; p < points.count; ++p)
            if (newNumber[static_cast<size_t>(p)] >= 0)
                out.points.data[newNumber[static_cast<size_t>(p)]] = points.data[p];
        for (uint32_t i = 0; i < out.triangles.count; ++i)
            for (int j = 0; j < 3; ++j)
                out.triangles.data[i].corners[j] = newNumber[static_cast<size_t>(out.triangles.data[i].corners[j])];
        // The copied links still hold triangle numbers of the whole mesh, and the closing corners
        // still hold old point numbers; this replaces both.
        out.linkNeighbours();
    }
}

// Counts the components but also reduces this mesh to the largest of them; the first found wins a
// tie. An unsplit mesh, even an empty one, counts as 1.
int TRIANGLE_MESH::countParts()
{
    int parts = 1;
    LIST list;
    splitComponents(list);
    while (list.listSize > 1) {
        TRIANGLE_MESH_ITEM* largest = nullptr;
        for (LIST_ITEM* item = list.fPtr; item; item = item->nextPtr) {
            TRIANGLE_MESH_ITEM* m = static_cast<TRIANGLE_MESH_ITEM*>(item);
            if (!largest || m->mesh.triangles.count > largest->mesh.triangles.count)
                largest = m;
        }
        // Exchanging the buffers avoids a copy and leaves the old ones with the list item, which
        // deleteAll() then disposes of.
        std::swap(points.data, largest->mesh.points.data);
        std::swap(points.count, largest->mesh.points.count);
        std::swap(triangles.data, largest->mesh.triangles.data);
        std::swap(triangles.count, largest->mesh.triangles.count);
        std::swap(triangles.capacity, largest->mesh.triangles.capacity);
        parts += static_cast<int>(list.listSize) - 1;
        list.deleteAll();
        // The kept part was linked afresh, and edges shared by more than two triangles may have
        // paired differently, so it is split again until it stays whole. An unsplit mesh adds
        // nothing to the list, which ends the loop.
        splitComponents(list);
    }
    return parts;
}

// Replaces the edge shared by t and its neighbour n by the other diagonal of their quadrilateral.
// The neighbour and its edge number must be valid. With t = (1, 2, 3), n = (2, 1, 4) and shared
// edge 1-2, t becomes (1, 4, 3) and n becomes (2, 3, 4).
void TRIANGLE_MESH::flipEdge(int t, int j)
{
    MESH_TRIANGLE& a = triangles.data[t];
    const int n = a.neighbours[j];
    const int k = a.neighbourEdges[j];
    MESH_TRIANGLE& b = triangles.data[n];
    const int p = (j + 1) % 3, q = (k + 1) % 3;
    const int farA = a.corners[(p + 1) % 3];
    const int farB = b.corners[(q + 1) % 3];
    a.corners[p] = farB;
    b.corners[q] = farA;
    // Each triangle hands one outer edge to the other: edge j of t is now the old edge q of n, and
    // edge k of n the old edge p of t. All four values are read before any link is overwritten.
    const int outerA = b.neighbours[q], outerEdgeA = b.neighbourEdges[q];
    const int outerB = a.neighbours[p], outerEdgeB = a.neighbourEdges[p];
    a.neighbours[j] = outerA;
    a.neighbourEdges[j] = outerEdgeA;
    b.neighbours[k] = outerB;
    b.neighbourEdges[k] = outerEdgeB;
    a.neighbours[p] = n;
    a.neighbourEdges[p] = q;
    b.neighbours[q] = t;
    b.neighbourEdges[q] = p;
    // The outer triangles must point back at the new owners of their edges; a border has nothing
    // to update.
    if (outerA >= 0 && outerEdgeA >= 0) {
        triangles.data[outerA].neighbours[outerEdgeA] = t;
        triangles.data[outerA].neighbourEdges[outerEdgeA] = j;
    }
    if (outerB >= 0 && outerEdgeB >= 0) {
        triangles.data[outerB].neighbours[outerEdgeB] = n;
        triangles.data[outerB].neighbourEdges[outerEdgeB] = k;
    }
    a.corners[3] = a.corners[0];
    b.corners[3] = b.corners[0];
    // t takes over the plane and group of n, which suits a flat t that is absorbed into its
    // neighbour's face.
    a.plane = b.plane;
    a.group = b.group;
}

// Rates a flip by the smaller of the two triangles it would create, as the squared length of the
// cross product (four times the squared area). A larger result is better. The link across edge j
// must be valid.
double TRIANGLE_MESH::flipQuality(int t, int j) const
{
    const MESH_TRIANGLE& a = triangles.data[t];
    const MESH_TRIANGLE& b = triangles.data[a.neighbours[j]];
    const int k = a.neighbourEdges[j];
    const DEVORU& farA = points.data[a.corners[(j + 2) % 3]];
    const DEVORU& farB = points.data[b.corners[(k + 2) % 3]];
    const DEVORU& from = points.data[a.corners[j]];
    const DEVORU& to = points.data[a.corners[j + 1]];
    const DEVORU c1 = (farA - from) & (farB - from);
    const DEVORU c2 = (farA - to) & (farB - to);
    const double q1 = c1 | c1, q2 = c2 | c2;
    return q1 < q2 ? q1 : q2;
}

// Reports through r and changes nothing. Each index is tested before it is used to read another
// array, and a failed test skips the checks that depend on it.
void TRIANGLE_MESH::check(FACE_SET_REPORTER& r) const
{
    const unsigned pointCount = static_cast<unsigned>(points.count);
    r.begin(points.count, static_cast<int>(triangles.count));
    const double tol = r.planeTolerance();
    for (uint32_t n = 0; n < triangles.count; ++n) {
        const int i = static_cast<int>(n);
        const MESH_TRIANGLE& t = triangles.data[n];
        for (int j = 0; j < 3; ++j) {
            if (static_cast<unsigned>(t.corners[j]) >= pointCount) {
                r.vertexIndexIsTooBig(i, j);
                continue;
            }
            if (t.corners[j] == t.corners[j + 1])
                r.vertexIndexIsEqual(i, j);
            const double e = (t.plane.normal | points.data[t.corners[j]]) + t.plane.d;
            if (std::fabs(e) > tol)
                r.vertexOffPlane(i, j, e);
        }
        if (t.corners[0] != t.corners[3])
            r.vertexIndexIsDiffer(i, t.corners[0], t.corners[3]);
        for (int j = 0; j < 3; ++j) {
            const int f = t.neighbours[j];
            // Tested ahead of the range, because -1 cast to unsigned would be reported as too big.
            if (f == -1) {
                r.facetIndexIsUndef(i, j);
                continue;
            }
            if (static_cast<unsigned>(f) >= triangles.count) {
                r.facetIndexIsTooBig(i, j, f);
                continue;
            }
            const int m = t.neighbourEdges[j];
            if (m == -1) {
                r.indexIndexIsUndef(i, j);
                continue;
            }
            if (static_cast<unsigned>(m) >= 3u) {
                r.indexIndexIsTooBig(i, j, m, 3);
                continue;
            }
            const MESH_TRIANGLE& g = triangles.data[f];
            // Neighbours must run the shared edge in opposite directions, so its start here is its
            // end there.
            if (t.corners[j] != g.corners[m + 1] || t.corners[j + 1] != g.corners[m])
                r.neighbourIsBad(i, j, m);
        }
    }
    r.end();
}

// Finds almost flat triangles with an obtuse corner and flips the edge opposite that corner, so
// that they merge into the neighbour there. Returns the number of flips. Both tolerances are
// compared with squares: the sine squared of the obtuse angle and a squared length.
int TRIANGLE_MESH::correctNullFacets(double angleTolerance, double heightTolerance)
{
    struct NULL_RECORD {
        int triangle, edge;
    };
    std::vector<NULL_RECORD> records;
    std::vector<char> marked(triangles.count, 0);
    for (uint32_t i = 0; i < triangles.count; ++i) {
        const int* c = triangles.data[i].corners;
        const DEVORU& p0 = points.data[c[0]];
        const DEVORU& p1 = points.data[c[1]];
        const DEVORU& p2 = points.data[c[2]];
        const DEVORU a = p1 - p0, b = p2 - p1, cc = p0 - p2;
        const double la = a | a, lb = b | b, lc = cc | cc;
        const double ab = a | b, bc = b | cc, ac = a | cc;
        // The obtuse corner: a.b at v1, b.c at v2, a.c at v0.
        double best = ab;
        DEVORU e1 = a, e2 = b;
        double l1 = la, l2 = lb;
        // This is the edge opposite the corner in question: edge 2 runs from v2 to v0 and faces
        // v1.
        int edge = 2;
        if (bc > best) {
            best = bc;
            e1 = b, e2 = cc, l1 = lb, l2 = lc, edge = 0;
        }
        if (ac > best) {
            best = ac;
            e1 = a, e2 = cc, l1 = la, l2 = lc, edge = 1;
        }
        // The edge vectors run head to tail, so a positive product means an angle above 90
        // degrees. Triangles without one are passed over, and so is a chosen side of length zero,
        // which keeps the division below defined.
        if (!(best > 0))
            continue;
        const DEVORU cross = e1 & e2;
        const double sine2 = (cross | cross) / (l1 * l2);
        // The shorter side times the sine is an upper bound on the height over the long edge. For
        // (0,0), (1,0.001), (2,0) the sine squared is about 4e-6 and the squared bound about the
        // same.
        if (sine2 < angleTolerance && sine2 * std::min(l1, l2) < heightTolerance) {
            records.push_back({static_cast<int>(i), edge});
            marked[i] = 1;
        }
    }
    if (records.empty())
        return 0;
    // -1 stands for an area not yet computed, as real entries are absolute values.
    std::vector<double> areaCache(triangles.count, -1.0);
    auto cachedArea = [&](int t) {
        double& a = areaCache[static_cast<size_t>(t)];
        if (a < 0)
            a = std::fabs(triangles.data[t].area(points.data));
        return a;
    };
    int corrections = 0;
    while (!records.empty()) {
        int chosen = -1;
        // The record with the largest neighbour goes first, so a sliver beside another sliver
        // waits. Starting below zero lets a neighbour of area 0 still be chosen.
        double bestArea = -1;
        for (size_t k = 0; k < records.size(); ++k) {
            const NULL_RECORD& rec = records[k];
            if (!marked[static_cast<size_t>(rec.triangle)])
                continue;
            const int nb = triangles.data[rec.triangle].neighbours[rec.edge];
            if (static_cast<unsigned>(nb) >= triangles.count)
                continue;
            const double a = cachedArea(nb);
            if (a > bestArea) {
                bestArea = a;
                chosen = static_cast<int>(k);
            }
        }
        if (chosen < 0)
            break;
        const NULL_RECORD rec = records[static_cast<size_t>(chosen)];
        const int nb = triangles.data[rec.triangle].neighbours[rec.edge];
        // Two reversed triangles have the same far corner, so a flip would produce a repeated
        // corner: (1, 2, 3) with (2, 1, 3) would become (1, 3, 3). The record is dropped without a
        // flip.
        if (!Reversed(triangles.data[rec.triangle], triangles.data[nb])) {
            flipEdge(rec.triangle, rec.edge);
            areaCache[static_cast<size_t>(rec.triangle)] = -1;
            areaCache[static_cast<size_t>(nb)] = -1;
            cachedArea(rec.triangle);
            cachedArea(nb);
            ++corrections;
            // The flip changed the neighbour's corners, so a record of its own would name an
            // outdated edge; clearing the mark makes the search ignore it.
            marked[static_cast<size_t>(nb)] = 0;
        }
        records[static_cast<size_t>(chosen)] = records.back();
        records.pop_back();
    }
    return corrections;
}

// Looks for edges that two triangles run in the same direction and flips one copy away, returning
// the number of flips. The neighbour links must be current, as they decide what can be flipped.
int TRIANGLE_MESH::fixDoubledEdges()
{
    struct DIRECTED_EDGE {
        int from, to, triangle, edge;
    };
    struct DOUBLED_EDGE {
        int from, to, triangle1, edge1, triangle2, edge2;
    };
    GROWABLE_ARRAY<DIRECTED_EDGE> edges(3 * triangles.count, 0);
    for (uint32_t i = 0; i < triangles.count; ++i) {
        const int* c = triangles.data[i].corners;
        for (int j = 0; j < 3; ++j)
            *edges.addNew() = DIRECTED_EDGE{c[j], c[j + 1], static_cast<int>(i), j};
    }
    SortRecords(edges.data, static_cast<int>(edges.count), [](const DIRECTED_EDGE& a, const DIRECTED_EDGE& b) {
        return a.from < b.from || (a.from == b.from && a.to < b.to);
    });
    std::vector<DOUBLED_EDGE> doubled;
    for (uint32_t k = 0; k + 1 < edges.count; ++k) {
        const DIRECTED_EDGE& a = edges.data[k];
        const DIRECTED_EDGE& b = edges.data[k + 1];
        if (a.from != b.from || a.to != b.to)
            continue;
        doubled.push_back({a.from, a.to, a.triangle, a.edge, b.triangle, b.edge});
        // Skips the partner, so copies are paired off: four equal edges give two records, three
        // give one.
        ++k;
    }
    // An edge can be flipped while it still runs from -> to and has a
    // neighbour to flip with.
    auto flippable = [&](int t, int j, int from, int to) {
        const MESH_TRIANGLE& m = triangles.data[t];
        return m.corners[j] == from && m.corners[j + 1] == to &&
               static_cast<unsigned>(m.neighbours[j]) < triangles.count &&
               static_cast<unsigned>(m.neighbourEdges[j]) < 3u;
    };
    int flips = 0;
    while (!doubled.empty()) {
        const DOUBLED_EDGE d = doubled.back();
        doubled.pop_back();
        // A flip removes the edge from both triangles beside it, one running each way, so a record
        // for the opposite direction is settled by the same flip.
        for (size_t k = 0; k < doubled.size(); ++k)
            if (doubled[k].from == d.to && doubled[k].to == d.from) {
                doubled.erase(doubled.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
        // Tested only now, because earlier flips may have changed the corners or links that were
        // recorded.
        const bool can1 = flippable(d.triangle1, d.edge1, d.from, d.to);
        const bool can2 = flippable(d.triangle2, d.edge2, d.from, d.to);
        if (!can1 && !can2)
            continue;
        // The order of the tests matters: flipQuality() reads the neighbour, so it is called only
        // when both copies can be flipped. Equal quality picks the first.
        const bool second = !can1 || (can2 && flipQuality(d.triangle2, d.edge2) > flipQuality(d.triangle1, d.edge1));
        if (second)
            flipEdge(d.triangle2, d.edge2);
        else
            flipEdge(d.triangle1, d.edge1);
        ++flips;
    }
    return flips;
}
