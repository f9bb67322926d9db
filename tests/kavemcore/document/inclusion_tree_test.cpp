// The inclusion kinds, their copies and the depth-first walk.

#include "document/InclusionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace inclusion_tree_test {

using namespace inctest;

namespace {

// Log of one walk for the Record visitor. With stopAt left null the comparison in Record never
// matches an offered node, so the walk runs to its end.
struct Offered {
    std::vector<IInclusion*> nodes;
    IInclusion* stopAt = nullptr;
};

// The context must point to an Offered. The node is stored before it is compared, so the stopping
// node is itself the last entry in nodes. Answering true ends the walk.
bool Record(IInclusion* node, void* context)
{
    auto* offered = static_cast<Offered*>(context);
    offered->nodes.push_back(node);
    return node == offered->stopAt;
}

// Reports a failure merely by being called, so passing it proves that a null root reaches no
// visitor.
bool Never(IInclusion*, void*)
{
    ADD_FAILURE() << "visitor called";
    return false;
}

}  // namespace

TEST(InclusionWalk, NullRootAnswersZeroAndCallsNothing)
{
    EXPECT_EQ(VisitInclusions(nullptr, &Never, nullptr), 0);
}

TEST(InclusionWalk, CountsEveryNodeGroupsIncluded)
{
    Tree empty(MakeInclusionGroup());
    // A null visitor is allowed: the walk then only counts. An empty group still counts as one
    // node, itself.
    EXPECT_EQ(VisitInclusions(empty.get(), nullptr, nullptr), 1);

    Tree two(MakeInclusionGroup());
    AsInclusionGroup(two.get())->insertChild(Point(0, 1), -1);
    AsInclusionGroup(two.get())->insertChild(Point(1, 1), -1);
    // The group and its two points: 1 + 2 = 3.
    EXPECT_EQ(VisitInclusions(two.get(), nullptr, nullptr), 3);

    Tree leaf(MakePointInclusion());
    // WalkInclusions is started on a bare leaf here, which counts as a tree of one node.
    EXPECT_EQ(WalkInclusions(leaf.get(), nullptr, nullptr), 1);

    Tree sample(SampleTree());
    Offered offered;
    EXPECT_EQ(VisitInclusions(sample.get(), &Record, &offered), 6);
    // Pre-order: the root, the first point, the inner group and its two
    // leaves, the last point.
    InclusionGroup* root = AsInclusionGroup(sample.get());
    InclusionGroup* inner = AsInclusionGroup(root->getChild(1));
    // Compared by pointer, so the test checks which nodes were offered and in which order, not
    // just their kinds.
    const std::vector<IInclusion*> order = {sample.get(),      root->getChild(0), inner,
                                            inner->getChild(0), inner->getChild(1), root->getChild(2)};
    EXPECT_EQ(offered.nodes, order);
}

TEST(InclusionWalk, StopsWhereTheVisitorAnswersTrue)
{
    Tree root(MakeInclusionGroup());
    InclusionGroup* g = AsInclusionGroup(root.get());
    for (int i = 0; i < 3; ++i)
        g->insertChild(Point(i, 1), -1);

    // Stopping at the root keeps all three children from being offered, so the count is 1.
    Offered atRoot{{}, root.get()};
    EXPECT_EQ(VisitInclusions(root.get(), &Record, &atRoot), 1);
    EXPECT_EQ(atRoot.nodes.size(), 1u);

    // The returned count includes the node that stopped the walk: root, child 0, child 1 gives 3.
    Offered atSecond{{}, g->getChild(1)};
    EXPECT_EQ(VisitInclusions(root.get(), &Record, &atSecond), 3);
    ASSERT_EQ(atSecond.nodes.size(), 3u);
    EXPECT_EQ(atSecond.nodes.back(), g->getChild(1));  // the third leaf never offered

    // A stop deep inside a nested group ends the walk everywhere above.
    Tree sample(SampleTree());
    InclusionGroup* inner = AsInclusionGroup(AsInclusionGroup(sample.get())->getChild(1));
    // Pre-order numbers: root 1, first point 2, inner group 3, its leaves 4 and 5. The stop comes
    // at 5, so the root's last point, which would be 6, is not offered.
    Offered deep{{}, inner->getChild(1)};
    EXPECT_EQ(VisitInclusions(sample.get(), &Record, &deep), 5);
    EXPECT_EQ(deep.nodes.size(), 5u);
}

