// The "Algorithm" panel on the memory screen: opened from the desktop
// menu, its layout and red rows, the two modes, the context menus and the
// removal question, renaming, several panels, and the file items.

#include "FigurePanelsSupport.h"
#include "RegisteredMethods.h"

#include "Device/PanelPositions.h"
#include "Diamond/AlgorithmList.h"
#include "Marking/programs/AlgorithmPanel.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "document/MemoryStream.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/TerminalOutput.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/SplitView.h"
#include "mainlib/Console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace algorithm_panel_test {

using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kRightPress;
using desktop_test::Mouse;
using figure_panels::PanelTest;

// Key bits sent along with a mouse message. In the lists below, Shift extends the selection to the
// clicked row and Ctrl toggles that row alone.
constexpr int kShift = 0x01;
constexpr int kCtrl = 0x04;

// The file browser is given folders with backslashes, so "/tmp/a" becomes "\tmp\a" before it is
// typed in.
std::string Stored(const std::filesystem::path& path)
{
    std::string s = path.string();
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

class AlgorithmPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallAlgorithmPanel();
        // Just two methods are registered. "13. Cascade-2M" is left out on purpose, since the red
        // rows depend on an algorithm naming a method that is not there.
        method("13. Single-M", 3);
        method("Other", 3);
        CurrentAlgorithmList().createStandard();
        // The process id keeps test runs side by side out of each other's folder, which the
        // teardown deletes with all its contents.
        folder_ = std::filesystem::temp_directory_path() / ("acfpanel_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // Otherwise a folder or name remembered from an earlier test could show up in the browser.
        ForgetFileBrowserMemory();
    }
    void TearDown() override
    {
        // The base teardown goes first, while the methods and the algorithm list that the panels
        // show still exist.
        PanelTest::TearDown();
        methods_.clear();
        CurrentAlgorithmList().assign(nullptr);
        std::filesystem::remove_all(folder_);
        int colour = 0;
        std::string line;
        // Empties the terminal queue, so lines printed by one test are not left for the next.
        while (GetTerminalQueue().pop(&colour, &line)) {
        }
    }
    void method(const char* name, uint32_t options) { methods_.add(name, options); }
    ALGORITHM_PANEL* open()
    {
        // Several panels of this type may be open, so the new one is found as the one that was not
        // in the list before the menu choice.
        const std::vector<OBJECT*> before = panels(ALGORITHM_PANEL_TYPE);
        ChooseFromOpenMenu("Algorithms...", 20, 740);
        for (OBJECT* o : panels(ALGORITHM_PANEL_TYPE))
            if (std::find(before.begin(), before.end(), o) == before.end())
                return static_cast<ALGORITHM_PANEL*>(o);
        // This records a failure without stopping, so callers check for null before they use the
        // panel.
        ADD_FAILURE() << "no new panel";
        return nullptr;
    }
    static Control* cell(ALGORITHM_ROW_ADAPTER& a, int row)
    {
        // A row number is a position on the screen list; the list itself looks cells up by row id.
        // The row must exist, as the index is not checked.
        return a.list->cellAt(a.column, a.rowIds[static_cast<size_t>(row)]);
    }
    // A press and release on the row, as a user clicks it.
    static void click(ALGORITHM_ROW_ADAPTER& a, int row, int keys = 0, bool right = false)
    {
        const Control* c = cell(a, row);
        const DesktopWindow* w = c->getWindow();
        // The cell's box is relative to its window, so both offsets are added, and 4 more pixels
        // put the pointer inside the cell and off its edge.
        const int x = w->left + c->box.left + 4, y = w->top + c->box.top + 4;
        SetMousePosition(x, y);
        Send(Mouse(x, y, right ? kRightPress : kLeftPress, keys));
        Send(Mouse(x, y, right ? 0x100 : kLeftRelease, keys));
    }
    static void chooseSystemItem(ALGORITHM_PANEL* p, const char* text)
    {
        // The fatal assertions below leave this helper only, and the calling test carries on after
        // them.
        MENU* menu = p->openSystemMenu();
        ASSERT_NE(menu, nullptr);
        MENU_ITEM* item = menu->findItem(text);
        ASSERT_NE(item, nullptr) << text;
        ASSERT_NE(item->tipText, nullptr);
        ASSERT_FALSE(item->itemFlags & MENU_ITEM_DISABLED) << text;
        item->click();
    }
    static MENU* contextMenu(ALGORITHM_ROW_ADAPTER& a, int row)
    {
        // Closing old popups first means that a popup counted after the click was opened by that
        // click. A null result therefore says that the row offers no menu.
        CloseAllPopupMenus();
        click(a, row, 0, true);
        return GetPopupMenuCount() ? GetPopupMenu(0) : nullptr;
    }
    // Popups take the mouse: close them before the next click.
    static void closeMenus() { CloseAllPopupMenus(); }
    static bool disabled(MENU* menu, const char* text)
    {
        MENU_ITEM* item = menu->findItem(text);
        // A missing item is reported as a failure and answers false, so a check that an item is
        // enabled cannot pass silently on a misspelt text.
        EXPECT_NE(item, nullptr) << text;
        return item && (item->itemFlags & MENU_ITEM_DISABLED);
    }
    // The share of the cell's pixels (its text's row left out) drawn in
    // the colour.
    double share(const Control* c, int colour)
    {
        // The desktop is painted first so that the pixels match the current selection and pointer
        // state.
        PaintWholeDesktop();
        const DesktopWindow* w = c->getWindow();
        int hit = 0, all = 0;
        // The box edges are inclusive, and every pixel is counted, hit or not. The text takes some
        // of them, which is why callers ask for more than half and not for the full cell.
        for (int y = c->box.top; y <= c->box.bottom; ++y)
            for (int x = c->box.left; x <= c->box.right; ++x, ++all)
                hit += Pixel(w->left + x, w->top + y) == colour;
        return all ? double(hit) / all : 0.0;
    }
    MESSAGE_BOX* question()
    {
        // Returns the first box found, or null when none is open; the tests open one at a time.
        for (OBJECT* o : panels())
            if (auto* box = dynamic_cast<MESSAGE_BOX*>(o))
                return box;
        return nullptr;
    }
    FILE_BROWSER* browser()
    {
        // Null also serves the tests as the sign that the browser has closed.
        for (OBJECT* o : panels())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(o))
                return b;
        return nullptr;
    }

    algorithm_tests::RegisteredMethods methods_;
    std::filesystem::path folder_;
};

