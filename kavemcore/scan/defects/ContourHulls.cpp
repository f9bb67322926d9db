#include "scan/defects/ContourHulls.h"

namespace {
double Cross(const DEVORU2& u, const DEVORU2& a, const DEVORU2& b) { return u.x * (a.y - b.y) - u.y * (a.x - b.x); }

// The point between a and b (cyclic, both included) strictly furthest to
// the right of a -> b whose state is not 1; a when there is none.
int FurthestRight(const DEVORU2* points, int count, int a, int b, const int* states)
{
    const DEVORU2 u(points[b].x - points[a].x, points[b].y - points[a].y);
    const int end = b < a ? b + count : b;
    int best = a;
    for (int k = a; k <= end; ++k) {
        const int i = k % count;
        if (states && states[i] == 1)
            continue;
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
