/*
 * Grades a facet region by region by following view rays backwards through the stone. Pattern
 * refracts the view direction into the stone, lets Trace cut the facet's polygon into beam pieces,
 * and, when there are lights, has Walk follow one ray from the middle of each piece. Trace and
 * Walk take the inside test of a side as a parameter, so the edge-plane and polygon variants share
 * one tracing code. Planes from BuildSideEdgePlanes must stay alive while tracing and then go to
 * FreeSideEdgePlanes; the arrays inside the pattern records go to ReleasePatternPieceArrays.
 */
#include "GeometryModels/FacetLightPatterns.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/base/EdgeLists.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "mainlib/StationSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// An edge plane's normal is the cross product of a vector of length at most 1 and the unit side
// normal, so its x cannot reach 2.0 and no real edge plane is taken for the end mark.
constexpr double kSentinel = 2.0;

// Entries of the closed loop: SideLoopLength, but 2 for a loop whose first
// two indices are equal.
int LoopEntries(const uint16_t* loop)
{
    // With 0 entries the edge loops, which run while i + 1 < k, do nothing.
    if (!loop) {
        return 0;
    }
    if (loop[0] == loop[1]) {
        return 2;
    }
    return SideLoopLength(loop);
}

// The operator & is the cross product and | the dot product. An edge along (1, 0, 0) on a side
// with normal (0, 0, 1) gets the normal (0, -1, 0): the inside lies to the left of the edge, at
// +y, so plane values are negative inside and positive outside.
PLANE EdgePlane(const DEVORU& a, const DEVORU& b, const DEVORU& sideNormal)
{
    DEVORU e = b - a;
    const double len = abs(e);
    // Equal end points leave e at zero; the plane then has a zero normal and the value 0
    // everywhere, instead of the result of a division by zero.
    if (len > 0) {
        e = e / len;
    }
    PLANE plane;
    plane.normal = e & sideNormal;
    plane.d = -(plane.normal | b);
    return plane;
}

// For a unit normal this is the signed distance of p, positive on the side the normal points to.
double PlaneValue(const PLANE& plane, const DEVORU& p)
{
    return (plane.normal | p) + plane.d;
}

// The beam polygon of a side's loop.
void LoopPolygon(const POLYHEDRON& polyhedron, int side, EDGE3_LIST& out)
{
    const uint16_t* loop = polyhedron.sides[side].loop;
    const int k = LoopEntries(loop);
    for (int i = 0; i + 1 < k; ++i) {
        out.addLast(new EDGE3(polyhedron.vertices[loop[i]], polyhedron.vertices[loop[i + 1]]));
    }
}

// The two cross-section axes of a direction.
void CrossAxes(const DEVORU& d, DEVORU& u, DEVORU& v)
{
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    DEVORU a(0, 0, 1);
    // Takes the coordinate axis along which d is smallest, so its cross product with a nonzero d
    // cannot vanish. For d = (0, 0, 1) that is the y axis, giving u = (-1, 0, 0) and v = (0, -1,
    // 0). The axes are not scaled to unit length in general, which does no harm as long as both
    // rectangles compared use the same pair.
    if (ax < ay && ax < az) {
        a = DEVORU(1, 0, 0);
    } else if (ax >= ay && ay < az) {
        a = DEVORU(0, 1, 0);
    }
    u = d & a;
    v = d & u;
}

// Bounds of a point set across the beam direction. The limits start inverted, so a rectangle
// without points overlaps nothing.
struct Rect {
    double minV = HUGE_VAL, maxV = -HUGE_VAL, minU = HUGE_VAL, maxU = -HUGE_VAL;
    void add(const DEVORU& p, const DEVORU& u, const DEVORU& v)
    {
        const double pv = v | p, pu = u | p;
        minV = std::min(minV, pv);
        maxV = std::max(maxV, pv);
        minU = std::min(minU, pu);
        maxU = std::max(maxU, pu);
    }
    bool overlaps(const Rect& o) const
    {
        // The comparisons are strict: rectangles that share just a border do not overlap, so a
        // side the beam merely touches is skipped.
        return minV < o.maxV && maxV > o.minV && minU < o.maxU && maxU > o.minU;
    }
};

