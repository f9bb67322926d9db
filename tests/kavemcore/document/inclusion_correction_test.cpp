// Correction of inclusion trees, their convex and simplified views, the
// reclassified copy, leaf collection and the point cloud of an inclusion.

#include "document/InclusionTestSupport.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "LoopTestSupport.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "glue_vc/PtrArray.h"
#include "scan/BodySplit.h"
#include "document/DeleteObjects.h"
#include "document/Project.h"
#include "OutputThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inclusion_correction_test {

using namespace inctest;

namespace {

using Poly = std::unique_ptr<POLYHEDRON>;

// One polyhedron holding both bodies, b's vertices after a's.
POLYHEDRON* Union(const POLYHEDRON& a, const POLYHEDRON& b)
{
    // The side loops are gathered in the form the literal tables below use: each loop closes by
    // repeating its first corner, and one 0xFFFF ends the whole list.
    std::vector<uint16_t> loops;
    for (const POLYHEDRON* p : {&a, &b}) {
        // Indices of b move up by a's vertex count, to match the vertex copy further down. With
        // two boxes of 8 vertices, corner 3 of b becomes 11.
        const uint16_t offset = p == &a ? 0 : a.vertexCount;
        for (int s = 0; s < p->sideCount; ++s) {
            const uint16_t* loop = p->sides[s].loop;
            for (int k = 0; k < SideLoopLength(loop); ++k)
                loops.push_back(static_cast<uint16_t>(loop[k] + offset));
        }
    }
    loops.push_back(0xFFFF);
    // The constructor gets only the loops, so the positions are filled in afterwards. The planes
    // depend on those positions and have to be computed last.
    auto* u = new POLYHEDRON(loops.data());
    for (int i = 0; i < a.vertexCount; ++i)
        u->vertices[i] = a.vertices[i];
    for (int i = 0; i < b.vertexCount; ++i)
        u->vertices[a.vertexCount + i] = b.vertices[i];
    u->computeSidePlanes();
    return u;
}

// The box [-1, 1]^3 with its top pushed in to a point at the centre: not
// convex, its hull the box.
POLYHEDRON* DentedBox()
{
    // Five square sides stay as in the box. The top 4 5 6 7 is replaced by four triangles that
    // meet in vertex 8, so the solid stays closed with 9 sides.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1,
                                     4, 5, 8, 4, 5, 6, 8, 5, 6, 7, 8, 6, 7, 4, 8, 7, 0xFFFF};
    Poly box(MakeBox());
    auto* dented = new POLYHEDRON(loops);
    for (int i = 0; i < 8; ++i)
        dented->vertices[i] = box->vertices[i];
    // The dent is a pyramid with a 2 by 2 base and height 1, so it removes 4/3 from the box volume
    // of 8. The volume checks below rely on this.
    dented->vertices[8] = DEVORU(0, 0, 0);
    dented->computeSidePlanes();
    return dented;
}

POLYHEDRON* Held(IInclusion* node)
{
    // The pointer still belongs to the node, so it may be used only while the tree lives. Null is
    // an expected answer for a point, and for a body node that has no polyhedron.
    return InclusionPolyhedron(node);
}

// Installs the geometry hooks before each test and clears them after it, so no test inherits them
// from the one before.
class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override { InstallInclusionGeometry(); }
    void TearDown() override { SetInclusionGeometryHooks(nullptr, nullptr); }
};

}  // namespace

// ---- Correction ----------------------------------------------------------------------------

