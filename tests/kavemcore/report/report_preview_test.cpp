// Reports rendered without a word processor: text and RTF reports in a
// preview bitmap of palette indexes, and their first page printed.

#include "ReportTestSupport.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/SystemServices.h"
#include "report/PreviewPrinters.h"
#include "report/ReportPrinter.h"
#include "report/TextReports.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace report_preview_test {

using report_support::Printer;
using report_support::ReadAll;
using report_support::Sink;

// A PDF of letter pages, each with a black box 200 x 40 points at 90
// points from the left and 72 from the top.
std::string BoxPdf(int pages)
{
    // Slot i holds object number i + 1, so the catalog is object 1 and the page tree object 2.
    // Slot 1 stays empty until the loop has gathered the page references it must list.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        // Each page takes two numbers, itself and its content stream: page 0 is objects 3 and 4,
        // page 1 is 5 and 6. The push order below must keep to this, since the references are
        // written before the objects exist.
        const int page = 3 + 2 * i;
        kids += std::to_string(page) + " 0 R ";
        // PDF counts y upwards from the bottom edge. The box spans y 680 to 720 on a page 792
        // high, so its top edge lies 792 - 720 = 72 points below the top.
        const std::string content = "0 0 0 rg 90 680 200 40 re f\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        // The length counts the content's own newline too, so endstream can follow it directly.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, because the cross-reference table
        // must point at the first byte of "N 0 obj".
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The count is one more than the objects, because entry 0 is the head of the free list. The
    // trailer's Size follows the same count.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry has a fixed length of 20 bytes: 10 digits, a blank, 5 digits, a
        // blank, the letter, a blank and the newline. Readers compute an entry's place from that,
        // so the blank before the newline has to stay.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A folder whose stand-in programs are the only ones on PATH: an office
// converter that gives a two-page box PDF, an lp that keeps what it got as
// printed.pdf, and the real PDF tools.
class PreviewReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is copied before PATH is replaced, since TearDown puts it back from path_.
        const char* path = std::getenv("PATH");
        path_ = path ? path : "";
        bin_ = dir_.path() + "/bin";
        std::filesystem::create_directories(bin_);
        // Stays true only if all three tools are found. Tests that count or render PDF pages skip
        // themselves when it is false.
        tools_ = true;
        for (const char* tool : {"pdftoppm", "pdfseparate", "pdfinfo"}) {
            // The search has to run while the caller's PATH is still in force. After the setenv at
            // the end of SetUp only the links in bin_ can be found.
            const std::string real = FindProgramOnPath(tool);
            if (real.empty())
                tools_ = false;
            else
                std::filesystem::create_symlink(real, bin_ + "/" + tool);
        }
        // Two pages, so that a print of the first page alone can be told from a print of the whole
        // document.
        boxes_ = dir_.write("boxes.pdf", BoxPdf(2));
        // The script keeps the argument after --outdir as the folder and the last other argument
        // as the input, then copies the box PDF under the input's base name: rough.rtf gives
        // rough.pdf in that folder. The input's content plays no part. cp is named by its full
        // path because PATH holds nothing but bin_.
        standIn("soffice", "out=; f=\nwhile [ $# -gt 0 ]; do case \"$1\" in --outdir) out=\"$2\"; shift;; *) "
                           "f=\"$1\";; esac; shift; done\nb=\"${f##*/}\"; /bin/cp \"" +
                               boxes_ + "\" \"$out/${b%.*}.pdf\"\n");
        // Only the first argument is copied, so the printer has to pass the file before anything
        // else. The copy lies in the test's folder and can be examined after the run.
        standIn("lp", "/bin/cp \"$1\" \"" + dir_.path() + "/printed.pdf\"\n");
        ::setenv("PATH", bin_.c_str(), 1);
    }
    // Without this the next test would look for the real tools in a PATH that leads to this test's
    // folder.
    void TearDown() override { ::setenv("PATH", path_.c_str(), 1); }
    void standIn(const std::string& name, const std::string& body)
    {
        const std::string file = dir_.write("bin/" + name, "#!/bin/sh\n" + body);
        ::chmod(file.c_str(), 0755);
    }
    // The pages pdfinfo counts in the file; -1 when it cannot tell.
    int pages(const std::string& pdf) const
    {
        // The link is called by its full path, so the count does not depend on PATH. The quotes
        // keep blanks in a path together, and error output is dropped because a failure shows as a
        // missing "Pages:".
        const std::string command = "'" + bin_ + "/pdfinfo' '" + pdf + "' 2>/dev/null";
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            ::pclose(pipe);
        }
        const size_t at = text.find("Pages:");
        // The 6 skips "Pages:" itself, and atoi passes over the blanks before the number.
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
    }
    // Both preview and fileNames must be empty or end in a newline, because the next section
    // header is appended straight after them.
    std::string textDefinition(const std::string& preview, const std::string& lines,
                               const std::string& fileNames = "")
    {
        return dir_.write("text.ini", "[FileNames]\n" + fileNames + "[Preview]\n" + preview + "[TemplateBegin]\n" +
                                          lines + "[TemplateEnd]\n");
    }
    // The bitmap holds palette indexes, not colours, so white is compared as the index nearest to
    // it.
    static int white() { return NearestPaletteIndex(255, 255, 255); }
    // The rows and columns of the bitmap's pixels that are not white:
    // first row, last row, first column (-1 for none).
    static std::vector<int> inked(const ScreenBitmap* bitmap)
    {
        // The scan runs row by row: top is set once, bottom is overwritten by each later inked
        // row, and left falls to the smallest column seen. A blank bitmap leaves all three at -1.
        int top = -1, bottom = -1, left = -1;
        const unsigned char* pixels = bitmap->pixels->pixels();
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x)
                if (pixels[y * bitmap->width + x] != white()) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = left < 0 || x < left ? x : left;
                }
        return {top, bottom, left};
    }

    TempDir dir_;
    std::string path_, bin_, boxes_;
    bool tools_ = false;
};

