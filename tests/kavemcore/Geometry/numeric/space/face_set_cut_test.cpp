/*
 * Cuts face sets by planes and by other face sets and checks that what is left is closed,
 * correctly linked and of the right volume. A cut reads a source, writes a separate result and
 * borrows scratch memory from a CUT_WORKSPACE; new faces that close the opening carry capKey, by
 * which the tests find them. ExpectClean runs the set's own check on a result, and BodyCutVolume
 * supplies a reference volume by way of BODY. The last test calls the joining of holes directly,
 * on flat loops built by MakeLoop.
 */
#include "../../FaceCheckReporter.h"
#include "../../FaceSetFixtures.h"
#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/numeric/space/FaceSetCut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace face_set_cut_test {

using namespace face_set_fixtures;

// Asserts that check reports nothing.
void ExpectClean(const FACE_SET& set)
{
    RecordingReporter reporter;
    set.check(reporter);
    // The message is built only when the expectation fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(reporter.calls.empty()) << reporter.calls.size() << " defects, first: " << reporter.calls.front();
}

// Compares without tolerance and in order: the same faces listed in another order count as
// different. The index lists are compared whole, beyond the corners that count covers. Planes are
// not compared.
bool SameFaceSet(const FACE_SET& a, const FACE_SET& b)
{
    if (a.points.count != b.points.count || a.faces.count != b.faces.count)
        return false;
    for (int i = 0; i < a.points.count; ++i) {
        const DEVORU& p = a.points.data[i];
        const DEVORU& q = b.points.data[i];
        if (p.x != q.x || p.y != q.y || p.z != q.z)
            return false;
    }
    for (int f = 0; f < a.faces.count; ++f) {
        const FACE& x = a.faces.data[f];
        const FACE& y = b.faces.data[f];
        if (x.count != y.count || x.key != y.key || x.indices.count != y.indices.count)
            return false;
        for (int j = 0; j < x.indices.count; ++j) {
            if (x.indices.data[j] != y.indices.data[j])
                return false;
        }
    }
    return true;
}

// Takes the same cut through BODY, whose cutByPlane leaves the kept part in body. Its volume is a
// reference that does not come from CutFaceSetByPlane.
double BodyCutVolume(const FACE_SET& source, const PLANE& plane)
{
    BODY body, spare;
    MakeBodyFromFaces(source, body);
    body.cutByPlane(plane, spare, 7);
    return body.volume();
}

int FacesWithKey(const FACE_SET& set, int key)
{
    int n = 0;
    for (int f = 0; f < set.faces.count; ++f)
        n += set.faces.data[f].key == key ? 1 : 0;
    return n;
}

// Key given to the faces that close a cut. The counts by key rely on no source face having this
// number.
const int capKey = 99;


TEST(FaceSetCut, PlaneMissingOrCoveringTheBody)
{
    FACE_SET cube, result;
    UnitCube(cube);
    CUT_WORKSPACE ws;
    // The side kept is the one where normal | x + d is negative. Here z - 5 is negative on the
    // whole cube, so the result is a full copy; with d = 5 further down, z + 5 is positive
    // everywhere and nothing is left. An empty result still counts as success.
    ASSERT_TRUE(CutFaceSetByPlane(cube, PLANE(DEVORU(0, 0, 1), -5), result, ws, capKey));
    EXPECT_TRUE(SameFaceSet(cube, result));

    ASSERT_TRUE(CutFaceSetByPlane(cube, PLANE(DEVORU(0, 0, 1), 5), result, ws, capKey));
    EXPECT_EQ(result.points.count, 0);
    EXPECT_EQ(result.faces.count, 0);
}

