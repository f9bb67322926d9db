// Grouped triangles shown, the rounded octahedron, named components in a
// chooser and the optimiser test adapters.

#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/TriangleGroups.h"
#include "objects/ObjComp.h"
#include "objects/OptimiserAdapters.h"
#include "objects/RoundedOctahedron.h"
#include "objects/ShownObjects.h"
#include "document/Octahedron.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/SolverRuns.h"
#include "../LoopTestSupport.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "ui/toolkit/ObjectCombo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace workbench_adapters_test {

// ---- Rounded octahedron -------------------------------------------------------------------

ROUNDED_OCTAHEDRON_PARAMS Params(double tol, double exponent = 2)
{
    ROUNDED_OCTAHEDRON_PARAMS p{};
    // The distances run from 1 to 1.35 in steps of 0.05, so the start octahedron is not regular. A
    // test that needs a regular one overwrites them.
    for (int k = 0; k < 8; ++k)
        p.distances[k] = 1 + 0.05 * k;
    for (double& e : p.exponents)
        e = exponent;
    p.exponentScale = 1;
    p.tolerance = tol;
    return p;
}

// Largest value n . v + d over the sides' planes for every vertex: <= ~0
// for a convex polyhedron.
double ConvexityDefect(POLYHEDRON& poly)
{
    BODY body;
    PolyhedronToBody(poly, body);
    // A body without sides or vertices would return this start value and pass any upper bound, so
    // the tests that use this function also check the side count.
    double worst = -1e300;
    // Every vertex is tried against every side, not just its own. A vertex on its own side gives
    // about 0, so a convex body ends near 0 and a dent shows up as a clearly positive value.
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        const PLANE& plane = static_cast<BODY_SIDE*>(s)->plane;
        for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr)
            worst = std::max(worst, (plane.normal | static_cast<BODY_VERTEX*>(v)->position) + plane.d);
    }
    return worst;
}

int SideCount(POLYHEDRON& poly)
{
    BODY body;
    PolyhedronToBody(poly, body);
    return static_cast<int>(body.sides.listSize);
}

// ---- Solver runs --------------------------------------------------------------------------

struct Result {
    // The start value -7 differs from the states 0, 1 and 2, so a test can tell an untouched
    // record from a written one.
    int32_t state = -7;
    int32_t fetched = 0;
};

// Stands in for a real solver run by replaying a list of step answers. The list must hold at least
// one answer, since the last index is taken as the size minus one.
class ScriptedRun : public SOLVER_RUN {
public:
    explicit ScriptedRun(std::vector<int> answers) : answers_(std::move(answers)) {}
    int step() override
    {
        ++steps;
        // Past the end the last answer repeats: {2, 2, 1} gives 2, 2, 1, 1 and so on, and {2}
        // never stops giving 2.
        const int a = answers_[std::min(next_, answers_.size() - 1)];
        ++next_;
        return a;
    }
    // The record arrives untyped, so tasks driven by this run must be given a Result. Counting the
    // calls lets the tests see that a result is fetched just once.
    void result(void* out) override { ++static_cast<Result*>(out)->fetched; }
    int steps = 0;

private:
    std::vector<int> answers_;
    size_t next_ = 0;
};

// The factories are plain function pointers and cannot carry test data, so the script travels
// through this global. Each run copies it when made, so it must be set before the task is created.
std::vector<int> nextScript;
SOLVER_RUN* ScriptedFactory(void*, void*)
{
    return new ScriptedRun(nextScript);
}
SOLVER_RUN* ScriptedPairFactory(void*, void*, void*)
{
    return new ScriptedRun(nextScript);
}

// The factories are shared by the whole process, so each test puts the scripted ones in first and
// the engine's own are installed again afterwards, even when a test has set them to null.
class SolverTasks : public ::testing::Test {
protected:
    void SetUp() override { SetSolverRunFactories(&ScriptedFactory, &ScriptedPairFactory); }
    void TearDown() override { InstallEngineSolverRuns(); }
};

// The update only counts, so the point, rotation, shift and scale that a test sets by hand stay as
// they are when the source is refreshed.
class Placed : public DEFECT_POINT_SOURCE {
public:
    void update() override { ++updates; }
    int updates = 0;
};

}  // namespace workbench_adapters_test

using namespace workbench_adapters_test;

