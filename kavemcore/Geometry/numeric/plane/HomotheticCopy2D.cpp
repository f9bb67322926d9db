#include "Geometry/numeric/plane/HomotheticCopy2D.h"

#include "Geometry/base/PolygonMeasures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A chain of contacts still to search, from the point where it starts.
struct HOMOTHETIC_TASK {
    int first, last;
    DEVORU start;
};

double HomotheticPlaneValue(const PLANE& p, const DEVORU& x) { return (p.normal | x) + p.d; }

// The next point of the walk on chain g..h from start, with the record at
// which the chain divides; false when there is none.
bool HomotheticNextPoint(const CONTACT_RECORD* r, int g, int h, const DEVORU& start, DEVORU& point, int& split)
{
    // Up the line where planes g and h meet: at a convex corner of B,
    // n_h x n_g has a positive scale component.
    DEVORU d = r[h].contact.normal & r[g].contact.normal;
    d.setL1Length(1);
    if (h == g + 2) {
        if (!((d | r[g + 1].contact.normal) >= 1e-9))
            return false;
        const POINT_RESULT x = PlanesIntersectionPoint(r[g].contact, r[g + 1].contact, r[h].contact);
        if (!x.valid)
            return false;
        point = x.point;
        split = g + 1;
        return true;
    }
    double best = 1e300;
    bool found = false;
    auto consider = [&](const POINT_RESULT& x, int k) {
        if (!x.valid)
            return;
        const double advance = (x.point - start) | d;
        if (advance < -1e-12 * x.point.z || !(advance < best))
            return;
        best = advance;
        point = x.point;
        split = k;
        found = true;
    };
    for (int k = g + 1; k < h; ++k) {
        const PLANE& c = r[k].contact;
        if (!((d | c.normal) >= 1e-9))
            continue;
        if (!(c.normal.x * start.x + c.normal.y * start.y + c.d < 0))
            continue;
        const POINT_RESULT x = PlanesIntersectionPoint(r[g].contact, r[h].contact, c);
        if (!x.valid || !(x.point.z >= 0))
            continue;
        if (k + 1 < h && HomotheticPlaneValue(r[k].secondBound, x.point) > 0)
            continue;
        if (k > g + 1 && HomotheticPlaneValue(r[k].firstBound, x.point) > 0)
            continue;
        consider(x, k);
    }
    if (std::fabs(d | r[g].secondBound.normal) > 1e-9)
        consider(PlanesIntersectionPoint(r[g].contact, r[h].contact, r[g].secondBound), g + 1);
    if (std::fabs(d | r[h].firstBound.normal) > 1e-9)
        consider(PlanesIntersectionPoint(r[g].contact, r[h].contact, r[h].firstBound), h - 1);
    return found;
}

// The planes of a contact between a line of normal q through the point p
// of B and the point offset o of the copy (o scaled by s): q . t + s (q . o)
// - q . p.
PLANE HomotheticContactPlane(const DEVORU2& q, const DEVORU2& o, const DEVORU2& p)
{
    return PLANE(DEVORU(q.x, q.y, q | o), -(q | p));
}

// Unit outward normals of a counter-clockwise ring's edges; false on an
// edge of zero length.
bool HomotheticEdgeNormals(const DEVORU2* p, int n, DEVORU2_SMALL_ARRAY& normals)
{
    normals.resize(n);
    for (int i = 0; i < n; ++i) {
        const DEVORU2& from = p[i];
        const DEVORU2& to = p[i + 1 == n ? 0 : i + 1];
        DEVORU2 q(to.y - from.y, from.x - to.x);
        const double length = q.abs();
        if (length == 0)
            return false;
        normals.data[i] = q / length;
    }
    return true;
}

} // namespace

POINT_RESULT HomotheticChainSearch(const DEVORU& start, int first, int last, const CONTACT_RECORD* records,
                                   int recordCount)
{
    POINT_RESULT best;
    if (first < 0 || last >= recordCount || last - first < 2)
        return best;
    std::vector<HOMOTHETIC_TASK> stack;
    stack.push_back({first, last, start});
    while (!stack.empty()) {
        const HOMOTHETIC_TASK task = stack.back();
        stack.pop_back();
        DEVORU x(0, 0, 0);
        int k = -1;
        if (!HomotheticNextPoint(records, task.first, task.last, task.start, x, k))
            continue;
        if (!best.valid || x.z > best.point.z) {
            best.point = x;
            best.valid = true;
        }
        // The later part goes first onto the stack, so the earlier part is
        // searched first, as a recursion would.
        if (k + 1 < task.last && task.last - k >= 2)
            stack.push_back({k, task.last, x});
        if (task.first + 1 < k && k - task.first >= 2)
            stack.push_back({task.first, k, x});
    }
    return best;
}

