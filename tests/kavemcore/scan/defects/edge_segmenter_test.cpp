// The girdle finder and the edge segmenter.
#include "Geometry/base/GrowableArray.h"
#include "scan/ReconSets.h"
#include "scan/defects/EdgeGroups.h"
#include "scan/defects/EdgeSegmenter.h"
#include "scan/defects/GirdleFinder.h"
#include "scan/defects/SegmentChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The polyline through corners, each edge sampled with per points (the end
// corner starts the next edge); the last corner closes it. ends receives
// the index of each edge's last point.
std::vector<DEVORU2> Polyline(const std::vector<DEVORU2>& corners, int per, std::vector<int>* ends = nullptr)
{
    std::vector<DEVORU2> p;
    for (size_t e = 0; e + 1 < corners.size(); ++e) {
        // Edges after the first start at k = 1, because their k = 0 point is the corner the
        // previous edge already stored. Three corners with per = 20 thus give 41 points, and no
        // corner appears twice.
        for (int k = e == 0 ? 0 : 1; k <= per; ++k)
            p.push_back(corners[e] + (static_cast<double>(k) / per) * (corners[e + 1] - corners[e]));
        // Indices are appended and ends is not cleared, so a second call with the same vector
        // leaves the old entries in front of the new ones.
        if (ends)
            ends->push_back(static_cast<int>(p.size()) - 1);
    }
    return p;
}

// One segment per edge, the line through its corners.
void ChainOf(SEGMENT_CHAIN& chain, const std::vector<DEVORU2>& corners, const std::vector<int>& ends, int kind)
{
    // All segments get the same kind, so a test can tell which kinds the finder rewrote. corners
    // needs at least one more entry than ends, since edge e reads corners[e + 1].
    chain.clear();
    for (size_t e = 0; e < ends.size(); ++e)
        chain.pushBack(LINE2(corners[e], corners[e + 1]), ends[e], kind);
}

std::vector<int> KindsOf(SEGMENT_CHAIN& chain)
{
    std::vector<int> kinds;
    for (auto s = chain.begin(); s != chain.end(); ++s)
        kinds.push_back(s->kind);
    return kinds;
}

}  // namespace

// Up a crown-like edge, a short step, an 87-degree edge of 5 % of the height,
// then a long and a shorter edge: kinds 1, kept, 2, 3, 0.
TEST(GirdleFinder, SteepShortSegmentIsTheGirdleLongOnesAroundItAreMarked)
{
    // The contour runs from y = 0 to y = 1, so its height is 1 and g is both a length and a share
    // of the height.
    const double g = 0.05;
    const std::vector<DEVORU2> corners{{0, 0},
                                       {0.5, 0.4},
                                       {0.505, 0.404},
                                       {0.505 + g * std::cos(87 * M_PI / 180), 0.404 + g * std::sin(87 * M_PI / 180)},
                                       {0.1, 0.9},
                                       {0.0, 1.0}};
    std::vector<int> ends;
    std::vector<DEVORU2> contour = Polyline(corners, 12, &ends);
    SEGMENT_CHAIN chain;
    // The starting kind 4 is none of the kinds the finder is expected to write. The short step
    // still has it at the end, which shows that it was left alone, while the last segment's 0 was
    // really written.
    ChainOf(chain, corners, ends, 4);
    GIRDLE_FINDER finder(contour, chain);
    EXPECT_TRUE(finder.find());
    EXPECT_EQ(KindsOf(chain), (std::vector<int>{1, 4, 2, 3, 0}));
}

