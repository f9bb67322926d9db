// Side loops in the plane, polyhedron transform, ear clipping of sides and
// the skipping of damaged loops.

#include "../BodyTestSupport.h"
#include "../PolyhedronTestSupport.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Geometry/polyhedron/SideTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace side_loops_test {

using namespace polytest;

namespace {

// The unit cube with two more sides whose loops are damaged: one names
// vertex 9 of 8, the other never comes back to its first index within the
// 2 * 8 + 1 entries it holds.
std::unique_ptr<POLYHEDRON> CubeWithDamagedSides()
{
    // The END mark is left off so that two more loops can be added. They start as valid triangles,
    // because the polyhedron is built from this list, and are damaged only afterwards.
    std::vector<uint16_t> loops(CubeLoops().begin(), CubeLoops().end() - 1);
    for (int k = 0; k < 2; ++k)
        loops.insert(loops.end(), {0, 1, 2, 0});
    loops.push_back(END);
    auto p = Make(loops, CubePoints());
    const std::vector<std::vector<uint16_t>> damaged = {
        {0, 9, 1, 0}, {1, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3}};
    for (int k = 0; k < 2; ++k) {
        // A reference to the side's own pointer, so that the assignment below changes the
        // polyhedron. The old array is released first and the new one belongs to the side from
        // then on. Planes and bones stay those of the triangle 0, 1, 2.
        uint16_t*& loop = p->sides[6 + k].loop;
        delete[] loop;
        loop = new uint16_t[damaged[k].size()];
        std::copy(damaged[k].begin(), damaged[k].end(), loop);
    }
    return p;
}

// For these vectors & is the cross product and | the dot product. With a unit normal n the result
// is twice the triangle's area, positive when a, b, c run counter-clockwise seen from the tip of
// n.
double Turn(const POLYHEDRON& p, const INDEX_TRIPLE& t, const DEVORU& n)
{
    const DEVORU &a = p.vertices[t.index[0]], &b = p.vertices[t.index[1]], &c = p.vertices[t.index[2]];
    return ((b - a) & (c - a)) | n;
}

}  // namespace

TEST(SideLoops, ProjectionFrameKeepsTheTurningSense)
{
    // Three different coordinates, so that each image shows which axis went where. For +z the
    // image is (x, y) = (1, 2); for -z the two are swapped to (2, 1), which undoes the mirroring
    // seen from below.
    const DEVORU points[] = {{1, 2, 3}};
    uint16_t loop[] = {0, 0};
    const struct {
        DEVORU normal;
        DEVORU2 image;
    } cases[] = {{{1, 0, 0}, {2, 3}}, {{-1, 0, 0}, {3, 2}}, {{0, 1, 0}, {3, 1}},
                 {{0, -1, 0}, {1, 3}}, {{0, 0, 1}, {1, 2}}, {{0, 0, -1}, {2, 1}}};
    for (const auto& c : cases) {
        // The loop 0, 0 is the shortest closed one: a single vertex and its closing index, so one
        // point is written.
        const POLY_SIDE side{loop, PLANE(c.normal, 0)};
        DEVORU2 out[1];
        ASSERT_EQ(SideLoop2D(points, 1, side, out), 1);
        EXPECT_EQ(out[0].x, c.image.x) << c.normal.x << c.normal.y << c.normal.z;
        EXPECT_EQ(out[0].y, c.image.y);
    }

    // The cube's bottom (normal -z) runs counter-clockwise in its frame.
    const auto cube = Cube();
    const POLY_SIDE& bottom = cube->sides[0];
    ASSERT_EQ(SideLoopVertexCount(bottom, 8), 4);
    DEVORU2 ring[4];
    ASSERT_EQ(SideLoop2D(cube->vertices, 8, bottom, ring), 4);
    // For plane vectors & gives a number, and the sum over the edges is twice the signed area. The
    // modulo takes the last corner back to the first. A clockwise ring would give -1.
    double area = 0;
    for (int k = 0; k < 4; ++k)
        area += ring[k] & ring[(k + 1) % 4];
    EXPECT_NEAR(area / 2, 1, 1e-12);
}

