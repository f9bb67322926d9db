// The main menu's Inner entries whose panels are built, as start-up enters
// them: each is enabled with a tip, and choosing it opens its panel or
// says why it cannot.

#include "FigurePanelsSupport.h"

#include "../../../common/PrintCapture.h"

#include "Diamond/CuttingRegistry.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "ui/desktop/ExitPrompts.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Widgets.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/MenuActions.h"
#include "ui/toolkit/Panel.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "document/DiamondPrice.h"
#include "document/Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace main_menu_actions_test {

// Declared ahead because a test uses it before the definition further down.
BITMAP_CONTROL* PaletteButton(EDIT_PANEL* palette, const char* text);

class MainMenuActions : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Follows the base set-up and puts the menu entries in place before a test opens the main
        // menu.
        InstallMenuActions();
        // The old function is kept before the capture replaces it, so that TearDown can put it
        // back.
        saved_ = GetErrorPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
        // Drops text captured by earlier tests; several tests here expect the capture to stay
        // empty.
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        SetErrorPrintFunction(saved_);
        // Popup menus a test left open are closed before the base takes down the rest.
        CloseAllPopupMenus();
        PanelTest::TearDown();
    }
    // Opens the main menu and the named submenu and finds the entry by its exact caption; a
    // missing step gives null. Each call first closes the open menus, including the one an earlier
    // result came from, so tests fetch an item shortly before they use it.
    static MENU_ITEM* itemOf(const char* submenu, const char* caption)
    {
        CloseAllPopupMenus();
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        // The cast is unchecked: the first name has to be that of an entry that opens a submenu.
        auto* inner = menu ? static_cast<SUBMENU_ITEM*>(menu->findItem(submenu)) : nullptr;
        MENU* sub = inner ? inner->openSubmenu() : nullptr;
        return sub ? sub->findItem(caption) : nullptr;
    }
    static MENU_ITEM* innerItem(const char* caption) { return itemOf("Inner", caption); }
    template <class T>
    static T* newest()
    {
        // Keeps the last match, so the answer is the newest panel of the type as long as panels()
        // lists them in order of creation. Null means none is open.
        T* found = nullptr;
        for (OBJECT* p : panels())
            if (auto* t = dynamic_cast<T*>(p))
                found = t;
        return found;
    }
    // Counts the open panels with this title. Tests compare the count before and after a click,
    // since a panel of the same title may already be open.
    static long opened(const std::string& title)
    {
        const auto list = panels();
        return std::count_if(list.begin(), list.end(), [&title](OBJECT* p) {
            const char* t = static_cast<PANEL*>(p)->getTitle();
            // A panel may have no title, and comparing a string with null is not allowed.
            return t && title == t;
        });
    }
    PRINT_FUNCTION saved_ = nullptr;
};

TEST_F(MainMenuActions, EachInnerEntryOfABuiltPanelOpensIt)
{
    // The captions are search keys and must keep the menu's own spelling, odd as some of it is.
    const struct {
        const char* caption;
        const char* title;
    } entries[] = {
        {"Contour...", "CONTOUR CONTROL"},
        // The obsolete panel points to the rough classification instead.
        {"Cutting information (obsolette)...", "Rough Classification"},
        {"Timer...", "Timer"},
        {"Terminal...", "DISPLAY"},
        {"Diamond simple models...", "Modeler"},
        {"Emmersion...", "Emulsion"},
        {"Crystal price...", "PRICE LIST"},
        {"2-dim axis...", "Axis"},
        {"Defect...", "Defect"},
        {"Intersect models...", "Intersect objects"},
        {"Color...", "COLORS"},
        {"Default color for models...", "Default color for models"},
    };
    for (const auto& e : entries) {
        MENU_ITEM* item = innerItem(e.caption);
        ASSERT_NE(item, nullptr) << e.caption;
        EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED) << e.caption;
        EXPECT_NE(item->tipText, nullptr) << e.caption;
        // Panels opened by earlier rounds are not closed, so the check is for one more than before
        // and not for exactly one.
        const long before = opened(e.title);
        item->click();
        EXPECT_EQ(opened(e.title), before + 1) << e.caption;
    }
    // Opening the panels must not report an error through the print function either.
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

// An entry whose action would do nothing, or whose tool is not built, is
// shown disabled.
TEST_F(MainMenuActions, EntriesWithoutABuiltToolAreDisabled)
{
    for (const char* caption :
         {"Old system settings...", "Decode price list...", "testDropPanel", "Clipboard..."}) {
        MENU_ITEM* item = innerItem(caption);
        // A missing entry is a failure of its own: the entry has to be shown, just not be usable.
        ASSERT_NE(item, nullptr) << caption;
        EXPECT_TRUE(item->itemFlags & MENU_ITEM_DISABLED) << caption;
    }
}

