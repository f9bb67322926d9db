/*
 * Checks what is derived from a body by projection or placement: side polygons, extremes along a
 * direction, vertex images, silhouettes, clipping by an outline and rigid or scaled moves,
 * together with edge and checksum diagnostics. Views again look along x and yield (y, z), whereas
 * clipping takes its outline in (x, y) and cuts along z. Silhouettes draw their segments from a
 * stock list passed in by the caller, which carries items from one call to the next. Several tests
 * prefill results or current items so that a reset, or a value left untouched, can be seen.
 */
#include "BodyTestSupport.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/BodyProjections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace body_projections_test {

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::HasVertexNear;
using body_test::MakeUnitCube;
using body_test::Report;
using body_test::kClean;

namespace {

SPIN Identity()
{
    SPIN s;
    return s.setIdentity();
}

bool Same(const DEVORU2& a, const DEVORU2& b)
{
    return a.x == b.x && a.y == b.y;
}

// The direction from a to b matters: a chain of such segments forms the counter-clockwise outline
// used for clipping.
void AddSegment(LIST& list, const DEVORU2& a, const DEVORU2& b)
{
    PLANE_SEGMENT_ITEM* s = new PLANE_SEGMENT_ITEM;
    s->a = a;
    s->b = b;
    list.addLast(s);
}

} // namespace

TEST(SideProjectedPolygon, DominantAxisDecidesTheCoordinates)
{
    // The coordinate of the largest normal component is dropped, and on ties x goes before y and y
    // before z. A positive component keeps the cyclic order, so (1, 1, 0) gives (y, z) = (2, 3); a
    // negative one swaps the pair, so (-1, 1, 0) gives (3, 2). The swap keeps the turning
    // direction.
    const DEVORU p(1, 2, 3);
    const struct {
        DEVORU normal;
        DEVORU2 image;
    } cases[] = {
        {DEVORU(0, 0, 1), DEVORU2(1, 2)},  {DEVORU(0, 0, -1), DEVORU2(2, 1)}, {DEVORU(1, 1, 0), DEVORU2(2, 3)},
        {DEVORU(-1, 1, 0), DEVORU2(3, 2)}, {DEVORU(0, 1, 1), DEVORU2(3, 1)},  {DEVORU(0, -1, 1), DEVORU2(1, 3)},
    };
    for (const auto& c : cases) {
        BODY body;
        AddPolyhedron(body, {p, DEVORU(5, 5, 5), DEVORU(7, 0, 1)}, {{0, 1, 2}});
        BODY_SIDE* side = static_cast<BODY_SIDE*>(body.sides.fPtr);
        // The normal is overwritten after building, so it alone picks the axis, whatever plane the
        // three points span.
        side->plane.normal = c.normal;
        side->cPtr = side->lPtr;
        DEVORU2_ARRAY out;
        SideProjectedPolygon(*side, out);
        ASSERT_EQ(out.count, 3);
        EXPECT_TRUE(Same(out.data[0], c.image)) << c.normal.x << c.normal.y << c.normal.z;
        EXPECT_EQ(side->cPtr, side->lPtr);
    }
}

TEST(SideProjectedPolygon, CounterClockwiseSidesStayCounterClockwise)
{
    BODY cube;
    MakeUnitCube(cube);
    DEVORU2_ARRAY out;
    for (const LIST_ITEM* s = cube.sides.fPtr; s; s = s->nextPtr) {
        SideProjectedPolygon(*static_cast<const BODY_SIDE*>(s), out);
        double area = 0;
        // The cross products of successive points add up to twice the signed area: 2 for a unit
        // square, positive only when it runs counter-clockwise.
        for (int i = 0; i < out.count; ++i)
            area += out.data[i] & out.data[(i + 1) % out.count];
        EXPECT_DOUBLE_EQ(area, 2);
    }
}

