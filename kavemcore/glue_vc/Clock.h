#pragma once
// The engine's clocks: microseconds since an arbitrary start, and a
// high-resolution seconds clock.

#include "KavemApi.h"

#include <cstdint>

// Microseconds from the performance counter (its frequency is read once,
// on the first call); without a usable counter, the tick count x 1000.
KAVEM_API double GetMicroseconds();
// GetMicroseconds truncated.
KAVEM_API int64_t GetMicrosecondsInt();
// GetMicroseconds in seconds: the steady clock of timed runs.
KAVEM_API double GetPerformanceSeconds();

// Where the clocks read the time: a performance counter (false when it
// cannot be read), its frequency (0 or 1: none) and a millisecond tick
// count. Tests put their own in; null puts the system's back. Either way
// GetMicroseconds reads the frequency again on its next call.
struct CLOCK_SOURCE {
    bool (*counter)(int64_t* value);
    int64_t (*frequency)();
    uint32_t (*tickCount)();
};
KAVEM_API void SetClockSource(const CLOCK_SOURCE* source);
// The engine clock's rate, its seconds per real second (1 at start; a
// simulated station runs faster). GetMicroseconds, the tick count and
// HP_CLOCK go on from where they stand at that rate; SleepMs and the
// timed waits on notifications follow it too. SetClockSource puts the
// rate back to 1. A rate that is not positive and finite counts as 1.
KAVEM_API void SetClockScale(double scale);
KAVEM_API double GetClockScale();
// The millisecond tick count of the clock source.
KAVEM_API uint32_t GetTickCount32();

// A millisecond stopwatch over the tick count. A start/stop pair adds the
// milliseconds between them to value; while running, value holds the
// milliseconds so far minus the tick count at the start.
struct KAVEM_API TICK_STAMP {
    uint8_t running = 0;
    int32_t value = 0;

    // value = the tick count.
    void now();
    void clear() { value = 0; }
    void start();
    void stop();
    int32_t getValue() const { return value; }
    void set(double milliseconds);
};
// b.value - a.value.
KAVEM_API int32_t TickDifference(const TICK_STAMP& a, const TICK_STAMP& b);

// A seconds clock over the performance counter.
struct KAVEM_API HP_CLOCK {
    int64_t frequency;  // counts per second
    int64_t counter;    // the last counter value read
    uint8_t available;  // 1 when the counter can be read

    // A new clock (the caller deletes it), or null when the system has no
    // counter with a frequency above 1.
    static HP_CLOCK* create();
    // counter / frequency; the tick count x 0.001 when the counter is not
    // available.
    double seconds();
};
