// Minimised panels and window objects: their icons, where the icons stand
// and how wide they are, restoring by a double click on the icon, the
// "IC01" record, the "Restore..." submenu and the desktop menu, and what
// an icon shows on the memory screen.

#include "DesktopTestSupport.h"
#include "LoopTestSupport.h"

#include "document/MemoryStream.h"
#include "mainlib/MainLoop.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/HotArea.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/Panel.h"
#include "mainlib/ScreenOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace minimised_icons_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::kRightPress;
using desktop_test::Mouse;

// Tells whether the panel is still in the panel list. TearDown asks this because a test may
// already have destroyed a panel it made. The lock is held while the list is searched.
bool IsOpen(const PANEL* panel)
{
    LINK_LOCK hold;
    return FindLinkTo(&PanelList, panel) != nullptr;
}

// A stream that keeps object references as indexes into its own table.
class RefStream : public MEMORY_STREAM {
public:
    RefStream() : MEMORY_STREAM(64) {}
    int writeObjectRef(const OBJECT* object) override
    {
        // Each write adds an entry, even for an object already in the table. The index is stored
        // after the push, so the first object gets 1, and 0 remains free for no object.
        objects.push_back(const_cast<OBJECT*>(object));
        WriteU32(*this, static_cast<uint32_t>(objects.size()));
        return 0;
    }
    int readObjectRef(OBJECT*& object) override
    {
        const uint32_t index = ReadU32(*this);
        // An index of 0 or beyond the table gives null instead of reading outside the vector.
        object = index >= 1 && index <= objects.size() ? objects[index - 1] : nullptr;
        return static_cast<int>(index);
    }
    // Pointers without ownership: the objects must still exist when a reference is read back.
    std::vector<OBJECT*> objects;
};

// A window object that notes its minimise and restore.
class NotingWindow : public SYSTEM_PANEL {
public:
    // The text set here is what the icon is later expected to carry as its name.
    NotingWindow() : SYSTEM_PANEL(300, 200, 120, 80) { setText("A window object"); }
    void onMinimize() override { calls.push_back("minimize"); }
    void onRestore() override { calls.push_back("restore"); }
    // One entry for each call in the order received, so a test sees a doubled or missing call as
    // well as a wrong order.
    std::vector<std::string> calls;
};

class MinimisedIcons : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // The fonts are made before a test minimises something, because the width of an icon
        // depends on its title's text width.
        CreateEngineFonts();
        RegisterIconType();
        SetPopupScreenBounds(0, 0, 1023, 767);
        RepaintDesktop();
        PaintWholeDesktop();
    }

    void TearDown() override
    {
        // Menus go first, then the panels a test left open, and the base's own cleanup last.
        CloseAllPopupMenus();
        for (PANEL* p : panels_)
            if (IsOpen(p))
                PANEL::destroy(p);
        DesktopTest::TearDown();
    }

    // Each panel made here is noted, so that TearDown can destroy it even when the test stops
    // early.
    PANEL* panel(const char* title, int x = 100, int y = 100)
    {
        panels_.push_back(new PANEL(nullptr, x, y, 200, 100, title));
        return panels_.back();
    }

    // The x the n-th icon from now takes.
    static int IconX(int n)
    {
        // Must be asked before the panel is minimised, since a new icon raises the count. With a
        // screen box from 0 to 1023 the divisor is 1023, so at a pitch of 36 the position after 30
        // icons is 1080 % 1023 = 57, back at the left. A box one pixel wide would make the divisor
        // 0.
        const Gr_box screen = GetScreenBox();
        return (GetIconCount() + n) * ICON_PITCH % (screen.right - screen.left);
    }

    // A mouse event at the screen point and input tick.
    static int SendAt(int x, int y, int buttons, int time)
    {
        WINDOW_MOUSE_EVENT e = Mouse(x, y, buttons);
        // The event carries its own tick, so the tests decide how far apart clicks are without
        // waiting.
        e.time = time;
        return Send(e);
    }

    // A double click at the screen point, its presses ticks apart.
    static void DoubleClick(int x, int y, int ticks)
    {
        // Each release follows its press by one tick, so ticks has to be at least 2 for the second
        // press to come after the first release.
        SendAt(x, y, kLeftPress, 100);
        SendAt(x, y, kLeftRelease, 101);
        SendAt(x, y, kLeftPress, 100 + ticks);
        SendAt(x, y, kLeftRelease, 100 + ticks + 1);
    }

    std::vector<PANEL*> panels_;
};

