/*
 * Builds convex hulls of contour points as lists of point indexes and works out how two segments
 * meet. ContourHull starts from the extreme points and lets Refine insert what lies right of a
 * chord; UpdateContourHull closes a finished hull into a ring and runs the same Refine over the
 * gap a removed vertex leaves. HullOfCleanPoints instead hands a filtered copy of the points to
 * ConvexHullIndexes, and HullRange searches its sorted answer.
 */
#include "scan/defects/ContourHulls.h"

#include "Geometry/base/Hulls.h"

#include <cmath>
#include <vector>

namespace {
double Cross(const DEVORU2& u, const DEVORU2& a, const DEVORU2& b) { return u.x * (a.y - b.y) - u.y * (a.x - b.x); }

// The point between a and b (cyclic, both included) strictly furthest to
// the right of a -> b whose state is not 1; a when there is none.
int FurthestRight(const DEVORU2* points, int count, int a, int b, const int* states)
{
    const DEVORU2 u(points[b].x - points[a].x, points[b].y - points[a].y);
    // k runs on past count and is wrapped below: of 10 points, a = 8 and b = 2 give k = 8 .. 12,
    // that is points 8, 9, 0, 1, 2.
    const int end = b < a ? b + count : b;
    int best = a;
    for (int k = a; k <= end; ++k) {
        const int i = k % count;
        if (states && states[i] == 1)
            continue;
        // Strict, and best starts at a, so points on the chord are not taken and Refine can move
        // on.
        if (Cross(u, points[i], points[best]) < 0)
            best = i;
    }
    return best;
}

// Refines the pairs from first up to stop: a point right of a pair's chord
// goes between them, otherwise the pair moves one node on.
void Refine(const DEVORU2* points, int count, HULL_LIST& hull, HULL_LIST::iterator first, HULL_LIST::iterator stop,
            int* states)
{
    HULL_LIST::iterator a = first;
    while (a != stop) {
        HULL_LIST::iterator b = std::next(a);
        if (b == hull.end())
            break;
        const int best = FurthestRight(points, count, *a, *b, states);
        if (best == *a || best == *b) {
            a = b;
            continue;
        }
        if (states)
            states[best] = 2;
        // a stays in place, so the next round tests the shorter chord from a to best. Inserting
        // into a std::list keeps stop and the other iterators valid.
        hull.insert(b, best);
    }
}
}  // namespace

int ContourHull(const DEVORU2* points, int count, HULL_LIST& hull)
{
    if (count <= 0 || !points)
        return 0;
    hull.clear();
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 1; i < count; ++i) {
        if (points[i].x < points[minX].x)
            minX = i;
        if (points[i].y < points[minY].y)
            minY = i;
        if (points[i].x > points[maxX].x)
            maxX = i;
        if (points[i].y > points[maxY].y)
            maxY = i;
    }
    // Left, lowest, right and top follow each other counter-clockwise for y up. The second minX
    // closes the ring, so the chord from top back to left is refined too.
    for (int i : {minX, minY, maxX, maxY, minX})
        if (hull.empty() || hull.back() != i)
            hull.push_back(i);
    Refine(points, count, hull, hull.begin(), hull.end(), nullptr);
    hull.pop_back();
    return static_cast<int>(hull.size());
}

int UpdateContourHull(const DEVORU2* points, int count, HULL_LIST& hull, int* states)
{
    if (count <= 0 || !points || !states || hull.empty())
        return 0;
    // Copies at both ends give the first and last vertex a neighbour on each side: 3 7 9 becomes 9
    // 3 7 9 3. The loop stops at the trailing copy, and both copies come off at the end.
    hull.push_front(hull.back());
    hull.push_back(*std::next(hull.begin()));
    const HULL_LIST::iterator endCopy = std::prev(hull.end());
    for (HULL_LIST::iterator v = std::next(hull.begin()); v != endCopy;) {
        if (states[*v] != 1) {
            ++v;
            continue;
        }
        const HULL_LIST::iterator p = std::prev(v);
        const HULL_LIST::iterator n = hull.erase(v);
        Refine(points, count, hull, p, n, states);
        states[*p] = 2;
        states[*n] = 2;
        v = n;
    }
    hull.pop_front();
    hull.pop_back();
    return static_cast<int>(hull.size());
}

int HullOfCleanPoints(const DEVORU2* points, const double* values, int count, HULL_LIST& hull, int from, int to)
{
    if (count <= 0 || !points || !values)
        return 0;
    std::vector<DEVORU2> kept;
    std::vector<int> index;
    for (int i = 0; i < count; ++i)
        if (values[i] == 0.0 || (i >= from && i <= to)) {
            kept.push_back(points[i]);
            // ConvexHullIndexes numbers the kept points, so index leads back to the contour: with
            // points 0, 2 and 3 kept, its vertex 1 is contour point 2.
            index.push_back(i);
        }
    INDEX_BUFFER vertices;
    ConvexHullIndexes(kept.data(), static_cast<int>(kept.size()), vertices);
    hull.clear();
    for (uint32_t k = 0; k < vertices.count; ++k)
        hull.push_back(index[vertices.data[k]]);
    // HullRange relies on this order, as its scans stop at the first vertex past the bound.
    hull.sort();
    return static_cast<int>(hull.size());
}

void HullRange(const DEVORU2* points, const double* values, int count, HULL_LIST& hull, int from, int to,
               HULL_LIST::iterator& start, HULL_LIST::iterator& end)
{
    if (count <= 0 || !points || !values) {
        start = end = hull.end();
        return;
    }
    HullOfCleanPoints(points, values, count, hull, from, to);
    start = hull.begin();
    while (start != hull.end() && *start < from)
        ++start;
    HULL_LIST::iterator after = hull.begin();
    while (after != hull.end() && *after <= to)
        ++after;
    // end is the last vertex itself, not one past it. With no vertex inside the range start can
    // lie behind end: hull 2 9 and range 4 .. 6 give start at 9 and end at 2.
    end = after == hull.begin() ? hull.end() : std::prev(after);
}

void SegmentIntersection(SEGMENT_CROSSING& result, const DEVORU2& p1, const DEVORU2& p2, const DEVORU2& q1,
                         const DEVORU2& q2)
{
    constexpr double TINY = 1e-10;
    const DEVORU2 dp(p2.x - p1.x, p2.y - p1.y);
    const double e = dp.y * (q1.x - q2.x) - (q1.y - q2.y) * dp.x;
    const double f = dp.y * (q1.x - p1.x) - dp.x * (q1.y - p1.y);
    const double g = (q1.x - q2.x) * (q1.y - p1.y) - (q1.y - q2.y) * (q1.x - p1.x);
    result.point = DEVORU2(0, 0);
    if (std::fabs(e) < TINY) {
        result.code = std::fabs(f) < TINY && std::fabs(g) < TINY ? SEGMENTS_ON_ONE_LINE : SEGMENTS_PARALLEL;
        return;
    }
    // Solves p1 + s * dp = q1 + m * (q2 - q1). For (0, 0) (2, 0) and (1, -1) (1, 1), e = 4 and f =
    // g = 2, so m = s = 0.5 and the point is (1, 0). Segments that only touch at an end get
    // SEGMENT_LINES_CROSS, as the tests are strict.
    const double m = f / e, s = g / e;
    result.point = DEVORU2(p1.x + s * dp.x, p1.y + s * dp.y);
    result.code = m > 0 && m < 1 && s > 0 && s < 1 ? SEGMENTS_CROSS : SEGMENT_LINES_CROSS;
}
