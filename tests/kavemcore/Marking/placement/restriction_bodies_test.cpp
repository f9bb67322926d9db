// Boxes grown over points, bodies and spheres; the boundary tests of every
// object kind; restriction bodies and figure bodies made from engine
// objects and cut to a box.

#include "../../../common/PrintCapture.h"
#include "../../LoopTestSupport.h"
#include "../../optimise/RestrictionFixtures.h"
#include "document/ObjectNames.h"
#include "optimise/PomarelInterfaces.h"
#include "Marking/placement/RestrictionBodies.h"
#include "Marking/placement/RestrictionBoxes.h"
#include "optimise/PolyhedronTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace restriction_bodies_test {

using namespace restriction_fixtures;

// The default tolerance suits coordinates that are merely copied, shifted or scaled. Callers pass
// 1e-9 where a cut or a quarter turn adds rounding.
void ExpectNear(const DEVORU& a, const DEVORU& b, double tolerance = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// ---------------------------------------------------------------------------
// Box builders.

TEST(ExtendBox, FirstPointOpensTheBoxAndLaterPointsGrowEachAxis)
{
    // The false flag says that no box exists yet. Each axis is then taken on its own: x from {1,
    // 0, 2} gives 0 to 2, y from {2, 5, 1} gives 1 to 5, and z from {3, 3, 4} gives 3 to 4.
    DEVORU lo(9, 9, 9), hi(-9, -9, -9);
    const DEVORU points[] = {{1, 2, 3}, {0, 5, 3}, {2, 1, 4}};
    EXPECT_TRUE(ExtendBox(lo, hi, false, points, 3));
    ExpectNear(lo, DEVORU(0, 1, 3));
    ExpectNear(hi, DEVORU(2, 5, 4));
    // A valid box is only grown.
    const DEVORU inside(1, 3, 3.5);
    EXPECT_TRUE(ExtendBox(lo, hi, true, &inside, 1));
    ExpectNear(lo, DEVORU(0, 1, 3));
    ExpectNear(hi, DEVORU(2, 5, 4));
}

// With a count of zero or a null body the builders return the flag they were given, so calls can
// be chained without checking for empty input first.
TEST(ExtendBox, NothingToTakeLeavesBoxAndFlag)
{
    const DEVORU lo0(1, 1, 1), hi0(2, 2, 2);
    for (bool valid : {false, true}) {
        DEVORU lo = lo0, hi = hi0;
        // The sphere lies outside the box from 1 to 2, so reading it in spite of the zero count
        // would show as a grown box.
        const SPHERE_RECORD sphere{{5, 5, 5}, 1};
        EXPECT_EQ(ExtendBoxBySpheres(lo, hi, valid, &sphere, 0), valid);
        EXPECT_EQ(ExtendBox(lo, hi, valid, nullptr, 0), valid);
        EXPECT_EQ(ExtendBoxByPolyhedron(lo, hi, valid, nullptr), valid);
        ExpectNear(lo, lo0);
        ExpectNear(hi, hi0);
    }
}

TEST(ExtendBox, SpheresAddBothCornersAndPolyhedraTheirVertices)
{
    DEVORU lo, hi;
    const SPHERE_RECORD spheres[] = {{{0, 0, 0}, 0}, {{3, 0, 0}, 0.5}};
    EXPECT_TRUE(ExtendBoxBySpheres(lo, hi, false, spheres, 1));
    ExpectNear(lo, DEVORU(0, 0, 0));  // radius 0: the centre alone
    ExpectNear(hi, DEVORU(0, 0, 0));
    // The second sphere spans 2.5 to 3.5 in x and -0.5 to 0.5 in y and z. The lower x bound stays
    // 0 because the first sphere's centre is still the lowest.
    EXPECT_TRUE(ExtendBoxBySpheres(lo, hi, true, spheres, 2));
    ExpectNear(lo, DEVORU(0, -0.5, -0.5));
    ExpectNear(hi, DEVORU(3.5, 0.5, 0.5));
    EXPECT_TRUE(ExtendBoxByPolyhedron(lo, hi, true, polytest::Cube(-1, 4).get()));
    ExpectNear(lo, DEVORU(-1, -1, -1));
    ExpectNear(hi, DEVORU(4, 4, 4));
}

// ---------------------------------------------------------------------------
// Boundary tests.

class BoundaryTests : public loop_test::EngineTest {
protected:
    Objects objects;
};

// The box is closed: vertices lying exactly on its faces pass. Lowering the top to 0.999 leaves
// the cube's upper vertices at z = 1 outside, and that is enough to fail the whole figure.
TEST_F(BoundaryTests, VertexOnABoxFaceIsInside)
{
    OBJECT* cube = objects.figure(polytest::Cube(0, 1));
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(0, 0, 0), DEVORU(1, 1, 1), cube));
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(0, 0, 0), DEVORU(1, 1, 0.999), cube));
    // The figure's placement counts: shifted by 2 along x it leaves the box.
    OBJECT* moved = objects.figure(polytest::Cube(0, 1), Turned(0, DEVORU(2, 0, 0)));
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(0, 0, 0), DEVORU(1, 1, 1), moved));
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(2, 0, 0), DEVORU(3, 1, 1), moved));
}

