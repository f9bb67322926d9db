// The chip program panel: opened from the inner tools menu, driven through
// its named controls on sysdeck's screen in memory.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "ModifierKeys.h"

#include "Device/PanelPositions.h"
#include "document/GroupDefect.h"
#include "document/Lens.h"
#include "mainlib/MainLoop.h"
#include "scan/defects/Chips.h"
#include "ui/defects/ChipPanel.h"
#include "ui/scene/WindowControl.h"
#include "ui/desktop/MenuActions.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace chip_panel_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;

// The value -1 means that the hook has not run, since the piles here are seen in modes 0 and 4; a
// test that still reads -1 had no refresh at all.
int gModeInRefresh = -1;
PILE* gWatched = nullptr;

// The queue's hook is a plain function without arguments, so the pile to watch and the mode found
// travel through the two globals. While no pile is watched, nothing is recorded.
void RecordMode()
{
    if (gWatched)
        gModeInRefresh = gWatched->mode;
}

class ChipPanel : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        InstallMenuActions();
        model_.reset(CubeFigure(1.0));
        model_->setName("Model2");
        // The panel finds its surface by this name: a panel opened after this line shows model_ in
        // its surface combo. So the object must be registered before open().
        SetNamedObject("Model2", model_.get());
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        // The name is taken away while the figure still lives, so that it does not outlast the
        // object it names.
        SetNamedObject("Model2", nullptr);
        // The piles go before the model, because their chips refer to it as their surface.
        for (PILE* pile : piles_)
            delete pile;
        model_.reset();
    }

    CHIP_PANEL* open()
    {
        auto* panel = OpenFromAction<CHIP_PANEL>("Defect...");
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // The cast is unchecked: the name must be that of a field which is an object combo, such as
    // "chipName" or "windowName".
    static OBJECT_COMBO* combo(CHIP_PANEL* p, const char* name)
    {
        return static_cast<OBJECT_COMBO*>(p->findValueField(name));
    }
    static WIDGET* widget(CHIP_PANEL* p, const char* name)
    {
        // A missing control and one of another type both give null here, so the message carries
        // the name that was asked for.
        auto* w = dynamic_cast<WIDGET*>(p->findControl(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // "Add" as a user presses it; the pile made is deleted with the test.
    PILE* add(CHIP_PANEL* p)
    {
        widget(p, "addChip")->click();
        // The click returns no pile, so it is read back from the combo, where the panel shows the
        // pile that it has just made or added to.
        auto* pile = static_cast<PILE*>(combo(p, "chipName")->getObject());
        // A second "Add" gives the same pile again. It must be listed once, or TearDown would
        // delete it twice.
        if (pile && std::find(piles_.begin(), piles_.end(), pile) == piles_.end())
            piles_.push_back(pile);
        return pile;
    }

    std::unique_ptr<POLYHEDRON_ENTRY> model_;
    std::vector<PILE*> piles_;
};

TEST_F(ChipPanel, OpensAtTheKeptCentreWithModel2AsSurface)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    const Gr_box b = p->getWindow()->bounds();
    EXPECT_EQ(b.left, x - 128);
    // The window is centred on the kept x but hangs from 8 above the kept y. With x 400 it spans
    // 272 to 527, and as both edges belong to the box, its width is right - left + 1.
    EXPECT_EQ(b.top, y - 8);
    EXPECT_EQ(b.right - b.left + 1, 256);
    EXPECT_EQ(b.bottom - b.top + 1, 256);
    EXPECT_STREQ(p->getTitle(), "Defect");
    EXPECT_EQ(combo(p, "surfaceName")->getObject(), model_.get());
    for (const char* name : {"chipName", "surfaceName", "windowName", "defectName"})
        EXPECT_NE(p->findValueField(name), nullptr) << name;
    for (const char* name : {"getWindow", "heapButton", "mainColor", "lineActColor", "mainButton", "allButton",
                             "priorPoint", "nextPoint", "newPoint", "ridPoint", "chipBag", "chipSelect", "addChip",
                             "s_defectName"})
        EXPECT_NE(p->findControl(name), nullptr) << name;
}

TEST_F(ChipPanel, AddMakesAPileOnceAndNumbersItsChips)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    GROUP_DEFECT defect(model_.get());
    // The defect is chosen before the first "Add", because the pile takes it from the combo when
    // it is made.
    combo(p, "defectName")->selectByUser(&defect);
    PILE* pile = add(p);
    ASSERT_TRUE(IsPile(pile));
    EXPECT_EQ(pile->defect.get(), &defect);
    const std::vector<OBJECT*> anchored = LinkTargets(&GlobalObjectAnchor);
    EXPECT_NE(std::find(anchored.begin(), anchored.end(), pile), anchored.end());
    // With a pile shown, "Add" makes no second one but puts another chip into it.
    EXPECT_EQ(add(p), pile);
    ASSERT_EQ(pile->chips.count(), 2);
    int pileNumber = 0;
    int first = 0;
    int second = 0;
    // The numbers are compared with each other, not with constants: chips 7 and 8 pass just as 1
    // and 2 do.
    ASSERT_EQ(std::sscanf(pile->getName(), "Pile %d", &pileNumber), 1);
    ASSERT_EQ(std::sscanf(pile->chips.object(0)->getName(), "Chip %d", &first), 1);
    ASSERT_EQ(std::sscanf(pile->chips.object(1)->getName(), "Chip %d", &second), 1);
    EXPECT_GE(pileNumber, 1);
    EXPECT_EQ(second, first + 1);
    auto* chip = static_cast<CHIP*>(pile->chips.object(1));
    EXPECT_EQ(chip->pile, pile);
    // The value kept beside each chip in the bag holds its check mark in bit 0, and a new chip
    // starts checked.
    EXPECT_EQ(pile->chips.value(1), 1u);
    EXPECT_EQ(chip->surface.get(), model_.get());
    ASSERT_EQ(chip->pointCount(), 4);
    EXPECT_EQ(chip->point(1)->y, -0.1);
    EXPECT_EQ(p->chips->count(), 2);
}

TEST_F(ChipPanel, PointButtonsEditTheSelectedChip)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    PILE* pile = add(p);
    ASSERT_NE(pile, nullptr);
    CHIP* chip = p->selectedChip();
    ASSERT_NE(chip, nullptr);

    // "New" at 0 of four: the midpoint of points 3 and 0 goes first.
    widget(p, "newPoint")->click();
    ASSERT_EQ(chip->pointCount(), 5);
    // Point 0 has x 0.1, as the check after "Rid" shows, so a midpoint at 0.05 puts point 3 at x
    // 0.
    EXPECT_DOUBLE_EQ(chip->point(0)->x, 0.05);
    EXPECT_DOUBLE_EQ(chip->point(0)->y, 0.05);
    EXPECT_EQ(chip->current, 0);

    // "Prior" from 0 of five goes to 4, "Next" from 4 to 0.
    widget(p, "priorPoint")->click();
    EXPECT_EQ(chip->current, 4);
    widget(p, "nextPoint")->click();
    EXPECT_EQ(chip->current, 0);

    // "Rid" at 0 takes point 0 and stays at 0.
    widget(p, "ridPoint")->click();
    ASSERT_EQ(chip->pointCount(), 4);
    EXPECT_EQ(chip->point(0)->x, 0.1);
    EXPECT_EQ(chip->current, 0);

    // Without points only "New" acts: it takes the main point.
    while (chip->pointCount() > 0)
        widget(p, "ridPoint")->click();
    // The methods are called directly here because their result tells whether the edit took place:
    // 0 for refused, 1 for done.
    EXPECT_EQ(p->priorPoint(), 0);
    EXPECT_EQ(p->nextPoint(), 0);
    EXPECT_EQ(p->ridPoint(), 0);
    chip->main = {0.3, 0.4};
    EXPECT_EQ(p->newPoint(), 1);
    ASSERT_EQ(chip->pointCount(), 1);
    EXPECT_EQ(chip->point(0)->x, 0.3);
}

