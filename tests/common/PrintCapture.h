#pragma once
// Collects what the engine prints through an installed print routine.
//   SetPrintFunction(&vt_test::CapturePrint); ... vt_test::CapturedPrint()

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vt_test {

inline std::string& CapturedPrint()
{
    static std::string text;
    return text;
}

inline int CapturePrint(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CapturedPrint() += text;
    return n;
}

}  // namespace vt_test
