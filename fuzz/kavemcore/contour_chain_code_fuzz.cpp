// The contour point codes and the pixel-contour block: byte 0 picks the
// reader, bytes 1-2 the point count (little-endian), the rest is the input.
// 0: chain code; 1: packed steps (whole 32-bit words); 2: a pixel contour
// of count zero points whose fraction block is the rest.
#include "FuzzSeeds.h"

#include "Geometry/numeric/plane/PixelContour.h"
#include "document/ContourChainCode.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives two contour decoders and the pixel-contour accessors from one input layout: a reader
// byte, a 16-bit point count and a body. The count is taken as given and not checked against the
// body's length, so the readers also meet counts that the body cannot fill. Seeds are framed in
// the same layout.
std::vector<uint8_t> Framed(uint8_t reader, int count, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes(3 + body.size());
    bytes[0] = reader;
    bytes[1] = static_cast<uint8_t>(count);
    bytes[2] = static_cast<uint8_t>(count >> 8);
    for (size_t i = 0; i < body.size(); ++i)
        bytes[3 + i] = body[i];
    return bytes;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::vector<PIXEL_POINT> points = {{10, 20}, {11, 20}, {12, 21}, {40, -3}, {39, -2}, {39, -1}};
    const int n = static_cast<int>(points.size());
    VtFuzzWriteSeed(dir, "chain", Framed(0, n, EncodeContourChain(points.data(), n)));
    std::vector<uint8_t> packed = {10, 0, 20, 0, 0x96, 0x01, 0, 0};
    VtFuzzWriteSeed(dir, "packed", Framed(1, 3, packed));
    const std::vector<uint8_t> block = {11, 0, 0, 0, 3, 0x86, 0x43, 0x05, 0, 0, 0};
    VtFuzzWriteSeed(dir, "block-one-byte", Framed(2, 3, block));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // Bytes 0x2C, 0x01 give 300; the largest count is 65535.
    const int count = data[1] | data[2] << 8;
    const uint8_t* body = data + 3;
    const size_t n = size - 3;
    std::vector<PIXEL_POINT> points;
    switch (data[0] % 3) {
    case 0:
        DecodeContourChain(body, static_cast<uint32_t>(n), count, points);
        break;
    case 1: {
        // Division drops a tail of one to three bytes: 11 bytes make two words. Copying also
        // avoids reading words from an unaligned address.
        std::vector<uint32_t> words(n / 4);
        if (!words.empty())
            std::memcpy(words.data(), body, words.size() * 4);
        DecodePackedContourSteps(words.data(), static_cast<int>(words.size()), count, points);
        break;
    }
    default: {
        // A copy, so that nothing done through the contour can alter the fuzzer's input. The
        // contour holds bare pointers, so block and points must outlive it.
        std::vector<uint8_t> block(body, body + n);
        // Each point starts at the extremes of the 16-bit range, not at zero.
        points.assign(static_cast<size_t>(count), PIXEL_POINT{-32768, 32767});
        PIXEL_CONTOUR contour;
        contour.count = count;
        contour.points = points.data();
        contour.fractions = block.empty() ? nullptr : block.data();
        contour.fractionBytes = static_cast<uint32_t>(block.size());
        double x, y, area;
        int mark;
        // Runs one index past both ends, so a count of 0 still tries -1 and 0.
        for (int i = -1; i <= count; ++i) {
            PIXEL_CONTOUR::point(&contour, i, x, y);
            PIXEL_CONTOUR::getMark(&contour, i, mark);
            PIXEL_CONTOUR::setMark(&contour, i, i & 1);
        }
        PIXEL_CONTOUR::areaAndCentroid(area, x, y, &contour);
        PIXEL_CONTOUR::clearMarks(&contour);
        break;
    }
    }
    return 0;
}
