// The rough classification panel on the memory screen: opening and its
// sections, the modes and the working-set edits, the group and list
// commands of its system menu, and the custom cuttings.

#include "FigurePanelsSupport.h"

#include "../../../common/PrintCapture.h"

#include "Device/MarkingPanelView.h"
#include "Device/PanelPositions.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/CuttingLists.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/RoughClassification.h"
#include "Diamond/RoughGroup.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondStorage.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/StationState.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/rough/GradeClasses.h"
#include "ui/rough/GradeClassSection.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/rough/RoughClassificationPanel.h"
#include "ui/toolkit/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rough_panel_test {

// Drives the panel as a user would, through menu items, buttons and field focus, and then compares
// both sides: the panel's rows and status texts, and the classification behind them. row() finds
// the visible side of a cutting and working() its entry in the working set.
class RoughPanelTest : public figure_panels::PanelTest {
protected:
    // Both custom sets are emptied before the reset, so that no entry of an earlier test survives.
    // Class value 2 makes a panel open in its short form; tests that need the lower section set
    // another value before opening it.
    void SetUp() override
    {
        PanelTest::SetUp();
        DestroyAllParameterAppraisers();
        DestroyAllCuttings();
        RegisterBuiltinCuttings(true);
        ClearRoughClassification();
        EditedCustomSet().clear();
        AppliedCustomSet().clear();
        ResetRoughClassification();
        SetGradeClassValue(2);
    }
    void TearDown() override
    {
        // The hooks go first, so that nothing done while the panels are torn down can reach the
        // recording functions of a test.
        SetMarkingPanelHooks({});
        PanelTest::TearDown();
        ClearRoughClassification();
        DestroyAllCuttings();
        // The class value outlives a test, so it is put back to the value SetUp uses.
        SetGradeClassValue(2);
        ClearGradeClassSets();
    }