// Which side test a trace uses.
class SIDE_TEST {
public:
    // Pieces of moved (on side j's plane) inside side j, appended to out.
    virtual void pieces(int side, BEAM_POLYGON* moved, LIST& out) const = 0;
    // Continues the trace from a side. Both overrides call Trace again with *this, so the same
    // test holds on all levels.
    virtual void recurse(const EDGE3_LIST& beam, int side, const DEVORU& direction, int depth, int levels,
                         LIST& out) const = 0;

protected:
    // Protected and not virtual: tests are passed by reference and cannot be deleted through this
    // base.
    ~SIDE_TEST() = default;
};

// Clips polygon by the edge planes from first up to the sentinel; false
// when nothing is left.
bool ClipByEdgePlanes(EDGE3_LIST& polygon, const PLANE* first)
{
    for (const PLANE* e = first; e->normal.x != kSentinel; ++e) {
        polygon.clipByPlane(*e);
        if (!polygon.fPtr) {
            return false;
        }
    }
    return true;
}

int PointCount(const EDGE3_LIST& polygon)
{
    return static_cast<int>(polygon.listSize);
}

// For each side ahead, the beam is pushed along d onto that side's plane, cut to the side,
// reflected one level deeper or finished, and shifted back along d onto the entry plane. Since
// every level shifts its results back onto its own entry plane, the outermost call delivers pieces
// of the original beam polygon. d may have any nonzero length but must not run parallel to the
// entry plane.
void Trace(const EDGE3_LIST& beam, int entrySide, const POLYHEDRON& polyhedron, DEVORU d, int depth, int levels,
           const SIDE_TEST& test, LIST& out)
{
    if (!beam.fPtr) {
        return;
    }
    DEVORU u, v;
    // Both axes are perpendicular to d, so moving a point along d changes neither coordinate. That
    // is why the beam can be compared with a side before it has been moved there.
    CrossAxes(d, u, v);
    Rect beamRect;
    for (const LIST_ITEM* p = beam.fPtr; p; p = p->nextPtr) {
        beamRect.add(static_cast<const EDGE3*>(p)->start, u, v);
    }
    const PLANE& entry = polyhedron.sides[entrySide].plane;
    // q runs along d and has the component 1 along the entry normal, so a point minus its plane
    // value times q lies on the entry plane. In a recursive call the divisor is the negated g of
    // the side just hit and therefore not 0.
    const DEVORU q = d / (d | entry.normal);
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const PLANE& plane = polyhedron.sides[j].plane;
        const double g = d | plane.normal;
        // A beam can leave through a side only when it runs along the outward normal. A beam
        // heading inward from its entry side has g < 0 there and does not meet that side again.
        // The negated form also skips a g that is not a number.
        if (!(g > 0)) {
            continue;
        }
        const uint16_t* loop = polyhedron.sides[j].loop;
        const int k = LoopEntries(loop);
        Rect sideRect;
        for (int i = 0; i + 1 < k; ++i) {
            sideRect.add(polyhedron.vertices[loop[i]], u, v);
        }
        if (!beamRect.overlaps(sideRect)) {
            continue;
        }
        auto moved = std::make_unique<BEAM_POLYGON>();
        for (const LIST_ITEM* p = beam.fPtr; p; p = p->nextPtr) {
            const EDGE3* e = static_cast<const EDGE3*>(p);
            // Solves for the distance along d to the plane. With normal (0, 0, 1), plane.d = -5, a
            // start at height 1 and d = (0, 0.6, 0.8), the plane value is -4, g is 0.8 and us is
            // 5, which lifts the point to height 1 + 5 * 0.8 = 5.
            const double us = -PlaneValue(plane, e->start) / g, ue = -PlaneValue(plane, e->end) / g;
            moved->addLast(new EDGE3(e->start + us * d, e->end + ue * d));
        }
        LIST found;
        // The test takes over the moved polygon, so it is released here and must be freed or
        // passed on by pieces.
        test.pieces(j, moved.release(), found);
        LIST local;
        while (LIST_ITEM* item = found.removeFirst()) {
            std::unique_ptr<BEAM_POLYGON> piece(static_cast<BEAM_POLYGON*>(item));
            // Fewer than three points enclose no area; such a remnant is freed and not traced
            // further.
            if (PointCount(*piece) < 3) {
                continue;
            }
            if (depth > 0) {
                // Mirrors d at side j. The piece is only lent to the recursion, whose results
                // arrive in local already shifted back onto side j's plane, just like the finished
                // pieces of the other branch.
                test.recurse(*piece, j, d - 2 * g * plane.normal, depth - 1, levels, local);
            } else {
                // Paths are created at the last level and filled in while the recursion unwinds;
                // -1 marks entries that no level writes.
                piece->path.assign(static_cast<size_t>(levels), -1);
                local.addLast(piece.release());
            }
        }
        while (LIST_ITEM* item = local.removeFirst()) {
            BEAM_POLYGON* piece = static_cast<BEAM_POLYGON*>(item);
            for (LIST_ITEM* p = piece->fPtr; p; p = p->nextPtr) {
                EDGE3* e = static_cast<EDGE3*>(p);
                e->start = e->start - PlaneValue(entry, e->start) * q;
                e->end = e->end - PlaneValue(entry, e->end) * q;
            }
            // With depth 1 and levels 2, a piece that meets side 4 and then side 7 gets path[0] =
            // 7 from the inner call and path[1] = 4 from the outer one. When levels is smaller
            // than depth + 1, the sides met first find no entry and are left out.
            if (depth < static_cast<int>(piece->path.size())) {
                piece->path[static_cast<size_t>(depth)] = j;
            }
            out.addLast(piece);
        }
    }
}

