/*
 * Cuts a placed polyhedron with a plane, turns the outline into burn lines and breaks lines into
 * dash patterns. AddPlaneLines traces a section into a temporary set and styles it into the
 * caller's set; TracePlaneSection cuts in the model frame and carries the result to the stone
 * frame. Lines travel as raw pointers, so a line is handed on or deleted before its source list is
 * cleared. AddLinesAroundAxis sorts lines by angle before the same styling. The side classifiers
 * at the end work on polyhedron sides alone.
 */
#include "Marking/lines/PlaneLines.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/FacetTracing.h"
#include "Marking/lines/LineSets.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "scan/ScanUtilities.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

// Divides by the length without a check, so callers first make sure that it exceeds 1e-6.
DEVORU Unit(const DEVORU& v)
{
    return v / abs(v);
}

// Picks the beam directions of the section lines: neighbouring lines share
// one direction while they stay inside the cone of the stroke angle.
class BeamGroups {
public:
    // The limit is a cosine, so a dot product below it means a direction outside the cone.
    BeamGroups(double limit, const DEVORU& normal, const DEVORU& centre)
        : limit_(limit), normal_(normal), centre_(centre)
    {
    }
    void setCentre(const DEVORU& centre) { centre_ = centre; }

    // False when the line has no direction of its own (it is left out).
    bool assign(BURN_LINE& line, PtrArray& list)
    {
        // The direction this line would take on its own: in the section plane and square to the
        // line, or, for a line too short to have a direction, from the ring's centre through its
        // midpoint.
        DEVORU c;
        const DEVORU along = line.end - line.start;
        if (abs(along) > 1e-6) {
            c = normal_ & Unit(along);
        } else {
            const DEVORU out = (line.start + line.end) * 0.5 - centre_;
            if (!(abs(out) > 1e-6))
                return false;
            c = Unit(out);
        }
        if (!started_) {
            started_ = true;
            // The line is not in the list yet; the caller appends it right after a true answer, so
            // the current count is the index it will get.
            group_ = list.getCount();
            direction_ = c;
        } else if ((c | direction_) < limit_) {
            bool renewed = false;
            DEVORU sum(0, 0, 0);
            for (int i = group_; i < list.getCount(); ++i) {
                const BURN_LINE& member = *static_cast<const BURN_LINE*>(list.get(i));
                sum = sum + member.beamDirection * abs(member.end - member.start);
            }
            if (abs(sum) > 1e-6) {
                renewed = true;
                const DEVORU mean = Unit(sum);
                bool inside = true;
                for (int i = group_; i < list.getCount() && inside; ++i)
                    inside = (mean | static_cast<const BURN_LINE*>(list.get(i))->beamDirection) >= limit_;
                if (inside) {
                    for (int i = group_; i < list.getCount(); ++i)
                        static_cast<BURN_LINE*>(list.get(i))->beamDirection = mean;
                    direction_ = mean;
                } else {
                    group_ = list.getCount();
                }
            }
            // A line still outside the cone opens a new group with its own direction. With a
            // stroke angle of 20 degrees the limit is 0.940: directions at 0 and 15 degrees share
            // one beam (cosine 0.966), while one at 30 degrees (0.866) starts the next group.
            if (!renewed || (c | direction_) < limit_) {
                group_ = list.getCount();
                direction_ = c;
            }
        }
        line.beamDirection = direction_;
        return true;
    }

private:
    double limit_;
    DEVORU normal_;
    DEVORU centre_;
    bool started_ = false;
    // Index in the caller's list of the first line of the current group; the group runs from there
    // to the end of the list. It carries over from one ring to the next, since setCentre changes
    // the centre alone.
    int group_ = 0;
    DEVORU direction_{0, 0, 0};
};

// The first side whose plane passes near m and whose polygon holds it.
int SideOfPoint(POLYHEDRON& polyhedron, const DEVORU& m, double near)
{
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const PLANE& plane = polyhedron.sides[j].plane;
        // Signed distance of m from the side's plane. This quick test spares most sides the
        // polygon test below.
        if (std::fabs((plane.normal | m) + plane.d) > near)
            continue;
        double t = 0;
        // The ray starts one normal length before m and runs through it, so it meets the plane
        // even when m lies slightly off it. The distance t is not used, just the hit.
        if (IntersectRayWithSide(&t, &polyhedron, j, plane.normal, m - plane.normal))
            return j;
    }
    return -1;
}

