// Plain-text reports: the label command file with the program it starts,
// and the fixed-column text filled from the definition's template.

#include "ReportTestSupport.h"
#include "report/ReportPrinter.h"
#include "report/TextReports.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace report_text_test {

using report_support::Printer;
using report_support::ReadAll;
using report_support::Sink;

// A folder with a program that records its arguments into args.txt.
class TextReports : public ::testing::Test {
protected:
    void SetUp() override { program_ = report_support::WriteRecordingProgram(dir_); }
    std::string waitForArguments() const { return report_support::WaitForArguments(dir_); }
    // A formatted text definition with the template lines.
    std::string formatted(const std::string& fileNames, const std::string& lines)
    {
        return dir_.write("text.ini", "[General]\nReportType=Text\n[FileNames]\n" + fileNames +
                                          "[TemplateBegin] anything\n" + lines + "[templateend]\nafter the end\n");
    }
    // The composed text of a template with the values given.
    std::string compose(const std::string& lines, const std::vector<std::pair<const char*, const char*>>& values)
    {
        FORMATTED_TEXT_PRINTER printer(nullptr);
        EXPECT_EQ(printer.load(formatted("", lines).c_str()), 0);
        for (const auto& [name, value] : values)
            printer.setParameter(name, value);
        return printer.compose();
    }

    TempDir dir_;
    std::string program_;
};