TEST_F(PreviewReports, ThreeTextLinesAreDarkFromTheMarginsInTheTopRows)
{
    ScreenBitmap* bitmap = nullptr;
    Sink sink;
    // The printer gets the address of the pointer. It is load that puts a bitmap there, once it
    // has read the size, and the test releases it at the end.
    Printer printer(CreateTextPreviewPrinter(&bitmap, false, false, &sink));
    ASSERT_EQ(printer->load(textDefinition("ImageWidth=400\nImageHeight=300\n",
                                           "Stone [bookmark:ID]\nWeight 1.23 ct\nColour D\n")
                                .c_str()),
              0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 400);
    EXPECT_EQ(bitmap->height, 300);
    // The value is given after load and before run, as the text is drawn by run.
    printer->setParameter("ID", "A12");
    printer->run();
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"Generate preview...\n", "Report done\n"}));
    const std::vector<int> ink = inked(bitmap);
    // The margins: 1800 twips (90 points) at the left, 1440 (72) above.
    EXPECT_GE(ink[2], 90);
    // The few columns above 90 leave room for the blank strip that a font keeps at the left of a
    // letter.
    EXPECT_LE(ink[2], 95);
    EXPECT_GE(ink[0], 72);
    EXPECT_LE(ink[0], 80);
    // Three lines of 8 points, nothing in the lower half.
    EXPECT_GT(ink[1] - ink[0], 20);
    // Three lines of 8 points from row 72 end near row 96 plus the line spacing, well above 150.
    EXPECT_LT(ink[1], 150);
    // Dark text: its darkest pixel's colour.
    const unsigned char* pixels = bitmap->pixels->pixels();
    // The search keeps the lowest value, so lighter pixels at the edges of letters do not count.
    int darkest = 255;
    for (int i = 0; i < 400 * 300; ++i)
        darkest = std::min(darkest, (PaletteColor(pixels[i]) >> 8) & 255);
    EXPECT_LT(darkest, 64);
    ReleaseScreenBitmap(bitmap);
}