TEST(ShowTriangleGroups, ClosedGroupsBecomeANamedFigureOpenOnesAnObjectShow)
{
    std::vector<DEVORU> points;
    // The three low bits of the index are the coordinates: point 5, binary 101, is (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        points.push_back(DEVORU(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    // Each row walks round one cube face so that its normal points outwards. The first row, 0 2 3
    // 1, is the face z = 0 with its normal along -z.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<int> triangles;
    // A triangle record is three point indices followed by its group number. Each quad is split
    // along its first diagonal, so the first row gives 0 2 3 0 and 0 3 1 0.
    for (int f = 0; f < 6; ++f)
        triangles.insert(triangles.end(), {quads[f][0], quads[f][1], quads[f][2], f, quads[f][0], quads[f][2],
                                           quads[f][3], f});
    GROUPED_TRIANGLES input{8, 12, points.data(), triangles.data()};
    std::unique_ptr<OBJECT> figure(ShowTriangleGroups("cube", &input));
    ASSERT_NE(figure, nullptr);
    EXPECT_FALSE(IsObjectShow(figure.get()));
    EXPECT_STREQ(figure->getName(), "cube");

    input.triangleCount = 10;  // one side missing: not a closed body
    std::unique_ptr<OBJECT> shown(ShowTriangleGroups("open", &input));
    ASSERT_TRUE(IsObjectShow(shown.get()));
    // Ten records are the triangle pairs of groups 0 to 4, so the count of 5 shows one face for
    // each group, not one for each triangle.
    EXPECT_EQ(static_cast<OBJECT_SHOW*>(shown.get())->faces()->faces.count, 5);
    EXPECT_EQ(ShowTriangleGroups("none", nullptr), nullptr);
}

TEST(RoundedOctahedron, LargeToleranceKeepsTheStartOctahedron)
{
    std::unique_ptr<POLYHEDRON> poly(MakeRoundedOctahedron(Params(100)));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(SideCount(*poly), 8);
    // One plane per start vertex, the vertices where they were.
    EXPECT_EQ(RoundedOctahedronPlanesComputed(), poly->vertexCount);
    EXPECT_LT(ConvexityDefect(*poly), 1e-9);
    const ROUNDED_OCTAHEDRON_PARAMS params = Params(100);
    OCTAHEDRON start(params.distances);
    ASSERT_EQ(start.vertexCount, poly->vertexCount);
    for (int i = 0; i < poly->vertexCount; ++i) {
        bool found = false;
        // Vertex order may differ between the two bodies, so each vertex is searched for among all
        // start vertices. The bound is on the squared distance: 1e-24 means within 1e-12.
        for (int j = 0; j < start.vertexCount && !found; ++j)
            found = ((poly->vertices[i] - start.vertices[j]) | (poly->vertices[i] - start.vertices[j])) < 1e-24;
        EXPECT_TRUE(found) << i;
    }
}

TEST(RoundedOctahedron, SmallerTolerancesCutMoreAndStayConvexAndClose)
{
    // Eight is the side count without cuts, so even the coarsest tolerance in the list has to cut,
    // and each finer one has to give strictly more sides.
    int previous = 8;
    for (double tol : {0.1, 0.02, 0.005}) {
        const ROUNDED_OCTAHEDRON_PARAMS params = Params(tol);
        std::unique_ptr<POLYHEDRON> poly(MakeRoundedOctahedron(params));
        ASSERT_NE(poly, nullptr);
        const int sides = SideCount(*poly);
        EXPECT_GT(sides, previous) << tol;
        EXPECT_LE(sides, 8 + 1000);
        previous = sides;
        EXPECT_LT(ConvexityDefect(*poly), 1e-9) << tol;
        // One plane per vertex that ever appeared: at most the start six
        // plus those the cuts made, far fewer than a recomputation per
        // round would give.
        BODY body;
        PolyhedronToBody(*poly, body);
        const ROUNDED_OCTAHEDRON_COEFFICIENTS c(params);
        for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
            const DEVORU& p = static_cast<BODY_VERTEX*>(v)->position;
            PLANE plane;
            // The plane is taken at the vertex itself, so its value there tells how far the vertex
            // still stands out from the rounded surface. No vertex may exceed the tolerance, with
            // 1e-9 left for rounding.
            RoundedOctahedronSurfacePlane(p, c, tol * tol, plane);
            EXPECT_LT((plane.normal | p) + plane.d, tol + 1e-9);
        }
    }
}