TEST_F(AlgorithmPanelTest, OpensAtItsPlaceWithItsListsAndRedRowsAndFollowsTheWidth)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, ALGORITHM_PANEL_TYPE);
    ALGORITHM_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    const DesktopWindow* w = p->getWindow();
    // The stored position is the middle of the panel's top: 168 is half of the width 336.
    EXPECT_EQ(w->left, x - 168);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->width, 336);
    EXPECT_EQ(w->height, 330);
    EXPECT_STREQ(p->title->getText(), "Algorithm");
    // Box edges are inclusive, so 8 to 125 and 126 to 243 are two lists of 118 pixels that touch
    // without overlapping.
    EXPECT_EQ(p->algorithmList->getFrame()->box, (Gr_box{8, 28, 125, 227}));
    EXPECT_EQ(p->methodList->getFrame()->box, (Gr_box{126, 28, 243, 227}));

    // "Pool 2013" names the missing "13. Cascade-2M": red, bright while
    // selected (it is active); its method row too, dark once deselected.
    const int dark = NearestPaletteIndex(170, 0, 0);
    const int bright = NearestPaletteIndex(255, 0, 0);
    // If both reds fell on the same palette entry, the checks below could not tell a selected row
    // from a deselected one.
    ASSERT_NE(dark, bright);
    ASSERT_EQ(p->algorithms.rowCount(), 2);
    ASSERT_EQ(p->methods.rowCount(), 2);
    EXPECT_GT(share(cell(p->algorithms, 0), bright), 0.5);
    // The second algorithm has its methods registered, so neither red may appear; adding the
    // shares checks both at once.
    EXPECT_EQ(share(cell(p->algorithms, 1), bright) + share(cell(p->algorithms, 1), dark), 0.0);
    EXPECT_EQ(share(cell(p->methods, 0), bright), 0.0);
    EXPECT_GT(share(cell(p->methods, 1), bright), 0.5);
    // Ctrl takes this row out of the selection, but the pointer stays on it, so the highlight has
    // to be dealt with before the dark red can be measured.
    click(p->methods, 1, kCtrl);
    // The pointer over the row lights it (blue 85); moved to the name field
    // it does not.
    EXPECT_EQ(p->methods.rows[1]->fillColour(), NearestPaletteIndex(170, 0, 85));
    const Gr_box field = p->nameField->textBox->box;
    // A move without a button is enough to take the highlight off the method row.
    Send(Mouse(w->left + field.left + 4, w->top + field.top + 4, 0));
    EXPECT_GT(share(cell(p->methods, 1), dark), 0.5);

    // 436 wide: the splitter's middle at 218, the name field below.
    p->setRect(w->left, w->top, 436, 330);
    p->relayout();
    // The middle of a 436 wide panel is 218; adding 1 before halving rounds an odd splitter width
    // up.
    EXPECT_EQ(p->splitter->box.left + (p->splitter->width() + 1) / 2, 218);
    const Gr_box name = p->nameField->textBox->box;
    EXPECT_EQ(name.left, 8);
    EXPECT_EQ(name.top, 330 - 28);
    // A margin of 8 on both sides leaves 436 - 16 = 420.
    EXPECT_EQ(name.right - name.left + 1, 420);
    // Moving the splitter gives each list its pane.
    p->splitter->moveTo(108, 100);
    // The ratio is measured inside the margins: 108 less the left margin of 8 is 100, out of 420
    // usable pixels.
    EXPECT_DOUBLE_EQ(p->splitRatio, 100.0 / 420.0);
    EXPECT_EQ(p->algorithmList->getFrame()->box.right, p->splitter->box.left - 1);
    EXPECT_EQ(p->methodList->getFrame()->box.left, p->splitter->box.right + 1);

    // Closed elsewhere, it opens again where it was.
    p->setRect(100, 60, 336, 330);
    // Destroying the panel is what stores its place, so the position is read again afterwards.
    PANEL::destroy(p);
    GetPanelPosition(&x, &y, ALGORITHM_PANEL_TYPE);
    // Stored as the middle again: left 100 plus half of 336 gives 268, and the reopened panel
    // subtracts the half once more.
    EXPECT_EQ(x, 100 + 168);
    ALGORITHM_PANEL* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getWindow()->left, 100);
    EXPECT_EQ(again->getWindow()->top, y - 8);
}

