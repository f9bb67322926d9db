/*
 * Turns a contour into a chain of straight segments and reads the result out as a polygon or as
 * point ranges. accept sets the limits, load copies the points and makes the first cuts, and
 * refine reshapes the chain before anything is read from it. A segment keeps its line, its kind
 * and its last point index; its first point follows from the segment before, so erasing a segment
 * hands its points to the next one. Lines are turned towards the centroid of the contour, which
 * gives the sign of a residual a meaning.
 */
#include "scan/defects/EdgeFitter.h"

#include "Geometry/base/PlaneRecords.h"
#include "Geometry/numeric/fits/PlaneMoments.h"
#include "Geometry/numeric/fits/RobustLineFits.h"
#include "scan/defects/ContourSplitter.h"

#include <algorithm>
#include <cmath>

double SumAbsLineResidual(const DEVORU2* points, int n, double a, double b, double c)
{
    return n <= 0 || !points ? 0.0 : SumAbsLineValue2(points, n, LINE2(DEVORU2(a, b), c));
}

// These options outlive a fit: accept renews the limits that depend on scale but leaves these four
// alone.
void EDGE_FITTER::setOptions(double maxMeanResidual, bool refitJoins, bool residualPerLength, bool exhaustiveCorners)
{
    maxMeanResidual_ = maxMeanResidual;
    refitJoins_ = refitJoins;
    residualPerLength_ = residualPerLength;
    exhaustiveCorners_ = exhaustiveCorners;
}

// With scale 0.05, tolerance 0.5 and length factor 4 the bulge and near limits are 0.025 and the
// shortest merged length is 0.2. A refused call leaves the earlier limits in place.
bool EDGE_FITTER::accept(const DEVORU2* points, int count, double scale, double tolerance, double lengthFactor)
{
    if (!points || count <= 0 || scale < 1e-10 || tolerance < 1e-10 || lengthFactor < 1)
        return false;
    scale_ = scale;
    maxBulge_ = nearDistance_ = scale * tolerance;
    minMergedLength_ = scale * lengthFactor;
    return true;
}

// The refitted line is negated as a whole when the centroid has a negative value, so positive
// residuals lie on the centroid's side. With fewer than two points or a failed fit there is no
// such turn.
LINE2 EDGE_FITTER::orientedTukey(int first, int last, const LINE2& fallback) const
{
    LINE2 line = fallback;
    if (last - first + 1 >= 2 && FitNormalLineTukey(last - first + 1, points_.data() + first, line) &&
        LineValue2D(line, centroid_) < 0)
        line = LINE2(-line.normal, -line.c);
    return line;
}

// Loads the points and cuts them by Douglas-Peucker into kind-0 segments;
// false when fewer than two breakpoints come out.
bool EDGE_FITTER::load(const DEVORU2* points, int count)
{
    chain_.clear();
    minSegmentPoints_ = 5;
    points_.assign(points, points + count);
    const CENTROID2 c = Centroid2OfPoints(points, count);
    centroid_ = DEVORU2(c.x, c.y);
    std::vector<int> breaks;
    CONTOUR_SEGMENTER splitter;
    splitter.splitByDouglasPeucker(count, points_.data(), std::min(maxBulge_, nearDistance_), breaks);
    if (breaks.size() < 2)
        return false;
    // A segment stops one point before the next breakpoint, so that neighbours share no point.
    // Breakpoints 0, 10 and 25 give ends 9 and 24, and the shift after the loop brings the final
    // point 25 into the last segment.
    for (size_t k = 0; k + 1 < breaks.size(); ++k) {
        const int b0 = breaks[k], b1 = breaks[k + 1];
        if (b1 - b0 > 1)
            chain_.pushBack(orientedTukey(b0, b1 - 1, LINE2(DEVORU2(1, 0), 0)), b1 - 1, 0);
    }
    if (chain_.count())
        chain_.shiftEnd(chain_.count() - 1, 1);
    return true;
}

