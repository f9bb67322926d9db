// The optimiser option words, their station settings rows, and the two
// option panels opened from the "Inner" tools menu.

#include "DesktopTestSupport.h"
#include "PanelPicture.h"

#include "../../../common/TempFolder.h"
#include "Device/StationState.h"
#include "document/SystemRegistry.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Events.h"
#include "mainlib/StationSettings.h"
#include "optimise/OptionWords.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/TabBar.h"
#include "ui/settings/SettingsPanelInstall.h"
#include "ui/settings/VornOptionsPanels.h"
#include "ui/desktop/WorkspaceBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn_options_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::Mouse;
using desktop_test::OpenPanels;

// Checks three option words from their start values through the station settings to the two panels
// that edit them. The words are the storage of their settings rows, so loading a file or running
// the console command changes them directly. SetWords stores without telling a panel, so a test
// that changes the words under an open panel raises EVENT_SETTINGS_CHANGED before it clicks or
// looks. Clicks travel through the desktop as real mouse events and are judged by the words and by
// the check boxes of both panels.
void SetWords(uint32_t p, uint32_t s, uint32_t c)
{
    PomarelOptionWord = p;
    SurfaceOptionWord = s;
    CorvaneOptionWord = c;
}

class VornOptions : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetPopupScreenBounds(0, 0, 1023, 767);
        InstallSettingsPanels();  // the inner tools menu's option items
        // Must come before SetWords, or TearDown would put back the test's values instead of the
        // earlier ones.
        saved_ = CurrentOptionWords();
        SetWords(1, 9, 1);
        RepaintDesktop();
        PaintWholeDesktop();
    }

    void TearDown() override
    {
        // Menus, panels and the bar go before the words are put back, so the restore runs with no
        // options panel open.
        CloseAllPopupMenus();
        for (PANEL* p : OpenPanels<PANEL>())
            PANEL::destroy(p);
        DestroyWorkspaceBar();
        SetWords(saved_.pomarel, saved_.surface, saved_.corvane);
        DesktopTest::TearDown();
    }

    // A press on the page's tab (the bar sits at (8, 228) of the window).
    static void ShowPage(VORN_OPTIONS_PANEL* panel, int page)
    {
        // Pages count from 1, so page 4 means three steps along the list; a page beyond the last
        // tab ends in null and fails below.
        TAB_NODE* tab = panel->getTabBar()->tabs;
        for (int i = 1; tab && i < page; ++i)
            tab = tab->next;
        ASSERT_NE(tab, nullptr);
        // The event goes straight to the tab bar, so the point is relative to the window: the
        // bar's offset plus the middle of the tab's box.
        WINDOW_MOUSE_EVENT e =
            Mouse(8 + (tab->box.left + tab->box.right) / 2, 228 + (tab->box.top + tab->box.bottom) / 2, kLeftPress);
        panel->getTabBar()->onMouse(&e);
        ASSERT_EQ(panel->getTabBar()->currentIndex(), page);
    }

    // A left click in the middle of the control, through the desktop.
    static void Click(VORN_OPTIONS_PANEL* panel, CHECK_BOX* box)
    {
        // Stops only this helper; the calling test runs on with its words unchanged.
        ASSERT_NE(box, nullptr);
        // Control boxes are relative to the window while the desktop takes screen positions, so
        // the window's corner is added.
        const Gr_box window = panel->getWindow()->bounds();
        const int x = window.left + (box->box.left + box->box.right) / 2;
        const int y = window.top + (box->box.top + box->box.bottom) / 2;
        // A click needs both halves at the same point.
        Send(Mouse(x, y, kLeftPress));
        Send(Mouse(x, y, kLeftRelease));
    }

    // The panel's screen box written as an 8-bit picture.
    void KeepPicture(VORN_OPTIONS_PANEL* panel, const std::string& name)
    {
        // The picture is read from screen pixels, so pending changes have to be painted first.
        RepaintDesktop();
        PaintWholeDesktop();
        desktop_test::KeepWindowPicture(panel->getWindow(), name, [](int x, int y) { return Pixel(x, y); });
    }

    // The words as they were before the fixture set 1, 9, 1.
    OPTION_WORDS saved_{};
};

// ---- The words and their settings -------------------------------------------------------