TEST(SupportAlong, CubeAndEmptyInputs)
{
    BODY cube;
    MakeCubeBody(cube, 1);
    const DEVORU d(1, 2, 3);
    SUPPORT_RESULT r{-1, 0};
    EXPECT_EQ(VertexListMaxAlong(r, cube.vertices, d).valid, 1);
    // The cube reaches from -1 to 1 on each axis, so the corner (1, 1, 1) gives 1 + 2 + 3 = 6 and
    // the opposite corner -6.
    EXPECT_EQ(r.value, 6);
    EXPECT_EQ(VertexListMinAlong(r, cube.vertices, d).valid, 1);
    EXPECT_EQ(r.value, -6);
    // The last side of the cube is a face; its extremes lie in it.
    SUPPORT_RESULT hi{0, 0}, lo{0, 0};
    LastSideMaxAlong(hi, cube, DEVORU(1, 1, 1));
    LastSideMinAlong(lo, cube, DEVORU(1, 1, 1));
    EXPECT_EQ(hi.valid, 1);
    // On one face a coordinate is fixed and cancels out, while the other two each span 2, giving
    // 4. The whole cube would give 6.
    EXPECT_EQ(hi.value - lo.value, 4);

    BODY empty;
    // With no vertices the result is marked invalid and its value stays as it was, here 42.
    SUPPORT_RESULT none{42, 1};
    EXPECT_EQ(VertexListMaxAlong(none, empty.vertices, d).valid, 0);
    EXPECT_EQ(none.value, 42);
    EXPECT_EQ(LastSideMinAlong(none, empty, d).valid, 0);
    // A last side without references has no points to measure and must be reported as invalid too.
    empty.sides.addLast(new BODY_SIDE);
    EXPECT_EQ(LastSideMaxAlong(none, empty, d).valid, 0);
}

TEST(ProjectVertexList, ImagesAndResizeOnlyOnChange)
{
    BODY cube;
    MakeUnitCube(cube);
    const PLACEMENT_MATRIX m = PlacementOfSpin(Identity(), 2, DEVORU(0, 1, -1));
    DEVORU2_ARRAY out(8);
    // The array already has the right count of 8, so the images must land in the same memory
    // block.
    const DEVORU2* block = out.data;
    ProjectVertexList(cube.vertices, m, out);
    EXPECT_EQ(out.data, block);
    // Corner (1, 1, 1) maps to 2 * 1 + 1 = 3 and 2 * 1 - 1 = 1.
    EXPECT_TRUE(Same(out.data[6], DEVORU2(3, 1)));  // (1, 1, 1)
    DEVORU2_ARRAY small(2);
    ProjectVertexList(cube.vertices, m, small);
    EXPECT_EQ(small.count, 8);
}

TEST(SilhouetteOutline, CubeWithIdentityAndTheSegmentStock)
{
    BODY cube;
    MakeCubeBody(cube, 1);
    const CONFORM view(Identity(), DEVORU(0, 0, 0), 1);
    LIST stock;
    DEVORU2_ARRAY out;
    SilhouetteOutlineOfConform(cube, view, stock, out);
    ASSERT_EQ(out.count, 4);
    EXPECT_EQ(out.data[0].y, -1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::fabs(out.data[i].x), 1);
        EXPECT_EQ(std::fabs(out.data[i].y), 1);
        const DEVORU2 a = out.data[i], b = out.data[(i + 1) % 4], c = out.data[(i + 2) % 4];
        // The cross product of two successive edges is positive at a left turn, so four left turns
        // confirm the direction.
        EXPECT_GT((b - a) & (c - b), 0) << i;  // counter-clockwise
    }
    ASSERT_EQ(stock.listSize, 4u);
    const std::vector<const LIST_ITEM*> first = body_test::Items(stock);

    SilhouetteOutlineOfConform(cube, view, stock, out);
    EXPECT_EQ(out.count, 4);
    ASSERT_EQ(stock.listSize, 4u);
    // Each item must be one the first call left in the stock, which shows that segments are reused
    // and not allocated again.
    for (const LIST_ITEM* s : body_test::Items(stock))
        EXPECT_NE(std::find(first.begin(), first.end(), s), first.end());
}

