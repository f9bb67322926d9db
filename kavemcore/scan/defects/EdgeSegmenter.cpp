/*
 * Cuts a contour into straight segments and returns them as index ranges, polygon vertices or edge
 * records. The working state is the kept points plus a chain of segments that store an end index
 * but no start: a segment begins one past its predecessor's end, so erasing one hands its points
 * to the next. Loading points empties the chain; it is then filled by splitting, from levels or
 * from stored records, before breakpoints move and segments are dropped or merged. Chain indices
 * count kept points and are translated on output. The series methods run this sequence on one
 * entry and overwrite its records.
 */
#include "scan/defects/EdgeSegmenter.h"

#include "Geometry/base/PlaneRecords.h"
#include "Geometry/numeric/fits/RobustLineFits.h"
#include "scan/ReconSets.h"
#include "scan/defects/GirdleFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Distances enter as absolute values, so points balanced on both sides of the line do not cancel.
// Distances 0.1 and -0.3 give sum 0.4 and sumSq 0.10, hence mean 0.2 and variance (0.10 - 2 *
// 0.04) / 1 = 0.02.
void SegmentStatistics(int count, const DEVORU2* points, const LINE2& line, SEGMENT_STATS& stats)
{
    stats = SEGMENT_STATS{};
    if (count < 2 || !points)
        return;
    double sum = 0, sumSq = 0;
    for (int i = 0; i < count; ++i) {
        const double v = LineValue2D(line, points[i]);
        sum += std::fabs(v);
        sumSq += v * v;
    }
    stats.mean = sum / count;
    stats.variance = (sumSq - count * stats.mean * stats.mean) / (count - 1);
}

// Loading and splitting both empty the chain, so fewer than two trusted points or a failed split
// yields no ranges instead of those of an earlier call.
void EDGE_SEGMENTER::segmentRanges(const DEVORU2* points, const double* values, int count,
                                   GROWABLE_ARRAY<POINT_STRETCH>& ranges, double tolerance)
{
    ranges.setCount(0);
    segment(points, values, count, false, true, tolerance);
    indexRanges(ranges);
}

void EDGE_SEGMENTER::segment(const DEVORU2* points, const double* values, int count, bool turnMerge, bool girdle,
                             double tolerance)
{
    loadPoints(points, count, values);
    if (points && count > 1 && split(tolerance, 1))
        refine(mergeTolerance_, turnMerge, girdle);
}

// Resets points, chain and index tables together, so it has to run before the chain is filled. For
// values 1, 0, 1 the points 0 and 2 are kept: keptIndex_ becomes {0, 2} and indexMap_ {0: 0, 2:
// 1}. Without values both tables stay empty, which the other methods take to mean that working and
// caller's indices agree.
void EDGE_SEGMENTER::loadPoints(const DEVORU2* points, int count, const double* values)
{
    chain_.clear();
    keptIndex_.clear();
    indexMap_.clear();
    points_.clear();
    for (int i = 0; points && i < count; ++i) {
        if (values && std::fabs(values[i] - 1.0) >= 0.0001)
            continue;
        if (values) {
            indexMap_[i] = static_cast<int>(points_.size());
            keptIndex_.push_back(i);
        }
        points_.push_back(points[i]);
    }
    centroid_ = DEVORU2(0, 0);
    for (const DEVORU2& p : points_)
        centroid_ = centroid_ + p;
    if (!points_.empty())
        centroid_ = centroid_ * (1.0 / static_cast<double>(points_.size()));
}

// Turns the line so that the centroid has a value of zero or more. align and the turn test in
// mergeSegments compare signed values and normals of neighbouring lines, so both lines must face
// the same side of the contour.
LINE2 EDGE_SEGMENTER::oriented(const LINE2& line) const
{
    return LineValue2D(line, centroid_) < 0 ? LINE2(line.normal * -1.0, -line.c) : line;
}

