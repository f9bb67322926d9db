// The "Parameter Appraiser" panel over a lattice description written in
// the test: its pages, cells, rows, formats, title, the forbidden-value
// edit, its errors, and the ways a user opens it.

#include "FigurePanelsSupport.h"

#include "../../../common/GradingStub.h"
#include "../../../common/PrintCapture.h"
#include "Diamond/RoughGroup.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GridAppraiser.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/NumberText.h"
#include "ui/rough/GradeClassSection.h"
#include "ui/rough/GradeClasses.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/diamond/ParameterAppraiserPanel.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Frames.h"
#include "ui/desktop/MenuActions.h"
#include "ui/desktop/WorkspaceBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parameter_appraiser_panel_test {

// One parameter of the test description. The tolerance and step are in the description's own
// units, such as radians or fractions, not as the panel shows them. An unreadable parameter still
// counts and keeps its index, but its queries fail.
struct Parameter {
    int id;
    double tolerance;
    double step;
    bool editable;
    bool readable = true;
};

// One diameter range with its parameters. The bounds are carats or millimetres as its record says;
// an unreadable range is still counted though its bounds cannot be had.
struct Range {
    double low, high;
    bool readable;
    std::vector<Parameter> parameters;
};

// A grid record held in memory, whose data tests can change while a panel shows it. Queries return
// 1 and fill their outputs, or return 0 and leave them untouched. The mass range and interval
// queries answer 0, so only the grid part has content.
class Record final : public GridRecordDescription {
public:
    Record(std::string name, bool carats, std::vector<Range> ranges)
        : name_(std::move(name)), carats_(carats), ranges(std::move(ranges))
    {
    }
    const char* name() override { return name_.c_str(); }
    int diameterRangeCount() override { return static_cast<int>(ranges.size()); }
    int rangesInCarats() override { return carats_ ? 1 : 0; }
    int diameterRange(double& low, double& high, int index) override
    {
        if (!valid(index) || !ranges[index].readable)
            return 0;
        low = ranges[index].low;
        high = ranges[index].high;
        return 1;
    }
    int gridParamCount(int range) override
    {
        // Unreadable parameters are included, so this can exceed the number of rows shown: the
        // first test range counts four and shows three.
        return valid(range) ? static_cast<int>(ranges[range].parameters.size()) : 0;
    }
    int gridParam(int& id, int index, int range) override
    {
        Parameter* p = at(index, range);
        if (!p || !p->readable)
            return 0;
        id = p->id;
        return 1;
    }
    int gridRangeAndStep(double& tolerance, double& step, int index, int range) override
    {
        Parameter* p = at(index, range);
        if (!p || !p->readable)
            return 0;
        tolerance = p->tolerance;
        step = p->step;
        return 1;
    }
    int gridRangeEditable(int index, int range) override
    {
        Parameter* p = at(index, range);
        return p && p->editable ? 1 : 0;
    }
    int setGridRange(double tolerance, int index, int range) override
    {
        // Stores the number as it comes, so turning degrees into radians is up to the caller: a
        // typed 41 must arrive here as about 0.7156.
        Parameter* p = at(index, range);
        if (!p)
            return 0;
        p->tolerance = tolerance;
        return 1;
    }
    int massRangeCount() override { return 0; }
    int one() override { return 1; }
    int massRange(double&, double&, int) override { return 0; }
    int intervalParamCount(int) override { return 0; }
    int intervalParam(int&, int, int) override { return 0; }
    int notImplemented1(int) override { return 0; }
    int notImplemented3(int, int, int) override { return 0; }
    int notImplemented4(int, int, int, int) override { return 0; }

    std::string name_;
    bool carats_;
    std::vector<Range> ranges;

private:
    bool valid(int range) const { return range >= 0 && range < static_cast<int>(ranges.size()); }
    Parameter* at(int index, int range)
    {
        // The range is checked first because the rest of the condition indexes with it. Null
        // stands for either index being out of range.
        if (!valid(range) || index < 0 || index >= static_cast<int>(ranges[range].parameters.size()))
            return nullptr;
        return &ranges[range].parameters[index];
    }
};

