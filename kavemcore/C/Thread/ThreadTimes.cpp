#include "C/Thread/ThreadTimes.h"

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
    int nice;
    switch (kind) {
    case PRIORITY_NORMAL:
        nice = 0;
        break;
    case PRIORITY_BELOW_NORMAL:
        nice = 1;
        break;
    case PRIORITY_ABOVE_NORMAL:
        nice = -1;
        break;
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