TEST_F(BoundaryTests, GroupDefectIsTestedInItsOwnersFrame)
{
    OBJECT* owner = objects.figure(polytest::Cube(), Turned(M_PI / 2));
    GROUP_DEFECT* defect = objects.defect(owner, kIdentity, {DEVORU(1, 0, 0)});
    // (1, 0, 0) turned a quarter about z lies at (0, 1, 0).
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(-0.1, 0.9, -0.1), DEVORU(0.1, 1.1, 0.1), defect));
    // This box surrounds the point's untransformed position (1, 0, 0), so it would pass if the
    // owner's turn were left out.
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(0.9, -0.1, -0.1), DEVORU(1.1, 0.1, 0.1), defect));
    // Without an owner its own placement alone.
    GROUP_DEFECT* free = objects.defect(nullptr, Turned(0, DEVORU(0, 0, 5)), {DEVORU(1, 0, 0)});
    // A box of zero size at (1, 0, 5) still accepts the point there, since both bounds are
    // inclusive.
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(1, 0, 5), DEVORU(1, 0, 5), free));
    // A defect without points has nothing that could lie outside, so it passes for a box anywhere.
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(9, 9, 9), DEVORU(9, 9, 9), objects.defect(nullptr, kIdentity, {})));
}

// An object of an unknown kind, or a null pointer, counts as outside even for a large box, and the
// call reports it on the terminal. For null the name part of the message is empty.
TEST_F(BoundaryTests, UnlistedObjectsAreOutsideAndNamedOncePerTest)
{
    NAMED_OBJECT mystery("Mystery");
    for (const OBJECT* object : {static_cast<const OBJECT*>(&mystery), static_cast<const OBJECT*>(nullptr)}) {
        // Clearing in each round makes the counts below cover a single call.
        ClearTerminal();
        EXPECT_FALSE(IsBoundaryInBox(DEVORU(-9, -9, -9), DEVORU(9, 9, 9), object));
        const auto texts = loop_test::TerminalTexts();
        const std::string line = std::string("Unknown boundaries type: ") + (object ? "Mystery" : "");
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
        EXPECT_EQ(texts.size(), 1u);
    }
}