TEST(FaceSetCut, CubeAtHalfHeightKeepsTheLowerHalf)
{
    FACE_SET cube, result;
    UnitCube(cube);
    CUT_WORKSPACE ws;
    const PLANE plane(DEVORU(0, 0, 1), -0.5);
    ASSERT_TRUE(CutFaceSetByPlane(cube, plane, result, ws, capKey));
    // Four bottom corners and four points where the upright edges cross the plane.
    EXPECT_EQ(result.points.count, 8);
    ASSERT_EQ(result.faces.count, 6);
    // Whole bottom first, then the four trimmed sides, then the cap.
    EXPECT_EQ(result.faces.data[0].plane.normal.z, -1);
    for (int f = 1; f <= 4; ++f) {
        EXPECT_EQ(result.faces.data[f].count, 4);
        // Each side was 1 by 1 and keeps its lower half.
        EXPECT_NEAR(result.faces.data[f].area(result.points.data), 0.5, 1e-15);
    }
    const FACE& cap = result.faces.data[5];
    EXPECT_EQ(cap.key, capKey);
    EXPECT_EQ(cap.count, 4);
    // The cap takes over the cutting plane as it is: its normal points to the removed side and
    // thus out of the result.
    EXPECT_EQ(cap.plane.normal.z, 1);
    EXPECT_EQ(cap.plane.d, -0.5);
    // The height 0.5 is exact in binary, so the new points are compared without tolerance.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(result.points.data[cap.ring()[j]].z, 0.5);
    EXPECT_NEAR(result.volume(), 0.5, 1e-15);
    ExpectClean(result);
}

TEST(FaceSetCut, PlaneThroughTheTopFacePutsACapInItsPlace)
{
    FACE_SET cube, result;
    UnitCube(cube);
    CUT_WORKSPACE ws;
    // The top face lies in the plane itself. It has to give way to the cap: keeping both would
    // close the cube twice and give seven faces.
    ASSERT_TRUE(CutFaceSetByPlane(cube, PLANE(DEVORU(0, 0, 1), -1), result, ws, capKey));
    EXPECT_EQ(result.points.count, 8);
    ASSERT_EQ(result.faces.count, 6);
    EXPECT_EQ(FacesWithKey(result, capKey), 1);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(result.faces.data[f].count, 4);
    EXPECT_NEAR(result.volume(), 1, 1e-15);
    ExpectClean(result);
}

TEST(FaceSetCut, PlaneTouchingAnApexGivesACopy)
{
    FACE_SET pyramid, result;
    Pyramid(pyramid);
    CUT_WORKSPACE ws;
    // The plane z = 1 meets the body in the apex alone. No cap may appear, and SameFaceSet would
    // notice one by the face count.
    ASSERT_TRUE(CutFaceSetByPlane(pyramid, PLANE(DEVORU(0, 0, 1), -1), result, ws, capKey));
    EXPECT_TRUE(SameFaceSet(pyramid, result));
}

// A plane through the apex that leaves two sides wholly inside: the
// boundary leaves and enters the inner side at the apex in faces that are
// not neighbours across one edge.
TEST(FaceSetCut, PlaneThroughAnApexBetweenSides)
{
    // The second argument gives the sides another order, so the result must not depend on which
    // side comes first.
    for (const auto& order : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{2, 3, 1, 0}}) {
        FACE_SET pyramid, result;
        Pyramid(pyramid, order);
        CUT_WORKSPACE ws;
        // At the apex (0, 0, 1) the plane gives 1.5 - 1.5 = 0. The normal is not of unit length,
        // which the cut has to accept.
        const PLANE plane(DEVORU(1, 1, 1.5), -1.5);
        ASSERT_TRUE(CutFaceSetByPlane(pyramid, plane, result, ws, capKey));
        ExpectClean(result);
        EXPECT_NEAR(result.volume(), BodyCutVolume(pyramid, plane), 1e-12);
        EXPECT_EQ(FacesWithKey(result, capKey), 1);
    }
}

