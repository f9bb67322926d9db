// The appraiser adjustment panel as opened from the main menu: its layout,
// the analysis of a chosen figure on its worker, closing and stopping while
// the worker runs; and the linked parameter fields' refresh rule.

#include "FigurePanelsSupport.h"
#include "ModifierKeys.h"

#include "Diamond/DiamondTestSupport.h"

#include "appraise/BuiltinCuttings.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/PluginCut.h"
#include "Device/PanelPositions.h"
#include "ui/diamond/AdjustAppraiserPanel.h"
#include "document/DiamondStorage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/diamond/ParameterFields.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/Widgets.h"
#include "GradingStub.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/QualityBoundsTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace adjust_appraiser_panel_test {

// Fixture for the panel tests: SetUp makes the test thread the engine's main thread and registers
// the built-in cuttings, and the helpers open menus, supply stones and list the open panels. The
// analysis runs on a worker, so a test opens a panel, calls WaitForAdjustJobs, and only then reads
// the rows. Checks placed before that wait see the panel while its job is still under way.
// TearDown closes the panels, waits for the jobs and then frees the stones, in that order.
class AdjustPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The thread that runs the test takes the main thread's role, and the handler registered
        // next lets workers marshal their calls to it.
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        RegisterBuiltinCuttings(true);
    }
    void TearDown() override
    {
        // opened() returns a fresh vector, so destroying panels here does not disturb the sequence
        // being walked.
        for (ADJUST_APPRAISER_PANEL* p : opened())
            PANEL::destroy(p);
        // A destroyed panel's worker may still be running. The wait comes before the deletes below
        // because a job could otherwise be using a stone that is already gone.
        WaitForAdjustJobs();
        DrainTerminalQueue();  // the workers' lines, while the panels still go
        for (DIAMOND_ENTRY* f : figures_)
            delete f;
        PanelTest::TearDown();
    }
    static std::vector<ADJUST_APPRAISER_PANEL*> opened()
    {
        // The base fixture lists panels of every type, so the cast keeps just the appraiser
        // panels. The pointers are borrowed and go stale once a panel is destroyed.
        std::vector<ADJUST_APPRAISER_PANEL*> out;
        for (OBJECT* o : panels())
            if (auto* p = dynamic_cast<ADJUST_APPRAISER_PANEL*>(o))
                out.push_back(p);
        return out;
    }
    // A brilliant figure of the given mass, kept to the end of the test.
    DIAMOND_ENTRY* figureOf(double carats)
    {
        // Mass grows with the cube of the scale, so the factor is the cube root of the mass ratio:
        // taking a stone from 1 to 2 carats needs about 1.26. The figure goes into figures_ before
        // it is scaled, so TearDown frees it whatever happens afterwards.
        DIAMOND_ENTRY* f = MakeDefaultBrilliantFigure();
        EXPECT_NE(nullptr, f);
        figures_.push_back(f);
        f->move(BASIS(SPIN(), DEVORU(0, 0, 0), std::cbrt(carats / f->placed->mass), 4));
        return f;
    }
    // The main menu's "Inner" submenu, opened as a user does.
    static MENU* innerMenu()
    {
        // Each step falls back to null when the previous one found nothing, so a missing menu
        // shows up as a failed expectation and a null result for the caller to assert on, not as a
        // crash.
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        EXPECT_NE(nullptr, menu);
        auto* inner = menu ? static_cast<SUBMENU_ITEM*>(menu->findItem("Inner")) : nullptr;
        EXPECT_NE(nullptr, inner);
        return inner ? inner->openSubmenu() : nullptr;
    }
    static std::vector<std::string> kindLabels(ADJUST_APPRAISER_PANEL* p)
    {
        std::vector<std::string> out;
        for (const auto& row : p->parameterRows)
            out.push_back(row->kindLabel->getText() ? row->kindLabel->getText() : "");
        return out;
    }
    // Owning raw pointers, deleted in TearDown. A test must not delete a stone it got from
    // figureOf.
    std::vector<DIAMOND_ENTRY*> figures_;
    // The calculation's lines would open the terminal panel.
    dtest::PrintCapture capture_;
};

