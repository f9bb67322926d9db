// Plane clipping of segments and polygons by circles, ellipses, lines and
// convex polygons, and the record sort.
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/fits/LineFits2D.h"
#include "Geometry/numeric/plane/PlaneClipping.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace plane_clipping_test {

namespace {

using Points = std::vector<DEVORU2>;

int count(const Points& v) { return static_cast<int>(v.size()); }

// Corners run counter-clockwise when x0 < x1 and y0 < y1, as the clip polygon of
// ClipPolygonByConvex2D requires.
Points square(double x0, double y0, double x1, double y1)
{
    return {DEVORU2(x0, y0), DEVORU2(x1, y0), DEVORU2(x1, y1), DEVORU2(x0, y1)};
}

Points reversed(const Points& v) { return {v.rbegin(), v.rend()}; }

// [0,3]^2 without the notch [1,3]x[1,2], counter-clockwise: arms at the
// bottom and the top, open to the right.
const Points C_SHAPE{DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 1), DEVORU2(1, 1),
                     DEVORU2(1, 2), DEVORU2(3, 2), DEVORU2(3, 3), DEVORU2(0, 3)};

double area(const DEVORU2_BUFFER& polygon) { return PolygonArea2D(polygon.data, static_cast<int>(polygon.count)); }

void expectPoint(const DEVORU2& p, double x, double y, double tolerance = 1e-12)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// The polygon's points, as a set, are those given.
void expectSamePoints(const DEVORU2_BUFFER& polygon, const Points& expected)
{
    // With equal counts and distinct expected points, finding each expected point leaves no room
    // for a stray or doubled one. The starting vertex and the direction of the ring are not
    // compared.
    ASSERT_EQ(polygon.count, expected.size());
    for (const DEVORU2& e : expected) {
        bool found = false;
        for (uint32_t i = 0; i < polygon.count; ++i)
            found = found || (std::fabs(polygon.data[i].x - e.x) < 1e-12 && std::fabs(polygon.data[i].y - e.y) < 1e-12);
        EXPECT_TRUE(found) << e.x << " " << e.y;
    }
}

}  // namespace

