// The statistics commands over the process texts.

#include "PrintCapture.h"
#include "TempFolder.h"

#include "mainlib/Console.h"
#include "glue_vc/Print.h"
#include "mainlib/ProcessTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The names and texts belong to the process, so each test starts by clearing both. Capturing
// begins after that, so anything the clearing prints stays out of it. Run empties the capture
// before its command and so returns the output of that one command.
class Statistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunCommandLine("ClearStatisticHeader", 0);
        RunCommandLine("ClearStatistic", 0);
        SetPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        RunCommandLine("ClearStatisticHeader", 0);
        SetPrintFunction(nullptr);
    }
    static std::string Run(const std::string& line)
    {
        vt_test::CapturedPrint().clear();
        RunCommandLine(line.c_str(), 0);
        return vt_test::CapturedPrint();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Statistics, NamesAreRepeatedUntilTheTextsAreCleared)
{
    SetNamedText("Mass", "1.5");
    // A null text still adds its name to the list and is shown as n/a.
    SetNamedText("Price", nullptr);
    EXPECT_EQ(Run("stat"), "Range: # Mass # Price\nValue: # 1.5 # n/a\n");
    EXPECT_EQ(Run("OutStatistic"), "Range: # Mass # Price\nValue: # 1.5 # n/a\n");
    SetNamedText("Mass", "2");  // a new text, no new name
    // Clearing the texts keeps the names: both values turn into n/a, and the Range line is left
    // out from here on.
    RunCommandLine("ClearStatistic", 0);
    EXPECT_EQ(Run("stat"), "Value: # n/a # n/a\n");
    SetNamedText("Price", "10");
    EXPECT_EQ(Run("stat"), "Value: # n/a # 10\n");
    // A new name marks the list changed again.
    RunCommandLine("ClearStatisticHeader", 0);
    SetNamedText("Colour", "D");
    EXPECT_EQ(Run("stat"), "Range: # Colour\nValue: # D\n");
}

TEST_F(Statistics, FilesGetTheLinesAppended)
{
    vt_test::TempFolder folder;
    // The folder "made" does not exist yet; the command creates it.
    const std::string path = folder.path() + "/made/stat.txt";
    SetNamedText("Mass", "1.5");
    EXPECT_EQ(Run("stat " + path + " /noprint /separator ;"), "");
    RunCommandLine("ClearStatistic", 0);
    EXPECT_EQ(Run("stat " + path), "Value: # n/a\n");
    // The first call wrote both lines with its own separator, and the second added its one line
    // with the default one.
    EXPECT_EQ(Read(path), "Range:;Mass\nValue:;1.5\nValue: # n/a\n");
}

}  // namespace
