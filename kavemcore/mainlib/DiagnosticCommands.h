#pragma once
// The console's small commands for developers and service staff: a
// calculator on decimal numbers, a floating-point accuracy probe, memory
// probes, a few engine-wide values, a character chart, the symbol lookup
// `shu2`, and commands that are accepted and do nothing.
//
// Main thread only.

#include "KavemApi.h"

// Decimals of the calculator's results; 4 at load.
KAVEM_API int GetNumberDecimals();
KAVEM_API void SetNumberDecimals(int decimals);

// The step limit of the motor program runner and the success count after
// which the pattern search grows its step; 3 at load.
KAVEM_API int GetMaxCount();
KAVEM_API void SetMaxCount(int value);

// The left-side switch of model building read by the station settings
// reader; 0 at load.
KAVEM_API int GetLoadLeftSideModelBuilding();
KAVEM_API void SetLoadLeftSideModelBuilding(int on);

// The handler of the commands that are accepted and do nothing.
KAVEM_API int IgnoredCommand(int argc, char** argv);

// Bytes the alloc command keeps for the rest of the run.
KAVEM_API long long GetKeptAllocationBytes();