TEST(RoundedOctahedron, PlanesAreComputedOncePerVertexAndBadDistancesGiveNull)
{
    std::unique_ptr<POLYHEDRON> poly(MakeRoundedOctahedron(Params(0.02)));
    ASSERT_NE(poly, nullptr);
    // The count does not belong to a polyhedron, so it is read before another one is built.
    const int computed = RoundedOctahedronPlanesComputed();
    const int cuts = SideCount(*poly) - 8;
    // Each cut adds a handful of vertices; recomputing every vertex each
    // round would give about cuts * vertices planes.
    EXPECT_GE(computed, 6 + cuts);
    // With 10 cuts, for example, the count has to lie from 16 up to 131, so the bound grows with
    // the cuts and not with cuts times vertices.
    EXPECT_LT(computed, 12 + 12 * cuts);

    ROUNDED_OCTAHEDRON_PARAMS bad = Params(0.01);
    // One unusable distance among eight is enough for a null result. Zero is tried as well as a
    // negative value because it is the edge of the allowed range.
    bad.distances[3] = -0.5;
    EXPECT_EQ(MakeRoundedOctahedron(bad), nullptr);
    bad.distances[3] = 0;
    EXPECT_EQ(MakeRoundedOctahedron(bad), nullptr);
}

TEST(RoundedOctahedron, TangentPlaneOfTheSphereCaseIsRadial)
{
    // Exponent 2 on a regular octahedron: the tangent plane at a point on
    // an axis has that axis as its normal.
    ROUNDED_OCTAHEDRON_PARAMS p = Params(0.01);
    for (double& d : p.distances)
        d = 1;
    const ROUNDED_OCTAHEDRON_COEFFICIENTS c(p);
    PLANE plane;
    RoundedOctahedronSurfacePlane(DEVORU(0, 0, 5), c, 1e-12, plane);
    EXPECT_NEAR(plane.normal.z, 1, 1e-9);
    EXPECT_NEAR(plane.normal.x, 0, 1e-9);
    // With the normal along z the plane meets the axis at z = -d, so one percent beyond that point
    // must be outside and one percent short of it inside.
    EXPECT_FALSE(RoundedOctahedronInside(c, DEVORU(0, 0, -plane.d * 1.01)));
    EXPECT_TRUE(RoundedOctahedronInside(c, DEVORU(0, 0, -plane.d * 0.99)));
}

TEST(ObjCompChooser, SelectsByExactNameElseTheUnnamedEntry)
{
    OBJECT group;
    // The group is declared before its components and is therefore destroyed after them.
    ObjComp cube(&group, nullptr, "Cube");
    ObjComp sphere(&group, nullptr, "Sphere");
    ObjComp unnamed(&group, nullptr, "");
    OBJECT_COMBO chooser(nullptr, 0, 0, 96);
    FillObjCompChooser(chooser, &group);
    ASSERT_EQ(chooser.history().size(), 3u);
    EXPECT_TRUE(chooser.accepts(&cube));
    EXPECT_FALSE(chooser.accepts(&group));

    SelectObjCompByName(chooser, "Sphere");
    EXPECT_EQ(chooser.getObject(), &sphere);
    // The name differs from "Cube" only in case. Matching is exact, so the choice falls to the
    // unnamed entry, as it does for a null name.
    SelectObjCompByName(chooser, "cube");
    EXPECT_EQ(chooser.getObject(), &unnamed);
    SelectObjCompByName(chooser, nullptr);
    EXPECT_EQ(chooser.getObject(), &unnamed);
    EXPECT_TRUE(IsObjComp(&cube));
    EXPECT_FALSE(IsObjComp(nullptr));
}

TEST(ObjCompChooser, AGroupWithoutMembersLeavesAnEmptyHistory)
{
    OBJECT full, empty;
    ObjComp a(&full, nullptr, "A");
    OBJECT_COMBO chooser(nullptr, 0, 0, 96);
    FillObjCompChooser(chooser, &full);
    ASSERT_EQ(chooser.history().size(), 1u);
    // Filling again has to replace the earlier entries, so the one from the first group must be
    // gone.
    FillObjCompChooser(chooser, &empty);
    EXPECT_TRUE(chooser.history().empty());
    // Nothing is left to select here; the call only has to return.
    SelectObjCompByName(chooser, "A");
}

