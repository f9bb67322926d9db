#pragma once
// The engine's clocks: microseconds since an arbitrary start, and a
// high-resolution seconds clock.

#include "KavemApi.h"

#include <cstdint>

// Microseconds from the performance counter (its frequency is read once,
// on the first call); without a usable counter, the tick count x 1000.
KAVEM_API double GetMicroseconds();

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
