// Drops what a reader printed, so that an input frees what it made: after
// an input that allocated more than it freed libFuzzer checks the whole
// heap for leaks, which costs more than most inputs.
#pragma once

#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"

#include <string>

inline void VtFuzzDropPrintedText()
{
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    ClearTerminal();
}
