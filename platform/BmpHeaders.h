#pragma once
// The headers of a Windows bitmap file: the 14-byte file header and the
// information header after it, of any of its versions (the 12-byte core
// header, and the 40, 52, 56, 108 and 124-byte ones, whose later fields
// are masks and colour spaces). Every bitmap reader of the system reads
// its headers through this.

#include <cstddef>
#include <cstdint>

namespace platform {

struct BmpHeaders {
    uint32_t pixelOffset = 0;  // the pixels' offset from the file's start
    uint32_t infoSize = 0;     // bytes of the information header
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;      // 0 in a core header
    uint32_t sizeImage = 0;        // 0 in a core header
    int32_t xPelsPerMeter = 0;     // 0 in a core header
    int32_t yPelsPerMeter = 0;     // 0 in a core header
    uint32_t coloursUsed = 0;      // 0 in a core header
    uint32_t coloursImportant = 0; // 0 in a core header

    // Where the colour table starts, and the bytes of one entry (3 after
    // a core header, 4 after the others).
    uint32_t TableStart() const { return 14 + infoSize; }
    uint32_t TableEntrySize() const { return infoSize == 12 ? 3 : 4; }
};

enum class BmpHeaderProblem {
    None,
    ShortFileHeader,    // fewer than 14 bytes
    NotBitmap,          // no "BM"
    ShortInfoHeader,    // the information header is cut
    UnknownInfoHeader,  // a size of none of the versions
};

// Whether size is that of one of the information header's versions.
bool IsBmpInfoHeaderSize(uint32_t size);

// The information header's size the bytes give (0 when fewer than 18).
uint32_t BmpInfoHeaderSize(const uint8_t* bytes, size_t count);

// Reads both headers from the file's first count bytes (14 plus the
// information header's size are enough). The fields are only checked for
// the header's layout, not for what a reader accepts.
BmpHeaderProblem ParseBmpHeaders(const uint8_t* bytes, size_t count, BmpHeaders& headers);

}  // namespace platform
