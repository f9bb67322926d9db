/*
 * Writes and reads tagged sections and the plain values inside them. WriteSection takes block
 * types and sizes from the derived class, emits the directory, then lets WriteBlock produce each
 * block. ReadSection checks the tag, resets the object through StartRead, loads the directory and
 * hands each entry to ReadBlock, moving the stream to the block's declared end afterwards. Damaged
 * or short input comes back as false; only a tag that does not match is thrown.
 */
#include "rendering/inclusions/Sections.h"

#include <cstring>
#include <limits>

namespace rendering {

namespace {

// Four characters without a terminator, so it is written and compared with an explicit length of
// 4.
constexpr char kDirectoryTag[4] = {'0', '0', 'C', 'V'};
// No kind has more blocks; a longer directory is damaged.
constexpr uint32_t kMaxDirectoryEntries = 1024;

// Copies the value's bytes as they lie in memory, so the stored byte order is the machine's and T
// must be trivially copyable.
template <class T>
void putRaw(IWriteStream* s, T v)
{
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof v);
    s->RawWrite(b, int(sizeof v));
}

template <class T>
bool getRaw(IReadStream* s, T& v)
{
    unsigned char b[sizeof(T)];
    if (s->RawRead(b, int(sizeof v)) != int(sizeof v))
        return false;
    // Reached only after a full read, so a short one leaves v as it was.
    std::memcpy(&v, b, sizeof v);
    return true;
}

}  // namespace

void PutU32(IWriteStream* s, uint32_t v) { putRaw(s, v); }
void PutU16(IWriteStream* s, uint16_t v) { putRaw(s, v); }
void PutF32(IWriteStream* s, float v) { putRaw(s, v); }
void PutF64(IWriteStream* s, double v) { putRaw(s, v); }

void PutDevoru(IWriteStream* s, const DEVORU& v)
{
    for (double x : {v.x, v.y, v.z})
        PutF64(s, x);
}

void PutPlane(IWriteStream* s, const PLANE& p)
{
    PutDevoru(s, p.normal);
    PutF64(s, p.d);
}

void PutConform(IWriteStream* s, const CONFORM& c)
{
    // Four spin values, three of the shift and the scale make 8 doubles, the 64 bytes of
    // kConformBytes. GetConform must keep the same order.
    for (double x : {c.spin.w, c.spin.x, c.spin.y, c.spin.z})
        PutF64(s, x);
    PutDevoru(s, c.shift);
    PutF64(s, c.scale);
}

bool GetU32(IReadStream* s, uint32_t& v) { return getRaw(s, v); }
bool GetI32(IReadStream* s, int32_t& v) { return getRaw(s, v); }
bool GetU16(IReadStream* s, uint16_t& v) { return getRaw(s, v); }
bool GetF32(IReadStream* s, float& v) { return getRaw(s, v); }
bool GetF64(IReadStream* s, double& v) { return getRaw(s, v); }

bool GetDevoru(IReadStream* s, DEVORU& v)
{
    return GetF64(s, v.x) && GetF64(s, v.y) && GetF64(s, v.z);
}

bool GetPlane(IReadStream* s, PLANE& p)
{
    return GetDevoru(s, p.normal) && GetF64(s, p.d);
}

bool GetConform(IReadStream* s, CONFORM& c)
{
    return GetF64(s, c.spin.w) && GetF64(s, c.spin.x) && GetF64(s, c.spin.y) && GetF64(s, c.spin.z) &&
           GetDevoru(s, c.shift) && GetF64(s, c.scale);
}

bool GetBytes(IReadStream* s, void* out, uint64_t count)
{
    // Checked before the first read, so a count beyond the stream's end consumes nothing.
    if (!Fits(s, count, 1))
        return false;
    auto* p = static_cast<unsigned char*>(out);
    while (count > 0) {
        // RawRead takes an int, so large counts go in pieces of at most 2^30 bytes: 2.5 GiB
        // becomes two full pieces and one half.
        const int chunk = int(std::min<uint64_t>(count, 1u << 30));
        if (s->RawRead(p, chunk) != chunk)
            return false;
        p += chunk;
        count -= uint64_t(chunk);
    }
    return true;
}