    static std::vector<ROUGH_CLASSIFICATION_PANEL*> opened()
    {
        return PanelsOfTypeAs<ROUGH_CLASSIFICATION_PANEL>(ROUGH_CLASSIFICATION_PANEL_TYPE);
    }
    // The system menu as the close button opens it.
    static MENU* systemMenu(ROUGH_CLASSIFICATION_PANEL* panel)
    {
        // Closing the other popups first makes the caller look at a menu built from the present
        // state; earlier menu pointers should not be used after this call.
        CloseAllPopupMenus();
        return panel->openSystemMenu();
    }
    // A null item counts as not enabled, so the result of findItem can be passed in directly.
    static bool enabled(const MENU_ITEM* item) { return item && !(item->itemFlags & MENU_ITEM_DISABLED); }
    // A failed ASSERT here ends this helper and not the calling test, which runs on with the
    // failure recorded. The item must be enabled and carry a tip before it is clicked.
    static void choose(ROUGH_CLASSIFICATION_PANEL* panel, const char* text)
    {
        MENU* menu = systemMenu(panel);
        ASSERT_NE(menu, nullptr);
        MENU_ITEM* item = menu->findItem(text);
        ASSERT_NE(item, nullptr) << text;
        ASSERT_TRUE(enabled(item)) << text;
        EXPECT_NE(item->tipText, nullptr) << text;
        item->click();
    }
    // The same path one level deeper: the choice is looked up in the opened submenu, because the
    // system menu holds just the parent item.
    static void chooseIn(ROUGH_CLASSIFICATION_PANEL* panel, const char* submenu, const char* text)
    {
        MENU* menu = systemMenu(panel);
        ASSERT_NE(menu, nullptr);
        auto* item = static_cast<SUBMENU_ITEM*>(menu->findItem(submenu));
        ASSERT_NE(item, nullptr) << submenu;
        MENU* sub = item->openSubmenu();
        ASSERT_NE(sub, nullptr) << submenu;
        MENU_ITEM* choice = sub->findItem(text);
        ASSERT_NE(choice, nullptr) << text;
        ASSERT_TRUE(enabled(choice)) << text;
        choice->click();
    }
    // "OK" of the newest message box.
    static void confirm()
    {
        MESSAGE_BOX* box = nullptr;
        // There is no break, so the last message box in panel order is the one confirmed.
        for (OBJECT* panel : panels())
            if (auto* b = dynamic_cast<MESSAGE_BOX*>(panel))
                box = b;
        ASSERT_NE(box, nullptr);
        ASSERT_GE(box->getButtonCount(), 1);
        EXPECT_STREQ(box->getButton(0)->getText(), "OK");
        box->getButton(0)->click();
    }
    // An entry can have no name, and building a std::string from null is undefined, so the pointer
    // is tested first. Ask again after a command that may rebuild the rows, rather than keeping
    // the result.
    static WORKING_SET_ROW* row(ROUGH_CLASSIFICATION_PANEL* panel, const char* name)
    {
        for (WORKING_SET_ROW* r : panel->workingRows)
            if (r->entry->getName() && std::string(r->entry->getName()) == name)
                return r;
        return nullptr;
    }
    // The counterpart of row() on the data side. It answers nullptr for a cutting that is not in
    // the working set, which tests use to prove a removal.
    static CUTTING_ENTRY* working(const char* name)
    {
        for (CUTTING_ENTRY* e : WorkingSet()->entries)
            if (e->getName() && std::string(e->getName()) == name)
                return e;
        return nullptr;
    }
    // The desktop menu's "Open" item, as a right click on the desktop
    // opens it.
    static void fromDesktopOpenMenu(const char* text)
    {
        CloseAllPopupMenus();
        MENU* desktop = DesktopMenu();
        ASSERT_NE(desktop, nullptr);
        auto* open = static_cast<SUBMENU_ITEM*>(desktop->findItem("Open"));
        ASSERT_NE(open, nullptr);
        MENU* sub = open->openSubmenu();
        ASSERT_NE(sub, nullptr);
        MENU_ITEM* item = sub->findItem(text);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->tipText, nullptr);
        item->click();
    }
    // A control without a text reads as "", so the status checks need no separate case for null.
    static std::string text(const BITMAP_CONTROL* c) { return c->getText() ? c->getText() : ""; }
    // Colour counts inside the control's box on the screen.
    static std::map<int, int> colours(const PANEL* panel, const Control* c, int rim = 2)
    {
        // Paints first, so the counts reflect the present state. The control's box is relative to
        // the window, hence the added window corner, and its edges are inclusive: with a rim of 2,
        // a box from 10 to 29 is scanned from 12 to 27. Indexing the returned map with a colour
        // that was not met gives 0.
        PaintWholeDesktop();
        const DesktopWindow* w = panel->getWindow();
        std::map<int, int> counts;
        for (int y = c->box.top + rim; y <= c->box.bottom - rim; ++y)
            for (int x = c->box.left + rim; x <= c->box.right - rim; ++x)
                ++counts[Pixel(w->left + x, w->top + y)];
        return counts;
    }
};

TEST_F(RoughPanelTest, TheDesktopItemOpensThePanelAtTheStoredPlaceWithTheLowerSectionForSelectedAndFixed)
{
    int x = 0;
    int y = 0;
    // The stored place is the reference for the checks below: the window starts 256 to the left of
    // it, half its width of 512, and 8 above it.
    GetPanelPosition(&x, &y, ROUGH_CLASSIFICATION_PANEL_TYPE);
    struct Case {
        int grade;
        int height;
    };
    // Values 2 and 1 give the short panel and -1 and 0 the tall one, 106 pixels higher for the
    // lower section.
    for (const Case& c : {Case{2, 348}, Case{1, 348}, Case{-1, 454}, Case{0, 454}}) {
        // The panel of the previous case is destroyed, so that exactly one is open when its size
        // is read.
        for (OBJECT* panel : panels(ROUGH_CLASSIFICATION_PANEL_TYPE))
            PANEL::destroy(static_cast<PANEL*>(panel));
        SetGradeClassValue(c.grade);
        fromDesktopOpenMenu("Cutting information (obsolette)...");
        ASSERT_EQ(opened().size(), 1u) << c.grade;
        ROUGH_CLASSIFICATION_PANEL* panel = opened()[0];
        const DesktopWindow* w = panel->getWindow();
        EXPECT_STREQ(panel->getTitle(), "Rough Classification");
        EXPECT_EQ(w->left, x - 256);
        EXPECT_EQ(w->top, y - 8);
        // The right and bottom edges belong to the window, so the size needs the added 1: left 100
        // and right 611 make 512.
        EXPECT_EQ(w->right - w->left + 1, 512);
        EXPECT_EQ(w->bottom - w->top + 1, c.height) << c.grade;
        EXPECT_EQ((panel->state & ROUGH_PANEL_LOWER_SHOWN) != 0, c.height == 454) << c.grade;
        EXPECT_EQ(panel->customView->isAttached(), c.height == 454) << c.grade;
        EXPECT_EQ(text(panel->topStatus), "");
        EXPECT_EQ(panel->workingRows.size(), 4u);
    }
}

