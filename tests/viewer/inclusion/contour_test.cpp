// The inclusion contour on a photo: mouse editing in mode 3 and drawing.

#include "viewer/gem/InclusionContour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what a contour draws.
class RecordingPainter : public IContourPainter {
public:
    // Calls are kept as text, so a test can name an expected call exactly: SelectColour(217) is
    // stored as "colour 217".
    void SelectColour(int index) override { calls.push_back("colour " + std::to_string(index)); }
    // The direction is part of the text, so a line drawn from its other end counts as a different
    // call.
    void Line(int x1, int y1, int x2, int y2) override
    {
        calls.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                        std::to_string(y2));
    }
    // Single points are not recorded; no count in these tests says anything about them.
    void SetPoint(int, int) override {}
    // Counts exact matches, since each comparison adds 0 or 1.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
    std::vector<std::string> calls;
};

// Starts from mode 3 and three points that form a right angle, so the open contour has one
// horizontal and one vertical segment.
class ContourEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        contour_.SetMode(3);
        // Position -1 appends, so the points keep the order of these calls.
        contour_.AddPoint(0, 0, -1);
        contour_.AddPoint(100, 0, -1);
        contour_.AddPoint(100, 100, -1);
    }
    // Copies the points into pairs, so that one comparison covers their number, order and
    // coordinates.
    std::vector<std::pair<int, int>> Points()
    {
        std::vector<std::pair<int, int>> points;
        for (int i = 0; i < contour_.GetPointCount(); ++i)
            points.emplace_back(contour_.GetPoint(i)->x, contour_.GetPoint(i)->y);
        return points;
    }
    using Points_t = std::vector<std::pair<int, int>>;

    CInclusionContour contour_;
};

TEST_F(ContourEditing, AFarClickAppends)
{
    contour_.OnButtonDown(CONTOUR_KEY_LBUTTON, 40, 70);
    EXPECT_EQ(Points(), (Points_t{{0, 0}, {100, 0}, {100, 100}, {40, 70}}));
}

TEST_F(ContourEditing, AShiftClickOnAPointRemovesIt)
{
    // The point hit is (100, 0), at squared distance 1 + 4 = 5. The state already changes on the
    // move, before the button is pressed.
    contour_.OnMouseMove(CONTOUR_KEY_SHIFT, 101, 2);
    EXPECT_EQ(contour_.GetEditState(), CInclusionContour::EDIT_DELETE);
    contour_.OnButtonDown(CONTOUR_KEY_LBUTTON | CONTOUR_KEY_SHIFT, 101, 2);
    EXPECT_EQ(Points(), (Points_t{{0, 0}, {100, 100}}));
}

TEST_F(ContourEditing, AControlClickNearASegmentInsertsIntoIt)
{
    // Squared distance 16 from the segment (100, 0)-(100, 100).
    contour_.OnButtonDown(CONTOUR_KEY_LBUTTON | CONTOUR_KEY_CONTROL, 104, 50);
    // The new point lies between the segment's ends in the list and keeps the clicked position: x
    // is 104, not moved onto the line at 100.
    EXPECT_EQ(Points(), (Points_t{{0, 0}, {100, 0}, {104, 50}, {100, 100}}));
    // Squared distance 25 is too far: nothing changes.
    contour_.OnButtonDown(CONTOUR_KEY_LBUTTON | CONTOUR_KEY_CONTROL, 50, 5);
    EXPECT_EQ(contour_.GetPointCount(), 4);
}

TEST_F(ContourEditing, PressingOnAPointAndReleasingElsewhereMovesIt)
{
    contour_.OnButtonDown(CONTOUR_KEY_LBUTTON, 99, 99);
    EXPECT_EQ(contour_.GetEditState(), CInclusionContour::EDIT_MOVE);
    // The point follows from the release position alone; no mouse move is needed in between.
    contour_.OnButtonUp(0, 60, 80);
    EXPECT_EQ(Points(), (Points_t{{0, 0}, {100, 0}, {60, 80}}));
}

TEST_F(ContourEditing, OutsideEditModeTheMouseDoesNothing)
{
    contour_.SetMode(1);
    // The same click appends a point in mode 3.
    contour_.OnButtonDown(CONTOUR_KEY_LBUTTON, 40, 70);
    EXPECT_EQ(contour_.GetPointCount(), 3);
    EXPECT_EQ(contour_.GetEditState(), 0);
}

TEST_F(ContourEditing, ScaleAndOffsetMapScreenToImage)
{
    contour_.SetScale(2);
    contour_.SetOffset(10, 20);
    // The offset goes off before the division by the scale: (110 - 10) / 2 = 50 and (120 - 20) / 2
    // = 50. The other order would give 45 for x.
    contour_.OnButtonDown(CONTOUR_KEY_LBUTTON, 110, 120);
    EXPECT_EQ(Points().back(), (std::pair<int, int>{50, 50}));
}

TEST(ContourDrawing, EditModeIsOpenAndOtherModesClosed)
{
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        CInclusionContour contour;
        contour.SetMode(mode);
        contour.AddPoint(0, 0, -1);
        contour.AddPoint(10, 0, -1);
        contour.AddPoint(10, 10, -1);
        RecordingPainter painter;
        contour.Draw(&painter);
        // The line from the last point back to the first closes the contour, and it is missing in
        // mode 3.
        EXPECT_EQ(painter.Count("line 10,10 0,0"), mode == 3 ? 0 : 1);
        EXPECT_EQ(painter.Count("line 0,0 10,0"), 1);
        // Line and point colours are one colour outside edit mode.
        EXPECT_EQ(painter.Count(mode == 3 ? "colour 217" : mode == 2 ? "colour 1" : "colour 0"), mode == 3 ? 3 : 8);
    }
}

TEST(ContourDrawing, PointsOnlyDrawsNoLinesAndModeZeroNothing)
{
    CInclusionContour contour;
    contour.AddPoint(0, 0, -1);
    contour.AddPoint(10, 0, -1);
    RecordingPainter painter;
    contour.Draw(&painter);
    EXPECT_TRUE(painter.calls.empty());
    contour.SetMode(1);
    contour.SetDrawFlags(CONTOUR_DRAW_POINTS_ONLY | CONTOUR_DRAW_CROSSES);
    contour.Draw(&painter);
    // Only the crosses: two lines per point.
    EXPECT_EQ(painter.Count("line 7,0 14,0"), 1);
    EXPECT_EQ(painter.Count("line 0,0 10,0"), 0);
}

TEST(ContourSetters, IgnoredValuesChangeNothing)
{
    CInclusionContour contour;
    contour.SetScale(0);
    EXPECT_EQ(contour.GetScale(), 1.0);
    // Screen positions are divided by the scale, so values at or very near zero are refused and
    // the initial 1 stays.
    contour.SetScale(1e-7);
    EXPECT_EQ(contour.GetScale(), 1.0);
    // Position 0, unlike -1, adds nothing to an empty contour.
    contour.AddPoint(10, 20, 0);
    EXPECT_EQ(contour.GetPointCount(), 0);
    contour.SetMode(4);
    contour.SetMode(-1);
    EXPECT_EQ(contour.GetMode(), 0);
}

}  // namespace