TEST_F(TextReports, FieldsTakeTheirColumns)
{
    const std::string weight = "Weight: [bookmark:WEIGHT;size:8;alignment:right] ct\n";
    EXPECT_EQ(compose(weight, {{"weight", "1.23"}}), "Weight:     1.23 ct\n");
    EXPECT_EQ(compose(weight, {}), "Weight:      n/a ct\n");

    const struct {
        const char* field;
        const char* value;
        const char* shown;
    } cases[] = {
        {"[bookmark:A;size:5;alignment:center]", "abcdefg", "bcdef"},
        {"[bookmark:A;size:5;alignment:center]", "abcdef", "abcde"},
        {"[bookmark:A;size:7;alignment:center]", "abc", "  abc  "},
        {"[bookmark:A;size:5;alignment:center]", "abcd", "abcd "},
        {"[bookmark:A;size:4]", "abcdef", "abcd"},
        {"[bookmark:A;alignment:right;size:3]", "abcdef", "def"},
        {"[bookmark:A;size:4;alignment:Right]", "ab", "ab  "},  // the word is exact
        {"[bookmark:A;size:0]", "abcdef", "abcdef"},
        {"<[bookmark:A]>", "free", "<free>"},
        {"[bookmark:A;size:6;default:none]", nullptr, "none  "},
        {"[bookmark:A;size:6;default:none]", "1", "1     "},
        {"[bookmark:;default:fixed]", nullptr, "fixed"},
        {"[bookmark:]", nullptr, ""},
        {"[bookmark:A;size:3", "x", ""},  // unclosed: the rest of the line goes
        {"ab[bookmark:A;size:3 tail", "x", "ab"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<const char*, const char*>> values;
        if (c.value)
            values.push_back({"A", c.value});
        EXPECT_EQ(compose(std::string(c.field) + "\n", values), std::string(c.shown) + "\n") << c.field;
    }
}

TEST_F(TextReports, TemplateLinesAndNumbering)
{
    const std::string lines = "Id [bookmark:ID]\n"
                              "[linestart: one]\n"
                              "a [bookmark:ID;size:3;alignment:right]\n"
                              "b\n"
                              "[linestop]\n"
                              "plain\n"
                              "[linestart:]\n"
                              "c\n"
                              "[linestop]\n";
    FORMATTED_TEXT_PRINTER printer(nullptr);
    ASSERT_EQ(printer.load(formatted("", lines).c_str()), 0);
    EXPECT_EQ(printer.fields().size(), 2u);
    EXPECT_EQ(printer.lines().size(), 5u);
    EXPECT_EQ(printer.setParameter("id", "7"), 0);
    EXPECT_EQ(printer.setParameter("OTHER", "1"), 1);
    EXPECT_EQ(printer.setParameter(nullptr, "1"), 1);
    EXPECT_EQ(printer.compose(), "Id 7\n0001: a   7\n0002: b\nplain\n0003: c\n");

    // Numbering runs on to four digits and more.
    std::string many = "[linestart:]\n";
    for (int i = 0; i < 7; ++i)
        many += "x\n";
    EXPECT_EQ(compose(many, {}).substr(6 * 8), "0007: x\n");

    // No template: an empty text.
    FORMATTED_TEXT_PRINTER none(nullptr);
    EXPECT_EQ(none.load(dir_.write("none.ini", "[FileNames]\n").c_str()), 0);
    EXPECT_EQ(none.compose(), "");
    EXPECT_EQ(none.load(nullptr), 1);
}

TEST_F(TextReports, HugeFieldsAreRefusedAndTheOldTemplateStays)
{
    FORMATTED_TEXT_PRINTER printer(nullptr);
    ASSERT_EQ(printer.load(formatted("", "ok [bookmark:A]\n").c_str()), 0);
    EXPECT_EQ(printer.load(formatted("", "[bookmark:A;size:1025]\n").c_str()), 1);
    EXPECT_EQ(printer.load(formatted("", std::string(2u << 20, 'x') + "\n").c_str()), 1);
    printer.setParameter("A", "1");
    EXPECT_EQ(printer.compose(), "ok 1\n");
}

TEST_F(TextReports, OutputIsNamedByTheValueBesideTheDefinition)
{
    const struct {
        const char* fileNames;
        const char* stone;  // null: none given
        const char* file;
    } cases[] = {
        {"AutomaticOutput=STONE_ID\nAutomaticOutputExtension=.txt\n", "A12", "A12.TXT"},
        {"AutomaticOutput=STONE_ID\n", "A12", "A12"},
        {"AutomaticOutput=STONE_ID\nAutomaticOutputExtension=.txt\n", "../../x", "___.._X.TXT"},
        {"AutomaticOutput=STONE_ID\nAutomaticOutputExtension=.txt\n", "/srv/x", "_SRV_X.TXT"},
        {"AutomaticOutput=STONE_ID\nAutomaticOutputExtension=.txt\n", "", "FORMATTEDTEXT.TXT"},
        {"AutomaticOutput=STONE_ID\nParameterValues=fixed.txt\n", nullptr, "FIXED.TXT"},
        {"", "A12", "FORMATTEDTEXT.TXT"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir_.path() + "/out");
        std::filesystem::create_directory(dir_.path() + "/out");
        const std::string definition = dir_.write("out/text.ini", std::string("[FileNames]\n") + c.fileNames +
                                                                      "[TemplateBegin]\nId [bookmark:STONE_ID]\n"
                                                                      "[TemplateEnd]\n");
        Sink sink;
        Printer printer(CreateFormattedTextPrinter(&sink));
        ASSERT_NE(dynamic_cast<FORMATTED_TEXT_PRINTER*>(printer.get()), nullptr);
        ASSERT_EQ(printer->load(definition.c_str()), 0);
        if (c.stone)
            printer->setParameter("stone_id", c.stone);
        printer->run();
        const std::string file = dir_.path() + "/out/" + c.file;
        EXPECT_EQ(ReadAll(file), std::string("Id ") + (c.stone ? c.stone : "n/a") + "\n") << c.file;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path() + "/out"), {}), 2) << c.file;
        EXPECT_EQ(sink.texts, (std::vector<std::string>{"Launching text formatted report...\n", "Report done\n"}));
        EXPECT_EQ(sink.completions, 1);
    }
}

TEST_F(TextReports, TheProgramGetsTheTextFileAndAFailedSaveStartsNothing)
{
    const std::string definition = formatted("Executable=" + program_ + "\nParameterValues=report.txt\n",
                                             "[bookmark:A]\n");
    Sink sink;
    Printer printer(CreateFormattedTextPrinter(&sink));
    ASSERT_EQ(printer->load(definition.c_str()), 0);
    printer->run();
    EXPECT_EQ(waitForArguments(), "1\n" + dir_.path() + "/REPORT.TXT\n");
    EXPECT_EQ(ReadAll(dir_.path() + "/REPORT.TXT"), "n/a\n");
    EXPECT_TRUE(sink.shows("Report done"));
    std::filesystem::remove(dir_.path() + "/args.txt");

    // The output is a folder: nothing is written and nothing started.
    std::filesystem::create_directory(dir_.path() + "/FOLDER");
    Sink failed;
    Printer blocked(CreateFormattedTextPrinter(&failed));
    ASSERT_EQ(blocked->load(formatted("Executable=" + program_ + "\nParameterValues=folder\n", "x\n").c_str()), 0);
    blocked->run();
    EXPECT_EQ(failed.texts, (std::vector<std::string>{"Launching text formatted report...\n", "Failed to save report\n"}));
    EXPECT_EQ(failed.completions, 1);

    // A program that cannot start is said, and the text is still written.
    Sink missing;
    Printer lost(CreateFormattedTextPrinter(&missing));
    ASSERT_EQ(lost->load(formatted("Executable=missing.sh\nParameterValues=lost.txt\n", "x\n").c_str()), 0);
    lost->run();
    EXPECT_TRUE(missing.shows("Failed to launch external program"));
    EXPECT_TRUE(missing.shows("Report done"));
    EXPECT_EQ(ReadAll(dir_.path() + "/LOST.TXT"), "x\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/args.txt"));
}

