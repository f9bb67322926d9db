#include "ui/Task.h"

#include "ui/Print.h"

#include <cinttypes>
#include <cstdint>

TASK::TASK() : owner(nullptr), rate(0) {}

TASK::~TASK() = default;

void TASK::notify() {}

void TASK::hook(void*) {}

void TASK::dump(const char* prefix)
{
    GetPrintFunction()("%s %08" PRIXPTR " %i <%s>\n", prefix ? prefix : "", reinterpret_cast<uintptr_t>(this),
                       rate, name());
}

const char* TASK::name()
{
    return "Proc";
}
