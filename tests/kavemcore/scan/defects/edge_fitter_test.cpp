// Contour splitting, the segment chain and the edge fitter.
#include "../StoneContours.h"
#include "scan/ContourPrism.h"
#include "scan/defects/ContourSplitter.h"
#include "scan/defects/EdgeFitter.h"
#include "scan/defects/SegmentChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The last argument is the step between neighbours, not the end point: point i is from + i * step.
std::vector<DEVORU2> Line(int n, DEVORU2 from, DEVORU2 step)
{
    std::vector<DEVORU2> p;
    for (int i = 0; i < n; ++i)
        p.push_back(from + static_cast<double>(i) * step);
    return p;
}

// A regular octagon of radius r as an open outline of about n points, with
// noise of the given size (fixed seed).
std::vector<DEVORU2> Octagon(int n, double r, double noise)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    std::vector<DEVORU2> p;
    // Whole points per side: 400 gives 50 and 3000 gives 375. A remainder of n / 8 would be
    // dropped.
    const int per = n / 8;
    for (int side = 0; side < 8; ++side) {
        const double a0 = side * std::numbers::pi / 4, a1 = (side + 1) * std::numbers::pi / 4;
        const DEVORU2 v0(r * std::cos(a0), r * std::sin(a0)), v1(r * std::cos(a1), r * std::sin(a1));
        // k / per stays below 1, so a corner is added once, as the start of its side. The outline
        // ends one step short of its first point.
        for (int k = 0; k < per; ++k)
            p.push_back(v0 + (static_cast<double>(k) / per) * (v1 - v0) + DEVORU2(jitter(random), jitter(random)));
    }
    return p;
}

}  // namespace

TEST(ContourSplitter, GrowingDouglasPeuckerRandomSamplingAndLevels)
{
    CONTOUR_SEGMENTER splitter;
    std::vector<int> breaks;
    const std::vector<DEVORU2> two = Line(2, DEVORU2(0, 0), DEVORU2(1, 0));
    // A break is the index of the last point of a segment, so two points make one segment that
    // ends at 1.
    ASSERT_TRUE(splitter.splitByGrowing(2, two.data(), 1e-6, breaks));
    EXPECT_EQ(std::vector<int>({1}), breaks);
    EXPECT_FALSE(splitter.splitByGrowing(0, two.data(), 1e-6, breaks));

    const int n = 10;
    const std::vector<DEVORU2> straight = Line(n, DEVORU2(1, 2), DEVORU2(0.5, 0.25));
    ASSERT_TRUE(splitter.splitByGrowing(n, straight.data(), 1e-6, breaks));
    // Growing leaves short pieces at the end even on a straight run: for ten points the segments
    // are 0 to 6, 7 alone, and 8 to 9.
    EXPECT_EQ(std::vector<int>({n - 4, n - 3, n - 1}), breaks);
    // Coincident points at the start are fitted with the next distinct one.
    std::vector<DEVORU2> doubled = straight;
    doubled[1] = doubled[2] = doubled[0];
    ASSERT_TRUE(splitter.splitByGrowing(n, doubled.data(), 1e-6, breaks));
    EXPECT_EQ(std::vector<int>({n - 4, n - 3, n - 1}), breaks);
    ASSERT_TRUE(splitter.splitByDouglasPeucker(n, straight.data(), 1e-6, breaks));
    // This method also lists the first point, unlike growing, so a run without corners gives two
    // breaks.
    EXPECT_EQ(std::vector<int>({0, n - 1}), breaks);

    // A right angle: the corner is kept.
    std::vector<DEVORU2> bent = Line(6, DEVORU2(0, 0), DEVORU2(1, 0));
    for (int i = 1; i < 6; ++i)
        bent.push_back(DEVORU2(5, i));
    ASSERT_TRUE(splitter.splitByDouglasPeucker(11, bent.data(), 0.1, breaks));
    EXPECT_EQ(std::vector<int>({0, 5, 10}), breaks);

    // Five points are too few to sample: the call succeeds without breaks, and the three from the
    // call before are cleared.
    EXPECT_TRUE(splitter.splitByRansac(5, straight.data(), 0.1, breaks));
    EXPECT_TRUE(breaks.empty());
    const std::vector<DEVORU2> octagon = Octagon(400, 10, 0.001);
    std::vector<int> first, again;
    // The splitter keeps its random state between calls, so it has to be seeded again to repeat a
    // result.
    splitter.seed(11);
    ASSERT_TRUE(splitter.splitByRansac(400, octagon.data(), 0.05, first));
    splitter.seed(11);
    ASSERT_TRUE(splitter.splitByRansac(400, octagon.data(), 0.05, again));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));

    // Breaks already in the list are kept and the last point is added to them, unlike the splitter
    // methods, which replace the list.
    std::vector<int> levels = {3};
    ASSERT_TRUE(SplitAtLevels(n, straight.data(), {}, levels));
    EXPECT_EQ(std::vector<int>({3, n - 1}), levels);
    levels.clear();
    // The levels are reached at i = 2 and i = 4. The breaks are 1 and 3 because a point on the
    // level already belongs to the next segment.
    ASSERT_TRUE(SplitAtLevels(n, straight.data(), {2.5, 3.0}, levels));  // y = 2 + i / 4
    EXPECT_EQ(std::vector<int>({1, 3, n - 1}), levels);
    EXPECT_FALSE(SplitAtLevels(0, straight.data(), {}, levels));
}

