// Polyhedron and body conversions and the cut of a polyhedron by planes.

#include "../../Geometry/BodyTestSupport.h"
#include "../../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace body_conversion_test {

using namespace polytest;

namespace {

std::unique_ptr<POLYHEDRON> RoundTrip(const POLYHEDRON& p, BODY& body)
{
    PolyhedronToBody(p, body);
    return std::unique_ptr<POLYHEDRON>(BodyToPolyhedron(body));
}

// Every bone has two different sides, and every bone of a side's loop is
// there once each way.
void ExpectClosed(const POLYHEDRON& p)
{
    for (int i = 0; i < p.boneCount; ++i) {
        EXPECT_NE(p.bones[i].firstSide, p.bones[i].secondSide) << "bone " << i;
        EXPECT_LT(p.bones[i].firstSide, p.sideCount);
        EXPECT_LT(p.bones[i].secondSide, p.sideCount);
    }
    std::set<std::pair<int, int>> directed;
    for (int j = 0; j < p.sideCount; ++j) {
        const uint16_t* loop = p.sides[j].loop;
        for (int k = 0; k + 1 < SideLoopLength(loop); ++k)
            EXPECT_TRUE(directed.insert({loop[k], loop[k + 1]}).second) << "side " << j;
    }
    for (const auto& [a, b] : directed)
        EXPECT_TRUE(directed.count({b, a})) << a << "->" << b << " has no partner";
}

}  // namespace

TEST(BodyConversions, ClosedPolyhedronRoundTrips)
{
    const auto cube = Cube();
    BODY body;
    const auto back = RoundTrip(*cube, body);
    EXPECT_EQ(body.vertices.listSize, 8u);
    EXPECT_EQ(body.bones.listSize, 12u);
    ASSERT_EQ(back->vertexCount, 8);
    ASSERT_EQ(back->sideCount, 6);
    EXPECT_EQ(back->boneCount, 12);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(back->vertices[i], cube->vertices[i])) << i;
    for (int j = 0; j < 6; ++j) {
        EXPECT_TRUE(Near(back->sides[j].plane.normal, cube->sides[j].plane.normal)) << j;
        EXPECT_EQ(back->sides[j].plane.d, cube->sides[j].plane.d) << j;
    }
    ExpectClosed(*back);
    EXPECT_NEAR(back->volume(), 1, 1e-12);
    // The written indices stay in the body's keys.
    EXPECT_EQ(body.vertices.lPtr->key, 7);
    EXPECT_EQ(body.sides.lPtr->key, 5);
}

TEST(BodyConversions, RepeatedIndexMakesNoBone)
{
    // The bottom side of a tetrahedron names vertex 2 twice in a row.
    const auto p = Make({0, 2, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2, END}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    BODY body;
    const auto back = RoundTrip(*p, body);
    EXPECT_EQ(back->boneCount, 6);
    for (int i = 0; i < back->boneCount; ++i)
        EXPECT_NE(back->bones[i].first, back->bones[i].second);
    ExpectClosed(*back);
}

TEST(BodyConversions, SlitSideSplitsAndOpenBoundariesClose)
{
    // One side: an outer square and a hole joined by a slit 0 -> 4 -> 0;
    // nothing else. The slit cancels, the side becomes two, and each open
    // loop is closed by a new side running the other way.
    POLYHEDRON p(8, 0, 1);
    const DEVORU points[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    for (int i = 0; i < 8; ++i)
        p.vertices[i] = points[i];
    p.sides[0].loop = new uint16_t[11]{1, 2, 3, 0, 4, 7, 6, 5, 4, 0, 1};
    p.sides[0].plane = PLANE(DEVORU(0, 0, 1), 0);
    BODY body;
    PolyhedronToBody(p, body);
    ASSERT_EQ(body.sides.listSize, 4u);
    EXPECT_EQ(body.bones.listSize, 8u);
    for (const LIST_ITEM* b : body_test::Items(body.bones)) {
        const auto* bone = static_cast<const BODY_BONE*>(b);
        EXPECT_TRUE(bone->side0 && bone->side1 && bone->side0 != bone->side1);
        // No bone along the slit.
        EXPECT_FALSE(abs(bone->vertex0->position - points[0]) == 0 && abs(bone->vertex1->position - points[4]) == 0);
        EXPECT_FALSE(abs(bone->vertex1->position - points[0]) == 0 && abs(bone->vertex0->position - points[4]) == 0);
    }
    // The two pieces of the slit side keep its plane. The closing sides run
    // round the other way: under the outer square facing down, over the
    // hole (which its piece runs clockwise) facing up.
    EXPECT_EQ(body_test::SideAt(body, 0)->plane.normal.z, 1);
    EXPECT_EQ(body_test::SideAt(body, 1)->plane.normal.z, 1);
    const std::multiset<double> closing = {std::round(body_test::SideAt(body, 2)->plane.normal.z),
                                           std::round(body_test::SideAt(body, 3)->plane.normal.z)};
    EXPECT_EQ(closing, (std::multiset<double>{-1, 1}));
}

TEST(BodyConversions, OpenBoxComesBackClosed)
{
    // The cube without its top side (the second loop).
    std::vector<uint16_t> loops = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END};
    const auto open = Make(loops, CubePoints());
    BODY body;
    const auto back = RoundTrip(*open, body);
    ASSERT_EQ(back->sideCount, 6);
    EXPECT_EQ(back->boneCount, 12);
    ExpectClosed(*back);
    const PLANE& top = back->sides[5].plane;
    EXPECT_TRUE(Near(top.normal, DEVORU(0, 0, 1)));
    EXPECT_NEAR(top.d, -1, 1e-12);
    EXPECT_NEAR(back->volume(), 1, 1e-12);
}

TEST(BodyConversions, BodyLoopsStartAtAVertexPassedOnce)
{
    // A bow-tie side passes vertex 0 twice; its loop must not start there.
    BODY body;
    body_test::AddPolyhedron(body, {{0, 0, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}}, {{0, 1, 2, 0, 3, 4}});
    const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedron(body));
    ASSERT_EQ(p->sideCount, 1);
    const uint16_t* loop = p->sides[0].loop;
    ASSERT_EQ(SideLoopLength(loop), 7);
    EXPECT_NE(loop[0], 0);
    // One-sided bones carry their side on both sides.
    for (int i = 0; i < p->boneCount; ++i)
        EXPECT_EQ(p->bones[i].firstSide, p->bones[i].secondSide);
}