TEST_F(RoughPanelTest, NormalModeMarksATickAsCustomAndTheStatusClickRestoresTheList)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    WORKING_SET_ROW* pear = row(panel, "Pear");
    ASSERT_NE(pear, nullptr);
    ASSERT_TRUE(pear->box->isChecked());
    EXPECT_TRUE(pear->name->isReadOnly());
    EXPECT_TRUE(pear->low->isReadOnly());

    // The tick is bit 0 of the entry's flags. In normal mode the click changes the working set at
    // once but can't be applied: the status turns to "Custom" and both buttons stay disabled.
    pear->box->click();
    EXPECT_EQ(working("Pear")->flags & 1u, 0u);
    EXPECT_EQ(text(panel->topStatus), "Custom");
    EXPECT_TRUE(panel->state & ROUGH_PANEL_TOP_EDITED);
    EXPECT_FALSE(panel->roughApply->isEnabled());
    EXPECT_FALSE(panel->listApply->isEnabled());
    EXPECT_GT(colours(panel, panel->topStatus)[ROUGH_CUSTOM_COLOUR], 0);

    // The status control doubles as the undo: clicking it drops the edits and brings back the tick
    // of the current list.
    panel->topStatus->click();
    EXPECT_EQ(text(panel->topStatus), "");
    EXPECT_FALSE(panel->state & ROUGH_PANEL_TOP_EDITED);
    EXPECT_EQ(working("Pear")->flags & 1u, 1u);
    // The row is looked up again because `pear` was taken before the restore.
    ASSERT_NE(row(panel, "Pear"), nullptr);
    EXPECT_TRUE(row(panel, "Pear")->box->isChecked());
    EXPECT_EQ(colours(panel, panel->topStatus)[ROUGH_CUSTOM_COLOUR], 0);
}

TEST_F(RoughPanelTest, AdministrativeModeEnablesTheApplyButtonsAndTheFieldsAndTheApplyCopiesTheEdits)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    choose(panel, "Switch to administrative mode");
    ASSERT_TRUE(panel->isAdministrative());
    WORKING_SET_ROW* pear = row(panel, "Pear");
    ASSERT_NE(pear, nullptr);
    EXPECT_FALSE(pear->name->isReadOnly());
    EXPECT_FALSE(pear->low->isReadOnly());
    EXPECT_FALSE(pear->high->isReadOnly());
    // Even in administrative mode just the current group's name can be edited; the other group's
    // field stays read-only.
    EXPECT_FALSE(panel->fieldRows[0]->field->isReadOnly());  // the current group
    EXPECT_TRUE(panel->fieldRows[1]->field->isReadOnly());

    // The same click as in normal mode has another outcome here: no "Custom" mark, but both Apply
    // buttons become usable.
    pear->box->click();
    EXPECT_EQ(text(panel->topStatus), "");
    EXPECT_TRUE(panel->roughApply->isEnabled());
    EXPECT_TRUE(panel->listApply->isEnabled());
    // The new number reaches the working entry through the field's callback, which is fired by
    // hand after the value is set.
    pear->low->setValue(0.3);
    pear->low->fireCallback();
    EXPECT_DOUBLE_EQ(working("Pear")->yieldMin(), 0.3);

    // The two buttons write to different places: this one carries the yield of 0.3 into the item
    // of the current rough group, the other the cleared tick into the current cutting list. Pear
    // is at index 1 in both.
    panel->roughApply->click();
    EXPECT_FALSE(panel->roughApply->isEnabled());
    ROUGH_ITEM* item = RoughItemAt(*CurrentRoughGroup(), 1);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getName(), "Pear");
    EXPECT_DOUBLE_EQ(item->yieldMin, 0.3);
    panel->listApply->click();
    EXPECT_EQ(CurrentRoughCuttingList()->entries[1]->flags, 0u);

    // Going back to normal mode locks the fields again and disables the button.
    choose(panel, "Switch to normal mode");
    EXPECT_TRUE(row(panel, "Pear")->name->isReadOnly());
    EXPECT_FALSE(panel->roughApply->isEnabled());
}

