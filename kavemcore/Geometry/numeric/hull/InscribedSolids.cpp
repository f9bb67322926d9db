/*
 * Finds large balls, cylinders, cones and spheroids inside a convex hull given by its face planes.
 * The ball and the other bodies are found alike: a relaxed problem is solved first, the most
 * violated plane is added, and the first solution that violates none beyond a tolerance is the
 * answer. For a body of fixed aspect, LargestInscribedBody asks a shape object how far the body
 * reaches towards each plane. ASPECT_SEARCH runs it repeatedly over the logarithm of the aspect,
 * remembers the largest body and reuses one vertex pool between runs. The public functions then
 * turn the placement into sizes, rotation and centre.
 */
#include "Geometry/numeric/hull/InscribedSolids.h"

#include "Geometry/base/Search.h"
#include "Geometry/base/PlaneRecords.h"

#include <cmath>

namespace {

// Change of n.x + d + r along the direction e in (x, y, z, r). The offset d drops out, so this is
// for directions and not for positions.
double Dot4(const PLANE& p, const DEVORU4& e) { return p.normal.x * e.x + p.normal.y * e.y + p.normal.z * e.z + e.w; }

DEVORU UnitOrZero(const DEVORU& v)
{
    const double length = abs(v);
    return length > 0 ? v / length : DEVORU(0, 0, 0);
}

}  // namespace

SPHERE_RESULT LargestInscribedSphere(const BOX3& box, const PLANE* const* planes, unsigned count, unsigned* leaving,
                                     unsigned leavingCount)
{
    SPHERE_RESULT result;
    if (!(count > 3) || !(leavingCount > 3) || !planes || !leaving || !(box.max.x >= box.min.x) ||
        !(box.max.y >= box.min.y) || !(box.max.z >= box.min.z))
        return result;
    // The mean of the three half sides, which no ball in the box can exceed as its radius is at
    // most the smallest of them. A box of 2 by 4 by 6 gives 2, while its largest ball has radius
    // 1.
    const double bound = ((box.max.x - box.min.x) + (box.max.y - box.min.y) + (box.max.z - box.min.z)) / 6;
    const double eps = 1e-9 * bound;
    DEVORU4 vertex(box.max.x, box.max.y, box.max.z, bound);
    DEVORU4 edges[4] = {DEVORU4(-1, 0, 0, 0), DEVORU4(0, -1, 0, 0), DEVORU4(0, 0, -1, 0), DEVORU4(0, 0, 0, -1)};
    for (int j = 0; j < 4; ++j)
        leaving[j] = count;
    for (unsigned round = 0; round < 2 * count; ++round) {
        const DEVORU centre(vertex.x, vertex.y, vertex.z);
        // Starting at minus the radius means that only a plane the ball crosses can become worst.
        // If there is none, the violation is 0 and the return below is taken before worst is used
        // as an index.
        double largest = -vertex.w;
        unsigned worst = count;
        for (unsigned i = 0; i < count; ++i) {
            const double distance = (planes[i]->normal | centre) + planes[i]->d;
            if (distance > largest) {
                largest = distance;
                worst = i;
            }
        }
        const double violation = largest + vertex.w;
        // Each vertex has the largest radius that the constraints taken so far allow, so the first
        // one that meets all planes is the optimum.
        if (!(violation > eps)) {
            result.radius = vertex.w;
            result.centre = centre;
            result.valid = true;
            return result;
        }
        const PLANE& plane = *planes[worst];
        int chosen = -1;
        double ratio = 0, along = 0;
        for (int j = 0; j < 4; ++j) {
            const double a = Dot4(plane, edges[j]);
            if (!(a <= -1e-8))
                continue;
            // Of the edges that reduce the violation, takes the one that loses the least radius
            // per unit of it, which keeps the next vertex optimal. For plane (1, 0, 0), d = -2, at
            // vertex (2, 2, 2, 1) the violation is 1; the x edge has ratio 0 and the radius edge
            // ratio 1, so x moves to 1 and the radius stays 1.
            if (chosen < 0 || edges[j].w / a < ratio) {
                chosen = j;
                ratio = edges[j].w / a;
                along = a;
            }
        }
        // No edge leads towards the plane, so the walk cannot go on and the result goes back as it
        // was constructed.
        if (chosen < 0)
            return result;
        leaving[chosen] = worst;
        const DEVORU4 e = edges[chosen];
        vertex -= e.scaled(violation / along);
        for (int k = 0; k < 4; ++k) {
            if (k == chosen)
                continue;
            // Tilts the other three edges into the new plane, where their Dot4 becomes 0. The
            // chosen edge stays as it is, since it is now the one that leaves this plane.
            // Rescaling to unit length keeps the -1e-8 threshold meaningful over many rounds.
            edges[k] -= e.scaled(Dot4(plane, edges[k]) / along);
            const double length = std::sqrt(edges[k].dot(edges[k]));
            if (length > 0)
                edges[k] *= 1 / length;
        }
    }
    return result;
}

