/*
 * Cuts segments and polygons by circles, ellipses, lines and polygons; a polygon cut by a line
 * keeps the side where the line value is negative. Ellipse work is mapped to the unit circle and
 * back. Polygon cutting rests on AppendPolygonPartsByLine2D, which finds where the border leaves
 * and re-enters the kept side and links the pieces, so a concave polygon may fall into several
 * parts. The split, the single-line clip and the convex clip all run through it. Crossings are
 * paired by their order along the line, which keyAlong supplies.
 */
#include "Geometry/numeric/plane/PlaneClipping.h"

#include "Geometry/base/SmallArray.h"
#include "Geometry/numeric/fits/LineFits2D.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <cmath>
#include <utility>

namespace {

bool same(const DEVORU2& a, const DEVORU2& b) { return a.x == b.x && a.y == b.y; }

// Position of p along the direction (-ny, nx), a distance when the normal has unit length. It
// serves to order points of the same line.
double keyAlong(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.y - line.normal.y * p.x; }

int prevIndex(int i, int n) { return i == 0 ? n - 1 : i - 1; }
int nextIndex(int i, int n) { return i + 1 == n ? 0 : i + 1; }

const CIRCLE2 UNIT_CIRCLE{1, DEVORU2(0, 0), 1};

// Takes the unit circle to the ellipse centred on the origin; (1, 0) goes to (c a, -s a), so
// axis.y enters with its sign turned. IntersectLineEllipse2D writes the same map out for the line,
// and the two must agree.
MATRIX2 ellipseMap(const ELLIPSE2& e)
{
    const double c = e.axis.x, s = e.axis.y;
    return MATRIX2{c * e.a, s * e.b, -s * e.a, c * e.b};
}

// A new polygon at the end of the list. The element may be one left over
// from an earlier use of the list, so it is emptied first.
DEVORU2_BUFFER& newPolygon(POLYGON2_LIST& list)
{
    DEVORU2_BUFFER& polygon = *list.addNew();
    polygon.setCount(0);
    return polygon;
}

void addPoint(DEVORU2_BUFFER& polygon, const DEVORU2& p) { *polygon.addNew() = p; }

void addIfNew(DEVORU2_BUFFER& polygon, const DEVORU2& p)
{
    if (polygon.count == 0 || !same(polygon.data[polygon.count - 1], p))
        addPoint(polygon, p);
}

// The vertices from index from up to the one before index to, walking
// forward round the ring, each when it differs from the last point added.
void walkVertices(DEVORU2_BUFFER& polygon, const DEVORU2* points, int n, int from, int to)
{
    // In a ring of 5, from 3 to 1 adds vertices 3, 4 and 0; equal indices add none.
    for (int k = from; k != to; k = nextIndex(k, n))
        addIfNew(polygon, points[k]);
}

// The exit point closes a part unless it repeats its last or first point.
void addExit(DEVORU2_BUFFER& polygon, const DEVORU2& p)
{
    if (polygon.count == 0 || (!same(polygon.data[polygon.count - 1], p) && !same(polygon.data[0], p)))
        addPoint(polygon, p);
}

// Judges the last polygon of the list, so one must have been added just before.
void dropIfDegenerate(POLYGON2_LIST& list)
{
    if (list.data[list.count - 1].count < 3)
        list.setCount(list.count - 1);
}

bool crossingBefore(const LINE_CROSSING& a, const LINE_CROSSING& b) { return a.key < b.key; }
bool keyBelow(const KEY_INDEX& a, const KEY_INDEX& b) { return a.key < b.key; }

}  // namespace

DEVORU2 MATRIX2::apply(const DEVORU2& v) const { return DEVORU2(m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y); }

MATRIX2_RESULT MATRIX2::inverse() const
{
    const double det = m00 * m11 - m01 * m10;
    // The test is for exact zero: a nearly flat matrix still gets an inverse, with large entries.
    if (det == 0)
        return MATRIX2_RESULT{MATRIX2{0, 0, 0, 0}, 0};
    return MATRIX2_RESULT{MATRIX2{m11 / det, -m01 / det, -m10 / det, m00 / det}, 1};
}

// For a unit r, these rows turn r itself into (1, 0).
void RotationRows2D(const DEVORU2& r, DEVORU2& row0, DEVORU2& row1)
{
    row0 = DEVORU2(r.x, r.y);
    row1 = DEVORU2(-r.y, r.x);
}

