// The diamond panel's system menu: its items, the start shape and the
// appraiser's parameter sets, the parameter lists, the appraiser report
// and the compatibility check with the internal cuttings, as a user
// reaches them from the panel, and the menu as drawn on the memory screen.

#include "FigurePanelsSupport.h"

#include "GradingStub.h"
#include "TempFolder.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/DiamondTestSupport.h"
#include "Diamond/CompatibilityCheck.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ParameterTable.h"
#include "Diamond/VendorParameterList.h"
#include "appraise/AppraiserParameterReport.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/CuttingPresets.h"
#include "appraise/QualityBoundsTable.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Terminal.h"
#include "ui/diamond/GeneralDiamondPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace diamond_panel_tools_test {

using loop_test::Line;
using loop_test::TerminalLines;

// Each ToolModel gets this pair in its constructor, clones included, so the name printed by the
// report and by the compatibility check is the one the Start test registers its start shape under.
const GUID kToolCutGuid = {0x5a17c0de, 0x2101, 0x4e10, {0x9a, 0x10, 0x21, 0x00, 0x00, 0x00, 0x00, 0x01}};
constexpr const char* kToolCut = "Tool cut";

// A cube model whose settings move other parameters by a rate, and that
// may refuse, ignore or round a setting. Counts the live models and logs
// the settings it is given.
class ToolModel : public dtest::CubeModel {
public:
    ToolModel()
    {
        // Clones are built by this constructor too, so a count that is the same before and after a
        // command shows that the command deleted the models it made.
        ++live;
        setCutting(kToolCutGuid, kToolCut);
    }
    ~ToolModel() override { --live; }

    // The cube's cloneSelf clones through this.
    ToolModel* cloneCutting() override
    {
        // The clone starts as a plain ToolModel with the cutting set and gets its parameters and
        // switches from copyCutting, so a new switch has to be added there to reach a clone.
        auto* clone = new ToolModel;
        copyCutting(clone);
        return clone;
    }
    // The base copies its part first, and its 0 ends the copy. The switches go along because the
    // panel works on copies: a clone without them would accept a setting the original refuses, or
    // move nothing where the original moves a neighbour.
    int copyCutting(DIAMOND_PRICE* target) override
    {
        if (!CubeModel::copyCutting(target))
            return 0;
        // A target of another type takes just the base's part and the copy still counts as done.
        if (auto* t = dynamic_cast<ToolModel*>(target)) {
            t->moves = moves;
            t->refused = refused;
            t->ignored = ignored;
            t->rounded = rounded;
            t->vendorList = vendorList;
        }
        return 1;
    }
    // The cases are tried in a fixed order: refused answers 0, an id without a value or one marked
    // as throwing goes to the base, ignored answers 1 and changes nothing, and what is left is
    // stored, rounded or exact. An id that is both refused and ignored is therefore refused.
    int setValueById(int id, const double* in) override
    {
        {
            // The inner block drops the lock before the setting itself is worked out. The entry is
            // written first, so the log also holds settings that are refused, ignored or passed to
            // the base.
            std::lock_guard<std::mutex> hold(settingsLock);
            settings.emplace_back(id, *in);
        }
        auto it = parameters.find(id);
        if (refused.count(id) || it == parameters.end() || throwing.count(id))
            return refused.count(id) ? 0 : CubeModel::setValueById(id, in);
        // Success is reported though nothing changed, so a caller can notice it just by reading
        // the value back.
        if (ignored.count(id))
            return 1;
        // Rounding is to three decimals: 0.50051 becomes 500.51, then 501, then 0.501.
        const double v = rounded.count(id) ? std::round(*in * 1000) / 1000 : *in;
        // The step is taken from the old value, so it must be computed before the next line
        // overwrites it; after that it would be 0 and no neighbour would move.
        const double delta = v - it->second;
        it->second = v;
        // Neighbours are moved directly in the map, so a move is not logged and does not set off
        // moves of its own. With rate 0.5, a step of 0.002 shifts the neighbour by 0.001. A
        // neighbour the model lacks is skipped, not created.
        for (const auto& [other, rate] : moves[id])
            if (auto o = parameters.find(other); o != parameters.end())
                o->second += rate * delta;
        return 1;
    }
    // The result runs opposite to the setters here: 1 means the vendor's list is not there, 0
    // means it was filled in. Other queries go to the base.
    int query(void* out, int kind) override
    {
        auto* list = static_cast<CuttingIdList*>(out);
        if (kind == DIAMOND_QUERY_PARAMETER_LIST && list->kind == 4) {
            if (vendorList.empty())
                return 1;
            // Values are appended after the entries the caller's list already counts, and those
            // beyond its capacity are dropped without a sign.
            for (int v : vendorList)
                if (list->count < list->capacity)
                    list->items[list->count++] = v;
            return 0;
        }
        return CubeModel::query(out, kind);
    }

    // From the id being set to pairs of another id and its rate, the change of the other per unit
    // of change of the first.
    std::map<int, std::vector<std::pair<int, double>>> moves;
    // Ids whose setting answers 0, answers 1 without effect, or is kept to three decimals.
    std::set<int> refused, ignored, rounded;
    // Raw numbers handed out as they stand; empty means that the model does not support the list.
    std::vector<int> vendorList;
    // Shared with the threads of the panels' analyses, which clone, set and
    // delete models of their own.
    static inline std::atomic<int> live{0};
    // The log is shared by all models, clones and analysis threads included, so a test clears it
    // right before the step it wants to observe.
    static void clearSettings()
    {
        std::lock_guard<std::mutex> hold(settingsLock);
        settings.clear();
    }
    // A copy is returned so that the caller can walk it without the lock while other threads may
    // still append.
    static std::vector<std::pair<int, double>> settingsCopy()
    {
        std::lock_guard<std::mutex> hold(settingsLock);
        return settings;
    }

private:
    // Guards the log alone; the model's own parameters and switches are not covered by it.
    static inline std::mutex settingsLock;
    static inline std::vector<std::pair<int, double>> settings;
};

// Expected texts are built with the same formatter the tools are compared against, so the tests do
// not depend on how a parameter is worded.
std::string Name(int id)
{
    char text[120];
    FormatParameterName(text, sizeof text, id);
    return text;
}

// The text as the terminal shows it: tabs to the next multiple of 8.
std::string Shown(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // A tab adds one to eight blanks. After ">> " the length is 3, so 8 - 3 = 5 blanks lead to
        // column 8; at column 8 a further tab adds the full 8.
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
    }
    return out;
}

