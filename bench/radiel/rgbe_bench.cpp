// RGBE files of a 4096 x 2048 float panorama: writing (run-length coded),
// reading run-length coded and flat files, against plain file writes and
// reads of the same bytes. Bytes per second count the file's bytes.
#include "BenchFile.h"
#include "platform/Paths.h"
#include "radiel/data/Rgbe.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times RGBE saving and loading of one synthetic panorama beside raw file I/O. The picture and the
// two input files, coded and flat, are function-local statics, made on first use and then shared
// by the benchmarks that need them. Saving goes to a file of its own, so the inputs stay as they
// were. Throughput is taken from the size of the file on disk, so a coded and a flat read of the
// same picture count different numbers of bytes.
constexpr int kW = 4096, kH = 2048;

qvl::SimpleImage& panorama()
{
    static qvl::SimpleImage image = [] {
        qvl::SimpleImage p;
        p.Create(kW, kH, qvl::RGB, qvl::Float, qvl::TopDown, 1.0);
        for (int y = 0; y < kH; ++y) {
            // In the upper half, each band of 64 rows has one value, from 0.5 to 2.0, which
            // run-length coding packs well; below, neighbouring samples differ by 0.026 until they
            // wrap just under 2.
            float* row = reinterpret_cast<float*>(p.Row(y));
            // A sky of long runs above ground with texture.
            for (int i = 0; i < 3 * kW; ++i)
                row[i] = y < kH / 2 ? 0.5f + float(y / 64) * 0.1f : float((y * 7 + i * 13) % 1000) / 500.0f;
        }
        return p;
    }();
    return image;
}

const std::string& codedPath()
{
    static const std::string path = [] {
        const std::string p = benchFile("coded.hdr");
        radiel::HDRLoaderSaver().Save(p, panorama());
        return p;
    }();
    return path;
}

// The same picture with every scanline flat.
const std::string& flatPath()
{
    static const std::string path = [] {
        // The -Y +X order means rows from the top and pixels from the left, matching the TopDown
        // image that is walked below.
        std::string bytes = "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(kH) + " +X " + std::to_string(kW) + "\n";
        for (int y = 0; y < kH; ++y) {
            const float* row = reinterpret_cast<const float*>(panorama().Row(y));
            for (int x = 0; x < kW; ++x) {
                uint8_t b[4];
                // Three floats become four bytes, so the pixels take 4096 x 2048 x 4 = 33554432
                // bytes after the header.
                radiel::FloatToRgbe(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], b);
                bytes.append(reinterpret_cast<const char*>(b), 4);
            }
        }
        const std::string p = benchFile("flat.hdr");
        platform::writeFileAtomic(p, bytes);
        return p;
    }();
    return path;
}

int64_t sizeOf(const std::string& path) { return int64_t(std::filesystem::file_size(path)); }

void BM_RgbeWriteCoded(benchmark::State& state)
{
    const std::string path = benchFile("write.hdr");
    for (auto _ : state)
        benchmark::DoNotOptimize(radiel::HDRLoaderSaver().Save(path, panorama()));
    // The size is read after the loop, once the file exists; each pass writes the same picture, so
    // one size holds for all of them.
    state.SetBytesProcessed(state.iterations() * sizeOf(path));
}
BENCHMARK(BM_RgbeWriteCoded)->Unit(benchmark::kMillisecond);

void readBench(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        // A new image in each pass, so the time includes allocating its pixels.
        qvl::SimpleImage image;
        benchmark::DoNotOptimize(radiel::HDRLoaderSaver().Load(path, image, false));
    }
    state.SetBytesProcessed(state.iterations() * sizeOf(path));
}

// The path is an argument, so the file is made before readBench starts its timed loop.
void BM_RgbeReadCoded(benchmark::State& state) { readBench(state, codedPath()); }
BENCHMARK(BM_RgbeReadCoded)->Unit(benchmark::kMillisecond);

void BM_RgbeReadFlat(benchmark::State& state) { readBench(state, flatPath()); }
BENCHMARK(BM_RgbeReadFlat)->Unit(benchmark::kMillisecond);

// Plain I/O of the coded file's bytes, the floor for both directions.
void BM_PlainWrite(benchmark::State& state)
{
    // Read once before the loop, so that only the write is timed.
    const auto bytes = platform::readFile(codedPath());
    const std::string path = benchFile("plain.bin");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::writeFileAtomic(path, *bytes));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes->size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::readFile(codedPath()));
    state.SetBytesProcessed(state.iterations() * sizeOf(codedPath()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace
