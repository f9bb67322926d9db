/*
 * Decides which parts of a burn line can be burned, and marks the rest. SplitLines hands each line
 * to SplitLine, which asks a LINE_TEST about the whole piece, halves a failing piece and puts the
 * given flag on the short remains. The tests share one signature and take their data through an
 * untyped context, so test and context must be paired by the caller. Obstacle tests are pure
 * geometry, while the head tests solve motor targets at points of the line and compare them.
 */
#include "Marking/lines/LineRestrictions.h"

#include "Device/EngineDevice.h"
#include "Device/MotorTargets.h"
#include "Device/StationPose.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/FacetTracing.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/TuningPatterns.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "glue_vc/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRx = 1, kHx = 7, kHz = 9;
constexpr int kTargetRoom = 6;

// Motor targets of one pose. Entries from count on are not meaningful, so items and count are
// passed on together.
struct HEAD_TARGETS {
    MotorTarget items[kTargetRoom];
    int count = 0;
};

bool SolveHead(HEAD_TARGETS& out, const DEVORU& normal, const DEVORU& point, const LASER_HEAD_GEOMETRY& geometry)
{
    out.count = 0;
    return SolveExternalHead(out.items, &out.count, kTargetRoom, normal, point, geometry) != 0;
}

bool MoveAllowed(const HEAD_TARGETS& from, const HEAD_TARGETS& to)
{
    return CheckMotorTargets(from.items, from.count, to.items, to.count) != 0;
}

// The sampling of a line: start and end, then the points at i/n of three
// passes, n the length rounded, 20 times it and 1000 times it. visit(point,
// pass) answers false to stop; pass 0 is the ends.
template <class VISIT>
bool VisitSamples(const BURN_LINE& line, VISIT&& visit)
{
    if (!visit(line.start, 0) || !visit(line.end, 0))
        return false;
    // A line of length 3 gives n = 3, 60 and 3000: pass 1 visits i = 1 to 2, pass 2 visits 1 to 60
    // and so ends on the line's end, pass 3 visits 1 to 2999. A zero length gives n = 0, so no
    // loop body runs and nothing is divided by zero.
    const DEVORU along = line.end - line.start;
    const double length = abs(along);
    const struct {
        int n;
        int last;  // points i = 1 .. n - last
    } passes[3] = {{RoundToInt(length), 1}, {RoundToInt(20 * length), 0}, {RoundToInt(1000 * length), 1}};
    for (int pass = 0; pass < 3; ++pass) {
        const int n = passes[pass].n;
        for (int i = 1; i <= n - passes[pass].last; ++i)
            if (!visit(line.start + along * (static_cast<double>(i) / n), pass + 1))
                return false;
    }
    return true;
}

}  // namespace

bool SPHERE_OBSTACLE::hits(const DEVORU& a, const DEVORU& b) const
{
    const DEVORU e = b - a;
    const double squared = e | e;
    DEVORU nearest = a;
    if (squared >= 1e-8) {
        // t is the position of the centre's foot along the segment. For a = (0,0,0), b = (10,0,0)
        // and centre (4,3,0) it is 0.4, which leaves a distance of 3. The comparison below is
        // strict, so a radius of exactly 3 is no hit.
        const double t = ((centre - a) | e) / squared;
        if (t >= 0)
            nearest = t <= 1 ? a + e * t : b;
    }
    const DEVORU d = nearest - centre;
    return (d | d) < squaredRadius;
}

POLYHEDRON_OBSTACLE::POLYHEDRON_OBSTACLE(const POLYHEDRON& source, const CONFORM& placement, double margin,
                                         int ambiguous)
    : polyhedron(new POLYHEDRON), margin(margin), ambiguous(ambiguous)
{
    source.copyTo(*polyhedron);
    for (int i = 0; i < polyhedron->vertexCount; ++i)
        polyhedron->vertices[i] = placement(polyhedron->vertices[i]);
    // The vertices have just moved, so whatever was cached for the old positions must go before
    // the side planes are computed from the new ones.
    polyhedron->dropGeometryCaches();
    polyhedron->computeSidePlanes();
    if (polyhedron->vertexCount == 0)
        return;
    const DEVORU& first = polyhedron->vertices[0];
    box[0] = box[3] = first.x;
    box[1] = box[4] = first.y;
    box[2] = box[5] = first.z;
    for (int i = 1; i < polyhedron->vertexCount; ++i) {
        const DEVORU& p = polyhedron->vertices[i];
        const double at[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], at[k]);
            box[k + 3] = std::max(box[k + 3], at[k]);
        }
    }
    // Widened by the same margin that hits passes to the near test; otherwise the box check could
    // reject a segment that passes within the margin.
    for (int k = 0; k < 3; ++k) {
        box[k] -= margin;
        box[k + 3] += margin;
    }
}