TEST_F(SolverTasks, StepAnswersSetTheStateWord)
{
    // Answer 1 ends the run and is written as the state, 0 ends it and leaves the state at -7, and
    // 2 asks for another step.
    const struct {
        std::vector<int> script;
        int stepsToFinish;
        int32_t state;
    } cases[] = {{{1}, 1, 1}, {{0}, 1, -7}, {{2, 2, 1}, 3, 1}};
    for (const auto& c : cases) {
        nextScript = c.script;
        Result result;
        std::unique_ptr<TASK> task(MakeSolverRunTask(nullptr, nullptr, &result));
        ASSERT_NE(task, nullptr);
        // Counting starts at 1 because the call that ends the loop does not run its body: {2, 2,
        // 1} returns 0 twice and then ends, which makes 3.
        int steps = 1;
        while (task->step() == 0)
            ++steps;
        EXPECT_EQ(steps, c.stepsToFinish);
        EXPECT_EQ(result.state, c.state);
        EXPECT_EQ(result.fetched, 1);
        // A finished task answers 1 again without fetching the result a second time.
        EXPECT_EQ(task->step(), 1);
        EXPECT_EQ(result.fetched, 1);
    }
}

TEST_F(SolverTasks, StopSetsStateTwoOnBothRecordsAndLaterStepsEndAtOnce)
{
    // This script never finishes by itself, so only the stop can end the task.
    nextScript = {2};
    Result r1, r2;
    std::unique_ptr<TASK> task(MakeSolverPairRunTask(nullptr, nullptr, &r1, nullptr, &r2));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->step(), 0);
    static_cast<SolverRunTask*>(task.get())->stop();
    EXPECT_EQ(r1.state, 2);
    EXPECT_EQ(r2.state, 2);
    EXPECT_EQ(task->step(), 1);
    // The first record still gets its result once, although the run never reported an end.
    EXPECT_EQ(r1.fetched, 1);

    SetSolverRunFactories(nullptr, nullptr);
    EXPECT_EQ(MakeSolverRunTask(nullptr, nullptr, &r1), nullptr);
    EXPECT_EQ(MakeSolverPairRunTask(nullptr, nullptr, &r1, nullptr, &r2), nullptr);
}

// Built on the engine fixture because the test reads the terminal texts. It does not restore the
// factories, so the test does that itself.
class SolverRunsMissing : public loop_test::EngineTest {};

// Without the optimiser's factories no task is made, and that is said
// once a run.
TEST_F(SolverRunsMissing, NoTaskIsMadeAndTheRunSaysWhyOnce)
{
    SetSolverRunFactories(nullptr, nullptr);
    // The flags remember that the notice was given. Clearing them first keeps an earlier test from
    // silencing it, and clearing them at the end lets later tests see it again.
    OptimizerNoticeFlags = 0;
    Result r1, r2;
    EXPECT_EQ(MakeSolverRunTask(nullptr, nullptr, &r1), nullptr);
    EXPECT_EQ(MakeSolverPairRunTask(nullptr, nullptr, &r1, nullptr, &r2), nullptr);
    const std::vector<std::string> expected = {"Optimization: the cut-plan optimiser's runs are not available."};
    EXPECT_EQ(loop_test::TerminalTexts(), expected);
    OptimizerNoticeFlags = 0;
    InstallEngineSolverRuns();
}

TEST(BrilliantHalfSection, GirdlePointsAtHalfAndLinesThroughTheirPointsMirrored)
{
    const double deg = M_PI / 180;
    BRILLIANT_HALF_SECTION* s = MakeBrilliantHalfSection(34.5 * deg, 40.75 * deg, 0.5, 0.03);
    ASSERT_EQ(s->pointCount, 4u);
    ASSERT_EQ(s->lineCount, 4u);
    EXPECT_DOUBLE_EQ(s->points[1].x, 0.5);
    EXPECT_DOUBLE_EQ(s->points[2].x, 0.5);
    // The width is 1, so the girdle points sit at 0.5 and a table of 0.5 puts its edge at 0.25.
    EXPECT_DOUBLE_EQ(s->points[0].x, 0.25);
    EXPECT_LT(s->points[1].y, 0);  // the crown lies above the girdle
    EXPECT_GT(s->points[3].y, s->points[2].y);
    auto onLine = [&](int line, int point) {
        return s->lines[line][0] * s->points[point].x + s->lines[line][1] * s->points[point].y + s->lines[line][2];
    };
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(onLine(i, i - 1), 0, 1e-12);
        EXPECT_NEAR(onLine(i, i), 0, 1e-12);
        EXPECT_NEAR(std::hypot(s->lines[i][0], s->lines[i][1]), 1, 1e-12);
    }
    EXPECT_NEAR(onLine(0, 0), 0, 1e-12);
    // Mirroring changes the section in place, so the old values are saved first. Negating both y
    // and the y coefficient leaves each line equation unchanged, and since negation is exact the
    // comparison needs no tolerance.
    std::vector<double> ys, bs;
    for (int i = 0; i < 4; ++i) {
        ys.push_back(s->points[i].y);
        bs.push_back(s->lines[i][1]);
    }
    MirrorBrilliantHalfSection(s);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->points[i].y, -ys[i]);
        EXPECT_EQ(s->lines[i][1], -bs[i]);
    }
    FreeBrilliantHalfSection(s);
    FreeBrilliantHalfSection(nullptr);
}