// The leaf is tested by its extent and not just by its centre. Scale 2 turns radius 0.5 into 1,
// and the shift moves the centre to x = 1, so the box it needs is [0, 2] x [-1, 1]^2.
TEST_F(BoundaryTests, InclusionPointLeavesCountWithTheirScaledRadius)
{
    INCLUSION_3D* inclusion = objects.inclusion(PointLeaf(DEVORU(0, 0, 0), 0.5), Turned(0, DEVORU(1, 0, 0), 2));
    // Centre (1, 0, 0), radius 1.
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(0, -1, -1), DEVORU(2, 1, 1), inclusion));
    // Only the top face is lowered, to 0.9; the sphere reaches z = 1 and fails, although its
    // centre is well inside.
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(0, -1, -1), DEVORU(2, 1, 0.9), inclusion));
    // A body leaf by its vertices.
    INCLUSION_3D* body = objects.inclusion(Group({BodyLeaf(*polytest::Cube(0, 2))}));
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(0, 0, 0), DEVORU(2, 2, 2), body));
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(0, 0, 0), DEVORU(2, 1.5, 2), body));
}

TEST_F(BoundaryTests, PlannedDiamondsAtTheirSize)
{
    // The cube cut at size 2, shifted to (5, 0, 0): [4, 6] x [-1, 1]^2.
    OBJECT* diamond = objects.diamondBoundary(Turned(0, DEVORU(5, 0, 0)), 2);
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(4, -1, -1), DEVORU(6, 1, 1), diamond));
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(4.1, -1, -1), DEVORU(6, 1, 1), diamond));
    // The size is the world size: a placement scale does not add to it.
    OBJECT* scaled = objects.diamondBoundary(Turned(M_PI / 2, DEVORU(5, 0, 0), 4), 2);
    // The turn is about z and leaves z exact, so the boxes below widen only x and y by this slack.
    // If the placement's scale of 4 were applied, the diamond would reach far beyond it.
    const double e = 1e-9;  // the quarter turn is not exact
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(4 - e, -1 - e, -1), DEVORU(6 + e, 1 + e, 1), scaled));
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(4 - e, -1 - e, -1), DEVORU(6 + e, 1 + e, 0.9), scaled));
    OBJECT* marking = objects.markingBoundary({kIdentity, Turned(0, DEVORU(5, 0, 0))}, 2);
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(-1, -1, -1), DEVORU(6, 1, 1), marking));
    // Every diamond of a marking has to fit. The one at the origin does, but the one at x = 5
    // reaches 6 and the box ends at 5.5.
    EXPECT_FALSE(IsBoundaryInBox(DEVORU(-1, -1, -1), DEVORU(5.5, 1, 1), marking));
    // Nothing referenced passes.
    DIAMOND_BOUNDARY none(nullptr, 2);
    MARKING_BOUNDARY empty(nullptr, 2);
    // With no diamond to test the answer is true, the same rule as for a defect without points.
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(0, 0, 0), DEVORU(0, 0, 0), &none));
    EXPECT_TRUE(IsBoundaryInBox(DEVORU(0, 0, 0), DEVORU(0, 0, 0), &empty));
}

// ---------------------------------------------------------------------------
// Clipping.

// A clip request over the box, released at the end.
struct Request {
    Request(const DEVORU& lo, const DEVORU& hi, bool triangulate) : request(new ClipRequest(lo, hi, triangulate)) {}
    // Gives back the reference that came with construction, also when a failed ASSERT leaves the
    // test early. One wrapper stands for one reference, so it must not be copied.
    ~Request() { request->Release(); }
    // Clip takes the address of the request pointer, not the request itself, and leaves its answer
    // in the request's result field.
    void** arg() { return reinterpret_cast<void**>(&request); }
    ClipRequest* request;
};

class Clipping : public loop_test::EngineTest {
protected:
    // Must outlive the bodies made in the tests: with an identity placement a FigureBody borrows
    // the figure's polyhedron instead of copying it.
    Objects objects;
};