// Solves f t^2 - 2 h t + g <= 0 for the position t along the segment. From (-2, 0) to (2, 0)
// against the unit circle f = 16, h = 8, g = 3 and the root is 4, so t runs from 0.25 to 0.75 and
// the ends become (-1, 0) and (1, 0).
SEGMENT2_CLIP ClipSegmentByCircle2D(const SEGMENT2& segment, const CIRCLE2& circle)
{
    SEGMENT2_CLIP result{segment, false};
    const DEVORU2& a = segment.start;
    const double dx = segment.end.x - a.x, dy = segment.end.y - a.y;
    const double cx = circle.centre.x - a.x, cy = circle.centre.y - a.y;
    const double f = dx * dx + dy * dy;
    const double h = dx * cx + dy * cy;
    const double g = cx * cx + cy * cy - circle.radius * circle.radius;
    // A segment of no length would divide by f; it hits when its point lies in or on the circle.
    if (f == 0) {
        result.hit = g <= 0;
        return result;
    }
    const double disc = h * h - f * g;
    // Negated so that NaN also counts as a miss. A touching line has disc 0 and goes on, with t1
    // equal to t2.
    if (!(disc >= 0))
        return result;
    const double root = std::sqrt(disc);
    const double t1 = (h - root) / f, t2 = (h + root) / f;
    if (t1 > 1 || t2 < 0)
        return result;
    // An end already inside the circle keeps its exact coordinates.
    if (t1 > 0)
        result.segment.start = DEVORU2(a.x + t1 * dx, a.y + t1 * dy);
    if (t2 < 1)
        result.segment.end = DEVORU2(a.x + t2 * dx, a.y + t2 * dy);
    result.hit = true;
    return result;
}

SEGMENT2_RESULT IntersectLineEllipse2D(const LINE2& line, const ELLIPSE2& e)
{
    const double c = e.axis.x, s = e.axis.y;
    const double nx = line.normal.x, ny = line.normal.y;
    // The line in the frame where the ellipse is the unit circle.
    const LINE2 local(DEVORU2(e.a * (c * nx - s * ny), e.b * (s * nx + c * ny)),
                      nx * e.centre.x + ny * e.centre.y + line.c);
    SEGMENT2_RESULT r = IntersectLineCircle2D(local, UNIT_CIRCLE);
    if (r.valid) {
        const MATRIX2 m = ellipseMap(e);
        r.start = m.apply(r.start) + e.centre;
        r.end = m.apply(r.end) + e.centre;
    }
    return r;
}

SEGMENT2_CLIP ClipSegmentByEllipse2D(const SEGMENT2& segment, const ELLIPSE2& e)
{
    const MATRIX2 m = ellipseMap(e);
    const MATRIX2_RESULT inverse = m.inverse();
    // A flat ellipse has no inside to clip by.
    if (!inverse.valid)
        return SEGMENT2_CLIP{segment, false};
    // Applying the inverse and adding shift equals applying it to p - centre. An affine map keeps
    // fractions along the segment, so the cut found here is also the cut at the ellipse.
    const DEVORU2 shift = inverse.matrix.apply(DEVORU2(-e.centre.x, -e.centre.y));
    const SEGMENT2 local{inverse.matrix.apply(segment.start) + shift, inverse.matrix.apply(segment.end) + shift};
    SEGMENT2_CLIP result = ClipSegmentByCircle2D(local, UNIT_CIRCLE);
    if (!result.hit)
        return SEGMENT2_CLIP{segment, false};
    // Both ends make the trip there and back, so even an uncut end can differ from the input by
    // rounding.
    result.segment.start = m.apply(result.segment.start) + e.centre;
    result.segment.end = m.apply(result.segment.end) + e.centre;
    return result;
}

