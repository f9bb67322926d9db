// The picture file readers over a scratch file. The first byte picks the
// format: BMP, JPEG, PNG, TIFF, PCX, GIF or TGA.
#include "FuzzSeeds.h"

#include "radiel/qvl/ImageFiles.h"

#include <cstdint>
#include <string>

namespace {

const int32_t kFormats[] = {qvl::Bmp, qvl::Jpeg, qvl::Png, qvl::Tiff, qvl::Pcx, qvl::Gif, qvl::Tga};
const char* const kExtensions[] = {".bmp", ".jpg", ".png", ".tif", ".pcx", ".gif", ".tga"};

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    qvl::SimpleImage image;
    image.Create(9, 4, qvl::RGB, qvl::UInt8, qvl::BottomUp, 2.2);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t i = 0; i < image.GetRowBytes(); ++i)
            image.Row(y)[i] = uint8_t(y * 40 + i * 3);
    qvl::SimpleImageLoader loader;
    for (int k = 0; k < 7; ++k) {
        const std::string path = VtFuzzScratchFile("image-seed", kExtensions[k]);
        if (!loader.Save(path, image, kFormats[k], 80, 0))
            continue;
        const std::string bytes = VtFuzzReadFile(path);
        VtFuzzWriteSeed(dir, std::string("picture") + kExtensions[k], VtFuzzTagged(uint8_t(k), bytes.data(), bytes.size()));
        std::remove(path.c_str());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int k = data[0] % 7;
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