// Clip returns 0 when it has an answer and -1 when it refuses. A body that fits and needs no
// triangulation is its own answer, so callers cannot assume that result is a new object.
TEST_F(Clipping, BodyInsideWithoutTriangulationIsAnsweredBySameObject)
{
    OBJECT* cube = objects.figure(polytest::Cube(0, 1));
    FigureBody* body = MakeFigureBody(cube, false);
    RestrictionBodies* restriction = MakeRestrictionBodies(cube, false);
    Request clip(DEVORU(0, 0, 0), DEVORU(1, 1, 1), false);
    ASSERT_EQ(body->Clip(IID_ClipToBox, clip.arg()), 0);
    EXPECT_EQ(clip.request->result, body);
    ASSERT_EQ(restriction->Clip(IID_ClipToBox, clip.arg()), 0);
    EXPECT_EQ(clip.request->result, restriction);
    // With triangulation a new object holds a triangulated copy.
    Request triangles(DEVORU(0, 0, 0), DEVORU(1, 1, 1), true);
    ASSERT_EQ(body->Clip(IID_ClipToBox, triangles.arg()), 0);
    auto* fresh = static_cast<FigureBody*>(triangles.request->result);
    ASSERT_NE(fresh, body);
    EXPECT_TRUE(fresh->owned);
    EXPECT_TRUE(IsTriangulated(*fresh->body));
    // Twelve sides are the cube's six squares split in two. The triangulation went into an owned
    // copy, so the source body keeps its squares.
    EXPECT_EQ(fresh->body->sideCount, 12);
    // Another id is refused.
    EXPECT_EQ(body->Clip(IID_IPomarel, clip.arg()), -1);
    body->Release();
    restriction->Release();
}

TEST_F(Clipping, CutSecondBodyGivesAnObjectOwningCopiesOfBoth)
{
    auto* restriction = new RestrictionBodies(nullptr);
    // release() is needed because the factory results are temporaries that would delete the cubes
    // at the end of the statement.
    restriction->bodiesA = {polytest::Cube(0, 1).release(), polytest::Cube(0, 3).release()};
    Request clip(DEVORU(0, 0, 0), DEVORU(2, 2, 2), false);
    ASSERT_EQ(restriction->Clip(IID_ClipToBox, clip.arg()), 0);
    auto* fresh = static_cast<RestrictionBodies*>(clip.request->result);
    ASSERT_NE(fresh, restriction);
    ASSERT_EQ(fresh->bodiesA.size(), 2u);
    EXPECT_TRUE(fresh->owned);
    // The first cube fits the box unchanged, yet it is copied because the second is cut. One owned
    // flag covers the whole object, so its lists cannot mix borrowed and owned bodies.
    EXPECT_NE(fresh->bodiesA[0], restriction->bodiesA[0]);
    EXPECT_TRUE(SameGeometry(*fresh->bodiesA[0], *restriction->bodiesA[0]));
    // The second is the cube [0, 2]^3.
    DEVORU lo, hi;
    ExtendBoxByPolyhedron(lo, hi, false, fresh->bodiesA[1]);
    ExpectNear(lo, DEVORU(0, 0, 0), 1e-9);
    ExpectNear(hi, DEVORU(2, 2, 2), 1e-9);
    // The new object lives on alone.
    fresh->AddRef();
    restriction->Release();
    // Detaches the answer from the request, which leaves the test to drop both references itself:
    // the one that came with the answer and the one from AddRef above.
    clip.request->result = nullptr;
    // The source object has been released by now, so this read works only because the new object
    // has its own copy of the body.
    EXPECT_EQ(fresh->bodiesA[0]->vertexCount, 8);
    fresh->Release();
    fresh->Release();
}

