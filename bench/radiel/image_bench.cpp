// The image library against bare library coding: resizing a 4096 x 2048
// float panorama by each method, layout conversion, and JPEG, PNG and TIFF
// coding of a 12-megapixel photograph. Counters report ns per pixel.
#include "BenchFile.h"
#include "platform/Paths.h"
#include "radiel/qvl/Filters.h"
#include "radiel/qvl/ImageFiles.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace qvl;

namespace {

// Times the qvl image classes on two synthetic pictures, a float RGBA panorama for resizing and
// layout conversion and an 8-bit RGB photo for file coding. The coding benchmark has a twin that
// calls libjpeg, libpng and libtiff directly on the same photo, so the gap between the two is what
// the loader adds. Both pictures are built on first use and shared by the benchmarks, which must
// leave them unchanged. In the coding rows one iteration is a full write followed by a read of the
// same file.
constexpr int kPanoramaW = 4096, kPanoramaH = 2048;
constexpr int kPhotoW = 4000, kPhotoH = 3000;

SimpleImage& panorama()
{
    static SimpleImage image = [] {
        SimpleImage p;
        p.Create(kPanoramaW, kPanoramaH, RGBA, Float, BottomUp, 1.0);
        for (int y = 0; y < kPanoramaH; ++y) {
            float* row = reinterpret_cast<float*>(p.Row(y));
            // Runs over 4 * 4096 floats per row, so neighbouring channels differ by 13 steps. At y
            // = 1, i = 2 the value is 33 / 500 = 0.066; the range reaches 1.998, above 1.
            for (int i = 0; i < 4 * kPanoramaW; ++i)
                row[i] = float((y * 7 + i * 13) % 1000) / 500.0f;
        }
        return p;
    }();
    return image;
}

SimpleImage& photo()
{
    static SimpleImage image = [] {
        SimpleImage p;
        p.Create(kPhotoW, kPhotoH, RGB, UInt8, BottomUp, 2.2);
        // Here i counts bytes, not pixels: i / 12 changes every four pixels, and i % 3 sets the
        // channels 40 apart. At y = 8, i = 25 the byte is 2 + 2 + 40 = 44.
        for (int y = 0; y < kPhotoH; ++y)
            for (int i = 0; i < 3 * kPhotoW; ++i)
                p.Row(y)[i] = uint8_t((y / 4 + i / 12 + (i % 3) * 40) % 256);
        return p;
    }();
    return image;
}

void perPixel(benchmark::State& state, int64_t pixels)
{
    // The factor 1e-9 turns seconds per pixel into nanoseconds: 12 million pixels in 60 ms give
    // 0.06 / 0.012 = 5.
    state.counters["ns/pixel"] = benchmark::Counter(double(pixels) * 1e-9,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_Resize(benchmark::State& state)
{
    // Halves both sides, to 2048 x 1024. The filter and the target are made once and serve all
    // iterations.
    FilterResize resize(kPanoramaW / 2, kPanoramaH / 2, int32_t(state.range(0)));
    SimpleImage target;
    for (auto _ : state) {
        resize.Apply(panorama(), target);
        benchmark::DoNotOptimize(target.Row(0));
    }
    // Per target pixel, a quarter of the pixels in the source.
    perPixel(state, int64_t(kPanoramaW / 2) * (kPanoramaH / 2));
}
BENCHMARK(BM_Resize)->Arg(Nearest)->Arg(Bilinear)->Arg(Bicubic)->Unit(benchmark::kMillisecond);

void BM_ConvertFormat(benchmark::State& state)
{
    ChangeFormatFilter toRgb(RGBA, RGB);
    SimpleImage target;
    for (auto _ : state) {
        toRgb.Apply(panorama(), target);
        benchmark::DoNotOptimize(target.Row(0));
    }
    perPixel(state, int64_t(kPanoramaW) * kPanoramaH);
}
BENCHMARK(BM_ConvertFormat)->Unit(benchmark::kMillisecond);

// Ours: through the loader, writing and reading back.
void BM_LoaderCoding(benchmark::State& state)
{
    const int32_t format = int32_t(state.range(0));
    // The registered arguments are Jpeg, Png and Tiff, so the last branch means Tiff. The names
    // differ from those of the bare benchmark, which keeps the two from overwriting each other's
    // files.
    const char* name = format == Jpeg ? "ours.jpg" : format == Png ? "ours.png" : "ours.tif";
    const std::string path = benchFile(name);
    SimpleImageLoader loader;
    SimpleImage back;
    for (auto _ : state) {
        loader.Save(path, photo(), format, 90, 0);
        loader.Load(path, back, format, 0);
        benchmark::DoNotOptimize(back.Row(0));
    }
    // The figure covers writing and reading together, file access included.
    perPixel(state, int64_t(kPhotoW) * kPhotoH);
}
BENCHMARK(BM_LoaderCoding)->Arg(Jpeg)->Arg(Png)->Arg(Tiff)->Unit(benchmark::kMillisecond);

// The libraries alone on the same pixels, the same settings.
void bareJpeg(const std::string& path, std::vector<uint8_t>& back)
{
    const SimpleImage& p = photo();
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        jpeg_compress_struct c;
        jpeg_error_mgr e;
        // The error manager must be in place before jpeg_create_compress, which may already report
        // through it. The standard one ends the process on a fatal error.
        c.err = jpeg_std_error(&e);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, f);
        c.image_width = kPhotoW;
        c.image_height = kPhotoH;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        // Derives its defaults from in_color_space, so that field has to be set first; the quality
        // call then adjusts what was set here.
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        // JPEG takes the top row first while the photo is stored bottom-up, so k = 0 sends row
        // 2999 and k = 2999 sends row 0.
        for (int k = 0; k < kPhotoH; ++k) {
            JSAMPROW row = p.Row(kPhotoH - 1 - k);
            jpeg_write_scanlines(&c, &row, 1);
        }
        // Writes out what is still buffered, so it has to come before the file is closed and
        // reopened for reading.
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(f);
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    back.resize(size_t(kPhotoW) * kPhotoH * 3);
    // The library advances output_scanline itself, and the row pointer is worked out from it on
    // each pass. The buffer is sized from the photo's constants, which hold because the file was
    // written just above.
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = back.data() + size_t(d.output_scanline) * kPhotoW * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
}

void barePng(const std::string& path, std::vector<uint8_t>& back)
{
    // Zeroing the struct is required by libpng's simplified interface before the version is filled
    // in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPhotoW;
    image.height = kPhotoH;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 means tightly packed rows, 12000 bytes each, so the photo's rows must
    // follow one another without padding from Row(0) on.
    png_image_write_to_file(&image, path.c_str(), 0, photo().Row(0), 0, nullptr);
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_file(&in, path.c_str());
    // Set after the header has been read, since that call fills in the file's own format; this one
    // selects the layout to deliver. PNG_IMAGE_SIZE depends on it, here 36000000 bytes.
    in.format = PNG_FORMAT_RGB;
    back.resize(PNG_IMAGE_SIZE(in));
    png_image_finish_read(&in, nullptr, back.data(), 0, nullptr);
}

void bareTiff(const std::string& path, std::vector<uint8_t>& back)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    // TIFFSetField is variadic, so nothing converts its arguments; the casts give the 32-bit type
    // that libtiff reads for these tags.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(kPhotoW));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(kPhotoH));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One row per strip makes 3000 strips. No compression tag is set, so libtiff stores the rows
    // uncompressed.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);
    for (int k = 0; k < kPhotoH; ++k)
        TIFFWriteScanline(t, photo().Row(k), uint32_t(k), 0);
    // Closing writes the directory, without which the file could not be opened again below.
    TIFFClose(t);
    t = TIFFOpen(path.c_str(), "r");
    back.resize(size_t(kPhotoW) * kPhotoH * 3);
    for (int k = 0; k < kPhotoH; ++k)
        TIFFReadScanline(t, back.data() + size_t(k) * kPhotoW * 3, uint32_t(k), 0);
    TIFFClose(t);
}

void BM_BareCoding(benchmark::State& state)
{
    const int32_t format = int32_t(state.range(0));
    const std::string path = benchFile(format == Jpeg ? "bare.jpg" : format == Png ? "bare.png" : "bare.tif");
    // Declared outside the loop: after the first iteration the resize calls find the size already
    // right and allocate nothing.
    std::vector<uint8_t> back;
    for (auto _ : state) {
        if (format == Jpeg)
            bareJpeg(path, back);
        else if (format == Png)
            barePng(path, back);
        else
            bareTiff(path, back);
        benchmark::DoNotOptimize(back.data());
    }
    perPixel(state, int64_t(kPhotoW) * kPhotoH);
}
BENCHMARK(BM_BareCoding)->Arg(Jpeg)->Arg(Png)->Arg(Tiff)->Unit(benchmark::kMillisecond);

}  // namespace
