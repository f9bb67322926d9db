// The items of the engine's own placement space: world copies of figures,
// 3-D inclusions, group defects and planned diamonds, their groups by kind
// and variant and the geometry queries that hand them out.

#include "../../LoopTestSupport.h"
#include "../../optimise/RestrictionFixtures.h"
#include "document/InclusionTree.h"
#include "Marking/placement/PlacementItems.h"
#include "optimise/PolyhedronTriangulation.h"
#include "document/ObjectNames.h"

#include <gtest/gtest.h>

#include <memory>

namespace placement_items_test {

using namespace restriction_fixtures;

// Builds the request, lets the item fill it in, and returns it by value. A refused query can come
// back looking like an empty answer, so tests that expect a refusal pass answered. The body
// pointers in the result belong to the item, which must stay alive while they are read.
RestrictionGeometry Ask(IPlacementItem& item, const GUID& iid, int kind, int variant, bool* answered = nullptr)
{
    RestrictionGeometry g{};
    g.kind = kind;
    g.variant = variant;
    const bool given = item.Query(iid, &g);
    if (answered)
        *answered = given;
    return g;
}

class PlacementItems : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The hooks are set through a free function and so outlast the fixture object; TearDown
        // has to clear them or later tests would run with KeepBody still in place.
        SetInclusionGeometryHooks(nullptr, &KeepBody);
    }
    void TearDown() override
    {
        SetInclusionGeometryHooks(nullptr, nullptr);
        EngineTest::TearDown();
    }
    std::unique_ptr<IInternalRestrictionItem> restriction(OBJECT* object)
    {
        // The factory hands over a new item that the caller owns. It gives null for an object kind
        // it does not handle, so a test that dereferences the result at once relies on a supported
        // kind.
        return std::unique_ptr<IInternalRestrictionItem>(MakeInternalRestrictionItem(object));
    }

    // Owns the engine objects the items are made from. As a fixture member it outlives the items,
    // which are locals of each test body.
    Objects objects;
};

// The limit of 0.1 applies to the radius after scaling and includes 0.1 itself. Radius 0.05 at
// scale 2 gives 0.1 and so eight points, while 0.2 at scale 0.25 gives 0.05 and so one. Doubling a
// double is exact, so the 0.05 case lands precisely on the limit.
TEST_F(PlacementItems, HeldPointGivesCornersFromRadiusOneTenth)
{
    struct Case {
        double radius;
        double scale;
        int points;
    } cases[] = {{0.1, 1, 8}, {0.0999, 1, 1}, {0.05, 2, 8}, {0.2, 0.25, 1}};
    for (const Case& c : cases) {
        auto item = restriction(objects.inclusion(PointLeaf(DEVORU(1, 0, 0), c.radius), Turned(0, DEVORU(0, 0, 1), c.scale)));
        for (int variant : {0, 1}) {
            const RestrictionGeometry g = Ask(*item, IID_RestrictionGeometry, 1, variant);
            ASSERT_EQ(g.nPoints, c.points) << c.radius << " " << variant;
            EXPECT_EQ(g.nSpheres, 0);
            // The leaf's centre (1, 0, 0) is scaled first and then shifted by (0, 0, 1). Scale 2
            // therefore puts it at (2, 0, 1).
            const DEVORU centre(c.scale, 0, 1);
            if (c.points == 1) {
                EXPECT_DOUBLE_EQ(g.points[0].x, centre.x);
                EXPECT_DOUBLE_EQ(g.points[0].z, centre.z);
                continue;
            }
            // The eight corners, never the centre.
            const double r = c.radius * c.scale;
            for (int i = 0; i < 8; ++i) {
                EXPECT_NEAR(std::abs(g.points[i].x - centre.x), r, 1e-12);
                EXPECT_NEAR(std::abs(g.points[i].y - centre.y), r, 1e-12);
                EXPECT_NEAR(std::abs(g.points[i].z - centre.z), r, 1e-12);
            }
        }
    }
}

