#pragma once
// The engine's 8-bit text is code page 866; text leaving the engine is
// UTF-8.

#include "KavemApi.h"

// The UTF-8 form of one code-page-866 byte: bytes below 128 stand for
// themselves (0 gives the empty text). The text is static.
KAVEM_API const char* Cp866ToUtf8(unsigned char c);
