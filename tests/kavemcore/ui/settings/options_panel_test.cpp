// The station's Options dialog over the zoom system: its pages, what each
// shows and writes, its menus, the autosave folder choice and the
// refresh from another thread.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "PanelPicture.h"
#include "TempFolder.h"
#include "appraise/AppraiseTestSupport.h"

#include "Device/StationTables.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/settings/OptionsPanel.h"
#include "ui/settings/ReportOptionsPage.h"
#include "document/OptimiserExchange.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/desktop/WorkspaceBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace options_panel_test {

// Run before and after each test, because an appraiser is found through process-wide state: the
// grade test creates one with new, keeps no pointer to it and leaves it for this call to destroy.
void ClearAppraisers()
{
    DestroyAllDiamondAppraisers();
    DestroyAllParameterAppraisers();
    DestroyAllSymmetryAppraisers();
}

// Clicks in the dialog write process-wide state: the station tables, two words of draw flags and
// registry values. The fixture saves what the tests change, gives each test a known start with a
// new zoom system, and puts the saved state back. A test that writes some other setting has to
// restore it itself, as the Report page test does with REPORT_OPTION_FLAGS.
class OptionsPanelTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Makes the test's thread the main one. The last test depends on it: a change made on a
        // worker thread has to wait for this thread's loop.
        SetEngineMainThread();
        ClearAppraisers();
        saved_ = std::move(GetStationTables());
        // A moved-from table may hold anything, so a fresh one is assigned before the steps are
        // reset and the entries added.
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        flags_[0] = SceneDrawFlags;
        flags_[1] = SceneDrawFlags2;
        // The option bits the tests look at start clear in both words; only bit 0 of the first
        // word is set. With bit 8 clear the layer page starts in identical mode.
        SceneDrawFlags = 1;
        SceneDrawFlags2 = 0;
        // Copies whole blocks: the sizes come from the member arrays, 6144 and 24 bytes, so those
        // must keep matching the registry values they save.
        std::memcpy(autosave_, RegistryValue("Autosave folders"), sizeof autosave_);
        std::memcpy(grades_, RegistryValue("Yellow/Red inclusion"), sizeof grades_);
        // TearDown walks the same four keys in the same order and matches them to the saved
        // numbers by position, so the two lists must change together.
        for (const char* key : {"Minimum weight", "Minimum price", "Turn off pump time", "Warm up pump time"})
            numbers_.push_back(*static_cast<double*>(RegistryValue(key)));
        // Comes last, when the tables and flags it works over are in their starting state.
        CreateZoomSystem();
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        // Called after every test, though only the menu test makes a bar.
        DestroyWorkspaceBar();
        // The zoom system is taken away before the saved tables return, so it is not the current
        // one over tables it was not created for.
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
        SceneDrawFlags = flags_[0];
        SceneDrawFlags2 = flags_[1];
        std::memcpy(RegistryValue("Autosave folders"), autosave_, sizeof autosave_);
        std::memcpy(RegistryValue("Yellow/Red inclusion"), grades_, sizeof grades_);
        int i = 0;
        for (const char* key : {"Minimum weight", "Minimum price", "Turn off pump time", "Warm up pump time"})
            *static_cast<double*>(RegistryValue(key)) = numbers_[i++];
        ClearAppraisers();
    }

    // Sets a value through the zoom system, as code outside the dialog would. The value is passed
    // by address; a return of 0 means it was accepted.
    static int setI(int id, int v) { return GetZoomSystem()->setValue(id, PROPERTY_INT, &v); }
    // Gives the characters a field shows. The qualified name picks the edit's own getValue, since
    // number fields and sliders have one that returns a number: a weight row gives 0.5 there and
    // its formatted text here.
    static std::string Text(const EDIT* field) { return field->EDIT::getValue(); }
    static std::string Backslashed(std::string path)
    {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    // Edit fields are judged by being writable; boxes and buttons have isEnabled for the same
    // question.
    static bool Enabled(const EDIT* field) { return !field->isReadOnly(); }
    // Turns the main loop on the calling thread, which is when changes handed over from other
    // threads take effect.
    static void Run()
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }

