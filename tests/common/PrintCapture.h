#pragma once
// Collects what the engine prints through an installed print routine.
//   SetPrintFunction(&vt_test::CapturePrint); ... vt_test::CapturedPrint()
// ThreadCapturePrint keeps one text per printing thread.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vt_test {

inline std::string& CapturedPrint()
{
    static std::string text;
    return text;
}

inline thread_local std::string threadCapturedText;

inline std::string& ThreadCapturedPrint()
{
    return threadCapturedText;
}

inline int AppendPrint(std::string& out, const char* format, va_list args)
{
    char text[1024];
    const int n = std::vsnprintf(text, sizeof text, format, args);
    out += text;
    return n;
}

inline int CapturePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = AppendPrint(CapturedPrint(), format, args);
    va_end(args);
    return n;
}

inline int ThreadCapturePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = AppendPrint(ThreadCapturedPrint(), format, args);
    va_end(args);
    return n;
}

}  // namespace vt_test
