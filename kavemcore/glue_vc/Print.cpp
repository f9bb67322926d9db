#include "glue_vc/Print.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

typedef int (*Routine)(const char* format, ...);

// Set at start-up and read from any thread.
std::atomic<Routine> gPrintFunction{&PrintNothing};
// Set at load by the terminal and read from any thread.
std::atomic<Routine> gErrorPrintFunction{&PrintToStandardError};

}  // namespace

int PrintNothing(const char*, ...)
{
    return 0;
}

PRINT_FUNCTION GetPrintFunction()
{
    return gPrintFunction.load(std::memory_order_acquire);
}

void SetPrintFunction(PRINT_FUNCTION routine)
{
    gPrintFunction.store(routine ? routine : &PrintNothing, std::memory_order_release);
}

int PrintToStandardError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    return n < 0 ? 0 : n;
}

PRINT_FUNCTION GetErrorPrintFunction()
{
    return gErrorPrintFunction.load(std::memory_order_acquire);
}

void SetErrorPrintFunction(PRINT_FUNCTION routine)
{
    gErrorPrintFunction.store(routine ? routine : &PrintToStandardError, std::memory_order_release);
}
