// The standard wizard pages added to a wizard frame as the tuning wizards
// add them: their rows and lines, button bytes, and the file and folder
// pages' talk with the engine's file browser.

#include "WizardTestSupport.h"

#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/ObjectView.h"

#include <string>
#include <utility>
#include <vector>

namespace wizard_pages_test {
namespace {

using wizard_test::WizardTest;

// Puts the standard pages into a real wizard frame and checks their texts, positions and button
// bytes, and how they open, follow and close a file browser. Adding a page creates its controls,
// and selecting it places them from the page origin (4, 24), so tests of positions select the page
// first. The browser's side is played either by RecordRequest, which logs what a page asks for and
// hands back a chosen path, or by a real browser panel opened with the page's button. Listener
// counts show when a page reports a change.
class WizardPages : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        frame = Frame(CreateWizardFrame("Pages"));
    }
    template <class P>
    P* add(P* page)
    {
        // The frame owns the page from here on. Returning the page's own type lets a test reach
        // its controls without a cast.
        frame->addPage(page);
        return page;
    }
    WIZARD_FRAME* frame = nullptr;
};

// Counts the calls of a page's listener.
struct Counter : WIZARD_LISTENER {
    void pageChanged(WIZARD_STEP*) override { ++calls; }
    int calls = 0;
};

// Both ends are included and each line ends in a newline: Lines(1, 3, "a") gives a1, a2 and a3.
std::string Lines(int from, int to, const char* prefix)
{
    std::string s;
    for (int i = from; i <= to; ++i)
        s += prefix + std::to_string(i) + "\n";
    return s;
}

TEST_F(WizardPages, ATextPageShowsSixteenRowsFirstTextThenSecond)
{
    auto* page = add(new TEXT_PAGE("Wizard\\TuneWizard.bmp", nullptr));
    // Twenty lines for sixteen rows: the first text takes rows 0 to 9, the second gets the six
    // left, and b7 to b10 are dropped.
    page->setTexts(Lines(1, 10, "a").c_str(), Lines(1, 10, "b").c_str());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page->row(i)->getText(), "a" + std::to_string(i + 1));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(page->row(10 + i)->getText(), "b" + std::to_string(i + 1));
    // A shorter text must also blank the rows it does not reach, or row 2 would still show "a3".
    page->setTexts("one\ntwo", nullptr);
    EXPECT_STREQ(page->row(1)->getText(), "two");
    EXPECT_STREQ(page->row(2)->getText(), "");
    // 0xF4 shows back disabled, enables next and cancel, and hides finish.
    EXPECT_EQ(page->buttonFlags(), 0xF4);
    EXPECT_STREQ(page->nextText(), "Next >>");
    EXPECT_STREQ(page->note->getText(), "To continue, click Next.");
}

TEST_F(WizardPages, TheOkTextPageAnswersOnlyNextAsOkWithoutANote)
{
    auto* page = add(new TEXT_PAGE(nullptr, nullptr, true));
    frame->selectPage(0);
    // 0x30 leaves next as the one button shown, so the frame hides back and cancel once the page
    // is selected.
    EXPECT_EQ(page->buttonFlags(), 0x30);
    EXPECT_STREQ(page->nextText(), "OK");
    EXPECT_STREQ(frame->nextButton->getText(), "OK");
    EXPECT_FALSE(frame->backButton->isAttached());
    EXPECT_FALSE(frame->cancelButton->isAttached());
    EXPECT_STREQ(page->note->getText(), "");
}

