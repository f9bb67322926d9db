// EXIF blocks of either byte order built entry by entry, for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace exif_builder {

struct Entry {
    uint16_t tag;
    uint16_t format;
    uint32_t count;
    std::vector<uint8_t> value;  // in the block's byte order
};

class Builder {
public:
    explicit Builder(bool bigEndian) : big_(bigEndian) {}

    std::vector<uint8_t> u16(uint32_t v) const
    {
        // The casts drop anything above 16 bits. 0x829A becomes 82 9A in a big-endian block and 9A
        // 82 in a little-endian one.
        return big_ ? std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)} : std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
    }
    std::vector<uint8_t> u32(uint32_t v) const
    {
        std::vector<uint8_t> hi = u16(v >> 16), lo = u16(v & 0xFFFF);
        // u16 has already ordered the bytes inside the halves, so just the halves are swapped
        // here: little-endian 0x00010002 gives 02 00 01 00.
        std::vector<uint8_t> out = big_ ? hi : lo;
        const std::vector<uint8_t>& second = big_ ? lo : hi;
        out.insert(out.end(), second.begin(), second.end());
        return out;
    }
    Entry shortValue(uint16_t tag, uint32_t v) const { return {tag, 3, 1, u16(v)}; }
    Entry longValue(uint16_t tag, uint32_t v) const { return {tag, 4, 1, u32(v)}; }
    Entry rational(uint16_t tag, int32_t n, int32_t d) const
    {
        std::vector<uint8_t> v = u32(uint32_t(n)), dv = u32(uint32_t(d));
        v.insert(v.end(), dv.begin(), dv.end());
        // The count is 1 although numerator and denominator take 8 bytes together, so Build puts
        // the pair in the data area and an offset in the entry.
        return {tag, 10, 1, v};
    }
    Entry text(uint16_t tag, const std::string& s) const
    {
        std::vector<uint8_t> v(s.begin(), s.end());
        v.push_back(0);
        // The count includes the closing zero byte: "AB" has count 3 and still fits inside the
        // entry.
        return {tag, 2, uint32_t(v.size()), v};
    }
    Entry floatValue(uint16_t tag, float f) const
    {
        std::vector<uint8_t> v(4);
        std::memcpy(v.data(), &f, 4);  // host order whatever the block's
        return {tag, 11, 1, v};
    }

    // "Exif\0\0", the TIFF header, directory 0 at 8 (with a link to the
    // sub-directory when it has entries) and the values; `next` is the
    // link after directory 0.
    std::vector<uint8_t> Build(std::vector<Entry> entries, const std::vector<Entry>& sub = {}, uint32_t next = 0) const
    {
        // The link has to be in the list before the sizes are computed, because it takes 12 bytes
        // of directory 0 itself.
        if (!sub.empty())
            entries.push_back(longValue(0x8769, 0));  // patched below
        std::vector<uint8_t> tiff = big_ ? std::vector<uint8_t>{'M', 'M'} : std::vector<uint8_t>{'I', 'I'};
        append(tiff, u16(42));
        append(tiff, u32(8));
        std::vector<uint8_t> data;
        // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link. One top entry plus
        // the sub-directory link gives 30 bytes, so subAt is 38; with one sub entry of 18 bytes
        // the data starts at 56. These offsets count from the TIFF header, not from "Exif".
        const size_t dirSize = 2 + 12 * entries.size() + 4;
        const size_t subAt = 8 + dirSize;
        const size_t subSize = sub.empty() ? 0 : 2 + 12 * sub.size() + 4;
        size_t dataAt = subAt + subSize;
        // Both calls append to the same data vector and take offsets from its current size, so
        // data may be written out just once, after both directories.
        auto directory = [&](const std::vector<Entry>& list, uint32_t link) {
            std::vector<uint8_t> d = u16(uint32_t(list.size()));
            for (const Entry& e : list) {
                append(d, u16(e.tag));
                append(d, u16(e.format));
                append(d, u32(e.count));
                if (e.value.size() > 4) {
                    append(d, u32(uint32_t(dataAt + data.size())));
                    append(data, e.value);
                } else {
                    std::vector<uint8_t> v = e.value;
                    // Values of up to four bytes sit at the front of the field and are padded
                    // behind: a little-endian short 1 becomes 01 00 00 00.
                    v.resize(4, 0);
                    append(d, v);
                }
            }
            append(d, u32(link));
            return d;
        };
        if (!sub.empty())
            entries.back() = longValue(0x8769, uint32_t(subAt));
        append(tiff, directory(entries, next));
        if (!sub.empty())
            append(tiff, directory(sub, 0));
        append(tiff, data);
        std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        append(block, tiff);
        return block;
    }

private:
    static void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
    {
        out.insert(out.end(), more.begin(), more.end());
    }
    bool big_;
};

}  // namespace exif_builder
