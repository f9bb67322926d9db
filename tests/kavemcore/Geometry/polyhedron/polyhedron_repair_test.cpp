// Polyhedron repair: pairing side edges, closing holes by stretching
// neighbours or by new sides, and the face mesh it works on.

#include "../PolyhedronTestSupport.h"
#include "ClosedSurface.h"
#include "../../optimise/TerminalCapture.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/PolyhedronRepair.h"
#include "document/MemoryStream.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Print.h"
#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace polyhedron_repair_test {

using namespace polytest;

namespace {

std::unique_ptr<POLYHEDRON> Repaired(const POLYHEDRON& in)
{
    auto out = std::make_unique<POLYHEDRON>();
    RepairPolyhedron(in, *out);
    return out;
}

// Every directed loop edge has its partner run the other way, and every
// bone has two different sides.
// Closed loops, and every bone with two different sides.
void ExpectClosed(const POLYHEDRON& p, const char* what)
{
    ExpectClosedLoops(p, what);
    for (int i = 0; i < p.boneCount; ++i)
        EXPECT_NE(p.bones[i].firstSide, p.bones[i].secondSide) << what << ": bone " << i;
}

// The cube's loops without the top (side 1), in the order of CubeLoops.
std::vector<uint16_t> OpenTopLoops()
{
    return {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END};
}

}  // namespace

TEST(PolyhedronRepair, ClosedCubeKeepsItsShape)
{
    const auto cube = Cube();
    const auto r = Repaired(*cube);
    EXPECT_EQ(r->vertexCount, 8);
    EXPECT_EQ(r->sideCount, 6);
    EXPECT_EQ(r->boneCount, 12);
    EXPECT_NEAR(r->volume(), 1, 1e-12);
    ExpectClosed(*r, "cube");
    // The input is not changed.
    EXPECT_EQ(cube->sideCount, 6);
}

TEST(PolyhedronRepair, HolesClosedByNewSides)
{
    // A missing top: one square side facing up.
    const auto open = Make(OpenTopLoops(), CubePoints());
    const auto square = Repaired(*open);
    EXPECT_EQ(square->sideCount, 6);
    ExpectClosed(*square, "open top");
    EXPECT_NEAR(square->volume(), 1, 1e-12);
    bool up = false;
    for (int j = 0; j < square->sideCount; ++j)
        up |= Near(square->sides[j].plane.normal, DEVORU(0, 0, 1)) && std::fabs(square->sides[j].plane.d + 1) < 1e-12;
    EXPECT_TRUE(up);

    // The same with one top corner raised: two triangles on the diagonal of
    // the smaller turn.
    auto corners = CubePoints();
    corners[6] = DEVORU(1, 1, 1.5);
    const auto bent = Repaired(*Make(OpenTopLoops(), corners));
    EXPECT_EQ(bent->sideCount, 7);
    ExpectClosed(*bent, "raised corner");
    // The diagonal 5 - 7 (total area 0.5 + sqrt(1.5) / 2) rather than 4 - 6
    // (2 * sqrt(1.25) / 2): the volume under the roof is 1 + 1 / 12, not
    // 1 + 1 / 6.
    EXPECT_NEAR(bent->volume(), 1 + 1.0 / 12, 1e-12);
    bool across = false, along = false;
    for (int i = 0; i < bent->boneCount; ++i) {
        const POLY_BONE& b = bent->bones[i];
        across |= (b.first == 5 && b.second == 7) || (b.first == 7 && b.second == 5);
        along |= (b.first == 4 && b.second == 6) || (b.first == 6 && b.second == 4);
    }
    EXPECT_TRUE(across);
    EXPECT_FALSE(along);
}

TEST(PolyhedronRepair, EdgesOfOneSideRunBothWaysCancel)
{
    // The top runs out to its centre 8 and back: 5 -> 6 -> 7 -> 4 -> 8 -> 4.
    auto points = CubePoints();
    points.push_back(DEVORU(0.5, 0.5, 1));
    const auto slit = Make({0, 3, 2, 1, 0, 5, 6, 7, 4, 8, 4, 5, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1,
                            END},
                           points);
    FaceMesh mesh;
    mesh.initFromPolyhedron(*slit);
    OPEN_EDGE_TABLE table(mesh.nv);
    for (int j = 0; j < mesh.ns; ++j)
        EXPECT_TRUE(PairSideEdges(mesh, table, j));
    EXPECT_EQ(table.waiting(), 0u);
    EXPECT_TRUE(table.takeAll().empty());
    const auto r = Repaired(*slit);
    EXPECT_EQ(r->sideCount, 6);  // no hole, no new side
    ExpectClosed(*r, "slit");
    EXPECT_NEAR(r->volume(), 1, 1e-12);
}

