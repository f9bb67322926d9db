#pragma once
// Named timers: long operations count their starts and accumulate their
// time in timers registered by name in one process-wide list, from which
// the timer panel and the console read them.

#include "KavemApi.h"

#include <atomic>
#include <cstdint>

// A running count and milliseconds. While the timer's own wall-clock
// measurement runs (NAMED_TIMER::start), milliseconds holds the time so
// far minus the tick count at the start; running counts that measurement
// and the stopwatches under way. Atomic: stopwatches run on several worker
// threads at once while the panel reads them.
struct TIME_COUNTER {
    std::atomic<uint8_t> running;
    std::atomic<int> milliseconds;
};

// A steady millisecond clock (wraps like a 32-bit tick count).
KAVEM_API int GetTickCount();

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
    // The timer's own wall-clock measurement, for a phase that one thread
    // starts and stops (a whole run): start subtracts the tick count from
    // the milliseconds, stop adds it back. Neither counts a start.
    void start();
    void stop();

    std::atomic<int> startCount;
    // Made by the constructor and never freed: the registry points at it.
    TIME_COUNTER* counter;
};

// Appends an entry {name (not copied), counter, timer or null}; answers
// the new number of entries. Entries are never removed.
KAVEM_API int RegisterTimer(const char* name, TIME_COUNTER* counter, NAMED_TIMER* timer);

// The timer of the first entry named name (ignoring ASCII case; other
// bytes, such as UTF-8 letters, compare as they are); null when none.
KAVEM_API NAMED_TIMER* FindNamedTimer(const char* name);

// The first entry named name (ignoring case): true, with its timer's start
// count (0 for an entry without a timer) in *count when count is not null.
// False when no entry matches.
KAVEM_API bool FindTimerCount(int* count, const char* name);

// Sets every registered counter's milliseconds and every timer's start
// count to 0. A counter running on the wall clock keeps running, from 0.
KAVEM_API void ClearTimers();

// The number of registry entries.
KAVEM_API int CountTimers();

// Entry i (0 .. CountTimers() - 1): its name, its counter's milliseconds
// so far (a running wall-clock measurement read up to now, the counter
// left running) and its start count (0 without a timer). False for an i
// outside the registry.
KAVEM_API bool ReadTimer(int i, const char** name, int* milliseconds, int* count);

// Measures one piece of work into a timer. Mode 0 thread CPU time, 1 only
// counts the start, any other value wall clock. Mode 0 must be stopped on
// the thread that started it. The watch keeps its own start and adds the
// elapsed milliseconds at stop, so that several threads may time the same
// timer at once.
class KAVEM_API STOPWATCH {
public:
    void start(NAMED_TIMER* timer, int mode);
    void stop();

    TIME_COUNTER* counter = nullptr;
    int mode = 1;
    double cpuStart = -1;
    int tickStart = 0;
};