TEST_F(WizardPages, TextAndHeaderControlsArePlacedFromThePageOrigin)
{
    auto* text = add(new TEXT_PAGE("Wizard\\TuneWizard.bmp", "Wizard\\TuneIcon.bmp"));
    auto* header = new HEADER_PAGE("Wizard\\TuneIcon.bmp");
    // Set before the page is added, so the page has to keep the texts until its labels exist.
    header->setTexts("Title", "Subtitle");
    add(header);
    frame->selectPage(0);
    // Window coordinates with inclusive corners: the icon runs from 90 to 149 and is 60 pixels
    // wide.
    const struct {
        Control* c;
        Gr_box box;
    } placed[] = {{text->strip, {4, 24, 186, 332}}, {text->iconControl, {90, 42, 149, 101}},
                  {text->note, {190, 24, 498, 332}}};
    for (const auto& p : placed) {
        EXPECT_EQ(p.c->box.left, p.box.left);
        EXPECT_EQ(p.c->box.top, p.box.top);
        EXPECT_EQ(p.c->box.right, p.box.right);
        EXPECT_EQ(p.c->box.bottom, p.box.bottom);
    }
    EXPECT_EQ(text->row(3)->box.left, 192);
    // Rows are 18 pixels apart and start 2 below the page's top, so row 3 is at 24 + 3 * 18 + 2 =
    // 80.
    EXPECT_EQ(text->row(3)->box.top, 24 + 54 + 2);
    frame->selectPage(1);
    EXPECT_FALSE(text->strip->isAttached());
    EXPECT_STREQ(header->titleLabel->getText(), "Title");
    EXPECT_EQ(header->titleLabel->box.left, 28);
    EXPECT_EQ(header->titleLabel->box.top, 38);
    EXPECT_EQ(header->subtitleLabel->box.left, 52);
    EXPECT_EQ(header->line->box.top, 84);
    // The line starts 2 pixels left of the page origin, unlike the other controls here.
    EXPECT_EQ(header->line->box.left, 2);
    EXPECT_EQ(header->strip->box.right, 498);
    EXPECT_EQ(header->buttonFlags(), 0xFC);
    // A short title keeps its own width.
    EXPECT_LT(header->titleLabel->box.right, 200);
}

// A title too long for the strip ends before its picture (at x 435 of the
// strip) instead of running under it.
TEST_F(WizardPages, ALongHeaderTitleEndsBeforeTheStripsPicture)
{
    auto* header = new HEADER_PAGE("Wizard\\TuneIcon.bmp");
    const std::string longText(120, 'W');
    header->setTexts(longText.c_str(), longText.c_str());
    add(header);
    frame->selectPage(0);
    const int pictureLeft = header->strip->box.left + 435;
    EXPECT_LT(header->titleLabel->box.right, pictureLeft);
    EXPECT_LT(header->subtitleLabel->box.right, pictureLeft);
    // The left edge stays where a short title has it, so the long one is cut on the right and not
    // shifted.
    EXPECT_EQ(header->titleLabel->box.left, 28);
}

TEST_F(WizardPages, LabelLinesScrollAndLinesSetBeforeCreationAppearInOrder)
{
    auto* page = new LABELS_PAGE(300, 2);
    // No labels exist yet, so these lines wait in pending. Replayed in order, "again" replaces
    // "first", and index 7 is dropped because the page has two lines.
    page->setLine(0, "first");
    page->setLine(1, "second");
    page->setLine(0, "again");
    page->setLine(7, "outside");
    add(page);
    EXPECT_TRUE(page->pending.empty());
    EXPECT_STREQ(page->lines[0]->getText(), "again");
    EXPECT_STREQ(page->lines[1]->getText(), "second");
    // Index -1 appends: the lines move up by one, the top one is lost and the new text takes the
    // last place.
    page->setLine(-1, "new");
    EXPECT_STREQ(page->lines[0]->getText(), "second");
    EXPECT_STREQ(page->lines[1]->getText(), "new");
    // Index 2 is one past the end; it neither scrolls nor writes.
    page->setLine(2, "ignored");
    EXPECT_STREQ(page->lines[1]->getText(), "new");
    frame->selectPage(0);
    // Lines are 20 pixels apart and 16 high, which leaves a gap of 4.
    EXPECT_EQ(page->lines[1]->box.top, 24 + 20);
    EXPECT_EQ(page->lines[1]->width(), 300);
    EXPECT_EQ(page->lines[1]->height(), 16);
    static_cast<TEXT_LINES*>(page)->clearLines();
    EXPECT_STREQ(page->lines[0]->getText(), "");
    // 0x54 shows back, next and cancel, each of them disabled.
    EXPECT_EQ(page->buttonFlags(), 0x54);
}

// The requests a page sends the browser, each with its text.
std::vector<std::pair<int, std::string>> gRequests;
const char* gChosen = nullptr;