TEST(GirdleFinder, ScoreOfLengthAndSlope)
{
    // The contour built for a case has height 1, so length is also the share of the height. With a
    // vertical candidate the score is 1 at 0.05, half at 0.01 and zero at 0.15 and 0.2. At length
    // 0.05 slope then lowers it: 6.0 gives about 0.717, 5.6 about 0.665 and 2.0 nothing.
    struct CASE {
        double length;
        double slope;  // |a / b| of the candidate; 0 for vertical
        double expected;
    } cases[] = {
        {0.15, 0, 0.0},
        {0.01, 0, 0.5},
        {0.05, 0, 1.0},
        {0.05, 6.0, 0.7 + 0.33 * 0.05208333333333333},
        // Just below 80 degrees the score stays below 0.7 and below a vertical one.
        {0.05, 5.6, 0.7 * (2.7 / 2.77) * (2.7 / 2.77)},
        {0.05, 2.0, 0.0},
        {0.2, 0, 0.0},
    };
    for (const CASE& c : cases) {
        // A candidate from (0, 0) of the given length, then a long edge to height 1.
        const DEVORU2 dir = c.slope == 0 ? DEVORU2(0, 1) : DEVORU2(1, c.slope) * (1 / std::hypot(1.0, c.slope));
        // The second edge ends at y = 1 whatever the candidate's length and slope, which keeps the
        // height the same for all cases.
        const std::vector<DEVORU2> corners{{0, 0}, c.length * dir, {-0.5, 1.0}};
        std::vector<int> ends;
        std::vector<DEVORU2> contour = Polyline(corners, 10, &ends);
        SEGMENT_CHAIN chain;
        ChainOf(chain, corners, ends, 0);
        GIRDLE_FINDER finder(contour, chain);
        // The 9 is a value the score is not expected to produce. The check after the call
        // therefore shows that sign is written even in the cases that score zero.
        int sign = 9;
        EXPECT_NEAR(finder.score(chain.begin(), chain.begin(), sign), c.expected, 1e-9)
            << c.length << " " << c.slope;
        // A vertical candidate reports 0, and one that leans towards larger x as it rises reports
        // -1.
        EXPECT_EQ(sign, c.slope == 0 ? 0 : -1);
    }
}

TEST(GirdleFinder, NoHeightGivesNoGirdleAndMarksTheSegmentsBeforeTheReference)
{
    // Right, up, left, down: first and last y equal.
    const std::vector<DEVORU2> corners{{0, 0}, {1, 0}, {1, 0.01}, {0.5, 0.01}, {0.5, 0}};
    std::vector<int> ends;
    std::vector<DEVORU2> contour = Polyline(corners, 10, &ends);
    SEGMENT_CHAIN chain;
    ChainOf(chain, corners, ends, 0);
    GIRDLE_FINDER finder(contour, chain);
    int sign = 0;
    // The second segment is vertical, yet with no height it must score nothing. The comparison is
    // exact, so a NaN from dividing by a zero height would fail here as well.
    for (auto s = chain.begin(); s != chain.end(); ++s)
        EXPECT_EQ(finder.score(s, s, sign), 0.0);
    EXPECT_FALSE(finder.find());
    // The chain started with kind 0, so the ones were written by find() although it returned
    // false. Callers can't take a false result to mean that the kinds are unchanged. The last
    // segment's kind is deliberately not pinned down here.
    const std::vector<int> kinds = KindsOf(chain);
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0], 1);
    EXPECT_EQ(kinds[1], 1);
    EXPECT_EQ(kinds[2], 1);
    EXPECT_EQ(chain.count(), 4);
}

