#pragma once
// The local placement search: trial moves in a list of directions, each
// accepted move blended with the previous one and folded into the
// placement grown as far as it may; the step grows after a run of
// successes and shrinks after a failure until it falls below the minimum.

#include "KavemApi.h"
#include "mainlib/Task.h"
#include "optimise/MoveCodes.h"

#include <cstdint>

struct VornContext;

class KAVEM_API LocalPlacementTask : public TASK {
public:
    // factor must be a number above 1 and minimumStep above 0: any other
    // makes a task that prints why and ends at its first step without
    // moving anything. A step that is not a number ends the task too.
    LocalPlacementTask(VornContext* context, double minimumStep, double factor, bool cap);

    // Runs until the step is below the minimum or a stop was asked; 1.
    int step() override;
    // Asks the task to stop.
    void notify() override;
    void stop() { notify(); }

    // One round over the context's direction codes: true when a move was
    // accepted (and applied).
    bool tryMoves();

    double minimumStep;
    double factor;
    int32_t successes = 0;
    VornContext* context;
    int32_t stopFlags = 0;
    bool cap;
    double capValue;
    // Trial moves evaluated (for the benchmark and tests).
    long long trials = 0;
};