TEST_F(TreeFixture, TwoSeparateBodiesBecomeAGroupOfTwo)
{
    // Two unit cubes, one over x from -3 to -2 and the other from 2 to 3. They share no vertex,
    // which makes them separate bodies within one polyhedron.
    Poly a(MakeBox(0.5, -3, 1)), b(MakeBox(0.5, 2, 1)), both(Union(*a, *b));
    uint32_t flags = 0;
    // Only the returned root goes into the owning Tree. The node passed in is not released here,
    // because correction may return it, replace it or drop it.
    Tree tree(CorrectInclusionTree(&flags, Body(INCLUSION_NON_CONVEX, both.get())));
    EXPECT_EQ(flags, 0u);  // only empty and inside-out bodies are reported
    InclusionGroup* group = AsInclusionGroup(tree.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The input was labelled non-convex, so this kind has to come from the shape of the
        // separated part and not from the old label.
        EXPECT_EQ(group->getChild(i)->getKind(), INCLUSION_CONVEX);
        POLYHEDRON* p = Held(group->getChild(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->vertexCount, 8);
        EXPECT_EQ(p->sideCount, 6);
        EXPECT_NEAR(p->volume(), 1.0, 1e-12);
        // The order of the children follows the order of the sides. Union writes a's sides first,
        // so child 0 is the cube centred at -2.5.
        EXPECT_NEAR(p->vertexCentre().x, i == 0 ? -2.5 : 2.5, 1e-12);
    }
}

TEST_F(TreeFixture, InsideOutBodyIsTurned)
{
    Poly turned(InsideOutBox());
    ASSERT_LT(turned->volume(), 0);
    uint32_t flags = 0;
    // The polyhedron in turned stays as the reference for the comparison below, so correction must
    // leave it as it is.
    IInclusion* node = Body(INCLUSION_CONVEX, turned.get());
    Tree tree(CorrectInclusionTree(&flags, node));
    EXPECT_EQ(flags, uint32_t(INCLUSION_NEGATIVE_VOLUME));
    POLYHEDRON* p = Held(tree.get());
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->volume(), 8.0, 1e-12);
    EXPECT_EQ(tree->getKind(), INCLUSION_CONVEX);
    // Every loop mirrored against the inside-out one: the same corners in
    // the opposite order, the normal turned outwards.
    ASSERT_EQ(p->sideCount, turned->sideCount);
    for (int s = 0; s < p->sideCount; ++s) {
        SCOPED_TRACE(s);
        const int n = SideLoopLength(p->sides[s].loop);
        ASSERT_EQ(n, SideLoopLength(turned->sides[s].loop));
        // Corner k is matched with corner n - 1 - k: for a run of five entries, entry 1 meets
        // entry 3. Positions are compared rather than indices, so a different vertex numbering
        // would still pass.
        for (int k = 0; k < n; ++k) {
            const DEVORU d = p->vertices[p->sides[s].loop[k]] - turned->vertices[turned->sides[s].loop[n - 1 - k]];
            // The product is a squared length, so 1e-24 allows a distance of 1e-12.
            EXPECT_LT(d | d, 1e-24);
        }
        // Normals of equal length that point in opposite directions add up to zero.
        const DEVORU sum = p->sides[s].plane.normal + turned->sides[s].plane.normal;
        EXPECT_LT(sum | sum, 1e-24);
    }
}

TEST_F(TreeFixture, GroupWhoseOnlyChildSplitsHoldsTheBodiesDirectly)
{
    Poly a(MakeBox(0.5, -3, 1)), b(MakeBox(0.5, 2, 1)), both(Union(*a, *b));
    IInclusion* root = MakeInclusionGroup();
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_CONVEX, both.get()), -1);
    // The flags pointer may be null when the caller does not need the report.
    Tree tree(CorrectInclusionTree(nullptr, root));
    InclusionGroup* group = AsInclusionGroup(tree.get());
    ASSERT_NE(group, nullptr);
    // A nested result would have one child, itself a group. Two children that each hold a
    // polyhedron show that the split bodies took the place of the original child.
    ASSERT_EQ(group->getCount(), 2);
    EXPECT_NE(Held(group->getChild(0)), nullptr);
    EXPECT_NE(Held(group->getChild(1)), nullptr);
}

TEST_F(TreeFixture, CleanTreeComesBackAsTheSameNode)
{
    IInclusion* sample = SampleTree();
    uint32_t flags = 0;
    Tree tree(CorrectInclusionTree(&flags, sample));
    // Pointer equality is the point here: a tree with nothing to correct is handed back and not
    // rebuilt, so pointers to its root stay valid.
    EXPECT_EQ(tree.get(), sample);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(CorrectInclusionTree(&flags, nullptr), nullptr);
}

