// The placement problem of the engine's own search: the rough cut by red
// layers, inclusions gathered into world coordinates, the diamond and its
// placement, the pomarel moves, and the triangle walks over inclusion trees.

#include "scan/PlacementContext.h"

#include "../Geometry/PolyhedronTestSupport.h"
#include "../LoopTestSupport.h"
#include "../Diamond/DiamondTestSupport.h"
#include "../../common/InclusionLeaves.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Layer.h"
#include "optimise/PomarelInterfaces.h"
#include "optimise/PolyhedronTriangulation.h"
#include "document/Inclusion.h"
#include "mainlib/Timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace placement_context_test {

using inclusion_leaves::Group;
using inclusion_leaves::KeepBody;
using inclusion_leaves::Leaf;
using inclusion_leaves::PointLeaf;
using polytest::Near;

// Feeds the placement code small bodies, mostly cubes, whose results can be worked out by hand.
// The Placement tests put objects into a bag under a colour role and check the cut rough and the
// gathered inclusions, including which results the context owns and which it borrows. The diamond
// and move tests need no bag; a fake pomarel answers the moves and records how it was called. The
// last tests triangulate polyhedra and walk inclusion trees directly, without a context.
const CONFORM kIdentity;
// A quarter turn about z with scale 2 and shift (1, 0, 0). The shift is not scaled: a cube from -1
// to 1 ends up with x from -1 to 3 and z from -2 to 2.
const CONFORM kMoved(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(1, 0, 0), 2);

// The roles objects get in the bag. RED is the 1 that collectInclusions is given below.
enum : uint32_t { GRAY = 0, RED = 1, GREEN = 2 };

// An empty polyhedron gives back the starting value 1e300, which no expected height here comes
// near.
double MinZ(const POLYHEDRON& p)
{
    double z = 1e300;
    for (int i = 0; i < p.vertexCount; ++i)
        z = std::min(z, p.vertices[i].z);
    return z;
}

double MaxZ(const POLYHEDRON& p)
{
    double z = -1e300;
    for (int i = 0; i < p.vertexCount; ++i)
        z = std::max(z, p.vertices[i].z);
    return z;
}

class Placement : public ::testing::Test {
protected:
    // The hooks are set by a free function and belong to no test object, so TearDown has to take
    // them out again.
    void SetUp() override { SetInclusionGeometryHooks(nullptr, &KeepBody); }
    void TearDown() override
    {
        // The bag is emptied before its objects are deleted, so it never holds pointers to dead
        // ones. The hooks go last and are still in place during the deletes.
        environ.clear();
        for (OBJECT* object : owned)
            delete object;
        SetInclusionGeometryHooks(nullptr, nullptr);
    }
    template <typename T> T* own(T* object, uint32_t role)
    {
        // Inserting at the front makes TearDown delete the newest first, so a layer goes before
        // the figure it was created on.
        owned.insert(owned.begin(), object);
        environ.add(object, role);
        return object;
    }
    // A layer between z = 0.5 (plane 1, reversed) and z = -0.25 (plane 2):
    // the origin lies on the positive side of both.
    OBJECT_LAYER* layer(uint32_t role, OBJECT* owner = nullptr)
    {
        auto* l = own(new OBJECT_LAYER(owner), role);
        // A plane holds the points where normal * p + d = 0, so d = -0.5 lies at z = 0.5 and d =
        // 0.25 at z = -0.25.
        l->plane1 = PLANE(DEVORU(0, 0, 1), -0.5);
        l->plane2 = PLANE(DEVORU(0, 0, 1), 0.25);
        return l;
    }

    BAG environ;
    std::vector<OBJECT*> owned;  // newest first
    std::unique_ptr<POLYHEDRON> cube = polytest::Cube(-1, 1);
};

