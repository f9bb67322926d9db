/*
 * Keeps a contour as a chain of segments that store only their last point index, and turns the
 * chain into a corner polyline. Because a start follows from the previous end, an edit of one
 * segment also alters the extent of its successor; the changed flag records this until
 * refitChanged fits new lines. buildPolyline and buildVertexList share the private walk, which
 * decides on each corner, and differ in how they filter and store the vertices. The contour is
 * passed in on each call and must be the one the end indices refer to.
 */
#include "scan/defects/SegmentChain.h"

#include "Geometry/base/PlaneRecords.h"
#include "Geometry/numeric/fits/RobustLineFits.h"

#include <algorithm>
#include <cmath>

// Subtracts the signed distance along the normal, so the result is right only for a unit normal.
DEVORU2 ProjectOnLine(const LINE2& line, const DEVORU2& p) { return p - LineValue2D(line, p) * line.normal; }

// With ends 4 and 9 the second segment starts at 5. The end iterator of a filled chain gives the
// index after the last covered point.
int SEGMENT_CHAIN::startIndex(iterator seg) const
{
    const auto i = std::vector<CHAIN_SEGMENT>::const_iterator(seg) - segments_.cbegin();
    return i <= 0 ? 0 : segments_[static_cast<size_t>(i - 1)].end + 1;
}

double SEGMENT_CHAIN::startY(iterator seg, const DEVORU2* contour) const
{
    return segments_.empty() ? 0.0 : contour[startIndex(seg)].y;
}

void SEGMENT_CHAIN::pushBack(const LINE2& line, int endIndex, int kind)
{
    segments_.push_back(CHAIN_SEGMENT{line, endIndex, true, kind});
}

// The new segment takes the front part of the one it is put before: ends 4 and 9 with a new end 6
// give 5..6 and 7..9.
SEGMENT_CHAIN::iterator SEGMENT_CHAIN::insertSegment(const LINE2& line, int endIndex, int kind)
{
    auto at = std::find_if(segments_.begin(), segments_.end(), [&](const CHAIN_SEGMENT& s) { return s.end > endIndex; });
    if (at == segments_.end())
        return at;
    // Marked before the insertion, which invalidates the iterator.
    at->changed = true;
    return segments_.insert(at, CHAIN_SEGMENT{line, endIndex, true, kind});
}

// The following segment now starts where the erased one did, so its line no longer matches its
// points. Erasing the last segment leaves its points uncovered.
SEGMENT_CHAIN::iterator SEGMENT_CHAIN::erase(iterator seg)
{
    auto next = segments_.erase(seg);
    if (next != segments_.end())
        next->changed = true;
    return next;
}

// Leaves the changed flags as they are, also that of the segment after the range, which gains the
// range's points.
SEGMENT_CHAIN::iterator SEGMENT_CHAIN::eraseRange(iterator first, iterator last) { return segments_.erase(first, last); }

SEGMENT_CHAIN::iterator SEGMENT_CHAIN::setEnd(iterator seg, int endIndex)
{
    if (seg->end == endIndex)
        return seg;
    seg->end = endIndex;
    seg->changed = true;
    auto next = seg + 1;
    // The next segment's start is this end + 1, so its extent has moved as well.
    if (next != segments_.end())
        next->changed = true;
    return next;
}

void SEGMENT_CHAIN::setEndAt(int i, int endIndex)
{
    // An index outside the chain is ignored.
    if (at(i))
        setEnd(segments_.begin() + i, endIndex);
}

void SEGMENT_CHAIN::shiftEnd(int i, int delta)
{
    if (const CHAIN_SEGMENT* s = at(i))
        setEnd(segments_.begin() + i, s->end + delta);
}

void SEGMENT_CHAIN::setKind(iterator seg, int kind)
{
    seg->changed = kind != seg->kind;
    seg->kind = kind;
}

// Clearing the flag makes refitChanged keep this line until a later edit marks the segment again.
void SEGMENT_CHAIN::setLine(iterator seg, const LINE2& line)
{
    seg->line = line;
    seg->changed = false;
}

double SEGMENT_CHAIN::farthestPoint(iterator seg, const DEVORU2* contour, int& index) const
{
    const int s = startIndex(seg), e = seg->end;
    if (e - s + 1 < 2)
        return 0.0;
    // Starting below zero lets the first point set index even when every point lies exactly on the
    // line.
    double best = -1;
    for (int k = s; k <= e; ++k) {
        const double d = std::fabs(LineValue2D(seg->line, contour[k]));
        if (d > best)
            best = d, index = k;
    }
    return best * best;
}

