// Images of inner points seen through a facet, directly and after inner
// reflections, and the facet regions through which a body is seen.

#include "../Geometry/PolyhedronTestSupport.h"
#include "crystal/ImagePaths.h"
#include "scan/FacetViews.h"

#include <gtest/gtest.h>

#include <vector>

using namespace polytest;

TEST(ImagePaths, DirectAndOnceReflected)
{
    const auto stone = Cube(-1, 1);
    const DEVORU point(0.2, 0.1, 0);
    ImageTarget target(&point);
    // Seen from straight above through the top (side 1).
    ContinueRayFromSide(&target, 1, *stone, DEVORU(0, 0, 1), 1, 1, 2.42);
    ASSERT_TRUE(target.paths);
    // The direct image comes first.
    const ImagePath* direct = target.paths;
    EXPECT_EQ(direct->reflections, 0);
    EXPECT_TRUE(Near(direct->image, DEVORU(0.2, 0.1, 1)));
    ASSERT_EQ(direct->points.size(), 2u);
    // Light going down, turned back up by the bottom.
    const ImagePath* bounced = direct->next;
    ASSERT_TRUE(bounced);
    EXPECT_EQ(bounced->reflections, 1);
    ASSERT_EQ(bounced->points.size(), 3u);
    EXPECT_TRUE(Near(bounced->points[1], DEVORU(0.2, 0.1, -1)));
    EXPECT_TRUE(Near(bounced->image, DEVORU(0.2, 0.1, 1)));
    EXPECT_EQ(bounced->next, nullptr);

    // No reflections asked: the direct image only; a point beside the top's
    // polygon has none.
    target.clear();
    TraceImagePaths(&target, 1, *stone, DEVORU(0, 0, 1), 1, 0);
    ASSERT_TRUE(target.paths);
    EXPECT_EQ(target.paths->next, nullptr);
    const DEVORU outside(3, 0, 0);
    ImageTarget beside(&outside);
    TraceImagePaths(&beside, 1, *stone, DEVORU(0, 0, 1), 1, 0);
    EXPECT_EQ(beside.paths, nullptr);
}

TEST(FacetViews, ABodySeenThroughTheTop)
{
    const auto stone = Cube(-1, 1);
    const auto body = Cube(-0.25, 0.25);
    std::vector<FacetPolygon> polygons;
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 0, 2.42, polygons), 1);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].size(), 4u);
    for (const DEVORU& p : polygons[0]) {
        EXPECT_NEAR(p.z, 1, 1e-12);
        EXPECT_NEAR(std::fabs(p.x), 0.25, 1e-9);
    }
    // One reflection adds the body seen in the bottom (and nothing from the
    // walls, which the straight view does not meet).
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 1, 2.42, polygons), 2);
    // A body beside the stone's top in view is not seen.
    const auto away = Cube(3, 4);
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *away, DEVORU(0, 0, 1), 0, 2.42, polygons), 0);
    EXPECT_EQ(RefractedViewPolygons(9, *stone, *body, DEVORU(0, 0, 1), 0, 2.42, polygons), 0);
}

TEST(FacetViews, ResultsTakenLastFirst)
{
    const auto stone = Cube(-1, 1);
    DEVORU points[8];
    EXPECT_EQ(TakeRefractedPolygon(points), 0);
    const auto small = Cube(-0.25, 0.25);
    const auto wide = Prism(RegularPolygon(6, 0.5), -0.5, 0.5);
    EXPECT_EQ(TraceRefractedView(1, *stone, *small, DEVORU(0, 0, 1), 0, 2.42), 4);
    EXPECT_EQ(TraceRefractedView(1, *stone, *wide, DEVORU(0, 0, 1), 0, 2.42), 6);
    EXPECT_EQ(TakeRefractedPolygon(points), 6);  // the hexagon came last
    EXPECT_NEAR(points[0].z, 1, 1e-12);
    EXPECT_EQ(TakeRefractedPolygon(points), 4);
    EXPECT_EQ(TakeRefractedPolygon(points), 0);
}
