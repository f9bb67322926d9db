/*
 * Measures how closely a mouse ray passes a layer's two section outlines and packs the outcome
 * into one word. LayerFitTest takes the ray into the owner figure's model frame, gets a signed
 * distance for each outline from RayToOutlineDistance and compares both with limits that scale
 * with the mouse pixel size. LayerTiltDegrees stands apart and needs only the first plane and the
 * figure's placement.
 */
#include "Photo/LayerFit.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Object.h"

#include <cmath>

namespace {

// RayToOutlineDistance leaves its output alone when it fails, so this start value survives and is
// too large to pass as near.
constexpr double kMissing = 1e100;

FIGURE_ENTRY* OwnerFigure(const OBJECT_LAYER& layer)
{
    OBJECT* figure = FindOwnerFigure(&layer);
    return IsFigure(figure) ? static_cast<FIGURE_ENTRY*>(figure) : nullptr;
}

// The point of segment ab nearest to the ray through p along d.
DEVORU NearestOnSegment(const DEVORU& a, const DEVORU& b, const DEVORU& p, const DEVORU& d)
{
    // d must have unit length: h is then the squared length of the segment as seen along the ray.
    // Near 0 the segment is tiny or runs along the ray, and either end serves. For a (0,0,0), b
    // (4,0,0), p (1,0,5) and d (0,0,-1), h is 16 and t = 4 / 16, giving (1,0,0).
    const DEVORU e = b - a;
    const double g = e | d;
    const double h = (e | e) - g * g;
    if (std::fabs(h) <= 1e-6)
        return a;
    const DEVORU pa = p - a;
    const double t = ((e | pa) - (pa | d) * g) / h;
    if (t >= 1)
        return b;
    if (t <= 0)
        return a;
    return a + e * t;
}

}  // namespace

bool RayToOutlineDistance(double* out, const DEVORU& direction, const DEVORU& point, const PLANE_SECTION* outline,
                          const PLANE& plane, const POLYHEDRON& stone)
{
    if (!outline || outline->segments().empty())
        return false;
    bool found = false;
    double best = 0;
    for (const SECTION_SEGMENT& s : outline->segments()) {
        if (s.side < 0 || s.side >= stone.sideCount || !stone.sides || (stone.sides[s.side].plane.normal | direction) <= 0)
            continue;
        const DEVORU v = NearestOnSegment(s.from, s.to, point, direction) - point;
        const DEVORU w = v - direction * (v | direction);
        const double d = abs(w);
        // best carries a sign, so the comparison needs its magnitude.
        if (!found || d < std::fabs(best)) {
            best = (w | plane.normal) > 0 ? d : -d;
            found = true;
        }
    }
    if (found && out)
        *out = best;
    return found;
}

int LayerFitTest(OBJECT_LAYER* layer, const SCENE_MOUSE_POINT& mouse)
{
    FIGURE_ENTRY* figure = layer ? OwnerFigure(*layer) : nullptr;
    if (!figure || !figure->placed || !figure->placed->polyhedron)
        return 0;
    BASIS placement;
    figure->getBasis(placement);
    const CONFORM back = ~static_cast<const CONFORM&>(placement);
    const DEVORU p = back(DEVORU(mouse.x, mouse.y, mouse.z));
    DEVORU d = back.spin(mouse.direction);
    if (const double length = abs(d); length > 0)
        d = d / length;
    const POLYHEDRON& stone = *figure->placed->polyhedron;

    double d1 = kMissing, d2 = kMissing;
    // The first plane is negated so that, with parallel normals, a ray passing between the
    // outlines gets the same sign for both distances.
    RayToOutlineDistance(&d1, d, p, layer->section1, -layer->plane1, stone);
    RayToOutlineDistance(&d2, d, p, layer->section2, layer->plane2, stone);

    const double s = std::fabs(back.scale);
    const double t = std::fabs(layer->plane1.d - layer->plane2.d);
    const double ten = s * mouse.pixel * 10, fifteen = s * mouse.pixel * 15;
    // A thin layer gets a wider margin. With s * pixel = 0.01, ten is 0.1 and fifteen 0.15; a
    // thickness of 0.04 gives m = 0.03 and reach = 0.18, while from 0.1 up m is 0.
    const double m = t >= ten ? 0.0 : (ten - t) / 2;
    const double reach = m + fifteen;
    const double a1 = std::fabs(d1), a2 = std::fabs(d2);
    int fit = 0;
    if (a1 < reach)
        fit |= LAYER_FIT_NEAR_FIRST;
    if (a2 < reach)
        fit |= LAYER_FIT_NEAR_SECOND;
    if (t + m + fifteen / 2 > a1 + a2)
        fit |= LAYER_FIT_IN_SLAB;
    if (!fit)
        return 0;

    int part = LAYER_PART_NONE;
    // The signed distances matter here, not the magnitudes. A layer at least 2 * reach thick is
    // picked whole only away from both outlines, which leaves room to pick either plane alone. On
    // a tie the first plane wins, being tested first.
    if (d1 < m && d2 < m && (t < 2 * reach || (a1 > fifteen && a2 > fifteen)))
        part = LAYER_PART_BOTH;
    else if (a1 < fifteen && a1 <= a2)
        part = LAYER_PART_FIRST;
    else if (a2 < fifteen && a1 >= a2)
        part = LAYER_PART_SECOND;
    return fit | (part << 3);
}

double LayerTiltDegrees(OBJECT_LAYER& layer)
{
    DEVORU n = layer.plane1.normal;
    if (FIGURE_ENTRY* figure = OwnerFigure(layer)) {
        BASIS placement;
        figure->getBasis(placement);
        n = placement.spin(n);
    }
    // The magnitude makes up and down normals equal, so the result runs from 0 to 90; n.z = -0.5
    // gives 60. The cut-off also keeps a value rounded above 1 away from acos, which would return
    // NaN.
    const double k = std::fabs(n.z);
    return k >= 0.99999999 ? 0.0 : std::acos(k) * 57.29577951308232;
}
