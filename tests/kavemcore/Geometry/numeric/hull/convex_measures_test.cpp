/*
 * Checks measures of point sets, solids and convex hulls against values that can be worked out by
 * hand. Hulls are made by ConvexHullFaces or makeBox into a FACE_SET, which the measuring
 * functions then read. Where a function has nothing to measure, the tests fill the outputs with
 * markers first and expect them back unchanged.
 */
#include "Geometry/numeric/hull/ConvexMeasures.h"
#include "Geometry/numeric/hull/HullFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace convex_measures_test {

TEST(ConvexMeasures, MinWidthOfHulls)
{
    struct Case {
        const char* what;
        std::vector<DEVORU> points;
        double width;
        DEVORU direction;  // up to sign
    };
    const Case cases[] = {
        {"cube of edge 2",
         {DEVORU(-1, -1, -1), DEVORU(1, -1, -1), DEVORU(-1, 1, -1), DEVORU(1, 1, -1), DEVORU(-1, -1, 1),
          DEVORU(1, -1, 1), DEVORU(-1, 1, 1), DEVORU(1, 1, 1)},
         2, DEVORU(0, 0, 0)},
        // Edge 2 sqrt(2): width 2 = edge / sqrt(2) between two opposite
        // edges, along an axis (a face normal gives the height 2.31).
        {"regular tetrahedron", {DEVORU(1, 1, 1), DEVORU(-1, -1, 1), DEVORU(-1, 1, -1), DEVORU(1, -1, -1)}, 2,
         DEVORU(0, 0, 0)},
        // A slab thinner across z than along any face normal of its sides.
        {"flat box", {DEVORU(0, 0, 0), DEVORU(4, 0, 0), DEVORU(0, 3, 0), DEVORU(4, 3, 0), DEVORU(0, 0, 0.5),
                      DEVORU(4, 0, 0.5), DEVORU(0, 3, 0.5), DEVORU(4, 3, 0.5)},
         0.5, DEVORU(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FACE_SET hull;
        ConvexHullFaces(c.points.data(), static_cast<int>(c.points.size()), hull);
        // An empty face set would make the width call below fail for a reason that has nothing to
        // do with widths.
        ASSERT_GT(hull.faces.count, 0);
        DEVORU direction;
        double low = 0, high = 0;
        ASSERT_TRUE(FaceSetMinWidth(hull, direction, low, high));
        // low and high bound the hull along the direction found, so their difference is the width.
        EXPECT_NEAR(high - low, c.width, 1e-12);
        EXPECT_NEAR(std::sqrt(direction | direction), 1, 1e-12);
        // A zero direction in the table marks shapes whose width is reached along several axes,
        // where no single answer can be asked for.
        if (c.direction.x != 0 || c.direction.y != 0 || c.direction.z != 0) {
            // The opposite direction gives the same width, so the sign is ignored.
            EXPECT_NEAR(std::fabs(direction | c.direction), 1, 1e-12);
        } else {  // any axis
            // For a unit vector the largest component is 1 just when it lies along an axis; a
            // diagonal of a cube would give 0.577.
            EXPECT_NEAR(std::fmax(std::fabs(direction.x), std::fmax(std::fabs(direction.y), std::fabs(direction.z))),
                        1, 1e-12);
        }
    }
}

TEST(ConvexMeasures, MinWidthOfAnEmptySetWritesNothing)
{
    FACE_SET empty;
    DEVORU direction(7, 7, 7);
    double low = 5, high = 6;
    EXPECT_FALSE(FaceSetMinWidth(empty, direction, low, high));
    EXPECT_EQ(direction.x, 7);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 6);
}

TEST(ConvexMeasures, BoundingBox)
{
    const DEVORU one(1, -2, 3);
    // One point makes a valid box without extent, its min equal to its max. No points make an
    // invalid one.
    BOX3 box = BoundingBox3(&one, 1);
    EXPECT_TRUE(box.valid);
    EXPECT_EQ(box.min.y, -2);
    EXPECT_EQ(box.max.z, 3);
    EXPECT_FALSE(BoundingBox3(nullptr, 0).valid);

    const DEVORU points[] = {DEVORU(0, 0, 0), DEVORU(2, -1, 5), DEVORU(-3, 4, 1)};
    box = BoundingBox3(points, 3);
    EXPECT_TRUE(box.valid);
    // The lower bounds come from three different points: -3 from the third, -1 from the second and
    // 0 from the first, so the axes must be handled apart.
    EXPECT_EQ(box.min.x, -3);
    EXPECT_EQ(box.min.y, -1);
    EXPECT_EQ(box.min.z, 0);
    EXPECT_EQ(box.max.x, 2);
    EXPECT_EQ(box.max.y, 4);
    EXPECT_EQ(box.max.z, 5);
}

TEST(ConvexMeasures, ExtentAlongDirection)
{
    DEVORU points[] = {DEVORU(1, 0, 0), DEVORU(-1, 5, 0), DEVORU(3, 0, 0), DEVORU(-1, 0, 0), DEVORU(3, 2, 0)};
    ARRAY_VIEW<DEVORU> view(points, 5);
    int lo = -1, hi = -1;
    // Along x the points lie at 1, -1, 3, -1, 3, so the extent is 3 - (-1) = 4. Indexes 1 and 3
    // tie for the low end, 2 and 4 for the high end.
    EXPECT_EQ(ExtentAlongDirection(view, DEVORU(1, 0, 0), lo, hi), 4);
    EXPECT_EQ(lo, 1);  // the first of the ties
    EXPECT_EQ(hi, 2);
    lo = hi = -7;
    // An empty view has extent 0 and leaves both indexes alone.
    EXPECT_EQ(ExtentAlongDirection(ARRAY_VIEW<DEVORU>(points, 0), DEVORU(1, 0, 0), lo, hi), 0);
    EXPECT_EQ(lo, -7);
    EXPECT_EQ(hi, -7);
}

TEST(ConvexMeasures, Volumes)
{
    const double pi = std::acos(-1.0);
    EXPECT_EQ(SphereVolume(1), 4.1887902047863905);
    // The second argument is half the height: pi * 1 * 1 * 2.
    EXPECT_DOUBLE_EQ(CylinderVolume(1, 1), 2 * pi);
    EXPECT_DOUBLE_EQ(EllipsoidVolume(DEVORU(1, 2, 3)), 4 * pi / 3 * 6);
    // Takes half sizes: 2 * 4 * 6 = 48.
    EXPECT_EQ(BoxVolume(DEVORU(1, 2, 3)), 48);
    // Two cones of radius 1 and height 3 on a common base, pi each.
    EXPECT_DOUBLE_EQ(DoubleConeVolume(1, 3), 2 * pi);

    FACE_SET box;
    box.makeBox(1, 2, 3);
    EXPECT_NEAR(FaceSetVolume(box), 48, 1e-12);
    // Half sizes again: the faces measure 2 by 4, 4 by 6 and 2 by 6, each twice, 88 in all.
    EXPECT_NEAR(FaceSetArea(box), 2 * (8 + 24 + 12), 1e-12);
    // Fixes the face order of makeBox too: face 0 is the 4 by 6 side at x = -1, and face 5 lies at
    // z = 3.
    EXPECT_NEAR(FaceArea(box.faces.data[0], box.points.data), 24, 1e-12);
    EXPECT_NEAR(FaceSetCentroid(box).point.z, 0, 1e-12);
    EXPECT_NEAR(FaceCentroidInSet(0, box).point.x, -1, 1e-12);
    EXPECT_NEAR(FaceCentroid(box.faces.data[5], box.points.data, box.points.count).point.z, 3, 1e-12);
}

} // namespace convex_measures_test
