// The cut-placement collectors over document objects: a parent figure with
// a group defect, a linked figure, layers and 3-D inclusions, gathered into
// the frame of a basis.

#include "../Geometry/PolyhedronTestSupport.h"
#include "InclusionLeaves.h"
#include "scan/ObstacleCollectors.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Layer.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PomarelContext.h"
#include "document/Inclusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace obstacle_collectors_test {

using inclusion_leaves::Group;
using inclusion_leaves::KeepBody;
using inclusion_leaves::Leaf;
using inclusion_leaves::PointLeaf;
using polytest::Near;

// A zero turn, no shift and scale 1, so points pass through unchanged and a test can compare them
// with their source coordinates.
const BASIS kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1, 0);

// An L-shaped outline raised from z = 0 to s/2. The corner at (s/2, s/2) is re-entrant, which
// makes the body non-convex and leaves at least one bone out of the convex count. With size 1 the
// arms are 0.5 wide and the body is 0.5 high.
std::unique_ptr<POLYHEDRON> Ell(double size = 1)
{
    const double s = size;
    return polytest::Prism({{0, 0}, {s, 0}, {s, s / 2}, {s / 2, s / 2}, {s / 2, s}, {0, s}}, 0, s / 2);
}

// Bones, further bodies and the end, as a context would get them.
struct RecordingSink final : INCLUSION_BONE_SINK {
    // Stores two ends for each bone, copied by value, so they can be read after the collector's
    // vertex array is gone. The extra entry in calls keeps the bone count of each call, which lets
    // a test tell one piece's bones from the next.
    void addBones(const DEVORU vertices[], const int a[], const int b[], int n) override
    {
        for (int i = 0; i < n; ++i) {
            ends.push_back(vertices[a[i]]);
            ends.push_back(vertices[b[i]]);
        }
        calls.push_back(n);
    }
    // The sink becomes the owner of the body here; a raw pointer kept elsewhere would dangle once
    // the sink goes.
    void addFurtherBody(POLYHEDRON* body) override { further.emplace_back(body); }
    void bonesDone() override { ++done; }

    std::vector<int> calls;
    std::vector<DEVORU> ends;
    std::vector<std::unique_ptr<POLYHEDRON>> further;
    int done = 0;
};

// Every side plane passes through the vertices of its loop.
void ExpectPlanesThroughLoops(const POLYHEDRON& p)
{
    // Only the first three loop entries are tested, enough to fix a plane when they are not in
    // line. The dot product plus d is zero on the plane, so a plane left behind while the vertices
    // were carried shows up here.
    for (int s = 0; s < p.sideCount; ++s) {
        const PLANE& plane = p.sides[s].plane;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR((plane.normal | p.vertices[p.sides[s].loop[k]]) + plane.d, 0, 1e-12) << s;
    }
}

// Takes a non-const body because the flags are asked for through it. Only a flag equal to 1 counts
// as convex; other values are passed over.
int ConvexBoneCount(POLYHEDRON& p)
{
    int n = 0;
    for (int i = 0; i < p.boneCount; ++i)
        n += p.convexBoneFlags()->flags[i] == 1;
    return n;
}

