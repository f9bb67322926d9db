// The engine's own optimiser runs, made by the factories installed when the
// library loads and stepped by the workbench's tasks one step per turn.

#include "objects/OptimiserAdapters.h"
#include "optimise/SolverRuns.h"
#include "optimise/search/RevolvedSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace revolved_run_task_test {

// A box rough [0, X] x [0, Y] x [0, Z] as six rough planes and the box.
struct BoxRough {
    std::vector<PLANE> faces;
    std::vector<std::vector<PLANE*>> lists;
    std::vector<PLANE**> items;
    PLACEMENT_INPUT input;

    BoxRough(double x, double y, double z)
    {
        faces = {PLANE(DEVORU(1, 0, 0), -x), PLANE(DEVORU(-1, 0, 0), 0), PLANE(DEVORU(0, 1, 0), -y),
                 PLANE(DEVORU(0, -1, 0), 0), PLANE(DEVORU(0, 0, 1), -z), PLANE(DEVORU(0, 0, -1), 0)};
        for (int pass = 0; pass < 2; ++pass)
            for (PLANE& f : faces)
                lists.push_back({&f, nullptr});
        for (auto& l : lists)
            items.push_back(l.data());
        input.capacity = 100;
        input.tolerance = 1e-7;
        input.itemCount = 6;
        input.items = items.data();
    }
};

const double kUpPoints[] = {0.5, 0, 0.5, 1.5};
const double kUpLines[] = {1, 0, -0.5, 0, -1, 0, 0, 1, -1.5};
const double kDownPoints[] = {0.5, 0, 0.5, -1.5};
const double kDownLines[] = {1, 0, -0.5, 0, 1, 0, 0, -1, -1.5};

int TurnsToEnd(TASK& task)
{
    int turns = 0;
    while (task.step() == 0 && turns < 5000)
        ++turns;
    return turns;
}

}  // namespace revolved_run_task_test

using namespace revolved_run_task_test;

// One model and two through the tasks the workbench makes: the run comes
// from the engine's factory, is stepped once per turn and hands over its
// placement (a solution leaves the state word as it was).
TEST(EngineSolverRuns, RevolvedSearchesRunAsWorkbenchTasks)
{
    InstallEngineSolverRuns();  // as the library loaded (other tests swap them)
    BoxRough rough(4, 4, 3);
    REVOLVED_PROFILE up{2, kUpPoints, 3, kUpLines}, down{2, kDownPoints, 3, kDownLines};
    CONFORM placed;
    MODEL_PLACEMENT_OUT out;
    out.status = -1;
    out.conform = &placed;
    std::unique_ptr<TASK> task(MakeSolverRunTask(&rough.input, &up, &out));
    ASSERT_NE(task, nullptr);
    EXPECT_GT(TurnsToEnd(*task), 0);
    EXPECT_EQ(out.status, -1);
    EXPECT_NEAR(placed.scale, 2, 1e-6);

    const double objective[3] = {0.5, 1, 1};
    BoxRough tall(4, 4, 6.5);
    tall.input.pairObjective = objective;
    CONFORM c1, c2;
    MODEL_PLACEMENT_OUT o1, o2;
    o1.status = o2.status = -1;
    o1.conform = &c1;
    o2.conform = &c2;
    std::unique_ptr<TASK> pair(MakeSolverPairRunTask(&tall.input, &up, &o1, &down, &o2));
    ASSERT_NE(pair, nullptr);
    TurnsToEnd(*pair);
    EXPECT_EQ(o1.status, 0);
    EXPECT_EQ(o2.status, 0);
    EXPECT_NEAR(c1.scale + c2.scale, 4, 1e-5);  // 1.5 (s1 + s2) + the gap 0.5 = 6.5
    EXPECT_GE(c1.shift.z - c2.shift.z, 0.5 - 1e-6);

    // Stopped early, the task still hands over the best bound so far.
    CONFORM early;
    MODEL_PLACEMENT_OUT stopped;
    stopped.conform = &early;
    std::unique_ptr<TASK> halted(MakeSolverRunTask(&rough.input, &up, &stopped));
    halted->step();
    static_cast<SolverRunTask*>(halted.get())->stop();
    EXPECT_EQ(stopped.status, 2);
    EXPECT_GE(early.scale, 2 - 1e-6);

    // Input the run cannot use makes no task.
    REVOLVED_PROFILE empty{};
    EXPECT_EQ(MakeSolverRunTask(&rough.input, &empty, &out), nullptr);
}
