#pragma once
// The bounded reader of stored records: an engine stream read within a
// byte limit (a project record's directory size, the stored size of a
// section or of a body). A read past the limit, a negative count and a
// write throw the stream error; a count is refused when its items cannot
// fit in the bytes left; lists and texts grow as their items arrive, so a
// count larger than the data fails at the end of the data, never in a huge
// allocation. Object references pass through to the underlying (project)
// stream and count 4 bytes. Texts are kept as their bytes.

#include "KavemApi.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class KAVEM_API RECORD_INPUT : public STREAM {
public:
    // The whole of the stream.
    explicit RECORD_INPUT(STREAM& stream);
    // At most limit bytes of it (which may be another RECORD_INPUT).
    RECORD_INPUT(STREAM& stream, uint64_t limit);

    int read(void* buffer, int n) override;
    int readObjectRef(OBJECT*& object) override;
    // As a text(): the length is checked against the bytes left.
    int readString(char*& text) override;
    int write(const void* data, int n) override;
    int writeObjectRef(const OBJECT* object) override;
    // Passes over n bytes of input; answers 1.
    int skip(int n) override;

    bool limited() const { return limited_; }
    uint64_t left() const { return left_; }
    // Passes over the bytes left of the limit (nothing when unlimited).
    void skipRest();

    uint8_t u8();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    double f64();
    // A u32 count of items of at least itemSize bytes each, refused when
    // they cannot fit in the bytes left.
    uint32_t count(uint32_t itemSize);
    // A u32 length and that many bytes.
    std::string text();
    // Appends count items of size bytes each to a list (or a text),
    // decode (bytes) making one.
    template <class LIST, class DECODE>
    void items(LIST& out, uint32_t count, uint32_t size, DECODE&& decode);

protected:
    int64_t available() override;

private:
    // Bytes taken per stream call for lists.
    static constexpr uint32_t kChunk = 64 * 1024;

    STREAM& stream_;
    bool limited_;
    uint64_t left_;
};

template <class LIST, class DECODE>
void RECORD_INPUT::items(LIST& out, uint32_t count, uint32_t size, DECODE&& decode)
{
    if (limited_ && static_cast<uint64_t>(count) * size > left_) {
        ThrowStreamError();
    }
    const uint32_t perChunk = std::max<uint32_t>(1, kChunk / size);
    std::vector<unsigned char> chunk;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, perChunk);
        chunk.resize(static_cast<size_t>(n) * size);
        read(chunk.data(), static_cast<int>(chunk.size()));
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back(decode(chunk.data() + static_cast<size_t>(i) * size));
        }
        done += n;
    }
}

// Reads a section-size header for a reader that knows `known` sections and
// passes over the newer sections' data. Answers the sizes of the known
// sections present, section 1 first (the stored order is newest first).
// A word whose low 16 bits are not SECTION_HEADER_MAGIC throws the stream
// error.
KAVEM_API std::vector<uint32_t> ReadSectionHeader(STREAM& in, int known);

// Little-endian fields written to an engine stream.
KAVEM_API void WriteU8(STREAM& stream, uint8_t value);
KAVEM_API void WriteF64(STREAM& stream, double value);
// A u32 length and the text's bytes.
KAVEM_API void WriteText(STREAM& stream, const std::string& text);