TEST(ContourSplitter, IncrementalLineFitMatchesAFitOfTheSameSet)
{
    INCREMENTAL_LINE_FIT fit;
    // Filled with 7 so that a refused init can be seen to leave the line alone.
    LINE2 line(DEVORU2(7, 7), 7);
    // The first five points lie near y = x. The last two are far off, so any trace of them left
    // after their removal would show in the fit.
    const std::vector<DEVORU2> p = {{0, 0.1}, {1, 0.9}, {2, 2.2}, {3, 2.8}, {4, 4.1}, {9, -3}, {-5, 2}};
    EXPECT_FALSE(fit.init(1, p.data(), line));
    EXPECT_EQ(7.0, line.c);

    LINE2 direct, grown;
    ASSERT_TRUE(fit.init(5, p.data(), direct));
    EXPECT_NEAR(1.0, abs(direct.normal), 1e-12);
    ASSERT_TRUE(fit.init(2, p.data(), grown));
    // Grows the fit to all seven points and saves it; the removal then leaves the sums of the
    // first five, which must match the direct fit.
    fit.addPoints(p.data() + 2, 5);  // all seven
    fit.save();
    EXPECT_EQ(5, fit.removePoints(p.data() + 5, 2));
    fit.solve(grown);
    // A line and its negation are the same line, so the normals are first brought to the same
    // side. The sign applies to c as well.
    const double sign = (grown.normal | direct.normal) < 0 ? -1 : 1;
    EXPECT_NEAR(direct.normal.x, sign * grown.normal.x, 1e-9);
    EXPECT_NEAR(direct.normal.y, sign * grown.normal.y, 1e-9);
    EXPECT_NEAR(direct.c, sign * grown.c, 1e-9);
    // Brings back the saved state, so the two removed points count again.
    fit.restore();
    EXPECT_EQ(7, fit.count());
}

TEST(SegmentChain, EditsKeepTheirChangedFlags)
{
    SEGMENT_CHAIN chain;
    const LINE2 line(DEVORU2(0, 1), 0);
    // The arguments are the line, the index of the last point and the kind. The segments cover 0
    // to 4 and 5 to 9.
    chain.pushBack(line, 4, 0);
    chain.pushBack(line, 9, 0);
    // An end that is already taken, or lies past the last segment, is refused: end() comes back
    // and the chain is unchanged.
    EXPECT_EQ(chain.end(), chain.insertSegment(line, 9, 0));
    EXPECT_EQ(chain.end(), chain.insertSegment(line, 12, 0));
    EXPECT_EQ(2, chain.count());
    EXPECT_EQ(nullptr, chain.at(2));
    EXPECT_EQ(nullptr, chain.at(-1));

    chain.setLine(chain.begin(), line);  // flag cleared
    // Moving an end to where it already is changes nothing, so the flag just cleared stays clear.
    // The second segment still has the flag it got when it was added.
    EXPECT_EQ(chain.begin(), chain.setEnd(chain.begin(), 4));
    EXPECT_FALSE(chain.at(0)->changed);
    EXPECT_TRUE(chain.at(1)->changed);
    chain.setLine(chain.begin() + 1, line);
    // Moving the end from 4 to 5 takes a point from the neighbour, whose start goes from 5 to 6.
    // Both lines are out of date, so both segments are flagged.
    EXPECT_EQ(chain.begin() + 1, chain.setEnd(chain.begin(), 5));
    EXPECT_TRUE(chain.at(0)->changed);
    EXPECT_TRUE(chain.at(1)->changed);
    EXPECT_EQ(6, chain.startIndex(chain.begin() + 1));

    chain.setKind(chain.begin(), 0);  // the same kind clears the flag
    EXPECT_FALSE(chain.at(0)->changed);
    chain.setKind(chain.begin(), 4);
    EXPECT_TRUE(chain.at(0)->changed);

    // Splits the first segment: the new one covers 0 to 2, and the old one now starts at 3.
    const auto added = chain.insertSegment(line, 2, 1);
    ASSERT_NE(chain.end(), added);
    EXPECT_EQ(2, added->end);
    EXPECT_EQ(3, chain.startIndex(chain.begin() + 1));
    chain.shiftEnd(7, 1);  // out of range: nothing
    // Clears the flag of the segment that stays, so that erase can be seen to set it: that segment
    // takes over the points of the erased one.
    chain.setLine(chain.begin() + 1, line);
    EXPECT_TRUE(chain.erase(chain.begin())->changed);
    EXPECT_EQ(2, chain.count());
}

