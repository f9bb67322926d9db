#include "scan/Silhouettes.h"

#include <cmath>
#include <vector>

namespace {

double Cross(const DEVORU2& a, const DEVORU2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Distance of p from the line through a and b (from a when they coincide).
double LineDistance(const DEVORU2& p, const DEVORU2& a, const DEVORU2& b)
{
    const DEVORU2 u = b - a;
    const double length = abs(u);
    return length > 0 ? std::fabs(Cross(u, p - a)) / length : abs(p - a);
}

// The crossing x of the segment (p, q) with the segment (a, b), taken as
// the line L = (a, b) against the segment: p and q not strictly on one side
// of L and not parallel to it, a and b not strictly on one side of (p, q).
bool Crossing(const DEVORU2& a, const DEVORU2& b, const DEVORU2& p, const DEVORU2& q, DEVORU2& x)
{
    const DEVORU2 u = b - a;
    const double vp = Cross(u, p - a);
    const double vq = Cross(u, q - a);
    if ((vp > 0 && vq > 0) || (vp < 0 && vq < 0) || vp == vq)
        return false;
    const DEVORU2 w = q - p;
    const double va = Cross(w, a - p);
    const double vb = Cross(w, b - p);
    if ((va > 0 && vb > 0) || (va < 0 && vb < 0))
        return false;
    x = p + w * (vp / (vp - vq));
    return true;
}

using Points = std::vector<DEVORU2>;

void Erase(Points& p, size_t first, size_t last)  // [first, last)
{
    if (first < last)
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(first), p.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace

int ThinPolygonPoints(int& count, DEVORU2* points, double d)
{
    if (count < 4 || !points)
        return 0;
    Points p(points, points + count);
    for (long c = count - 4; c >= 0 && c + 1 < static_cast<long>(p.size());) {
        auto e = static_cast<size_t>(c);
        const auto c1 = static_cast<size_t>(c) + 1;
        // A cluster ending at c + 1 merges into its first point.
        if (abs(p[e] - p[c1]) < d) {
            while (e > 0 && abs(p[e - 1] - p[c1]) < d)
                --e;
            p[e] = (p[e] + p[c1]) * 0.5;
            Erase(p, e + 1, c1 + 1);
        }
        // A spike after e: the path turns back and stays within d.
        while (e + 2 < p.size()) {
            const DEVORU2& next = p[e + 2];
            if (((p[e + 1] - p[e]) | (next - p[e + 1])) > 0)
                break;
            if (LineDistance(next, p[e], p[e + 1]) > d && LineDistance(p[e], next, p[e + 1]) > d)
                break;
            Erase(p, e + 1, e + 2);
        }
        // Later segments that cross (e, e + 1) cut off what lies between.
        for (size_t i = e + 2; e + 1 < p.size() && i + 1 < p.size(); ++i) {
            DEVORU2 x;
            if (!Crossing(p[e], p[e + 1], p[i], p[i + 1], x))
                continue;
            if (abs(x - p[e]) > d && abs(x - p[i + 1]) > d) {
                p[e + 1] = x;
                Erase(p, e + 2, i + 1);
            } else {
                Erase(p, e + 1, i + 1);
            }
            i = e + 1;
        }
        // The closing segment back to point 0.
        if (e > 0 && e + 2 < p.size()) {
            DEVORU2 x;
            if (Crossing(p[e], p[e + 1], p.back(), p[0], x)) {
                if (abs(x - p[e]) <= d || abs(x - p[0]) <= d) {
                    p.resize(e + 1);
                } else {
                    p.resize(e + 2);
                    p[e + 1] = x;
                }
            }
        }
        c = static_cast<long>(e) - 1;
    }
    const int removed = count - static_cast<int>(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        points[i] = p[i];
    count = static_cast<int>(p.size());
    return removed;
}