TEST(SideLoops, SegmentsFollowTheLoopAndReuseItems)
{
    const auto cube = Cube();
    const POLY_SIDE& bottom = cube->sides[0];  // 0, 3, 2, 1, 0
    LIST segments, pool;
    SideSegments2D(segments, bottom, cube->vertices, 8, pool);
    ASSERT_EQ(segments.listSize, 4u);
    // The same projection is chosen here from the normal, so the expected ends match those in the
    // list exactly and can be compared with ==.
    const PLANE_PROJECTION project = SelectPlaneProjection(bottom.plane.normal);
    std::vector<LIST_ITEM*> first;
    int k = 0;
    for (LIST_ITEM* item = segments.fPtr; item; item = item->nextPtr, ++k) {
        const auto* s = static_cast<SEGMENT2_ITEM*>(item);
        const DEVORU2 a = project(cube->vertices[bottom.loop[k]]), b = project(cube->vertices[bottom.loop[k + 1]]);
        EXPECT_TRUE(s->a.x == a.x && s->a.y == a.y && s->b.x == b.x && s->b.y == b.y) << k;
        // The addresses are kept to tell reused items from new ones after the next calls.
        first.push_back(item);
    }
    // The last runs from vertex 1 back to vertex 0.
    EXPECT_EQ(static_cast<SEGMENT2_ITEM*>(segments.lPtr)->b.x, project(cube->vertices[0]).x);

    // Again, then for a triangle: the same items, the spare one pooled.
    SideSegments2D(segments, bottom, cube->vertices, 8, pool);
    k = 0;
    for (LIST_ITEM* item = segments.fPtr; item; item = item->nextPtr)
        EXPECT_EQ(item, first[static_cast<size_t>(k++)]);
    EXPECT_EQ(pool.listSize, 0u);
    const auto tetra = Tetrahedron();
    // A triangle needs three segments and the list holds four. The first three are filled anew
    // where they are, and the fourth moves to the pool, ready for a longer loop.
    SideSegments2D(segments, tetra->sides[0], tetra->vertices, 4, pool);
    EXPECT_EQ(segments.listSize, 3u);
    EXPECT_EQ(pool.listSize, 1u);
    EXPECT_EQ(segments.fPtr, first[0]);

    // This variant takes no pool and must give the same four segments in an empty list.
    LIST fresh;
    SideSegments2DFresh(fresh, bottom, cube->vertices, 8);
    EXPECT_EQ(fresh.listSize, 4u);
}

TEST(SideLoops, DamagedLoopsAreSkippedEverywhere)
{
    const auto p = CubeWithDamagedSides();
    ASSERT_EQ(p->sideCount, 8);
    // Room for 2 * 8 + 1 = 17 points, the bound up to which a loop over 8 vertices is followed.
    DEVORU2 out[17];
    LIST segments, pool;
    for (int j = 6; j < 8; ++j) {
        EXPECT_EQ(BoundedSideLoopLength(p->sides[j].loop, 8), 0) << j;
        EXPECT_EQ(SideLoopVertexCount(p->sides[j], 8), 0) << j;
        EXPECT_EQ(SideLoop2D(p->vertices, 8, p->sides[j], out), 0) << j;
        EXPECT_EQ(SideLoopInPlaneFrame(p->vertices, 8, p->sides[j], out), 0) << j;
        // The list is shared by both rounds, so it must be left empty for a damaged loop and not
        // hold segments of an earlier side.
        SideSegments2D(segments, p->sides[j], p->vertices, 8, pool);
        EXPECT_EQ(segments.listSize, 0u) << j;
    }
    // A first index beyond the vertices, and a loop too short for its count.
    uint16_t beyond[] = {8, 1, 8};
    // This loop closes properly, but with 8 vertices the valid indices end at 7. With no vertices
    // at all, even a good loop of the cube is refused.
    EXPECT_EQ(BoundedSideLoopLength(beyond, 8), 0);
    EXPECT_EQ(BoundedSideLoopLength(nullptr, 8), 0);
    EXPECT_EQ(BoundedSideLoopLength(p->sides[0].loop, 0), 0);

    TRIPLE_BUFFER triangles;
    // Only the six squares count, two triangles each.
    EXPECT_EQ(EarClipPolyhedronSides(*p, triangles), 12);
    LIST items;
    TriangulateSides(*p, items);
    EXPECT_EQ(items.listSize, 12u);

    BODY body;
    PolyhedronToBody(*p, body);
    EXPECT_EQ(body.sides.listSize, 6u);
    // The two damaged sides are already gone in the body, so the way back gives a plain cube
    // again: 8 + 6 - 2 = 12 bones and volume 1. The result is a new polyhedron that the caller
    // must free.
    const std::unique_ptr<POLYHEDRON> back(BodyToPolyhedron(body));
    EXPECT_EQ(back->sideCount, 6);
    EXPECT_EQ(back->boneCount, 12);
    EXPECT_NEAR(back->volume(), 1, 1e-12);
}

