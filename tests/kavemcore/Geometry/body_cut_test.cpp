#include "BodyTestSupport.h"

#include "Geometry/BodyHelpers.h"
#include "Geometry/Body.h"
#include "Geometry/BodyCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace body_cut_test {

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::PrintCapture;
using body_test::SideAt;
using body_test::Items;
using body_test::Report;
using body_test::kClean;

namespace {

void MakeCube(BODY& body)
{
    AddBox(body, DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
}

bool Same(const DEVORU& a, const DEVORU& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::vector<BODY_SIDE*> SidesWithKey(const BODY& body, int key)
{
    std::vector<BODY_SIDE*> out;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
        if (p->key == key)
            out.push_back(static_cast<BODY_SIDE*>(p));
    return out;
}

// A prism over z in [-1, 1] of the region between an outer and an inner
// polygon (both counter-clockwise), its top split into the given faces
// over the plane points (outer first, then inner).
void AddRingPrism(BODY& body, const std::vector<DEVORU2>& outer, const std::vector<DEVORU2>& inner,
                  const std::vector<std::vector<int>>& top)
{
    const int n = static_cast<int>(outer.size()), m = static_cast<int>(inner.size()), all = n + m;
    std::vector<DEVORU> points;
    for (double z : {-1.0, 1.0}) {
        for (const DEVORU2& p : outer)
            points.emplace_back(p.x, p.y, z);
        for (const DEVORU2& p : inner)
            points.emplace_back(p.x, p.y, z);
    }
    std::vector<std::vector<int>> faces;
    for (const std::vector<int>& f : top) {
        std::vector<int> up, down;
        for (int v : f)
            up.push_back(v + all);
        for (auto it = f.rbegin(); it != f.rend(); ++it)
            down.push_back(*it);
        faces.push_back(up);
        faces.push_back(down);
    }
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        faces.push_back({k, k1, all + k1, all + k});
    }
    for (int k = 0; k < m; ++k) {
        const int k1 = (k + 1) % m;
        faces.push_back({n + k1, n + k, all + n + k, all + n + k1});
    }
    AddPolyhedron(body, points, faces);
}

struct CutCount {
    uint32_t vertices, bones, sides;
};

CutCount Counts(const BODY& body)
{
    return {body.vertices.listSize, body.bones.listSize, body.sides.listSize};
}

} // namespace

TEST(BodyCut, ZeroNormalOrEmptyBodyChangesNothing)
{
    BODY cube;
    MakeCube(cube);
    const auto vertices = Items(cube.vertices), bones = Items(cube.bones), sides = Items(cube.sides);
    BODY spare;
    BODY_VERTEX* loose = new BODY_VERTEX;
    spare.vertices.addLast(loose);

    cube.cutByPlane(PLANE(DEVORU(0, 0, 0), -0.5), spare, 3);
    EXPECT_EQ(Items(cube.vertices), vertices);
    EXPECT_EQ(Items(cube.bones), bones);
    EXPECT_EQ(Items(cube.sides), sides);
    EXPECT_EQ(Report(cube), kClean);

    BODY empty;
    empty.cutByPlane(PLANE(DEVORU(1, 0, 0), 0), spare, 3);
    EXPECT_EQ(Counts(empty).vertices + Counts(empty).bones + Counts(empty).sides, 0u);
    EXPECT_EQ(Items(spare.vertices), std::vector<const LIST_ITEM*>{loose});
    EXPECT_EQ(spare.bones.listSize + spare.sides.listSize, 0u);
}

TEST(BodyCut, PlaneMissingThePositiveSideChangesNothing)
{
    BODY cube;
    MakeCube(cube);
    const auto vertices = Items(cube.vertices), bones = Items(cube.bones), sides = Items(cube.sides);
    BODY spare;
    cube.cutByPlane(PLANE(DEVORU(1, 0, 0), -5), spare, 3);
    EXPECT_EQ(Items(cube.vertices), vertices);
    EXPECT_EQ(Items(cube.bones), bones);
    EXPECT_EQ(Items(cube.sides), sides);
    for (const LIST_ITEM* s : sides)
        EXPECT_EQ(static_cast<const BODY_SIDE*>(s)->mark, 0);
    EXPECT_TRUE(SidesWithKey(cube, 3).empty());
    EXPECT_EQ(spare.vertices.listSize + spare.bones.listSize + spare.sides.listSize, 0u);
    EXPECT_EQ(cube.volume(), 8);
}

TEST(BodyCut, PlaneMissingTheNegativeSideEmptiesTheBodyIntoTheSpare)
{
    BODY cube;
    MakeCube(cube);
    BODY spare;
    cube.cutByPlane(PLANE(DEVORU(1, 0, 0), 5), spare, 3);
    EXPECT_EQ(cube.vertices.listSize + cube.bones.listSize + cube.sides.listSize, 0u);
    EXPECT_EQ(spare.vertices.listSize, 8u);
    EXPECT_EQ(spare.bones.listSize, 12u);
    ASSERT_EQ(spare.sides.listSize, 6u);
    for (const LIST_ITEM* s = spare.sides.fPtr; s; s = s->nextPtr)
        EXPECT_EQ(static_cast<const BODY_SIDE*>(s)->listSize, 0u);
}

TEST(BodyCut, CubeCutThroughItsMiddle)
{
    BODY cube;
    MakeCube(cube);
    BODY_SIDE* right = nullptr;
    for (LIST_ITEM* p = cube.sides.fPtr; p; p = p->nextPtr)
        if (static_cast<BODY_SIDE*>(p)->plane.normal.x > 0.5)
            right = static_cast<BODY_SIDE*>(p);
    ASSERT_NE(right, nullptr);
    BODY spare;
    cube.cutByPlane(PLANE(DEVORU(1, 0, 0), 0), spare, 7);

    EXPECT_EQ(cube.vertices.listSize, 8u);
    EXPECT_EQ(cube.bones.listSize, 12u);
    EXPECT_EQ(cube.sides.listSize, 6u);
    int onPlane = 0;
    for (const LIST_ITEM* p = cube.vertices.fPtr; p; p = p->nextPtr) {
        const DEVORU& q = static_cast<const BODY_VERTEX*>(p)->position;
        EXPECT_TRUE(q.x == 0 || q.x == -1);
        onPlane += q.x == 0;
    }
    EXPECT_EQ(onPlane, 4);
    const auto caps = SidesWithKey(cube, 7);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_TRUE(Same(caps[0]->plane.normal, DEVORU(1, 0, 0)));
    EXPECT_EQ(caps[0]->plane.d, 0);
    EXPECT_EQ(caps[0]->listSize, 4u);
    EXPECT_DOUBLE_EQ(cube.volume(), 4);
    // The side x = 1 went to the spare and came back as the cap.
    EXPECT_EQ(caps[0], right);
    EXPECT_EQ(spare.sides.listSize, 0u);
    // Its corners stay there; its bones were taken back for the cut.
    EXPECT_EQ(spare.vertices.listSize, 4u);
    EXPECT_EQ(spare.bones.listSize, 0u);
    EXPECT_EQ(Report(cube), kClean);
}

TEST(BodyCut, PlaneThroughAFaceGivesTheCubeWithANewFace)
{
    BODY cube;
    MakeCube(cube);
    const auto vertices = Items(cube.vertices);
    BODY_SIDE* face = nullptr;
    for (LIST_ITEM* p = cube.sides.fPtr; p; p = p->nextPtr)
        if (static_cast<BODY_SIDE*>(p)->plane.normal.x > 0.5)
            face = static_cast<BODY_SIDE*>(p);
    face->key = 1;
    const std::vector<const LIST_ITEM*> faceBones = {RefBone(face->fPtr), RefBone(face->fPtr->nextPtr),
                                                     RefBone(face->lPtr->prevPtr), RefBone(face->lPtr)};
    BODY spare;
    cube.cutByPlane(PLANE(DEVORU(1, 0, 0), -1), spare, 5);

    EXPECT_EQ(Items(cube.vertices), vertices);
    EXPECT_EQ(cube.bones.listSize, 12u);
    EXPECT_EQ(cube.sides.listSize, 6u);
    const auto caps = SidesWithKey(cube, 5);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_TRUE(Same(caps[0]->plane.normal, DEVORU(1, 0, 0)));
    // The face and its bones went to the spare and came back: the face as
    // the cap, its bones as the new ones along the cut.
    EXPECT_EQ(caps[0], face);
    EXPECT_EQ(spare.sides.listSize + spare.bones.listSize + spare.vertices.listSize, 0u);
    std::set<const LIST_ITEM*> capBones;
    for (const LIST_ITEM* r = face->fPtr; r; r = r->nextPtr)
        capBones.insert(RefBone(r));
    EXPECT_EQ(capBones, std::set<const LIST_ITEM*>(faceBones.begin(), faceBones.end()));
    EXPECT_DOUBLE_EQ(cube.volume(), 8);
    EXPECT_EQ(Report(cube), kClean);
}

TEST(BodyCut, VerticesOnThePlaneAreReused)
{
    // Scaled, the plane is z = x / 2 + y - 1 / 2: it passes through the
    // corners (1, 1, 1) and (1, -1, -1), cuts off (1, 1, -1) and (-1, 1, -1)
    // and crosses two of their bones.
    BODY cube;
    MakeCube(cube);
    const DEVORU onPlane[2] = {DEVORU(1, 1, 1), DEVORU(1, -1, -1)};
    BODY_VERTEX* corners[2] = {nullptr, nullptr};
    for (LIST_ITEM* p = cube.vertices.fPtr; p; p = p->nextPtr)
        for (int c = 0; c < 2; ++c)
            if (Same(static_cast<BODY_VERTEX*>(p)->position, onPlane[c]))
                corners[c] = static_cast<BODY_VERTEX*>(p);
    BODY spare;
    cube.cutByPlane(PLANE(DEVORU(1.0 / 3, 2.0 / 3, -2.0 / 3), -1.0 / 3), spare, 2);

    EXPECT_EQ(cube.vertices.listSize, 8u);
    const auto caps = SidesWithKey(cube, 2);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0]->listSize, 4u);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        int same = 0;
        for (const LIST_ITEM* p = cube.vertices.fPtr; p; p = p->nextPtr)
            same += Same(static_cast<const BODY_VERTEX*>(p)->position, onPlane[c]);
        EXPECT_EQ(same, 1);
        EXPECT_TRUE(cube.vertices.contains(corners[c]));
        int capBones = 0, otherBones = 0;
        for (const LIST_ITEM* p = cube.bones.fPtr; p; p = p->nextPtr) {
            const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
            if (b->vertex0 == corners[c] || b->vertex1 == corners[c])
                ++(b->side1 == caps[0] ? capBones : otherBones);
        }
        EXPECT_EQ(capBones, 2);
        EXPECT_EQ(otherBones, 2);
    }
    EXPECT_DOUBLE_EQ(cube.volume(), 17.0 / 3);
    EXPECT_EQ(Report(cube), kClean);
}