TEST_F(Placement, RedLayersCutTheRoughByBothReversedPlanes)
{
    layer(RED);
    PlacementContext context;
    // The last argument is the reference point. It lies between the two planes, and what stays of
    // the cube is the slab around it, from -0.25 to 0.5.
    ASSERT_TRUE(context.prepareRough(cube.get(), kIdentity, &environ, DEVORU(0, 0, 0)));
    ASSERT_NE(context.ownedRough, nullptr);
    EXPECT_EQ(context.rough, context.ownedRough);
    EXPECT_NEAR(MaxZ(*context.rough), 0.5, 1e-12);
    EXPECT_NEAR(MinZ(*context.rough), -0.25, 1e-12);
    EXPECT_NEAR(MaxZ(*cube), 1, 0);  // the caller's rough is untouched
}

TEST_F(Placement, GrayAndGreenLayersLeaveAnIdentityRoughAsGiven)
{
    layer(GRAY);
    layer(GREEN);
    PlacementContext context;
    ASSERT_TRUE(context.prepareRough(cube.get(), kIdentity, &environ, DEVORU(0, 0, 0)));
    // No red layer and no movement means no copy: the context points at the caller's cube and owns
    // nothing, so the cube must outlive that use.
    EXPECT_EQ(context.ownedRough, nullptr);
    EXPECT_EQ(context.rough, cube.get());
    // A null rough is refused.
    EXPECT_FALSE(context.prepareRough(nullptr, kIdentity, &environ, DEVORU(0, 0, 0)));
}

TEST_F(Placement, LayerPlanesFollowTheirOwnerFigureAndThePlacedRoughMoves)
{
    auto* owner = own(new POLYHEDRON_ENTRY(polytest::Cube().release()), GRAY);
    // Shifts the owner by 1 along z, which takes the layer's planes from -0.25 and 0.5 to 0.75 and
    // 1.5.
    owner->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 1), 1, 0);
    layer(RED, owner);
    PlacementContext context;
    // In world coordinates the layer lies between z = 0.75 and z = 1.5;
    // the rough is the cube scaled by 2 about the origin, turned, shifted.
    ASSERT_TRUE(context.prepareRough(cube.get(), kMoved, &environ, DEVORU(0, 0, 1)));
    ASSERT_NE(context.ownedRough, nullptr);
    EXPECT_NEAR(MaxZ(*context.rough), 1.5, 1e-12);
    EXPECT_NEAR(MinZ(*context.rough), 0.75, 1e-12);
    double maxX = -1e300;
    for (int i = 0; i < context.rough->vertexCount; ++i)
        maxX = std::max(maxX, context.rough->vertices[i].x);
    // The turned cube reaches x = 1 * 2 + 1 = 3, and cuts across z leave that extent alone.
    EXPECT_NEAR(maxX, 3, 1e-12);
}

TEST_F(Placement, ACutThatLeavesNothingKeepsTheMovedCopy)
{
    // The reference lies between z = 3 and z = 10, above the rough: both
    // reversed planes together leave nothing of it.
    auto* l = layer(RED);
    // Replaces the helper's planes: z = 10 and z = 3 enclose the reference at 5, while the moved
    // rough ends at z = 2.
    l->plane1 = PLANE(DEVORU(0, 0, 1), -10);
    l->plane2 = PLANE(DEVORU(0, 0, 1), -3);
    PlacementContext context;
    ASSERT_TRUE(context.prepareRough(cube.get(), kMoved, &environ, DEVORU(0, 0, 5)));
    ASSERT_NE(context.ownedRough, nullptr);
    // Eight vertices show the whole moved cube, not an empty remainder. It is owned because the
    // placement alone already calls for a copy.
    EXPECT_EQ(context.ownedRough->vertexCount, 8);
    EXPECT_NEAR(MaxZ(*context.rough), 2, 1e-12);
    EXPECT_NEAR(MinZ(*context.rough), -2, 1e-12);

    // With an identity placement the caller's rough stays in use.
    ASSERT_TRUE(context.prepareRough(cube.get(), kIdentity, &environ, DEVORU(0, 0, 5)));
    EXPECT_EQ(context.ownedRough, nullptr);
    EXPECT_EQ(context.rough, cube.get());
}