class ObstacleCollectors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook is set before a test builds its inclusions, and TearDown clears it only after
        // they have been deleted.
        SetInclusionGeometryHooks(nullptr, &KeepBody);
        parent = new POLYHEDRON_ENTRY(polytest::Cube(-2, 2).release());
        // The parent gets a quarter turn, a shift and scale 2, so that an expectation which
        // forgets the parent's placement, or applies it where it does not belong, misses by far
        // more than the tolerance.
        parent->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(1, 0, 0), 2, 0);
    }
    // Objects go in the order of the list, newest first, and the parent last, since defects are
    // built on it and figures and inclusions are linked to it.
    void TearDown() override
    {
        for (OBJECT* object : owned)
            delete object;
        delete parent;
        SetInclusionGeometryHooks(nullptr, nullptr);
    }

    // Hands the object to the fixture for deletion. Inserting at the front means that a layer made
    // after its figure is deleted before that figure.
    template <typename T>
    T* own(T* object)
    {
        owned.insert(owned.begin(), object);
        return object;
    }
    // Building the defect on the parent is enough for the collectors to find it; there is no
    // LinkObjects call as there is for figures and inclusions. Its placement is relative to the
    // parent, and its points are in the defect's own frame.
    GROUP_DEFECT* defect(const BASIS& placement, std::initializer_list<DEVORU> points)
    {
        auto* d = own(new GROUP_DEFECT(parent));
        d->placement = placement;
        for (const DEVORU& p : points)
            d->addPoint(p);
        return d;
    }
    // Links a unit cube to the parent. Its placement stands on its own: the expected frames are
    // basis >> placement, without the parent's placement in between.
    POLYHEDRON_ENTRY* figure(const BASIS& placement)
    {
        auto* f = own(new POLYHEDRON_ENTRY(polytest::Cube().release()));
        f->placed->placement = placement;
        LinkObjects(parent, f);
        return f;
    }
    // The placement carries the whole tree, so the leaves are given in the inclusion's own
    // coordinates. Linking puts the newest inclusion first in the order in which the collectors
    // meet them.
    INCLUSION_3D* inclusion(IInclusion* tree, const BASIS& placement)
    {
        auto* i = own(new INCLUSION_3D);
        i->setGeometry(tree);
        i->setPlacement(placement);
        LinkObjects(parent, i);
        return i;
    }

    POLYHEDRON_ENTRY* parent = nullptr;
    std::vector<OBJECT*> owned;  // newest first
    // The two frames turn about different axes and both shift and scale, so composing them in the
    // wrong order gives other points. Together they scale by 0.5 * 1.5 = 0.75.
    const BASIS basis{SPIN(DEVORU(1, 0, 0), 0.3), DEVORU(0, 0, -1), 0.5, 0};
    const BASIS moved{SPIN(DEVORU(0, 1, 0), 0.7), DEVORU(3, 1, 0), 1.5, 0};
};

TEST_F(ObstacleCollectors, FigurePointsGiveDefectsFirstInTheFrame)
{
    // Starting from -1 shows that the collector itself writes the zero when there is nothing to
    // gather.
    int count = -1;
    EXPECT_EQ(CollectFigurePoints(&count, parent, basis), nullptr);
    EXPECT_EQ(count, 0);

    // The figure is linked before the defect and still comes after it.
    POLYHEDRON_ENTRY* other = figure(moved);
    const BASIS inFigure(SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(0, 1, 0), 1, 0);
    GROUP_DEFECT* d = defect(inFigure, {DEVORU(1, 2, 3), DEVORU(-1, 0, 0.5)});

    DEVORU* points = CollectFigurePoints(&count, parent, basis);
    // Two defect points and the eight vertices of the linked cube. The parent's own eight vertices
    // are not among them, or the count would be 18.
    ASSERT_EQ(count, 10);
    // Read from right to left: a point goes from the defect into the parent, from there by the
    // parent's placement into the document, and last into the frame of the basis.
    const CONFORM defectFrame = basis >> (parent->placed->placement >> d->placement);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Near(points[i], defectFrame(d->point(i)), 1e-12)) << i;
    const CONFORM figureFrame = basis >> other->placed->placement;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(points[2 + i], figureFrame(other->placed->polyhedron->vertices[i]), 1e-12)) << i;
    // The array belongs to the caller and was made with new[].
    delete[] points;
}

