#include "glue_vc/Clock.h"

#include "platform/System.h"

double GetMicroseconds()
{
    // Read once; 0 when the counter has no usable frequency.
    static const int64_t frequency = platform::perfFrequency() > 1 ? platform::perfFrequency() : 0;
    if (frequency > 1) {
        return static_cast<double>(platform::perfCounter()) / static_cast<double>(frequency) * 1000000.0;
    }
    return platform::tickCount() * 0.001 * 1000000.0;
}

HP_CLOCK* HP_CLOCK::create()
{
    const int64_t frequency = platform::perfFrequency();
    if (frequency <= 1) {
        return nullptr;
    }
    return new HP_CLOCK{frequency, 0, 1};
}

double HP_CLOCK::seconds()
{
    if (available && frequency > 1) {
        counter = platform::perfCounter();
        return static_cast<double>(counter) / static_cast<double>(frequency);
    }
    return platform::tickCount() * 0.001;
}