// Drops the colours, for tests that compare wording and order alone.
std::vector<std::string> Texts(const std::vector<Line>& lines)
{
    std::vector<std::string> out;
    for (const Line& l : lines)
        out.push_back(l.text);
    return out;
}

// Compares whole lines, spelling included, after expanding the tabs of the expected text, so
// callers may write it with "\t". A negative colour accepts a line of any colour.
bool Has(const std::vector<Line>& lines, const std::string& text, int colour = -1)
{
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
        return l.text == Shown(text) && (colour < 0 || l.colour == colour);
    });
}

// The lines from the first that starts with the text; empty when none.
std::vector<std::string> From(const std::vector<Line>& lines, const std::string& start, size_t count)
{
    // Searching backwards from position 0 can match just at the beginning, which makes this a test
    // for a prefix. Near the end of the terminal fewer than count lines come back, and a
    // comparison with a longer expected list then fails.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.rfind(start, 0) == 0) {
            std::vector<std::string> out;
            for (size_t j = i; j < lines.size() && out.size() < count; ++j)
                out.push_back(lines[j].text);
            return out;
        }
    return {};
}

// Holds one figure at a time and opens its panel, drives the system menu with mouse messages, and
// puts the global parameter appraiser back afterwards. A test that needs a second figure calls
// closeFigure first, because open overwrites the pointer.
class PanelTools : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        savedAppraiser_ = CurrentParameterAppraiser();
        // Tests begin without an appraiser; those that need one set it before they open the panel,
        // as the set rows depend on it.
        SetCurrentParameterAppraiser(nullptr);
        ToolModel::clearSettings();
        ClearTerminal();
    }
    void TearDown() override
    {
        // Closing the figure runs host_ once more, so it comes before the base fixture is taken
        // down.
        closeFigure();
        SetCurrentParameterAppraiser(savedAppraiser_);
        PanelTest::TearDown();
    }
    // The compact panel of a figure of the model.
    GENERAL_DIAMOND_PANEL* open(ToolModel* model)
    {
        // The model is handed to the entry, and no test deletes it itself.
        figure = new DIAMOND_ENTRY(model);
        return OpenCompactPanel(figure, 512, 100);
    }
    // The panel's system menu as the user opens it: a press on the
    // button at the left of the title.
    static MENU* systemMenu(GENERAL_DIAMOND_PANEL* p)
    {
        // The window's position is read at each call, and the press goes 10 pixels in from its top
        // left corner.
        const DesktopWindow* w = p->getWindow();
        // A move ends the button's earlier press.
        Send(desktop_test::Mouse(1, 1, desktop_test::kNoButton));
        SetMousePosition(w->left + 10, w->top + 10);
        Send(desktop_test::Mouse(w->left + 10, w->top + 10, desktop_test::kLeftPress));
        // Any number of open menus other than one gives null, so a press that missed or a second
        // menu left open shows up in the caller's check.
        return GetPopupMenuCount() == 1 ? GetPopupMenu(0) : nullptr;
    }
    // The labels of the menu's rows, "-" for a separator.
    static std::vector<std::string> labels(MENU* menu)
    {
        std::vector<std::string> out;
        for (int i = 0; i < menu->getItemCount(); ++i) {
            // A row that is no MENU_ITEM, or that has no text, is written as "-".
            auto* item = dynamic_cast<MENU_ITEM*>(menu->getItem(i));
            out.push_back(item && item->getText() ? item->getText() : "-");
        }
        return out;
    }
    // The rows of the panel's menu from "Start" on; empty without it.
    static std::vector<std::string> rowsFromStart(GENERAL_DIAMOND_PANEL* p)
    {
        MENU* menu = systemMenu(p);
        if (!menu)
            return {};
        const std::vector<std::string> rows = labels(menu);
        // Without a "Start" row the search ends at rows.end() and the result is an empty list.
        return std::vector<std::string>(std::find(rows.begin(), rows.end(), "Start"), rows.end());
    }
    // Null when no panel or more than one is open, so a test cannot pick one of several by chance.
    GENERAL_DIAMOND_PANEL* only()
    {
        std::vector<OBJECT*> found = panels(GENERAL_DIAMOND_PANEL_TYPE);
        return found.size() == 1 ? static_cast<GENERAL_DIAMOND_PANEL*>(found.front()) : nullptr;
    }
    // Closes the panels and deletes the figure.
    void closeFigure()
    {
        // Menus go first, then the panels, then one pass of the loop, and the figure last. When
        // repeated it finds no panel and deletes a null pointer, so tests call it inside loops and
        // TearDown calls it again.
        CloseAllPopupMenus();
        for (OBJECT* panel : panels(GENERAL_DIAMOND_PANEL_TYPE))
            PANEL::destroy(static_cast<PANEL*>(panel));
        host_.runOnce();
        delete figure;
        figure = nullptr;
    }
    // Chooses the item of the panel's menu (every item carries a tip).
    void choose(GENERAL_DIAMOND_PANEL* p, const char* text)
    {
        // A failed ASSERT leaves this function but not the test that called it, so the test's
        // later expectations still run.
        MENU* menu = systemMenu(p);
        ASSERT_NE(nullptr, menu);
        MENU_ITEM* item = menu->findItem(text);
        ASSERT_NE(nullptr, item) << text;
        ASSERT_NE(nullptr, item->tipText) << text;
        item->click();
    }
    // The compatibility submenu's item of the internal cutting.
    static MENU_ITEM* checkItem(MENU* menu, const char* cutting)
    {
        // A missing row gives a null that passes through the cast unchanged and ends as a null
        // result. The cuttings exist as a menu once openSubmenu has been called.
        auto* sub = static_cast<SUBMENU_ITEM*>(menu->findItem("Check for compatibility with internal cutting"));
        MENU* cuttings = sub ? sub->openSubmenu() : nullptr;
        return cuttings ? cuttings->findItem(cutting) : nullptr;
    }

    // A test that deletes the figure itself sets this to null, because closeFigure would otherwise
    // delete it a second time.
    DIAMOND_ENTRY* figure = nullptr;

private:
    // The appraiser found in SetUp, put back in TearDown so that other tests see the one they had.
    GradingObject* savedAppraiser_ = nullptr;
};

// ---- Menu, start and sets --------------------------------------------------------------------------------

