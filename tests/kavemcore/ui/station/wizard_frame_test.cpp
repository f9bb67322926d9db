// The wizard frame and its buttons, driven as the wizards that use it do:
// a host made by CreateWizardFrame, pages added and the first selected,
// then the buttons pressed.

#include "WizardTestSupport.h"

#include "Device/PanelPositions.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <string>
#include <vector>

namespace wizard_frame_test {
namespace {

using wizard_test::WizardTest;

// Drives a wizard frame through its page index and its buttons, then checks the log of page
// events, the state of the buttons and the sounds played. Probe pages answer Next, Back and Retry
// with whatever step the test stored in them, and write their attach, detach, release and delete
// into this shared log. The fixture empties the log before each test, and make() empties it again
// once page 0 is selected, so a test sees just its own events. Closing the frame deletes its
// probes, so the pointers in a test's page list dangle from then on.
std::vector<std::string> gLog;

// A page with one label whose answers the test sets.
class Probe : public WIZARD_STEP {
public:
    explicit Probe(std::string name) : name(std::move(name)) {}
    // Logged apart from the release, so the log can show that a page is deleted before the next
    // one is released.
    ~Probe() override { gLog.push_back("delete " + name); }
    void create(EDIT_PANEL* frame) override { label = new TEXT_LABEL(frame->getWindow(), 0, 0, name.c_str()); }
    void attach(EDIT_PANEL* frame) override
    {
        gLog.push_back((frame ? "attach " : "detach ") + name);
        // The label leaves its old window before the pointer changes. With a null frame it ends up
        // without a window and counts as not attached.
        label->detach();
        label->window = frame ? frame->getWindow() : nullptr;
        label->attach();
    }
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override
    {
        // Box corners are inclusive, hence the -1. From the page origin (4, 24) the label starts
        // at (14, 44).
        if (place)
            place(label, Gr_box{x + 10, y + 20, x + 10 + label->width() - 1, y + 20 + label->height() - 1}, data);
    }
    void forEachControl(GROUP_VISIT_FN fn, void* data) override
    {
        if (fn)
            fn(label, data);
    }
    int buttonFlags() override { return flags; }
    WIZARD_STEP* runStep() override { return next; }
    WIZARD_STEP* onBack() override { return back; }
    WIZARD_STEP* onFinish() override { return finish; }
    void release() override
    {
        // The name is logged and the label deleted first, because the base release deletes this
        // page and its members are gone afterwards.
        gLog.push_back("release " + name);
        delete label;
        WIZARD_STEP::release();
    }

    std::string name;
    TEXT_LABEL* label = nullptr;
    int flags = 0xFF;
    // Null leaves the frame to its default move by one index; the page itself means stay.
    WIZARD_STEP* next = nullptr;
    WIZARD_STEP* back = nullptr;
    WIZARD_STEP* finish = nullptr;
};

void Cleanup(void* name)
{
    gLog.push_back(std::string("cleanup ") + static_cast<const char*>(name));
}

// Shown and enabled state of the four buttons as the flag byte.
int ButtonByte(WIZARD_FRAME* f)
{
    // The array order fixes the bit pairs: finish in bits 0-1, back in 2-3, next in 4-5, cancel in
    // 6-7. In each pair the low bit is shown and the high bit enabled, so 0x30 is a lone, enabled
    // Next.
    BITMAP_CONTROL* buttons[4] = {f->finishButton, f->backButton, f->nextButton, f->cancelButton};
    int byte = 0;
    for (int i = 0; i < 4; ++i)
        byte |= (buttons[i]->isAttached() ? 1 : 0) << (2 * i) | (buttons[i]->isEnabled() ? 2 : 0) << (2 * i);
    return byte;
}

class WizardFrameTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        gLog.clear();
    }
    // A frame with pages named by the letters, the first selected.
    WIZARD_FRAME* make(const std::string& names, std::vector<Probe*>& pages)
    {
        WIZARD_FRAME* f = Frame(CreateWizardFrame("Tune"));
        for (char c : names) {
            pages.push_back(new Probe(std::string(1, c)));
            // The frame takes the page over and releases it on closing; the list keeps a plain
            // pointer for the test.
            f->addPage(pages.back());
        }
        f->selectPage(0);
        gLog.clear();
        return f;
    }
};

