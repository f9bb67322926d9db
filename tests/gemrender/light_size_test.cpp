#include "gemrender/Lighting.h"
#include "gemrender/scene/Scene.h"
#include "gemrender/trace/LightSize.h"
#include "gemrender/trace/Polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace gemrender;

namespace {

// A lamp straight above at distance 100 with a disc of radius 10.
Light lampAbove()
{
    Light lamp;
    lamp.flags = 1;
    lamp.direction = DEVORU(0, 0, 1);
    lamp.distance = 100;
    lamp.radius = 10;
    return lamp;
}

// A square of half-width h around (cx, 0) in the plane z = 50.
void square(RList& loop, RList& pool, double cx, double h)
{
    const std::vector<DEVORU> pts = {{cx - h, -h, 50}, {cx + h, -h, 50}, {cx + h, h, 50}, {cx - h, h, 50}};
    LoopFromPoints(loop, pool, pts.data(), 4);
}

double areaOf(const RListList& list)
{
    double sum = 0;
    for (const TarlItem* l = list.first; l; l = l->next)
        sum += LoopArea(*static_cast<const RList*>(l));
    return sum;
}

}  // namespace

TEST(LightSizeTest, LampConeCutsOnlyStraddlingPolygons)
{
    const Light lamp = lampAbove();
    const DEVORU eye(0, 0, 0);  // cone radius at z = 50 is 5
    RList pool, loop;
    RListList pieces;

    square(loop, pool, 0, 1);  // wholly inside
    CutByLampCone(loop, eye, lamp, pieces, pool);
    EXPECT_EQ(loop.count, 4);
    EXPECT_EQ(pieces.count, 0);

    square(loop, pool, 30, 1);  // wholly outside
    CutByLampCone(loop, eye, lamp, pieces, pool);
    EXPECT_EQ(loop.count, 4);
    EXPECT_NEAR(LoopArea(loop), 4, 1e-12);
    EXPECT_EQ(pieces.count, 0);

    square(loop, pool, 4, 3);  // straddling the rim
    const double whole = LoopArea(loop);
    CutByLampCone(loop, eye, lamp, pieces, pool);
    EXPECT_GT(pieces.count, 0);
    EXPECT_LE(pieces.count, 16);
    EXPECT_NEAR(LoopArea(loop) + areaOf(pieces), whole, 1e-9);
    EXPECT_LT(LoopArea(loop), whole);
}

TEST(LightSizeTest, LampBehindTheViewPointDoesNotCut)
{
    const Light lamp = lampAbove();
    RList pool, loop;
    RListList pieces;
    square(loop, pool, 4, 3);
    CutByLampCone(loop, DEVORU(0, 0, 200), lamp, pieces, pool);  // polygon below the eye, lamp side away
    EXPECT_EQ(loop.count, 4);
    EXPECT_EQ(pieces.count, 0);
}

TEST(LightSizeTest, RefractionPointObeysSnell)
{
    const PLANE surface(DEVORU(0, 0, 1), 0);
    const double n = 2.417;
    const DEVORU A(30, 0, 40), B(-2, 0, -5);
    DEVORU X;
    ASSERT_TRUE(RefractionPointOnPlane(A, surface, B, n, X));
    EXPECT_NEAR(X.z, 0, 1e-12);
    const DEVORU outside = A - X, inside = X - B;
    const double sinOut = std::hypot(outside.x, outside.y) / abs(outside);
    const double sinIn = std::hypot(inside.x, inside.y) / abs(inside);
    EXPECT_NEAR(sinOut, n * sinIn, 1e-6);
    EXPECT_FALSE(RefractionPointOnPlane(B, surface, A, n, X));  // sides swapped
}

TEST(LightSizeTest, ModelsFromTheScene)
{
    std::unique_ptr<Scene> scene(CreateScene());
    EXPECT_EQ(MakeLightSizeDependence(*scene, 0), nullptr);
    EXPECT_EQ(MakeLightSizeDependence(*scene, 3), nullptr);
    TestLight lighting(8);
    for (int i = 0; i < lighting.LightCount(); ++i)
        lighting.SetLightFlags(i, 0);
    scene->SetLighting(&lighting);
    auto model = MakeLightSizeDependence(*scene, 2);
    ASSERT_NE(model, nullptr);

    // Colour mode: model 2 does not split through the facet, and loses
    // nothing.
    scene->SetDisplayFlags(32);
    RList pool, loop;
    RListList out;
    square(loop, pool, 4, 3);
    model->SplitByLampsThroughFacet(loop, DEVORU(0, 0, 0), PLANE(DEVORU(0, 0, 1), -60), out, pool);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.First()->count, 4);
    EXPECT_EQ(loop.count, 0);
}

TEST(LightSizeTest, SplitByLampsKeepsTheAreaOverAllLamps)
{
    std::unique_ptr<Scene> scene(CreateScene());
    TestLight lighting(8);
    scene->SetLighting(&lighting);
    auto model = MakeLightSizeDependence(*scene, 1);
    ASSERT_NE(model, nullptr);
    RList pool, loop;
    RListList out;
    square(loop, pool, 0, 2000);
    const double whole = LoopArea(loop);
    model->SplitByLamps(loop, DEVORU(0, 0, -5000), PLANE(DEVORU(0, 0, 1), 0), out, pool);
    EXPECT_GE(out.count, 1);
    EXPECT_NEAR(areaOf(out), whole, 1e-6 * whole);
    for (const TarlItem* l = out.first; l; l = l->next)
        EXPECT_GE(static_cast<const RList*>(l)->count, 3);
}