TEST(ClipSegmentByCircle, Cases)
{
    // The disc spans -1 to 3 in both x and y, which gives the end points in the table.
    const CIRCLE2 circle{2, DEVORU2(1, 1), 1};
    struct Case {
        const char* name;
        SEGMENT2 segment;
        bool hit;
        DEVORU2 start, end;
    };
    // Touching the circle counts as a hit, with both ends at the touching point. A segment of zero
    // length is treated as a point, and a clipped segment keeps the direction of its input.
    const Case cases[] = {
        {"through", {DEVORU2(-5, 1), DEVORU2(5, 1)}, true, DEVORU2(-1, 1), DEVORU2(3, 1)},
        {"backwards", {DEVORU2(5, 1), DEVORU2(-5, 1)}, true, DEVORU2(3, 1), DEVORU2(-1, 1)},
        {"inside", {DEVORU2(0, 1), DEVORU2(2, 1.5)}, true, DEVORU2(0, 1), DEVORU2(2, 1.5)},
        {"leaving", {DEVORU2(1, 1), DEVORU2(1, 9)}, true, DEVORU2(1, 1), DEVORU2(1, 3)},
        {"outside", {DEVORU2(-5, 5), DEVORU2(5, 5)}, false, {}, {}},
        {"short of it", {DEVORU2(-5, 1), DEVORU2(-2, 1)}, false, {}, {}},
        {"past it", {DEVORU2(4, 1), DEVORU2(5, 1)}, false, {}, {}},
        {"tangent", {DEVORU2(-5, 3), DEVORU2(5, 3)}, true, DEVORU2(1, 3), DEVORU2(1, 3)},
        {"point inside", {DEVORU2(1.5, 1), DEVORU2(1.5, 1)}, true, DEVORU2(1.5, 1), DEVORU2(1.5, 1)},
        {"point on it", {DEVORU2(3, 1), DEVORU2(3, 1)}, true, DEVORU2(3, 1), DEVORU2(3, 1)},
        {"point outside", {DEVORU2(3.5, 1), DEVORU2(3.5, 1)}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SEGMENT2_CLIP r = ClipSegmentByCircle2D(c.segment, circle);
        ASSERT_EQ(r.hit, c.hit);
        // Misses have no expected end points in the table, so only the flag is compared for them.
        if (c.hit) {
            expectPoint(r.segment.start, c.start.x, c.start.y);
            expectPoint(r.segment.end, c.end.x, c.end.y);
        }
    }
}

TEST(Matrix2, ApplyInverseAndRotationRows)
{
    const MATRIX2 m{2, 1, 4, 3};
    // The matrix is given row by row, so the products are 2 - 1 = 1 and 4 - 3 = 1.
    const DEVORU2 v = m.apply(DEVORU2(1, -1));
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 1);
    // The determinant is 2 * 3 - 1 * 4 = 2, so the inverse is (3, -1; -4, 2) divided by 2.
    const MATRIX2_RESULT inv = m.inverse();
    ASSERT_EQ(inv.valid, 1);
    EXPECT_DOUBLE_EQ(inv.matrix.m00, 1.5);
    EXPECT_DOUBLE_EQ(inv.matrix.m01, -0.5);
    EXPECT_DOUBLE_EQ(inv.matrix.m10, -2);
    EXPECT_DOUBLE_EQ(inv.matrix.m11, 1);
    // The second row is twice the first, so the determinant is 0. The result is then marked
    // invalid and its checked entries are zero.
    const MATRIX2_RESULT none = MATRIX2{1, 2, 2, 4}.inverse();
    EXPECT_EQ(none.valid, 0);
    EXPECT_EQ(none.matrix.m00, 0);
    EXPECT_EQ(none.matrix.m11, 0);

    DEVORU2 r0, r1;
    // The first row is the direction itself and the second is that direction turned by 90 degrees
    // counter-clockwise.
    RotationRows2D(DEVORU2(0.6, 0.8), r0, r1);
    EXPECT_EQ(r0.x, 0.6);
    EXPECT_EQ(r0.y, 0.8);
    EXPECT_EQ(r1.x, -0.8);
    EXPECT_EQ(r1.y, 0.6);
}

TEST(Ellipse, LineMeetsTurnedEllipse)
{
    // Semi-axis 3 at 90 degrees (along y), 1 along x, centre (1, 2).
    DEVORU2 up;
    up.setAngle(90, true);
    // The ellipse spans x from 0 to 2 and y from -1 to 5.
    const ELLIPSE2 e{3, 1, up, DEVORU2(1, 2)};
    SEGMENT2_RESULT r = IntersectLineEllipse2D(LINE2(DEVORU2(1, 0), -1), e);  // x = 1
    ASSERT_EQ(r.valid, 1);
    // The smaller and larger coordinates are compared because the test leaves open which crossing
    // is the start.
    EXPECT_NEAR(std::min(r.start.y, r.end.y), -1, 1e-12);
    EXPECT_NEAR(std::max(r.start.y, r.end.y), 5, 1e-12);
    EXPECT_NEAR(r.start.x, 1, 1e-12);
    r = IntersectLineEllipse2D(LINE2(DEVORU2(0, 2), -4), e);  // y = 2, normal not unit
    ASSERT_EQ(r.valid, 1);
    EXPECT_NEAR(std::min(r.start.x, r.end.x), 0, 1e-12);
    EXPECT_NEAR(std::max(r.start.x, r.end.x), 2, 1e-12);
    EXPECT_EQ(IntersectLineEllipse2D(LINE2(DEVORU2(1, 0), -2.5), e).valid, 0);  // x = 2.5

    // A line at 45 degrees through an axis-aligned ellipse: both points on
    // the ellipse and on the line.
    const ELLIPSE2 flat{3, 1, DEVORU2(1, 0), DEVORU2(0, 0)};
    const LINE2 diagonal(DEVORU2(std::sqrt(0.5), -std::sqrt(0.5)), 0.1);
    r = IntersectLineEllipse2D(diagonal, flat);
    ASSERT_EQ(r.valid, 1);
    for (const DEVORU2& p : {r.start, r.end}) {
        EXPECT_NEAR(p.x * p.x / 9 + p.y * p.y, 1, 1e-12);
        // The operator | is the dot product here, so this is the signed distance of p from the
        // line.
        EXPECT_NEAR((diagonal.normal | p) + diagonal.c, 0, 1e-12);
    }
}

