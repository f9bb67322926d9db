#pragma once
// Helpers for tests that run the engine's main loop on the test thread.

#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"
#include "SanitizerSlowdown.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <ostream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace loop_test {

// True when a wake-up event other than the automatic-reset one is set.
inline bool AnyWorkSignalled()
{
    for (int i = 0; i < WAKEUP_EVENT_COUNT; ++i)
        if (i != WAKE_MARSHALLED_CALL && WAKEUP_EVENTS[i].GetState())
            return true;
    return false;
}

// Plays an idle host: its input check reports input once the loop has no
// work left or a budget of turns is spent, so runOnce returns then.
class TurnRunner {
public:
    TurnRunner() = default;
    ~TurnRunner() { Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr); }
    TurnRunner(const TurnRunner&) = delete;
    TurnRunner& operator=(const TurnRunner&) = delete;

    // Runs at most budget turns; answers how many ran.
    int run(int budget)
    {
        left_ = budget;
        turns_ = 0;
        Kavem::MessageLoop::setHostInput(-1, &TurnRunner::check, this);
        Kavem::MessageLoop::runOnce();
        return turns_;
    }

private:
    static int check(unsigned long, void* context)
    {
        auto* self = static_cast<TurnRunner*>(context);
        if (self->left_ <= 0 || !AnyWorkSignalled())
            return 1;
        --self->left_;
        ++self->turns_;
        return 0;
    }

    int left_ = 0;
    int turns_ = 0;
};

// Serves the main loop and the calls marshalled to it until done answers
// true or the seconds are over (false then).
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds * test_support::kSanitizerSlowdown));
    TurnRunner runner;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        runner.run(10);
        RunMarshalledCall();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runner.run(10);
    return true;
}

struct Line {
    std::string text;
    int colour;
    bool operator==(const Line&) const = default;
};

inline void PrintTo(const Line& l, std::ostream* os)
{
    *os << '"' << l.text << "\"/" << l.colour;
}

inline std::vector<Line> TerminalLines()
{
    std::vector<Line> lines;
    Terminal* t = FindTerminal();
    for (int i = 0; i < t->getLineCount(); ++i)
        lines.push_back(Line{t->getLineText(i), t->getLineColour(i)});
    return lines;
}

inline std::vector<std::string> TerminalTexts()
{
    std::vector<std::string> texts;
    for (const Line& l : TerminalLines())
        texts.push_back(l.text);
    return texts;
}

// The test thread is the engine main thread and prints to the terminal;
// the thread that printed directly and the print function come back after.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        outputThread_ = GetTerminalQueue().mainThread();
        print_ = GetPrintFunction();
        SetEngineMainThread();
        SetMainThreadForOutput();
        SetPrintFunction(&terminal_printf);
        runner_.run(1000);
        ClearTerminal();
        SetTerminalColour(TERMINAL_COLOUR_TEXT);
    }

    void TearDown() override
    {
        runner_.run(1000);
        ClearTerminal();
        SetPrintFunction(print_);
        GetTerminalQueue().setMainThread(outputThread_);
    }

    int RunTurns(int budget) { return runner_.run(budget); }
    int RunUntilIdle() { return runner_.run(1000); }

    TurnRunner runner_;

private:
    uint32_t outputThread_ = 0;
    PRINT_FUNCTION print_ = nullptr;
};

// For checks inside a death-test child: report and end the child with 1.
#define CHILD_CHECK(cond)                                                              \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__);      \
            std::exit(1);                                                              \
        }                                                                              \
    } while (0)

}  // namespace loop_test