TEST(BodyCut, CrossingOnTheKeptEndRemovesTheBone)
{
    // The crossing equals the kept end only when that end's value is stale:
    // values are computed for the listed vertices, and the kept end here is
    // outside the list, on the plane, with a tiny negative value.
    BODY body;
    BODY_VERTEX* cut = new BODY_VERTEX(DEVORU(0, 0, 1));
    body.vertices.addLast(cut);
    BODY_VERTEX kept(DEVORU(0, 0, 0));
    kept.planeValue = -1e-300;
    BODY_SIDE* s0 = new BODY_SIDE;
    BODY_SIDE* s1 = new BODY_SIDE;
    body.sides.addLast(s0);
    body.sides.addLast(s1);
    BODY_BONE* bone = new BODY_BONE(cut, &kept);
    bone->side0 = s0;
    bone->side1 = s1;
    s0->addLast(&bone->ref0);
    s1->addLast(&bone->ref1);
    body.bones.addLast(bone);

    BODY spare;
    body.cutByPlane(PLANE(DEVORU(0, 0, 1), 0), spare, 0);
    EXPECT_EQ(bone->vertex0, cut);  // no new vertex was put in
    EXPECT_EQ(body.bones.listSize, 0u);
    EXPECT_EQ(Items(spare.bones), std::vector<const LIST_ITEM*>{bone});
    EXPECT_EQ(Items(spare.vertices), std::vector<const LIST_ITEM*>{cut});
}

