#pragma once
// The local placement search: trial moves in a list of directions, each
// accepted move blended with the previous one and folded into the
// placement grown as far as it may; the step grows after a run of
// successes and shrinks after a failure until it falls below the minimum.

#include "KavemApi.h"
#include "mainlib/Task.h"

#include <cstdint>

struct VornContext;

// For each set bit j of mask (0..15, rising): 1 << j, then 65537 << j;
// then 0. out needs room for 2 n + 1 codes for n set bits. Answers the
// codes written before the 0.
KAVEM_API int BuildDirectionCodes(int* out, int mask);
// For each pair b < j of set bits (rising b, then j) the four sense
// combinations of both, positive-positive first; then 0. Room for
// 2 n (n - 1) + 1 codes. Answers the codes written before the 0.
KAVEM_API int BuildPairDirectionCodes(int* out, int mask);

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
