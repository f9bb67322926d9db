// The intersection of two closed polyhedra through the mesh intersection
// task.

#include "../PolyhedronTestSupport.h"
#include "ClosedSurface.h"
#include "../../optimise/TerminalCapture.h"
#include "document/PolyhedronTools.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/MeshIntersection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace polytest;

namespace {

// The corners go round the bottom and then round the top, in the order that CubeLoops expects. lo
// has to be below hi in each coordinate: one swapped pair would mirror the box and turn its sides
// inward.
std::unique_ptr<POLYHEDRON> Box(const DEVORU& lo, const DEVORU& hi)
{
    return Make(CubeLoops(), {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                              {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
}

// Steps the task to its end; answers the number of steps.
int StepToEnd(MESH_INTERSECTION_TASK& task)
{
    // Starts at 1 because the step that answers 1 ends the loop before the count is raised, yet it
    // was a step too.
    int steps = 1;
    while (task.step() != 1)
        ++steps;
    return steps;
}

// The mesh's counts, vertices and loops as bytes, to compare results.
std::string MeshBytes(const FaceMesh& m)
{
    // Reads the three counts as one block that begins at nv, so they have to stay next to each
    // other in FaceMesh.
    std::string bytes(reinterpret_cast<const char*>(&m.nv), 3 * sizeof(int));
    bytes.append(reinterpret_cast<const char*>(m.vertices), sizeof(DEVORU) * static_cast<size_t>(m.nv));
    // Sides without a loop add nothing. An index takes 2 bytes, and the closing one is included.
    // Planes and bones are left out of the comparison.
    for (int j = 0; j < m.ns; ++j)
        if (m.sides[j].loop)
            bytes.append(reinterpret_cast<const char*>(m.sides[j].loop),
                         2 * static_cast<size_t>(SideLoopLength(m.sides[j].loop)));
    return bytes;
}

// A mesh of the loops (closed, each ended by its first index) and points,
// its planes and bones made from the loops; counts may pass a polyhedron's.
std::unique_ptr<FaceMesh> LoopMesh(const std::vector<std::vector<uint16_t>>& loops, const std::vector<DEVORU>& points)
{
    auto m = std::make_unique<FaceMesh>();
    m->nv = static_cast<int>(points.size());
    m->vertices = new DEVORU[points.size()];
    std::copy(points.begin(), points.end(), m->vertices);
    m->ns = static_cast<int>(loops.size());
    // The empty parentheses zero the sides, so nothing in them is undefined before the loops and
    // planes are set.
    m->sides = new POLY_SIDE[loops.size()]();
    // Keyed by the two vertices in ascending order, so both sides of an edge find the same entry.
    std::map<std::pair<int, int>, POLY_BONE> bones;
    for (size_t j = 0; j < loops.size(); ++j) {
        m->sides[j].loop = new uint16_t[loops[j].size()];
        std::copy(loops[j].begin(), loops[j].end(), m->sides[j].loop);
        for (size_t k = 0; k + 1 < loops[j].size(); ++k) {
            const int a = loops[j][k], b = loops[j][k + 1];
            const auto side = static_cast<uint16_t>(j);
            auto [at, fresh] = bones.try_emplace({std::min(a, b), std::max(a, b)});
            // The first side to run an edge fixes its direction and is entered twice; the next one
            // replaces the second entry. With loops 0 1 2 0 and 1 0 3 1, the edge 0-1 becomes {0,
            // 1, 0, 1}. An edge run by one side only keeps the same side in both places.
            if (fresh)
                at->second = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), side, side};
            else
                at->second.secondSide = side;
        }
    }
    m->nb = static_cast<int>(bones.size());
    m->bones = new POLY_BONE[bones.size()];
    int i = 0;
    // The bones are numbered in the order of their vertex pairs, not in the order the loops meet
    // them.
    for (const auto& [key, bone] : bones)
        m->bones[i++] = bone;
    // Comes last, since the planes are reckoned from the vertices and loops filled in above.
    m->computePlanes();
    return m;
}


}  // namespace

TEST(IntersectPolyhedra, OverlapsOfBoxes)
{
    // The cases share this cube as one operand. Several of the others have sides in its own
    // planes, where a wrong choice would lose or double a side.
    const auto unit = Cube();
    const struct {
        const char* what;
        std::unique_ptr<POLYHEDRON> other;
        double volume;
        int sides;
    } cases[] = {
        {"offset by half an edge", Box({0.5, 0, 0}, {1.5, 1, 1}), 0.5, 6},
        {"offset along a diagonal", Box({0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}), 0.125, 6},
        {"identical", Cube(), 1, 6},
        {"small box inside", Box({0.25, 0.25, 0.25}, {0.75, 0.5, 0.5}), 0.5 * 0.25 * 0.25, 6},
        {"a pyramid through the top", Make({0, 3, 2, 1, 0, 0, 1, 4, 0, 1, 2, 4, 1, 2, 3, 4, 2, 3, 0, 4, 3, END},
                                           {{0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}, {0.5, 0.5, 2}}),
         // the pyramid less its top of height 1 (scale 2/3) above the cube
         0.5 * (1 - 8.0 / 27), 6},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*unit, *c.other));
        ASSERT_TRUE(common) << c.what;
        EXPECT_NEAR(common->volume(), c.volume, 1e-9) << c.what;
        // The count of sides shows that coplanar parts are not left in pieces. For the pyramid,
        // which has volume 1 * 1.5 / 3 = 0.5, the six are its base, four walls and the cut at z =
        // 1.
        EXPECT_EQ(common->sideCount, c.sides) << c.what;
        ExpectClosedLoops(*common, c.what);
        // Either order gives the same part.
        const std::unique_ptr<POLYHEDRON> swapped(IntersectPolyhedra(*c.other, *unit));
        EXPECT_NEAR(swapped->volume(), c.volume, 1e-9) << c.what;
    }
}