// Answers 3 quality groups and opens Set2 with 2 sets, Set1 with 4, the
// vorn sets with none; a set applied sets the table to 0.6 + index / 100
// (or the size to 0 when incorrect is set).
class SetsAppraiser final : public vt_test::GradingStub {
public:
    // Just the cut selection is answered. The number goes back through inout, and with 1 in groups
    // the menu shows no sets at all.
    int info(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_CUT_SELECTION)
            return 0;
        inout = groups;
        return 1;
    }
    // Works as a small state machine: opening a collection stores its kind and reports its count,
    // applying records the index together with the open kind, and releasing clears it. The logs
    // let a test check the order of the calls and that openings and releases balance.
    int queryExtra(void* record, int kind, DIAMOND_PRICE* d) override
    {
        auto* q = static_cast<FIXED_CUT_QUERY*>(record);
        switch (kind) {
        case KIND_SET_1:
        case KIND_SET_2:
        case KIND_SET_VORN:
            opened.push_back(kind);
            groupsAsked.push_back(q->group);
            // The count given here decides how many rows the menu shows for the collection; 0
            // gives none, but the collection is opened and must still be released.
            q->matchCount = counts[kind];
            open = kind;
            return 1;
        case KIND_SET_RELEASE:
            ++released;
            open = 0;
            return 1;
        case KIND_SET_APPLY: {
            // Recording the open kind with the index shows whether the right collection was open;
            // after a release the pair would start with 0.
            applied.emplace_back(open, q->chosen);
            // The index counts from 0, so the third set has index 2 and gives 0.6 + 0.02 = 0.62.
            const double table = 0.6 + q->chosen / 100.0;
            d->setValue(7, &table);
            // The answer stays 1 even with the size at 0, so it is left to the caller to see that
            // the model is no longer correct.
            if (auto* cube = dynamic_cast<dtest::CubeModel*>(d); cube && incorrect)
                cube->setSizeForTest(0);
            return 1;
        }
        default:
            return 0;
        }
    }

    // Tests set this to 1 to get an appraiser without set rows.
    int groups = 3;
    // Number of sets by kind of collection; the empty vorn collection tests that an opening
    // without rows is closed too.
    std::map<int, int> counts{{KIND_SET_2, 2}, {KIND_SET_1, 4}, {KIND_SET_VORN, 0}};
    bool incorrect = false;
    // Kind of the collection now open, 0 when there is none.
    int open = 0;
    int released = 0;
    std::vector<int> opened, groupsAsked;
    std::vector<std::pair<int, int>> applied;
};

// Gives the model just a table and a crown angle, so tests know which parameters the tools can
// list and where the table starts.
ToolModel* TableModel(double table = 0.57)
{
    auto* m = new ToolModel;
    m->parameters = {{7, table}, {3, 0.6}};
    return m;
}

// A row's value is the collection number times 4096 plus the item counted from 1: Set2.1 is 2 *
// 4096 + 1 = 8193 and Set1.4 is 4096 + 4 = 4100. Start is 0.
TEST_F(PanelTools, TheSetItemsFollowStartByCollectionAndEachCollectionIsClosedAgain)
{
    SetsAppraiser appraiser;
    SetCurrentParameterAppraiser(&appraiser);
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    const std::vector<std::string> rows = rowsFromStart(p);
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ((std::vector<std::string>{"Start", "Set2.1", "Set2.2", "Set1.1", "Set1.2", "Set1.3", "Set1.4", "-"}),
              std::vector<std::string>(rows.begin(), rows.begin() + 8));
    // The menu opened by rowsFromStart is still up and is reused; another press would open the
    // collections again and spoil the counts below.
    MENU* menu = GetPopupMenu(0);
    const struct {
        const char* text;
        int value;
    } values[] = {{"Start", 0}, {"Set2.1", 8193}, {"Set2.2", 8194}, {"Set1.1", 4097}, {"Set1.4", 4100}};
    for (const auto& v : values) {
        MENU_ITEM* item = menu->findItem(v.text);
        ASSERT_NE(nullptr, item) << v.text;
        EXPECT_EQ(v.value, item->value) << v.text;
        EXPECT_NE(nullptr, item->tipText) << v.text;
    }
    EXPECT_EQ((std::vector<int>{KIND_SET_2, KIND_SET_1, KIND_SET_VORN}), appraiser.opened);
    // With 3 quality groups the sets are asked for group 2, the last one counted from 0.
    EXPECT_EQ((std::vector<int>{2, 2, 2}), appraiser.groupsAsked);
    EXPECT_EQ(3, appraiser.released);
}

TEST_F(PanelTools, ASetItemAppliesItsIndexToTheWorkingCopyAndCommits)
{
    SetsAppraiser appraiser;
    SetCurrentParameterAppraiser(&appraiser);
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    // The log and the counter are reset once the panel is open, so they cover the menu and the
    // command alone.
    appraiser.opened.clear();
    appraiser.released = 0;
    choose(p, "Set1.3");
    // The command changes the panel's working copy; after one pass of the loop the figure's own
    // model has the new table.
    host_.runOnce();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{KIND_SET_1, 2}}), appraiser.applied);
    double table = 0;
    ASSERT_TRUE(figure->model->getValue(7, &table));
    EXPECT_DOUBLE_EQ(0.62, table);
    // Opened by the menu (three) and by the command (one), closed as often.
    EXPECT_EQ(static_cast<int>(appraiser.opened.size()), appraiser.released);
}

TEST_F(PanelTools, ASetGivingAnIncorrectModelChangesNothingAndFreesItsClone)
{
    SetsAppraiser appraiser;
    appraiser.incorrect = true;
    SetCurrentParameterAppraiser(&appraiser);
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    // Taken with the panel open, so the models that belong to the figure and its panel are already
    // counted and a difference can come just from the command.
    const int live = ToolModel::live.load();
    const double size = p->workingDiamond->size();
    // 4096 + 2 is the second set of Set1, index 1. On the clone it puts the table to 0.61 and the
    // size to 0, and neither may reach the figure or the working copy.
    ApplyPanelStartOrSet(p, 4096 + 2);
    EXPECT_EQ(1u, appraiser.applied.size());
    EXPECT_EQ(live, ToolModel::live.load());
    host_.runOnce();
    double table = 0;
    ASSERT_TRUE(figure->model->getValue(7, &table));
    EXPECT_DOUBLE_EQ(0.57, table);
    EXPECT_DOUBLE_EQ(size, p->workingDiamond->size());
    // Items outside the collection's count, collection 0 without "Start"
    // and collections above 3 apply nothing.
    for (int value : {4096 + 5, 4096, 5, 4 << 12, 15 << 12 | 1})
        ApplyPanelStartOrSet(p, value);
    // The count is still the 1 from the set above. The values tried since then were item 5 of a
    // collection with 4, item 0 of collection 1, item 5 of collection 0, and collections 4 and 15.
    EXPECT_EQ(1u, appraiser.applied.size());
    EXPECT_EQ(live, ToolModel::live.load());
}