TEST_F(MinimisedIcons, MinimisingAgainReusesTheIconAtItsPlace)
{
    PANEL* p = panel("Some panel");
    // Taken before the icon exists, while the count still gives its place.
    const int x = IconX(0);
    PANEL::minimize(p);
    ICON* icon = FindIcon(p);
    ASSERT_NE(nullptr, icon);
    EXPECT_FALSE(p->getWindow()->isOnDesktop());
    EXPECT_TRUE(icon->window->isOnDesktop());
    EXPECT_EQ(x, icon->window->left);
    EXPECT_EQ(GetScreenBox().bottom - 40, icon->window->top);
    EXPECT_EQ(36, icon->window->height);

    // Restoring hides the icon but does not delete it; it stays tied to the panel for the next
    // time.
    IconClicked(icon);
    EXPECT_TRUE(p->getWindow()->isOnDesktop());
    EXPECT_FALSE(icon->window->isOnDesktop());
    EXPECT_EQ(icon, FindIcon(p));

    // Minimising again must neither make a second icon nor move the first, so the count, the
    // pointer and the x all stay the same.
    const int count = GetIconCount();
    PANEL::minimize(p);
    EXPECT_EQ(icon, FindIcon(p));
    EXPECT_EQ(count, GetIconCount());
    EXPECT_EQ(x, icon->window->left);
    EXPECT_TRUE(icon->window->isOnDesktop());
    // The icon goes with its panel.
    OBJECT_REF iconAlive(icon);
    PANEL::destroy(p);
    EXPECT_EQ(nullptr, iconAlive.get());
}

TEST_F(MinimisedIcons, IconsStandThirtySixPixelsApart)
{
    std::vector<int> expected;
    std::vector<int> placed;
    for (int i = 0; i < 5; ++i) {
        // The count grows with each icon, so the next free place is asked anew in every round.
        expected.push_back(IconX(0));
        PANEL* p = panel(("Panel " + std::to_string(i)).c_str());
        PANEL::minimize(p);
        placed.push_back(FindIcon(p)->window->left);
    }
    EXPECT_EQ(expected, placed);
    const Gr_box screen = GetScreenBox();
    // Four steps of 36 pixels make 144. The remainder covers a row that wraps at the right edge
    // between the first and the fifth icon.
    EXPECT_EQ((placed[0] + 144) % (screen.right - screen.left), placed[4]);
}

TEST_F(MinimisedIcons, OnAScreenOnePixelWideIconsStandAtTheLeftEdge)
{
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    // Left and right edge are then the same, so the width that icon places are wrapped at is 0.
    // The icon must land at 0 without a division by it, and IconX cannot be used here for the same
    // reason.
    SetScreenSize(1, height);
    PANEL* p = panel("Narrow screen");
    PANEL::minimize(p);
    ICON* icon = FindIcon(p);
    // The size is put back before the checks, so that a failing ASSERT does not leave the narrow
    // screen to later tests.
    SetScreenSize(width, height);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(0, icon->window->left);
}

TEST_F(MinimisedIcons, AShortTitleGivesTheNarrowestIconAndALongOneItsTextWidth)
{
    struct Case {
        const char* title;
        int width;
    };
    const int longWidth = GetDefaultFont()->textWidth("A rather long panel title");
    // The narrowest icon is 35 and a title adds 12 to its text width, so 23 is where the text
    // starts to count: 23 + 12 = 35.
    ASSERT_GE(longWidth, 23);
    for (const Case& c : {Case{"ab", 35}, Case{"", 35}, Case{"A rather long panel title", longWidth + 12}}) {
        PANEL* p = panel(c.title);
        PANEL::minimize(p);
        ICON* icon = FindIcon(p);
        ASSERT_NE(nullptr, icon) << c.title;
        // The edges are inclusive, so a difference of 35 is an icon 36 pixels wide. The label's
        // width is taken with the + 1: 32 for the narrowest icon.
        EXPECT_EQ(c.width, icon->window->right - icon->window->left) << c.title;
        EXPECT_EQ(c.width - 3, icon->label->box.right - icon->label->box.left + 1) << c.title;
        // An icon without a title may have a null name, which is taken as the empty text.
        EXPECT_EQ(std::string(c.title), icon->window->getName() ? icon->window->getName() : "");
    }
}