// At namespace level because the listener is a plain function that ignores its arguments.
int gSystemKeys = 0;
void OnSystemKey(void*, void*)
{
    ++gSystemKeys;
}

// "hidefunction" and the palette's "Clean", without Ctrl or Alt, raise the
// system key event.
TEST_F(MainMenuActions, TheHiddenFunctionRaisesTheSystemKeyEvent)
{
    gSystemKeys = 0;
    // The test object serves as the key under which the listener is entered and later removed; it
    // must be removed before this object goes.
    AddEventListener(EVENT_SYSTEM_KEY, this, &OnSystemKey);
    MENU_ITEM* item = innerItem("hidefunction");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    item->click();
    // The first event comes from the menu entry; the palette's button must then bring the count to
    // 2, which shows that each raises the event once.
    EXPECT_EQ(gSystemKeys, 1);
    CloseAllPopupMenus();
    EDIT_PANEL* palette = OpenInnerObjectsPalette();
    ASSERT_NE(palette, nullptr);
    BITMAP_CONTROL* clean = PaletteButton(palette, "Clean");
    ASSERT_NE(clean, nullptr);
    clean->click();
    RemoveEventListener(EVENT_SYSTEM_KEY, this);
    EXPECT_EQ(gSystemKeys, 2);
}

// Without a parameter appraiser the entry is disabled: it takes no press.
TEST_F(MainMenuActions, TheParameterAppraiserEntryIsDisabledWithoutAnAppraiser)
{
    MENU_ITEM* item = innerItem("Parameter appraiser...");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->itemFlags & MENU_ITEM_DISABLED);
    // The flag and the control's own answer must agree, as a press goes by the latter. The tip is
    // there even though the entry is disabled.
    EXPECT_FALSE(item->isEnabled());
    EXPECT_NE(item->tipText, nullptr);
}

// The button of the palette whose face is text; the four picture buttons
// by their place.
BITMAP_CONTROL* PaletteButton(EDIT_PANEL* palette, const char* text)
{
    const struct {
        const char* name;
        int x, y;
    } pictures[] = {{"Dia", 8, 32}, {"Oct", 40, 32}, {"$", 168, 32}, {"X", 200, 32}};
    // Stays at -1 for a name that is not in the table, which switches the search below from place
    // to text.
    int x = -1, y = -1;
    for (const auto& p : pictures)
        if (std::string(p.name) == text) {
            x = p.x;
            y = p.y;
        }
    DesktopWindow* w = palette->getWindow();
    // The controls form a ring, so the walk ends when it is back at the first one. A window
    // without controls gives null at once and the loop does not run.
    for (Control* c = w->getFirstControl(); c;) {
        auto* b = dynamic_cast<BITMAP_CONTROL*>(c);
        if (b && x >= 0 && b->box.left == x && b->box.top == y) {
            // These two checks do not stop the search: the button is still returned, and the test
            // reports that it lacks its picture or carries text.
            EXPECT_NE(b->pixels, nullptr) << text << ": a picture";
            EXPECT_EQ(b->getText(), nullptr) << text;
            return b;
        }
        // Text is compared just when no place was found in the table, so "X" means the button at
        // (200, 32) and not one with that letter on it.
        if (b && x < 0 && b->getText() && std::string(b->getText()) == text)
            return b;
        c = c->next;
        if (c == w->getFirstControl())
            break;
    }
    return nullptr;
}

