/*
 * Checks the outlines of bodies and face sets seen along x, and the removal of loops from a
 * polyline. The view drops x, so an image point is (y, z) after the turn, scale and shift of the
 * view. Outlines are expected counter-clockwise from a lowest point, but which of two equally low
 * corners leads is left open, so rings are compared cyclically. The remaining cases cover short
 * edges, bodies with no side facing the view, competing outlines and the restoring of keys and
 * current items.
 */
#include "BodyTestSupport.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/base/Face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace body_outlines_test {

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::MakeUnitCube;
using body_test::kUnitCubeCorners;

namespace {

SPIN Identity()
{
    SPIN s;
    return s.setIdentity();
}

std::vector<DEVORU2> Points(const DEVORU2_ARRAY& a)
{
    return std::vector<DEVORU2>(a.data, a.data + a.count);
}

// Exact comparison is enough because the coordinates used here, such as 0, 1 and 2, and the
// results computed from them have exact binary values.
bool Same(const DEVORU2& a, const DEVORU2& b)
{
    return a.x == b.x && a.y == b.y;
}

// The points are the ring expected, counter-clockwise, starting at one of
// its points of smallest second coordinate.
void ExpectRingFromLowest(const std::vector<DEVORU2>& got, const std::vector<DEVORU2>& ring)
{
    // The size check must come first: it protects the reads of got[0] and got[i] below. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(got.size(), ring.size());
    size_t start = 0;
    while (start < ring.size() && !Same(ring[start], got[0]))
        ++start;
    ASSERT_LT(start, ring.size()) << got[0].x << " " << got[0].y;
    // The modulo wraps the expected ring: with start 1 in a ring of four, got[3] is compared with
    // ring[0].
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_TRUE(Same(got[i], ring[(start + i) % ring.size()])) << i;
    for (const DEVORU2& p : ring)
        EXPECT_LE(got[0].y, p.y);
}

// The face x = 1 of the unit cube as (y, z), counter-clockwise seen from +x.
const std::vector<DEVORU2> kFrontSquare = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};

// A prism along x over the triangle (0, 0), (1, 0), (0, 1) in (y, z), x
// from 3 to 4: its outline along x has three edges.
void AddTrianglePrism(BODY& body)
{
    // Points 0 to 2 lie at x = 3 and points 3 to 5 at x = 4. The ring {3, 4, 5} faces +x, while
    // {0, 2, 1} runs the other way round so that it faces -x.
    const std::vector<DEVORU> p = {DEVORU(3, 0, 0), DEVORU(3, 1, 0), DEVORU(3, 0, 1),
                                   DEVORU(4, 0, 0), DEVORU(4, 1, 0), DEVORU(4, 0, 1)};
    AddPolyhedron(body, p, {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}});
}

} // namespace

TEST(OutlineOfBody, CubeSeenAlongXIsItsFrontFace)
{
    BODY cube;
    MakeUnitCube(cube);
    DEVORU2_ARRAY out;
    OutlineOfBody(cube, Identity(), 0, out);
    ExpectRingFromLowest(Points(out), kFrontSquare);

    // The conform form scales and shifts the image.
    const CONFORM view(Identity(), DEVORU(0, 10, 20), 2);
    // Scale 2 and shift (0, 10, 20) take y from 0 and 1 to 10 and 12, and z from 0 and 1 to 20 and
    // 22.
    OutlineOfBody(cube, view, 0, out);
    ASSERT_EQ(out.count, 4);
    for (const DEVORU2& p : Points(out)) {
        EXPECT_TRUE(p.x == 10 || p.x == 12);
        EXPECT_TRUE(p.y == 20 || p.y == 22);
    }
}

TEST(OutlineOfBody, ShortEdgesAreDropped)
{
    BODY cube;
    MakeUnitCube(cube);
    DEVORU2_ARRAY out;
    // Even the square's diagonal, about 1.414, is shorter than 2, so nothing after the starting
    // point survives.
    OutlineOfBody(cube, Identity(), 2, out);
    ASSERT_EQ(out.count, 1);
    const DEVORU2 first = out.data[0];
    EXPECT_EQ(first.y, 0);

    // Length counts from the last point kept. From (0, 0) the corner (1, 0) is 1 away and goes,
    // (1, 1) is 1.414 away and stays, and (0, 1) is again only 1 from that.
    OutlineOfBody(cube, Identity(), 1.2, out);
    ASSERT_EQ(out.count, 2);
    EXPECT_TRUE(Same(out.data[0], first));
    EXPECT_TRUE(Same(out.data[1], DEVORU2(1 - first.x, 1)));
}