TEST_F(Placement, RedInclusionsComeInWorldCoordinates)
{
    auto* defect = own(new GROUP_DEFECT, RED);
    // Scale 2 and shift (1, 0, 0) take the point (1, 0, 0) to (3, 0, 0). The green defect's point
    // must not turn up beside it.
    defect->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 0, 0), 2, 0);
    defect->addPoint(DEVORU(1, 0, 0));
    own(new GROUP_DEFECT, GREEN)->addPoint(DEVORU(9, 9, 9));

    auto box = polytest::Cube(0, 1);
    auto* placed = own(new INCLUSION_3D, RED);
    placed->setGeometry(Group({PointLeaf(DEVORU(1, 0, 0), 0.5), Leaf(MakeConvexInclusion(), *box)}));
    // Scale 2 and shift (0, 0, 1): the point goes to (2, 0, 1) and its size from 0.5 to 1, and the
    // box's top from z = 1 to 1 * 2 + 1 = 3.
    placed->setPlacement(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 1), 2, 0));
    auto* still = own(new INCLUSION_3D, RED);
    still->setGeometry(Leaf(MakeNonConvexInclusion(), *box));
    auto* figure = own(new POLYHEDRON_ENTRY(polytest::Cube().release()), RED);
    figure->placed->placement = BASIS(kMoved, 0);

    PlacementContext context;
    context.collectInclusions(&environ, 1);
    ASSERT_EQ(context.inclusionPoints.size(), 1u);
    EXPECT_TRUE(Near(context.inclusionPoints[0], DEVORU(3, 0, 0)));

    // The pieces follow the order in the bag: placed tree, unmoved tree, figure. Only the first
    // and the last had to be made anew, hence two owned pieces.
    ASSERT_EQ(context.inclusionPieces.size(), 3u);
    ASSERT_EQ(context.ownedPieces.size(), 2u);
    // The placed tree is a moved copy; its point's size scaled.
    IInclusion* copy = context.inclusionPieces[0];
    EXPECT_NE(copy, placed->firstGeometry());
    EXPECT_EQ(copy, context.ownedPieces[0]);
    DEVORU position;
    double size = 0;
    ASSERT_TRUE(AsPointInclusion(AsInclusionGroup(copy)->getChild(0))->getPositionAndSize(&position, &size));
    EXPECT_TRUE(Near(position, DEVORU(2, 0, 1)));
    EXPECT_EQ(size, 1.0);
    POLYHEDRON* moved = nullptr;
    ASSERT_TRUE(AsPolyhedronInclusion(AsInclusionGroup(copy)->getChild(1))->getPolyhedron(&moved));
    EXPECT_NEAR(MaxZ(*moved), 3, 1e-12);
    // The source tree is left alone.
    ASSERT_TRUE(AsPointInclusion(AsInclusionGroup(placed->firstGeometry())->getChild(0))->getSize(&size));
    EXPECT_EQ(size, 0.5);
    // An identity-placed tree is used as it is and not owned.
    EXPECT_EQ(context.inclusionPieces[1], still->firstGeometry());
    // A figure becomes a non-convex piece of its placed polyhedron.
    IInclusion* piece = context.inclusionPieces[2];
    EXPECT_EQ(piece->getKind(), INCLUSION_NON_CONVEX);
    POLYHEDRON* body = nullptr;
    ASSERT_TRUE(AsPolyhedronInclusion(piece)->getPolyhedron(&body));
    // Vertices are compared index by index, so the piece must keep the figure's vertex order as
    // well as its placed shape.
    for (int i = 0; i < body->vertexCount; ++i)
        EXPECT_TRUE(Near(body->vertices[i], kMoved(figure->placed->polyhedron->vertices[i]), 1e-12)) << i;
}