TEST(SegmentChain, GirdleSegmentsOfTenPointsBecomeVertical)
{
    struct CASE {
        int points;
        double x0;
        bool vertical;
    };
    // Ten points are the most that are made vertical; the eleventh brings back the ordinary fit.
    // The case at x = -3 shows the lower limit of 0 for c.
    for (const CASE& c : {CASE{10, 5, true}, CASE{11, 5, false}, CASE{10, -3, true}}) {
        std::vector<DEVORU2> p;
        for (int i = 0; i < c.points; ++i)
            p.push_back(DEVORU2(c.x0 + 0.01 * i, i));
        SEGMENT_CHAIN chain;
        // Kind 2 is the girdle kind, the one for which refitOne has the vertical rule.
        chain.pushBack(LINE2(DEVORU2(1, 0), 0), c.points - 1, 2);
        chain.refitOne(chain.begin(), p.data(), DEVORU2(0, 4.5), false);
        const LINE2& line = chain.at(0)->line;
        EXPECT_FALSE(chain.at(0)->changed);
        if (c.vertical) {
            // The line is -x + c = 0, with c the largest x of the points but not below 0: 5.09
            // when starting from 5, and 0 when starting from -3, where the largest x is -2.91.
            EXPECT_EQ(-1.0, line.normal.x) << c.points;
            EXPECT_EQ(0.0, line.normal.y);
            EXPECT_NEAR(std::max(0.0, c.x0 + 0.01 * (c.points - 1)), line.c, 1e-12);
        } else {
            // The points lie on a line that leans by 0.01, so a true fit passes through all of
            // them and keeps a y part in its normal.
            EXPECT_GT(std::fabs(line.normal.y), 1e-4) << c.points;
            for (const DEVORU2& q : p)
                EXPECT_NEAR(0.0, line.normal.x * q.x + line.normal.y * q.y + line.c, 1e-9);
        }
    }
    // One point cannot be fitted: the line stays, the flag is cleared.
    const DEVORU2 one(1, 1);
    SEGMENT_CHAIN chain;
    chain.pushBack(LINE2(DEVORU2(0, 1), -3), 0, 0);
    chain.refitChanged(&one, DEVORU2(0, 0), true);
    EXPECT_EQ(-3.0, chain.at(0)->line.c);
    EXPECT_FALSE(chain.at(0)->changed);
}

