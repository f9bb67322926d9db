// The warning panel: it takes the mouse from the rest of the desktop, its
// keys and buttons, and the stack of open panels.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/WarningPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace warning_panel_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::Mouse;

// One log for the callbacks and the other window, so a single comparison checks what ran, with
// which argument and in which order. SetUp empties it for each test.
std::vector<std::string> gCalls;

// A window that notes every mouse event it gets.
class HearingWindow : public DesktopWindow {
public:
    HearingWindow(int left, int top, int right, int bottom, const char* name)
        : DesktopWindow(left, top, right, bottom, name)
    {
    }
    int mouseEvent(WINDOW_MOUSE_EVENT*) override
    {
        // Each event adds an entry, so a click, being a press and a release, shows up as two.
        gCalls.push_back("other");
        return 1;
    }
};

void NoteConfirm(void* argument)
{
    gCalls.push_back(std::string("confirm ") + static_cast<const char*>(argument));
}

void NoteClose(void* argument)
{
    gCalls.push_back(std::string("close ") + static_cast<const char*>(argument));
}

// Only looks the address up in PanelList, under the link lock, and never reads through the
// pointer. That is why the tests can ask about a panel that has already been closed.
bool IsOpen(const PANEL* panel)
{
    LINK_LOCK hold;
    return FindLinkTo(&PanelList, panel) != nullptr;
}

class WarningPanel : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        gCalls.clear();
    }
    void TearDown() override
    {
        // Some tests leave panels open, so they are removed here from the top down, before the
        // base class takes the desktop apart. The loop ends because destroying a panel makes the
        // former one the top again.
        while (WARNING_PANEL* p = GetTopWarningPanel())
            PANEL::destroy(p);
        DesktopTest::TearDown();
    }

    // Left press and release at the screen point.
    static void ClickAt(int x, int y)
    {
        Send(Mouse(x, y, kLeftPress));
        Send(Mouse(x, y, kLeftRelease));
    }

    WARNING_PANEL* open()
    {
        auto* panel = new WARNING_PANEL(400, 100, 300, const_cast<char*>("arg"), "Delete the file?");
        // The constructor was given "arg", but both callbacks log "yes": the argument set here
        // replaces the first one, for the close callback too.
        panel->setConfirm(&NoteConfirm, const_cast<char*>("yes"));
        panel->setOnClose(&NoteClose);
        return panel;
    }
};

TEST_F(WarningPanel, ItsButtonsAndTextLieWhereTheyShould)
{
    WARNING_PANEL* panel = open();
    // The first constructor argument is the panel's centre: 400 - 300 / 2 = 250. The later clicks
    // add 250 and 100 to positions inside the panel to get screen points.
    EXPECT_EQ(250, panel->window->left);
    EXPECT_EQ(148, panel->window->height);
    EXPECT_EQ(8, panel->confirmButton->box.left);
    EXPECT_EQ(70, panel->confirmButton->box.top);
    EXPECT_EQ(244, panel->cancelButton->box.left);
    // The cancel button covers 244 to 291 of the 300 pixels, which leaves 8 on the right, the same
    // margin as the confirm button has on the left.
    EXPECT_EQ(48, panel->cancelButton->box.right - panel->cancelButton->box.left + 1);
    EXPECT_EQ(std::string("Delete the file?"), panel->text->getText());
    EXPECT_EQ(std::string("WARNING"), panel->getTitle());
}

TEST_F(WarningPanel, ClicksOutsideItOrOnItsTitleRowsReachNothing)
{
    // This window ends at 149 and the panel begins at 250, so they don't overlap. If a click at
    // (30, 40) is not heard, it is because the panel took it, not because the panel covers the
    // spot.
    make<HearingWindow>(0, 0, 149, 149, "other");
    WARNING_PANEL* panel = open();
    ClickAt(30, 40);  // on the other window
    ClickAt(250 + 20, 100 + 25);  // the title rows, 25 pixels down
    Send(Mouse(250 + 20, 100 + 80, kNoButton));
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(IsOpen(panel));
    // Once it is gone the other window hears the mouse again.
    PANEL::destroy(panel);
    // Drops whatever the destruction may have logged, so the next comparison holds only the new
    // click.
    gCalls.clear();
    ClickAt(30, 40);
    EXPECT_EQ((std::vector<std::string>{"other", "other"}), gCalls);
}

TEST_F(WarningPanel, TheConfirmButtonConfirmsThenCloses)
{
    WARNING_PANEL* panel = open();
    // A point 20 pixels right of and 10 below the confirm button's corner, which lies at (8, 70)
    // in the panel.
    ClickAt(250 + 8 + 20, 100 + 70 + 10);
    EXPECT_EQ((std::vector<std::string>{"confirm yes", "close yes"}), gCalls);
    EXPECT_FALSE(IsOpen(panel));
    EXPECT_EQ(nullptr, GetTopWarningPanel());
}

TEST_F(WarningPanel, EnterConfirmsBackspaceCancelsOtherKeysDoNothing)
{
    WARNING_PANEL* a = open();
    a->onKey('x');
    EXPECT_TRUE(IsOpen(a));
    // This code takes the same path as the confirm button: the confirm callback first, then the
    // close callback.
    a->onKey(269);
    EXPECT_EQ((std::vector<std::string>{"confirm yes", "close yes"}), gCalls);
    gCalls.clear();
    WARNING_PANEL* b = open();
    // This code closes without confirming, so only the close callback is logged. A new panel is
    // needed because the first one closed itself.
    b->onKey(265);
    EXPECT_EQ((std::vector<std::string>{"close yes"}), gCalls);
    EXPECT_FALSE(IsOpen(b));
}

TEST_F(WarningPanel, TheNewestPanelIsOnTopAndTheFormerOneReturns)
{
    WARNING_PANEL* first = open();
    WARNING_PANEL* second = open();
    EXPECT_EQ(second, GetTopWarningPanel());
    // Each panel remembers the one that was on top before it. Closing the newest follows that link
    // back.
    EXPECT_EQ(first, second->previous);
    second->close();
    EXPECT_EQ(first, GetTopWarningPanel());
}

}  // namespace warning_panel_test

namespace message_box_picture_test {

using desktop_test::DesktopTest;

class MessageBoxPicture : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
    }
};

TEST_F(MessageBoxPicture, LinesAreTextWithAShadowOnTheFace)
{
    MESSAGE_BOX* box = ShowMessageBoxEx("T", "WWWW\nMMMM", 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    PaintWholeDesktop();
    // Counts how often each pixel value occurs inside the boxes of the text lines.
    int counts[256] = {};
    for (int i = 0; i < box->getLineCount(); ++i) {
        const Gr_box b = box->getLine(i)->box;
        // Line boxes are relative to the window and include their last row and column, hence the
        // added window position and the <= in both loops.
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                ++counts[Pixel(box->window->left + x, box->window->top + y)];
    }
    EXPECT_GT(counts[178], 10);
    EXPECT_GT(counts[187], 10);
    EXPECT_GT(counts[184], counts[178]);
    int others = 0;
    for (int v = 0; v < 256; ++v)
        if (v != 178 && v != 187 && v != 184)
            others += counts[v];
    // The three values must account for every pixel counted, so anything else drawn into a line's
    // box fails the test.
    EXPECT_EQ(0, others);
    PANEL::destroy(box);
}

}  // namespace message_box_picture_test