TEST_F(PreviewReports, TheTextTakesThePreviewSizeThenTheFontSizeThenEight)
{
    // A size counts only if it is a positive number, otherwise the next key is asked. In the first
    // case 0 is passed over for FontSize 10; in the last, "x" and -3 both fail and 8 remains.
    const struct {
        const char* preview;
        int points;
        const char* font;
    } cases[] = {
        {"PreviewFontSize=0\nFontSize=10\n", 10, ""},
        {"", 8, ""},
        {"PreviewFontSize=12\nFontSize=10\nFont=Lucida Console\n", 12, "Lucida Console"},
        {"PreviewFontSize=x\nFontSize=-3\nFont=DejaVu Serif\n", 8, "DejaVu Serif"},
    };
    int heights[4] = {};
    for (int i = 0; i < 4; ++i) {
        ScreenBitmap* bitmap = nullptr;
        TEXT_PREVIEW_PRINTER printer(&bitmap, false, false, nullptr);
        ASSERT_EQ(printer.load(textDefinition(std::string("ImageWidth=300\nImageHeight=200\n") + cases[i].preview,
                                              "H\nH\n")
                                   .c_str()),
                  0);
        printer.run();
        EXPECT_EQ(printer.previewPoints(), cases[i].points) << cases[i].preview;
        EXPECT_EQ(printer.fontName(), cases[i].font);
        const std::vector<int> ink = inked(bitmap);
        // Measured from the first inked row to the last, so the top margin cancels out. The letter
        // H has no part below the line, which leaves one line step plus one letter height.
        heights[i] = ink[1] - ink[0];
        ReleaseScreenBitmap(bitmap);
    }
    // Two lines of 10 points reach lower than two of 8.
    EXPECT_GT(heights[0], heights[1] + 1);
    // An empty name and Lucida Console, in whatever case it is tested here, are drawn with DejaVu
    // Sans Mono. DejaVu Serif passes through unchanged.
    EXPECT_EQ(PreviewFontFace(""), "DejaVu Sans Mono");
    EXPECT_EQ(PreviewFontFace("lucida console"), "DejaVu Sans Mono");
    EXPECT_EQ(PreviewFontFace("DejaVu Serif"), "DejaVu Serif");
}

TEST_F(PreviewReports, PreviewKeysNeedAHolderAndBothSizes)
{
    const std::string both = "ImageWidth=100\nImageHeight=80\nFontSize=10\nFont=DejaVu Serif\n";
    // With no holder for a bitmap the preview keys are not taken over: the size stays -1 and the
    // font name empty, although the definition gives 10 and DejaVu Serif.
    TEXT_PREVIEW_PRINTER blind(nullptr, false, false, nullptr);
    ASSERT_EQ(blind.load(textDefinition(both, "x\n").c_str()), 0);
    EXPECT_EQ(blind.fontSize(), -1);
    EXPECT_EQ(blind.previewWidth(), -1);
    EXPECT_EQ(blind.fontName(), "");

    // The height is absent, zero or no number. The width is still read as 100, but no bitmap is
    // made and run goes to "Report done" without the "Generate preview..." line.
    for (const char* preview : {"ImageWidth=100\n", "ImageWidth=100\nImageHeight=0\n", "ImageWidth=100\nImageHeight=y\n"}) {
        ScreenBitmap* bitmap = nullptr;
        Sink sink;
        TEXT_PREVIEW_PRINTER printer(&bitmap, false, false, &sink);
        ASSERT_EQ(printer.load(textDefinition(preview, "x\n").c_str()), 0);
        EXPECT_EQ(bitmap, nullptr) << preview;
        EXPECT_EQ(printer.previewWidth(), 100);
        printer.run();
        EXPECT_EQ(sink.texts, (std::vector<std::string>{"Report done\n"})) << preview;
    }

    // A preview beyond any panel is refused.
    ScreenBitmap* huge = nullptr;
    Sink sink;
    TEXT_PREVIEW_PRINTER printer(&huge, false, false, &sink);
    // 30000 x 30000 would be 900 million pixels. The refusal is reported to the sink, while load
    // still answers 0, so the caller has to look at the bitmap pointer.
    ASSERT_EQ(printer.load(textDefinition("ImageWidth=30000\nImageHeight=30000\n", "x\n").c_str()), 0);
    EXPECT_EQ(huge, nullptr);
    EXPECT_TRUE(sink.shows("The preview image is too large"));
    EXPECT_EQ(printer.load((dir_.path() + "/none.ini").c_str()), 0);  // no template: an empty text
    // A null name is the one case in this test that load answers with 1.
    EXPECT_EQ(printer.load(nullptr), 1);
}

