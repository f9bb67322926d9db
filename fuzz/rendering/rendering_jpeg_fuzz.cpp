// The plug-in's JPEG decompressor and its container stream's readers. The
// first byte picks the reader.
#include "FuzzSeeds.h"

#include "rendering/ImageCompression/JpgSerializer/jpgserializer_impl.h"
#include "rendering/inclusions/VitrelStreamLt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Encodes a made-up picture for the seeds, with samples that wrap modulo 256 and an optional
// marker. The seed writer adds stream records and a container written through the plug-in's own
// stream class, each tagged with the number of the reader that the entry point's switch gives it
// to.
std::vector<uint8_t> jpegOf(int width, int height, int components, const std::vector<uint8_t>* marker)
{
    // The cast comes first so that the whole product is worked out in size_t and not in int.
    std::vector<uint8_t> px(size_t(width) * height * components);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i * 37);
    rendering::JpgSerializerImpl s;
    s.InitCompress(width, height, components, px.data());
    s.SetQuality(75);
    if (marker)
        s.SetMarker(marker->data(), uint32_t(marker->size()));
    uint32_t size = 0;
    // Called twice: without a buffer it only reports the size, and then it fills a buffer of that
    // size.
    s.Compress(nullptr, &size);
    std::vector<uint8_t> out(size);
    s.Compress(out.data(), &size);
    return out;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::vector<uint8_t> marker = {'E', 'x', 'i', 'f', 0, 0, 1, 2, 3};
    // 17 by 9 is no multiple of the 8 by 8 JPEG block, so the edge blocks are partly filled; 24 by
    // 16 divides evenly.
    const auto grey = jpegOf(17, 9, 1, nullptr);
    const auto colour = jpegOf(24, 16, 3, &marker);
    VtFuzzWriteSeed(dir, "jpeg-grey", VtFuzzTagged(0, grey.data(), grey.size()));
    VtFuzzWriteSeed(dir, "jpeg-colour-marker", VtFuzzTagged(0, colour.data(), colour.size()));

    CMemFile file;
    // Mode 1 writes; the readers below open their streams with 0.
    rendering::CVitrelStreamLt w(file, 1);
    const int sizes[2] = {4, 8};
    w.WriteVersion(2, sizes);
    w.WriteString("stone");
    w.WriteString(nullptr);
    VtFuzzWriteSeed(dir, "stream-records", VtFuzzTagged(1, file.bytes().data(), file.bytes().size()));
    CMemFile container;
    rendering::CVitrelStreamLt c(container, 1);
    c.WriteFile();
    VtFuzzWriteSeed(dir, "stream-container", VtFuzzTagged(2, container.bytes().data(), container.bytes().size()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* body = data + 1;
    const auto length = uint32_t(size - 1);
    switch (data[0] % 3) {
    case 0: {
        rendering::JpgSerializerImpl s;
        int32_t w = 0, h = 0, c = 0;
        if (!s.InitDecompress(body, length) || !s.GetImageInfo(&w, &h, &c))
            return 0;
        // Multiplied in 64 bits, as three 32-bit sizes from a header could overflow. The limit is
        // 16777216 bytes: 2000 x 2000 x 3 is 12000000 and passes, 3000 x 2000 x 3 is 18000000 and
        // is dropped before the buffer is allocated.
        const uint64_t bytes = uint64_t(w) * uint64_t(h) * uint64_t(c);
        if (bytes == 0 || bytes > (16u << 20))
            return 0;
        std::vector<uint8_t> out(bytes);
        s.Decompress(out.data());
        const uint8_t* marker = nullptr;
        uint32_t markerLength = 0;
        s.GetMarker(&marker, &markerLength);
        return 0;
    }
    case 1: {
        CMemFile file(std::vector<uint8_t>(body, body + length));
        rendering::CVitrelStreamLt s(file, 0);
        try {
            int count = 0;
            // The reads follow the order of the stream-records seed: a version, then two strings.
            s.ReadVersion(count, 1);
            s.ReadString();
            s.ReadString();
        } catch (const rendering::CVitrelStreamException&) {
        }
        return 0;
    }
    default: {
        CMemFile file(std::vector<uint8_t>(body, body + length));
        rendering::CVitrelStreamLt s(file, 0);
        // This exception is an ordinary outcome for malformed input, so it ends the run quietly;
        // any other type would leave the function and stop the fuzzer.
        try {
            s.ReadHeader();
        } catch (const rendering::CVitrelStreamException&) {
        }
        return 0;
    }
    }
}