TEST_F(ObstacleCollectors, LayerPlanesGoThroughTheOwnerFigure)
{
    auto* owner = figure(kIdentity);
    auto* layer = own(new OBJECT_LAYER(owner));
    // In the owner's frame plane 1 is z = 1, as 1 * 1 - 1 = 0, and plane 2 is z = 0.5, as -0.5 +
    // 0.5 = 0.
    layer->plane1 = PLANE(DEVORU(0, 0, 1), -1);
    layer->plane2 = PLANE(DEVORU(0, 0, -1), 0.5);
    int count = -1;
    // Only layers linked to the parent count.
    EXPECT_EQ(CollectLayerPlanes(&count, parent, kIdentity), nullptr);
    EXPECT_EQ(count, 0);

    // Identity owner, identity basis, no reference: plane 1 negated.
    PLANE* planes = CollectLayerPlanes(&count, owner, kIdentity);
    // Without a reference only plane 1 comes back: (0, 0, 1) with d = -1 turns into (0, 0, -1)
    // with d = 1, the same plane facing the other way.
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(Near(planes[0].normal, DEVORU(0, 0, -1)));
    EXPECT_EQ(planes[0].d, 1);
    delete[] planes;

    // A placed owner: the planes keep the placed points of the layer's own
    // planes, and a reference above both gives both, negated.
    owner->placed->placement = moved;
    const DEVORU reference = (basis >> moved)(DEVORU(0, 0, 0));
    planes = CollectLayerPlanes(&count, owner, basis, &reference);
    ASSERT_EQ(count, 2);
    // Sample points with z = 1 and z = 0.5, thus on plane 1 and plane 2, carried by the same frame
    // as the planes. Their x and y are free, since both planes are level in the owner's frame.
    const DEVORU onFirst = (basis >> moved)(DEVORU(0.3, 0.2, 1)), onSecond = (basis >> moved)(DEVORU(0, 0.4, 0.5));
    EXPECT_NEAR((planes[0].normal | onFirst) + planes[0].d, 0, 1e-12);
    EXPECT_NEAR((planes[1].normal | onSecond) + planes[1].d, 0, 1e-12);
    // The reference must lie on the zero or negative side of each returned plane, whichever way
    // the layer's plane faced.
    for (int i = 0; i < 2; ++i)
        EXPECT_LE((planes[i].normal | reference) + planes[i].d, 1e-12) << i;
    delete[] planes;
}

TEST_F(ObstacleCollectors, NonConvexPiecesMergeCarriedAndHandTheirConvexBonesOn)
{
    RecordingSink empty;
    // With no inclusion linked the result is null and bonesDone is not called, so a sink cannot
    // count on that call after every merge.
    EXPECT_EQ(MergeNonConvexInclusionPieces(empty, parent, basis, 0), nullptr);
    EXPECT_EQ(empty.done, 0);

    auto ell = Ell();
    auto box = polytest::Cube(5, 6);
    // A convex box and a body-less node are not merged.
    INCLUSION_3D* first = inclusion(
        Group({Leaf(MakeNonConvexInclusion(), *ell), Leaf(MakeConvexInclusion(), *box), MakeNonConvexInclusion()}),
        moved);
    inclusion(Leaf(MakeNonConvexInclusion(), *ell), kIdentity);

    RecordingSink sink;
    std::unique_ptr<POLYHEDRON> merged(MergeNonConvexInclusionPieces(sink, parent, basis, 0));
    ASSERT_NE(merged, nullptr);
    // Both pieces are L prisms of 12 vertices and 18 bones, so the merged body has 24 and 36. The
    // box or the empty node would spoil these doubled counts.
    EXPECT_EQ(merged->vertexCount, 2 * ell->vertexCount);
    EXPECT_EQ(merged->boneCount, 2 * ell->boneCount);
    EXPECT_EQ(merged->sideCount, 2 * ell->sideCount);
    EXPECT_EQ(sink.done, 1);
    EXPECT_TRUE(sink.further.empty());
    // Link order, newest first: the identity inclusion, then the moved one.
    const CONFORM movedFrame = basis >> first->placement();
    // The pieces lie one after the other in the vertex array, so vertex i of the second piece is
    // found at ell->vertexCount + i.
    for (int i = 0; i < ell->vertexCount; ++i) {
        EXPECT_TRUE(Near(merged->vertices[i], basis(ell->vertices[i]), 1e-12)) << i;
        EXPECT_TRUE(Near(merged->vertices[ell->vertexCount + i], movedFrame(ell->vertices[i]), 1e-12)) << i;
    }
    ExpectPlanesThroughLoops(*merged);
    const int convexBones = ConvexBoneCount(*ell);
    ASSERT_GT(convexBones, 0);
    ASSERT_LT(convexBones, ell->boneCount);
    // One call for each piece, with its convex bones only; the bone at the re-entrant corner is
    // not handed on.
    EXPECT_EQ(sink.calls, (std::vector<int>{convexBones, convexBones}));
    // Bone ends are carried vertices of their piece.
    ASSERT_EQ(sink.ends.size(), static_cast<size_t>(4 * convexBones));
    for (size_t e = 0; e < sink.ends.size(); ++e) {
        // The first 2 * convexBones ends come from the identity inclusion, where the basis alone
        // is the frame; the rest come from the moved one. The cast gives both arms of the choice
        // the same type.
        const CONFORM& frame = e < static_cast<size_t>(2 * convexBones) ? static_cast<const CONFORM&>(basis) : movedFrame;
        bool found = false;
        // A search over all vertices of the piece, because the order of the bones within a piece
        // is not part of what is tested.
        for (int i = 0; i < ell->vertexCount; ++i)
            found = found || Near(sink.ends[e], frame(ell->vertices[i]), 1e-12);
        EXPECT_TRUE(found) << e;
    }

    // Through a context: bone ends and bones in its store, orders sized.
    PomarelContext context;
    CONTEXT_BONE_SINK toContext(context);
    merged.reset(MergeNonConvexInclusionPieces(toContext, parent, basis, 0));
    // The bone count is exact, while the points are only required to exist and to be bone ends:
    // neighbouring bones meet in a vertex, and the test does not fix whether such an end is stored
    // once or more.
    EXPECT_EQ(context.restrictions.bones.size(), static_cast<size_t>(2 * convexBones));
    ASSERT_FALSE(context.restrictions.points.empty());
    for (const RestrictionPoint& p : context.restrictions.points)
        EXPECT_EQ(p.kind, RESTRICTION_BONE_END);
    EXPECT_EQ(context.restrictions.pointOrder.size(), context.restrictions.points.size());
    EXPECT_EQ(context.restrictions.boneOrder.size(), context.restrictions.bones.size());
}