bool EDGE_SEGMENTER::split(double tolerance, int method)
{
    chain_.clear();
    const int n = static_cast<int>(points_.size());
    std::vector<int> breakpoints;
    bool ok;
    int fitKind = 0;
    if (method == 1)
        ok = splitter_.splitByGrowing(n, points_.data(), tolerance, breakpoints);
    else if (method == 2)
        ok = splitter_.splitByRansac(n, points_.data(), 500 * tolerance, breakpoints);
    else {
        ok = splitter_.splitByDouglasPeucker(n, points_.data(), tolerance, breakpoints);
        fitKind = 1;
    }
    if (!ok || breakpoints.size() < 2)
        return false;
    int d = 0;
    for (size_t k = breakpoints[0] == 0 ? 1 : 0; k < breakpoints.size(); ++k) {
        const int b = breakpoints[k];
        if (b <= d || b >= n)
            continue;
        LINE2 line;
        // The fit runs from d to b inclusive, so a breakpoint counts in the fits on both sides
        // although the chain gives it to the left segment. If the fit fails, d stays and the next
        // fit covers both stretches.
        if (!FitNormalLineByKind(b - d + 1, points_.data() + d, line, fitKind))
            continue;
        chain_.pushBack(oriented(line), b, 0);
        d = b;
    }
    // The last accepted breakpoint may lie short of the contour's end; stretching the last segment
    // leaves no point without a segment.
    if (chain_.count() > 0)
        chain_.setEndAt(chain_.count() - 1, n - 1);
    // True does not promise a segment: when no line could be fitted the chain is empty, hence the
    // count checks in refine and segmentFine.
    return true;
}

void EDGE_SEGMENTER::dropShortSegments(bool robust)
{
    int s = 0;
    for (iterator seg = chain_.begin(); seg != chain_.end();) {
        // s stays put on an erase, so the next segment is measured from the dropped one's start.
        // With a minimum of 3 and ends 1 and 9, the first holds 2 points and goes, and the second
        // then spans 0 to 9.
        if (seg->end - s + 1 < minSegmentPoints_) {
            seg = chain_.erase(seg);
            continue;
        }
        s = seg->end + 1;
        ++seg;
    }
    chain_.refitChanged(points_.data(), centroid_, robust);
    // A short segment at the end has no successor to take its points, so the one before it is
    // stretched to the last point.
    if (chain_.count() > 0)
        chain_.setEndAt(chain_.count() - 1, static_cast<int>(points_.size()) - 1);
}

// L's end moves to the last point before the contour crosses to Q's side of
// the bisector, searching from j.
void EDGE_SEGMENTER::align(iterator left, int& j)
{
    const iterator right = left + 1;
    const int n = static_cast<int>(points_.size());
    if (n == 0)
        return;
    auto D = [&](int k) {
        const DEVORU2& p = points_[static_cast<size_t>(k)];
        return LineValue2D(left->line, p) - LineValue2D(right->line, p);
    };
    // D is zero on the bisector, and taking the sign from the starting point lets the walk begin
    // on either side. For D values 3, 2, 1, -1 from j on, it stops at the fourth point and left
    // ends at j + 2.
    const double sign = D(std::min(j, n - 1)) > 0 ? -1.0 : 1.0;
    // Without a crossing j runs past the right segment's end, which leaves that segment with no
    // points; dropShortSegments then removes it.
    while (j <= right->end && j < n && sign * D(j) <= 0)
        ++j;
    chain_.setEnd(left, j - 1);
}

void EDGE_SEGMENTER::alignBreakpoints()
{
    // j is carried from one breakpoint to the next, so each search starts just after the previous
    // breakpoint and the ends never go backwards.
    int j = 0;
    for (int i = 0; i + 1 < chain_.count(); ++i)
        align(chain_.begin() + i, j);
}

void EDGE_SEGMENTER::voteBreakpoints(bool parallelByBisector, bool girdleOnly)
{
    const int n = static_cast<int>(points_.size());
    int j = 0;
    for (int i = 0; i + 1 < chain_.count(); ++i) {
        const iterator L = chain_.begin() + i, Q = L + 1;
        // For unit normals c is the cosine of the angle between the lines: 0.999 is about 2.6
        // degrees, 0.985 about 9.9. Near the crossing of two such lines a point is almost equally
        // far from both, so a vote would say little.
        const double c = std::fabs(L->line.normal.x * Q->line.normal.x + L->line.normal.y * Q->line.normal.y);
        if (girdleOnly) {
            // The first pair that fails this test ends the whole pass, so a breakpoint next to a
            // kind-2 segment and those after it stay where they are.
            if (L->kind != 1 || Q->kind == 2)
                break;
            if (c > 0.999) {
                j = L->end + 1;
                continue;
            }
        }
        if (parallelByBisector && c > 0.985) {
            align(L, j);
            j = L->end + 1;
            continue;
        }
        // The window reaches a quarter of the shorter stretch to each side. With j = 4 and ends 20
        // and 40, e is 16 and w is 4, so points 16 to 24 vote; 7 against 2 shifts the breakpoint
        // by (7 - 2) / 2 = 2 to 22. A 5 to 4 result moves nothing, because the division drops the
        // half.
        const int e = std::min(L->end - j, Q->end - L->end);
        const int w = static_cast<int>(std::ceil(0.25 * e));
        int forL = 0, forQ = 0;
        for (int k = std::max(0, L->end - w); k <= std::min(n - 1, L->end + w); ++k) {
            const DEVORU2& p = points_[static_cast<size_t>(k)];
            if (std::fabs(LineValue2D(Q->line, p)) >= std::fabs(LineValue2D(L->line, p)))
                ++forL;
            else
                ++forQ;
        }
        chain_.shiftEnd(i, (forL - forQ) / 2);
        j = chain_.at(i)->end + 1;
    }
}

