// The cube cut by a list of planes in O(n log n): the half-spaces are
// intersected through the convex hull of their dual points, corners closer
// than the merge distance become one vertex, and the body is made once.
// Planes of a point hull's triangles inside the cube need no dual hull: the
// sides are read off the point hull's groups of matching triangles.
#include "Geometry/BodyHelpers.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/numeric/streams/NumberParsers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kCoincident = 1e-9;

struct BIT_KEY_HASH {
    size_t operator()(const DEVORU& p) const
    {
        uint64_t w[3];
        std::memcpy(w, &p, sizeof w);
        uint64_t h = w[0] * 0x9E3779B97F4A7C15ull;
        h ^= w[1] + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= w[2] + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};
struct BIT_KEY_EQUAL {
    bool operator()(const DEVORU& a, const DEVORU& b) const { return std::memcmp(&a, &b, sizeof a) == 0; }
};

int Find(std::vector<int>& parent, int i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// The point of the three planes; false when they nearly share a line.
bool MeetingPoint(const PLANE& a, const PLANE& b, const PLANE& c, DEVORU& out)
{
    const DEVORU bc = b.normal & c.normal;
    const double det = a.normal | bc;
    const double scale = abs(a.normal) * abs(b.normal) * abs(c.normal);
    if (!(std::fabs(det) > 1e-12 * scale))
        return false;
    const DEVORU ca = c.normal & a.normal;
    const DEVORU ab = a.normal & b.normal;
    out = (-a.d * bc - b.d * ca - c.d * ab) / det;
    return true;
}


// Ends the ring that starts at from: a last corner equal to the first goes;
// a ring of fewer than three corners is taken back (false).
bool CloseRing(std::vector<int>& ringCorners, size_t from)
{
    while (ringCorners.size() > from + 1 && ringCorners[from] == ringCorners.back())
        ringCorners.pop_back();
    if (ringCorners.size() < from + 3) {
        ringCorners.resize(from);
        return false;
    }
    return true;
}

// Marks the ring's corners with mark in seen; false when one comes twice
// (it would pinch the side).
bool MarkRing(const std::vector<int>& ringCorners, size_t from, std::vector<int>& seen, int mark)
{
    for (size_t a = from; a < ringCorners.size(); ++a) {
        if (seen[ringCorners[a]] == mark)
            return false;
        seen[ringCorners[a]] = mark;
    }
    return true;
}

// The hull triangles' corners and neighbours in flat arrays (the faces'
// index blocks lie all over the heap); false for a face that is not a
// triangle or an index out of range.
bool FlatTriangles(const FACE_SET& hull, std::vector<int>& tri, std::vector<int>& across)
{
    const int t = hull.faces.count, v = hull.points.count;
    tri.resize(3 * static_cast<size_t>(t));
    across.resize(3 * static_cast<size_t>(t));
    for (int f = 0; f < t; ++f) {
        const FACE& face = hull.faces.data[f];
        if (face.count != 3)
            return false;
        for (int j = 0; j < 3; ++j) {
            tri[3 * f + j] = face.ring()[j];
            across[3 * f + j] = face.neighbours()[j];
            if (tri[3 * f + j] < 0 || tri[3 * f + j] >= v || across[3 * f + j] < -1 || across[3 * f + j] >= t)
                return false;
        }
    }
    return true;
}

// Makes the body of rings of corner numbers (ring r is ringCorners from
// ringStart[r] up to ringStart[r + 1]) with planes[r] and keys[r]: vertices
// ordered by birth, then number; each ring turned counter-clockwise about
// its plane's normal. False, with the body unchanged, when the rings do not
// close.
bool BodyOfRings(const std::vector<DEVORU>& corner, const std::vector<int>& birth, std::vector<int>& ringCorners,
                 const std::vector<int>& ringStart, const std::vector<PLANE>& planes, const std::vector<int>& keys,
                 BODY& body)
{
    const size_t ringCount = planes.size();
    std::vector<int> used;
    std::vector<char> isUsed(corner.size(), 0);
    for (int c : ringCorners)
        if (!isUsed[c]) {
            isUsed[c] = 1;
            used.push_back(c);
        }
    std::sort(used.begin(), used.end(), [&](int a, int b) { return birth[a] != birth[b] ? birth[a] < birth[b] : a < b; });
    std::vector<int> index(corner.size(), -1);
    FACE_SET set;
    set.points.resize(static_cast<int>(used.size()));
    for (size_t q = 0; q < used.size(); ++q) {
        index[used[q]] = static_cast<int>(q);
        set.points.data[q] = corner[used[q]];
    }
    set.faces.resize(static_cast<int>(ringCount));
    for (size_t r = 0; r < ringCount; ++r) {
        const PLANE& plane = planes[r];
        int* ring = &ringCorners[ringStart[r]];
        const int size = ringStart[r + 1] - ringStart[r];
        DEVORU sum(0, 0, 0);
        for (int a = 0; a < size; ++a)
            sum = sum + (corner[ring[a]] & corner[ring[(a + 1) % size]]);
        if ((sum | plane.normal) < 0)
            std::reverse(ring, ring + size);
        FACE& face = set.faces.data[r];
        face.setCount(size);
        for (int a = 0; a < size; ++a)
            face.ring()[a] = index[ring[a]];
        face.plane = plane;
        face.key = keys[r];
    }
    set.linkNeighbours();
    int linked = 0, open = 0;
    set.countEdges(linked, open);
    if (open)
        return false;
    BODY made;
    MakeBodyFromFaces(set, made);
    if (static_cast<size_t>(made.sides.listSize) != ringCount)
        return false;
    body.deleteAll();
    body.swap(made);
    return true;
}

}  // namespace

bool IntersectHalfSpaces(const std::vector<PLANE>& planes, const std::vector<int>& keys, const DEVORU& inside,
                         BODY& body)
{
    const int n = static_cast<int>(planes.size());
    if (n < 4)
        return false;
    double reach = abs(inside);
    std::vector<DEVORU> dual;
    std::vector<int> dualPlane;
    dual.reserve(n);
    dualPlane.reserve(n);
    for (int i = 0; i < n; ++i) {
        const DEVORU& nrm = planes[i].normal;
        if (nrm.x == 0 && nrm.y == 0 && nrm.z == 0)
            continue;
        const double length = abs(nrm);
        const double h = -(planes[i].d + (nrm | inside)) / length;
        reach = std::max(reach, std::fabs(planes[i].d) / length);
        // The inside point must lie clearly inside every half-space.
        if (!(h > 1e-7 * (1 + reach)))
            return false;
        dual.push_back(nrm / (length * h));
        dualPlane.push_back(i);
    }
    const int m = static_cast<int>(dual.size());
    FACE_SET hull;
    ConvexHullFaces(dual.data(), m, hull);
    const int t = hull.faces.count;
    const int v = hull.points.count;
    if (t < 4 || v < 4)
        return false;

    // Hull point -> plane: of equal dual points the later plane, as a
    // series of cuts keeps the last of coincident planes.
    std::unordered_map<DEVORU, int, BIT_KEY_HASH, BIT_KEY_EQUAL> byPoint(static_cast<size_t>(m) * 2);
    for (int k = 0; k < m; ++k)
        byPoint[dual[k]] = dualPlane[k];
    std::vector<int> planeOf(v);
    for (int k = 0; k < v; ++k) {
        auto it = byPoint.find(hull.points.data[k]);
        if (it == byPoint.end())
            return false;
        planeOf[k] = it->second;
    }

    std::vector<int> tri, across;
    if (!FlatTriangles(hull, tri, across))
        return false;

    // One corner per hull triangle.
    std::vector<DEVORU> corner(t);
    for (int f = 0; f < t; ++f) {
        const FACE& face = hull.faces.data[f];
        const int* r = &tri[3 * f];
        if (!MeetingPoint(planes[planeOf[r[0]]], planes[planeOf[r[1]]], planes[planeOf[r[2]]], corner[f])) {
            // Nearly parallel planes: the dual facet's own plane.
            const double e = face.plane.d;
            if (!(e < 0))
                return false;
            corner[f] = inside - face.plane.normal / e;
        }
    }
    // Corners joined by a bone shorter than the merge distance are one.
    std::vector<int> parent(t);
    std::iota(parent.begin(), parent.end(), 0);
    for (int f = 0; f < t; ++f) {
        const int* nb = &across[3 * f];
        for (int j = 0; j < 3; ++j) {
            const int g = nb[j];
            if (g < 0)
                return false;
            if (g > f && abs(corner[g] - corner[f]) < kCoincident) {
                const int a = Find(parent, f), b = Find(parent, g);
                if (a != b)
                    parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }

    // A triangle of each hull point and each point's place in it.
    std::vector<int> around(v, -1);
    for (int f = 0; f < t; ++f)
        for (int j = 0; j < 3; ++j)
            around[tri[3 * f + j]] = f;

    // The sides: the corners around each dual point, in plane order.
    std::vector<int> pointOf(n, -1);
    for (int k = 0; k < v; ++k)
        pointOf[planeOf[k]] = k;
    // Rings one after the other: ring s is ringCorners[ringStart[s]] up to
    // ringStart[s + 1].
    std::vector<int> ringCorners, ringStart{0}, ringPlane;
    std::vector<int> seen(t, -1);
    for (int i = 0; i < n; ++i) {
        const int k = pointOf[i];
        if (k < 0 || around[k] < 0)
            continue;
        const size_t from = ringCorners.size();
        const int start = around[k];
        int f = start;
        int guard = 0;
        do {
            const int* r = &tri[3 * f];
            const int j = r[0] == k ? 0 : r[1] == k ? 1 : 2;
            if (r[j] != k)
                return false;
            const int c = Find(parent, f);
            if (ringCorners.size() == from || ringCorners.back() != c)
                ringCorners.push_back(c);
            // The edge ending at the point leads to the next triangle.
            f = across[3 * f + (j + 2) % 3];
            if (++guard > t)
                return false;
        } while (f != start);
        if (!CloseRing(ringCorners, from))
            continue;
        if (!MarkRing(ringCorners, from, seen, i))
            return false;
        ringStart.push_back(static_cast<int>(ringCorners.size()));
        ringPlane.push_back(i);
    }
    const size_t ringCount = ringPlane.size();
    if (ringCount < 4)
        return false;

    // Vertices in the order a series of cuts makes them: by the cut that
    // first forms the corner, then by the triangles' order.
    std::vector<int> birth(t, -1);
    for (int f = 0; f < t; ++f) {
        const int* r = &tri[3 * f];
        int p[3] = {planeOf[r[0]], planeOf[r[1]], planeOf[r[2]]};
        std::sort(p, p + 3);
        const int c = Find(parent, f);
        // The third plane of the cluster in cut order.
        if (birth[c] < 0 || p[2] < birth[c])
            birth[c] = p[2];
    }
    std::vector<PLANE> ringPlanes;
    std::vector<int> ringKeys;
    ringPlanes.reserve(ringCount);
    ringKeys.reserve(ringCount);
    for (int i : ringPlane) {
        ringPlanes.push_back(planes[i]);
        ringKeys.push_back(keys[i]);
    }
    return BodyOfRings(corner, birth, ringCorners, ringStart, ringPlanes, ringKeys, body);
}

namespace {

// What BodyOfPointHull reads off the hull, step by step.
struct HULL_BODY_PARTS {
    HULL_BODY_PARTS(const FACE_SET& hull, int t, int v) : hull(hull), t(t), v(v) {}

    const FACE_SET& hull;
    int t, v;
    std::vector<int> tri, across;
    // The side group of each triangle; the kept triangle and the rank of
    // each group.
    std::vector<int> group, keptOf, rank;
    std::vector<char> isCorner;
    std::vector<DEVORU> corner;
    std::vector<int> birth;
    // The corners along each side's boundary, from ringStart[r]; the
    // group of each.
    std::vector<int> ringPoints, ringStart{0}, ringGroup;

    const PLANE& planeOf(int f) const { return hull.faces.data[f].plane; }
};

// Groups: triangles joined across edges whose planes match. Each has one
// kept triangle, whose plane every member matches.
bool HullSideGroups(HULL_BODY_PARTS& h, const std::vector<char>& keep, bool (*match)(const PLANE& a, const PLANE& b))
{
    const int t = h.t;
    std::vector<int>& group = h.group;
    group.resize(t);
    std::iota(group.begin(), group.end(), 0);
    for (int f = 0; f < t; ++f)
        for (int j = 0; j < 3; ++j) {
            const int g = h.across[3 * f + j];
            if (g > f && match(h.planeOf(f), h.planeOf(g))) {
                const int a = Find(group, f), b = Find(group, g);
                if (a != b)
                    group[std::max(a, b)] = std::min(a, b);
            }
        }
    h.keptOf.assign(t, -1);
    h.rank.assign(t, -1);
    int ranks = 0;
    for (int f = 0; f < t; ++f) {
        group[f] = Find(group, f);
        if (!keep[f])
            continue;
        if (h.keptOf[group[f]] >= 0)
            return false;
        h.keptOf[group[f]] = f;
        h.rank[group[f]] = ranks++;
    }
    for (int f = 0; f < t; ++f) {
        const int k = h.keptOf[group[f]];
        if (k < 0 || (k != f && !match(h.planeOf(k), h.planeOf(f))))
            return false;
    }
    return true;
}

// The sides around each hull point: two or more in a row of its fan make
// a corner; none may come twice.
bool HullCorners(HULL_BODY_PARTS& h, double reach)
{
    const int t = h.t, v = h.v;
    const std::vector<int>& tri = h.tri;
    const DEVORU* points = h.hull.points.data;
    std::vector<int> around(v, -1);
    for (int f = 0; f < t; ++f)
        for (int j = 0; j < 3; ++j)
            around[tri[3 * f + j]] = f;
    h.isCorner.assign(v, 0);
    h.corner.assign(v, DEVORU());
    h.birth.assign(v, -1);
    std::vector<int> fan;
    for (int k = 0; k < v; ++k) {
        const int start = around[k];
        if (start < 0)
            continue;
        fan.clear();
        int f = start, guard = 0;
        do {
            const int* r = &tri[3 * f];
            const int j = r[0] == k ? 0 : r[1] == k ? 1 : 2;
            if (r[j] != k)
                return false;
            if (fan.empty() || fan.back() != h.group[f])
                fan.push_back(h.group[f]);
            f = h.across[3 * f + (j + 2) % 3];
            if (++guard > t)
                return false;
        } while (f != start);
        while (fan.size() > 1 && fan.front() == fan.back())
            fan.pop_back();
        for (size_t a = 0; a < fan.size(); ++a)
            for (size_t b = a + 1; b < fan.size(); ++b)
                if (fan[a] == fan[b])
                    return false;
        if (fan.size() < 3)
            continue;
        h.isCorner[k] = 1;
        if (fan.size() == 3) {
            if (!MeetingPoint(h.planeOf(h.keptOf[fan[0]]), h.planeOf(h.keptOf[fan[1]]), h.planeOf(h.keptOf[fan[2]]),
                              h.corner[k]))
                return false;
        } else {
            // Four or more planes through the point (or passing within
            // the reach of it) meet there; the cuts would make no bone
            // between their corners (or only negligible ones).
            const DEVORU& p = points[k];
            const double within = std::max(1e-12 * (1 + abs(p)), reach);
            for (int g : fan) {
                const PLANE& plane = h.planeOf(h.keptOf[g]);
                if (!(std::fabs((plane.normal | p) + plane.d) <= within))
                    return false;
            }
            h.corner[k] = p;
        }
        // A series of cuts makes the corner with the third of its planes.
        std::vector<int>& order = fan;
        for (int& g : order)
            g = h.rank[g];
        std::nth_element(order.begin(), order.begin() + 2, order.end());
        h.birth[k] = order[2];
    }
    return true;
}

// Each side's boundary from its first triangle on a border, along the
// borders with the side on the left; every border edge of a side lies on
// one loop.
bool HullSideBoundaries(HULL_BODY_PARTS& h, const std::vector<char>& keep)
{
    const int t = h.t;
    const std::vector<int>& tri = h.tri;
    const std::vector<int>& across = h.across;
    const std::vector<int>& group = h.group;
    std::vector<int> borderEdges(t, 0);
    for (int f = 0; f < t; ++f)
        for (int j = 0; j < 3; ++j)
            if (group[across[3 * f + j]] != group[f])
                ++borderEdges[group[f]];
    std::vector<int> firstBorder(t, -1);
    for (int f = 0; f < t; ++f)
        for (int j = 0; j < 3; ++j)
            if (firstBorder[group[f]] < 0 && group[across[3 * f + j]] != group[f])
                firstBorder[group[f]] = 3 * f + j;
    for (int kf = 0; kf < t; ++kf) {
        if (!keep[kf])
            continue;
        const int g = group[kf];
        if (firstBorder[g] < 0)
            return false;
        const int e0 = firstBorder[g];
        int e = e0, edges = 0;
        do {
            const int f = e / 3, j = e % 3;
            if (h.isCorner[tri[e]])
                h.ringPoints.push_back(tri[e]);
            const int b = tri[3 * f + (j + 1) % 3];
            int next = 3 * f + (j + 1) % 3;
            int guard = 0;
            while (group[across[next]] == g) {
                const int u = across[next];
                const int* r = &tri[3 * u];
                const int m = r[0] == b ? 0 : r[1] == b ? 1 : 2;
                if (r[m] != b || ++guard > t)
                    return false;
                next = 3 * u + m;
            }
            e = next;
            if (++edges > borderEdges[g])
                return false;
        } while (e != e0);
        if (edges != borderEdges[g])
            return false;
        h.ringStart.push_back(static_cast<int>(h.ringPoints.size()));
        h.ringGroup.push_back(g);
    }
    return true;
}

// Corners joined along a boundary closer than the merge distance are one,
// at the place of the first: the parent of each hull point.
std::vector<int> HullMergedCorners(HULL_BODY_PARTS& h)
{
    const int v = h.v;
    std::vector<int> parent(v);
    std::iota(parent.begin(), parent.end(), 0);
    const size_t loops = h.ringGroup.size();
    for (size_t r = 0; r < loops; ++r) {
        const int from = h.ringStart[r], size = h.ringStart[r + 1] - from;
        for (int a = 0; a < size; ++a) {
            const int p = h.ringPoints[from + a], q = h.ringPoints[from + (a + 1) % size];
            if (p != q && abs(h.corner[p] - h.corner[q]) < kCoincident) {
                const int x = Find(parent, p), y = Find(parent, q);
                if (x != y)
                    parent[std::max(x, y)] = std::min(x, y);
            }
        }
    }
    for (int k = 0; k < v; ++k)
        if (h.isCorner[k]) {
            const int c = Find(parent, k);
            if (h.birth[k] < h.birth[c])
                h.birth[c] = h.birth[k];
        }
    return parent;
}

}  // namespace

bool BodyOfPointHull(const FACE_SET& hull, const std::vector<char>& keep, bool (*match)(const PLANE& a, const PLANE& b),
                     double halfSize, BODY& body, double reach)
{
    const int t = hull.faces.count;
    const int v = hull.points.count;
    if (t < 4 || v < 4 || keep.size() != static_cast<size_t>(t))
        return false;
    HULL_BODY_PARTS h(hull, t, v);
    if (!FlatTriangles(hull, h.tri, h.across))
        return false;
    for (int g : h.across)
        if (g < 0)
            return false;
    if (!HullSideGroups(h, keep, match) || !HullCorners(h, reach) || !HullSideBoundaries(h, keep))
        return false;
    std::vector<int> parent = HullMergedCorners(h);

    std::vector<int> ringCorners, cornerStart{0};
    std::vector<size_t> kept;
    std::vector<int> seen(v, -1);
    const double inner = halfSize - 1e-7 * (1 + halfSize);
    const size_t loops = h.ringGroup.size();
    for (size_t r = 0; r < loops; ++r) {
        const size_t from = ringCorners.size();
        for (int a = h.ringStart[r]; a < h.ringStart[r + 1]; ++a) {
            const int c = Find(parent, h.ringPoints[a]);
            if (ringCorners.size() == from || ringCorners.back() != c)
                ringCorners.push_back(c);
        }
        if (!CloseRing(ringCorners, from))
            continue;
        if (!MarkRing(ringCorners, from, seen, static_cast<int>(r)))
            return false;
        for (size_t a = from; a < ringCorners.size(); ++a) {
            const DEVORU& p = h.corner[ringCorners[a]];
            if (!(std::fabs(p.x) < inner && std::fabs(p.y) < inner && std::fabs(p.z) < inner))
                return false;
        }
        cornerStart.push_back(static_cast<int>(ringCorners.size()));
        kept.push_back(r);
    }
    if (kept.size() < 4)
        return false;

    std::vector<PLANE> ringPlanes;
    ringPlanes.reserve(kept.size());
    for (size_t r : kept)
        ringPlanes.push_back(h.planeOf(h.keptOf[h.ringGroup[r]]));
    return BodyOfRings(h.corner, h.birth, ringCorners, cornerStart, ringPlanes, std::vector<int>(kept.size(), 0), body);
}

void CutCubeByPlanes(BODY& body, double halfSize, const std::vector<PLANE>& planes, const DEVORU* points, int pointCount)
{
    MakeCubeBody(body, halfSize);
    std::vector<PLANE> all;
    std::vector<int> keys;
    all.reserve(planes.size() + 6);
    keys.reserve(planes.size() + 6);
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        all.push_back(static_cast<BODY_SIDE*>(s)->plane);
        keys.push_back(s->key);
    }
    all.insert(all.end(), planes.begin(), planes.end());
    keys.resize(all.size(), 0);
    const POINT_MEAN inside = PointsMean(points, static_cast<uint32_t>(std::max(pointCount, 0)));
    if (inside.valid && IntersectHalfSpaces(all, keys, inside.mean, body))
        return;
    CutCubeByPlanesInOrder(body, halfSize, planes);
}

void CutCubeByPlanesInOrder(BODY& body, double halfSize, const std::vector<PLANE>& planes)
{
    MakeCubeBody(body, halfSize);
    for (const PLANE& plane : planes)
        CutBodyByMarkedPlane(&body, &plane, 0);
}
