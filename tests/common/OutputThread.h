#pragma once
// While one lives, the calling thread prints directly (as the engine's main
// thread does after start-up); the former output thread is put back after,
// so that the next test finds the terminal queue as it was.

#include "mainlib/TerminalOutput.h"

#include <cstdint>

namespace vt_test {

class OutputThreadHere {
public:
    OutputThreadHere() : saved_(GetTerminalQueue().mainThread()) { SetMainThreadForOutput(); }
    ~OutputThreadHere() { GetTerminalQueue().setMainThread(saved_); }
    OutputThreadHere(const OutputThreadHere&) = delete;
    OutputThreadHere& operator=(const OutputThreadHere&) = delete;

private:
    uint32_t saved_;
};

}  // namespace vt_test
