// The frame averaging primitives over 512 x 512 buffers, each against a
// memcpy of the same 16-bit accumulator bytes (memory bandwidth).
#include "crystal/FrameAccumulation.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Each benchmark builds its own Buffers outside the timed loop, repeats one operation on them and
// ends in Finish. The byte rate counts the 16-bit side alone, so the rates compare directly with
// the memcpy one.
constexpr int SIDE = 512;
constexpr size_t ELEMENTS = size_t(SIDE) * SIDE;

struct Buffers {
    std::vector<uint8_t> frame = std::vector<uint8_t>(ELEMENTS);
    std::vector<uint16_t> sum = std::vector<uint16_t>(ELEMENTS);
    Buffers()
    {
        // A row adds 512 * 7 = 3584, a multiple of 256, so without the i / SIDE term all rows
        // would hold the same bytes. With it row 1 starts at 1, row 2 at 2.
        for (size_t i = 0; i < ELEMENTS; ++i)
            frame[i] = static_cast<uint8_t>(i * 7 + i / SIDE);
        CopyFrameTo16(sum.data(), frame.data(), SIDE, SIDE);
    }
};

void Finish(benchmark::State& state)
{
    // 262144 elements of 2 bytes give 524288 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ELEMENTS * sizeof(uint16_t)));
}

void BM_MemcpyAccumulator(benchmark::State& state)
{
    Buffers b;
    std::vector<uint16_t> copy(ELEMENTS);
    for (auto _ : state) {
        std::memcpy(copy.data(), b.sum.data(), ELEMENTS * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_CopyFrameTo16(benchmark::State& state)
{
    Buffers b;
    for (auto _ : state) {
        CopyFrameTo16(b.sum.data(), b.frame.data(), SIDE, SIDE);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_AddFrameTo16(benchmark::State& state)
{
    Buffers b;
    for (auto _ : state) {
        // The sums are not reset between iterations, so their values depend on the iteration
        // count.
        AddFrameTo16(b.sum.data(), b.frame.data(), SIDE, SIDE);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_Average16ToFrame(benchmark::State& state)
{
    Buffers b;
    for (auto _ : state) {
        Average16ToFrame(b.sum.data(), b.frame.data(), SIDE, SIDE, 3);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

}  // namespace

BENCHMARK(BM_MemcpyAccumulator);
BENCHMARK(BM_CopyFrameTo16);
BENCHMARK(BM_AddFrameTo16);
BENCHMARK(BM_Average16ToFrame);
