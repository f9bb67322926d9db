/*
 * Forwards single bytes and UTF-8 input to the platform's converter, and builds whole UTF-8 texts
 * byte by byte from the same lookup.
 */
#include "mainlib/CodePage866.h"

#include "platform/CodePage866.h"

const char* Cp866ToUtf8(unsigned char c)
{
    return platform::cp866ToUtf8(c);
}

std::string Cp866ToUtf8Text(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text)
        out += Cp866ToUtf8(static_cast<unsigned char>(c));
    return out;
}

std::string Utf8ToCp866(const char* text)
{
    return platform::utf8ToCp866(text);
}
