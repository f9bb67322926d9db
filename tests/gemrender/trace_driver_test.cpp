/*
 * Traces a faceted stone through a scene and checks the polygons that come out. The path runs from
 * a polyhedron to a projected stone, its facet planes, the outlines visible to the eye and finally
 * shaded polygons in a store; the tests enter it at different stages. The fixture hands the scene
 * raw pointers to its lighting, camera and render body, so a change to one of these objects shows
 * in the next trace. A store's count is the number of records in use, and several tests preset it
 * to see whether a call clears, appends to or leaves the store alone.
 */
#include "Brilliant.h"
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace trace_driver_test {

using namespace gemrender;

namespace {

// A turn by 0, no shift and scale 1: a view that leaves the stone's coordinates as they are.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

class TraceDriverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Body body;
        test::BuildBrilliant(body);
        std::string error;
        // A null result means the conversion failed, with the reason in error. The assertion then
        // ends SetUp before the pointer is dereferenced, and the test body is not run.
        brilliant = Body::ToPolyhedron(body, error);
        ASSERT_TRUE(brilliant) << error;
        Use(*brilliant);
        scene.SetLighting(&lighting);
        scene.SetCamera(&camera);
        scene.SetChannelMode(4);
        scene.SetRenderMode(0);
    }
    void Use(const POLYHEDRON& p)
    {
        // The assignment destroys the previous render body, so the scene must get the new address
        // straight away. The projected stone is rebuilt in the same call because the tests use it
        // together with the scene's body, and the two must describe one polyhedron.
        renderBody = std::make_unique<RenderBody>(kIdentity, &p, &diamond);
        scene.SetRenderBody(renderBody.get());
        ProjectStone(p, kIdentity, stone);
    }

    CIsotropicCrystal diamond;
    TestLight lighting{8};
    Camera camera{20, 0, 0};
    std::unique_ptr<POLYHEDRON> brilliant;
    std::unique_ptr<RenderBody> renderBody;
    ProjectedStone stone;
    // Declared last so that it is destroyed first, while the objects it was given pointers to
    // still exist.
    Scene1 scene;
};

}  // namespace

TEST_F(TraceDriverFixture, TestPatternOfFourSquares)
{
    scene.SetTestPattern(4, 0.5);
    PolygonSet store(kStoreBlocks);
    // The three records claimed here must not add to the result: the test pattern replaces the
    // store's content, and the count ends at 24, not 27.
    store.count = 3;
    EXPECT_EQ(TraceStone(scene, stone, kIdentity, store, -1, 1), 2);
    ASSERT_EQ(store.count, 24);
    int black = 0, white = 0, grey = 0;
    double area = 0;
    for (int i = 0; i < store.count; ++i) {
        const ShadedPolygon& p = *store.blocks.At(i);
        // An outline holds x and y in turn, so it has two numbers per vertex.
        for (int k = 0; k < 2 * p.vertexCount; ++k)
            EXPECT_LE(std::fabs(p.outline[k]), 4);
        area += std::fabs(p.SignedArea());
        black += p.colour[0] == 0;
        white += p.colour[0] == 1;
        grey += p.colour[0] == 0.5;
    }
    // The pattern has 4 by 4 cells of side 2. Eight are whole black squares and eight are split
    // into a white and a grey half, which makes 8 + 16 = 24 polygons. The area is 8 * 4 + 16 * 2 =
    // 64, the full square from -4 to 4.
    EXPECT_EQ(black, 8);
    EXPECT_EQ(white, 8);
    EXPECT_EQ(grey, 8);
    EXPECT_NEAR(area, 64, 1e-12);
}

TEST_F(TraceDriverFixture, WithoutLightingNothingIsTraced)
{
    scene.SetLighting(nullptr);
    PolygonSet store(kStoreBlocks);
    // Unlike the test pattern, a trace refused for want of lighting must leave the existing count
    // untouched.
    store.count = 5;
    EXPECT_EQ(TraceStone(scene, stone, kIdentity, store, -1, 1), 0);
    EXPECT_EQ(store.count, 5);
}