POLYHEDRON_OBSTACLE::~POLYHEDRON_OBSTACLE()
{
    delete polyhedron;
}

bool POLYHEDRON_OBSTACLE::hits(const DEVORU& a, const DEVORU& b) const
{
    if (polyhedron->vertexCount == 0 || BothBeyondBoxFace(box, a, b))
        return false;
    return SegmentNearPolyhedron(polyhedron, a, b, margin, ambiguous) != 0;
}

COMPOSITE_OBSTACLE::~COMPOSITE_OBSTACLE()
{
    // Members are deleted through the base class, so each must come from new and be added once.
    for (int i = 0; i < members.getCount(); ++i)
        delete static_cast<LINE_OBSTACLE*>(members.get(i));
}

bool COMPOSITE_OBSTACLE::hits(const DEVORU& a, const DEVORU& b) const
{
    for (int i = 0; i < members.getCount(); ++i)
        if (static_cast<const LINE_OBSTACLE*>(members.get(i))->hits(a, b))
            return true;
    return false;
}

// Recursive. Take a line from 0 to 1 with smallest 0.3 and an obstacle touching only 0 to 0.2. The
// halves 0-0.5 and then 0-0.25 fail, and the latter is short enough to be flagged. 0.25-0.5 and
// 0.5-1 pass and are joined again, leaving two pieces: 0-0.25 flagged and 0.25-1 clear. smallest
// must be positive for the halving to end.
int SplitLine(PtrArray& out, BURN_LINE* line, uint32_t flag, double smallest, LINE_TEST test, const void* context)
{
    if ((line->flags & flag) || test(*line, context)) {
        out.add(line);
        return 1;
    }
    // Written as a negated "greater", so a length that is not a number also counts as short and
    // stops the recursion.
    if (!(abs(line->end - line->start) > smallest)) {
        line->flags |= flag;
        out.add(line);
        return 1;
    }
    // Copied before the end is moved, so the second half keeps the original end, flags and
    // directions.
    auto* second = new BURN_LINE(*line);
    const DEVORU middle = (line->start + line->end) * 0.5;
    line->end = middle;
    second->start = middle;
    PtrArray first, rest;
    SplitLine(first, line, flag, smallest, test, context);
    SplitLine(rest, second, flag, smallest, test, context);
    int appended = 0;
    for (int i = 0; i < first.getCount(); ++i, ++appended)
        out.add(first.get(i));
    int from = 0;
    // Both arrays hold at least one piece, since each call appends one or more. The joined piece
    // keeps the first object and is not tested again; the absorbed one is deleted and left out of
    // the count.
    auto* last = static_cast<BURN_LINE*>(first.get(first.getCount() - 1));
    auto* next = static_cast<BURN_LINE*>(rest.get(0));
    if (last->flags == next->flags) {
        last->end = next->end;
        delete next;
        from = 1;
    }
    for (int i = from; i < rest.getCount(); ++i, ++appended)
        out.add(rest.get(i));
    return appended;
}

int SplitLines(PtrArray& lines, uint32_t flag, double smallest, LINE_TEST test, const void* context)
{
    // The array is both source and destination, so the pointers are set aside and it is cleared
    // before the pieces are appended.
    std::vector<BURN_LINE*> taken;
    taken.reserve(lines.getCount());
    for (int i = 0; i < lines.getCount(); ++i)
        taken.push_back(static_cast<BURN_LINE*>(lines.get(i)));
    lines.clear();
    for (BURN_LINE* line : taken)
        SplitLine(lines, line, flag, smallest, test, context);
    return lines.getCount();
}

int ObstacleClear(const BURN_LINE& line, const void* context)
{
    return !static_cast<const LINE_OBSTACLE*>(context)->hits(line.start, line.end);
}