TEST(IntersectPolyhedra, NothingInCommon)
{
    const auto unit = Cube();
    const auto apart = Box({2, 0, 0}, {3, 1, 1});
    // Bodies apart give a polyhedron without sides, not null, so a caller has to look at
    // sideCount.
    const std::unique_ptr<POLYHEDRON> none(IntersectPolyhedra(*unit, *apart));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->sideCount, 0);
    // The cube behind c is gone after this line while the mesh is used below, so the mesh has to
    // hold its own data.
    const std::unique_ptr<FaceMesh> a(MakeFaceMesh(*unit)), b(MakeFaceMesh(*apart)), c(MakeFaceMesh(*Cube(0.5, 2)));
    EXPECT_FALSE(MeshesIntersect(*a, *b));
    EXPECT_TRUE(MeshesIntersect(*a, *c));
    FaceMesh empty;
    EXPECT_FALSE(MeshesIntersect(*a, empty));

    // A task over a mesh without sides ends at its first step; its result
    // outlives it.
    FaceMesh* result = nullptr;
    // The result is handed out through the pointer given here. Deleting the task does not free it,
    // so the caller has to do both.
    auto* task = StartMeshIntersection(*a, empty, &result);
    EXPECT_EQ(task->step(), 1);
    delete task;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ns, 0);
    DeleteFaceMesh(result);

    // Touching along a face only: the task ends and nothing is enclosed.
    const std::unique_ptr<POLYHEDRON> touching(IntersectPolyhedra(*unit, *Box({1, 0, 0}, {2, 1, 1})));
    ASSERT_TRUE(touching);
    EXPECT_NEAR(touching->volume(), 0, 1e-12);
}

TEST(IntersectPolyhedra, NonConvexBodies)
{
    // A notched prism (the notch corner at (2, 1)) against a box over its
    // notch: the common part keeps the notch.
    const auto notched = Prism({{0, 0}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}, 0, 1);
    // The box reaches past the prism in y and z, so it cuts only at x = 1 and x = 3.
    const auto box = Box({1, -1, -1}, {3, 3, 2});
    const std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*notched, *box));
    ASSERT_TRUE(common);
    // x from 1 to 3 under the notch edges y = 2 - x / 2 and y = x / 2:
    // 1.25 + 1.25.
    EXPECT_NEAR(common->volume(), 2.5, 1e-9);
    // Two caps, the bottom edge's wall, the walls at x = 1 and x = 3, and the two sloping walls of
    // the notch.
    EXPECT_EQ(common->sideCount, 7);
    ExpectClosedLoops(*common, "notched");
}