// One click (a press and its release, however slow) restores; a second
// press then goes to the panel, not to the icon.
TEST_F(MinimisedIcons, AClickOnTheIconRestoresThePanel)
{
    PANEL* p = panel("Click");
    PANEL::minimize(p);
    ICON* icon = FindIcon(p);
    const int x = icon->window->left + 10;
    const int y = icon->window->top + 10;
    SendAt(x, y, kLeftPress, 100);
    EXPECT_FALSE(p->getWindow()->isOnDesktop());
    // The release comes 800 ticks later and one pixel aside and still counts as a click; the press
    // alone has not restored anything.
    SendAt(x + 1, y, kLeftRelease, 900);
    EXPECT_TRUE(p->getWindow()->isOnDesktop());
    EXPECT_FALSE(icon->window->isOnDesktop());
    // Neither a tracked area nor the swallowing of mouse events may remain, or the next press
    // would not reach its window.
    EXPECT_EQ(nullptr, GetTrackedClickArea());
    EXPECT_FALSE(IsSwallowingMouse());

    // A double click restores it once as well.
    PANEL::minimize(p);
    // The same point still works, because the icon comes back at its old place.
    DoubleClick(x, y, 5);
    EXPECT_TRUE(p->getWindow()->isOnDesktop());
    EXPECT_FALSE(icon->window->isOnDesktop());
    EXPECT_FALSE(IsSwallowingMouse());
}

TEST_F(MinimisedIcons, AReleaseAwayFromThePressEndsTheClick)
{
    PANEL* p = panel("Away");
    PANEL::minimize(p);
    ICON* icon = FindIcon(p);
    const int x = icon->window->left + 10;
    const int y = icon->window->top + 10;
    SendAt(x, y, kLeftPress, 0);
    // A press makes the area the tracked one and marks it pressed; the release below has to undo
    // both.
    EXPECT_EQ(icon->clickArea.get(), GetTrackedClickArea());
    EXPECT_EQ(CLICK_AREA_PRESSED, icon->clickArea->state);
    // Three pixels from the press is too far for a click, while the test above accepts one. The
    // panel stays minimised.
    SendAt(x + 3, y, kLeftRelease, 1);
    EXPECT_EQ(nullptr, GetTrackedClickArea());
    EXPECT_EQ(0, icon->clickArea->state);
    EXPECT_FALSE(p->getWindow()->isOnDesktop());
}

TEST_F(MinimisedIcons, AWindowObjectIsToldOfItsMinimiseAndRestore)
{
    // Not noted for TearDown, so the test deletes it itself.
    auto* w = new NotingWindow;
    MinimizeWindowObject(w);
    ICON* icon = FindIcon(w);
    ASSERT_NE(nullptr, icon);
    EXPECT_FALSE(w->isOnDesktop());
    EXPECT_STREQ("A window object", icon->window->getName());
    IconClicked(icon);
    EXPECT_TRUE(w->isOnDesktop());
    // One call each and in this order: the icon's restore must not tell the object twice.
    EXPECT_EQ((std::vector<std::string>{"minimize", "restore"}), w->calls);
    // The icon, kept for the next minimise, goes with its window object.
    OBJECT_REF iconAlive(icon);
    delete w;
    EXPECT_EQ(nullptr, iconAlive.get());
}

