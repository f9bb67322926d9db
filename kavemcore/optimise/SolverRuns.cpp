#include "optimise/SolverRuns.h"
#include "glue_vc/HookTable.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/search/RevolvedSearch.h"

namespace {

// The engine's own runs: a (PLACEMENT_INPUT) and b, c (REVOLVED_PROFILE).
SOLVER_RUN* EngineRevolvedRun(void* a, void* b)
{
    return makeRevolvedModelSearch(static_cast<const PLACEMENT_INPUT*>(a), static_cast<const REVOLVED_PROFILE*>(b));
}

SOLVER_RUN* EngineRevolvedPairRun(void* a, void* b, void* c)
{
    return makeRevolvedPairSearch(static_cast<const PLACEMENT_INPUT*>(a), static_cast<const REVOLVED_PROFILE*>(b),
                                  static_cast<const REVOLVED_PROFILE*>(c));
}

// Installed with the library.
SOLVER_RUN_FACTORY singleFactory = &EngineRevolvedRun;
SOLVER_PAIR_RUN_FACTORY pairFactory = &EngineRevolvedPairRun;

}  // namespace

SOLVER_RUN::~SOLVER_RUN() = default;

void SetSolverRunFactories(SOLVER_RUN_FACTORY single, SOLVER_PAIR_RUN_FACTORY pair)
{
    singleFactory = single;
    pairFactory = pair;
}

void InstallEngineSolverRuns()
{
    SetSolverRunFactories(&EngineRevolvedRun, &EngineRevolvedPairRun);
}

const HookEntry kHookSolverRunFactories("SolverRunFactories", [] { return singleFactory && pairFactory; });

namespace {

// Without the optimiser a run is refused, and said so once a run.
void SolverRunsMissing()
{
    if (FirstOptimizerNotice(NOTICE_SOLVER_RUNS_MISSING))
        error_printf("Optimization: the cut-plan optimiser's runs are not available.\n");
}

}  // namespace

SOLVER_RUN* CreateSolverRun(void* a, void* b)
{
    if (!singleFactory) {
        SolverRunsMissing();
        return nullptr;
    }
    return singleFactory(a, b);
}

SOLVER_RUN* CreateSolverPairRun(void* a, void* b, void* c)
{
    if (!pairFactory) {
        SolverRunsMissing();
        return nullptr;
    }
    return pairFactory(a, b, c);
}