// For kinds 2 and 3 a leaf becomes a sphere only when its scaled radius is greater than 1e-6.
// Radius 5e-7 at scale 2 is exactly 1e-6 and stays a point; 1e-6 at scale 3 is a sphere of radius
// 3e-6.
TEST_F(PlacementItems, ViewPointOfScaledRadiusOneMillionthIsAPoint)
{
    struct Case {
        double radius;
        double scale;
        bool sphere;
    } cases[] = {{1e-6, 1, false}, {5e-7, 2, false}, {2e-6, 1, true}, {1e-6, 3, true}};
    for (const Case& c : cases) {
        auto item = restriction(objects.inclusion(PointLeaf(DEVORU(0, 0, 0), c.radius), Turned(0, DEVORU(0, 0, 0), c.scale)));
        for (int kind : {2, 3}) {
            for (int variant : {0, 1}) {
                const RestrictionGeometry g = Ask(*item, IID_RestrictionGeometry, kind, variant);
                EXPECT_EQ(g.nSpheres, c.sphere ? 1 : 0) << c.radius << " kind " << kind;
                EXPECT_EQ(g.nPoints, c.sphere ? 0 : 1);
                if (c.sphere) {
                    EXPECT_DOUBLE_EQ(g.spheres[0].radius, c.radius * c.scale);
                }
            }
        }
        // The geometry node: kind 0, plain only.
        EXPECT_EQ(Ask(*item, IID_RestrictionGeometry, 0, 0).nSpheres, c.sphere ? 1 : 0);
        // Starts as true, so the false expected below can only come from the query's own return
        // value.
        bool answered = true;
        Ask(*item, IID_RestrictionGeometry, 0, 1, &answered);
        EXPECT_FALSE(answered);
    }
}

// A tetrahedron needs no triangulating, yet a restriction item still keeps two separate bodies
// with equal geometry, one per variant. Code that compares bodies by pointer can therefore tell
// the variants apart.
TEST_F(PlacementItems, AllTriangleBodyIsStoredOncePerVariantAsEqualCopies)
{
    OBJECT* figure = objects.figure(polytest::Tetrahedron(), Turned(0.3, DEVORU(1, 2, 3)));
    auto item = restriction(figure);
    const RestrictionGeometry plain = Ask(*item, IID_RestrictionGeometry, 3, 0);
    const RestrictionGeometry triangles = Ask(*item, IID_RestrictionGeometry, 3, 1);
    ASSERT_EQ(plain.nBodiesA, 1);  // convex
    ASSERT_EQ(triangles.nBodiesA, 1);
    EXPECT_EQ(plain.nBodiesB + triangles.nBodiesB, 0);
    EXPECT_NE(plain.bodiesA[0], triangles.bodiesA[0]);
    EXPECT_TRUE(SameGeometry(*plain.bodiesA[0], *triangles.bodiesA[0]));
    // The figure is placed away from the origin, so the item's bodies are its own world copies and
    // not the figure's polyhedron.
    EXPECT_NE(plain.bodiesA[0], static_cast<FIGURE_ENTRY*>(figure)->placed->polyhedron);
    // The newer query: every body in list B.
    const RestrictionGeometry newer = Ask(*item, IID_RestrictionGeometry2, 1, 1);
    EXPECT_EQ(newer.nBodiesA, 0);
    ASSERT_EQ(newer.nBodiesB, 1);
    // Both query ids hand out the same stored body: kind 1 of the newer one and kind 3 of the
    // older one meet at one pointer, and only the list differs.
    EXPECT_EQ(newer.bodiesB[0], triangles.bodiesA[0]);
    // The forms: convex inclusions holding the two copies.
    void* form = nullptr;
    ASSERT_TRUE(item->GetForm(&form));
    // Forms travel as void pointers, so the cast must match the factory. A restriction item holds
    // IInclusion objects, whereas an item from MakeInternalModelItem holds a plain POLYHEDRON.
    EXPECT_EQ(static_cast<IInclusion*>(form)->getKind(), INCLUSION_CONVEX);
    ASSERT_TRUE(item->GetSecondForm(&form));
    EXPECT_EQ(item->GetObject(), figure);
}

// Splitting each of the cube's six square sides into two triangles gives the twelve sides of the
// second variant. The first variant keeps the squares.
TEST_F(PlacementItems, CubeIsTriangulatedForTheSecondVariantAndPlaced)
{
    auto item = restriction(objects.figure(polytest::Cube(0, 1), Turned(0, DEVORU(0, 0, 10))));
    const RestrictionGeometry plain = Ask(*item, IID_RestrictionGeometry, 1, 0);
    const RestrictionGeometry triangles = Ask(*item, IID_RestrictionGeometry, 1, 1);
    ASSERT_EQ(plain.nBodiesA, 1);
    ASSERT_EQ(triangles.nBodiesA, 1);
    EXPECT_EQ(plain.bodiesA[0]->sideCount, 6);
    EXPECT_TRUE(IsTriangulated(*triangles.bodiesA[0]));
    EXPECT_EQ(triangles.bodiesA[0]->sideCount, 12);
    DEVORU lo, hi;
    EXPECT_TRUE(item->ExtendBox(lo, hi, false));
    // The cube spans 0 to 1 and is shifted by 10 along z, so the box runs from 10 to 11 only if it
    // is taken from the placed body.
    EXPECT_DOUBLE_EQ(lo.z, 10);
    EXPECT_DOUBLE_EQ(hi.z, 11);
}