PLANE_SIMILARITY LargestHomotheticCopy2D(const DEVORU2* a, int m, const DEVORU2* b, int n)
{
    const PLANE_SIMILARITY failure;
    if (m < 2 || n < 3)
        return failure;
    const double area = PolygonArea2D(b, n);
    if (!(area > 0))
        return failure;
    BOX2 box;
    BoundingBox2D(box, b, n);
    if ((box.maxX - box.minX) * (box.maxY - box.minY) * 1e-9 > area)
        return failure;
    DEVORU2_SMALL_ARRAY normalsB, normalsA;
    if (!HomotheticEdgeNormals(b, n, normalsB) || !HomotheticEdgeNormals(a, m, normalsA))
        return failure;

    CONTACT_RECORD_ARRAY records;
    std::vector<int> cone;
    for (int h = 0; h < n; ++h) {
        const DEVORU2 u = normalsB.data[h == 0 ? n - 1 : h - 1];
        const DEVORU2 w = normalsB.data[h];
        const DEVORU2& bh = b[h];
        const bool reflex = (u & w) <= 0;
        if (reflex) {
            cone.clear();
            for (int j = 0; j < m; ++j) {
                const DEVORU2 g = normalsA.data[j];
                if ((u & g) <= 0 && (w & g) >= 0)
                    cone.push_back(j);
            }
            const int c = static_cast<int>(cone.size());
            if (c > 0 && c < m) {
                for (int turns = 0; turns < c && cone[0] == (cone[c - 1] + 1) % m; ++turns)
                    std::rotate(cone.begin(), cone.begin() + 1, cone.end());
                std::reverse(cone.begin(), cone.end());
            }
            for (int j : cone) {
                const DEVORU2 g = normalsA.data[j];
                const DEVORU2 d(g.y, -g.x);
                const DEVORU2& from = a[j];
                const DEVORU2& to = a[j + 1 == m ? 0 : j + 1];
                CONTACT_RECORD* r = records.appendNew();
                r->contact = HomotheticContactPlane(g, from, bh);
                r->firstBound = HomotheticContactPlane(d, to, bh);
                r->secondBound = HomotheticContactPlane(-d, from, bh);
                r->startsChain = 0;
                r->vertex = &b[h];
            }
        }
        int far = 0;
        for (int j = 1; j < m; ++j)
            if ((w | a[j]) > (w | a[far]))
                far = j;
        const DEVORU2 e(w.y, -w.x);
        CONTACT_RECORD* r = records.appendNew();
        r->contact = HomotheticContactPlane(w, a[far], bh);
        r->firstBound = HomotheticContactPlane(e, a[far], bh);
        r->secondBound = HomotheticContactPlane(-e, a[far], b[h + 1 == n ? 0 : h + 1]);
        r->startsChain = reflex ? 0 : 1;
        r->vertex = &b[h];
    }

    // Start the chain at a contact of an edge leaving a convex vertex: the
    // nearest to the front, left before right.
    const int count = static_cast<int>(records.count);
    int front = -1;
    for (int distance = 0; distance <= count / 2 && front < 0; ++distance) {
        if (records.data[distance % count].startsChain)
            front = distance % count;
        else if (records.data[(count - distance) % count].startsChain)
            front = (count - distance) % count;
    }
    if (front < 0)
        return failure;
    std::vector<CONTACT_RECORD> chain(records.data + front, records.data + count);
    chain.insert(chain.end(), records.data, records.data + front);

    const DEVORU start(chain[0].vertex->x, chain[0].vertex->y, 0);
    const POINT_RESULT top = HomotheticChainSearch(start, 0, count - 1, chain.data(), count);
    if (!top.valid)
        return failure;
    PLANE_SIMILARITY result;
    result.set(top.point.z, DEVORU2(1, 0), DEVORU2(top.point.x, top.point.y));
    result.valid = 1;
    return result;
}