TEST(Ellipse, SegmentClippedByEllipse)
{
    DEVORU2 up;
    up.setAngle(90, true);
    const ELLIPSE2 e{3, 1, up, DEVORU2(1, 2)};
    // The segment runs up the long axis and is cut to the span from y = -1 to y = 5, still
    // pointing up.
    SEGMENT2_CLIP r = ClipSegmentByEllipse2D(SEGMENT2{DEVORU2(1, -10), DEVORU2(1, 10)}, e);
    ASSERT_TRUE(r.hit);
    expectPoint(r.segment.start, 1, -1);
    expectPoint(r.segment.end, 1, 5);
    // Both ends lie inside, so the segment comes back unchanged although its line meets the border
    // elsewhere.
    r = ClipSegmentByEllipse2D(SEGMENT2{DEVORU2(1, 2), DEVORU2(1, 3)}, e);
    ASSERT_TRUE(r.hit);
    expectPoint(r.segment.start, 1, 2);
    expectPoint(r.segment.end, 1, 3);
    EXPECT_FALSE(ClipSegmentByEllipse2D(SEGMENT2{DEVORU2(2.5, -10), DEVORU2(2.5, 10)}, e).hit);

    // A flat ellipse has no inside: no hit, even through its centre.
    const ELLIPSE2 flat{0, 1, DEVORU2(1, 0), DEVORU2(1, 2)};
    EXPECT_FALSE(ClipSegmentByEllipse2D(SEGMENT2{DEVORU2(-10, 2), DEVORU2(10, 2)}, flat).hit);
    EXPECT_FALSE(ClipSegmentByEllipse2D(SEGMENT2{DEVORU2(1, 2), DEVORU2(1, 2)}, flat).hit);
    // A zero axis direction gives no hit either, even with two positive semi-axes.
    const ELLIPSE2 zero{2, 1, DEVORU2(0, 0), DEVORU2(0, 0)};
    EXPECT_FALSE(ClipSegmentByEllipse2D(SEGMENT2{DEVORU2(-1, 0), DEVORU2(1, 0)}, zero).hit);
}

TEST(PolygonChords, ConvexPolygonGivesOneChord)
{
    const Points hexagon{DEVORU2(2, 0), DEVORU2(1, 1.5), DEVORU2(-1, 1.5), DEVORU2(-2, 0), DEVORU2(-1, -1.5),
                         DEVORU2(1, -1.5)};
    // The same array serves each call. Results replace the earlier ones, so a miss after a hit
    // must bring the count back to 0.
    SEGMENT2_ARRAY out;
    // y = 0.75, normal (0, 1): the key grows towards -x.
    PolygonChords2D(LINE2(DEVORU2(0, 1), -0.75), hexagon.data(), 6, out);
    // The line meets the right side, from (2, 0) to (1, 1.5), halfway up at x = 1.5. The larger x
    // comes first because the key is the position along the normal turned by 90 degrees
    // counter-clockwise.
    ASSERT_EQ(out.count, 1);
    expectPoint(out.data[0].start, 1.5, 0.75);
    expectPoint(out.data[0].end, -1.5, 0.75);
    // Through two vertices.
    PolygonChords2D(LINE2(DEVORU2(0, 1), 0), hexagon.data(), 6, out);
    // Each vertex belongs to two edges, but the crossing there must not be counted twice, or the
    // chord would fall into empty pieces.
    ASSERT_EQ(out.count, 1);
    expectPoint(out.data[0].start, 2, 0);
    expectPoint(out.data[0].end, -2, 0);
    // Along an edge.
    PolygonChords2D(LINE2(DEVORU2(0, 1), -1.5), hexagon.data(), 6, out);
    // The edge lying on the line is itself the chord.
    ASSERT_EQ(out.count, 1);
    expectPoint(out.data[0].start, 1, 1.5);
    expectPoint(out.data[0].end, -1, 1.5);

    PolygonChords2D(LINE2(DEVORU2(0, 1), -5), hexagon.data(), 6, out);
    EXPECT_EQ(out.count, 0);
    // A zero normal defines no line, and the single point in the call after it encloses nothing,
    // so both give an empty result.
    PolygonChords2D(LINE2(DEVORU2(0, 0), 0), hexagon.data(), 6, out);
    EXPECT_EQ(out.count, 0);
    PolygonChords2D(LINE2(DEVORU2(0, 1), 0), hexagon.data(), 1, out);
    EXPECT_EQ(out.count, 0);
}

