#include "glue_vc/Clock.h"

#include "platform/System.h"
#include "sysdeck/Sync.h"

#include <atomic>
#include <mutex>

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

// The scaled clocks: scaled = at + (real - from) x scale, per reading
// (counter microseconds, tick milliseconds); unscaled until a rate is set.
struct ClockAnchor {
    double from = 0, at = 0;
    bool set = false;
};
std::atomic<bool> gScaled{false};
std::mutex gScaleMutex;
double gScale = 1.0;
ClockAnchor gCounterAnchor, gTickAnchor;

double Scaled(ClockAnchor& anchor, double real)
{
    if (!gScaled.load(std::memory_order_acquire))
        return real;
    std::lock_guard<std::mutex> lock(gScaleMutex);
    if (!anchor.set) {
        anchor = {real, real, true};
        return real;
    }
    return anchor.at + (real - anchor.from) * gScale;
}

double RealMicroseconds()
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

// Re-anchors a reading at the old rate before the rate changes.
void Reanchor(ClockAnchor& anchor, double real, double oldScale)
{
    if (anchor.set)
        anchor = {real, anchor.at + (real - anchor.from) * oldScale, true};
    else
        anchor = {real, real, true};
}

}  // namespace

void SetClockScale(double scale)
{
    if (!(scale > 0) || !(scale < 1e12))
        scale = 1.0;
    const double counter = RealMicroseconds();
    const double tick = static_cast<double>(gSource.load()->tickCount());
    {
        std::lock_guard<std::mutex> lock(gScaleMutex);
        Reanchor(gCounterAnchor, counter, gScale);
        Reanchor(gTickAnchor, tick, gScale);
        gScale = scale;
    }
    gScaled.store(true, std::memory_order_release);
    SetWaitScale(scale);
}

double GetClockScale()
{
    std::lock_guard<std::mutex> lock(gScaleMutex);
    return gScale;
}

void SetClockSource(const CLOCK_SOURCE* source)
{
    gSource.store(source ? source : &kSystemClock);
    gFrequency.store(-1);
    {
        std::lock_guard<std::mutex> lock(gScaleMutex);
        gScale = 1.0;
        gCounterAnchor = ClockAnchor{};
        gTickAnchor = ClockAnchor{};
    }
    gScaled.store(false, std::memory_order_release);
    SetWaitScale(1.0);
}

uint32_t GetTickCount32()
{
    const uint32_t real = gSource.load()->tickCount();
    if (!gScaled.load(std::memory_order_acquire))
        return real;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(Scaled(gTickAnchor, real))));
}

double GetMicroseconds() { return Scaled(gCounterAnchor, RealMicroseconds()); }

int64_t GetMicrosecondsInt() { return static_cast<int64_t>(GetMicroseconds()); }

double GetPerformanceSeconds() { return GetMicroseconds() * 1e-6; }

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
        return Scaled(gCounterAnchor, static_cast<double>(counter) / static_cast<double>(frequency) * 1e6) * 1e-6;
    }
    return Scaled(gTickAnchor, source->tickCount()) * 0.001;
}

// ---- TICK_STAMP ------------------------------------------------------------------

// The tick count wraps at 2^32; as a signed 32-bit value the sums below
// wrap with it, so a start/stop pair across the wrap still adds the right
// difference.
namespace {

int32_t Ticks() { return static_cast<int32_t>(GetTickCount32()); }

int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}  // namespace

void TICK_STAMP::now() { value = Ticks(); }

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

void TICK_STAMP::set(double milliseconds) { value = static_cast<int32_t>(milliseconds); }

int32_t TickDifference(const TICK_STAMP& a, const TICK_STAMP& b) { return Sub(b.value, a.value); }
