#pragma once
// The named statistics timers of the marking run and the optimisers.

#include "KavemApi.h"

class NAMED_TIMER;

// The statistics timers in their order of creation (display names and
// lookup keys in brackets).
enum : int {
    STAT_TIMER_RUN = 1,          // "Программа оптимизации"
    STAT_TIMER_BUILD = 2,        // "Создание процессов"
    STAT_TIMER_CORVANE = 3,      // "Corvane"
    STAT_TIMER_POMAREL_3MODEL = 16,
    STAT_TIMER_POMAREL_FULL = 17,
    STAT_TIMER_DIAMOND_RESULT = 18,
    STAT_TIMER_APPRAISE_1 = 19,
    STAT_TIMER_APPRAISE_2 = 20,
    STAT_TIMER_APPRAISE_3 = 21,
    STAT_TIMER_APPRAISE_CONTEXT = 22,
    STAT_TIMER_COUNT = 22,
};

// Timer n (1 .. STAT_TIMER_COUNT; 4-9 the placement search's, 10-15 the
// internal optimiser's); null outside.
KAVEM_API NAMED_TIMER* StatTimer(int n);
// Start-up: makes and registers all of them in their order.
KAVEM_API void CreateStatTimers();