TEST(InclusionGroup, ChildIndexesAndInsertionPlaces)
{
    Tree root(MakeInclusionGroup());
    InclusionGroup* g = AsInclusionGroup(root.get());
    EXPECT_EQ(g->getKind(), INCLUSION_GROUP);
    // A group needs no children to be complete, unlike the leaf kinds, which need their values
    // first.
    EXPECT_TRUE(g->isComplete());
    EXPECT_EQ(g->getCount(), 0);
    EXPECT_EQ(g->getChild(0), nullptr);

    // The raw pointers are kept only for comparing. The group owns each child once it is inserted,
    // so the test deletes none of them.
    IInclusion* a = Point(1, 1);
    IInclusion* b = Point(2, 1);
    IInclusion* c = Point(3, 1);
    IInclusion* d = Point(4, 1);
    EXPECT_EQ(g->insertChild(a, -5), 0);  // appended
    EXPECT_EQ(g->insertChild(b, 1), 0);   // index == count: appended
    EXPECT_EQ(g->insertChild(c, 0), 0);   // first
    EXPECT_EQ(g->insertChild(d, 1), 0);   // before the child now at 1
    // Step by step: a gives {a}, b at 1 gives {a, b}, c at 0 gives {c, a, b}, d at 1 gives {c, d,
    // a, b}. A negative index appends.
    const std::vector<IInclusion*> expected = {c, d, a, b};
    ASSERT_EQ(g->getCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g->getChild(i), expected[static_cast<size_t>(i)]);
    // An index on either side of 0 to count - 1 answers null, so callers may probe without
    // checking the count first.
    EXPECT_EQ(g->getChild(-1), nullptr);
    EXPECT_EQ(g->getChild(4), nullptr);
    EXPECT_EQ(g->reserved(7), 0);

    g->clear();
    EXPECT_EQ(g->getCount(), 0);
}

TEST(InclusionGroup, CloneIsDeepAndKeepsOrder)
{
    Tree sample(SampleTree());
    Tree copy(sample->clone());
    InclusionGroup* src = AsInclusionGroup(sample.get());
    InclusionGroup* dst = AsInclusionGroup(copy.get());
    ASSERT_NE(dst, nullptr);
    // Asserted, not merely expected, because the loop below dereferences all three children.
    ASSERT_EQ(dst->getCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Different pointers with equal kinds: each child was copied rather than shared, and it
        // kept its place.
        EXPECT_NE(dst->getChild(i), src->getChild(i));
        EXPECT_EQ(dst->getChild(i)->getKind(), src->getChild(i)->getKind());
    }
    DEVORU p(0, 0, 0);
    ASSERT_TRUE(AsPointInclusion(dst->getChild(2))->getPosition(&p));
    EXPECT_EQ(p.x, 2);

    InclusionGroup* inner = AsInclusionGroup(dst->getChild(1));
    POLYHEDRON* copied = nullptr;
    POLYHEDRON* original = nullptr;
    // getPolyhedron hands out the polyhedron held by the node, so comparing the two pointers shows
    // whether the copy shares it with the source.
    ASSERT_TRUE(AsPolyhedronInclusion(inner->getChild(0))->getPolyhedron(&copied));
    ASSERT_TRUE(AsPolyhedronInclusion(AsInclusionGroup(src->getChild(1))->getChild(0))->getPolyhedron(&original));
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->vertexCount, 8);
    EXPECT_EQ(inner->getChild(1)->getKind(), INCLUSION_NON_CONVEX);
    // Being incomplete is no obstacle to cloning: the leaf is copied as it stands, with its kind
    // and its unfinished state.
    EXPECT_FALSE(inner->getChild(1)->isComplete());

    // The original goes first; the copy must stand on its own.
    sample.reset();
    // From here src and original point into a destroyed tree and must not be used. copied belongs
    // to the second tree and is still readable.
    EXPECT_EQ(VisitInclusions(copy.get(), nullptr, nullptr), 6);
    EXPECT_NEAR(copied->volume(), 1.0, 1e-12);
}

TEST(PointInclusion, FlagsDecideWhatIsAnswered)
{
    Tree node(MakePointInclusion());
    PointInclusion* p = AsPointInclusion(node.get());
    ASSERT_NE(p, nullptr);
    // Marker values that no setter here uses, so a getter that writes despite answering false is
    // noticed.
    DEVORU position(9, 9, 9);
    double size = -1;
    EXPECT_FALSE(p->isComplete());
    EXPECT_FALSE(p->getSize(&size));
    EXPECT_FALSE(p->getPosition(&position));
    EXPECT_EQ(size, -1);

    EXPECT_TRUE(p->setSize(0.3));
    EXPECT_TRUE(p->getSize(&size));
    EXPECT_EQ(size, 0.3);
    EXPECT_FALSE(p->getPosition(&position));
    // The combined getter needs both values. With only the size set it refuses, and it must not
    // write the position on the way.
    EXPECT_FALSE(p->getPositionAndSize(&position, &size));
    EXPECT_FALSE(p->isComplete());
    EXPECT_EQ(position.x, 9);  // untouched

    // Cloned while only the size is set, so the copy has to carry over which values are present as
    // well as the values themselves.
    Tree copy(node->clone());
    PointInclusion* c = AsPointInclusion(copy.get());
    EXPECT_TRUE(c->getSize(&size));
    EXPECT_EQ(size, 0.3);
    EXPECT_FALSE(c->getPosition(&position));

    EXPECT_TRUE(p->setPosition(DEVORU(1, 2, 3)));
    EXPECT_TRUE(p->isComplete());
    EXPECT_TRUE(p->getPositionAndSize(&position, &size));
    EXPECT_EQ(position.z, 3);
    EXPECT_FALSE(c->isComplete());  // the copy is its own

    Tree both(MakePointInclusion());
    // Setting both at once is enough to complete the node, just like two separate calls.
    EXPECT_TRUE(AsPointInclusion(both.get())->setPositionAndSize(DEVORU(4, 5, 6), 0.1));
    EXPECT_TRUE(both->isComplete());
}