bool SkipBytes(IReadStream* s, uint64_t count)
{
    if (!Fits(s, count, 1))
        return false;
    // Skip can report failure by throwing as well as by a short count; both become false here.
    try {
        while (count > 0) {
            const int chunk = int(std::min<uint64_t>(count, 1u << 30));
            if (s->Skip(chunk) != chunk)
                return false;
            count -= uint64_t(chunk);
        }
    } catch (const CVitrelStreamException&) {
        return false;
    }
    return true;
}

bool Fits(IReadStream* s, uint64_t count, uint64_t itemBytes)
{
    const int64_t left = s->Available();
    if (left < 0)
        return false;
    // Dividing instead of multiplying keeps a huge count from overflowing. With 100 bytes left and
    // 12-byte items, 8 fit and 9 do not.
    return itemBytes == 0 || count <= uint64_t(left) / itemBytes;
}

bool GetText(IReadStream* s, std::string& text)
{
    try {
        const char* p = s->ReadString();
        text = p ? std::string(p) : std::string();
        return true;
    } catch (const CVitrelStreamException&) {
        return false;
    }
}

int CSection::SectionSize(IWriteStream* stream) const
{
    // Tag, object word, directory tag and entry count take 4 bytes each; every written block adds
    // an 8-byte directory entry. One block of 20 bytes gives 16 + 8 + 20 = 44.
    int size = 16;
    for (const auto& [type, bytes] : KnownBlocks(stream))
        if (bytes)
            size += 8 + int(bytes);
    return size;
}

bool CSection::WriteSection(IWriteStream* stream) const
{
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (const auto& block : KnownBlocks(stream))
        if (block.second)
            blocks.push_back(block);
    stream->RawWrite(SectionTag(), 4);
    PutU32(stream, objectWord);
    stream->RawWrite(kDirectoryTag, 4);
    PutU32(stream, uint32_t(blocks.size()));
    // The sizes go out ahead of the blocks, so KnownBlocks must predict exactly what WriteBlock
    // will write.
    for (const auto& [type, size] : blocks) {
        PutU32(stream, type);
        PutU32(stream, size);
    }
    for (const auto& block : blocks)
        if (!WriteBlock(block.first, stream))
            return false;
    return true;
}

bool CSection::ReadSection(IReadStream* stream)
{
    char tag[4];
    if (stream->RawRead(tag, 4) != 4 || std::memcmp(tag, SectionTag(), 4) != 0)
        throw SectionTagMismatch();
    // Runs only once the tag has matched, so a mismatch leaves the object's contents alone.
    StartRead();
    uint32_t count = 0;
    char directory[4];
    if (!GetU32(stream, objectWord) || stream->RawRead(directory, 4) != 4 ||
        std::memcmp(directory, kDirectoryTag, 4) != 0 || !GetU32(stream, count))
        return false;
    // Both limits apply before the directory is allocated, so a damaged count cannot request a
    // large vector. Each entry is 8 bytes.
    if (count > kMaxDirectoryEntries || !Fits(stream, count, 8))
        return false;
    std::vector<std::pair<uint32_t, uint32_t>> entries(count);
    for (auto& [type, size] : entries)
        if (!GetU32(stream, type) || !GetU32(stream, size))
            return false;
    StartBlocks(count);
    for (const auto& [type, size] : entries) {
        if (!Fits(stream, size, 1))
            return false;
        const int64_t before = stream->Available();
        bool ok = true;
        // An unknown type is skipped whole, which makes the remainder computed below 0.
        if (!ReadBlock(type, size, stream, ok))
            ok = SkipBytes(stream, size);
        if (!ok)
            return false;
        // A block read past its end fails; one left early is skipped on.
        const int64_t used = before - stream->Available();
        // The overrun test has to come first, because the unsigned difference would wrap. A
        // 20-byte block of which 12 were read skips 8 more.
        if (used > int64_t(size) || !SkipBytes(stream, uint64_t(size) - uint64_t(used)))
            return false;
    }
    return FinishRead();
}

}  // namespace rendering
