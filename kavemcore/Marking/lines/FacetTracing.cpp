/*
 * Traces segments over the facets a beam meets, sorts loose segments into strokes, cuts a figure
 * by a layer's planes and tests lines against an obstacle. TraceSegmentOnFacets moves both ends
 * far up the beam, looks up their sides with FirstSideOnBeam and hands them to FacetWalk, which
 * halves where the sides differ and drops the pieces onto the facet planes. The side order passed
 * along is shared by these lookups and rearranged by their hits. ChainSegments empties one list
 * into another through TakeLowestSegment and TakeNextSegment. IsLineNearObstacle tries the cheap
 * box test before the distances to the polyhedron.
 */
#include "Marking/lines/FacetTracing.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/PlaneLines.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"

#include <cmath>
#include <utility>

namespace {

// Beyond this distance up the beam the rays start.
constexpr double FarAlongBeam = 10000;
// cos 88 degrees: facets nearer to parallel to the beam give no line.
constexpr double SteepestFacet = 0.0348995;
// Halving stops here whatever the distances say (NaN input included).
constexpr int DeepestSplit = 64;

BURN_LINE* Line(const PtrArray& lines, int i)
{
    return static_cast<BURN_LINE*>(lines.get(i));
}

void Reverse(BURN_LINE& line)
{
    std::swap(line.start, line.end);
}

// Traces p-q (model frame) whose sides are known, halving where they
// differ.
struct FacetWalk {
    POLYHEDRON& polyhedron;
    SIDE_ORDER* order;
    DEVORU direction;  // model frame
    const CONFORM& placement;
    LINE_SET& set;
    int added = 0;

    // A segment shorter than 0.001 gives nothing, and so does a halved
    // piece that still spans two sides; a halved piece on one side is
    // kept however short, so that the lines on both sides of an edge end
    // within 0.001 of each other.
    void step(const DEVORU& p, const DEVORU& q, int sideP, int sideQ, int depth)
    {
        const bool oneSide = sideP == sideQ && sideP >= 0;
        // The negated >= also stops on a NaN length. A segment of length 1 across one edge is
        // halved ten times; the piece still spanning the edge is then 1/1024 long, under 0.001,
        // and is dropped.
        if (depth > DeepestSplit || !(abs(p - q) >= (oneSide && depth > 0 ? 1e-12 : 0.001)))
            return;
        if (!oneSide) {
            // Two ends that both miss the stone (-1 and -1) are halved too, since a facet may lie
            // between them. The first half must go first: joining a piece to the last line relies
            // on walking from p to q.
            const DEVORU m = (p + q) * 0.5;
            const int sideM = FirstSideOnBeam(polyhedron, order, m, direction);
            step(p, m, sideP, sideM, depth + 1);
            step(m, q, sideM, sideQ, depth + 1);
            return;
        }
        const PLANE& plane = polyhedron.sides[sideP].plane;
        const double c = plane.normal | direction;
        if (std::fabs(c) < SteepestFacet)
            return;
        // Slides p along the beam onto the plane: with normal and direction (0, 0, 1), d = -2 and
        // p at z = 100 the step is 98 and start lies at z = 2.
        const DEVORU start = p - direction * (((plane.normal | p) + plane.d) / c);
        const DEVORU end = q - direction * (((plane.normal | q) + plane.d) / c);
        // The halving walks from a to b: a piece on the facet of the line
        // made last, starting where it ended, lengthens that line.
        if (last && sideP == lastSide && abs(last->end - placement(start)) < 1e-9) {
            last->end = placement(end);
            return;
        }
        const DEVORU beam = placement.spin(direction);
        const DEVORU normal = placement.spin(plane.normal);
        last = new BURN_LINE(placement(start), placement(end), beam / abs(beam), normal / abs(normal));
        lastSide = sideP;
        // The set holds the line from here on; last is a borrowed pointer through which later
        // pieces lengthen it, so the line must stay alive during the walk.
        set.lines.add(last);
        ++added;
    }

    BURN_LINE* last = nullptr;
    int lastSide = -1;
};

// The signed distance of the point from the polyhedron's surface: the
// square root of the squared distance beyond 1e-6, -1 inside, the small
// value itself between.
double SurfaceDistance(const POLYHEDRON* polyhedron, const DEVORU& point)
{
    const double squared = PointDistanceToPolyhedron(polyhedron, point);
    if (squared > 1e-6)
        return std::sqrt(squared);
    if (squared < -1e-6)
        return -1;
    return squared;
}

}  // namespace