TEST_F(PanelTools, WithoutAppraiserOrWithOneQualityGroupThereAreNoSetItems)
{
    SetsAppraiser one;
    one.groups = 1;
    // Both cases must give the same menu: no appraiser at all, and one that answers a single
    // quality group.
    for (GradingObject* a : {static_cast<GradingObject*>(nullptr), static_cast<GradingObject*>(&one)}) {
        SetCurrentParameterAppraiser(a);
        GENERAL_DIAMOND_PANEL* p = open(TableModel());
        ASSERT_NE(nullptr, p);
        const std::vector<std::string> rows = rowsFromStart(p);
        ASSERT_GE(rows.size(), 2u);
        // The separator follows Start directly, which leaves no room for a set row.
        EXPECT_EQ("-", rows[1]);
        // The command is called with the value of Set1.1 although no row offers it, to check that
        // it does not rely on the menu having hidden the item.
        ApplyPanelStartOrSet(p, 4097);
        closeFigure();
    }
    // The collections were not even opened, so with one group the sets are ruled out before the
    // appraiser is asked for them.
    EXPECT_TRUE(one.opened.empty());
    EXPECT_TRUE(one.applied.empty());
}

TEST_F(PanelTools, StartGivesTheCuttingsStartShapeAtTheDiamondsSizeEvenWhenParameterOneIsUnreadable)
{
    // A function's static is initialised once, so the cutting is registered a single time however
    // often the test body runs in the process.
    static DIAMOND_PRICE* registered = [] {
        auto* start = new ToolModel;
        start->parameters = {{7, 0.53}, {3, 0.61}};
        return RegisterCutting(start, kToolCut, kToolCut, "tests", 0);
    }();
    ASSERT_NE(nullptr, registered);
    for (const bool unreadable : {false, true}) {
        ToolModel* m = TableModel(0.58);
        // The scale sets the figure's size apart from that of the registered shape. If the start
        // shape came in at its own size, the size comparison below would fail.
        m->scale(2.5);
        if (unreadable)
            m->throwing = {1};
        // Read before the panel opens and compared after the commit; the table must change from
        // 0.58 to 0.53 while this stays.
        const double size = m->size();
        GENERAL_DIAMOND_PANEL* p = open(m);
        ASSERT_NE(nullptr, p);
        choose(p, "Start");
        host_.runOnce();
        double table = 0;
        ASSERT_TRUE(figure->model->getValue(7, &table));
        EXPECT_DOUBLE_EQ(0.53, table) << unreadable;
        EXPECT_DOUBLE_EQ(size, figure->model->size()) << unreadable;
        closeFigure();
    }
}

TEST_F(PanelTools, APanelWithoutEntryHasItsToolsDisabled)
{
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    // The panel stays open without its entry. The menu is opened after the deletion, so its rows
    // are built in that state.
    delete figure;
    figure = nullptr;
    MENU* menu = systemMenu(p);
    ASSERT_NE(nullptr, menu);
    for (const char* text : {"Diamond appraiser parameters", "Diamond parameter list",
                             "Check for compatibility with internal cutting", "Show Current Diamond as Fixedcut",
                             "Find Maximum For Current Diamond", "Make Cutting Documentation", "Start"}) {
        MENU_ITEM* item = menu->findItem(text);
        ASSERT_NE(nullptr, item) << text;
        EXPECT_FALSE(item->isEnabled()) << text;
    }
    // Closing the panel needs no diamond, so this row has to remain usable.
    EXPECT_TRUE(menu->findItem("Close")->isEnabled());
    // The commands themselves do nothing without an entry.
    menu->findItem("Diamond appraiser parameters")->click();
    // 0 is the value of Start, called directly because its row is disabled.
    ApplyPanelStartOrSet(p, 0);
    EXPECT_TRUE(TerminalLines().empty());
}

TEST_F(PanelTools, TheDocumentationAndFixedcutCommandsWorkOnTheEntrysDiamond)
{
    vt_test::TempFolder data;
    const char* before = std::getenv("VT_DATA_HOME");
    // Copied into a string, since the pointer from getenv may no longer hold the old text after
    // setenv. A null pointer is kept apart from an empty value so that the variable can be removed
    // again at the end.
    const std::string saved = before ? before : "";
    ::setenv("VT_DATA_HOME", data.path().c_str(), 1);
    // The item chosen on the panel of a fresh brilliant figure.
    auto chooseOnBrilliant = [this](const char* item) {
        // Each command gets a new figure, and the terminal is cleared after the panel opens, so
        // the lines read later come from the chosen command.
        closeFigure();
        figure = MakeDefaultBrilliantFigure();
        ASSERT_NE(nullptr, OpenCompactPanel(figure, 512, 100));
        ClearTerminal();
        choose(only(), item);
    };
    chooseOnBrilliant("Make Cutting Documentation");
    // The drawing is looked for below the temporary folder that the environment variable was
    // pointed to above.
    std::ifstream in(data.path() + "/Doc/1.svg");
    std::stringstream drawing;
    drawing << in.rdbuf();
    EXPECT_NE(std::string::npos, drawing.str().find("<svg"));

    // The record of the diamond, under the second set's name, ends the
    // terminal's lines.
    chooseOnBrilliant("Show Current Diamond as Fixedcut");
    const std::vector<std::string> lines = Texts(TerminalLines());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("OptimizationSet2") != std::string::npos; }));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("[end]"));
    // Without a parameter appraiser the maximum search starts nothing.
    chooseOnBrilliant("Find Maximum For Current Diamond");
    EXPECT_TRUE(TerminalLines().empty());
    if (before)
        ::setenv("VT_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("VT_DATA_HOME");
}

// ---- Parameter lists -------------------------------------------------------------------------------------

