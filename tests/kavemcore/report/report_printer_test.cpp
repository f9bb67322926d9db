// Report definitions and the RTF report printer.

#include "ScopedProgramDir.h"
#include "report/ReportPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Keeps each line as a string of its own, so the printer may reuse its buffer after the call. The
// count of completions shows a done that is missing or sent twice.
class Sink : public REPORT_STATUS_SINK {
public:
    void text(const char* text) override { texts.push_back(text); }
    void done() override { ++completions; }
    std::vector<std::string> texts;
    int completions = 0;
};

class ReportFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test: CTest runs them side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / "report_printer_test" / info->name();
        // A run that was broken off leaves its folder behind, and old files there could make a
        // missing output look present.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends as given. The unnamed stream closes at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return (folder_ / name).string();
    }
    static std::string read(const std::string& path)
    {
        // A file that cannot be opened gives an empty string, which then fails the caller's
        // comparison.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder_;
};

TEST_F(ReportFiles, DefinitionGeneralSectionUpperCased)
{
    const std::string path =
        write("rough.ini", "[General]\nReportType=roughRtfPrint\nVisibleName=Rough stone\nCuttingType=all\n");
    std::string type, name, cutting;
    ASSERT_TRUE(ReadReportDefinition(path.c_str(), &type, &name, &cutting));
    // The type and the cutting are folded to upper case for comparing; the visible name keeps its
    // spelling.
    EXPECT_EQ(type, "ROUGHRTFPRINT");
    EXPECT_EQ(name, "Rough stone");
    EXPECT_EQ(cutting, "ALL");
    EXPECT_FALSE(ReadReportDefinition((folder_ / "none.ini").c_str(), &type, &name, &cutting));
    // A failed read also clears the result: type still held ROUGHRTFPRINT from the call before.
    EXPECT_EQ(type, "");
    // Null is accepted for the file name and for results that the caller does not want.
    EXPECT_FALSE(ReadReportDefinition(nullptr, &type, nullptr, nullptr));
}

TEST_F(ReportFiles, LoadAnswersByDefinitionAndTemplate)
{
    // The printer is only loaded and never run, so SHOW opens nothing. The same object is loaded
    // again after each failure.
    RTF_REPORT_PRINTER printer(RTF_REPORT_PRINTER::SHOW, nullptr, nullptr);
    EXPECT_EQ(printer.load((folder_ / "none.ini").c_str()), 1);
    EXPECT_EQ(printer.load(nullptr), 1);
    const std::string missing = write("missing.ini", "[FileNames]\nTemplateRTF=absent.rtf\n");
    EXPECT_EQ(printer.load(missing.c_str()), 6);
    write("rough.rtf", "{\\rtf1 Head}");
    const std::string good = write("good.ini", "[FileNames]\nTemplateRTF=rough.rtf\n");
    EXPECT_EQ(printer.load(good.c_str()), 0);
    // The template has no bookmark for this name, yet the answer is 0: this printer appends a line
    // of its own for a parameter.
    EXPECT_EQ(printer.setParameter("Mass", "1.25 {ct}"), 0);
    EXPECT_EQ(printer.setParameter(nullptr, "x"), 1);
    // The parameters go before the template's closing brace, escaped.
    EXPECT_EQ(printer.documentText(), "{\\rtf1 Head\\pard Mass: 1.25 \\{ct\\}\\par\n}");
}

TEST_F(ReportFiles, TemplatesOfTheReportFolderLieBesideTheProgram)
{
    vt_test::ScopedProgramDir program(folder_.string());
    std::filesystem::create_directories(folder_ / "Report" / "Tmpl");
    write("Report/Tmpl/rough.rtf", "{\\rtf1 Program}");
    std::filesystem::create_directories(folder_ / "defs");
    // The definition lies in defs, which has no Report folder, so the template can only come from
    // the program's folder. The backslashes in its name are taken as separators.
    const std::string definition = write("defs/r.ini", "[FileNames]\nTemplateRTF=Report\\Tmpl\\rough.rtf\n");
    RTF_REPORT_PRINTER printer(RTF_REPORT_PRINTER::SHOW, nullptr, nullptr);
    ASSERT_EQ(printer.load(definition.c_str()), 0);
    EXPECT_EQ(printer.documentText(), "{\\rtf1 Program}");
}

TEST_F(ReportFiles, SavedDocumentAndItsProgress)
{
    Sink sink;
    const std::string target = (folder_ / "out.doc").string();
    REPORT_PRINTER* printer = MakeReportPrinter(0, target.c_str(), 0, 0, &sink);
    // No load comes before this: without a template the printer still builds a document with an
    // RTF header around the parameters.
    printer->setParameter("Yield", "42 %");
    printer->run();
    const std::string text = read(target);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // beginning of the text.
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(text.find("Yield: 42 %\\par"), std::string::npos);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_NE(sink.texts[0].find(target), std::string::npos);
    EXPECT_EQ(sink.completions, 1);
    // Once run has written the document, a further parameter is refused with 1.
    EXPECT_EQ(printer->setParameter("Late", "x"), 1);
    delete printer;

    // The first two arguments choose the mode. With a file name, 0 saves to it and 1 gives
    // SAVE_AS; with null, 0 shows and 1 prints. These printers are deleted without a run, so
    // nothing is written, opened or printed.
    auto* saveAs = dynamic_cast<RTF_REPORT_PRINTER*>(MakeReportPrinter(1, "x.doc", 0, 0, nullptr));
    ASSERT_TRUE(saveAs);
    EXPECT_EQ(saveAs->mode(), RTF_REPORT_PRINTER::SAVE_AS);
    delete saveAs;
    auto* shown = dynamic_cast<RTF_REPORT_PRINTER*>(MakeReportPrinter(0, nullptr));
    auto* printed = dynamic_cast<RTF_REPORT_PRINTER*>(MakeReportPrinter(1, nullptr));
    ASSERT_TRUE(shown && printed);
    EXPECT_EQ(shown->mode(), RTF_REPORT_PRINTER::SHOW);
    EXPECT_EQ(printed->mode(), RTF_REPORT_PRINTER::PRINT);
    delete shown;
    delete printed;
}

}  // namespace