TEST_F(ChipPanel, UncheckingARowClearsOnlyBitZeroOfItsBagEntry)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    PILE* pile = add(p);
    ASSERT_EQ(add(p), pile);
    // The second entry gets 0x41, the check mark and one foreign bit. The rows are then reloaded
    // from the bag, and unchecking the row must leave 0x40.
    pile->chips.setValue(1, 1 | 0x40);
    p->loadProgram();
    LIST_NODE* second = p->chips->first()->next;
    ASSERT_NE(second, nullptr);
    second->click(1);  // with Shift: only this row flips
    EXPECT_EQ(pile->chips.value(0) & 1, 1u);
    EXPECT_EQ(pile->chips.value(1), 0x40u);
}

// With a live window on, "Add" draws the chip on it and lists the pile in
// its window control; "Get" takes it as the chip's window.
TEST_F(ChipPanel, AddAndGetTakeTheLiveWindow)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(FindActivePhotoPanel(), nullptr);
    SetMousePosition(400, 300);
    ACTION_SPHERE* window = OpenLiveVideoWindow();
    ASSERT_NE(window, nullptr);
    // The window control is open before "Add", so that the pile's new row can be looked for in it.
    WINDOW_CONTROL* control = window->openControl();
    window->liveSwitch->click();
    ASSERT_EQ(FindActivePhotoPanel(), window);
    PILE* pile = add(p);
    ASSERT_NE(pile, nullptr);
    CHIP* chip = p->selectedChip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->window.get(), window);
    EXPECT_TRUE(control->hasRow(pile));
    // "Add" has already set the window. It is cleared so that the next check can be met by "Get"
    // alone.
    chip->window.set(nullptr);
    widget(p, "getWindow")->click();
    EXPECT_EQ(combo(p, "windowName")->getObject(), window);
    EXPECT_EQ(chip->window.get(), window);
    window->liveSwitch->click();
    delete window;
    // The chip's reference empties itself when the window is deleted, so the chip may outlive its
    // window.
    EXPECT_EQ(chip->window.get(), nullptr);
}

