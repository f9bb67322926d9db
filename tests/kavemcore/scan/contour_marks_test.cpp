// Profile marks of a contour: runs of untrusted values, segment colours,
// corner angles, the segments and corners of the polyline analyser.

#include "ContourShapes.h"
#include "StoneContours.h"
#include "document/Contour.h"
#include "scan/ContourMarks.h"
#include "scan/ReconSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace contour_marks_test {

void ExpectStretches(const GROWABLE_ARRAY<POINT_STRETCH>& got, const std::vector<std::pair<int, int>>& want)
{
    ASSERT_EQ(got.count, want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got.data[k].first, want[k].first) << k;
        EXPECT_EQ(got.data[k].last, want[k].second) << k;
    }
}

// An L: eleven points along x, then ten up the line x = 10.
std::vector<DEVORU2> Corner()
{
    std::vector<DEVORU2> points;
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(i, 0);
    for (int i = 1; i <= 10; ++i)
        points.emplace_back(10, i);
    return points;
}

TEST(ContourMarks, RunsOfNonPositiveValues)
{
    const double values[] = {1, -1, 0, 2, -3};
    GROWABLE_ARRAY<POINT_STRETCH> runs;
    runsOfNonPositive(5, values, runs);
    ExpectStretches(runs, {{1, 2}, {4, 4}});
    const double all[] = {0, 0, -1};
    runs.setCount(0);
    runsOfNonPositive(3, all, runs);
    ExpectStretches(runs, {{0, 2}});
}

TEST(ContourMarks, SegmentsAlternateAndRunsOverwrite)
{
    // Points 0 .. 8; 6, 7, 8 a winding run (closed path 4 times its chord),
    // 3, 4 a run of two.
    const double h = std::sqrt(8.0);
    const std::vector<DEVORU2> points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, h}, {8, 0}};
    const double values[] = {1, 1, 1, 0, 0, 1, -1, -1, -1};
    GROWABLE_ARRAY<POINT_STRETCH> ranges;
    for (const POINT_STRETCH& r : {POINT_STRETCH{0, 2}, POINT_STRETCH{3, 5}, POINT_STRETCH{6, 8}})
        *ranges.addNew() = r;
    std::vector<uint8_t> marks(9, MARK_NONE);
    MarkProfileStretch(marks, points.data(), 9, 0, 9, 0, values, ranges);
    const std::vector<uint8_t> want = {210, 210, 210, 246, 246, 219, 228, 228, 228};
    EXPECT_EQ(marks, want);

    // The stretch from decoded point 2 with the stored start 4: stretch
    // point j marks (2 + j + 4) mod 9.
    std::vector<uint8_t> shifted(9, MARK_NONE);
    GROWABLE_ARRAY<POINT_STRETCH> one;
    *one.addNew() = POINT_STRETCH{0, 3};
    const double ones[] = {1, 1, 1, 1};
    MarkProfileStretch(shifted, points.data(), 9, 2, 4, 4, ones, one);
    EXPECT_EQ(shifted, (std::vector<uint8_t>{210, 255, 255, 255, 255, 255, 210, 210, 210}));
}

TEST(ContourMarks, CornerAngles)
{
    const DEVORU2 corners[] = {{5, 0}, {3, 2}, {5, 4}};
    std::vector<CONTOUR_ANGLE> list;
    ASSERT_TRUE(ProfileCornerAngles(3, corners, list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].angle, 0);
    // Degrees by 180 / 3.1415926: 45 and -45 to within 3e-6.
    const double k = 57.295780490442965;
    EXPECT_DOUBLE_EQ(list[1].angle, std::atan2(2.0, 2.0) * k);
    EXPECT_DOUBLE_EQ(list[2].angle, std::atan2(2.0, -2.0) * k - 180);
    EXPECT_NEAR(list[1].angle, 45, 3e-6);
    EXPECT_NEAR(list[2].angle, -45, 3e-6);
    EXPECT_EQ(list[2].x, 5);
    EXPECT_EQ(list[2].y, 4);
    // One corner destroys the list.
    EXPECT_FALSE(ProfileCornerAngles(1, corners, list));
    EXPECT_TRUE(list.empty());
}

TEST(ContourMarks, MarksAreResetToPointCount)
{
    CONTOUR contour;
    contour.points.assign(5, PIXEL_POINT{1, 2});
    ResetContourMarks(contour);
    EXPECT_EQ(contour.marks, std::vector<uint8_t>(5, 255));
    contour.marks.assign(2, 0);  // left from an older outline
    ResetContourMarks(contour);
    EXPECT_EQ(contour.marks, std::vector<uint8_t>(5, 255));
}

TEST(ContourMarks, AnalyserFindsTheStraightRunsAndTheirCorner)
{
    const std::vector<DEVORU2> points = Corner();
    GROWABLE_ARRAY<POINT_STRETCH> ranges;
    segmentRanges(points.data(), nullptr, 21, ranges, 5e-6);
    ExpectStretches(ranges, {{0, 10}, {11, 20}});
    std::vector<DEVORU2> corners;
    segmentCorners(points.data(), nullptr, 21, corners);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_NEAR(corners[1].x, 10, 1e-9);
    EXPECT_NEAR(corners[1].y, 0, 1e-9);
    EXPECT_NEAR(corners[2].y, 10, 1e-9);
}

