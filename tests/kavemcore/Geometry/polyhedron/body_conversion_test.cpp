// Polyhedron and body conversions and the cut of a polyhedron by planes.

#include "../BodyTestSupport.h"
#include "../PolyhedronTestSupport.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/SideLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// Used vertices of the polyhedron's loops.
std::set<int> LoopVertices(const POLYHEDRON& p)
{
    std::set<int> used;
    for (int s = 0; s < p.sideCount; ++s) {
        const int m = SideLoopVertexCount(p.sides[s], p.vertexCount);
        used.insert(p.sides[s].loop, p.sides[s].loop + m);
    }
    return used;
}

// The same sides in the same order with the same planes, each loop the
// same cycle of corners within tolerance, and as many vertices and bones.
void ExpectSameCut(const POLYHEDRON& fast, const POLYHEDRON& cut, const std::string& what)
{
    ASSERT_EQ(fast.sideCount, cut.sideCount) << what;
    EXPECT_EQ(fast.boneCount, cut.boneCount) << what;
    EXPECT_EQ(LoopVertices(fast).size(), LoopVertices(cut).size()) << what;
    for (int s = 0; s < fast.sideCount; ++s) {
        const POLY_SIDE &a = fast.sides[s], &b = cut.sides[s];
        EXPECT_EQ(a.plane.d, b.plane.d) << what << " side " << s;
        EXPECT_TRUE(Near(a.plane.normal, b.plane.normal, 0)) << what << " side " << s;
        const int m = SideLoopVertexCount(a, fast.vertexCount);
        ASSERT_EQ(m, SideLoopVertexCount(b, cut.vertexCount)) << what << " side " << s;
        int shift = 0;
        while (shift < m && !Near(fast.vertices[a.loop[0]], cut.vertices[b.loop[shift]], 1e-9))
            ++shift;
        ASSERT_LT(shift, m) << what << " side " << s;
        for (int k = 0; k < m; ++k)
            EXPECT_TRUE(Near(fast.vertices[a.loop[k]], cut.vertices[b.loop[(k + shift) % m]], 1e-9))
                << what << " side " << s << " corner " << k;
    }
}

// Planes of a regular n-gon of radius r about the unit axis, from angle
// start.
std::vector<PLANE> RoundPlanes(int n, double r, const DEVORU& axis, double start)
{
    const DEVORU u = std::fabs(axis.x) < 0.5 ? DEVORU(1, 0, 0) : DEVORU(0, 1, 0);
    const DEVORU e1 = (u & axis) / abs(u & axis), e2 = axis & e1;
    std::vector<PLANE> planes;
    for (int i = 0; i < n; ++i) {
        const double a = start + 2 * M_PI * i / n;
        planes.emplace_back(std::cos(a) * e1 + std::sin(a) * e2, -r);
    }
    return planes;
}

std::vector<PLANE> Joined(std::vector<PLANE> a, const std::vector<PLANE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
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

TEST(BodyConversions, BodyLoopsAsTheRotationsGiveThem)
{
    // Sides passing a vertex two and three times, one passing every vertex
    // twice (it starts where it did), beside plain triangles.
    BODY body;
    body_test::AddPolyhedron(body,
                             {{0, 0, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {0, 2, 0}, {2, 0, 0}},
                             {{0, 1, 2}, {0, 1, 2, 0, 3, 4, 0, 5, 6}, {1, 0, 1, 0}, {0, 2, 0, 3}, {3, 4, 5}});
    body.sides.addFirst(new BODY_SIDE);
    // The plain form: each side's starts rotated until the first is passed
    // once, at most a turn round; bones by list positions.
    std::vector<const BODY_VERTEX*> vertices;
    for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr)
        vertices.push_back(static_cast<const BODY_VERTEX*>(v));
    auto vertexIndex = [&](const BODY_VERTEX* v) {
        return static_cast<int>(std::find(vertices.begin(), vertices.end(), v) - vertices.begin());
    };
    std::vector<std::vector<int>> loops;
    std::vector<const LIST_ITEM*> firstRefs;
    std::vector<const BODY_SIDE*> written;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        const auto* side = static_cast<const BODY_SIDE*>(s);
        std::vector<const LIST_ITEM*> refs;
        for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
            refs.push_back(r);
        if (refs.empty())
            continue;
        for (size_t turn = 0; turn < refs.size(); ++turn) {
            const auto passes = std::count_if(refs.begin(), refs.end(),
                                              [&](const LIST_ITEM* r) { return RefStart(r) == RefStart(refs[0]); });
            if (passes == 1)
                break;
            std::rotate(refs.begin(), refs.begin() + 1, refs.end());
        }
        std::vector<int> loop;
        for (const LIST_ITEM* r : refs)
            loop.push_back(vertexIndex(RefStart(r)));
        loop.push_back(loop[0]);
        loops.push_back(loop);
        firstRefs.push_back(refs[0]);
        written.push_back(side);
    }
    auto sideIndex = [&](const BODY_SIDE* s) {
        return static_cast<int>(std::find(written.begin(), written.end(), s) - written.begin());
    };
    std::vector<std::vector<int>> bones;
    for (const LIST_ITEM* b = body.bones.fPtr; b; b = b->nextPtr) {
        const auto* bone = static_cast<const BODY_BONE*>(b);
        const int first = bone->side0 ? sideIndex(bone->side0) : 0;
        bones.push_back(
            {vertexIndex(bone->vertex0), vertexIndex(bone->vertex1), first, bone->side1 ? sideIndex(bone->side1) : first});
    }
    EXPECT_EQ(loops[2], (std::vector<int>{1, 0, 1, 0, 1}));

    const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedron(body));
    ASSERT_EQ(p->sideCount, static_cast<int>(loops.size()));
    for (int j = 0; j < p->sideCount; ++j) {
        const uint16_t* loop = p->sides[j].loop;
        EXPECT_EQ(std::vector<int>(loop, loop + loops[static_cast<size_t>(j)].size()), loops[static_cast<size_t>(j)])
            << j;
        EXPECT_EQ(written[static_cast<size_t>(j)]->fPtr, firstRefs[static_cast<size_t>(j)]) << j;
    }
    ASSERT_EQ(p->boneCount, static_cast<int>(bones.size()));
    for (int i = 0; i < p->boneCount; ++i) {
        const POLY_BONE& b = p->bones[i];
        EXPECT_EQ((std::vector<int>{b.first, b.second, b.firstSide, b.secondSide}), bones[static_cast<size_t>(i)]) << i;
    }
}