TEST(PolygonChords, TwoArmsGiveTwoChordsInKeyOrder)
{
    // x = 2, normal (1, 0): the key is y.
    SEGMENT2_ARRAY out;
    PolygonChords2D(LINE2(DEVORU2(1, 0), -2), C_SHAPE.data(), count(C_SHAPE), out);
    // The line crosses the border at y = 0, 1, 2 and 3. Taken in pairs these give the two arms,
    // and the gap from 1 to 2 is the notch.
    ASSERT_EQ(out.count, 2);
    expectPoint(out.data[0].start, 2, 0);
    expectPoint(out.data[0].end, 2, 1);
    expectPoint(out.data[1].start, 2, 2);
    expectPoint(out.data[1].end, 2, 3);
}

TEST(ClipSegmentByPolygon, KeepsThePartsInside)
{
    SEGMENT2_ARRAY out;
    // Up through both arms, starting below and ending inside the top arm.
    ClipSegmentByPolygon2D(SEGMENT2{DEVORU2(2, -1), DEVORU2(2, 2.5)}, C_SHAPE.data(), count(C_SHAPE), out);
    // The first part spans the whole bottom arm. The second ends at 2.5, where the segment stops
    // inside the top arm.
    ASSERT_EQ(out.count, 2);
    expectPoint(out.data[0].start, 2, 0);
    expectPoint(out.data[0].end, 2, 1);
    expectPoint(out.data[1].start, 2, 2);
    expectPoint(out.data[1].end, 2, 2.5);
    // Downwards, starting inside the top arm.
    ClipSegmentByPolygon2D(SEGMENT2{DEVORU2(2, 2.5), DEVORU2(2, -1)}, C_SHAPE.data(), count(C_SHAPE), out);
    // Parts are listed from the segment's start, so turning the segment round reverses both the
    // order of the parts and the ends of each part.
    ASSERT_EQ(out.count, 2);
    expectPoint(out.data[0].start, 2, 2.5);
    expectPoint(out.data[0].end, 2, 2);
    expectPoint(out.data[1].start, 2, 1);
    expectPoint(out.data[1].end, 2, 0);
    // Through the notch only.
    ClipSegmentByPolygon2D(SEGMENT2{DEVORU2(2, 1.2), DEVORU2(2, 1.8)}, C_SHAPE.data(), count(C_SHAPE), out);
    EXPECT_EQ(out.count, 0);
    // Across the back of the C.
    const Points sq = square(0, 0, 1, 1);
    // The segment enters the square at x = 0 and stops inside it, so only its first end is moved.
    ClipSegmentByPolygon2D(SEGMENT2{DEVORU2(-1, 0.5), DEVORU2(0.5, 0.5)}, sq.data(), 4, out);
    ASSERT_EQ(out.count, 1);
    expectPoint(out.data[0].start, 0, 0.5);
    expectPoint(out.data[0].end, 0.5, 0.5);
    ClipSegmentByPolygon2D(SEGMENT2{DEVORU2(5, 5), DEVORU2(6, 6)}, sq.data(), 4, out);
    EXPECT_EQ(out.count, 0);
}

