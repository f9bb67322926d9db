#include "Geometry/numeric/plane/SimilarCopies2D.h"

#include "Geometry/base/Circles.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/AffineImage2D.h"
#include "Geometry/numeric/space/SimplePolytope.h"

#include <cmath>

void EllipseSupportShape::supportPoint(DEVORU2& point, const DEVORU2& n) const
{
    const double norm = std::sqrt(a * a * n.x * n.x + b * b * n.y * n.y);
    point = norm > 0 ? DEVORU2(a * a * n.x / norm, b * b * n.y / norm) : DEVORU2(0, 0);
}

void PolygonSupportShape::supportPoint(DEVORU2& point, const DEVORU2& direction) const
{
    point = DEVORU2(0, 0);
    double best = 0;
    for (int i = 0; i < count; ++i) {
        const double v = data[i] | direction;
        if (i == 0 || v > best) {
            best = v;
            point = data[i];
        }
    }
}

PLANE_SIMILARITY SimilarityAfter2D(const PLANE_SIMILARITY& f, const PLANE_SIMILARITY& g)
{
    PLANE_SIMILARITY h;
    h.set(f.scale * g.scale, ComposeRotation2D(f.rotation, g.rotation), f.apply(g.shift));
    h.valid = f.valid && g.valid;
    return h;
}

PLANE_SIMILARITY SimilarityInverse2D(const PLANE_SIMILARITY& f)
{
    PLANE_SIMILARITY h;
    const DEVORU2 back(f.rotation.x, -f.rotation.y);
    const DEVORU2 t = RotateDevoru2(back, f.shift);
    h.set(1 / f.scale, back, DEVORU2(-t.x / f.scale, -t.y / f.scale));
    h.valid = f.valid && f.scale != 0;
    return h;
}

namespace {

constexpr int kSimilarRounds = 1000;

// The vertex of largest a^2 + b^2 (the first of equals), or null.
const POLYTOPE_VERTEX4* LargestScaleVertex(const SIMPLE_POLYTOPE4& polytope)
{
    const POLYTOPE_VERTEX4* best = nullptr;
    double value = 0;
    for (const POLYTOPE_VERTEX4* v = polytope.vertices.first(); v; v = polytope.vertices.after(v)) {
        const double s = v->coords[0] * v->coords[0] + v->coords[1] * v->coords[1];
        if (!best || s > value) {
            best = v;
            value = s;
        }
    }
    return best;
}

// (a, b, tx, ty) as the similarity x -> (a x - b y + tx, b x + a y + ty).
PLANE_SIMILARITY ParameterSimilarity(const double* p)
{
    PLANE_SIMILARITY s;
    DEVORU2 rotation;
    rotation.setAngle(std::atan2(p[1], p[0]), false);
    s.set(std::hypot(p[0], p[1]), rotation, DEVORU2(p[2], p[3]));
    s.valid = 1;
    return s;
}

}  // namespace

bool FitSimilarCopyInPolygon2D(const SUPPORT_SHAPE2& shape, const DEVORU2* polygon, int n, PLANE_SIMILARITY& similarity)
{
    PLANE_SIMILARITY normalizing;
    LINE2_ARRAY lines;
    if (!NormalizePolygonLines2D(polygon, n, normalizing, lines))
        return false;
    SIMPLE_POLYTOPE4 polytope;
    POLYTOPE_VERTEX_LIST4 pool;
    const double shift[4] = {shape.kind() < 2 ? 2.0 : 0.0, 2, 2, 2};
    polytope.makeStartSimplex(10, shift, pool);
    for (int round = 0; round < kSimilarRounds; ++round) {
        const POLYTOPE_VERTEX4* v = LargestScaleVertex(polytope);
        if (!v)
            return false;
        const double a = v->coords[0], b = v->coords[1], tx = v->coords[2], ty = v->coords[3];
        double worst = 0;
        const LINE2* worstLine = nullptr;
        DEVORU2 worstPoint(0, 0);
        for (int i = 0; i < lines.count; ++i) {
            const LINE2& l = lines.data[i];
            DEVORU2 s;
            shape.supportPoint(s, DEVORU2(a * l.normal.x + b * l.normal.y, a * l.normal.y - b * l.normal.x));
            const DEVORU2 image(a * s.x - b * s.y + tx, b * s.x + a * s.y + ty);
            const double value = LineValue2D(l, image);
            if (!worstLine || value > worst) {
                worst = value;
                worstLine = &l;
                worstPoint = s;
            }
        }
        if (!worstLine || worst < 1e-7) {
            similarity = SimilarityAfter2D(SimilarityInverse2D(normalizing), ParameterSimilarity(v->coords));
            return similarity.valid != 0;
        }
        if (!std::isfinite(worst))
            return false;
        const DEVORU2& nn = worstLine->normal;
        const DEVORU2& s = worstPoint;
        const double cut[5] = {nn.x * s.x + nn.y * s.y, nn.y * s.x - nn.x * s.y, nn.x, nn.y, worstLine->c};
        polytope.cut(cut, pool);
    }
    return false;
}