TEST(PolyhedronRepair, FirstSideFoldedIntoItsOppositeNeighbour)
{
    // The unit cube with a pit under the top's front edge A-B: the tetrahedron
    // A, B, M (on the top), P (on the front). The top is whole; the first side
    // lies back to back on it over the pit's mouth A, B, M, and the walls
    // A-M-P and B-M-P lead down to the front face, notched at P.
    std::vector<DEVORU> points = CubePoints();
    points.push_back({0.5, 0.3, 1});  // 8: M
    points.push_back({0.5, 0, 0.5});  // 9: P
    const std::vector<uint16_t> loops = {5, 4, 8, 5,        4, 5, 6, 7, 4,    0, 3, 2, 1, 0, 2, 3, 7, 6, 2,
                                         0, 4, 7, 3, 0,     1, 2, 6, 5, 1,    0, 1, 5, 9, 4, 0,
                                         4, 9, 8, 4,        5, 8, 9, 5,       END};
    const auto pitted = Make(loops, points);
    // The pit: base A, B, M of area 0.15 in the top, P 0.5 below it.
    const double expected = 1 - 0.15 * 0.5 / 3;
    ASSERT_NEAR(pitted->volume(), expected, 1e-12);

    const auto r = Repaired(*pitted);
    ExpectClosed(*r, "pitted cube");
    EXPECT_NEAR(r->volume(), expected, 1e-12);
    // The first side is gone into the top, which is notched at M: the
    // cube's six sides and the pit's two walls.
    EXPECT_EQ(r->sideCount, 8);
    int tops = 0;
    for (int j = 0; j < r->sideCount; ++j) {
        EXPECT_FALSE(Near(r->sides[j].plane.normal, DEVORU(0, 0, -1), 1e-9) &&
                     std::fabs(r->sides[j].plane.d - 1) < 1e-9)
            << "side " << j;
        if (Near(r->sides[j].plane.normal, DEVORU(0, 0, 1), 1e-9)) {
            ++tops;
            EXPECT_EQ(SideLoopLength(r->sides[j].loop), 6);
        }
    }
    EXPECT_EQ(tops, 1);
}

TEST(PolyhedronRepair, OpenEdgesComeOutByVertexInTheirOrder)
{
    // Against lists per from vertex: a take removes the first edge that
    // matches, the others keep their order. Few vertices, so that edges
    // repeat and lists are taken from at the front, middle and back.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> vertex(0, 5), coin(0, 2);
    OPEN_EDGE_TABLE table(3);
    std::vector<std::vector<OPEN_EDGE>> lists(3);
    auto same = [](const std::vector<OPEN_EDGE>& a, const std::vector<OPEN_EDGE>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const OPEN_EDGE& x, const OPEN_EDGE& y) {
                   return x.from == y.from && x.to == y.to && x.side == y.side;
               });
    };
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 400; ++step) {
            const int x = vertex(rng), y = vertex(rng);
            table.reach(std::max(x, y));
            if (lists.size() <= size_t(std::max(x, y)))
                lists.resize(size_t(std::max(x, y)) + 1);
            if (coin(rng) == 0) {
                auto& list = lists[size_t(x)];
                const auto found = std::find_if(list.begin(), list.end(), [&](const OPEN_EDGE& e) { return e.to == y; });
                ASSERT_EQ(table.take(x, y), found != list.end()) << "step " << step;
                if (found != list.end())
                    list.erase(found);
            } else {
                table.add({x, y, step});
                lists[size_t(x)].push_back({x, y, step});
            }
        }
        std::vector<OPEN_EDGE> all;
        for (auto& list : lists) {
            all.insert(all.end(), list.begin(), list.end());
            list.clear();
        }
        EXPECT_EQ(table.waiting(), all.size());
        EXPECT_TRUE(same(table.takeAll(), all)) << "round " << round;
        EXPECT_EQ(table.waiting(), 0u);
    }
    EXPECT_FALSE(table.take(-1, 0));
    EXPECT_FALSE(table.take(99, 0));
}