TEST_F(AdjustPanel, TheInnerMenuOpensThePanelAtTheStoredPositionWithItsJobControlsHidden)
{
    MENU* inner = innerMenu();
    ASSERT_NE(nullptr, inner);
    MENU_ITEM* item = inner->findItem("Adjust Parameter appraiser...");
    ASSERT_NE(nullptr, item);
    ASSERT_NE(nullptr, item->tipText);
    EXPECT_GT(std::string(item->tipText).size(), 5u);
    MENU_ITEM* all = inner->findItem("Adjust Parameter appraiser for all diamonds");
    ASSERT_NE(nullptr, all);
    EXPECT_NE(nullptr, all->tipText);
    item->click();
    ASSERT_EQ(1u, opened().size());
    ADJUST_APPRAISER_PANEL* p = opened()[0];

    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    DesktopWindow* w = p->getWindow();
    // The panel is centred on the stored x, 256 being half of its width of 512, and its top edge
    // sits 8 pixels above the stored y.
    EXPECT_EQ(x - 256, w->left);
    EXPECT_EQ(y - 8, w->top);
    EXPECT_EQ(512, w->width);
    EXPECT_EQ(404, w->height);
    EXPECT_STREQ("Adjust Parameter Appraiser", p->getTitle());
    // The job controls are detached from the panel, not merely disabled. The start button is the
    // opposite case: it stays attached but is disabled, as no figure has been chosen yet.
    EXPECT_FALSE(p->processing->isAttached());
    EXPECT_FALSE(p->bar->isAttached());
    EXPECT_FALSE(p->stopButton->isAttached());
    EXPECT_TRUE(p->startButton->isAttached());
    EXPECT_NE(0, p->startButton->flags & WIDGET_DISABLED);
    EXPECT_EQ(nullptr, p->figure());
    EXPECT_EQ(0, RunningAdjustJobs());
}

TEST_F(AdjustPanel, AnObjectThatIsNoDiamondLeavesTheFieldEmptyAndAnalysesNothing)
{
    POLYHEDRON_ENTRY* cube = figure_panels::CubeFigure(1.0);
    ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(cube);
    EXPECT_EQ(nullptr, p->figure());
    EXPECT_EQ(0, RunningAdjustJobs());
    EXPECT_FALSE(p->jobRunning());
    EXPECT_TRUE(p->parameterRows.empty());
    // The cube is not in figures_, so the test frees it itself. The panel is still open at this
    // point, but its figure() is null.
    delete cube;
}