TEST(GirdleFinder, OnlyTheLongestFollowingSegmentOverAHalfGetsKindThree)
{
    // With height 1, a segment has to be longer than 0.5, a squared chord above 0.25. The second
    // edge gives 0.16 + 0.0784 = 0.2384 and the third 0.04 + 0.1936 = 0.2336, so neither
    // qualifies.
    const std::vector<DEVORU2> corners{{0, 0}, {0.4, 0.28}, {0.8, 0.56}, {1.0, 1.0}};
    std::vector<int> ends;
    std::vector<DEVORU2> contour = Polyline(corners, 10, &ends);
    SEGMENT_CHAIN chain;
    ChainOf(chain, corners, ends, 4);
    GIRDLE_FINDER finder(contour, chain);
    EXPECT_FALSE(finder.markAfter(chain.begin()));  // longest squared chord 0.2384
    // The kinds were 4 before the call, so a failed search still resets them to 0, including that
    // of the segment it started from.
    EXPECT_EQ(KindsOf(chain), (std::vector<int>{0, 0, 0}));
    // The middle edge now has the squared chord 0.16 + 0.3844 = 0.5444, and the last one 0.05.
    const std::vector<DEVORU2> longer{{0, 0}, {0.4, 0.28}, {0.8, 0.9}, {1.0, 1.0}};
    // Only the points are replaced; the chain keeps its old lines and ends, which still fit
    // because the point count stays at 31. The changed result shows that the finder reads the
    // caller's contour and takes lengths from its points, not from a copy made at construction.
    contour = Polyline(longer, 10, &ends);
    EXPECT_TRUE(finder.markAfter(chain.begin()));
    EXPECT_EQ(KindsOf(chain), (std::vector<int>{0, 3, 0}));
}

TEST(GirdleFinder, CutGirdleNeedsMoreThanTwoPointsAtTheLargestX)
{
    // Only the corner point and the next one lie within 0.01 of the largest x.
    std::vector<DEVORU2> contour = Polyline({{0, 0}, {1, 0.5}}, 20);
    // The second polyline is appended with its own first point, so the contour has 42 points and
    // the second piece starts at index 21. Neighbouring points are about 0.05 apart in x, which
    // leaves just x = 1 at index 20 and x = 0.995 at index 21 near the maximum.
    for (const DEVORU2& p : Polyline({{0.995, 0.52}, {0, 1}}, 20))
        contour.push_back(p);
    const std::vector<int> ends{20, static_cast<int>(contour.size()) - 1};
    SEGMENT_CHAIN chain;
    chain.pushBack(LINE2(contour[0], contour[20]), ends[0], 0);
    chain.pushBack(LINE2(contour[21], contour.back()), ends[1], 0);
    GIRDLE_FINDER finder(contour, chain);
    // Both positions are tried on the same chain. A refused cut must leave the count and the ends
    // as they were, which the checks below confirm.
    EXPECT_FALSE(finder.cutGirdle(chain.begin() + 1));
    EXPECT_FALSE(finder.cutGirdle(chain.begin()));
    ASSERT_EQ(chain.count(), 2);
    EXPECT_EQ(chain.at(0)->end, ends[0]);
    EXPECT_EQ(chain.at(1)->end, ends[1]);

    // A vertical run of points at the largest x is cut out as the girdle.
    const std::vector<DEVORU2> flat{{0, 0}, {1, 0.45}, {1, 0.5}, {0, 1}};
    std::vector<int> flatEnds;
    contour = Polyline(flat, 20, &flatEnds);
    SEGMENT_CHAIN two;
    // The two segments end at points 20 and 60, so the vertical run up to point 40 belongs to the
    // second one. The cut has to take that run out of it and insert a segment between the two.
    two.pushBack(LINE2(flat[0], flat[1]), flatEnds[0], 0);
    two.pushBack(LINE2(flat[2], flat[3]), flatEnds[2], 0);
    GIRDLE_FINDER cutter(contour, two);
    EXPECT_TRUE(cutter.cutGirdle(two.begin() + 1));
    ASSERT_EQ(two.count(), 3);
    EXPECT_EQ(two.at(1)->kind, 2);
    // The absolute value is taken because the normal of a vertical line may point either way along
    // x.
    EXPECT_NEAR(std::fabs(two.at(1)->line.normal.x), 1.0, 1e-9);
}