TEST(SplitPolygonByLine, SquareKeepsTheNegativeSide)
{
    const Points sq = square(0, 0, 1, 1);
    POLYGON2_LIST out;
    // The kept side is where the line's value is negative, here x - 0.5 < 0, the left half.
    SplitPolygonByLine2D(sq.data(), 4, LINE2(DEVORU2(1, 0), -0.5), out);
    ASSERT_EQ(out.count, 1u);
    expectSamePoints(out.data[0], {DEVORU2(0, 0), DEVORU2(0.5, 0), DEVORU2(0.5, 1), DEVORU2(0, 1)});
    EXPECT_NEAR(area(out.data[0]), 0.5, 1e-15);

    // The same split from a line with a non-unit normal, y dominant.
    SplitPolygonByLine2D(sq.data(), 4, LINE2(DEVORU2(1, -4), 1.5), out);  // x - 4y + 1.5 < 0
    ASSERT_EQ(out.count, 1u);
    // The line meets x = 0 at y = 0.375 and x = 1 at y = 0.625, and the part above it is kept. The
    // trapezoid below has area (0.375 + 0.625) / 2 = 0.5.
    EXPECT_NEAR(area(out.data[0]), 1 - 0.5 * (0.625 + 0.375), 1e-15);

    // Wholly on the discarded side.
    SplitPolygonByLine2D(sq.data(), 4, LINE2(DEVORU2(1, 0), 0.5), out);
    EXPECT_EQ(out.count, 0u);
    // A zero normal or no points: nothing.
    SplitPolygonByLine2D(sq.data(), 4, LINE2(DEVORU2(0, 0), -1), out);
    // With a zero normal the value is -1 at every point, which would read as the kept side, yet
    // the result must still be empty.
    EXPECT_EQ(out.count, 0u);
    SplitPolygonByLine2D(sq.data(), 0, LINE2(DEVORU2(1, 0), 0), out);
    EXPECT_EQ(out.count, 0u);
}

