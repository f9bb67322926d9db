// The calibration photo store. Cycles: 1,000 photos taken, released and an
// older one fetched again, with eviction to swap files; the pixel
// allocator hook lets 32 buffers be made (it stands in for the 1 GB bound,
// so that the shared machine keeps its memory) and counts the allocations
// made after those 32 (counter "late_allocs", expected 0). Swap: per
// iteration two photos written to their swap files and one read back,
// against plain fwrite / fread of the same bytes into files of their own.

#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "ui/station/ImageBufferStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Budget {
    int left;
    long made = 0;
    static bool Allocate(PHOTO_IMAGE& image, int w, int h, void* data)
    {
        auto* budget = static_cast<Budget*>(data);
        if (budget->left <= 0 || !image.resize(w, h))
            return false;
        --budget->left;
        ++budget->made;
        return true;
    }
};

fs::path Folder(const char* name)
{
    fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void SetCapture(int w, int h)
{
    PhotoFrameSettings* s = GetPhotoFrameSettings();
    s->captureWidth = w;
    s->captureHeight = h;
}

void BM_StoreCycles(benchmark::State& state)
{
    constexpr int kCycles = 1000, kBuffers = 32, kBack = 16;
    SetCapture(256, 256);
    const fs::path folder = Folder("image_store_cycles");
    long late = 0, missing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Budget budget{kBuffers};
        auto store = std::make_unique<IMAGE_BUFFER_STORE>();
        store->setSwapFolder(folder.c_str());
        store->setAllocator(&Budget::Allocate, &budget);
        std::vector<int> numbers;
        numbers.reserve(kCycles);
        state.ResumeTiming();
        for (int i = 0; i < kCycles; ++i) {
            const long before = budget.made;
            int n = 0;
            PHOTO_IMAGE* image = store->takeNew(&n);
            if (!image) {
                ++missing;
                continue;
            }
            image->getPixels()[0] = static_cast<unsigned char>(i);
            store->release(image);
            numbers.push_back(n);
            if (numbers.size() > kBack) {
                PHOTO_IMAGE* older = store->get(numbers[numbers.size() - 1 - kBack]);
                if (older)
                    store->release(older);
                else
                    ++missing;
            }
            if (i >= kBuffers)
                late += budget.made - before;
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    fs::remove_all(folder);
    state.counters["late_allocs"] = static_cast<double>(late);
    state.counters["missing"] = static_cast<double>(missing);
    state.SetItemsProcessed(state.iterations() * kCycles);
}
BENCHMARK(BM_StoreCycles)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kSide = 1024, kRenew = 16;

void BM_SwapWriteRead(benchmark::State& state)
{
    SetCapture(kSide, kSide);
    const fs::path folder = Folder("image_store_swap");
    auto store = std::make_unique<IMAGE_BUFFER_STORE>();
    Budget budget{1};
    int done = 0;
    long failed = 0;
    for (auto _ : state) {
        if (++done % kRenew == 0) {
            state.PauseTiming();
            store = std::make_unique<IMAGE_BUFFER_STORE>();
            budget = Budget{1};
            state.ResumeTiming();
        }
        store->setSwapFolder(folder.c_str());
        store->setAllocator(&Budget::Allocate, &budget);
        // A taken, B evicts it (a write), A back evicts B (a write, a read).
        int a = 0, b = 0;
        PHOTO_IMAGE* first = store->takeNew(&a);
        if (!first) {
            ++failed;
            continue;
        }
        store->release(first);
        PHOTO_IMAGE* second = store->takeNew(&b);
        if (second)
            store->release(second);
        PHOTO_IMAGE* back = store->get(a);
        if (back)
            store->release(back);
        else
            ++failed;
    }
    store.reset();
    fs::remove_all(folder);
    state.counters["failed"] = static_cast<double>(failed);
    state.SetBytesProcessed(state.iterations() * 3LL * kSide * kSide);
}
BENCHMARK(BM_SwapWriteRead)->Unit(benchmark::kMillisecond);

void BM_PlainWriteRead(benchmark::State& state)
{
    const fs::path folder = Folder("image_store_plain");
    std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide, 7), back(pixels.size());
    int done = 0;
    long number = 0;
    for (auto _ : state) {
        if (++done % kRenew == 0) {
            state.PauseTiming();
            fs::remove_all(folder);
            fs::create_directories(folder);
            state.ResumeTiming();
        }
        std::string names[2];
        for (std::string& name : names) {
            name = (folder / (std::to_string(++number) + ".dat")).string();
            if (FILE* f = std::fopen(name.c_str(), "wb")) {
                std::fwrite(pixels.data(), 1, pixels.size(), f);
                std::fclose(f);
            }
        }
        if (FILE* f = std::fopen(names[0].c_str(), "rb")) {
            benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), f));
            std::fclose(f);
        }
    }
    fs::remove_all(folder);
    state.SetBytesProcessed(state.iterations() * 3LL * kSide * kSide);
}
BENCHMARK(BM_PlainWriteRead)->Unit(benchmark::kMillisecond);

}  // namespace