TEST_F(RoughPanelTest, ClickingAGroupOrAListMakesItCurrentAndRebuildsTheWorkingSet)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    // Makes an unsaved edit first, so that the empty status further down shows that choosing a
    // list discards it.
    row(panel, "Pear")->box->click();
    ASSERT_GE(panel->listRows.size(), 2u);
    ASSERT_STREQ(RoughCuttingLists()[1]->getName(), "Brilliant");
    // Focus on a row's field is what selects the list. The working set shrinks from four cuttings
    // to the single one of "Brilliant".
    panel->listRows[1]->field->onFocus();
    EXPECT_EQ(CurrentRoughCuttingList(), RoughCuttingLists()[1]);
    EXPECT_EQ(text(panel->topStatus), "");
    EXPECT_EQ(panel->workingRows.size(), 1u);
    EXPECT_TRUE(panel->listRows[1]->isCurrent);
    EXPECT_FALSE(panel->listRows[0]->isCurrent);

    // Groups are chosen in the same way, by the focus on their field.
    panel->fieldRows[1]->field->onFocus();
    EXPECT_EQ(CurrentRoughGroup(), RoughGroupList()[1]);
    EXPECT_TRUE(panel->fieldRows[1]->isCurrent);
}

TEST_F(RoughPanelTest, RemovingTheOnlyRoughGroupLeavesNoneAndDisablesItsCommands)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    choose(panel, "Switch to administrative mode");
    choose(panel, "Remove Rough Group");
    confirm();
    // The reset leaves two groups. After the first removal the remaining one becomes current, and
    // after the second there is no current group at all.
    ASSERT_EQ(RoughGroupList().size(), 1u);
    EXPECT_EQ(CurrentRoughGroup(), RoughGroupList()[0]);  // the one before it
    choose(panel, "Remove Rough Group");
    confirm();
    EXPECT_TRUE(RoughGroupList().empty());
    EXPECT_EQ(CurrentRoughGroup(), nullptr);
    // Without a group the working set still exists but is empty, so code that reads it gets an
    // object and no entries.
    ASSERT_NE(WorkingSet(), nullptr);
    EXPECT_TRUE(WorkingSet()->entries.empty());
    EXPECT_TRUE(panel->workingRows.empty());
    EXPECT_TRUE(panel->fieldRows.empty());

    // Copying and removing need a current group and are disabled; creating an empty one does not,
    // and is the way out of this state.
    MENU* menu = systemMenu(panel);
    EXPECT_FALSE(enabled(menu->findItem("Create Rough Group (Copy)")));
    EXPECT_FALSE(enabled(menu->findItem("Remove Rough Group")));
    EXPECT_TRUE(enabled(menu->findItem("Create Empty Rough Group")));
}