TEST_F(WizardFrameTest, IsCentredOnPanelMinusOneWithItsButtonRowAndNoTitleButtons)
{
    WIZARD_HOST* host = CreateWizardFrame("Tune Hardware");
    WIZARD_FRAME* f = Frame(host);
    ASSERT_EQ(host->getPanel(), f);
    EXPECT_EQ(host->getButtons(), static_cast<WIZARD_BUTTONS*>(f));
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    const DesktopWindow* w = f->getWindow();
    EXPECT_EQ(w->width, 504);
    EXPECT_EQ(w->height, 384);
    // Panel position -1 is the window's centre, so the corner lies half of 504 and half of 384
    // before it.
    EXPECT_EQ(w->left, x - 252);
    EXPECT_EQ(w->top, y - 192);
    EXPECT_EQ(f->closeButton, nullptr);
    EXPECT_EQ(f->hideButton, nullptr);
    EXPECT_EQ(f->client, nullptr);
    // Back ends where Next begins (238 + 80 = 318), while gaps of 12 pixels set Retry and Cancel
    // apart from that pair.
    const struct {
        BITMAP_CONTROL* button;
        int x;
        const char* text;
    } row[] = {{f->finishButton, 146, "Retry"}, {f->backButton, 238, "<< Back"}, {f->nextButton, 318, "Next >>"},
               {f->cancelButton, 410, "Cancel"}};
    for (const auto& r : row) {
        EXPECT_EQ(r.button->box.left, r.x) << r.text;
        EXPECT_EQ(r.button->box.top, 349) << r.text;
        EXPECT_EQ(r.button->width(), 80) << r.text;
        EXPECT_EQ(r.button->height(), 22) << r.text;
        EXPECT_STREQ(r.button->getText(), r.text);
    }
    EXPECT_EQ(f->separator->box.top, 334);
    EXPECT_EQ(f->separator->width(), 500);
    EXPECT_EQ(f->current, -1);
}

TEST_F(WizardFrameTest, WithoutAPageTheButtonsFollowTheIndex)
{
    std::vector<Probe*> pages;
    WIZARD_FRAME* f = make("AB", pages);
    // A stray caption, to show that the frame puts its own text back when no page is current.
    f->nextButton->setText("x");
    f->back();  // from the first page: index -1
    EXPECT_EQ(f->current, -1);
    // 0xF4: finish hidden, back shown but disabled, next and cancel enabled, as there is nothing
    // before index -1.
    EXPECT_EQ(ButtonByte(f), 0xF4);
    EXPECT_STREQ(f->finishButton->getText(), "Retry");
    EXPECT_STREQ(f->nextButton->getText(), "Next >>");
    f->selectPage(5);  // past the end
    // 0xDC: now next is the disabled one and back is enabled. Moving from -1 to 5 logs nothing,
    // since neither index has a page.
    EXPECT_EQ(ButtonByte(f), 0xDC);
    EXPECT_EQ(gLog, (std::vector<std::string>{"detach A"}));
}

TEST_F(WizardFrameTest, SelectingAPageAttachesItAtThePageOriginAndTakesItsButtons)
{
    std::vector<Probe*> pages;
    WIZARD_FRAME* f = make("AB", pages);
    // 0x74 in all: back and cancel shown but disabled, next enabled, finish hidden. It differs
    // from both pageless bytes, so it must come from the page.
    pages[1]->flags = 0x54 | 0x20;
    f->selectPage(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"detach A", "attach B"}));
    EXPECT_FALSE(pages[0]->label->isAttached());
    EXPECT_TRUE(pages[1]->label->isAttached());
    EXPECT_EQ(pages[1]->label->box.left, 4 + 10);
    EXPECT_EQ(pages[1]->label->box.top, 24 + 20);
    EXPECT_EQ(ButtonByte(f), 0x74);
    gLog.clear();
    f->selectPage(1);  // the current one: nothing
    EXPECT_TRUE(gLog.empty());
}