private:
    STATION_TABLES saved_;
    uint32_t flags_[2] = {};
    char autosave_[6144] = {};
    char grades_[24] = {};
    std::vector<double> numbers_;
};

TEST_F(OptionsPanelTest, TheInnerMenuOpensItOnTheLayerPageAndEachKindOnItsPage)
{
    SYSTEM_PANEL* bar = CreateWorkspaceBar(WORKSPACE_BOTTOM);
    ASSERT_NE(bar, nullptr);
    // The way to the dialog is the bar's first control, the popup menu it opens, the "Inner"
    // submenu and then the item. Each step is checked, because the next one uses its pointer.
    auto* start = dynamic_cast<BITMAP_CONTROL*>(bar->getFirstControl());
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_GT(GetPopupMenuCount(), 0);
    auto* inner = dynamic_cast<SUBMENU_ITEM*>(GetPopupMenu(0)->findItem("Inner"));
    ASSERT_NE(inner, nullptr);
    MENU_ITEM* item = inner->openSubmenu()->findItem("Options...");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    ASSERT_NE(item->tipText, nullptr);
    item->click();
    // The type lookup returns panels of the general type, so the cast picks out the options dialog
    // among them.
    std::vector<OBJECT*> opened = panels(PANEL_TYPE);
    OPTIONS_PANEL* panel = nullptr;
    for (OBJECT* p : opened)
        if (auto* o = dynamic_cast<OPTIONS_PANEL*>(p))
            panel = o;
    ASSERT_NE(panel, nullptr);
    const Gr_box b = panel->getWindow()->bounds();
    // The bounds include their last pixel, hence the + 1 for a width or height.
    EXPECT_EQ(b.right - b.left + 1, OPTIONS_PANEL_WIDTH);
    EXPECT_EQ(b.bottom - b.top + 1, OPTIONS_PANEL_HEIGHT);
    EXPECT_STREQ(panel->getTitle(), "Options");
    EXPECT_EQ(panel->getTabBar()->currentIndex(), OPTIONS_PANEL::LAYER);

    // A kind is not a page index. Kinds 9 and -1 show the fallback: a number with no page of its
    // own lands on the Layer page, where kind 0 goes as well.
    const struct {
        int kind;
        int page;
    } cases[] = {{3, OPTIONS_PANEL::SCAN},   {0, OPTIONS_PANEL::LAYER},        {9, OPTIONS_PANEL::LAYER},
                 {1, OPTIONS_PANEL::POLISH}, {4, OPTIONS_PANEL::OPTIMIZATION}, {6, OPTIONS_PANEL::MARKING},
                 {2, OPTIONS_PANEL::REPORT}, {5, OPTIONS_PANEL::TASK},          {-1, OPTIONS_PANEL::LAYER}};
    for (const auto& c : cases) {
        OPTIONS_PANEL* p = OpenOptionsPanel(c.kind);
        EXPECT_EQ(p->getTabBar()->currentIndex(), c.page) << c.kind;
        EXPECT_EQ(p->currentPage(), p->page(c.page)) << c.kind;
        // Closed before the next kind is tried, so that the page seen belongs to that call and not
        // to a panel left open.
        PANEL::destroy(p);
    }
}

