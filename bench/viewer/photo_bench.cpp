// Photo files: saving and loading a 1920 x 1080 stereo pair through the
// serializer module and making the thumbnail, against bare libjpeg coding
// of the same pixels; the image cache writing such pairs out, reading them
// back, and handing out a photo it holds.

#include "viewer/automation/MessageBoxes.h"
#include "viewer/photo/PhotoCache.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::string Scratch(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

void Prepare()
{
    ::setenv("VT_PROGRAM_DIR", VT_BIN_DIR, 0);  // where the serializer module is
    SetMessageBoxPresenter([](const std::string&, const std::string&, int) { return IDOK; });
}

void Pattern(CPhotoItem& photo, int seed)
{
    const uint64_t row = DibRowBytes(photo.GetWidth(), 24);
    photo.Lock();
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth() * 3; ++x)
            photo.GetBits()[y * row + x] = static_cast<unsigned char>((x * 3 + y * 5 + seed) ^ (x >> 4));
    photo.Unlock();
}

// A pair of 1920 x 1080 photos; the caller releases the first.
CPhotoItem* MakePair()
{
    CPhotoItem* left = CreatePhotoItem();
    CPhotoItem* right = CreatePhotoItem();
    left->SetStereoPartner(right);
    right->Release();
    left->CreateRgb24(kWidth, kHeight);
    right->CreateRgb24(kWidth, kHeight);
    Pattern(*left, 1);
    Pattern(*right, 2);
    return left;
}

void SavePair(benchmark::State& state)
{
    Prepare();
    CPhotoItem* pair = MakePair();
    const std::string path = Scratch("bench-pair.jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(pair->SaveJpegEx(path.c_str(), 85, false));
    pair->Release();
}
BENCHMARK(SavePair)->Unit(benchmark::kMillisecond);

void LoadPair(benchmark::State& state)
{
    Prepare();
    CPhotoItem* pair = MakePair();
    const std::string path = Scratch("bench-pair.jpg");
    pair->SaveJpegEx(path.c_str(), 85, false);
    pair->Release();
    const std::string jps = Scratch("bench-pair.jps");
    for (auto _ : state) {
        CPhotoItem* photo = CreatePhotoItem();
        benchmark::DoNotOptimize(photo->Load(jps.c_str()));
        photo->Release();
    }
}
BENCHMARK(LoadPair)->Unit(benchmark::kMillisecond);

void Thumbnail(benchmark::State& state)
{
    CPhotoItem* photo = CreatePhotoItem();
    photo->CreateRgb24(kWidth, kHeight);
    Pattern(*photo, 3);
    std::vector<uint8_t> thumbnail;
    for (auto _ : state) {
        photo->CreateRgb24(kWidth, kHeight);  // drops the kept thumbnail
        benchmark::DoNotOptimize(photo->DrawThumbnail(&thumbnail));
    }
    photo->Release();
}
BENCHMARK(Thumbnail)->Unit(benchmark::kMillisecond);

// Each pair added to a set with room for one writes the one before out.
void CacheEvictPair(benchmark::State& state)
{
    Prepare();
    CPhotoImageCache cache(1, std::string(), [] { return uint64_t(0); });
    CPhotoCollection set(&cache);
    set.Add(MakePair());
    for (auto _ : state) {
        state.PauseTiming();
        CPhotoItem* pair = MakePair();
        if (set.GetCount() > 1)
            set.RemoveAt(0);  // its file goes
        state.ResumeTiming();
        set.Add(pair);
    }
}
BENCHMARK(CacheEvictPair)->Unit(benchmark::kMillisecond);

// Two pairs with room for one: each turn reads one back from its file and
// drops the other, whose file is there already.
void CacheReloadPair(benchmark::State& state)
{
    Prepare();
    CPhotoItem* first = MakePair();
    const uint64_t size = first->GetMemorySize();
    CPhotoImageCache cache(2 * size, std::string(), [] { return uint64_t(0); });
    CPhotoCollection set(&cache);
    set.Add(first);
    set.Add(MakePair());
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.GetPhoto(turn++ % 2));
}
BENCHMARK(CacheReloadPair)->Unit(benchmark::kMillisecond);

// A photo the cache holds, asked for by uuid among 500 held ones.
void CacheHit(benchmark::State& state)
{
    CPhotoImageCache cache(CPhotoImageCache::DEFAULT_BUDGET, std::string(), [] { return uint64_t(0); });
    CPhotoCollection set(&cache);
    for (int i = 0; i < 500; ++i) {
        CPhotoItem* photo = CreatePhotoItem();
        photo->CreateRgb24(64, 48);
        set.Add(photo);
    }
    const PhotoUuid uuid = set.GetUuidAt(250);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.GetPhoto(uuid));
}
BENCHMARK(CacheHit);

// Bare libjpeg: the same side-by-side pixels encoded and decoded in memory.
std::vector<unsigned char> PairPixels()
{
    std::vector<unsigned char> pixels(size_t(2) * kWidth * 3 * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
    return pixels;
}

std::vector<unsigned char> Encode(const std::vector<unsigned char>& pixels)
{
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&c, &out, &length);
    c.image_width = 2 * kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&pixels[size_t(c.next_scanline) * 2 * kWidth * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<unsigned char> file(out, out + length);
    std::free(out);
    return file;
}

void BareEncode(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = PairPixels();
    for (auto _ : state)
        benchmark::DoNotOptimize(Encode(pixels));
}
BENCHMARK(BareEncode)->Unit(benchmark::kMillisecond);

void BareDecode(benchmark::State& state)
{
    const std::vector<unsigned char> file = Encode(PairPixels());
    std::vector<unsigned char> pixels(size_t(2) * kWidth * 3 * kHeight);
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr error;
        d.err = jpeg_std_error(&error);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, file.data(), file.size());
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = &pixels[size_t(d.output_scanline) * d.output_width * d.output_components];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BareDecode)->Unit(benchmark::kMillisecond);

}  // namespace