TEST(OptionWords, StartAt1_9_1AndAreTheStorageOfTheirSettingsRows)
{
    // Each test runs in a process of its own: these are the start values.
    EXPECT_EQ(PomarelOptionWord.load(), 1u);
    // Runs without the fixture, whose SetUp would overwrite the value under test.
    EXPECT_EQ(SurfaceOptionWord.load(), 9u);
    EXPECT_EQ(CorvaneOptionWord.load(), 1u);
    const struct {
        const char* key;
        std::atomic<uint32_t>* word;
    } rows[] = {{"Vorn.External", &PomarelOptionWord},
                {"Vorn.Surface", &SurfaceOptionWord},
                {"Corvane.External", &CorvaneOptionWord}};
    for (const auto& r : rows) {
        const REGISTRY_ROW* row = FindRegistryRow(r.key);
        ASSERT_NE(row, nullptr) << r.key;
        // Compares addresses, not values: the row must point at the word itself, so that a stored
        // setting needs no copying.
        EXPECT_EQ(row->storage, static_cast<void*>(r.word)) << r.key;
        EXPECT_EQ(row->size, 4);
        // The default of -1 matches none of the start values, so a failed lookup cannot pass.
        EXPECT_EQ(StationSettingInt(r.key, -1), static_cast<int>(r.word->load())) << r.key;
    }
}

TEST(OptionWords, SavedAndLoadedWithTheStationSettings)
{
    vt_test::TempFolder folder;
    const std::string file = folder.path() + "/station.sys";
    const OPTION_WORDS before = CurrentOptionWords();
    // Three different values, so a row saved under another word's key would show.
    SetWords(0x5307, 0x3B, 0x51);
    ASSERT_EQ(SaveSettingsFile(file.c_str()), 1);
    // Wiped between saving and loading, so the values checked next can only come from the file.
    SetWords(0, 0, 0);
    ASSERT_EQ(LoadSettingsFile(file.c_str()), 1);
    EXPECT_EQ(PomarelOptionWord.load(), 0x5307u);
    EXPECT_EQ(SurfaceOptionWord.load(), 0x3Bu);
    EXPECT_EQ(CorvaneOptionWord.load(), 0x51u);

    // The console command stores through the word too.
    char name[] = "SetIntegerToRegistry", key[] = "Corvane.External", value[] = "65";
    // The command's own name counts as an argument, hence 3. The arrays are writable because argv
    // takes plain char pointers.
    char* argv[] = {name, key, value};
    SetIntegerToRegistryCommand(3, argv);
    EXPECT_EQ(CorvaneOptionWord.load(), 65u);
    // No fixture restores the words here, so the test does it itself.
    SetWords(before.pomarel, before.surface, before.corvane);
}

// ---- The panels -----------------------------------------------------------------------------

TEST_F(VornOptions, TheInnerMenuOpensBothPanels)
{
    SYSTEM_PANEL* bar = CreateWorkspaceBar(WORKSPACE_BOTTOM);
    ASSERT_NE(bar, nullptr);
    auto* start = dynamic_cast<BITMAP_CONTROL*>(bar->getFirstControl());
    ASSERT_NE(start, nullptr);
    ASSERT_STREQ(start->getText(), "Start");
    // Each label starts again from closed menus, as the click on an item ends the previous walk
    // through Start and Inner.
    for (const char* label : {"Advanced Vorn Options...", "Vorn Options..."}) {
        CloseAllPopupMenus();
        start->click();
        ASSERT_GT(GetPopupMenuCount(), 0);
        auto* inner = dynamic_cast<SUBMENU_ITEM*>(GetPopupMenu(0)->findItem("Inner"));
        ASSERT_NE(inner, nullptr);
        MENU* tools = inner->openSubmenu();
        ASSERT_NE(tools, nullptr);
        MENU_ITEM* item = tools->findItem(label);
        ASSERT_NE(item, nullptr) << label;
        // Checked before the click, so an item that is greyed out is reported as such and not
        // merely as an absent panel.
        EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED) << label;
        item->click();
    }
    const std::vector<VORN_OPTIONS_PANEL*> panels = OpenPanels<VORN_OPTIONS_PANEL>();
    ASSERT_EQ(panels.size(), 2u);
    int advanced = 0;
    for (VORN_OPTIONS_PANEL* p : panels) {
        // Adds 0 or 1 per panel; a sum of 1 over two panels means one of each kind.
        advanced += p->isAdvanced();
        const Gr_box b = p->getWindow()->bounds();
        // Box edges are inclusive, so a left edge of 0 and a right edge of 447 make a width of
        // 448.
        EXPECT_EQ(b.right - b.left + 1, p->isAdvanced() ? 448 : 256);
        EXPECT_EQ(b.bottom - b.top + 1, p->isAdvanced() ? 256 : 128);
    }
    EXPECT_EQ(advanced, 1);
    // The advanced panel opens on the Vorn page.
    VORN_OPTIONS_PANEL* a = panels[0]->isAdvanced() ? panels[0] : panels[1];
    // Vorn is the last of the four pages, so the index below is 4 and not 1.
    EXPECT_EQ(a->pageCount(), 4);
    EXPECT_EQ(a->getTabBar()->currentIndex(), 4);
}

