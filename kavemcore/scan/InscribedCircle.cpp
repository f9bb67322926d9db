/*
 * Finds the largest circle inside a planar ring by projecting the ring on two axes of its plane,
 * turning it counter-clockwise and solving for the circle that touches three edge lines at a time.
 * LargestInscribedCircle does the work: it takes outward edge lines and triangles from
 * BuildProjectedPolygon, rejects candidates through CircleFitsPolygon and maps the best centre
 * back into space. The other circle functions convert their input to rings or unit planes and pass
 * it down. A positive size limit ends the search of a ring early. A separate small test reports
 * whether a point's distance to a polyhedron is negative.
 */
#include "scan/InscribedCircle.h"

#include "Geometry/base/Circles.h"
#include "Geometry/numeric/plane/PolygonInscribedCircle2D.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "scan/OutlineProjection.h"

#include <algorithm>
#include <cmath>

namespace {

// Slack on the sine of the turn between two edge lines, so that opposite parallel sides, whose
// sine may round to slightly below 0, still count.
constexpr double kSineTolerance = 1e-5;
// Serves both as the smallest radius accepted and as the overlap with an edge that
// CircleFitsPolygon forgives.
constexpr double kMinimumRadius = 1e-5;
constexpr double kDuplicate = 1e-10;

// A true signed distance only because the edge normals have unit length.
double LineAt(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

// The plane's axes: d = -normal, e the unit vector after d's largest
// component (signed like it), u = d x e normalised, v = d x u.
void PlaneAxes(const DEVORU& normal, DEVORU& u, DEVORU& v)
{
    // For the normal (0, 0, 1), d is (0, 0, -1), e is (-1, 0, 0), u becomes (0, 1, 0) and v (1, 0,
    // 0). The normal has to be of unit length: u is normalised, but v takes its length from d.
    const DEVORU d = -normal;
    const double ad[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    int i = 0;
    if (ad[1] > ad[0])
        i = 1;
    if (ad[2] > ad[i])
        i = 2;
    const double di = i == 0 ? d.x : i == 1 ? d.y : d.z;
    double e[3] = {0, 0, 0};
    // Lying on another axis than d's largest component, e cannot be parallel to d, so the cross
    // product vanishes only for a zero normal; u then falls back to (1, 0, 0).
    e[(i + 1) % 3] = di > 0 ? 1.0 : di < 0 ? -1.0 : 0.0;
    const DEVORU cross = d & DEVORU(e[0], e[1], e[2]);
    const double length = std::sqrt(cross | cross);
    u = length > 0 ? cross * (1.0 / length) : DEVORU(1, 0, 0);
    v = d & u;
}

// Solves the two line equations by Cramer's rule. The bound turns away only determinants that are
// practically zero, so nearly parallel lines still give a point, possibly a very distant one.
bool Intersect(const LINE2& p, const LINE2& q, DEVORU2& out)
{
    const double det = p.normal.x * q.normal.y - q.normal.x * p.normal.y;
    if (std::fabs(det) < 1e-300)
        return false;
    out.x = (p.normal.y * q.c - q.normal.y * p.c) / det;
    out.y = (q.normal.x * p.c - p.normal.x * q.c) / det;
    return true;
}

// Whether a counter-clockwise ring turns right somewhere.
bool IsReflexRing(const std::vector<DEVORU2>& p)
{
    const size_t k = p.size();
    for (size_t i = 0; i < k; ++i) {
        const DEVORU2& a = p[(i + k - 1) % k];
        const DEVORU2& b = p[i];
        const DEVORU2& c = p[(i + 1) % k];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < 0)
            return true;
    }
    return false;
}

// Whether the circle (c, r) crosses no edge; the edge that fails moves to
// the front of order.
bool CircleFitsPolygon(const std::vector<DEVORU2>& points, std::vector<int>& order, const std::vector<LINE2>& lines,
                       const DEVORU2& c, double r)
{
    const int k = static_cast<int>(points.size());
    if (k < 2)
        return false;
    // The circle is tested slightly smaller than r, since the edges it was built to touch lie at
    // distance r up to rounding and would otherwise reject it.
    const double m = r - kMinimumRadius;
    for (int position = 0; position < k; ++position) {
        const int e = order[position];
        const DEVORU2& p = points[(e + k - 1) % k];
        const DEVORU2& q = points[e];
        const double d = LineAt(lines[e], c);
        if (std::fabs(d) > m)
            continue;
        const double dp = std::hypot(p.x - c.x, p.y - c.y);
        const double dq = std::hypot(q.x - c.x, q.y - c.y);
        // f is the foot of the perpendicular from c on the edge line. It lies strictly between p
        // and q when the vectors from them to f point in opposite ways; with p at 0, q at 2 and f
        // at 0.5 on one axis the product is 0.5 * -1.5, below 0.
        const DEVORU2 f(c.x - d * lines[e].normal.x, c.y - d * lines[e].normal.y);
        const bool between = (f.x - p.x) * (f.x - q.x) + (f.y - p.y) * (f.y - q.y) < 0;
        if (dp < m || dq < m || between) {
            // An edge that blocks one circle is likely to block the next, so trying it first
            // shortens later calls. The order stays a permutation of the edges.
            if (position > 0) {
                order.erase(order.begin() + position);
                order.insert(order.begin(), e);
            }
            return false;
        }
    }
    // Passing does not prove that the circle is inside: one wholly outside the polygon crosses no
    // edge either, so the caller also checks the centre.
    return true;
}

}  // namespace

void BuildProjectedPolygon(const DEVORU* ring, int count, const DEVORU& u, const DEVORU& v, PROJECTED_POLYGON& polygon)
{
    std::vector<DEVORU2>& points = polygon.points;
    points.clear();
    for (int i = 0; ring && i < count; ++i) {
        const DEVORU2 p(ring[i] | u, ring[i] | v);
        if (points.empty() || std::pow(p.x - points.back().x, 2) + std::pow(p.y - points.back().y, 2) > kDuplicate)
            points.push_back(p);
    }
    const int k = static_cast<int>(points.size());
    // Counter-clockwise in (u, v), so that the line normals point outwards.
    double area = 0;
    // The shoelace sum, twice the signed area; negative for a clockwise ring.
    for (int i = 0; i < k; ++i)
        area += points[(i + k - 1) % k].x * points[i].y - points[i].x * points[(i + k - 1) % k].y;
    if (area < 0)
        std::reverse(points.begin(), points.end());
    polygon.lines.resize(points.size());
    for (int i = 0; i < k; ++i) {
        const DEVORU2& p = points[(i + k - 1) % k];
        const DEVORU2& q = points[i];
        // The edge direction turned a quarter clockwise: the edge from (0, 0) to (2, 0) gives (0,
        // -2), normalised to (0, -1), and the inner point (1, 1) then evaluates to -1.
        double a = q.y - p.y;
        double b = p.x - q.x;
        const double length = std::hypot(a, b);
        // When the last point repeats the first exactly, edge 0 has no length and its normal stays
        // zero; a triple with that edge then reads radius 0 and is dropped.
        if (length > 0) {
            a /= length;
            b /= length;
        }
        polygon.lines[i] = LINE2(DEVORU2(a, b), -(a * p.x + b * p.y));
    }
    polygon.triangles.resize(static_cast<size_t>(std::max(k - 2, 0)));
    polygon.triangleCount = TriangulatePolygon(points.data(), k, polygon.triangles.data());
}

int HasNegativeDistance(const POLYHEDRON* polyhedron, const DEVORU& point)
{
    double distance = 0;
    int index = 0;
    if (!PointPolyhedronDistance(polyhedron, point, &distance, &index))
        return 0;
    // A point exactly on the surface has distance 0 and does not count as inside.
    return distance < 0 ? 1 : 0;
}

int LargestInscribedCircle(const DEVORU* ring, int count, const PLANE& plane, INSCRIBED_CIRCLE& out, double enough)
{
    if (!ring || count < 3)
        return 0;
    DEVORU u;
    DEVORU v;
    PlaneAxes(plane.normal, u, v);
    PROJECTED_POLYGON polygon;
    BuildProjectedPolygon(ring, count, u, v, polygon);
    const std::vector<DEVORU2>& points = polygon.points;
    const std::vector<LINE2>& lines = polygon.lines;
    const int k = static_cast<int>(points.size());
    // Checked again after the projection, because merging repeated points may leave fewer than
    // count.
    if (k < 3)
        return 0;
    auto sine = [&](int i, int j) {
        return lines[i].normal.x * lines[j].normal.y - lines[j].normal.x * lines[i].normal.y;
    };
    // Edges facing the same way have a sine near 0, just like opposite sides, and would pass the
    // sine test although they bound no circle together; comparing the normals tells the two cases
    // apart.
    auto same = [&](int i, int j) {
        return std::fabs(lines[i].normal.x - lines[j].normal.x) < 1e-5 &&
            std::fabs(lines[i].normal.y - lines[j].normal.y) < 1e-5;
    };
    // The vertex shared by two lines, or their intersection.
    auto vertex = [&](int p, int q, DEVORU2& out2) {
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
    auto bisector = [&](int p, int q, LINE2& out2) {
        DEVORU2 at;
        const int lo = std::min(p, q);
        const int hi = std::max(p, q);
        if (!vertex(lo, hi, at))
            return false;
        // Points at equal signed distance from both lines satisfy the difference of the two line
        // equations, so the difference of the unit normals is the normal of the bisector.
        double a = lines[p].normal.x - lines[q].normal.x;
        double b = lines[p].normal.y - lines[q].normal.y;
        const double length = std::hypot(a, b);
        if (length <= 0)
            return false;
        a /= length;
        b /= length;
        out2 = LINE2(DEVORU2(a, b), -(a * at.x + b * at.y));
        return true;
    };
    std::vector<int> order(k);
    for (int i = 0; i < k; ++i)
        order[i] = i;
    bool found = false;
    double bestRadius = 0;
    double bestScore = -1;
    DEVORU2 best(0, 0);
    std::vector<TRIANGLE2> triangles = polygon.triangles;
    for (int i = 0; i <= k - 3; ++i)
        for (int j = i + 1; j <= k - 2; ++j) {
            const double sij = sine(i, j);
            if (sij < -kSineTolerance || same(i, j))
                continue;
            for (int l = j + 1; l < k; ++l) {
                const double sjl = sine(j, l);
                const double sil = sine(i, l);
                // The lines i, j, l close around a circle when the turns from i to j, j to l and l
                // back to i all go left; -sil is the sine of the last turn.
                if (sjl < -kSineTolerance || -sil < -kSineTolerance || same(j, l) || same(i, l))
                    continue;
                LINE2 first;
                LINE2 second;
                bool ok;
                if (sij > -sil && sjl > -sil)
                    ok = bisector(i, j, first) && bisector(j, l, second);
                else if (sjl < sij && sjl < -sil)
                    ok = bisector(i, j, first) && bisector(l, i, second);
                else
                    ok = bisector(j, l, first) && bisector(l, i, second);
                DEVORU2 c;
                if (!ok || !Intersect(first, second, c))
                    continue;
                const double r = -LineAt(lines[i], c);
                // The cheap radius tests come first, so the edge scan runs only for circles larger
                // than the best so far; the negated comparison drops a NaN radius too.
                if (!(r > bestRadius) || r < kMinimumRadius || !CircleFitsPolygon(points, order, lines, c, r))
                    continue;
                const double score = found ? std::pow(c.x - best.x, 2) + std::pow(c.y - best.y, 2) : r * r;
                // bestScore is the squared radius of the best circle. A new centre within that
                // circle is already known to be inside the polygon, so the triangle test is needed
                // only for the first circle and for centres further away.
                if ((found && score <= bestScore) || PointInTriangles(triangles.data(), polygon.triangleCount, c)) {
                    found = true;
                    bestRadius = r;
                    best = c;
                    bestScore = r * r;
                    // Leaves all three loops at once and passes over the reflex corner search as
                    // well.
                    if (enough > 0 && enough <= r)
                        goto done;
                }
            }
        }
    // Circles of three edge lines miss those that touch a reflex corner: a
    // ring that is not convex also takes the medial-axis circle when it is
    // larger and fits.
    if (IsReflexRing(points)) {
        const CIRCLE2 corner = LargestInscribedCircle2D(points.data(), k);
        if (corner.valid && corner.radius > bestRadius && corner.radius >= kMinimumRadius &&
            CircleFitsPolygon(points, order, lines, corner.centre, corner.radius) &&
            PointInTriangles(triangles.data(), polygon.triangleCount, corner.centre)) {
            found = true;
            bestRadius = corner.radius;
            best = corner.centre;
        }
    }
done:
    if (!found)
        return 0;
    out.radius = bestRadius;
    out.radius2 = bestRadius;
    // u and v span the plane through the origin, so the projection lost the offset along the
    // normal; it is put back here. Normal (0, 0, 1) with d = -5 gives a centre at z = 5.
    out.centre = u * best.x + v * best.y - plane.normal * plane.d;
    out.centre2 = out.centre;
    return 1;
}

int InscribedCircleOfList(const SECTION_CONTOUR& list, const PLANE& plane, INSCRIBED_CIRCLE& out, double enough)
{
    const std::vector<DEVORU>& ring = list.points();
    return LargestInscribedCircle(ring.data(), static_cast<int>(ring.size()), plane, out, enough);
}

int InscribedCircleOfList(const OUTLINE_LOOP& list, const PLANE& plane, INSCRIBED_CIRCLE& out, double enough)
{
    std::vector<DEVORU> ring;
    for (const DEVORU2& p : list.points)
        ring.emplace_back(p.x, p.y, 0);
    return LargestInscribedCircle(ring.data(), static_cast<int>(ring.size()), plane, out, enough);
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
    // The limit -1.0 switches the early stop off. The plane is z = 0, so result[2] and result[3]
    // are plain x and y.
    if (!InscribedCircleOfLoop(loop, DEVORU(0, 0, 1), result, -1.0))
        return 0;
    centre[0] = result[2];
    centre[1] = result[3];
    return result[0];
}

int InscribedCircleOfLoop(const SECTION_CONTOUR& loop, const DEVORU& direction, double result[5], double limit)
{
    // PlaneAxes relies on a unit normal, hence the division below; the negated test turns away a
    // NaN length along with a zero one.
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

int InscribedCircle(const SECTION_CONTOUR* contours, int count, const PLANE& plane, double result[5], int, double limit)
{
    bool found = false;
    INSCRIBED_CIRCLE best{};
    for (int i = 0; contours && i < count; ++i) {
        INSCRIBED_CIRCLE circle;
        const std::vector<DEVORU>& ring = contours[i].points();
        // limit ends the search within one contour only, and the following contours are still
        // searched. On equal radii the earlier contour is kept.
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