TEST_F(AlgorithmPanelTest, NormalModeOnlyChoosesWhileMethodsMarkTheListModified)
{
    ALGORITHM_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    // In normal mode a right click opens nothing, for algorithms and methods alike.
    EXPECT_EQ(contextMenu(p->algorithms, 0), nullptr);
    EXPECT_EQ(contextMenu(p->methods, 0), nullptr);
    EXPECT_TRUE(p->nameField->isReadOnly());

    click(p->algorithms, 1);
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    EXPECT_EQ(list.activeIndex(), 1);
    EXPECT_EQ(p->methods.rowCount(), 2);
    click(p->methods, 0, kCtrl);
    // The click switches the method off in the working copy only. The algorithm in the list keeps
    // its flag, and that difference is what marks the list as modified.
    EXPECT_EQ(list.workingCopy()->getMethod(0)->enabled, 0);
    EXPECT_EQ(list.activeAlgorithm()->getMethod(0)->enabled, 1);
    EXPECT_TRUE(list.isModified());
}

TEST_F(AlgorithmPanelTest, AdministrativeModeWritesFlagsAtOnceAndEditsTheList)
{
    ALGORITHM_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    chooseSystemItem(p, "Switch to administrative mode");
    EXPECT_TRUE(p->adminMode);
    EXPECT_FALSE(p->nameField->isReadOnly());
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    click(p->methods, 0, kCtrl);
    // Here the same click reaches the algorithm in the list as well, so no difference is left and
    // the list does not count as modified.
    EXPECT_EQ(list.activeAlgorithm()->getMethod(0)->enabled, 0);
    EXPECT_FALSE(list.isModified());

    // Renaming with trailing blanks.
    SetEditFocus(p->nameField);
    p->nameField->setText("Pool ");
    EditHandleKey(KEY_ENTER);
    EXPECT_EQ(list.activeAlgorithm()->name, "Pool");
    // The new name must reach the working copy too, or the two would differ after a mere rename.
    EXPECT_EQ(list.workingCopy()->name, "Pool");

    // The method menu offers the registered methods not yet in the copy.
    MENU* menu = contextMenu(p->methods, 0);
    ASSERT_NE(menu, nullptr);
    auto* add = static_cast<SUBMENU_ITEM*>(menu->findItem("Add Method From List"));
    ASSERT_NE(add, nullptr);
    MENU* sub = add->openSubmenu();
    ASSERT_NE(sub, nullptr);
    // Already part of the algorithm, so it is listed but cannot be added twice.
    EXPECT_TRUE(disabled(sub, "13. Single-M"));
    ASSERT_FALSE(disabled(sub, "Other"));
    sub->findItem("Other")->click();
    // The algorithm began with two methods, and the added one goes to the end, at index 2.
    EXPECT_EQ(list.activeAlgorithm()->getMethodCount(), 3);
    EXPECT_EQ(list.activeAlgorithm()->getMethod(2)->name, "Other");
    EXPECT_EQ(list.activeAlgorithm()->name, "Pool");
    EXPECT_EQ(p->methods.rowCount(), 3);

    chooseSystemItem(p, "Switch to normal mode");
    EXPECT_FALSE(p->adminMode);
    EXPECT_TRUE(p->nameField->isReadOnly());
}