// Plays the browser for a page. A request for the path is answered from gChosen and not logged,
// with 0 for success and 1 for refusal. Other requests are logged in order, numbers as decimal
// text, so a flag of 1 appears as "1".
int RecordRequest(int code, FILE_BROWSER*, FILE_BROWSER_VALUE* value, int type)
{
    if (code == BROWSER_GET_PATH) {
        if (!gChosen)
            return 1;
        value->text = gChosen;
        return 0;
    }
    std::string text = type == BROWSER_TEXT && value->text ? value->text : std::to_string(value ? value->number : -1);
    gRequests.emplace_back(code, text);
    return 0;
}

TEST_F(WizardPages, AFilePageDescribesItsBrowserAndSplitsThePathAtItsLastBackslash)
{
    // Without a backslash a name is sent and no folder. In the second path the folder keeps its
    // inner backslash, the name is what follows the last one, and the two trailing blanks are
    // dropped.
    const struct {
        const char* path;
        std::vector<std::pair<int, std::string>> tail;
    } cases[] = {
        {"Stone.mmd", {{BROWSER_SET_NAME, "Stone.mmd"}}},
        {"Calibration\\Set 1\\Stone.mmd  ", {{BROWSER_SET_FOLDER, "Calibration\\Set 1"}, {BROWSER_SET_NAME, "Stone.mmd"}}},
    };
    for (const auto& c : cases) {
        // The page is never added to a frame: describing the browser needs no window, and the page
        // ends with the loop body.
        FILE_PAGE page(FILE_PAGE_EXPORT_DATA, "Diamond source:", c.path, "Open diamond", 492, true);
        gRequests.clear();
        FILE_PAGE::browserCallback(BROWSER_DESCRIBE, &page, &RecordRequest, nullptr);
        std::vector<std::pair<int, std::string>> want = {
            {BROWSER_SET_TITLE, "Open diamond"},
            {BROWSER_SET_BUTTON, "OK"},
            {BROWSER_MUST_EXIST, "1"},
            {BROWSER_ADD_TYPE, "Kavem export data format (*.mmd)\n*.mmd\nMmd\n2\n"},
            {BROWSER_LIST_MODE, "1"}};
        // The path's requests come last, folder before name. The comparison is exact, so a request
        // that is added or moved fails here.
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(gRequests, want) << c.path;
    }
    FILE_PAGE bitmap(FILE_PAGE_BITMAP, "Photo source:", "", "Open", 492, false);
    gRequests.clear();
    // Called directly, this sends the file type alone, without the title, button and path
    // requests.
    bitmap.describeFileType(&RecordRequest, nullptr);
    EXPECT_EQ(gRequests, (std::vector<std::pair<int, std::string>>{
                             {BROWSER_ADD_TYPE, "Bitmap 8-bit (*.bmp)\n*.bmp\nBmp\n3\n"}}));
}

TEST_F(WizardPages, AFilePageTakesTheChosenPathAndKeepsItsOwnWhenTheBrowserRefuses)
{
    auto* page = add(new FILE_PAGE(FILE_PAGE_BITMAP, "Photo source:", "old.bmp", "Open", 492, false));
    Counter listener;
    // Set after the page was added, so the count covers just the browser's answers.
    page->setListener(&listener);
    gChosen = nullptr;
    // A refusal leaves the path alone and does not call the listener.
    FILE_PAGE::browserCallback(BROWSER_RUN, page, &RecordRequest, nullptr);
    EXPECT_EQ(page->getPath(), "old.bmp");
    EXPECT_EQ(listener.calls, 0);
    gChosen = "Photos\\new.bmp";
    FILE_PAGE::browserCallback(BROWSER_RUN, page, &RecordRequest, nullptr);
    gChosen = nullptr;
    EXPECT_EQ(page->getPath(), "Photos\\new.bmp");
    // The stored path and the text in the field are separate, and both must follow the choice.
    EXPECT_EQ(page->field->getValue(), "Photos\\new.bmp");
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(page->buttonFlags(), 0xFC);
    frame->selectPage(0);
    EXPECT_EQ(page->labelControl->box.top, 26);
    // The button takes the last 80 of the page's 492 pixels, 416 to 495. The text box ends at 413,
    // two pixels short of it.
    EXPECT_EQ(page->button->box.left, 4 + 492 - 80);
    EXPECT_EQ(page->button->box.right, 4 + 491);
    EXPECT_EQ(page->field->textBox->box.right, 4 + 492 - 83);
    EXPECT_STREQ(page->button->getText(), "Browze...");
}

