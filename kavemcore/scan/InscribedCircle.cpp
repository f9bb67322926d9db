#include "scan/InscribedCircle.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "scan/OutlineProjection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSineTolerance = 1e-5;
constexpr double kMinimumRadius = 1e-5;
constexpr double kDuplicate = 1e-10;

struct LINE {
    double a, b, c;
    double at(double x, double y) const { return a * x + b * y + c; }
};

struct P2 {
    double x, y;
};

// The plane's axes: d = -normal, e the unit vector after d's largest
// component (signed like it), u = d x e normalised, v = d x u.
void PlaneAxes(const DEVORU& normal, DEVORU& u, DEVORU& v)
{
    const DEVORU d = -normal;
    const double ad[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    int i = 0;
    if (ad[1] > ad[0])
        i = 1;
    if (ad[2] > ad[i])
        i = 2;
    const double di = i == 0 ? d.x : i == 1 ? d.y : d.z;
    double e[3] = {0, 0, 0};
    e[(i + 1) % 3] = di > 0 ? 1.0 : di < 0 ? -1.0 : 0.0;
    const DEVORU cross = d & DEVORU(e[0], e[1], e[2]);
    const double length = std::sqrt(cross | cross);
    u = length > 0 ? cross * (1.0 / length) : DEVORU(1, 0, 0);
    v = d & u;
}

bool Intersect(const LINE& p, const LINE& q, P2& out)
{
    const double det = p.a * q.b - q.a * p.b;
    if (std::fabs(det) < 1e-300)
        return false;
    out.x = (p.b * q.c - q.b * p.c) / det;
    out.y = (q.a * p.c - p.a * q.c) / det;
    return true;
}

bool InsidePolygon(const std::vector<P2>& p, const P2& c)
{
    bool inside = false;
    const size_t k = p.size();
    for (size_t i = 0, j = k - 1; i < k; j = i++) {
        if ((p[i].y > c.y) != (p[j].y > c.y)) {
            const double x = p[j].x + (c.y - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y);
            if (c.x < x)
                inside = !inside;
        }
    }
    return inside;
}

// Whether the circle (c, r) crosses no edge; the edge that fails moves to
// the front of order.
bool CircleFitsPolygon(const std::vector<P2>& points, std::vector<int>& order, const std::vector<LINE>& lines,
                       const P2& c, double r)
{
    const int k = static_cast<int>(points.size());
    if (k < 2)
        return false;
    const double m = r - kMinimumRadius;
    for (int position = 0; position < k; ++position) {
        const int e = order[position];
        const P2& p = points[(e + k - 1) % k];
        const P2& q = points[e];
        const double d = lines[e].at(c.x, c.y);
        if (std::fabs(d) > m)
            continue;
        const double dp = std::hypot(p.x - c.x, p.y - c.y);
        const double dq = std::hypot(q.x - c.x, q.y - c.y);
        const P2 f{c.x - d * lines[e].a, c.y - d * lines[e].b};
        const bool between = (f.x - p.x) * (f.x - q.x) + (f.y - p.y) * (f.y - q.y) < 0;
        if (dp < m || dq < m || between) {
            if (position > 0) {
                order.erase(order.begin() + position);
                order.insert(order.begin(), e);
            }
            return false;
        }
    }
    return true;
}

}  // namespace