TEST(SegmentChain, PolylineCornersCrossingsAndSkippedVertices)
{
    const LINE2 axis(DEVORU2(0, 1), 0);
    // Two collinear segments: the corner comes from findCorner.
    const std::vector<DEVORU2> flat = Line(20, DEVORU2(0, 0), DEVORU2(1, 0));
    SEGMENT_CHAIN chain;
    chain.pushBack(axis, 9, 0);
    chain.pushBack(axis, 19, 4);
    DEVORU2 a, b;
    int ia = -1, ib = -1;
    // Called on its own first, to learn which points the polyline must use as its corner.
    // Collinear lines have no single crossing.
    chain.findCorner(chain.begin(), chain.begin() + 1, flat.data(), a, ia, b, ib, true);
    std::vector<DEVORU2> v;
    std::vector<uint8_t> kinds;
    chain.buildPolyline(v, kinds, flat.data(), 0.01, true, true);
    // First point, both corner points and last point. The short piece between the corner points
    // gets an edge of its own, with the kind of the first segment here.
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(3u, kinds.size());
    EXPECT_EQ(flat[static_cast<size_t>(ia)].x, v[1].x);
    EXPECT_EQ(flat[static_cast<size_t>(ib)].x, v[2].x);
    EXPECT_EQ(19.0, v[3].x);
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 4}), kinds);

    // A right angle: the crossing of the lines.
    std::vector<DEVORU2> bent = Line(6, DEVORU2(0, 0), DEVORU2(1, 0));
    for (int i = 1; i < 6; ++i)
        bent.push_back(DEVORU2(5, i));
    SEGMENT_CHAIN corner;
    corner.pushBack(axis, 5, 0);
    // The line x = 5, written as -x + 5 = 0. It crosses the axis at (5, 0), so the corner is one
    // vertex and not two.
    corner.pushBack(LINE2(DEVORU2(-1, 0), 5), 10, 0);
    corner.buildPolyline(v, kinds, bent.data(), 0.01, true, true);
    ASSERT_EQ(3u, v.size());
    EXPECT_NEAR(5.0, v[1].x, 1e-12);
    EXPECT_NEAR(0.0, v[1].y, 1e-12);
    std::vector<CHAIN_VERTEX> records;
    corner.buildVertexList(records, bent.data(), 11, std::vector<int>(10, 3), 0.01, true, true);
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(5, records[1].index);  // a map one entry short is not used
    EXPECT_EQ(10, records[2].index);
    std::vector<int> map(11);
    for (int i = 0; i < 11; ++i)
        map[static_cast<size_t>(i)] = 100 + i;
    // With one entry per point the map is used: corner 5 becomes 105. The first vertex keeps the
    // index 0.
    corner.buildVertexList(records, bent.data(), 11, map, 0.01, true, true);
    EXPECT_EQ(0, records[0].index);
    EXPECT_EQ(105, records[1].index);

    // The corner of a one-point first segment is its first vertex again:
    // skipped, and no edge kind for it.
    SEGMENT_CHAIN shortFirst;
    // The first segment holds point 0 only, so the corner lies between points 0 and 1. Without the
    // repeated point 0 the vertices are at x = 0, 1 and 5.
    shortFirst.pushBack(axis, 0, 0);
    shortFirst.pushBack(axis, 5, 0);
    shortFirst.buildPolyline(v, kinds, flat.data(), 0.01, true, true);
    ASSERT_EQ(3u, v.size());
    EXPECT_EQ(2u, kinds.size());
    EXPECT_EQ(1.0, v[1].x);
    EXPECT_EQ(5.0, v[2].x);

    // An empty second segment (its end moved onto the first's): the corner
    // stays on the points the chain covers.
    SEGMENT_CHAIN empty;
    // Both segments end at 5, so the second would cover 6 to 5. The array goes on to 19, but the
    // corner must not reach into it.
    empty.pushBack(axis, 5, 0);
    empty.pushBack(axis, 5, 0);
    empty.findCorner(empty.begin(), empty.begin() + 1, flat.data(), a, ia, b, ib, true);
    EXPECT_EQ(5, ia);
    EXPECT_EQ(5, ib);
}

namespace {

// Checks that the ranges, both ends included, cover the points 0 to n - 1 in order with no gap and
// no overlap: each must start right after the one before.
void ExpectTiled(const std::vector<std::pair<int, int>>& ranges, int n)
{
    ASSERT_FALSE(ranges.empty());
    int next = 0;
    for (const auto& r : ranges) {
        EXPECT_EQ(next, r.first);
        EXPECT_LE(r.first, r.second);
        next = r.second + 1;
    }
    EXPECT_EQ(n, next);
}

}  // namespace

