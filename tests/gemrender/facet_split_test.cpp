/*
 * Checks how a stone is placed and how the polygon of one facet is cut up by the facets behind it.
 * The tests project a cube or a brilliant, build its plane table, take the outline of a facet as a
 * loop of edges and hand it to the splitter or the entry tracing functions. The pieces are judged
 * by area, tag, position and direction of turn. Edges travel between the polygon, the output loops
 * and a shared pool, so the tests also count them and hand them back.
 */
#include "Brilliant.h"

#include "gemrender/Crystal.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/trace/FacetSplit.h"
#include "gemrender/trace/Polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace facet_split_test {

using namespace gemrender;

namespace {

CONFORM identity()
{
    SPIN s;
    // The unit quaternion: w = 1 with a zero vector part means no rotation.
    s.w = 1;
    s.x = s.y = s.z = 0;
    return CONFORM(s, DEVORU(0, 0, 0), 1);
}

std::unique_ptr<POLYHEDRON> cube(double h)
{
    Body body;
    Body::MakeCube(body, h);
    std::string error;
    return Body::ToPolyhedron(body, error);
}

std::unique_ptr<POLYHEDRON> brilliant()
{
    Body body;
    test::BuildBrilliant(body);
    std::string error;
    return Body::ToPolyhedron(body, error);
}

// The facet whose outward normal is nearest to dir.
int facetFacing(const ProjectedStone& s, const DEVORU& dir)
{
    // Starts from facet 0, so the stone must have at least one facet; on a tie the lower index
    // wins. dir need not have unit length, since its length scales all the products alike.
    int best = 0;
    for (int j = 1; j < s.facetCount; ++j)
        if ((s.facets[j].normal | dir) > (s.facets[best].normal | dir))
            best = j;
    return best;
}

double totalArea(const RListList& out)
{
    double sum = 0;
    for (const TarlItem* l = out.first; l; l = l->next)
        sum += LoopArea(*static_cast<const RList*>(l));
    return sum;
}

// Edges at rest in the pool plus those in the pieces. A split may move edges between the two, but
// the sum, with the edges left in the polygon added, must hold.
int edgeCount(const RListList& out, const RList& pool)
{
    int n = pool.count;
    for (const TarlItem* l = out.first; l; l = l->next)
        n += static_cast<const RList*>(l)->count;
    return n;
}

}  // namespace

TEST(ProjectedStoneTest, LoopsAndPlanesArePlaced)
{
    auto p = cube(1);
    ASSERT_TRUE(p);
    // A quarter turn, a shift and a scale together, so an error in any one of them can move the
    // vertices off their planes.
    SPIN turn(DEVORU(0, 0, 1), M_PI / 2);
    const CONFORM placement(turn, DEVORU(10, 0, 0), 2);
    ProjectedStone s;
    ProjectStone(*p, placement, s);
    ASSERT_EQ(s.facetCount, 6);
    EXPECT_EQ(s.facets[0].loop.size(), 5u);  // four vertices, the first repeated
    for (const ProjectedFacet& f : s.facets)
        for (int32_t v : f.loop)
            EXPECT_NEAR((f.normal | s.vertices[v]) + f.offset, 0, 1e-12);
    ProjectedStone again;
    // Places the already placed stone a second time. Normals, offsets and vertices must move
    // together again; the tolerance is wider than for the first placing.
    ReprojectStone(s, placement, again);
    for (const ProjectedFacet& f : again.facets)
        for (int32_t v : f.loop)
            EXPECT_NEAR((f.normal | again.vertices[v]) + f.offset, 0, 1e-9);
    FreeProjectedStone(s);
    EXPECT_EQ(s.facetCount, 0);
}

TEST(ProjectedStoneTest, FacetPlanesSurviveCoincidentVertices)
{
    ProjectedStone s;
    // Vertices 1 and 2 coincide, so the edge between them has no length and no direction to build
    // a plane from. The other three edges still bound a triangle, hence at least three edge planes
    // below.
    s.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    s.vertexCount = 4;
    s.facets.push_back({{0, 1, 2, 3, 0}, DEVORU(0, 0, 1), 0});
    s.facetCount = 1;
    const FacetPlaneTable t = BuildFacetPlanes(s);
    ASSERT_EQ(t.Count(), 1);
    // A null pointer ends the table after the last facet.
    EXPECT_EQ(t.Facets()[1], nullptr);
    int edgePlanes = 0;
    // Planes are stored as four doubles each. The first four are skipped, and the list ends where
    // a plane would start with 2.0, a value that no component of a unit normal can take.
    for (const double* q = t.Facets()[0] + 4; q[0] != 2.0; q += 4)
        ++edgePlanes;
    EXPECT_GE(edgePlanes, 3);
    // The facet lies on the negative side of its edge planes.
    EXPECT_TRUE(t.Inside(0, DEVORU(0.3, 0.3, 0)));
    EXPECT_FALSE(t.Inside(0, DEVORU(-0.3, 0.3, 0)));
}

