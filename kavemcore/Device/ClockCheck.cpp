/*
 * Takes rate-limited notes of the microsecond clock, with the count and last reading shared under
 * one mutex.
 */
#include "Device/ClockCheck.h"

#include "glue_vc/Clock.h"

#include <mutex>

namespace {

std::mutex gLock;
int gCount = 0;
double gLast = 0.0;

}  // namespace

// After a note at 10000000, a call at 57999999 answers false and one at 58000000 takes the next
// note.
bool ClockCheck()
{
    const double now = GetMicroseconds();
    std::lock_guard<std::mutex> hold(gLock);
    // A clock that went back (restarted) is noted at once.
    if (gCount > 0 && now >= gLast && now - gLast < CLOCK_CHECK_PERIOD * 1000000.0)
        return false;
    gLast = now;
    ++gCount;
    return true;
}

int GetClockCheckCount()
{
    std::lock_guard<std::mutex> hold(gLock);
    return gCount;
}

double GetLastClockCheck()
{
    std::lock_guard<std::mutex> hold(gLock);
    return gLast;
}

void ResetClockCheck()
{
    std::lock_guard<std::mutex> hold(gLock);
    gCount = 0;
    gLast = 0.0;
}