class EDGE_PLANE_TEST final : public SIDE_TEST {
public:
    // Keeps the plane array and the polyhedron by pointer and reference; both must outlive the
    // trace.
    EDGE_PLANE_TEST(SIDE_EDGE_PLANES planes, const POLYHEDRON& polyhedron) : planes_(planes), polyhedron_(polyhedron)
    {
    }
    void pieces(int side, BEAM_POLYGON* moved, LIST& out) const override
    {
        std::unique_ptr<BEAM_POLYGON> polygon(moved);
        // Entry 0 is the side's own plane, on which the moved polygon lies, so clipping starts at
        // entry 1.
        if (ClipByEdgePlanes(*polygon, planes_[side] + 1)) {
            out.addLast(polygon.release());
        }
    }
    void recurse(const EDGE3_LIST& beam, int side, const DEVORU& direction, int depth, int levels,
                 LIST& out) const override
    {
        Trace(beam, side, polyhedron_, direction, depth, levels, *this, out);
    }

private:
    SIDE_EDGE_PLANES planes_;
    const POLYHEDRON& polyhedron_;
};

// Cuts against the outline of the side itself, so one beam may fall into several pieces on a side
// that is not convex.
class POLYGON_TEST final : public SIDE_TEST {
public:
    explicit POLYGON_TEST(const POLYHEDRON& polyhedron) : polyhedron_(polyhedron) {}
    void pieces(int side, BEAM_POLYGON* moved, LIST& out) const override
    {
        std::unique_ptr<BEAM_POLYGON> polygon(moved);
        // The results are newly built polygons, so the moved one is freed on return.
        IntersectBeamWithSide(polyhedron_.sides[side], polyhedron_.vertices, *polygon, out);
    }
    void recurse(const EDGE3_LIST& beam, int side, const DEVORU& direction, int depth, int levels,
                 LIST& out) const override
    {
        Trace(beam, side, polyhedron_, direction, depth, levels, *this, out);
    }

private:
    const POLYHEDRON& polyhedron_;
};

