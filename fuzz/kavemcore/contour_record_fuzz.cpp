// The contour record reader: the input is one record, any tag.
#include "FuzzSeeds.h"

#include "document/Contour.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reads one contour record per input and writes it back, trapping when the written length differs
// from what getSize reports. Seeds come from the contour writer, except the "CT04" one, which is
// spelled out byte by byte. A record that fails to read is dropped before the write.
std::vector<uint8_t> Written(const CONTOUR& contour)
{
    MEMORY_STREAM out(256);
    const_cast<CONTOUR&>(contour).write(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    CONTOUR empty;
    VtFuzzWriteSeed(dir, "empty", Written(empty));
    CONTOUR c;
    c.setName("seed");
    c.halfSize = 256;
    c.zoom = 1.5;
    c.status = 1;
    c.points = {{10, 20}, {11, 20}, {12, 21}, {40, -3}, {39, -2}, {39, -1}};
    // The first four bytes give the block's length, low byte first: 11 is the five head bytes and
    // one byte for each of the six points.
    c.subpixel = {11, 0, 0, 0, 3, 0x86, 0x43, 0x05, 0, 0, 0};
    VtFuzzWriteSeed(dir, "ct07", Written(c));
    // The older packed form: "CT04" with three points.
    const std::vector<uint8_t> packed = {'C', 'T', '0', '4', 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 3, 0,
                                         10, 0, 20, 0, 0x96, 0x01, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 1, 0, 0, 0xFF, 1, 0, 0};
    VtFuzzWriteSeed(dir, "ct04", packed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM in(size);
    if (size > 0)
        in.write(data, static_cast<int>(size));
    CONTOUR contour;
    try {
        contour.read(in);
    } catch (const _ErrorState&) {
        return 0;
    }
    // What was read writes and sizes alike.
    MEMORY_STREAM out(256);
    contour.write(out);
    // getSize is asked with the stream just written, so the write has to come first.
    if (static_cast<int>(out.size()) != contour.getSize(out))
        __builtin_trap();
    return 0;
}