SEGMENT2_ARRAY& PolygonChords2D(const LINE2& line, const DEVORU2* p, int n, SEGMENT2_ARRAY& out)
{
    const double nx = line.normal.x, ny = line.normal.y;
    if (n < 2 || (nx == 0 && ny == 0)) {
        out.resize(0);
        return out;
    }
    DOUBLE_ARRAY d(n);
    for (int i = 0; i < n; ++i)
        d.data[i] = line.c + ny * p[i].y + nx * p[i].x;
    // A: where the border passes from the negative side onto or beyond
    // the line; B: where it comes back from the non-negative side.
    const int room = n / 2;
    LINE_CROSSING_ARRAY crossings(2 * room);
    LINE_CROSSING* a = crossings.data;
    LINE_CROSSING* b = crossings.data + room;
    int na = 0, nb = 0;
    auto record = [&](LINE_CROSSING* list, int& count, const DEVORU2& x) {
        if (count < room)
            list[count++] = LINE_CROSSING{keyAlong(line, x), x};
    };
    for (int i = 0; i < n; ++i) {
        const int prev = prevIndex(i, n);
        const double dp = d.data[prev], di = d.data[i];
        if (dp * di > 0)
            continue;
        if (dp * di < 0) {
            // With dp = -1 and di = 3, t is 0.25, a quarter of the way from prev to i.
            const double t = dp / (dp - di);
            const DEVORU2 x(p[prev].x + t * (p[i].x - p[prev].x), p[prev].y + t * (p[i].y - p[prev].y));
            if (dp >= 0)
                record(b, nb, x);
            else
                record(a, na, x);
        } else if (dp != 0 && di == 0) {
            // Zero counts as the non-negative side, so a vertex touching the line between two
            // negative neighbours is no crossing. An edge on the line gives a chord when the
            // polygon lies on the negative side, and none when it lies on the positive side.
            if (dp < 0 && d.data[nextIndex(i, n)] >= 0)
                record(a, na, p[i]);
        } else if (dp == 0 && di < 0) {
            if (d.data[prevIndex(prev, n)] >= 0)
                record(b, nb, p[prev]);
        }
    }
    // A single crossing of each kind needs no sorting. With more, crossings of equal rank along
    // the line bound the same stretch of the inside.
    if (na > 1) {
        SortRecords(a, na, crossingBefore);
        SortRecords(b, nb, crossingBefore);
    }
    // The two lists match for any finite input; a shorter one bounds the
    // chords all the same.
    const int chords = na < nb ? na : nb;
    out.resize(chords);
    for (int i = 0; i < chords; ++i)
        out.data[i] = SEGMENT2{a[i].point, b[i].point};
    return out;
}

// Takes the chords of the segment's whole line and trims them by key. With segment keys 0 to 10, a
// chord from 4 to 12 is kept from 4 to 10 and ends in segment.end itself. The comparisons count on
// ka being below kb.
SEGMENT2_ARRAY& ClipSegmentByPolygon2D(const SEGMENT2& segment, const DEVORU2* points, int n, SEGMENT2_ARRAY& out)
{
    LINE2 line;
    line.setThrough(segment.start, segment.end);
    const double ka = keyAlong(line, segment.start), kb = keyAlong(line, segment.end);
    PolygonChords2D(line, points, n, out);
    // Kept parts are written over the chords, which are read first.
    int kept = 0;
    for (int i = 0; i < out.count; ++i) {
        DEVORU2 p1 = out.data[i].start, p2 = out.data[i].end;
        double k1 = keyAlong(line, p1), k2 = keyAlong(line, p2);
        // A chord runs from its A crossing to its B crossing, which may be against the segment's
        // direction.
        if (k1 > k2) {
            std::swap(p1, p2);
            std::swap(k1, k2);
        }
        // A chord that merely touches an end of the segment is left out.
        if (k2 <= ka || k1 >= kb)
            continue;
        out.data[kept++] = SEGMENT2{k1 > ka ? p1 : segment.start, k2 < kb ? p2 : segment.end};
    }
    out.count = kept;
    return out;
}

