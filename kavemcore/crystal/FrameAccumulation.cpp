#include "crystal/FrameAccumulation.h"

#include <cstddef>

namespace {

// Elements of a width x height buffer; 0 when either is not positive.
size_t Elements(int width, int height)
{
    return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
}

}  // namespace

void CopyFrameTo16(uint16_t* accumulator, const uint8_t* frame, int width, int height)
{
    const size_t n = Elements(width, height);
    for (size_t i = 0; i < n; ++i)
        accumulator[i] = frame[i];
}

void AddFrameTo16(uint16_t* accumulator, const uint8_t* frame, int width, int height)
{
    const size_t n = Elements(width, height);
    for (size_t i = 0; i < n; ++i)
        accumulator[i] = static_cast<uint16_t>(accumulator[i] + frame[i]);
}

void Average16ToFrame(const uint16_t* accumulator, uint8_t* frame, int width, int height, unsigned divisor)
{
    if (divisor == 0)
        return;
    const size_t n = Elements(width, height);
    if (divisor == 1) {
        for (size_t i = 0; i < n; ++i)
            frame[i] = static_cast<uint8_t>(accumulator[i]);
        return;
    }
    if (divisor > 0xFFFF) {
        for (size_t i = 0; i < n; ++i)
            frame[i] = 0;
        return;
    }
    // x / d as (x * m) >> 32 with m = floor(2^32 / d) + 1: exact while
    // x * d < 2^32, which holds for 16-bit x and d.
    const uint64_t m = (uint64_t{1} << 32) / divisor + 1;
    for (size_t i = 0; i < n; ++i)
        frame[i] = static_cast<uint8_t>((accumulator[i] * m) >> 32);
}

unsigned MemoryCounterA()
{
    return 0;
}

unsigned MemoryCounterB()
{
    return 0;
}

unsigned MemoryCounterC()
{
    return 0;
}

unsigned MemoryCounterD()
{
    return 0;
}