// Gives out pointers into its own vector, so they hold only until records is assigned again or
// resized.
class Description final : public GridDescription {
public:
    const char* title() override { return "Grid"; }
    int cutRecordCount() override { return static_cast<int>(records.size()); }
    GridRecordDescription* cutRecord(int i) override
    {
        return i >= 0 && i < cutRecordCount() ? &records[static_cast<size_t>(i)] : nullptr;
    }
    void reserved() override {}
    std::vector<Record> records;
};

// The optimisation appraiser: gives the description (or none) and has
// the safe-zone option, so the section's "..." is enabled.
class DescribedAppraiser : public vt_test::GradingStub {
public:
    int queryExtra(void* record, int kind, DIAMOND_PRICE*) override
    {
        // Answers only the description query; with describes off it acts like an appraiser that
        // has none, which tests can switch at run time.
        if (kind != QUERY_APPRAISER_DESCRIPTION || !describes)
            return 0;
        *static_cast<GridDescription**>(record) = &description;
        return 1;
    }
    bool getOption(void* out, int code) override
    {
        // Only this option is known, and it is answered whatever describes says, so the section's
        // other control can be enabled while its "..." is not.
        if (code != 36)
            return false;
        *static_cast<int32_t*>(out) = 0;
        return true;
    }
    const char* title() override { return "Lattice"; }
    Description description;
    bool describes = true;
};

// Fixture with an appraiser that each test registers itself, so a test can also run without one.
// Panels and registry hold pointers to appraiser_, which is a member, so TearDown() must clear
// both before the fixture dies.
class ParameterAppraiserPanelTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        DestroyAllParameterAppraisers();
        ClearGradeClassSets();
        // The earlier error printer is kept so that TearDown() can put it back; in between, the
        // messages go to the captured text.
        previous_ = GetErrorPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
        // Two records: one in carats with a readable range of four parameters, an unreadable range
        // and a further readable one, and one in millimetres whose only range has no parameters.
        // The gaps test that tabs and rows skip what cannot be read.
        appraiser_.description.records = {
            Record("Brilliant", true,
                   {Range{0.5, 1.0, true,
                          {Parameter{4, 0.7854, 0.01, true}, Parameter{5, 0, 0, false, false},
                           Parameter{5, 0.15, 0.005, false}, Parameter{9999, 2.5, 0.5, false}}},
                    Range{0, 0, false, {Parameter{4, 0.7, 0.01, true}}},
                    Range{1.0, 2.0, true, {Parameter{7, 0.55, 0.01, true}}}}),
            Record("Oval", false, {Range{5.0, 6.5, true, {}}}),
        };
    }
    void TearDown() override
    {
        // The section is built on the host panel, so it goes before the panels are closed.
        // Deleting null is harmless in tests that make no section.
        delete section_;
        section_ = nullptr;
        PanelTest::TearDown();  // the host panel goes with the others
        SetErrorPrintFunction(previous_);
        // Unregistered only after the panels are gone, since they show this appraiser's
        // description.
        DestroyAllParameterAppraisers();
        ClearGradeClassSets();
    }
    std::vector<PARAMETER_APPRAISER_PANEL*> opened()
    {
        std::vector<PARAMETER_APPRAISER_PANEL*> out;
        for (OBJECT* p : panels())
            if (auto* panel = dynamic_cast<PARAMETER_APPRAISER_PANEL*>(p))
                out.push_back(panel);
        return out;
    }
    // The field's text.
    static std::string Text(const EDIT* field) { return field->EDIT::getValue(); }
    // A null title becomes an empty string, because a std::string cannot be made from null.
    static std::string Title(PANEL* panel) { return panel->getTitle() ? panel->getTitle() : ""; }
    static void Choose(TAB_BAR* bar, int index)
    {
        TAB_NODE* t = bar->tabs;
        for (int i = 0; i < index && t; ++i)
            t = t->next;
        ASSERT_NE(t, nullptr);
        // Runs the tab's own callback with its argument, so the panel reacts as it does to a
        // chosen tab. A missing tab ends the helper just before this, though not the calling test.
        t->callback(t->argument);
    }

    DescribedAppraiser appraiser_;
    PRINT_FUNCTION previous_ = nullptr;
    // The host is not deleted by the tests; it closes with the other panels in the base teardown.
    EDIT_PANEL* host_ = nullptr;
    GRADE_CLASS_SECTION* section_ = nullptr;
};