TEST_F(TraceDriverFixture, TracesTheFacetsFacingTheEye)
{
    PolygonSet all(kStoreBlocks);
    // A facet argument of -1 sets no limit to one facet; an index of 0 or more picks that facet
    // alone.
    TraceStone(scene, stone, kIdentity, all, -1, 1);
    ASSERT_GT(all.count, 8);
    for (int i = 0; i < all.count; ++i) {
        const ShadedPolygon& p = *all.blocks.At(i);
        EXPECT_GE(p.vertexCount, 3);
        for (double c : p.colour)
            EXPECT_TRUE(std::isfinite(c));
    }

    // Facet -2 leaves the table (facet 0) out.
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    VisibleOutlineList outlines;
    CollectVisibleOutlines(scene, stone, planes, DEVORU(0, 0, -1), -2, outlines);
    ASSERT_GT(outlines.count, 0);
    for (const VisibleOutline* o = outlines.First(); o; o = VisibleOutlineList::Next(o)) {
        EXPECT_NE(o->facet, 0);
        // The limit applies to twice the area, so outlines below 0.000025 in true area are left
        // out of the list.
        EXPECT_GE(o->doubledArea, 0.00005);
    }
    // One facet: the table.
    int top = -1;
    // The table is found by its normal, which points almost straight along z. If no facet matched,
    // top would stay -1 and ask for all facets, and the facet comparison below would fail.
    for (int i = 0; i < stone.facetCount; ++i)
        if (stone.facets[i].normal.z > 0.99)
            top = i;
    VisibleOutlineList table;
    CollectVisibleOutlines(scene, stone, planes, DEVORU(0, 0, -1), top, table);
    ASSERT_GT(table.count, 0);
    for (const VisibleOutline* o = table.First(); o; o = VisibleOutlineList::Next(o))
        EXPECT_EQ(o->facet, top);
}

TEST_F(TraceDriverFixture, FacetTracedFromAPlaneValueOfOneHundredth)
{
    const POLYHEDRON cube = stones::cube(1);
    Use(cube);
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    ASSERT_NEAR(planes.Plane(0).normal.z, 1, 1e-12);
    const double d = planes.Plane(0).d;
    // Facet 0 faces along +z, so its plane value at the eye is the eye distance plus d. This
    // distance makes it 0.01, where the facet is still traced; 0.0099 below is already too close.
    // The scene holds the camera's address, so no new SetCamera call is needed.
    camera.eyeDistance = 0.01 - d;
    VisibleOutlineList near;
    CollectVisibleOutlines(scene, stone, planes, DEVORU(0, 0, -1), 0, near);
    EXPECT_GT(near.count, 0);
    camera.eyeDistance = 0.0099 - d;
    VisibleOutlineList nearer;
    CollectVisibleOutlines(scene, stone, planes, DEVORU(0, 0, -1), 0, nearer);
    EXPECT_EQ(nearer.count, 0);
}

TEST_F(TraceDriverFixture, FacingFlagsHoldOnlyDuringTheTrace)
{
    std::vector<SideRecord> sides(stone.facetCount);
    // A facet counts as facing when its normal lies on the same side as that of facet 0. Facets at
    // right angles to it have a product of about 0 and stay under the small threshold, so they are
    // marked closed.
    MarkFacingFacets(sides, stone);
    int facing = 0;
    for (int i = 0; i < stone.facetCount; ++i) {
        EXPECT_EQ(sides[i].open, (stone.facets[i].normal | stone.facets[0].normal) > 0.000001) << i;
        facing += sides[i].open;
    }
    // Both kinds must occur; with all flags equal, the loop above would prove little.
    EXPECT_GT(facing, 0);
    EXPECT_LT(facing, stone.facetCount);

    // The extra display bit is added to the flags already set. After the trace every side must be
    // open again, so marks made for one trace cannot leak into the next.
    scene.SetDisplayFlags(scene.GetDisplayFlags() | 512);
    PolygonSet store(kStoreBlocks);
    TraceStone(scene, stone, kIdentity, store, -1, 1);
    for (const SideRecord& s : renderBody->Sides())
        EXPECT_EQ(s.open, 1);
}

TEST_F(TraceDriverFixture, CancelStopsBetweenOutlinesAndAFullStoreStopsAppending)
{
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    VisibleOutlineList outlines;
    CollectVisibleOutlines(scene, stone, planes, DEVORU(0, 0, -1), -1, outlines);
    // At least three outlines are needed, so that the nearly full store below has more to take
    // than it has room for.
    ASSERT_GT(outlines.count, 2);
    // The request is made before the trace starts, so the loop has to stop ahead of its first
    // outline and append nothing.
    scene.RequestCancel();
    PolygonSet store(kStoreBlocks);
    TraceOutlineList(scene, planes, DEVORU(0, 0, -1), outlines, store, 1);
    EXPECT_EQ(store.count, 0);
    scene.ClearCancel();

    PolygonSet small(1);  // one block: 1024 records
    // Only the count is raised, which leaves one free slot. The first outline fills it and the
    // others must be dropped, not written past the block.
    small.count = 1023;
    TraceOutlineList(scene, planes, DEVORU(0, 0, -1), outlines, small, 1);
    EXPECT_EQ(small.count, 1024);
}

