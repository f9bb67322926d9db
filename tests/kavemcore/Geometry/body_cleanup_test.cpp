#include "BodyTestSupport.h"

#include "Geometry/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace body_cleanup_test {

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::ExpectUnitCube;
using body_test::HasVertexNear;
using body_test::kUnitCubeCorners;
using body_test::kUnitCubeFaces;
using body_test::MakeUnitCube;
using body_test::Report;
using body_test::SideAt;
using body_test::kClean;

namespace {

bool Same(const DEVORU& a, const DEVORU& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool HasBone(const BODY& body, const BODY_BONE* bone)
{
    return body.bones.contains(bone);
}

// Every vertex some bone uses.
int UsedVertices(const BODY& body)
{
    int n = 0;
    for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
        bool used = false;
        for (const LIST_ITEM* b = body.bones.fPtr; b && !used; b = b->nextPtr)
            used = static_cast<const BODY_BONE*>(b)->vertex0 == v || static_cast<const BODY_BONE*>(b)->vertex1 == v;
        n += used;
    }
    return n;
}

// A dead-end bone from the end of ref into the side to p: the side walks
// out to p and straight back.
BODY_BONE* InsertSpike(BODY& body, BODY_SIDE& side, LIST_ITEM* ref, const DEVORU& p)
{
    BODY_VERTEX* tip = new BODY_VERTEX(p);
    body.vertices.addLast(tip);
    BODY_BONE* bone = new BODY_BONE(RefEnd(ref), tip);
    bone->side0 = bone->side1 = &side;
    body.bones.addLast(bone);
    side.cPtr = ref;
    side.insertAfter(&bone->ref0);
    side.insertAfter(&bone->ref1);
    return bone;
}

} // namespace

TEST(BodyTwoBoneVertices, CubeWithEverySplitEdgeComesBack)
{
    std::vector<DEVORU> points = kUnitCubeCorners;
    std::map<std::pair<int, int>, int> middle;
    std::vector<std::vector<int>> faces;
    for (const std::vector<int>& face : kUnitCubeFaces) {
        std::vector<int> ring;
        for (size_t k = 0; k < face.size(); ++k) {
            const int a = face[k], b = face[(k + 1) % face.size()];
            const std::pair<int, int> edge(std::min(a, b), std::max(a, b));
            auto found = middle.find(edge);
            if (found == middle.end()) {
                points.push_back(0.5 * (kUnitCubeCorners[static_cast<size_t>(a)] + kUnitCubeCorners[static_cast<size_t>(b)]));
                found = middle.emplace(edge, static_cast<int>(points.size()) - 1).first;
            }
            ring.push_back(a);
            ring.push_back(found->second);
        }
        faces.push_back(ring);
    }
    BODY body;
    AddPolyhedron(body, points, faces);
    ASSERT_EQ(body.vertices.listSize, 20u);
    ASSERT_EQ(body.bones.listSize, 24u);

    body.removeTwoBoneVertices();

    ExpectUnitCube(body);
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        EXPECT_EQ(static_cast<const BODY_SIDE*>(s)->listSize, 4u);
}

TEST(BodyTwoBoneVertices, LeavesAConsistentCubeAloneAndDeletesLooseVertices)
{
    BODY body;
    MakeUnitCube(body);
    body.vertices.addLast(new BODY_VERTEX(DEVORU(5, 5, 5)));
    body.removeTwoBoneVertices();
    ExpectUnitCube(body);
}