int ExternalHeadReach(const BURN_LINE& line, const void* context)
{
    const LASER_HEAD_GEOMETRY& geometry = *static_cast<const EXTERNAL_HEAD_TEST*>(context)->geometry;
    HEAD_TARGETS start, end;
    // Each end is also checked as a move from its pose to itself, before any sampling starts.
    if (!SolveHead(start, line.surfaceNormal, line.start, geometry) ||
        !SolveHead(end, line.surfaceNormal, line.end, geometry) || !MoveAllowed(start, start) ||
        !MoveAllowed(end, end))
        return 0;
    HEAD_TARGETS previous = start;
    return VisitSamples(line, [&](const DEVORU& point, int pass) {
        if (pass == 0)
            return true;
        HEAD_TARGETS here;
        if (!SolveHead(here, line.surfaceNormal, point, geometry))
            return false;
        // Moves are checked in the middle pass alone, in steps of about 0.05 from the start
        // through to the end. The other two passes ask just whether the head can be solved at the
        // point.
        if (pass == 2) {
            if (!MoveAllowed(previous, here))
                return false;
            previous = here;
        }
        return true;
    });
}

int RotatedNormalY(double* y, const DEVORU& normal, const DEVORU& point, const LASER_HEAD_GEOMETRY& geometry)
{
    HEAD_TARGETS targets;
    if (!SolveHead(targets, normal, point, geometry))
        return 0;
    double rx = 0;
    if (!FindMotorTarget(targets.items, targets.count, kRx, &rx)) {
        *y = normal.y;
        return 1;
    }
    // The angle is in degrees. With rx = 90 a normal (1,0,0) gives y = 1, and with rx = 0 the
    // normal's own y comes back.
    const double a = rx * M_PI / 180;
    *y = std::sin(a) * normal.x + std::cos(a) * normal.y;
    return 1;
}

int IncidenceWithin(const BURN_LINE& line, const void* context)
{
    // For a unit normal, a cosineLimit of 0.5 allows the turned normal to lean up to 60 degrees
    // from the y axis. A point the head cannot reach fails the line as well.
    const auto& test = *static_cast<const EXTERNAL_HEAD_TEST*>(context);
    return VisitSamples(line, [&](const DEVORU& point, int) {
        double y = 0;
        return RotatedNormalY(&y, line.surfaceNormal, point, *test.geometry) && y >= test.cosineLimit;
    });
}

int BeamReachesPoint(const DEVORU& point, const DEVORU& normal, FIGURE_ENTRY& rough,
                     const LASER_HEAD_GEOMETRY& geometry)
{
    HEAD_TARGETS targets;
    double hx = 0, hz = 0;
    if (!SolveHead(targets, normal, point, geometry) || !FindMotorTarget(targets.items, targets.count, kHx, &hx) ||
        !FindMotorTarget(targets.items, targets.count, kHz, &hz))
        return 0;
    const BASIS frame = ComputeBeamFrame(targets.items, targets.count);
    const DEVORU spot = frame(geometry.spotFromMotors(hx, hz));
    const DEVORU beam = -BeamFrameAxes(frame).y;
    // The shot starts 1000 before the spot, so that the first surface in the beam's way is found
    // even when it lies ahead of the spot. The shooting call takes the reversed beam, while
    // distance is counted along the beam.
    const DEVORU from = spot - beam * 1000.0;
    double distance = 0;
    const int side = ShootToFigure(distance, rough, from, -beam);
    if (side < 0)
        return 0;
    const DEVORU hit = from + beam * distance;
    // The side's normal is stored in the polyhedron's own coordinates and must be turned by the
    // placement before it is compared with the line's normal.
    const DEVORU sideNormal = rough.placed->placement.spin(rough.placed->polyhedron->sides[side].plane.normal);
    // For unit normals 0.999 means within about 2.6 degrees.
    const double reach = (normal | sideNormal) > 0.999 ? 0.5 : 0.1;
    return abs(hit - spot) <= reach;
}

int BeamClear(const BURN_LINE& line, const void* context)
{
    const auto& test = *static_cast<const EXTERNAL_HEAD_TEST*>(context);
    if (!test.rough)
        return 1;
    for (const DEVORU& point : {(line.start + line.end) * 0.5, line.start, line.end})
        if (!BeamReachesPoint(point, line.surfaceNormal, *test.rough, *test.geometry))
            return 0;
    return 1;
}

// The move is checked from a to b, in that order, with the same direction at both ends.
int ReachBothEnds(const DEVORU& a, const DEVORU& b, const DEVORU& direction, const BASIS& stone)
{
    HEAD_TARGETS at, to;
    if (!SolveMarkingPose(at.items, kTargetRoom, &at.count, direction, a, stone) ||
        !SolveMarkingPose(to.items, kTargetRoom, &to.count, direction, b, stone))
        return 0;
    return MoveAllowed(at, to);
}

int SixAxisReach(const BURN_LINE& line, const void* context)
{
    return ReachBothEnds(line.start, line.end, line.beamDirection, *static_cast<const BASIS*>(context));
}
