#include "Geometry/numeric/plane/AffineImage2D.h"

#include "Geometry/base/Roots.h"
#include "Geometry/numeric/plane/InscribedCircle2D.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr int ROUNDS = 1000;
constexpr double FITS = 1e-5;

enum { M00, M01, TX, M10, M11, TY };

// The best candidate so far; a later one replaces it only when strictly
// better.
struct BEST {
    double value = -std::numeric_limits<double>::infinity();
    DEVORU6 params{0.0};

    void offer(double v, const double* p)
    {
        if (v > value) {
            value = v;
            for (int i = 0; i < 6; ++i)
                params.v[i] = p[i];
        }
    }
    bool found(DEVORU6& out) const
    {
        if (!(value > 0))
            return false;
        out = params;
        return true;
    }
};

// Visits every vertex and every edge once, an edge from its endpoint that
// comes first in memory.
template <class Vertex, class Edge>
void walk(const SIMPLE_POLYTOPE6& polytope, Vertex vertex, Edge edge)
{
    const auto& list = polytope.vertices;
    for (const POLYTOPE_VERTEX6* v = list.first(); v; v = list.after(v)) {
        vertex(v->coords);
        for (const POLYTOPE_VERTEX6* w : v->neighbours)
            if (w && std::less<const POLYTOPE_VERTEX6*>()(v, w))
                edge(v->coords, w->coords);
    }
}

double area(const double* p) { return p[M00] * p[M11] - p[M01] * p[M10]; }

void along(const double* r, const double* q, double u, double* p)
{
    for (int i = 0; i < 6; ++i)
        p[i] = r[i] + u * (q[i] - r[i]);
}

// Edge points where the two columns are perpendicular, offered with
// value(|c1|^2, |c2|^2).
template <class Value>
bool perpendicularColumns(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate, Value value)
{
    BEST best;
    auto offer = [&](const double* r, const double* q, double u) {
        if (!(u >= 0 && u <= 1))
            return;
        double p[6];
        along(r, q, u, p);
        best.offer(value(p[M00] * p[M00] + p[M10] * p[M10], p[M01] * p[M01] + p[M11] * p[M11]), p);
    };
    walk(
        polytope, [](const double*) {},
        [&](const double* r, const double* q) {
            double d[6];
            for (int i = 0; i < 6; ++i)
                d[i] = q[i] - r[i];
            const double a = d[M00] * d[M01] + d[M10] * d[M11];
            const double b = r[M00] * d[M01] + d[M00] * r[M01] + r[M10] * d[M11] + d[M10] * r[M11];
            const double c = r[M00] * r[M01] + r[M10] * r[M11];
            if (std::fabs(b) * 1e-8 >= std::fabs(a)) {
                if (b != 0)
                    offer(r, q, -c / b);
                return;
            }
            double roots[2];
            const int count = SolveQuadratic(b / a, c / a, roots);
            for (int k = 0; k < count; ++k)
                offer(r, q, roots[k]);
        });
    return best.found(candidate);
}

bool finite(const DEVORU6& p)
{
    for (double x : p.v)
        if (!std::isfinite(x))
            return false;
    return true;
}

// S^-1 after the candidate, S the normalising similarity.
AFFINE2 callerMap(const DEVORU6& c, const PLANE_SIMILARITY& similarity)
{
    const double* p = c.v;
    AFFINE2 map{p[M00], p[M01], p[M10], p[M11], p[TX], p[TY]};
    const double s = similarity.scale;
    if (s == 0)
        return map;
    const double rx = similarity.rotation.x, ry = similarity.rotation.y;
    const double tx = p[TX] - similarity.shift.x, ty = p[TY] - similarity.shift.y;
    map.m00 = (rx * p[M00] - ry * p[M10]) / s;
    map.m01 = (rx * p[M01] - ry * p[M11]) / s;
    map.m10 = (ry * p[M00] + rx * p[M10]) / s;
    map.m11 = (ry * p[M01] + rx * p[M11]) / s;
    map.tx = (rx * tx - ry * ty) / s;
    map.ty = (ry * tx + rx * ty) / s;
    return map;
}

const DEVORU2 SQUARE_CORNERS[4] = {DEVORU2(0.5, -0.5), DEVORU2(0.5, 0.5), DEVORU2(-0.5, 0.5), DEVORU2(-0.5, -0.5)};
const DEVORU2 RECTANGLE_CORNERS[4] = {DEVORU2(0.5, 0.5), DEVORU2(-0.5, 0.5), DEVORU2(-0.5, -0.5),
                                      DEVORU2(0.5, -0.5)};
const DEVORU2 DIAMOND_CORNERS[4] = {DEVORU2(0.5, 0), DEVORU2(0, 0.5), DEVORU2(-0.5, 0), DEVORU2(0, -0.5)};