SPHERE_RESULT LargestInscribedSphereOfHull(const FACE_SET& hull)
{
    if (hull.faces.count < 4 || hull.points.count < 4)
        return SPHERE_RESULT();
    FIXED_ARRAY<const PLANE*> planes(hull.faces.count);
    for (int i = 0; i < hull.faces.count; ++i)
        planes.data[i] = &hull.faces.data[i].plane;
    unsigned leaving[4];
    return LargestInscribedSphere(BoundingBox3(hull.points.data, hull.points.count), planes.data,
                                  static_cast<unsigned>(hull.faces.count), leaving, 4);
}

// The result d is chosen so that d | a is how far the body reaches along n: k |a.n| for the half
// height plus the length of a's part across n for the rim. For k = 2, a = (0, 0, 3), n = (0, 0, 1)
// this gives d = (0, 0, 2) and a reach of 6. For any other axis vector the same d gives at most
// the true reach, on which the cuts of LargestInscribedBody rely.
DEVORU CylinderShape::support(const DEVORU& a, const DEVORU& n) const
{
    const double an = a | n;
    return n * (an < 0 ? -k : an > 0 ? k : 0) + UnitOrZero(a - n * an);
}

DEVORU ConeShape::support(const DEVORU& a, const DEVORU& n) const
{
    const double an = a | n;
    const DEVORU u = UnitOrZero(a - n * an);
    // The rim reaches u.a - k a.n and the apex k a.n; the comparison picks the farther one.
    return (u | a) >= 2 * an * k ? u - n * k : n * k;
}

DEVORU SpheroidShape::support(const DEVORU& a, const DEVORU& n) const
{
    const double an = a | n;
    // The reach is sqrt(q). Since n is a unit vector and k = x^2 - 1 is at least -1, q does not
    // fall below zero except by rounding. For x = 2, a = n = (0, 0, 1): q = 4 and d = (0, 0, 2).
    const double q = (a | a) + k * an * an;
    return q > 0 ? (a + n * (k * an)) / std::sqrt(q) : DEVORU(0, 0, 0);
}