TEST(BodyBridgeBones, DeadEndSpikeGoesWithBothReferences)
{
    BODY body;
    MakeUnitCube(body);
    BODY_SIDE* top = SideAt(body, 1);
    BODY_BONE* spike = InsertSpike(body, *top, top->fPtr, DEVORU(0.5, 0.5, 1));
    ASSERT_EQ(top->listSize, 6u);
    // A bone that no side uses goes as well.
    body.bones.addLast(new BODY_BONE(spike->vertex0, spike->vertex1));

    body.removeBridgeBones();

    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_EQ(top->listSize, 4u);
    EXPECT_EQ(body.sides.listSize, 6u);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyBridgeBones, SideOfTwoJoinedLoopsIsSplit)
{
    // Two boxes whose tops, both in z = 1, are made one side by a bridge.
    BODY body;
    AddBox(body, DEVORU(0, 0, 0), DEVORU(1, 1, 1));
    AddBox(body, DEVORU(2, 0, 0), DEVORU(3, 1, 1));
    BODY_SIDE* topA = SideAt(body, 1);
    BODY_SIDE* topB = SideAt(body, 7);
    const PLANE plane = topA->plane;
    BODY_BONE* bridge = new BODY_BONE(RefStart(topA->fPtr), RefStart(topB->fPtr));
    bridge->side0 = bridge->side1 = topA;
    body.bones.addLast(bridge);
    topA->addLast(&bridge->ref0);
    for (LIST_ITEM* r = topB->fPtr; r; r = r->nextPtr)
        RefSide(r) = topA;
    topB->moveAllToEnd(*topA);
    topA->addLast(&bridge->ref1);
    body.sides.deleteItem(topB);
    ASSERT_EQ(topA->listSize, 10u);

    body.removeBridgeBones();

    EXPECT_EQ(body.sides.listSize, 12u);
    EXPECT_EQ(body.bones.listSize, 24u);
    EXPECT_EQ(topA->listSize, 4u);
    BODY_SIDE* added = static_cast<BODY_SIDE*>(body.sides.lPtr);
    EXPECT_EQ(added->listSize, 4u);
    EXPECT_EQ(added->key, KEY_UNSET);
    EXPECT_TRUE(Same(added->plane.normal, plane.normal));
    EXPECT_EQ(added->plane.d, plane.d);
    EXPECT_NEAR(body.volume(), 2, 1e-12);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyShortBones, ZeroLengthDoesNothing)
{
    // A cube with corner 6 doubled: the bone between the twins has length 0.
    std::vector<DEVORU> points = kUnitCubeCorners;
    points.push_back(kUnitCubeCorners[6]);
    const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 8, 6, 7}, {0, 1, 5, 4},
                                                 {2, 3, 7, 6}, {1, 2, 6, 8, 5}, {0, 4, 7, 3}};
    BODY body;
    AddPolyhedron(body, points, faces);
    EXPECT_EQ(body.collapseShortBones(0), 0);
    EXPECT_EQ(body.collapseShortBones(-1), 0);
    EXPECT_EQ(body.vertices.listSize, 9u);
    EXPECT_EQ(body.bones.listSize, 13u);

    EXPECT_EQ(body.collapseShortBones(0.001), 1);
    ExpectUnitCube(body);
}

TEST(BodyShortBones, ShortestGoesFirstIntoItsMidpoint)
{
    // The edge 4-5 carries extra vertices at x = 0.1 and 0.15: the bone of
    // 0.05 collapses first (to 0.125), then the bone 0 - 0.125.
    std::vector<DEVORU> points = kUnitCubeCorners;
    points.push_back(DEVORU(0.1, 0, 1));
    points.push_back(DEVORU(0.15, 0, 1));
    const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 8, 9, 5, 6, 7}, {0, 1, 5, 9, 8, 4},
                                                 {2, 3, 7, 6}, {1, 2, 6, 5},       {0, 4, 7, 3}};
    BODY body;
    AddPolyhedron(body, points, faces);
    EXPECT_EQ(body.collapseShortBones(0.2), 2);
    EXPECT_EQ(body.vertices.listSize, 8u);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_TRUE(HasVertexNear(body, DEVORU(0.0625, 0, 1), 0));
    EXPECT_FALSE(HasVertexNear(body, DEVORU(0, 0, 1), 0));
}

TEST(BodyShortBones, SideOfOnlyTheCollapsedBoneGoesOnce)
{
    // A zero-length bone at a corner whose two references are the whole of
    // a side of their own: the side is emptied by both references and is
    // deleted once.
    BODY body;
    MakeUnitCube(body);
    BODY_VERTEX* corner = static_cast<BODY_VERTEX*>(body.vertices.fPtr);
    BODY_VERTEX* twin = new BODY_VERTEX(corner->position);
    body.vertices.addLast(twin);
    BODY_BONE* bone = new BODY_BONE(corner, twin);
    BODY_SIDE* side = new BODY_SIDE;
    bone->side0 = bone->side1 = side;
    side->addLast(&bone->ref0);
    side->addLast(&bone->ref1);
    body.bones.addLast(bone);
    body.sides.addLast(side);

    EXPECT_EQ(body.collapseShortBones(0.001), 1);
    ExpectUnitCube(body);
}