TEST_F(TraceDriverFixture, TraceAndColourKeepsOneChannelForTheStereoColourModes)
{
    // The test pattern gives known polygons: the first is a black square
    // from (-4, -4), the second a white half cell.
    scene.SetTestPattern(2, 0.5);
    const NonLinTrans3d* T = scene.GetOutputTransform();
    const double white[3] = {1, 1, 1};
    double rgb[3];
    // Pure white is sent through the output transform to learn what each channel should hold
    // before the output curve is applied.
    T->Transform(rgb, white);
    struct Case {
        unsigned mode;
        double r, g, b;
    } cases[] = {{0x1905, 0, 0, rgb[2]}, {0x1903, rgb[0], 0, 0}};
    for (const Case& c : cases) {
        PolygonSet store(kStoreBlocks);
        TraceAndColour(scene, kIdentity, -1, c.mode, store);
        // Two by two cells give two whole black squares and two split cells, 2 + 4 = 6 polygons.
        ASSERT_EQ(store.count, 6);
        double expected[3];
        // The order matters: colour transform first, then two channels set to zero, then the
        // output curve. Mode 0x1905 keeps the third channel and 0x1903 the first.
        ApplyOutputCurve(scene, c.r, c.g, c.b, expected);
        // The second polygon is used because it is white; a black one could not show which channel
        // was kept.
        const ShadedPolygon& p = *store.blocks.At(1);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_DOUBLE_EQ(p.colour[ch], expected[ch]) << c.mode << " " << ch;
    }

    struct Scale {
        double scale, corner;
    } scales[] = {{1.0000005, -4}, {2, -8}};
    // With the growth at zero the corner depends on the scale alone, and can be compared exactly.
    // A scale of 1.0000005 would move it to -4.000002 if applied, so the expected -4 shows that
    // scales this close to 1 are skipped, while 2 gives -8.
    scene.SetPolygonGrowth(0);
    for (const Scale& s : scales) {
        scene.SetScale(s.scale);
        PolygonSet store(kStoreBlocks);
        TraceAndColour(scene, kIdentity, -1, 0x1907, store);
        EXPECT_EQ(store.blocks.At(0)->outline[0], s.corner) << s.scale;
    }
}

TEST_F(TraceDriverFixture, TraceFacetsClearsTheStoreFirst)
{
    PolygonSet store(kStoreBlocks);
    store.count = 7;
    // TraceFacets gets no projected stone and has to derive it from the view. Its count must match
    // a direct trace into an empty store, which seven leftover records would spoil.
    TraceFacets(scene, kIdentity, -1, store);
    PolygonSet fresh(kStoreBlocks);
    TraceStone(scene, stone, kIdentity, fresh, -1, 1);
    EXPECT_EQ(store.count, fresh.count);
    EXPECT_GT(store.count, 0);
}

TEST_F(TraceDriverFixture, ProbePointReportsTheFacetUnderThePoint)
{
    int top = -1;
    for (int i = 0; i < stone.facetCount; ++i)
        if (stone.facets[i].normal.z > 0.99)
            top = i;
    ProbeResult result;
    ProbePoint(scene, kIdentity, 0.01, 0.02, result);
    ASSERT_EQ(result.hit, 1);
    EXPECT_EQ(result.facet, top);
    EXPECT_GT(result.apparentSize, 0);
    // The colour is that of one of the facet's traced polygons.
    PolygonSet traced(kStoreBlocks);
    // Limiting the trace to the probed facet makes the match meaningful, since a polygon of
    // another facet could have the same colour by chance.
    TraceStone(scene, stone, kIdentity, traced, top, 1);
    bool found = false;
    for (int i = 0; i < traced.count; ++i)
        found = found || traced.blocks.At(i)->colour[1] == result.colour[1];
    EXPECT_TRUE(found);

    ProbeResult miss;
    ProbePoint(scene, kIdentity, 5, 5, miss);
    EXPECT_EQ(miss.hit, 0);
    // Without a camera the probe has to report no hit, even for the point that hit the table
    // before.
    scene.SetCamera(nullptr);
    ProbePoint(scene, kIdentity, 0.01, 0.02, miss);
    EXPECT_EQ(miss.hit, 0);
}

