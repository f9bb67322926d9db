/*
 * Turns a timer number into its NAMED_TIMER. Numbers 4 to 15 go through two translation tables to
 * the optimisers' own accessors, while the other valid numbers reach function-local statics held
 * here. A static is built the first time its number is asked for, and later requests return the
 * same object. CreateStatTimers therefore has to run before other callers if the creation order is
 * to follow the numbers.
 */
#include "Marking/programs/StatTimers.h"

#include "mainlib/Timers.h"
#include "optimise/PomarelShoot.h"
#include "scan/PomarelGuards.h"

namespace {

// ---- The timers ---------------------------------------------------------------------------

// Each made at its first use, so that the start-up makes them in order.
NAMED_TIMER* StatTimerOwn(int n)
{
// Every expansion opens its own block, so the repeated name "timer" stands for a separate static
// in each case.
#define STAT_TIMER_CASE(k, name)                                                                   \
    case k: {                                                                                      \
        static NAMED_TIMER timer(name);                                                            \
        return &timer;                                                                             \
    }
    switch (n) {
        STAT_TIMER_CASE(STAT_TIMER_RUN, "Программа оптимизации")
        STAT_TIMER_CASE(STAT_TIMER_BUILD, "Создание процессов")
        STAT_TIMER_CASE(STAT_TIMER_CORVANE, "Corvane")
        STAT_TIMER_CASE(STAT_TIMER_POMAREL_3MODEL, "Pomarel: 3.Model")
        STAT_TIMER_CASE(STAT_TIMER_POMAREL_FULL, "Pomarel: Full")
        STAT_TIMER_CASE(STAT_TIMER_DIAMOND_RESULT, "MakeDiamondResult")
        STAT_TIMER_CASE(STAT_TIMER_APPRAISE_1, "Appraise 1")
        STAT_TIMER_CASE(STAT_TIMER_APPRAISE_2, "Appraise 2")
        STAT_TIMER_CASE(STAT_TIMER_APPRAISE_3, "Appraise 3")
        STAT_TIMER_CASE(STAT_TIMER_APPRAISE_CONTEXT, "Appraise Context")
    default: return nullptr;
    }
#undef STAT_TIMER_CASE
}

// Timers 4-15 are the optimisers' own: the placement search's methods
// and the internal optimiser's chain timers, in table order.
constexpr int kStatTimerPlacementMethods[6] = {0, 1, 6, 2, 3, 5};
constexpr int kStatTimerChain[6] = {POMAREL_TIMER_CLUSTERIZATION, POMAREL_TIMER_SEARCH_UNBOUNDED,
                                    POMAREL_TIMER_SEARCH_BOUNDED, POMAREL_TIMER_DIAMOND,
                                    POMAREL_TIMER_OBJECT,         POMAREL_TIMER_INCLUSION};

}  // namespace

NAMED_TIMER* StatTimer(int n)
{
    if (n < 1 || n > STAT_TIMER_COUNT)
        return nullptr;
    // Numbers 4-9 index the table from 0: n = 6 reads entry 2 and asks for placement method 6, not
    // 2.
    if (n >= 4 && n <= 9)
        return PomarelMethodTimer(kStatTimerPlacementMethods[n - 4]);
    if (n >= 10 && n <= 15)
        return PomarelChainTimer(kStatTimerChain[n - 10]);
    // Only 1-3 and 16-22 get this far.
    return StatTimerOwn(n);
}

void CreateStatTimers()
{
    for (int n = 1; n <= STAT_TIMER_COUNT; ++n)
        StatTimer(n);
}