int FirstSideOnBeam(POLYHEDRON& polyhedron, SIDE_ORDER* order, const DEVORU& point, const DEVORU& direction)
{
    const int count = polyhedron.sideCount;
    // An order that already has the right size is used as it stands, so it must hold each side
    // index once.
    if (order && static_cast<int>(order->size()) != count) {
        order->resize(count);
        for (int i = 0; i < count; ++i)
            (*order)[i] = i;
    }
    for (int k = 0; k < count; ++k) {
        const int side = order ? (*order)[k] : k;
        const PLANE& plane = polyhedron.sides[side].plane;
        if (!(std::fabs((plane.normal | point) + plane.d) >= 0.001) || !((plane.normal | direction) > 0))
            continue;
        double t = 0;
        if (!IntersectRayWithSide(&t, &polyhedron, side, direction, point))
            continue;
        // Neighbouring points often meet the same side, so it is tried first next time. Where two
        // sides qualify, as at a shared edge, the order decides which is answered.
        if (order)
            RotateRightByOne(order->data(), k);
        return side;
    }
    return -1;
}

int TraceSegmentOnFacets(LINE_SET& set, SIDE_ORDER* order, const DEVORU& a, const DEVORU& b, const DEVORU& beam,
                         FIGURE_ENTRY& figure)
{
    PLACED_POLYHEDRON* placed = figure.placed;
    if (!placed || !placed->polyhedron || placed->polyhedron->sideCount <= 0)
        return 0;
    POLYHEDRON& polyhedron = *placed->polyhedron;
    polyhedron.ensureFacetDescription();
    const CONFORM& placement = placed->placement;
    const CONFORM inverse = ~placement;
    FacetWalk walk{polyhedron, order, inverse.spin(beam), placement, set};
    // Starting far up the beam keeps the points away from the side planes, as FirstSideOnBeam
    // requires; a shift along the beam does not change where they land.
    const DEVORU p = inverse(a + beam * FarAlongBeam);
    const DEVORU q = inverse(b + beam * FarAlongBeam);
    walk.step(p, q, FirstSideOnBeam(polyhedron, order, p, walk.direction),
              FirstSideOnBeam(polyhedron, order, q, walk.direction), 0);
    return walk.added;
}

BURN_LINE* TakeLowestSegment(PtrArray& segments)
{
    int best = -1;
    bool atEnd = false;
    double lowest = 0;
    for (int i = 0; i < segments.getCount(); ++i) {
        const BURN_LINE& s = *Line(segments, i);
        const bool endLower = s.end.z < s.start.z;
        const double z = endLower ? s.end.z : s.start.z;
        // The strict comparison keeps the first of equally low segments. One from z = 5 to z = 2
        // counts as 2 and is turned round to start there.
        if (best < 0 || z < lowest) {
            best = i;
            lowest = z;
            atEnd = endLower;
        }
    }
    if (best < 0)
        return nullptr;
    auto* taken = static_cast<BURN_LINE*>(segments.removeAt(best));
    if (atEnd)
        Reverse(*taken);
    return taken;
}

BURN_LINE* TakeNextSegment(PtrArray& segments, const BURN_LINE& previous)
{
    for (int i = 0; i < segments.getCount(); ++i) {
        const BURN_LINE& s = *Line(segments, i);
        // A segment starting at z = 1 may end at 0.995 but not at 0.98; one that falls further
        // stays in the list for a later stroke.
        const bool forward = abs(s.start - previous.end) <= 1e-6 && s.start.z - s.end.z <= 0.01;
        const bool backward = !forward && abs(s.end - previous.end) <= 1e-6 && s.end.z - s.start.z <= 0.01;
        if (!forward && !backward)
            continue;
        auto* taken = static_cast<BURN_LINE*>(segments.removeAt(i));
        if (backward)
            Reverse(*taken);
        return taken;
    }
    return nullptr;
}