TEST(BodyOrientSides, NegatedPlanesComeBack)
{
    BODY body;
    MakeUnitCube(body);
    std::vector<PLANE> planes;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        planes.push_back(static_cast<BODY_SIDE*>(s)->plane);
    SideAt(body, 2)->plane = -SideAt(body, 2)->plane;
    SideAt(body, 5)->plane = -SideAt(body, 5)->plane;

    body.orientSides();

    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(Same(SideAt(body, i)->plane.normal, planes[static_cast<size_t>(i)].normal)) << i;
        EXPECT_EQ(SideAt(body, i)->plane.d, planes[static_cast<size_t>(i)].d) << i;
    }
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyOrientSides, SidesOfTwoReferencesAreLeft)
{
    // A two-bone side between the top and the front of a cube: its area is
    // 0 whatever its plane, and the plane stays as it is.
    const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {5, 4},
                                                 {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    BODY body;
    AddPolyhedron(body, kUnitCubeCorners, faces);
    BODY_SIDE* pair = SideAt(body, 2);
    pair->plane = PLANE(DEVORU(0, 0, -1), 3);
    body.orientSides();
    EXPECT_TRUE(Same(pair->plane.normal, DEVORU(0, 0, -1)));
    EXPECT_EQ(pair->plane.d, 3);
}

TEST(BodyPinchedSides, SideThroughOneVertexTwiceIsSplit)
{
    // Two boxes touching along the vertical edge x = y = 1, their tops
    // joined into one side that passes twice through (1, 1, 1).
    std::vector<DEVORU> points = kUnitCubeCorners;
    for (const DEVORU& p : {DEVORU(2, 1, 0), DEVORU(2, 2, 0), DEVORU(1, 2, 0), DEVORU(2, 1, 1), DEVORU(2, 2, 1),
                            DEVORU(1, 2, 1)})
        points.push_back(p);
    // The second box's corners in AddBox's order.
    const int b[8] = {2, 8, 9, 10, 6, 11, 12, 13};
    std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 11, 12, 13, 6, 7}, {0, 1, 5, 4},
                                           {2, 3, 7, 6}, {1, 2, 6, 5},                {0, 4, 7, 3}};
    for (const std::vector<int>& face : kUnitCubeFaces)
        if (face != kUnitCubeFaces[1])
            faces.push_back({b[face[0]], b[face[1]], b[face[2]], b[face[3]]});
    BODY body;
    AddPolyhedron(body, points, faces);
    ASSERT_NE(Report(body), kClean);

    body.splitPinchedSides();

    EXPECT_EQ(body.sides.listSize, 12u);
    EXPECT_EQ(SideAt(body, 1)->listSize, 4u);
    BODY_SIDE* added = static_cast<BODY_SIDE*>(body.sides.lPtr);
    EXPECT_EQ(added->listSize, 4u);
    EXPECT_EQ(added->key, KEY_UNSET);
    EXPECT_NEAR(body.volume(), 2, 1e-12);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodySideBoundaries, BackAndForthSpikeIsRemoved)
{
    BODY body;
    MakeUnitCube(body);
    BODY_SIDE* top = SideAt(body, 1);
    InsertSpike(body, *top, top->fPtr->nextPtr, DEVORU(0.5, 0.5, 1));
    body.cleanSideBoundaries(1e-9);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_EQ(top->listSize, 4u);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodySideBoundaries, BonesAlongOneNeighbourAreMerged)
{
    // (0.5, 0, 1) splits the edge between the top and the front.
    std::vector<DEVORU> points = kUnitCubeCorners;
    points.push_back(DEVORU(0.5, 0, 1));
    const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 8, 5, 6, 7}, {0, 1, 5, 8, 4},
                                                 {2, 3, 7, 6}, {1, 2, 6, 5},    {0, 4, 7, 3}};
    BODY body;
    AddPolyhedron(body, points, faces);
    body.cleanSideBoundaries(1e-9);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_EQ(UsedVertices(body), 8);
    EXPECT_EQ(SideAt(body, 1)->listSize, 4u);
    EXPECT_EQ(SideAt(body, 2)->listSize, 4u);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodySideBoundaries, NearlyFoldedBoneGoesToTheNeighbour)
{
    // The top walks from (1, 0, 1) out to (1, 1.2, 1) and back to (1, 1, 1)
    // along the edge with the side x = 1, which carries (1, 1.2, 1) in its
    // plane; the fold hands the short way back to that side.
    std::vector<DEVORU> points = kUnitCubeCorners;
    points.push_back(DEVORU(1, 1.2, 1));
    BODY body;
    AddPolyhedron(body, points, {{0, 3, 2, 1}, {4, 5, 8, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 8, 5}, {0, 4, 7, 3}});
    // As built the side x = 1 runs 6 -> 8 -> 5, and the top 5 -> 8 -> 6.
    body.cleanSideBoundaries(1e-9);
    EXPECT_EQ(SideAt(body, 1)->listSize, 4u);
    EXPECT_EQ(SideAt(body, 4)->listSize, 4u);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_EQ(Report(body), kClean);
}