// True when every turn of the loop keeps to the left of the side normal.
bool ConvexLoop(const POLY_SIDE& side, const DEVORU* vertices)
{
    const int k = LoopEntries(side.loop);
    // The last entry repeats the first index: a triangle stored as 0, 1, 2, 0 has k = 4 and n = 3
    // corners.
    const int n = k - 1;
    if (n < 3) {
        return false;
    }
    double scale = 0;
    for (int i = 0; i < n; ++i) {
        scale = std::max(scale, abs(vertices[side.loop[i]]));
    }
    // The turn tested below is a product of two edge lengths, so the tolerance grows with the
    // square of the size: vertices up to 10 from the origin give 1e-10. It lets collinear corners
    // and rounding pass as convex.
    const double tolerance = 1e-12 * scale * scale;
    for (int i = 0; i < n; ++i) {
        const DEVORU& a = vertices[side.loop[i]];
        const DEVORU& b = vertices[side.loop[(i + 1) % n]];
        const DEVORU& c = vertices[side.loop[(i + 2) % n]];
        if ((((b - a) & (c - b)) | side.plane.normal) < -tolerance) {
            return false;
        }
    }
    return true;
}

void ProjectedLoop(const POLY_SIDE& side, const DEVORU* vertices, PLANE_PROJECTION project, EDGE2_LIST& out)
{
    const int k = LoopEntries(side.loop);
    for (int i = 0; i + 1 < k; ++i) {
        out.addLast(new EDGE2(project(vertices[side.loop[i]]), project(vertices[side.loop[i + 1]])));
    }
}

// Follows one ray against the course of the light, adding what the lights send into each direction
// in which it leaves the stone. Directions must have unit length, and inside decides whether a
// point on a side's plane belongs to that side.
double Walk(int facet, DEVORU p, DEVORU u, double n, int maxBounces, int lightCount, const DEVORU* lights,
            const POLYHEDRON& polyhedron, bool (*inside)(const POLYHEDRON&, SIDE_EDGE_PLANES, int, const DEVORU&),
            SIDE_EDGE_PLANES planes, int* rounds)
{
    if (rounds) {
        *rounds = 0;
    }
    const PLANE& entry = polyhedron.sides[facet].plane;
    const DEVORU& nf = entry.normal;
    const double un = u | nf;
    if (un != 0) {
        // Slides the start along the ray onto the facet's plane; a ray parallel to the plane keeps
        // its start.
        p = p - (PlaneValue(entry, p) / un) * u;
    }
    auto addLights = [&](const DEVORU& l, double share, double& result) {
        for (int i = 0; i < lightCount; ++i) {
            const double c = l | lights[i];
            // Lights are given by the direction they travel, so a negative product means that the
            // leaving ray looks towards the source. The gain is the cosine between the two times
            // the share of the energy.
            if (c < 0) {
                result += -c * share;
            }
        }
    };
    double result = 0;
    const double r0 = FacetFresnelReflectance(u, nf, n);
    const DEVORU l0 = u - 2 * un * nf;
    addLights(l0, r0, result);
    // Refraction into the stone: the part along the surface shrinks by n, and the part along the
    // normal is chosen to restore unit length, pointing inward.
    const DEVORU ut = (u - un * nf) / n;
    u = ut - std::sqrt(std::max(0.0, 1 - (ut | ut))) * nf;
    double energy = 1 - r0;
    int current = facet;
    // Head on with n = 2, a ninth is reflected at every surface. Between two parallel facets the
    // energy starts at 8/9 and falls to 0.099, 0.011 and 0.0012, so the walk stops after three
    // rounds if maxBounces allows that many.
    for (int round = 0; round < maxBounces && energy >= 0.01; ++round) {
        int hit = -1;
        DEVORU h;
        double g = 0;
        for (int i = 0; i < polyhedron.sideCount; ++i) {
            // The ray starts on this side's plane, and rounding could otherwise report it as hit
            // again at once.
            if (i == current) {
                continue;
            }
            const PLANE& plane = polyhedron.sides[i].plane;
            g = u | plane.normal;
            if (!(g > 0)) {
                continue;
            }
            h = p - (PlaneValue(plane, p) / g) * u;
            if (inside(polyhedron, planes, i, h)) {
                hit = i;
                break;
            }
        }
        // A ray that meets no side (it grazes an edge) ends the walk: the
        // last exit was counted already.
        if (hit < 0) {
            break;
        }
        const DEVORU& ni = polyhedron.sides[hit].plane.normal;
        const double r = FacetFresnelReflectance(u, ni, n);
        p = h;
        // The share that leaves must be taken before energy is reduced to the part that stays
        // inside.
        const double share = (1 - r) * energy;
        energy *= r;
        DEVORU l = (u - g * ni) * n;
        const double ll = l | l;
        // Completes the refracted exit direction to unit length. Under total reflection r is 1 and
        // share is 0, so the unfinished l adds nothing.
        if (r < 1 && ll <= 1) {
            l = l + std::sqrt(1 - ll) * ni;
        }
        // g still belongs to the hit side because the search loop stopped there. The reflection
        // comes after l, which needs the direction before it.
        u = u - 2 * g * ni;
        current = hit;
        addLights(l, share, result);
        if (rounds) {
            ++*rounds;
        }
    }
    return result;
}