void ChainSegments(PtrArray& out, PtrArray& segments, int chain)
{
    if (!chain) {
        for (int i = 0; i < segments.getCount(); ++i)
            out.add(segments.get(i));
        segments.clear();
        return;
    }
    // The inner loop follows a stroke until nothing continues it, then the outer one starts again
    // at the lowest segment left. It ends when the list is empty, so each line reaches out once.
    while (BURN_LINE* line = TakeLowestSegment(segments)) {
        out.add(line);
        while ((line = TakeNextSegment(segments, *line)))
            out.add(line);
    }
    segments.clear();
}

int LayerPlaneLines(LINE_SET& set, OBJECT_LAYER& layer, FIGURE_ENTRY& model, int flags,
                    const PLANE_LINE_OPTIONS& options, double shift)
{
    CONFORM placement;
    OBJECT* owner = FindOwnerFigure(&layer);
    if (IsFigure(owner)) {
        BASIS basis;
        static_cast<FIGURE_ENTRY*>(owner)->getBasis(basis);
        placement = basis;
    }
    PLANE first = placement(layer.plane1);
    PLANE second = placement(layer.plane2);
    PLANE planes[5];
    int count = 0;
    if (flags & LAYER_PLANE_MIDDLE)
        planes[count++] = PLANE(first.normal, (first.d + second.d) / 2);
    if (flags & LAYER_PLANE_FIRST)
        planes[count++] = first;
    if (flags & LAYER_PLANE_SECOND)
        planes[count++] = second;
    // Has to follow the three flags above, because it may turn first and second round. With
    // normals (0, 0, 1) and d of -3 and -1 the planes lie at z = 3 and z = 1, so the smaller d is
    // the upper one.
    if (flags & (LAYER_PLANE_UPPER | LAYER_PLANE_LOWER)) {
        if (first.normal.z < 0) {
            first = -first;
            second = -second;
        }
        const bool firstUpper = !(first.d > second.d);
        if (flags & LAYER_PLANE_UPPER)
            planes[count++] = firstUpper ? first : -second;
        if (flags & LAYER_PLANE_LOWER)
            planes[count++] = firstUpper ? -second : first;
    }
    // Subtracting shift moves a plane along its own normal: (0, 0, 1) with d = -3 and shift 0.1
    // goes from z = 3 to z = 3.1. A reversed plane moves the opposite way.
    for (int i = 0; i < count; ++i)
        AddPlaneLines(set, model, PLANE(planes[i].normal, planes[i].d - shift), options);
    return count > 0;
}

int BothBeyondBoxFace(const double box[6], const DEVORU& a, const DEVORU& b)
{
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    // An answer of 0 does not prove contact: for a box from 0 to 1, the segment (2, 0.5, 0.5) to
    // (0.5, 2, 0.5) passes outside an edge, yet no single face has both ends beyond it.
    for (int k = 0; k < 3; ++k)
        if ((pa[k] <= box[k] && pb[k] <= box[k]) || (pa[k] >= box[k + 3] && pb[k] >= box[k + 3]))
            return 1;
    return 0;
}

int SegmentNearPolyhedron(const POLYHEDRON* polyhedron, const DEVORU& a, const DEVORU& b, double margin,
                          int ambiguous)
{
    const double length = abs(b - a);
    for (const DEVORU& end : {a, b}) {
        const double distance = SurfaceDistance(polyhedron, end);
        if (distance < margin)
            return 1;
        // No point of the segment is farther from an end than length. With margin 0.06 and length
        // 1, an end 1.2 away leaves the whole segment at least 0.2 away.
        if (margin < distance - length)
            return 0;
    }
    return ambiguous;
}

int IsLineNearObstacle(const LINE_NEAR_TEST& test, const DEVORU& a, const DEVORU& b)
{
    const auto frame = [&test](const DEVORU& p) {
        return DEVORU((test.axes[0] | p) + test.axisOffset, test.axes[1] | p, test.axes[2] | p);
    };
    const DEVORU ma = frame(a), mb = frame(b);
    if (BothBeyondBoxFace(test.box, ma, mb))
        return 0;
    // Doubtful cases answer 1, so a line the end distances cannot settle counts as blocked.
    // Without a threshold the margin is 0.
    return SegmentNearPolyhedron(test.obstacle, ma, mb, test.threshold ? *test.threshold : 0, 1);
}
