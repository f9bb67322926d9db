/*
 * Checks how a finite lamp disc cuts polygons seen from an eye point, then how light refracts and
 * reflects inside a stone. Loops are built from a point pool, handed to the cutting calls, and
 * compared by area: whatever leaves the loop must turn up in the list of pieces. The path tests
 * project a brilliant, trace a reflection path over its facet planes and then integrate light
 * along that path, so each stage feeds the next.
 */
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
    // The corners run counter-clockwise seen from +z and enclose 4h², so h = 1 gives an area of 4
    // and h = 3 gives 36.
    const std::vector<DEVORU> pts = {{cx - h, -h, 50}, {cx + h, -h, 50}, {cx + h, h, 50}, {cx - h, h, 50}};
    LoopFromPoints(loop, pool, pts.data(), 4);
}

// Adds up the areas of the pieces by walking the linked list. The cast is valid only while each
// item in the list really is an RList.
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

    // The corners lie 1.41 from the axis, well under the cone radius of 5, so the rim never meets
    // the polygon.
    square(loop, pool, 0, 1);  // wholly inside
    CutByLampCone(loop, eye, lamp, pieces, pool);
    EXPECT_EQ(loop.count, 4);
    EXPECT_EQ(pieces.count, 0);

    // The nearest edge is at x = 29. The list of pieces is shared by all three cases, so it must
    // still be empty here for the next count to mean anything.
    square(loop, pool, 30, 1);  // wholly outside
    CutByLampCone(loop, eye, lamp, pieces, pool);
    EXPECT_EQ(loop.count, 4);
    EXPECT_NEAR(LoopArea(loop), 4, 1e-12);
    EXPECT_EQ(pieces.count, 0);

    // This square spans x from 1 to 7 and y from -3 to 3. Its corner (1, 3) is 3.2 from the axis
    // and inside the cone, while (7, 3) is 7.6 away and outside.
    square(loop, pool, 4, 3);  // straddling the rim
    const double whole = LoopArea(loop);
    CutByLampCone(loop, eye, lamp, pieces, pool);
    EXPECT_GT(pieces.count, 0);
    EXPECT_LE(pieces.count, 16);
    // The cut only redistributes area: what the loop has lost must equal the sum of the pieces.
    EXPECT_NEAR(LoopArea(loop) + areaOf(pieces), whole, 1e-9);
    EXPECT_LT(LoopArea(loop), whole);
}

TEST(LightSizeTest, LampBehindTheViewPointDoesNotCut)
{
    const Light lamp = lampAbove();
    RList pool, loop;
    RListList pieces;
    // From the origin this same square is cut, so an untouched result here comes from the eye
    // position alone.
    square(loop, pool, 4, 3);
    CutByLampCone(loop, DEVORU(0, 0, 200), lamp, pieces, pool);  // polygon below the eye, lamp side away
    EXPECT_EQ(loop.count, 4);
    EXPECT_EQ(pieces.count, 0);
}

TEST(LightSizeTest, RefractionPointObeysSnell)
{
    const PLANE surface(DEVORU(0, 0, 1), 0);
    const double n = 2.417;
    // A lies on the positive side of the plane and B below it, in the medium of index n. The call
    // depends on that order, as the swapped call at the end shows.
    const DEVORU A(30, 0, 40), B(-2, 0, -5);
    DEVORU X;
    ASSERT_TRUE(RefractionPointOnPlane(A, surface, B, n, X));
    EXPECT_NEAR(X.z, 0, 1e-12);
    // Both vectors point upwards along the ray. As the normal is the z axis, the horizontal length
    // over the full length is the sine of the angle to the normal.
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
    // The count is asserted before First() is used, because the next line dereferences its result.
    // The points end up in the output list, which leaves the loop empty.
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
    // The side is 4000 and the area 1.6e7, so the relative tolerance used below allows an error of
    // 16.
    square(loop, pool, 0, 2000);
    const double whole = LoopArea(loop);
    model->SplitByLamps(loop, DEVORU(0, 0, -5000), PLANE(DEVORU(0, 0, 1), 0), out, pool);
    EXPECT_GE(out.count, 1);
    EXPECT_NEAR(areaOf(out), whole, 1e-6 * whole);
    // A piece with fewer than three corners would add no area, so the sum above could not reveal
    // it.
    for (const TarlItem* l = out.first; l; l = l->next)
        EXPECT_GE(static_cast<const RList*>(l)->count, 3);
}

#include "Brilliant.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderBody.h"
#include "gemrender/trace/ProjectedStone.h"

#include <string>

