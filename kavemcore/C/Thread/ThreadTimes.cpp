#include "C/Thread/ThreadTimes.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

}  // namespace

int SetThreadPriorityKind(int kind)
{
    // Normal, below and above normal are steps from the process's own nice
    // value (the main thread's), as thread priorities are relative to their
    // process; idle and time-critical are the ends of the range.
    int nice;
    switch (kind) {
    case PRIORITY_NORMAL:
    case PRIORITY_BELOW_NORMAL:
    case PRIORITY_ABOVE_NORMAL: {
        errno = 0;
        int base = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
        if (base == -1 && errno != 0)
            base = 0;
        const int step = kind == PRIORITY_BELOW_NORMAL ? 1 : kind == PRIORITY_ABOVE_NORMAL ? -1 : 0;
        nice = std::clamp(base + step, -20, 19);
        break;
    }
    case PRIORITY_IDLE:
        nice = 19;
        break;
    case PRIORITY_TIME_CRITICAL:
        nice = -20;
        break;
    default:
        return kind;
    }
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice) == 0 ? 1 : 0;
}

bool GetThreadUserTime(double* seconds)
{
    rusage usage;
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return false;
    *seconds = Seconds(usage.ru_utime);
    return true;
}

double GetThreadUserTimeOrMinus1()
{
    double seconds;
    return GetThreadUserTime(&seconds) ? seconds : -1.0;
}

double GetProcessCpuTime()
{
    rusage usage;
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return -1.0;
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double GetProcessUserTime()
{
    rusage usage;
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return -1.0;
    return Seconds(usage.ru_utime);
}