// A cube model of a given size, optionally of the user-diamond class.
class SizedCube : public dtest::CubeModel {
public:
    SizedCube(double size, bool user) : user_(user)
    {
        // The size has to be set before recalculate(), which builds the model from its current
        // values.
        setSizeValue(size);
        recalculate();
    }
    // This GUID is what makes the context treat the model as a user diamond.
    const GUID* originalCuttingGuid() override { return user_ ? &UserDiamondCuttingGuid : CubeModel::originalCuttingGuid(); }
    SizedCube* cloneCutting() override
    {
        // The clone must be a SizedCube with the same flag; a plain cube model would answer with
        // the ordinary GUID.
        auto* clone = new SizedCube(size(), user_);
        copyValues(*clone, *this);
        return clone;
    }

private:
    bool user_;
};

TEST(PlacementDiamond, SmallDiamondsAreNormalisedToSizeOne)
{
    struct Case {
        double size, expectedSize, expectedScale;
    };
    // Only the first case changes: size 0.5 becomes 1 and the scale goes from 3 to 6. Sizes 1 and
    // 2 stay as they are, and so does the nearly zero 1e-13, which is not blown up to 1.
    for (const Case& c : {Case{0.5, 1, 6}, Case{1, 1, 3}, Case{2, 2, 3}, Case{1e-13, 1e-13, 3}}) {
        SizedCube model(c.size, false);
        PlacementContext context;
        const CONFORM start(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 2, 3), 3);
        ASSERT_TRUE(context.assignDiamond(&model, start));
        ASSERT_NE(context.diamond, nullptr);
        // The context works on an object of its own, so the normalising does not touch the
        // caller's model.
        EXPECT_NE(context.diamond, &model);
        EXPECT_DOUBLE_EQ(context.diamond->size(), c.expectedSize) << c.size;
        EXPECT_DOUBLE_EQ(context.placement.scale, c.expectedScale) << c.size;
        EXPECT_DOUBLE_EQ(context.workingPlacement.scale, c.expectedScale) << c.size;
        EXPECT_TRUE(Near(context.placement.shift, start.shift));
        EXPECT_FALSE(context.isUserDiamond);
    }
    PlacementContext context;
    // A null model is refused.
    EXPECT_FALSE(context.assignDiamond(nullptr, kIdentity));
    SizedCube user(1, true);
    ASSERT_TRUE(context.assignDiamond(&user, kIdentity));
    EXPECT_TRUE(context.isUserDiamond);
}

TEST(PlacementDiamond, TheDiamondIsHandedOutOnce)
{
    SizedCube model(0.5, false);
    PlacementContext context;
    ASSERT_TRUE(context.assignDiamond(&model, kIdentity));
    DIAMOND_PRICE* taken = nullptr;
    CONFORM placed;
    ASSERT_TRUE(context.takeDiamond(&taken, &placed));
    // From here the test deletes the diamond, so the context must have let go of it; otherwise it
    // would be deleted twice.
    std::unique_ptr<DIAMOND_PRICE> owner(taken);
    EXPECT_DOUBLE_EQ(taken->size(), 1);
    EXPECT_DOUBLE_EQ(placed.scale, 2);
    EXPECT_EQ(context.diamond, nullptr);
    DIAMOND_PRICE* again = nullptr;
    // With nothing left to hand out the call fails and leaves the null pointer as it was.
    EXPECT_FALSE(context.takeDiamond(&again, &placed));
    EXPECT_EQ(again, nullptr);
}

TEST(PlacementDiamond, MoveWordsOnlyFromAStartStepAtTheMinimum)
{
    PlacementContext context;
    // The leftover word shows that the list is cleared even when no new words are built.
    context.moveFlags = {5};
    // A step of 0.01 against 0.02 builds nothing, while equal steps build the whole list.
    context.buildMoveFlags(0x3, 0.01, 0.02);
    EXPECT_TRUE(context.moveFlags.empty());
    context.buildMoveFlags(0x3, 0.02, 0.02);
    // The singles, then the four sense pairs as the vorn search orders them.
    const std::vector<int> expected = {1, 0x10001, 2, 0x20002, 0x10001 | 0x20002, 0x10001 | 2, 1 | 0x20002, 1 | 2};
    EXPECT_EQ(context.moveFlags, expected);
}