// The points of a section ring, simplified, the first repeated at the end.
std::vector<DEVORU> SimplifiedRing(const SECTION_CONTOUR& contour, const DEVORU& u, const DEVORU& v,
                                   double tolerance)
{
    std::vector<DEVORU> ring(contour.points());
    const int n = static_cast<int>(ring.size());
    if (n > 0) {
        // The simplifier works in two dimensions, so the points are flattened onto the plane's own
        // axes; its flags then pick from the original 3D points.
        std::vector<DEVORU2> flat;
        flat.reserve(n);
        for (const DEVORU& p : ring)
            flat.emplace_back(u | p, v | p);
        std::vector<uint8_t> flags(n, 0);
        const int kept = SimplifyPolyline(n, flat.data(), flags.data(), tolerance);
        // When nothing was dropped, or the simplifier kept nothing, the full ring stays.
        if (kept > 0 && kept < n) {
            std::vector<DEVORU> simplified;
            simplified.reserve(kept + 1);
            for (int i = 0; i < n; ++i)
                if (flags[i])
                    simplified.push_back(ring[i]);
            ring.swap(simplified);
        }
        // Closing the ring gives n points exactly n segments. An empty contour stays empty, which
        // the caller sees as n = -1 and skips.
        ring.push_back(ring.front());
    }
    return ring;
}

}  // namespace

bool PlaneFrame(const DEVORU& n, DEVORU& u, DEVORU& v)
{
    const double c[3] = {n.x, n.y, n.z};
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Index of the largest component. The auxiliary axis is the next coordinate, so it cannot be
    // parallel to n and the cross product has a length.
    const int k = az > ax && az > ay ? 2 : ay > ax ? 1 : 0;
    double e[3] = {0, 0, 0};
    // Taking the sign along makes u the same for n and -n, while v flips. For n = (0, 0, 1) the
    // axis is (1, 0, 0), giving u = (0, 1, 0) and v = (-1, 0, 0).
    e[(k + 1) % 3] = c[k] > 0 ? 1.0 : c[k] < 0 ? -1.0 : 0.0;
    const DEVORU w = n & DEVORU(e[0], e[1], e[2]);
    const double length = abs(w);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0))
        return false;
    u = w / length;
    v = n & u;
    return true;
}

void TracePlaneSection(PtrArray& list, FIGURE_ENTRY& rough, const PLANE& plane, const PLANE_LINE_OPTIONS& options)
{
    PLACED_POLYHEDRON* placed = rough.placed;
    if (!placed || !placed->polyhedron)
        return;
    POLYHEDRON& polyhedron = *placed->polyhedron;
    const CONFORM& forward = placed->placement;
    // The plane comes in the stone frame but the polyhedron is stored in its model frame, so the
    // plane is carried back rather than every vertex forward.
    const PLANE model = (~forward)(plane);

    DEVORU u, v;
    if (!PlaneFrame(model.normal, u, v))
        return;
    polyhedron.ensureFacetDescription();
    PLANE_SECTION section(polyhedron, model);
    SECTION_CONTOUR* contours = nullptr;
    const int count = section.contours(contours);
    // Takes over the contour array, so it is freed however the function ends.
    std::unique_ptr<SECTION_CONTOUR[]> owned(contours);

    // Grouping works on lines already carried to the stone frame, hence plane.normal here and not
    // the model normal.
    BeamGroups groups(std::cos(options.strokeAngle * DegreesToRadians), plane.normal, DEVORU(0, 0, 0));
    // Simplification can pull a segment's midpoint off the surface by about the tolerance, so the
    // side search must allow at least that much.
    const double near = options.tolerance + 0.001;

    PtrArray working;
    for (int c = 0; c < count; ++c) {
        const std::vector<DEVORU> ring = SimplifiedRing(contours[c], u, v, options.tolerance);
        const int n = static_cast<int>(ring.size()) - 1;
        if (n <= 0)
            continue;
        DEVORU centre(0, 0, 0);
        for (int i = 0; i < n; ++i)
            centre = centre + forward(ring[i]);
        // The centre has to be set before this ring's lines are assigned, because very short lines
        // take their direction from it.
        groups.setCentre(centre / n);
        for (int i = 0; i < n; ++i) {
            // The midpoint stays in the model frame, where the side planes are; a ring corner
            // would lie on an edge between two sides and be ambiguous.
            const DEVORU m = (ring[i] + ring[i + 1]) * 0.5;
            const int side = SideOfPoint(polyhedron, m, near);
            if (side < 0) {
                GetPrintFunction()("Not found side for point %i (%.3f %.3f %.3f)\n", i, m.x, m.y, m.z);
                continue;
            }
            if (options.colouredOnly && placed->sideColour(side) == placed->defaultColour)
                continue;
            const DEVORU normal = forward.spin(polyhedron.sides[side].plane.normal);
            auto* line = new BURN_LINE(forward(ring[i]), forward(ring[i + 1]), normal, normal);
            // With keepSideNormals the beam keeps the side normal from the constructor. Otherwise
            // assign replaces it, and a refused line has to be freed here because no list holds it
            // yet.
            if (!options.keepSideNormals && !groups.assign(*line, working)) {
                delete line;
                continue;
            }
            working.add(line);
        }
    }
    ChainSegments(list, working, options.chain);
}