TEST_F(TextReports, LabelCommandFileInOrderAndTheProgramGetsIt)
{
    const std::string definition =
        dir_.write("label.ini", "[FileNames]\nExecutable=" + program_ + "\nParameterValues=label.cmd\n");
    Sink sink;
    Printer printer(CreateLabelPrinter(&sink));
    ASSERT_NE(dynamic_cast<LABEL_PRINTER*>(printer.get()), nullptr);
    ASSERT_EQ(printer->load(definition.c_str()), 0);
    EXPECT_EQ(printer->setParameter("STONE_ID", "A12"), 0);
    EXPECT_EQ(printer->setParameter("WEIGHT", "1.23"), 0);
    EXPECT_EQ(printer->setParameter(nullptr, "1"), 1);
    printer->run();
    const std::string file = dir_.path() + "/LABEL.CMD";
    EXPECT_EQ(ReadAll(file), "LABELNAME = \"Label.lbl\"\nSTONE_ID = \"A12\"\nWEIGHT = \"1.23\"\n"
                             "LABELQUANTITY = \"1\"\nQUITAPP\n");
    EXPECT_EQ(waitForArguments(), "2\n/cmd\n" + file + "\n");
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"Launching zebra program...\n", "Report done\n"}));
    EXPECT_EQ(sink.completions, 1);
}

TEST_F(TextReports, LabelValuesAddNoCommands)
{
    const std::string definition = dir_.write(
        "label.ini", "[FileNames]\nExecutable=" + program_ + "\nParameterValues=label.cmd\nLabel=Stone\".lbl\n");
    LABEL_PRINTER printer(nullptr);
    ASSERT_EQ(printer.load(definition.c_str()), 0);
    printer.setParameter("A", "1\"\nQUITAPP\nLABELNAME = \"other");
    printer.setParameter("B\r\nQUITAPP", "2");
    EXPECT_EQ(ReadAll(dir_.path() + "/LABEL.CMD"), "LABELNAME = \"Stone .lbl\"\nA = \"1  QUITAPP LABELNAME =  other\"\n"
                                                   "B  QUITAPP = \"2\"\n");
}

TEST_F(TextReports, LabelLoadAndRunFailures)
{
    const struct {
        const char* fileNames;
        int load;
    } cases[] = {
        {"ParameterValues=label.cmd\n", 1},
        {"Executable=record.sh\n", 1},
        {"Executable=record.sh\nParameterValues=label.cmd\nLabel=\n", 1},
        {"Executable=record.sh\nParameterValues=folder\n", 1},
        {"Executable=missing.sh\nParameterValues=label.cmd\n", 0},
    };
    std::filesystem::create_directory(dir_.path() + "/FOLDER");
    for (const auto& c : cases) {
        Sink sink;
        LABEL_PRINTER printer(&sink);
        EXPECT_EQ(printer.load(dir_.write("label.ini", std::string("[FileNames]\n") + c.fileNames).c_str()), c.load)
            << c.fileNames;
        if (c.load != 0)
            continue;
        printer.run();
        EXPECT_TRUE(sink.shows("Failed to launch external program"));
        EXPECT_FALSE(sink.shows("Report done"));
    }
    // Run without a loaded definition: nothing to write, nothing started.
    Sink sink;
    LABEL_PRINTER unloaded(&sink);
    EXPECT_EQ(unloaded.setParameter("A", "1"), 1);
    unloaded.run();
    EXPECT_TRUE(sink.shows("Failed to save report"));
    EXPECT_EQ(sink.completions, 1);
}

}  // namespace report_text_test
