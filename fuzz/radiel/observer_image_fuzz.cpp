// The observer image's photograph reader, over a scratch file.
#include "FuzzSeeds.h"

#include "radiel/ObserverImage.h"

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// The seed is a small picture encoded in memory, its samples wrapping modulo 256. The entry point
// writes each input to one reused scratch file, since the image object takes a path and not bytes.
void VtFuzzWriteSeeds(const std::string& dir)
{
    // A 4 x 3 photograph with a key-coloured corner, written by libpng.
    std::vector<uint8_t> rgba(4 * 3 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 3;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(1024);
    // Goes in as the buffer's capacity and comes back as the bytes written, which the resize below
    // trims to.
    png_alloc_size_t length = bytes.size();
    if (png_image_write_to_memory(&image, bytes.data(), &length, 0, rgba.data(), 0, nullptr)) {
        bytes.resize(length);
        VtFuzzWriteSeed(dir, "photo", bytes);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = VtFuzzScratchFile("observer", ".png");
    if (!VtFuzzWriteScratch(path, data, size))
        return 0;
    CObserverImage* image = new CObserverImage();
    // Holds a reference while the path is set; Release gives it back.
    image->AddRef();
    image->SetImagePath(path.c_str());
    image->Release();
    return 0;
}