TEST_F(ParameterAppraiserPanelTest, WithoutAnAppraiserOrADescriptionNoPanelOpens)
{
    EXPECT_EQ(OpenParameterAppraiserPanel(), nullptr);
    // The two failures have different messages: nothing registered here, and below an appraiser
    // that gives no description, reported with its title.
    EXPECT_EQ(vt_test::CapturedPrint(), "System could not find parameter appraiser\n");
    vt_test::CapturedPrint().clear();
    appraiser_.describes = false;
    AddParameterAppraiser(&appraiser_, nullptr, nullptr);
    EXPECT_EQ(OpenParameterAppraiserPanel(), nullptr);
    EXPECT_EQ(vt_test::CapturedPrint(), "Parameter appraiser 'Lattice'could not support internal description.\n");
    EXPECT_TRUE(opened().empty());
}

TEST_F(ParameterAppraiserPanelTest, PagesCellsAndRowsFollowTheDescription)
{
    AddParameterAppraiser(&appraiser_, nullptr, nullptr);
    PARAMETER_APPRAISER_PANEL* panel = OpenParameterAppraiserPanel();
    ASSERT_NE(panel, nullptr);
    const DesktopWindow* w = panel->getWindow();
    EXPECT_EQ(w->width, PARAMETER_APPRAISER_PANEL_WIDTH);
    EXPECT_EQ(w->height, PARAMETER_APPRAISER_PANEL_HEIGHT);
    // No tab chosen yet: the title ends in " : " and nothing.
    EXPECT_EQ(Title(panel), "Grid : ");
    ASSERT_EQ(panel->pageCount(), 2);
    ASSERT_EQ(panel->groups.size(), 2u);
    PARAMETER_APPRAISER_PANEL::Group* brilliant = panel->groups[0];
    // The cell whose range cannot be read gets no tab.
    ASSERT_EQ(brilliant->cells->count(), 2);
    // Carat bounds have two decimals on the tab, millimetre bounds three.
    EXPECT_EQ(brilliant->cells->tabs->name, "0.50, 1.00ct");
    EXPECT_EQ(panel->groups[1]->cells->tabs->name, "5.000, 6.500mm");

    PARAMETER_APPRAISER_PANEL::Cell* cell = brilliant->cellRecords[0];
    ASSERT_EQ(cell->rows.size(), 3u);  // the unreadable parameter has none
    // A null step means that the case does not check the step's text. The y is the top of the
    // row's value box.
    struct Case {
        size_t row;
        const char* name;
        const char* forbidden;
        const char* step;
        int y;
        bool editable;
    };
    const std::string degrees = std::string("45.000") + DEGREE_SIGN;  // 45.0001 degrees
    // A row's height comes from its parameter's index, 92 + 20 * index: the unreadable one at
    // index 1 leaves 112 empty, so the next row is at 132. Units follow the parameter: 0.15 is
    // shown as 15.00 %, while 9999 has no name of its own and shows 2.5 unscaled.
    for (const Case& c : {Case{0, "DC_PavilionAngle", degrees.c_str(), nullptr, 92, true},
                          Case{1, "DC_CrownHeightValue", "15.00 %", "0.50 %", 132, false},
                          Case{2, "AGS_9999", "2.500", "0.500", 152, false}}) {
        PARAMETER_APPRAISER_PANEL::Row* row = cell->rows[c.row];
        EXPECT_STREQ(row->name->getText(), c.name);
        EXPECT_EQ(Text(row->forbidden), c.forbidden) << c.name;
        if (c.step) {
            EXPECT_EQ(Text(row->step), c.step) << c.name;
        }
        EXPECT_EQ(row->forbidden->textBox->box.top, c.y) << c.name;
        // Only the forbidden value follows the description's editable flag; the step is read-only
        // even in the editable row.
        EXPECT_EQ(row->forbidden->isReadOnly(), !c.editable) << c.name;
        EXPECT_TRUE(row->step->isReadOnly()) << c.name;
    }
    // Only the first cell's rows are on the window.
    EXPECT_TRUE(cell->rows[0]->forbidden->textBox->isAttached());
    // The second cell's controls exist already but are off the window until its tab is chosen.
    EXPECT_FALSE(brilliant->cellRecords[1]->rows[0]->forbidden->textBox->isAttached());
}