// Points are kept or dropped one by one against the closed box. Here (1, 0.5, 1) lies on two faces
// and stays, while (1.5, 0, 0) is beyond x = 1 and goes; the remaining points keep their order.
TEST_F(Clipping, PointsOnTheFacesStayAndOutsideOnesGo)
{
    auto* restriction = new RestrictionBodies(nullptr);
    restriction->points = {{0, 0, 0}, {1, 0.5, 1}, {1.5, 0, 0}};
    restriction->bodiesB = {polytest::Cube(0.2, 0.8).release()};
    Request clip(DEVORU(0, 0, 0), DEVORU(1, 1, 1), false);
    ASSERT_EQ(restriction->Clip(IID_ClipToBox, clip.arg()), 0);
    auto* fresh = static_cast<RestrictionBodies*>(clip.request->result);
    ASSERT_NE(fresh, restriction);
    ASSERT_EQ(fresh->points.size(), 2u);
    ExpectNear(fresh->points[1], DEVORU(1, 0.5, 1));
    // Dropped points make the unchanged body a copy of the new object's.
    ASSERT_EQ(fresh->bodiesB.size(), 1u);
    EXPECT_NE(fresh->bodiesB[0], restriction->bodiesB[0]);
    restriction->Release();
    // Only points, all on faces: the same object.
    auto* onFaces = new RestrictionBodies(nullptr);
    onFaces->points = {{0, 0, 0}, {1, 1, 1}};
    Request again(DEVORU(0, 0, 0), DEVORU(1, 1, 1), false);
    ASSERT_EQ(onFaces->Clip(IID_ClipToBox, again.arg()), 0);
    EXPECT_EQ(again.request->result, onFaces);
    onFaces->Release();
}

// A change in the points alone is enough to force a new object, and then the bodies of both lists
// are copied even though each of them fits the box.
TEST_F(Clipping, OnlyAPointOutsideCopiesEveryBodyAndAllInsideAddsAReference)
{
    auto* restriction = new RestrictionBodies(nullptr);
    restriction->points = {{0.5, 0.5, 0.5}, {3, 0.5, 0.5}};
    restriction->bodiesA = {polytest::Cube(0.1, 0.4).release()};
    restriction->bodiesB = {polytest::Cube(0.5, 0.9).release(), polytest::Cube(0.2, 0.3).release()};
    Request clip(DEVORU(0, 0, 0), DEVORU(1, 1, 1), false);
    ASSERT_EQ(restriction->Clip(IID_ClipToBox, clip.arg()), 0);
    auto* fresh = static_cast<RestrictionBodies*>(clip.request->result);
    ASSERT_NE(fresh, restriction);
    EXPECT_EQ(fresh->points.size(), 1u);
    ASSERT_EQ(fresh->bodiesA.size(), 1u);
    ASSERT_EQ(fresh->bodiesB.size(), 2u);
    EXPECT_NE(fresh->bodiesA[0], restriction->bodiesA[0]);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(fresh->bodiesB[i], restriction->bodiesB[i]);
        EXPECT_TRUE(SameGeometry(*fresh->bodiesB[i], *restriction->bodiesB[i]));
    }
    // All inside: the same object with one more reference.
    restriction->points.pop_back();
    Request inside(DEVORU(0, 0, 0), DEVORU(1, 1, 1), false);
    // AddRef returns the new count, so subtracting 1 gives the count before it. The Release that
    // follows restores that count before Clip is called.
    const int before = restriction->AddRef() - 1;
    restriction->Release();
    ASSERT_EQ(restriction->Clip(IID_ClipToBox, inside.arg()), 0);
    EXPECT_EQ(inside.request->result, restriction);
    // Clip added one reference for its answer and this AddRef adds another, hence before + 2. The
    // two releases below undo this AddRef and the construction reference; the answer's own
    // reference is left with the request.
    EXPECT_EQ(restriction->AddRef(), before + 2);
    restriction->Release();
    restriction->Release();
}

// The clip refuses only when nothing at all is left, which is why a point and a body in each list
// are all placed outside. The result stays null, so callers must look at the return value first.
TEST_F(Clipping, RestrictionWhollyOutsideRefuses)
{
    auto* restriction = new RestrictionBodies(nullptr);
    restriction->points = {{5, 5, 5}};
    restriction->bodiesA = {polytest::Cube(3, 4).release()};
    restriction->bodiesB = {polytest::Cube(-4, -3).release()};
    Request clip(DEVORU(0, 0, 0), DEVORU(1, 1, 1), false);
    EXPECT_EQ(restriction->Clip(IID_ClipToBox, clip.arg()), -1);
    EXPECT_EQ(clip.request->result, nullptr);
    restriction->Release();
    // An empty one, and a figure body wholly outside, refuse too.
    auto* empty = new RestrictionBodies(nullptr);
    // An empty object is refused here, whereas IsBoundaryInBox accepts a boundary with nothing in
    // it. The two must not be used in place of each other.
    EXPECT_EQ(empty->Clip(IID_ClipToBox, clip.arg()), -1);
    empty->Release();
    FigureBody* far = MakeFigureBody(objects.figure(polytest::Cube(3, 4)), false);
    EXPECT_EQ(far->Clip(IID_ClipToBox, clip.arg()), -1);
    far->Release();
}