TEST(EdgeSegmenter, UntrustedPointsGiveNothingMaskedPointsKeepTheCallersIndices)
{
    // The closed square has 4 * 40 + 1 = 161 points, with its corners at multiples of 40.
    std::vector<DEVORU2> square = Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 40);
    const int n = static_cast<int>(square.size());
    // A value of 0 marks a point as not to be used. With no usable point the ranges, the vertex
    // list and the polygon must all come out empty.
    std::vector<double> none(static_cast<size_t>(n), 0.0);
    EDGE_SEGMENTER segmenter;
    GROWABLE_ARRAY<POINT_STRETCH> ranges;
    segmenter.segmentRanges(square.data(), none.data(), n, ranges, 5e-6);
    EXPECT_EQ(ranges.count, 0u);
    std::vector<CHAIN_VERTEX> list;
    segmenter.segment(square.data(), none.data(), n, false, false, 5e-6);
    segmenter.vertexList(list);
    EXPECT_TRUE(list.empty());
    std::vector<DEVORU2> vertices;
    segmenter.polygon(vertices, true);
    EXPECT_TRUE(vertices.empty());

    // The masked run lies inside the first side, so it must not split that side: four ranges are
    // still expected.
    std::vector<double> values(static_cast<size_t>(n), 1.0);
    for (int i = 10; i <= 19; ++i)
        values[static_cast<size_t>(i)] = 0.0;
    segmenter.segmentRanges(square.data(), values.data(), n, ranges, 5e-6);
    ASSERT_EQ(ranges.count, 4u);
    EXPECT_EQ(ranges.data[0].first, 0);
    // Indices count the masked points too. If only the 151 kept points were numbered, the last
    // range would end at 150 instead of 160, and the first near 30 instead of 40.
    EXPECT_EQ(ranges.data[3].last, n - 1);
    for (uint32_t r = 0; r < ranges.count; ++r) {
        EXPECT_FALSE(ranges.data[r].first >= 10 && ranges.data[r].first <= 19);
        EXPECT_FALSE(ranges.data[r].last >= 10 && ranges.data[r].last <= 19);
        if (r > 0) {
            EXPECT_GT(ranges.data[r].first, ranges.data[r - 1].last);
        }
    }
    EXPECT_NEAR(ranges.data[0].last, 40, 1);
}

TEST(EdgeSegmenter, ShortSegmentGoesIntoTheNext)
{
    std::vector<DEVORU2> points = Polyline({{0, 0}, {2, 0}}, 40);
    EDGE_SEGMENTER segmenter;
    segmenter.loadPoints(points.data(), static_cast<int>(points.size()), nullptr);
    // The three segments share one line, so they differ only in their points: 0 to 19, 20 to 21
    // and 22 to 40. The middle one has just two points and is the one to go.
    const LINE2 line(DEVORU2(0, 1), 0);
    segmenter.chain().pushBack(line, 19, 0);
    segmenter.chain().pushBack(line, 21, 0);
    segmenter.chain().pushBack(line, 40, 0);
    segmenter.dropShortSegments(true);
    ASSERT_EQ(segmenter.segmentCount(), 2);
    // The first end stays at 19, so the two points went to the following segment and not to the
    // preceding one.
    EXPECT_EQ(segmenter.segmentAt(0)->end, 19);
    EXPECT_EQ(segmenter.segmentAt(1)->end, 40);
}

TEST(EdgeSegmenter, SimplePolygonWalkJoinsSegmentsMeetingBelowThreeDegrees)
{
    // One angle lies on each side of the three-degree limit. Both lines pass exactly through the
    // sampled corner (1, 0), so the same three vertices are expected whichever way the walk joins
    // the segments.
    for (double degrees : {2.0, 30.0}) {
        const double t = degrees * M_PI / 180;
        const std::vector<DEVORU2> corners{{0, 0}, {1, 0}, DEVORU2(1, 0) + DEVORU2(std::cos(t), std::sin(t))};
        std::vector<int> ends;
        std::vector<DEVORU2> points = Polyline(corners, 20, &ends);
        EDGE_SEGMENTER segmenter;
        segmenter.loadPoints(points.data(), static_cast<int>(points.size()), nullptr);
        segmenter.chain().pushBack(LINE2(corners[0], corners[1]), ends[0], 0);
        segmenter.chain().pushBack(LINE2(corners[1], corners[2]), ends[1], 0);
        std::vector<DEVORU2> vertices;
        segmenter.polygon(vertices, false);
        ASSERT_EQ(vertices.size(), 3u) << degrees;
        EXPECT_NEAR(vertices[1].x, 1.0, 1e-9);
        EXPECT_NEAR(vertices[1].y, 0.0, 1e-9);
        EXPECT_NEAR(vertices[2].x, corners[2].x, 1e-9);
    }
}