TEST(SideLoops, TransformKeepsVerticesOnTheirPlanes)
{
    const auto cube = Cube();
    const std::unique_ptr<POLYHEDRON> same(TransformPolyhedron(*cube, CONFORM()));
    ASSERT_EQ(same->vertexCount, 8);
    ASSERT_EQ(same->sideCount, 6);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(same->vertices[i], cube->vertices[i])) << i;
    for (int j = 0; j < 6; ++j) {
        EXPECT_TRUE(Near(same->sides[j].plane.normal, cube->sides[j].plane.normal)) << j;
        EXPECT_NEAR(same->sides[j].plane.d, cube->sides[j].plane.d, 1e-12) << j;
    }

    // A turn about the axis (1, 2, 3), a shift and a scale of 2. The scale must reach d but not
    // the length of the normals, which is why both are checked below.
    const CONFORM map(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(5, -1, 2), 2);
    const std::unique_ptr<POLYHEDRON> moved(TransformPolyhedron(*cube, map));
    for (int j = 0; j < moved->sideCount; ++j) {
        const POLY_SIDE& side = moved->sides[j];
        EXPECT_NEAR(std::sqrt(side.plane.normal | side.plane.normal), 1, 1e-12);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR((side.plane.normal | moved->vertices[side.loop[k]]) + side.plane.d, 0, 1e-9) << j;
    }
    // Vertex 0 of the cube is the origin, which turning and scaling leave in place, so it lands on
    // the shift itself. The volume grows by 2 * 2 * 2 = 8.
    EXPECT_TRUE(Near(moved->vertices[0], DEVORU(5, -1, 2)));
    EXPECT_NEAR(moved->volume(), 8, 1e-9);
    EXPECT_EQ(cube->vertices[6].x, 1);  // the source stays
}

TEST(SideLoops, EarClippingDropsCollinearCorners)
{
    // A square with the midpoint of one edge, and an L-shaped prism whose
    // ends have a reflex corner.
    const auto square = Make({0, 1, 2, 3, 4, 0, 0, 4, 3, 2, 1, 0, END},
                             {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    TRIPLE_BUFFER t;
    // Each face has five corners, which would make three triangles. Without the midpoint four
    // corners remain and two triangles each, four in all.
    ASSERT_EQ(EarClipPolyhedronSides(*square, t), 4);
    // Triangles come out in side order, two per side, so k / 2 is the side. A triangle from three
    // corners on one line would have a turn of 0 and fail the bound.
    for (uint32_t k = 0; k < t.count; ++k)
        EXPECT_GT(Turn(*square, t.data[k], square->sides[k / 2].plane.normal), 0.1) << k;

    const auto l = Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
    ASSERT_EQ(EarClipPolyhedronSides(*l, t), 2 * 4 + 6 * 2);
    double area = 0;
    for (uint32_t k = 0; k < t.count; ++k) {
        // The two ends have six corners and so four triangles each, k = 0 to 7. The walls follow
        // with two each: k = 8 gives side 2 and k = 19 gives side 7.
        const int side = k < 8 ? static_cast<int>(k / 4) : 2 + static_cast<int>(k - 8) / 2;
        const double turn = Turn(*l, t.data[k], l->sides[side].plane.normal);
        EXPECT_GT(turn, 0.1) << k;
        // The turn is twice the area, and the four triangles of the first end must add up to the L
        // itself, 4 - 1 = 3. Triangles that overlap or reach into the notch would change the sum.
        if (side == 0)
            area += turn / 2;
    }
    EXPECT_NEAR(area, 3, 1e-12);
}

TEST(SideLoops, ConvexQuadrilateralWithEitherCost)
{
    const DEVORU2 quad[] = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(4, 2), DEVORU2(1, 3)};
    TRIPLE_BUFFER a, b;
    TriangulatePolygonQuality(quad, 4, a);
    OptimalTriangulationMaxMinArea(quad, 4, b);
    for (const TRIPLE_BUFFER* t : {&a, &b}) {
        ASSERT_EQ(t->count, 2u);
        // Either diagonal is accepted. Only the count and the turning sense are fixed: each
        // triangle keeps the order of the outline and has an area above 0.
        for (uint32_t k = 0; k < 2; ++k)
            EXPECT_GT(TriangleDoubleArea(quad).weight(t->data[k].index[0], t->data[k].index[1], t->data[k].index[2]), 0);
    }
}

}  // namespace side_loops_test
