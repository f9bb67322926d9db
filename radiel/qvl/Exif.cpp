/*
 * Reads the Exif block of a picture into camera, exposure, resolution and thumbnail fields. Parse
 * checks the header and byte order, then an interpreter walks the first directory and follows
 * links to further ones, converting each entry's value to a double or a text and storing it by
 * tag. Bounds are checked in the directory walk, before the raw readers touch the bytes, so new
 * reads must be checked there as well. Problems are reported through an error code, and what was
 * read before a failure stays in the result.
 */
#include "radiel/qvl/Exif.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace qvl {

namespace {

// Bytes of each entry format code 0-12.
constexpr int kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// Directories reached through links, at most this deep.
constexpr int kMaxDepth = 16;

// Reads numbers in the block's byte order from memory it does not own. The readers check no
// bounds: the caller must make sure that the bytes lie within length().
class Block {
public:
    Block(const uint8_t* data, size_t length, bool bigEndian) : data_(data), length_(length), big_(bigEndian) {}

    // Bytes 01 12 read as 0x0112 in big-endian order and as 0x1201 in little-endian order.
    uint32_t u16(size_t at) const
    {
        const uint8_t* p = data_ + at;
        return big_ ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
    }
    uint32_t u32(size_t at) const
    {
        const uint8_t* p = data_ + at;
        // Each byte is widened before shifting, since a byte promoted to int and shifted by 24
        // could run into the sign bit.
        return big_ ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                    : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The number of a value of this format at `at`.
    double number(size_t at, int format) const
    {
        switch (format) {
        case 1: return data_[at];
        case 3: return u16(at);
        case 4: return u32(at);
        case 5:
        case 10: {
            const int32_t n = int32_t(u32(at)), d = int32_t(u32(at + 4));
            // A fraction is a numerator followed by a denominator: 1 and 50 give 0.02. A zero
            // denominator gives 0 instead of infinity or NaN.
            return d == 0 ? 0.0 : double(n) / double(d);
        }
        case 6: return int8_t(data_[at]);
        // The cast brings back the sign: 0xFFFF becomes -1.
        case 8: return int16_t(u16(at));
        case 9: return int32_t(u32(at));
        case 11: {
            float f;
            std::memcpy(&f, data_ + at, 4);
            return f;
        }
        case 12: {
            double d;
            std::memcpy(&d, data_ + at, 8);
            return d;
        }
        default: return 0;
        }
    }
    const uint8_t* at(size_t offset) const { return data_ + offset; }
    size_t length() const { return length_; }

private:
    const uint8_t* data_;
    size_t length_;
    bool big_;
};

// Copies at most max characters of a value, up to its first zero.
void copyText(char* out, size_t max, const uint8_t* value, size_t size)
{
    // The terminator comes on top of max, so out needs room for max + 1 characters.
    size_t n = 0;
    while (n < max && n < size && value[n] != 0) {
        out[n] = char(value[n]);
        ++n;
    }
    out[n] = '\0';
}

// A stored number as a whole number of the given type: a float or double
// value may be NaN or far beyond the type's range, which saturates.
template <class Int>
Int Whole(double v)
{
    if (std::isnan(v))
        return 0;
    const double lo = double(std::numeric_limits<Int>::min());
    const double hi = double(std::numeric_limits<Int>::max());
    if (v <= lo)
        return std::numeric_limits<Int>::min();
    // The test is >= because the largest 64-bit integer rounds up to 2^63 as a double, a value
    // that no longer fits the type; converting it would be undefined.
    if (v >= hi)
        return std::numeric_limits<Int>::max();
    return Int(v);
}

// Inches in one resolution unit: code 3, the centimetre, gives 1 / 2.54, about 0.394. An unknown
// code keeps the value already held.
double inchesPerUnit(int unit, double current)
{
    switch (unit) {
    case 1:
    case 2: return 1.0;
    case 3: return 1 / 2.54;
    case 4: return 1 / 25.4;
    case 5: return 1 / 25400.0;
    default: return current;
    }
}

// Interprets directories of one block; offsets count from the TIFF header
// (byte 6 of the block).
class Interpreter {
public:
    Interpreter(const Block& block, ExifImageInfo& info, int32_t& error) : b_(block), info_(info), error_(error) {}

