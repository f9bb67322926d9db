#include "Geometry/numeric/hull/OrientedBoxes.h"

#include "Geometry/base/Hulls.h"
#include "Geometry/numeric/space/EnclosingCylinder.h"

#include <cmath>

PLACED_SHAPE EnclosingCylinderSegment(const DEVORU* points, int count)
{
    PLACED_SHAPE shape;
    double radius = 0;
    if (!points || count < 1)
        return shape;
    const LINE3_RESULT cylinder = MinimalEnclosingCylinder(points, count, radius);
    if (!cylinder.valid)
        return shape;
    const DEVORU& d = cylinder.line.direction;
    double low = d | points[0], high = low;
    for (int i = 1; i < count; ++i) {
        const double t = d | points[i];
        low = std::fmin(low, t);
        high = std::fmax(high, t);
    }
    const DEVORU& a = cylinder.line.point;
    const DEVORU foot = a - d * (d | a);
    shape.size1 = radius;
    shape.size2 = (high - low) / 2;
    shape.centre = foot + d * ((low + high) / 2);
    shape.orientation.setRotation(DEVORU(0, 0, 1), d);
    shape.valid = true;
    return shape;
}

namespace {

// Drops hull corners within 1e-10 of the outline's span of the corner kept
// before them: points that differ by rounding alone (the corners of a face
// seen edge-on) make sliver edges that mislead the calipers.
void DropCloseCorners(DEVORU2_BUFFER& outline)
{
    if (outline.count < 2)
        return;
    double span = 0;
    for (uint32_t i = 1; i < outline.count; ++i)
        span = std::fmax(span, MaxNorm2(outline.data[i] - outline.data[0]));
    const double tol = 1e-10 * span;
    uint32_t kept = 1;
    for (uint32_t i = 1; i < outline.count; ++i)
        if (MaxNorm2(outline.data[i] - outline.data[kept - 1]) > tol)
            outline.data[kept++] = outline.data[i];
    while (kept > 1 && MaxNorm2(outline.data[kept - 1] - outline.data[0]) <= tol)
        --kept;
    outline.setCount(kept);
}

struct BOX_SEARCH {
    const FACE_SET& hull;
    bool surface;
    double best = 1e300;
    DEVORU axes[3];
    double low[3], high[3];
    DEVORU2_ARRAY plane;
    DEVORU2_BUFFER outline;

    BOX_SEARCH(const FACE_SET& h, bool s) : hull(h), surface(s), plane(h.points.count) {}

    // The box with one pair of faces perpendicular to the unit direction.
    // The extent is measured over all points: an edge pair whose edges lie
    // on one box face would otherwise pass for a box of no depth.
    void evaluate(const DEVORU& direction)
    {
        const DEVORU* p = hull.points.data;
        double lo = direction | p[0], hi = lo;
        for (int i = 1; i < hull.points.count; ++i) {
            lo = std::fmin(lo, direction | p[i]);
            hi = std::fmax(hi, direction | p[i]);
        }
        const DEVORU u = direction.orthogonal(), v = direction & u;
        for (int i = 0; i < hull.points.count; ++i)
            plane.data[i] = DEVORU2(u | hull.points.data[i], v | hull.points.data[i]);
        ConvexHull2D(plane.data, plane.count, outline);
        DropCloseCorners(outline);
        BOX_SURFACE_COST surfaceCost;
        surfaceCost.depth = hi - lo;
        const RectangleAreaCost areaCost;
        const RECTANGLE_COST& cost = surface ? static_cast<const RECTANGLE_COST&>(surfaceCost) : areaCost;
        DEVORU2 ru, rv;
        double lu, hu, lv, hv;
        CalipersEnclosingRectangle2D(outline.data, static_cast<int>(outline.count), cost, ru, rv, lu, hu, lv, hv);
        const double value = surface ? cost.cost(hu - lu, hv - lv) : (hi - lo) * (hu - lu) * (hv - lv);
        if (!(value < best))
            return;
        best = value;
        axes[0] = u * ru.x + v * ru.y;
        axes[1] = u * rv.x + v * rv.y;
        axes[2] = direction;
        low[0] = lu, high[0] = hu, low[1] = lv, high[1] = hv, low[2] = lo, high[2] = hi;
    }
};

// Unit h, false when its components sum below 1e-8 in magnitude.
bool UnitOrSkip(DEVORU& h)
{
    if (L1Norm(h) < 1e-8)
        return false;
    h.setLength(1);
    return true;
}

ORIENTED_BODY MinimalBox(const FACE_SET& hull, bool surface)
{
    ORIENTED_BODY body;
    const FACE* faces = hull.faces.data;
    const int nf = hull.faces.count;
    const DEVORU* p = hull.points.data;
    if (nf < 4 || hull.points.count < 4)
        return body;
    BOX_SEARCH search(hull, surface);
    for (int f = 0; f < nf; ++f) {
        const DEVORU& n = faces[f].plane.normal;
        if ((n | n) > 0.5)  // a degenerate triangle has no plane
            search.evaluate(n);
    }
    // Edge pairs, each edge named by the face of the larger index.
    for (int P = nf - 1; P >= 2; --P) {
        const FACE& fp = faces[P];
        for (int j = 0; j < fp.count; ++j) {
            const int R = fp.neighbours()[j];
            if (R < 0 || R > P)
                continue;
            DEVORU h = fp.plane.normal & faces[R].plane.normal;
            if (!UnitOrSkip(h))
                continue;
            const DEVORU& a = p[fp.ring()[j]];
            for (int S = P - 1; S >= 1; --S) {
                const FACE& fs = faces[S];
                for (int k = 0; k < fs.count; ++k) {
                    const int V = fs.neighbours()[k];
                    if (V < 0 || V > S)
                        continue;
                    DEVORU g = fs.plane.normal & faces[V].plane.normal;
                    if (!UnitOrSkip(g))
                        continue;
                    DEVORU o = h & g;
                    if (!UnitOrSkip(o))
                        continue;
                    const DEVORU& b = p[fs.ring()[k]];
                    if ((o | a) > (o | b))
                        o = -o;
                    if (((fp.plane.normal & o) | h) <= 0 && ((o & faces[R].plane.normal) | h) <= 0 &&
                        ((fs.plane.normal & o) | g) >= 0 && ((o & faces[V].plane.normal) | g) >= 0)
                        search.evaluate(o);
                }
            }
        }
    }
    if (!(search.best < 1e300))
        return body;
    body.halfSizes = DEVORU((search.high[0] - search.low[0]) / 2, (search.high[1] - search.low[1]) / 2,
                            (search.high[2] - search.low[2]) / 2);
    body.rotation.setAxes(search.axes[0], search.axes[1], search.axes[2]);
    body.centre = DEVORU(0, 0, 0);
    for (int k = 0; k < 3; ++k)
        body.centre = body.centre + search.axes[k] * ((search.low[k] + search.high[k]) / 2);
    body.valid = true;
    return body;
}

}  // namespace

ORIENTED_BODY MinimalVolumeBox(const FACE_SET& hull) { return MinimalBox(hull, false); }
ORIENTED_BODY MinimalSurfaceBox(const FACE_SET& hull) { return MinimalBox(hull, true); }