TEST_F(ObstacleCollectors, PiecesPastSixteenBitsGoToFurtherBodies)
{
    // 3700 small L prisms of 18 bones each: 66,600 bones in all.
    auto ell = Ell(0.05);
    IInclusion* tree = MakeInclusionGroup();
    for (int i = 0; i < 3700; ++i)
        AsInclusionGroup(tree)->insertChild(Leaf(MakeNonConvexInclusion(), *ell), -1);
    inclusion(tree, kIdentity);
    RecordingSink sink;
    std::unique_ptr<POLYHEDRON> merged(MergeNonConvexInclusionPieces(sink, parent, kIdentity, 3));
    ASSERT_NE(merged, nullptr);
    // Whole pieces that fit under the 65535 limit: 65535 / 18 = 3640, which makes 65,520 bones.
    // The 15 left over are too few for another piece, and a piece is not split.
    const int fit = 65535 / ell->boneCount;
    EXPECT_EQ(merged->boneCount, fit * ell->boneCount);
    EXPECT_EQ(merged->vertexCount, fit * ell->vertexCount);
    ASSERT_EQ(sink.further.size(), 1u);
    // The remaining 60 pieces make 1,080 bones in a single further body.
    EXPECT_EQ(sink.further[0]->boneCount, (3700 - fit) * ell->boneCount);
    // Bones are reported for pieces in the further body as well, and the end is still announced
    // just once.
    EXPECT_EQ(sink.calls.size(), 3700u);
    EXPECT_EQ(sink.done, 1);
    // The last vertex of the further body is the last piece's, in place.
    EXPECT_TRUE(Near(sink.further[0]->vertices[sink.further[0]->vertexCount - 1],
                     ell->vertices[ell->vertexCount - 1]));
}

TEST_F(ObstacleCollectors, NonConvexPieceCopiesAreCarriedUnlessTheFrameIsTheIdentity)
{
    auto ell = Ell();
    inclusion(Leaf(MakeNonConvexInclusion(), *ell), moved);
    inclusion(Group({Leaf(MakeNonConvexInclusion(), *ell), Leaf(MakeConvexInclusion(), *polytest::Cube())}),
              kIdentity);
    PtrArray pieces;
    CollectNonConvexInclusionPieces(pieces, parent, kIdentity, 0);
    // The convex cube beside the second L is left out, so each inclusion gives one piece.
    ASSERT_EQ(pieces.getCount(), 2);
    // The identity inclusion was linked last and so comes first. The array holds plain pointers to
    // bodies that the caller must free, separate from ell, which frees itself.
    std::unique_ptr<POLYHEDRON> same(static_cast<POLYHEDRON*>(pieces.get(0)));
    std::unique_ptr<POLYHEDRON> carried(static_cast<POLYHEDRON*>(pieces.get(1)));
    for (int i = 0; i < ell->vertexCount; ++i) {
        EXPECT_TRUE(Near(same->vertices[i], ell->vertices[i])) << i;
        EXPECT_TRUE(Near(carried->vertices[i], moved(ell->vertices[i]), 1e-12)) << i;
    }
    ExpectPlanesThroughLoops(*carried);
}