TEST_F(PreviewReports, ALongTextPrintsItsFirstPageAndIsLaunched)
{
    if (!tools_)
        GTEST_SKIP() << "poppler-utils are not installed";
    std::string lines;
    // At 8 points 150 lines need at least 1200 points of height, more than a letter or A4 page
    // has. The single page in printed.pdf therefore shows that the rest was left out.
    for (int i = 0; i < 150; ++i)
        lines += "Line [bookmark:ID]\n";
    const std::string program = report_support::WriteRecordingProgram(dir_);
    Sink sink;
    Printer printer(CreateTextPreviewPrinter(nullptr, true, true, &sink));
    ASSERT_EQ(printer->load(textDefinition("", lines, "Executable=" + program + "\nParameterValues=out.txt\n").c_str()),
              0);
    printer->setParameter("ID", "7");
    printer->run();
    const auto* text = static_cast<TEXT_PREVIEW_PRINTER*>(printer.get());
    EXPECT_EQ(text->printPoints(), 8);
    EXPECT_EQ(pages(dir_.path() + "/printed.pdf"), 1);
    // Printing comes before launching, and a run with both gives "Report done" twice, against once
    // for a preview alone.
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"Printing report...\n", "Launching text formatted report...\n",
                                                    "Report done\n", "Report done\n"}));
    // The program runs in the background, hence the wait. The name from ParameterValues is
    // upper-cased and placed in the definition's folder, so out.txt is handed over as OUT.TXT with
    // its full path.
    EXPECT_EQ(report_support::WaitForArguments(dir_), "1\n" + dir_.path() + "/OUT.TXT\n");
    EXPECT_EQ(ReadAll(dir_.path() + "/OUT.TXT").substr(0, 7), "Line 7\n");

    // Without lp nothing is printed, and nothing launched.
    std::filesystem::remove(bin_ + "/lp");
    Sink failed;
    TEXT_PREVIEW_PRINTER unprinted(nullptr, true, true, &failed);
    // A fresh output name, since OUT.TXT already exists from the first half and could not show
    // whether this run wrote a file.
    ASSERT_EQ(unprinted.load(textDefinition("", "x\n", "ParameterValues=second.txt\n").c_str()), 0);
    unprinted.run();
    EXPECT_EQ(failed.texts, (std::vector<std::string>{"Printing report...\n", "Failed to make report\n"}));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/SECOND.TXT"));
}

