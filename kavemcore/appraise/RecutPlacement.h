#pragma once
// The placement run behind the recut ratio cache: installed into the cache
// while this area is linked, with MakeCorvaneProcess as its process.

#include "KavemApi.h"
#include "Diamond/RecutRatioCache.h"
#include "optimise/PlacementProcess.h"

// Makes a process with make over the inputs, sets the options on its
// parameters, runs Init and places one diamond on the base plane: 1 with
// the result's mass, 0 without a process, when Init fails or when nothing
// was placed. Every object made is released.
KAVEM_API int RunRecutPlacement(PLACEMENT_PROCESS_MAKER make, HashTable& inputs,
                                const RECUT_PLACEMENT_OPTION* options, int count, const PLANE& base, double& mass);