// A point on an edge has the value 0 and counts as inside.
bool InsideByEdgePlanes(const POLYHEDRON&, SIDE_EDGE_PLANES planes, int side, const DEVORU& p)
{
    for (const PLANE* e = planes[side] + 1; e->normal.x != kSentinel; ++e) {
        if (PlaneValue(*e, p) > 0) {
            return false;
        }
    }
    return true;
}

// Projects the side's outline afresh for each query and compares in two dimensions; points on the
// outline count as inside.
bool InsideByPolygon(const POLYHEDRON& polyhedron, SIDE_EDGE_PLANES, int side, const DEVORU& p)
{
    const POLY_SIDE& s = polyhedron.sides[side];
    const PLANE_PROJECTION project = SelectPlaneProjection(s.plane.normal);
    EDGE2_LIST loop;
    ProjectedLoop(s, polyhedron.vertices, project, loop);
    return loop.signedSquaredDistance(project(p)) <= 0;
}

// A zero vector is returned unchanged rather than divided by its length.
DEVORU Unit(const DEVORU& v)
{
    const double len = abs(v);
    return len > 0 ? v / len : v;
}

// Null planes select the polygon variant. Arguments that fail the first check give 0 records and
// leave *capacity and *pieces untouched.
uint32_t Pattern(int facet, POLYHEDRON* polyhedron, SIDE_EDGE_PLANES planes, const DEVORU& view, int depth,
                 double n, int maxBounces, int lightCount, const DEVORU* lights, uint32_t* capacity,
                 PATTERN_PIECE** pieces)
{
    if (!polyhedron || facet < 0 || facet >= polyhedron->sideCount || !capacity || !pieces) {
        return 0;
    }
    const DEVORU& normal = polyhedron->sides[facet].plane.normal;
    const double c = normal | view;
    // Snell's law on the reversed view ray, keeping the length of view. For normal (0, 0, 1), view
    // (0.6, 0, 0.8) and n = 1.5, t is (0.4, 0, 0), h is about 0.917 and inward is (-0.4, 0,
    // -0.917).
    const DEVORU t = (view - c * normal) / n;
    const double h = std::sqrt(std::max(0.0, (view | view) - (t | t)));
    const DEVORU inward = -(h * normal + t);

    LIST result;
    auto facetPolygon = std::make_unique<BEAM_POLYGON>();
    LoopPolygon(*polyhedron, facet, *facetPolygon);
    if (depth < 0) {
        result.addLast(facetPolygon.release());
    } else if (planes) {
        Trace(*facetPolygon, facet, *polyhedron, inward, depth, depth + 1, EDGE_PLANE_TEST(planes, *polyhedron),
              result);
    } else {
        Trace(*facetPolygon, facet, *polyhedron, inward, depth, depth + 1, POLYGON_TEST(*polyhedron), result);
    }

    const uint32_t count = result.listSize;
    // The old records are not read, and their points and path arrays are not freed here or below.
    // A caller who reuses the array must release them first.
    if (count > *capacity) {
        delete[] *pieces;
        *pieces = new PATTERN_PIECE[count];
        *capacity = count;
    }
    // Trace accepts a direction of any length, but the reflectance formula in the light walk needs
    // a unit vector.
    const DEVORU ray = Unit(-view);
    uint32_t k = 0;
    while (LIST_ITEM* item = result.removeFirst()) {
        std::unique_ptr<BEAM_POLYGON> piece(static_cast<BEAM_POLYGON*>(item));
        PATTERN_PIECE& record = (*pieces)[k++];
        record.pointCount = piece->listSize;
        record.points = new DEVORU[piece->listSize];
        DEVORU mean(0, 0, 0);
        uint32_t i = 0;
        for (const LIST_ITEM* p = piece->fPtr; p; p = p->nextPtr) {
            record.points[i] = static_cast<const EDGE3*>(p)->start;
            mean = mean + record.points[i++];
        }
        if (i) {
            // The mean of the corners, not the centre of area; it lies inside the piece when the
            // piece is convex.
            mean = mean / i;
        }
        double grey = 0;
        if (lightCount >= 1) {
            const double r = planes ? TraceLightReturn(facet, mean, ray, n, maxBounces, lightCount, lights, planes,
                                                       polyhedron)
                                    : TraceLightReturnByPolygons(facet, mean, ray, n, maxBounces, lightCount, lights,
                                                                 polyhedron);
            // Several lights can add up to more than 1, so the sum is cut off at full brightness.
            grey = std::min(1.0, r);
        }
        record.red = record.green = record.blue = grey;
        record.path = nullptr;
        if (!piece->path.empty()) {
            record.path = new int[piece->path.size()];
            std::copy(piece->path.begin(), piece->path.end(), record.path);
        }
    }
    return count;
}

}  // namespace