TEST_F(Clipping, BodiesListIsBorrowedUntilOneChanges)
{
    auto a = polytest::Cube(0, 1), b = polytest::Cube(0, 1), c = polytest::Cube(0, 5);
    POLYHEDRON* const unchanged[] = {a.get(), b.get()};
    std::vector<POLYHEDRON*> out;
    // Starts as true, so the false expected below has to be written by the call.
    bool owned = true;
    ASSERT_TRUE(ClipBodies(out, owned, unchanged, 2, false, true, DEVORU(0, 0, 0), DEVORU(2, 2, 2), false));
    EXPECT_FALSE(owned);
    // The output holds the input pointers themselves, which still belong to a and b. Deleting them
    // through the list would free them twice.
    EXPECT_EQ(out, (std::vector<POLYHEDRON*>{a.get(), b.get()}));
    // The last one is cut: all entries are new.
    out.clear();
    POLYHEDRON* const mixed[] = {a.get(), c.get()};
    ASSERT_TRUE(ClipBodies(out, owned, mixed, 2, false, true, DEVORU(0, 0, 0), DEVORU(2, 2, 2), false));
    // The owned flag tells the caller who deletes. Since the cube from 0 to 5 is cut at 2, even
    // the fitting first body was replaced by a copy, and the loop below frees every entry.
    EXPECT_TRUE(owned);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0], a.get());
    for (POLYHEDRON* body : out)
        delete body;
    EXPECT_FALSE(ClipBodies(out, owned, mixed, 0, false, true, DEVORU(0, 0, 0), DEVORU(2, 2, 2), false));
}

// CopyBodyToWorld still succeeds when triangulation fails and falls back to the untriangulated
// body, whereas ClipBody treats the same failure as nothing left.
TEST_F(Clipping, FailedTriangulationKeepsAPlacedCopy)
{
    auto disc = Untriangulable();
    const BASIS shifted = Turned(0, DEVORU(0, 0, 7));
    POLYHEDRON* out = nullptr;
    bool changed = false;
    ASSERT_TRUE(CopyBodyToWorld(out, changed, disc.get(), true, true, shifted, true));
    ASSERT_TRUE(changed);
    ASSERT_NE(out, disc.get());
    // The copy is mapped by the placement, which adds 7 along z. The changed flag marks it as a
    // new body that the caller must delete.
    EXPECT_DOUBLE_EQ(out->vertices[0].z, 7);
    delete out;
    // Without a copy asked for, the body itself.
    ASSERT_TRUE(CopyBodyToWorld(out, changed, disc.get(), true, false, shifted, false));
    // The shift is ignored in this call: the source pointer comes back with changed false, so it
    // must not be deleted.
    EXPECT_EQ(out, disc.get());
    EXPECT_FALSE(changed);
    // In a clip the body drops out.
    EXPECT_FALSE(ClipBody(out, changed, disc.get(), true, true, DEVORU(-2, -2, -2), DEVORU(2, 2, 2)));
}