TEST_F(PanelTools, TheVendorListPrintsGroupsSelectionsAndPairsOneIndentDeeper)
{
    ToolModel* m = TableModel();
    // The expected lines show how the numbers are read. 5105 opens the group and 5100 the
    // selection, whose parameters are indented by one more tab. 5101 ends the selection, so the
    // pair after it is back at the group's indent, and 5106 ends the group with an empty line. A
    // pair of equal numbers prints one "par", while 7 and 38 print a "mix".
    m->vendorList = {5105, 3, 3, 5100, 4, 4, 48, 48, 5101, 7, 38, 5106};
    GENERAL_DIAMOND_PANEL* p = open(m);
    ASSERT_NE(nullptr, p);
    choose(p, "Diamond parameter list");
    const std::vector<Line> lines = TerminalLines();
    const std::vector<std::string> expected = {
        "Optimization parameter list recomended by vendor:",
        ">> group:",
        Shown(">> \tpar: " + Name(3)),
        Shown(">> \tselect:"),
        Shown(">> \t\tpar: " + Name(4)),
        Shown(">> \t\tpar: " + Name(48)),
        Shown(">> \tmix: " + Name(7) + "-" + Name(38)),
        "",
    };
    EXPECT_EQ(expected, From(lines, "Optimization parameter list", expected.size()));
    // Then a line per parameter the model gives, its table and crown angle.
    char names[400];
    // The line holds both the formatted names and the display name from the lookup, so the
    // expected text is put together from the same two sources.
    FormatParameterNames(names, sizeof names, 7);
    CuttingParameterInfo info;
    LookupDiamondParameter(&info, 7, false);
    EXPECT_TRUE(Has(lines, std::string("Parameter ") + names + " (" + info.displayName + ")"));
}

TEST_F(PanelTools, APairAtTheLastPositionIsNotPrintedAndAModelWithoutTheListGetsTheMessage)
{
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    const int values[] = {3, 3, 7};
    // The result is the number of entries used: two for a pair. The lone 7 that follows has no
    // partner, so the next call uses one entry and prints nothing.
    EXPECT_EQ(2, PrintVendorListItem(values, 3, ">> ", "\t"));
    EXPECT_EQ(1, PrintVendorListItem(values + 2, 1, ">> ", "\t"));
    const int open[] = {5100, 4, 4, 7};
    // The opening and one pair make 3; the 7 left at the end is neither counted nor printed.
    EXPECT_EQ(3, PrintVendorListItem(open, 4, "", "\t"));
    std::vector<Line> lines = TerminalLines();
    EXPECT_EQ((std::vector<std::string>{">> par: " + Name(3), "select:", Shown("\tpar: " + Name(4))}), Texts(lines));

    ClearTerminal();
    choose(p, "Diamond parameter list");
    lines = TerminalLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ((Line{"Recomended optimization parameter list is not supported", TERMINAL_COLOUR_MESSAGE}),
              lines.front());
    // The size, the crown angle and the table.
    EXPECT_EQ(3, std::count_if(lines.begin(), lines.end(),
                               [](const Line& l) { return l.text.rfind("Parameter ", 0) == 0; }));
}

// ---- Appraiser report ------------------------------------------------------------------------------------

// Bounds the table (7) and the crown angle (3) in one mass group and three
// qualities; reads and sets every id as it is; its vorn sets put the table
// at the low and at the high end of the first quality.
class ReportAppraiser final : public vt_test::GradingStub {
public:
    // The table is filled once from local arrays, one row per quality with a low and a high value
    // for each id in the order of ids, so the first two numbers of a row belong to 7 and the last
    // two to 3.
    ReportAppraiser()
    {
        const int ids[] = {7, 3};
        const MASS_RANGE groups[] = {{0.0, 10.0}};
        const int qualities[] = {1, 2, 3};
        const double values[] = {0.54, 0.61, 0.6, 0.6,    // quality 1: the crown angle zero-width
                                 0.55, 0.60, 0.5, 0.7,    // quality 2: the table inside quality 1's
                                 0.50, 0.65, 0.7, 0.6};   // quality 3: a wrong crown interval
        SetBoundsTable(table, 2, ids, 1, groups, 3, qualities, values, nullptr);
    }
    // The id passed in is left as it is, so each parameter maps to itself and the report writes
    // the same name on both sides of its arrow.
    int query(int&, int kind, DIAMOND_PRICE*) override { return kind == KIND_PRIMARY || kind == KIND_SECONDARY; }
    // Qualities count from 1 and the names from 0, so the range check has to come before the
    // index. The strings are static, so the pointer handed out stays valid.
    int text(const char*& out, int kind, double, int value) override
    {
        if (kind != KIND_QUALITY_NAME || value < 1 || value > 3)
            return 0;
        static const char* const names[] = {"Q1", "Q2", "Q3"};
        out = names[value - 1];
        return 1;
    }
    const char* title() override { return "Report appraiser"; }
    // Null stands for a cut without an optimization group.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return noTable ? nullptr : &table; }
    int queryExtra(void* record, int kind, DIAMOND_PRICE* d) override
    {
        auto* q = static_cast<FIXED_CUT_QUERY*>(record);
        if (kind == KIND_SET_VORN) {
            q->matchCount = 2;
            return 1;
        }
        if (kind == KIND_SET_APPLY) {
            // Index 0 takes the low end and any other the high end of quality 1's table interval,
            // which the report turns into the places 0 and 1.
            const double value = q->chosen == 0 ? 0.54 : 0.61;
            return d->setValue(7, &value);
        }
        // Releasing is accepted and any other kind answers 0, so Set1 and Set2 get no sets from
        // this appraiser.
        return kind == KIND_SET_RELEASE;
    }

    QUALITY_BOUNDS_TABLE table;
    bool noTable = false;
};

// The table's keys in its own order.
std::vector<int> Keys(const QUALITY_BOUNDS_TABLE& t)
{
    PtrArray keys;
    // The keys come in the index's own order, which need not be the order 7, 3 they were given in;
    // the report's columns are compared in that order. The array holds pointer-sized entries,
    // hence the cast back to int.
    t.parameterIndex.forEach(&AddGroupParameterKey, &keys);
    std::vector<int> out;
    for (int i = 0; i < keys.getCount(); ++i)
        out.push_back(static_cast<int>(keys.at(i)));
    return out;
}

