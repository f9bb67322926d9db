// Set-up of the pomarel working context: restrictions, obstacle bodies,
// section bodies, convex inclusions and diamond changes.

#include "../Geometry/PolyhedronTestSupport.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PomarelContext.h"
#include "optimise/SurfaceTesters.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace polytest;

namespace pomarel_context_test {

// Twelve vertices, 18 bones and eight sides; the single reflex bone stands over (1, 1).
std::unique_ptr<POLYHEDRON> LPrism()
{
    return Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
}

// Moves the vertices and then recomputes the side planes, because a plane's offset depends on
// where its vertices lie and would otherwise still describe the old position.
std::unique_ptr<POLYHEDRON> Shifted(std::unique_ptr<POLYHEDRON> p, const DEVORU& by)
{
    for (int i = 0; i < p->vertexCount; ++i)
        p->vertices[i] = p->vertices[i] + by;
    p->computeSidePlanes();
    return p;
}

// The order 0 to n - 1 in which the context's search orders start and to which a reset returns
// them.
std::vector<int32_t> Identity(int n)
{
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// A context over a big cube as the model with a small cube as the diamond.
struct Fixture {
    // The context keeps plain pointers to these two bodies. Members are destroyed in reverse order
    // of declaration, so it must stay declared after them to go first.
    std::unique_ptr<POLYHEDRON> model = Cube(-10, 10);
    std::unique_ptr<POLYHEDRON> diamond = Cube(-1, 1);
    PomarelContext context;
    Fixture() { context.init(diamond.get(), model.get()); }
};

}  // namespace pomarel_context_test

using pomarel_context_test::Identity;
using pomarel_context_test::Shifted;

// The counts and per-vertex arrays are sized by the diamond, not by the model, which only supplies
// its polygons and the inside test.
TEST(PomarelContext, InitSizesThePerDiamondData)
{
    pomarel_context_test::Fixture f;
    PomarelContext& c = f.context;
    EXPECT_EQ(c.model, f.model.get());
    EXPECT_EQ(c.diamond, f.diamond.get());
    EXPECT_EQ(c.obstacle.get(), nullptr);
    EXPECT_EQ(c.vertexCount, 8);
    EXPECT_EQ(c.boneCount, 12);
    EXPECT_EQ(c.sideCount, 6);
    EXPECT_EQ(c.candidateCapacity, 5);
    EXPECT_EQ(c.vertexCandidates.size(), 8u);
    EXPECT_EQ(c.candidateCounts, std::vector<int32_t>(8, 0));
    EXPECT_EQ(c.vertexOrder, Identity(8));
    EXPECT_EQ(c.modelPolygons.count(), 6);
    EXPECT_EQ(c.diamondPolygons.polyhedron(), f.diamond.get());
    ASSERT_NE(c.modelTester, nullptr);
    // The model spans -10 to 10 on each axis, so 9 is inside and 11 outside.
    EXPECT_TRUE(c.modelTester->isInside(DEVORU(9, 9, 9)));
    EXPECT_FALSE(c.modelTester->isInside(DEVORU(11, 0, 0)));
    // A second init starts again.
    c.setModel(Cube(2, 3).release());
    c.init(f.diamond.get(), f.model.get());
    EXPECT_EQ(c.obstacle.get(), nullptr);
    EXPECT_EQ(c.obstacleCount(), 0);
}

// The store lists the caller's points first, then the spheres, then two end points for each reflex
// bone of the model: 3 entries for the convex cube, 3 + 2 = 5 for the L.
TEST(PomarelContext, RestrictionsFromPointsSpheresAndReflexBones)
{
    const auto lShape = pomarel_context_test::LPrism();
    const auto convex = Cube(-10, 10);
    const auto diamond = Cube(0.1, 0.2);
    const DEVORU points[] = {{0.5, 0.5, 0.5}, {0.6, 0.5, 0.5}};
    const DEVORU centres[] = {{0.2, 1.5, 0.5}};
    const double radii[] = {0.1};
    struct Case {
        const POLYHEDRON* model;
        size_t bones;
    } const cases[] = {{convex.get(), 0}, {lShape.get(), 1}};
    for (const Case& k : cases) {
        PomarelContext c;
        c.init(diamond.get(), const_cast<POLYHEDRON*>(k.model));
        c.setRestrictions(points, 2, centres, radii, 1);
        const RestrictionStore& r = c.restrictions;
        ASSERT_EQ(r.bones.size(), k.bones);
        ASSERT_EQ(r.points.size(), 3 + 2 * k.bones);
        EXPECT_EQ(r.points[0].kind, RESTRICTION_POINT);
        EXPECT_EQ(r.points[1].kind, RESTRICTION_POINT);
        EXPECT_EQ(r.points[2].kind, RESTRICTION_SPHERE);
        EXPECT_EQ(r.points[2].radius, 0.1);
        if (k.bones == 1) {
            // The reflex bone of the L runs up the inner corner (1, 1).
            const RestrictionPoint& a = r.points[r.bones[0].first];
            const RestrictionPoint& b = r.points[r.bones[0].second];
            EXPECT_EQ(a.kind, RESTRICTION_BONE_END);
            EXPECT_EQ(b.kind, RESTRICTION_BONE_END);
            EXPECT_EQ(a.radius, 0.0);
            // The height is blanked out because either end may come first; their distance is
            // checked separately below.
            EXPECT_TRUE(Near(DEVORU(a.position.x, a.position.y, 0), DEVORU(1, 1, 0)));
            EXPECT_TRUE(Near(DEVORU(b.position.x, b.position.y, 0), DEVORU(1, 1, 0)));
            EXPECT_EQ(std::abs(a.position.z - b.position.z), 1.0);
        }
        // The per-point arrays run parallel to the point list and the clearances parallel to the
        // bones, so a restriction added later must extend them together.
        const size_t n = r.points.size();
        EXPECT_EQ(r.pointOrder, Identity(static_cast<int>(n)));
        EXPECT_EQ(r.pointPositions.size(), n);
        EXPECT_EQ(r.pointFlags, std::vector<uint8_t>(n, 0));
        EXPECT_EQ(r.boneOrder, Identity(static_cast<int>(k.bones)));
        EXPECT_EQ(r.clearance[0].size(), k.bones);
        EXPECT_EQ(r.clearance[1].size(), k.bones);
        ASSERT_EQ(r.pointSideOrders.size(), n);
        // Each point has an order over the diamond's six sides, and one shared order covers its
        // twelve bones.
        EXPECT_EQ(r.pointSideOrders[n - 1], Identity(6));
        EXPECT_EQ(r.diamondBoneOrder, Identity(12));
    }
}

// The pairs are (3, 1), (1, 0) and (2, -1). The last has a negative index and is dropped, and with
// it vertex 2, which no other pair uses. Vertices 0, 1 and 3 become points 0, 1 and 2, so the
// first bone is stored as (2, 1).
TEST(RestrictionStore, BoneEndsInAscendingVertexOrder)
{
    RestrictionStore store;
    const DEVORU vertices[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const int a[] = {3, 1, 2};
    const int b[] = {1, 0, -1};
    store.addBones(vertices, a, b, 3);
    ASSERT_EQ(store.points.size(), 3u);  // vertices 0, 1, 3; the bad pair left out
    EXPECT_EQ(store.points[0].position.x, 0);
    EXPECT_EQ(store.points[1].position.x, 1);
    EXPECT_EQ(store.points[2].position.x, 3);
    ASSERT_EQ(store.bones.size(), 2u);
    EXPECT_EQ(store.bones[0], (std::pair<int32_t, int32_t>(2, 1)));
    EXPECT_EQ(store.bones[1], (std::pair<int32_t, int32_t>(1, 0)));
}

// The first body is taken over as it is; the second is appended with its indices shifted by the
// first one's 8 vertices and 6 sides, and the obstacle stays a single body.
TEST(PomarelContext, SecondSetModelAppendsAfterTheFirst)
{
    pomarel_context_test::Fixture f;
    PomarelContext& c = f.context;
    POLYHEDRON* first = Cube(2, 3).release();
    c.setModel(first);
    EXPECT_EQ(c.obstacle.get(), first);  // stored itself
    EXPECT_EQ(c.obstaclePolygons.polyhedron(), first);
    const auto second = Pyramid();
    // The context takes over the body it is given, so a copy is handed in and the pyramid stays
    // available for the comparisons.
    auto* copy = new POLYHEDRON;
    second->copyTo(*copy);
    // Bit 0 marks a section region; it is set by hand here to show that setting a model clears it.
    c.flags = 1;
    c.setModel(copy);
    EXPECT_EQ(c.flags & 1, 0);
    ASSERT_NE(c.obstacle, nullptr);
    const POLYHEDRON& o = *c.obstacle;
    ASSERT_EQ(o.vertexCount, 8 + 5);
    ASSERT_EQ(o.boneCount, 12 + 8);
    ASSERT_EQ(o.sideCount, 6 + 5);
    EXPECT_TRUE(Near(o.vertices[0], DEVORU(2, 2, 2)));
    // The pyramid's apex, its vertex 4, lands at index 8 + 4 = 12.
    EXPECT_TRUE(Near(o.vertices[8 + 4], DEVORU(0, 0, 1)));
    for (int i = 0; i < second->boneCount; ++i) {
        EXPECT_EQ(o.bones[12 + i].first, second->bones[i].first + 8);
        EXPECT_EQ(o.bones[12 + i].second, second->bones[i].second + 8);
        EXPECT_EQ(o.bones[12 + i].firstSide, second->bones[i].firstSide + 6);
    }
    EXPECT_EQ(o.sides[6].loop[0], second->sides[0].loop[0] + 8);
    EXPECT_TRUE(Near(o.sides[6].plane.normal, second->sides[0].plane.normal));
    // The polygon set has to follow the merged body; it now covers 6 + 5 = 11 sides.
    EXPECT_EQ(c.obstaclePolygons.polyhedron(), c.obstacle.get());
    EXPECT_EQ(c.obstaclePolygons.count(), 11);
    EXPECT_EQ(c.obstacleCount(), 1);
}

// Inclusions are merged with their loops reversed, and their convex bones become restrictions. The
// L has 18 bones, one of them reflex, so 12 + 17 = 29 are recorded.
TEST(PomarelContext, InclusionBodiesMergeReversed)
{
    pomarel_context_test::Fixture f;
    PomarelContext& c = f.context;
    const auto a = Cube(2, 3);
    const auto l = Shifted(pomarel_context_test::LPrism(), DEVORU(-5, -5, -5));
    PtrArray bodies;
    bodies.add(a.get());
    bodies.add(l.get());
    c.addInclusionBodies(bodies);
    // All twelve bones of the cube, the convex ones of the L (all but one).
    EXPECT_EQ(c.restrictions.bones.size(), 12u + (l->boneCount - 1));
    EXPECT_EQ(c.restrictions.clearance[0].size(), c.restrictions.bones.size());
    ASSERT_NE(c.obstacle, nullptr);
    EXPECT_EQ(c.obstacle->vertexCount, 8 + l->vertexCount);
    EXPECT_EQ(c.obstacle->sideCount, 6 + l->sideCount);
    EXPECT_EQ(c.obstacleCount(), 1);
    // Reversed loops: the sides face into the inclusions.
    EXPECT_EQ(c.obstacle->sides[0].loop[1], a->sides[0].loop[3]);
    EXPECT_TRUE(Near(c.obstacle->sides[0].plane.normal, -a->sides[0].plane.normal));
    // The same for the L's bottom, whose closed loop is longer: the last corner before the closing
    // index comes second, shifted by the cube's 8 vertices.
    EXPECT_EQ(c.obstacle->sides[6].loop[1], l->sides[0].loop[SideLoopLength(l->sides[0].loop) - 2] + 8);
    // The bodies stay the caller's; an empty list changes nothing.
    PtrArray none;
    c.addInclusionBodies(none);
    EXPECT_EQ(c.obstacleCount(), 1);
}

// Loop entries are 16 bits wide, and 40,000 + 40,000 vertices cannot be numbered in one body. The
// second prism therefore becomes an obstacle body of its own, and code that walks the obstacles
// has to go by obstacleCount().
TEST(PomarelContext, BodiesPastTheSixteenBitTotalsStillBound)
{
    pomarel_context_test::Fixture f;
    PomarelContext& c = f.context;
    // 40,000 vertices, 60,000 bones and 20,002 sides each.
    const auto first = Shifted(Prism(RegularPolygon(20000, 2), 0, 1), DEVORU(-20, 0, 0));
    const auto second = Shifted(Prism(RegularPolygon(20000, 2), 0, 1), DEVORU(20, 0, 0));
    ASSERT_EQ(first->vertexCount, 40000);
    PtrArray bodies;
    bodies.add(first.get());
    bodies.add(second.get());
    c.addInclusionBodies(bodies);
    size_t bones = 0;
    for (POLYHEDRON* body : {first.get(), second.get()}) {
        const CONVEX_BONE_FLAGS* flags = body->convexBoneFlags();
        // When allConvex is set the per-bone flags are not looked at; otherwise each convex bone
        // counts once.
        for (int i = 0; i < body->boneCount; ++i)
            bones += flags->allConvex || flags->flags[i];
    }
    EXPECT_EQ(c.restrictions.bones.size(), bones);
    ASSERT_EQ(c.obstacleCount(), 2);
    EXPECT_EQ(c.obstacleBody(0), c.obstacle.get());
    EXPECT_EQ(c.obstacle->vertexCount, 40000);
    // An index past the last body gives null.
    EXPECT_EQ(c.obstacleBody(2), nullptr);
    // Rays from the diamond meet each body where it begins, through the
    // polygons of its own set.
    for (int i = 0; i < 2; ++i) {
        // The prisms have radius 2 and stand 20 to either side, so the ray meets the near wall at
        // 20 - 2 = 18. The flat facets fall short of the circle by about 2.5e-8 at most, well
        // within the tolerance.
        const DEVORU dir(i == 0 ? -1 : 1, 0, 0);
        SidePolygonSet* set = c.obstacleSidePolygons(i);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->polyhedron(), c.obstacleBody(i));
        double nearest = 1e300;
        // Sides are tried one by one and the smallest distance kept, since the far wall can be hit
        // as well, near 22.
        for (int side = 0; side < set->count(); ++side) {
            double t = 0;
            if (IntersectRayWithSetSide(&t, *set, side, dir, DEVORU(0, 0, 0.5)) && t < nearest)
                nearest = t;
        }
        EXPECT_NEAR(nearest, 18.0, 1e-6) << i;
    }
}

// Setting sections replaces the obstacle and sets bit 0 of the flags, even when no plane is given
// and the obstacle ends up null.
TEST(PomarelContext, SectionBodies)
{
    pomarel_context_test::Fixture f;
    PomarelContext& c = f.context;
    c.setModel(Cube(2, 3).release());
    c.setSectionBody(nullptr, 0);
    EXPECT_EQ(c.obstacle.get(), nullptr);
    EXPECT_EQ(c.obstacleCount(), 0);
    EXPECT_EQ(c.flags & 1, 1);
    // One plane across the model, either way round: its square section
    // stays, facing against the plane's normal.
    for (const double s : {1.0, -1.0}) {
        // Both signs describe the plane z = 2.5: for s = -1 it reads -z + 2.5 = 0. Only the facing
        // of the section changes.
        const PLANE plane(DEVORU(0, 0, s), -s * 2.5);
        c.setSectionBody(&plane, 1);
        EXPECT_EQ(c.flags & 1, 1);
        ASSERT_NE(c.obstacle, nullptr);
        ASSERT_EQ(c.obstacle->sideCount, 1);
        EXPECT_EQ(c.obstacle->vertexCount, 4);
        // The dot product of the unit normals is 1 when they agree and -1 when opposed, so the
        // bound rejects a section that faces along the plane.
        EXPECT_LE(c.obstacle->sides[0].plane.normal | plane.normal, 0.5);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.obstacle->vertices[i].z, 2.5, 1e-12);
        EXPECT_EQ(c.obstaclePolygons.polyhedron(), c.obstacle.get());
    }
    // Several planes: every section in one body, each with its own
    // vertices; a plane beside the model adds nothing.
    const PLANE several[] = {PLANE(DEVORU(0, 0, 1), -2.5), PLANE(DEVORU(0, 0, -1), 2.5),
                             PLANE(DEVORU(0, 0, 1), -3.0), PLANE(DEVORU(1, 0, 0), -20)};
    // The first two planes coincide but face opposite ways, and both sections are kept. With the
    // one at z = 3 that makes three squares and 12 vertices, while x = 20 misses the model.
    c.setSectionBody(several, 4);
    ASSERT_NE(c.obstacle, nullptr);
    EXPECT_EQ(c.obstacle->sideCount, 3);
    EXPECT_EQ(c.obstacle->vertexCount, 12);
    // Vertex 8 is the first one of the third square, so the sections follow the order of the
    // planes.
    EXPECT_NEAR(c.obstacle->vertices[8].z, 3.0, 1e-12);
    // A model set afterwards merges into it and ends the section region.
    c.setModel(Cube(2, 3).release());
    EXPECT_EQ(c.flags & 1, 0);
    // Three sections plus the cube's six sides.
    EXPECT_EQ(c.obstacle->sideCount, 9);
}