// A null polyhedron gives an array that holds just the closing null. The planes are computed once
// from the vertices, so they must be rebuilt when the polyhedron changes.
SIDE_EDGE_PLANES BuildSideEdgePlanes(const POLYHEDRON* polyhedron)
{
    const int sides = polyhedron ? polyhedron->sideCount : 0;
    SIDE_EDGE_PLANES planes = new PLANE*[static_cast<size_t>(sides) + 1];
    for (int j = 0; j < sides; ++j) {
        const POLY_SIDE& side = polyhedron->sides[j];
        const int k = LoopEntries(side.loop);
        // A triangle has k = 4 and gets five entries: its own plane, three edge planes at 1 to 3,
        // and the end mark at 4.
        PLANE* entries = new PLANE[static_cast<size_t>(k) + 1]();
        entries[0] = side.plane;
        for (int i = 0; i + 1 < k; ++i) {
            entries[i + 1] = EdgePlane(polyhedron->vertices[side.loop[i]], polyhedron->vertices[side.loop[i + 1]],
                                       side.plane.normal);
        }
        entries[std::max(k, 1)].normal.x = kSentinel;
        planes[j] = entries;
    }
    // FreeSideEdgePlanes finds the end of the array by this null.
    planes[sides] = nullptr;
    return planes;
}

void FreeSideEdgePlanes(SIDE_EDGE_PLANES planes)
{
    if (!planes) {
        return;
    }
    for (PLANE** p = planes; *p; ++p) {
        delete[] *p;
    }
    delete[] planes;
}

