#pragma once
// Everything queued for the terminal (print, error and message lines)
// since the last call, in order.

#include "mainlib/TerminalOutput.h"

#include <string>

namespace vt_test {

inline std::string TakeTerminalText()
{
    std::string all, piece;
    int colour = 0;
    while (GetTerminalQueue().pop(&colour, &piece))
        all += piece;
    return all;
}

}  // namespace vt_test