SEGMENT_STATS EDGE_SEGMENTER::statsOf(int first, int last, const LINE2& line) const
{
    SEGMENT_STATS s;
    // An empty or out-of-range stretch keeps the zero statistics, so a mean of 0 need not stand
    // for a perfect fit.
    if (first >= 0 && last < static_cast<int>(points_.size()) && first <= last)
        SegmentStatistics(last - first + 1, points_.data() + first, line, s);
    return s;
}

bool EDGE_SEGMENTER::jointFit(int first, int last, LINE2& line, SEGMENT_STATS& stats) const
{
    if (first < 0 || last >= static_cast<int>(points_.size()) || last - first < 1 ||
        !FitNormalLine(last - first + 1, points_.data() + first, line)) {
        stats.mean = stats.variance = 1e100;  // never merged
        return false;
    }
    stats = statsOf(first, last, line);
    return true;
}

// Looks at neighbours p, q and r and merges p with q when their joint line fits better than the
// one q would share with r. A merge changes the statistics carried along, so the scan starts again
// from the front; it ends because each merge removes a segment.
void EDGE_SEGMENTER::mergeSegments(double tolerance, bool turnMerge)
{
    for (;;) {
        if (chain_.count() < 2)
            return;
        int p = 0;
        auto seg = [&](int i) { return chain_.begin() + i; };
        auto own = [&](int i) { return statsOf(chain_.startIndex(seg(i)), seg(i)->end, seg(i)->line); };
        auto joint = [&](int i, LINE2& line, SEGMENT_STATS& s) {
            jointFit(chain_.startIndex(seg(i)), seg(i + 1)->end, line, s);
        };
        SEGMENT_STATS sp = own(0), sq = own(1), spq;
        LINE2 jpq;
        joint(0, jpq, spq);
        auto mergeInto = [&](int i, const LINE2& line) {
            // Erasing p already passes its points on to q, so what remains is to give q the joint
            // line.
            iterator q = chain_.erase(seg(i));
            chain_.setLine(q, oriented(line));
        };
        bool restarted = false;
        while (p + 2 < chain_.count()) {
            const SEGMENT_STATS sr = own(p + 2);
            SEGMENT_STATS sqr;
            LINE2 jqr;
            joint(p + 1, jqr, sqr);
            const LINE2& lp = seg(p)->line;
            const LINE2& lq = seg(p + 1)->line;
            // With both normals facing the centroid, this is the sine of a clockwise turn from p
            // to q. Above 0.001 the pair is merged whatever its kinds and its fit.
            const bool turn = turnMerge && lp.normal.y * lq.normal.x - lq.normal.y * lp.normal.x > 0.001;
            // The joint mean may exceed the worse of the two own means by less than 10 %, or stay
            // under the tolerance. Own means 0.0010 and 0.0020 accept a joint 0.0021, below
            // 0.0022, even at tolerance 0.0015.
            const bool fits = spq.mean < sqr.mean && seg(p)->kind == seg(p + 1)->kind &&
                              (spq.mean < 1.1 * std::max(sp.mean, sq.mean) || spq.mean < tolerance);
            if (turn || fits) {
                mergeInto(p, jpq);
                restarted = true;
                break;
            }
            ++p;
            sp = sq, sq = sr, spq = sqr, jpq = jqr;
        }
        if (restarted)
            continue;
        // The last pair has no r to compete with, so kind and fit alone decide.
        if (seg(p)->kind != seg(p + 1)->kind ||
            (spq.mean >= 1.1 * std::max(sp.mean, sq.mean) && spq.mean >= tolerance) || spq.mean >= 1e100)
            return;
        mergeInto(p, jpq);
    }
}