TEST(BodyConversions, EmptySidesAreNotWrittenAndCountsAreLimited)
{
    BODY body;
    body_test::MakeUnitCube(body);
    body.sides.addFirst(new BODY_SIDE);
    const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedron(body));
    EXPECT_EQ(p->sideCount, 6);
    ExpectClosed(*p);
    EXPECT_EQ(body.sides.fPtr->key, KEY_UNSET);

    for (uint32_t n : {65535u, 65536u}) {
        BODY many;
        for (uint32_t i = 0; i < n; ++i)
            many.vertices.addLast(new BODY_VERTEX(DEVORU(i, 0, 0)));
        const std::unique_ptr<POLYHEDRON> q(BodyToPolyhedron(many));
        EXPECT_EQ(q->vertexCount, n == 65535u ? 65535 : 0) << n;
    }
}

TEST(CutPolyhedron, KeepsTheNegativeSideAndClosesTheCut)
{
    const auto cube = Cube();
    const PLANE mid(DEVORU(1, 0, 0), -0.5);
    const std::unique_ptr<POLYHEDRON> half(CutPolyhedron(*cube, 1, &mid));
    ASSERT_EQ(half->vertexCount, 8);
    EXPECT_EQ(half->sideCount, 6);
    ExpectClosed(*half);
    EXPECT_NEAR(half->volume(), 0.5, 1e-12);
    for (int i = 0; i < half->vertexCount; ++i)
        EXPECT_LE(half->vertices[i].x, 0.5);

    // A plane through a face keeps the whole cube; planes in sequence
    // intersect; no planes copy it; a zero normal changes nothing.
    const PLANE face(DEVORU(1, 0, 0), -1);
    const PLANE quarter[2] = {mid, PLANE(DEVORU(0, 1, 0), -0.5)};
    const PLANE zero(DEVORU(0, 0, 0), 5);
    const struct {
        const PLANE* planes;
        int count;
        double volume;
    } cases[] = {{&face, 1, 1}, {quarter, 2, 0.25}, {nullptr, 0, 1}, {&zero, 1, 1}};
    for (const auto& c : cases) {
        const std::unique_ptr<POLYHEDRON> r(CutPolyhedron(*cube, c.count, c.planes));
        EXPECT_NEAR(r->volume(), c.volume, 1e-12) << c.count;
        ExpectClosed(*r);
    }
    const PLANE away(DEVORU(1, 0, 0), 2);
    const std::unique_ptr<POLYHEDRON> none(CutPolyhedron(*cube, 1, &away));
    EXPECT_EQ(none->vertexCount, 0);
    EXPECT_EQ(none->boneCount, 0);
    EXPECT_EQ(none->sideCount, 0);
    const std::unique_ptr<POLYHEDRON> copy(CutPolyhedron(*cube, 0, nullptr));
    EXPECT_EQ(copy->vertexCount, 8);
    EXPECT_EQ(copy->boneCount, 12);
    EXPECT_EQ(copy->sideCount, 6);
}

TEST(BodyConversions, ThroughAFaceSet)
{
    BODY body;
    body_test::MakeUnitCube(body);
    const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedronByFaces(body));
    EXPECT_EQ(p->vertexCount, 8);
    EXPECT_EQ(p->boneCount, 12);
    EXPECT_EQ(p->sideCount, 6);
    EXPECT_NEAR(p->volume(), 1, 1e-12);

    // A side naming a vertex that is not in the body's list: empty.
    BODY broken;
    body_test::MakeUnitCube(broken);
    BODY_VERTEX* stray = static_cast<BODY_VERTEX*>(broken.vertices.removeLast());
    const std::unique_ptr<POLYHEDRON> none(BodyToPolyhedronByFaces(broken));
    EXPECT_EQ(none->vertexCount, 0);
    broken.vertices.addLast(stray);
}

}  // namespace body_conversion_test
