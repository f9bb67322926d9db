#include "optimise/SolverRuns.h"
#include "glue_vc/HookTable.h"

namespace {

SOLVER_RUN_FACTORY singleFactory = nullptr;
SOLVER_PAIR_RUN_FACTORY pairFactory = nullptr;

}  // namespace

SOLVER_RUN::~SOLVER_RUN() = default;

void SetSolverRunFactories(SOLVER_RUN_FACTORY single, SOLVER_PAIR_RUN_FACTORY pair)
{
    singleFactory = single;
    pairFactory = pair;
}

const HookEntry kHookSolverRunFactories("SolverRunFactories", [] { return singleFactory && pairFactory; });

SOLVER_RUN* CreateSolverRun(void* a, void* b)
{
    return singleFactory ? singleFactory(a, b) : nullptr;
}

SOLVER_RUN* CreateSolverPairRun(void* a, void* b, void* c)
{
    return pairFactory ? pairFactory(a, b, c) : nullptr;
}