TEST(PolyhedronRepair, TJunctionsAreClosedByTheNeighbours)
{
    // The front of the cube in two halves split at P = (0.5, 0, 0) and
    // M = (0.5, 0, 1), which the bottom and the top do not name.
    auto points = CubePoints();
    points.push_back(DEVORU(0.5, 0, 0));  // 8: P
    points.push_back(DEVORU(0.5, 0, 1));  // 9: M
    const auto split = Make({0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 8, 9, 4, 0, 8, 1, 5, 9, 8, 2, 3, 7, 6, 2,
                             0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
                            points);
    ASSERT_EQ(split->sideCount, 7);
    const auto r = Repaired(*split);
    EXPECT_EQ(r->sideCount, 7);  // no new side
    EXPECT_EQ(r->vertexCount, 10);
    ExpectClosed(*r, "T-junctions");
    EXPECT_NEAR(r->volume(), 1, 1e-12);
}

TEST(PolyhedronRepair, TriangularHoleOfOneSideGivesUpAVertex)
{
    // The front side runs 1 -> 5 -> 8 -> 4 with 8 = (0.5, 0, 1) on the top
    // edge, which the top does not name: the hole 4 -> 8 -> 5 has two
    // edges of the front, which lets 8 go.
    auto points = CubePoints();
    points.push_back(DEVORU(0.5, 0, 1));
    const auto p = Make({0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 8, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
                        points);
    const auto r = Repaired(*p);
    EXPECT_EQ(r->sideCount, 6);
    ExpectClosed(*r, "vertex removal");
    for (int j = 0; j < r->sideCount; ++j)
        for (int k = 0; k + 1 < SideLoopLength(r->sides[j].loop); ++k)
            EXPECT_FALSE(Near(r->vertices[r->sides[j].loop[k]], DEVORU(0.5, 0, 1)));
    EXPECT_NEAR(r->volume(), 1, 1e-12);
}

// The repair reads its input's loops in place: the loops the stitching
// edits (the T-junction's neighbours, a side that gives up a vertex) stay
// as they were in the input, and a second repair gives the same result. A
// damaged loop is left out as if the side had none.
TEST(PolyhedronRepair, InputLoopsAreReadNotChanged)
{
    auto points = CubePoints();
    points.push_back(DEVORU(0.5, 0, 0));
    points.push_back(DEVORU(0.5, 0, 1));
    const std::vector<std::vector<uint16_t>> cases = {
        {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 8, 9, 4, 0, 8, 1, 5, 9, 8, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
        {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 9, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
        OpenTopLoops()};
    auto same = [](const POLYHEDRON& a, const POLYHEDRON& b) {
        if (a.vertexCount != b.vertexCount || a.boneCount != b.boneCount || a.sideCount != b.sideCount)
            return false;
        if (std::memcmp(a.vertices, b.vertices, sizeof(DEVORU) * a.vertexCount) != 0 ||
            std::memcmp(a.bones, b.bones, sizeof(POLY_BONE) * a.boneCount) != 0)
            return false;
        for (int j = 0; j < a.sideCount; ++j) {
            const int n = SideLoopLength(a.sides[j].loop);
            if (n != SideLoopLength(b.sides[j].loop) ||
                std::memcmp(a.sides[j].loop, b.sides[j].loop, sizeof(uint16_t) * size_t(n)) != 0 ||
                std::memcmp(&a.sides[j].plane, &b.sides[j].plane, sizeof(PLANE)) != 0)
                return false;
        }
        return true;
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const auto in = Make(cases[c], points);
        const auto before = Make(cases[c], points);
        const auto first = Repaired(*in);
        EXPECT_TRUE(same(*in, *before)) << "case " << c;
        EXPECT_TRUE(same(*Repaired(*in), *first)) << "case " << c;
        ExpectClosed(*first, "read in place");

        // The road through a face mesh of its own, which measures every
        // loop again, gives the same.
        FaceMesh mesh;
        mesh.initFromPolyhedron(*in);
        OPEN_EDGE_TABLE table(mesh.nv);
        const int sides = mesh.ns;
        for (int j = 0; j <= sides; ++j)
            ASSERT_TRUE(PairSideEdges(mesh, table, j));
        POLYHEDRON road;
        ASSERT_TRUE(mesh.moveInto(road));
        EXPECT_TRUE(same(road, *first)) << "case " << c;

        // The second side's loop names a vertex past the last, or never
        // closes within the vertex count: the result is that of the side
        // without a loop.
        std::vector<uint16_t> endless(30, 5);
        endless[0] = 4;
        for (size_t k = 2; k < endless.size(); k += 2)
            endless[k] = 6;
        for (const std::vector<uint16_t>& damage : {std::vector<uint16_t>{4, 5, 60, 4}, endless}) {
            const auto damaged = Make(cases[c], points);
            delete[] damaged->sides[1].loop;
            damaged->sides[1].loop = new uint16_t[damage.size()];
            std::copy(damage.begin(), damage.end(), damaged->sides[1].loop);
            const auto without = Make(cases[c], points);
            delete[] without->sides[1].loop;
            without->sides[1].loop = nullptr;
            EXPECT_TRUE(same(*Repaired(*damaged), *Repaired(*without))) << "case " << c;
        }
    }
}

TEST(PolyhedronRepair, FiveEdgeHoleIsTriangulated)
{
    // A pentagonal prism without its top, one top corner raised: no hole
    // corner lies on a wall across the hole, so the hole is cut into the
    // three triangles of least area; the cleaning then joins the two that
    // lie flat at z = 1 (their neighbours' planes meet at a corner).
    const auto prism = Prism(RegularPolygon(5, 1), 0, 1);
    std::vector<uint16_t> loops;
    for (int j = 0; j < prism->sideCount; ++j) {
        if (j == 1)
            continue;  // the top
        const uint16_t* loop = prism->sides[j].loop;
        loops.insert(loops.end(), loop, loop + SideLoopLength(loop));
    }
    loops.push_back(END);
    std::vector<DEVORU> points(prism->vertices, prism->vertices + prism->vertexCount);
    points[7].z = 1.3;
    const auto r = Repaired(*Make(loops, points));
    EXPECT_EQ(r->sideCount, 6 + 2);
    ExpectClosed(*r, "pentagon");
    // The prism and the pyramid of height 0.3 over the triangle 6, 7, 8.
    const DEVORU a = points[6], b = points[7] - DEVORU(0, 0, 0.3), c = points[8];
    const double pentagon = 2.5 * std::sin(2 * M_PI / 5);
    EXPECT_NEAR(r->volume(), pentagon + abs((b - a) & (c - a)) / 2 * 0.3 / 3, 1e-12);
}

// The corners on a side's plane, for every count of corners up to a few
// wide steps, against the plain test of each one: corners put on the plane,
// just inside and just outside its band, far off, and not numbers.
TEST(PolyhedronRepair, CornersOnPlaneAsTestedOneByOne)
{
    std::mt19937 random(471);
    std::uniform_real_distribution<double> coordinate(-50, 50);
    const double nan = std::nan(""), inf = HUGE_VAL;
    const struct {
        DEVORU normal;
        double d;
    } planes[] = {{DEVORU(0, 0, 1), 0}, {DEVORU(0.6, 0, 0.8), -3.25}, {DEVORU(1, 2, 2) / 3, 7}};
    for (const auto& plane : planes) {
        const PLANE p(plane.normal, plane.d);
        for (size_t n = 0; n <= 35; ++n) {
            std::vector<double> xs(n), ys(n), zs(n);
            for (size_t c = 0; c < n; ++c) {
                DEVORU q(coordinate(random), coordinate(random), coordinate(random));
                const double offsets[] = {0, 0.4e-9, -0.9e-9, 1e-9, 1.2e-9, -1.5e-9, 3};
                const size_t pick = random() % 9;
                if (pick < 7)
                    q = q - (((q | p.normal) + p.d) - offsets[pick]) * p.normal;
                xs[c] = q.x;
                ys[c] = pick == 7 ? nan : q.y;
                zs[c] = pick == 8 && c % 2 ? inf : q.z;
            }
            std::vector<size_t> expected;
            for (size_t c = 0; c < n; ++c) {
                if (std::fabs((p.normal.x * xs[c] + p.normal.y * ys[c] + p.normal.z * zs[c]) + p.d) < 1e-9)
                    expected.push_back(c);
            }
            std::vector<size_t> on(n);
            const size_t count = CornersOnPlane(n, xs.data(), ys.data(), zs.data(), p, on.data());
            on.resize(count);
            EXPECT_EQ(on, expected) << n << " corners";
        }
    }
}

TEST(PolyhedronRepair, LoopEdits)
{
    FaceMesh mesh;
    mesh.initFromPolyhedron(*Cube());
    // The bottom runs 0 -> 3 -> 2 -> 1.
    EXPECT_FALSE(InsertLoopVertex(0, 2, 9, mesh, 0));  // no such place
    EXPECT_TRUE(InsertLoopVertex(1, 0, 9, mesh, 0));   // across the loop's start
    EXPECT_EQ(SideLoopLength(mesh.sides[0].loop), 6);
    EXPECT_TRUE(InsertLoopVertex(9, 0, 1, mesh, 0));   // 1 -> 9 -> 0: 9 drops out
    EXPECT_EQ(SideLoopLength(mesh.sides[0].loop), 5);
    EXPECT_FALSE(RemoveLoopVertex(2, 3, 1, mesh, 0));
    EXPECT_TRUE(RemoveLoopVertex(3, 0, 1, mesh, 0));   // 1 -> 0 -> 3, the first index
    const uint16_t* loop = mesh.sides[0].loop;
    ASSERT_EQ(SideLoopLength(loop), 4);
    EXPECT_EQ(loop[0], loop[3]);
    EXPECT_FALSE(RemoveLoopVertex(0, 1, 2, mesh, 7));  // no such side
}

// The loop edits as plain edits of an open copy of the loop: the result
// without its closing repeat, or none when the edit does not apply.
std::optional<std::vector<int>> ReferenceInsert(const std::vector<int>& l, int x, int y, int v)
{
    const size_t n = l.size();
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (l[i] == x && l[(i + 1) % n] == y)
            at = i;  // the last place counts
    if (at == n)
        return std::nullopt;
    std::vector<int> out = l;
    if (std::find(l.begin(), l.end(), v) == l.end())
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at + 1), v);
    else if (l[(at + n - 1) % n] == v)
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
    else if (l[(at + 2) % n] == v)
        out.erase(out.begin() + static_cast<std::ptrdiff_t>((at + 1) % n));
    else
        return std::nullopt;
    return out;
}

std::optional<std::vector<int>> ReferenceRemove(const std::vector<int>& l, int b, int v, int a)
{
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i)
        if (l[i] == a && l[(i + 1) % n] == v && l[(i + 2) % n] == b) {
            std::vector<int> out = l;
            out.erase(out.begin() + static_cast<std::ptrdiff_t>((i + 1) % n));
            return out;
        }
    return std::nullopt;
}

TEST(PolyhedronRepair, LoopEditsAsPlainEditsOfTheLoop)
{
    std::mt19937 g(471);
    int edits = 0;
    for (int round = 0; round < 300; ++round) {
        // Loops of one to six corners over five vertices, repeats allowed
        // but of the first, which would close the loop.
        std::vector<int> l(1 + g() % 6);
        for (size_t k = 0; k < l.size(); ++k)
            l[k] = k == 0 ? static_cast<int>(g() % 5) : (l[0] + 1 + static_cast<int>(g() % 4)) % 5;
        for (int p = 0; p < 5; ++p)
            for (int q = 0; q < 5; ++q)
                for (int r = 0; r < 6; ++r)
                    for (const bool insert : {true, false}) {
                        FaceMesh mesh;
                        mesh.nv = 5;
                        mesh.ns = 1;
                        mesh.vertices = new DEVORU[5];
                        mesh.sides = new POLY_SIDE[1]();
                        mesh.sides[0].loop = new uint16_t[l.size() + 1];
                        std::copy(l.begin(), l.end(), mesh.sides[0].loop);
                        mesh.sides[0].loop[l.size()] = static_cast<uint16_t>(l[0]);
                        const auto expected = insert ? ReferenceInsert(l, p, q, r) : ReferenceRemove(l, p, q, r);
                        const bool done =
                            insert ? InsertLoopVertex(p, q, r, mesh, 0) : RemoveLoopVertex(p, q, r, mesh, 0);
                        ASSERT_EQ(done, expected.has_value()) << round << " " << p << q << r << insert;
                        const uint16_t* got = mesh.sides[0].loop;
                        const std::vector<int> want = expected ? *expected : l;
                        for (size_t k = 0; k < want.size(); ++k)
                            ASSERT_EQ(got[k], want[k]) << round << " " << p << q << r << insert << " at " << k;
                        ASSERT_EQ(got[want.size()], want.empty() ? 0 : want[0]) << "closing repeat";
                        edits += done;
                    }
    }
    EXPECT_GT(edits, 1000);
}

TEST(FaceMesh, VolumeAndPlanes)
{
    FaceMesh mesh;
    mesh.initFromPolyhedron(*Cube(-0.5, 0.5));
    EXPECT_NEAR(mesh.volume(), 1, 1e-12);
    for (int j = 0; j < mesh.ns; ++j)
        mesh.sides[j].plane = PLANE(DEVORU(0, 0, 0), 0);
    mesh.computePlanes();
    for (int j = 0; j < mesh.ns; ++j) {
        EXPECT_NEAR(abs(mesh.sides[j].plane.normal), 1, 1e-15);
        EXPECT_NEAR(mesh.sides[j].plane.d, -0.5, 1e-15);
    }
    // Mirror images of each other vanish from the body.
    BODY body;
    FaceMesh pair;
    pair.initFromPolyhedron(*Make({0, 1, 2, 0, 0, 2, 1, 0, END}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    FaceMeshToBody(pair, body);
    EXPECT_EQ(body.sides.listSize, 0u);
    EXPECT_EQ(body.bones.listSize, 0u);
}

namespace {

// Arrays of the mesh and the polyhedron are the same.
void ExpectSameArrays(const FaceMesh& m, const POLYHEDRON& p)
{
    ASSERT_EQ(m.nv, p.vertexCount);
    ASSERT_EQ(m.nb, p.boneCount);
    ASSERT_EQ(m.ns, p.sideCount);
    EXPECT_EQ(std::memcmp(m.vertices, p.vertices, sizeof(DEVORU) * p.vertexCount), 0);
    EXPECT_EQ(std::memcmp(m.bones, p.bones, sizeof(POLY_BONE) * p.boneCount), 0);
    for (int j = 0; j < m.ns; ++j) {
        const int n = SideLoopLength(p.sides[j].loop);
        ASSERT_EQ(SideLoopLength(m.sides[j].loop), n) << j;
        EXPECT_EQ(std::memcmp(m.sides[j].loop, p.sides[j].loop, 2 * static_cast<size_t>(n)), 0) << j;
        EXPECT_EQ(std::memcmp(&m.sides[j].plane, &p.sides[j].plane, sizeof(PLANE)), 0) << j;
    }
}

// The print routine's texts while it lives, joined.
std::string& MeshPrinted()
{
    static std::string printed;
    return printed;
}

int MeshPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char buffer[512];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    MeshPrinted() += buffer;
    return n;
}

struct MeshPrintCapture {
    PRINT_FUNCTION saved = GetPrintFunction();
    MeshPrintCapture()
    {
        MeshPrinted().clear();
        SetPrintFunction(&MeshPrint);
    }
    ~MeshPrintCapture() { SetPrintFunction(saved); }
};

std::vector<uint8_t> ChunkBytes(const FaceMesh& mesh)
{
    MEMORY_STREAM s(64);
    WriteFaceMeshChunk(mesh, s);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

// Reads the bytes into the mesh; the stream error's code, or 0.
uint32_t ReadChunk(const std::vector<uint8_t>& bytes, FaceMesh& mesh)
{
    MEMORY_STREAM s(bytes.size() + 1);
    if (!bytes.empty())
        s.write(bytes.data(), static_cast<int>(bytes.size()));
    try {
        ReadFaceMeshChunk(mesh, s);
    } catch (const _ErrorState& e) {
        return e.code;
    }
    return 0;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(FaceMesh, ConversionsKeepArraysAndOrientation)
{
    const auto cube = Cube(-0.5, 0.5);
    FaceMesh mesh;
    mesh.initFromPolyhedron(*cube);
    ExpectSameArrays(mesh, *cube);
    const std::unique_ptr<POLYHEDRON> back(FaceMeshToPolyhedron(&mesh));
    ASSERT_TRUE(back);
    ExpectSameArrays(mesh, *back);
    EXPECT_EQ(FaceMeshToPolyhedron(nullptr), nullptr);

    // Reversed loops with negated planes enclose -1.
    for (int j = 0; j < mesh.ns; ++j) {
        uint16_t* loop = mesh.sides[j].loop;
        std::reverse(loop, loop + SideLoopLength(loop));
        mesh.sides[j].plane = PLANE(-mesh.sides[j].plane.normal, -mesh.sides[j].plane.d);
    }
    EXPECT_NEAR(mesh.volume(), -1, 1e-12);

    // A mesh beyond the polyhedron's counts gives none.
    FaceMesh big;
    big.nv = 70000;
    EXPECT_EQ(FaceMeshToPolyhedron(&big), nullptr);
    big.clear();
}

TEST(FaceMesh, FigureEightGivesTwoSidesOfOnePlane)
{
    // 0 1 2 5 and 2 3 4 joined at 2, in one loop.
    const std::vector<DEVORU> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 1, 0}};
    FaceMesh mesh;
    mesh.initFromPolyhedron(*Make({0, 1, 2, 3, 4, 2, 5, 0, END}, points));
    mesh.sides[0].plane = PLANE(DEVORU(0, 0, 1), 0);
    BODY body;
    FaceMeshToBody(mesh, body);
    ASSERT_EQ(body.sides.listSize, 2u);
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        EXPECT_TRUE(Near(static_cast<BODY_SIDE*>(s)->plane.normal, DEVORU(0, 0, 1)));
        EXPECT_EQ(s->key, 0);
    }
    // The vertices in the mesh's order, linked both ways, the first current.
    ASSERT_EQ(body.vertices.listSize, points.size());
    const LIST_ITEM* before = nullptr;
    size_t i = 0;
    for (const LIST_ITEM* v = body.vertices.fPtr; v; before = v, v = v->nextPtr, ++i) {
        EXPECT_EQ(v->prevPtr, before);
        EXPECT_TRUE(Near(static_cast<const BODY_VERTEX*>(v)->position, points[i], 0)) << i;
    }
    EXPECT_EQ(body.vertices.lPtr, before);
    EXPECT_EQ(body.vertices.cPtr, body.vertices.fPtr);
}

// A side's loop of distinct corners becomes one body side walking the loop
// from its second edge on, short loops and long ones alike; its bones pair
// with the neighbours'.
TEST(FaceMesh, EdgesPairWithTheOldestWaitingReverse)
{
    // A simple loop's edges come from its second on. Sides 1 and 2 both
    // run 0 -> 1; side 3's 1 -> 0 passes side 0's 0 -> 3 waiting before
    // them and closes side 1's bone, and its 0 -> 2 closes side 0's 2 -> 0,
    // the older of two.
    const std::vector<DEVORU> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
    FaceMesh mesh;
    mesh.initFromPolyhedron(*Make({2, 0, 3, 2, 0, 1, 2, 0, 4, 0, 1, 4, 1, 0, 2, 1, END}, points));
    BODY body;
    FaceMeshToBody(mesh, body);
    ASSERT_EQ(body.sides.listSize, 4u);
    auto index = [&](const BODY_VERTEX* v) {
        int i = 0;
        while (i < mesh.nv && !Near(v->position, mesh.vertices[i], 0))
            ++i;
        return i;
    };
    auto key = [](const BODY_SIDE* s) { return s ? s->key : -1; };
    std::vector<std::vector<int>> bones;
    for (const LIST_ITEM* b = body.bones.fPtr; b; b = b->nextPtr) {
        const auto* bone = static_cast<const BODY_BONE*>(b);
        bones.push_back({index(bone->vertex0), index(bone->vertex1), key(bone->side0), key(bone->side1)});
    }
    std::sort(bones.begin(), bones.end());
    const std::vector<std::vector<int>> expected = {{0, 1, 1, 3}, {0, 1, 2, -1}, {0, 3, 0, -1},
                                                    {1, 2, 1, 3}, {1, 4, 2, -1}, {2, 0, 0, 3},
                                                    {2, 0, 1, -1}, {3, 2, 0, -1}, {4, 0, 2, -1}};
    EXPECT_EQ(bones, expected);
}

TEST(FaceMesh, SidesBackToBackVanishWhereverTheyCome)
{
    // A closed tetrahedron (vertices 0 to 3) beside a nine-gon (4 to 12, a
    // loop chained edge by edge) and a triangle (13 to 15), each with its
    // mirror image somewhere in the side order.
    std::vector<DEVORU> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 9; ++k)
        points.emplace_back(5 + std::cos(2 * M_PI * k / 9), std::sin(2 * M_PI * k / 9), 0);
    points.insert(points.end(), {{9, 0, 0}, {10, 0, 0}, {9, 1, 0}});
    const std::vector<uint16_t> tetrahedron = {0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2};
    const std::vector<uint16_t> nonagon = {4, 5, 6, 7, 8, 9, 10, 11, 12, 4}, back = {4, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    const std::vector<uint16_t> triangle = {13, 14, 15, 13}, mirror = {13, 15, 14, 13};
    const std::vector<std::vector<std::vector<uint16_t>>> orders = {
        {tetrahedron, nonagon, back, triangle, mirror},
        {back, tetrahedron, triangle, nonagon, mirror},
        {mirror, nonagon, tetrahedron, back, triangle},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        std::vector<uint16_t> loops;
        for (const auto& part : orders[o])
            loops.insert(loops.end(), part.begin(), part.end());
        loops.push_back(END);
        FaceMesh mesh;
        mesh.initFromPolyhedron(*Make(loops, points));
        BODY body;
        FaceMeshToBody(mesh, body);
        EXPECT_EQ(body.sides.listSize, 4u) << o;
        EXPECT_EQ(body.bones.listSize, 6u) << o;
        for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
            EXPECT_EQ(static_cast<const BODY_SIDE*>(s)->listSize, 3u) << o;
    }
}

TEST(FaceMesh, ASimpleLoopsSideWalksFromItsSecondEdge)
{
    for (int n = 3; n <= 11; ++n) {
        SCOPED_TRACE(n);
        // A pyramid over the polygon, its vertices numbered out of turn:
        // the base walked the other way, then a triangle per base edge.
        std::vector<int> number(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            number[static_cast<size_t>(k)] = (n + 1 - k) % n;
        std::vector<DEVORU> points(static_cast<size_t>(n + 1), DEVORU(0, 0, 1));
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n;
            points[static_cast<size_t>(number[static_cast<size_t>(k)])] = DEVORU(std::cos(a), std::sin(a), 0);
        }
        auto at = [&](int k) { return static_cast<uint16_t>(number[static_cast<size_t>((k + n) % n)]); };
        std::vector<uint16_t> loops;
        for (int k = n; k >= 0; --k)
            loops.push_back(at(k));
        for (int k = 0; k < n; ++k)
            loops.insert(loops.end(), {at(k), at(k + 1), static_cast<uint16_t>(n), at(k)});
        loops.push_back(END);
        FaceMesh mesh;
        mesh.initFromPolyhedron(*Make(loops, points));
        BODY body;
        FaceMeshToBody(mesh, body);
        ASSERT_EQ(body.sides.listSize, static_cast<uint32_t>(n + 1));
        EXPECT_EQ(body.bones.listSize, static_cast<uint32_t>(2 * n));
        for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
            const auto* side = static_cast<BODY_SIDE*>(s);
            const uint16_t* loop = mesh.sides[side->key].loop;
            const int corners = side->key == 0 ? n : 3;
            int k = 1;
            for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr, k = k % corners + 1) {
                EXPECT_TRUE(Near(RefStart(r)->position, mesh.vertices[loop[k]])) << side->key << " " << k;
                EXPECT_NE(RefNeighbour(r), side);
                EXPECT_NE(RefNeighbour(r), nullptr);
            }
            EXPECT_EQ(side->listSize, static_cast<uint32_t>(corners));
        }
    }
}