TEST(FaceSetCut, TunnelCrossSectionIsBridged)
{
    FACE_SET box, result;
    TunnelBox(box);
    ASSERT_NEAR(box.volume(), 16, 1e-12);
    CUT_WORKSPACE ws;
    // The section is a square with a square hole. One ring cannot describe that, so the hole is
    // joined to the outer loop by a bridge and a triangle, which gives two cap faces.
    ASSERT_TRUE(CutFaceSetByPlane(box, PLANE(DEVORU(0, 0, 1), -1), result, ws, capKey));
    ExpectClean(result);
    EXPECT_NEAR(result.volume(), 8, 1e-12);
    ASSERT_EQ(FacesWithKey(result, capKey), 2);
    // The bridged cap runs round both squares and back: 4 + 4 corners, one
    // of them twice; the triangle takes the edge the bridge replaced, so
    // the cap has 3 + 4 + 2 edges.
    int bridged = -1, triangle = -1;
    // The triangle is the cap face with three corners. Both numbers start at -1, so the assertions
    // below catch a missing one before it is used as an index.
    for (int f = 0; f < result.faces.count; ++f) {
        if (result.faces.data[f].key != capKey)
            continue;
        (result.faces.data[f].count == 3 ? triangle : bridged) = f;
    }
    ASSERT_GE(bridged, 0);
    ASSERT_GE(triangle, 0);
    const FACE& cap = result.faces.data[bridged];
    EXPECT_EQ(cap.count, 9);
    // A set drops repeats: nine ring entries with one corner visited twice leave eight.
    std::set<int> corners(cap.ring(), cap.ring() + cap.count);
    EXPECT_EQ(corners.size(), 8u);
    // The bridge must neither add nor lose area, so cap and triangle together fill the section of
    // 8.
    EXPECT_NEAR(cap.area(result.points.data) + result.faces.data[triangle].area(result.points.data), 8, 1e-12);
}

TEST(FaceSetCut, RandomCutsAreClosedAndMatchTheBodyCut)
{
    FACE_SET box, hull;
    box.makeOrientedBox(ORIENTED_BOX{DEVORU(1, 2, 0.5), SPIN().setIdentity(), DEVORU(0.3, -0.2, 0.1)});
    // The fixed seed repeats the same cuts on every run of a given build.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<DEVORU> points;
    for (int i = 0; i < 60; ++i)
        points.push_back(DEVORU(unit(random), unit(random), unit(random)));
    ConvexHullFaces(points.data(), static_cast<int>(points.size()), hull);
    // More than four faces make sure that the hull is a real body and not a failed or trivial one.
    ASSERT_GT(hull.faces.count, 4);

    for (const FACE_SET* body : {&box, &hull}) {
        CUT_WORKSPACE ws;
        for (int k = 0; k < 40; ++k) {
            DEVORU n(unit(random), unit(random), unit(random));
            // A point near the middle makes it likely that the plane splits the body instead of
            // missing it.
            const DEVORU through(0.5 * unit(random), 0.5 * unit(random), 0.3 * unit(random));
            // Solves n | x + d = 0 for the chosen point: n = (0, 0, 2) through (0, 0, 0.25) gives
            // d = -0.5. The normal is left at its random length.
            const PLANE plane(n, -(n | through));
            FACE_SET result;
            ASSERT_TRUE(CutFaceSetByPlane(*body, plane, result, ws, capKey)) << k;
            SCOPED_TRACE(k);
            ExpectClean(result);
            const double expected = BodyCutVolume(*body, plane);
            // The tolerance grows with the volume, so small remainders are held to the same
            // relative accuracy as large ones.
            EXPECT_NEAR(result.volume(), expected, 1e-9 * std::fabs(expected));
        }
    }
}

TEST(FaceSetCut, ClipByATurnedCubeIsClosedAndConvex)
{
    FACE_SET cube, turned, result;
    cube.makeBox(1, 1, 1);
    turned.makeOrientedBox(ORIENTED_BOX{DEVORU(1, 1, 1), SPIN().setAxisAngle(DEVORU(1, 1, 1) / std::sqrt(3.0), 0.5),
                                        DEVORU(0.2, 0.1, 0)});
    // The clipper comes first, the set to be clipped second. The result is the part common to
    // both, so its volume must lie between 0 and the 8 of the straight cube.
    ASSERT_TRUE(ClipFaceSetByFaceSet(turned, cube, result));
    ExpectClean(result);
    EXPECT_TRUE(IsConvexFaceSet(result));
    EXPECT_GT(result.volume(), 0);
    EXPECT_LT(result.volume(), 8);

    // The clip is symmetric in volume.
    FACE_SET other;
    // With the roles exchanged, other planes do the cutting and rounding differs, hence a
    // tolerance in place of SameFaceSet.
    ASSERT_TRUE(ClipFaceSetByFaceSet(cube, turned, other));
    EXPECT_NEAR(other.volume(), result.volume(), 1e-12);

    // result may be the source.
    ASSERT_TRUE(ClipFaceSetByFaceSet(turned, cube, cube));
    // Clipping by a face set allows the source as result, whereas CutFaceSetByPlane refuses it.
    EXPECT_NEAR(cube.volume(), result.volume(), 1e-15);
}

