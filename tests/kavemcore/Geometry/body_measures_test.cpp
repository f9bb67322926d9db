/*
 * Checks the measures taken from a boundary body: volume, centroid, side area, extent and piece
 * count, along with the bone sort and the plain array sorts. The tests build their bodies from
 * points and index rings, and several rely on the resulting list order to check sides by position.
 * Expected values come from shapes small enough to work out by hand. Keys serve as output slots:
 * counting pieces writes piece numbers into the side keys, and sorting bones writes list positions
 * into the vertex keys.
 */
#include "BodyTestSupport.h"

#include "Geometry/Body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::MakeUnitCube;
using body_test::SideAt;

namespace {

// Copies the linked side list into a vector so that tests can index it. The pointers still belong
// to the body, and the vector keeps the order of the moment, so it has to be taken again after the
// list is reordered.
std::vector<BODY_SIDE*> Sides(const BODY& body)
{
    std::vector<BODY_SIDE*> out;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
        out.push_back(static_cast<BODY_SIDE*>(p));
    return out;
}

} // namespace

TEST(BodyMeasures, UnitCube)
{
    BODY cube;
    MakeUnitCube(cube);
    EXPECT_DOUBLE_EQ(cube.volume(), 1);
    const FACE_CENTROID c = cube.centroid();
    EXPECT_EQ(c.valid, 1);
    EXPECT_NEAR(c.point.x, 0.5, 1e-15);
    EXPECT_NEAR(c.point.y, 0.5, 1e-15);
    EXPECT_NEAR(c.point.z, 0.5, 1e-15);
    for (BODY_SIDE* s : Sides(cube)) {
        EXPECT_DOUBLE_EQ(SideArea(*s), 1);
        const FACE_CENTROID sc = SideCentroid(*s);
        EXPECT_EQ(sc.valid, 1);
        // The side's centre lies half a unit from the cube's.
        const DEVORU d = sc.point - DEVORU(0.5, 0.5, 0.5);
        EXPECT_NEAR(d | d, 0.25, 1e-15);
        // Points of a plane satisfy normal | p + d = 0, which ties the centroid to the stored
        // plane: the side x = 1 has d = -1 and a centre with x = 1.
        EXPECT_NEAR((s->plane.normal | sc.point) + s->plane.d, 0, 1e-15);
    }
    EXPECT_EQ(cube.countPieces(), 1);
    for (BODY_SIDE* s : Sides(cube))
        EXPECT_EQ(s->key, 1);
}