    // Walks a directory: a 2-byte entry count, 12 bytes per entry and an optional 4-byte link to
    // the next one. Returns false with an error code when its own data is broken; a directory
    // skipped as already seen or too deep counts as success.
    bool Directory(size_t offset, int depth)
    {
        // Each directory once, and not too deep: links may form cycles.
        if (depth > kMaxDepth || !visited_.insert(offset).second)
            return true;
        const size_t L = b_.length();
        if (offset + 2 > L) {
            error_ = kExifDirectoryBeyond;
            return false;
        }
        const uint64_t n = b_.u16(offset);
        // Checked once for the whole table, so the fixed 12 bytes of each entry can be read below
        // without further tests.
        if (offset + 2 + 12 * n > L) {
            error_ = kExifDirectoryBeyond;
            return false;
        }
        int64_t thumbOffset = -1, thumbLength = -1;
        for (uint64_t i = 0; i < n; ++i) {
            // An entry holds the tag at 0, the format at 2, the count at 4, and the value or its
            // offset at 8.
            const size_t E = offset + 2 + 12 * size_t(i);
            const uint32_t tag = b_.u16(E), format = b_.u16(E + 2);
            const uint64_t count = b_.u32(E + 4);
            // Must precede the size lookup, as kFormatBytes ends at code 12.
            if (format > 12) {
                error_ = kExifFormat;
                return false;
            }
            const uint64_t size = count * uint64_t(kFormatBytes[format]);
            size_t value = E + 8;
            // Values of up to 4 bytes sit in the entry itself and longer ones at an offset: two
            // 16-bit numbers are inline, while a text of 20 characters is stored elsewhere.
            if (size > 4) {
                const uint64_t at = b_.u32(E + 8);
                // Summed in 64 bits, so a huge count or offset cannot wrap around and slip under
                // the limit.
                if (at + size > L) {
                    error_ = kExifValueBeyond;
                    return false;
                }
                value = size_t(at);
            }
            // A number needs its whole format; an empty value counts 0.
            const double v = count > 0 && size_t(kFormatBytes[format]) <= (size > 4 ? size : 4)
                                 ? b_.number(value, int(format))
                                 : 0.0;
            // The standard's tags for the Exif and interoperability directories: their value is
            // the offset of another directory, not data to store.
            if (tag == 0x8769 || tag == 0xA005) {
                const uint64_t link = b_.u32(E + 8);
                if (link > L) {
                    error_ = kExifLinkOutside;
                    return false;
                }
                // The result is not used: a broken linked directory leaves its error code, and the
                // entries after this one are still read.
                Directory(size_t(link), depth + 1);
                continue;
            }
            if (tag == 0x0201)
                thumbOffset = Whole<int64_t>(v);
            else if (tag == 0x0202)
                thumbLength = Whole<int64_t>(v);
            else
                apply(tag, v, b_.at(value), size_t(std::min<uint64_t>(size, L - value)));
        }
        const size_t next = offset + 2 + 12 * size_t(n);
        // The link may be missing, so a block that ends right after its last entry is accepted.
        if (next + 4 <= L) {
            const uint64_t link = b_.u32(next);
            if (link != 0) {
                if (link > L) {
                    error_ = kExifLinkOutside;
                    return false;
                }
                Directory(size_t(link), depth + 1);
            }
        }
        // Checked after the loop because offset and length are separate entries. Both start at -1,
        // so a directory with just one of them reports no thumbnail.
        if (thumbOffset > 0 && thumbLength >= 0 && uint64_t(thumbOffset) + uint64_t(thumbLength) <= L) {
            // Offsets count from the TIFF header, but the position counts from the start of the
            // data, 6 bytes earlier: offset 500 is stored as 506.
            info_.thumbnailPosition = int32_t(thumbOffset + 6);
            info_.thumbnailSize = int32_t(thumbLength);
        }
        return true;
    }

private:
    void apply(uint32_t tag, double v, const uint8_t* value, size_t size)
    {
        switch (tag) {
        case 0x010F: copyText(info_.cameraMake, 31, value, size); break;
        case 0x0110: copyText(info_.cameraModel, 39, value, size); break;
        case 0x9003: copyText(info_.dateTime, 19, value, size); break;
        case 0x9000: copyText(info_.exifVersion, 4, value, size); break;
        case 0x0112:
            info_.orientation = Whole<int32_t>(v);
            // The standard defines orientations 1 to 8. Anything else becomes 0 and sets an error
            // code, but reading goes on.
            if (info_.orientation < 1 || info_.orientation > 8) {
                info_.orientation = 0;
                error_ = kExifOrientation;
            }
            break;
        case 0x011A: info_.xResolution = float(v); break;
        case 0x011B: info_.yResolution = float(v); break;
        case 0x9203: info_.brightness = float(v); break;
        case 0x9204: info_.exposureBias = float(v); break;
        case 0x9206: info_.subjectDistance = float(v); break;
        case 0x920A: info_.focalLength = float(v); break;
        case 0x829A: info_.exposureTime = float(v); break;
        case 0x829D: info_.fNumber = float(v); break;
        case 0xA20E: info_.focalPlaneXResolution = float(v); break;
        case 0xA20F: info_.focalPlaneYResolution = float(v); break;
        case 0x8822: info_.exposureProgram = Whole<int32_t>(v); break;
        case 0x9102: info_.compressedBitsPerPixel = Whole<int32_t>(v); break;
        case 0x9207: info_.meteringMode = Whole<int32_t>(v); break;
        case 0x9208: info_.lightSource = Whole<int32_t>(v); break;
        case 0xA002: info_.width = Whole<int32_t>(v); break;
        case 0xA003: info_.height = Whole<int32_t>(v); break;
        case 0x8827: {
            const int32_t iso = Whole<int32_t>(v);
            // Values below 50 are taken as a coded speed and multiplied by 200, so 2 becomes 400.
            // The lower limit keeps a large negative number from overflowing.
            info_.isoSpeed = iso < 50 && iso > INT32_MIN / 200 ? iso * 200 : iso;
            break;
        }
        // Looks at the low three bits, the fired flag and the return light status: 9 counts as
        // used, 16 does not.
        case 0x9209: info_.flashUsed = (Whole<int32_t>(v) & 7) != 0; break;
        case 0x9201:
            // Shutter speed is a power of two, time = 2^-v, so 7 gives 1/128 s. It fills in just
            // when no exposure time is known; a direct exposure time read later still replaces it.
            if (info_.exposureTime == 0)
                info_.exposureTime = float(1 / std::exp(v * std::log(2.0)));
            break;
        case 0x9202:
        case 0x9205:
            // The f-number is 2^(v/2), so an aperture value of 4 gives f/4. A number already
            // present is kept.
            if (info_.fNumber == 0)
                info_.fNumber = float(std::exp(v * std::log(2.0) * 0.5));
            break;
        case 0x0128: info_.resolutionUnit = float(inchesPerUnit(Whole<int32_t>(v), info_.resolutionUnit)); break;
        case 0xA210: info_.focalPlaneUnit = float(inchesPerUnit(Whole<int32_t>(v), info_.focalPlaneUnit)); break;
        case 0x9286: userComment(value, size); break;
        default: break;
        }
    }