TEST_F(AdjustPanel, AChosenFigureIsRescaledToOneCaratAnalysedAndListedInItsGroups)
{
    DIAMOND_ENTRY* stone = figureOf(2.0);
    ASSERT_NEAR(2.0, stone->placed->mass, 1e-9);
    ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(stone);
    EXPECT_EQ(stone, p->figure());
    // The check reads the caller's own stone, so it shows that the panel rescaled that object and
    // not a copy: the 2 carats asserted above have become 1.
    EXPECT_NEAR(1.0, stone->placed->mass, 1e-9);  // in place
    const std::string title = p->getTitle();
    EXPECT_EQ(0u, title.find("Adjust Appraiser Parameters : ")) << title;
    EXPECT_GT(title.size(), std::string("Adjust Appraiser Parameters : ").size());
    // The bar has to be checked before the wait. Once the analysis has ended it is detached again,
    // as the end of this test asserts.
    EXPECT_TRUE(p->bar->isAttached());  // the analysis shows its bar
    EXPECT_EQ(194, p->bar->barColour);
    EXPECT_EQ(187, p->bar->background);

    WaitForAdjustJobs();
    ASSERT_FALSE(p->parameterRows.empty());
    // There can be more relations than rows, but never fewer.
    EXPECT_EQ(p->relations.size() >= p->parameterRows.size(), true);
    const std::set<std::string> kinds{"independent", "indep+r/o", "dependent", "r/o"};
    int previousKind = 0;
    // Starting one row height above zero makes the first expected position -20 + 20 + 0 = 0, so
    // the first row needs no special case. previousKind 0 likewise means that no row has been seen
    // and suppresses the group gap.
    int previousY = -ADJUST_ROW_HEIGHT;
    for (const auto& row : p->parameterRows) {
        EXPECT_EQ(1u, kinds.count(row->kindLabel->getText()));
        const std::string button = row->button->getText();
        EXPECT_TRUE(button == "app" || button == "other" || button == "--") << button;
        // Rows 20 apart, 8 more between two groups; kinds in the group order.
        const int gap = row->kind == previousKind || previousKind == 0 ? 0 : ADJUST_GROUP_GAP;
        EXPECT_EQ(previousY + ADJUST_ROW_HEIGHT + gap, row->y);
        // Indexed by row kind, this gives the group's place in the list. Kind 5 has place 3 and
        // kind 4 has place 4, so kind 5 is listed first: going from 5 to 4 passes as 3 <= 4, while
        // 4 to 5 would fail. Equal places are allowed because a group may hold several rows.
        static const int kOrder[] = {0, 0, 1, 2, 4, 3};
        EXPECT_LE(kOrder[previousKind], kOrder[row->kind]);
        previousKind = row->kind;
        previousY = row->y;
        // Only rows that lie wholly in the first 198 pixels of the content have their boxes
        // checked. A row at y 178 just fits, as 178 + 20 = 198.
        if (row->y + ADJUST_ROW_HEIGHT <= 198) {
            // Relative to the window; the view's content starts at (10, 70).
            int l = 0, t = 0, r = 0, b = 0;
            row->kindLabel->getBox(&l, &t, &r, &b);
            EXPECT_EQ(10 + 318, l);
            EXPECT_EQ(70 + row->y, t);
            // getBox reports an inclusive right edge, hence the added 1 to get the width.
            EXPECT_EQ(88, r - l + 1);
            row->button->getBox(&l, &t, &r, &b);
            EXPECT_EQ(10 + 406, l);
        }
        // Parameter 10 stays unchecked in this test as well as in the next one, where an appraiser
        // gives it bounds.
        if (row->selectedId() == 10) {
            EXPECT_FALSE(row->check->isChecked());
        }
    }
    EXPECT_EQ(4u, p->criteriaRows.size());
    EXPECT_FALSE(p->bar->isAttached());
    EXPECT_FALSE(p->jobRunning());
}

// Bounds every given parameter around its value, in one mass group.
class Bounding final : public vt_test::GradingStub {
public:
    // Builds a table with one mass group and one quality, so each relation contributes exactly one
    // lower and one upper bound. The values are stored pairwise in the same order as ids, and that
    // order must be kept.
    explicit Bounding(const RelationList& relations)
    {
        std::vector<double> values;
        for (const PARAMETER_RELATION& r : relations) {
            ids.push_back(r.id);
            // The half-width is 5 percent of the value plus 0.01. A value of 2 gets 0.11 and so
            // the range 1.89 to 2.11, and a value of 0 still gets -0.01 to 0.01 instead of an
            // empty range.
            const double d = std::fabs(r.value) * 0.05 + 0.01;
            values.push_back(r.value - d);
            values.push_back(r.value + d);
        }
        const MASS_RANGE groups[] = {{0, 50}};
        const int qualities[] = {1};
        SetBoundsTable(table, static_cast<int>(ids.size()), ids.data(), 1, groups, 1, qualities, values.data(),
                       nullptr);
    }
    // Hands out the address of a member whatever the price, so this object must outlive its use as
    // the optimization appraiser.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &table; }
    std::vector<int> ids;
    QUALITY_BOUNDS_TABLE table;
};