TEST_F(ObstacleCollectors, BodiesAreFiguresThenConvexPiecesOfTheChosenView)
{
    POLYHEDRON_ENTRY* other = figure(moved);
    // A box 2 wide stays a box in both views; one 0.2 wide is a point in
    // the first (simplified) view and a box in the second.
    auto big = polytest::Cube(3, 5), small = polytest::Cube(0, 0.2);
    INCLUSION_3D* inc = inclusion(Group({Leaf(MakeConvexInclusion(), *big), Leaf(MakeConvexInclusion(), *small),
                                         Leaf(MakeNonConvexInclusion(), *Ell())}),
                                  kIdentity);
    struct Case {
        int kind;
        int bodies;
    };
    // Kinds 1 and 2 give the figure and the big box; kinds 0 and 3 add the small box. The L is a
    // body in none of them, being non-convex.
    for (const Case c : {Case{1, 2}, Case{2, 2}, Case{0, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.kind);
        PtrArray bodies, owners;
        // The two arrays run in parallel: owners.get(i) is the document object from which
        // bodies.get(i) came. The figure is first although the inclusion was linked later.
        ASSERT_EQ(CollectBodies(bodies, owners, parent, basis, c.kind), c.bodies);
        ASSERT_EQ(owners.getCount(), c.bodies);
        EXPECT_EQ(owners.get(0), other);
        for (int i = 1; i < c.bodies; ++i)
            EXPECT_EQ(owners.get(i), inc);
        // Only the bodies are taken over for deletion. The owners are objects of the document and
        // stay with the fixture.
        std::vector<std::unique_ptr<POLYHEDRON>> held;
        for (int i = 0; i < bodies.getCount(); ++i)
            held.emplace_back(static_cast<POLYHEDRON*>(bodies.get(i)));
        const CONFORM figureFrame = basis >> moved;
        // Vertex 6 of the unit cube is its (1, 1, 1) corner. The points tried next, one inside and
        // one outside in x, show that the carried body also answers containment in the new frame.
        EXPECT_TRUE(Near(held[0]->vertices[6], figureFrame(DEVORU(1, 1, 1)), 1e-12));
        EXPECT_TRUE(held[0]->containsPoint(figureFrame(DEVORU(0.5, 0.5, 0.5))));
        EXPECT_FALSE(held[0]->containsPoint(figureFrame(DEVORU(1.5, 0.5, 0.5))));
        EXPECT_TRUE(held[1]->containsPoint(basis(DEVORU(4, 4, 4))));
    }
}

// The simplified view keeps no body of a box 0.5 wide: with the first
// view's kinds that inclusion restricts by its second view, so that a
// placement cannot pass through it; with the other kinds as before.
TEST_F(ObstacleCollectors, AnInclusionWhoseFirstViewKeepsNoBodyRestrictsByItsSecondView)
{
    figure(moved);
    auto middle = polytest::Cube(0, 0.5);
    INCLUSION_3D* inc = inclusion(Leaf(MakeConvexInclusion(), *middle), kIdentity);
    // The fallback is per inclusion and needs the first view to be wholly empty. In the test
    // before, the big box survives simplification, so its small neighbour stays out for kinds 1
    // and 2.
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        PtrArray bodies, owners;
        ASSERT_EQ(CollectBodies(bodies, owners, parent, basis, kind), 2);
        EXPECT_EQ(owners.get(1), inc);
        std::vector<std::unique_ptr<POLYHEDRON>> held;
        for (int i = 0; i < bodies.getCount(); ++i)
            held.emplace_back(static_cast<POLYHEDRON*>(bodies.get(i)));
        // The point at 0.25 is inside and the one at x = 0.75 outside, so the body has the real
        // width of 0.5 and is not a larger stand-by box.
        EXPECT_TRUE(held[1]->containsPoint(basis(DEVORU(0.25, 0.25, 0.25))));
        EXPECT_FALSE(held[1]->containsPoint(basis(DEVORU(0.75, 0.25, 0.25))));
    }
}