int LargestInscribedCircle(const DEVORU* ring, int count, const PLANE& plane, INSCRIBED_CIRCLE& out, double enough)
{
    if (!ring || count < 3)
        return 0;
    DEVORU u;
    DEVORU v;
    PlaneAxes(plane.normal, u, v);
    std::vector<P2> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const P2 p{ring[i] | u, ring[i] | v};
        if (points.empty() || std::pow(p.x - points.back().x, 2) + std::pow(p.y - points.back().y, 2) > kDuplicate)
            points.push_back(p);
    }
    const int k = static_cast<int>(points.size());
    if (k < 3)
        return 0;
    // Counter-clockwise in (u, v), so that the line normals point outwards.
    double area = 0;
    for (int i = 0; i < k; ++i)
        area += points[(i + k - 1) % k].x * points[i].y - points[i].x * points[(i + k - 1) % k].y;
    if (area < 0)
        std::reverse(points.begin(), points.end());
    std::vector<LINE> lines(k);
    for (int i = 0; i < k; ++i) {
        const P2& p = points[(i + k - 1) % k];
        const P2& q = points[i];
        double a = q.y - p.y;
        double b = p.x - q.x;
        const double length = std::hypot(a, b);
        if (length > 0) {
            a /= length;
            b /= length;
        }
        lines[i] = LINE{a, b, -(a * p.x + b * p.y)};
    }
    auto sine = [&](int i, int j) { return lines[i].a * lines[j].b - lines[j].a * lines[i].b; };
    auto same = [&](int i, int j) {
        return std::fabs(lines[i].a - lines[j].a) < 1e-5 && std::fabs(lines[i].b - lines[j].b) < 1e-5;
    };
    // The vertex shared by two lines, or their intersection.
    auto vertex = [&](int p, int q, P2& out2) {
        if (q == p + 1) {
            out2 = points[p];
            return true;
        }
        if (p == 0 && q == k - 1) {
            out2 = points[k - 1];
            return true;
        }
        return Intersect(lines[p], lines[q], out2);
    };
    auto bisector = [&](int p, int q, LINE& out2) {
        P2 at;
        const int lo = std::min(p, q);
        const int hi = std::max(p, q);
        if (!vertex(lo, hi, at))
            return false;
        double a = lines[p].a - lines[q].a;
        double b = lines[p].b - lines[q].b;
        const double length = std::hypot(a, b);
        if (length <= 0)
            return false;
        a /= length;
        b /= length;
        out2 = LINE{a, b, -(a * at.x + b * at.y)};
        return true;
    };
    std::vector<int> order(k);
    for (int i = 0; i < k; ++i)
        order[i] = i;
    bool found = false;
    double bestRadius = 0;
    double bestScore = -1;
    P2 best{0, 0};
    for (int i = 0; i <= k - 3; ++i)
        for (int j = i + 1; j <= k - 2; ++j) {
            const double sij = sine(i, j);
            if (sij < -kSineTolerance || same(i, j))
                continue;
            for (int l = j + 1; l < k; ++l) {
                const double sjl = sine(j, l);
                const double sil = sine(i, l);
                if (sjl < -kSineTolerance || -sil < -kSineTolerance || same(j, l) || same(i, l))
                    continue;
                LINE first;
                LINE second;
                bool ok;
                if (sij > -sil && sjl > -sil)
                    ok = bisector(i, j, first) && bisector(j, l, second);
                else if (sjl < sij && sjl < -sil)
                    ok = bisector(i, j, first) && bisector(l, i, second);
                else
                    ok = bisector(j, l, first) && bisector(l, i, second);
                P2 c;
                if (!ok || !Intersect(first, second, c))
                    continue;
                const double r = -lines[i].at(c.x, c.y);
                if (!(r > bestRadius) || r < kMinimumRadius || !CircleFitsPolygon(points, order, lines, c, r))
                    continue;
                const double score = found ? std::pow(c.x - best.x, 2) + std::pow(c.y - best.y, 2) : r * r;
                if ((found && score <= bestScore) || InsidePolygon(points, c)) {
                    found = true;
                    bestRadius = r;
                    best = c;
                    bestScore = r * r;
                    if (enough > 0 && enough <= r)
                        goto done;
                }
            }
        }
done:
    if (!found)
        return 0;
    out.radius = bestRadius;
    out.radius2 = bestRadius;
    out.centre = u * best.x + v * best.y - plane.normal * plane.d;
    out.centre2 = out.centre;
    return 1;
}

double InscribedCircle2D(const double* points, int count, double centre[2])
{
    centre[0] = 0;
    centre[1] = 0;
    if (!points || count < 3)
        return 0;
    SECTION_CONTOUR loop;
    for (int i = 0; i < count; ++i)
        loop.addPoint(DEVORU(points[2 * i], points[2 * i + 1], 0));
    double result[5];
    if (!InscribedCircleOfLoop(loop, DEVORU(0, 0, 1), result, -1.0))
        return 0;
    centre[0] = result[2];
    centre[1] = result[3];
    return result[0];
}

int InscribedCircleOfLoop(const SECTION_CONTOUR& loop, const DEVORU& direction, double result[5], double limit)
{
    const double length = abs(direction);
    if (!(length > 0))
        return 0;
    return InscribedCircle(&loop, 1, PLANE(direction / length, 0), result, 0, limit);
}

int InscribedCircleOfLoop(const OUTLINE_LOOP& loop, const DEVORU& direction, double result[5], double limit)
{
    SECTION_CONTOUR ring;
    for (const DEVORU2& p : loop.points)
        ring.addPoint(DEVORU(p.x, p.y, 0));
    return InscribedCircleOfLoop(ring, direction, result, limit);
}

int InscribedCircle(const SECTION_CONTOUR* contours, int count, const PLANE& plane, double result[5], int,
                    double limit)
{
    bool found = false;
    INSCRIBED_CIRCLE best{};
    for (int i = 0; contours && i < count; ++i) {
        INSCRIBED_CIRCLE circle;
        const std::vector<DEVORU>& ring = contours[i].points();
        if (LargestInscribedCircle(ring.data(), static_cast<int>(ring.size()), plane, circle, limit) &&
            (!found || circle.radius > best.radius)) {
            best = circle;
            found = true;
        }
    }
    if (!found)
        return 0;
    result[0] = best.radius;
    result[1] = best.radius2;
    result[2] = best.centre.x;
    result[3] = best.centre.y;
    result[4] = best.centre.z;
    return 1;
}