TEST(FaceSetCut, ClipperOfFewerThanFourFacesEmptiesTheResult)
{
    FACE_SET cube, flat, result;
    cube.makeBox(1, 1, 1);
    // One triangle seen from both sides: two closed, linked faces that enclose no volume.
    Build(flat, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)}, {{0, 1, 2}, {0, 2, 1}});
    // The result starts out filled, so the counts of zero show that the call emptied it. It
    // returns true: an empty clip is no failure.
    result.makeBox(1, 1, 1);
    ASSERT_TRUE(ClipFaceSetByFaceSet(flat, cube, result));
    EXPECT_EQ(result.points.count, 0);
    EXPECT_EQ(result.faces.count, 0);
}

TEST(FaceSetCut, FailuresLeaveTheSourceAndAnEmptyResult)
{
    struct Case {
        const char* what;
        void (*spoil)(FACE_SET& source, PLANE& plane);
    };
    const Case cases[] = {
        {"zero normal", [](FACE_SET&, PLANE& plane) { plane = PLANE(DEVORU(0, 0, 0), -0.5); }},
        // A side claims the wrong edges of its lower neighbours, whose
        // records of the crossings then cannot be found.
        {"inconsistent adjacency",
         [](FACE_SET& source, PLANE&) {
             // Every edge number moves on by one and wraps at 4. The numbers stay in range and
             // only point to the wrong edge.
             FACE& f = source.faces.data[4];
             for (int j = 0; j < f.count; ++j)
                 f.neighbourEdges()[j] = (f.neighbourEdges()[j] + 1) % 4;
         }},
        // The top corners alternate above and below the plane: the top
        // face crosses it four times with chords that sum to zero.
        {"zero chord sum",
         [](FACE_SET& source, PLANE&) {
             // The heights lie 0.25 above and below the plane, so it crosses the top edges at
             // their midpoints. Chords between neighbouring midpoints, such as (0.5, 0.5) and
             // (-0.5, -0.5), cancel, and no direction is left to take from their sum.
             source.points.data[1].z = source.points.data[7].z = 0.75;
             source.points.data[3].z = source.points.data[5].z = 0.25;
         }},
        {"ring naming a missing point", [](FACE_SET& source, PLANE&) { source.faces.data[1].ring()[0] = 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FACE_SET source, copy, result;
        UnitCube(source);
        PLANE plane(DEVORU(0, 0, 1), -0.5);
        c.spoil(source, plane);
        // The copy is taken after the spoiling, so the comparison below tells whether the cut
        // itself changed the source.
        copy.setPoints(source.points);
        copy.faces.assign(source.faces);
        // A filled result shows that a failed cut clears it and leaves neither old nor half-made
        // faces behind.
        result.makeBox(2, 2, 2);
        CUT_WORKSPACE ws;
        EXPECT_FALSE(CutFaceSetByPlane(source, plane, result, ws, capKey));
        EXPECT_TRUE(SameFaceSet(source, copy));
        EXPECT_EQ(result.points.count, 0);
        EXPECT_EQ(result.faces.count, 0);
    }
}

TEST(FaceSetCut, SelfCutIsRefusedAndTouchesNothing)
{
    FACE_SET cube, copy;
    UnitCube(cube);
    copy.setPoints(cube.points);
    copy.faces.assign(cube.faces);
    CUT_WORKSPACE ws;
    // Source and result are the same object here. The refusal must come before the result is
    // cleared as in other failures, because that would destroy the source.
    EXPECT_FALSE(CutFaceSetByPlane(cube, PLANE(DEVORU(0, 0, 1), -0.5), cube, ws, capKey));
    EXPECT_TRUE(SameFaceSet(cube, copy));
}

TEST(FaceSetCut, CrossingRecordOrder)
{
    // The order is descending: the greater first number goes first, and on a tie the greater
    // second one, so (3, 2) precedes (2, 9) and (3, 1). A record does not precede its equal, as a
    // sort needs. The point plays no part in equality.
    const CROSSING_RECORD record{3, 2, DEVORU(0, 0, 0)};
    EXPECT_TRUE(CrossingRecordLess(record, CROSSING_RECORD{2, 9, DEVORU(0, 0, 0)}));
    EXPECT_TRUE(CrossingRecordLess(record, CROSSING_RECORD{3, 1, DEVORU(0, 0, 0)}));
    EXPECT_FALSE(CrossingRecordLess(record, CROSSING_RECORD{3, 2, DEVORU(0, 0, 0)}));
    EXPECT_FALSE(CrossingRecordLess(record, CROSSING_RECORD{4, 0, DEVORU(0, 0, 0)}));
    EXPECT_TRUE(CrossingRecordEquals(record, CROSSING_RECORD{3, 2, DEVORU(1, 1, 1)}));
    EXPECT_FALSE(CrossingRecordEquals(record, CROSSING_RECORD{3, 1, DEVORU(0, 0, 0)}));
}

// A reused workspace gives the same cut as a fresh one.
TEST(FaceSetCut, ReusedWorkspaceGivesTheSameCut)
{
    FACE_SET ellipsoid, a, b;
    ellipsoid.makeEllipsoid(200, 1, 0.8, 0.6);
    // This workspace keeps whatever the earlier cuts left in it. SameFaceSet also compares
    // numbering and links, so leftovers that only change the order would show up too.
    CUT_WORKSPACE reused;
    for (int k = 0; k < 5; ++k) {
        const PLANE plane(DEVORU(0.3 * k - 0.5, 1, 0.2), 0.1 * k - 0.2);
        CUT_WORKSPACE fresh;
        ASSERT_TRUE(CutFaceSetByPlane(ellipsoid, plane, a, reused, capKey));
        ASSERT_TRUE(CutFaceSetByPlane(ellipsoid, plane, b, fresh, capKey));
        EXPECT_TRUE(SameFaceSet(a, b));
    }
}

// Twice the signed area of a loop about +z.
double LoopArea2(const LIST& loop, const std::vector<DEVORU>& p)
{
    // Sums the z part of from x to over the edges. The 10 by 10 square gives 200; loops that run
    // clockwise, as the holes do, give negative values.
    double a = 0;
    for (const LIST_ITEM* i = loop.fPtr; i; i = i->nextPtr) {
        const EDGE_ITEM* e = static_cast<const EDGE_ITEM*>(i);
        a += (p[e->from] & p[e->to]).z;
    }
    return a;
}

// The modulo closes the ring: 4 5 6 7 gives the edges 4-5, 5-6, 6-7 and 7-4. The edges come from
// the pool of ws, the same workspace the merge is given. The caller owns the loop until it is put
// into a list.
LOOP_LIST* MakeLoop(const std::vector<int>& ring, CUT_WORKSPACE& ws)
{
    LOOP_LIST* loop = new LOOP_LIST;
    for (size_t i = 0; i < ring.size(); ++i)
        AppendEdgeFromPool(*loop, ring[i], ring[(i + 1) % ring.size()], ws.edgePool);
    return loop;
}

// Joined holes leave one closed outer loop and triangles that together
// cover the outer area less the holes, every bridge edge matched by its
// reverse.
TEST(FaceSetCut, MergeHolesIntoLoop)
{
    struct Case {
        const char* what;
        std::vector<DEVORU> points;
        std::vector<int> outer;
        std::vector<std::vector<int>> holes;
        int triangles;
    };
    const std::vector<DEVORU> square = {DEVORU(0, 0, 0), DEVORU(10, 0, 0), DEVORU(10, 10, 0), DEVORU(0, 10, 0)};
    // The added points follow the four corners of the square, so their numbers start at 4.
    auto with = [&](std::vector<DEVORU> extra) {
        std::vector<DEVORU> p = square;
        p.insert(p.end(), extra.begin(), extra.end());
        return p;
    };
    // The last number counts the triangles expected, one for each bridge. The hole that shares
    // corner 0 with the outer loop needs no bridge and so no triangle.
    const Case cases[] = {
        {"hole point nearest to an outer edge",
         with({DEVORU(4, 1, 0), DEVORU(4, 5, 0), DEVORU(7, 5, 0), DEVORU(7, 3, 0)}), {0, 1, 2, 3}, {{4, 5, 6, 7}}, 1},
        // The notch point (5, 6) is nearest to the hole's top edge.
        {"outer point nearest to a hole edge",
         {DEVORU(0, 0, 0), DEVORU(10, 0, 0), DEVORU(10, 10, 0), DEVORU(6, 10, 0), DEVORU(5, 6, 0),
          DEVORU(4, 10, 0), DEVORU(0, 10, 0), DEVORU(3, 2.5, 0), DEVORU(3, 4.5, 0), DEVORU(7, 4.5, 0),
          DEVORU(7, 2.5, 0)},
         {0, 1, 2, 3, 4, 5, 6}, {{7, 8, 9, 10}}, 1},
        {"hole touching the outer loop", with({DEVORU(3, 5, 0), DEVORU(5, 3, 0)}), {0, 1, 2, 3}, {{0, 4, 5}}, 0},
        {"two holes",
         with({DEVORU(1, 1, 0), DEVORU(1, 3, 0), DEVORU(3, 3, 0), DEVORU(3, 1, 0), DEVORU(6, 6, 0), DEVORU(6, 8, 0),
               DEVORU(8, 8, 0), DEVORU(8, 6, 0)}),
         {0, 1, 2, 3}, {{4, 5, 6, 7}, {8, 9, 10, 11}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUT_WORKSPACE ws;
        LOOP_LIST* outer = MakeLoop(c.outer, ws);
        LIST holes;
        // Hole areas are negative, so adding them subtracts. The first case gives 200 - 18 = 182,
        // twice the area left beside a hole of area 9.
        double expected = LoopArea2(*outer, c.points);
        std::set<std::pair<int, int>> original;
        for (const auto& h : c.holes) {
            LOOP_LIST* hole = MakeLoop(h, ws);
            expected += LoopArea2(*hole, c.points);
            holes.addLast(hole);
        }
        // The edges are noted before the merge, which alters both outer and holes. Afterwards, an
        // edge that is not in original must belong to a bridge.
        std::vector<const LIST*> inputs = {outer};
        for (const LIST_ITEM* l = holes.fPtr; l; l = l->nextPtr)
            inputs.push_back(static_cast<const LIST*>(l));
        for (const LIST* l : inputs) {
            for (const LIST_ITEM* i = l->fPtr; i; i = i->nextPtr)
                original.insert({static_cast<const EDGE_ITEM*>(i)->from, static_cast<const EDGE_ITEM*>(i)->to});
        }

        // The list of holes is input and output at once: the hole loops go in, the triangles come
        // out.
        MergeHolesIntoLoop(*outer, holes, c.points.data(), PLANE(DEVORU(0, 0, 1), 0), ws);

        EXPECT_EQ(static_cast<int>(holes.listSize), c.triangles);
        double area = LoopArea2(*outer, c.points);
        std::multiset<std::pair<int, int>> edges;
        std::vector<const LIST*> loops = {outer};
        for (const LIST_ITEM* l = holes.fPtr; l; l = l->nextPtr) {
            const LIST* t = static_cast<const LIST*>(l);
            EXPECT_EQ(t->listSize, 3u);
            // Positive area means that the triangle runs the same way round as the outer loop, so
            // both face along the plane's normal.
            EXPECT_GT(LoopArea2(*t, c.points), 0);
            area += LoopArea2(*t, c.points);
            loops.push_back(t);
        }
        EXPECT_NEAR(area, expected, 1e-12);
        for (const LIST* l : loops) {
            for (const LIST_ITEM* i = l->fPtr; i; i = i->nextPtr) {
                const EDGE_ITEM* e = static_cast<const EDGE_ITEM*>(i);
                // After the last edge comes the first again, so the check covers the closing of
                // the loop as well.
                const EDGE_ITEM* next = static_cast<const EDGE_ITEM*>(i->nextPtr ? i->nextPtr : l->fPtr);
                EXPECT_EQ(e->to, next->from);
                edges.insert({e->from, e->to});
            }
        }
        // A bridge edge without its reverse, or with two of them, would leave the cap open or
        // ambiguous when faces are linked. The multiset keeps repeats so that they can be counted.
        for (const auto& e : edges) {
            if (!original.count(e)) {
                EXPECT_EQ(edges.count({e.second, e.first}), 1u) << e.first << "->" << e.second;
            }
        }
        // The outer loop belongs to no list, so it has to be deleted by hand.
        delete outer;
    }
}

} // namespace face_set_cut_test
