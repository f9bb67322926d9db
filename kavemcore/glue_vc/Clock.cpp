#include "glue_vc/Clock.h"

#include "platform/System.h"

#include <atomic>

namespace {

bool SystemCounter(int64_t* value)
{
    *value = platform::perfCounter();
    return true;
}

const CLOCK_SOURCE kSystemClock{&SystemCounter, &platform::perfFrequency, &platform::tickCount};

std::atomic<const CLOCK_SOURCE*> gSource{&kSystemClock};
// The frequency GetMicroseconds uses: -1 until read; 0 when unusable.
std::atomic<int64_t> gFrequency{-1};

}  // namespace

void SetClockSource(const CLOCK_SOURCE* source)
{
    gSource.store(source ? source : &kSystemClock);
    gFrequency.store(-1);
}

uint32_t GetTickCount32()
{
    return gSource.load()->tickCount();
}

double GetMicroseconds()
{
    const CLOCK_SOURCE* source = gSource.load();
    int64_t frequency = gFrequency.load();
    if (frequency < 0) {
        frequency = source->frequency();
        if (frequency <= 1)
            frequency = 0;
        gFrequency.store(frequency);
    }
    int64_t counter = 0;
    if (frequency > 1 && source->counter(&counter))
        return static_cast<double>(counter) / static_cast<double>(frequency) * 1000000.0;
    return source->tickCount() * 0.001 * 1000000.0;
}

int64_t GetMicrosecondsInt()
{
    return static_cast<int64_t>(GetMicroseconds());
}

HP_CLOCK* HP_CLOCK::create()
{
    const int64_t frequency = gSource.load()->frequency();
    if (frequency <= 1) {
        return nullptr;
    }
    return new HP_CLOCK{frequency, 0, 1};
}

double HP_CLOCK::seconds()
{
    const CLOCK_SOURCE* source = gSource.load();
    int64_t value = 0;
    if (available && frequency > 1 && source->counter(&value)) {
        counter = value;
        return static_cast<double>(counter) / static_cast<double>(frequency);
    }
    return source->tickCount() * 0.001;
}

// ---- TICK_STAMP ------------------------------------------------------------------

// The tick count wraps at 2^32; as a signed 32-bit value the sums below
// wrap with it, so a start/stop pair across the wrap still adds the right
// difference.
namespace {

int32_t Ticks()
{
    return static_cast<int32_t>(GetTickCount32());
}

int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

void TICK_STAMP::now()
{
    value = Ticks();
}

void TICK_STAMP::start()
{
    running = 1;
    value = Sub(value, Ticks());
}

void TICK_STAMP::stop()
{
    running = 0;
    value = Add(Ticks(), value);
}

void TICK_STAMP::set(double milliseconds)
{
    value = static_cast<int32_t>(milliseconds);
}

int32_t TickDifference(const TICK_STAMP& a, const TICK_STAMP& b)
{
    return Sub(b.value, a.value);
}