// Adds parts behind those already in out. work and values grow to n when they are too small and
// otherwise keep their size, so a caller can pass the same buffers to many cuts.
POLYGON2_LIST& AppendPolygonPartsByLine2D(const DEVORU2* p, int n, const LINE2& line, EDGE_CROSSING_ARRAY& work,
                                          DOUBLE_ARRAY& values, POLYGON2_LIST& out)
{
    const double nx = line.normal.x, ny = line.normal.y;
    if (n <= 0 || (nx == 0 && ny == 0))
        return out;
    // The line scaled so that its dominant normal component is +-1; a
    // crossing point takes the other coordinate by interpolation and the
    // dominant one from the line, so that it lies on the line exactly.
    const bool xDominant = std::fabs(nx) > std::fabs(ny);
    // For 2x + y - 4 this gives e = 1, g = 0.5 and f = -2, and a crossing at y = 1 gets x = -(-2 +
    // 0.5) = 1.5. The divisor is positive, so the sides keep their signs.
    double e, g, f;
    if (xDominant) {
        e = nx > 0 ? 1 : -1;
        g = ny / std::fabs(nx);
        f = line.c / std::fabs(nx);
    } else {
        g = ny > 0 ? 1 : -1;
        e = nx / std::fabs(ny);
        f = line.c / std::fabs(ny);
    }
    if (work.count < n)
        work.resize(n);
    if (values.count < n)
        values.resize(n);
    double* v = values.data;
    for (int i = 0; i < n; ++i)
        v[i] = f + g * p[i].y + e * p[i].x;

    const int room = n / 2;
    EDGE_CROSSING* exits = work.data;
    EDGE_CROSSING* entries = work.data + room;
    int exitCount = 0, entryCount = 0;
    // index is the vertex after the crossing: for an entry the first vertex of the walk, for an
    // exit the vertex where the walk stops.
    auto addExitCrossing = [&](int index, const DEVORU2& x) {
        if (exitCount < room)
            exits[exitCount++] = EDGE_CROSSING{index, x};
    };
    auto addEntryCrossing = [&](int index, const DEVORU2& x) {
        if (entryCount < room)
            entries[entryCount++] = EDGE_CROSSING{index, x};
    };
    bool anyInside = false;
    for (int i = 0; i < n; ++i) {
        const int prev = prevIndex(i, n);
        const double vp = v[prev], vi = v[i];
        if (vi < 0)
            anyInside = true;
        if (vp * vi < 0) {
            const double t = vp / (vp - vi);
            DEVORU2 x;
            if (xDominant) {
                x.y = p[prev].y + t * (p[i].y - p[prev].y);
                x.x = -e * (f + g * x.y);
            } else {
                x.x = p[prev].x + t * (p[i].x - p[prev].x);
                x.y = -g * (f + e * x.x);
            }
            if (vp > 0)
                addEntryCrossing(i, x);
            else
                addExitCrossing(i, x);
        } else if (vp != 0 && vi == 0) {
            if (vp < 0 && v[nextIndex(i, n)] >= 0)
                addExitCrossing(i, p[i]);
        } else if (vp == 0 && vi < 0) {
            if (v[prevIndex(prev, n)] >= 0)
                addEntryCrossing(i, p[prev]);
        }
    }

    // Exits and entries alternate round the border of any polygon with
    // finite coordinates; anything else has no parts to give.
    if (exitCount != entryCount)
        return out;
    // Without crossings the border does not change sides. One vertex below zero then keeps the
    // polygon whole, touching vertices included, while a polygon lying on or beyond the line adds
    // nothing.
    if (exitCount == 0) {
        if (anyInside)
            newPolygon(out).append(p, static_cast<uint32_t>(n));
        return out;
    }
    // The square (0, 0), (1, 0), (1, 1), (0, 1) cut to x < 0.5 has its entry (0.5, 1) at index 3
    // and its exit (0.5, 0) at index 1. The walk adds vertices 3 and 0, which makes four points.
    if (exitCount == 1) {
        DEVORU2_BUFFER& part = newPolygon(out);
        addPoint(part, entries[0].point);
        walkVertices(part, p, n, entries[0].index, exits[0].index);
        addExit(part, exits[0].point);
        dropIfDegenerate(out);
        return out;
    }

    // Exit k must follow entry k along the border.
    if (exits[0].index < entries[0].index) {
        const EDGE_CROSSING first = exits[0];
        for (int k = 1; k < exitCount; ++k)
            exits[k - 1] = exits[k];
        exits[exitCount - 1] = first;
    }
    // Along the line, the kept side's border runs from each exit to the
    // entry of the same rank.
    KEY_INDEX_ARRAY sortedExits(exitCount), sortedEntries(entryCount);
    for (int k = 0; k < exitCount; ++k) {
        sortedExits.data[k] = KEY_INDEX{keyAlong(line, exits[k].point), k};
        sortedEntries.data[k] = KEY_INDEX{keyAlong(line, entries[k].point), k};
    }
    InsertionSortRecords(sortedExits.data, exitCount, keyBelow);
    InsertionSortRecords(sortedEntries.data, entryCount, keyBelow);
    SMALL_ARRAY<uint8_t, 64> used;
    used.resize(entryCount);
    for (int k = 0; k < entryCount; ++k)
        used.data[k] = 0;

    for (int j = 0; j < entryCount; ++j) {
        if (used.data[sortedEntries.data[j].index])
            continue;
        DEVORU2_BUFFER& part = newPolygon(out);
        int k = j;
        // Follows one border run from entry to exit, then jumps along the line to the entry of the
        // exit's rank, and closes the part on return to rank j.
        for (;;) {
            const int c = sortedEntries.data[k].index;
            used.data[c] = 1;
            addPoint(part, entries[c].point);
            walkVertices(part, p, n, entries[c].index, exits[c].index);
            addExit(part, exits[c].point);
            int rank = -1;
            // For a border that does not cross itself, exits ranked below j belong to parts
            // already closed, so the search can start at j.
            for (int r = j; r < exitCount; ++r)
                if (sortedExits.data[r].index == c) {
                    rank = r;
                    break;
                }
            // Back at the first entry; an entry used already can only come
            // from a border that crosses itself, and closes the part too.
            if (rank < 0 || rank == j || used.data[sortedEntries.data[rank].index])
                break;
            k = rank;
        }
        dropIfDegenerate(out);
    }
    return out;
}

