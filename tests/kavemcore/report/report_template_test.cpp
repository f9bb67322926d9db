// RTF template reports, the document driver and web reports.

#include "../../common/PrintCapture.h"
#include "devoru/Devoru.h"
#include "glue_vc/Print.h"
#include "report/ReportFolders.h"
#include "report/ReportPicture.h"
#include "report/ReportPrinter.h"
#include "report/RtfTemplatePrinter.h"
#include "report/WebReportPrinter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the error codes apart from the lines, so a test can check a failure without relying on its
// wording.
class TemplateSink : public REPORT_STATUS_SINK {
public:
    void text(const char* text) override { texts.push_back(text); }
    void done() override { ++completions; }
    void errorCode(int code) override { codes.push_back(code); }
    // The part must lie within one line; text split over two calls is not found.
    bool has(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;
    std::vector<int> codes;
    int completions = 0;
};

// Lets unique_ptr hand the printer back through DestroyReportPrinter, the counterpart of the
// Create functions, instead of a plain delete.
struct TemplatePrinterDeleter {
    void operator()(REPORT_PRINTER* p) const { DestroyReportPrinter(p); }
};
using TemplatePrinter = std::unique_ptr<REPORT_PRINTER, TemplatePrinterDeleter>;

// Each line is a case of its own: the name in body text, a line break inside the bookmark's start,
// copies 1, 3 and 8 with gaps between them, a start group with blanks, and an empty bookmark for a
// picture.
const char kRtfTemplate[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
    "\\pard Stone STONE_ID here:\\par\n"
    "\\pard Id {\\*\n\\bkmkstart STONE_ID}old{\\*\\bkmkend STONE_ID}\\par\n"
    "\\pard One {\\*\\bkmkstart STONE_ID_COPY_1}x{\\*\\bkmkend STONE_ID_COPY_1}\\par\n"
    "\\pard Three {\\*\\bkmkstart STONE_ID_COPY_3}x{\\*\\bkmkend STONE_ID_COPY_3}\\par\n"
    "\\pard Eight {\\*\\bkmkstart STONE_ID_COPY_8}kept{\\*\\bkmkend STONE_ID_COPY_8}\\par\n"
    "\\pard Mass { \\* \\bkmkstart  MASS }m{\\*\\bkmkend MASS}\\par\n"
    "\\pard {\\*\\bkmkstart PICTURE1}{\\*\\bkmkend PICTURE1}\\par\n"
    "}\n";

class ReportTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / "report_template_test" / info->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "bin");
        const char* path = std::getenv("PATH");
        path_ = path ? path : "";
        // Stand-ins for the desktop's opener, the office converter and lp.
        standIn("xdg-open", "echo \"xdg-open $1\" >> \"" + log() + "\"\n");
        standIn("lp", "echo \"lp $1\" >> \"" + log() + "\"\n");
        // The "PDF" is just a copy of the RTF under the new extension, which is enough here since
        // only the names and the order of the programs are examined.
        standIn("soffice",
                "out=; f=\nwhile [ $# -gt 0 ]; do case \"$1\" in --outdir) out=\"$2\"; shift;; *) f=\"$1\";; esac; "
                "shift; done\nb=\"${f##*/}\"; /bin/cp \"$f\" \"$out/${b%.*}.pdf\"\necho \"soffice $f\" >> \"" +
                    log() + "\"\n");
        setenv("PATH", (folder_ / "bin").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", path_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    std::string log() const { return (folder_ / "programs.log").string(); }
    void standIn(const std::string& name, const std::string& body)
    {
        const std::string file = (folder_ / "bin" / name).string();
        std::ofstream(file) << "#!/bin/sh\n" << body;
        ::chmod(file.c_str(), 0755);
    }
    std::string write(const std::string& name, const std::string& text)
    {
        // The name may hold folders, and a stream does not create them.
        std::filesystem::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return (folder_ / name).string();
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The log once it holds the text (programs started in the background).
    std::string waitForLog(const std::string& part) const
    {
        // 200 rounds of 50 ms wait up to about 10 seconds. After that the log is returned as it
        // is, so the caller's check fails with the real content instead of hanging.
        for (int i = 0; i < 200; ++i) {
            const std::string text = read(log());
            if (text.find(part) != std::string::npos)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return read(log());
    }
    // What a program prints for the file; empty when it fails.
    static std::string output(const std::string& command)
    {
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, n);
            // The text is dropped unless the program ended with status 0, so partial output of a
            // failed tool is not compared.
            if (::pclose(pipe) != 0)
                text.clear();
        }
        return text;
    }
    static bool tool(const char* name)
    {
        // The shell looks on the current PATH, so a test has to restore the real one before it
        // asks.
        return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string definition(const char* type)
    {
        write("rough.rtf", kRtfTemplate);
        // The template is named without a folder and is written beside the definition, where load
        // looks for it. Picture1 has the same name as the template's PICTURE1 bookmark apart from
        // case.
        return write("rough.ini", std::string("[General]\nReportType=") + type +
                                      "\n[FileNames]\nTemplateRTF=rough.rtf\n[Picture1]\nWidth=100\n");
    }

    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(ReportTemplates, BookmarksTakeTheirValueAndCopiesUntilFourNumbersAreMissing)
{
    std::string text = kRtfTemplate;
    // The name is given in lower case and still matches. Copy 2 is missing but copy 3 is filled;
    // then 4, 5, 6 and 7 are missing, four in a row, and the search ends before copy 8.
    ASSERT_TRUE(FillRtfBookmarks(text, "stone_id", "77"));
    EXPECT_NE(text.find("\\pard Stone STONE_ID here:"), std::string::npos);  // body text before stays
    EXPECT_NE(text.find("\\bkmkstart STONE_ID}77{\\*\\bkmkend STONE_ID}"), std::string::npos);
    EXPECT_NE(text.find("STONE_ID_COPY_1}77{"), std::string::npos);
    EXPECT_NE(text.find("STONE_ID_COPY_3}77{"), std::string::npos);
    EXPECT_NE(text.find("STONE_ID_COPY_8}kept{"), std::string::npos);
    EXPECT_TRUE(FillRtfBookmarks(text, "MASS", "1.25"));
    // The blanks around the control words of the MASS group do not hide the bookmark, and they
    // stay in the text.
    EXPECT_NE(text.find(" }1.25{\\*\\bkmkend MASS}"), std::string::npos);
    // False tells the caller that the text has no such bookmark, which setParameter passes on as
    // 1.
    EXPECT_FALSE(FillRtfBookmarks(text, "COLOUR", "D"));
    // An escaped brace opens no group: a value cannot make a bookmark.
    std::string escaped = "{\\rtf1 \\{\\*\\bkmkstart A\\}x{\\*\\bkmkend A}}";
    EXPECT_FALSE(FillRtfBookmark(escaped, "A", "y"));
}

TEST_F(ReportTemplates, PlainTextIsEscapedForRtf)
{
    EXPECT_EQ(RtfPlainText("a{b}\\c"), "a\\{b\\}\\\\c");
    // The two bytes are one character, number 233. The question mark is what a reader without
    // Unicode shows instead.
    EXPECT_EQ(RtfPlainText("\xc3\xa9"), "\\u233?");
    // The number after the control word is a signed 16-bit value. The second character lies above
    // 65535 and becomes the pair 55357 and 56462, written as 55357 - 65536 = -10179 and 56462 -
    // 65536 = -9074.
    EXPECT_EQ(RtfPlainText("\xe2\x82\xac \xf0\x9f\x92\x8e"), "\\u8364? \\u-10179?\\u-9074?");
    // The byte would open a sequence of three, but the x cannot continue one, so it is written as
    // a hex escape.
    EXPECT_EQ(RtfPlainText("\xe9x"), "\\'e9x");  // no UTF-8: the byte as it is
    // A line break becomes a control word, whose blank ends it and is not shown; the tab at the
    // end leaves nothing.
    EXPECT_EQ(RtfPlainText("one\ntwo\t"), "one\\line two");
}

TEST_F(ReportTemplates, LoadAnswersByTheTemplateName)
{
    write("t.rtf", kRtfTemplate);
    write("t.txt", kRtfTemplate);
    RTF_TEMPLATE_PRINTER printer(false, false, nullptr);
    // The extension decides before the content does: the same RTF text is refused under .txt.
    EXPECT_EQ(printer.load((folder_ / "t.txt").c_str()), 1);
    EXPECT_EQ(printer.load((folder_ / "none.rtf").c_str()), 6);
    EXPECT_EQ(printer.load(nullptr), 1);
    // The file on disk is t.rtf, so the name is matched without regard to case. The output name is
    // built from the template's, in upper case, with two characters added before the extension.
    ASSERT_EQ(printer.load((folder_ / "T.RTF").c_str()), 0);
    EXPECT_EQ(printer.outputName().substr(printer.outputName().size() - 7), "T__.RTF");
    RTF_DEFINITION_PRINTER noTemplate(false, true, nullptr);
    EXPECT_EQ(noTemplate.load(write("empty.ini", "[FileNames]\n").c_str()), 1);
}

TEST_F(ReportTemplates, ShownReportHasEachValueAtItsBookmarksAndOnePictureThere)
{
    TemplateSink sink;
    TemplatePrinter printer(CreateRtfDefinitionPrinter(false, &sink));
    ASSERT_EQ(printer->load(definition("ROUGHRTFVIEW").c_str()), 0);
    // The value mixes RTF's special characters with a two-byte one, so it would break the document
    // if it went in unescaped.
    EXPECT_EQ(printer->setParameter("STONE_ID", "a{b}\\c \xc3\xa9"), 0);
    EXPECT_EQ(printer->setParameter("MASS", "1.25"), 0);
    EXPECT_EQ(printer->setParameter("COLOUR", "D"), 1);
    REPORT_PICTURE* picture = nullptr;
    // A picture needs a section of its name in the definition; there is none called Missing.
    EXPECT_EQ(printer->createPicture(&picture, "Missing"), 1);
    ASSERT_EQ(printer->createPicture(&picture, "Picture1"), 0);
    ASSERT_NE(picture, nullptr);
    // The first successful createPicture closes the text for changes, so a caller has to set all
    // parameters before asking for pictures.
    EXPECT_EQ(printer->setParameter("MASS", "2"), 1);  // the text is saved
    picture->drawLine(0, 0, 11000, 5500);
    // The picture is inserted first and then released, both before run shows the document. The
    // caller must not use the pointer after the release.
    EXPECT_EQ(printer->insertPicture(picture), 0);
    printer->releasePicture(picture);
    printer->run();
    EXPECT_EQ(sink.completions, 1);
    EXPECT_TRUE(sink.has("Report is done."));

    auto* rtf = static_cast<RTF_DEFINITION_PRINTER*>(printer.get());
    const std::string file = rtf->filledFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).filename(), "ROUGH00.RTF");
    struct stat info {};
    ASSERT_EQ(::stat(std::filesystem::path(file).parent_path().c_str(), &info), 0);
    // The mask keeps the permission bits of group and others, and none may be set: the filled
    // report can hold a customer's values.
    EXPECT_EQ(info.st_mode & 077, 0u);  // the folder is the printer's own
    const std::string text = read(file);
    const size_t start = text.find("\\bkmkstart PICTURE1}");
    const size_t blip = text.find("\\pngblip");
    ASSERT_NE(blip, std::string::npos);
    // A second search from just past the first match shows that the picture went in only once.
    EXPECT_EQ(text.find("\\pngblip", blip + 1), std::string::npos);
    // Together with the next check this puts the picture between the bookmark's two marks, not
    // merely somewhere in the file.
    EXPECT_LT(start, blip);
    EXPECT_LT(blip, text.find("\\bkmkend PICTURE1}"));
    EXPECT_NE(waitForLog("xdg-open").find("xdg-open " + file), std::string::npos);

    setenv("PATH", path_.c_str(), 1);
    if (!tool("unrtf"))
        GTEST_SKIP() << "unrtf is not installed";
    const std::string shown = output("unrtf --text '" + file + "' 2>/dev/null");
    // unrtf's text output shows a \u character by its fallback "?".
    EXPECT_NE(shown.find("Id a{b}\\c ?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("One a{b}\\c"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Three a{b}\\c"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Eight kept"), std::string::npos) << shown;
    // The template's "{ \* \bkmkstart" group is text (no destination
    // after a blank), so its blank shows too.
    EXPECT_NE(shown.find("Mass  1.25"), std::string::npos) << shown;
}

TEST_F(ReportTemplates, PrintedReportGoesThroughThePdfToLp)
{
    TemplateSink sink;
    TemplatePrinter printer(CreateRtfDefinitionPrinter(true, &sink));
    ASSERT_EQ(printer->load(definition("ROUGHRTFPRINT").c_str()), 0);
    printer->setParameter("STONE_ID", "5");
    printer->run();
    auto* rtf = static_cast<RTF_DEFINITION_PRINTER*>(printer.get());
    const std::string pdf = rtf->driver().printedFile();
    ASSERT_FALSE(pdf.empty());
    // Read without waiting, as the converter and lp have both finished when run returns. Showing
    // is different: it starts the opener and goes on.
    const std::string programs = read(log());
    EXPECT_NE(programs.find("soffice " + rtf->filledFile()), std::string::npos);
    EXPECT_NE(programs.find("lp " + pdf), std::string::npos);
    EXPECT_TRUE(sink.has("Report is done."));

    // A second report has a folder of its own.
    TemplatePrinter next(CreateRtfDefinitionPrinter(false, nullptr));
    // Loads the same definition while the first printer still lives. Both name their file
    // ROUGH00.RTF, so only separate folders keep the second from overwriting the first.
    ASSERT_EQ(next->load((folder_ / "rough.ini").c_str()), 0);
    next->run();
    const std::string shown = static_cast<RTF_DEFINITION_PRINTER*>(next.get())->filledFile();
    EXPECT_EQ(std::filesystem::path(shown).filename(), "ROUGH00.RTF");
    // Shown in the background: its opener writes the log after the run.
    EXPECT_NE(waitForLog("xdg-open").find("xdg-open " + shown), std::string::npos) << read(log());
}

TEST_F(ReportTemplates, WithoutTheProgramsTheSinkNamesTheSavedFile)
{
    std::filesystem::remove(folder_ / "bin" / "soffice");
    std::filesystem::remove(folder_ / "bin" / "xdg-open");
    const char* old = std::getenv("VT_DATA_HOME");
    const std::string oldData = old ? old : "";
    // Sends the saved reports into the test's folder, which TearDown removes, and not into the
    // user's data.
    setenv("VT_DATA_HOME", (folder_ / "data").c_str(), 1);
    // Printing fails for want of the converter, showing for want of the opener; both must end with
    // the same saved file and code.
    for (bool print : {true, false}) {
        TemplateSink sink;
        TemplatePrinter printer(CreateRtfDefinitionPrinter(print, &sink));
        ASSERT_EQ(printer->load(definition("ROUGHRTFVIEW").c_str()), 0);
        // The capture is in place only around run, and the earlier function is put back before any
        // check can leave the test.
        const PRINT_FUNCTION error = GetErrorPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
        printer->run();
        SetErrorPrintFunction(error);
        const std::string out = vt_test::CapturedPrint();
        // The filled report is kept in the data folder's saved reports,
        // the line says so on the terminal too, and code 2 reaches the sink.
        const std::string file = static_cast<RTF_DEFINITION_PRINTER*>(printer.get())->filledFile();
        // The name is asked after run, when it no longer points into the temporary folder but at
        // the saved copy.
        EXPECT_EQ(std::filesystem::path(file).parent_path(), SavedReportsFolder()) << file;
        EXPECT_NE(read(file).find("{\\rtf"), std::string::npos) << file;
        EXPECT_TRUE(sink.has("saved in " + file)) << print;
        EXPECT_NE(out.find("saved in " + file), std::string::npos) << out;
        EXPECT_EQ(sink.codes, std::vector<int>{2});
        EXPECT_FALSE(sink.has("Report is done.")) << print;
        // The printer's own temporary folder goes with it.
        const std::string own = static_cast<RTF_DEFINITION_PRINTER*>(printer.get())->ownFolder();
        ASSERT_TRUE(std::filesystem::is_directory(own)) << own;
        printer.reset();
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(own));
    }
    if (oldData.empty())
        unsetenv("VT_DATA_HOME");
    else
        setenv("VT_DATA_HOME", oldData.c_str(), 1);
}

TEST_F(ReportTemplates, DocumentPrinterFillsAnRtfDocumentAndRefusesABinaryOne)
{
    TemplateSink sink;
    TemplatePrinter doc(CreateWordViewPrinter(&sink));
    // 8 leading bytes and 504 zeros make 512 bytes with no RTF header, so the content, not the
    // name, decides the refusal.
    write("old.doc", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(504, '\0'));
    EXPECT_EQ(doc->load((folder_ / "old.doc").c_str()), 1);
    EXPECT_TRUE(sink.has("Unknown error while connecting to MS Word document."));
    // After a failed load there is no document, so parameters and pictures are refused too.
    EXPECT_EQ(doc->setParameter("STONE_ID", "1"), 1);
    REPORT_PICTURE* picture = nullptr;
    EXPECT_EQ(doc->createPicture(&picture, "PICTURE1"), 1);

    const std::string file = write("report.rtf", kRtfTemplate);
    TemplatePrinter word(CreateWordPrintPrinter(nullptr));
    ASSERT_EQ(word->load(file.c_str()), 0);
    EXPECT_EQ(word->setParameter("STONE_ID", "<9>"), 0);
    // A copy is reached here only by its full name, unlike with the template printers, which
    // number the copies themselves.
    EXPECT_EQ(word->setParameter("STONE_ID_COPY_3", "3"), 0);
    word->run();
    // The given file itself is read back: this printer fills the document in place and makes no
    // output file of its own.
    const std::string text = read(file);
    EXPECT_NE(text.find("STONE_ID}<9>{"), std::string::npos);
    EXPECT_NE(text.find("STONE_ID_COPY_1}x{"), std::string::npos);  // the driver fills no copies
    EXPECT_NE(text.find("STONE_ID_COPY_3}3{"), std::string::npos);
    EXPECT_NE(read(log()).find("lp "), std::string::npos);
}

// The anchors are the cases: a tab after the tag name, a numbered copy, text that needs escaping,
// a tag in upper case, a name in lower case, and an empty anchor for a picture.
const char kWebPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
    "<html><head><title>Stone report</title>"
    "<link rel=\"stylesheet\" href=\"style.css\" type=\"text/css\"></head>\n<body>\n"
    "<p>Stone <a\tname=\"STONE_ID\">?</a></p>\n"
    "<p>Again <a name=\"STONE_ID_COPY_1\">?</a></p>\n"
    "<p>Note <a name=\"NOTE\">?</a></p>\n"
    "<p>Upper <A name=\"MASS\">kept</A></p>\n"
    "<p>Lower <a name=\"mass\">kept</a></p>\n"
    "<p><a name=\"FRONT\"></a></p>\n"
    "</body></html>\n";

class WebReports : public ReportTemplates {
protected:
    std::string webDefinition(const std::string& extra)
    {
        write("page.html", kWebPage);
        write("style.css", "p { color: black; }\n");
        // The extra lines land in the FileNames section, because the next header follows them, so
        // they must end in a newline. missing.css is listed but never written: a static file that
        // is absent must not stop the report.
        return write("web.ini", "[FileNames]\nTemplateHtml=page.html\nResultPath=results\nAutoResultPathParam=STONE_ID\n"
                                "AutoResultPathPrefix=R_\n" +
                                    extra +
                                    "[StaticFiles]\nstyle.css\nmissing.css\n"
                                    "[Front]\nFileNameBMP=front.bmp\nWidth=40\nHeight=30\n");
    }
};

TEST_F(WebReports, PageGoesIntoTheFolderOfItsStoneWithPictureAndStaticFiles)
{
    TemplateSink sink;
    TemplatePrinter printer(CreateWebReportPrinter(&sink));
    ASSERT_EQ(printer->load(webDefinition("").c_str()), 0);
    // This value also names the result folder. The definition's prefix R_ and 77 give R_77, which
    // takes the place of the ResultPath "results".
    EXPECT_EQ(printer->setParameter("STONE_ID", "77"), 0);
    EXPECT_EQ(printer->setParameter("NOTE", "<b>&\""), 0);
    EXPECT_EQ(printer->setParameter("MASS", "1.25"), 0);
    EXPECT_EQ(printer->setParameter("mass", "2"), 0);
    REPORT_PICTURE* picture = nullptr;
    // The Front section supplies the size and the file name, and its name in upper case is the
    // anchor that receives the image.
    ASSERT_EQ(printer->createPicture(&picture, "Front"), 0);
    picture->drawLine(0, 0, 11000, 11000);
    EXPECT_EQ(printer->insertPicture(picture), 0);
    printer->releasePicture(picture);
    printer->run();

    const std::filesystem::path result = folder_ / "R_77";
    EXPECT_TRUE(std::filesystem::is_regular_file(result / "front.bmp"));
    EXPECT_EQ(read((result / "style.css").string()), "p { color: black; }\n");
    const std::string page = read((result / "page.html").string());
    EXPECT_NE(page.find("<a\tname=\"STONE_ID\">77</a>"), std::string::npos);
    EXPECT_NE(page.find("name=\"STONE_ID_COPY_1\">77</a>"), std::string::npos);
    // The value is escaped for HTML, so its brackets, ampersand and quote show as text and open no
    // tag.
    EXPECT_NE(page.find("name=\"NOTE\">&lt;b&gt;&amp;&quot;</a>"), std::string::npos);
    // Both calls for this name answered 0, yet neither this anchor nor the next one is filled: the
    // tag has to be a lower-case a and the name in upper case.
    EXPECT_NE(page.find("<A name=\"MASS\">kept</A>"), std::string::npos);
    EXPECT_NE(page.find("<a name=\"mass\">kept</a>"), std::string::npos);
    EXPECT_NE(page.find("<a name=\"FRONT\"><img src=\"front.bmp\" border=\"0\"></a>"), std::string::npos);
    EXPECT_TRUE(sink.has("Launching external program..."));
    EXPECT_NE(waitForLog("xdg-open").find("xdg-open " + (result / "page.html").string()), std::string::npos);
    EXPECT_TRUE(sink.has("Report is done."));

    setenv("PATH", path_.c_str(), 1);
    const std::string file = "'" + (result / "page.html").string() + "'";
    if (tool("xmllint")) {
        EXPECT_EQ(std::system(("xmllint --html --noout " + file).c_str()), 0);
    }
    if (!tool("tidy"))
        GTEST_SKIP() << "tidy is not installed";
    // tidy's status: 0 clean, 1 warnings only (our img has no alt), 2 errors.
    const int status = std::system(("tidy -errors -quiet " + file + " >/dev/null 2>&1").c_str());
    // The status from system is a wait status, so it is unpacked first. A program ended by a
    // signal fails the check as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << status;
}

TEST_F(WebReports, ResultFolderStaysBesideTheDefinition)
{
    // Leading slashes and ".." parts of ResultPath are dropped, so a/../../b becomes a/b. In the
    // stone's value a slash becomes an underscore, which turns ../up into the single folder name
    // R_.._up.
    const struct {
        const char* resultPath;
        const char* stone;  // null: none given
        const char* folder;
    } cases[] = {
        {"results", nullptr, "results"}, {"../x", nullptr, "x"},       {"/x", nullptr, "x"},
        {"a/../../b", nullptr, "a/b"},   {"results", "../up", "R_.._up"}, {"results", "/abs", "R__abs"},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        write("page.html", kWebPage);
        const std::string ini = write("web.ini", std::string("[FileNames]\nTemplateHtml=page.html\nResultPath=") +
                                                     c.resultPath + "\nAutoResultPathParam=STONE_ID\n"
                                                                    "AutoResultPathPrefix=R_\n");
        WEB_REPORT_PRINTER printer(nullptr);
        ASSERT_EQ(printer.load(ini.c_str()), 0);
        if (c.stone)
            printer.setParameter("STONE_ID", c.stone);
        // Joining a path with an empty name already ends it in a slash, so one is added only when
        // there is a folder name.
        const std::string expected = (folder_ / c.folder).string() + (*c.folder ? "/" : "");
        EXPECT_EQ(printer.resultFolder(), expected) << c.resultPath << " " << (c.stone ? c.stone : "");
    }
    // A picture file name cannot leave the result folder either.
    write("pic.ini", "[FileNames]\nTemplateHtml=page.html\nResultPath=r\n[P]\nFileNameBMP=../../p.bmp\n");
    WEB_REPORT_PRINTER printer(nullptr);
    ASSERT_EQ(printer.load((folder_ / "pic.ini").c_str()), 0);
    std::string path;
    bool found = false;
    // The key's value is cleaned like ResultPath and then placed in the result folder: ../../p.bmp
    // ends up as r/p.bmp.
    printer.readPathKey(&path, "P", "FileNameBMP", &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(path, (folder_ / "r" / "p.bmp").string());
}

TEST_F(WebReports, LoadAndRunFailures)
{
    WEB_REPORT_PRINTER printer(nullptr);
    // As with the RTF printers, 1 means that no template is named and 6 that the named one is
    // missing.
    EXPECT_EQ(printer.load(write("none.ini", "[FileNames]\n").c_str()), 1);
    EXPECT_EQ(printer.load(write("gone.ini", "[FileNames]\nTemplateHtml=gone.html\n").c_str()), 6);
    EXPECT_EQ(printer.exportModel(nullptr, BASIS()), 1);
    TemplateSink sink;
    WEB_REPORT_PRINTER blocked(&sink);
    ASSERT_EQ(blocked.load(webDefinition("Executable=" + (folder_ / "bin" / "lp").string() + "\n").c_str()), 0);
    // An ordinary file takes the name of the result folder, so the folder cannot be made. No stone
    // is given here, which is why the page would go to "results".
    write("results", "a file where the folder goes");
    blocked.run();
    EXPECT_TRUE(sink.has("Failed to save report: " + (folder_ / "results" / "page.html").string()));
    // A page that could not be saved is not launched either.
    EXPECT_FALSE(sink.has("Launching"));

    TemplateSink started;
    WEB_REPORT_PRINTER program(&started);
    ASSERT_EQ(program.load((folder_ / "web.ini").c_str()), 0);
    // The stone moves the result to R_8, away from the file that blocks "results", so the same
    // definition now succeeds.
    program.setParameter("STONE_ID", "8");
    program.run();
    // The definition names an Executable, so that program gets the page's path in place of the
    // desktop's opener.
    EXPECT_NE(waitForLog("lp ").find("lp " + (folder_ / "R_8" / "page.html").string()), std::string::npos);
    EXPECT_TRUE(started.has("Report is done."));
}

}  // namespace