void EDGE_SEGMENTER::refine(double tolerance, bool turnMerge, bool girdle)
{
    if (points_.size() < 2 || chain_.count() == 0)
        return;
    // A drop changes segments and refits their lines, which moves the bisectors, so the
    // breakpoints have to be aligned anew in each round.
    for (int round = 0; round < 5; ++round) {
        alignBreakpoints();
        dropShortSegments(true);
    }
    mergeSegments(tolerance, turnMerge);
    // The finder follows the merge because segments of unlike kinds fail the fit test there, and
    // precedes the last drop because cutting out a segment can leave a short neighbour.
    if (girdle)
        GIRDLE_FINDER(points_, chain_).find();
    dropShortSegments(true);
}

void EDGE_SEGMENTER::indexRanges(GROWABLE_ARRAY<POINT_STRETCH>& ranges) const
{
    ranges.setCount(0);
    const bool translate = keptIndex_.size() == points_.size() && !keptIndex_.empty();
    int first = 0;
    SEGMENT_CHAIN& chain = const_cast<SEGMENT_CHAIN&>(chain_);
    for (iterator s = chain.begin(); s != chain.end(); ++s) {
        int a = first, b = s->end;
        // Masked points between two segments fall in neither range: with kept points 0, 1, 2, 5,
        // 6, 7 the segments 0..2 and 3..5 become {0, 2} and {5, 7}.
        if (translate && a >= 0 && b < static_cast<int>(keptIndex_.size()) && a <= b)
            a = keptIndex_[static_cast<size_t>(a)], b = keptIndex_[static_cast<size_t>(b)];
        *ranges.addNew() = POINT_STRETCH{a, b};
        first = s->end + 1;
    }
}

void EDGE_SEGMENTER::polygon(std::vector<DEVORU2>& vertices, bool viaChain)
{
    vertices.clear();
    if (chain_.count() == 0 || points_.empty())
        return;
    if (viaChain) {
        std::vector<uint8_t> kinds;
        chain_.buildPolyline(vertices, kinds, points_.data(), 0.01, true, true);
        return;
    }
    auto append = [&](const DEVORU2& v) {
        // Vertices within 1e-5 of the previous one are left out, so the result can have fewer than
        // one vertex more than there are segments.
        if (vertices.empty() || ((v - vertices.back()) | (v - vertices.back())) > 1e-10)
            vertices.push_back(v);
    };
    vertices.push_back(ProjectOnLine(chain_.begin()->line, points_.front()));
    for (iterator v = chain_.begin(); v + 1 != chain_.end(); ++v) {
        const iterator w = v + 1;
        const double s = v->line.normal.x * w->line.normal.y - v->line.normal.y * w->line.normal.x;
        const DEVORU2 E = points_[static_cast<size_t>(std::min<int>(v->end, static_cast<int>(points_.size()) - 1))];
        // The limit is the sine of 3 degrees. Lines closer to parallel than that cross far away or
        // nowhere, so the segment's end point is projected on its line instead.
        if (std::fabs(s) <= 0.052335956242943835) {
            append(ProjectOnLine(v->line, E));
            continue;
        }
        const DEVORU2 F = points_[static_cast<size_t>(std::min<int>(w->end, static_cast<int>(points_.size()) - 1))];
        const DEVORU2 X = lines_intersect(v->line, w->line);
        const DEVORU2 V = vertices.back();
        // The crossing counts only if it lies on E's side as seen from both the previous vertex
        // and the next segment's end. With V (0, 0), E (10, 0) and X (-2, 1) the first product is
        // -20, so the contour point E is used.
        append(((E - V) | (X - V)) >= 0 && ((E - F) | (X - F)) >= 0 ? X : E);
    }
    append(ProjectOnLine((chain_.end() - 1)->line, points_.back()));
}

void EDGE_SEGMENTER::vertexList(std::vector<CHAIN_VERTEX>& vertices)
{
    vertices.clear();
    chain_.buildVertexList(vertices, points_.data(), static_cast<int>(points_.size()), keptIndex_, 0.01, true, true);
}

void EDGE_SEGMENTER::segmentFine(const std::vector<DEVORU2>& points, double tolerance)
{
    minSegmentPoints_ = 15;
    loadPoints(points.data(), static_cast<int>(points.size()), nullptr);
    if (split(tolerance, 3) && points_.size() >= 2 && chain_.count() > 0)
        for (int round = 1; round <= 15; ++round) {
            voteBreakpoints(false, false);
            dropShortSegments(true);
            if (round % 3 == 0)
                mergeSegments(0.005, false);
        }
    // Reached on failure too, since the work above sits under an if. An early return that skipped
    // it would make later calls drop segments of up to 14 points.
    minSegmentPoints_ = 3;
}