TEST(SilhouetteOutline, NoFrontSideGivesNothing)
{
    BODY body;
    AddPolyhedron(body, body_test::kUnitCubeCorners, {{0, 4, 7, 3}});
    LIST stock;
    DEVORU2_ARRAY out(5);
    SilhouetteOutline(body, PlacementOfSpin(Identity(), 1, DEVORU(0, 0, 0)), stock, out);
    EXPECT_EQ(out.count, 0);

    // The front face x = 1 with one bone gone: three segments that close
    // no loop, deleted rather than handed to the stock.
    BODY open;
    AddPolyhedron(open, body_test::kUnitCubeCorners, {{1, 2, 6, 5}});
    BODY_SIDE* face = static_cast<BODY_SIDE*>(open.sides.fPtr);
    BODY_BONE* gone = RefBone(face->fPtr);
    // The reference is a member of the bone, so it has to leave the side's ring before the bone is
    // deleted; otherwise the ring would point into freed memory. The bone is fetched first, while
    // the reference is still at the front.
    UnlinkItem(*face, face->fPtr);
    open.bones.deleteItem(gone);
    out.resize(5);
    SilhouetteOutline(open, PlacementOfSpin(Identity(), 1, DEVORU(0, 0, 0)), stock, out);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(stock.listSize, 0u);
}

TEST(CountDuplicateDirectedEdges, ConsistentBodyHasNone)
{
    BODY cube;
    MakeCubeBody(cube, 1);
    EXPECT_EQ(CountDuplicateDirectedEdges(cube), 0);

    // A second bone along the same edge, walked the same way by a new side.
    BODY_BONE* b = static_cast<BODY_BONE*>(cube.bones.fPtr);
    BODY_BONE* twin = new BODY_BONE(b->vertex0, b->vertex1);
    cube.bones.addLast(twin);
    BODY_SIDE* extra = new BODY_SIDE;
    cube.sides.addLast(extra);
    // The twin runs from the same vertex0 to the same vertex1, and ref0 walks it in that
    // direction, so this directed edge now occurs twice.
    twin->side0 = extra;
    extra->addLast(&twin->ref0);
    EXPECT_EQ(CountDuplicateDirectedEdges(cube), 1);

    BODY empty;
    EXPECT_EQ(CountDuplicateDirectedEdges(empty), 0);
}

TEST(CountDuplicateDirectedEdges, VertexNumbersBeyondSixteenBitsStayApart)
{
    // The edges 0 -> 1 and 65536 -> 0 would share one 16-bit code.
    BODY body;
    std::vector<BODY_VERTEX*> v;
    // The bound is inclusive because position 65536 itself is needed. Coded as start + 65536 * end
    // in 32 bits, both edges would come to 65536.
    for (int i = 0; i <= 65536; ++i) {
        v.push_back(new BODY_VERTEX(DEVORU(i, 0, 0)));
        body.vertices.addLast(v.back());
    }
    BODY_SIDE* side = new BODY_SIDE;
    body.sides.addLast(side);
    for (BODY_BONE* b : {new BODY_BONE(v[0], v[1]), new BODY_BONE(v[65536], v[0])}) {
        b->side0 = side;
        body.bones.addLast(b);
        side->addLast(&b->ref0);
    }
    EXPECT_EQ(CountDuplicateDirectedEdges(body), 0);
}