TEST(FaceMesh, BodyBeyondTheLimit)
{
    BODY body;
    for (int j = 0; j < 65536; ++j)
        body.sides.addLast(new BODY_SIDE);
    FaceMesh mesh;
    mesh.initFromPolyhedron(*Cube());
    {
        TerminalCapture terminal;
        mesh.initFromBody(body);
        EXPECT_NE(terminal.received.find("Model contains 0 verts 0 bones 65536 sides ( max is 65535 )\n"),
                  std::string::npos)
            << terminal.received;
    }
    EXPECT_EQ(mesh.nv + mesh.nb + mesh.ns, 0);
    EXPECT_EQ(mesh.vertices, nullptr);
    mesh.initFromPolyhedron(*Cube());
    EXPECT_FALSE(BodyToFaceMesh(body, mesh));
    EXPECT_EQ(mesh.ns, 6);
}

TEST(FaceMesh, PlaneCutAsThePolyhedronCut)
{
    const auto cube = Cube();
    FaceMesh mesh;
    mesh.initFromPolyhedron(*cube);
    for (const PLANE& plane : {PLANE(DEVORU(0, 0, 1), -0.25), PLANE(DEVORU(1, 1, 1) / std::sqrt(3.0), -0.5),
                               PLANE(DEVORU(0, 0, 1), 1)}) {
        const std::unique_ptr<POLYHEDRON> expected(CutPolyhedron(*cube, 1, &plane));
        const std::unique_ptr<FaceMesh> cut(CutFaceMeshByPlane(mesh, plane));
        ASSERT_EQ(cut->nv, expected->vertexCount);
        ASSERT_EQ(cut->nb, expected->boneCount);
        ASSERT_EQ(cut->ns, expected->sideCount);
        EXPECT_NEAR(cut->volume(), expected->volume(), 1e-12);
        for (int i = 0; i < cut->nv; ++i) {
            bool found = false;
            for (int k = 0; k < cut->nv && !found; ++k)
                found = Near(cut->vertices[i], expected->vertices[k]);
            EXPECT_TRUE(found) << i;
        }
        if (cut->ns) {
            EXPECT_EQ(CheckFaceMesh(*cut, MESH_CHECK_ALL, 0), 1);
        }
    }
}

