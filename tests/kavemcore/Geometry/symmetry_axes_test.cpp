// Symmetry axes of plane outlines: the asymmetry measure, the single-axis
// search with its orientation rules, the offset refinements, the two-axis
// measures and search, and the reuse of edges between evaluations.
#include "Geometry/SymmetryAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

// Counterclockwise, 4 by 2, centred on the origin: area 8, with mid-lines x = 0 and y = 0. The
// expected numbers below follow from these.
const std::vector<DEVORU2> rectangle = {DEVORU2(-2, -1), DEVORU2(2, -1), DEVORU2(2, 1), DEVORU2(-2, 1)};

// The edges of both lists, by address.
std::set<const LIST_ITEM*> Items(const LIST& a, const LIST& b)
{
    // Nodes are compared by address, so two equal sets mean the same nodes are still in use,
    // whichever of the two lists holds them now.
    std::set<const LIST_ITEM*> items;
    for (const LIST* list : {&a, &b})
        for (const LIST_ITEM* p = list->fPtr; p; p = p->nextPtr)
            items.insert(p);
    return items;
}

TEST(SymmetryAxes, Asymmetry)
{
    const DEVORU2 square[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    const DEVORU2 triangle[3] = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(0, 2)};
    const DEVORU2 flat[3] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0)};
    struct Case {
        const char* name;
        const DEVORU2* points;
        int n;
        LINE2 line;
        // The measure is 1 minus the share of the area that the mirrored outline covers. Square
        // about x = 0.25: only the strip from 0 to 0.5 lies on its own image, so 1 - 0.5 / 1 =
        // 0.5. Triangle about x = 0.5: the overlap is 1.25 of area 2, giving 0.375. Fewer than
        // three points or zero area give 0, so no division by the area can happen there.
        double expected;
    } cases[] = {
        {"square about its mid-line", square, 4, LINE2(DEVORU2(1, 0), -0.5), 0},
        {"square about its diagonal", square, 4, LINE2(DEVORU2(-M_SQRT1_2, M_SQRT1_2), 0), 0},
        {"square about a line that misses it", square, 4, LINE2(DEVORU2(1, 0), -5), 1},
        {"square about a line off its middle", square, 4, LINE2(DEVORU2(1, 0), -0.25), 0.5},
        {"right triangle about its mirror line", triangle, 3, LINE2(DEVORU2(M_SQRT1_2, -M_SQRT1_2), 0), 0},
        {"right triangle about x = 0.5", triangle, 3, LINE2(DEVORU2(1, 0), -0.5), 0.375},
        {"two points", square, 2, LINE2(DEVORU2(1, 0), -5), 0},
        {"zero area", flat, 3, LINE2(DEVORU2(1, 0), -1), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PolygonAsymmetry(c.points, c.n, c.line), c.expected, 1e-9) << c.name;
}