void EDGE_FITTER::fit(const DEVORU2* points, int count, std::vector<DEVORU2>& vertices,
                      std::vector<uint8_t>& edgeKinds, double scale, double tolerance, double lengthFactor)
{
    vertices.clear();
    edgeKinds.clear();
    if (!accept(points, count, scale, tolerance, lengthFactor) || !load(points, count))
        return;
    refine();
    chain_.buildPolyline(vertices, edgeKinds, points_.data(), maxBulge_, true, exhaustiveCorners_);
}

bool EDGE_FITTER::fitRanges(const EDGE_FIT_RANGES& p)
{
    if (!p.ranges || !p.lines || p.nearFactor < 1e-10 ||
        !accept(p.points, p.count, p.scale, p.tolerance, p.lengthFactor))
        return false;
    // This replaces the value accept has just set, and must precede load, whose cutting tolerance
    // is the smaller of the two limits.
    nearDistance_ = p.scale * p.nearFactor;
    if (!load(p.points, p.count))
        return false;
    refine();
    int previous = -1;
    for (SEG s = chain_.begin(); s != chain_.end(); ++s) {
        // Ranges join without gaps: ends 9 and 25 come out as {0, 9} and {10, 25}.
        p.ranges->emplace_back(previous + 1, s->end);
        p.lines->push_back(s->line);
        previous = s->end;
    }
    return true;
}

void EDGE_FITTER::markMergedPoints(std::vector<int>& flags)
{
    flags.assign(points_.size(), 0);
    for (SEG s = chain_.begin(); s != chain_.end(); ++s)
        for (int k = chain_.startIndex(s); k <= s->end && k < static_cast<int>(flags.size()); ++k)
            flags[static_cast<size_t>(k)] = s->kind == 4 ? 1 : 0;
}

// Moves each breakpoint by a vote of the points around it, each going to the nearer of the two
// lines, ties to the left one. With segments 0 to 19 and 20 to 39 the window is 5 points either
// way, 14 to 24; 9 votes against 2 move the end by 3, to 22. If the break is already right the
// votes differ by one and the halving gives 0.
void EDGE_FITTER::voteBreakpoints()
{
    int j = 0;
    for (int i = 0; i + 1 < chain_.count(); ++i) {
        const CHAIN_SEGMENT& L = *chain_.at(i);
        const CHAIN_SEGMENT& Q = *chain_.at(i + 1);
        const int e = std::min(L.end - j, Q.end - L.end);
        const int w = static_cast<int>(std::ceil(0.25 * e));
        int forL = 0, forQ = 0;
        for (int k = std::max(L.end - w, 0); k <= L.end + w && k < static_cast<int>(points_.size()); ++k) {
            if (std::fabs(LineValue2D(Q.line, points_[k])) >= std::fabs(LineValue2D(L.line, points_[k])))
                ++forL;
            else
                ++forQ;
        }
        chain_.shiftEnd(i, (forL - forQ) / 2);
        j = chain_.at(i)->end + 1;
    }
}

// The start s stays put when a segment is erased, so its points count for the next one. With ends
// 2 and 4 the first segment has 3 points and goes, while the second then has 5 and stays.
void EDGE_FITTER::dropShortSegments()
{
    int s = 0;
    for (SEG seg = chain_.begin(); seg != chain_.end();) {
        if (seg->end - s + 1 < minSegmentPoints_) {
            seg = chain_.erase(seg);
        } else {
            s = seg->end + 1;
            ++seg;
        }
    }
    chain_.refitChanged(points_.data(), centroid_, true);
    // If the last segment was erased, its points have no successor to go to, so the new last
    // segment is stretched over them.
    if (chain_.count())
        chain_.setEndAt(chain_.count() - 1, static_cast<int>(points_.size()) - 1);
}