TEST(OutlineOfBody, NoFrontSideGivesNothing)
{
    // Only the side x = 0 of the cube, facing away from the view.
    BODY body;
    AddPolyhedron(body, kUnitCubeCorners, {{0, 4, 7, 3}});
    // The array starts with three points, so a count of 0 shows that an empty result clears old
    // contents.
    DEVORU2_ARRAY out(3);
    OutlineOfBody(body, Identity(), 0, out);
    EXPECT_EQ(out.count, 0);
}

TEST(OutlineOfBody, OfTwoBodiesTheOutlineWithMoreEdgesWins)
{
    // Both list orders are tried, so the square has to win by its four edges against three, not by
    // being met first or last.
    for (bool prismFirst : {true, false}) {
        BODY body;
        if (prismFirst)
            AddTrianglePrism(body);
        MakeUnitCube(body);
        if (!prismFirst)
            AddTrianglePrism(body);
        DEVORU2_ARRAY out;
        OutlineOfBody(body, Identity(), 0, out);
        ExpectRingFromLowest(Points(out), kFrontSquare);
    }
}

TEST(OutlineOfBody, KeysAndCurrentItemsAreKept)
{
    BODY cube;
    MakeUnitCube(cube);
    int key = 40;
    for (LIST_ITEM* s = cube.sides.fPtr; s; s = s->nextPtr) {
        s->key = key++;
        BODY_SIDE* side = static_cast<BODY_SIDE*>(s);
        // Parking the current item on the last reference, a place a walk from the front does not
        // start at, makes a missing restore visible. The distinct keys from 40 up do the same for
        // the side keys.
        side->cPtr = side->lPtr;
    }
    cube.bones.cPtr = cube.bones.fPtr->nextPtr->nextPtr;
    LIST_ITEM* bone = cube.bones.cPtr;
    DEVORU2_ARRAY out;
    OutlineOfBody(cube, Identity(), 0, out);
    key = 40;
    for (LIST_ITEM* s = cube.sides.fPtr; s; s = s->nextPtr) {
        EXPECT_EQ(s->key, key++);
        EXPECT_EQ(static_cast<BODY_SIDE*>(s)->cPtr, static_cast<BODY_SIDE*>(s)->lPtr);
    }
    EXPECT_EQ(cube.bones.cPtr, bone);
}

TEST(OutlineOfFaceSet, CubeGivesTheSamePointsAsItsBody)
{
    BODY cube;
    MakeUnitCube(cube);
    FACE_SET faces;
    MakeFacesFromBody(cube, faces);
    DEVORU2_ARRAY fromBody, fromFaces;
    OutlineOfBody(cube, Identity(), 0, fromBody);
    OutlineOfFaceSet(faces, Identity(), 0, fromFaces);
    // The same ring; which of the two lowest corners comes first depends on
    // the order the edges were met in.
    ExpectRingFromLowest(Points(fromFaces), kFrontSquare);
    ExpectRingFromLowest(Points(fromBody), kFrontSquare);
}

TEST(OutlineOfFaceSet, EdgeWithoutNeighbourIsASilhouetteEdge)
{
    // The single face x = 1, linked to nothing.
    FACE_SET set;
    set.points.resize(4);
    const DEVORU p[4] = {DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(1, 1, 1), DEVORU(1, 0, 1)};
    for (int i = 0; i < 4; ++i)
        set.points.data[i] = p[i];
    set.faces.resize(1);
    set.faces.data[0].setCount(4);
    for (int j = 0; j < 4; ++j)
        set.faces.data[0].ring()[j] = j;
    // Linking and plane computation work from the points and rings, so both follow the filling.
    // With one face all four edges stay without a neighbour.
    set.linkNeighbours();
    set.computePlanes();
    DEVORU2_ARRAY out;
    OutlineOfFaceSet(set, Identity(), 0, out);
    ExpectRingFromLowest(Points(out), kFrontSquare);
}

TEST(RemovePolylineLoops, FigureEightLosesItsLoop)
{
    DEVORU2_ARRAY points(5);
    const DEVORU2 p[5] = {DEVORU2(0, 0), DEVORU2(2, 2), DEVORU2(2, 0), DEVORU2(0, 2), DEVORU2(0, 1)};
    for (int i = 0; i < 5; ++i)
        points.data[i] = p[i];
    // The segment (0, 0)-(2, 2) crosses (2, 0)-(0, 2) at (1, 1). That crossing replaces the two
    // points between, (2, 2) and (2, 0), so five points become four and the return value counts
    // one loop.
    EXPECT_EQ(RemovePolylineLoops(points), 1);
    const std::vector<DEVORU2> expected = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(0, 2), DEVORU2(0, 1)};
    ASSERT_EQ(points.count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(points.data[i], expected[static_cast<size_t>(i)])) << i;

    // A simple polyline stays.
    EXPECT_EQ(RemovePolylineLoops(points), 0);
    EXPECT_EQ(points.count, 4);
}

}  // namespace body_outlines_test