TEST_F(TreeFixture, EmptyBodiesAreDroppedAndReported)
{
    // Vertices without a side: no body remains.
    POLYHEDRON bare(4, 0, 0);
    uint32_t flags = 0;
    // The single body is the whole tree, so nothing remains and the result is null. No Tree is
    // needed to own it.
    EXPECT_EQ(CorrectInclusionTree(&flags, Body(INCLUSION_CONVEX, &bare)), nullptr);
    EXPECT_EQ(flags, uint32_t(INCLUSION_EMPTY_BODY));

    // In a group beside a point and a kept box: the body leaves, the rest
    // stays in order, kept children are whole copies.
    Poly box(MakeBox());
    IInclusion* root = MakeInclusionGroup();
    AsInclusionGroup(root)->insertChild(Point(1, 0.5), -1);
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_CONVEX, &bare), -1);
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_CONVEX, box.get()), -1);
    // Cleared so that the bit checked below can come only from the second call.
    flags = 0;
    Tree tree(CorrectInclusionTree(&flags, root));
    EXPECT_EQ(flags, uint32_t(INCLUSION_EMPTY_BODY));
    InclusionGroup* group = AsInclusionGroup(tree.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getCount(), 2);
    EXPECT_EQ(group->getChild(0)->getKind(), INCLUSION_POINT);
    // The box was inserted third and moves to index 1 once the empty body between it and the point
    // is gone.
    ASSERT_NE(Held(group->getChild(1)), nullptr);
    EXPECT_NEAR(Held(group->getChild(1))->volume(), 8.0, 1e-12);
}

TEST(BodySplit, CountsBodiesInSideOrder)
{
    Poly a(MakeBox(0.5, -3, 1)), b(MakeBox(0.5, 2, 1)), both(Union(*a, *b));
    std::vector<Poly> bodies;
    // Each body reaches the callback as a raw pointer that the callback must take over; here a
    // Poly does so. The return value is the number of bodies.
    EXPECT_EQ(SplitPolyhedronIntoBodies(both.get(), [&](POLYHEDRON* p) { bodies.emplace_back(p); }), 2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_LT(bodies[0]->vertexCentre().x, 0);
    // The union has 24 bones. A part carries just its own 12, the edges of one box.
    EXPECT_EQ(bodies[1]->boneCount, 12);
    bodies.clear();
    // A polyhedron that is already one body still goes through the callback, as an object apart
    // from a, since both are owned here. Null input gives 0 without a call, so the list stays at
    // one entry.
    EXPECT_EQ(SplitPolyhedronIntoBodies(a.get(), [&](POLYHEDRON* p) { bodies.emplace_back(p); }), 1);
    EXPECT_EQ(SplitPolyhedronIntoBodies(nullptr, [&](POLYHEDRON* p) { bodies.emplace_back(p); }), 0);
    EXPECT_EQ(bodies.size(), 1u);
}

// ---- Views ---------------------------------------------------------------------------------

TEST_F(TreeFixture, SimplifiedViewBySize)
{
    // The expected outcome for one box length. The kind alone does not separate the two larger
    // cases: both are convex, but only the widest keeps a polyhedron.
    struct Case {
        double width;
        int kind;
        bool polyhedron;
        double radius;
    };
    // A small body's point holds the whole box: its radius is half the
    // box's diagonal.
    const double small = 0.29, smallRadius = std::sqrt(small * small + 2 * (small / 2) * (small / 2)) / 2;
    for (const Case& c : {Case{small, INCLUSION_POINT, false, smallRadius}, Case{0.5, INCLUSION_CONVEX, false, 0},
                          Case{2.0, INCLUSION_CONVEX, true, 0}}) {
        SCOPED_TRACE(c.width);
        // A box c.width long in x, thinner in y and z, off the origin.
        Poly box(MakeBox(c.width / 4, 3, c.width));
        Tree source(Body(INCLUSION_NON_CONVEX, box.get()));
        Tree view(SimplifiedViewOfInclusion(source.get()));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getKind(), c.kind);
        EXPECT_EQ(Held(view.get()) != nullptr, c.polyhedron);
        // Only the smallest case enters this branch; the kind check above has already caught a
        // point that turns up in another case.
        if (PointInclusion* point = AsPointInclusion(view.get())) {
            DEVORU at(0, 0, 0);
            double radius = 0;
            ASSERT_TRUE(point->getPositionAndSize(&at, &radius));
            EXPECT_NEAR(radius, c.radius, 1e-12);
            EXPECT_NEAR(at.x, 3 + c.width / 2, 1e-12);
            EXPECT_NEAR(at.y, 0, 1e-12);
        }
    }

    // The wide non-convex body becomes its hull.
    Poly dented(DentedBox());
    // The dented box is 2 wide, like the last case above, so its view keeps a polyhedron. The
    // volume of 8 shows that the dent was filled.
    Tree source(Body(INCLUSION_NON_CONVEX, dented.get()));
    Tree view(SimplifiedViewOfInclusion(source.get()));
    ASSERT_NE(Held(view.get()), nullptr);
    EXPECT_NEAR(Held(view.get())->volume(), 8.0, 1e-9);
}