TEST_F(AdjustPanel, RowsTheAppraiserBoundsAreCheckedExceptTheGirdleRatioAndReadOnlyRowsAreDisabled)
{
    // The first analysis runs only to learn which relations the stone has. The appraiser is built
    // from them, and a second analysis then fills the rows with it in place.
    ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(figureOf(1.0));
    WaitForAdjustJobs();
    ASSERT_FALSE(p->relations.empty());
    Bounding appraiser(p->relations);
    // This is a global setting that points to a local object, so it is reset at the end of the
    // test. The checks in between are all EXPECT, which do not return early; an ASSERT there could
    // skip the reset and leave a dangling pointer.
    SetOptimizationAppraiserValue(&appraiser);
    DIAMOND_STORAGE storage;
    storage.assignFromFigure(*p->figure());
    p->showDiamond(&storage, false);
    WaitForAdjustJobs();
    bool sawTen = false;
    int checked = 0;
    for (const auto& row : p->parameterRows) {
        const std::string button = row->button->getText();
        const int32_t id = row->selectedId();
        // Read-only rows are left out of the button and check rules below: they must be unchecked
        // and their check box disabled even though the table bounds every relation.
        if (row->kind == ADJUST_ROW_READ_ONLY) {
            EXPECT_FALSE(row->check->isChecked()) << id;
            EXPECT_NE(0, row->check->flags & WIDGET_DISABLED) << id;
            continue;
        }
        EXPECT_EQ("app", button) << id;  // every id is bounded: its first choice
        if (id == 10)
            sawTen = true;
        // Having bounds is not enough for a check mark: parameters 10, 88 and 89 stay unchecked
        // although their buttons say "app".
        EXPECT_EQ(id != 10 && id != 88 && id != 89, row->check->isChecked()) << id;
        checked += row->check->isChecked() ? 1 : 0;
    }
    EXPECT_TRUE(sawTen) << "the brilliant analyses its girdle ratio";
    // Guards against a run in which the loop met nothing but exempt or read-only rows and so
    // proved nothing about checking.
    EXPECT_GT(checked, 0);
    // A criterion whose chosen parameter is bounded says so.
    EXPECT_EQ("app", std::string(p->criteriaRows[0]->button->getText()));
    EXPECT_EQ("--", std::string(p->criteriaRows[3]->button->getText()));  // "Maximum" has no choice
    SetOptimizationAppraiserValue(nullptr);
}

using desktop_test::SetModifiers;

TEST_F(AdjustPanel, ACuttingChosenFromTheArrowMenuWithShiftIsAnalysedWithoutStarting)
{
    ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(nullptr);
    // Shift must be down before the menu item is clicked, as it is what keeps the calculation from
    // starting after the analysis. Where the modifiers cannot be set, the test is skipped, not
    // failed.
    if (!SetModifiers(KMOD_LSHIFT))
        GTEST_SKIP() << "no event queue to set the modifiers through";
    p->cuttingButton->click();
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    ASSERT_GT(menu->getItemCount(), 0);
    auto* item = static_cast<MENU_ITEM*>(menu->getItem(0));  // the first registered cutting
    // The name is copied before the click, so the title check does not have to read the menu item
    // afterwards.
    const std::string name = item->getText();
    item->click();
    // Shift is released only after the click that has to see it, and before the remaining checks,
    // so a failing one cannot leave it held for later tests.
    SetModifiers(KMOD_NONE);
    EXPECT_EQ("Adjust Appraiser Parameters : " + name, std::string(p->getTitle()));
    WaitForAdjustJobs();
    ASSERT_FALSE(p->parameterRows.empty());
    EXPECT_TRUE(p->calculationPending());  // not started
    EXPECT_FALSE(p->jobRunning());
    ASSERT_NE(nullptr, p->figure());
    EXPECT_NEAR(1.0, p->figure()->placed->mass, 1e-6);
}