TEST_F(VornOptions, ClicksChangeTheWordsAsTheTableSays)
{
    VORN_OPTIONS_PANEL* a = OpenAdvancedVornOptionsPanel();
    const struct {
        int page;
        const char* key;
        // Words p, s and c as in SetWords. _PomarelC takes p from 1 to 13, and _Pomarel takes 13
        // to 7, replacing the choice rather than adding to it. The _Old boxes clear a single bit:
        // 0x10B to 0x10A, 0x31 to 0x30, and for _OldVorn 0x4301 to 0x4201.
        uint32_t p, s, c;  // before
        uint32_t p2, s2, c2;  // after
    } cases[] = {
        {1, "_PomarelC", 1, 9, 1, 13, 9, 1},
        {1, "_Pomarel", 13, 9, 1, 7, 9, 1},
        {1, "_Pomarel_3dl", 0x107, 9, 1, 0x10B, 9, 1},
        {1, "_OldPomarel", 0x10B, 9, 1, 0x10A, 9, 1},
        {3, "_D_Corvane_3dl", 1, 9, 1, 1, 9, 81},
        {3, "_Corvane", 1, 9, 81, 1, 9, 65},
        {3, "_D_Corvane_dll", 1, 9, 0x51, 1, 9, 0x31},
        {3, "_OldCorvane", 1, 9, 0x31, 1, 9, 0x30},
        {4, "_Vorn_dll", 0x5101, 9, 1, 0x4301, 9, 1},
        {4, "_OldVorn", 0x4301, 9, 1, 0x4201, 9, 1},
        {2, "_Cache", 1, 9, 1, 1, 13, 1},
        {2, "_pSurface", 1, 13, 1, 1, 12, 1},
    };
    for (const auto& t : cases) {
        // Every case sets its own starting words, so none depends on the result of the one before.
        SetWords(t.p, t.s, t.c);
        // Brings the boxes up to date with the new words first; a box left disabled from the
        // previous case would ignore the click.
        RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
        ShowPage(a, t.page);
        // The key is looked up on the page just shown, since the click needs the control's place
        // on the visible page.
        Click(a, a->control(t.key, t.page));
        EXPECT_EQ(PomarelOptionWord.load(), t.p2) << t.key;
        EXPECT_EQ(SurfaceOptionWord.load(), t.s2) << t.key;
        EXPECT_EQ(CorvaneOptionWord.load(), t.c2) << t.key;
    }

    // The short panel switches the corvane optimiser and the new vorn off.
    VORN_OPTIONS_PANEL* s = OpenVornOptionsPanel();
    const struct {
        const char* key;
        // Bit 0x100 is off in each result: 0x10D becomes 1, and 0x301 becomes 0x207, where 0x200
        // stays and the low byte turns to 7.
        uint32_t p, p2;
    } shortCases[] = {{"_OldPomarel", 13, 12}, {"_Pomarel_dll", 0x10D, 1}, {"_Pomarel", 0x301, 0x207}};
    for (const auto& t : shortCases) {
        // Corvane starts at 0x51, so the 0 expected below is a real change made by the click.
        SetWords(t.p, 9, 0x51);
        RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
        Click(s, s->control(t.key));
        EXPECT_EQ(PomarelOptionWord.load(), t.p2) << t.key;
        EXPECT_EQ(CorvaneOptionWord.load(), 0u) << t.key;
    }
}