// Window of 11 points around L's end (20): 8 lie on L, 3 on Q, so the end
// moves (8 - 3) / 2 = 2 points on; the other way round 2 points back.
TEST(EdgeSegmenter, VotesMoveTheBreakpointByHalfTheMajority)
{
    for (int onL : {8, 3}) {
        std::vector<DEVORU2> points;
        for (int k = 0; k <= 40; ++k) {
            // The window is points 15 to 25. With onL = 8 points 15 to 22 lie on L, with onL = 3
            // only 15 to 17. Points on one line are at least 10 away from the other, so no vote is
            // in doubt.
            const bool windowL = k >= 15 && k <= 25 && k - 15 < onL;
            if (k < 15 || windowL)
                points.emplace_back(10.0 + k, 0.0);  // on y = 0, far from x = 0
            else
                points.emplace_back(0.0, 10.0 + k);  // on x = 0
        }
        EDGE_SEGMENTER segmenter;
        segmenter.loadPoints(points.data(), static_cast<int>(points.size()), nullptr);
        segmenter.chain().pushBack(LINE2(DEVORU2(0, 1), 0), 20, 0);
        segmenter.chain().pushBack(LINE2(DEVORU2(1, 0), 0), 40, 0);
        segmenter.voteBreakpoints(false, false);
        // The majority of 5 is halved in whole numbers towards zero, so the shift is 2 in both
        // directions: 20 + 2 = 22 and 20 - 2 = 18.
        EXPECT_EQ(segmenter.segmentAt(0)->end, onL == 8 ? 22 : 18);
    }
}

TEST(EdgeSegmenter, NearlyCollinearSegmentsMergeARightAngleDoesNot)
{
    for (bool corner : {false, true}) {
        const std::vector<DEVORU2> corners{{0, 0}, {1, 0.000001}, corner ? DEVORU2(1, 1) : DEVORU2(2, 0)};
        std::vector<int> ends;
        std::vector<DEVORU2> points = Polyline(corners, 30, &ends);
        // The alternating offset gives both fits a residual of about 1e-4. The bend of 1e-6 in the
        // nearly straight case is a hundred times smaller and disappears in it, while the right
        // angle doesn't.
        for (size_t k = 0; k < points.size(); ++k)
            points[k].y += (k % 2 ? 1e-4 : -1e-4);
        EDGE_SEGMENTER segmenter;
        segmenter.loadPoints(points.data(), static_cast<int>(points.size()), nullptr);
        segmenter.chain().pushBack(LINE2(corners[0], corners[1]), ends[0], 0);
        segmenter.chain().pushBack(LINE2(corners[1], corners[2]), ends[1], 0);
        segmenter.mergeSegments(1e-12, false);
        EXPECT_EQ(segmenter.segmentCount(), corner ? 2 : 1);
    }
}