TEST(BodyCut, NonConvexSideCutInTwo)
{
    // A U-shaped prism; keeping y >= 2 leaves the tips of both arms.
    const std::vector<DEVORU> points = {
        DEVORU(0, 0, 0), DEVORU(3, 0, 0), DEVORU(3, 3, 0), DEVORU(2, 3, 0), DEVORU(2, 1, 0), DEVORU(1, 1, 0),
        DEVORU(1, 3, 0), DEVORU(0, 3, 0), DEVORU(0, 0, 1), DEVORU(3, 0, 1), DEVORU(3, 3, 1), DEVORU(2, 3, 1),
        DEVORU(2, 1, 1), DEVORU(1, 1, 1), DEVORU(1, 3, 1), DEVORU(0, 3, 1),
    };
    std::vector<std::vector<int>> faces = {{8, 9, 10, 11, 12, 13, 14, 15}, {7, 6, 5, 4, 3, 2, 1, 0}};
    for (int k = 0; k < 8; ++k)
        faces.push_back({k, (k + 1) % 8, 8 + (k + 1) % 8, 8 + k});
    BODY body;
    AddPolyhedron(body, points, faces);
    int key = 100;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
        p->key = key++;
    const BODY_SIDE* top = SideAt(body, 0);
    const BODY_SIDE* bottom = SideAt(body, 1);
    ASSERT_EQ(Report(body), kClean);

    BODY spare;
    body.cutByPlane(PLANE(DEVORU(0, -1, 0), 2), spare, 9);
    EXPECT_EQ(body.sides.listSize, 12u);
    EXPECT_EQ(SidesWithKey(body, 9).size(), 2u);
    // The second pieces of the top and the bottom come first.
    const std::vector<const BODY_SIDE*> front = {SideAt(body, 0), SideAt(body, 1)};
    for (const BODY_SIDE* original : {top, bottom}) {
        int pieces = 0;
        for (const BODY_SIDE* s : front)
            if (s->key == original->key) {
                ++pieces;
                EXPECT_TRUE(Same(s->plane.normal, original->plane.normal));
                EXPECT_EQ(s->plane.d, original->plane.d);
                EXPECT_EQ(s->listSize, 4u);
            }
        EXPECT_EQ(pieces, 1) << original->key;
        EXPECT_EQ(original->listSize, 4u);
    }
    EXPECT_DOUBLE_EQ(body.volume(), 2);
    EXPECT_EQ(body.countPieces(), 2);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyCut, RingCutAcrossItsHole)
{
    // kind: 1 when a hole point is nearest to an outer bone, 2 when an
    // outer point (the notch) is nearest to a hole bone.
    struct Case {
        const char* name;
        std::vector<DEVORU2> outer;
        std::vector<std::vector<int>> top;
        double volume;
        int outerCorners;  // of the joining triangle
    };
    const std::vector<DEVORU2> hole = {DEVORU2(-1, -1), DEVORU2(1, -1), DEVORU2(1, 1), DEVORU2(-1, 1)};
    const Case cases[] = {
        {"square",
         {DEVORU2(-3, -3), DEVORU2(3, -3), DEVORU2(3, 3), DEVORU2(-3, 3)},
         {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}},
         32,
         2},
        {"notched",
         {DEVORU2(-3, -3), DEVORU2(0, -1.5), DEVORU2(3, -3), DEVORU2(3, 3), DEVORU2(-3, 3)},
         {{0, 1, 5}, {1, 6, 5}, {1, 2, 6}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 0, 5, 8}},
         27.5,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY ring;
        AddRingPrism(ring, c.outer, hole, c.top);
        ASSERT_EQ(Report(ring), kClean);
        const uint32_t sidesBefore = ring.sides.listSize;

        BODY spare;
        ring.cutByPlane(PLANE(DEVORU(0, 0, 1), 0), spare, 4);
        const auto caps = SidesWithKey(ring, 4);
        ASSERT_EQ(caps.size(), 2u);
        // The top faces went to the spare.
        EXPECT_EQ(ring.sides.listSize, sidesBefore - c.top.size() + 2);
        const BODY_SIDE* triangle = caps[0]->listSize == 3 ? caps[0] : caps[1];
        ASSERT_EQ(triangle->listSize, 3u);
        int outerCorners = 0;
        for (const LIST_ITEM* r = triangle->fPtr; r; r = r->nextPtr) {
            const DEVORU& q = RefStart(r)->position;
            EXPECT_EQ(q.z, 0);
            outerCorners += std::fabs(q.x) > 1 || std::fabs(q.y) > 1;
        }
        EXPECT_EQ(outerCorners, c.outerCorners);
        EXPECT_DOUBLE_EQ(ring.volume(), c.volume);
        EXPECT_EQ(Report(ring), kClean);
        EXPECT_EQ(ring.countPieces(), 1);
    }
}