TEST_F(WizardFrameTest, NextToTheCurrentPageSoundsTheErrorAndStays)
{
    std::vector<Probe*> pages;
    WIZARD_FRAME* f = make("AB", pages);
    // A page that answers with itself refuses the move. Next and Back then sound the error, while
    // finish stays silent.
    pages[0]->next = pages[0];
    f->advance();
    EXPECT_EQ(f->current, 0);
    EXPECT_TRUE(gLog.empty());
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_NE(Sounds()[0].find("System/WizardError.wav"), std::string::npos) << Sounds()[0];
    pages[0]->back = pages[0];
    f->back();
    EXPECT_EQ(Sounds().size(), 2u);
    pages[0]->finish = pages[0];
    f->finish();  // no sound, no move
    EXPECT_EQ(Sounds().size(), 2u);
    EXPECT_EQ(f->current, 0);
}

TEST_F(WizardFrameTest, ATargetAddedTwiceSelectsItsLastOccurrence)
{
    std::vector<Probe*> pages;
    WIZARD_FRAME* f = make("AB", pages);
    f->addPage(nullptr);
    // Index 2 also shows that the null page above was not added; otherwise the copy would sit at
    // index 3.
    f->pages.push_back(pages[0]);  // the same page again at index 2
    pages[1]->next = pages[0];
    f->selectPage(1);
    f->advance();
    EXPECT_EQ(f->current, 2);
    pages[0]->finish = pages[1];
    f->finish();
    EXPECT_EQ(f->current, 1);
    pages[1]->back = nullptr;
    // With no answer from the page, Back goes from index 1 to 0 and does not look for a target.
    f->back();
    EXPECT_EQ(f->current, 0);
    // The copy must go before the frame closes, or the same page would be released twice.
    f->pages.pop_back();
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(WizardFrameTest, NextOnTheLastPageClosesReleasingPagesLastFirstThenCleanUpsInReverse)
{
    std::vector<Probe*> pages;
    WIZARD_FRAME* f = make("ABC", pages);
    // Writable arrays, because a clean-up takes its data as a plain void pointer, which a string
    // literal does not convert to.
    static char first[] = "1", second[] = "2";
    f->addCleanup(&Cleanup, first);
    f->addCleanup(&Cleanup, second);
    f->advance();
    f->advance();
    EXPECT_EQ(f->current, 2);
    gLog.clear();
    // Lives on the stack and is never added, so the frame neither creates nor releases it. Its own
    // delete entry comes after the log is compared.
    Probe foreign("X");
    pages[2]->next = &foreign;  // not in the list: the default move
    f->advance();
    EXPECT_TRUE(desktop_test::OpenPanels<WIZARD_FRAME>().empty());
    // Each page is released and deleted before the one ahead of it, and the clean-ups run when no
    // page is left, the last added first.
    EXPECT_EQ(gLog, (std::vector<std::string>{"release C", "delete C", "release B", "delete B", "release A",
                                              "delete A", "cleanup 2", "cleanup 1"}));
}

TEST_F(WizardFrameTest, CancelClosesTheFrame)
{
    std::vector<Probe*> pages;
    WIZARD_FRAME* f = make("A", pages);
    f->cancelButton->click();
    EXPECT_TRUE(desktop_test::OpenPanels<WIZARD_FRAME>().empty());
    EXPECT_EQ(gLog, (std::vector<std::string>{"release A", "delete A"}));
}

TEST_F(WizardFrameTest, TheWizardLabelIsAtTheOriginInTheWizardColours)
{
    WIZARD_FRAME* f = Frame(CreateWizardFrame("T"));
    TEXT_LABEL* label = CreateWizardLabel(f, "Line");
    EXPECT_EQ(label->getWindow(), f->getWindow());
    EXPECT_EQ(label->box.left, 0);
    EXPECT_EQ(label->box.top, 0);
    EXPECT_EQ(label->textColour, 0);
    EXPECT_EQ(label->shadowColour, 184);
    EXPECT_EQ(label->background, 184);
    EXPECT_STREQ(label->getText(), "Line");
    // The label is not a page's control, so the test deletes it itself.
    delete label;
}

}  // namespace
}  // namespace wizard_frame_test