TEST_F(PanelTools, TheReportTellsIndependentFromDependentParametersAndNeverNamesOthers)
{
    ReportAppraiser appraiser;
    SetCurrentParameterAppraiser(&appraiser);
    // Beginnings shared by several report lines. The current value line adds 0.6 three ways: as
    // 0.6000, as 60.000% and, read as radians, as 0.6 * 180 / pi = 34.377 degrees.
    const std::string crown = "Vorn parameter 'b' (" + Name(3) + "): " + Name(3) + " -> " + Name(3);
    const std::string table = "Vorn parameter 't' (" + Name(7) + "): " + Name(7) + " -> " + Name(7);
    for (const bool movesTable : {false, true}) {
        ToolModel* m = TableModel();
        // 5 is not bounded by the appraiser: it moves but is never named.
        m->parameters[5] = 0.15;
        // Parameter 5 moves in both rounds but does not count. In the first round the crown angle
        // is thus independent; in the second the table joins with rate 0.5, and with the crown
        // angle's own rate of 1 the report gives 2.
        m->moves[3] = {{5, 2.0}};
        if (movesTable)
            m->moves[3].emplace_back(7, 0.5);
        GENERAL_DIAMOND_PANEL* p = open(m);
        ASSERT_NE(nullptr, p);
        ClearTerminal();
        choose(p, "Diamond appraiser parameters");
        const std::vector<Line> lines = TerminalLines();
        EXPECT_TRUE(Has(lines, table + " independend.")) << movesTable;
        if (movesTable) {
            // In the order of the vorn list: the table before the crown angle.
            EXPECT_EQ((std::vector<std::string>{crown + " has 2 dependensies.", Shown("\t" + Name(7) + ": 0.50000000"),
                                                Shown("\t" + Name(3) + ": 1.00000000")}),
                      From(lines, crown + " has", 3));
            EXPECT_TRUE(Has(lines, "Total dependensies: 2"));
        } else {
            EXPECT_TRUE(Has(lines, crown + " independend."));
            EXPECT_TRUE(Has(lines, "Total dependensies: 0"));
        }
        // A dependency line would show the name after the blanks of its tab and before a colon, so
        // this search finds it at any indent.
        for (const Line& l : lines)
            EXPECT_EQ(std::string::npos, l.text.find(" " + Name(5) + ":")) << l.text;
        // The vorn line of the crown angle with its value in the three units.
        EXPECT_TRUE(Has(lines, crown + ". Current value (0.6000 : 60.000% : 34.377\xC2\xB0)."));
        // Ids the appraiser does not bound are reported, not probed.
        EXPECT_TRUE(Has(lines, "Get parameter " + Name(2) + " is not defined in Appraiser (for 'h' (" + Name(2) +
                                   ") optimization).",
                        TERMINAL_COLOUR_MESSAGE));
        closeFigure();
    }
}

TEST_F(PanelTools, TheGroupChecksFindConflictsAndWrongIntervalsAndTheVornSetsTheirPlace)
{
    ReportAppraiser appraiser;
    SetCurrentParameterAppraiser(&appraiser);
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    choose(p, "Diamond appraiser parameters");
    const std::vector<Line> lines = TerminalLines();
    EXPECT_TRUE(Has(lines, "Optimization group for cut 'Tool cut' in appraiser 'Report appraiser'."));
    // Each quality is compared with the one before. Quality 2's table runs from 0.55 to 0.60 and
    // misses both ends of quality 1's 0.54 to 0.61, which is a conflict. Quality 3's 0.50 to 0.65
    // covers quality 2's, so the message comes once.
    EXPECT_TRUE(Has(lines,
                    "Conflict with previous group for parameter '" + Name(7) +
                        "'. Interval (0.5500 0.6000) does not contain (0.5400 0.6100).",
                    TERMINAL_COLOUR_ERROR));
    // The low end 0.7 lies above the high end 0.6, so this interval is reported as wrong in
    // itself.
    EXPECT_TRUE(Has(lines, "Wrong interval for parameter '" + Name(3) + "': 0.7000 0.6000.", TERMINAL_COLOUR_ERROR));
    // Quality 3 holds quality 2's table: no conflict for it there.
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const Line& l) {
                  return l.text.rfind("Conflict with previous group for parameter '" + Name(7), 0) == 0;
              }));

    // Under quality 1 the sets put the table at 0 and 1; the crown angle's
    // interval has no width.
    std::string first = "     1:", second = "     2:";
    // The place is the distance from the low end divided by the width: (0.54 - 0.54) / 0.07 = 0
    // and (0.61 - 0.54) / 0.07 = 1. The crown angle has width 0, so no place can be computed and
    // "0=1" is printed.
    for (int key : Keys(appraiser.table)) {
        first += key == 7 ? " 0.000000" : " 0=1";
        second += key == 7 ? " 1.000000" : " 0=1";
    }
    EXPECT_EQ((std::vector<std::string>{"Q1:", first, second, "Q2:"}), From(lines, "Q1:", 4));
}

TEST_F(PanelTools, WithoutAppraiserOrGroupTheReportPrintsOneErrorLine)
{
    ReportAppraiser appraiser;
    appraiser.noTable = true;
    const struct {
        GradingObject* appraiser;
        const char* line;
    } cases[] = {
        {nullptr, "Appraiser parameters: no current parameter appraiser."},
        {&appraiser, "Appraiser parameters: appraiser 'Report appraiser' has no optimization group for cut 'Tool cut'."},
    };
    for (const auto& c : cases) {
        SetCurrentParameterAppraiser(c.appraiser);
        GENERAL_DIAMOND_PANEL* p = open(TableModel());
        ASSERT_NE(nullptr, p);
        ClearTerminal();
        choose(p, "Diamond appraiser parameters");
        // The whole terminal is compared, so a second line or another colour fails the test as
        // well.
        EXPECT_EQ((std::vector<Line>{{c.line, TERMINAL_COLOUR_ERROR}}), TerminalLines());
        closeFigure();
    }
}

// ---- Compatibility check ---------------------------------------------------------------------------------

// A model that gives every parameter of the case, sets each exactly and
// moves exactly the allowed ones; ids with an empty list are refused.
ToolModel* CompatibleModel(const COMPATIBILITY_CASE& c)
{
    // The values start at 0.5 and the moves have a rate that is not 0, so a setting that differs
    // from 0.5 visibly changes the allowed parameters. The id itself is skipped in its own list,
    // as it changes by being set.
    auto* m = new ToolModel;
    for (const COMPATIBILITY_EXPECTATION& e : c.expectations) {
        m->parameters[e.id] = 0.5;
        // An empty list means that nothing may move, not even the parameter itself, and a refusal
        // is how the model keeps to that.
        if (e.allowed.empty())
            m->refused.insert(e.id);
        for (int other : e.allowed)
            if (other != e.id)
                m->moves[e.id].emplace_back(other, 0.5);
    }
    return m;
}