TEST_F(TreeFixture, ConvexViewReplacesNonConvexBodiesByTheirHull)
{
    Poly dented(DentedBox());
    // Confirms that the source really is dented, since otherwise a hull volume of 8 would prove
    // nothing.
    ASSERT_NEAR(dented->volume(), 8.0 - 4.0 / 3.0, 1e-9);
    Poly box(MakeBox(0.5, -0.5, 1.0));
    IInclusion* root = MakeInclusionGroup();
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_NON_CONVEX, dented.get()), -1);
    AsInclusionGroup(root)->insertChild(MakeConvexInclusion(), -1);  // no polyhedron: left out
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_CONVEX, box.get()), -1);
    AsInclusionGroup(root)->insertChild(Point(4, 0.25), -1);
    Tree source(root);
    Tree view(ConvexViewOfInclusion(source.get()));
    InclusionGroup* group = AsInclusionGroup(view.get());
    ASSERT_NE(group, nullptr);
    // Four children go in and three come out. The node without a polyhedron leaves no gap, so the
    // box moves to index 1 and the point to index 2.
    ASSERT_EQ(group->getCount(), 3);
    POLYHEDRON* hull = Held(group->getChild(0));
    ASSERT_NE(hull, nullptr);
    EXPECT_NEAR(hull->volume(), 8.0, 1e-9);
    EXPECT_TRUE(hull->convexBoneFlags()->allConvex);
    EXPECT_NEAR(Held(group->getChild(1))->volume(), 1.0, 1e-12);
    EXPECT_EQ(group->getChild(2)->getKind(), INCLUSION_POINT);
    // The source is untouched.
    EXPECT_NEAR(Held(AsInclusionGroup(source.get())->getChild(0))->volume(), 8.0 - 4.0 / 3.0, 1e-9);
}

TEST_F(TreeFixture, HullWithoutTheDiamondHookUsesThePoints)
{
    // Undoes what SetUp installed, so the hull has to be built without a hook. The dent vertex at
    // the origin lies inside the box and adds nothing to the result.
    SetInclusionGeometryHooks(nullptr, nullptr);
    Poly dented(DentedBox());
    Poly hull(ConvexHullOfDiamond(dented.get()));
    ASSERT_NE(hull, nullptr);
    EXPECT_NEAR(hull->volume(), 8.0, 1e-9);
}

TEST_F(TreeFixture, ReclassifyAndCollectFollowTheBones)
{
    Poly dented(DentedBox()), box(MakeBox());
    IInclusion* root = MakeInclusionGroup();
    // Kinds stated wrongly on purpose.
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_CONVEX, dented.get()), -1);
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_NON_CONVEX, box.get()), -1);
    AsInclusionGroup(root)->insertChild(MakeNonConvexInclusion(), -1);
    AsInclusionGroup(root)->insertChild(Point(1, 1), -1);
    Tree source(root);
    Tree copy(ReclassifyInclusionTree(source.get()));
    InclusionGroup* group = AsInclusionGroup(copy.get());
    ASSERT_NE(group, nullptr);
    // The non-convex node without a polyhedron is left out of the copy, so the point is at index 2
    // here but still at index 3 in the source.
    ASSERT_EQ(group->getCount(), 3);
    EXPECT_EQ(group->getChild(0)->getKind(), INCLUSION_NON_CONVEX);
    EXPECT_EQ(group->getChild(1)->getKind(), INCLUSION_CONVEX);
    EXPECT_EQ(group->getChild(2)->getKind(), INCLUSION_POINT);

    PtrArray convex, nonConvex;
    // The search runs over the source, whose labels are still wrong. The expected matches are the
    // reverse of those labels, so both predicates must judge the shape, and the empty node matches
    // neither.
    EXPECT_EQ(CollectTreeNodes(source.get(), &IsConvexBodyNode, convex), 1);
    EXPECT_EQ(CollectTreeNodes(source.get(), &IsNonConvexBodyNode, nonConvex), 1);
    // The array receives the source's own nodes, not copies, so its entries are of use only as
    // long as the source lives.
    EXPECT_EQ(convex.get(0), AsInclusionGroup(source.get())->getChild(1));
    EXPECT_EQ(nonConvex.get(0), AsInclusionGroup(source.get())->getChild(0));
    EXPECT_EQ(InclusionPolyhedron(AsInclusionGroup(source.get())->getChild(3)), nullptr);
}