TEST(ContourMarks, AnalyserSkipsUntrustedPointsInCallerIndices)
{
    std::vector<DEVORU2> points = Corner();
    std::vector<double> values(21, 1.0);
    values[4] = values[5] = 0;
    points[4] = points[5] = DEVORU2(5, 3);  // dust off the line
    GROWABLE_ARRAY<POINT_STRETCH> ranges;
    segmentRanges(points.data(), values.data(), 21, ranges, 5e-6);
    ExpectStretches(ranges, {{0, 10}, {11, 20}});
    // A single trusted point gives no segment and so no corner.
    std::vector<double> single(21, 0.0);
    single[3] = 1;
    std::vector<DEVORU2> corners;
    segmentCorners(points.data(), single.data(), 21, corners);
    EXPECT_TRUE(corners.empty());
}

TEST(ContourMarks, BoxSilhouetteGetsSegmentsAndCorners)
{
    stonecontours::SERIES series;
    CONTOUR& c = *series.add(0.3);
    c.marks.assign(3, 0);  // an older outline's marks
    c.angleList.push_back({1, 2, 3});
    ASSERT_TRUE(markContourProfile(c, 0));
    ASSERT_EQ(c.marks.size(), c.points.size());
    EXPECT_NE(std::count(c.marks.begin(), c.marks.end(), MARK_SEGMENT_EVEN), 0);
    EXPECT_NE(std::count(c.marks.begin(), c.marks.end(), MARK_SEGMENT_ODD), 0);
    for (uint8_t m : c.marks)
        EXPECT_TRUE(m == 255 || m == 210 || m == 219 || m == 228 || m == 246) << int(m);
    // The corners come back in picture coordinates, on the box's outline.
    ASSERT_GE(c.angleList.size(), 3u);
    EXPECT_EQ(c.angleList[0].angle, 0);
    for (const CONTOUR_ANGLE& a : c.angleList) {
        EXPECT_GE(a.x, 215) << a.x;
        EXPECT_LE(a.x, 297) << a.x;
        EXPECT_GE(a.y, 215) << a.y;
    }
    // A contour that is no silhouette is refused and keeps its marks.
    c.status = 0;
    c.marks.assign(2, 7);
    EXPECT_FALSE(markContourProfile(c, PROFILE_SPIKE_VALUES));
    EXPECT_EQ(c.marks, std::vector<uint8_t>(2, 7));
}

TEST(ContourMarks, ZonesOfABrilliantSilhouette)
{
    const std::vector<PIXEL_POINT> corners = {{200, 511}, {200, 420}, {230, 390}, {260, 390}, {290, 360},
                                              {320, 390}, {350, 390}, {350, 500}, {361, 511}};
    auto c = contourshapes::MakeContour(corners, 0);
    std::vector<CONTOUR_LABEL> labels;
    ASSERT_TRUE(markContourZones(*c, ZONE_LABEL_WIDTHS, labels));
    ASSERT_EQ(c->marks.size(), c->points.size());
    // The whole silhouette, then two zones on either side, each labelled
    // at its outer edge in the picture.
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_NEAR(labels[0].x, 255.5, 1e-9);
    for (size_t k : {1u, 2u})
        EXPECT_NEAR(labels[k].x, 200, 1e-9);
    for (size_t k : {3u, 4u})
        EXPECT_NEAR(labels[k].x, 361, 1e-9);
    // Left of the top point the zones take 228 and 210, right of it 219
    // and 246; each side has both.
    for (size_t i = 0; i < c->points.size(); ++i) {
        const uint8_t m = c->marks[i];
        if (m == 228 || m == 210)
            EXPECT_LT(c->points[i].x, 290) << i;
        else if (m == 219 || m == 246)
            EXPECT_GE(c->points[i].x, 290) << i;
        else
            EXPECT_EQ(m, 255) << i;
    }
    for (uint8_t m : {210, 219, 228, 246})
        EXPECT_NE(std::count(c->marks.begin(), c->marks.end(), m), 0) << int(m);

    // The height labels sit where the width labels do, over the same
    // marks; no zone is taller than the whole silhouette.
    const std::vector<uint8_t> widthMarks = c->marks;
    std::vector<CONTOUR_LABEL> heights;
    ASSERT_TRUE(markContourZones(*c, ZONE_LABEL_HEIGHTS, heights));
    EXPECT_EQ(c->marks, widthMarks);
    ASSERT_EQ(heights.size(), labels.size());
    int differ = 0;
    for (size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(heights[k].x, labels[k].x);
        EXPECT_EQ(heights[k].y, labels[k].y);
        EXPECT_GT(heights[k].value, 0) << k;
        EXPECT_LE(heights[k].value, heights[0].value + 1e-12) << k;
        differ += heights[k].value != labels[k].value;
    }
    EXPECT_GT(differ, 0);
}

}  // namespace contour_marks_test