TEST(SymmetryAxes, FindSymmetryAxis)
{
    DEVORU2 direction(7, 7);
    double length = 0, width = 0;
    // Both mid-lines are perfect; the longer extent wins.
    ASSERT_TRUE(FindSymmetryAxis(rectangle.data(), 4, direction, length, width));
    // Either sense along x is right, since the rectangle is also symmetric end to end; hence the
    // absolute value.
    EXPECT_NEAR(std::fabs(direction.x), 1, 1e-5);
    // A small tilt changes y in proportion but x only by half its square: 2e-3 in y costs about
    // 2e-6 in x. That is why x can have the tighter bound.
    EXPECT_NEAR(direction.y, 0, 2e-3);
    EXPECT_NEAR(length, 4, 1e-2);
    EXPECT_NEAR(width, 2, 1e-2);

    // An isosceles triangle: its height, pointing to the apex.
    const DEVORU2 triangle[3] = {DEVORU2(-1, 0), DEVORU2(1, 0), DEVORU2(0, 3)};
    ASSERT_TRUE(FindSymmetryAxis(triangle, 3, direction, length, width));
    EXPECT_NEAR(direction.x, 0, 2e-3);
    // The sign counts here: the base lies on y = 0 and the apex at y = 3, so (0, -1) would be
    // wrong.
    EXPECT_NEAR(direction.y, 1, 1e-5);
    EXPECT_NEAR(length, 3, 1e-2);
    EXPECT_NEAR(width, 2, 1e-2);

    // Turned by 30 degrees: the axis turns with it.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    DEVORU2 turned[3];
    for (int i = 0; i < 3; ++i)
        turned[i] = DEVORU2(c * triangle[i].x - s * triangle[i].y, s * triangle[i].x + c * triangle[i].y);
    ASSERT_TRUE(FindSymmetryAxis(turned, 3, direction, length, width));
    // Turning (0, 1) by 30 degrees gives (-sin, cos), about (-0.5, 0.866).
    EXPECT_NEAR(direction.x, -s, 2e-3);
    EXPECT_NEAR(direction.y, c, 2e-3);

    // No centroid: false and the outputs untouched.
    direction = DEVORU2(7, 7);
    const DEVORU2 flat[3] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0)};
    EXPECT_FALSE(FindSymmetryAxis(flat, 3, direction, length, width));
    // The count of 2 takes just the first two points, so this is the case of too few points, apart
    // from the collinear one above.
    EXPECT_FALSE(FindSymmetryAxis(flat, 2, direction, length, width));
    EXPECT_EQ(direction.x, 7);
}

TEST(SymmetryAxes, RefineOffsets)
{
    SYMMETRY_WORK work;
    // The start line is x = 0.05. Only the offset may move, so the normal is compared exactly
    // below.
    const LINE2 refined = RefineAxisOffset(rectangle.data(), 4, LINE2(DEVORU2(1, 0), -0.05), work);
    EXPECT_EQ(refined.normal.x, 1);
    EXPECT_NEAR(refined.c, 0, 2e-3);

    LINE2 line1(DEVORU2(1, 0), 0.06), line2(DEVORU2(0, 1), -0.04);
    // Both lines, x = -0.06 and y = 0.04 at the start, are updated in place.
    RefineTwoAxes(rectangle.data(), 4, line1, line2, work);
    EXPECT_NEAR(line1.c, 0, 2e-3);
    EXPECT_NEAR(line2.c, 0, 2e-3);
}

TEST(SymmetryAxes, TwoAxisMeasures)
{
    SYMMETRY_WORK work;
    const LINE2 vertical(DEVORU2(1, 0), 0), horizontal(DEVORU2(0, 1), 0);
    EXPECT_NEAR(TwoLineOverlap(rectangle.data(), 4, vertical, horizontal, work, 8e-9), 8, 1e-9);
    // The overlap outline stays in work.polygon after the call, and this function returns twice
    // its area: 2 x 8.
    EXPECT_NEAR(EdgeListArea2(work.polygon), 16, 1e-9);
    EXPECT_NEAR(TwoLineAsymmetry(rectangle.data(), 4, vertical, horizontal, work), 0, 1e-9);
    // Off by 0.5 along x: the overlap is 3 x 2 of 8.
    EXPECT_NEAR(TwoLineAsymmetry(rectangle.data(), 4, LINE2(DEVORU2(1, 0), -0.5), horizontal, work), 0.25, 1e-9);

    // The second axis goes through the centroid of the first clip.
    EXPECT_NEAR(TwoAxisAsymmetryAt(rectangle.data(), 4, DEVORU2(0, 1), DEVORU2(1, 0), work), 0, 1e-9);
    // The axes that were tried are left in the work object: the first keeps the given normal, and
    // the offsets come from centroids.
    EXPECT_NEAR(work.axis1.normal.y, 1, 1e-12);
    EXPECT_NEAR(work.axis1.c, 0, 1e-9);
    EXPECT_NEAR(work.axis2.c, 0, 1e-9);
    EXPECT_EQ(TwoAxisAsymmetryAt(rectangle.data(), 2, DEVORU2(0, 1), DEVORU2(1, 0), work), 0);
}

