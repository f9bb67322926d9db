/*
 * Tests four functions that fit a large parallelogram, rectangle or rhombus inside a polygon. They
 * share one signature, so a table of names and function pointers lets the same loops drive all
 * four, and run() packs the arguments for the call. Where the answer is known, the result is
 * compared by corners or by area. For other polygons the test checks what the result must satisfy:
 * it lies inside, it is a parallelogram, and it has the right angles or equal sides its kind
 * demands. The last test covers input that must be refused.
 */
#include "Geometry/numeric/plane/AffineImage2D.h"
#include "Geometry/numeric/plane/InscribedCircle2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace affine_image_test {

typedef std::vector<DEVORU2> Polygon;
typedef bool (*FrontEnd)(const DEVORU2_ARRAY_REF&, const DEVORU2*, int);

struct Named {
    const char* name;
    FrontEnd run;
};

const Named FRONT_ENDS[] = {
    {"parallelogram", MaxAreaInscribedParallelogram2D},
    {"rectangle", MaxAreaInscribedRectangle2D},
    {"rhombus by area", MaxAreaInscribedRhombus2D},
    {"rhombus by side", MaxSideInscribedRhombus2D},
};

// Gives the tests a length scale: the bounding box diagonal, so that tolerances grow with the
// polygon. For SQUARE it is sqrt(8), about 2.83.
double diagonalOf(const Polygon& polygon)
{
    BOX2 box;
    BoundingBox2D(box, polygon.data(), static_cast<int>(polygon.size()));
    return std::hypot(box.maxX - box.minX, box.maxY - box.minY);
}

bool run(FrontEnd frontEnd, const Polygon& polygon, DEVORU2 corners[4])
{
    return frontEnd(DEVORU2_ARRAY_REF{corners, 4}, polygon.data(), static_cast<int>(polygon.size()));
}

// Every expected corner has a found corner within tolerance.
void expectSameCorners(const DEVORU2* found, const Polygon& expected, double tolerance)
{
    for (const DEVORU2& e : expected) {
        // Starts above any distance met here. Corner order is not compared. One found corner could
        // match two expected ones only if those lay within twice the tolerance of each other, so
        // for well separated corners four matches mean four different corners.
        double nearest = 1e300;
        for (int i = 0; i < 4; ++i)
            nearest = std::min(nearest, abs(found[i] - e));
        EXPECT_LT(nearest, tolerance) << "corner (" << e.x << ", " << e.y << ")";
    }
}

// Listed counter-clockwise; RefusedPolygons reverses this list to get its clockwise case.
const Polygon SQUARE = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
const Polygon RECTANGLE = {DEVORU2(1, 1), DEVORU2(5, 1), DEVORU2(5, 3), DEVORU2(1, 3)};
const Polygon TRIANGLE = {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(0, 3)};

TEST(AffineImage, SquareIsItsOwnParallelogramAndRectangle)
{
    const double tolerance = 1e-5 * diagonalOf(SQUARE);
    for (FrontEnd frontEnd : {MaxAreaInscribedParallelogram2D, MaxAreaInscribedRectangle2D}) {
        DEVORU2 corners[4];
        ASSERT_TRUE(run(frontEnd, SQUARE, corners));
        expectSameCorners(corners, SQUARE, tolerance);
    }
}

TEST(AffineImage, RectangleIsItsOwnLargestRectangle)
{
    DEVORU2 corners[4];
    ASSERT_TRUE(run(MaxAreaInscribedRectangle2D, RECTANGLE, corners));
    expectSameCorners(corners, RECTANGLE, 1e-5 * diagonalOf(RECTANGLE));
}

TEST(AffineImage, TriangleHoldsAParallelogramOfHalfItsArea)
{
    DEVORU2 corners[4];
    ASSERT_TRUE(run(MaxAreaInscribedParallelogram2D, TRIANGLE, corners));
    // The triangle's area is 4 * 3 / 2 = 6, so the best parallelogram has area 3. Many placements
    // can reach it, hence a test of the area and not of corners; fabs lets the corners run either
    // way round.
    EXPECT_NEAR(std::fabs(PolygonArea2D(corners, 4)), 3, 1e-4);
}