double SEGMENT_CHAIN::chordLengthSq(iterator seg, const DEVORU2* contour) const
{
    if (segments_.empty())
        return 0.0;
    // Reaches back to the previous segment's last point, so the gap between the two is counted:
    // segment 5..9 is measured from point 4 to point 9.
    const int s = std::max(startIndex(seg) - 1, 0);
    const DEVORU2 d = contour[seg->end] - contour[s];
    return d | d;
}

void SEGMENT_CHAIN::refitOne(iterator seg, const DEVORU2* contour, const DEVORU2& centroid, bool robust)
{
    if (!seg->changed)
        return;
    const int s = startIndex(seg), n = seg->end - s + 1;
    LINE2 line = seg->line;
    const bool fitted = n >= 2 && (robust ? FitNormalLineTukey(n, contour + s, line) : FitNormalLine(n, contour + s, line));
    // Negating normal and offset keeps the same line and swaps its sides, which puts the centroid
    // on the positive one.
    if (fitted && LineValue2D(line, centroid) < 0)
        line = LINE2(-line.normal, -line.c);
    // Comes after the fit in order to replace its result. Ten points have end - s = 9 and still
    // qualify, and a single point is enough although it cannot be fitted.
    if (seg->kind == 2 && seg->end - s < 10 && n >= 1) {
        line = LINE2(DEVORU2(-1, 0), 0);
        ShiftNormalLineToSupport(n, contour + s, line);
    }
    setLine(seg, line);
}

void SEGMENT_CHAIN::refitChanged(const DEVORU2* contour, const DEVORU2& centroid, bool robust)
{
    for (auto seg = segments_.begin(); seg != segments_.end(); ++seg)
        refitOne(seg, contour, centroid, robust);
}

void SEGMENT_CHAIN::findCorner(iterator a, iterator b, const DEVORU2* contour, DEVORU2& pointA, int& indexA,
                               DEVORU2& pointB, int& indexB, bool exhaustive) const
{
    const int sL = startIndex(a), eL = a->end, sQ = eL + 1, eQ = b->end;
    indexA = eL, indexB = std::min(eL + 1, eQ);  // an empty b has no point after a's end
    if (exhaustive && eL - sL + 1 >= 2 && eQ - sQ + 1 >= 2) {
        // dL at k holds the largest distance from a's line among a's points up to k, so each pair
        // below reads it without another scan.
        std::vector<double> dL(static_cast<size_t>(eL - sL + 1)), dQ(static_cast<size_t>(eQ - sQ + 1));
        double run = 0;
        for (int k = sL; k <= eL; ++k)
            dL[static_cast<size_t>(k - sL)] = run = std::max(run, std::fabs(LineValue2D(a->line, contour[k])));
        for (int k = eQ; k >= sQ; --k)
            dQ[static_cast<size_t>(k - sQ)] = run = std::max(run, std::fabs(LineValue2D(b->line, contour[k])));
        double best = 1e100;
        // The search covers the later half of a and the earlier half of b: for 0..9 and 10..19, i
        // runs over 5..9 and j over 10..13. If b has only two points there is no j, and the
        // default indices set above stand.
        for (int i = (sL + eL) / 2 + 1; i <= eL; ++i) {
            const DEVORU2 xa = ProjectOnLine(a->line, contour[i]);
            for (int j = sQ; j <= (sQ + eQ) / 2 - 1; ++j) {
                LINE2 chord;
                chord.setThrough(xa, ProjectOnLine(b->line, contour[j]));
                double m = 0;
                for (int k = i; k <= j; ++k)
                    m = std::max(m, std::fabs(LineValue2D(chord, contour[k])));
                // A pair costs dL at i plus dQ at j plus the farthest that points i..j stray from
                // the chord joining the two projections. The strict comparison keeps the first of
                // equal pairs.
                const double cost = dL[static_cast<size_t>(i - sL)] + dQ[static_cast<size_t>(j - sQ)] + m;
                if (cost < best)
                    best = cost, indexA = i, indexB = j;
            }
        }
    }
    pointA = ProjectOnLine(a->line, contour[indexA]);
    pointB = ProjectOnLine(b->line, contour[indexB]);
}

namespace {

// An empty range passes; a distance equal to the tolerance does not.
bool WithinLine(const LINE2& line, const DEVORU2* contour, int from, int to, double tolerance)
{
    for (int k = from; k <= to; ++k)
        if (std::fabs(LineValue2D(line, contour[k])) >= tolerance)
            return false;
    return true;
}

}  // namespace