TEST_F(TraceDriverFixture, LampsTurnWithTheViewSoARolledSceneLooksTheSame)
{
    lighting.SetLightAngles(0, 30, 50);
    // Sums the second colour channel weighted by polygon area. The absolute area is taken so that
    // the winding of an outline cannot turn its light negative. The stone is projected again for
    // each view, because the fixture's own projection belongs to the identity view.
    auto litSum = [&](const CONFORM& view) {
        ProjectedStone placed;
        ProjectStone(*brilliant, view, placed);
        PolygonSet store(kStoreBlocks);
        TraceStone(scene, placed, view, store, -1, 1);
        double sum = 0;
        for (int i = 0; i < store.count; ++i) {
            const ShadedPolygon& p = *store.blocks.At(i);
            sum += p.colour[1] * std::fabs(p.SignedArea());
        }
        return sum;
    };
    const double still = litSum(kIdentity);
    ASSERT_GT(still, 0);
    // A roll about the line of sight.
    const CONFORM roll(SPIN(DEVORU(0, 0, 1), 0.7), DEVORU(0, 0, 0), 1);
    EXPECT_NEAR(litSum(roll), still, 1e-6 * still);
    // Read before the identity trace below, which places the lamps anew. The direction is worked
    // out from baseDirection, not from its own last value, so repeated traces do not add up turns.
    const DEVORU d = lighting.GetLight(0).direction, expected = roll.spin(lighting.GetLight(0).baseDirection);
    EXPECT_NEAR(d.x, expected.x, 1e-12);
    EXPECT_NEAR(d.y, expected.y, 1e-12);
    EXPECT_NEAR(d.z, expected.z, 1e-12);
    // Each trace places the lamps afresh: a second one does not turn them twice.
    EXPECT_NEAR(litSum(roll), still, 1e-6 * still);
    EXPECT_NEAR(litSum(kIdentity), still, 1e-9 * still);
}

namespace {

// Inside the convex facet loop of a projected stone, on its plane.
bool OnFacet(const ProjectedStone& stone, int facet, const DEVORU& p, double tolerance)
{
    const ProjectedFacet& f = stone.facets[facet];
    if (std::fabs((f.normal | p) + f.offset) > tolerance)
        return false;
    // Pairs of neighbouring vertices form the edges, and no closing edge is added here, so the
    // last side is covered only if the loop ends with its first vertex.
    for (size_t k = 0; k + 1 < f.loop.size(); ++k) {
        const DEVORU& a = stone.vertices[f.loop[k]];
        const DEVORU& b = stone.vertices[f.loop[k + 1]];
        // The cross product of edge and point offset, measured along the normal, is positive on
        // the inner side. For an edge from (0, 0) to (1, 0) and a normal along +z, the point (0.5,
        // 0.2) gives 0.2 and (0.5, -0.2) gives -0.2. The value grows with the edge length, so the
        // tolerance is not a pure distance.
        if ((((b - a) & (p - a)) | f.normal) < -tolerance)
            return false;
    }
    return true;
}

}  // namespace

// What the eye sees through a facet after internal reflections is drawn
// where it enters: on the entry facet, so inside the stone's outline.
TEST_F(TraceDriverFixture, TracedOutlinesLieOnTheirEntryFacetAtEveryDepth)
{
    double viewPair[2] = {0, 0};
    scene.GetViewPair(viewPair);
    double silhouette = 0;
    // The greatest distance of a projected vertex from the centre. It bounds the stone by a
    // circle, which is looser than its real outline but simple to compare with.
    for (const DEVORU& v : stone.vertices) {
        const DEVORU q = ProjectPoint(v, viewPair);
        silhouette = std::max(silhouette, std::hypot(q.x, q.y));
    }
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    for (int lightSize : {0, 1, 2})
    for (uint32_t depth : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(::testing::Message() << "light size " << lightSize << " depth " << depth);
        // Both settings are made before the store is filled and the outlines are collected, so the
        // two results belong to the same light size and depth.
        scene.SetLightSizeKind(lightSize);
        scene.SetFirstDepth(depth);
        PolygonSet store(kStoreBlocks);
        TraceStone(scene, stone, kIdentity, store, -1, 1);
        VisibleOutlineList outlines;
        CollectVisibleOutlines(scene, stone, planes, DEVORU(0, 0, -1), -1, outlines);
        ASSERT_GT(outlines.count, 8);
        // Bad edge starts are counted and checked once, so a fault gives one message per
        // combination instead of one per edge.
        int off = 0;
        for (const VisibleOutline* o = outlines.First(); o; o = VisibleOutlineList::Next(o))
            for (const Rebro* e = o->First(); e; e = RList::Next(e))
                off += !OnFacet(stone, o->facet, e->start, 1e-7);
        EXPECT_EQ(off, 0);
        // Each outline has to yield exactly one polygon, at every depth; none may be lost or split
        // on the way to the store.
        ASSERT_EQ(store.count, outlines.count);
        double farthest = 0;
        for (int i = 0; i < store.count; ++i) {
            const ShadedPolygon& p = *store.blocks.At(i);
            for (int k = 0; k < p.vertexCount; ++k)
                farthest = std::max(farthest, std::hypot(p.outline[2 * k], p.outline[2 * k + 1]));
        }
        EXPECT_LE(farthest, silhouette + 1e-7);
    }
}

}  // namespace trace_driver_test