TEST(BodyMeasures, BoxOffTheOrigin)
{
    BODY box;
    AddBox(box, DEVORU(1, 2, 3), DEVORU(2, 4, 6));
    EXPECT_NEAR(box.volume(), 6, 1e-12);
    const FACE_CENTROID c = box.centroid();
    EXPECT_EQ(c.valid, 1);
    EXPECT_NEAR(c.point.x, 1.5, 1e-12);
    EXPECT_NEAR(c.point.y, 3, 1e-12);
    EXPECT_NEAR(c.point.z, 4.5, 1e-12);
    // The planes from the boundaries: unit outward normals, right offsets.
    const double expected[6][4] = {{0, 0, -1, 3}, {0, 0, 1, -6}, {0, -1, 0, 2},
                                   {0, 1, 0, -4}, {1, 0, 0, -2}, {-1, 0, 0, 1}};
    // The table depends on the order in which AddBox adds its sides. Offsets follow from normal |
    // p + d = 0: z = 6 with normal (0, 0, 1) gives -6, z = 3 with normal (0, 0, -1) gives 3.
    const std::vector<BODY_SIDE*> sides = Sides(box);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(sides[i]->plane.normal.x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(sides[i]->plane.normal.y, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(sides[i]->plane.normal.z, expected[i][2]) << i;
        EXPECT_DOUBLE_EQ(sides[i]->plane.d, expected[i][3]) << i;
    }
    // Side 4 (x = 2) spans y 2..4 and z 3..6.
    double max = -1e300, min = 1e300;
    // Along (0, 1, 1) a corner measures y + z, so the extremes are 4 + 6 = 10 and 2 + 3 = 5.
    SideExtent(DEVORU(0, 1, 1), *sides[4], max, min);
    EXPECT_DOUBLE_EQ(max, 10);
    EXPECT_DOUBLE_EQ(min, 5);
    DEVORU sum(0, 0, 0);
    SideAreaDevoru(*sides[4], sum);
    EXPECT_DOUBLE_EQ(sum.x, 12);  // twice the area of 2 x 3
    EXPECT_DOUBLE_EQ(sum.y, 0);
}

TEST(BodyMeasures, NegatedPlanesKeepTheVolume)
{
    BODY cube;
    AddBox(cube, DEVORU(0, 0, 0), DEVORU(1, 2, 3));
    for (BODY_SIDE* s : Sides(cube))
        s->plane = -s->plane;
    // The rings still run as before; only normals and offsets changed sign. Side areas are signed
    // against the stored normal and turn negative, while the volume stays at 1 * 2 * 3 = 6.
    EXPECT_NEAR(cube.volume(), 6, 1e-12);
    for (BODY_SIDE* s : Sides(cube))
        EXPECT_LT(SideArea(*s), 0);
}

TEST(BodyMeasures, TwoCubesAreTwoPieces)
{
    BODY body;
    AddBox(body, DEVORU(0, 0, 0), DEVORU(1, 1, 1));
    AddBox(body, DEVORU(3, 0, 0), DEVORU(4, 1, 1));
    // Start the first found piece with the second cube's sides.
    body.sides.rotateToFirst(SideAt(body, 6));
    // The value 77 is no piece number here, so a side that the count failed to reach would show.
    // Pieces are numbered from 1 in the order their first side appears, hence the rotated list
    // gives 1 to the second cube.
    for (BODY_SIDE* s : Sides(body))
        s->key = 77;
    EXPECT_EQ(body.countPieces(), 2);
    const std::vector<BODY_SIDE*> sides = Sides(body);
    for (size_t i = 0; i < sides.size(); ++i)
        EXPECT_EQ(sides[i]->key, i < 6 ? 1 : 2) << i;
    EXPECT_NEAR(body.volume(), 2, 1e-12);
    // Equal volumes weigh equally: (0.5 + 3.5) / 2 = 2, a point in the gap between the cubes.
    EXPECT_NEAR(body.centroid().point.x, 2, 1e-12);

    // One side or none: the count, keys untouched.
    BODY single;
    AddPolyhedron(single, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)}, {{0, 1, 2}});
    SideAt(single, 0)->key = 5;
    EXPECT_EQ(single.countPieces(), 1);
    EXPECT_EQ(SideAt(single, 0)->key, 5);
    BODY empty;
    EXPECT_EQ(empty.countPieces(), 0);
}

TEST(BodyMeasures, DegenerateSides)
{
    // A side of two references: the bone's midpoint, area 0.
    BODY flat;
    AddPolyhedron(flat, {DEVORU(0, 0, 0), DEVORU(2, 4, 6)}, {{0, 1}, {1, 0}});
    BODY_SIDE* s = SideAt(flat, 0);
    // Two points span no plane, so the normal against which the area is measured is supplied by
    // hand.
    s->plane = PLANE(DEVORU(0, 0, 1), 0);
    EXPECT_EQ(SideArea(*s), 0);
    FACE_CENTROID c = SideCentroid(*s);
    EXPECT_EQ(c.valid, 1);
    EXPECT_EQ(c.point.x, 1);
    EXPECT_EQ(c.point.y, 2);
    EXPECT_EQ(c.point.z, 3);

    // A side without references: no centroid, zero plane.
    BODY_SIDE none;
    // Starting from a nonzero plane shows that computePlane overwrites it with zeros instead of
    // leaving it alone when there are no references.
    none.plane = PLANE(DEVORU(1, 0, 0), 4);
    EXPECT_EQ(SideCentroid(none).valid, 0);
    none.computePlane();
    EXPECT_EQ(none.plane.normal.x, 0);
    EXPECT_EQ(none.plane.d, 0);

    // Three points on a line: zero normal, no area centroid.
    BODY line;
    AddPolyhedron(line, {DEVORU(0, 0, 0), DEVORU(1, 1, 1), DEVORU(2, 2, 2)}, {{0, 1, 2}});
    BODY_SIDE* l = SideAt(line, 0);
    EXPECT_EQ(l->plane.normal.x, 0);
    EXPECT_EQ(l->plane.normal.z, 0);
    EXPECT_EQ(SideCentroid(*l).valid, 0);

    BODY empty;
    EXPECT_EQ(empty.centroid().valid, 0);
    EXPECT_EQ(empty.volume(), 0);
}