TEST_F(ParameterAppraiserPanelTest, ChoosingTabsNamesTheGroupAndTheCellInTheTitle)
{
    AddParameterAppraiser(&appraiser_, nullptr, nullptr);
    PARAMETER_APPRAISER_PANEL* panel = OpenParameterAppraiserPanel();
    ASSERT_NE(panel, nullptr);
    Choose(panel->getTabBar(), 0);
    EXPECT_EQ(Title(panel), "Grid : Brilliant");
    PARAMETER_APPRAISER_PANEL::Group* brilliant = panel->groups[0];
    // Tab 1 is the record's third range, since the unreadable one between has no tab; hence the
    // bounds 1.00 and 2.00.
    Choose(brilliant->cells, 1);
    EXPECT_EQ(Title(panel), "Grid : Brilliant : [1.00, 2.00 ct]");
    EXPECT_TRUE(brilliant->cellRecords[1]->rows[0]->forbidden->textBox->isAttached());
    EXPECT_FALSE(brilliant->cellRecords[0]->rows[0]->forbidden->textBox->isAttached());
    // Another group clears the cell tabs' choice.
    Choose(panel->getTabBar(), 1);
    // rfind() from position 0 tests only how the title begins; what may follow the group's name is
    // left open here.
    EXPECT_EQ(Title(panel).rfind("Grid : Oval", 0), 0u);
    EXPECT_EQ(panel->groups[1]->cells->current, nullptr);
    Choose(panel->groups[1]->cells, 0);
    EXPECT_EQ(Title(panel), "Grid : Oval : [5.000, 6.500 mm]");
}

TEST_F(ParameterAppraiserPanelTest, ATypedForbiddenValueIsStoredUnscaled)
{
    AddParameterAppraiser(&appraiser_, nullptr, nullptr);
    PARAMETER_APPRAISER_PANEL* panel = OpenParameterAppraiserPanel();
    ASSERT_NE(panel, nullptr);
    PARAMETER_APPRAISER_PANEL::Row* angle = panel->groups[0]->cellRecords[0]->rows[0];
    // Changed directly in the description, so the panel shows it only after the refresh. 0.7156
    // radians are 41.0009 degrees, shown as 41.001, which differs from the 41 typed next.
    appraiser_.description.records[0].ranges[0].parameters[0].tolerance = 0.7156;  // radians
    panel->refreshValues();
    EXPECT_EQ(Text(angle->forbidden), std::string("41.001") + DEGREE_SIGN);
    angle->forbidden->setText("41");
    angle->forbidden->fireCallback();
    const Parameter& stored = appraiser_.description.records[0].ranges[0].parameters[0];
    // The stored value is the typed number divided by the degrees in a radian, not the old 0.7156,
    // so the edit was taken and turned back into the description's unit.
    EXPECT_DOUBLE_EQ(stored.tolerance, 41 / 57.29577951308232);
    EXPECT_EQ(Text(angle->forbidden), std::string("41.000") + DEGREE_SIGN);
    // A value the description no longer gives shows "n/a".
    appraiser_.description.records[0].ranges[0].parameters[0].readable = false;
    panel->refreshValues();
    EXPECT_EQ(Text(angle->forbidden), "n/a");
    EXPECT_EQ(Text(angle->step), "n/a");
}

TEST_F(ParameterAppraiserPanelTest, TheDesktopMenuAndTheSectionsButtonOpenThePanel)
{
    AddParameterAppraiser(&appraiser_, nullptr, nullptr);
    ChooseFromOpenMenu("Parameter appraiser...");
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(Title(opened()[0]), "Grid : ");

    host_ = new EDIT_PANEL(nullptr, 100, 40, 512, 454, "Section");
    section_ = new GRADE_CLASS_SECTION(host_);
    ASSERT_TRUE(section_->appraiserPanelButton->isEnabled());
    EXPECT_STREQ(section_->appraiserPanelButton->getText(), "...");
    EXPECT_NE(section_->appraiserPanelButton->tipText, nullptr);
    section_->appraiserPanelButton->click();
    // The button opens a second panel beside the first instead of bringing that one up.
    EXPECT_EQ(opened().size(), 2u);
}