// The squared axis length is a convex function, so over a polytope in the six unknowns it is
// largest at a vertex. Each round takes the vertex with the longest axis and tests that body
// against the hull; if it sticks out, the worst plane cuts the vertex off. The polytope keeps
// containing the placements that fit, so the first vertex to pass is the largest body within the
// tolerance.
bool LargestInscribedBody(const FACE_SET& hull, bool symmetric, POLYTOPE_VERTEX_LIST6& pool, CONFORM& placement,
                          const INSCRIBED_SHAPE& shape, int rounds)
{
    const int nf = hull.faces.count;
    if (nf < 4 || hull.points.count < 4)
        return false;
    const BOX3 box = BoundingBox3(hull.points.data, hull.points.count);
    const double h = MaxNorm(box.max - box.min);
    if (!(h > 0) || !std::isfinite(h))
        return false;
    const DEVORU c = (box.min + box.max) * 0.5;
    // Planes of the hull mapped by x -> (2 / h) (x - c).
    FIXED_ARRAY<PLANE> planes(nf);
    for (int i = 0; i < nf; ++i) {
        const PLANE& p = hull.faces.data[i].plane;
        // Works in coordinates centred on the box whose longest side is 2, so that the fixed start
        // simplex and the 1e-6 tolerance suit hulls of any size. With h = 4, c = (1, 0, 0), the
        // plane x <= 3 becomes x <= 1.
        planes.data[i] = PLANE(p.normal, (2 / h) * ((p.normal | c) + p.d));
    }
    SIMPLE_POLYTOPE6 polytope;
    // The third entry belongs to the axis's z. For a symmetric shape a and -a describe the same
    // body, so half of the axis vectors is enough.
    const double shift[6] = {2, 2, symmetric ? 0.0 : 2.0, 2, 2, 2};
    polytope.makeStartSimplex(14, shift, pool);
    bool found = false;
    for (int round = 0; round < rounds; ++round) {
        const POLYTOPE_VERTEX6* best = nullptr;
        double largest = -1;
        for (const POLYTOPE_VERTEX6* v = polytope.vertices.first(); v; v = polytope.vertices.after(v)) {
            const double s = v->coords[0] * v->coords[0] + v->coords[1] * v->coords[1] + v->coords[2] * v->coords[2];
            if (s > largest) {
                largest = s;
                best = v;
            }
        }
        if (!best)
            break;
        const DEVORU a(best->coords[0], best->coords[1], best->coords[2]);
        const DEVORU t(best->coords[3], best->coords[4], best->coords[5]);
        double worst = 0;
        const PLANE* face = nullptr;
        DEVORU point(0, 0, 0);
        for (int i = 0; i < nf; ++i) {
            const PLANE& p = planes.data[i];
            const DEVORU d = shape.support(a, p.normal);
            const double violation = (p.normal | t) + (d | a) + p.d;
            if (violation > worst) {
                worst = violation;
                face = &p;
                point = d;
            }
        }
        // As worst starts at 0, reaching the tolerance implies that face was set, so the cut below
        // can use it.
        if (!(worst >= 1e-6)) {
            SPIN spin;
            spin.setRotation(DEVORU(0, 0, 1), a);
            // Undoes the scaling by 2 / h: the centre returns to hull coordinates and the axis
            // length becomes the radius.
            placement = CONFORM(spin, c + t * (h / 2), abs(a) * (h / 2));
            found = std::isfinite(placement.scale);
            break;
        }
        // The linear condition point.a + normal.t + d <= 0 on the six unknowns, with the support
        // vector held fixed.
        const double cut[7] = {point.x, point.y, point.z, face->normal.x, face->normal.y, face->normal.z, face->d};
        polytope.cut(cut, pool);
    }
    // Reached from each way out of the loop, so the vertices are back in the pool for the next
    // call.
    polytope.vertices.moveAllToEnd(pool);
    return found;
}

namespace {

enum INSCRIBED_KIND { kInscribedCylinder, kInscribedCone, kInscribedSpheroid };

bool PlaceInscribed(const FACE_SET& hull, INSCRIBED_KIND kind, double x, POLYTOPE_VERTEX_LIST6& pool, CONFORM& placement)
{
    if (kind == kInscribedCylinder)
        return LargestInscribedBody(hull, true, pool, placement, CylinderShape(x));
    if (kind == kInscribedCone)
        return LargestInscribedBody(hull, false, pool, placement, ConeShape(x));
    // Aspect 1 gives parameter 0, the ball. Only the cone is passed as not symmetric, because
    // turning its axis round swaps apex and base.
    return LargestInscribedBody(hull, true, pool, placement, SpheroidShape(x * x - 1));
}

PLACED_SHAPE PlacedOf(const CONFORM& placement, double x)
{
    PLACED_SHAPE shape;
    shape.size1 = placement.scale;
    shape.size2 = x * placement.scale;
    shape.orientation = placement.spin;
    shape.centre = placement.shift;
    shape.valid = true;
    return shape;
}

ORIENTED_BODY SpheroidOf(const CONFORM& placement, double x)
{
    ORIENTED_BODY body;
    // The polar size comes third because the placement turns (0, 0, 1) onto the axis.
    body.halfSizes = DEVORU(placement.scale, placement.scale, x * placement.scale);
    body.rotation = placement.spin;
    body.centre = placement.shift;
    body.valid = true;
    return body;
}

// Evaluates a log-aspect: keeps the largest volume measure scale^3 x it
// meets and hands back its negative, so that the minimising search is led
// towards large bodies.
class ASPECT_SEARCH : public REAL_FUNCTION {
public:
    const FACE_SET& hull;
    INSCRIBED_KIND kind;
    POLYTOPE_VERTEX_LIST6 pool;
    double best = 0, bestAspect = 1;
    CONFORM bestPlacement;

