// The engine's polygon array behind the exported interfaces: slots filled
// by set, and freeing.
#include "scan/PolygonArray.h"

#include <gtest/gtest.h>

namespace polygon_array_test {

TEST(PolygonArray, SlotsFilledBySet)
{
    const DEVORU points[3] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)};
    POLYGON_ARRAY* array = new POLYGON_ARRAY(3);
    IPolygonArray* out = array;
    EXPECT_EQ(out->getCount(), 3);
    EXPECT_EQ(out->getPolygon(1), nullptr);
    IPolygon3D* triangle = new OUTLINE_POLYGON(points, 3);
    ASSERT_TRUE(array->set(triangle, 1));
    EXPECT_EQ(out->getPolygon(1), triangle);
    // A second polygon for the same slot replaces (and frees) the first.
    ASSERT_TRUE(array->set(new OUTLINE_POLYGON(points, 2), 1));
    EXPECT_EQ(out->getPolygon(1)->getCount(), 2);
    EXPECT_EQ(out->getPolygon(-1), nullptr);
    EXPECT_EQ(out->getPolygon(3), nullptr);

    IPolygon3D* spare = new OUTLINE_POLYGON(points, 1);
    EXPECT_FALSE(array->set(spare, 3));
    EXPECT_FALSE(array->set(spare, -1));
    EXPECT_FALSE(array->set(nullptr, 0));
    spare->free();
    // Empty slots are passed over when the array is freed.
    out->free();
}

TEST(PolygonArray, PolygonWithoutPointsIsFreedAlone)
{
    IPolygon3D* empty = new OUTLINE_POLYGON(nullptr, 0);
    EXPECT_EQ(empty->getCount(), 0);
    EXPECT_EQ(empty->getPoint(0), nullptr);
    empty->free();

    const DEVORU points[2] = {DEVORU(1, 2, 3), DEVORU(4, 5, 6)};
    IPolygon3D* two = new OUTLINE_POLYGON(points, 2);
    ASSERT_NE(two->getPoint(1), nullptr);
    EXPECT_EQ(two->getPoint(1)->z, 6);
    EXPECT_EQ(two->getPoint(2), nullptr);
    EXPECT_EQ(two->getPoint(-1), nullptr);
    two->free();

    POLYGON_ARRAY* none = new POLYGON_ARRAY(-4);
    EXPECT_EQ(none->getCount(), 0);
    none->free();
}

}  // namespace polygon_array_test