TEST_F(OptionsPanelTest, TheTabBarAndTheLayerRowsStandWhereTheyShould)
{
    OPTIONS_PANEL* panel = OpenOptionsOnLayerPage();
    TAB_BAR* tabs = panel->getTabBar();
    EXPECT_EQ(tabs->box.left, 8);
    EXPECT_EQ(tabs->box.top, 250);  // the arrows take the rest of the width
    EXPECT_EQ(tabs->fullArea.right - tabs->fullArea.left + 1, 304);
    std::vector<std::string> names;
    // The tabs form a linked list in display order, so comparing the whole vector checks the order
    // and the count as well as the names.
    for (TAB_NODE* t = tabs->tabs; t; t = t->next)
        names.push_back(t->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Scan", "Polish", "Report", "Layer", "Marking", "Task", "Optimization",
                                        "Inclusion"}));
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i) {
        EXPECT_EQ(panel->rowThickness[i]->textBox->box.left, 8) << i;
        EXPECT_EQ(panel->rowWeight[i]->textBox->box.left, 248) << i;
        // Rows are 22 pixels apart from 72 down: row 0 at 72, row 5 at 182. A row's thickness and
        // weight fields share the same top.
        EXPECT_EQ(panel->rowThickness[i]->textBox->box.top, 72 + 22 * i) << i;
        EXPECT_EQ(panel->rowWeight[i]->textBox->box.top, 72 + 22 * i) << i;
        // The fields of all pages exist together, so a pointer says nothing about what is on show;
        // being attached to the window does.
        EXPECT_TRUE(panel->rowWeight[i]->textBox->isAttached()) << i;
    }
    // The Scan page's fields are not on the window.
    EXPECT_FALSE(panel->warmUp->textBox->isAttached());
    // Pixel reads what has been painted, so the desktop is repainted here before the picture is
    // kept, and again below after the fields are emptied.
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(panel->getWindow(), "options-layer-page", [](int x, int y) { return Pixel(x, y); });
    // Emptied, a weight limit's field shows none of its row label's text:
    // the field is drawn over the label's end.
    const Gr_box w = panel->getWindow()->bounds();
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i)
        panel->rowWeight[i]->setText("");
    RepaintDesktop();
    PaintWholeDesktop();
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i) {
        // The field's box is relative to the window, so the window's corner is added to reach
        // desktop pixels. The loops keep clear of the field's edges, so that its border is not
        // counted as label text.
        const Gr_box& f = panel->rowWeight[i]->textBox->box;
        int labelPixels = 0;
        for (int y = f.top + 2; y < f.bottom - 1; ++y)
            for (int x = f.left + 2; x < f.right - 1; ++x)
                labelPixels += Pixel(w.left + x, w.top + y) == 178;
        EXPECT_EQ(labelPixels, 0) << "row " << i;
    }
}

TEST_F(OptionsPanelTest, StoneInformationOffDisablesItsOptionsAndTheAutosaveRows)
{
    // The fixture leaves the stone information bit clear, so the dialog opens with everything that
    // depends on it disabled.
    OPTIONS_PANEL* panel = OpenOptionsPanel(3);
    EXPECT_FALSE(panel->askId->isEnabled());
    EXPECT_FALSE(panel->askWeight->isEnabled());
    ASSERT_EQ(panel->autosave.size(), 6u);
    for (AUTOSAVE_ROW* row : panel->autosave) {
        EXPECT_FALSE(row->box->isEnabled()) << row->enableId;
        EXPECT_FALSE(row->browse->isEnabled()) << row->enableId;
        EXPECT_EQ(Text(row->folder), ".");
    }
    panel->askInfo->click();  // on: written, the pages refreshed
    // The shift binds tighter than the mask, so this reads bit 16 alone; the other bit checks are
    // written the same way.
    EXPECT_EQ(SceneDrawFlags >> 16 & 1, 1u);
    EXPECT_TRUE(panel->askInfo->isChecked());
    EXPECT_TRUE(panel->askId->isEnabled());
    EXPECT_TRUE(panel->askWeight->isEnabled());
    for (AUTOSAVE_ROW* row : panel->autosave) {
        EXPECT_TRUE(row->box->isEnabled()) << row->enableId;
        EXPECT_TRUE(row->browse->isEnabled()) << row->enableId;
    }
    panel->autosave[3]->box->click();  // "stl: text" writes 128: option 2 bit 6
    EXPECT_EQ(SceneDrawFlags2 >> 6 & 1, 1u);
}