// The section's "..." is disabled while the optimisation appraiser cannot
// describe itself, and follows it once the appraisers change.
TEST_F(ParameterAppraiserPanelTest, TheSectionsButtonIsDisabledUntilTheAppraiserDescribesItself)
{
    appraiser_.describes = false;
    AddParameterAppraiser(&appraiser_, nullptr, nullptr);
    host_ = new EDIT_PANEL(nullptr, 100, 40, 512, 454, "Section");
    section_ = new GRADE_CLASS_SECTION(host_);
    // The safe-zone control depends on the appraiser's option alone, so it is enabled even without
    // a description.
    EXPECT_TRUE(section_->safeZone->isEnabled());
    EXPECT_FALSE(section_->appraiserPanelButton->isEnabled());
    appraiser_.describes = true;
    // Switching the flag tells nobody; the section looks at the appraiser again when this event is
    // raised.
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    ASSERT_TRUE(section_->appraiserPanelButton->isEnabled());
    section_->appraiserPanelButton->click();
    EXPECT_EQ(opened().size(), 1u);
    appraiser_.describes = false;
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    EXPECT_FALSE(section_->appraiserPanelButton->isEnabled());
    // Finding out whether a description exists must stay silent: the message about a missing one
    // belongs to trying to open the panel.
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

// Both menu entries are disabled while the optimisation appraiser cannot
// describe itself (none, or one of interval tables), and open the panel
// once it can.
TEST_F(ParameterAppraiserPanelTest, TheMenuEntriesAreDisabledUntilTheAppraiserDescribesItself)
{
    InstallMenuActions();
    InstallParameterAppraiserPanelItem();
    // Opens both menus afresh and returns the desktop menu's entry, then the main menu's. A
    // missing menu or entry gives null in its place, so there are two results either way. The
    // entries belong to the open menus and must be used before those are closed.
    const auto entries = [] {
        std::vector<MENU_ITEM*> found;
        CloseAllPopupMenus();
        SetMousePosition(600, 500);
        Send(desktop_test::Mouse(600, 500, desktop_test::kRightPress));
        auto* open = GetPopupMenuCount() ? static_cast<SUBMENU_ITEM*>(GetPopupMenu(0)->findItem("Open")) : nullptr;
        MENU* openMenu = open ? open->openSubmenu() : nullptr;
        found.push_back(openMenu ? openMenu->findItem("Parameter appraiser...") : nullptr);
        MENU* main = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        auto* inner = main ? static_cast<SUBMENU_ITEM*>(main->findItem("Inner")) : nullptr;
        MENU* innerMenu = inner ? inner->openSubmenu() : nullptr;
        found.push_back(innerMenu ? innerMenu->findItem("Parameter appraiser...") : nullptr);
        return found;
    };
    const auto expectEnabled = [&](bool enabled, const char* state) {
        // The entries are looked up again for each state, because menus opened earlier would still
        // show the old one.
        for (MENU_ITEM* item : entries()) {
            ASSERT_NE(item, nullptr) << state;
            EXPECT_EQ((item->itemFlags & MENU_ITEM_DISABLED) == 0, enabled) << state;
            EXPECT_NE(item->tipText, nullptr) << state;
        }
        // Closed only after the checks, which still read the entries.
        CloseAllPopupMenus();
    };
    expectEnabled(false, "no appraiser");
    appraiser_.describes = false;
    AddParameterAppraiser(&appraiser_, nullptr, nullptr);
    expectEnabled(false, "an appraiser without a description");
    appraiser_.describes = true;
    expectEnabled(true, "an appraiser with a description");
    std::vector<MENU_ITEM*> items = entries();
    ASSERT_EQ(items.size(), 2u);
    ASSERT_NE(items[1], nullptr);
    // Index 1 is the main menu's entry; the desktop menu's is chosen in an earlier test.
    items[1]->click();
    CloseAllPopupMenus();
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

}  // namespace parameter_appraiser_panel_test