TEST(EdgeSegmenter, SplitOnlyAndStatistics)
{
    EDGE_SEGMENTER segmenter;
    // A single point can't define a line, so the split reports failure and leaves no segments.
    const DEVORU2 one(0, 0);
    EXPECT_FALSE(segmenter.splitOnly(&one, 1, 1e-6, 1.0));
    EXPECT_EQ(segmenter.segmentCount(), 0);
    std::vector<DEVORU2> points = Polyline({{0, 0}, {1, 0}, {1, 1}}, 20);
    EXPECT_TRUE(segmenter.splitOnly(points.data(), static_cast<int>(points.size()), 1e-6, 1.0));
    // The corner is point 20 of 0 to 40. Further splits are allowed, but the first segment must
    // not run past the corner and the last one must reach the final point.
    ASSERT_GE(segmenter.segmentCount(), 2);
    EXPECT_LE(segmenter.segmentAt(0)->end, 20);
    EXPECT_EQ(segmenter.segmentAt(segmenter.segmentCount() - 1)->end, static_cast<int>(points.size()) - 1);

    SEGMENT_STATS stats;
    // The distances from y = 0 count without sign: 1, 1 and 3, so the mean is 5/3, where signed
    // values would give 1. Their squares add up to 11, and the variance divides by n - 1 = 2,
    // giving 4/3.
    const DEVORU2 p[] = {{0, 1}, {0, -1}, {0, 3}};
    SegmentStatistics(3, p, LINE2(DEVORU2(0, 1), 0), stats);
    EXPECT_NEAR(stats.mean, 5.0 / 3, 1e-12);
    EXPECT_NEAR(stats.variance, (11 - 3 * 25.0 / 9) / 2, 1e-12);
    // One point lies at distance 1, yet the mean is reported as 0. The same stats object is
    // reused, so the earlier 5/3 has to be overwritten.
    SegmentStatistics(1, p, LINE2(DEVORU2(0, 1), 0), stats);
    EXPECT_EQ(stats.mean, 0.0);
}

namespace {

struct TEST_CANDIDATE : DEFECT_CANDIDATE {
    TEST_CANDIDATE(int first, int last, int contour, uint8_t k)
        : DEFECT_CANDIDATE(first, last, DEVORU2(0, 0), DEVORU2(3, 4), 0.01, contour)
    {
        // The base constructor used here takes no kind, so it is set afterwards. The points (0, 0)
        // and (3, 4) give a chord of length 5 and hence the direction (0.6, 0.8).
        kind = k;
    }
    void merge(const DEFECT_CANDIDATE&) override {}
};

}  // namespace

TEST(EdgeGroups, CandidatesAreTheSameDefectOnlyWhenTheirRangesOverlap)
{
    const TEST_CANDIDATE a(10, 20, 0, 0);
    // Ranges that only share the end point 20 overlap by nothing; starting at 19 gives an overlap
    // of 1, which is enough. A different contour or a different kind rules out a match even then.
    EXPECT_FALSE(a.isSame(TEST_CANDIDATE(20, 30, 0, 0)));
    EXPECT_TRUE(a.isSame(TEST_CANDIDATE(19, 30, 0, 0)));
    EXPECT_FALSE(a.isSame(TEST_CANDIDATE(19, 30, 1, 0)));
    EXPECT_FALSE(a.isSame(TEST_CANDIDATE(19, 30, 0, 1)));
    EXPECT_NEAR(a.direction.x, 0.6, 1e-12);
    EXPECT_NEAR(a.direction.y, 0.8, 1e-12);
    EXPECT_EQ(a.yEnd, 4.0);
    // Separate intervals give 0 and not a negative length.
    EXPECT_EQ(OverlapLength(0, 1, 2, 3), 0.0);
    EXPECT_EQ(OverlapLength(0, 5, 3, 10), 2.0);
    // The second segment runs downwards and is shifted sideways, but still overlaps the first from
    // 1 to 3, which is 2 of its length 4. The zero-length pair below must give 0, not the result
    // of a division by zero.
    EXPECT_NEAR(OverlapRatio(DEVORU(0, 0, 0), DEVORU(0, 0, 4), DEVORU(1, 1, 3), DEVORU(1, 1, 1)), 0.5, 1e-12);
    EXPECT_EQ(OverlapRatio(DEVORU(0, 0, 1), DEVORU(0, 0, 1), DEVORU(0, 0, 1), DEVORU(0, 0, 1)), 0.0);
}