TEST(MeshIntersectionTask, OneSideOrOneFacePerStep)
{
    // B's sides, the swap, A's sides, the merge, the allocation, one step
    // per face and one more, the vertices, the close.
    auto outline = RegularPolygon(12, 0.4);
    for (auto& [x, y] : outline)
        x += 0.5, y += 0.5;
    const std::unique_ptr<FaceMesh> a(MakeFaceMesh(*Cube())), b(MakeFaceMesh(*Prism(outline, 0.5, 2)));
    FaceMesh* result = nullptr;
    std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*a, *b, &result));
    int steps = 0, faces = 0;
    for (int previousSide = 0;; ++steps) {
        // Read before the step, as the step may already move the task on to its next state.
        const int state = task->state;
        const int done = task->step();
        // States 1 and 3 walk over sides: a step there either goes one side further or ends the
        // state.
        if (state == 1 || state == 3) {
            EXPECT_TRUE(task->sideIndex == previousSide + 1 || task->state == state + 1) << steps;
        }
        // A step that begins and ends in state 6 has added one face; the one that leaves the state
        // has added none.
        if (state == 6 && task->state == 6) {
            EXPECT_EQ(result->ns, faces + 1);
            ++faces;
        }
        previousSide = task->sideIndex;
        if (done == 1)
            break;
    }
    // The last step breaks out before steps is raised, hence + 1. With 6 sides of A, 14 of B and
    // 14 faces, it is 6 + 14 + 14 + 6 = 40 steps; the final 6 are the ones that do not depend on
    // the sizes.
    EXPECT_EQ(steps + 1, a->ns + b->ns + faces + 6);
    EXPECT_EQ(faces, 12 + 1 + 1);  // walls and top of B inside, A's top inside B
    task.reset();
    // The result outlives the task.
    ASSERT_TRUE(result);
    // The area of the polygon is 0.5 * 12 * 0.16 * sin(30 degrees) = 0.48, and the common height
    // from 0.5 to 1 gives a volume of 0.24.
    EXPECT_NEAR(result->volume(), 0.5 * 12 * 0.16 * std::sin(2 * M_PI / 12) / 2, 1e-9);
    DeleteFaceMesh(result);
}

TEST(MeshIntersectionTask, TasksOnFourThreadsAsOneAfterAnother)
{
    // The threads all read this one mesh at the same time, so a task must not change its inputs.
    const std::unique_ptr<FaceMesh> model(MakeFaceMesh(*Prism(RegularPolygon(40, 1), -1, 1)));
    std::vector<std::unique_ptr<FaceMesh>> prisms;
    for (int t = 0; t < 4; ++t)
        prisms.emplace_back(MakeFaceMesh(*Box({-0.3 * t, -2, -0.5}, {0.2 + 0.25 * t, 0.1 * t, 2})));
    // Each thread writes just the element with its own number, so the vector needs no lock, and
    // the main thread reads it after the joins.
    std::vector<std::string> alone(4), together(4);
    // The reference results are made on one thread before any other starts.
    for (int t = 0; t < 4; ++t) {
        FaceMesh common;
        IntersectFaceMeshes(*model, *prisms[static_cast<size_t>(t)], common);
        ASSERT_GT(common.ns, 0) << t;
        alone[static_cast<size_t>(t)] = MeshBytes(common);
    }
    std::vector<std::thread> threads;
    // t is captured by value, since the loop changes it while the threads are already running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            FaceMesh* result = nullptr;
            std::unique_ptr<MESH_INTERSECTION_TASK> task(
                StartMeshIntersection(*model, *prisms[static_cast<size_t>(t)], &result));
            StepToEnd(*task);
            together[static_cast<size_t>(t)] = MeshBytes(*result);
            DeleteFaceMesh(result);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Compared byte by byte: the order of vertices and loops must agree as well as the shape.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(together[static_cast<size_t>(t)], alone[static_cast<size_t>(t)]) << t;
}