namespace light_size_test {

namespace {

// Prepares the stone for the path tests: build the body, convert it to a polyhedron, project it,
// then derive the facet planes. Each step reads the result of the one before, so the order is
// fixed.
struct PathFixture {
    PathFixture()
    {
        Body body;
        test::BuildBrilliant(body);
        std::string error;
        poly = Body::ToPolyhedron(body, error);
        // A quaternion with w = 1 and no vector part is the identity rotation, so the facets keep
        // the orientation they were built with.
        SPIN s;
        s.w = 1;
        s.x = s.y = s.z = 0;
        ProjectStone(*poly, CONFORM(s, DEVORU(0, 0, 0), 1), stone);
        planes = BuildFacetPlanes(stone);
        sides.resize(stone.facetCount);
        // Looks for a facet whose normal is within about 8 degrees of +z. If several qualify the
        // last one wins, and if none does the index stays 0.
        for (int j = 0; j < stone.facetCount; ++j)
            if (stone.facets[j].normal.z > 0.99)
                table = j;
    }
    std::unique_ptr<POLYHEDRON> poly;
    ProjectedStone stone;
    FacetPlaneTable planes;
    std::vector<SideRecord> sides;
    int table = 0;
};

}  // namespace

TEST(LightSizeTest, ReflectionPathStaysOnFacets)
{
    PathFixture f;
    // On a plane normal·P + d = 0 with the normal along +z, z equals -d, which puts the start
    // point on the table facet.
    const DEVORU S(0.05, 0.02, f.planes.Plane(f.table).d * -1);
    ReflectionPath path;
    BuildReflectionPath(S, DEVORU(0.1, 0.05, -1), f.table, 6, DEVORU(0, 0, 100), f.planes, path);
    // An empty path would let the loop below pass without checking anything.
    ASSERT_GT(path.Steps(), 0);
    EXPECT_LE(path.Steps(), 6);
    for (int i = 0; i < path.Steps(); ++i) {
        const PLANE p = f.planes.Plane(path.facets[i]);
        EXPECT_NEAR((p.normal | path.hits[i]) + p.d, 0, 1e-9);
        EXPECT_TRUE(f.planes.Inside(path.facets[i], path.hits[i]));
        EXPECT_GT(path.lengths[i], 0);
    }
}

TEST(LightSizeTest, PathLightStopsBelowOneHundredth)
{
    PathFixture f;
    CIsotropicCrystal diamond;
    TestLight lighting(8);
    TraceSpectrum spectrum;
    const DEVORU S(0.05, 0.02, -f.planes.Plane(f.table).d);
    const DEVORU Q(0, 0, 100);
    ReflectionPath path;
    BuildReflectionPath(S, DEVORU(0.1, 0.05, -1), f.table, 8, Q, f.planes, path);
    ASSERT_GE(path.Steps(), 3);
    // The inputs hold pointers, so later changes to the blend factor or to a side record take
    // effect without rebuilding this struct. The vector of sides must not be resized while it is
    // in use.
    PathLightInputs in{&f.planes, f.sides.data(), &diamond, &lighting, &spectrum};

    PathStatistics full(8, 0.5);
    diamond.blendFactor = 0;
    const double all = IntegratePathLight(in, path, S, f.table, Q, &full);
    EXPECT_TRUE(std::isfinite(all));
    PathStatistics cut(8, 0.5);
    diamond.blendFactor = 0.95;  // the weight falls below 0.01 at the second step
    IntegratePathLight(in, path, S, f.table, Q, &cut);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(cut.exitEnergy[i], 0) << i;
    // The first slot must be positive, otherwise the zeros above could simply mean that no
    // statistics were recorded.
    EXPECT_GT(cut.exitEnergy[0], 0);

    f.sides[f.table].open = 0;  // an unlit entry facet gives nothing
    EXPECT_EQ(IntegratePathLight(in, path, S, f.table, Q, nullptr), 0);
}

TEST(LightSizeTest, AlongPathNeedsACamera)
{
    PathFixture f;
    CIsotropicCrystal diamond;
    TestLight lighting(8);
    TraceSpectrum spectrum;
    PathLightInputs in{&f.planes, f.sides.data(), &diamond, &lighting, &spectrum};
    std::unique_ptr<Scene> scene(CreateScene());
    const DEVORU S(0.05, 0.02, -f.planes.Plane(f.table).d);
    // Without a camera the result is exactly 0. The same call is repeated once a camera is set,
    // and there it only has to be finite and not negative.
    EXPECT_EQ(ComputeRayLightAlongPath(*scene, in, S, f.table, 8, nullptr), 0);
    Camera camera{100, 0, 0};
    scene->SetCamera(&camera);
    const double g = ComputeRayLightAlongPath(*scene, in, S, f.table, 8, nullptr);
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_GE(g, 0);
}

}  // namespace light_size_test