void AddPlaneLines(LINE_SET& set, FIGURE_ENTRY& rough, const PLANE& plane, const PLANE_LINE_OPTIONS& options)
{
    if (options.style < LINE_STYLE_SOLID || options.style > LINE_STYLE_DOUBLE_LONG_DASHED)
        return;
    if (options.style >= LINE_STYLE_DOUBLE_SOLID) {
        PLANE_LINE_OPTIONS single = options;
        single.style = options.style - LINE_STYLE_DOUBLE_SOLID;
        // Two sections half the spacing to either side, d + 0.025 and d - 0.025 at the default
        // 0.05. The reduced style is 0 to 3, so the recursion goes one level deep.
        AddPlaneLines(set, rough, PLANE(plane.normal, plane.d + options.spacing / 2), single);
        AddPlaneLines(set, rough, PLANE(plane.normal, plane.d - options.spacing / 2), single);
        return;
    }
    LINE_SET section;
    TracePlaneSection(section.lines, rough, plane, options);
    ApplyLineStyle(set, section, options.style);
}

void MoveLines(LINE_SET& target, LINE_SET& source)
{
    for (int i = 0; i < source.lines.getCount(); ++i)
        target.lines.add(source.lines.get(i));
    // The pointers now belong to target; clearing keeps a line from being held by two sets.
    source.lines.clear();
}

void DashLines(LINE_SET& target, LINE_SET& source, double dash, double gap)
{
    // Without a dash to burn or with a gap that runs backwards there is
    // no pattern to walk: the lines stay solid.
    if (!(dash > 0) || !(gap >= 0)) {
        MoveLines(target, source);
        return;
    }
    // Length already covered of the current dash or gap. It stays below the piece length and
    // survives from line to line, which lets the pattern run round corners.
    double walked = 0;
    bool on = true;
    for (int i = 0; i < source.lines.getCount(); ++i) {
        auto* line = static_cast<BURN_LINE*>(source.lines.get(i));
        while (line) {
            const double h = abs(line->end - line->start);
            // What is left of a line after a cut exactly at its end is dropped here, as are lines
            // without length; the pattern does not advance.
            if (!(h >= 1e-6)) {
                delete line;
                break;
            }
            const double piece = on ? dash : gap;
            if (walked + h >= piece) {
                // The current piece ends within this line. With dash and gap 0.5, a line of 1.2
                // gives a dash to 0.5, a gap to 1.0 and a dash of 0.2; the next line then starts
                // with the remaining 0.3 of that dash.
                const DEVORU cut = line->start + (line->end - line->start) * ((piece - walked) / h);
                // A dash left with almost nothing of this line is done.
                if (on && abs(cut - line->start) >= 1e-6) {
                    // A copy, so the dash keeps the line's beam, normal and flags while the
                    // original goes on as the rest.
                    auto* head = new BURN_LINE(*line);
                    head->end = cut;
                    target.lines.add(head);
                }
                line->start = cut;
                walked = 0;
                on = !on;
                continue;
            }
            // The rest is shorter than the current piece, so the line object itself is passed on
            // or freed.
            walked += h;
            if (on)
                target.lines.add(line);
            else
                delete line;
            line = nullptr;
        }
    }
    source.lines.clear();
}