TEST_F(WizardPages, BrowzeTwiceFlashesTheOpenBrowserInsteadOfASecond)
{
    auto* page = add(new FILE_PAGE(FILE_PAGE_EXPORT_DATA, "Source:", "a.mmd", "Open", 492, false));
    frame->selectPage(0);
    page->button->click();
    FILE_BROWSER* first = page->browser();
    ASSERT_NE(first, nullptr);
    page->button->click();
    EXPECT_EQ(page->browser(), first);
    EXPECT_EQ(desktop_test::OpenPanels<FILE_BROWSER>().size(), 1u);
    // Destroying the browser from outside must clear the page's pointer, or the next click would
    // go to a dead panel instead of opening a new one.
    PANEL::destroy(first);
    EXPECT_EQ(page->browser(), nullptr);
    page->button->click();
    ASSERT_NE(page->browser(), nullptr);
    PANEL::close(frame);  // the page closes its browser
    EXPECT_TRUE(desktop_test::OpenPanels<FILE_BROWSER>().empty());
}

TEST_F(WizardPages, AFolderPageDisablesAllButCancelWhileItsChooserIsOpen)
{
    auto* page = add(new FOLDER_PAGE("Images:", "Photos", "Folder", 492));
    Counter listener;
    page->setListener(&listener);
    frame->selectPage(0);
    EXPECT_EQ(page->buttonFlags(), 0xFC);
    page->button->click();
    ASSERT_NE(page->chooser, nullptr);
    // 0xD4 keeps back and next visible but disabled, so the wizard cannot move on while a folder
    // is being chosen.
    EXPECT_EQ(page->buttonFlags(), 0xD4);
    EXPECT_EQ(listener.calls, 1);
    page->button->click();  // nothing while it is open
    EXPECT_EQ(desktop_test::OpenPanels<FILE_BROWSER>().size(), 1u);
    // Closing without a choice gives the buttons back and keeps the old path. The listener is
    // still told, as the button byte has changed.
    PANEL::destroy(page->chooser);
    EXPECT_EQ(page->chooser, nullptr);
    EXPECT_EQ(page->buttonFlags(), 0xFC);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(page->getPath(), "Photos");
    // "Select" takes the browser's folder, and the browser closes.
    page->button->click();
    ASSERT_NE(page->chooser, nullptr);
    FILE_DIALOG_SITE site(&FileBrowserRequest, page->chooser);
    std::string folder;
    // Read before the click below, because that click closes the browser and leaves nothing to
    // ask.
    ASSERT_TRUE(site.getFolder(folder));
    page->chooser->okButton->click();
    EXPECT_EQ(page->chooser, nullptr);
    EXPECT_TRUE(desktop_test::OpenPanels<FILE_BROWSER>().empty());
    EXPECT_EQ(page->getPath(), folder);
    EXPECT_EQ(page->field->getValue(), folder);
    EXPECT_EQ(listener.calls, 5);  // described, selected, forgotten
    page->button->click();
    EXPECT_NE(page->chooser, nullptr);
    // The page closes its open browser along with the frame.
    PANEL::close(frame);
    EXPECT_TRUE(desktop_test::OpenPanels<FILE_BROWSER>().empty());
}

TEST_F(WizardPages, AnObjectListPageBoxesItsViewInsideItsSize)
{
    auto* page = add(new OBJECT_LIST_PAGE(200, 100));
    frame->selectPage(0);
    ASSERT_NE(page->getView(), nullptr);
    // A page of 200 by 100 at (4, 24) ends at (203, 123) with inclusive corners. The view lies 2
    // pixels inside that box, from 6 on the left to 121 at the bottom.
    EXPECT_EQ(page->box->box.left, 4);
    EXPECT_EQ(page->box->box.right, 4 + 199);
    EXPECT_EQ(page->box->box.bottom, 24 + 99);
    EXPECT_EQ(page->getView()->box.left, 6);
    EXPECT_EQ(page->getView()->box.bottom, 24 + 97);
    EXPECT_EQ(page->buttonFlags(), 0xFC);
}

}  // namespace
}  // namespace wizard_pages_test