TEST_F(OptionsPanelTest, EachBoxWritesItsOwnOptionBit)
{
    OPTIONS_PANEL* panel = OpenOptionsPanel(3);
    // Each case names the box, the flag word it writes (1 for SceneDrawFlags, 2 for
    // SceneDrawFlags2) and the bit in that word.
    const struct {
        CHECK_BOX* box;
        int word;
        int bit;
    } cases[] = {{panel->askInfo, 1, 16},     {panel->cleanDust, 1, 15},   {panel->turnOff, 1, 14},
                 {panel->pumpOnRough, 2, 1},  {panel->removeSmall, 2, 10}, {panel->shifted, 1, 21},
                 {panel->leftSide, 1, 22},    {panel->criticalOffset, 1, 25}, {panel->checkOffset, 2, 11},
                 {panel->between, 2, 19},     {panel->quickShow, 2, 22}};
    for (const auto& c : cases) {
        // A reference, not a copy: the checks after the click must read the changed word.
        const uint32_t& word = c.word == 1 ? SceneDrawFlags : SceneDrawFlags2;
        // The starting bit is read rather than assumed. The box must show it on opening, the click
        // must flip it, and box and bit must still agree afterwards; a click that did nothing
        // would fail the last check.
        const bool before = (word >> c.bit) & 1;
        EXPECT_EQ(c.box->isChecked(), before) << c.bit;
        c.box->click();
        EXPECT_EQ(((word >> c.bit) & 1) != 0, c.box->isChecked()) << c.word << " " << c.bit;
        EXPECT_NE(((word >> c.bit) & 1) != 0, before) << c.word << " " << c.bit;
    }
    // This box writes a registry number instead of a flag bit. The fixture does not save that
    // number, so the second click also puts it back to 0.
    panel->simplify->click();
    EXPECT_EQ(*static_cast<int32_t*>(RegistryValue("SimpContourVers")), 1);
    panel->simplify->click();
    EXPECT_EQ(*static_cast<int32_t*>(RegistryValue("SimpContourVers")), 0);
    // The Report page hears the settings event; the panel frees it.
    auto* report = static_cast<REPORT_OPTIONS_PAGE*>(panel->reportPage);
    ASSERT_NE(report, nullptr);
    // Compared as a difference, since the clicks above may already have refreshed the page. One
    // event must bring exactly one refresh.
    const int heard = report->refreshes;
    RaiseEvent(ZOOM_EVENT_SETTINGS, nullptr);
    EXPECT_EQ(report->refreshes, heard + 1);
    EXPECT_EQ(panel->taskPage, nullptr);
}

// The Report page: a box per run-report option; a click sets or clears
// its bit, and a change of the word from elsewhere shows on the box.
TEST_F(OptionsPanelTest, TheReportPageBoxesWriteAndShowTheReportOptions)
{
    // This word is outside what the fixture saves, so the test keeps it and starts from 0.
    const uint32_t saved = REPORT_OPTION_FLAGS;
    REPORT_OPTION_FLAGS = 0;
    OPTIONS_PANEL* panel = OpenOptionsPanel(3);
    ASSERT_NE(panel, nullptr);
    // The boxes are found by control name, and their bits have gaps: 0, 3, 5, 6, 7 and 9.
    const struct {
        const char* name;
        int bit;
    } boxes[] = {{"reportOption1", 0}, {"reportView", 3},         {"reportSave", 5},
                 {"reportPrintOnSave", 6}, {"reportPearPointDown", 7}, {"reportGiaHeights", 9}};
    for (const auto& b : boxes) {
        auto* box = dynamic_cast<CHECK_BOX*>(panel->findControl(b.name));
        ASSERT_NE(box, nullptr) << b.name;
        EXPECT_FALSE(box->isChecked()) << b.name;
        box->click();
        // The whole word is compared, so a box that touched a second bit would fail. For
        // "reportGiaHeights" the word must be exactly 1 << 9, or 512.
        EXPECT_EQ(REPORT_OPTION_FLAGS, uint32_t(1) << b.bit) << b.name;
        box->click();
        EXPECT_EQ(REPORT_OPTION_FLAGS, 0u) << b.name;
        // Changes the option without the box. The test raises no event and reopens nothing, so the
        // setter itself has to bring the box up to date.
        SetReportOption(b.bit);
        EXPECT_TRUE(box->isChecked()) << b.name;
        ClearReportOption(b.bit);
        EXPECT_FALSE(box->isChecked()) << b.name;
    }
    PANEL::destroy(panel);
    REPORT_OPTION_FLAGS = saved;
}