// Adds a run of the Brilliant check on a model built from the check's own expectations, so a test
// needs to state just the one deviation it is about.
class CompatibilityCheck : public PanelTools {
protected:
    // Runs the Brilliant check from the menu on a model made compatible
    // and then changed.
    template <typename CHANGE>
    std::vector<Line> run(CHANGE change)
    {
        COMPATIBILITY_CASE c;
        BuildBrilliantCase(c);
        ToolModel* m = CompatibleModel(c);
        // The change is made before the panel opens, so the copies made from the model carry it
        // too.
        change(*m);
        GENERAL_DIAMOND_PANEL* p = open(m);
        if (!p)
            return {};
        MENU* menu = systemMenu(p);
        MENU_ITEM* item = menu ? checkItem(menu, "Brilliant") : nullptr;
        // Any missing step gives an empty list, which the callers notice through the lines they
        // expect.
        if (!item || !item->tipText)
            return {};
        item->click();
        return TerminalLines();
    }
};

TEST_F(CompatibilityCheck, TheSubmenuListsTheFiveInternalCuttingsAndEachCheckLivesWithItsMenu)
{
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    MENU* menu = systemMenu(p);
    ASSERT_NE(nullptr, menu);
    auto* sub = static_cast<SUBMENU_ITEM*>(menu->findItem("Check for compatibility with internal cutting"));
    ASSERT_NE(nullptr, sub);
    MENU* cuttings = sub->openSubmenu();
    ASSERT_NE(nullptr, cuttings);
    EXPECT_EQ((std::vector<std::string>{"Brilliant", "Pear", "Princess 3s", "Emerald", "Heart"}), labels(cuttings));
    // The check hangs on the menu item and goes with the menu, so the pointer is not to be used
    // after the click further down, which closes the menus.
    auto* test = static_cast<COMPATIBILITY_TEST*>(cuttings->findItem("Princess 3s")->itemArgument);
    ASSERT_NE(nullptr, test);
    // Its own copies: the internal model and the lists, 87 read but not set.
    ASSERT_NE(nullptr, test->expected.model);
    EXPECT_STREQ("Princess 3s", test->expected.model->cuttingName());
    // The list to read is longer by one, and the searches below show that the extra id is 87.
    EXPECT_EQ(test->expected.readIds.size(), test->expected.settableIds.size() + 1);
    EXPECT_NE(test->expected.readIds.end(),
              std::find(test->expected.readIds.begin(), test->expected.readIds.end(), 87));
    EXPECT_EQ(test->expected.settableIds.end(),
              std::find(test->expected.settableIds.begin(), test->expected.settableIds.end(), 87));
    // Compared after the click, when the check has run and the menus are gone; an equal count
    // means that no model of this class was left over.
    const int live = ToolModel::live.load();
    cuttings->findItem("Brilliant")->click();
    EXPECT_EQ(0, GetPopupMenuCount());
    EXPECT_EQ(live, ToolModel::live.load());
}

TEST_F(CompatibilityCheck, AModelThatBehavesAsTheBrilliantPassesAllThreeSteps)
{
    // The full list of lines is compared, so a warning between the steps would fail the test too.
    const std::vector<Line> lines = run([](ToolModel&) {});
    EXPECT_EQ((std::vector<std::string>{"Step 1. Full parameter list for GetParameter functions checked.",
                                        "Step 2. SetParameter function checked.",
                                        "Step 3. Dependence parameter list checked.",
                                        "Cutting 'Tool cut' compatible with internal 'Brilliant' cutting."}),
              Texts(lines));
}

TEST_F(CompatibilityCheck, AcceptingTheTotalDepthMovesAParameterThatShouldStayFixed)
{
    // 19 has an empty list and was refused by CompatibleModel. Once accepted, it changes when set,
    // and that is already one change too many.
    const std::vector<Line> lines = run([](ToolModel& m) { m.refused.erase(19); });
    EXPECT_EQ((std::vector<Line>{{"Step 3 failed. Some parameters could not specify dependency list.",
                                  TERMINAL_COLOUR_ERROR},
                                 {"Parameter changed (should be fixed) during set '" + Name(19) + "':",
                                  TERMINAL_COLOUR_ERROR},
                                 {Shown("\t" + Name(19)), TERMINAL_COLOUR_ERROR}}),
              std::vector<Line>(lines.begin() + 2, lines.end()));
}

TEST_F(CompatibilityCheck, AnIgnoredSettingIsNotSetAndARoundedOneDiffers)
{
    // The two switches differ in what is read back. The value starts at 0.5 and 0.50051 is tried:
    // ignored leaves 0.5, so it counts as not set; rounded gives 0.501, so it was set but differs.
    const struct {
        void (*change)(ToolModel&);
        const char* heading;
    } cases[] = {
        {[](ToolModel& m) { m.ignored.insert(7); }, "1 parameter haven't been set:"},
        {[](ToolModel& m) { m.rounded.insert(7); }, "1 parameter differ from the setting value:"},
    };
    for (const auto& c : cases) {
        // The run helper does not clear the terminal, and the second round must not see the lines
        // of the first.
        ClearTerminal();
        const std::vector<Line> lines = run(c.change);
        ASSERT_GE(lines.size(), 4u) << c.heading;
        EXPECT_EQ((std::vector<Line>{{"Step 2 failed. SetParameter does not work properly.", TERMINAL_COLOUR_ERROR},
                                     {c.heading, TERMINAL_COLOUR_ERROR},
                                     {Shown("\t" + Name(7)), TERMINAL_COLOUR_ERROR}}),
                  std::vector<Line>(lines.begin() + 1, lines.begin() + 4))
            << c.heading;
        EXPECT_FALSE(Has(lines, "Cutting 'Tool cut' compatible with internal 'Brilliant' cutting."));
        closeFigure();
    }
}

