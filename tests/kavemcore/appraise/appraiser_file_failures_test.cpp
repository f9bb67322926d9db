// The appraiser and discount file commands on files they cannot use: one
// line naming the command, the file and why; a discount file named
// relative to the running batch file.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "appraise/CcfAppraiserFile.h"
#include "appraise/ParameterDiscount.h"
#include "appraise/ParameterDiscountFile.h"
#include "appraise/ParsAppraiserFile.h"
#include "mainlib/Console.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace appraiser_file_failures_test {

using gtest_grading::TakePrinted;

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* nothing;  // what a file without content is said to lack
};

const Command kCommands[] = {
    {"loadParsAppraiser", &LoadParsAppraiserCommand, "holds no [Appraiser] section"},
    {"loadCCFAppraiser", &LoadCCFAppraiserCommand, "holds no appraiser"},
    {"loadParsDiscount", &LoadParsDiscountCommand, "holds no [ParameterDiscount] section"},
};

class AppraiserFileFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        TakePrinted();
        previous_ = GetPrintFunction();
        SetPrintFunction(&terminal_printf);
    }
    void TearDown() override
    {
        SetPrintFunction(previous_);
        SetCurrentParameterDiscount(nullptr);
    }
    static void Run(const Command& command, std::string path)
    {
        std::string name = command.name;
        char* argv[] = {name.data(), path.data()};
        command.run(2, argv);
    }

    vt_test::TempFolder folder_;

private:
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(AppraiserFileFailures, EachFailureIsOneLineWithTheFileAndTheReason)
{
    const std::string missing = folder_.file("missing.txt");
    const std::string folder = folder_.file("a-folder");
    std::filesystem::create_directories(folder);
    const std::string noise = folder_.file("noise.bin");
    {
        std::mt19937 draw(7);
        std::string bytes(100 * 1024, '\0');
        for (char& c : bytes)
            c = static_cast<char>(draw() & 0xFF);
        std::ofstream(noise, std::ios::binary) << bytes;
    }
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        const std::string head = std::string(command.name) + ": ";
        struct Case {
            std::string path;
            std::string line;
        };
        const Case cases[] = {
            {missing, head + "cannot open " + missing + ": there is no such file\n"},
            {folder, head + "cannot open " + folder + ": it is not a file\n"},
            {noise, head + noise + " " + command.nothing + "\n"},
        };
        for (const Case& c : cases) {
            Run(command, c.path);
            const std::string printed = TakePrinted();
            // Random bytes may also hold lines too long to read: a line
            // naming the file all the same.
            if (c.path == noise && printed.find(c.line) == std::string::npos) {
                EXPECT_NE(printed.find(noise), std::string::npos) << printed;
                continue;
            }
            EXPECT_EQ(printed, c.line);
        }
    }
}

TEST_F(AppraiserFileFailures, ADiscountFileIsFoundBesideTheRunningBatchFile)
{
    const std::string dir = folder_.file("batch");
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/discount.txt") << "[ParameterDiscount]\nTable: Main\nBeginData\nVersion: 1\nEndData\n"
                                            "[discount]\nAppraiser: Prices\nIntervals: 5\nDiscount: * * 1 2\n"
                                            "[end]\n[end]\n";
    SetCurrentParameterDiscount(nullptr);
    PushScriptPath((dir + "/start.bat").c_str());
    Run(kCommands[2], "discount.txt");
    PopScriptPath();
    EXPECT_EQ(TakePrinted(), "");
    EXPECT_NE(CurrentParameterDiscount(), nullptr);
}

}  // namespace appraiser_file_failures_test
