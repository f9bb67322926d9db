#include "crystal/FrameAccumulation.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Elements of a width x height buffer; 0 when either is not positive.
size_t Elements(int width, int height)
{
    return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
}

}  // namespace

void CopyFrameTo16(uint16_t* __restrict accumulator, const uint8_t* __restrict frame, int width, int height)
{
    const size_t n = Elements(width, height);
    for (size_t i = 0; i < n; ++i)
        accumulator[i] = frame[i];
}

void AddFrameTo16(uint16_t* __restrict accumulator, const uint8_t* __restrict frame, int width, int height)
{
    const size_t n = Elements(width, height);
    for (size_t i = 0; i < n; ++i)
        accumulator[i] = static_cast<uint16_t>(accumulator[i] + frame[i]);
}

void Average16ToFrame(const uint16_t* __restrict accumulator, uint8_t* __restrict frame, int width, int height, unsigned divisor)
{
    if (divisor == 0)
        return;
    const size_t n = Elements(width, height);
    if (divisor > 0xFFFF) {
        for (size_t i = 0; i < n; ++i)
            frame[i] = 0;
        return;
    }
    // Division of 16-bit values by an invariant divisor d as a high-half
    // multiply and shifts (Granlund and Montgomery): with l = ceil(log2 d),
    // m = floor(2^16 (2^l - d) / d) + 1 and t = (x m) >> 16,
    // x / d = (t + ((x - t) >> min(l, 1))) >> max(l - 1, 0).
    unsigned l = 0;
    while ((1u << l) < divisor)
        ++l;
    // m < 2^16, and t <= x: every step stays in 16 bits (a vector of
    // 16-bit lanes with a high-half multiply).
    const auto m = static_cast<uint16_t>(((uint64_t{1} << 16) * ((uint64_t{1} << l) - divisor)) / divisor + 1);
    const unsigned shift1 = l ? 1 : 0, shift2 = l ? l - 1 : 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i mv = _mm_set1_epi16(static_cast<short>(m));
    const __m128i s1 = _mm_cvtsi32_si128(static_cast<int>(shift1));
    const __m128i s2 = _mm_cvtsi32_si128(static_cast<int>(shift2));
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const auto divide = [&](__m128i x) {
        const __m128i t = _mm_mulhi_epu16(x, mv);
        const __m128i q = _mm_srl_epi16(_mm_add_epi16(t, _mm_srl_epi16(_mm_sub_epi16(x, t), s1)), s2);
        return _mm_and_si128(q, lowByte);
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(accumulator + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(accumulator + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + i), _mm_packus_epi16(divide(a), divide(b)));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t x = accumulator[i];
        const auto t = static_cast<uint16_t>((static_cast<uint32_t>(x) * m) >> 16);
        const auto q = static_cast<uint16_t>((t + static_cast<uint16_t>((x - t) >> shift1)) >> shift2);
        frame[i] = static_cast<uint8_t>(q);
    }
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
