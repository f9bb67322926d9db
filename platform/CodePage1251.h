#pragma once
// Windows-1251, the 8-bit code page of the engine's bitmap fonts.

#include <string>

namespace platform {

// The byte of a Unicode character; -1 when code page 1251 has none.
int cp1251FromUnicode(char32_t c);
// A text as code page 1251 bytes: valid UTF-8 is converted (a character
// without a byte becomes '?'); any other text is taken as 1251 bytes
// already and comes back as it is. Null gives the empty text.
std::string utf8ToCp1251(const char* text);
// The same conversion to the 8-bit code page whose bytes fromUnicode gives
// (which keeps ASCII as it is).
std::string utf8ToCodePage(const char* text, int (*fromUnicode)(char32_t));

}  // namespace platform