    ASPECT_SEARCH(const FACE_SET& h, INSCRIBED_KIND k) : hull(h), kind(k) {}

    double value(double s) override
    {
        const double x = std::exp(s);
        CONFORM placement;
        // A failed placement counts as volume 0, worse than any body found, as those return
        // negative values.
        if (!PlaceInscribed(hull, kind, x, pool, placement))
            return 0;
        // The true volume differs from this only by a factor fixed for each kind, such as 2 pi for
        // the cylinder, so the comparison is unaffected.
        const double v = placement.scale * placement.scale * placement.scale * x;
        if (v > best) {
            best = v;
            bestAspect = x;
            bestPlacement = placement;
        }
        return -v;
    }

    bool run()
    {
        if (hull.faces.count < 4)
            return false;
        // The two searches cover aspects from e^-5, about 0.0067, to e^5, about 148. The spheroid
        // omits those between about 0.905 and 1.105, close to the ball, which
        // LargestInscribedSpheroid tries separately. The result is read from best and not from the
        // minimiser's return value.
        const double inner = kind == kInscribedSpheroid ? 0.1 : 0;
        BrentMinimize(-5, -inner, *this, 0.1);
        BrentMinimize(inner, 5, *this, 0.1);
        return best > 0;
    }
};

}  // namespace

PLACED_SHAPE InscribedCylinder(const FACE_SET& hull, double x)
{
    POLYTOPE_VERTEX_LIST6 pool;
    CONFORM placement;
    return PlaceInscribed(hull, kInscribedCylinder, x, pool, placement) ? PlacedOf(placement, x) : PLACED_SHAPE();
}

PLACED_SHAPE InscribedCone(const FACE_SET& hull, double x)
{
    POLYTOPE_VERTEX_LIST6 pool;
    CONFORM placement;
    return PlaceInscribed(hull, kInscribedCone, x, pool, placement) ? PlacedOf(placement, x) : PLACED_SHAPE();
}

ORIENTED_BODY InscribedSpheroid(const FACE_SET& hull, double x)
{
    POLYTOPE_VERTEX_LIST6 pool;
    CONFORM placement;
    return PlaceInscribed(hull, kInscribedSpheroid, x, pool, placement) ? SpheroidOf(placement, x) : ORIENTED_BODY();
}

PLACED_SHAPE LargestInscribedCylinder(const FACE_SET& hull)
{
    ASPECT_SEARCH search(hull, kInscribedCylinder);
    return search.run() ? PlacedOf(search.bestPlacement, search.bestAspect) : PLACED_SHAPE();
}

PLACED_SHAPE LargestInscribedCone(const FACE_SET& hull)
{
    ASPECT_SEARCH search(hull, kInscribedCone);
    return search.run() ? PlacedOf(search.bestPlacement, search.bestAspect) : PLACED_SHAPE();
}

ORIENTED_BODY LargestInscribedSpheroid(const FACE_SET& hull)
{
    ASPECT_SEARCH search(hull, kInscribedSpheroid);
    if (!search.run())
        return ORIENTED_BODY();
    ORIENTED_BODY body = SpheroidOf(search.bestPlacement, search.bestAspect);
    const SPHERE_RESULT ball = LargestInscribedSphereOfHull(hull);
    // A ball is a spheroid of aspect 1, so its radius cubed compares directly with scale^3 x. A
    // ball of radius 1.1 (1.331) beats a spheroid of radius 1 and aspect 1.2 (1.2).
    if (ball.valid && ball.radius * ball.radius * ball.radius > search.best) {
        body.halfSizes = DEVORU(ball.radius, ball.radius, ball.radius);
        body.rotation.setIdentity();
        body.centre = ball.centre;
    }
    return body;
}