// With an identity placement nothing is copied for the first form: the item lends out the figure's
// own polyhedron, so the figure has to outlive any use of that form. The triangulated second form
// is a separate body.
TEST_F(PlacementItems, ModelItemOfIdentityFigureIsItsOwnBody)
{
    POLYHEDRON_ENTRY* figure = objects.figure(polytest::Cube(0, 1));
    std::unique_ptr<IPlacementItem> item(MakeInternalModelItem(figure));
    ASSERT_TRUE(item);
    void* form = nullptr;
    ASSERT_TRUE(item->GetForm(&form));
    EXPECT_EQ(form, figure->placed->polyhedron);
    void* second = nullptr;
    ASSERT_TRUE(item->GetSecondForm(&second));
    EXPECT_NE(second, form);
    EXPECT_TRUE(IsTriangulated(*static_cast<POLYHEDRON*>(second)));
    // The start value 9 is neither answer, so reading 0 proves that the query wrote the byte.
    uint8_t failed = 9;
    ASSERT_TRUE(item->Query(IID_TriangulationFailed, &failed));
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(item->Query(IID_RestrictionGeometry, &failed));

    // A placed figure gets a mapped copy; an all-triangle one no second body.
    POLYHEDRON_ENTRY* moved = objects.figure(polytest::Tetrahedron(), Turned(0, DEVORU(0, 0, 2)));
    std::unique_ptr<IPlacementItem> placed(MakeInternalModelItem(moved));
    ASSERT_TRUE(placed->GetForm(&form));
    EXPECT_NE(form, moved->placed->polyhedron);
    EXPECT_DOUBLE_EQ(static_cast<POLYHEDRON*>(form)->vertices[0].z, 2);
    ASSERT_TRUE(placed->GetSecondForm(&second));
    // Unlike a restriction item, a model item shares one body between both forms when it already
    // consists of triangles. Freeing the two forms separately would delete it twice.
    EXPECT_EQ(second, form);

    EXPECT_EQ(MakeInternalModelItem(objects.defect(nullptr, kIdentity, {})), nullptr);
}

// A body that cannot be triangulated still yields an item. Its first form remains usable, the
// second is refused, and the failure flag reads 1, so callers must check GetSecondForm before
// using its result.
TEST_F(PlacementItems, FailedTriangulationIsAnsweredWithOne)
{
    std::unique_ptr<IPlacementItem> item(MakeInternalModelItem(objects.figure(Untriangulable())));
    uint8_t failed = 0;
    ASSERT_TRUE(item->Query(IID_TriangulationFailed, &failed));
    EXPECT_EQ(failed, 1);
    void* form = nullptr;
    EXPECT_TRUE(item->GetForm(&form));
    EXPECT_FALSE(item->GetSecondForm(&form));
}

// The defect's points follow the owner's placement: a quarter turn about z takes (1, 0, 0) and (2,
// 0, 0) to (0, 1, 0) and (0, 2, 0). Kind and variant make no difference to the older query, and
// the newer one is refused.
TEST_F(PlacementItems, GroupDefectAnswersItsPointsWhateverTheKind)
{
    OBJECT* owner = objects.figure(polytest::Cube(), Turned(M_PI / 2));
    auto item = restriction(objects.defect(owner, kIdentity, {DEVORU(1, 0, 0), DEVORU(2, 0, 0)}));
    for (int kind : {0, 1, 3, 7}) {
        const RestrictionGeometry g = Ask(*item, IID_RestrictionGeometry, kind, kind % 2);
        ASSERT_EQ(g.nPoints, 2);
        // The sum 1 + 2 = 3 holds in either order of the points, so this check does not fix their
        // order.
        EXPECT_NEAR(g.points[0].y + g.points[1].y, 3, 1e-12);
    }
    bool answered = true;
    Ask(*item, IID_RestrictionGeometry2, 1, 1, &answered);
    EXPECT_FALSE(answered);
}