TEST(FaceMesh, ChunkReadsBackAndRefusesBadCounts)
{
    FaceMesh cube;
    cube.initFromPolyhedron(*Cube());
    EXPECT_EQ(FaceMeshChunkSize(cube), 580);
    std::vector<uint8_t> bytes = ChunkBytes(cube);
    ASSERT_EQ(bytes.size(), 580u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "bdy1");
    FaceMesh read;
    ASSERT_EQ(ReadChunk(bytes, read), 0u);
    ExpectSameArrays(read, *Cube());
    EXPECT_EQ(ChunkBytes(read), bytes);
    bytes[0] = 'x';
    FaceMesh other;
    ASSERT_EQ(ReadChunk(bytes, other), 0u);
    ExpectSameArrays(other, *Cube());

    // The first side's record starts after the counts, vertices and bones.
    const size_t side0 = 16 + 24 * 8 + 8 * 12, loop0 = side0 + 32;
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } bad[] = {
        {"negative vertex count", 4, 0xFFFFFFFFu},
        {"oversized bone count", 8, 100000},
        {"side count past the data", 12, 60000},
        {"loop of one entry", loop0, 1},
        {"loop past the data", loop0, 0x7FFFFFFF},
        {"index past the vertices", loop0 + 4, 8},         // 0 3 -> 8 3
        {"unclosed loop", loop0 + 4 + 8, 3},                // 0 3 2 1 3
        {"bone vertex past the vertices", 16 + 24 * 8, 9},  // v0 = 9, v1 = 0
    };
    for (const auto& c : bad) {
        std::vector<uint8_t> broken = ChunkBytes(cube);
        if (c.at == loop0 + 4 || c.at == loop0 + 4 + 8)
            broken[c.at] = static_cast<uint8_t>(c.value), broken[c.at + 1] = 0;
        else
            PutU32(broken, c.at, c.value);
        FaceMesh target;
        target.initFromPolyhedron(*Tetrahedron());
        EXPECT_EQ(ReadChunk(broken, target), 0x100300u) << c.what;
        EXPECT_EQ(target.ns, 4) << c.what;  // unchanged
    }
    for (size_t cut : {size_t(3), size_t(15), side0 - 1, bytes.size() - 1}) {
        FaceMesh target;
        EXPECT_EQ(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)), target),
                  0x100300u)
            << cut;
        EXPECT_EQ(target.ns, 0);
    }
}