TEST(ProjectedStoneTest, OutlineKeepsOrientationIn2D)
{
    const std::vector<DEVORU> pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<int32_t> loop = {0, 1, 2, 3, 0};
    OList out, pool;
    FacetOutline2D(out, loop, DEVORU(0, 0, 1), pts, pool);
    ASSERT_EQ(out.count, 4);
    double area = 0;
    for (const TarlItem* t = out.first; t; t = t->next) {
        const auto* s = static_cast<const Otrezok*>(t);
        // Sums the cross products of the edge ends, which is twice the signed area: 2 for this
        // unit square, positive when it turns counter-clockwise.
        area += s->x1 * s->y2 - s->y1 * s->x2;
    }
    EXPECT_GT(area, 0);
    // out still holds the first outline when it is passed in again. If its four edges stayed, the
    // sums 2 and -2 would cancel and the check for a negative area would fail.
    FacetOutline2D(out, loop, DEVORU(0, 0, -1), pts, pool);  // seen from below: (y, x)
    area = 0;
    for (const TarlItem* t = out.first; t; t = t->next) {
        const auto* s = static_cast<const Otrezok*>(t);
        area += s->x1 * s->y2 - s->y1 * s->x2;
    }
    EXPECT_LT(area, 0);
}

class FacetSplitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        poly = brilliant();
        ASSERT_TRUE(poly);
        ProjectStone(*poly, identity(), stone);
        // The planes are built from the projected stone, so the projection has to come first.
        planes = BuildFacetPlanes(stone);
    }
    std::unique_ptr<POLYHEDRON> poly;
    ProjectedStone stone;
    FacetPlaneTable planes;
    RList pool;
};

TEST_F(FacetSplitTest, TooFewEdgesGiveNothing)
{
    RList polygon;
    polygon.Append(new Rebro(DEVORU(0, 0, 0), DEVORU(1, 0, 0)));
    polygon.Append(new Rebro(DEVORU(1, 0, 0), DEVORU(0, 0, 0)));
    RListList out;
    SplitPolygonByFacets(polygon, 0, planes, stone, DEVORU(0, 0, 10), 0, nullptr, pool, out, 1, 0);
    EXPECT_EQ(out.count, 0);
    // Two edges enclose no area. The polygon is left as it was, unlike in the other splits, where
    // its edges move on.
    EXPECT_EQ(polygon.count, 2);
}

TEST_F(FacetSplitTest, NoFacetFacingGivesThePolygonBackReversed)
{
    // With b = -1 an eye inside the stone has no facet on the used side.
    const int table = facetFacing(stone, DEVORU(0, 0, 1));
    RList polygon;
    FacetEdgeList(polygon, stone, table, pool);
    // Copied by value before the split, because the split takes the edges out of polygon.
    const DEVORU firstStart = polygon.First()->start;
    RListList out;
    SplitPolygonByFacets(polygon, table, planes, stone, DEVORU(0, 0, 0.1), 0, nullptr, pool, out, -1, 0);
    ASSERT_EQ(out.count, 1);
    const RList& back = *out.First();
    // No other facet was found, so the piece carries the index of the facet it came from.
    EXPECT_EQ(back.info, table);
    EXPECT_EQ(back.Last()->end.x, firstStart.x);  // reversed: the old first start now ends the loop
    EXPECT_EQ(polygon.count, 0);
}

TEST_F(FacetSplitTest, FrontFacetIsTiledByWhatLiesBehindIt)
{
    const int table = facetFacing(stone, DEVORU(0, 0, 1));
    RList polygon;
    FacetEdgeList(polygon, stone, table, pool);
    // Measured first, since the split uses up the polygon's edges.
    const double area = LoopArea(polygon);
    RListList out;
    SplitPolygonByFacets(polygon, table, planes, stone, DEVORU(0.05, 0.03, 50), 0, nullptr, pool, out, 1, 0);
    EXPECT_GE(out.count, 8);
    // Equal areas mean that the pieces neither leave a gap nor overlap on balance. The small
    // absolute term keeps the tolerance above zero for a tiny facet.
    EXPECT_NEAR(totalArea(out), area, 1e-9 * area + 1e-12);
    std::set<int> tags;
    for (const TarlItem* l = out.first; l; l = l->next)
        tags.insert(l->info);
    EXPECT_EQ(tags.count(table), 0u);  // the pieces lie on the facets behind
}