TEST_F(VornOptions, TheSurfacePageFollowsTheWordAndKeepsDisabledStates)
{
    VORN_OPTIONS_PANEL* a = OpenAdvancedVornOptionsPanel();
    ShowPage(a, 2);
    // Looks the control up afresh at each use, on page 2 only.
    auto box = [&](const char* key) { return a->control(key, 2); };
    // These three are the boxes that the starting word 9 ticks.
    for (const char* key : {"_pSurface", "_CInside", "_ISurfaceDistance"})
        EXPECT_TRUE(box(key)->isChecked()) << key;
    for (const char* key : {"_CompareDistance", "_Cache", "_CSurfaceDistance", "_IInside"})
        EXPECT_FALSE(box(key)->isChecked()) << key;
    for (const char* key : {"_CSurfaceDistanceC", "_ISurfaceDistanceC"})
        EXPECT_FALSE(box(key)->isEnabled()) << key;
    // Enabled now, so the disabled state found after the next click is that click's doing.
    EXPECT_TRUE(box("_CompareDistance")->isEnabled());
    KeepPicture(a, "vorn-options-surface");

    Click(a, box("_IInside"));
    // From 9 to 11 only bit 1 is added; the other bits of the word stay, although several boxes go
    // grey.
    EXPECT_EQ(SurfaceOptionWord.load(), 11u);
    EXPECT_TRUE(box("_IInside")->isChecked());
    EXPECT_FALSE(box("_CInside")->isChecked());
    for (const char* key : {"_Cache", "_CSurfaceDistance", "_ISurfaceDistance", "_CompareDistance"})
        EXPECT_FALSE(box(key)->isEnabled()) << key;
    EXPECT_TRUE(box("_ISurfaceDistance")->isChecked());  // states kept
    EXPECT_FALSE(box("_CompareDistance")->isChecked());
    // A click on a disabled control changes nothing.
    Click(a, box("_CompareDistance"));
    // Still 11 after a click on a greyed box.
    EXPECT_EQ(SurfaceOptionWord.load(), 11u);

    // Never clickable, whatever the words.
    SetWords(0xFFFF, 9, 0xFF);
    // The words now have all the low bits set, so a click that cleared or replaced any of them
    // would show.
    RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
    ShowPage(a, 1);
    EXPECT_FALSE(a->control("_Pomarel2", 1)->isEnabled());
    Click(a, a->control("_Pomarel2", 1));
    EXPECT_EQ(PomarelOptionWord.load(), 0xFFFFu);
    ShowPage(a, 4);
    // The expected word is the same after each click, so one box reacting would fail the later
    // ones too.
    for (const char* key : {"_D_Vorn", "_D_Vorn_dll", "_D_Vorn_3dl"}) {
        EXPECT_FALSE(a->control(key, 4)->isEnabled()) << key;
        Click(a, a->control(key, 4));
        EXPECT_EQ(PomarelOptionWord.load(), 0xFFFFu) << key;
    }
}

TEST_F(VornOptions, AChangeInOnePanelRedrawsTheOtherAndAClosedOneStopsListening)
{
    VORN_OPTIONS_PANEL* a = OpenAdvancedVornOptionsPanel();
    VORN_OPTIONS_PANEL* s = OpenVornOptionsPanel();
    ShowPage(a, 1);
    // The word is 1 here; the click below clears bit 0, and 0 is what ticks this box.
    EXPECT_TRUE(s->control("_OldPomarel")->isChecked() == false);
    // The test raises no event here, so the other panel can only learn of the change from the
    // click itself.
    Click(a, a->control("_OldPomarel", 1));
    EXPECT_EQ(PomarelOptionWord.load(), 0u);
    EXPECT_TRUE(s->control("_OldPomarel")->isChecked());
    Click(s, s->control("_Pomarel"));
    // From 0 to 7: choosing _Pomarel sets bit 0 again together with its own bits, which unticks
    // _OldPomarel in the other panel.
    EXPECT_EQ(PomarelOptionWord.load(), 7u);
    EXPECT_TRUE(a->control("_Pomarel", 1)->isChecked());
    EXPECT_FALSE(a->control("_OldPomarel", 1)->isChecked());

    // The short panel closed: its listener went with it, and the other
    // still follows the words.
    PANEL::destroy(s);
    // Lets the work left by the closing finish before the open panels are counted; the closed
    // panel's pointer must not be used from here on.
    RunUntilIdle();
    ASSERT_EQ(OpenPanels<VORN_OPTIONS_PANEL>().size(), 1u);
    SetWords(13, 9, 1);
    // Reaches every listener still registered, so one left behind by the closed panel would be
    // called here.
    RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
    EXPECT_TRUE(a->control("_PomarelC", 1)->isChecked());

    for (int page = 1; page <= 4; ++page) {
        ShowPage(a, page);
        KeepPicture(a, "vorn-options-page" + std::to_string(page));
    }
    // Opening the short panel again after its destruction shows that it can be built a second time
    // in one session.
    VORN_OPTIONS_PANEL* again = OpenVornOptionsPanel();
    KeepPicture(again, "vorn-options-short");
}

}  // namespace vorn_options_test