// "Main"'s "Inner..." opens the palette once; its buttons of built tools
// open them, the others are disabled; the price button's menu offers the
// price lists.
TEST_F(MainMenuActions, TheInnerPaletteOpensOnceAndItsButtonsOpenTheirTools)
{
    MENU_ITEM* item = itemOf("Main", "Inner...");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    item->click();
    ASSERT_EQ(opened("INNER OBJECTS"), 1);
    auto* palette = static_cast<EDIT_PANEL*>(panels().front());
    // The first panel is merely a starting value. The palette is picked by its title, which the
    // count above has shown to be present once.
    for (OBJECT* p : panels())
        if (const char* t = static_cast<PANEL*>(p)->getTitle(); t && std::string(t) == "INNER OBJECTS")
            palette = static_cast<EDIT_PANEL*>(p);
    const Gr_box b = palette->getWindow()->bounds();
    // The edges are inclusive, hence the + 1: a box from 0 to 271 is 272 wide.
    EXPECT_EQ(b.right - b.left + 1, 272);
    EXPECT_EQ(b.bottom - b.top + 1, 136);
    itemOf("Main", "Inner...")->click();
    EXPECT_EQ(opened("INNER OBJECTS"), 1) << "the open palette comes to the front";

    // "Oval" counts as disabled here because no action is registered for it; the test that
    // registers one removes it again at its end.
    const struct {
        const char* face;
        const char* title;  // null: disabled
    } buttons[] = {{"Disp", "DISPLAY"}, {"Cn", "CONTOUR CONTROL"}, {"Mod", "Modeler"}, {"Timer", "Timer"},
                   {"Em", "Emulsion"},  {"Def", "Defect"},      {"Dia", "DIAMOND"}, {"X", "Intersect objects"},
                   {"Cl", "COLORS"},    {"Oval", nullptr},      {"Sys", nullptr}};
    for (const auto& c : buttons) {
        BITMAP_CONTROL* button = PaletteButton(palette, c.face);
        ASSERT_NE(button, nullptr) << c.face;
        EXPECT_NE(button->tipText, nullptr) << c.face;
        // Enabled and having an expected title must go together, so a button that is wrongly
        // enabled fails as well as one wrongly disabled.
        EXPECT_EQ(button->isEnabled(), c.title != nullptr) << c.face;
        if (!c.title)
            continue;
        const long before = opened(c.title);
        button->click();
        EXPECT_EQ(opened(c.title), before + 1) << c.face;
    }
    // "W", 32 x 32 at (72, 32).
    BITMAP_CONTROL* screen = PaletteButton(palette, "W");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->box.left, 72);
    EXPECT_EQ(screen->box.top, 32);
    EXPECT_EQ(screen->width(), 32);
    EXPECT_EQ(screen->height(), 32);
    BITMAP_CONTROL* price = PaletteButton(palette, "$");
    ASSERT_NE(price, nullptr);
    // The price lists hang on the button's menu and not on its click, so the test opens that menu
    // itself with the button's fill function.
    ASSERT_NE(price->contextMenuFill, nullptr);
    CloseAllPopupMenus();
    MENU* menu = ShowPopupMenu(price->contextMenuFill, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* crystal = menu->findItem("Crystal class v1.0");
    ASSERT_NE(crystal, nullptr);
    ASSERT_NE(menu->findItem("Create 2-dim diamond"), nullptr);
    EXPECT_FALSE(menu->findItem("Create 2-dim diamond")->itemFlags & MENU_ITEM_DISABLED);
    crystal->click();
    // No button clicked above opens this title, so exactly one is expected.
    EXPECT_EQ(opened("PRICE LIST"), 1);
}

int gOvalOpened = 0;

// "Oval..." and the palette's "Oval" follow the action registered for the
// entry by the area that builds the panel: disabled without one.
TEST_F(MainMenuActions, TheOvalEntryAndButtonRunTheRegisteredAction)
{
    // Removes an action that may already be registered, so that the disabled state does not depend
    // on what ran before.
    SetWorkspaceAction("Oval...", nullptr);
    MENU_ITEM* item = innerItem("Oval...");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->itemFlags & MENU_ITEM_DISABLED);
    gOvalOpened = 0;
    SetWorkspaceAction("Oval...", [] { ++gOvalOpened; }, "Oval");
    // Fetched again, because the first item belongs to a menu filled before the action was
    // registered.
    item = innerItem("Oval...");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    item->click();
    CloseAllPopupMenus();
    EDIT_PANEL* palette = OpenInnerObjectsPalette();
    ASSERT_NE(palette, nullptr);
    BITMAP_CONTROL* oval = PaletteButton(palette, "Oval");
    ASSERT_NE(oval, nullptr);
    EXPECT_TRUE(oval->isEnabled());
    oval->click();
    // The registration outlives the test object, so it is taken back for the tests that expect the
    // entry to be disabled.
    SetWorkspaceAction("Oval...", nullptr);
    // One run from the menu entry and one from the palette's button.
    EXPECT_EQ(gOvalOpened, 2);
}