TEST_F(OptionsPanelTest, ARefusedPumpTimeShowsTheStoredTimeAgain)
{
    OPTIONS_PANEL* panel = OpenOptionsPanel(3);
    EXPECT_FALSE(Enabled(panel->turnOffTime));  // 132 off
    panel->turnOff->click();
    ASSERT_TRUE(Enabled(panel->turnOffTime));
    EXPECT_EQ(Text(panel->turnOffTime), "300");
    struct Case {
        const char* typed;
        const char* shown;
    };
    // 0.5 is refused and 300 comes back; 42 is accepted; 0.9 is refused and now 42 comes back. The
    // field therefore returns to the last stored time, not to a default.
    for (const Case& c : {Case{"0.5", "300"}, Case{"42", "42"}, Case{"0.9", "42"}}) {
        panel->turnOffTime->setText(c.typed);
        // setText only changes the characters; the callback is what offers them for storing, as a
        // finished entry would.
        panel->turnOffTime->fireCallback();
        EXPECT_EQ(Text(panel->turnOffTime), c.shown) << c.typed;
    }
    EXPECT_EQ(*static_cast<double*>(RegistryValue("Turn off pump time")), 42.0);
}

TEST_F(OptionsPanelTest, LayerRowsFollowTheTableAndTheMenuRestoresTheDefaults)
{
    STATION_TABLES& t = GetStationTables();
    // Four steps against six rows on the page: rows 0 to 3 show a record, rows 4 and 5 stay empty.
    // The table is filled before the dialog opens, so the fields start from these values.
    t.steps.resize(4);
    t.identicalThickness = 0.5;
    t.stepFallback = 0.7;
    // Switches to separate mode, in which the rows can be edited and the single identical
    // thickness cannot. The click on the identical box below reverses both.
    ASSERT_EQ(setI(111, 1), 0);
    OPTIONS_PANEL* panel = OpenOptionsOnLayerPage();
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i) {
        EXPECT_EQ(Text(panel->rowThickness[i]).empty(), i >= 4) << i;
        EXPECT_EQ(Text(panel->rowWeight[i]).empty(), i >= 4) << i;
        EXPECT_TRUE(Enabled(panel->rowWeight[i])) << i;  // separate mode
    }
    EXPECT_FALSE(Enabled(panel->identicalThickness));
    // Typing into row 1's weight field rewrites its record.
    panel->rowWeight[1]->setText("1.5");
    panel->rowWeight[1]->fireCallback();
    // A row's weight is the key of its step record, so the typed 1.5 must arrive there.
    EXPECT_DOUBLE_EQ(t.steps[1].key, 1.5);
    // Identical mode: the rows are disabled; rows beyond the table empty.
    panel->identical->click();
    // Bit 8 set means separate thicknesses, clear means one identical thickness.
    EXPECT_EQ(SceneDrawFlags >> 8 & 1, 0u);
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i)
        EXPECT_FALSE(Enabled(panel->rowThickness[i])) << i;
    EXPECT_TRUE(Enabled(panel->identicalThickness));
    EXPECT_EQ(Text(panel->identicalThickness), "0.500");

    MENU* menu = panel->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* item = menu->findItem("Make default layer thickness");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(menu->findItem("Close"), nullptr);
    item->click();
    // The default replaces the 0.5 set at the start of the test.
    EXPECT_EQ(Text(panel->identicalThickness), "0.180");
    EXPECT_EQ(Text(panel->otherThickness), "0.300");
    // Weight first, then thickness. Restoring the defaults also brings the table back to six
    // steps, so rows 4 and 5 are filled now and row 1 loses the typed 1.5 for 1.0.
    const double rows[6][2] = {{0.5, 0.065}, {1.0, 0.075}, {2.0, 0.1}, {5.0, 0.13}, {10.0, 0.15}, {40.0, 0.22}};
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i) {
        EXPECT_DOUBLE_EQ(panel->rowWeight[i]->getValue(), rows[i][0]) << i;
        EXPECT_DOUBLE_EQ(panel->rowThickness[i]->getValue(), rows[i][1]) << i;
        EXPECT_FALSE(Text(panel->rowWeight[i]).empty()) << i;
    }
    // The layer page's menu is closed first, so that the next one is built for the Scan page.
    CloseAllPopupMenus();
    // Other pages' system menus have no such item.
    panel->showPage(OPTIONS_PANEL::SCAN);
    EXPECT_EQ(panel->openSystemMenu()->findItem("Make default layer thickness"), nullptr);
}