TEST(SplitPolygonByLine, CShape)
{
    POLYGON2_LIST out;
    // Keeping x > 2 cuts both arms off: two squares.
    SplitPolygonByLine2D(C_SHAPE.data(), count(C_SHAPE), LINE2(DEVORU2(-1, 0), 2), out);
    // The line's value is 2 - x, so the negative side is x > 2, where each arm leaves a unit
    // square.
    ASSERT_EQ(out.count, 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_NEAR(area(out.data[i]), 1, 1e-15);
    // The top arm is expected first, so this also fixes the order of the parts along the line.
    expectSamePoints(out.data[0], {DEVORU2(2, 2), DEVORU2(3, 2), DEVORU2(3, 3), DEVORU2(2, 3)});
    expectSamePoints(out.data[1], {DEVORU2(2, 0), DEVORU2(3, 0), DEVORU2(3, 1), DEVORU2(2, 1)});

    // Keeping x < 2 leaves one piece that runs along the line twice.
    SplitPolygonByLine2D(C_SHAPE.data(), count(C_SHAPE), LINE2(DEVORU2(1, 0), -2), out);
    ASSERT_EQ(out.count, 1u);
    // The C covers 9 - 2 = 7, and the two arm ends beyond x = 2 take away 2.
    EXPECT_NEAR(area(out.data[0]), 5, 1e-15);
    // Four corners of the C remain, (0, 0), (1, 1), (1, 2) and (0, 3), and the line adds four
    // crossings at y = 0, 1, 2 and 3.
    EXPECT_EQ(out.data[0].count, 8u);
}

TEST(SplitPolygonByLine, VerticesOnTheLine)
{
    POLYGON2_LIST out;
    // On the kept side, touching x = 1 at one vertex: kept whole.
    const Points touching{DEVORU2(0, -1), DEVORU2(1, 0), DEVORU2(0, 1)};
    SplitPolygonByLine2D(touching.data(), 3, LINE2(DEVORU2(1, 0), -1), out);
    ASSERT_EQ(out.count, 1u);
    ASSERT_EQ(out.data[0].count, 3u);
    // A polygon that is not cut keeps its vertex order and starting vertex, with coordinates that
    // are exactly equal.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.data[0].data[i].x, touching[i].x);
        EXPECT_EQ(out.data[0].data[i].y, touching[i].y);
    }
    // On the other side, touching: nothing.
    SplitPolygonByLine2D(touching.data(), 3, LINE2(DEVORU2(-1, 0), 1), out);
    EXPECT_EQ(out.count, 0u);

    // A diamond split through two opposite vertices.
    const Points diamond{DEVORU2(0, -1), DEVORU2(1, 0), DEVORU2(0, 1), DEVORU2(-1, 0)};
    SplitPolygonByLine2D(diamond.data(), 4, LINE2(DEVORU2(1, 0), 0), out);
    ASSERT_EQ(out.count, 1u);
    // The line runs through two existing vertices, which must appear once each. The left half is a
    // triangle with base 2 and height 1.
    expectSamePoints(out.data[0], {DEVORU2(0, 1), DEVORU2(-1, 0), DEVORU2(0, -1)});
    EXPECT_NEAR(area(out.data[0]), 1, 1e-15);

    // A square with an edge on the line keeps all of itself.
    const Points sq = square(0, 0, 1, 1);
    SplitPolygonByLine2D(sq.data(), 4, LINE2(DEVORU2(1, 0), -1), out);
    ASSERT_EQ(out.count, 1u);
    EXPECT_NEAR(area(out.data[0]), 1, 1e-15);
    // Beyond x = 0 with only an edge on the line: nothing.
    SplitPolygonByLine2D(sq.data(), 4, LINE2(DEVORU2(1, 0), 0), out);
    EXPECT_EQ(out.count, 0u);
}

TEST(SplitPolygonByLine, AppendingKeepsEarlierParts)
{
    const Points sq = square(0, 0, 1, 1);
    POLYGON2_LIST out;
    // The two work arrays are lent by the caller and passed to all three calls, so what one call
    // leaves in them must not affect the next.
    EDGE_CROSSING_ARRAY work;
    DOUBLE_ARRAY values;
    AppendPolygonPartsByLine2D(sq.data(), 4, LINE2(DEVORU2(1, 0), -0.5), work, values, out);
    AppendPolygonPartsByLine2D(C_SHAPE.data(), count(C_SHAPE), LINE2(DEVORU2(-1, 0), 2), work, values, out);
    AppendPolygonPartsByLine2D(sq.data(), 4, LINE2(DEVORU2(1, 0), -0.25), work, values, out);
    // The calls add 1, 2 and 1 parts. The areas below show that they stay in call order and that
    // earlier parts survive later calls.
    ASSERT_EQ(out.count, 4u);
    EXPECT_NEAR(area(out.data[0]), 0.5, 1e-15);
    EXPECT_NEAR(area(out.data[1]), 1, 1e-15);
    EXPECT_NEAR(area(out.data[2]), 1, 1e-15);
    EXPECT_NEAR(area(out.data[3]), 0.25, 1e-15);

    // A border that crosses itself still ends.
    const Points bowTie{DEVORU2(0, 0), DEVORU2(2, 2), DEVORU2(2, 0), DEVORU2(0, 2), DEVORU2(1, 3), DEVORU2(3, 1)};
    // Four edges cross y = 1.5. Unlike the appending calls, this one replaces the four parts
    // already in the list.
    SplitPolygonByLine2D(bowTie.data(), count(bowTie), LINE2(DEVORU2(0, 1), -1.5), out);
    EXPECT_LE(out.count, 3u);
    // NaN coordinates give no parts rather than a broken walk.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Points broken{DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(nan, 1), DEVORU2(2, 2), DEVORU2(0, 2)};
    SplitPolygonByLine2D(broken.data(), count(broken), LINE2(DEVORU2(1, 0), -1), out);
    // Reaching this line is the check, since a walk that never closed would not return.
    SUCCEED();
}