// Pointers are set to null after freeing, so a second call on the same records does nothing.
void ReleasePatternPieceArrays(PATTERN_PIECE* pieces, uint32_t count)
{
    for (uint32_t i = 0; pieces && i < count; ++i) {
        delete[] pieces[i].points;
        delete[] pieces[i].path;
        pieces[i].points = nullptr;
        pieces[i].path = nullptr;
    }
}

uint32_t TraceFacetPattern(int facet, POLYHEDRON* polyhedron, SIDE_EDGE_PLANES planes, const DEVORU& view, int depth,
                           double refractiveIndex, int maxBounces, int lightCount, const DEVORU* lights,
                           uint32_t* capacity, PATTERN_PIECE** pieces)
{
    // Passing null on would make Pattern switch to the polygon variant, so it is refused here.
    if (!planes) {
        return 0;
    }
    return Pattern(facet, polyhedron, planes, view, depth, refractiveIndex, maxBounces, lightCount, lights, capacity,
                   pieces);
}

uint32_t TraceFacetPatternByPolygons(int facet, POLYHEDRON* polyhedron, const DEVORU& view, int depth,
                                     double refractiveIndex, int maxBounces, int lightCount, const DEVORU* lights,
                                     uint32_t* capacity, PATTERN_PIECE** pieces)
{
    return Pattern(facet, polyhedron, nullptr, view, depth, refractiveIndex, maxBounces, lightCount, lights, capacity,
                   pieces);
}

// Appends to out without clearing it. Here levels is independent of depth; depth + 1 gives every
// side met a path entry.
void TraceBeam(const EDGE3_LIST& beam, int entrySide, SIDE_EDGE_PLANES planes, const POLYHEDRON* polyhedron,
               const DEVORU& direction, int depth, int levels, LIST& out)
{
    if (!polyhedron || !planes || entrySide < 0 || entrySide >= polyhedron->sideCount) {
        return;
    }
    Trace(beam, entrySide, *polyhedron, direction, depth, levels, EDGE_PLANE_TEST(planes, *polyhedron), out);
}

void TraceBeamByPolygons(const EDGE3_LIST& beam, int entrySide, const POLYHEDRON* polyhedron, const DEVORU& direction,
                         int depth, int levels, LIST& out)
{
    if (!polyhedron || entrySide < 0 || entrySide >= polyhedron->sideCount) {
        return;
    }
    Trace(beam, entrySide, *polyhedron, direction, depth, levels, POLYGON_TEST(*polyhedron), out);
}