TEST_F(MinimisedIcons, TheRecordRoundTripsAndAnIconWithoutObjectGoesOnTheNextTurn)
{
    PANEL* p = panel("Stored");
    PANEL::minimize(p);
    ICON* icon = FindIcon(p);
    RefStream stream;
    // The tag takes 4 bytes, the text its 6 characters and 4 more, and 24 are left for five 32-bit
    // numbers and the object reference: 4 + 6 + 4 + 24 = 38.
    EXPECT_EQ(static_cast<int>(4 + std::strlen("Stored") + 4 + 24), icon->getSize(stream));
    icon->write(stream);
    // The announced size has to equal the bytes really written.
    EXPECT_EQ(static_cast<size_t>(icon->getSize(stream)), stream.size());
    EXPECT_EQ(0, std::memcmp(stream.data(), "IC01", 4));

    auto* copy = new ICON;
    copy->read(stream);
    // The reference comes back as an index into the stream's own table, so the copy finds the very
    // same panel.
    EXPECT_EQ(p, copy->getObject());
    EXPECT_EQ(icon->window->bounds(), copy->window->bounds());
    EXPECT_STREQ("Stored", copy->window->getName());
    ASSERT_NE(nullptr, copy->label);
    EXPECT_STREQ("Stored", copy->label->getText());
    delete copy;

    // Without object: off the desktop at once, deleted on the next turn.
    SetEngineMainThread();
    // A plain stream without the table above, so the record read from it gives the icon no object.
    MEMORY_STREAM orphanRecord(64);
    icon->write(orphanRecord);
    auto* orphan = new ICON;
    // Put on the desktop first; otherwise its absence after the read would show nothing.
    orphan->window->attach(0);
    OBJECT witness;
    // The link goes when the icon is deleted, so the witness shows the deletion without the test
    // touching the icon again.
    LinkObjects(orphan, &witness);
    orphan->read(orphanRecord);
    EXPECT_FALSE(orphan->window->isOnDesktop());
    loop_test::TurnRunner runner;
    PostCall(nullptr, nullptr, nullptr);  // a turn to run
    runner.run(100);
    EXPECT_EQ(nullptr, witness.firstLink());
}

TEST_F(MinimisedIcons, AStoredBoxOfNegativeSizeGivesAOnePixelIconAndAShortRecordChangesNothing)
{
    PANEL* p = panel("Target");
    RefStream stream;
    stream.write("IC01", 4);
    // In the order left, top, right, bottom, then one more number. The width from 500 to 100 and
    // the height from 400 to 50 are both negative and must end as 1 by 1.
    for (int32_t v : {500, 400, 100, 50, 2})  // right < left, bottom < top, on the desktop
        WriteI32(stream, v);
    stream.writeString("Bad");
    stream.writeObjectRef(p);
    auto* icon = new ICON;
    icon->read(stream);
    EXPECT_EQ(1, icon->window->width);
    EXPECT_EQ(1, icon->window->height);
    EXPECT_EQ(p, icon->getObject());
    delete icon;

    RefStream shortRecord;
    shortRecord.write("IC01", 4);
    // The record stops after the tag and one number, so the read runs out of data in the middle of
    // the box.
    WriteI32(shortRecord, 10);
    auto* untouched = new ICON;
    EXPECT_ANY_THROW(untouched->read(shortRecord));
    // The throw must come before the icon takes over an object or builds its label, so that it can
    // still be deleted like a new one.
    EXPECT_EQ(nullptr, untouched->getObject());
    EXPECT_EQ(nullptr, untouched->label);
    delete untouched;
}

// A window object without a name (as the workspace bar) is listed by its
// window's text, not as a blank row.
TEST_F(MinimisedIcons, AWindowObjectWithoutANameIsListedByItsText)
{
    auto* bar = new SYSTEM_PANEL(0, 0, 200, 26);
    bar->setText("Workspace");
    MENU menu(10, 10);
    FillRestoreMenu(&menu, nullptr);
    bool listed = false;
    for (int i = 0; i < menu.getItemCount(); ++i) {
        const char* text = static_cast<MENU_ITEM*>(menu.getItem(i))->getText();
        // Holds for each row, not just for the bar's, so other entries must have a text too.
        EXPECT_TRUE(text && *text) << "row " << i;
        listed = listed || (text && std::string(text) == "Workspace");
    }
    EXPECT_TRUE(listed);
    delete bar;
}