TEST_F(AlgorithmPanelTest, TheAlgorithmMenuFollowsTheSelectionAndRemovalAsks)
{
    ALGORITHM_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    chooseSystemItem(p, "Switch to administrative mode");
    // No row selected.
    click(p->algorithms, 0, kCtrl);
    // Ctrl on the one selected row leaves nothing selected, and the active index becomes -1.
    EXPECT_EQ(CurrentAlgorithmList().activeIndex(), -1);
    MENU* menu = contextMenu(p->algorithms, 0);
    ASSERT_NE(menu, nullptr);
    // The right click does not select the row under it, so there is still nothing to remove.
    EXPECT_TRUE(disabled(menu, "Remove Selected Algorithms"));
    closeMenus();
    // Two rows selected.
    click(p->algorithms, 0);
    click(p->algorithms, 1, kShift);
    // The plain click selects row 0 alone and Shift extends it to row 1. The right click that
    // follows must keep both, as the question counts 2.
    EXPECT_EQ(p->algorithms.selectedCount(), 2);
    menu = contextMenu(p->algorithms, 1);
    ASSERT_NE(menu, nullptr);
    // Copying is greyed out while two rows are selected, though removing is not.
    EXPECT_TRUE(disabled(menu, "Create Algorithm Copy"));
    ASSERT_FALSE(disabled(menu, "Remove Selected Algorithms"));
    menu->findItem("Remove Selected Algorithms")->click();
    MESSAGE_BOX* box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->title->getText(), "Warning !");
    ASSERT_GE(box->getLineCount(), 1);
    EXPECT_STREQ(box->getLine(0)->getText(), "Do you really want to remove 2 algorithms ?");
    ASSERT_EQ(box->getButtonCount(), 2);
    // The first button confirms. Both algorithms go, and an empty list is a valid state that the
    // panel shows as no rows.
    box->getButton(0)->click();
    EXPECT_EQ(CurrentAlgorithmList().count(), 0);
    EXPECT_EQ(p->algorithms.rowCount(), 0);
}

TEST_F(AlgorithmPanelTest, AChangeInOnePanelRefreshesTheOthers)
{
    ALGORITHM_PANEL* a = open();
    ALGORITHM_PANEL* b = open();
    // The second panel has to be a new one; the menu must not bring the first to the front again.
    ASSERT_TRUE(a && b && a != b);
    click(a->algorithms, 1);
    // The selection belongs to the shared list, so a click in one panel moves it in the other.
    EXPECT_TRUE(b->algorithms.rowSelected(1));
    EXPECT_FALSE(b->algorithms.rowSelected(0));
    ASSERT_EQ(b->methods.rowCount(), 2);
    EXPECT_EQ(b->methods.rows[0]->text(), "Other");
    click(a->methods, 1, kCtrl);
    EXPECT_FALSE(b->methods.rowSelected(1));
    click(a->algorithms, 0);
    // The command finds "All-in-one" although the name is typed in capitals, and it updates the
    // panels just as a click does.
    RunCommandLine("MPAlgorithm ALL-IN-ONE", 0);
    EXPECT_TRUE(a->algorithms.rowSelected(1));
    EXPECT_TRUE(b->algorithms.rowSelected(1));

    // A list read from a record (as a project's marking panel does) replaces
    // the algorithms the rows showed: the panels show the new ones.
    ALGORITHM_LIST other;
    // Adding a copy of nothing makes an algorithm without methods, which is why the method lists
    // below are empty.
    other.addCopy(nullptr);
    MEMORY_STREAM stream(64);
    other.write(stream);
    ReadCurrentAlgorithmList(stream);
    for (ALGORITHM_PANEL* p : {a, b}) {
        ASSERT_EQ(p->algorithms.rowCount(), 1);
        // Compares the pointers, not the names: a row still holding an algorithm from before the
        // read would point at one that has been replaced.
        EXPECT_EQ(p->algorithms.rows[0]->algorithm, CurrentAlgorithmList().algorithm(0));
        EXPECT_EQ(p->methods.rowCount(), 0);
    }

    // "Create standard algorithms" only in administrative mode.
    MENU* menu = a->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(disabled(menu, "Create standard algorithms"));
    closeMenus();
    chooseSystemItem(a, "Switch to administrative mode");
    chooseSystemItem(a, "Create standard algorithms");
    // The mode was switched in the first panel only, yet the second shows the two standard
    // algorithms as well.
    EXPECT_EQ(b->algorithms.rowCount(), 2);
    EXPECT_EQ(b->algorithms.rows[1]->text(), "All-in-one");
}

