#include "mainlib/CodePage866.h"

#include "platform/CodePage866.h"

const char* Cp866ToUtf8(unsigned char c)
{
    return platform::cp866ToUtf8(c);
}

std::string Utf8ToCp866(const char* text)
{
    return platform::utf8ToCp866(text);
}