// Answers a fixed factor and records what it was asked.
struct FixedPomarel final : IPomarel {
    int GetInterfaceVersion() override { return 1; }
    void SetModel(const POLYHEDRON*) override {}
    void Corvane(const POLYHEDRON* d) override
    {
        // Each recorded call adds one letter, so a single string comparison checks both which
        // calls came and in what order.
        calls += "C";
        diamond = d;
    }
    void ModifyDiamondVertex(const DEVORU* p, int n) override
    {
        calls += "M";
        points = p;
        count = n;
    }
    void ClearRestrictions() override {}
    void AddPointInclusion(const DEVORU*, int) override {}
    void AddSphereInclusion(const DEVORU*, const double*, int) override {}
    void Add3DInclusion(void* const*, int) override {}
    void AddInclusion(IInclusion* const*, int) override {}
    void AddBound(const PLANE*, int) override {}
    void ApplyParameters() override { calls += "A"; }
    bool Pomarel(double* result, const CONFORM* c, double b) override
    {
        asked = *c;
        bound = b;
        *result = factor;
        return found;
    }
    void Free() override {}

    double factor = 1.5;
    bool found = true;
    CONFORM asked;
    double bound = 0;
    std::string calls;
    const POLYHEDRON* diamond = nullptr;
    const DEVORU* points = nullptr;
    int count = 0;
};

// The images of the origin and the three unit points determine the whole placement. Comparing
// images instead of members also accepts one rotation stored in two ways.
bool SamePlacement(const CONFORM& a, const CONFORM& b, double tolerance = 1e-12)
{
    const DEVORU probe[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const DEVORU& p : probe)
        if (!Near(a(p), b(p), tolerance))
            return false;
    return true;
}

TEST(PomarelMoves, AStillMoveAsksAtThePlacementItself)
{
    PlacementContext context;
    // The reference is deliberately unlike the placement: with a still move it must cancel out
    // entirely.
    context.workingPlacement = CONFORM(SPIN(DEVORU(1, 1, 0), 0.4), DEVORU(2, 0, 1), 1.5);
    const CONFORM placed(SPIN(DEVORU(0, 1, 0), 0.9), DEVORU(0.5, 1, -1), 0.8);
    FixedPomarel pomarel;
    CONFORM out;
    ASSERT_TRUE(context.tryMove(&out, &pomarel, CONFORM(), placed));
    EXPECT_TRUE(SamePlacement(pomarel.asked, placed));
    EXPECT_EQ(pomarel.bound, POMAREL_MOVE_BOUND);
    // The factor 1.5 goes into the scale alone, 0.8 * 1.5 = 1.2; spin and shift stay.
    EXPECT_TRUE(SamePlacement(out, CONFORM(placed.spin, placed.shift, placed.scale * 1.5), 1e-11));
}

TEST(PomarelMoves, TheReferenceCarriesThePlacementRigidly)
{
    PlacementContext context;
    const CONFORM b(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 0, 0), 2);
    context.workingPlacement = b;
    const CONFORM move(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(0, 1, 0), 1);
    FixedPomarel pomarel;
    CONFORM out;
    // At the reference itself the trial is the moved reference.
    ASSERT_TRUE(context.tryMove(&out, &pomarel, move, b));
    // Both spins turn about z, so their angles add to 0.8 in either order. The shifts add to (1,
    // 1, 0), and the scale stays 2.
    const CONFORM movedReference(b.spin * move.spin, b.shift + move.shift, b.scale);
    EXPECT_TRUE(SamePlacement(pomarel.asked, movedReference));
}