TEST(ClipPolygonByConvex, SquareBySquare)
{
    const Points subject = square(0, 0, 2, 2);
    const Points clip = square(1, 1, 3, 3);
    POLYGON2_LIST out;
    // The clip polygon comes first and the subject second. They overlap in the unit square from
    // (1, 1) to (2, 2).
    ClipPolygonByConvex2D(clip.data(), 4, subject.data(), 4, out);
    ASSERT_EQ(out.count, 1u);
    expectSamePoints(out.data[0], {DEVORU2(1, 1), DEVORU2(2, 1), DEVORU2(2, 2), DEVORU2(1, 2)});
    EXPECT_NEAR(area(out.data[0]), 1, 1e-15);

    // Inside means to the left of each clip edge. For a clockwise square those half-planes face
    // outwards and have no point in common, so nothing is left.
    const Points clockwise = reversed(clip);
    ClipPolygonByConvex2D(clockwise.data(), 4, subject.data(), 4, out);
    EXPECT_EQ(out.count, 0u);

    // The subject inside the clip polygon comes through unchanged.
    const Points big = square(-5, -5, 5, 5);
    ClipPolygonByConvex2D(big.data(), 4, subject.data(), 4, out);
    ASSERT_EQ(out.count, 1u);
    EXPECT_NEAR(area(out.data[0]), 4, 1e-15);

    // Disjoint.
    const Points far = square(10, 10, 11, 11);
    ClipPolygonByConvex2D(far.data(), 4, subject.data(), 4, out);
    EXPECT_EQ(out.count, 0u);
}

TEST(ClipPolygonByConvex, DegenerateClipPolygonsGiveNothing)
{
    const Points subject = square(0, 0, 2, 2);
    POLYGON2_LIST out;
    const Points two{DEVORU2(-1, -1), DEVORU2(5, 5)};
    ClipPolygonByConvex2D(two.data(), 2, subject.data(), 4, out);
    EXPECT_EQ(out.count, 0u);
    // All four vertices coincide, so the clip edges have no direction and bound no area.
    const Points onePoint(4, DEVORU2(1, 1));
    ClipPolygonByConvex2D(onePoint.data(), 4, subject.data(), 4, out);
    EXPECT_EQ(out.count, 0u);
}

TEST(ClipPolygonByConvex, ConcaveSubjectAndReusedLists)
{
    // A square over the open side of the C takes both arm ends.
    const Points clip = square(2, -1, 4, 4);
    POLYGON2_LIST scratch, out;
    // The rounds switch between a two-part and a one-part result with the same lists, so parts
    // left over from an earlier call would show up in the counts.
    for (int round = 0; round < 3; ++round) {
        ClipPolygonByConvexWork2D(clip.data(), 4, C_SHAPE.data(), count(C_SHAPE), scratch, out);
        ASSERT_EQ(out.count, 2u);
        // The scratch list must come back empty, ready for the next call.
        EXPECT_EQ(scratch.count, 0u);
        // The clip square covers the arms from x = 2 to x = 3, which makes two unit squares.
        EXPECT_NEAR(area(out.data[0]) + area(out.data[1]), 2, 1e-15);
        EXPECT_NEAR(area(out.data[0]), 1, 1e-15);

        const Points small = square(0.25, 0.25, 0.75, 2.75);
        ClipPolygonByConvexWork2D(small.data(), 4, C_SHAPE.data(), count(C_SHAPE), scratch, out);
        ASSERT_EQ(out.count, 1u);
        // The strip lies within the back of the C, left of the notch at x = 1, so its full area
        // 0.5 * 2.5 = 1.25 is kept.
        EXPECT_NEAR(area(out.data[0]), 1.25, 1e-15);
    }
}