TEST_F(CompatibilityCheck, OneMissingParameterIsCountedWithoutThePluralAndSkippedLater)
{
    // The parameter is taken out of the finished model, so lists of other parameters may still
    // name it; such a move finds no target and is skipped.
    const std::vector<Line> lines = run([](ToolModel& m) { m.parameters.erase(81); });
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ((Line{"Step 1 failed. GetParameter does not support 1 parameter for Brilliant:", TERMINAL_COLOUR_ERROR}),
              lines[0]);
    EXPECT_EQ((Line{Shown("\t" + Name(81)), TERMINAL_COLOUR_ERROR}), lines[1]);
    EXPECT_EQ("Step 2. SetParameter function checked.", lines[2].text);
    EXPECT_EQ("Step 3. Dependence parameter list checked.", lines[3].text);
    // No closing line follows: a failure in step 1 withholds the compatible message even though
    // steps 2 and 3 report success.
    EXPECT_EQ(4u, lines.size());
}

TEST_F(CompatibilityCheck, ASettingWithoutOffsetIsNotTried)
{
    // h = 0.01 tries 0.01002 and 0.00998; at h = -0.01 both h 1.001 +
    // 0.00001 and h 0.999 - 0.00001 equal h, so neither is tried.
    const int runs[] = {7, 7, 0, 0};
    const struct {
        double h;
        std::vector<double> tried;
    } cases[] = {{0.01, {0.01002, 0.00998}}, {-0.01, {}}};
    for (const auto& c : cases) {
        COMPATIBILITY_CASE expected;
        BuildCompatibilityCase(expected, runs, 0, nullptr);
        auto* m = new ToolModel;
        m->parameters = {{7, c.h}};
        figure = new DIAMOND_ENTRY(m);
        // Built and run directly, without a panel or a menu, so the test deletes it itself and
        // does so before the figure it refers to.
        auto* test = new COMPATIBILITY_TEST(expected, figure);
        EXPECT_STREQ("Diamond", test->getName());
        // Cleared right before the run, so the log holds the settings of this run and not those
        // made while building it.
        ToolModel::clearSettings();
        RunCompatibilityTest(test);
        std::vector<double> tried;
        for (const auto& [id, value] : ToolModel::settingsCopy())
            if (id == 7)
                tried.push_back(value);
        // Each value is tried once in step 2 and again in step 3, so two values give four entries
        // and an empty list gives none. The loop below compares the entries of step 2.
        ASSERT_EQ(c.tried.size() * 2, tried.size()) << c.h;  // steps 2 and 3
        for (size_t i = 0; i < c.tried.size(); ++i)
            EXPECT_NEAR(c.tried[i], tried[i], 1e-12) << c.h;
        delete test;
        delete figure;
        figure = nullptr;
    }
}

TEST_F(CompatibilityCheck, ACheckWhoseEntryWasDeletedDoesNothing)
{
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    MENU* menu = systemMenu(p);
    ASSERT_NE(nullptr, menu);
    MENU_ITEM* item = checkItem(menu, "Heart");
    ASSERT_NE(nullptr, item);
    // The item was fetched while the entry existed, so this covers a figure deleted while its menu
    // is open.
    delete figure;
    figure = nullptr;
    ClearTerminal();
    ToolModel::clearSettings();
    item->click();
    EXPECT_TRUE(TerminalLines().empty());
    // An empty log shows that no setting was tried, which an empty terminal alone would not prove.
    EXPECT_TRUE(ToolModel::settingsCopy().empty());
}

// ---- Picture ---------------------------------------------------------------------------------------------

TEST_F(PanelTools, TheMenuDrawsItsRowsInOrderSeparatorsAsLinesAndTheStationExportEnabled)
{
    GENERAL_DIAMOND_PANEL* p = open(TableModel());
    ASSERT_NE(nullptr, p);
    MENU* menu = systemMenu(p);
    ASSERT_NE(nullptr, menu);
    // No appraiser is set here, so Start stands alone between two separators.
    const std::vector<std::string> expected = {"Diamond appraiser parameters",
                                               "Diamond parameter list",
                                               "Check for compatibility with internal cutting",
                                               "Show Current Diamond as Fixedcut",
                                               "Find Maximum For Current Diamond",
                                               "Make Cutting Documentation",
                                               "-",
                                               "Start",
                                               "-",
                                               "Polish Diamond Export...",
                                               "Polish Diamond Import...",
                                               "-",
                                               "Close",
                                               "Minimize"};
    // An ASSERT, because the loop below uses the row number as an index into the expected list.
    ASSERT_EQ(expected, labels(menu));
    // The menu has to be painted before its pixels can be read back.
    PaintDesktopDamage();

    int previousBottom = -1;
    std::set<int> enabledColours;
    int front = -1;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const Gr_box& b = menu->getItem(i)->box;
        if (i > 0) {
            // Rows touch without gap or overlap. Top and bottom both belong to the row, so the
            // next one starts at bottom + 1 and the height needs the + 1 as well.
            EXPECT_EQ(previousBottom + 1, b.top) << expected[i];
        }
        previousBottom = b.bottom;
        const int height = b.bottom - b.top + 1;
        std::set<int> colours;
        int text = 0;
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x) {
                // A row's box is relative to the menu, so the menu's position is added to get the
                // screen pixel.
                const int v = Pixel(menu->left + x, menu->top + y);
                colours.insert(v);
                if (v != MENU_ITEM_FACE)
                    ++text;
            }
        if (expected[i] == "-") {
            EXPECT_EQ(MENU_SEPARATOR_HEIGHT, height);
            // All pixels of a separator have colour 0, leaving no border or face colour.
            EXPECT_EQ(std::set<int>{0}, colours);
            continue;
        }
        EXPECT_EQ(MENU_ITEM_HEIGHT, height) << expected[i];
        // More than 20 pixels that differ from the face colour are taken as proof that the label
        // was drawn.
        EXPECT_GT(text, 20) << expected[i];
        auto* item = static_cast<MENU_ITEM*>(menu->getItem(i));
        // The export too is there for a figure that builds a stone.
        EXPECT_TRUE(item->isEnabled()) << expected[i];
        // The front colour is taken from a label object and not written down here, so the test
        // does not depend on a particular colour. It stays -1 if no row has such a label, which
        // the check after the loop reports.
        if (auto* label = dynamic_cast<SHADOW_TEXT*>(item->getTextObject()))
            front = label->colour[0];
        enabledColours.insert(colours.begin(), colours.end());
    }
    ASSERT_GE(front, 0);
    // Enabled labels in the front colour.
    EXPECT_TRUE(enabledColours.count(front));
}

}  // namespace diamond_panel_tools_test
