// The record tools' file prompts on the engine's file browser: their file
// types, titles and modes, and the actions run on the chosen file and
// deleted when the browser closes.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"

#include "Geometry/ContourFile.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Toy/RecordBasePrompts.h"
#include "glue_vc/Print.h"
#include "document/ParameterBag.h"
#include "mainlib/LinkList.h"
#include "mainlib/Object.h"
#include "scan/recognition/RecordBaseFiles.h"
#include "scan/recognition/RecordTools.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Buttons.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace record_base_prompts_test {

// The print routine's lines while the test runs, trailing blanks dropped.
class PrintCapture {
public:
    // The old print function is saved before the new one is set, and text left by an earlier
    // capture is cleared, since the buffer outlives the object.
    PrintCapture() : saved_(GetPrintFunction())
    {
        text().clear();
        SetPrintFunction(&print);
    }
    ~PrintCapture() { SetPrintFunction(saved_); }
    // The text is static because print() is a plain function without an object to write to. Two
    // captures alive at once would therefore share it.
    static std::string& text()
    {
        static std::string t;
        return t;
    }
    // Splits the text at line ends and empties it, so each call gives only what was printed since
    // the last one. "OK \nend \n" becomes "OK", "end"; a last line without a line end is dropped.
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        std::string line;
        for (char c : text()) {
            if (c != '\n') {
                line += c;
                continue;
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out.push_back(line);
            line.clear();
        }
        text().clear();
        return out;
    }

private:
    static int print(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        char buffer[1024];
        // Output longer than 1023 characters is cut to fit the buffer, while n is still the full
        // length.
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text() += buffer;
        return n;
    }
    PRINT_FUNCTION saved_;
};

class RecordBasePrompts : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        capture_.emplace();
        ForgetFileBrowserMemory();
        // The hooks in force are kept before the prompts replace them, so that TearDown can put
        // them back.
        previous_ = RecognitionToolHooks();
        InstallRecordBasePrompts();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its browser open. Such browsers are
        // closed while the capture and the prompts' hooks are still in place.
        for (FILE_BROWSER* b : desktop_test::OpenPanels<FILE_BROWSER>())
            PANEL::destroy(b);
        SetRecognitionToolHooks(previous_);
        ForgetFileBrowserMemory();
        capture_.reset();
        PanelTest::TearDown();
    }
    static std::vector<FILE_BROWSER*> browsers() { return desktop_test::OpenPanels<FILE_BROWSER>(); }
    // The browser moved to the test folder and the name typed.
    void choose(FILE_BROWSER* b, const char* name) { figure_panels::ChooseInFileBrowser(b, folder_.path(), name); }

    std::optional<PrintCapture> capture_;
    vt_test::TempFolder folder_;
    RECOGNITION_TOOL_HOOKS previous_;
};

TEST_F(RecordBasePrompts, NullActionsAndObjectsOpenNoBrowser)
{
    // The count before the calls is the reference, so the test holds whatever browsers are already
    // open.
    const size_t before = browsers().size();
    EXPECT_EQ(PromptSaveRecordBase(nullptr), nullptr);
    EXPECT_EQ(PromptLoadRecordBase(nullptr), nullptr);
    EXPECT_EQ(OpenRecordForBuild(nullptr), nullptr);
    OpenContourDataForLoad(nullptr);
    EXPECT_EQ(browsers().size(), before);
}

TEST_F(RecordBasePrompts, TheOpenActionRunsOnTheChosenRecordBase)
{
    POLISHED_SUMMARY record;
    record.valueCount = 42;
    // The file is written with a null second argument, and the action later answers "read error"
    // between "begin" and "end". Those lines show that the action ran on the chosen file, not that
    // a record was loaded.
    ASSERT_TRUE(WriteRecordBase(folder_.file("bare.rbs"), nullptr, record));
    auto* b = static_cast<FILE_BROWSER*>(OpenRecordForBuild(new OBJECT));
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Load RBS file");
    EXPECT_STREQ(b->okButton->getText(), "Open");
    EXPECT_TRUE(b->status & BROWSER_MUST_EXIST_BIT);
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].name, "Record Base files (*.rbs)");
    EXPECT_EQ(b->types[0].extension, "rbs");
    EXPECT_EQ(b->types[0].number, 0);
    choose(b, "bare.rbs");
    b->okButton->click();
    // The click closes the browser, so b must not be used from here on.
    EXPECT_TRUE(browsers().empty());
    EXPECT_EQ(capture_->lines(), (std::vector<std::string>{"begin", "read error", "end"}));
}