TEST_F(RoughPanelTest, AnAddedCuttingStaysGreyUntilItIsAssignedToTheRoughGroup)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    choose(panel, "Switch to administrative mode");
    // The cutting enters the list but not the rough group. Its entry then carries the flag, has -1
    // as its lower yield, and gets a locked row that stays read-only even in administrative mode.
    chooseIn(panel, "Add Cutting To Cutting List", "Emerald");
    CUTTING_ENTRY* emerald = working("Emerald");
    ASSERT_NE(emerald, nullptr);
    EXPECT_TRUE(emerald->flags & CUTTING_NOT_IN_ROUGH_GROUP);
    EXPECT_DOUBLE_EQ(emerald->yieldMin(), -1.0);
    WORKING_SET_ROW* grey = row(panel, "Emerald");
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->locked);
    EXPECT_TRUE(grey->name->isReadOnly());
    EXPECT_TRUE(grey->high->isReadOnly());
    EXPECT_GT(colours(panel, grey->name->textBox)[ROUGH_LOCKED_COLOUR], 0);
    // Pear belongs to the group and serves as the control: its name must show none of the locked
    // colour.
    EXPECT_EQ(colours(panel, row(panel, "Pear")->name->textBox)[ROUGH_LOCKED_COLOUR], 0);

    // The list now holds Emerald: adding it again is not offered, removing is.
    {
        MENU* menu = systemMenu(panel);
        MENU* sub = static_cast<SUBMENU_ITEM*>(menu->findItem("Add Cutting To Cutting List"))->openSubmenu();
        EXPECT_FALSE(enabled(sub->findItem("Emerald")));
        EXPECT_TRUE(enabled(sub->findItem("Oval")));
    }

    chooseIn(panel, "Assign Cutting To Rough Group", "Emerald");
    // The entry is fetched again after the command, since the old pointer may belong to a working
    // set that has been replaced.
    emerald = working("Emerald");
    ASSERT_NE(emerald, nullptr);
    EXPECT_FALSE(emerald->flags & CUTTING_NOT_IN_ROUGH_GROUP);
    // Once assigned, the entry has a real yield range from 0.5 to 0.6 in place of the -1, and its
    // row is unlocked.
    EXPECT_DOUBLE_EQ(emerald->yieldMin(), 0.5);
    EXPECT_DOUBLE_EQ(emerald->yieldMax(), 0.6);
    EXPECT_FALSE(row(panel, "Emerald")->locked);
    EXPECT_FALSE(row(panel, "Emerald")->name->isReadOnly());

    chooseIn(panel, "Remove Cutting From Cutting List", "Emerald");
    EXPECT_EQ(working("Emerald"), nullptr);
}

TEST_F(RoughPanelTest, TheCreateCommandsAppendAndMakeCurrent)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    choose(panel, "Switch to administrative mode");
    struct Case {
        const char* item;
        const char* name;
        bool group;
    };
    // The order of the cases matters, as a copy is made of whatever is current. The second case
    // copies the group created by the first, giving "Copy of New Rough Group", and the last copies
    // the full list made just before it.
    for (const Case& c : {Case{"Create Empty Rough Group", "New Rough Group", true},
                          Case{"Create Rough Group (Copy)", "Copy of New Rough Group", true},
                          Case{"Create Rough Group (Full)", "Full", true},
                          Case{"Create Empty Cutting List", "New Cutting List", false},
                          Case{"Create Cutting List (Full)", "Full list", false},
                          Case{"Create Cutting List (Copy)", "Copy of Full list", false}}) {
        choose(panel, c.item);
        // Each command must also select what it created, so the name is read from the current
        // object and not from the end of the list.
        const char* current = c.group ? CurrentRoughGroup()->getName() : CurrentRoughCuttingList()->getName();
        EXPECT_STREQ(current, c.name) << c.item;
    }
    // The full list and group name every registered cutting alike.
    EXPECT_EQ(CurrentRoughCuttingList()->entries.size(), RoughGroupList().back()->entries.size());
    EXPECT_EQ(panel->listRows.size(), RoughCuttingLists().size());
    EXPECT_EQ(panel->fieldRows.size(), RoughGroupList().size());
    EXPECT_EQ(panel->workingRows.size(), WorkingSet()->entries.size());
    // With the full group and a copy of the full list both current, no entry of the working set
    // may be marked as lacking from the group.
    for (const CUTTING_ENTRY* e : WorkingSet()->entries)
        EXPECT_FALSE(e->flags & CUTTING_NOT_IN_ROUGH_GROUP) << e->getName();
}

TEST_F(RoughPanelTest, WorkingSetRowsLieTwentyPixelsApartInTheFramedList)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    EXPECT_EQ(panel->workingView->frame()->box.left, 248);
    EXPECT_EQ(panel->workingView->frame()->box.top, 50);
    ASSERT_EQ(panel->workingRows.size(), 4u);
    // The first row is the base and the others are measured from it: row 3 must lie 60 pixels
    // below.
    const int top = panel->workingRows[0]->name->textBox->box.top;
    for (size_t i = 0; i < panel->workingRows.size(); ++i) {
        const WORKING_SET_ROW* r = panel->workingRows[i];
        EXPECT_EQ(r->name->textBox->box.top, top + 20 * static_cast<int>(i)) << i;
        EXPECT_EQ(r->low->textBox->box.left - r->name->textBox->box.left, 120);
        EXPECT_EQ(r->high->textBox->box.left - r->name->textBox->box.left, 170);
    }
    // Ties the first row to the frame: it must start within the first 20 pixels below the frame's
    // top at 50.
    EXPECT_GE(top, 50);
    EXPECT_LT(top, 50 + 20);
}