// emit(point, edge kind, source index, first) answers whether it kept the
// vertex; last() gives the last kept vertex.
template <class Emit>
void SEGMENT_CHAIN::walk(const DEVORU2* contour, double tolerance, bool refineCorners, bool exhaustiveCorners,
                         Emit emit)
{
    // The loop below forms l + 1 from the first iterator, which needs at least one segment.
    if (segments_.empty())
        return;
    auto kindOf = [](const CHAIN_SEGMENT& s) { return static_cast<uint8_t>(s.kind == 4 ? 4 : 0); };
    DEVORU2 last = ProjectOnLine(segments_.front().line, contour[0]);
    emit(last, 0, 0, true);
    // last moves only when emit kept the vertex, so the direction test below measures from a
    // vertex really in the output.
    auto put = [&](const DEVORU2& p, uint8_t kind, int index) {
        if (emit(p, kind, index, false))
            last = p;
    };
    for (auto l = segments_.begin(); l + 1 != segments_.end(); ++l) {
        const auto q = l + 1;
        const double det = l->line.normal.x * q->line.normal.y - l->line.normal.y * q->line.normal.x;
        DEVORU2 pa, pb;
        int ia = 0, ib = 0;
        if (std::fabs(det) > 1e-10) {
            const DEVORU2 x = lines_intersect(l->line, q->line);
            const DEVORU2 e = contour[l->end], f = contour[q->end];
            const int sL = startIndex(l);
            // The crossing must not lie behind the last vertex as seen towards e, nor behind f.
            // With last (0,0) and e (10,0), a crossing at (-1,0) gives -10 and is refused.
            bool accept = ((e - last) | (x - last)) >= 0 && ((e - f) | (x - f)) >= 0;
            if (accept) {
                int nearest = sL;
                double nd = 1e300;
                for (int k = sL; k <= q->end; ++k) {
                    const DEVORU2 d = x - contour[k];
                    if ((d | d) < nd)
                        nd = d | d, nearest = k;
                }
                // The contour point nearest the crossing, not l's stored end, divides the points
                // for this test: those up to it must fit l's line, those from it on q's line.
                accept = std::sqrt(nd) < tolerance && WithinLine(l->line, contour, sL, nearest, tolerance) &&
                         WithinLine(q->line, contour, nearest, q->end, tolerance);
            }
            if (accept) {
                put(x, kindOf(*l), l->end);
            } else if (refineCorners) {
                findCorner(l, q, contour, pa, ia, pb, ib, exhaustiveCorners);
                put(pa, kindOf(*l), ia);
                // The short link between the two corner points belongs to neither segment, so its
                // kind is 0.
                put(pb, 0, ib);
            } else {
                put(contour[l->end], kindOf(*l), l->end);
            }
        } else {
            // For nearly parallel lines there is no usable crossing. One vertex is normally
            // enough; the second is added only under refineCorners when the lines are at least the
            // tolerance apart there.
            findCorner(l, q, contour, pa, ia, pb, ib, exhaustiveCorners);
            put(pa, kindOf(*l), ia);
            if (refineCorners && abs(pa - pb) >= tolerance)
                put(pb, 0, ib);
        }
    }
    const CHAIN_SEGMENT& back = segments_.back();
    put(ProjectOnLine(back.line, contour[back.end]), kindOf(back), back.end);
}

void SEGMENT_CHAIN::buildPolyline(std::vector<DEVORU2>& vertices, std::vector<uint8_t>& edgeKinds,
                                  const DEVORU2* contour, double tolerance, bool refineCorners, bool exhaustiveCorners)
{
    vertices.clear();
    edgeKinds.clear();
    walk(contour, tolerance, refineCorners, exhaustiveCorners, [&](const DEVORU2& p, uint8_t kind, int, bool first) {
        if (!first) {
            const DEVORU2 d = p - vertices.back();
            // Vertices within 0.00001 of the last kept one are dropped together with their kind,
            // so edgeKinds stays one shorter than vertices.
            if ((d | d) <= 1e-10)
                return false;
            edgeKinds.push_back(kind);
        }
        vertices.push_back(p);
        return true;
    });
}

void SEGMENT_CHAIN::buildVertexList(std::vector<CHAIN_VERTEX>& vertices, const DEVORU2* contour, int n,
                                    const std::vector<int>& indexMap, double tolerance, bool refineCorners,
                                    bool exhaustiveCorners)
{
    vertices.clear();
    const bool mapped = n > 0 && indexMap.size() == static_cast<size_t>(n);
    walk(contour, tolerance, refineCorners, exhaustiveCorners, [&](const DEVORU2& p, uint8_t, int index, bool first) {
        if (!first) {
            const DEVORU2 d = p - DEVORU2(vertices.back().x, vertices.back().y);
            // The limit is a squared distance, so vertices up to 0.01 apart merge here, far
            // coarser than in buildPolyline.
            if ((d | d) <= 0.0001)
                return false;
            if (mapped && index >= 0 && index < n)
                index = indexMap[static_cast<size_t>(index)];
        }
        vertices.push_back(CHAIN_VERTEX{p.x, p.y, first ? 0 : index});
        return true;
    });
}
