#pragma once
// Named timers: long operations count their starts and accumulate their
// time in timers registered by name in one process-wide list, from which
// the timer panel and the console read them.

#include "KavemApi.h"

#include <cstdint>

// A running flag and milliseconds. While a wall-clock measurement runs,
// milliseconds holds the time so far minus the tick count at the start.
struct TIME_COUNTER {
    uint8_t running;
    int milliseconds;
};

class KAVEM_API NAMED_TIMER {
public:
    // Makes its counter (not running, 0 ms) and registers the timer under
    // name, which is not copied and must outlive the registry.
    explicit NAMED_TIMER(const char* name);
    // The registry keeps the entry and the counter; it forgets the timer.
    ~NAMED_TIMER();
    NAMED_TIMER(const NAMED_TIMER&) = delete;
    NAMED_TIMER& operator=(const NAMED_TIMER&) = delete;

    // Start count and milliseconds 0.
    void reset();
    // The counter's milliseconds x 0.001 (meaningful while not running).
    double seconds() const;

    int startCount;
    // Made by the constructor and never freed: the registry points at it.
    TIME_COUNTER* counter;
};

// Appends an entry {name (not copied), counter, timer or null}; answers
// the new number of entries. Entries are never removed.
KAVEM_API int RegisterTimer(const char* name, TIME_COUNTER* counter, NAMED_TIMER* timer);

// The first entry named name (ignoring case): true, with its timer's start
// count (0 for an entry without a timer) in *count when count is not null.
// False when no entry matches.
KAVEM_API bool FindTimerCount(int* count, const char* name);