    // Stores the comment without trailing spaces and without its character code prefix, if that is
    // ASCII; other text is copied from its first byte.
    void userComment(const uint8_t* value, size_t size)
    {
        std::string work(reinterpret_cast<const char*>(value), size);
        while (!work.empty() && work.back() == ' ')
            work.back() = '\0', work.pop_back();
        size_t start = 0;
        if (work.compare(0, 5, "ASCII") == 0) {
            start = std::string::npos;
            // Looks for the first real character after the prefix: in ASCII, three zeros and
            // Hello, it is found at 8. If bytes 5 to 9 are blank or absent, the stored comment
            // stays as it was.
            for (size_t i = 5; i < 10 && i < work.size(); ++i)
                if (work[i] != '\0' && work[i] != ' ') {
                    start = i;
                    break;
                }
            if (start == std::string::npos)
                return;
        }
        copyText(info_.userComment, 199, reinterpret_cast<const uint8_t*>(work.data()) + start, work.size() - start);
    }

    const Block& b_;
    ExifImageInfo& info_;
    // Refers to the caller's code, so a later problem replaces an earlier one.
    int32_t& error_;
    // Shared by the whole walk, since linked directories are read by the same interpreter; this is
    // what ends a cycle of links.
    std::set<size_t> visited_;
};

}  // namespace

// False means just that data was null. For other problems it returns true, so callers must look at
// errorCode to know whether the block was understood.
bool ExifInformation::Parse(const uint8_t* data, size_t length)
{
    if (!data)
        return false;
    // Kept before the checks, so the bytes are available even if the block is rejected.
    raw.assign(data, data + length);
    info.flashUsed = 0;
    if (length < 6 || std::memcmp(data, "Exif\0\0", 6) != 0) {
        errorCode = kExifNoHeader;
        return true;
    }
    // 14 bytes are the 6 of the Exif header and the 8 of the TIFF header, which is what the reads
    // up to the first offset need.
    if (length < 14 || !((data[6] == 'I' && data[7] == 'I') || (data[6] == 'M' && data[7] == 'M'))) {
        errorCode = kExifByteOrder;
        return true;
    }
    byteOrder = data[6] == 'M' ? 1 : 0;
    const Block block(data + 6, length - 6, byteOrder == 1);
    if (block.u16(2) != 42) {
        errorCode = kExifMarker;
        return true;
    }
    const uint32_t first = block.u32(4);
    if (first < 8 || first > 16) {
        errorCode = kExifFirstOffset;
        return true;
    }
    Interpreter interpreter(block, info, errorCode);
    if (!interpreter.Directory(8, 0))
        return true;
    // Waits until the walk is done, as size, unit and resolution may come in any order. The result
    // is in inches: 4000 pixels at 1600 per centimetre are 2.5 cm, or about 0.98. Zero resolution
    // is skipped to avoid dividing by it.
    if (info.focalPlaneXResolution != 0)
        info.sensorWidth = info.focalPlaneUnit * float(std::max(info.height, info.width)) / info.focalPlaneXResolution;
    return true;
}

}  // namespace qvl
