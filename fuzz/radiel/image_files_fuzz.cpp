// The picture file readers over a scratch file. The first byte picks the
// format: BMP, JPEG, PNG, TIFF, PCX, GIF or TGA.
#include "FuzzSeeds.h"

#include "radiel/qvl/ImageFiles.h"

#include <cstdint>
#include <string>

namespace {

// Both tables are indexed by the same number, which is also the input's first byte modulo 7, so
// entry k must stand for one format in each. The seed writer saves a small picture in each format
// the loader manages to write, then patches saved BMP and TIFF bytes into header variants. The
// entry point puts the bytes after the first into a scratch file with the matching extension and
// loads it.
const int32_t kFormats[] = {qvl::Bmp, qvl::Jpeg, qvl::Png, qvl::Tiff, qvl::Pcx, qvl::Gif, qvl::Tga};
const char* const kExtensions[] = {".bmp", ".jpg", ".png", ".tif", ".pcx", ".gif", ".tga"};

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    qvl::SimpleImage image;
    // Nine RGB pixels take 27 bytes, not a multiple of four, so the BMP rows need padding.
    image.Create(9, 4, qvl::RGB, qvl::UInt8, qvl::BottomUp, 2.2);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t i = 0; i < image.GetRowBytes(); ++i)
            image.Row(y)[i] = uint8_t(y * 40 + i * 3);
    qvl::SimpleImageLoader loader;
    for (int k = 0; k < 7; ++k) {
        const std::string path = VtFuzzScratchFile("image-seed", kExtensions[k]);
        // A format that cannot be saved just gets no seed; the others are still written.
        if (!loader.Save(path, image, kFormats[k], 80, 0))
            continue;
        const std::string bytes = VtFuzzReadFile(path);
        VtFuzzWriteSeed(dir, std::string("picture") + kExtensions[k], VtFuzzTagged(uint8_t(k), bytes.data(), bytes.size()));
        std::remove(path.c_str());
    }
    // Headers our writers do not make: a V5 BMP info header with a gap
    // before the pixels, and a min-is-white grey TIFF.
    const std::string bmp = VtFuzzScratchFile("image-seed", ".bmp");
    if (loader.Save(bmp, image, qvl::Bmp, 0, 0)) {
        std::string bytes = VtFuzzReadFile(bmp);
        if (bytes.size() > 54) {
            // The info header grows from 40 to 124 bytes and a gap of 4 follows, so 88 zeros go in
            // at 54 and the pixels move to 142.
            const uint32_t offset = 14 + 124 + 4;
            bytes.insert(54, std::string(124 - 40 + 4, '\0'));
            for (int i = 0; i < 4; ++i) {
                // Both header fields are stored lowest byte first: the pixel offset at 10 and the
                // info header's size at 14.
                bytes[size_t(10 + i)] = char(offset >> (8 * i));
                bytes[size_t(14 + i)] = char(124u >> (8 * i));
            }
            VtFuzzWriteSeed(dir, "picture-v5.bmp", VtFuzzTagged(0, bytes.data(), bytes.size()));
        }
        std::remove(bmp.c_str());
    }
    qvl::SimpleImage grey;
    grey.Create(9, 4, qvl::Lum, qvl::UInt8, qvl::TopDown, 2.2);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 9; ++x)
            grey.Row(y)[x] = uint8_t(y * 60 + x);
    const std::string tif = VtFuzzScratchFile("image-seed", ".tif");
    if (loader.Save(tif, grey, qvl::Tiff, 0, 0)) {
        std::string bytes = VtFuzzReadFile(tif);
        // The photometric entry (tag 262, one short of value 1) set to 0.
        const std::string entry("\x06\x01\x03\x00\x01\x00\x00\x00\x01\x00", 10);
        const size_t at = bytes.find(entry);
        if (at != std::string::npos) {
            bytes[at + 8] = 0;
            VtFuzzWriteSeed(dir, "picture-white.tif", VtFuzzTagged(3, bytes.data(), bytes.size()));
        }
        std::remove(tif.c_str());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int k = data[0] % 7;
    // Each format's path is made on its first use and kept, so later inputs overwrite the same
    // file.
    static std::string paths[7];
    if (paths[k].empty())
        paths[k] = VtFuzzScratchFile("image", kExtensions[k]);
    if (!VtFuzzWriteScratch(paths[k], data + 1, size - 1))
        return 0;
    qvl::SimpleImage image;
    qvl::SimpleImageLoader loader;
    loader.Load(paths[k], image, kFormats[k], qvl::kReadExif | qvl::kEstimateQuality);
    return 0;
}