TEST(CheckFaceMesh, SeverityAndLines)
{
    constexpr int kAllReports = 0x53;
    MeshPrintCapture capture;
    FaceMesh cube;
    cube.initFromPolyhedron(*Cube());
    EXPECT_EQ(CheckFaceMesh(cube, MESH_CHECK_ALL, kAllReports), 1);
    EXPECT_EQ(MeshPrinted(), "");

    FaceMesh empty;
    EXPECT_EQ(CheckFaceMesh(empty, MESH_CHECK_ALL, kAllReports), 1);
    EXPECT_EQ(MeshPrinted(), "");

    // One side of the tetrahedron turned round: its three edges run as
    // their neighbours' do.
    FaceMesh tetra;
    tetra.initFromPolyhedron(*Tetrahedron());
    uint16_t* loop = tetra.sides[3].loop;  // 2 0 3 2
    std::reverse(loop, loop + 4);
    EXPECT_EQ(CheckFaceMesh(tetra, MESH_CHECK_ALL, 0), 2);
    EXPECT_EQ(MeshPrinted(), "");
    EXPECT_EQ(CheckFaceMesh(tetra, MESH_CHECK_ALL, MESH_REPORT_WARNINGS), 2);
    int equal = 0;
    for (size_t at = 0; (at = MeshPrinted().find("equal edge ", at)) != std::string::npos; ++at)
        ++equal;
    EXPECT_EQ(equal, 3) << MeshPrinted();

    MeshPrinted().clear();
    cube.bones[5].first = 8;
    EXPECT_EQ(CheckFaceMesh(cube, MESH_CHECK_ALL, kAllReports), 256);
    EXPECT_NE(MeshPrinted().find("!!! bone 5 has v0 = 8\n"), std::string::npos) << MeshPrinted();
    EXPECT_NE(MeshPrinted().find("!!! 1 err: bone has bad vert\n"), std::string::npos);
    MeshPrinted().clear();
    EXPECT_EQ(CheckFaceMesh(cube, MESH_CHECK_ALL, 0), 256);
    EXPECT_EQ(MeshPrinted(), "");
}