// ---- Point cloud ---------------------------------------------------------------------------

namespace {

// The regular tetrahedron of the given edge.
POLYHEDRON* Tetrahedron(double edge)
{
    static const uint16_t loops[] = {0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 0, 3, 2, 0, 0xFFFF};
    auto* t = new POLYHEDRON(loops);
    // Any two of the corners below differ by 2k along two axes, so their distance is 2k times the
    // root of 2, which equals edge. For 0.35, k is about 0.1237.
    const double k = edge / (2 * std::sqrt(2.0));
    t->vertices[0] = DEVORU(k, k, k);
    t->vertices[1] = DEVORU(k, -k, -k);
    t->vertices[2] = DEVORU(-k, k, -k);
    t->vertices[3] = DEVORU(-k, -k, k);
    t->computeSidePlanes();
    return t;
}

// Adds an output thread and an empty terminal to the hooks, so a test can check exactly which
// messages its own cloud produced.
class CloudFixture : public TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        SetEngineMainThread();
        output_.emplace();
        ClearTerminal();
    }
    void TearDown() override
    {
        // Objects go first, while the output thread and the hooks still exist; the rest is then
        // taken down in the reverse order of SetUp.
        DeleteObject(&FiguresRoot);
        ClearTerminal();
        output_.reset();
        TreeFixture::TearDown();
    }
    // Optional so that the thread object starts and ends inside SetUp and TearDown, and not with
    // the fixture's constructor and destructor.
    std::optional<vt_test::OutputThreadHere> output_;
};

}  // namespace

TEST_F(CloudFixture, TetrahedronGivesVerticesAndThreePointsPerBone)
{
    Poly t(Tetrahedron(0.35));
    Tree tree(Body(INCLUSION_CONVEX, t.get()));
    std::unique_ptr<GROUP_DEFECT> cloud(MakePointCloudOfInclusion(tree.get()));
    // Each bone is 0.35 long. Three parts would leave gaps of about 0.117, while four give 0.0875,
    // hence three inner points on each of the 6 bones, plus 4 vertices: 22.
    ASSERT_EQ(cloud->pointCount(), 4 + 6 * 3);
    // No gap along a bone exceeds 0.1: the points of a bone are its
    // quarter points.
    const std::vector<DEVORU> points = cloud->ringPoints();
    const DEVORU a = t->vertices[t->bones[0].first], b = t->vertices[t->bones[0].second];
    int quarters = 0;
    for (const DEVORU& p : points)
        for (double f : {0.25, 0.5, 0.75}) {
            const DEVORU q = a + (b - a) * f;
            const DEVORU d = p - q;
            // Adds one for each match. A total of exactly 3 means that no quarter point of this
            // bone is missing or stored twice, as long as the points are distinct.
            quarters += (d | d) < 1e-24;
        }
    EXPECT_EQ(quarters, 3);
    EXPECT_TRUE(loop_test::TerminalTexts().empty());
}