void EDGE_FITTER::splitFarSegments()
{
    const DEVORU2* P = points_.data();
    for (int i = 0; i < chain_.count(); ++i) {
        SEG q = chain_.begin() + i;
        const int s = chain_.startIndex(q), e = q->end;
        int k = s;
        const double d2 = chain_.farthestPoint(q, P, k);
        if (d2 < nearDistance_ * nearDistance_)
            continue;
        const double off = 0.999 * nearDistance_;
        // When the worst point is an end of the segment, the cut goes two points past the stray
        // stretch, or to the middle if there is no room. For segment 0 to 50 with points 0 to 3
        // off the line, the cut is at 5.
        if (k == s) {
            while (k + 1 < e && std::fabs(LineValue2D(q->line, P[k + 1])) > off)
                ++k;
            k = k + 2 < e ? k + 2 : (s + e) / 2;
        } else if (k == e) {
            while (k - 1 > s && std::fabs(LineValue2D(q->line, P[k - 1])) > off)
                --k;
            k = k - 2 > s ? k - 2 : (s + e) / 2;
        }
        // The cut point ends the first part, so it must lie before e or the second part would be
        // empty.
        if (k < s || k >= e)
            continue;
        SEG added = chain_.insertSegment(q->line, k, q->kind);
        if (added == chain_.end())
            continue;
        chain_.refitOne(added, P, centroid_, true);
        chain_.refitOne(added + 1, P, centroid_, true);
        --i;  // the inserted segment is examined again
    }
}

int EDGE_FITTER::tryMerge(int first, int last, const LINE2& line, bool ignoreBulge) const
{
    const int n = last - first + 1;
    double b = 0, S = 0;
    for (int k = first; k <= last; ++k) {
        const double r = LineValue2D(line, points_[k]);
        b = std::max(b, r);
        S += std::fabs(r);
    }
    if (!ignoreBulge && b >= maxBulge_)
        return 2;
    const double c = abs(points_[first] - points_[last]);
    const double mean = residualPerLength_ ? (c > 0 ? S / c : 1e300) : S / n / scale_;
    return mean >= maxMeanResidual_ || c <= minMergedLength_ ? 1 : 0;
}

int EDGE_FITTER::tryJoin(int first, int last, LINE2& line) const
{
    const LINE2 joined = refitJoins_ ? orientedTukey(first, last, LINE2(DEVORU2(0, 0), 0)) : LINE2(DEVORU2(0, 0), 0);
    const int result = tryMerge(first, last, joined, false);
    if (result == 0)
        line = joined;
    return result;
}

// An empty range passes.
bool EDGE_FITTER::fitsNear(const LINE2& line, int from, int to) const
{
    for (int k = from; k <= to; ++k)
        if (std::fabs(LineValue2D(line, points_[k])) >= nearDistance_)
            return false;
    return true;
}

namespace {

// The factor applies to squares, so 400 asks for a chord of 20 scales: 1.0 at scale 0.05.
bool IsLongSegment(SEGMENT_CHAIN& chain, SEGMENT_CHAIN::iterator p, const DEVORU2* P, double limitSq)
{
    return chain.chordLengthSq(p, P) >= limitSq && abs(P[chain.startIndex(p)] - P[p->end]) >= 1e-10;
}

}  // namespace

// Lets each long segment absorb the segments before it. The search goes on after a 1, as a longer
// run may still pass, but ends at a 2.
void EDGE_FITTER::mergeForward()
{
    const double limitSq = scale_ * scale_ * longSegmentFactor_;
    for (int ip = 0; ip < chain_.count(); ++ip) {
        SEG p = chain_.begin() + ip;
        if (!IsLongSegment(chain_, p, points_.data(), limitSq))
            continue;
        LINE2 L = p->line;
        int iq = ip;
        for (int is = ip - 1; is >= 0; --is) {
            LINE2 joined;
            const int r = tryJoin(chain_.startIndex(chain_.begin() + is), p->end, joined);
            if (r == 0)
                L = joined, iq = is;
            else if (r == 2)
                break;
        }
        if (!fitsNear(L, std::max(chain_.startIndex(p), p->end - (endWindow_ - 1)), p->end))
            continue;
        // Segments are given up from the far end inwards until the first points of the outermost
        // one lie near the line.
        for (; iq < ip; ++iq) {
            SEG q = chain_.begin() + iq;
            const int s = chain_.startIndex(q);
            if (fitsNear(L, s, std::min(s + endWindow_ - 1, q->end)))
                break;
            L = orientedTukey(s, p->end, L);
        }
        const int first = chain_.startIndex(chain_.begin() + iq);
        if (tryMerge(first, p->end, L, true) == 0) {
            // The segment at ip survives because it holds the end of the run. This also happens
            // when nothing was joined, so a long straight segment alone can get kind 4.
            chain_.eraseRange(chain_.begin() + iq, chain_.begin() + ip);
            p = chain_.begin() + iq;
            chain_.setKind(p, 4);
            chain_.setLine(p, L);
            ip = iq;
        }
    }
}

