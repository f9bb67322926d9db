// The engine's bitmap file reader: header, colour table, extra block and
// pixels of 1, 4, 8 and 24-bit files, read through a scratch file.
#include "FuzzSeeds.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Passes arbitrary bytes to the bitmap readers by way of a scratch file, since they take a path,
// while the seeds come from the engine's own writer, with and without an extra block.
void VtFuzzWriteSeeds(const std::string& dir)
{
    unsigned char pixels[5 * 3];
    // Values run from 0 to 14 * 17 = 238, so none wraps in a byte.
    for (int i = 0; i < 15; ++i) pixels[i] = static_cast<unsigned char>(i * 17);
    const char extra[] = "extra block";
    const std::string path = VtFuzzScratchFile("bitmap8", ".bmp");
    WriteBitmap8(pixels, nullptr, path.c_str(), 5, 3, extra, sizeof extra);
    VtFuzzWriteSeed(dir, "bitmap-extra", VtFuzzReadFile(path));
    WriteBitmap8(pixels, nullptr, path.c_str(), 3, 5, nullptr, 0);
    VtFuzzWriteSeed(dir, "bitmap-plain", VtFuzzReadFile(path));
    std::remove(path.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once per process; later inputs overwrite the same file.
    static const std::string path = VtFuzzScratchFile("bitmap8", ".bmp");
    if (!VtFuzzWriteScratch(path, data, size)) return 0;
    char extra[64];
    int extraLength = 0;
    int width = 0, height = 0;
    ReadBitmapHeader(&width, &height, &extraLength, extra, sizeof extra, path.c_str());
    // Deleting null is harmless, so a failed load needs no test.
    delete LoadBitmapToImage(ENGINE_PALETTE, path.c_str(), &extraLength, extra, sizeof extra);
    return 0;
}