TEST_F(AdjustPanel, StopDuringTheAnalysisLeavesTheRowsAndShiftFromTheMenuWaitsForAChange)
{
    ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(nullptr);
    DIAMOND_STORAGE storage;
    storage.assignFromFigure(*figureOf(1.0));
    // The second argument asks for the calculation to start by itself once the analysis is done.
    // Stopping straight away, before the wait, means that no result has been taken over: there are
    // neither rows nor relations.
    p->showDiamond(&storage, true);
    p->stop();
    WaitForAdjustJobs();
    EXPECT_TRUE(p->parameterRows.empty());
    EXPECT_TRUE(p->relations.empty());
    EXPECT_FALSE(p->jobRunning());

    // With rows shown, a stopped analysis keeps them as they are.
    p->showDiamond(&storage, false);
    WaitForAdjustJobs();
    ASSERT_FALSE(p->parameterRows.empty());
    // The row addresses are remembered, not their contents. Comparing them later shows that the
    // stopped analysis kept the very same row objects and did not rebuild equal ones.
    std::vector<ADJUST_ROW*> before;
    for (const auto& row : p->parameterRows)
        before.push_back(row.get());
    const size_t relationCount = p->relations.size();
    p->showDiamond(&storage, true);
    p->stop();
    WaitForAdjustJobs();
    // An ASSERT, because the loop below indexes both vectors with the same i and needs equal
    // sizes.
    ASSERT_EQ(before.size(), p->parameterRows.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], p->parameterRows[i].get());
    EXPECT_EQ(relationCount, p->relations.size());
    EXPECT_TRUE(p->calculationPending());  // nothing started

    // Without auto-start (Shift at the ">" menu) the analysis lists the
    // rows and the first row change starts the calculation.
    p->showDiamond(&storage, false);
    WaitForAdjustJobs();
    ASSERT_FALSE(p->parameterRows.empty());
    EXPECT_TRUE(p->calculationPending());
    // Stands in for the user editing the first row. The pending flag drops within this call, so it
    // can be checked without waiting for the worker.
    p->rowChanged(p->parameterRows[0].get());
    EXPECT_FALSE(p->calculationPending());
    EXPECT_EQ(217, p->bar->barColour);  // the calculation's colour
    p->stop();
    WaitForAdjustJobs();
    EXPECT_FALSE(p->jobRunning());
}

TEST_F(AdjustPanel, ClosingDuringTheAnalysisStopsItAndNothingReachesTheClosedPanel)
{
    // Several rounds without a wait in between let workers of closed panels overlap with new ones.
    // That is why the running count is checked as at least 1 and not exactly 1.
    for (int i = 0; i < 3; ++i) {
        ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(figureOf(1.0));
        EXPECT_GE(RunningAdjustJobs(), 1);
        PANEL::destroy(p);
        EXPECT_TRUE(opened().empty());
    }
    // Only here are the workers waited for, when all their panels are gone. Whatever they still
    // deliver must cope with a missing panel.
    WaitForAdjustJobs();
    EXPECT_EQ(0, RunningAdjustJobs());
}

TEST_F(AdjustPanel, StopAndStartRacingTheWorkerNeverDeadlock)
{
    // Opening already starts an analysis, so the first startCalculation can meet a running job.
    // Even rounds start and odd rounds stop, with marshalled calls served in between so that the
    // presses hit the worker at different stages. A deadlock would show as a hang, not as a failed
    // check.
    ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(figureOf(1.0));
    for (int i = 0; i < 20; ++i) {
        if (i % 2)
            p->stop();
        else
            p->startCalculation();
        RunMarshalledCall();
    }
    p->stop();
    WaitForAdjustJobs();
    EXPECT_FALSE(p->jobRunning());
}

TEST_F(AdjustPanel, ForAllCuttingsOpensOnePanelPerRegisteredCuttingButTheUserOne)
{
    int expected = 0;
    // The lambda captures nothing and receives the counter through the user pointer. A cutting
    // without a model or without a GUID is counted too; only a GUID equal to the user cutting's is
    // left out.
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* s, void* user) {
            const GUID* id = s && s->model ? s->model->cuttingGuid() : nullptr;
            if (!(id && std::memcmp(id, &UserDiamondCuttingGuid, sizeof(GUID)) == 0))
                ++*static_cast<int*>(user);
            return false;
        },
        &expected);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(expected, AdjustAppraiserForAllCuttings());
    EXPECT_EQ(static_cast<size_t>(expected), opened().size());
    for (ADJUST_APPRAISER_PANEL* p : opened()) {
        ASSERT_NE(nullptr, p->figure());
        // The test module's plug-in cuts do not scale their models.
        if (!dynamic_cast<PLUGIN_CUT*>(p->figure()->model)) {
            EXPECT_NEAR(1.0, p->figure()->placed->mass, 1e-6) << p->getTitle();
        }
    }
}

// ---- Picture ------------------------------------------------------------------------------------