bool inscribe(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n, const DEVORU2* templ,
              bool perpendicular, AFFINE_OBJECTIVE objective)
{
    if (!corners.data || corners.count < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        corners.data[i] = templ[i];
    SIMPLE_POLYTOPE6 polytope;
    POLYTOPE_VERTEX_LIST6 pool;
    const double shift[6] = {0, 0, 2, 2, 2, 2};
    polytope.makeStartSimplex(14, shift, pool);
    if (perpendicular) {
        const double keepM00BelowM11[7] = {1, 0, 0, 0, -1, 0, 0};
        polytope.cut(keepM00BelowM11, pool);
    }
    AFFINE2 map;
    if (!FitAffineImageInPolygon2D(corners.data, 4, polygon, n, polytope, pool, map, objective))
        return false;
    TransformPoints2D(DEVORU2_ARRAY_REF{corners.data, 4}, map);
    return true;
}

}  // namespace

bool NormalizePolygonLines2D(const DEVORU2* points, int n, PLANE_SIMILARITY& similarity, LINE2_ARRAY& lines)
{
    if (n < 3)
        return false;
    BOX2 box;
    BoundingBox2D(box, points, n);
    const double area = PolygonArea2D(points, n);
    if (!box.valid || !(area > 0) || !(area >= 1e-9 * (box.maxX - box.minX) * (box.maxY - box.minY)))
        return false;
    DEVORU2_ARRAY copy(n);
    for (int i = 0; i < n; ++i)
        copy.data[i] = points[i];
    similarity = NormalizePointsByBox2D(copy.data, n);
    return similarity.valid && PolygonEdgeLines2D(copy.data, n, lines);
}

bool FitAffineImageInPolygon2D(const DEVORU2* templ, int m, const DEVORU2* polygon, int n,
                               SIMPLE_POLYTOPE6& polytope, POLYTOPE_VERTEX_LIST6& pool, AFFINE2& result,
                               AFFINE_OBJECTIVE objective)
{
    PLANE_SIMILARITY similarity;
    LINE2_ARRAY lines;
    if (m < 1 || !NormalizePolygonLines2D(polygon, n, similarity, lines))
        return false;
    for (int round = 0; round < ROUNDS; ++round) {
        DEVORU6 c;
        if (!objective(polytope, c) || !finite(c))
            return false;
        const double* p = c.v;
        double h = 0;
        const LINE2* worst = nullptr;
        DEVORU2 q(0, 0);
        for (int i = 0; i < m; ++i) {
            const DEVORU2 image(p[M00] * templ[i].x + p[M01] * templ[i].y + p[TX],
                                p[M10] * templ[i].x + p[M11] * templ[i].y + p[TY]);
            for (int j = 0; j < n; ++j) {
                const double v = LineValue2D(lines.data[j], image);
                if (!worst || v > h) {
                    h = v;
                    worst = &lines.data[j];
                    q = templ[i];
                }
            }
        }
        if (h < FITS) {
            result = callerMap(c, similarity);
            return true;
        }
        const double a = worst->normal.x, b = worst->normal.y;
        const double cut[7] = {a * q.x, a * q.y, a, b * q.x, b * q.y, b, worst->c};
        polytope.cut(cut, pool);
    }
    return false;
}

void TransformPoints2D(const DEVORU2_ARRAY_REF& points, const AFFINE2& map)
{
    for (uint32_t i = 0; i < points.count; ++i)
        TransformPoint2D(points.data[i], map);
}

bool AffineAreaObjective(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate)
{
    BEST best;
    walk(
        polytope, [&](const double* v) { best.offer(area(v), v); },
        [&](const double* r, const double* q) {
            double d[6];
            for (int i = 0; i < 6; ++i)
                d[i] = q[i] - r[i];
            const double a = d[M00] * d[M11] - d[M01] * d[M10];
            const double b = r[M00] * d[M11] + d[M00] * r[M11] - r[M01] * d[M10] - d[M01] * r[M10];
            if (a == 0)
                return;
            const double u = -b / (2 * a);
            if (!(u >= 0 && u <= 1))
                return;
            double p[6];
            along(r, q, u, p);
            best.offer(area(p), p);
        });
    return best.found(candidate);
}

bool AffineAxisProductObjective(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate)
{
    return perpendicularColumns(polytope, candidate, [](double c1, double c2) { return c1 * c2; });
}

bool AffineAxisSumObjective(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate)
{
    return perpendicularColumns(polytope, candidate, [](double c1, double c2) { return c1 + c2; });
}

bool MaxAreaInscribedParallelogram2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n)
{
    return inscribe(corners, polygon, n, SQUARE_CORNERS, false, AffineAreaObjective);
}

bool MaxAreaInscribedRectangle2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n)
{
    return inscribe(corners, polygon, n, RECTANGLE_CORNERS, true, AffineAxisProductObjective);
}

bool MaxAreaInscribedRhombus2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n)
{
    return inscribe(corners, polygon, n, DIAMOND_CORNERS, true, AffineAxisProductObjective);
}

bool MaxSideInscribedRhombus2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n)
{
    return inscribe(corners, polygon, n, DIAMOND_CORNERS, true, AffineAxisSumObjective);
}