// The same counts, vertices, bones, planes and loops, byte for byte.
void ExpectSameBytes(const POLYHEDRON& a, const POLYHEDRON& b, const char* what)
{
    ASSERT_EQ(a.vertexCount, b.vertexCount) << what;
    ASSERT_EQ(a.boneCount, b.boneCount) << what;
    ASSERT_EQ(a.sideCount, b.sideCount) << what;
    EXPECT_EQ(std::memcmp(a.vertices, b.vertices, sizeof(DEVORU) * a.vertexCount), 0) << what;
    EXPECT_EQ(std::memcmp(a.bones, b.bones, sizeof(POLY_BONE) * a.boneCount), 0) << what;
    for (int j = 0; j < a.sideCount; ++j) {
        EXPECT_EQ(std::memcmp(&a.sides[j].plane, &b.sides[j].plane, sizeof(PLANE)), 0) << what << " side " << j;
        const int n = SideLoopLength(a.sides[j].loop);
        ASSERT_EQ(n, SideLoopLength(b.sides[j].loop)) << what << " side " << j;
        EXPECT_EQ(std::memcmp(a.sides[j].loop, b.sides[j].loop, 2 * static_cast<size_t>(n)), 0) << what << " side " << j;
    }
}

TEST(BodyConversions, EmptyingWritesTheSamePolyhedronAndEmptiesTheBody)
{
    // Items made alone, items of a copy's block, and a body with open bones
    // and an empty side.
    auto sides = [](BODY& body) {
        body_test::AddPolyhedron(body,
                                 {{0, 0, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {0, 2, 0}, {2, 0, 0}},
                                 {{0, 1, 2}, {0, 1, 2, 0, 3, 4, 0, 5, 6}, {1, 0, 1, 0}, {0, 2, 0, 3}, {3, 4, 5}});
        body.sides.addFirst(new BODY_SIDE);
    };
    auto copied = [](BODY& body) {
        BODY source;
        PolyhedronToBody(*Cube(), source);
        body.assign(source);
    };
    auto open = [](BODY& body) {
        body_test::MakeUnitCube(body);
        auto* side = static_cast<BODY_SIDE*>(body.sides.fPtr->nextPtr);
        for (LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
            RefSide(r) = nullptr;
        side->forget();
        body.sides.deleteItem(side);
        body.sides.addLast(new BODY_SIDE);
    };
    const struct {
        const char* what;
        std::function<void(BODY&)> make;
    } cases[] = {{"alone", sides}, {"copied", copied}, {"open", open}};
    for (const auto& c : cases) {
        BODY kept, emptied;
        c.make(kept);
        c.make(emptied);
        const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedron(kept));
        const std::unique_ptr<POLYHEDRON> q(BodyToPolyhedronEmptying(emptied));
        EXPECT_GT(p->boneCount, 0) << c.what;
        ExpectSameBytes(*p, *q, c.what);
        EXPECT_TRUE(!emptied.vertices.fPtr && !emptied.bones.fPtr && !emptied.sides.fPtr) << c.what;
        EXPECT_EQ(emptied.vertices.listSize + emptied.bones.listSize + emptied.sides.listSize, 0u) << c.what;
    }
    // Beyond the limit the body stays.
    BODY many;
    for (uint32_t i = 0; i < 65536; ++i)
        many.vertices.addLast(new BODY_VERTEX(DEVORU(i, 0, 0)));
    const std::unique_ptr<POLYHEDRON> none(BodyToPolyhedronEmptying(many));
    EXPECT_EQ(none->vertexCount, 0);
    EXPECT_EQ(many.vertices.listSize, 65536u);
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

// Many planes on a convex body are cut at once; the result is the body the
// cuts one after the other give, and whatever the fast way cannot do goes
// the old way.
TEST(CutPolyhedron, ManyPlanesGiveTheBodyOfTheCutsInOrder)
{
    const int n = 300;
    const auto prism = Prism(RegularPolygon(n, 1), -1, 1);
    const std::vector<PLANE> crossed = Joined(RoundPlanes(n, 0.9, DEVORU(1, 0, 0), 0.1),
                                              {PLANE(DEVORU(1, 0, 0), -0.95), PLANE(DEVORU(-1, 0, 0), -0.95)});
    const std::vector<PLANE> offset = RoundPlanes(n, std::cos(M_PI / n), DEVORU(0, 0, 1), 0);
    // Far planes, and planes just outside those of crossed.
    const DEVORU slant = DEVORU(0.3, 0.4, 0.5) / abs(DEVORU(0.3, 0.4, 0.5));
    const std::vector<PLANE> redundant =
        Joined(Joined(crossed, RoundPlanes(n, 0.95, DEVORU(1, 0, 0), 0.1)), RoundPlanes(n, 10, slant, 0));
    // Two planes that touch the prism at a bottom corner only (exactly, as
    // both corners have exact coordinates), among far ones, and a cut.
    const std::vector<PLANE> corners =
        Joined(RoundPlanes(n, 10, slant, 0),
               {PLANE(DEVORU(1, 0, -1), -2), PLANE(DEVORU(-1, 0, -1), -2), PLANE(DEVORU(0, 0, 1), -0.5)});
    std::vector<PLANE> withZero = offset;
    withZero.insert(withZero.begin() + 7, PLANE(DEVORU(0, 0, 0), 3));
    const auto u = UPrism();

    const struct {
        const char* what;
        const POLYHEDRON* body;
        std::vector<PLANE> planes;
        int sides;  // -1: not checked
    } cases[] = {
        {"crossed prisms", prism.get(), crossed, -1},
        {"offset walls", prism.get(), offset, n + 2 + n},
        {"all removed", prism.get(), Joined(crossed, {PLANE(DEVORU(1, 0, 0), 5)}), 0},
        {"redundant planes", prism.get(), redundant, -1},
        {"planes through corners", prism.get(), corners, n + 2},
        {"centre cut away", prism.get(), Joined(crossed, {PLANE(DEVORU(1, 0, 0), 0.5)}), -1},
        {"a zero normal", prism.get(), withZero, n + 2 + n},
        {"not convex", u.get(), RoundPlanes(n, 1.4, DEVORU(0, 0, 1), 0), -1},
    };
    for (const auto& c : cases) {
        const int count = static_cast<int>(c.planes.size());
        const std::unique_ptr<POLYHEDRON> fast(CutPolyhedron(*c.body, count, c.planes.data()));
        const std::unique_ptr<POLYHEDRON> inOrder(CutPolyhedronInOrder(*c.body, count, c.planes.data()));
        ExpectSameCut(*fast, *inOrder, c.what);
        if (c.sides >= 0) {
            EXPECT_EQ(fast->sideCount, c.sides) << c.what;
        }
        if (fast->sideCount)
            ExpectClosed(*fast);
    }
    // The prism's walls come first, in order, then the planes that cut.
    const std::unique_ptr<POLYHEDRON> common(CutPolyhedron(*prism, static_cast<int>(crossed.size()), crossed.data()));
    EXPECT_GT(common->sideCount, n);
    EXPECT_EQ(common->sides[2].plane.d, prism->sides[2].plane.d);
    // A plane given again keeps one side in it (one after the other, the
    // rounding of corners on the plane can split that side in two).
    const std::vector<PLANE> twice = Joined(crossed, crossed);
    const std::unique_ptr<POLYHEDRON> again(CutPolyhedron(*prism, static_cast<int>(twice.size()), twice.data()));
    ExpectSameCut(*again, *common, "planes given twice");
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