TEST_F(AlgorithmPanelTest, TheFileItemsExportAndImportAndABadFileKeepsTheList)
{
    ALGORITHM_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    chooseSystemItem(p, "Export algorithm list...");
    FILE_BROWSER* b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->title->getText(), "Export Algorithm List");
    // The folder must be accepted before the name is typed, since the name is looked up in it.
    ASSERT_TRUE(b->setFolderText(Stored(folder_).c_str()));
    b->setNameText("saved.acf");
    b->okButton->click();
    ASSERT_TRUE(std::filesystem::exists(folder_ / "saved.acf"));

    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the import opens it.
    std::ofstream(folder_ / "text.acf") << "not a project";
    {
        std::ifstream in(folder_ / "saved.acf", std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first half of a real export begins like a proper file and breaks off later, so the
        // import has to fail partway without touching the current list.
        std::ofstream(folder_ / "cut.acf", std::ios::binary) << whole.substr(0, whole.size() / 2);
    }
    CurrentAlgorithmList().assign(nullptr);
    // A single algorithm with the default name can be told apart from the two in the exported
    // file, so a partial import would show.
    CurrentAlgorithmList().addCopy(nullptr);
    // The list was changed directly and not through a panel, so the panels have to be told.
    RefreshAllAlgorithmPanels();
    for (const char* name : {"missing.acf", "text.acf", "cut.acf"}) {
        SCOPED_TRACE(name);
        // No browser may be left from the round before: it closes on OK even when the contents
        // turn out to be unusable, and the missing file's browser is removed by hand.
        EXPECT_EQ(browser(), nullptr);
        chooseSystemItem(p, "Import algorithm list...");
        b = browser();
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->title->getText(), "Import Algorithm List");
        ASSERT_TRUE(b->setFolderText(Stored(folder_).c_str()));
        b->setNameText(name);
        b->okButton->click();
        if (std::string(name) == "missing.acf") {
            // The browser says so and stays.
            EXPECT_EQ(browser(), b);
            ASSERT_NE(question(), nullptr);
            // The message goes first and then the browser that raised it, so that the next round
            // starts with neither open.
            PANEL::destroy(question());
            PANEL::destroy(b);
        }
        // Holds for each of the three files: the same one algorithm is there after the failed
        // import.
        ASSERT_EQ(CurrentAlgorithmList().count(), 1);
        EXPECT_EQ(CurrentAlgorithmList().algorithm(0)->name, "Algorithm");
        EXPECT_EQ(p->algorithms.rowCount(), 1);
    }
    chooseSystemItem(p, "Import algorithm list...");
    b = browser();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->setFolderText(Stored(folder_).c_str()));
    b->setNameText("saved.acf");
    b->okButton->click();
    EXPECT_EQ(browser(), nullptr);
    // The import replaces the list; had it been appended to, there would be three algorithms.
    ASSERT_EQ(CurrentAlgorithmList().count(), 2);
    EXPECT_EQ(p->algorithms.rowCount(), 2);
    EXPECT_EQ(p->algorithms.rows[0]->text(), "Pool 2013");
}

}  // namespace algorithm_panel_test