// Each inclusion gets a record and its own orders over its sides and bones, while the vertex and
// edge orders run over the diamond's 8 vertices and 12 bones.
TEST(PomarelContext, ConvexInclusionsAreRecorded)
{
    pomarel_context_test::Fixture f;
    PomarelContext& c = f.context;
    PtrArray inclusions;
    // An empty list is accepted, with null for the sources.
    c.prepare(inclusions, nullptr);
    EXPECT_EQ(c.inclusionCount, 0);
    inclusions.add(Cube(2, 3).release());
    inclusions.add(Tetrahedron().release());
    int tags[2] = {};
    // Sources run parallel to the inclusions: entry i is kept as a plain pointer in record i.
    PtrArray sources;
    sources.add(&tags[0]);
    sources.add(&tags[1]);
    c.prepare(inclusions, &sources);
    ASSERT_EQ(c.inclusionCount, 2);
    EXPECT_EQ(c.inclusionOrder, Identity(2));
    EXPECT_EQ(c.inclusionSideOrders[1], Identity(4));
    EXPECT_EQ(c.inclusionBoneOrders[0], Identity(12));
    EXPECT_EQ(c.inclusionVertexOrder, Identity(8));
    EXPECT_EQ(c.inclusionEdgeOrder, Identity(12));
    EXPECT_EQ(c.vertexMarks.size(), 8u);
    // Indexed by inclusion, then by diamond vertex; each entry orders that inclusion's sides, four
    // for the tetrahedron.
    ASSERT_EQ(c.vertexSideOrders.size(), 2u);
    ASSERT_EQ(c.vertexSideOrders[1].size(), 8u);
    EXPECT_EQ(c.vertexSideOrders[1][7], Identity(4));
    const InclusionRecord& r = *c.inclusionRecords[0];
    EXPECT_EQ(r.source, &tags[0]);
    EXPECT_EQ(c.inclusionRecords[1]->source, &tags[1]);
    ASSERT_NE(r.box, nullptr);
    // The box around a unit cube is the cube itself, hence volume 1.
    EXPECT_NEAR(r.box->volume(), 1.0, 1e-12);
    EXPECT_TRUE(Near(r.centroid, DEVORU(2.5, 2.5, 2.5)));
    EXPECT_EQ(r.facingSides.size(), 6u);
    EXPECT_EQ(r.boxSideOrder, Identity(6));
    EXPECT_EQ(r.vertexWork.size(), 8u);
    EXPECT_EQ(r.boxVertexWork.size(), 8u);
    EXPECT_TRUE(Near(c.inclusionRecords[1]->centroid, DEVORU(0.25, 0.25, 0.25)));
}