// The mirror of mergeForward, absorbing the segments that follow. Here the survivor is the last
// one absorbed; it moves to position ip, so the index needs no correction.
void EDGE_FITTER::mergeBackward()
{
    const double limitSq = scale_ * scale_ * longSegmentFactor_;
    for (int ip = 0; ip < chain_.count(); ++ip) {
        SEG p = chain_.begin() + ip;
        if (!IsLongSegment(chain_, p, points_.data(), limitSq))
            continue;
        const int start = chain_.startIndex(p);
        LINE2 L = p->line;
        int ir = ip;
        for (int is = ip + 1; is < chain_.count(); ++is) {
            LINE2 joined;
            const int r = tryJoin(start, chain_.at(is)->end, joined);
            if (r == 0)
                L = joined, ir = is;
            else if (r == 2)
                break;
        }
        if (!fitsNear(L, start, std::min(start + endWindow_ - 1, p->end)))
            continue;
        for (; ir > ip; --ir) {
            SEG r = chain_.begin() + ir;
            if (fitsNear(L, std::max(chain_.startIndex(r), r->end - (endWindow_ - 1)), r->end))
                break;
            L = orientedTukey(start, r->end, L);
        }
        if (tryMerge(start, chain_.at(ir)->end, L, true) == 0) {
            chain_.eraseRange(chain_.begin() + ip, chain_.begin() + ir);
            p = chain_.begin() + ip;
            chain_.setKind(p, 4);
            chain_.setLine(p, L);
        }
    }
}

// Joins only pairs of kind 0, and the result keeps kind 0. The index stays after a join, so the
// grown segment is tried against its next neighbour.
void EDGE_FITTER::mergeNeighbours()
{
    for (int ip = 0; ip + 1 < chain_.count();) {
        SEG p = chain_.begin() + ip;
        SEG q = p + 1;
        if (p->kind != 0 || q->kind != 0) {
            ++ip;
            continue;
        }
        const int s = chain_.startIndex(p);
        const LINE2 line = orientedTukey(s, q->end, q->line);
        if (std::sqrt(MaxNormalLineDistanceSq(q->end - s + 1, points_.data() + s, line)) < maxBulge_) {
            q = chain_.erase(p);
            chain_.setLine(q, line);
        } else {
            ++ip;
        }
    }
}

void EDGE_FITTER::snapPoints()
{
    for (SEG s = chain_.begin(); s != chain_.end(); ++s)
        for (int k = chain_.startIndex(s); k <= s->end; ++k) {
            const double r = LineValue2D(s->line, points_[k]);
            // Subtracting the residual along the normal lands the point on the line, provided the
            // normal has unit length. Only the working copy changes.
            if (std::fabs(r) > maxBulge_)
                points_[k] = points_[k] - r * s->line.normal;
        }
}

// Cutting is repeated because every round gives the next new breakpoints and lines. Snapping comes
// last: moving points earlier would shrink the residuals by which the merges are judged.
void EDGE_FITTER::refine()
{
    if (points_.size() < 2 || !chain_.count())
        return;
    for (int round = 0; round < 5; ++round) {
        voteBreakpoints();
        dropShortSegments();
        splitFarSegments();
    }
    mergeForward();
    mergeBackward();
    mergeNeighbours();
    snapPoints();
}