TEST_F(RoughPanelTest, ShowingTheLowerSectionDrawsItsListsAndHidingItRepaintsTheDesktop)
{
    SetMousePosition(1020, 4);  // the pointer away from the strip
    PaintWholeDesktop();
    // The screen below the short panel placed at (100, 40), before it opens.
    const int left = 100;
    const int top = 40;
    // Samples every third pixel of the area that the tall panel covers and the short one leaves
    // free. The short panel ends at top + 347 and sampling starts at top + 350: 35 rows of 171
    // pixels, from y 390 to 492 and x 100 to 610.
    auto strip = [&] {
        std::vector<int> pixels;
        for (int sy = top + 350; sy < top + 454; sy += 3)
            for (int sx = left; sx < left + 512; sx += 3)
                pixels.push_back(Pixel(sx, sy));
        return pixels;
    };
    // Taken before the panel opens, as the reference for what has to reappear when the section is
    // hidden.
    const std::vector<int> desktop = strip();

    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    panel->setRect(left, top, ROUGH_PANEL_WIDTH, ROUGH_PANEL_HEIGHT);
    // Moving the panel causes repainting of its own. It is finished here, so that what is painted
    // next stems from the section.
    RepaintDesktop();
    PaintDesktopDamage();
    const DesktopWindow* w = panel->getWindow();
    ShowLowerSection(panel);
    PaintDesktopDamage();
    EXPECT_EQ(w->bottom - w->top + 1, 454);
    // The three lists share one top line, 14 pixels below the 348 of the short panel.
    EXPECT_EQ(panel->section->firstList->frame()->box.top, 362);
    EXPECT_EQ(panel->section->secondList->frame()->box.top, 362);
    EXPECT_EQ(panel->customView->frame()->box.top, 362);
    EXPECT_TRUE(panel->section->firstList->isAttached());
    EXPECT_TRUE(panel->lowerApply->isAttached());
    const std::vector<int> shown = strip();
    EXPECT_NE(shown, desktop);

    // Hiding must shrink the window and also detach the controls, not just leave them outside the
    // visible height.
    HideLowerSection(panel, false);
    PaintDesktopDamage();
    EXPECT_EQ(w->bottom - w->top + 1, 348);
    EXPECT_FALSE(panel->section->firstList->isAttached());
    EXPECT_FALSE(panel->customView->isAttached());
    EXPECT_FALSE(panel->lowerStatus->isAttached());
    // What the damage repainted is what a whole repaint gives: no trace of
    // the section is left.
    const std::vector<int> repainted = strip();
    // The sample above has to be taken before this full repaint, which would paint over whatever
    // the partial one had left behind.
    PaintWholeDesktop();
    EXPECT_EQ(repainted, strip());
    EXPECT_NE(repainted, shown);
    EXPECT_EQ(repainted, desktop);

    // The class choice asks for the section.
    SetGradeClassValue(0);
    // The value was set directly and not through the section's own controls, so the notice of the
    // change is given by hand.
    panel->section->classChanged();
    EXPECT_TRUE(panel->state & ROUGH_PANEL_LOWER_SHOWN);
}

// A marking of the test: the stored diamonds it was given.
struct TestMarking : OBJECT {
    // Takes ownership of the diamond and deletes it with the marking, so a diamond handed over
    // must not be freed elsewhere.
    explicit TestMarking(DIAMOND_STORAGE* d) : diamond(d) {}
    ~TestMarking() override { delete diamond; }
    const char* getName() const override { return "one"; }
    DIAMOND_STORAGE* diamond;
};

// Kept outside the test because the hook functions capture nothing and can reach only globals. The
// test clears it at the start.
std::vector<std::string> gShown;
DIAMOND_STORAGE* gCurrent = nullptr;

