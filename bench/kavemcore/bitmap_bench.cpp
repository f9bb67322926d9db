// Reading a 1024 x 1024 24-bit bitmap file: every pixel is mapped to its
// nearest entry of the display palette.

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Times LoadBitmap8 on generated files with many colours and with few. DeepFile assembles a whole
// 24-bit bitmap in memory from a colour function and writes it to the temporary directory; Load
// reads it back in the timed loop and then deletes it, so each run of a benchmark writes its file
// again.
constexpr int kSide = 1024;

// Writes the file once per process; colour(x, y) gives blue, green, red.
template <class Colour>
std::string DeepFile(const char* name, Colour colour)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".bmp"))
            .string();
    // Bitmap rows are padded to 4 bytes; 3 * 1024 = 3072 needs no padding, and none is written
    // below. Another kSide must keep this true.
    const uint32_t rowBytes = 3 * kSide;  // a multiple of 4
    std::vector<unsigned char> b;
    auto u16 = [&b](uint32_t v) {
        b.push_back(v & 0xFF);
        b.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back((v >> (8 * i)) & 0xFF);
    };
    b.push_back('B');
    b.push_back('M');
    // File size: 54 header bytes and 3072 * 1024 of pixels, 3145782 in all.
    u32(54 + rowBytes * kSide);
    u32(0);
    u32(54);
    u32(40);
    u32(kSide);
    u32(kSide);
    u16(1);
    u16(24);
    // Six zero fields, 24 bytes, complete the 40-byte info header; zero compression means plain
    // pixels.
    for (int i = 0; i < 6; ++i)
        u32(0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t c = colour(x, y);
            b.push_back(c & 0xFF);
            b.push_back((c >> 8) & 0xFF);
            b.push_back((c >> 16) & 0xFF);
        }
    // If the file can't be opened, the path is still returned and Load reports the failure.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    return path;
}

void Load(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        std::unique_ptr<GRAY_IMAGE> image(LoadBitmap8(path.c_str()));
        if (!image) {
            state.SkipWithError("the file could not be read");
            break;
        }
        benchmark::DoNotOptimize(image->data);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    std::filesystem::remove(path);
}

// Nearly every pixel a colour of its own.
void BM_LoadDeepBitmapVaried(benchmark::State& state)
{
    Load(state, DeepFile("varied", [](int x, int y) {
             // The pattern repeats every 256 pixels both ways, which gives 65536 different
             // colours, each on 16 pixels.
             return static_cast<uint32_t>(((x & 255) << 16) | ((y & 255) << 8) | ((x * 7 + y * 13) & 255));
         }));
}
BENCHMARK(BM_LoadDeepBitmapVaried)->Unit(benchmark::kMillisecond);

// A smooth grey photo: few colours.
void BM_LoadDeepBitmapGrey(benchmark::State& state)
{
    Load(state, DeepFile("grey", [](int x, int y) {
             // The largest sum, 2046, gives 255, so the greys climb once from 0 to 255 without
             // wrapping.
             const uint32_t g = static_cast<uint32_t>((x + y) / 8) & 255;
             return (g << 16) | (g << 8) | g;
         }));
}
BENCHMARK(BM_LoadDeepBitmapGrey)->Unit(benchmark::kMillisecond);

}  // namespace
