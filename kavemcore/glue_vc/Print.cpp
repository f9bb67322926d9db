#include "glue_vc/Print.h"

#include <atomic>

namespace {

typedef int (*Routine)(const char* format, ...);

// Set at start-up and read from any thread.
std::atomic<Routine> gPrintFunction{&PrintNothing};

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
