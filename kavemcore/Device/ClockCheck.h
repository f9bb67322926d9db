#pragma once
// The periodic clock check of the station: run with every raw mouse event
// (under the screen-output lock), it notes the microsecond clock once every
// 48 seconds.

#include "KavemApi.h"

// Seconds between two notes.
inline constexpr double CLOCK_CHECK_PERIOD = 48.0;

// The first call notes the clock; a later one notes it again when at least
// CLOCK_CHECK_PERIOD seconds have passed since the last note. True when it
// noted.
KAVEM_API bool ClockCheck();
// The notes taken so far, and the clock (microseconds) of the last one.
KAVEM_API int GetClockCheckCount();
KAVEM_API double GetLastClockCheck();
// Tests: no note taken.
KAVEM_API void ResetClockCheck();