TEST(PolyhedronInclusion, KindsHoldACopy)
{
    Tree convex(MakeConvexInclusion());
    Tree other(MakeNonConvexInclusion());
    EXPECT_EQ(convex->getKind(), INCLUSION_CONVEX);
    EXPECT_EQ(other->getKind(), INCLUSION_NON_CONVEX);
    // The casts check the kind and answer null on a mismatch. Both polyhedron kinds go through the
    // single cast AsPolyhedronInclusion.
    EXPECT_EQ(AsPointInclusion(convex.get()), nullptr);
    EXPECT_EQ(AsInclusionGroup(other.get()), nullptr);

    PolyhedronInclusion* body = AsPolyhedronInclusion(convex.get());
    POLYHEDRON* held = nullptr;
    EXPECT_FALSE(body->getPolyhedron(&held));
    EXPECT_FALSE(convex->isComplete());

    // The argument is half the edge: corners at 1.0 and a volume of 2 * 2 * 2 = 8. The test keeps
    // ownership of this box, because setPolyhedron stores a copy.
    std::unique_ptr<POLYHEDRON> box(MakeBox(1.0));
    EXPECT_TRUE(body->setPolyhedron(box.get()));
    ASSERT_TRUE(body->getPolyhedron(&held));
    EXPECT_NE(held, box.get());
    EXPECT_TRUE(convex->isComplete());
    EXPECT_NEAR(held->volume(), 8.0, 1e-12);

    // Its own polyhedron: copied before the old one goes.
    EXPECT_TRUE(body->setPolyhedron(held));
    // held may point to the replaced polyhedron after the call above, so the current one is
    // fetched into a new variable before anything is read.
    POLYHEDRON* again = nullptr;
    ASSERT_TRUE(body->getPolyhedron(&again));
    EXPECT_EQ(again->vertexCount, 8);
    EXPECT_EQ(again->sideCount, 6);
    EXPECT_EQ(again->vertices[6].x, 1.0);
    EXPECT_NEAR(again->volume(), 8.0, 1e-12);

    // Cloning without a polyhedron must still preserve the kind.
    Tree copy(other->clone());
    EXPECT_EQ(copy->getKind(), INCLUSION_NON_CONVEX);
    Tree convexCopy(convex->clone());
    EXPECT_EQ(convexCopy->getKind(), INCLUSION_CONVEX);
    EXPECT_TRUE(convexCopy->isComplete());

    // Setting null succeeds and empties the node, after which the getter refuses as it did at the
    // start.
    EXPECT_TRUE(body->setPolyhedron(nullptr));
    EXPECT_FALSE(body->getPolyhedron(&held));
}

// Destroying the root releases every level below it, polyhedra included
// (the leak check of the sanitizer build sees what stays).
TEST(InclusionGroup, DestroyingTheRootFreesEveryLevel)
{
    // A raw pointer, because the test calls destroy itself. A Tree would release the root a second
    // time.
    IInclusion* root = MakeInclusionGroup();
    IInclusion* middle = SampleTree();
    AsInclusionGroup(root)->insertChild(middle, -1);
    AsInclusionGroup(root)->insertChild(Point(3, 0.1), 0);
    // The outer root, the six nodes of the sample tree and one added point: 1 + 6 + 1 = 8.
    ASSERT_EQ(VisitInclusions(root, nullptr, nullptr), 8);
    root->destroy();

    // A group emptied by clear stays usable.
    Tree kept(MakeInclusionGroup());
    AsInclusionGroup(kept.get())->insertChild(SampleTree(), -1);
    AsInclusionGroup(kept.get())->clear();
    // Only the group itself is left to count.
    EXPECT_EQ(VisitInclusions(kept.get(), nullptr, nullptr), 1);
}

}  // namespace inclusion_tree_test