TEST_F(RecordBasePrompts, ContourDataIsSavedAndItsLoadOnlyOpensTheFile)
{
    LinkList none;
    // The call returns no browser, so the test looks it up among the open panels and requires
    // exactly one before taking the first. An empty outline list still opens the prompt.
    SaveContourOutlines(&none);
    std::vector<FILE_BROWSER*> open = browsers();
    ASSERT_EQ(open.size(), 1u);
    FILE_BROWSER* save = open.front();
    EXPECT_FALSE(save->status & BROWSER_MUST_EXIST_BIT);
    ASSERT_EQ(save->types.size(), 1u);
    EXPECT_EQ(save->types[0].name, "Contour data files (*.cnd)");
    EXPECT_EQ(save->types[0].extension, "cnd");
    EXPECT_EQ(save->types[0].number, 14);
    // The name is typed without an extension; the file is then expected as outlines.cnd, so saving
    // adds the type's extension.
    choose(save, "outlines");
    save->okButton->click();
    EXPECT_EQ(capture_->lines(), (std::vector<std::string>{"OK", "end"}));
    const std::string path = folder_.file("outlines.cnd");
    CONTOUR_FILE_DATA back;
    {
        // The inner block ends the stream's life before the same file is chosen for loading.
        STDIO_STREAM in(path.c_str(), "rb");
        ASSERT_TRUE(ReadContourFile(in, back));
    }
    EXPECT_EQ(back.kind, 3);
    EXPECT_EQ(back.contourCount, 0);

    OpenContourDataForLoad(new OBJECT);
    // The list is fetched again because the earlier one still holds the pointer to the closed save
    // browser.
    open = browsers();
    ASSERT_EQ(open.size(), 1u);
    FILE_BROWSER* load = open.front();
    EXPECT_STREQ(load->getTitle(), "Load CND file");
    EXPECT_STREQ(load->okButton->getText(), "Open");
    EXPECT_TRUE(load->status & BROWSER_MUST_EXIST_BIT);
    EXPECT_EQ(load->types[0].number, 14);
    choose(load, "outlines.cnd");
    load->okButton->click();
    // The file has just been read back correctly, yet the load action is expected to answer "Not
    // work now".
    EXPECT_EQ(capture_->lines(), (std::vector<std::string>{"begin", "Not work now", "end"}));
}

TEST_F(RecordBasePrompts, TheStoneRecordIsSavedInSaveMode)
{
    PARAMETER_BAG stone;
    const double plane[4] = {0, 0, 1, 0.5};
    // The plane's four numbers go to properties 28 to 31 in order: 28 and 29 get 0, 30 gets 1 and
    // 31 gets 0.5.
    for (int k = 0; k < 4; ++k)
        stone.setValue(28 + k, PROPERTY_DOUBLE, &plane[k]);
    FIXED_ARRAY<PROJECTION_ENTRY> entries;
    // One entry with a four-point outline goes in, which is why exactly one contour is expected
    // from the file at the end.
    entries.resize(1);
    const DEVORU2 arch[4] = {DEVORU2(-1, -0.5), DEVORU2(-1, 1), DEVORU2(1, 1), DEVORU2(1, -0.5)};
    entries.data[0].points.resize(4);
    for (int k = 0; k < 4; ++k)
        entries.data[0].points.data[k] = arch[k];
    SaveStoneRecord(entries, stone);
    const std::vector<FILE_BROWSER*> open = browsers();
    ASSERT_EQ(open.size(), 1u);
    FILE_BROWSER* b = open.front();
    EXPECT_FALSE(b->status & BROWSER_MUST_EXIST_BIT);
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].name, "Record Base files (*.rbs)");
    // Reading the lines also empties the capture. Without this call the comparison after the click
    // would see the recognition's output before "OK" and "end".
    capture_->lines();  // the recognition's own lines
    choose(b, "stone");
    b->okButton->click();
    EXPECT_EQ(capture_->lines(), (std::vector<std::string>{"OK", "end"}));
    RecordBaseEntry entry;
    ASSERT_TRUE(ReadRecordBase(folder_.file("stone.rbs"), entry));
    // The contours must be present before count() is called through the pointer.
    ASSERT_TRUE(entry.contours);
    EXPECT_EQ(entry.contours->count(), 1);
}

}  // namespace record_base_prompts_test