TEST_F(PlacementItems, InclusionSortsBodiesAndBuildsItsTrees)
{
    // An L-shaped outline with its inner corner at (1, 1). It is passed with false below, and its
    // leaf is then sorted as non-convex.
    auto ell = polytest::Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
    INCLUSION_3D* inclusion =
        objects.inclusion(Group({BodyLeaf(*polytest::Cube(0, 1)), BodyLeaf(*ell, false), PointLeaf(DEVORU(5, 5, 5), 0.5)}));
    auto item = restriction(inclusion);
    const RestrictionGeometry held = Ask(*item, IID_RestrictionGeometry, 1, 0);
    EXPECT_EQ(held.nBodiesA, 1);
    EXPECT_EQ(held.nBodiesB, 1);
    // The point leaf's radius 0.5 is above the 0.1 limit, so kind 1 gives its eight corners. Kind
    // 0 gives the same leaf as one sphere.
    EXPECT_EQ(held.nPoints, 8);
    const RestrictionGeometry node = Ask(*item, IID_RestrictionGeometry, 0, 0);
    EXPECT_EQ(node.nBodiesA + node.nBodiesB, 2);
    EXPECT_EQ(node.nSpheres, 1);
    bool answered = true;
    Ask(*item, IID_RestrictionGeometry2, 1, 1, &answered);
    EXPECT_FALSE(answered);
    Ask(*item, IID_RestrictionGeometry, 4, 0, &answered);
    EXPECT_FALSE(answered);
    // Both trees: a group of the three leaves, the second triangulated.
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(item->GetForm(&first));
    ASSERT_TRUE(item->GetSecondForm(&second));
    ASSERT_NE(first, second);
    for (void* tree : {first, second}) {
        InclusionGroup* group = AsInclusionGroup(static_cast<IInclusion*>(tree));
        ASSERT_NE(group, nullptr);
        // Both trees keep the three leaves in the order they were added, so a child index means
        // the same leaf in either tree.
        ASSERT_EQ(group->getCount(), 3);
        EXPECT_EQ(group->getChild(0)->getKind(), INCLUSION_CONVEX);
        EXPECT_EQ(group->getChild(1)->getKind(), INCLUSION_NON_CONVEX);
        EXPECT_EQ(group->getChild(2)->getKind(), INCLUSION_POINT);
    }
    POLYHEDRON* body = nullptr;
    AsPolyhedronInclusion(AsInclusionGroup(static_cast<IInclusion*>(second))->getChild(0))->getPolyhedron(&body);
    EXPECT_TRUE(IsTriangulated(*body));
    // One leaf alone is the tree itself.
    auto single = restriction(objects.inclusion(PointLeaf(DEVORU(0, 0, 0), 1)));
    ASSERT_TRUE(single->GetForm(&first));
    EXPECT_EQ(static_cast<IInclusion*>(first)->getKind(), INCLUSION_POINT);
    DEVORU lo, hi;
    EXPECT_TRUE(item->ExtendBox(lo, hi, false));
    // The point leaf sets this bound: centre 5 plus radius 0.5, well beyond the bodies, which end
    // at x = 2.
    EXPECT_DOUBLE_EQ(hi.x, 5.5);
}

// Size 2 reaches 1 to either side of the centre, so a shift of 3 gives x from 2 to 4. The newer
// query puts the diamond in list B, the older one puts the marking's two diamonds in list A.
TEST_F(PlacementItems, PlannedDiamondsGiveOneBodyPerDiamondAndVariant)
{
    auto diamond = restriction(objects.diamondBoundary(Turned(0, DEVORU(3, 0, 0)), 2));
    const RestrictionGeometry newer = Ask(*diamond, IID_RestrictionGeometry2, 2, 0);
    ASSERT_EQ(newer.nBodiesB, 1);
    DEVORU lo, hi;
    ExtendBoxByPolyhedron(lo, hi, false, newer.bodiesB[0]);
    EXPECT_DOUBLE_EQ(lo.x, 2);
    EXPECT_DOUBLE_EQ(hi.x, 4);
    auto marking = restriction(objects.markingBoundary({kIdentity, Turned(0, DEVORU(9, 0, 0))}, 1));
    EXPECT_EQ(Ask(*marking, IID_RestrictionGeometry, 1, 1).nBodiesA, 2);
    // A boundary that references no diamond still gets an item, one that answers with zero bodies.
    // An unsupported object gets no item at all, as the null check below shows.
    DIAMOND_BOUNDARY none(nullptr, 1);
    auto empty = restriction(&none);
    EXPECT_EQ(Ask(*empty, IID_RestrictionGeometry, 1, 0).nBodiesA, 0);
    NAMED_OBJECT other("other");
    EXPECT_EQ(MakeInternalRestrictionItem(&other), nullptr);
}

}  // namespace placement_items_test