namespace {

// The index holds the record's place before sorting, which lets the tests detect lost records and
// check the order of equal keys.
struct RECORD {
    double key;
    int index;
};

// The comparison is strict, so records with equal keys do not order each other in either
// direction.
bool ascending(const RECORD& a, const RECORD& b) { return a.key < b.key; }
bool descending(const RECORD& a, const RECORD& b) { return a.key > b.key; }

// Makes repeatable keys from 0 to distinctKeys - 1, which must be a positive number of keys. The
// unsigned arithmetic wraps by definition, and fewer distinct keys than records force duplicates.
std::vector<RECORD> records(int n, int distinctKeys, uint32_t seed)
{
    std::vector<RECORD> r;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        r.push_back(RECORD{static_cast<double>((seed >> 8) % static_cast<uint32_t>(distinctKeys)), i});
    }
    return r;
}

// Each original index must turn up once. A lost or doubled record would leave a count of 0 or 2,
// which a check of the key order alone could miss.
void expectPermutation(const std::vector<RECORD>& r)
{
    std::vector<int> seen(r.size(), 0);
    for (const RECORD& x : r)
        ++seen[static_cast<size_t>(x.index)];
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int k) { return k == 1; }));
}

}  // namespace

TEST(RecordSort, SortsEverySizeAndKeepsTheRecords)
{
    // The sizes include empty and single-record input. With one distinct key all records compare
    // equal, so the sort must also finish when no comparison separates them.
    for (int n : {0, 1, 2, 24, 25, 41, 100, 3000}) {
        for (int distinct : {1, 3, 1000}) {
            SCOPED_TRACE(testing::Message() << n << " records, " << distinct << " keys");
            std::vector<RECORD> r = records(n, distinct, static_cast<uint32_t>(n * 31 + distinct));
            SortRecords(r.data(), n, ascending);
            EXPECT_TRUE(std::is_sorted(r.begin(), r.end(), ascending));
            expectPermutation(r);
            // This sort starts from the ascending result, so its input is in reverse order.
            SortRecords(r.data(), n, descending);
            EXPECT_TRUE(std::is_sorted(r.begin(), r.end(), descending));
            expectPermutation(r);
            std::vector<RECORD> wide = records(n, distinct, 7);
            SortRecords(wide.data(), n, ascending, 40);
            EXPECT_TRUE(std::is_sorted(wide.begin(), wide.end(), ascending));
        }
    }
}

TEST(RecordSort, SmallRangesKeepEqualKeysInOrder)
{
    std::vector<RECORD> r = records(24, 4, 99);
    SortRecords(r.data(), 24, ascending);
    // With 24 records and 4 possible keys, at least one key occurs six times or more, so there are
    // equal neighbours to compare. Their original indices must still rise.
    for (size_t i = 1; i < r.size(); ++i) {
        if (r[i].key == r[i - 1].key) {
            EXPECT_LT(r[i - 1].index, r[i].index);
        }
    }
}

TEST(RecordSort, SortedReversedAndUnorderedKeysEnd)
{
    std::vector<RECORD> up, down;
    // The first list is already in order and the second runs from 0 down to -4999, fully reversed.
    for (int i = 0; i < 5000; ++i) {
        up.push_back(RECORD{static_cast<double>(i), i});
        down.push_back(RECORD{static_cast<double>(-i), i});
    }
    SortRecords(up.data(), 5000, ascending);
    SortRecords(down.data(), 5000, ascending);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end(), ascending));
    EXPECT_TRUE(std::is_sorted(down.begin(), down.end(), ascending));

    std::vector<RECORD> withNan = records(500, 50, 3);
    for (size_t i = 0; i < withNan.size(); i += 7)
        withNan[i].key = std::numeric_limits<double>::quiet_NaN();
    // A NaN key compares false both ways, so the comparison is no longer a consistent order. The
    // result is therefore checked for keeping all the records, not for being sorted.
    SortRecords(withNan.data(), 500, ascending);
    expectPermutation(withNan);
}

}  // namespace plane_clipping_test