// "Import cutting from GemCad ascii format (ASC)..." opens the file
// browser; a design registers its cutting with a figure and the browser
// closes, a file that is no design is said so and the browser stays open.
TEST_F(MainMenuActions, TheGemCadImportRegistersTheChosenDesign)
{
    const std::string folder = screen_test::TestFile("gemcad");
    std::filesystem::create_directories(folder);
    // The stream is a temporary: the file is closed at the end of the statement and complete
    // before the browser reads it.
    std::ofstream(folder + "/my.heart.asc") << "GemCad 5.0\ng 96 0\nH heart\na 0 0.6 0 n T\n"
                                               "a 40 0.9 0 12 24 36 48 60 72 84\n"
                                               "a 90 1 6 18 30 42 54 66 78 90\na -42 1 0 24 48 72\n";
    std::ofstream(folder + "/bad.asc") << "not a design";
    std::string stored = folder;
    // The browser is given its folder with backslashes, the stored separator, while the files
    // above are written with the system's slashes.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    const int before = CuttingRegistrySize();
    // The bad file comes first, so the good one also shows that a failed import does not hinder
    // the next.
    for (const char* name : {"bad.asc", "my.heart.asc"}) {
        MENU_ITEM* item = itemOf("Import/Export", "Import cutting from GemCad ascii format (ASC)...");
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
        EXPECT_NE(item->tipText, nullptr);
        item->click();
        FILE_BROWSER* browser = newest<FILE_BROWSER>();
        ASSERT_NE(browser, nullptr);
        EXPECT_STREQ(browser->getTitle(), "Import cutting from ASCII format");
        browser->setFolderText(stored.c_str());
        browser->setNameText(name);
        browser->okButton->click();
        const bool good = std::string(name) == "my.heart.asc";
        // The registry is compared with its size before the loop: unchanged after the bad file,
        // one larger after the good one.
        EXPECT_EQ(CuttingRegistrySize(), before + (good ? 1 : 0)) << name;
        // After a good import the old pointer is just compared and no longer followed, since the
        // browser has closed.
        EXPECT_EQ(newest<FILE_BROWSER>() == browser, !good) << name << ": the browser stays open on a bad file";
        if (!good) {
            MESSAGE_BOX* box = newest<MESSAGE_BOX>();
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->getTitle(), "Warning !");
            // The browser that stayed open is removed here, so that the next round's search for
            // the newest one cannot find it.
            PANEL::destroy(browser);
        }
    }
    // The registry answers a copy of its model, the caller's.
    std::unique_ptr<DIAMOND_PRICE> registered(FindCuttingByName("my.heart"));
    EXPECT_NE(registered, nullptr);
    // Deleting a figure also removes its link, so each search finds the next one and the loop ends
    // when none is left.
    while (OBJECT_LINK* figure = FiguresRoot.findLinkOfType(DIAMOND_ENTRY_TYPE))
        delete figure->target();
    EXPECT_EQ(vt_test::CapturedPrint(), "") << "the bad file is told in the box";
}

// "Inner"'s "Create octahedron" and the palette's "Oct" each add a crystal
// figure (an octahedron) to the project.
TEST_F(MainMenuActions, CreateOctahedronAndThePalettesOctEachAddACrystal)
{
    const auto crystals = [] {
        // Held during the walk, so that the list of links does not change under the loop.
        LINK_LOCK lock;
        int n = 0;
        for (OBJECT* figure : LinkTargets(&FiguresRoot))
            n += figure->getType() == OCTAHEDRON_ENTRY_TYPE;
        return n;
    };
    // Both checks are relative to this count, so figures already in the project do not matter.
    const int before = crystals();
    MENU_ITEM* item = innerItem("Create octahedron");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    EXPECT_NE(item->tipText, nullptr);
    item->click();
    EXPECT_EQ(crystals(), before + 1);
    itemOf("Main", "Inner...")->click();
    EDIT_PANEL* palette = nullptr;
    // The palette is searched by title, as the menu entry's click returns no panel.
    for (OBJECT* p : panels())
        if (const char* t = static_cast<PANEL*>(p)->getTitle(); t && std::string(t) == "INNER OBJECTS")
            palette = static_cast<EDIT_PANEL*>(p);
    ASSERT_NE(palette, nullptr);
    BITMAP_CONTROL* oct = PaletteButton(palette, "Oct");
    ASSERT_NE(oct, nullptr);
    EXPECT_TRUE(oct->isEnabled());
    oct->click();
    EXPECT_EQ(crystals(), before + 2);
    // The figures live in the project and not in the test, so they are deleted here; otherwise
    // they would be counted again later.
    while (OBJECT_LINK* figure = FiguresRoot.findLinkOfType(OCTAHEDRON_ENTRY_TYPE))
        delete figure->target();
}

}  // namespace main_menu_actions_test
