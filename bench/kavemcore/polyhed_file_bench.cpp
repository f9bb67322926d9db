// Reading POLYHED1 files of convex hulls (10^3 to 10^5 faces) into face
// sets and bodies, beside a plain decoding of the same bytes; copying and
// cutting those bodies.
#include "BenchInputs.h"
#include "Geometry/Body.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One input of each size, made on first use by make(size, input).
template <class T, class MAKE>
T& Made(int size, MAKE&& make)
{
    static T inputs[8];
    static int sizes[8] = {};
    int slot = 0;
    while (slot < 7 && sizes[slot] && sizes[slot] != size)
        ++slot;
    if (sizes[slot] != size) {
        make(size, inputs[slot]);
        sizes[slot] = size;
    }
    return inputs[slot];
}

// The file of the hull of enough points on a sphere for about faces faces.
const CHAR_BUFFER& File(int faces)
{
    return Made<CHAR_BUFFER>(faces, [](int n, CHAR_BUFFER& file) {
        const std::vector<DEVORU> points = bench::Cloud(static_cast<size_t>(n / 2 + 2), true);
        FACE_SET hull;
        ConvexHullFaces(points.data(), static_cast<int>(points.size()), hull);
        CHAR_BUFFER_WRITE_STREAM out(&file);
        WritePolyhedFile(out, hull, nullptr);
    });
}

void PolyhedReadFaces(benchmark::State& state)
{
    const CHAR_BUFFER& file = File(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VIEW_READ_STREAM in(file.data, static_cast<int>(file.count));
        FACE_SET faces;
        benchmark::DoNotOptimize(ReadPolyhedFile(in, faces, nullptr));
    }
}

void PolyhedReadBody(benchmark::State& state)
{
    const CHAR_BUFFER& file = File(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VIEW_READ_STREAM in(file.data, static_cast<int>(file.count));
        BODY body;
        benchmark::DoNotOptimize(ReadPolyhedFileToBody(in, body, nullptr));
    }
}

// Decodes every number of the file into flat arrays, checking nothing.
void PolyhedPlainDecode(benchmark::State& state)
{
    const CHAR_BUFFER& file = File(static_cast<int>(state.range(0)));
    std::vector<double> values;
    std::vector<uint32_t> rings;
    for (auto _ : state) {
        const unsigned char* p = file.data + 8 + POLYHED_TITLE_SIZE;
        const uint32_t nv = LoadLE32(p);
        p += 4;
        values.assign(3 * static_cast<size_t>(nv), 0);
        for (size_t i = 0; i < 3 * static_cast<size_t>(nv); ++i, p += 8)
            values[i] = LoadLEDouble(p);
        const uint32_t nf = LoadLE32(p);
        p += 4;
        rings.clear();
        for (uint32_t f = 0; f < nf; ++f) {
            for (int k = 0; k < 4; ++k)
                values.push_back(LoadLEDouble(p + 4 + 8 * k));
            const uint32_t n = LoadLE32(p + 36);
            p += 40;
            for (uint32_t k = 0; k < n; ++k, p += 4)
                rings.push_back(LoadLE32(p));
        }
        benchmark::DoNotOptimize(rings.data());
    }
}

BODY& HullBody(int faces)
{
    return Made<BODY>(faces, [](int n, BODY& body) {
        const CHAR_BUFFER& file = File(n);
        VIEW_READ_STREAM in(file.data, static_cast<int>(file.count));
        ReadPolyhedFileToBody(in, body, nullptr);
    });
}

// A copy into a fresh body each round.
void BodyCopyFresh(benchmark::State& state)
{
    const BODY& source = HullBody(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BODY copy;
        copy.assign(source);
        benchmark::DoNotOptimize(copy.bones.listSize);
    }
}

// A copy into the same target each round, reusing its items.
void BodyCopyReused(benchmark::State& state)
{
    const BODY& source = HullBody(static_cast<int>(state.range(0)));
    BODY copy;
    for (auto _ : state) {
        copy.assign(source);
        benchmark::DoNotOptimize(copy.bones.listSize);
    }
}

// A plane cut of a copy, and of the copy made again over used items.
void BodyCutOfCopy(benchmark::State& state)
{
    const BODY& source = HullBody(static_cast<int>(state.range(0)));
    BODY copy, spare;
    const PLANE plane{DEVORU(0.3, 0.4, 0.866), -0.1};
    for (auto _ : state) {
        state.PauseTiming();
        copy.assign(source);
        state.ResumeTiming();
        copy.cutByPlane(plane, spare, 7);
        benchmark::DoNotOptimize(copy.bones.listSize);
    }
}

// The same cut of a body copied into fresh items each round.
void BodyCutOfFreshCopy(benchmark::State& state)
{
    const BODY& source = HullBody(static_cast<int>(state.range(0)));
    const PLANE plane{DEVORU(0.3, 0.4, 0.866), -0.1};
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<BODY>();
        copy->assign(source);
        BODY spare;
        state.ResumeTiming();
        copy->cutByPlane(plane, spare, 7);
        benchmark::DoNotOptimize(copy->bones.listSize);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

// The exponent k of copy time ~ n^k between 10^4 and 3 x 10^5 faces, from
// the median times of one fresh copy of each per iteration.
void BodyCopyGrowth(benchmark::State& state)
{
    const BODY& small = HullBody(10000);
    const BODY& large = HullBody(300000);
    auto once = [](const BODY& source) {
        const auto start = std::chrono::steady_clock::now();
        {
            BODY copy;
            copy.assign(source);
            benchmark::DoNotOptimize(copy.bones.listSize);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> smallTimes, largeTimes;
    for (auto _ : state) {
        smallTimes.push_back(once(small));
        largeTimes.push_back(once(large));
    }
    auto median = [](std::vector<double>& times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    if (!smallTimes.empty()) {
        const double small = median(smallTimes), large = median(largeTimes);
        state.counters["exponent"] = std::log(large / small) / std::log(30.0);
        state.counters["small_ms"] = 1e3 * small;
        state.counters["large_ms"] = 1e3 * large;
    }
}

}  // namespace

BENCHMARK(BodyCopyGrowth)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BodyCutOfFreshCopy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BodyCopyFresh)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BodyCopyReused)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BodyCutOfCopy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PolyhedReadFaces)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PolyhedReadBody)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PolyhedPlainDecode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