TEST_F(FacetSplitTest, WarmPoolMakesNoEdgesAndLosesNone)
{
    const int table = facetFacing(stone, DEVORU(0, 0, 1));
    // Stocks the pool with more edges than a split needs, so that none has to be made.
    for (int i = 0; i < 400; ++i)
        pool.Append(new Rebro());
    RList polygon;
    for (int round = 0; round < 3; ++round) {
        FacetEdgeList(polygon, stone, table, pool);
        RListList out;
        // Taken after the outline has been drawn from the pool and while out is empty, so it is
        // the pool plus the polygon.
        const int before = edgeCount(out, pool) + polygon.count;
        SplitPolygonByFacets(polygon, table, planes, stone, DEVORU(0.05, 0.03, 50), 1, nullptr, pool, out, 1, 0);
        EXPECT_EQ(edgeCount(out, pool) + polygon.count, before) << round;
        // Returns the edges of the pieces and anything left in the polygon, so each round starts
        // with the same stock and an empty polygon.
        for (TarlItem* l = out.first; l; l = l->next)
            TarlList::MoveAllTo(*static_cast<RList*>(l), pool);
        TarlList::MoveAllTo(polygon, pool);
    }
}

TEST_F(FacetSplitTest, EntryFacetTracingFollowsTheCrystal)
{
    CIsotropicCrystal diamond;
    const int table = facetFacing(stone, DEVORU(0, 0, 1));
    RListList out;
    TraceThroughEntryFacet(stone, table, DEVORU(0, 0, 50), 2, diamond, nullptr, planes, pool, out, 0, 1, 0);
    EXPECT_GT(out.count, 0);
    RListList inside;
    TraceInsideFromFacet(DEVORU(0, 0, 50), inside, table, stone, 1, diamond, planes, nullptr, pool, 0, 1, 0);
    // The loop asks nothing of the number of pieces; it checks only that each one present has the
    // three edges a polygon needs.
    for (const TarlItem* l = inside.first; l; l = l->next)
        EXPECT_GE(static_cast<const RList*>(l)->count, 3);
}

// At every depth the pieces are drawn where the eye enters: they tile the
// entry facet, each on its plane and none turning counter-clockwise seen
// from the eye (a piece seen edge-on has no area).
TEST_F(FacetSplitTest, PiecesOfEveryDepthTileTheEntryFacet)
{
    const int table = facetFacing(stone, DEVORU(0, 0, 1));
    const int crown = facetFacing(stone, DEVORU(0.57, 0.1, 0.82));
    // If both directions picked the same facet, the tilted case would go untested.
    ASSERT_NE(table, crown);
    for (const int facet : {table, crown})
        for (const int depth : {0, 1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "facet " << facet << " depth " << depth);
            const ProjectedFacet& f = stone.facets[facet];
            RList polygon;
            FacetEdgeList(polygon, stone, facet, pool);
            const double area = LoopArea(polygon);
            RListList out;
            SplitPolygonByFacets(polygon, facet, planes, stone, DEVORU(0.05, 0.03, 50), depth, nullptr, pool, out, 1,
                                 0);
            ASSERT_GE(out.count, 3);
            EXPECT_NEAR(totalArea(out), area, 1e-9);
            // Violations are counted over all the pieces, so a bad split gives one failure for
            // each kind and not one for each vertex.
            int offPlane = 0, outside = 0, reversed = 0;
            for (const TarlItem* l = out.first; l; l = l->next) {
                DEVORU turn(0, 0, 0);
                for (const Rebro* e = static_cast<const RList*>(l)->First(); e; e = RList::Next(e)) {
                    offPlane += std::fabs((f.normal | e->start) + f.offset) > 1e-9;
                    // The loop repeats its first vertex at the end, so stopping one short covers
                    // each edge, the closing one included.
                    for (size_t k = 0; k + 1 < f.loop.size(); ++k) {
                        const DEVORU& a = stone.vertices[f.loop[k]];
                        const DEVORU& b = stone.vertices[f.loop[k + 1]];
                        // The cross product of the edge and the vector to the point runs along the
                        // normal when the point lies inside. A value below -1e-9 puts it outside
                        // this edge.
                        outside += (((b - a) & (e->start - a)) | f.normal) < -1e-9;
                    }
                    // Adds up to twice the area vector of the piece. For a clockwise piece it
                    // points against the normal, so a positive product at the end means that the
                    // piece is reversed; an edge-on piece gives about zero and passes.
                    turn = turn + (e->start & e->end);
                }
                reversed += (turn | f.normal) > 1e-12;
            }
            EXPECT_EQ(offPlane, 0);
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(reversed, 0);
            // Hands the edges back for the next depth; the pool is shared by all the rounds.
            for (TarlItem* l = out.first; l; l = l->next)
                TarlList::MoveAllTo(*static_cast<RList*>(l), pool);
        }
}

}  // namespace facet_split_test