TEST_F(AdjustPanel, TheBarFillsTheFractionInTheJobsColourAndTheRowsDrawTheirLabels)
{
    // Gives the screen a known colour first, so the pixels read later do not depend on what was
    // drawn before.
    FillScreen(7);
    ADJUST_APPRAISER_PANEL* p = OpenAdjustAppraiserPanel(figureOf(1.0));
    WaitForAdjustJobs();
    ASSERT_GE(p->parameterRows.size(), 2u);
    const DesktopWindow* w = p->getWindow();
    // Each visible kind label holds text pixels inside its 88 x 20 box.
    for (const auto& row : p->parameterRows) {
        // Rows are stored from top to bottom, so after the first one that does not fit, none of
        // the later ones can.
        if (row->y + ADJUST_ROW_HEIGHT > 198)
            break;
        // A blank label would give a single colour, so two or more mean that text was drawn. The
        // scan stays 2 pixels inside the box on every side so that an edge cannot supply the
        // second colour.
        std::set<int> seen;
        for (int y = 70 + row->y + 2; y < 70 + row->y + 18; ++y)
            for (int x = 10 + 318 + 2; x < 10 + 318 + 86; ++x)
                seen.insert(Pixel(w->left + x, w->top + y));
        EXPECT_GT(seen.size(), 1u) << row->y;
    }
    // The bar at (146, 282), 306 wide: the analysis's colour up to the
    // fraction, the background after it.
    const struct {
        int kind;
        int colour;
    } jobs[] = {{ADJUST_STATUS_ANALYSIS, 194}, {ADJUST_STATUS_CALCULATION, 217}};
    for (const auto& job : jobs) {
        // The first call selects the job and with it the colour, the second moves the bar to one
        // half. Calling applyStatus directly lets the test choose the fraction without a running
        // worker.
        p->applyStatus(job.kind, 0);
        p->applyStatus(ADJUST_STATUS_VALUE, 0.5);
        const int row = w->top + 282 + 8;
        int filled = 0;
        int lastFilled = -1;
        // The first and last columns of the 306 are left out. Every other pixel must be either the
        // job's colour or the background 187, which therefore includes the separators within the
        // filled part.
        for (int x = 1; x < 305; ++x) {
            const int c = Pixel(w->left + 146 + x, row);
            if (c == job.colour) {
                ++filled;
                lastFilled = x;
            } else {
                EXPECT_EQ(187, c) << x;
            }
        }
        // Half of 306 is 153 pixels, columns 0 to 152. Column 0 is not scanned, so at most 152 are
        // counted, and a separator every 10 pixels takes away about 15, which leaves a margin
        // above the 120 asked for.
        EXPECT_EQ(152, lastFilled);  // 153 pixels of 306
        EXPECT_GT(filled, 120);      // less the separators every 10 pixels
        // Ends the pretended job, so the next one starts from an idle panel.
        p->applyStatus(ADJUST_STATUS_IDLE, 0);
    }
}

// ---- Linked fields -------------------------------------------------------------------------------

class Page final : public PARAMETER_PAGE {
public:
    Page() : PARAMETER_PAGE(10, 10, 300, 200, "Page") {}
    void beginChange() override {}
    int applyValue(FIELD_LINK*, double) override { return 1; }
    int applyText(FIELD_LINK*, const char*) override { return 1; }
    // Remembers which field reported a step. A call with zero steps updates the field but keeps
    // the last real step count, so the direction can still be read afterwards.
    int fieldStepped(FIELD_LINK* link, int steps, int) override
    {
        stepped = link;
        if (steps)
            lastSteps = steps;
        return 1;
    }
    FIELD_LINK* stepped = nullptr;
    int lastSteps = 0;
};

// The reader is a plain function without captures, so the tests steer what it reports through
// these two globals. They keep their values from one test to the next and must be set before use.
double gValue = 0.5;
int gColour = 187;

// Ignores the figure and the price, which is why the tests can refresh with null for both. It
// fills in the value and the text colour and leaves the last output untouched.
int ReadValue(DIAMOND_ENTRY*, DIAMOND_PRICE*, void*, double* value, int* text, int*)
{
    *value = gValue;
    *text = gColour;
    return 1;
}