TEST(PomarelMoves, OnlyAFactorAboveTheBoundIsAMove)
{
    PlacementContext context;
    const CONFORM placed(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 1, 1), 1);
    // Unlike any result the cases could produce, so a write to the output on a refused move would
    // show.
    const CONFORM untouched(SPIN(DEVORU(0, 0, 1), 1), DEVORU(7, 7, 7), 7);
    struct Case {
        double factor;
        bool found, moves;
    };
    // The bound itself is not enough, while 1e-13 above it is. In the third case the factor 2 is
    // large, but found is false, so there is no move.
    for (const Case& c : {Case{1.000033333, true, false}, Case{1.000033333 + 1e-13, true, true},
                          Case{2, false, false}}) {
        FixedPomarel pomarel;
        pomarel.factor = c.factor;
        pomarel.found = c.found;
        CONFORM out = untouched;
        EXPECT_EQ(context.tryMove(&out, &pomarel, CONFORM(), placed), c.moves) << c.factor;
        if (!c.moves) {
            EXPECT_TRUE(SamePlacement(out, untouched)) << c.factor;
        }
    }
}

TEST(PomarelMoves, TheDiamondGoesByVerticesOrWholeForAUserDiamond)
{
    auto diamond = polytest::Cube();
    // Earlier tests may have run this timer too, so only the difference counts; if it isn't there
    // yet, the 0 stands.
    int before = 0;
    FindTimerCount(&before, "Pomarel: Diamond");
    PlacementContext context;
    FixedPomarel byVertices;
    context.setPomarelDiamond(diamond.get(), &byVertices);
    EXPECT_EQ(byVertices.calls, "MA");
    // The same pointer is expected: the diamond's own vertex array is passed on, not a copy of it.
    EXPECT_EQ(byVertices.points, diamond->vertices);
    EXPECT_EQ(byVertices.count, 8);
    context.isUserDiamond = true;
    FixedPomarel whole;
    context.setPomarelDiamond(diamond.get(), &whole);
    EXPECT_EQ(whole.calls, "CA");
    EXPECT_EQ(whole.diamond, diamond.get());
    context.setPomarelDiamond(diamond.get(), nullptr);
    int after = 0;
    ASSERT_TRUE(FindTimerCount(&after, "Pomarel: Diamond"));
    // Three calls but two counts: the one with a null pomarel is not timed.
    EXPECT_EQ(after - before, 2);
}

// Flat one-sided polyhedra: every triangle turns the way its side does
// and together they cover the side's area exactly, so none lies outside.
TEST(SideTriangles, EveryTriangleLiesInsideItsSide)
{
    struct Case {
        const char* name;
        std::vector<DEVORU2> corners;  // counter-clockwise about +z
        double area;
        int triangles;  // -1: any (a corner left in line by a clip goes without one)
    } cases[] = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 2},
        {"L from its inner corner's neighbour", {{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}}, 3, 4},
        {"arrow from a tail", {{2, 2}, {0, 0}, {-2, 2}, {0, -2}}, 4, 2},
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         5 + 3 * 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.corners.size());
        POLYHEDRON side(n, 0, 1);
        // One entry more than the corners, because a loop ends by repeating its first vertex.
        auto* loop = new uint16_t[n + 1];
        for (int i = 0; i < n; ++i) {
            // Vertex i is corner i lifted to z = 1, so the triangles' indices can be used on the
            // corner list directly.
            side.vertices[i] = DEVORU(c.corners[i].x, c.corners[i].y, 1);
            loop[i] = static_cast<uint16_t>(i);
        }
        loop[n] = 0;
        side.sides[0].loop = loop;
        TRIANGLE_PAGES pages;
        const int count = TriangulatePolyhedron(side, pages);
        // A full triangulation has n - 2 triangles: 2 for the square, 4 for the six-cornered L.
        // The comb's twelve corners would give 10, but its count is left open.
        if (c.triangles >= 0) {
            EXPECT_EQ(count, c.triangles);
        }
        ASSERT_GT(count, 0);
        double total = 0;
        for (int t = 0; t < count; ++t) {
            const uint32_t* q = pages.triangle(t);
            const DEVORU2 a = c.corners[q[0]], b = c.corners[q[1]], d = c.corners[q[2]];
            // The cross product of two edges is twice the signed area, positive for a
            // counter-clockwise turn. In the square, (0,0), (2,0), (2,2) gives 2 * 2 - 0 * 2 = 4,
            // an area of 2.
            const double turn = (b - a) & (d - a);
            EXPECT_GT(turn, 0) << "triangle " << t << " turns against its side";
            total += turn / 2;
        }
        EXPECT_NEAR(total, c.area, 1e-12);
    }
}

