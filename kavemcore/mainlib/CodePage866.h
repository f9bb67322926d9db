#pragma once
// The engine's 8-bit text is code page 866; text leaving the engine is
// UTF-8.

#include "KavemApi.h"

#include <string>

// The UTF-8 form of one code-page-866 byte: bytes below 128 stand for
// themselves (0 gives the empty text). The text is static.
KAVEM_API const char* Cp866ToUtf8(unsigned char c);
// The UTF-8 form of a text of code page 866 bytes.
KAVEM_API std::string Cp866ToUtf8Text(const std::string& text);
// A text as code page 866 bytes: valid UTF-8 converted ('?' for characters
// the code page lacks), any other text as it is; null gives "".
KAVEM_API std::string Utf8ToCp866(const char* text);