// A change is found by comparing the diamond with a stored copy of its bones. If they agree, the
// orders and candidates found so far are kept; if not, what depends on the changed counts is
// rebuilt.
TEST(PomarelContext, DiamondChanges)
{
    pomarel_context_test::Fixture f;
    PomarelContext& c = f.context;
    const DEVORU point(0, 0, 5);
    c.setRestrictions(&point, 1, nullptr, nullptr, 0);
    PtrArray inclusions;
    inclusions.add(Cube(2, 3).release());
    c.prepare(inclusions, nullptr);
    // Without a bone copy nothing happens.
    const auto pyramid = Pyramid();
    // The pyramid differs from the cube, yet the call leaves the counts alone until
    // allocDiamondBones() has been called.
    c.diamondChanged(pyramid.get());
    EXPECT_EQ(c.vertexCount, 8);
    c.allocDiamondBones();
    c.diamondChanged(f.diamond.get());  // the empty copy differs: bones copied
    ASSERT_EQ(c.diamondBones.size(), 12u);
    // Work of a search, then the same diamond again: nothing changes.
    std::rotate(c.vertexOrder.begin(), c.vertexOrder.begin() + 3, c.vertexOrder.end());
    UpdateCandidateList(&c.vertexCandidates[2], &c.candidateCounts[2], c.candidateCapacity, 4);
    c.restrictions.pointSideOrders[0][0] = 5;
    c.restrictions.placedCopies[0] = Cube();
    const std::vector<int32_t> order = c.vertexOrder;
    c.diamondChanged(f.diamond.get());
    EXPECT_EQ(c.vertexOrder, order);
    EXPECT_EQ(c.candidateCounts[2], 1);
    EXPECT_EQ(c.restrictions.pointSideOrders[0][0], 5);
    EXPECT_NE(c.restrictions.placedCopies[0], nullptr);
    // Another vertex count resets every order and candidate list.
    c.diamondChanged(pyramid.get());
    EXPECT_EQ(c.vertexCount, 5);
    EXPECT_EQ(c.boneCount, 8);
    EXPECT_EQ(c.sideCount, 5);
    EXPECT_EQ(c.vertexOrder, Identity(5));
    EXPECT_EQ(c.candidateCounts, std::vector<int32_t>(5, 0));
    EXPECT_EQ(c.vertexCandidates.size(), 5u);
    EXPECT_EQ(c.vertexCandidates[2].items, nullptr);
    EXPECT_EQ(c.vertexBest.size(), 5u);
    EXPECT_EQ(c.inclusionVertexOrder, Identity(5));
    EXPECT_EQ(c.vertexMarks.size(), 5u);
    EXPECT_EQ(c.inclusionEdgeOrder, Identity(8));
    ASSERT_EQ(c.vertexSideOrders[0].size(), 5u);
    // The outer size follows the new diamond's five vertices, but the entries order the
    // inclusion's sides and so still have six.
    EXPECT_EQ(c.vertexSideOrders[0][4], Identity(6));
    // Here the entries order the diamond's own sides, so they shrink to five.
    EXPECT_EQ(c.restrictions.pointSideOrders[0], Identity(5));
    EXPECT_EQ(c.restrictions.diamondBoneOrder, Identity(8));
    // A placed copy was made from the old diamond's geometry and is dropped with it.
    EXPECT_EQ(c.restrictions.placedCopies[0], nullptr);
    EXPECT_EQ(c.diamondPolygons.count(), 5);
    // Bones moved with the same counts: a change too.
    const auto turned = Pyramid();
    std::swap(turned->bones[0], turned->bones[1]);
    // Only a mark, no longer a proper order: it survives if the vertex data is left alone, while
    // the bone copy must still be refreshed.
    c.vertexOrder[0] = 4;
    c.diamondChanged(turned.get());
    EXPECT_EQ(c.vertexOrder[0], 4);  // the vertex count stayed
    EXPECT_EQ(c.diamondBones[0].first, turned->bones[0].first);
    // A null diamond has nothing.
    c.diamondChanged(nullptr);
    EXPECT_EQ(c.vertexCount, 0);
    EXPECT_TRUE(c.vertexOrder.empty());
    EXPECT_TRUE(c.diamondBones.empty());
}

// The set and the body share the polygons, and each may let go first without taking them from the
// other.
TEST(SidePolygonSet, HoldsTheSharedPolygonsAfterTheCacheGoes)
{
    const auto cube = Cube();
    // Makes sure the cube has its polygons before the set attaches to them.
    ASSERT_NE(PolyhedronSidePolygons(cube.get()), nullptr);
    SidePolygonSet set;
    set.attach(cube.get());
    // The geometry changed: the cube drops its polygons, the set keeps its.
    cube->releaseFacetDescription();
    double t = 0;
    // From the centre along +x the ray meets side 5 after half an edge, answered from the polygons
    // the set still holds.
    EXPECT_EQ(IntersectRayWithSetSide(&t, set, 5, DEVORU(1, 0, 0), DEVORU(0.5, 0.5, 0.5)), 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    set.release();
    // And the other way round: the set lets go first.
    set.attach(cube.get());
    set.release();
    ASSERT_NE(PolyhedronSidePolygons(cube.get()), nullptr);
    // The middle of the bottom side: the cube still answers after the set has let go.
    EXPECT_EQ(SideContainsPoint(*cube, 0, DEVORU(0.5, 0.5, 0)), 1);
}