void ApplyLineStyle(LINE_SET& target, LINE_SET& source, int style)
{
    // Styles 5 to 7 get a single pattern here: doubling happens in AddPlaneLines, which passes on
    // 0 to 3. Lengths are dash, then gap, in millimetres.
    switch (style) {
    case 1:
    case 5:
        DashLines(target, source, 0.05, 0.3);
        break;
    case 2:
    case 6:
        DashLines(target, source, 0.2, 0.2);
        break;
    case 3:
    case 7:
        DashLines(target, source, 0.5, 0.5);
        break;
    default:
        MoveLines(target, source);
    }
}

int CompareAngleDescending(const void* slotA, const void* slotB)
{
    // The sort passes the addresses of the slots, and a slot holds a pointer, hence the double
    // indirection.
    const double a = (*static_cast<ANGLE_ENTRY* const*>(slotA))->angle;
    const double b = (*static_cast<ANGLE_ENTRY* const*>(slotB))->angle;
    return a > b ? -1 : a < b ? 1 : 0;
}

void AddLinesAroundAxis(LINE_SET& target, LINE_SET& source, const DEVORU& axis, const DEVORU& centre, int style,
                        int chain)
{
    const int n = source.lines.getCount();
    DEVORU u, v;
    if (n <= 2 || !PlaneFrame(axis, u, v)) {
        ApplyLineStyle(target, source, style);
        return;
    }
    // Sized once, because order keeps pointers into this vector and a reallocation would leave
    // them dangling.
    std::vector<ANGLE_ENTRY> entries(n);
    PtrArray order;
    for (int i = 0; i < n; ++i) {
        auto* line = static_cast<BURN_LINE*>(source.lines.get(i));
        DEVORU e = (line->start + line->end) * 0.5 - centre;
        e = e - axis * (e | axis);
        // The angle runs from v toward u, so descending order goes counterclockwise about the
        // axis. About (0, 0, 1), midpoints at +x, +y, -x and -y get pi, pi/2, 0 and -pi/2 and come
        // out in that order.
        entries[i] = {line, std::atan2(u | e, v | e)};
        order.add(&entries[i]);
    }
    order.sort(CompareAngleDescending);
    PtrArray sorted;
    for (int i = 0; i < n; ++i)
        sorted.add(static_cast<ANGLE_ENTRY*>(order.get(i))->object);
    source.lines.clear();
    LINE_SET ordered;
    ChainSegments(ordered.lines, sorted, chain);
    ApplyLineStyle(target, ordered, style);
}

void ClassifySides(int* values, const POLYHEDRON& polyhedron, const void* parameter, SIDE_CLASS_TEST test)
{
    for (int i = 0; i < polyhedron.sideCount; ++i)
        values[i] = test(i, polyhedron, parameter);
    // The result does not depend on the order of the bones: zeros stay zero, and a doubled value
    // no longer matches 1 or -1, so a second neighbour of class 0 leaves it at 2.
    for (int i = 0; i < polyhedron.boneCount; ++i) {
        const int a = polyhedron.bones[i].firstSide;
        const int b = polyhedron.bones[i].secondSide;
        if (a >= polyhedron.sideCount || b >= polyhedron.sideCount)
            continue;
        if (values[a] == 0 && (values[b] == 1 || values[b] == -1))
            values[b] *= 2;
        else if (values[b] == 0 && (values[a] == 1 || values[a] == -1))
            values[a] *= 2;
    }
}

int SideOrientationClass(int side, const POLYHEDRON& polyhedron, const void* parameter)
{
    // The threshold is a cosine against side 0, the reference. With c = 0.1, a side at 87 degrees
    // to it (0.052) has class 0.
    const double c = *static_cast<const double*>(parameter);
    const double x = polyhedron.sides[side].plane.normal | polyhedron.sides[0].plane.normal;
    if (std::fabs(x) < c)
        return 0;
    return x >= 0 ? 1 : -1;
}

int SideNotAmongPlanes(int side, const POLYHEDRON& polyhedron, const void* parameter)
{
    const auto* list = static_cast<const PLANE_LIST*>(parameter);
    const PLANE& own = polyhedron.sides[side].plane;
    for (int i = 0; i < list->count; ++i) {
        const PLANE& plane = list->planes[i];
        // Offset and normal must both agree, so the same plane facing the other way does not
        // match. An empty list gives every side class 1.
        if (std::fabs(plane.d - own.d) <= 1e-8 && abs(plane.normal - own.normal) <= 1e-8)
            return 0;
    }
    return 1;
}