TEST_F(CloudFixture, InclusionKeepsCloudAndViewsWithItsGeometry)
{
    auto* inclusion = new INCLUSION_3D();
    const BASIS first(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 2.0, 0);
    // Set before the geometry, so the cloud built later must pick up a placement that already
    // exists. The second call further down covers the other order, with the cloud already there.
    inclusion->setPlacement(first);
    Poly t(Tetrahedron(0.35));
    IInclusion* root = MakeInclusionGroup();
    AsInclusionGroup(root)->insertChild(Body(INCLUSION_CONVEX, t.get()), -1);
    AsInclusionGroup(root)->insertChild(Point(5, 0.5), -1);
    inclusion->setGeometry(root);
    EXPECT_EQ(inclusion->geometry(), root);
    EXPECT_EQ(inclusion->workingGeometry(), root);
    // One tree serves as both the geometry and the working geometry, and the holder counts two
    // references.
    EXPECT_EQ(inclusion->geometryHolder()->references(), 2);
    ASSERT_NE(inclusion->pointCloud(), nullptr);
    // The tetrahedron gives 22 points, as in the test above, and the point inclusion adds one.
    EXPECT_EQ(inclusion->pointCloud()->pointCount(), 23);
    EXPECT_EQ(inclusion->pointCloud()->placement.shift.z, 3);
    ASSERT_NE(inclusion->convexView(), nullptr);
    EXPECT_EQ(AsInclusionGroup(inclusion->convexView())->getCount(), 2);
    // The small tetrahedron is a point in the simplified view.
    EXPECT_EQ(AsInclusionGroup(inclusion->simplifiedView())->getChild(0)->getKind(), INCLUSION_POINT);

    const BASIS second(SPIN(), DEVORU(-4, 0, 0), 1.0, 0);
    inclusion->setPlacement(second);
    EXPECT_EQ(inclusion->pointCloud()->placement.shift.x, -4);

    // A copy with other geometry keeps the values, not the tree.
    inclusion->setName("VS1 3D-inclusion");
    inclusion->setGradeText("VS1");
    inclusion->setColour1(0x01020304);
    // Made while the inclusion still holds root, before the geometry is cleared below. The copy
    // gets a tree of its own, with the same three nodes: the group and its two children.
    std::unique_ptr<INCLUSION_3D> copy(INCLUSION_3D::copyWithGeometry(*inclusion, root));
    EXPECT_NE(copy->geometry(), root);
    EXPECT_EQ(VisitInclusions(copy->geometry(), nullptr, nullptr), 3);
    EXPECT_STREQ(copy->getName(), "VS1 3D-inclusion");
    EXPECT_STREQ(copy->gradeText(), "VS1");
    // The cloud of the copy takes its group name from the grade text, not from the object's name.
    EXPECT_STREQ(copy->pointCloud()->getGroupName(), "VS1");
    EXPECT_EQ(copy->placement().shift.x, -4);
    uint32_t c1 = 0;
    // A null pointer skips the colour the caller does not want.
    copy->colours(&c1, nullptr);
    EXPECT_EQ(c1, 0x01020304u);

    // Clearing the geometry also removes what was derived from it, so pointers obtained earlier
    // from these getters must not be used after this call.
    inclusion->setGeometry(nullptr);
    EXPECT_EQ(inclusion->pointCloud(), nullptr);
    EXPECT_EQ(inclusion->convexView(), nullptr);
    EXPECT_EQ(inclusion->workingGeometry(), nullptr);
}

TEST_F(CloudFixture, FarVertexIsCutAtThePointLimit)
{
    Poly t(Tetrahedron(1.0));
    // Three bones now have a length near 1e300. Squaring that overflows a double to infinity, and
    // gaps of 0.1 would need about 1e301 points, so the count has to be limited before it is
    // turned into an integer or used for storage.
    t->vertices[3] = DEVORU(1e300, 0, 0);
    Tree tree(Body(INCLUSION_CONVEX, t.get()));
    std::unique_ptr<GROUP_DEFECT> cloud(MakePointCloudOfInclusion(tree.get()));
    EXPECT_EQ(cloud->pointCount(), INCLUSION_CLOUD_POINT_LIMIT);
    // Comparing the whole list also checks that the message appears once, not once for each of the
    // long bones.
    EXPECT_EQ(loop_test::TerminalTexts(), std::vector<std::string>{"Point cloud of inclusion cut at 200000 points"});
}

}  // namespace inclusion_correction_test
