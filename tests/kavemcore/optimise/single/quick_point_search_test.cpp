#include "../AxisTurnFixtures.h"
#include "C/Thread/Mutex.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/single/QuickPointSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quick_point_search_test {

using axis_turn_fixtures::CubeProblem;

// The engine error lines queued so far (the tests run no main loop, so
// every thread's text waits in the queue).
std::vector<std::string> TakeErrorLines()
{
    std::vector<std::string> lines;
    int colour = 0;
    std::string text;
    while (GetTerminalQueue().pop(&colour, &text))
        if (colour == TERMINAL_COLOUR_ERROR)
            lines.push_back(text);
    return lines;
}

// The call on a thread of its own: its engine lines are queued whichever
// thread prints directly.
template <class Call>
auto OnWorker(const Call& call)
{
    decltype(call()) result{};
    std::thread worker([&] { result = call(); });
    worker.join();
    return result;
}

TEST(SetAlgorithm, CapacityFollowsTheForbiddenCounts)
{
    CubeProblem problem;
    EXPECT_EQ(setAlgorithmCapacity(problem.solver), 100);
    std::vector<DEVORU> defects(300, DEVORU(5, 5, 5));
    problem.addDefects(defects);
    EXPECT_EQ(setAlgorithmCapacity(problem.solver), 150);
}

TEST(SetAlgorithm, SymmetryCutsLimitTheTurn)
{
    struct Case {
        int symmetry;
        double lowest, widest;  // least b and the largest turn angle of a vertex
    } cases[] = {{1, -1, 3.2}, {2, 0, 3.2}, {8, 0, M_PI / 4}};
    for (const Case& c : cases) {
        CellSearch<5> search(1e-6, 100);
        AxisTurnPointValue value;
        search.start(10);
        const double shift[5] = {1, 1, 1, 1, 1};
        search.translateAll(shift, value);
        addSymmetryCuts(search, c.symmetry, value);
        ASSERT_NE(search.firstCell(), nullptr) << c.symmetry;
        double leastB = 1e9, widest = 0;
        for (LIST_ITEM* q = search.firstCell()->vertices.fPtr; q; q = q->nextPtr) {
            const auto* v = static_cast<CELL_VERTEX<5>*>(q);
            leastB = std::min(leastB, v->point.v[1]);
            if (std::hypot(v->point.v[0], v->point.v[1]) > 1e-9)
                widest = std::max(widest, std::atan2(v->point.v[1], v->point.v[0]));
        }
        if (c.symmetry == 1) {
            EXPECT_LT(leastB, -0.5) << c.symmetry;
            EXPECT_GT(widest, 1) << c.symmetry;
        } else {
            EXPECT_GE(leastB, -1e-9) << c.symmetry;
            EXPECT_LE(widest, c.widest + 1e-9) << c.symmetry;
        }
    }
}

TEST(SetAlgorithm, PlacesTheModelAndLeavesTUnwritten)
{
    TakeErrorLines();
    for (int defect = 0; defect < 2; ++defect) {
        CubeProblem problem;
        if (defect)
            problem.addDefects({DEVORU(0, 0, 0), DEVORU(0.3, 0.2, 0.1)});
        PLACEMENT out;
        out.t = 0.25;
        ASSERT_GT(OnWorker([&] { return placeAxisTurnQuick(problem.solver, out); }), 0) << defect;
        EXPECT_EQ(out.t, 0.25);
        const double x[5] = {out.a, out.b, out.shift.x, out.shift.y, out.shift.z};
        EXPECT_LE(problem.worstViolation(x), problem.solver.tolerance + 1e-9);
        EXPECT_GT(std::hypot(out.a, out.b), defect ? 0.3 : 0.99);
        EXPECT_GE(std::atan2(out.b, out.a), -1e-9);
        EXPECT_LE(std::atan2(out.b, out.a), M_PI / 2 + 1e-9);
        if (defect) {
            EXPECT_GE(problem.sideValueOfCentre(x), -problem.solver.tolerance);
        }
    }
    EXPECT_TRUE(TakeErrorLines().empty());
}