// The beam itself stays unchanged, and the caller owns the polygons appended to out.
void IntersectBeamWithSide(const POLY_SIDE& side, const DEVORU* vertices, const EDGE3_LIST& beam, LIST& out)
{
    if (!beam.fPtr) {
        return;
    }
    const int k = LoopEntries(side.loop);
    if (ConvexLoop(side, vertices)) {
        // A convex side: its edge half-planes, one after the other.
        auto polygon = std::make_unique<BEAM_POLYGON>();
        for (const LIST_ITEM* p = beam.fPtr; p; p = p->nextPtr) {
            const EDGE3* e = static_cast<const EDGE3*>(p);
            // Clipping alters the list it works on, so it is done on a copy of the beam.
            polygon->addLast(new EDGE3(e->start, e->end));
        }
        for (int i = 0; i + 1 < k; ++i) {
            polygon->clipByPlane(EdgePlane(vertices[side.loop[i]], vertices[side.loop[i + 1]], side.plane.normal));
            if (!polygon->fPtr) {
                return;
            }
        }
        out.addLast(polygon.release());
        return;
    }
    // Otherwise the overlap of the two polygons in the side's plane, as
    // counter-clockwise loops.
    const PLANE_PROJECTION project = SelectPlaneProjection(side.plane.normal);
    EDGE2_LIST sideLoop, beamLoop;
    ProjectedLoop(side, vertices, project, sideLoop);
    for (const LIST_ITEM* p = beam.fPtr; p; p = p->nextPtr) {
        const EDGE3* e = static_cast<const EDGE3*>(p);
        beamLoop.addLast(new EDGE2(project(e->start), project(e->end)));
    }
    // The beam keeps the turning sense of the facet it came from, which can appear reversed on the
    // side it meets. Only the beam is turned round; the side's loop is used as projected.
    if (EdgeListArea2(beamLoop) < 0) {
        beamLoop.reverse();
    }
    EDGE2_LIST soup;
    IntersectionBoundary2(beamLoop, sideLoop, soup);
    // The boundary arrives as loose edges; each closed loop chained from them becomes a polygon of
    // its own. What lands in spare is dropped.
    LIST spare, loops;
    ChainEdgesToLoops(soup, spare, loops);
    while (LIST_ITEM* item = loops.removeFirst()) {
        std::unique_ptr<EDGE2_LIST> loop(static_cast<EDGE2_LIST*>(item));
        auto polygon = std::make_unique<BEAM_POLYGON>();
        for (const LIST_ITEM* p = loop->fPtr; p; p = p->nextPtr) {
            const EDGE2* e = static_cast<const EDGE2*>(p);
            // The work was done in two dimensions, so the points are lifted back onto the side's
            // plane, where Trace expects them.
            polygon->addLast(new EDGE3(LiftedToPlane(e->start, side.plane), LiftedToPlane(e->end, side.plane)));
        }
        out.addLast(polygon.release());
    }
}

double TraceLightReturn(int facet, DEVORU start, DEVORU direction, double refractiveIndex, int maxBounces,
                        int lightCount, const DEVORU* lights, SIDE_EDGE_PLANES planes, const POLYHEDRON* polyhedron,
                        int* rounds)
{
    // Rejected arguments give 0 and leave *rounds as it was, whereas a walk sets it to 0 before
    // counting.
    if (!polyhedron || !planes || facet < 0 || facet >= polyhedron->sideCount) {
        return 0;
    }
    return Walk(facet, start, direction, refractiveIndex, maxBounces, lightCount, lights, *polyhedron,
                InsideByEdgePlanes, planes, rounds) *
           LightShininess();
}

double TraceLightReturnByPolygons(int facet, DEVORU start, DEVORU direction, double refractiveIndex, int maxBounces,
                                  int lightCount, const DEVORU* lights, const POLYHEDRON* polyhedron, int* rounds)
{
    if (!polyhedron || facet < 0 || facet >= polyhedron->sideCount) {
        return 0;
    }
    return Walk(facet, start, direction, refractiveIndex, maxBounces, lightCount, lights, *polyhedron,
                InsideByPolygon, nullptr, rounds);
}

// Averages the reflectances of the two polarisations. Head on with an index of 2, both amplitudes
// are 1/3 in size, so the result is 1/9 from either side of the surface.
double FacetFresnelReflectance(const DEVORU& direction, const DEVORU& normal, double refractiveIndex)
{
    double c = direction | normal;
    double r = refractiveIndex;
    // A direction along the outward normal is leaving the stone, so the index ratio is inverted;
    // otherwise the ray enters and the cosine is made positive.
    if (c > 0) {
        r = 1 / refractiveIndex;
    } else {
        c = -c;
    }
    const DEVORU tangential = direction - (direction | normal) * normal;
    const double s = (tangential | tangential) / (r * r);
    // s is the squared sine of the refracted angle. Leaving a stone of index 2 at 30 degrees gives
    // 0.25 * 4 = 1, the limit from which everything is reflected; returning here also keeps the
    // root below real.
    if (s >= 1) {
        return 1;
    }
    const double w = std::sqrt(1 - s);
    const double rp = (r * c - w) / (r * c + w);
    const double rs = (c - r * w) / (c + r * w);
    return (rs * rs + rp * rp) / 2;
}
