#pragma once
// The optimiser's run factories for one diamond and for two. A run is
// stepped until it ends and then hands over its result. The optimiser
// installs its factories when the library loads; with none installed the
// factories answer null.
#include "KavemApi.h"

class KAVEM_API SOLVER_RUN {
public:
    virtual ~SOLVER_RUN();
    // 0 or 1 when the run has ended, 2 while it is still running.
    virtual int step() = 0;
    // Writes the run's result into a caller's result record (its first i32
    // is the caller's state word).
    virtual void result(void* out) = 0;
    // A two-model run's result into its two records (either may be null);
    // by default each record on its own.
    virtual void resultPair(void* out1, void* out2)
    {
        if (out1)
            result(out1);
        if (out2)
            result(out2);
    }
};

typedef SOLVER_RUN* (*SOLVER_RUN_FACTORY)(void* a, void* b);
typedef SOLVER_RUN* (*SOLVER_PAIR_RUN_FACTORY)(void* a, void* b, void* c);

// Installs the factories; null restores "no optimiser".
KAVEM_API void SetSolverRunFactories(SOLVER_RUN_FACTORY single, SOLVER_PAIR_RUN_FACTORY pair);

// Installs the engine's own runs, the revolved model searches (the state
// the library loads with): a run of (input, profile) or, for two models,
// (input, profile 1, profile 2).
KAVEM_API void InstallEngineSolverRuns();

// A new run (owned by the caller), or null when no factory is installed
// (said once a run) or the factory refuses.
KAVEM_API SOLVER_RUN* CreateSolverRun(void* a, void* b);
KAVEM_API SOLVER_RUN* CreateSolverPairRun(void* a, void* b, void* c);