TEST(DefectWorldPoint, NullGivesNotOkAndAPlacedPointIsScaledTurnedAndShifted)
{
    // Starting from 5 proves that the function writes the flag, even on failure.
    int32_t ok = 5;
    EXPECT_EQ(DefectWorldPoint(nullptr, &ok), nullptr);
    EXPECT_EQ(ok, 0);
    Placed placed;
    ok = 5;
    EXPECT_EQ(DefectWorldPoint(&placed, &ok), nullptr);
    EXPECT_EQ(ok, 0);

    const DEVORU p(1, 0, 0);
    placed.point = &p;
    // The point (1, 0, 0) is scaled to (2, 0, 0), turned a quarter about z onto the y axis and
    // then raised to z = 3. Shifting before scaling would give z = 6. The test leaves the
    // direction of the turn open.
    placed.rotation = SPIN(DEVORU(0, 0, 1), M_PI / 2);
    placed.shift = DEVORU(0, 0, 3);
    placed.scale = 2;
    std::unique_ptr<DEVORU> world(DefectWorldPoint(&placed, &ok));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(ok, 1);
    // The count covers both calls with this source, so the earlier call without a point did not
    // update it.
    EXPECT_EQ(placed.updates, 1);
    EXPECT_NEAR(world->x, 0, 1e-12);
    EXPECT_NEAR(std::abs(world->y), 2, 1e-12);
    EXPECT_NEAR(world->z, 3, 1e-12);
}

TEST(CutModelSkeleton, BrilliantGivesTableLoopOuterPointsAxisAndPlanes)
{
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    ASSERT_GT(model->sideCount, 0);
    const CutModelSkeleton skeleton(*model);
    double ratio = 0, length = 0;
    model->getValue(10, &ratio);
    model->getValue(1, &length);
    const int kind = model->cutKind();
    // Kinds 256 and 266 give 8 only when the ratio is exactly 1 and otherwise 2, kind 257 gives 2
    // and the rest give 1.
    const int expectedMode = (kind == 256 || kind == 266) ? (ratio == 1 ? 8 : 2) : kind == 257 ? 2 : 1;
    EXPECT_EQ(skeleton.mode, expectedMode);
    // The ratio lengthens the model only above 1: length 6 with ratio 1.5 gives 9, with ratio 0.8
    // it stays 6.
    EXPECT_DOUBLE_EQ(skeleton.length, ratio > 1 ? length * ratio : length);
    EXPECT_EQ(skeleton.vertices.size(), static_cast<size_t>(model->vertexCount));
    EXPECT_EQ(skeleton.planes.size(), static_cast<size_t>(model->sideCount));
    const uint16_t* loop = model->sides[0].loop;
    size_t k = 1;
    // A side's loop ends by repeating its first index, so 4 9 7 4 has k = 3. The skeleton then
    // holds 2 * 3 + 1 = 7 points, the last of them being the normal of side 0.
    while (loop[k] != loop[0])
        ++k;
    ASSERT_EQ(skeleton.points.size(), 2 * k + 1);
    for (size_t j = 0; j < k; ++j) {
        EXPECT_EQ(skeleton.points[j].x, model->vertices[loop[j]].x);
        EXPECT_EQ(skeleton.points[j].z, model->vertices[loop[j]].z);
    }
    const DEVORU n = model->sides[0].plane.normal;
    EXPECT_EQ(skeleton.points[2 * k].x, n.x);
    EXPECT_EQ(skeleton.points[2 * k].y, n.y);

    // The model form of the half section reads the same four values.
    double crown = 0, pavilion = 0, table = 0, girdle = 0;
    model->getValue(3, &crown);
    model->getValue(4, &pavilion);
    model->getValue(7, &table);
    model->getValue(2, &girdle);
    BRILLIANT_HALF_SECTION* a = MakeBrilliantHalfSection(*model);
    BRILLIANT_HALF_SECTION* b = MakeBrilliantHalfSection(crown, pavilion, table, girdle);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a->points[i].y, b->points[i].y);
    FreeBrilliantHalfSection(a);
    FreeBrilliantHalfSection(b);
}
