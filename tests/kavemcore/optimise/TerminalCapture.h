#pragma once
// What the engine terminal receives while a capture lives. This thread
// prints directly for it; the terminal's output thread is put back after.

#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"

#include <string>

namespace polytest {

class TerminalCapture final : public TerminalView {
public:
    TerminalCapture() : previous_(InstalledTerminalView()), outputThread_(GetTerminalQueue().mainThread())
    {
        SetMainThreadForOutput();
        InstallTerminalView(this);
    }
    ~TerminalCapture()
    {
        InstallTerminalView(previous_);
        GetTerminalQueue().setMainThread(outputThread_);
    }
    bool putChar(int c) override
    {
        received += static_cast<char>(c);
        return true;
    }
    bool addLine(const char* line, int, int) override
    {
        received += line;
        return true;
    }
    void clear() override {}
    bool text(std::string& out) override
    {
        out = received;
        return true;
    }
    std::string received;

private:
    TerminalView* previous_;
    decltype(GetTerminalQueue().mainThread()) outputThread_;
};

}  // namespace polytest