TEST_F(Clipping, FigureBodiesAndRestrictionBodiesFromObjects)
{
    // Identity placement: the figure's own body, not owned.
    POLYHEDRON_ENTRY* plain = objects.figure(polytest::Cube(0, 1));
    FigureBody* own = MakeFigureBody(plain, false);
    EXPECT_EQ(own->body, plain->placed->polyhedron);
    EXPECT_FALSE(own->owned);
    own->Release();
    // Turned a quarter and shifted: a mapped copy.
    FigureBody* turned = MakeFigureBody(objects.figure(polytest::Cube(0, 1), Turned(M_PI / 2, DEVORU(0, 0, 3))), false);
    // A placement other than identity cannot use the figure's own body, so a mapped copy is made
    // and owned. The quarter turn takes (x, y) to (-y, x), which moves the unit square to x from
    // -1 to 0 and y from 0 to 1; z becomes 3 to 4.
    ASSERT_TRUE(turned->owned);
    DEVORU lo, hi;
    ExtendBoxByPolyhedron(lo, hi, false, turned->body);
    ExpectNear(lo, DEVORU(-1, 0, 3), 1e-9);
    ExpectNear(hi, DEVORU(0, 1, 4), 1e-9);
    turned->Release();
    EXPECT_EQ(MakeFigureBody(objects.defect(nullptr, kIdentity, {}), false), nullptr);

    // A group defect gives world points; a 3-D inclusion its body leaves.
    OBJECT* owner = objects.figure(polytest::Cube(), Turned(0, DEVORU(0, 0, 1)));
    RestrictionBodies* points = MakeRestrictionBodies(objects.defect(owner, kIdentity, {DEVORU(1, 2, 3)}), false);
    ASSERT_EQ(points->points.size(), 1u);
    // The owner's shift of 1 along z turns (1, 2, 3) into (1, 2, 4).
    ExpectNear(points->points[0], DEVORU(1, 2, 4));
    points->Release();
    INCLUSION_3D* inclusion =
        objects.inclusion(Group({BodyLeaf(*polytest::Cube()), PointLeaf(DEVORU(0, 0, 0), 1)}), Turned(0, DEVORU(2, 0, 0)));
    RestrictionBodies* bodies = MakeRestrictionBodies(inclusion, true);
    // The body leaf goes to list B, and the point leaf is left out altogether despite its radius
    // of 1, as the empty points list below confirms.
    ASSERT_EQ(bodies->bodiesB.size(), 1u);
    EXPECT_TRUE(IsTriangulated(*bodies->bodiesB[0]));
    EXPECT_TRUE(bodies->points.empty());
    bodies->Release();
    // Planned diamonds go to list A.
    RestrictionBodies* diamonds = MakeRestrictionBodies(objects.markingBoundary({kIdentity, kIdentity}, 1), false);
    EXPECT_EQ(diamonds->bodiesA.size(), 2u);
    diamonds->Release();
    NAMED_OBJECT other("other");
    // Kinds that cannot be turned into bodies give null, so callers must check before using or
    // releasing the result.
    EXPECT_EQ(MakeRestrictionBodies(&other, false), nullptr);
}

// The box stays invalid until the first object that contributes something, and an unsupported kind
// leaves it so. Its corners mean nothing before that.
TEST_F(Clipping, CollectorBoxGrowsOverFiguresInclusionsAndDefects)
{
    CollectorBox box;
    NAMED_OBJECT other("other");
    AddObjectToBox(box, &other);
    EXPECT_FALSE(box.boxValid);
    AddObjectToBox(box, objects.figure(polytest::Cube(0, 1), Turned(0, DEVORU(0, 0, 3))));
    ASSERT_TRUE(box.boxValid);
    AddObjectToBox(box, objects.defect(nullptr, kIdentity, {DEVORU(-2, 0, 0)}));
    AddObjectToBox(box, objects.inclusion(BodyLeaf(*polytest::Cube(0, 1)), Turned(0, DEVORU(0, 5, 0))));
    // Each object sets some of the bounds: the defect's point gives x = -2 and z = 0, the figure
    // gives the top z = 3 + 1, and the inclusion gives the top y = 5 + 1.
    ExpectNear(box.lo, DEVORU(-2, 0, 0));
    ExpectNear(box.hi, DEVORU(1, 6, 4));
}

}  // namespace restriction_bodies_test