TEST(MeshIntersectionTask, SmallBoxInsideGivesItself)
{
    const auto small = Box({0.25, 0.25, 0.25}, {0.75, 0.5, 0.5});
    const std::unique_ptr<FaceMesh> large(MakeFaceMesh(*Cube(-1, 2))), inner(MakeFaceMesh(*small));
    // Both orders are tried, since the task handles its first and second mesh in different states.
    for (bool smallFirst : {false, true}) {
        FaceMesh common;
        IntersectFaceMeshes(smallFirst ? *inner : *large, smallFirst ? *large : *inner, common);
        ASSERT_EQ(common.nv, 8) << smallFirst;
        ASSERT_EQ(common.ns, 6) << smallFirst;
        for (int i = 0; i < common.nv; ++i) {
            bool corner = false;
            // The order of the corners may differ from the input, so each is looked up among all
            // eight. Together with the count of 8, this ties the result to the small box.
            for (int k = 0; k < 8; ++k)
                corner |= Near(common.vertices[i], small->vertices[k]);
            EXPECT_TRUE(corner) << i;
        }
        EXPECT_NEAR(common.volume(), small->volume(), 1e-12);
    }
}

TEST(MeshIntersectionTask, ResultPastTheLimitIsEmpty)
{
    // A closed tube of 300 x 72 triangulated quads with fan caps: 21902
    // vertices, 65700 bones, inside a large box, is the whole result.
    // Seeded noise keeps every side off its neighbours' planes.
    constexpr int kAround = 300, kRings = 72;
    // The seed is fixed, so the tube is the same in each run.
    std::mt19937 noise(285);
    std::uniform_real_distribution<double> wobble(-0.05, 0.05);
    std::vector<DEVORU> points;
    for (int k = 0; k <= kRings; ++k)
        for (int i = 0; i < kAround; ++i) {
            const double a = 2 * M_PI * i / kAround, r = 50 + wobble(noise);
            points.emplace_back(r * std::cos(a), r * std::sin(a), k + wobble(noise));
        }
    // The cap centres follow the rings as vertices 21900 and 21901, which still fit 16 bits.
    const auto bottom = static_cast<uint16_t>(points.size()), top = static_cast<uint16_t>(bottom + 1);
    points.emplace_back(0, 0, -1);
    points.emplace_back(0, 0, kRings + 1);
    // Wraps round the ring, so column 300 is column 0 again. The ring number k is not wrapped, as
    // the tube does not close on itself.
    auto at = [](int k, int i) { return static_cast<uint16_t>(k * kAround + i % kAround); };
    std::vector<std::vector<uint16_t>> loops;
    for (int i = 0; i < kAround; ++i) {
        for (int k = 0; k < kRings; ++k) {
            loops.push_back({at(k, i), at(k, i + 1), at(k + 1, i + 1), at(k, i)});
            loops.push_back({at(k, i), at(k + 1, i + 1), at(k + 1, i), at(k, i)});
        }
        // Runs the lower ring backwards, so that the fan faces down; the upper fan below runs it
        // forwards and faces up.
        loops.push_back({at(0, i + 1), at(0, i), bottom, at(0, i + 1)});
        loops.push_back({at(kRings, i), at(kRings, i + 1), top, at(kRings, i)});
    }
    const std::unique_ptr<FaceMesh> tube(LoopMesh(loops, points));
    ASSERT_EQ(tube->nb, 65700);
    // Each cap is a cone of height 1 and counts for a third of a layer, so both add 2/3 to the 72
    // layers. The tolerance of 200 in about 570000 is room for the noise.
    ASSERT_NEAR(tube->volume(), 0.5 * kAround * 2500 * std::sin(2 * M_PI / kAround) * (kRings + 2.0 / 3), 200);
    const std::unique_ptr<FaceMesh> box(MakeFaceMesh(*Box({-100, -100, -100}, {100, 100, 100})));
    FaceMesh* result = nullptr;
    {
        // The block ends the task first and then the capture, in reverse order of declaration; the
        // result is looked at after both are gone.
        TerminalCapture terminal;
        std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*box, *tube, &result));
        StepToEnd(*task);
        // The cleaned body's counts: its bones are still past the limit.
        EXPECT_NE(terminal.received.find("Model contains "), std::string::npos) << terminal.received;
        EXPECT_NE(terminal.received.find(" 65700 bones "), std::string::npos) << terminal.received;
        EXPECT_NE(terminal.received.find(" sides ( max is 65535 )\n"), std::string::npos) << terminal.received;
    }
    // The mesh itself is still handed out and still has to be deleted, but it is empty: a cut-off
    // part of the body is not passed on.
    EXPECT_EQ(result->nv + result->nb + result->ns, 0);
    EXPECT_EQ(result->sides, nullptr);
    DeleteFaceMesh(result);
}