// The fs96 is in half points, so the text is 48 points high and easy to find in a rendering. The
// word "old" between the bookmark marks is what a parameter's value replaces.
const char kRtf[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                    "\\pard\\fs96 Id {\\*\\bkmkstart STONE_ID}old{\\*\\bkmkend STONE_ID}\\par\n}\n";

TEST_F(PreviewReports, RtfPageOneGoesIntoTheBitmapAndTheLp)
{
    if (!tools_)
        GTEST_SKIP() << "poppler-utils are not installed";
    dir_.write("rough.rtf", kRtf);
    const std::string definition =
        dir_.write("rough.ini", "[FileNames]\nTemplateRTF=rough.rtf\n[Preview]\nImageWidth=400\nImageHeight=300\n");
    ScreenBitmap* bitmap = nullptr;
    Sink sink;
    Printer printer(CreateRtfPreviewPrinter(&bitmap, true, &sink));
    ASSERT_EQ(printer->load(definition.c_str()), 0);
    ASSERT_NE(bitmap, nullptr);
    // The answer tells whether the template has the bookmark: 0 for STONE_ID, 1 for MASS, which
    // the text lacks.
    EXPECT_EQ(printer->setParameter("STONE_ID", "A12"), 0);
    EXPECT_EQ(printer->setParameter("MASS", "1"), 1);
    REPORT_PICTURE* picture = nullptr;
    // This printer takes no pictures, so both calls answer 1 and the caller's pointer need not be
    // used.
    EXPECT_EQ(printer->createPicture(&picture, "Front"), 1);
    EXPECT_EQ(printer->insertPicture(nullptr), 1);
    printer->run();
    // The first line comes from setParameter, which sends the name it has filled; the refused MASS
    // leaves no line. The preview is made before the print.
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"STONE_ID\n", "Generate preview...\n", "Printing report...\n",
                                                    "Report done\n"}));
    // The box of page 1, at one pixel a point.
    const std::vector<int> ink = inked(bitmap);
    // The box is 40 rows high from row 72, and the last row is inclusive: 72 + 40 - 1 = 111.
    EXPECT_EQ(ink, (std::vector<int>{72, 111, 90}));
    const unsigned char* pixels = bitmap->pixels->pixels();
    // Row 100, column 200 lies within the box, which covers rows 72 to 111 and columns 90 to 289.
    EXPECT_EQ(pixels[100 * 400 + 200], NearestPaletteIndex(0, 0, 0));
    EXPECT_EQ(pages(dir_.path() + "/printed.pdf"), 1);
    ReleaseScreenBitmap(bitmap);

    // Without the office program: no report.
    std::filesystem::remove(bin_ + "/soffice");
    Sink failed;
    // No holder is given but printing is asked for, so the conversion is still needed and its
    // failure ends the report.
    RTF_PREVIEW_PRINTER unconverted(nullptr, true, &failed);
    ASSERT_EQ(unconverted.load(definition.c_str()), 0);
    unconverted.run();
    EXPECT_EQ(failed.texts, (std::vector<std::string>{"Failed to make report\n"}));
    // A failed run also reports its end, once, so a caller waiting for done is released.
    EXPECT_EQ(failed.completions, 1);
    // Neither a preview nor a print: the filled text is saved only.
    Sink quiet;
    // The converter is still missing here, and the run succeeds all the same because nothing has
    // to be rendered.
    RTF_PREVIEW_PRINTER saved(nullptr, false, &quiet);
    ASSERT_EQ(saved.load(definition.c_str()), 0);
    saved.run();
    EXPECT_EQ(quiet.texts, (std::vector<std::string>{"Report done\n"}));

    RTF_PREVIEW_PRINTER none(nullptr, false, nullptr);
    // Answer 1 means that the definition names no template, 6 that the named file is not there.
    EXPECT_EQ(none.load(dir_.write("none.ini", "[FileNames]\n").c_str()), 1);
    EXPECT_EQ(none.load(dir_.write("gone.ini", "[FileNames]\nTemplateRTF=gone.rtf\n").c_str()), 6);
}

TEST_F(PreviewReports, WithTheOfficeProgramTheFilledTextIsRendered)
{
    ::setenv("PATH", path_.c_str(), 1);
    if (!tools_ || FindProgramOnPath("soffice").empty())
        GTEST_SKIP() << "no office program";
    // Only the office program is the real one.
    ::setenv("PATH", (bin_ + ":" + path_).c_str(), 1);
    std::filesystem::remove(bin_ + "/soffice");
    dir_.write("rough.rtf", kRtf);
    ScreenBitmap* bitmap = nullptr;
    RTF_PREVIEW_PRINTER printer(&bitmap, false, nullptr);
    ASSERT_EQ(printer.load(dir_.write("rough.ini", "[FileNames]\nTemplateRTF=rough.rtf\n[Preview]\n"
                                                   "ImageWidth=400\nImageHeight=300\n")
                               .c_str()),
              0);
    printer.setParameter("STONE_ID", "A12");
    printer.run();
    // The large "Id A12" line inside the page's margins, near its top.
    const std::vector<int> ink = inked(bitmap);
    // The limits are loose because the office program decides the margins and line spacing: 36
    // points are half an inch, and the 48 point line must end above row 150.
    EXPECT_GE(ink[0], 36);
    EXPECT_LT(ink[1], 150);
    EXPECT_GE(ink[2], 36);
    EXPECT_LT(ink[2], 120);
    ReleaseScreenBitmap(bitmap);
}

}  // namespace report_preview_test