class LinkedFields : public figure_panels::PanelTest {};

TEST_F(LinkedFields, AnUnchangedRefreshWritesNothingAndAnAppliedChangeWritesOnce)
{
    Page page;
    auto* field = new NUMBER_PARAMETER_FIELD(&page, 20, 20, "X");
    NUMBER_SOURCE source;
    source.name = "Crown";
    source.formatter = &FormatNumber;
    source.reader = &ReadValue;
    field->addSource(source);
    gValue = 0.5;
    gColour = 187;
    field->update(nullptr, nullptr);
    // The text as formatted by the first refresh, kept as the mark of a rewrite in the steps
    // below.
    const std::string first = field->edit()->getValue();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(0u, field->flags & FIELD_EDITED);

    // A text that a rewrite would replace shows whether one happened.
    field->edit()->setText("junk");
    field->update(nullptr, nullptr);
    EXPECT_EQ("junk", field->edit()->getValue());  // same value, same colours
    gColour = 190;
    field->update(nullptr, nullptr);
    EXPECT_EQ(first, field->edit()->getValue());  // a colour change writes
    field->edit()->setText("junk");
    field->apply();  // the user's change: the next refresh writes once
    EXPECT_NE(0u, field->flags & FIELD_EDITED);
    // The marker is set again after apply, so the check that follows depends on the refresh alone.
    field->edit()->setText("junk");
    field->update(nullptr, nullptr);
    EXPECT_EQ(first, field->edit()->getValue());
    field->edit()->setText("junk");
    // The second refresh after the change leaves the marker alone: the first one used up the
    // edited state.
    field->update(nullptr, nullptr);
    EXPECT_EQ("junk", field->edit()->getValue());
}

TEST_F(LinkedFields, AFieldWithoutSourceKeepsItsLabelAndIgnoresRefreshes)
{
    Page page;
    auto* field = new NUMBER_PARAMETER_FIELD(&page, 20, 20, "Own label");
    field->edit()->setText("kept");
    // With no source there is nothing to read, so the refresh must leave both the label and the
    // typed text as they are.
    field->update(nullptr, nullptr);
    EXPECT_STREQ("Own label", field->label->getText());
    EXPECT_EQ("kept", field->edit()->getValue());
    EXPECT_EQ(nullptr, field->currentSource());
}

TEST_F(LinkedFields, SameTextAndTheReversedDisplayField)
{
    // Two separate arrays with equal content have different addresses, so the a and b case passes
    // only if the characters are compared and not the pointers.
    const char a[] = "abc";
    const char b[] = "abc";
    const struct {
        const char* x;
        const char* y;
        bool same;
    } cases[] = {{nullptr, nullptr, true}, {a, nullptr, false}, {nullptr, a, false}, {a, b, true}, {a, "abd", false}};
    // Two nulls count as equal, and a null never equals a text. The message replaces null with a
    // word because a null char pointer must not be streamed.
    for (const auto& c : cases)
        EXPECT_EQ(c.same, SameText(c.x, c.y)) << (c.x ? c.x : "null") << " " << (c.y ? c.y : "null");

    Page page;
    auto* field = new NUMBER_DISPLAY_FIELD(&page, 20, 20, "Quality", 30, nullptr, nullptr);
    SLIDER_BAR* bar = field->slider->bar;
    // One press of the up button reports +1 step to the page; after reverseDirection the same
    // press reports -1.
    bar->up->simulate(0);
    EXPECT_EQ(field, page.stepped);
    EXPECT_EQ(1, page.lastSteps);
    field->reverseDirection();
    // Cleared so that the next check cannot pass on the field recorded by the first press.
    page.stepped = nullptr;
    bar->up->simulate(0);
    EXPECT_EQ(field, page.stepped);
    EXPECT_EQ(-1, page.lastSteps);

    // hide and show take the display and the toggle along.
    field->hide();
    EXPECT_FALSE(field->toggle->isAttached());
    EXPECT_FALSE(field->label->isAttached());
    field->show();
    EXPECT_TRUE(field->toggle->isAttached());
    EXPECT_TRUE(field->label->isAttached());
}

}  // namespace adjust_appraiser_panel_test