TEST(IntersectBodies, CommonPartAsANewBody)
{
    BODY a, b, far;
    PolyhedronToBody(*Cube(), a);
    PolyhedronToBody(*Cube(0.5, 1.5), b);
    PolyhedronToBody(*Cube(3, 4), far);
    // The overlap is the cube from 0.5 to 1, of volume 0.5 * 0.5 * 0.5, as a new body that the
    // caller owns.
    const std::unique_ptr<BODY> common(IntersectBodies(a, b));
    ASSERT_TRUE(common);
    EXPECT_EQ(common->sides.listSize, 6u);
    EXPECT_EQ(common->vertices.listSize, 8u);
    EXPECT_NEAR(common->volume(), 0.125, 1e-12);
    // As with polyhedra, bodies apart give a body without sides rather than null.
    const std::unique_ptr<BODY> none(IntersectBodies(a, far));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->sides.listSize, 0u);
}

TEST(MeshIntersectionTask, MoreVerticesThanLoopsCanNameGiveNoResult)
{
    // A comb of 11000 pointed teeth (44006 vertices) whose tips a prism
    // with a roof of 100 facets cuts off: each cut tip gives two corners
    // for one, 66006 in all. Both are turned by 45 degrees about z, so that
    // no outline turns back along either axis of the caps' plane frames.
    constexpr int kTeeth = 11000;
    // Turns a point by 45 degrees: M_SQRT1_2 is both the sine and the cosine.
    auto turned = [](double x, double y) { return std::make_pair((x - y) * M_SQRT1_2, (x + y) * M_SQRT1_2); };
    std::vector<std::pair<double, double>> outline = {turned(0, 0), turned(kTeeth, 0), turned(kTeeth, 1)};
    // Goes back from right to left, a tip and then a valley for each tooth. The last valley is (0,
    // 1), which closes the outline to (0, 0). That makes 3 + 2 * 11000 = 22003 points.
    for (int i = kTeeth - 1; i >= 0; --i) {
        outline.push_back(turned(i + 0.5, 1.4));
        outline.push_back(turned(i, 1));
    }
    const int n = static_cast<int>(outline.size());
    std::vector<DEVORU> points;
    // The outline is laid down twice: vertex i of the bottom has its partner at n + i on top,
    // which the walls below rely on. 44006 indices still fit 16 bits.
    for (double z : {0.0, 1.0})
        for (const auto& [x, y] : outline)
            points.emplace_back(x, y, z);
    std::vector<std::vector<uint16_t>> loops(2);
    // The bottom cap runs the outline backwards, so that it faces down while the top one faces up.
    for (int i = n - 1; i >= 0; --i)
        loops[0].push_back(static_cast<uint16_t>(i));
    for (int i = 0; i < n; ++i)
        loops[1].push_back(static_cast<uint16_t>(n + i));
    loops[0].push_back(loops[0][0]);
    loops[1].push_back(loops[1][0]);
    for (int i = 0; i < n; ++i) {
        const auto a = static_cast<uint16_t>(i), b = static_cast<uint16_t>((i + 1) % n);
        loops.push_back({a, b, static_cast<uint16_t>(n + b), static_cast<uint16_t>(n + a), a});
    }
    const std::unique_ptr<FaceMesh> comb(LoopMesh(loops, points));
    // Each tooth stands on a unit square and adds a triangle of 1 * 0.4 / 2 = 0.2; the thickness
    // is 1.
    ASSERT_NEAR(comb->volume(), kTeeth * 1.2, 1e-6);
    std::vector<std::pair<double, double>> roofed = {turned(-1, -1), turned(kTeeth + 1, -1)};
    // The roof goes up and down between 1.15 and 1.25. That is above the valleys at 1 and below
    // the tips at 1.4, so it cuts each tip and reaches no valley. Two new corners for each of the
    // 22000 tips add 22000 vertices to the 44006.
    for (int k = 100; k >= 0; --k)
        roofed.push_back(turned(-1 + k * (kTeeth + 2) / 100.0, k % 2 ? 1.15 : 1.25));
    // Reaches from z = -1 to 2, past both caps of the comb, so that only the roof cuts it.
    const std::unique_ptr<FaceMesh> cutter(MakeFaceMesh(*Prism(roofed, -1, 2)));
    FaceMesh* result = nullptr;
    {
        TerminalCapture terminal;
        std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*cutter, *comb, &result));
        StepToEnd(*task);
        // Stopped while the faces were given their vertices, before any bone.
        EXPECT_NE(terminal.received.find("Model contains "), std::string::npos) << terminal.received;
        EXPECT_NE(terminal.received.find(" verts 0 bones "), std::string::npos) << terminal.received;
        EXPECT_NE(terminal.received.find(" sides ( max is 65535 )\n"), std::string::npos) << terminal.received;
    }
    // The counts are back at zero although vertices had been gathered, so a stopped task leaves
    // nothing half made in its result.
    EXPECT_EQ(result->nv + result->nb + result->ns, 0);
    EXPECT_EQ(result->vertices, nullptr);
    DeleteFaceMesh(result);
}