TEST(EdgeGroups, SeamOrderAndStatistics)
{
    std::vector<EDGE_RECORD> records;
    for (int c : {59, 1, 58, 0})
        records.emplace_back(c, c * 6.0);
    EDGE_GROUP group;
    // The group stores pointers to the records, so the vector has to be complete before the first
    // add; a later growth would move the records and leave the pointers dangling.
    for (EDGE_RECORD& r : records)
        group.add(&r);
    // Contour 0 follows contour 59 on a full turn of 60. A plain sort would give 0, 1, 58, 59 and
    // tear the run apart at the seam.
    group.orderAcrossSeam(60);
    std::vector<int> order;
    for (const EDGE_RECORD* r : group.members)
        order.push_back(r->contourIndex);
    EXPECT_EQ(order, (std::vector<int>{58, 59, 0, 1}));

    struct CASE {
        int kind2;
        int expected;
    } cases[] = {{2, 2}, {1, 0}};
    for (const CASE& c : cases) {
        std::vector<EDGE_RECORD> eight(8);
        EDGE_GROUP g;
        for (int i = 0; i < 8; ++i) {
            eight[static_cast<size_t>(i)].kind = i < c.kind2 ? 2 : 0;
            eight[static_cast<size_t>(i)].start = DEVORU2(0, i);
            // The ends alternate between 1 and 2 above the starts, so the mid-heights are unevenly
            // spaced. With eight values the fourth smallest, 4, is taken and not the mean of the
            // two middle ones, 4.25.
            eight[static_cast<size_t>(i)].end = DEVORU2(0, i + 1 + i % 2);
            g.add(&eight[static_cast<size_t>(i)]);
        }
        g.computeStatistics();
        EXPECT_EQ(g.kind, c.expected);
        EXPECT_FALSE(g.dirty);
        EXPECT_NEAR(g.level, 4.0, 1e-12);  // lower median of 0.5, 2, 2.5, 4, 4.5, 6, 6.5, 8
        EXPECT_NEAR(g.spread, 1.0, 1e-12);
    }
    EDGE_GROUP empty;
    empty.computeStatistics();
    // An empty group has no level or spread, and 1e100 stands for that. The removals below with
    // indices that don't exist must do nothing, and asking for a missing member gives null.
    EXPECT_EQ(empty.level, 1e100);
    EXPECT_EQ(empty.spread, 1e100);
    EXPECT_EQ(empty.kind, 0);
    empty.moveToRemoved(3);
    empty.removeAt(-1);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.member(0), nullptr);
}

namespace {

// A side view: up a long edge, a short steep one, a long edge back in and
// a shorter one along the top.
EDGE_SERIES SideView()
{
    EDGE_SERIES series(1);
    series[0].viewAngle = 0.25;
    // Four edges of 60 steps give 241 points, with corners at 60, 120, 180 and 240.
    series[0].points = Polyline({{0, 0}, {1, 0.45}, {1.01, 0.55}, {0, 1}, {-0.3, 1}}, 60);
    return series;
}

void ExpectRecordsInside(const EDGE_SERIES_ENTRY& e)
{
    ASSERT_FALSE(e.records.empty());
    // The records must cover the points without a gap or an overlap: starting from -1 forces the
    // first one to begin at 0, and the check after the loop forces the last one to end at the
    // final point.
    int previous = -1;
    for (const EDGE_RECORD& r : e.records) {
        EXPECT_EQ(r.first, previous + 1);
        EXPECT_GE(r.last, r.first);
        EXPECT_LT(r.last, static_cast<int>(e.points.size()));
        EXPECT_EQ(r.viewAngle, 0.25);
        previous = r.last;
    }
    EXPECT_EQ(previous, static_cast<int>(e.points.size()) - 1);
}

}  // namespace