TEST(CutService, CutsAsCutPolyhedronWhileLoaded)
{
    const auto cube = Cube();
    const PLANE plane(DEVORU(1, 0, 1) / std::sqrt(2.0), -0.5);
    InstallCutService();  // as the engine's load does
    POLYHEDRON* clipped = cube->clipByPlanes(&plane, 1);
    ASSERT_TRUE(clipped);
    const std::unique_ptr<POLYHEDRON> expected(CutPolyhedron(*cube, 1, &plane));
    EXPECT_EQ(clipped->vertexCount, expected->vertexCount);
    EXPECT_EQ(clipped->sideCount, expected->sideCount);
    EXPECT_NEAR(clipped->volume(), expected->volume(), 1e-12);
    EXPECT_LT(clipped->volume(), 1);
    cube->releaseClip(clipped);

    RemoveCutService();  // as unloading does
    const PLANE other(DEVORU(0, 1, 0), -0.5);
    EXPECT_EQ(cube->clipByPlanes(&other, 1), nullptr);
    bool installed = true;
    ForEachHook(
        [](const char* name, bool on, void* context) {
            if (std::strcmp(name, "ClipProvider") == 0)
                *static_cast<bool*>(context) = on;
        },
        &installed);
    EXPECT_FALSE(installed);
    InstallCutService();
}