TEST(EdgeFitter, RefusedInputAndAnOctagon)
{
    const std::vector<DEVORU2> octagon = Octagon(3000, 2, 0.0005);
    const int n = static_cast<int>(octagon.size());
    // Filled beforehand, so the test sees that a refused call clears the output and doesn't leave
    // old vertices behind.
    std::vector<DEVORU2> v = {{1, 1}};
    std::vector<uint8_t> kinds = {1};
    EDGE_FITTER fitter;
    fitter.fit(octagon.data(), n, v, kinds, 0, 0.005, 100);
    EXPECT_TRUE(v.empty() && kinds.empty());
    fitter.fit(octagon.data(), n, v, kinds, 1, 0.005, 0.5);
    EXPECT_TRUE(v.empty());
    fitter.fit(nullptr, n, v, kinds, 1, 0.005, 100);
    EXPECT_TRUE(v.empty());

    fitter.fit(octagon.data(), n, v, kinds, 1, 0.005, 100);
    // Seven corners between the first and the last point.
    ASSERT_EQ(9u, v.size());
    EXPECT_EQ(8u, kinds.size());
    // The outline is open, so corner 0 is no crossing of two lines. Corners 1 to 7 are, and these
    // are compared with the exact octagon of radius 2.
    for (int k = 1; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        EXPECT_NEAR(2 * std::cos(a), v[static_cast<size_t>(k)].x, 0.005) << k;
        EXPECT_NEAR(2 * std::sin(a), v[static_cast<size_t>(k)].y, 0.005) << k;
    }

    std::vector<std::pair<int, int>> ranges;
    std::vector<LINE2> lines;
    // The last value, nearFactor, is 0 here and the block is refused; with 0.005 the same block is
    // accepted.
    EDGE_FIT_RANGES block{octagon.data(), n, &ranges, &lines, 1, 0.005, 100, 0};
    EXPECT_FALSE(fitter.fitRanges(block));
    block.nearFactor = 0.005;
    ASSERT_TRUE(fitter.fitRanges(block));
    ExpectTiled(ranges, n);
    EXPECT_EQ(ranges.size(), lines.size());
    EXPECT_EQ(8u, ranges.size());
    // The distances are taken on the fitter's own points, because it may move a point of its copy
    // while the caller's array stays as it was.
    const std::vector<DEVORU2>& work = fitter.workingPoints();
    for (size_t r = 0; r < ranges.size(); ++r)
        for (int k = ranges[r].first; k <= ranges[r].second; ++k) {
            const LINE2& l = lines[r];
            EXPECT_LE(std::fabs(l.normal.x * work[k].x + l.normal.y * work[k].y + l.c), 0.005 + 1e-12);
        }
}

TEST(EdgeFitter, NeighboursJoinAndLongStretchesMerge)
{
    // A shallow arc of sagitta 0.6: split at tolerance 0.5, one line fits it
    // within 0.4.
    std::vector<DEVORU2> arc;
    for (int i = 0; i <= 100; ++i) {
        const double x = 0.1 * i, u = (x - 5) / 5;
        arc.push_back(DEVORU2(x, 0.6 * (1 - u * u)));
    }
    CONTOUR_SEGMENTER splitter;
    std::vector<int> breaks;
    // The arc rises 0.6 above its chord, which is more than 0.5, so it is split once in the
    // middle: both ends and one point between them.
    splitter.splitByDouglasPeucker(101, arc.data(), 0.5, breaks);
    EXPECT_EQ(3u, breaks.size());
    std::vector<std::pair<int, int>> ranges;
    std::vector<LINE2> lines;
    EDGE_FITTER fitter;
    ASSERT_TRUE(fitter.fitRanges({arc.data(), 101, &ranges, &lines, 1, 0.5, 100, 0.5}));
    // The average height of the arc is 0.4, so a level line there is at most 0.4 off, at the ends.
    // That is within 0.5, and the two halves join into one segment of the plain kind.
    ASSERT_EQ(1u, ranges.size());
    EXPECT_EQ(0, fitter.segmentAt(0)->kind);

    // Straight stretches of 150 and of 100, each followed by a short turn.
    for (double length : {150.0, 100.0}) {
        std::vector<DEVORU2> p = Line(static_cast<int>(length / 0.5) + 1, DEVORU2(0, 0), DEVORU2(0.5, 0));
        for (int i = 1; i <= 60; ++i)
            p.push_back(DEVORU2(length, 0.5 * i));
        ranges.clear(), lines.clear();
        const int n = static_cast<int>(p.size());
        ASSERT_TRUE(fitter.fitRanges({p.data(), n, &ranges, &lines, 1, 0.05, 100, 0.05}));
        ExpectTiled(ranges, n);
        std::vector<int> flags;
        fitter.markMergedPoints(flags);
        ASSERT_EQ(static_cast<size_t>(n), flags.size());
        int merged = 0;
        for (size_t r = 0; r < ranges.size(); ++r) {
            const int kind = fitter.segmentAt(static_cast<int>(r))->kind;
            // Adds 1 for each segment of kind 4; its points must carry the flag 1, and the points
            // of the others 0.
            merged += kind == 4;
            for (int k = ranges[r].first; k <= ranges[r].second; ++k)
                EXPECT_EQ(kind == 4 ? 1 : 0, flags[static_cast<size_t>(k)]);
        }
        EXPECT_EQ(length > 100 ? 1 : 0, merged) << length;
    }

    // A spike of 0.3 out of a straight run: snapped back within maxBulge.
    std::vector<DEVORU2> spiked = Line(200, DEVORU2(0, 0), DEVORU2(0.5, 0));
    // The spike is six times the tolerance of 0.05. Left in place, point 60 would break the
    // distance check on the working points below.
    spiked[60].y = 0.3;
    for (int i = 1; i <= 60; ++i)
        spiked.push_back(DEVORU2(99.5, 0.5 * i));
    ranges.clear(), lines.clear();
    ASSERT_TRUE(fitter.fitRanges({spiked.data(), 260, &ranges, &lines, 1, 0.05, 100, 0.05}));
    ExpectTiled(ranges, 260);
    const std::vector<DEVORU2>& work = fitter.workingPoints();
    for (size_t r = 0; r < ranges.size(); ++r)
        for (int k = ranges[r].first; k <= ranges[r].second; ++k) {
            const LINE2& l = lines[r];
            EXPECT_LE(std::fabs(l.normal.x * work[k].x + l.normal.y * work[k].y + l.c), 0.05 + 1e-12) << k;
        }
    EXPECT_EQ(0.3, spiked[60].y);  // the caller's points stay
    // No points give a sum of 0.
    EXPECT_EQ(3.0, SumAbsLineResidual(arc.data(), 0, 1, 0, 0) + 3.0);
    const std::vector<DEVORU2> three = {{1, 0}, {-2, 0}, {0, 5}};
    // For the line x = 0 the distances are 1, 2 and 0. They add up to 3 because their absolute
    // values are taken; with signs the sum would be -1.
    EXPECT_EQ(3.0, SumAbsLineResidual(three.data(), 3, 1, 0, 0));
}