TEST(EdgeSegmenter, SeriesRecordsSplitAtLevelsAndAfterTheCrown)
{
    EDGE_SERIES series = SideView();
    EDGE_SEGMENTER segmenter;
    segmenter.segmentSeriesContour(series, 0, 5e-6, 0.0);
    ExpectRecordsInside(series[0]);
    EXPECT_GE(series[0].records.size(), 3u);

    // Records of the four edges: the girdle finder keeps the chain up to the
    // long edge after the girdle and the points after it are split afresh,
    // their ends in the contour's indices.
    const std::vector<DEVORU2> corners{{0, 0}, {1, 0.45}, {1.01, 0.55}, {0, 1}, {-0.3, 1}};
    series[0].records.clear();
    for (int k = 0; k < 4; ++k) {
        EDGE_RECORD r(0, 0.25);
        r.line = LINE2(corners[static_cast<size_t>(k)], corners[static_cast<size_t>(k + 1)]);
        // Neighbouring records don't share the corner point: they cover 0 to 60, 61 to 120, 121 to
        // 180 and 181 to 240.
        r.first = 60 * k + (k > 0);
        r.last = 60 * (k + 1);
        series[0].records.push_back(r);
    }
    segmenter.resplitAfterCrown(series, 0);
    ExpectRecordsInside(series[0]);
    ASSERT_GE(series[0].records.size(), 4u);
    EXPECT_EQ(series[0].records[2].kind, 3);
    // The new records start just after the long edge, near 181. If the split points kept their own
    // numbering, this index would be near 0.
    EXPECT_NEAR(series[0].records[3].first, 181, 2);
    EXPECT_GE(series[0].records.back().first, 181 - 2);

    // Levels replace the records from the step before: two levels cut the contour into three.
    segmenter.segmentAtLevels(series, 0, {0.3, 0.6}, false, 0.0);
    ExpectRecordsInside(series[0]);
    ASSERT_EQ(series[0].records.size(), 3u);
    // On the first edge y grows by 0.0075 per point, so point 40 lies on the level 0.3. The slack
    // of 0.001 absorbs rounding there: the first record ends at point 39 with y = 0.2925, and the
    // second starts at point 40.
    EXPECT_LT(series[0].points[static_cast<size_t>(series[0].records[0].last)].y, 0.3 - 0.001);
    EXPECT_GE(series[0].points[static_cast<size_t>(series[0].records[1].first)].y, 0.3 - 0.001);

    // Out of range indices change nothing.
    segmenter.segmentSeriesContour(series, 3, 5e-6, 0.0);
    segmenter.resplitAfterCrown(series, -1);
    EXPECT_EQ(series[0].records.size(), 3u);
}

TEST(EdgeGroups, RecordsWithMostlyPositiveValues)
{
    EDGE_SERIES series(2);
    // Only entry 1 gets values; entry 0 stays without any for the last check.
    series[1].values = {1, 1, 0, 1, 0, 1, 0, 0};
    EDGE_RECORD r(1, 0.0);
    r.first = 0, r.last = 4;  // 3 of 5
    EXPECT_TRUE(r.hasMostlyPositiveValues(series));
    r.first = 2, r.last = 7;  // 2 of 6
    EXPECT_FALSE(r.hasMostlyPositiveValues(series));
    // Three of these four values are positive, so the answer is false purely because the record is
    // too short.
    r.first = 0, r.last = 3;  // fewer than 5 points
    EXPECT_FALSE(r.hasMostlyPositiveValues(series));
    r.first = 4, r.last = 9;  // beyond the values
    EXPECT_FALSE(r.hasMostlyPositiveValues(series));
    // This record refers to contour 0, which has no values, so nothing can count as positive.
    EXPECT_FALSE(EDGE_RECORD(0, 0.0).hasMostlyPositiveValues(series));
}
