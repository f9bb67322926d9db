// Frame averaging through a 16-bit accumulator, and the memory counters.

#include "crystal/FrameAccumulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace frame_accumulation_test {

TEST(FrameAccumulation, FourFramesSumAndAverage)
{
    const int w = 512, h = 512;
    std::vector<uint8_t> frame(w * h, 200);
    // Filled with a nonzero pattern to show that the first frame overwrites the sum. If it were
    // added instead, old contents would spoil the 800 below.
    std::vector<uint16_t> sum(w * h, 0xABCD);
    CopyFrameTo16(sum.data(), frame.data(), w, h);
    // One copy and three additions make four frames, the divisor used below. The sum 4 * 200 = 800
    // no longer fits in 8 bits, hence the wider buffer.
    for (int i = 0; i < 3; ++i)
        AddFrameTo16(sum.data(), frame.data(), w, h);
    EXPECT_EQ(sum.front(), 800);
    EXPECT_EQ(sum.back(), 800);
    std::vector<uint8_t> average(w * h, 0);
    Average16ToFrame(sum.data(), average.data(), w, h, 4);
    EXPECT_EQ(average.front(), 200);
    EXPECT_EQ(average.back(), 200);
}

TEST(FrameAccumulation, ElementsInStorageOrder)
{
    // A 3 x 2 buffer: only its six elements are touched.
    const uint8_t frame[6] = {0, 1, 128, 254, 255, 7};
    // The last two elements lie beyond the 3 x 2 frame and guard against writing past its end, for
    // instance by a block-wise loop.
    uint16_t sum[8] = {0, 0, 0, 0, 0, 0, 0x5555, 0x5555};
    CopyFrameTo16(sum, frame, 3, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sum[i], frame[i]);
    EXPECT_EQ(sum[6], 0x5555);
    sum[4] = 0xFFFF;  // wraps at 16 bits
    // Element 4 becomes 65535 + 255 = 65790, less 65536 = 254, while element 3 is simply 254 + 254
    // = 508. Sums wrap and do not stop at the maximum.
    AddFrameTo16(sum, frame, 3, 2);
    EXPECT_EQ(sum[3], 508);
    EXPECT_EQ(sum[4], 254);
    EXPECT_EQ(sum[6], 0x5555);
}

TEST(FrameAccumulation, AverageKeepsTheLowByte)
{
    const uint16_t sum[2] = {1000, 65535};
    uint8_t out[2] = {0, 0};
    // Quotients are cut to 8 bits, not clamped to 255, so a divisor smaller than the number of
    // summed frames can turn bright pixels dark.
    Average16ToFrame(sum, out, 2, 1, 2);
    EXPECT_EQ(out[0], 244);  // 500 mod 256
    EXPECT_EQ(out[1], 255);  // 32767 mod 256
}

TEST(FrameAccumulation, AverageIsExactIntegerDivision)
{
    std::vector<uint16_t> sum(65536);
    // Holds every possible 16-bit sum once, so each divisor is tested on its whole input range.
    for (int x = 0; x < 65536; ++x)
        sum[x] = static_cast<uint16_t>(x);
    std::vector<uint8_t> out(65536);
    // Divisors from 65536 up exceed any sum, so every average must be 0; they would go wrong if
    // the divisor were cut to 16 bits.
    for (unsigned divisor : {1u, 2u, 3u, 7u, 10u, 255u, 256u, 1000u, 4097u, 65535u, 65536u, 1000000u}) {
        // The whole buffer, and one whose last elements fall outside the
        // blocks of 16 handled together.
        for (int width : {256 * 256, 256 * 256 - 1}) {
            Average16ToFrame(sum.data(), out.data(), width, 1, divisor);
            // Mismatches are counted and checked once, as an expectation per element could flood
            // the log with 65536 failures.
            int wrong = 0;
            for (int x = 0; x < width; ++x)
                wrong += out[x] != static_cast<uint8_t>(x / divisor);
            EXPECT_EQ(wrong, 0) << divisor << " " << width;
        }
    }
}

TEST(FrameAccumulation, DivisorZeroAndEmptySizesChangeNothing)
{
    uint16_t sum[4] = {10, 20, 30, 40};
    uint8_t frame[4] = {1, 2, 3, 4};
    // A divisor of zero has to return before dividing and leave the frame as it was.
    Average16ToFrame(sum, frame, 2, 2, 0);
    for (int sizes : {0, 1, 2}) {
        // The three passes give the sizes 0 x 2, -2 x 2 and 0 x -2. A negative size must count as
        // empty and not turn into a huge unsigned count.
        const int w = sizes == 1 ? -2 : 0, h = sizes == 2 ? -2 : 2;
        CopyFrameTo16(sum, frame, w, h);
        AddFrameTo16(sum, frame, w, h);
        Average16ToFrame(sum, frame, w, h, 1);
    }
    EXPECT_EQ(frame[0], 1);
    EXPECT_EQ(frame[3], 4);
    EXPECT_EQ(sum[3], 40);
}

TEST(MemoryCounters, AnswerZero)
{
    EXPECT_EQ(MemoryCounterA(), 0u);
    EXPECT_EQ(MemoryCounterB(), 0u);
    EXPECT_EQ(MemoryCounterC(), 0u);
    EXPECT_EQ(MemoryCounterD(), 0u);
}

}  // namespace frame_accumulation_test
