#include "ui/Timers.h"

#include "mainlib/PtrArray.h"
#include "mainlib/Text.h"

namespace {

struct TIMER_ENTRY {
    const char* name;
    TIME_COUNTER* counter;
    NAMED_TIMER* timer;
};

// Made at the first registration; its entries and counters stay for the
// life of the process.
PtrArray* gTimers = nullptr;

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

int RegisterTimer(const char* name, TIME_COUNTER* counter, NAMED_TIMER* timer)
{
    if (!gTimers)
        gTimers = new PtrArray;
    return gTimers->add(new TIMER_ENTRY{name, counter, timer});
}

bool FindTimerCount(int* count, const char* name)
{
    if (!gTimers || !name)
        return false;
    for (int i = 0; i < gTimers->getCount(); ++i) {
        const TIMER_ENTRY* e = EntryAt(i);
        if (e->name && StrCompareNoCase(e->name, name) == 0) {
            if (count)
                *count = e->timer ? e->timer->startCount : 0;
            return true;
        }
    }
    return false;
}