TEST_F(OptionsPanelTest, TheOptimizationBoxesKeepTheLimitsMagnitudeAndItsSign)
{
    *static_cast<double*>(RegistryValue("Minimum weight")) = 2.5;
    OPTIONS_PANEL* panel = OpenOptionsPanel(4);
    // One stored number carries both the limit and its switch: the sign says whether it is used,
    // the magnitude is the limit. So 2.5 shows as checked, a click stores -2.5, and another brings
    // 2.5 back with nothing retyped.
    EXPECT_TRUE(panel->useMinWeight->isChecked());
    EXPECT_FALSE(panel->useMinPrice->isChecked());  // -1: off
    EXPECT_FALSE(Enabled(panel->minPrice));
    EXPECT_EQ(Text(panel->minWeight), "2.50");
    // Reads the registry anew at each call, so every check sees what the last click stored.
    auto weight = [] { return *static_cast<double*>(RegistryValue("Minimum weight")); };
    panel->useMinWeight->click();
    EXPECT_EQ(weight(), -2.5);
    EXPECT_FALSE(Enabled(panel->minWeight));
    panel->useMinWeight->click();
    EXPECT_EQ(weight(), 2.5);
    panel->enumerate->click();
    EXPECT_EQ(SceneDrawFlags2 >> 2 & 1, 1u);
    panel->paint->click();
    EXPECT_EQ(SceneDrawFlags >> 29 & 1, 1u);
}

TEST_F(OptionsPanelTest, GradeSlidersFollowTheAppraisersGrades)
{
    // The list gives the sliders their scale. No pointer is kept; ClearAppraisers destroys the
    // object in TearDown.
    new atest::GroupAppraiser({"IF", "VVS1", "VS1", "SI1", "I1"}, -1);
    OPTIONS_PANEL* panel = OpenOptionsPanel(0);
    // None of the kinds tried in the first test leads to this page, so it is chosen by its index.
    panel->showPage(OPTIONS_PANEL::INCLUSION);
    EXPECT_EQ(Text(panel->yellowStart), "VS1");
    // A slider's value is the grade's place in the appraiser's list, counted from 1: VS1 is third
    // and I1 fifth. A step of 1 from VS1 therefore gives SI1.
    EXPECT_EQ(panel->yellowStart->getValue(), 3);
    EXPECT_EQ(panel->redStart->getValue(), 5);
    // A step writes the grade's name.
    panel->yellowStart->stepBy(1);
    EXPECT_STREQ(static_cast<char*>(RegistryValue("Yellow/Red inclusion")), "SI1");
    EXPECT_EQ(Text(panel->yellowStart), "SI1");
    // A grade the appraiser does not list: the slider is disabled.
    const char* unknown = "XYZ";
    // A text property is passed as the address of the char pointer, not as the pointer itself.
    ASSERT_EQ(GetZoomSystem()->setValue(145, PROPERTY_TEXT, &unknown), 0);
    EXPECT_EQ(Text(panel->yellowStart), "XYZ");
    // Without a place in the list there is nothing to step from, so the arrows go dead while the
    // stored name stays visible. The red slider's grade is still listed, and it keeps working.
    EXPECT_FALSE(panel->yellowStart->bar->up->isEnabled());
    EXPECT_TRUE(panel->redStart->bar->up->isEnabled());
    // The status boxes write id 144.
    panel->status[2]->click();
    // The four status boxes share one two-bit number in bits 17 and 18, so they exclude each
    // other: box 2 stores 2 and box 0 loses its check.
    EXPECT_EQ(SceneDrawFlags2 >> 17 & 3, 2u);
    EXPECT_TRUE(panel->status[2]->isChecked());
    EXPECT_FALSE(panel->status[0]->isChecked());
}

