#pragma once
// Helpers for the console tests: a recording command, a temporary folder
// with batch files, and the terminal's text.

#include "../LoopTestSupport.h"

#include "mainlib/Console.h"
#include "mainlib/ValueLists.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace console_test {

using Words = std::vector<std::string>;

// What the recording command received, one entry per call.
inline std::vector<Words>& Calls()
{
    static std::vector<Words> calls;
    return calls;
}

inline int Record(int argc, char** argv)
{
    Words words;
    for (int i = 0; i < argc; ++i)
        words.emplace_back(argv[i]);
    Calls().push_back(words);
    return 0;
}

// A folder of its own under the test's temporary folder, removed at the end.
using vt_test::TempFolder;

// The engine test fixture with the command "echo" (not bound by this
// library's own folders yet) bound to the recording command, so tests see
// the words a handler receives.
class ConsoleTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        loop_test::EngineTest::SetUp();
        saved_ = FindConsoleCommand("echo")->handler;
        BindCommandHandler("echo", &Record);
        Calls().clear();
        while (GetPushedPath())
            PopScriptPath();
    }

    void TearDown() override
    {
        loop_test::EngineTest::TearDown();
        BindCommandHandler("echo", saved_);
        Calls().clear();
        while (GetPushedPath())
            PopScriptPath();
    }

    static void Run(const std::string& line) { RunCommandLine(line.c_str(), 0); }
    static std::vector<std::string> Output() { return loop_test::TerminalTexts(); }
    static std::string Value(const char* list)
    {
        const char* v = GetScriptValue(list);
        return v ? v : "<none>";
    }

private:
    COMMAND_HANDLER saved_ = nullptr;
};

}  // namespace console_test