namespace {

// A tube of `around` x `rings` triangulated quads about the z axis, open at
// both ends, its radii seeded noise so that no two sides are coplanar.
std::unique_ptr<POLYHEDRON> OpenTube(int around, int rings, double radius)
{
    std::mt19937 noise(285);
    std::uniform_real_distribution<double> wobble(-0.05, 0.05);
    std::vector<DEVORU> points;
    for (int k = 0; k <= rings; ++k) {
        for (int i = 0; i < around; ++i) {
            const double a = 2 * M_PI * i / around, r = radius + wobble(noise);
            points.emplace_back(r * std::cos(a), r * std::sin(a), k + wobble(noise));
        }
    }
    auto at = [&](int k, int i) { return static_cast<uint16_t>(k * around + i % around); };
    std::vector<uint16_t> loops;
    for (int k = 0; k < rings; ++k) {
        for (int i = 0; i < around; ++i) {
            loops.insert(loops.end(), {at(k, i), at(k, i + 1), at(k + 1, i + 1), at(k, i)});
            loops.insert(loops.end(), {at(k, i), at(k + 1, i + 1), at(k + 1, i), at(k, i)});
        }
    }
    loops.push_back(END);
    return Make(loops, points);
}

}  // namespace

TEST(PolyhedronRepair, ResultPastTheLimitLeavesTheInput)
{
    // 300 x 72 quads have 65100 bones; the two 300-edge caps add 594 more.
    const auto tube = OpenTube(300, 72, 50);
    ASSERT_EQ(tube->boneCount, 65100);
    auto out = std::make_unique<POLYHEDRON>();
    {
        TerminalCapture terminal;
        RepairPolyhedron(*tube, *out);
        EXPECT_NE(terminal.received.find("Model contains "), std::string::npos) << terminal.received;
        EXPECT_NE(terminal.received.find(" sides ( max is 65535 )\n"), std::string::npos) << terminal.received;
    }
    ASSERT_EQ(out->vertexCount, tube->vertexCount);
    ASSERT_EQ(out->boneCount, tube->boneCount);
    ASSERT_EQ(out->sideCount, tube->sideCount);
    EXPECT_EQ(std::memcmp(out->vertices, tube->vertices, sizeof(DEVORU) * tube->vertexCount), 0);
    EXPECT_EQ(std::memcmp(out->bones, tube->bones, sizeof(POLY_BONE) * tube->boneCount), 0);
    for (int j = 0; j < tube->sideCount; ++j)
        ASSERT_EQ(std::memcmp(out->sides[j].loop, tube->sides[j].loop, 8), 0) << j;

    // A shorter tube's caps fit.
    const auto short_tube = OpenTube(300, 10, 50);
    const auto closed = Repaired(*short_tube);
    EXPECT_GT(closed->sideCount, short_tube->sideCount);
    ExpectClosed(*closed, "short tube");
}

}  // namespace polyhedron_repair_test