namespace {

// A cube whose top is split along 4-6 into two triangles, with corner 5
// raised by lift.
void MakeSplitTop(BODY& body, double lift)
{
    std::vector<DEVORU> points = kUnitCubeCorners;
    points[5].z += lift;
    AddPolyhedron(body, points, {{0, 3, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
}

} // namespace

TEST(BodyDegenerateSides, FlatSliverIsAbsorbedWithinTolerance)
{
    const struct {
        double lift;
        uint32_t sides;
    } cases[] = {{1e-10, 6}, {1e-8, 7}, {0, 6}};
    for (const auto& c : cases) {
        BODY body;
        MakeSplitTop(body, c.lift);
        body.removeDegenerateSides();
        EXPECT_EQ(body.sides.listSize, c.sides) << c.lift;
        if (c.sides == 6) {
            EXPECT_EQ(body.bones.listSize, 12u);
            EXPECT_EQ(Report(body), kClean) << c.lift;
        }
    }
}

TEST(BodyDegenerateSides, TwoBoneSideIsDissolved)
{
    const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {5, 4},
                                                 {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    BODY body;
    AddPolyhedron(body, kUnitCubeCorners, faces);
    ASSERT_EQ(body.bones.listSize, 13u);
    body.removeDegenerateSides();
    ExpectUnitCube(body);
}

TEST(BodyDegenerateSides, TriangleWithTwoEqualNeighboursIsLeft)
{
    // The triangle 4, (0.1, 0, 1), (0.5, 0.5, 1) cut into the top: its two
    // inner edges border the same side, in whose plane it lies.
    std::vector<DEVORU> points = kUnitCubeCorners;
    points.push_back(DEVORU(0.1, 0, 1));
    points.push_back(DEVORU(0.5, 0.5, 1));
    BODY body;
    AddPolyhedron(body, points,
                  {{0, 3, 2, 1}, {4, 8, 9}, {8, 5, 6, 7, 4, 9}, {0, 1, 5, 8, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
    ASSERT_EQ(Report(body), kClean);
    body.removeDegenerateSides();
    EXPECT_EQ(body.sides.listSize, 7u);
    EXPECT_EQ(SideAt(body, 1)->listSize, 3u);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyDegenerateSides, EquilateralTriangleTakesItsSecondEdge)
{
    // A regular tetrahedron: every squared edge length is exactly 2.
    const std::vector<DEVORU> points = {DEVORU(0, 0, 0), DEVORU(1, 1, 0), DEVORU(1, 0, 1), DEVORU(0, 1, 1)};
    BODY body;
    AddPolyhedron(body, points, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}});
    ASSERT_EQ(Report(body), kClean);
    BODY_SIDE* face = SideAt(body, 0);
    const BODY_BONE* second = RefBone(face->fPtr->nextPtr);
    const BODY_SIDE* across = RefNeighbour(face->fPtr->nextPtr);
    body.dissolveFlatTriangle(*face, 10);
    EXPECT_EQ(face->listSize, 0u);
    EXPECT_FALSE(HasBone(body, second));
    EXPECT_EQ(across->listSize, 4u);
}

}  // namespace body_cleanup_test

namespace {

TEST(BodyTwinBones, TwinBonesOfNeighbourSidesBecomeOne)
{
    // Two triangles over the edge 0-1, each with bones of its own.
    BODY body;
    BODY_VERTEX* v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = new BODY_VERTEX(DEVORU(i % 2, i / 2, 0));
        body.vertices.addLast(v[i]);
    }
    auto side = [&body](BODY_VERTEX* a, BODY_VERTEX* b, BODY_VERTEX* c) {
        auto* s = new BODY_SIDE;
        body.sides.addLast(s);
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            auto* bone = new BODY_BONE(p, q);
            bone->side0 = s;
            body.bones.addLast(bone);
            s->addLast(&bone->ref0);
        }
    };
    side(v[0], v[1], v[2]);
    side(v[1], v[0], v[3]);
    // A copy of the first side runs its bones the same way: none joins.
    side(v[0], v[1], v[2]);
    EXPECT_EQ(body.mergeTwinBones(), 8);
    int shared = 0;
    for (LIST_ITEM* b = body.bones.fPtr; b; b = b->nextPtr)
        if (static_cast<BODY_BONE*>(b)->side1)
            ++shared;
    EXPECT_EQ(shared, 1);
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        const BODY_SIDE* side = static_cast<BODY_SIDE*>(s);
        ASSERT_EQ(side->listSize, 3u);
        // Each side still runs round its three vertices.
        const LIST_ITEM* ref = side->fPtr;
        for (int k = 0; k < 3; ++k, ref = ref->nextPtr)
            EXPECT_EQ(RefEnd(ref), RefStart(ref->nextPtr ? ref->nextPtr : side->fPtr));
    }
}

}  // namespace