// "chipSelect" checks every row or none; with Alt held it inverts them.
// The check marks reach the pile's bag.
TEST_F(ChipPanel, TheSelectButtonChecksAllNoneOrInvertsWithAlt)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    PILE* pile = add(p);
    ASSERT_EQ(add(p), pile);
    // One row is on and one off at the start, so that "all" changes something.
    pile->chips.setValue(1, 0);
    p->loadProgram();
    WIDGET* select = widget(p, "chipSelect");
    select->click();  // on: all
    EXPECT_EQ(pile->chips.value(0), 1u);
    EXPECT_EQ(pile->chips.value(1), 1u);
    select->click();  // off: none
    EXPECT_EQ(pile->chips.value(0), 0u);
    EXPECT_EQ(pile->chips.value(1), 0u);
    // The mark is set on the row itself and not in the bag. The rows stand at 1 and 0, and the
    // inversion gives 0 and 1.
    p->chips->first()->selected = 1;
    ASSERT_TRUE(desktop_test::SetModifiers(KMOD_LALT));
    select->click();
    // The modifier state is put back straight after the click, so that later clicks are not taken
    // as made with Alt.
    desktop_test::SetModifiers(KMOD_NONE);
    EXPECT_EQ(pile->chips.value(0), 0u);
    EXPECT_EQ(pile->chips.value(1), 1u);
}

TEST_F(ChipPanel, ApplySetsTheModeBitsAndKeepsTheOthers)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    add(p);
    CHIP* chip = p->selectedChip();
    ASSERT_NE(chip, nullptr);
    chip->chipFlags = CHIP_MOVE_ALL | 0x14;
    widget(p, "allButton")->setState(0);
    // The three states are set first and the click on "mainButton" applies them together. "All" is
    // off, "heap" gives CHIP_MOVE_CURRENT and "main" gives CHIP_MOVE_MAIN, while 0x14 lies outside
    // the bits that the panel writes.
    widget(p, "heapButton")->setState(1);
    widget(p, "mainButton")->setState(0);
    widget(p, "mainButton")->click();  // on: apply
    EXPECT_EQ(chip->chipFlags, CHIP_MOVE_MAIN | CHIP_MOVE_CURRENT | 0x14u);
    static_cast<COLOR_SWATCH*>(p->findControl("pointActColor"))->setColor(17);
    p->apply();
    EXPECT_EQ(chip->pointColour[1], 17);
}

// Showing a chip selects its window and surface: each choice applies the
// panel, and the chip keeps both.
TEST_F(ChipPanel, ShowingAChipKeepsItsWindowAndSurface)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    add(p);
    CHIP* chip = p->selectedChip();
    ASSERT_NE(chip, nullptr);
    std::unique_ptr<POLYHEDRON_ENTRY> other(CubeFigure(2.0));
    OBJECT window;
    chip->window.set(&window);
    chip->surface.set(other.get());
    chip->mainColour[0] = 33;
    // The chip's flags differ from what the buttons show. If a choice made during the loading
    // applied half-filled controls, these flags or the colour 33 would be lost.
    chip->chipFlags = CHIP_MOVE_ALL;
    p->showChip();
    EXPECT_EQ(chip->surface.get(), other.get());
    EXPECT_EQ(chip->window.get(), &window);
    EXPECT_EQ(combo(p, "surfaceName")->getObject(), other.get());
    EXPECT_EQ(static_cast<COLOR_SWATCH*>(p->findControl("mainColor"))->getColor(), 33);
    EXPECT_EQ(widget(p, "allButton")->getState() & 1, 1);
    EXPECT_EQ(widget(p, "mainButton")->getState() & 1, 0);
    EXPECT_EQ(chip->chipFlags, static_cast<uint32_t>(CHIP_MOVE_ALL));
}

// An edit's redraw batch shows the pile active during its refresh only.
TEST_F(ChipPanel, AnEditRedrawsThePileAsActive)
{
    CHIP_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    PILE* pile = add(p);
    ASSERT_NE(pile, nullptr);
    loop_test::TurnRunner runner;
    // The redraws that "Add" asked for are worked off first, so that the hook sees the refresh of
    // the "Next" click.
    runner.run(20);
    gWatched = pile;
    gModeInRefresh = -1;
    const QUEUE_REFRESH saved = SetQueueRefreshHook(&RecordMode);
    widget(p, "nextPoint")->click();
    runner.run(20);
    SetQueueRefreshHook(saved);
    // The watched pile is deleted in TearDown, so the global must let go of it here.
    gWatched = nullptr;
    EXPECT_EQ(gModeInRefresh, 4);
    EXPECT_EQ(pile->mode, 0);
}

}  // namespace chip_panel_test
