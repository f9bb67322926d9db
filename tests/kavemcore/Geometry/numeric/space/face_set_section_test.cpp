/*
 * Cuts small solids with planes through PlaneSectionOfFaceSet and checks the contours that come
 * back. Each test builds its bodies, runs the section and looks at the return value and the number
 * of contours, then at their points where there are some. Points compares corners whatever corner
 * a contour starts at, and Area tells which way round it runs. A plane that misses the body is a
 * success with no contour, while unusable input returns false.
 */
#include "../../FaceSetFixtures.h"
#include "Geometry/numeric/space/FaceSetSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace face_set_section_test {

using namespace face_set_fixtures;

// The contour's points as a set of (x, y, z).
std::set<std::tuple<double, double, double>> Points(const DEVORU_BUFFER& contour)
{
    // Exact doubles are the keys, which suits corners such as 0.5 and 1. Equal points merge here,
    // so contour.count has to be compared as well to catch a repeated corner.
    std::set<std::tuple<double, double, double>> out;
    for (uint32_t i = 0; i < contour.count; ++i)
        out.insert({contour.data[i].x, contour.data[i].y, contour.data[i].z});
    return out;
}

// Twice the signed area about the normal.
double Area(const DEVORU_BUFFER& contour, const DEVORU& normal)
{
    // The modulo closes the loop from the last point to the first. The result scales with the
    // normal's length, so for (1, 1, 1) only its sign is meaningful.
    DEVORU sum(0, 0, 0);
    for (uint32_t i = 0; i < contour.count; ++i)
        sum = sum + (contour.data[i] & contour.data[(i + 1) % contour.count]);
    return sum | normal;
}


TEST(FaceSetSection, CubeSections)
{
    FACE_SET cube;
    UnitCube(cube);
    struct Case {
        const char* what;
        PLANE plane;
        std::set<std::tuple<double, double, double>> corners;
    };
    // A plane is where normal | p plus the constant is 0: (0, 0, 1) with -0.5 is z = 0.5, and (1,
    // 1, 1) with -0.5 meets each axis at 0.5.
    const Case cases[] = {
        {"half height", PLANE(DEVORU(0, 0, 1), -0.5),
         {{0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}}},
        {"through the top face", PLANE(DEVORU(0, 0, 1), -1), {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {"through the bottom face, normal down", PLANE(DEVORU(0, 0, -1), 0),
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"corner triangle", PLANE(DEVORU(1, 1, 1), -0.5), {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CONTOUR3_LIST contours;
        ASSERT_TRUE(PlaneSectionOfFaceSet(cube, c.plane, contours));
        ASSERT_EQ(contours.count, 1u);
        EXPECT_EQ(contours.data[0].count, c.corners.size());
        EXPECT_EQ(Points(contours.data[0]), c.corners);
        // Counter-clockwise about the plane normal, as the cut's cap.
        EXPECT_GT(Area(contours.data[0], c.plane.normal), 0);
    }
}

TEST(FaceSetSection, PlaneMissingTheBodyGivesNoContour)
{
    FACE_SET cube;
    UnitCube(cube);
    CONTOUR3_LIST contours;
    // Start with a count other than 0, so that the 0 below can only come from the call.
    contours.setCount(2);
    ASSERT_TRUE(PlaneSectionOfFaceSet(cube, PLANE(DEVORU(0, 0, 1), -3), contours));
    EXPECT_EQ(contours.count, 0u);
}

TEST(FaceSetSection, TunnelGivesTwoContours)
{
    FACE_SET box;
    TunnelBox(box);
    CONTOUR3_LIST contours;
    ASSERT_TRUE(PlaneSectionOfFaceSet(box, PLANE(DEVORU(0, 0, 1), -1), contours));
    ASSERT_EQ(contours.count, 2u);
    double areas[2] = {Area(contours.data[0], DEVORU(0, 0, 1)), Area(contours.data[1], DEVORU(0, 0, 1))};
    // Sorting makes the check independent of the contours' order. The values are doubled areas: a
    // hole of 1 and an outline of 9.
    std::sort(areas, areas + 2);
    EXPECT_NEAR(areas[0], -2, 1e-12);  // the tunnel, clockwise
    EXPECT_NEAR(areas[1], 18, 1e-12);
}

// A plane through the apex of a pyramid where more than two faces meet,
// two sides lying wholly below it: the apex is one contour point, whatever
// the order of the faces around it.
TEST(FaceSetSection, VertexWhereSeveralFacesMeetComesOnce)
{
    for (const auto& order : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{2, 3, 1, 0}, std::vector<int>{1, 2, 3, 0}}) {
        FACE_SET pyramid;
        Pyramid(pyramid, order);
        CONTOUR3_LIST contours;
        // At the apex (0, 0, 1) the plane's value is 1.5 - 1.5 = 0.
        ASSERT_TRUE(PlaneSectionOfFaceSet(pyramid, PLANE(DEVORU(1, 1, 1.5), -1.5), contours));
        ASSERT_EQ(contours.count, 1u);
        const DEVORU_BUFFER& c = contours.data[0];
        ASSERT_EQ(c.count, 3u);
        EXPECT_EQ(std::count_if(c.data, c.data + c.count,
                                [](const DEVORU& p) { return p.x == 0 && p.y == 0 && p.z == 1; }),
                  1);
    }
}

TEST(FaceSetSection, FailuresEmptyTheContours)
{
    FACE_SET cube, empty;
    UnitCube(cube);
    CONTOUR3_LIST contours;
    contours.setCount(1);
    EXPECT_FALSE(PlaneSectionOfFaceSet(empty, PLANE(DEVORU(0, 0, 1), 0), contours));
    EXPECT_EQ(contours.count, 0u);
    contours.setCount(1);
    EXPECT_FALSE(PlaneSectionOfFaceSet(cube, PLANE(DEVORU(0, 0, 0), 0), contours));
    EXPECT_EQ(contours.count, 0u);
    // Turning the neighbour edge indices by one (3 becomes 0) makes this face disagree with those
    // around it. The plane is the one that succeeds on an intact cube, so only the links can cause
    // the failure.
    FACE& f = cube.faces.data[4];
    for (int j = 0; j < f.count; ++j)
        f.neighbourEdges()[j] = (f.neighbourEdges()[j] + 1) % 4;
    EXPECT_FALSE(PlaneSectionOfFaceSet(cube, PLANE(DEVORU(0, 0, 1), -0.5), contours));
}

} // namespace face_set_section_test