TEST_F(RoughPanelTest, CustomCuttingsComeFromTheRegistryAndShowInTheMarkingPanel)
{
    gShown.clear();
    MARKING_PANEL_HOOKS hooks;
    // Records the label and the cut name as one string, such as "Marking: one|Pear". The cast
    // holds because the markings shown are those that makeMarking below creates.
    hooks.show = [](OBJECT* marking, const char* label) {
        gShown.push_back(std::string(label) + "|" + static_cast<TestMarking*>(marking)->diamond->getCutName());
    };
    hooks.makeMarking = [](DIAMOND_STORAGE* d) -> OBJECT* { return new TestMarking(d); };
    // While gCurrent is null, the list of current diamonds is left empty.
    hooks.currentDiamonds = [](std::vector<DIAMOND_STORAGE*>& out) {
        if (gCurrent)
            out.push_back(gCurrent);
    };
    SetMarkingPanelHooks(hooks);
    // Set before the panel opens, so that it comes up with the lower section already shown.
    SetGradeClassValue(0);
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    ASSERT_TRUE(panel->state & ROUGH_PANEL_LOWER_SHOWN);
    ASSERT_TRUE(panel->assignedRows.empty());

    panel->addCutting->click();
    ASSERT_GE(GetPopupMenuCount(), 1);
    // The newest popup is the last one, so this is the menu that the button has just opened.
    MENU* menu = GetPopupMenu(GetPopupMenuCount() - 1);
    EXPECT_EQ(menu->findItem("Emerald"), nullptr);  // not in the working set
    ASSERT_NE(menu->findItem("Pear"), nullptr);
    menu->findItem("Pear")->click();
    ASSERT_EQ(EditedCustomSet().entries.size(), 1u);
    CUTTING_ENTRY* pear = EditedCustomSet().entries[0];
    // Both boxes of a new entry start ticked, as bits 0 and 1. Clicking the second box below takes
    // bit 1 away, so 3 becomes 1.
    EXPECT_EQ(pear->flags, 3u);
    // The first entry takes the first of the distinct colours, index 0.
    EXPECT_EQ(pear->storedDiamond()->colour, GetDistinctColor(0));
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0], "Marking: one|Pear");
    ASSERT_EQ(panel->assignedRows.size(), 1u);
    ASSERT_NE(panel->customRowOf(pear), nullptr);
    // Removing needs a selected row, and nothing has been selected yet.
    EXPECT_FALSE(panel->assignedRows[0]->remove->isEnabled());

    // Normal mode: a box change is "Custom"; the click restores the applied set.
    panel->assignedRows[0]->second->click();
    EXPECT_EQ(pear->flags, 1u);
    EXPECT_EQ(text(panel->lowerStatus), "Custom");
    EXPECT_FALSE(panel->lowerApply->isEnabled());
    // Nothing has been applied so far, so restoring means emptying the edited set. `pear` must not
    // be used after this click.
    panel->lowerStatus->click();
    EXPECT_TRUE(EditedCustomSet().entries.empty());
    EXPECT_TRUE(panel->assignedRows.empty());

    // Administrative mode: "Apply" copies the edited set.
    choose(panel, "Switch to administrative mode");
    panel->addCutting->click();
    GetPopupMenu(GetPopupMenuCount() - 1)->findItem("Brilliant")->click();
    ASSERT_EQ(panel->assignedRows.size(), 1u);
    panel->assignedRows[0]->first->click();
    // In administrative mode the same kind of change can be applied, where normal mode marked it
    // "Custom".
    EXPECT_TRUE(panel->lowerApply->isEnabled());
    panel->lowerApply->click();
    ASSERT_EQ(AppliedCustomSet().entries.size(), 1u);
    EXPECT_STREQ(AppliedCustomSet().entries[0]->getName(), "Brilliant");
    // Applying copies the stored diamond as well. The two sets must not share one, or a later edit
    // or removal in one would reach into the other.
    EXPECT_NE(AppliedCustomSet().entries[0]->storedDiamond(), EditedCustomSet().entries[0]->storedDiamond());

    // An entry whose cutting is not ticked in the working set is not listed.
    working("Brilliant")->flags &= ~1u;
    // The flag was changed behind the panel's back, so the refresh is asked for. The row
    // disappears but the entry stays in the edited set, which is why setting the tick again brings
    // it back.
    RefreshRoughClassificationPanels();
    EXPECT_TRUE(panel->assignedRows.empty());
    working("Brilliant")->flags |= 1u;
    RefreshRoughClassificationPanels();
    ASSERT_EQ(panel->assignedRows.size(), 1u);

    // Selecting shows the diamond; "Remove" deletes the entry.
    panel->assignedRows[0]->field->onFocus();
    // The focus selects the row, which enables its button and shows the diamond in the marking
    // panel.
    EXPECT_TRUE(panel->assignedRows[0]->remove->isEnabled());
    EXPECT_EQ(gShown.back(), "Marking: one|Brilliant");
    panel->assignedRows[0]->remove->click();
    EXPECT_TRUE(EditedCustomSet().entries.empty());
    EXPECT_TRUE(panel->assignedRows.empty());
}

