#include "scan/ContourStretch.h"

#include "document/Contour.h"
#include "scan/ContourPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

double StretchSide(double A, double B, double C, const DEVORU2& p) { return A * p.x + B * p.y + C; }

// Twice the signed area of the chain closed back to its first point, every
// x clamped into lo ... hi.
double ClampedArea(const std::vector<DEVORU2>& chain, double lo, double hi)
{
    double sum = 0;
    const size_t n = chain.size();
    for (size_t i = 0; i < n; ++i) {
        const DEVORU2& a = chain[i];
        const DEVORU2& b = chain[(i + 1) % n];
        sum += std::clamp(a.x, lo, hi) * b.y - std::clamp(b.x, lo, hi) * a.y;
    }
    return sum;
}

std::vector<DEVORU2> StretchChain(const DEVORU2& from, const DEVORU2* points, int a, int b, const DEVORU2& to)
{
    std::vector<DEVORU2> chain{from};
    for (int i = a; i <= b; ++i)
        chain.push_back(points[i]);
    chain.push_back(to);
    return chain;
}

}  // namespace

bool largestExcursion(int n, const DEVORU2* points, double lo, double hi, double A, double B, double C, int& first,
                      int& last, DEVORU2& P1, DEVORU2& P2)
{
    if (n <= 2 || StretchSide(A, B, C, points[0]) > 0)
        return false;
    bool outside = false, kept = false;
    int entry = 0;
    DEVORU2 entryPoint(0, 0);
    double keptArea = 0;
    for (int i = 0; i < n; ++i) {
        const double f0 = StretchSide(A, B, C, points[i]), f1 = StretchSide(A, B, C, points[i + 1]);
        // Only taken where the signs differ, so f1 != f0.
        auto crossing = [&] { return (points[i] * f1 - points[i + 1] * f0) / (f1 - f0); };
        if (!outside) {
            if (f0 <= 0 && f1 > 0) {
                const DEVORU2 X = crossing();
                if (X.x < lo)
                    break;
                outside = true;
                entry = i;
                entryPoint = X;
            }
        } else if (f1 <= 0 && f0 > 0) {
            const DEVORU2 X = crossing();
            outside = false;
            if (X.x < hi) {
                const double area = ClampedArea(StretchChain(entryPoint, points, entry + 1, i, X), lo, hi);
                if (!kept || area > keptArea) {
                    kept = true;
                    keptArea = area;
                    first = entry;
                    last = i;
                    P1 = entryPoint;
                    P2 = X;
                }
            }
        }
    }
    return kept && last > 0;
}

bool trimmedExcursion(int n, const DEVORU2* points, double lo, double hi, double A, double B, double C, double t,
                      int& first, int& last, DEVORU2& P1, DEVORU2& P2)
{
    if (!largestExcursion(n, points, lo, hi, A, B, C, first, last, P1, P2))
        return false;
    auto f = [&](const DEVORU2& p) { return StretchSide(A, B, C, p); };
    for (int round = 0; round <= n; ++round) {
        while (first < last) {
            const DEVORU2& q = points[first + 1];
            if (points[first].x < q.x || f(q) > t)
                break;
            P1 = q;
            ++first;
        }
        while (first < last) {
            const DEVORU2& q = points[last];
            if (points[last - 1].x < q.x || f(q) > t)
                break;
            P2 = q;
            --last;
        }
        int i = first, j = last;
        while (i < last && points[i + 1].y >= points[i].y)
            ++i;
        while (j > first && points[j - 1].y >= points[j].y)
            --j;
        if (j < i)
            break;
        int m = i;
        double low = 1;
        for (int k = i; k <= j; ++k)
            if (f(points[k]) - t < low) {
                low = f(points[k]) - t;
                m = k;
            }
        if (low > 0 || m == first || m == last)
            break;
        const double left = ClampedArea(StretchChain(P1, points, first + 1, m, points[m]), lo, hi);
        const double right = ClampedArea(StretchChain(points[m], points, m + 1, last, P2), lo, hi);
        if (right <= left) {
            last = m - 1;
            P2 = points[m];
        } else {
            first = m;
            P1 = points[m];
        }
    }
    return first < last;
}

std::vector<DEVORU2> ContourPlanePoints(const CONTOUR& contour)
{
    std::vector<DEVORU2> out;
    const double s1 = contour.halfSize, s2 = contour.zoom;
    if (s1 == 0 || s2 == 0)
        return out;
    const double N = 512, c = (N - 1) / 2, sx = 131072 / (N * s1), sy = 131072 / (N * s1 * s2);
    const PIXEL_CONTOUR view = contour.view();
    for (int i = 0; i < view.count; ++i) {
        double x, y;
        PIXEL_CONTOUR::point(&view, i, x, y);
        out.emplace_back((x - c) * sx, (c - y) * sy);
    }
    return out;
}

bool contourStretchBeyondPlane(const CONTOUR& contour, const PLANE& plane, std::vector<DEVORU2>& points, int& first,
                               int& last)
{
    if (contour.status != 1 || contour.points.size() < 9)
        return false;
    points = ContourPlanePoints(contour);
    if (points.empty())
        return false;
    BASIS view;
    ContourPlacement(view, &contour);
    DEVORU n = plane.normal;
    double d = plane.d;
    if (view.scale != 0) {
        n = (~view.spin)(plane.normal);
        d = (plane.d + (plane.normal | view.shift)) / view.scale;
    }
    const double L = std::hypot(n.y, n.z);
    const double A = L > 0 ? -n.y / L : 0, B = L > 0 ? -n.z / L : 0, C = L > 0 ? -d / L : 0;
    const int count = static_cast<int>(points.size());
    first = 0;
    last = count - 1;
    DEVORU2 P1, P2;
    if (trimmedExcursion(count - 1, points.data(), -10000, 10000, A, B, C, 3.0, first, last, P1, P2)) {
        first = std::max(first, 0);
        if (last < 0)
            last = count - 1;
    }
    return true;
}
