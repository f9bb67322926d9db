#pragma once
// Helpers for the terminal tests: a temporary folder, an environment
// variable set for a scope, a recording command, and a fixture with a
// fresh terminal whose files go to a temporary data folder.

#include "LoopTestSupport.h"

#include "mainlib/Console.h"
#include "ui/desktop/Terminal.h"
#include "ui/toolkit/Panel.h"

#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace terminal_test {

using Words = std::vector<std::string>;

// A folder of its own under the test's temporary folder, removed at the end.
using vt_test::TempFolder;

// The whole file; nullopt when it cannot be read.
inline std::optional<std::string> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using vt_test::ScopedEnv;

// What the recording command received, one entry per call, with the top
// of the script path stack at the time.
struct Call {
    Words words;
    std::string pushedPath;
    bool operator==(const Call&) const = default;
};

inline std::vector<Call>& Calls()
{
    static std::vector<Call> calls;
    return calls;
}

inline int Record(int argc, char** argv)
{
    Call call;
    for (int i = 0; i < argc; ++i)
        call.words.emplace_back(argv[i]);
    const char* top = GetPushedPath();
    call.pushedPath = top ? top : "";
    Calls().push_back(call);
    return 0;
}

inline Words CalledWords()
{
    Words all;
    for (const Call& c : Calls()) {
        std::string line;
        for (const std::string& w : c.words)
            line += (line.empty() ? "" : " ") + w;
        all.push_back(line);
    }
    return all;
}

// The engine fixture with a fresh terminal, its files in a temporary data
// folder, logging off, and "echo" bound to the recording command.
class TerminalTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        loop_test::EngineTest::SetUp();
        CloseTerminal();
        SetTerminalLogging(0);
        saved_ = FindConsoleCommand("echo")->handler;
        BindCommandHandler("echo", &Record);
        Calls().clear();
        PopAllPaths();
    }

    void TearDown() override
    {
        loop_test::EngineTest::TearDown();
        CloseTerminal();
        SetTerminalLogging(0);
        BindCommandHandler("echo", saved_);
        Calls().clear();
        PopAllPaths();
    }

    static void PopAllPaths()
    {
        while (GetPushedPath())
            PopScriptPath();
    }

    // Runs turns of the main loop until pred holds or about ms have passed.
    template <typename Pred>
    bool RunUntil(Pred pred, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            RunUntilIdle();
            if (pred())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static void CloseTerminal()
    {
        while (Terminal* t = GetOpenTerminal())
            PANEL::destroy(t);
    }

    static void Run(const std::string& line) { RunCommandLine(line.c_str(), 0); }
    static std::vector<std::string> Texts() { return loop_test::TerminalTexts(); }

    TempFolder data_;
    ScopedEnv dataHome_{"VT_DATA_HOME", data_.path()};

private:
    COMMAND_HANDLER saved_ = nullptr;
};

}  // namespace terminal_test