TEST_F(RoughPanelTest, InstallAndResetRefreshTheOpenPanels)
{
    // Two panels are opened, because a change of the classification has to reach each of them and
    // not just the one in use.
    ROUGH_CLASSIFICATION_PANEL* a = OpenRoughClassificationPanel();
    ROUGH_CLASSIFICATION_PANEL* b = OpenRoughClassificationPanel();
    // The captured copy belongs to the test. It is installed by reference, so it is still freed
    // here and not by the classification.
    std::unique_ptr<ROUGH_CLASSIFICATION> saved(CaptureRoughClassification());
    ClearRoughClassification();
    CreateRoughGroup(0);
    // No refresh is called before this check: creating a group brings the panels up to date by
    // itself.
    for (ROUGH_CLASSIFICATION_PANEL* p : {a, b})
        EXPECT_EQ(p->fieldRows.size(), 1u);
    // Installing replaces the single group made above: both panels are back to two groups and four
    // working rows without a refresh call.
    InstallRoughClassification(*saved);
    for (ROUGH_CLASSIFICATION_PANEL* p : {a, b}) {
        EXPECT_EQ(p->fieldRows.size(), 2u);
        EXPECT_EQ(p->workingRows.size(), 4u);
    }
    ClearRoughClassification();
    // After a plain clear the test asks for the refresh itself, and only then reads the emptied
    // rows.
    RefreshRoughClassificationPanels();
    EXPECT_TRUE(a->fieldRows.empty());
    // The reset needs no such call; the panel already shows the default lists.
    ResetRoughClassification();
    EXPECT_EQ(a->listRows.size(), RoughCuttingLists().size());
}

TEST_F(RoughPanelTest, TheLoadCommandIsBoundAndSaysWhyAFileIsNotRead)
{
    const CONSOLE_COMMAND* command = FindConsoleCommand("LoadRoughClassification");
    ASSERT_NE(command, nullptr);
    // Comparing the handler's address proves that the console word leads to the very function that
    // the tests call directly.
    EXPECT_EQ(command->handler, &LoadRoughClassificationCommand);
    const size_t groups = RoughGroupList().size();
    std::string word = "LoadRoughClassification";
    std::string missing = "no such file.rcf";
    char* argv[] = {word.data(), missing.data()};
    // The current print functions are kept and put back before the message is checked, so a failed
    // check can't leave the capture in place for later tests.
    const PRINT_FUNCTION print = GetPrintFunction();
    const PRINT_FUNCTION error = GetErrorPrintFunction();
    SetPrintFunction(&vt_test::CapturePrint);
    SetErrorPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    // Standard output is captured too and must stay empty: the message has to go through the print
    // functions and not straight to the console.
    testing::internal::CaptureStdout();
    // An unreadable file still gives 0. The caller learns of the failure from the printed line,
    // and the groups stay as they were.
    EXPECT_EQ(LoadRoughClassificationCommand(2, argv), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    SetPrintFunction(print);
    SetErrorPrintFunction(error);
    EXPECT_EQ(vt_test::CapturedPrint(), "LoadRoughClassification: cannot read no such file.rcf: there is no such file\n");
    EXPECT_EQ(RoughGroupList().size(), groups);
}

}  // namespace rough_panel_test
