// Little-endian fields of the renderer's binary records: a bounded reader
// over an archive and the matching writers.
#pragma once

#include "gemrender/Archive.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace gemrender {

// Holds the archive by reference, so the archive must outlive the reader, and readers over one
// archive share its position. A failed read is not rewound.
class FieldReader {
public:
    explicit FieldReader(Archive& a) : archive_(a) {}

    // A short read counts as failure. The number readers go through a local buffer, so their
    // output changes only after a full read.
    bool bytes(void* out, size_t n) { return archive_.Read(static_cast<char*>(out), n) == n; }
    bool u16(uint16_t& v)
    {
        unsigned char b[2];
        if (!bytes(b, 2))
            return false;
        v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool u32(uint32_t& v)
    {
        unsigned char b[4];
        if (!bytes(b, 4))
            return false;
        // Widening before the shift matters: a top byte of 0x80 or more shifted by 24 would not
        // fit a signed int.
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool i32(int32_t& v)
    {
        uint32_t u;
        if (!u32(u))
            return false;
        v = int32_t(u);
        return true;
    }
    bool f64(double& v)
    {
        unsigned char b[8];
        if (!bytes(b, 8))
            return false;
        uint64_t u = 0;
        // Runs from the last byte down, so b[0] ends up lowest.
        for (int i = 7; i >= 0; --i)
            u = u << 8 | b[i];
        std::memcpy(&v, &u, 8);
        return true;
    }
    // n bytes into out, only when they are all there.
    bool text(std::string& out, size_t n)
    {
        // Checked before the resize, so a damaged length neither allocates memory nor changes out.
        if (n > left())
            return false;
        out.resize(n);
        return n == 0 || bytes(out.data(), n);
    }
    size_t left() const { return archive_.Bytes().size() - archive_.Position(); }

private:
    Archive& archive_;
};

inline void putU16(std::string& out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

inline void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char(v >> (8 * i) & 0xFF);
}

inline void putF64(std::string& out, double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        out += char(u >> (8 * i) & 0xFF);
}

}  // namespace gemrender