TEST_F(OptionsPanelTest, WithoutAZoomSystemEveryControlIsDisabled)
{
    // Removed before the dialog opens, which must still succeed and show its controls without
    // values.
    SetZoomSystem(nullptr);
    OPTIONS_PANEL* panel = OpenOptionsPanel(3);
    for (CHECK_BOX* box : {panel->askInfo, panel->askId, panel->cleanDust, panel->turnOff, panel->shifted,
                           panel->criticalOffset, panel->checkOffset, panel->status[1], panel->status[3]}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    for (NUMBER_EDIT* field : {panel->warmUp, panel->turnOffTime, panel->identicalThickness, panel->otherThickness}) {
        EXPECT_EQ(Text(field), "n/a");
        EXPECT_FALSE(Enabled(field));
    }
    for (AUTOSAVE_ROW* row : panel->autosave) {
        EXPECT_EQ(Text(row->folder), "n/a");
        EXPECT_FALSE(row->box->isEnabled());
        EXPECT_FALSE(row->browse->isEnabled());
    }
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i) {
        // The layer rows show empty text here, not the "n/a" of the single fields above.
        EXPECT_EQ(Text(panel->rowWeight[i]), "");
        EXPECT_FALSE(Enabled(panel->rowWeight[i]));
    }
    EXPECT_FALSE(panel->yellowStart->bar->up->isEnabled());
    EXPECT_TRUE(panel->status[0]->isChecked());  // Default when unreadable
    EXPECT_FALSE(panel->status[0]->isEnabled());
    // A click finds the value unreadable and shows it so again.
    panel->askInfo->enable(true);
    panel->askInfo->click();
    EXPECT_FALSE(panel->askInfo->isChecked());
}

