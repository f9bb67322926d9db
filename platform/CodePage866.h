#pragma once
// Code page 866, the engine's 8-bit text: one table of the Unicode
// characters of bytes 0x80-0xFF. Bytes below 0x80 are ASCII.

#include <string>

namespace platform {

// The byte of a Unicode character; -1 when code page 866 has none.
int cp866FromUnicode(char32_t c);
// The UTF-8 form of a byte (a static text; 0 gives the empty text).
const char* cp866ToUtf8(unsigned char c);
// A text as code page 866 bytes, converted as utf8ToCp1251 does.
std::string utf8ToCp866(const char* text);

}  // namespace platform