bool EDGE_SEGMENTER::splitOnly(const DEVORU2* points, int count, double tolerance, double factor)
{
    loadPoints(points, count, nullptr);
    if (points_.size() < 2)
        return false;
    return split(tolerance * factor, 1);
}

int EDGE_SEGMENTER::callerIndex(int working) const
{
    const bool translate = keptIndex_.size() == points_.size() && !keptIndex_.empty();
    return translate && working >= 0 && working < static_cast<int>(keptIndex_.size())
               ? keptIndex_[static_cast<size_t>(working)]
               : working;
}

void EDGE_SEGMENTER::loadEntry(const EDGE_SERIES& series, int index)
{
    const EDGE_SERIES_ENTRY& e = series[static_cast<size_t>(index)];
    const int n = static_cast<int>(e.points.size());
    // Values whose count differs from that of the points are ignored, and the contour is loaded
    // unmasked.
    loadPoints(e.points.data(), n, e.values.size() == e.points.size() ? e.values.data() : nullptr);
}

void EDGE_SEGMENTER::buildEdgeRecords(const EDGE_SERIES& series, int index, std::vector<EDGE_RECORD>& records,
                                      double minLength)
{
    records.clear();
    if (index < 0 || index >= static_cast<int>(series.size()))
        return;
    std::vector<DEVORU2> vertices;
    polygon(vertices, false);
    // Vertices k and k + 1 bound segment k, which holds only with one vertex more than segments.
    // If polygon left one out, the records stay empty.
    if (static_cast<int>(vertices.size()) <= chain_.count())
        return;
    int previousEnd = -1, k = 0;
    for (iterator s = chain_.begin(); s != chain_.end(); ++s, ++k) {
        const DEVORU2 a = vertices[static_cast<size_t>(k)], b = vertices[static_cast<size_t>(k + 1)];
        if ((b - a).abs() < minLength)
            continue;
        EDGE_RECORD r(index, series[static_cast<size_t>(index)].viewAngle);
        r.kind = s->kind;
        r.line = s->line;
        r.start = a, r.end = b;
        r.first = callerIndex(previousEnd + 1);
        r.last = callerIndex(s->end);
        records.push_back(r);
        // Not reached for a short edge, so its points go to the next record: with ends 9, 11 and
        // 30 and a short middle edge, the records cover 0..9 and 10..30. Points of a short final
        // edge go to no record.
        previousEnd = s->end;
    }
}

void EDGE_SEGMENTER::loadEdgeRecords(const EDGE_SERIES& series, int index)
{
    chain_.clear();
    if (index < 0 || index >= static_cast<int>(series.size()))
        return;
    for (const EDGE_RECORD& r : series[static_cast<size_t>(index)].records) {
        int end = r.last;
        // Needs the entry's points loaded first, as stored indices are the caller's. A record
        // whose last point was masked out is skipped, and its points fall to the following
        // segment.
        if (!indexMap_.empty()) {
            const auto at = indexMap_.find(r.last);
            if (at == indexMap_.end())
                continue;
            end = at->second;
        } else if (end < 0 || end >= static_cast<int>(points_.size())) {
            continue;
        }
        chain_.pushBack(r.line, end, r.kind);
    }
    dropShortSegments(true);
}

int EDGE_SEGMENTER::firstAtLevel(int j, double level) const
{
    const int n = static_cast<int>(points_.size());
    // The slack of 0.001 accepts a point just under the level: for level 2.0 a y of 1.9985 is
    // passed over and 1.9995 is taken. The search never goes back, so levels must ascend.
    while (j < n && points_[static_cast<size_t>(j)].y < level - 0.001)
        ++j;
    return j;
}

void EDGE_SEGMENTER::splitAtLevels(const std::vector<double>& levels)
{
    chain_.clear();
    const int n = static_cast<int>(points_.size());
    if (n == 0)
        return;
    const LINE2 none(DEVORU2(0, 0), 0);
    int j = 0;
    for (double level : levels) {
        j = firstAtLevel(j, level);
        if (j >= n)
            break;
        // If the first point already reaches the level, or two levels stop at the same point, the
        // segment holds no points and dropShortSegments takes it out.
        chain_.pushBack(none, j - 1, 0);
    }
    chain_.pushBack(none, n - 1, 0);
    dropShortSegments(true);
}

