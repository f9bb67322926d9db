/*
 * Decodes the two headers at the start of a bitmap file into a BmpHeaders. ParseBmpHeaders checks
 * the byte count before each group of reads, picks one of two field layouts by the information
 * header's size, and hands the result over only on success. All numbers are assembled byte by
 * byte, low byte first, so neither the buffer's alignment nor the host's byte order matters.
 */
#include "platform/BmpHeaders.h"

namespace platform {

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

bool IsBmpInfoHeaderSize(uint32_t size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The size field takes bytes 14 to 17, hence the 18.
uint32_t BmpInfoHeaderSize(const uint8_t* bytes, size_t count) { return count >= 18 ? le32(bytes + 14) : 0; }

BmpHeaderProblem ParseBmpHeaders(const uint8_t* bytes, size_t count, BmpHeaders& headers)
{
    if (!bytes || count < 14)
        return BmpHeaderProblem::ShortFileHeader;
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return BmpHeaderProblem::NotBitmap;
    if (count < 18)
        return BmpHeaderProblem::ShortInfoHeader;
    const uint32_t size = le32(bytes + 14);
    if (!IsBmpInfoHeaderSize(size))
        return BmpHeaderProblem::UnknownInfoHeader;
    if (count < 14 + size_t(size))
        return BmpHeaderProblem::ShortInfoHeader;
    // Filled apart from the caller's object, which stays as it was on every failure.
    BmpHeaders h;
    h.pixelOffset = le32(bytes + 10);
    h.infoSize = size;
    const uint8_t* info = bytes + 14;
    if (size == 12) {
        h.width = le16(info + 4);
        h.height = le16(info + 6);
        h.planes = le16(info + 8);
        h.bitCount = le16(info + 10);
    } else {
        h.width = int32_t(le32(info + 4));
        // The cast keeps the sign: bytes F0 FF FF FF give a height of -16.
        h.height = int32_t(le32(info + 8));
        h.planes = le16(info + 12);
        h.bitCount = le16(info + 14);
        h.compression = le32(info + 16);
        h.sizeImage = le32(info + 20);
        h.xPelsPerMeter = int32_t(le32(info + 24));
        h.yPelsPerMeter = int32_t(le32(info + 28));
        h.coloursUsed = le32(info + 32);
        h.coloursImportant = le32(info + 36);
    }
    headers = h;
    return BmpHeaderProblem::None;
}

}  // namespace platform
