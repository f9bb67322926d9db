#pragma once
// Helpers for the diagnostics tests: the engine fixture whose terminal
// lines are read back, with the commands of this area bound and the
// engine-wide values they change put back afterwards.

#include "LoopTestSupport.h"

#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"
#include "mainlib/Workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diagnostics_test {

class CommandTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        loop_test::EngineTest::SetUp();
        decimals_ = GetNumberDecimals();
        maxCount_ = GetMaxCount();
        leftSide_ = GetLoadLeftSideModelBuilding();
        refract_ = GetRefractiveIndex();
    }

    void TearDown() override
    {
        SetNumberDecimals(decimals_);
        SetMaxCount(maxCount_);
        SetLoadLeftSideModelBuilding(leftSide_);
        SetRefractiveIndex(refract_);
        loop_test::EngineTest::TearDown();
    }

    static void Run(const std::string& line) { RunCommandLine(line.c_str(), 0); }
    static std::vector<std::string> Output() { return loop_test::TerminalTexts(); }
    static std::vector<loop_test::Line> Lines() { return loop_test::TerminalLines(); }

private:
    int decimals_ = 0;
    int maxCount_ = 0;
    int leftSide_ = 0;
    double refract_ = 0;
};

using Texts = std::vector<std::string>;

}  // namespace diagnostics_test