namespace {

// The body turned by angle a about the axis, through the origin.
std::unique_ptr<POLYHEDRON> Turned(std::unique_ptr<POLYHEDRON> body, const DEVORU& axis, double a)
{
    // The turn is made about the origin, so a body that does not lie round it is also moved to
    // another place.
    const BASIS turn(SPIN(axis, a), DEVORU(0, 0, 0), 1, 0);
    for (int i = 0; i < body->vertexCount; ++i)
        body->vertices[i] = turn(body->vertices[i]);
    // The planes still belong to the old position until this call. Loops and bones hold only
    // indices and stay as they are.
    body->computeSidePlanes();
    return body;
}

// Values that ask for smoothing.
class Smoothing final : public MESH_TASK_SETTINGS {
public:
    // Writes a double for each id it is asked for, so out has to point to one. Only id 2 gets a
    // value other than zero.
    int getValue(int id, int, void* out) override
    {
        *static_cast<double*>(out) = id == 2 ? 0.5 : 0;
        return 0;
    }
};

}  // namespace

TEST(ConvexMeshIntersection, ConvexBodiesGiveTheTasksSolid)
{
    const struct {
        const char* what;
        std::unique_ptr<POLYHEDRON> a, b;
    } cases[] = {
        {"offset by half an edge", Cube(), Box({0.5, 0, 0}, {1.5, 1, 1})},
        {"offset along a diagonal", Cube(), Box({0.5, 0.5, 0.5}, {1.5, 1.5, 1.5})},
        {"identical", Cube(), Cube()},
        {"small box inside", Box({0.25, 0.25, 0.25}, {0.75, 0.5, 0.5}), Cube()},
        {"a pyramid through the top", Cube(), Pyramid()},
        {"crossed prisms", Prism(RegularPolygon(9, 1), 0, 1), Turned(Prism(RegularPolygon(7, 1), -1, 2), {1, 0, 0}, 1.2)},
        {"turned cubes", Turned(Cube(-1, 1), {1, 2, 3}, 0.4), Turned(Cube(-1, 1), {3, -1, 2}, 0.9)},
        {"a corner cut off", Cube(), Turned(Cube(-1, 1), {1, -1, 0}, std::acos(1 / std::sqrt(3.0)))},
    };
    // One object serves all the cases, so nothing left from one body may show in the result for
    // the next.
    CONVEX_MESH_INTERSECTION convex;
    for (const auto& c : cases) {
        const std::unique_ptr<FaceMesh> a(MakeFaceMesh(*c.a)), b(MakeFaceMesh(*c.b));
        FaceMesh task;
        // The step by step task gives the reference result for the same two meshes.
        IntersectFaceMeshes(*a, *b, task);
        const std::unique_ptr<FaceMesh> common(convex.intersect(*a, *b));
        ASSERT_TRUE(common) << c.what;
        EXPECT_EQ(common->nv, task.nv) << c.what;
        EXPECT_EQ(common->nb, task.nb) << c.what;
        ASSERT_EQ(common->ns, task.ns) << c.what;
        // The tolerance is relative to the volume, as the cases differ in size.
        EXPECT_NEAR(common->volume(), task.volume(), 1e-12 * task.volume()) << c.what;
        EXPECT_NE(CheckFaceMesh(*common, MESH_CHECK_ALL, 0), 256) << c.what;
        // The two ways may number their corners differently, so each corner is searched by
        // position.
        for (int i = 0; i < common->nv; ++i) {
            bool found = false;
            for (int k = 0; k < task.nv && !found; ++k)
                found = Near(common->vertices[i], task.vertices[k], 1e-9);
            EXPECT_TRUE(found) << c.what << " corner " << i;
        }
        // The same planes, each side with as many corners.
        for (int s = 0; s < common->ns; ++s) {
            // Exactly one partner is asked for: none would be a wrong side, two would mean that a
            // side came out in pieces. The counts of sides were asserted equal, so the task can
            // have none left over.
            int match = 0;
            for (int t = 0; t < task.ns; ++t)
                if (Near(common->sides[s].plane.normal, task.sides[t].plane.normal, 1e-12) &&
                    std::fabs(common->sides[s].plane.d - task.sides[t].plane.d) < 1e-12 &&
                    SideLoopLength(common->sides[s].loop) == SideLoopLength(task.sides[t].loop))
                    ++match;
            EXPECT_EQ(match, 1) << c.what << " side " << s;
        }
    }
}