// points must not lie in out, since its elements are emptied and refilled here.
POLYGON2_LIST& SplitPolygonByLine2D(const DEVORU2* points, int n, const LINE2& line, POLYGON2_LIST& out)
{
    out.setCount(0);
    EDGE_CROSSING_ARRAY work;
    DOUBLE_ARRAY values;
    return AppendPolygonPartsByLine2D(points, n, line, work, values, out);
}

// Keeps the side where a x + b y + c is negative; when the polygon falls apart, just the first
// part survives. With a and b both 0 there are no parts, and polygon ends up empty.
int ClipPolygonByLine(DEVORU2_BUFFER& polygon, double a, double b, double c)
{
    POLYGON2_LIST parts;
    SplitPolygonByLine2D(polygon.data, static_cast<int>(polygon.count), LINE2(DEVORU2(a, b), c), parts);
    polygon.setCount(0);
    if (parts.count > 0)
        polygon.append(parts.data[0]);
    return static_cast<int>(polygon.count);
}

// Cuts the subject by the full line of one clip edge after another, which is why clip has to be
// convex. out holds the parts so far, and scratch collects what the next cut leaves of them.
POLYGON2_LIST& ClipPolygonByConvexWork2D(const DEVORU2* clip, int m, const DEVORU2* subject, int n,
                                         POLYGON2_LIST& scratch, POLYGON2_LIST& out)
{
    out.setCount(0);
    scratch.setCount(0);
    if (m <= 2)
        return out;
    newPolygon(out).append(subject, n > 0 ? static_cast<uint32_t>(n) : 0u);
    EDGE_CROSSING_ARRAY work;
    DOUBLE_ARRAY values;
    bool anyEdge = false;
    for (int i = 0; i < m; ++i) {
        const DEVORU2& from = clip[prevIndex(i, m)];
        const DEVORU2& to = clip[i];
        // Equal neighbours give no direction for a line, so a repeated clip vertex is passed over.
        if (same(from, to))
            continue;
        anyEdge = true;
        LINE2 line;
        line.setThrough(from, to);
        for (uint32_t k = 0; k < out.count; ++k) {
            const DEVORU2_BUFFER& polygon = out.data[k];
            AppendPolygonPartsByLine2D(polygon.data, static_cast<int>(polygon.count), line, work, values, scratch);
        }
        // Exchanging the three fields hands over the buffers without copying points. The old parts
        // then sit in scratch, which is reset to take the next cut.
        std::swap(out.data, scratch.data);
        std::swap(out.count, scratch.count);
        std::swap(out.capacity, scratch.capacity);
        scratch.setCount(0);
    }
    // All clip points coincide, so out still holds the uncut subject; removing it makes the result
    // empty.
    if (!anyEdge)
        out.setCount(out.count - 1);
    return out;
}

POLYGON2_LIST& ClipPolygonByConvex2D(const DEVORU2* clip, int m, const DEVORU2* subject, int n, POLYGON2_LIST& out)
{
    POLYGON2_LIST scratch;
    return ClipPolygonByConvexWork2D(clip, m, subject, n, scratch, out);
}