TEST(AffineImage, EveryFrontEndGivesItsShapeInsideThePolygon)
{
    const double r3 = std::sqrt(3.0);
    const Polygon polygons[] = {
        SQUARE,
        RECTANGLE,
        TRIANGLE,
        {DEVORU2(10, 0), DEVORU2(10.5, r3 / 2), DEVORU2(9.5, r3 / 2), DEVORU2(9, 0), DEVORU2(9.5, -r3 / 2),
         DEVORU2(10.5, -r3 / 2)},
        {DEVORU2(-3, -1), DEVORU2(2, -2), DEVORU2(4, 1), DEVORU2(1, 3), DEVORU2(-2, 2)},
    };
    for (const Polygon& polygon : polygons) {
        const int n = static_cast<int>(polygon.size());
        const double diagonal = diagonalOf(polygon);
        LINE2_ARRAY lines;
        // One line per edge, with values at or below zero on the inner side, so the loop over j
        // tests a corner against each edge in turn.
        ASSERT_TRUE(PolygonEdgeLines2D(polygon.data(), n, lines));
        for (const Named& frontEnd : FRONT_ENDS) {
            SCOPED_TRACE(std::string(frontEnd.name) + ", " + std::to_string(n) + " corners");
            DEVORU2 c[4];
            ASSERT_TRUE(run(frontEnd.run, polygon, c));
            for (const DEVORU2& corner : c)
                for (int j = 0; j < n; ++j)
                    EXPECT_LE(LineValue2D(lines.data[j], corner), 1e-5 * diagonal);
            const DEVORU2 side1 = c[1] - c[0], side2 = c[2] - c[1];
            // Not degenerate; the longest-side rhombus may be a segment
            // (one diagonal zero) when that is longest.
            if (frontEnd.run != MaxSideInscribedRhombus2D) {
                // The cross product of two adjacent sides is the parallelogram's area, so it is
                // compared with the diagonal squared.
                EXPECT_GT(std::fabs(side1 & side2), 1e-3 * diagonal * diagonal);
            }
            EXPECT_NEAR(abs(c[2] - c[3] - side1), 0, 1e-9 * diagonal);          // a parallelogram
            if (frontEnd.run == MaxAreaInscribedRectangle2D) {
                // Dividing the dot product by both lengths leaves the cosine of the corner angle,
                // which needs no scaling by the diagonal.
                EXPECT_NEAR((side1 | side2) / (abs(side1) * abs(side2)), 0, 1e-9);
            }
            if (frontEnd.run == MaxAreaInscribedRhombus2D || frontEnd.run == MaxSideInscribedRhombus2D) {
                EXPECT_NEAR(abs(side1), abs(side2), 1e-9 * diagonal);
            }
        }
    }
}

TEST(AffineImage, RefusedPolygons)
{
    const Polygon flat = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(0.5, 0.5 + 1e-11)};  // area 5e-12 of box 1
    // The same four points in reverse order, so orientation alone is the reason for refusal.
    const Polygon clockwise(SQUARE.rbegin(), SQUARE.rend());
    const Polygon twoPoints = {DEVORU2(0, 0), DEVORU2(1, 1)};
    for (const Polygon* polygon : {&flat, &clockwise, &twoPoints})
        for (const Named& frontEnd : FRONT_ENDS) {
            SCOPED_TRACE(frontEnd.name);
            DEVORU2 corners[4];
            EXPECT_FALSE(run(frontEnd.run, *polygon, corners));
            // The template is left in the corners: all at L1 distance
            // 0.5 or 1 from the origin.
            const double l1 = std::fabs(corners[0].x) + std::fabs(corners[0].y);
            EXPECT_TRUE(l1 == 0.5 || l1 == 1) << l1;
        }
    // Room for three corners cannot hold the four of a result, so even a good polygon is refused.
    DEVORU2 three[3];
    EXPECT_FALSE(MaxAreaInscribedParallelogram2D(DEVORU2_ARRAY_REF{three, 3}, SQUARE.data(), 4));
}

}  // namespace affine_image_test