TEST(BodyCut, NestedRingsKeepTheirOwnHoles)
{
    // Concentric square rings (half widths 2k+2 outside, 2k+1 inside), each
    // in the hole of the next. The plane z = a x + b y + c stays inside the
    // slab over the rings, and the rings are symmetric about the axis, so
    // the part kept holds (c + 1) times the rings' area.
    struct Plane {
        double a, b, c;
    };
    const Plane planes[] = {{0, 0, 0}, {0.01, -0.02, 0.1}, {-0.03, 0.015, -0.4}, {1e-9, 1e-9, 0.25}};
    for (int rings : {1, 2, 3}) {
        for (const Plane& pl : planes) {
            SCOPED_TRACE(std::to_string(rings) + " rings, plane " + std::to_string(pl.a) + " " +
                         std::to_string(pl.b) + " " + std::to_string(pl.c));
            BODY body;
            double area = 0;
            for (int k = 0; k < rings; ++k) {
                const double o = 2 * k + 2, i = 2 * k + 1;
                AddRingPrism(body, {DEVORU2(-o, -o), DEVORU2(o, -o), DEVORU2(o, o), DEVORU2(-o, o)},
                             {DEVORU2(-i, -i), DEVORU2(i, -i), DEVORU2(i, i), DEVORU2(-i, i)},
                             {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
                area += 4 * (o * o - i * i);
            }
            ASSERT_EQ(Report(body), kClean);
            ASSERT_EQ(body.countPieces(), rings);

            BODY spare;
            const double norm = std::sqrt(pl.a * pl.a + pl.b * pl.b + 1);
            body.cutByPlane(PLANE(DEVORU(-pl.a / norm, -pl.b / norm, 1 / norm), -pl.c / norm), spare, 4);
            // Each ring's cap, joined to its hole, splits in two.
            EXPECT_EQ(SidesWithKey(body, 4).size(), static_cast<size_t>(2 * rings));
            EXPECT_EQ(Report(body), kClean);
            EXPECT_EQ(body.countPieces(), rings);
            EXPECT_NEAR(body.volume(), (pl.c + 1) * area, 1e-9 * area);
        }
    }
}

TEST(BodyCut, SeriesOfCutsReusesTheSpare)
{
    // A cube cut to the octahedron |x| + |y| + |z| <= 1 by eight planes.
    BODY body;
    MakeCube(body);
    BODY spare;
    for (int i = 0; i < 8; ++i) {
        const double s = 1 / std::sqrt(3.0);
        const DEVORU n((i & 1) ? -s : s, (i & 2) ? -s : s, (i & 4) ? -s : s);
        body.cutByPlane(PLANE(n, -s), spare, i);
    }
    EXPECT_EQ(body.vertices.listSize, 6u);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_EQ(body.sides.listSize, 8u);
    EXPECT_NEAR(body.volume(), 4.0 / 3, 1e-12);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyCut, CutBodyByMarkedPlaneDiscardsTheCutOffPart)
{
    BODY cube;
    MakeCube(cube);
    const PLANE plane(DEVORU(0, 0, -1), -0.5);
    BODY& result = CutBodyByMarkedPlane(&cube, &plane, 11);
    EXPECT_EQ(&result, &cube);
    EXPECT_DOUBLE_EQ(cube.volume(), 6);
    EXPECT_EQ(SidesWithKey(cube, 11).size(), 1u);
    EXPECT_EQ(Report(cube), kClean);
}

// ---------------------------------------------------------------------------
// The steps on their own.

namespace {

// Bones over the given vertex pairs; their ref0 in loose, in that order.
struct LooseBones {
    std::vector<BODY_VERTEX> vertices;
    std::vector<BODY_BONE*> bones;
    BODY_SIDE side;
    BODY_SIDE loose;

    LooseBones(int vertexCount, const std::vector<std::pair<int, int>>& pairs) : vertices(vertexCount)
    {
        for (const auto& [a, b] : pairs) {
            bones.push_back(new BODY_BONE(&vertices[static_cast<size_t>(a)], &vertices[static_cast<size_t>(b)]));
            bones.back()->side0 = &side;
            loose.addLast(&bones.back()->ref0);
        }
    }
    ~LooseBones()
    {
        side.forget();
        loose.forget();
        for (BODY_BONE* b : bones)
            delete b;
    }

    std::vector<int> chained() const
    {
        std::vector<int> out;
        for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
            for (size_t i = 0; i < bones.size(); ++i)
                if (RefBone(r) == bones[i])
                    out.push_back(static_cast<int>(i));
        return out;
    }
};

} // namespace

TEST(BodyCutSteps, ChainSideReferences)
{
    struct Case {
        const char* name;
        int vertices;
        std::vector<std::pair<int, int>> bones;
        std::vector<int> chained;
        uint32_t left;
    };
    const Case cases[] = {
        {"closed loop in scrambled order", 4, {{0, 1}, {2, 3}, {3, 0}, {1, 2}}, {0, 3, 1, 2}, 0},
        {"two loops: the first only", 6, {{0, 1}, {3, 4}, {1, 2}, {4, 5}, {2, 0}, {5, 3}}, {0, 2, 4}, 3},
        {"open chain runs out", 3, {{0, 1}, {1, 2}}, {0, 1}, 0},
        {"no match takes the last", 6, {{0, 1}, {2, 3}, {4, 5}}, {0, 2, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LooseBones bones(c.vertices, c.bones);
        ChainSideReferences(bones.side, bones.loose);
        EXPECT_EQ(bones.chained(), c.chained);
        EXPECT_EQ(bones.loose.listSize, c.left);
        EXPECT_EQ(bones.side.check(), nullptr);
    }
}

TEST(BodyCutSteps, ChainCutBonesClosesLoopsAndDropsOpenChains)
{
    // A -> B, then the loop B -> C -> D -> B: the loop splits off the chain,
    // and A -> B is left open.
    std::vector<BODY_VERTEX> v(4);
    std::deque<BODY_BONE> bones;
    const int pairs[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}};
    LIST cutBones;
    for (const auto& p : pairs) {
        bones.emplace_back(&v[static_cast<size_t>(p[0])], &v[static_cast<size_t>(p[1])]);
        cutBones.addLast(&bones.back().ref1);
    }
    LIST loops;
    ChainCutBones(cutBones, loops);
    EXPECT_EQ(cutBones.listSize, 0u);
    ASSERT_EQ(loops.listSize, 1u);
    CUT_LOOP* loop = static_cast<CUT_LOOP*>(loops.fPtr);
    std::vector<const BODY_BONE*> order;
    for (const LIST_ITEM* r = loop->fPtr; r; r = r->nextPtr)
        order.push_back(RefBone(r));
    EXPECT_EQ(order, (std::vector<const BODY_BONE*>{&bones[1], &bones[2], &bones[3]}));
    loop->forget();
}

namespace {

// Appends the bones of count figure eights (two squares through one
// vertex) from vertex next on; next moves past them.
void AddFigureEights(std::vector<std::pair<int, int>>& pairs, int& next, int count)
{
    for (int e = 0; e < count; ++e, next += 7) {
        const int loop1[4] = {next, next + 1, next + 2, next + 3}, loop2[4] = {next, next + 4, next + 5, next + 6};
        for (const int* loop : {loop1, loop2})
            for (int k = 0; k < 4; ++k)
                pairs.emplace_back(loop[k], loop[(k + 1) % 4]);
    }
}

// The bones of the pairs over v, every one chained into loops.
void ChainPairs(const std::vector<std::pair<int, int>>& pairs, std::vector<BODY_VERTEX>& v,
                std::deque<BODY_BONE>& bones, LIST& loops)
{
    LIST cutBones;
    for (const auto& [from, to] : pairs) {
        bones.emplace_back(&v[static_cast<size_t>(from)], &v[static_cast<size_t>(to)]);
        cutBones.addLast(&bones.back().ref1);
    }
    ChainCutBones(cutBones, loops);
    EXPECT_EQ(cutBones.listSize, 0u);
}

}  // namespace

// Many loops at once, their bones in scrambled order: squares alone and
// figure eights (two squares through one vertex), so chains meet, merge,
// and split closed parts off at either end. Every bone ends in exactly one
// closed loop that follows the bones' direction.
TEST(BodyCutSteps, ChainCutBonesClosesManyScrambledLoops)
{
    const int squares = 300, eights = 100;
    std::vector<BODY_VERTEX> v(static_cast<size_t>(4 * squares + 7 * eights));
    std::vector<std::pair<int, int>> pairs;
    int next = 0;
    for (int s = 0; s < squares; ++s, next += 4)
        for (int k = 0; k < 4; ++k)
            pairs.emplace_back(next + k, next + (k + 1) % 4);
    AddFigureEights(pairs, next, eights);
    std::mt19937 random(11);
    std::shuffle(pairs.begin(), pairs.end(), random);

    std::deque<BODY_BONE> bones;
    LIST loops;
    ChainPairs(pairs, v, bones, loops);
    uint32_t used = 0;
    for (LIST_ITEM* p = loops.fPtr; p; p = p->nextPtr) {
        CUT_LOOP* loop = static_cast<CUT_LOOP*>(p);
        ASSERT_GE(loop->listSize, 4u);
        used += loop->listSize;
        for (const LIST_ITEM* r = loop->fPtr; r; r = r->nextPtr) {
            const LIST_ITEM* after = r->nextPtr ? r->nextPtr : loop->fPtr;
            EXPECT_EQ(RefBone(r)->vertex1, RefBone(after)->vertex0);
        }
    }
    EXPECT_EQ(used, pairs.size());
    EXPECT_GE(loops.listSize, static_cast<uint32_t>(squares + eights));
    while (LIST_ITEM* p = loops.removeFirst()) {
        static_cast<CUT_LOOP*>(p)->forget();
        delete p;
    }
}

namespace {

// The loops ChainCutBones makes, in order, as the bones' input positions:
// pinned for one input of simple loops (no vertex met twice) and one with
// figure eights, computed before chains met at their start were taken in
// one piece.
uint64_t ChainFingerprint(bool withEights)
{
    std::vector<std::pair<int, int>> pairs;
    int next = 0;
    for (int loop = 0; loop < 120; ++loop) {
        const int size = 3 + (loop * 7) % 38;
        for (int k = 0; k < size; ++k)
            pairs.emplace_back(next + k, next + (k + 1) % size);
        next += size;
    }
    if (withEights)
        AddFigureEights(pairs, next, 30);
    // A shuffle of our own, the same on every platform.
    uint64_t state = 88172645463325252ull;
    for (size_t i = pairs.size() - 1; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::swap(pairs[i], pairs[state % (i + 1)]);
    }
    std::vector<BODY_VERTEX> v(static_cast<size_t>(next));
    std::deque<BODY_BONE> bones;
    LIST loops;
    ChainPairs(pairs, v, bones, loops);
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint64_t x) { hash = (hash ^ x) * 1099511628211ull; };
    for (LIST_ITEM* p = loops.fPtr; p; p = p->nextPtr) {
        mix(~0ull);
        for (const LIST_ITEM* r = static_cast<CUT_LOOP*>(p)->fPtr; r; r = r->nextPtr)
            for (size_t i = 0; i < bones.size(); ++i)
                if (&bones[i] == RefBone(r))
                    mix(i);
    }
    while (LIST_ITEM* p = loops.removeFirst()) {
        static_cast<CUT_LOOP*>(p)->forget();
        delete p;
    }
    return hash;
}

}  // namespace

TEST(BodyCutSteps, ChainCutBonesOrderStaysBitForBit)
{
    EXPECT_EQ(ChainFingerprint(false), 14716077050782597578ull) << "simple loops";
    EXPECT_EQ(ChainFingerprint(true), 9995004844640170127ull) << "with figure eights";
}

TEST(BodyCutSteps, SegmentPointDistance2)
{
    BODY_VERTEX a(DEVORU(0, 0, 0)), b(DEVORU(4, 0, 0));
    const BODY_BONE bone(&a, &b), point(&a, &a);
    struct Case {
        const BODY_BONE* bone;
        DEVORU p;
        double expected;
    };
    const Case cases[] = {
        {&bone, DEVORU(-1, 2, 0), 5}, {&bone, DEVORU(6, 0, 1), 5}, {&bone, DEVORU(1, 3, 0), 9},
        {&bone, DEVORU(4, 0, 0), 0},  {&point, DEVORU(0, 3, 4), 25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SegmentPointDistance2(*c.bone, c.p), c.expected);
}

}  // namespace body_cut_test
