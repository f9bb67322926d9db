#include "mainlib/Timers.h"

#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "C/Thread/ThreadTimes.h"

#include <chrono>
#include <mutex>

namespace {

struct TIMER_ENTRY {
    const char* name;
    TIME_COUNTER* counter;
    NAMED_TIMER* timer;
};

// Made at the first registration; its entries and counters stay for the
// life of the process.
PtrArray* gTimers = nullptr;
// Guards gTimers and its entries' timer pointers.
std::mutex gTimersLock;

TIMER_ENTRY* EntryAt(int i)
{
    return static_cast<TIMER_ENTRY*>(gTimers->get(i));
}

}  // namespace

NAMED_TIMER::NAMED_TIMER(const char* name) : startCount(0), counter(new TIME_COUNTER{0, 0})
{
    reset();
    RegisterTimer(name, counter, this);
}

NAMED_TIMER::~NAMED_TIMER()
{
    std::lock_guard<std::mutex> hold(gTimersLock);
    if (!gTimers)
        return;
    for (int i = 0; i < gTimers->getCount(); ++i)
        if (EntryAt(i)->timer == this)
            EntryAt(i)->timer = nullptr;
}

void NAMED_TIMER::reset()
{
    startCount = 0;
    counter->milliseconds = 0;
}

double NAMED_TIMER::seconds() const
{
    return counter->milliseconds * 0.001;
}

void NAMED_TIMER::start()
{
    counter->running.fetch_add(1);
    counter->milliseconds.fetch_sub(GetTickCount());
}

void NAMED_TIMER::stop()
{
    counter->milliseconds.fetch_add(GetTickCount());
    counter->running.fetch_sub(1);
}

int RegisterTimer(const char* name, TIME_COUNTER* counter, NAMED_TIMER* timer)
{
    std::lock_guard<std::mutex> hold(gTimersLock);
    if (!gTimers)
        gTimers = new PtrArray;
    return gTimers->add(new TIMER_ENTRY{name, counter, timer});
}

NAMED_TIMER* FindNamedTimer(const char* name)
{
    std::lock_guard<std::mutex> hold(gTimersLock);
    if (!gTimers || !name)
        return nullptr;
    for (int i = 0; i < gTimers->getCount(); ++i) {
        const TIMER_ENTRY* e = EntryAt(i);
        if (e->name && StrCompareNoCase(e->name, name) == 0)
            return e->timer;
    }
    return nullptr;
}

bool FindTimerCount(int* count, const char* name)
{
    std::lock_guard<std::mutex> hold(gTimersLock);
    if (!gTimers || !name)
        return false;
    for (int i = 0; i < gTimers->getCount(); ++i) {
        const TIMER_ENTRY* e = EntryAt(i);
        if (e->name && StrCompareNoCase(e->name, name) == 0) {
            if (count)
                *count = e->timer ? e->timer->startCount.load() : 0;
            return true;
        }
    }
    return false;
}

int GetTickCount()
{
    using namespace std::chrono;
    // Counted from the first call, so running measurements stay negative.
    static const steady_clock::time_point origin = steady_clock::now() - milliseconds(1);
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - origin).count();
    return static_cast<int>(static_cast<uint32_t>(ms));
}

void ClearTimers()
{
    std::lock_guard<std::mutex> hold(gTimersLock);
    if (!gTimers)
        return;
    for (int i = 0; i < gTimers->getCount(); ++i) {
        TIMER_ENTRY* e = EntryAt(i);
        // A wall-clock measurement under way restarts from now.
        e->counter->milliseconds = e->counter->milliseconds < 0 ? -GetTickCount() : 0;
        if (e->timer)
            e->timer->startCount = 0;
    }
}

int CountTimers()
{
    std::lock_guard<std::mutex> hold(gTimersLock);
    return gTimers ? gTimers->getCount() : 0;
}

bool ReadTimer(int i, const char** name, int* milliseconds, int* count)
{
    std::lock_guard<std::mutex> hold(gTimersLock);
    if (!gTimers || i < 0 || i >= gTimers->getCount())
        return false;
    const TIMER_ENTRY* e = EntryAt(i);
    int ms = e->counter->milliseconds;
    if (ms < 0)
        ms += GetTickCount();
    if (name)
        *name = e->name;
    if (milliseconds)
        *milliseconds = ms;
    if (count)
        *count = e->timer ? e->timer->startCount.load() : 0;
    return true;
}

void STOPWATCH::start(NAMED_TIMER* timer, int startMode)
{
    mode = startMode;
    counter = timer->counter;
    ++timer->startCount;
    if (mode == 1)
        return;
    counter->running.fetch_add(1);
    if (mode == 0)
        cpuStart = GetThreadUserTimeOrMinus1();
    else
        tickStart = GetTickCount();
}

void STOPWATCH::stop()
{
    if (mode == 1 || !counter)
        return;
    if (mode == 0) {
        const double now = GetThreadUserTimeOrMinus1();
        // No time is added when either CPU reading was unavailable.
        if (cpuStart >= 0 && now >= 0)
            counter->milliseconds.fetch_add(static_cast<int>((now - cpuStart) * 1000));
    } else {
        counter->milliseconds.fetch_add(
            static_cast<int>(static_cast<uint32_t>(GetTickCount()) - static_cast<uint32_t>(tickStart)));
    }
    counter->running.fetch_sub(1);
    counter = nullptr;
}