ELLIPSE2_RESULT LargestInscribedEllipseOfRatio2D(double ratio, const DEVORU2* polygon, int n)
{
    ELLIPSE2_RESULT result;
    PLANE_SIMILARITY s;
    if (!(ratio >= 1e-6 && ratio <= 0.99) || !FitSimilarCopyInPolygon2D(EllipseSupportShape(ratio, 1), polygon, n, s))
        return result;
    result.ellipse = ELLIPSE2{ratio * s.scale, s.scale, s.rotation, s.shift};
    result.valid = 1;
    return result;
}

PLANE_SIMILARITY LargestSimilarPolygonInPolygon2D(const DEVORU2* shape, int m, const DEVORU2* polygon, int n)
{
    PLANE_SIMILARITY result;
    if (!shape || m < 1)
        return result;
    DEVORU2_ARRAY copy(m);
    for (int i = 0; i < m; ++i)
        copy.data[i] = shape[i];
    const PLANE_SIMILARITY normalizing = NormalizePointsByBox2D(copy.data, m);
    PLANE_SIMILARITY fit;
    if (!normalizing.valid || !FitSimilarCopyInPolygon2D(PolygonSupportShape(copy.data, m), polygon, n, fit))
        return result;
    result = SimilarityAfter2D(fit, normalizing);
    result.valid = 1;
    return result;
}

ELLIPSE2_RESULT MinEnclosingEllipseOfRatio2D(double ratio, const DEVORU2* points, int n)
{
    ELLIPSE2_RESULT result;
    if (!(ratio >= 1e-6 && ratio <= 0.99) || !points || n < 1)
        return result;
    DEVORU2_ARRAY copy(n);
    for (int i = 0; i < n; ++i)
        copy.data[i] = points[i];
    const PLANE_SIMILARITY normalizing = NormalizePointsByBox2D(copy.data, n);
    if (!normalizing.valid)
        return result;
    const double r2 = ratio * ratio;
    SIMPLE_POLYTOPE4 polytope;
    POLYTOPE_VERTEX_LIST4 pool;
    const double shift[4] = {0, 2, 2, 2};
    polytope.makeStartSimplex(10, shift, pool);
    for (int round = 0; round < kSimilarRounds; ++round) {
        const POLYTOPE_VERTEX4* v = LargestScaleVertex(polytope);
        if (!v)
            return result;
        const double a = v->coords[0], b = v->coords[1], tx = v->coords[2], ty = v->coords[3];
        int worst = 0;
        double level = 0;
        DEVORU2 mapped(0, 0);
        for (int i = 0; i < n; ++i) {
            const DEVORU2& p = copy.data[i];
            const DEVORU2 q(tx + a * p.x + b * p.y, ty + a * p.y - b * p.x);
            const double value = q.x * q.x / r2 + q.y * q.y;
            if (i == 0 || value > level) {
                level = value;
                worst = i;
                mapped = q;
            }
        }
        double distance;
        DEVORU2 foot;
        if (!NearestPointOnEllipse(ratio, 1, mapped, distance, foot))
            return result;
        if (distance < 1e-8) {
            // The ellipse is the preimage of the reference one: centre at the
            // preimage of the origin, first axis along (a, b), scale 1/|(a, b)|.
            const double k2 = a * a + b * b;
            PLANE_SIMILARITY inverse;
            DEVORU2 rotation;
            rotation.setAngle(std::atan2(b, a), false);
            inverse.set(1 / std::sqrt(k2), rotation, DEVORU2(-(a * tx - b * ty) / k2, -(b * tx + a * ty) / k2));
            inverse.valid = k2 > 0;
            const PLANE_SIMILARITY s = SimilarityAfter2D(SimilarityInverse2D(normalizing), inverse);
            if (!s.valid || !std::isfinite(s.scale))
                return result;
            result.ellipse = ELLIPSE2{ratio * s.scale, s.scale, s.rotation, s.shift};
            result.valid = 1;
            return result;
        }
        DEVORU2 g(foot.x / r2, foot.y);
        g.setLength(1);
        const DEVORU2& p = copy.data[worst];
        const double cut[5] = {g.x * p.x + g.y * p.y, g.x * p.y - g.y * p.x, g.x, g.y, -(g | foot)};
        polytope.cut(cut, pool);
    }
    return result;
}
