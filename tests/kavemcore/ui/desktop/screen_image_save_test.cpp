// The screen image save: F8 and Shift+F8 through the key dispatch, the
// file dialog's proposals and types, the bitmap's "SI00" block and its
// pixels against the screen's.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"

#include "glue_vc/Version.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "mainlib/KeyDispatch.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/ScreenImageSave.h"
#include "ui/scene/WindowControl.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace screen_image_save_test {

namespace fs = std::filesystem;

// Backslashes replace the forward slashes, so a folder such as /tmp/x is handed to the dialog as
// \tmp\x.
std::string StoredPath(const fs::path& path)
{
    std::string s = path.string();
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Binary mode keeps the bytes as stored, which the fixed offsets below rely on. A file that cannot
// be opened gives an empty vector, so callers check the size or the file's existence before they
// index.
std::vector<unsigned char> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes with the lowest first: 01 02 00 00 gives 513. The caller must make sure that at
// + 3 lies inside the vector. Each byte is widened to uint32_t before its shift, as a byte of 0x80
// or more shifted by 24 would not fit a signed int.
uint32_t U32At(const std::vector<unsigned char>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

class ScreenSave : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ForgetFileBrowserMemory();
    }
    void TearDown() override
    {
        // Windows that a test left open, such as the dialog kept after a failed write, are removed
        // here before the base fixture takes down the desktop.
        ForgetFileBrowserMemory();
        for (FILE_BROWSER* b : desktop_test::OpenPanels<FILE_BROWSER>())
            PANEL::destroy(b);
        for (MESSAGE_BOX* b : desktop_test::OpenPanels<MESSAGE_BOX>())
            PANEL::destroy(b);
        for (ACTION_SPHERE* w : LiveVideoWindows())
            delete w;
        PanelTest::TearDown();
    }
    // Takes the front of the open panels as the newest one and answers null when no dialog is
    // open, so tests assert the pointer before they use it.
    static FILE_BROWSER* newestBrowser()
    {
        const auto open = desktop_test::OpenPanels<FILE_BROWSER>();
        return open.empty() ? nullptr : open.front();
    }
    // The dialog moved to the folder, its proposed name kept.
    static void moveTo(FILE_BROWSER* b, const fs::path& where)
    {
        // The name is read before the folder request and put back after it, so the save goes under
        // the proposed name whatever the request does to the field.
        const std::string proposed = b->nameField->getValue();
        FILE_BROWSER_VALUE v;
        const std::string text = StoredPath(where);
        v.text = text.c_str();
        // A fatal failure here leaves only this helper; the calling test goes on to its next line.
        ASSERT_EQ(0, FileBrowserRequest(BROWSER_SET_FOLDER, b, &v, BROWSER_TEXT));
        b->nameField->setText(proposed.c_str());
    }
    // Joins the title and the lines with line feeds and puts none at the end, so a title "A" with
    // one line "b" gives "A\nb". Without a message box the result is an empty string, which equals
    // none of the expected warnings.
    static std::string newestMessage()
    {
        const auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
        if (boxes.empty())
            return {};
        std::string text = boxes.front()->getTitle();
        for (int i = 0; i < boxes.front()->getLineCount(); ++i)
            text += "\n" + std::string(boxes.front()->getLine(i)->getText());
        return text;
    }
    // F8 (with Shift: the front window) as the main loop takes it.
    void pressF8(bool shift)
    {
        KeyDown(SDLK_F8, shift ? KMOD_LSHIFT : KMOD_NONE);
        // Exactly one message must arrive for the press before it is dispatched. The release is
        // pumped and dispatched as well, so the next pressF8 starts with the key up.
        ASSERT_EQ(PumpWindowMessages(0), 1);
        DispatchKeys();
        KeyUp(SDLK_F8);
        PumpWindowMessages(0);
        DispatchKeys();
    }
    vt_test::TempFolder folder_;
};

