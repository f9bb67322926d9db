// Closing panels that hold unsaved data: the confirmation panel, its
// flashing when asked again, destroying now with what it covered, and a
// panel laid out again when the desktop moves it.

#include "DesktopTestSupport.h"

#include "document/MemoryStream.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/Task.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

namespace panel_close_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::Mouse;

// These tests close, destroy and drag panels on the test desktop, then read back what is left:
// live references, panel links, title colours and screen pixels. Closing a protected panel leaves
// it alive and links a confirmation panel to it. Calling confirm() there destroys the panel, while
// closing the confirmation spares it. Confirmations are counted over the global PanelList, so each
// test gets rid of the panels it makes.
class PanelClose : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
    }

    void TearDown() override
    {
        CloseAllPopupMenus();
        DesktopTest::TearDown();
    }

    // The confirmation is found through the links of the panel it asks about, so the panel must
    // still be alive here. The lock covers the lookup only; the caller gets a plain pointer.
    static CONFIRM_PANEL* ConfirmationOf(PANEL* panel)
    {
        LINK_LOCK hold;
        OBJECT_LINK* link = panel->findLinkOfType(CONFIRM_PANEL_TYPE);
        return link ? static_cast<CONFIRM_PANEL*>(link->target()) : nullptr;
    }

    static int Confirmations()
    {
        int n = 0;
        // A link whose target is null adds nothing to the count.
        for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
            n += link->target() && link->target()->getType() == CONFIRM_PANEL_TYPE;
        return n;
    }
};

// A panel whose layouts are counted.
class CountingPanel : public PANEL {
public:
    CountingPanel() : PANEL(nullptr, 100, 100, 200, 100, "abc") {}
    // The counter starts at zero after PANEL's constructor has run, and a virtual call made during
    // that constructor would not reach this override. Only layouts after construction are counted.
    void onLayout() override { ++layouts; }
    int layouts = 0;
};

TEST_F(PanelClose, ClosingTwiceShowsOneConfirmationAndFlashesIt)
{
    auto* panel = new PANEL(nullptr, 100, 100, 200, 100, "data");
    // The reference reads null once the panel is destroyed, so the test can ask whether it
    // survived without touching a dead pointer.
    OBJECT_REF alive(panel);
    panel->protection = PANEL_UNSAVED_ASK;
    PANEL::close(panel);
    ASSERT_NE(alive.get(), nullptr);
    CONFIRM_PANEL* confirm = ConfirmationOf(panel);
    ASSERT_NE(confirm, nullptr);
    EXPECT_STREQ(confirm->getTitle(), "Warning !");
    EXPECT_STREQ(confirm->question->getText(), "Do you want to destroy it?");
    // Opening another panel takes the front place from the confirmation. The second close must
    // therefore bring the existing one forward again, not just leave it there.
    auto* other = new PANEL(nullptr, 400, 400, 100, 100, "other");
    ASSERT_EQ(GetFrontWindow(1), other->getWindow());
    PANEL::close(panel);
    EXPECT_EQ(Confirmations(), 1);
    EXPECT_EQ(GetFrontWindow(1), confirm->getWindow());

    confirm->confirm();
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(Confirmations(), 0);
    PANEL::destroy(other);
}

TEST_F(PanelClose, OnlyBothAskBitsOrTheKeepBitProtect)
{
    struct Case {
        uint32_t protection;
        bool kept;
    };
    // Bits 1 and 2 protect only together: 1 or 2 alone lets the panel close, 3 keeps it. Value 4
    // keeps it by itself, with an empty question.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
        auto* panel = new PANEL(nullptr, 100, 100, 200, 100, "p");
        OBJECT_REF alive(panel);
        panel->protection = c.protection;
        PANEL::close(panel);
        EXPECT_EQ(alive.get() != nullptr, c.kept) << c.protection;
        // The confirmation is looked up only while the panel lives, because for values 0, 1 and 2
        // the pointer is already dangling here.
        if (CONFIRM_PANEL* confirm = alive.get() ? ConfirmationOf(panel) : nullptr) {
            // Without asking there is one "OK", which only closes the
            // confirmation.
            EXPECT_STREQ(confirm->question->getText(), c.protection == 4 ? "" : "Do you want to destroy it?");
            PANEL::close(confirm);
            EXPECT_NE(alive.get(), nullptr);
        }
        if (alive.get()) {
            panel->protection = 0;
            PANEL::destroy(panel);
        }
    }
    EXPECT_EQ(Confirmations(), 0);
}