TEST(EdgeFitter, ReducedContourPolygonsAreTheFittersVertices)
{
    stonecontours::SERIES series;
    CONTOUR* octagon = series.addOctagon(0.3);
    CONTOUR_BODY_PARAMS exact;
    // A tolerance of 0 keeps the full outline, which serves as the input for a direct run of the
    // fitter.
    exact.tolerance = 0;
    CONTOUR_POLYGON outline;
    BuildContourPolygon(outline, *octagon, exact);
    ASSERT_GT(outline.count, 100);
    std::vector<DEVORU2> expected;
    std::vector<uint8_t> kinds;
    // These three values must equal those that MakeContourPolygon passes on for a tolerance of
    // 0.5, since the vertices are compared exactly below.
    EDGE_FITTER().fit(outline.points.data(), outline.count, expected, kinds, 1.0, 0.5, 100.0);
    ASSERT_GE(expected.size(), 8u);  // seven sides up from the frame and down again
    EXPECT_LE(expected.size(), 12u) << expected.size();
    // The reduced polygon stores its first point again at the end, and count leaves that copy out:
    // nine vertices give ten points and a count of 9.
    expected.push_back(expected.front());

    CONTOUR_BODY_PARAMS params;
    params.tolerance = 0.5;
    // Version 1 selects the edge fitter for the reduction.
    params.simplifyVersion = 1;
    const std::unique_ptr<CONTOUR_POLYGON> reduced = MakeContourPolygon(*octagon, params);
    ASSERT_EQ(expected.size(), reduced->points.size());
    EXPECT_EQ(static_cast<int>(expected.size()) - 1, reduced->count);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Compared without a tolerance: the same steps on the same points must give the same
        // numbers.
        EXPECT_EQ(expected[i].x, reduced->points[i].x) << i;
        EXPECT_EQ(expected[i].y, reduced->points[i].y) << i;
    }
    // There is a flag for each stored point, including the closing copy.
    EXPECT_EQ(expected.size(), reduced->pointFlags.size());

    // A tolerance too small for the fitter keeps the whole outline.
    params.tolerance = 1e-12;
    EXPECT_EQ(outline.count, MakeContourPolygon(*octagon, params)->count);
}