// A flat square of model points without side planes and four overlapping
// quadrant excluded regions that together hold the whole rough: every
// placement is forbidden, and the regions split the cells in two.
void MakeInfeasible(CubeProblem& problem)
{
    problem.setPoints({DEVORU(1, 0, 0), DEVORU(-1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, -1, 0)});
    problem.solver.modelPlaneCount = 0;
    for (double sx : {1.0, -1.0})
        for (double sy : {1.0, -1.0})
            problem.addGroup({PLANE(DEVORU(sx, 0, 0), 0.1), PLANE(DEVORU(0, sy, 0), 0.1),
                              PLANE(DEVORU(-sx, 0, 0), 100), PLANE(DEVORU(0, -sy, 0), 100)});
}

TEST(SetAlgorithm, FailuresPrintTheirExactLines)
{
    TakeErrorLines();
    PLACEMENT out;
    out.a = 7;
    {
        CubeProblem problem;
        MakeInfeasible(problem);
        EXPECT_EQ(OnWorker([&] { return runSetAlgorithm(out, problem.solver, 0, 100, 1500); }), 0);
        EXPECT_TRUE(TakeErrorLines().empty());  // no overflow: nothing printed
        EXPECT_EQ(OnWorker([&] { return runSetAlgorithm(out, problem.solver, 0, 1, 1500); }), 0);
        EXPECT_EQ(TakeErrorLines(), std::vector<std::string>{"Set algorithm (plOptM) could not found solution\n"});
        // With retries the overflow restarts with capacity 3, which does not
        // overflow: a plain failure.
        EXPECT_EQ(OnWorker([&] { return runSetAlgorithm(out, problem.solver, 2, 1, 1500); }), 0);
        EXPECT_TRUE(TakeErrorLines().empty());
    }
    {
        CubeProblem problem;
        EXPECT_EQ(OnWorker([&] { return runSetAlgorithm(out, problem.solver, 0, 100, 3); }), 0);
        EXPECT_EQ(TakeErrorLines(), std::vector<std::string>{"Set algorithm could not found solution\n"});
    }
    EXPECT_EQ(out.a, 7);
}

TEST(SetAlgorithm, StepLimitRaiseGoesOnInTheSameCellsUnderTheLock)
{
    TakeErrorLines();
    // The octahedron in the cube takes more than 1500 steps and at most
    // 3001; the sphere of planes fewer.
    CubeProblem problem;
    PLACEMENT out;
    ASSERT_EQ(OnWorker([&] { return runSetAlgorithm(out, problem.solver, 0, 100, 1500); }), 0);
    EXPECT_EQ(TakeErrorLines().size(), 1u);

    // Another thread holds the lock: a call that needs no retry ends, the
    // retried one waits for the lock.
    std::atomic<int> stage{0};
    std::thread holder([&] {
        MutexLock lock(&setAlgorithmLock(), 1);
        stage = 1;
        while (stage.load() < 2)
            std::this_thread::yield();
    });
    while (stage.load() < 1)
        std::this_thread::yield();
    CubeProblem small;
    small.setBallRough(1);
    PLACEMENT quick;
    EXPECT_GT(OnWorker([&] { return runSetAlgorithm(quick, small.solver, 2, 100, 1500); }), 0);
    std::atomic<int> retried{-1};
    std::thread searcher([&] { retried = runSetAlgorithm(out, problem.solver, 2, 100, 1500); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(retried.load(), -1);
    stage = 2;
    holder.join();
    searcher.join();
    EXPECT_GT(retried.load(), 0);
    const double x[5] = {out.a, out.b, out.shift.x, out.shift.y, out.shift.z};
    EXPECT_LE(problem.worstViolation(x), problem.solver.tolerance + 1e-9);
    EXPECT_TRUE(TakeErrorLines().empty());
}

TEST(SetAlgorithm, ThreadsRunRetriesOneAtATimeAndRestartsNest)
{
    // Retried searches and nested restarts on four threads at once.
    TakeErrorLines();
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            CubeProblem problem;
            PLACEMENT out;
            if (k % 2) {
                MakeInfeasible(problem);
                if (runSetAlgorithm(out, problem.solver, 2, 1, 1500) != 0)
                    ++failures;
            } else {
                if (runSetAlgorithm(out, problem.solver, 2, 100, 1500) <= 0)
                    ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(TakeErrorLines().empty());
}

}  // namespace quick_point_search_test