TEST(SymmetryAxes, FindTwoSymmetryAxes)
{
    SYMMETRY_WORK work;
    // A zero normal and offset 9 cannot come from a search, so they show whether an output was
    // written.
    LINE2 axis1(DEVORU2(0, 0), 9), axis2(DEVORU2(0, 0), 9);
    const std::vector<DEVORU2> moved = {DEVORU2(1, 2), DEVORU2(5, 2), DEVORU2(5, 4), DEVORU2(1, 4)};
    ASSERT_TRUE(FindTwoSymmetryAxes(moved.data(), 4, work, axis1, axis2));
    // The mid-lines y = 3 and x = 3, in either order.
    const LINE2& across = std::fabs(axis1.normal.y) > 0.5 ? axis1 : axis2;
    const LINE2& along = std::fabs(axis1.normal.y) > 0.5 ? axis2 : axis1;
    EXPECT_NEAR(std::fabs(across.normal.y), 1, 1e-6);
    // Putting the centre (3, 3) into the line equation gives its distance from the line, which is
    // zero whichever way the normal points.
    EXPECT_NEAR(across.normal.x * 3 + across.normal.y * 3 + across.c, 0, 1e-3);
    EXPECT_NEAR(std::fabs(along.normal.x), 1, 1e-6);
    EXPECT_NEAR(along.normal.x * 3 + along.normal.y * 3 + along.c, 0, 1e-3);

    axis1 = LINE2(DEVORU2(0, 0), 9);
    // Legs of 4 and 1 leave no pair of perpendicular mirror lines, so a valid outline with area is
    // refused as well.
    const DEVORU2 lopsided[3] = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(0, 1)};
    EXPECT_FALSE(FindTwoSymmetryAxes(lopsided, 3, work, axis1, axis2));
    EXPECT_EQ(axis1.c, 9);
    const DEVORU2 flat[3] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0)};
    EXPECT_FALSE(FindTwoSymmetryAxes(flat, 3, work, axis1, axis2));
}

TEST(SymmetryAxes, WarmSpareListAllocatesNoEdge)
{
    // A concave outline, so that clips cut several gaps.
    const DEVORU2 u[8] = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 2), DEVORU2(2, 2),
                          DEVORU2(2, 1), DEVORU2(1, 1), DEVORU2(1, 2), DEVORU2(0, 2)};
    SYMMETRY_WORK work;
    auto evaluate = [&] {
        // Twelve directions, 0.3 radians apart, of lines that all pass through (1.5, 1): the
        // normal times that point cancels the offset.
        for (int i = 0; i < 12; ++i) {
            const double t = i * 0.3;
            PolygonAsymmetry(u, 8, LINE2(DEVORU2(std::cos(t), std::sin(t)), -1.5 * std::cos(t) - std::sin(t)),
                             work.polygon, work.spare);
        }
    };
    evaluate();
    const std::set<const LIST_ITEM*> warm = Items(work.polygon, work.spare);
    // Two empty sets would compare equal and prove nothing.
    ASSERT_FALSE(warm.empty());
    evaluate();
    EXPECT_EQ(Items(work.polygon, work.spare), warm);

    // The same for repeated clips of one list.
    EDGE2_LIST polygon, spare;
    auto clip = [&] {
        for (int i = 0; i < 5; ++i) {
            polygon.setPoints(u, 8, spare);
            // The line drops from y = 1.5 to y = 1.1 and stays above the notch floor at y = 1, so
            // it crosses both arms of the outline each time.
            polygon.clipByLine(LINE2(DEVORU2(0, 1), -1.5 + 0.1 * i), 0, spare);
            polygon.clipByLine(LINE2(DEVORU2(1, 0), -2.5), 0, spare);
        }
    };
    clip();
    const std::set<const LIST_ITEM*> clipped = Items(polygon, spare);
    clip();
    // The first round may allocate; the second must manage with the nodes that the two lists
    // already hold.
    EXPECT_EQ(Items(polygon, spare), clipped);
}

}  // namespace
