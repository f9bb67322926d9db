// The cube cut by a list of planes in O(n log n): the half-spaces are
// intersected through the convex hull of their dual points, corners closer
// than the merge distance become one vertex, and the body is made once.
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

    // The triangles' corners and neighbours in flat arrays (the faces'
    // index blocks lie all over the heap).
    std::vector<int> tri(3 * static_cast<size_t>(t)), across(3 * static_cast<size_t>(t));
    for (int f = 0; f < t; ++f) {
        const FACE& face = hull.faces.data[f];
        if (face.count != 3)
            return false;
        for (int j = 0; j < 3; ++j) {
            tri[3 * f + j] = face.ring()[j];
            across[3 * f + j] = face.neighbours()[j];
        }
    }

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
        while (ringCorners.size() > from + 1 && ringCorners[from] == ringCorners.back())
            ringCorners.pop_back();
        if (ringCorners.size() < from + 3) {
            ringCorners.resize(from);
            continue;
        }
        // A corner met twice would pinch the side.
        for (size_t a = from; a < ringCorners.size(); ++a) {
            if (seen[ringCorners[a]] == i)
                return false;
            seen[ringCorners[a]] = i;
        }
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
    std::vector<int> used;
    std::vector<char> isUsed(t, 0);
    for (int c : ringCorners)
        if (!isUsed[c]) {
            isUsed[c] = 1;
            used.push_back(c);
        }
    std::sort(used.begin(), used.end(), [&](int a, int b) { return birth[a] != birth[b] ? birth[a] < birth[b] : a < b; });
    std::vector<int> index(t, -1);
    FACE_SET set;
    set.points.resize(static_cast<int>(used.size()));
    for (size_t q = 0; q < used.size(); ++q) {
        index[used[q]] = static_cast<int>(q);
        set.points.data[q] = corner[used[q]];
    }
    set.faces.resize(static_cast<int>(ringCount));
    for (size_t r = 0; r < ringCount; ++r) {
        const PLANE& plane = planes[ringPlane[r]];
        int* ring = &ringCorners[ringStart[r]];
        const int size = ringStart[r + 1] - ringStart[r];
        // Counter-clockwise about the outward normal.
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
        face.key = keys[ringPlane[r]];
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
