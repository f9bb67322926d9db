#pragma once
// Priority and processor time of the calling thread, and the processor
// time of the process.

#include "KavemApi.h"

enum : int {
    PRIORITY_NORMAL = 1,
    PRIORITY_BELOW_NORMAL = 2,
    PRIORITY_ABOVE_NORMAL = 3,
    PRIORITY_IDLE = 4,
    PRIORITY_TIME_CRITICAL = 5,
};

// Sets the calling thread's priority (its nice value; best effort: raising
// it needs a privilege): normal, below and above normal relative to the
// process's nice value, idle 19, time-critical -20. 1 when the system took it, 0 when it refused;
// other kinds change nothing and answer the kind.
KAVEM_API int SetThreadPriorityKind(int kind);

// User time of the calling thread in seconds; false (seconds unchanged)
// when the system refuses.
KAVEM_API bool GetThreadUserTime(double* seconds);
// The same value, or -1.
KAVEM_API double GetThreadUserTimeOrMinus1();
// User time of the process (all its threads) in seconds, or -1.
KAVEM_API double GetProcessUserTime();
// User plus system time of the process in seconds, or -1.
KAVEM_API double GetProcessCpuTime();