TEST(ConvexMeshIntersection, OtherBodiesAreLeftToTheTask)
{
    const std::unique_ptr<FaceMesh> cube(MakeFaceMesh(*Cube()));
    // A plane that chops a corner off by 0.0005: the task's clean-up
    // raises the triangle back to the corner.
    const PLANE chop(DEVORU(1, 1, 1) / std::sqrt(3.0), -(3 - 0.0005) / std::sqrt(3.0));
    const struct {
        const char* what;
        std::unique_ptr<POLYHEDRON> other;
    } cases[] = {
        {"not convex", Prism({{0, 0}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}, 0, 1)},
        {"apart", Box({2, 0, 0}, {3, 1, 1})},
        {"touching along a face", Box({1, 0, 0}, {2, 1, 1})},
        {"nearly touching a corner", Box({1 - 1e-8, 0.5, 0.5}, {2, 2, 2})},
        {"a corner chopped off by a hair", std::unique_ptr<POLYHEDRON>(CutPolyhedron(*Cube(-1, 2), 1, &chop))},
    };
    CONVEX_MESH_INTERSECTION convex;
    for (const auto& c : cases) {
        const std::unique_ptr<FaceMesh> other(MakeFaceMesh(*c.other));
        // Null here means not handled, not that the common part is empty. Wrapping the answer
        // frees the mesh if the check fails.
        EXPECT_EQ(std::unique_ptr<FaceMesh>(convex.intersect(*cube, *other)), nullptr) << c.what;
    }
    // Takes the chopped case by its place in the table, so the order of the cases matters.
    const std::unique_ptr<FaceMesh> other(MakeFaceMesh(*cases[4].other));
    FaceMesh task;
    IntersectFaceMeshes(*cube, *other, task);
    // Without its corner the cube would lack 0.0005 cubed / 6, about 2e-11. The tolerance is
    // smaller than that, so this shows that the corner is whole again.
    EXPECT_NEAR(task.volume(), 1, 1e-12);
    // Smoothing asked for: the task smooths.
    const std::unique_ptr<FaceMesh> half(MakeFaceMesh(*Box({0.5, 0, 0}, {1.5, 1, 1})));
    // The same pair is handled without settings, so the null that follows is due to the smoothing
    // alone.
    ASSERT_NE(std::unique_ptr<FaceMesh>(convex.intersect(*cube, *half)), nullptr);
    Smoothing smoothing;
    EXPECT_EQ(std::unique_ptr<FaceMesh>(convex.intersect(*cube, *half, &smoothing)), nullptr);
}