TEST_F(PanelClose, TheTitleFlashesOnTheFirstAndThirdRunsAndIsRestoredAfter)
{
    auto* panel = new PANEL(nullptr, 100, 100, 200, 100, "flash");
    int normal = 0, pressed = 0;
    panel->title->getColors(&normal, &pressed);
    TIMED_CALL* call = FlashPanel(panel);
    ASSERT_NE(call, nullptr);
    EXPECT_DOUBLE_EQ(call->period, 500e3);
    // Odd runs set both title colours to 254 and even runs put back the saved pair, so run 4 ends
    // on the normal colours and cancels the call.
    for (int run = 1; run <= 4; ++run) {
        // Moving the start back by one period makes the call due at once, so the test need not
        // wait for the clock.
        call->start -= call->period;
        call->step();
        int n = 0, p = 0;
        panel->title->getColors(&n, &p);
        EXPECT_EQ(n, run % 2 ? 254 : normal) << run;
        EXPECT_EQ(p, run % 2 ? 254 : pressed) << run;
    }
    EXPECT_EQ(call->cancelled, 1);
    PANEL::destroy(panel);
}

TEST_F(PanelClose, AFlashOfAPanelThatDiedEnds)
{
    auto* panel = new PANEL(nullptr, 100, 100, 200, 100, "gone");
    TIMED_CALL* call = FlashPanel(panel);
    // The panel goes while its timed call is still pending. The next step has to notice that and
    // cancel itself without using the title.
    PANEL::destroy(panel);
    call->start -= call->period;
    call->step();
    EXPECT_EQ(call->cancelled, 1);
}

TEST_F(PanelClose, DestroyingNowCollectsWhatThePanelCovered)
{
    auto* panel = new PANEL(nullptr, 100, 100, 200, 100, "gone");
    ScreenRect* list = nullptr;
    PANEL::destroyNow(panel, &list);
    // Box edges are inclusive: a panel at 100,100 sized 200 by 100 covers 100 to 299 across and
    // 100 to 199 down. The list belongs to the caller, who deletes it.
    EXPECT_EQ(desktop_test::Sorted(&list), (desktop_test::Boxes{Gr_box{100, 100, 299, 199}}));
    DeleteScreenRects(&list);
}

// A panel of a type that clearing the project closes.
class ProjectPanel : public PANEL {
public:
    ProjectPanel() : PANEL(nullptr, 400, 100, 200, 100, "project") {}
    int getType() const override { return 0x043B; }
};

TEST_F(PanelClose, ClearingTheProjectClosesItsPanelsAndRepaintsOnlyWhereTheyWere)
{
    RegisterObjectType(nullptr, 0x043B, "Project panel", 0);
    auto* kept = new PANEL(nullptr, 100, 100, 200, 100, "kept");
    auto* gone = new ProjectPanel;
    RepaintDesktop();
    PaintWholeDesktop();
    // The fill must follow the full paint, which would otherwise overwrite it. From here on, any
    // pixel that is not 7 was drawn by ClearProject.
    FillScreen(7);
    ClearProject();
    {
        LINK_LOCK hold;
        // The closed panel's pointer serves only as a value to search for and is not dereferenced.
        EXPECT_EQ(nullptr, FindLinkTo(&PanelList, gone));
        EXPECT_NE(nullptr, FindLinkTo(&PanelList, kept));
    }
    EXPECT_TRUE(kept->getWindow()->isOnDesktop());
    EXPECT_NE(7, Pixel(500, 150));  // where the closed panel was
    EXPECT_NE(7, Pixel(400, 100));
    EXPECT_EQ(7, Pixel(150, 150));  // the kept panel is not painted again
    EXPECT_EQ(7, Pixel(700, 150));  // nor the desktop elsewhere
    // The closed panel began at x = 400, so this is the first column outside it and catches a
    // repaint one pixel too wide.
    EXPECT_EQ(7, Pixel(399, 150));
    PANEL::destroy(kept);
}

TEST_F(PanelClose, MovingAPanelLaysItOutOncePerStep)
{
    auto* panel = new CountingPanel;
    PANEL_WINDOW* w = panel->getWindow();
    // The title row's middle starts a move.
    Send(Mouse(200, 104, kLeftPress));
    ASSERT_EQ(GetDraggedWindow(), w);
    Send(Mouse(210, 104, kLeftHeld));
    Send(Mouse(215, 109, kLeftHeld));
    // The same position sent twice, and then the release there, add no layout. Only the steps to
    // 210 and to 215 count, which gives 2 layouts and a left edge of 100 + 15.
    Send(Mouse(215, 109, kLeftHeld));
    Send(Mouse(215, 109, kLeftRelease));
    EXPECT_EQ(w->left, 115);
    EXPECT_EQ(panel->layouts, 2);
    EXPECT_EQ(panel->title->box.right, 200 - 20 - 1);
    MEMORY_STREAM stream(16);
    EXPECT_EQ(panel->getSize(stream), 31);
    PANEL::destroy(panel);
}

}  // namespace panel_close_test