TEST_F(MinimisedIcons, WithEveryPanelShownTheRestoreMenuOffersOnlyHideAll)
{
    PANEL* a = panel("First");
    PANEL* b = panel("Second", 400, 100);
    MENU menu(10, 10);
    FillRestoreMenu(&menu, nullptr);
    std::vector<std::string> texts;
    std::vector<int> flags;
    for (int i = 0; i < menu.getItemCount(); ++i) {
        auto* item = static_cast<MENU_ITEM*>(menu.getItem(i));
        texts.push_back(item->getText());
        flags.push_back(item->itemFlags & 1);
    }
    // The panel made last stands first. "Restore all" is missing, as nothing is minimised yet.
    EXPECT_EQ((std::vector<std::string>{"Second", "First", "Hide all"}), texts);
    EXPECT_EQ((std::vector<int>{0, 0, 1}), flags);

    // Minimised, a panel is listed after the shown ones and can be restored.
    PANEL::minimize(a);
    // A second menu is filled, so that the rows of the first do not mix with the new ones.
    MENU again(10, 10);
    FillRestoreMenu(&again, nullptr);
    texts.clear();
    flags.clear();
    for (int i = 0; i < again.getItemCount(); ++i) {
        auto* item = static_cast<MENU_ITEM*>(again.getItem(i));
        texts.push_back(item->getText());
        flags.push_back(item->itemFlags & 1);
    }
    EXPECT_EQ((std::vector<std::string>{"Second", "First", "Restore all", "Hide all"}), texts);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), flags);
    // With the first panel minimised, the answer is the window still shown; once both are hidden
    // below, it is null.
    EXPECT_EQ(b->getWindow(), FindTopRestorable());

    ApplyToAllWindows(&HideItem);
    EXPECT_FALSE(b->getWindow()->isOnDesktop());
    EXPECT_EQ(nullptr, FindTopRestorable());
    // Brings back both panels, the one minimised on its own and the one hidden with the rest.
    ApplyToAllWindows(&RestoreItem);
    EXPECT_TRUE(a->getWindow()->isOnDesktop());
    EXPECT_TRUE(b->getWindow()->isOnDesktop());
}

TEST_F(MinimisedIcons, ARightPressOnTheBareDesktopOpensTheDesktopMenu)
{
    SetMousePosition(600, 500);
    Send(Mouse(600, 500, kRightPress));
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    std::vector<std::string> texts;
    std::vector<int> disabled;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        auto* item = static_cast<MENU_ITEM*>(menu->getItem(i));
        texts.push_back(item->getText());
        // The flag is turned into 0 or 1, so the expected list does not depend on the bit's value.
        disabled.push_back((item->itemFlags & MENU_ITEM_DISABLED) != 0);
    }
    EXPECT_EQ((std::vector<std::string>{"Restore...", "Create", "Open", "Project"}), texts);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), disabled);
    // Closed so that the count of 0 below speaks for the second press alone.
    CloseAllPopupMenus();
    // A right press on a window opens nothing.
    PANEL* p = panel("On it");
    // 50 pixels in from the corner is well inside the panel, which is 200 by 100.
    Send(Mouse(p->getWindow()->left + 50, p->getWindow()->top + 50, kRightPress));
    EXPECT_EQ(0, GetPopupMenuCount());
}

TEST_F(MinimisedIcons, AnIconShowsItsSunkenTitleBox)
{
    PANEL* p = panel("Pic");
    PANEL::minimize(p);
    ICON* icon = FindIcon(p);
    const Gr_box w = icon->window->bounds();
    ASSERT_EQ(GetScreenBox().bottom - 40, w.top);
    // The title box spans (2, 2) to (w - 2, 33) of the window.
    const int l = w.left + 2;
    const int t = w.top + 2;
    // The label is three less than the difference of the window's edges, and its last column is
    // inclusive: with a difference of 35 it is 32 wide and ends at w.left + 33.
    const int r = w.left + 2 + (w.right - w.left - 3) - 1;
    const int b = w.top + 33;
    // Inside the box's one-pixel rim of its face: dark top and left, light
    // bottom and right.
    EXPECT_EQ(178, Pixel(l, t + 10));
    EXPECT_EQ(180, Pixel(l + 1, t + 10));
    EXPECT_EQ(180, Pixel(l + 10, t + 1));
    EXPECT_EQ(188, Pixel(r - 1, t + 10));
    EXPECT_EQ(188, Pixel(l + 10, b - 1));
    EXPECT_EQ(178, Pixel(l + 3, t + 3));
    // Counts the pixels in the title's colour inside the rim. A lower bound is enough to show that
    // text was drawn, without tying the test to the shapes of the letters.
    int title = 0;
    for (int y = t + 1; y < b; ++y)
        for (int x = l + 1; x < r; ++x)
            title += Pixel(x, y) == 184;
    EXPECT_GT(title, 10);
}

}  // namespace minimised_icons_test