TEST_F(ScreenSave, F8SavesTheScreenAndTheProposalsCountSuccessfulSaves)
{
    SetMousePosition(400, 300);
    OpenLiveVideoWindow();
    PaintWholeDesktop();
    // The pixels are copied before F8 opens the dialog. The comparison below therefore also shows
    // that the picture does not contain the dialog.
    std::vector<unsigned char> screen;
    for (int y = 0; y < GetScreenHeight(); ++y)
        for (int x = 0; x < GetScreenWidth(); ++x)
            screen.push_back(Pixel(x, y));
    // The count is read and not assumed to be 0, because saves made by other tests in the same
    // process raise it too.
    const int count = SavedScreenImageCount();
    pressF8(false);
    FILE_BROWSER* b = newestBrowser();
    ASSERT_NE(nullptr, b);
    EXPECT_STREQ("Save image", b->getTitle());
    EXPECT_EQ("image" + std::to_string(count), b->nameField->getValue());
    ASSERT_EQ(2u, b->types.size());
    EXPECT_EQ("Bitmap 8-bit (*.bmp)", b->types[0].name);
    // The number of a type is not its place in the list: the bitmap is at place 0 with number 3,
    // the second type at place 1 with number 2.
    EXPECT_EQ(3, b->types[0].number);
    EXPECT_EQ(2, b->types[1].number);
    EXPECT_TRUE(b->listModeButton->isChecked());
    EXPECT_EQ(0, b->selectedType);
    moveTo(b, folder_.path());
    b->okButton->click();
    EXPECT_EQ(count + 1, SavedScreenImageCount());
    const fs::path file = fs::path(folder_.path()) / ("image" + std::to_string(count) + ".Bmp");
    ASSERT_TRUE(fs::exists(file));

    // The block between palette and pixels, 8 bits of 256 colours.
    const std::vector<unsigned char> bytes = FileBytes(file);
    // The checks below index up to byte 1202, the first pixel, so a shorter file has to stop the
    // test here.
    ASSERT_GT(bytes.size(), 1202u);
    EXPECT_EQ(8, bytes[28]);
    // A bitmap header holds the start of the pixels at offset 10. Without the block they would
    // start at 14 + 40 + 256 * 4 = 1078. The block adds 4 for its length, 4 for its tag, 16 for
    // the text, 80 for the banner and 20 zero bytes, which makes 124; the stored length counts
    // itself.
    EXPECT_EQ(1078u + 124u, U32At(bytes, 10));
    EXPECT_EQ(124u, U32At(bytes, 1078));
    EXPECT_EQ(0, std::memcmp(&bytes[1082], "SI00", 4));
    EXPECT_EQ(0, std::memcmp(&bytes[1086], "Screen image.  \0", 16));
    char banner[80];
    ComposeVersionBanner(banner, 80);
    EXPECT_GT(std::strlen(banner), 0u);
    // All 80 bytes are compared, so the bytes after the banner's terminator have to agree as well.
    EXPECT_EQ(0, std::memcmp(&bytes[1102], banner, 80));
    EXPECT_EQ(std::vector<unsigned char>(20, 0), std::vector<unsigned char>(&bytes[1182], &bytes[1202]));

    // Its pixels, rows from the bottom, are the screen's when it was taken.
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    EXPECT_EQ(static_cast<uint32_t>(width), U32At(bytes, 18));
    EXPECT_EQ(static_cast<uint32_t>(height), U32At(bytes, 22));
    // Bitmap rows are padded to a multiple of four bytes: a width of 1022 takes 1024 bytes, a
    // width of 1024 stays as it is.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    ASSERT_EQ(1202 + stride * height, bytes.size());
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += bytes[1202 + (height - 1 - y) * stride + x] != screen[static_cast<size_t>(y) * width + x];
    EXPECT_EQ(0, differing);
    // The window is in it: its frame, not the background.
    EXPECT_NE(DESKTOP_BACKGROUND, screen[292 * width + 272]);

    // A write that fails says so, keeps the dialog and the count.
    pressF8(false);
    FILE_BROWSER* c = newestBrowser();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ("image" + std::to_string(count + 1), c->nameField->getValue());
    // The test never creates this folder, so the file cannot be opened for writing.
    moveTo(c, fs::path(folder_.path()) / "missing");
    c->okButton->click();
    EXPECT_EQ("Warning !\nBad file name or disk error occured.", newestMessage());
    EXPECT_EQ(count + 1, SavedScreenImageCount());
}

TEST_F(ScreenSave, ShiftTakesTheFrontWindowOrTheScreenWithoutOne)
{
    // No window is open yet, so asking for the front window gives the whole screen. The caller
    // owns the picture and deletes it.
    GRAY_IMAGE* whole = TakeScreenPicture(1);
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(GetScreenWidth(), whole->width);
    EXPECT_EQ(GetScreenHeight(), whole->height);
    delete whole;

    SetMousePosition(400, 300);
    ACTION_SPHERE* w = OpenLiveVideoWindow();
    GRAY_IMAGE* own = TakeScreenPicture(1);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(w->width, own->width);
    EXPECT_EQ(w->height, own->height);
    delete own;
    pressF8(true);
    ASSERT_NE(nullptr, newestBrowser());
}

TEST_F(ScreenSave, TheProjectTypeWritesTheProjectAndOthersAreRefused)
{
    const int count = SavedScreenImageCount();
    FILE_BROWSER* b = SaveScreenImage(0);
    ASSERT_NE(nullptr, b);
    moveTo(b, folder_.path());
    b->selectType(1);
    b->setNameText("proj");
    b->okButton->click();
    const fs::path project = fs::path(folder_.path()) / "proj.Mmd";
    ASSERT_TRUE(fs::exists(project));
    // The file must not start with the bitmap signature, which shows that the chosen type decides
    // what is written and not just the extension.
    EXPECT_NE(0, std::memcmp(FileBytes(project).data(), "BM", 2));
    EXPECT_EQ(count + 1, SavedScreenImageCount());

    // A project that cannot be written says so and keeps the count.
    FILE_BROWSER* failing = SaveScreenImage(0);
    moveTo(failing, fs::path(folder_.path()) / "missing");
    failing->selectType(1);
    failing->setNameText("proj");
    failing->okButton->click();
    EXPECT_EQ("Warning !\nBad file name or disk error occured.", newestMessage());
    EXPECT_EQ(count + 1, SavedScreenImageCount());

    FILE_BROWSER* c = SaveScreenImage(0);
    moveTo(c, folder_.path());
    FILE_BROWSER_VALUE v;
    // The lines give the name, the pattern, the extension and the number of the new type. Number 5
    // is neither of the two that the dialog starts with, so the save has no writer for it.
    v.text = "Other\n*.oth\nOth\n5\n";
    ASSERT_EQ(0, FileBrowserRequest(BROWSER_ADD_TYPE, c, &v, BROWSER_TEXT));
    // The dialog starts with types 0 and 1, so the added one is at place 2.
    c->selectType(2);
    c->setNameText("other");
    c->okButton->click();
    EXPECT_EQ("Warning !\nScreen cannot save image in selected format.", newestMessage());
    EXPECT_FALSE(fs::exists(fs::path(folder_.path()) / "other.Oth"));
    EXPECT_EQ(count + 1, SavedScreenImageCount());
}

}  // namespace screen_image_save_test