TEST(BodyChecksums, WordSumsWrapAround)
{
    BODY empty;
    EXPECT_EQ(BodyVertexChecksum(empty), 0u);
    EXPECT_EQ(BodySideKeyChecksum(empty), 0u);
    EXPECT_EQ(BodySidePlaneChecksum(empty), 0u);

    BODY body;
    body.vertices.addLast(new BODY_VERTEX(DEVORU(1, 0, -2)));  // 0x3FF00000 + 0xC0000000
    // The high words of 1 and -2 add up to this sum; the zero coordinate and the low words
    // contribute nothing.
    EXPECT_EQ(BodyVertexChecksum(body), 0xFFF00000u);
    for (int key : {3, -1}) {
        body.sides.addLast(new BODY_SIDE);
        body.sides.lPtr->key = key;
        static_cast<BODY_SIDE*>(body.sides.lPtr)->plane = PLANE(DEVORU(0, 0, 1), 0);
    }
    // As unsigned words, 3 + 0xFFFFFFFF wraps around to 2.
    EXPECT_EQ(BodySideKeyChecksum(body), 2u);
    // Each plane contributes 0x3FF00000 for its single 1, and two of them make 0x7FE00000.
    EXPECT_EQ(BodySidePlaneChecksum(body), 0x7FE00000u);
}

TEST(ClipBodyByOutline, CounterClockwiseSquareGivesThePrism)
{
    LIST square;
    const DEVORU2 c[4] = {DEVORU2(-0.5, -0.5), DEVORU2(0.5, -0.5), DEVORU2(0.5, 0.5), DEVORU2(-0.5, 0.5)};
    for (int i = 0; i < 4; ++i)
        AddSegment(square, c[i], c[(i + 1) % 4]);

    BODY cube;
    MakeCubeBody(cube, 1);
    ClipBodyByOutline(cube, square, 0.1);
    // The square has area 1 and the cube is 2 high, so the prism holds 2. Four cut sides and the
    // remaining top and bottom make six.
    EXPECT_NEAR(cube.volume(), 2, 1e-12);
    EXPECT_EQ(cube.sides.listSize, 6u);
    EXPECT_TRUE(HasVertexNear(cube, DEVORU(0.5, 0.5, 1), 1e-12));
    EXPECT_TRUE(HasVertexNear(cube, DEVORU(-0.5, -0.5, -1), 1e-12));
    EXPECT_EQ(Report(cube), kClean);

    BODY untouched;
    MakeCubeBody(untouched, 1);
    // The segments are 1 long. At 0.1 all four cut the cube; at 1.5, above their length, none of
    // them does.
    ClipBodyByOutline(untouched, square, 1.5);
    EXPECT_NEAR(untouched.volume(), 8, 1e-12);
    EXPECT_EQ(untouched.vertices.listSize, 8u);
}

TEST(TransformBody, ConformMovesVerticesAndPlanes)
{
    BODY cube;
    MakeUnitCube(cube);
    SPIN quarter;
    quarter.setAxisAngle(DEVORU(0, 0, 1), M_PI / 2);
    TransformBody(cube, CONFORM(quarter, DEVORU(1, 2, 3), 2));
    // Scale 2 multiplies the unit volume by 2 * 2 * 2 = 8.
    EXPECT_NEAR(cube.volume(), 8, 1e-12);
    // (1, 0, 0) turns to (0, 1, 0), scales to (0, 2, 0) and moves.
    EXPECT_TRUE(HasVertexNear(cube, DEVORU(1, 4, 3), 1e-12));
    EXPECT_EQ(Report(cube), kClean);
    EXPECT_EQ(cube.vertices.cPtr, cube.vertices.lPtr);
    EXPECT_EQ(cube.sides.cPtr, cube.sides.lPtr);

    RotateBody(cube, ~quarter);
    // The inverse quarter turn takes (x, y) to (y, -x) about the origin, not about the body's
    // centre, so (1, 4, 3) becomes (4, -1, 3).
    EXPECT_TRUE(HasVertexNear(cube, DEVORU(4, -1, 3), 1e-12));
    EXPECT_NEAR(cube.volume(), 8, 1e-12);
    EXPECT_EQ(Report(cube), kClean);
}

}  // namespace body_projections_test
