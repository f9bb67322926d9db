// The JPEG serializer module: header, carried block and pixels of a JPEG
// file, decoded as the engine decodes photos.
#include "FuzzSeeds.h"

#include "vtjsr/JpgSerializer.h"

#include <cstdint>
#include <string>
#include <vector>

// Encodes two small images, one of them with a carried block, as starting inputs, then decodes
// arbitrary bytes through the same interface. Each serializer made here is released before its
// scope ends, whether or not the calls succeed.
extern "C" IJpgSerializer* MakeJpgSerializer();

void VtFuzzWriteSeeds(const std::string& dir)
{
    for (int components : {1, 3}) {
        const int width = 9, height = 7;
        // Rows are padded to a multiple of four bytes: 9 pixels take 12 bytes with one component,
        // and 27 round up to 28 with three.
        const int stride = (width * components + 3) & ~3;
        std::vector<uint8_t> pixels(size_t(stride) * height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
        IJpgSerializer* s = MakeJpgSerializer();
        s->SetImage(width, height, components, pixels.data());
        const char extra[] = "carried block";
        s->SetExtraData(extra, components == 3 ? sizeof extra : 0);
        s->SetQuality(75);
        int length = 0;
        // The call with a null buffer asks for the length, so the second call has a buffer of that
        // size to fill.
        if (s->GetJpegData(nullptr, &length) && length > 0) {
            std::vector<uint8_t> jpeg(static_cast<size_t>(length));
            if (s->GetJpegData(jpeg.data(), &length))
                VtFuzzWriteSeed(dir, components == 3 ? "rgb-extra" : "grey", jpeg);
        }
        s->Release();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IJpgSerializer* s = MakeJpgSerializer();
    int width = 0, height = 0, components = 0;
    if (s->SetJpegData(data, unsigned(size)) && s->GetImageInfo(&width, &height, &components)) {
        const void* extra = nullptr;
        unsigned extraLength = 0;
        s->GetExtraData(&extra, &extraLength);
        // The caller bounds what it allocates for the pixels.
        const uint64_t bytes = uint64_t(width) * uint64_t(height) * uint64_t(components);
        // The cap is 16777216 bytes, so a large size in a header ends here, before the allocation.
        if (width > 0 && height > 0 && components > 0 && bytes <= (uint64_t(1) << 24)) {
            std::vector<uint8_t> pixels(bytes);
            s->DecodePixels(pixels.data());
        }
    }
    s->Release();
    return 0;
}