// The loop fixture lets these tests read the terminal messages that the walks leave.
class TriangleWalks : public loop_test::EngineTest {};

TEST_F(TriangleWalks, AllTrianglesPassAndOneQuadrilateralStopsTheWalk)
{
    auto cube = polytest::Cube();
    std::unique_ptr<POLYHEDRON> triangles(TriangulatePolyhedron(*cube));
    ASSERT_NE(triangles, nullptr);
    EXPECT_TRUE(IsTriangulated(*triangles));
    EXPECT_FALSE(IsTriangulated(*cube));
    // A polyhedron without sides counts as triangulated, as there is no side to object to.
    EXPECT_TRUE(IsTriangulated(POLYHEDRON()));

    // Point, body-less and triangulated parts pass; the walk stops at the
    // cube, before the last leaf.
    IInclusion* tree = Group({PointLeaf(DEVORU(0, 0, 0), 1), MakeNonConvexInclusion(),
                              Leaf(MakeConvexInclusion(), *triangles), Leaf(MakeNonConvexInclusion(), *cube),
                              Leaf(MakeConvexInclusion(), *cube)});
    int flag = 1;
    // The group itself counts as visited: group, point, body-less part, triangles and cube make 5,
    // and the last leaf is never reached.
    EXPECT_EQ(VisitInclusions(tree, &FindUntriangulatedPart, &flag), 5);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(HasUntriangulatedPart(tree));

    EXPECT_EQ(VisitInclusions(tree, &TriangulateInclusionParts, nullptr), 6);
    // The visitor only ever clears the flag, so it has to be set to 1 before each walk.
    flag = 1;
    EXPECT_EQ(VisitInclusions(tree, &FindUntriangulatedPart, &flag), 6);
    EXPECT_EQ(flag, 1);
    POLYHEDRON* kept = nullptr;
    ASSERT_TRUE(AsPolyhedronInclusion(AsInclusionGroup(tree)->getChild(3))->getPolyhedron(&kept));
    // The fourth child was the cube; its 6 quadrilaterals are now 12 triangles in the same leaf.
    EXPECT_EQ(kept->sideCount, 12);
    EXPECT_TRUE(loop_test::TerminalTexts().empty());
    tree->destroy();
}

TEST_F(TriangleWalks, AnUntriangulablePartIsLeftWithAMessage)
{
    // 33,000 quadrilaterals fan into more triangles than a polyhedron holds.
    constexpr int kSides = 33000;
    POLYHEDRON many(4, 0, kSides);
    for (int s = 0; s < kSides; ++s)
        many.sides[s].loop = new uint16_t[5]{0, 1, 2, 3, 0};
    IInclusion* leaf = MakeConvexInclusion();
    AsPolyhedronInclusion(leaf)->setPolyhedron(&many);
    IInclusion* tree = Group({leaf, Leaf(MakeNonConvexInclusion(), *polytest::Cube())});
    VisitInclusions(tree, &TriangulateInclusionParts, nullptr);
    POLYHEDRON* after = nullptr;
    ASSERT_TRUE(AsPolyhedronInclusion(leaf)->getPolyhedron(&after));
    // The failed part keeps its old body in full, not a partial triangulation.
    EXPECT_EQ(after->sideCount, kSides);
    EXPECT_FALSE(IsTriangulated(*after));
    // The walk went on to the next part.
    ASSERT_TRUE(AsPolyhedronInclusion(AsInclusionGroup(tree)->getChild(1))->getPolyhedron(&after));
    EXPECT_TRUE(IsTriangulated(*after));
    const auto texts = loop_test::TerminalTexts();
    // One message for the one part that failed; the cube after it adds none.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Inclusion could not be treangulated. Leave as is."), 1);
    tree->destroy();
}

}  // namespace placement_context_test