TEST_F(OptionsPanelTest, AChosenFolderIsStoredRelativeToTheProgramFolder)
{
    OPTIONS_PANEL* panel = OpenOptionsPanel(1);
    AUTOSAVE_ROW* row = panel->autosave[0];
    char program[1024];
    // A result below the buffer's size means that the folder fitted; a cut path would make every
    // expected value below wrong.
    ASSERT_LT(GetExeFolder(program, sizeof program), static_cast<int>(sizeof program));
    const std::string base = program;
    struct Case {
        std::string chosen;
        std::string stored;
    };
    // The file name is dropped first, then the program folder if the path lies inside it. A file
    // directly in that folder leaves an empty string. With "2" appended the path starts with the
    // same characters but names another folder, so it is kept whole. Either kind of slash is
    // accepted.
    const Case cases[] = {{base + "/Autosave/Stones/a.mmd", "Autosave/Stones"},
                          {base + "/a.mmd", ""},
                          {base + "2/a.mmd", base + "2"},  // beside it, not in it
                          {"/elsewhere/x/a.mmd", "/elsewhere/x"},
                          {Backslashed(base) + "\\Sub\\a.mmd", "Sub"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(row->storeChosenFolder(c.chosen.c_str())) << c.chosen;
        EXPECT_EQ(std::string(panel->getTextSetting(121)), c.stored) << c.chosen;
        // The fixture starts with this bit clear and nobody clicks the row's box, so storing a
        // folder also switches the row's autosave on.
        EXPECT_EQ(SceneDrawFlags >> 19 & 1, 1u);
    }
    const std::string longFolder = "/data/stones/of/the/year/2014/batch/seven";
    ASSERT_TRUE(row->storeChosenFolder((longFolder + "/a.mmd").c_str()));
    // The field shortens a long folder in the middle and keeps both ends: "the/year" gives way to
    // "...", which turns 41 characters into 36.
    EXPECT_EQ(Text(row->folder), "/data/stones/of/.../2014/batch/seven");
}

TEST_F(OptionsPanelTest, TheBrowseButtonOpensTheFileDialogAndItsChoiceIsStored)
{
    // Stone information has to be on, or the row's browse button would be disabled.
    ASSERT_EQ(setI(117, 1), 0);
    vt_test::TempFolder folder;
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the browser looks for it.
    std::ofstream(folder.path() + "/stone.mmd") << "x";
    OPTIONS_PANEL* panel = OpenOptionsPanel(1);
    AUTOSAVE_ROW* row = panel->autosave[1];
    ASSERT_TRUE(row->browse->isEnabled());
    row->browse->click();
    FILE_BROWSER* browser = nullptr;
    // The browser is a panel of its own and the click returns no pointer to it, so it is searched
    // for among all open panels.
    for (OBJECT* p : panels())
        if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
            browser = b;
    ASSERT_NE(browser, nullptr);
    EXPECT_STREQ(browser->getTitle(), "Select file in output folder");
    ASSERT_TRUE(browser->setFolderText(folder.path().c_str()));
    browser->setNameText("stone.mmd");
    browser->okButton->click();
    std::string stored = folder.path();  // the browser's form
    std::replace(stored.begin(), stored.end(), '/', '\\');
    EXPECT_EQ(std::string(panel->getTextSetting(123)), stored);
    // Each row has its own setting and bit: this second row uses text 123 and bit 20, the first
    // one 121 and bit 19.
    EXPECT_EQ(SceneDrawFlags >> 20 & 1, 1u);
    // A browser whose panel closed stores nothing.
    row->browse->click();
    browser = nullptr;
    for (OBJECT* p : panels())
        if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
            browser = b;
    ASSERT_NE(browser, nullptr);
    // The browser stays open after its panel and the row are gone. No check follows the last
    // click: reaching the end without touching the destroyed row is the result wanted.
    PANEL::destroy(panel);
    ASSERT_TRUE(browser->setFolderText(folder.path().c_str()));
    browser->setNameText("stone.mmd");
    browser->okButton->click();
}

TEST_F(OptionsPanelTest, AChangeOnAnotherThreadRefreshesThePageOnTheMainThread)
{
    OPTIONS_PANEL* panel = OpenOptionsPanel(3);
    ASSERT_FALSE(panel->askId->isEnabled());
    std::thread worker([] { setI(117, 1); });
    // The worker has finished before the checks, so the value is already changed and only the page
    // is behind; the loop has not turned yet.
    worker.join();
    EXPECT_FALSE(panel->askId->isEnabled());  // not yet: handed to the main thread
    Run();
    EXPECT_TRUE(panel->askInfo->isChecked());
    EXPECT_TRUE(panel->askId->isEnabled());
    // A panel closed before the handed change runs is not touched.
    std::thread again([] { setI(117, 0); });
    again.join();
    // The order matters: the change is made and waiting, then the panel closes, and only then does
    // the loop turn. Completing that turn is the whole test, so nothing is checked after it.
    PANEL::destroy(panel);
    Run();
}

}  // namespace options_panel_test