void EDGE_SEGMENTER::segmentSeriesContour(EDGE_SERIES& series, int index, double tolerance, double minLength)
{
    if (index < 0 || index >= static_cast<int>(series.size()))
        return;
    EDGE_SERIES_ENTRY& e = series[static_cast<size_t>(index)];
    segment(e.points.data(), e.values.size() == e.points.size() ? e.values.data() : nullptr,
            static_cast<int>(e.points.size()), true, true, tolerance);
    std::vector<EDGE_RECORD> records;
    buildEdgeRecords(series, index, records, minLength);
    // The assignment invalidates pointers to the entry's former records.
    e.records = records;
}

void EDGE_SEGMENTER::segmentAtLevels(EDGE_SERIES& series, int index, const std::vector<double>& levels,
                                     bool refineToo, double minLength)
{
    if (index < 0 || index >= static_cast<int>(series.size()))
        return;
    loadEntry(series, index);
    splitAtLevels(levels);
    if (refineToo)
        refine(0.001, true, true);
    std::vector<EDGE_RECORD> records;
    buildEdgeRecords(series, index, records, minLength);
    series[static_cast<size_t>(index)].records = records;
}

void EDGE_SEGMENTER::resplitAtLevels(EDGE_SERIES& series, int index, const std::vector<double>& levels,
                                     bool keepHighFlag)
{
    if (index < 0 || index >= static_cast<int>(series.size()) || levels.empty())
        return;
    loadEntry(series, index);
    loadEdgeRecords(series, index);
    std::vector<double> remaining = levels;
    int last = -1;
    for (int i = 0; i < chain_.count(); ++i)
        if (chain_.at(i)->kind == 1)
            last = i;
    if (last >= 0) {
        const iterator seg = chain_.begin() + last;
        // The last kind-1 segment either stands for the top level itself or is demoted so that the
        // level is inserted afresh. For levels 1.0 and 2.0, an end at y 2.10 is demoted and both
        // levels remain; an end at 2.03 stays and 2.0 is removed.
        if (keepHighFlag && points_[static_cast<size_t>(seg->end)].y >= remaining.back() + 0.05)
            chain_.setKind(seg, 0);
        else
            remaining.pop_back();
        chain_.eraseRange(chain_.begin(), seg);
    }
    const LINE2 none(DEVORU2(0, 0), 0);
    int j = 0;
    for (double level : remaining) {
        j = firstAtLevel(j, level);
        if (j >= static_cast<int>(points_.size()))
            break;
        chain_.insertSegment(none, j - 1, 1);
    }
    dropShortSegments(true);
    for (int round = 0; round < 5; ++round) {
        voteBreakpoints(true, true);
        dropShortSegments(true);
    }
    std::vector<EDGE_RECORD> records;
    buildEdgeRecords(series, index, records, 0);
    series[static_cast<size_t>(index)].records = records;
}

void EDGE_SEGMENTER::resplitAfterCrown(EDGE_SERIES& series, int index)
{
    if (index < 0 || index >= static_cast<int>(series.size()))
        return;
    loadEntry(series, index);
    loadEdgeRecords(series, index);
    GIRDLE_FINDER(points_, chain_).find();
    int crown = -1;
    for (int i = 0; i < chain_.count(); ++i)
        if (chain_.at(i)->kind == 3)
            crown = i;
    // Without a kind-3 segment crown is -1, so the whole chain goes and the contour is split from
    // its first point.
    chain_.eraseRange(chain_.begin() + (crown + 1), chain_.end());
    const int n = static_cast<int>(points_.size());
    const int first = chain_.count() ? chain_.at(chain_.count() - 1)->end + 1 : 0;
    std::vector<int> breakpoints;
    // The splitter counts from the first unsplit point; the chain's ends
    // are indices of the whole contour.
    if (n - first >= 2 && splitter_.splitByGrowing(n - first, points_.data() + first, 1e-6, breakpoints) &&
        breakpoints.size() > 1) {
        const LINE2 none(DEVORU2(0, 0), 0);
        // Segments end one before their breakpoint, and the shift below brings the last one to the
        // contour's end. With n = 100, first = 40 and breakpoints 0, 25, 59 the ends are 64 and
        // 98, then 99.
        for (size_t k = 1; k < breakpoints.size(); ++k)
            chain_.pushBack(none, first + breakpoints[k] - 1, 0);
        chain_.shiftEnd(chain_.count() - 1, 1);
    }
    dropShortSegments(true);
    std::vector<EDGE_RECORD> records;
    buildEdgeRecords(series, index, records, 0);
    series[static_cast<size_t>(index)].records = records;
}