namespace {

// The bones as pairs of vertex list positions, in list order.
std::vector<std::pair<int, int>> BonePairs(const BODY& body)
{
    std::vector<std::pair<int, int>> out;
    for (const LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
        // Positions are counted by walking the vertex list, not read from the vertex keys, because
        // the keys hold positions only after the sort has run.
        int i = 0, j = 0, k = 0;
        for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr, ++k) {
            if (v == b->vertex0)
                i = k;
            if (v == b->vertex1)
                j = k;
        }
        out.emplace_back(i, j);
    }
    return out;
}

} // namespace

TEST(BodyMeasures, SortBonesByVertices)
{
    // The same cube built from its sides in two different orders: the bones
    // come out in different orders and directions, and sort alike.
    BODY a, b;
    MakeUnitCube(a);
    const std::vector<DEVORU> p = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 0),
                                   DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(1, 1, 1), DEVORU(0, 1, 1)};
    AddPolyhedron(b, p, {{0, 4, 7, 3}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 1, 5, 4}, {4, 5, 6, 7}, {0, 3, 2, 1}});
    // Guards the premise: if both bodies started with equal bone lists, the comparison after
    // sorting would prove nothing.
    ASSERT_NE(BonePairs(a), BonePairs(b));
    EXPECT_EQ(a.sortBonesByVertices(), 12);
    EXPECT_EQ(b.sortBonesByVertices(), 12);
    std::vector<std::pair<int, int>> pa = BonePairs(a), pb = BonePairs(b);
    // The sort orders bones but leaves their directions alone, so each pair is put smaller
    // position first before the two lists are compared.
    for (auto* pairs : {&pa, &pb})
        for (auto& e : *pairs)
            if (e.first > e.second)
                std::swap(e.first, e.second);
    EXPECT_EQ(pa, pb);
    EXPECT_TRUE(std::is_sorted(pa.begin(), pa.end()));
    int k = 0;
    for (const LIST_ITEM* v = a.vertices.fPtr; v; v = v->nextPtr)
        EXPECT_EQ(v->key, k++);

    // One bone: nothing to do.
    BODY one;
    AddPolyhedron(one, {DEVORU(0, 0, 0), DEVORU(1, 0, 0)}, {{0, 1}});
    one.bones.fPtr->key = 9;
    EXPECT_EQ(one.sortBonesByVertices(), 1);
    EXPECT_EQ(one.bones.fPtr->key, 9);
}

TEST(BodyMeasures, Sorts)
{
    // Long enough for the partition steps, with runs of equal values.
    std::vector<int> values;
    // 101 is prime and does not divide 7919, so the 300 values run through -50 to 50 almost three
    // times: 98 values occur three times and three occur twice.
    for (int i = 0; i < 300; ++i)
        values.push_back((i * 7919) % 101 - 50);
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    SortInts(values.data(), static_cast<int>(values.size()));
    EXPECT_EQ(values, expected);

    std::vector<BONE_INDEX_TRIPLE> triples;
    // The pairs repeat after 70 entries, so the last 30 are duplicates of earlier ones; that is
    // why the check below accepts equal second numbers.
    for (int i = 0; i < 100; ++i)
        triples.push_back({(i * 37) % 10, (i * 53) % 7, nullptr});
    SortIndexTriples(triples.data(), static_cast<int>(triples.size()));
    for (size_t i = 1; i < triples.size(); ++i)
        EXPECT_TRUE(triples[i - 1].first < triples[i].first ||
                    (triples[i - 1].first == triples[i].first && triples[i - 1].second <= triples[i].second))
            << i;

    // Apex records by their leading distance; each keeps its own apex and side.
    std::vector<APEX_RECORD> apexes;
    // The vector gets its full size first, because the records keep pointers into it that a later
    // growth would invalidate.
    std::vector<BODY_SIDE> sides(60);
    for (int i = 0; i < 60; ++i)
        apexes.push_back({double((i * 17) % 23) * 0.5, DEVORU(i, 0, 0), &sides[i]});
    SortApexRecords(apexes.data(), static_cast<int>(apexes.size()));
    for (size_t i = 0; i < apexes.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(apexes[i - 1].distance, apexes[i].distance) << i;
        }
        // The apex x holds the record's index before sorting, which lets the test recompute the
        // other fields. Index 2 gives 34 % 23 = 11 and a distance of 5.5. Records of equal
        // distance may come out in either order.
        const int origin = static_cast<int>(apexes[i].apex.x);
        EXPECT_EQ(apexes[i].side, &sides[origin]);
        EXPECT_EQ(apexes[i].distance, double((origin * 17) % 23) * 0.5);
    }
}