TEST_F(ObstacleCollectors, PointsAndSpheresInOrderAndCountsWithoutArrays)
{
    struct Case {
        const char* name;
        double radius;
        int spheres;
    };
    // The first two radii enclose the limit: 1e-6 still counts as a point, 2e-6 no longer does.
    const Case cases[] = {
        {"radius 1e-6 is a point", 1e-6, 0},
        {"radius 2e-6 is a sphere", 2e-6, 1},
        {"radius 0.25 is a sphere", 0.25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = polytest::Cube(3, 5);
        INCLUSION_3D* inc = inclusion(
            Group({PointLeaf(DEVORU(1, 2, 3), c.radius), Leaf(MakeConvexInclusion(), *box)}), moved);
        GROUP_DEFECT* d = defect(kIdentity, {DEVORU(0.5, 0, 0)});
        int spheres = -1, points = -1;
        DEVORU *centres = nullptr, *pointArray = nullptr;
        double* radii = nullptr;
        CollectPointsAndSpheres(&spheres, &points, &centres, &radii, &pointArray, parent, basis, 0);
        // The defect's point, the parent's own cube is not linked to
        // itself; then the primitive (when a point) and the box's corners.
        EXPECT_EQ(spheres, c.spheres);
        // One defect point, the primitive if it is a point, and eight box corners: 10 in the first
        // case, 9 in the others.
        ASSERT_EQ(points, 1 + (1 - c.spheres) + 8);
        const CONFORM frame = basis >> moved;
        EXPECT_TRUE(Near(pointArray[0], (basis >> parent->placed->placement)(DEVORU(0.5, 0, 0)), 1e-12));
        if (c.spheres) {
            EXPECT_TRUE(Near(centres[0], frame(DEVORU(1, 2, 3)), 1e-12));
            // A radius takes only the scales of the two frames: 0.25 * 0.5 * 1.5 = 0.1875.
            EXPECT_NEAR(radii[0], c.radius * 0.5 * 1.5, 1e-18);
            // With the primitive among the spheres, the first box corner moves up to index 1.
            EXPECT_TRUE(Near(pointArray[1], frame(DEVORU(3, 3, 3)), 1e-12));
        } else {
            // Without spheres the two sphere arrays are null rather than empty, and
            // FreePointsAndSpheres is given them like that.
            EXPECT_EQ(centres, nullptr);
            EXPECT_EQ(radii, nullptr);
            EXPECT_TRUE(Near(pointArray[1], frame(DEVORU(1, 2, 3)), 1e-12));
        }
        FreePointsAndSpheres(centres, radii, pointArray);

        // No arrays asked for: the counts still come.
        spheres = points = -1;
        CollectPointsAndSpheres(&spheres, &points, nullptr, nullptr, nullptr, parent, basis, 0);
        EXPECT_EQ(spheres, c.spheres);
        EXPECT_EQ(points, 1 + (1 - c.spheres) + 8);

        // Taken off the list before deletion, or TearDown would delete both a second time. They
        // have to go now because the next case would otherwise collect them along with its own.
        owned.erase(std::find(owned.begin(), owned.end(), inc));
        owned.erase(std::find(owned.begin(), owned.end(), d));
        delete inc;
        delete d;
    }
    int spheres = -1, points = -1;
    // Gives the pointer a non-null start, so the null expected below must have been written by the
    // collector.
    DEVORU sentinel(0, 0, 0);
    DEVORU* pointArray = &sentinel;
    CollectPointsAndSpheres(&spheres, &points, nullptr, nullptr, &pointArray, parent, basis, 0);
    EXPECT_EQ(spheres, 0);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(pointArray, nullptr);
}

}  // namespace obstacle_collectors_test
