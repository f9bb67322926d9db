/*
 * Turns UTF-8 text into the bytes of an 8-bit code page, and holds the mapping for code page 1251.
 * utf8ToCodePage copies the leading ASCII, then decodes one character at a time and passes each to
 * the mapping function. A single invalid sequence makes it give up the conversion and return the
 * input unchanged.
 */
#include "platform/CodePage1251.h"

#include <cstring>

namespace platform {

namespace {

// The Unicode characters of bytes 0x80-0xBF (0x98 has none); 0xC0-0xFF are
// U+0410-U+044F.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Decodes the UTF-8 sequence at p (not past end) into c; answers its
// length, 0 when it is not valid (overlong forms and surrogates included).
size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& c)
{
    const unsigned char b = p[0];
    size_t n;
    char32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        // min is the smallest character that needs this many bytes; the check after the loop uses
        // it to refuse overlong forms. For example C0 80 decodes to 0, which is below 0x80.
        n = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it.
    if (static_cast<size_t>(end - p) < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

// U+0416 falls in the contiguous range and gives 0xC0 + 6 = 0xC6; U+20AC is found at table index 8
// and gives 0x88. Returning ASCII first also keeps U+0000 from matching the table's empty slot for
// 0x98.
int cp1251FromUnicode(char32_t c)
{
    if (c < 0x80)
        return static_cast<int>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<int>(0xC0 + (c - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kCp1251High[i] == c)
            return 0x80 + i;
    return -1;
}

std::string utf8ToCp1251(const char* text)
{
    return utf8ToCodePage(text, &cp1251FromUnicode);
}

std::string utf8ToCodePage(const char* text, int (*fromUnicode)(char32_t))
{
    if (!text)
        return {};
    const size_t length = std::strlen(text);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    // ASCII is the same in every code page (fromUnicode keeps it).
    const unsigned char* high = p;
    while (high < end && *high < 0x80)
        ++high;
    if (high == end)
        return std::string(text, length);
    std::string out;
    // Each sequence yields one byte, so the result is never longer than the input.
    out.reserve(length);
    out.assign(text, static_cast<size_t>(high - p));
    p = high;
    while (p < end) {
        char32_t c = 0;
        const size_t n = DecodeUtf8(p, end, c);
        // What has been converted so far is dropped, so the result never mixes converted and raw
        // bytes.
        if (!n)
            return std::string(text, length);
        const int byte = fromUnicode(c);
        out.push_back(static_cast<char>(byte < 0 ? '?' : byte));
        p += n;
    }
    return out;
}

}  // namespace platform
