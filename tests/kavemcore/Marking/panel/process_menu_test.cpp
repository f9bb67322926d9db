// The marking panel's context menu and its tools: the standard methods
// item, the disabled items, the inclusion marks, names and order, the
// solution inspection prints, the special and appraisal runs, and the
// popup's picture on the memory screen.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"
#include "PricedMarking.h"
#include "PrintCapture.h"
#include "TempFolder.h"
#include "appraise/AppraiseTestSupport.h"
#include "optimise/TerminalCapture.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/inclusions/InclusionTools.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/ProcessMenu.h"
#include "Photo/ScenePanels.h"
#include "Marking/panel/MarkingModelPage.h"
#include "Marking/process/ProcessObserver.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/panel/SolutionReports.h"
#include "Marking/panel/OptimizePageRuns.h"
#include "appraise/AppraiserRegistry.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/Inclusion3D.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "document/OptimizationMethod.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Console.h"
#include "mainlib/MainThreadCalls.h"
#include "optimise/ProcessNode.h"
#include "ui/contours/ContourList.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace process_menu_test {

using marking_test::Priced;

// Exercises the marking panel's context menu by opening it, clicking its items, and checking
// solutions, environment bag, captured print and terminal text. The ProcessMenu fixture builds a
// panel over a temporary data folder, a fixed year and saved global bits, and puts these back
// afterwards; Inclusions adds an appraiser whose scale is the list below. Tests add solutions,
// open a fresh menu and click, or call the tool behind an item directly. Runs advance just when
// the host loop is stepped, so tests on them call runOnce before they look at results.
const std::vector<std::string> kClarities = {"IF", "VVS1", "VVS2", "VS1", "VS2", "SI1", "SI2", "SI3", "I1", "I2", "I3"};

// Holds the global settings the menu depends on for the length of one test: the data folder
// variable, the menu's year, four state bits and the print function. What SetUp changes, TearDown
// must put back, or later tests would see it.
class ProcessMenu : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        const char* v = std::getenv("VT_DATA_HOME");
        // An unset variable and an empty one both give an empty savedData_, so this flag decides
        // whether TearDown sets the variable again or removes it.
        hadData_ = v != nullptr;
        savedData_ = v ? v : "";
        std::filesystem::create_directories(data.path() + "/data");
        ::setenv("VT_DATA_HOME", (data.path() + "/data/").c_str(), 1);
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        // The year is fixed so that the choice among dated method files does not depend on the day
        // the test runs.
        SetProcessMenuYear(2012);
        for (int bit = 0; bit < 4; ++bit)
            savedBits_[bit] = GetGlobalStateBit(bit);
        previousPrint_ = GetPrintFunction();
        // The captured text is shared by the tests, so it is emptied before printing is redirected
        // to it.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetPrintFunction(previousPrint_);
        SetProcessMenuYear(0);
        for (int bit = 0; bit < 4; ++bit)
            SetGlobalStateBit(bit, savedBits_[bit]);
        // The panels go while the data folder variable still names the temporary folder; it is
        // restored after that.
        PanelTest::TearDown();
        if (hadData_)
            ::setenv("VT_DATA_HOME", savedData_.c_str(), 1);
        else
            ::unsetenv("VT_DATA_HOME");
    }
    // Builds the menu anew on each call, after closing the open ones. Item flags show the state at
    // the time of opening, so tests call it again after each change and take items from the newest
    // menu.
    MENU* openMenu()
    {
        CloseAllPopupMenus();
        return ShowPopupMenu(&FillProcessContextMenu, panel, 100, 40);
    }
    // Adds a solution (selected when asked) and answers it.
    MARKING* add(MARKING* m, bool selected)
    {
        panel->addSolutionRow(m, selected);
        return m;
    }
    // Entries that are not a MENU_ITEM are skipped, and an item without text gives an empty
    // string.
    static std::vector<std::string> Labels(MENU* menu)
    {
        std::vector<std::string> out;
        for (int i = 0; i < menu->getItemCount(); ++i)
            if (auto* item = dynamic_cast<MENU_ITEM*>(menu->getItem(i)))
                out.emplace_back(item->getText() ? item->getText() : "");
        return out;
    }
    vt_test::TempFolder data;
    MarkingOutPanel* panel = nullptr;
    PRINT_FUNCTION previousPrint_ = nullptr;
    bool savedBits_[4] = {};
    bool hadData_ = false;
    std::string savedData_;
};

// Goes through no file, one file and several. The files hold just "x", so loading fails with a
// message, and the file name in that message shows which one the item tried to load.
TEST_F(ProcessMenu, StandardMethodsItemNamesTheNewestFileAndListsTheCandidates)
{
    MENU* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* none = menu->findItem("Load standard methods");
    ASSERT_NE(none, nullptr) << "no candidate: the plain item";
    EXPECT_TRUE(none->itemFlags & MENU_ITEM_DISABLED);

    data.write("data/Methods.mmd", "x");
    menu = openMenu();
    MENU_ITEM* one = menu->findItem("Load standard methods (Methods.mmd)");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(dynamic_cast<SUBMENU_ITEM*>(one), nullptr) << "one file: a plain item";
    EXPECT_FALSE(one->itemFlags & MENU_ITEM_DISABLED);
    {
        // The block ends this capture before the test makes its second one.
        polytest::TerminalCapture terminal;
        one->click();
        EXPECT_NE(terminal.received.find("Methods.mmd' is no readable project file."), std::string::npos)
            << "the item loads its file: " << terminal.received;
    }

    // With the year at 2012 the candidates are 2011, 2009 and the undated file, since 2013 lies
    // ahead. The item names 2011, and the submenu lists the dated files from newest to oldest with
    // the undated one last.
    for (const char* name : {"Method2011.mmd", "Method2009.mmd", "Method2013.mmd"})
        data.write(std::string("data/") + name, "x");
    menu = openMenu();
    MENU_ITEM* several = menu->findItem("Load standard methods (Method2011.mmd)");
    ASSERT_NE(several, nullptr) << "the year 2013 lies after 2012";
    EXPECT_NE(dynamic_cast<SUBMENU_ITEM*>(several), nullptr);
    CloseAllPopupMenus();
    MENU* submenu = ShowPopupMenu(&BuildStandardMethodsSubmenu, panel, 100, 40);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(Labels(submenu), (std::vector<std::string>{"Method2011.mmd", "Method2009.mmd", "Methods.mmd"}));
    polytest::TerminalCapture terminal;
    submenu->findItem("Method2009.mmd")->click();
    EXPECT_NE(terminal.received.find("Method2009.mmd' is no readable project file."), std::string::npos)
        << terminal.received;
}

TEST_F(ProcessMenu, ItemsNeedASelectionARunOrTheStateBit)
{
    // A missing item fails the check inside and then answers false, so the loops that expect
    // enabled items cannot pass over a missing one silently.
    const auto disabled = [](MENU* m, const char* text) {
        MENU_ITEM* item = m->findItem(text);
        EXPECT_NE(item, nullptr) << text;
        return item && (item->itemFlags & MENU_ITEM_DISABLED);
    };
    MENU* menu = openMenu();
    for (const char* text :
         {"Appraise markings", "Print Solution Info", "Print Difference for 6mm diamond", "Create 3D-form",
          "Show internal optimization log", "Show internal optimization log (full)"})
        EXPECT_TRUE(disabled(menu, text)) << text;
    for (const char* text : {"Setting autodelete parameters...", "More diamonds...", "Update Environments",
                             "Inclusions", "Compare solution directions", "Load Intermediate Solutions...",
                             "Import burned lines...", "Close"})
        EXPECT_FALSE(disabled(menu, text)) << text;
    // This item is in the menu just while state bit 0 is set. The test sets the bit, clicks the
    // item, and finds both the bit and the item gone.
    EXPECT_EQ(menu->findItem("Enable move object"), nullptr);

    add(Priced(10), true);
    SetGlobalStateBit(0, true);
    menu = openMenu();
    for (const char* text : {"Appraise markings", "Print Solution Info", "Create 3D-form"})
        EXPECT_FALSE(disabled(menu, text)) << text;
    EXPECT_TRUE(disabled(menu, "Print Difference for 6mm diamond")) << "one solution is not two";
    MENU_ITEM* enable = menu->findItem("Enable move object");
    ASSERT_NE(enable, nullptr);
    enable->click();
    EXPECT_FALSE(GetGlobalStateBit(0));
    EXPECT_EQ(GetSceneMoveOption(0), 0) << "the scene's move option";
    menu = openMenu();
    EXPECT_EQ(menu->findItem("Enable move object"), nullptr);
    // The bit is cleared first so that the click must set it, whatever value it had before the
    // test.
    SetGlobalStateBit(3, false);
    menu = openMenu();
    menu->findItem("Move object only once")->click();
    EXPECT_TRUE(GetGlobalStateBit(3));
    EXPECT_EQ(GetSceneMoveOption(3), 1);
    EXPECT_TRUE(openMenu()->findItem("Move object only once")->itemFlags & 1) << "checked";
}

TEST_F(ProcessMenu, ARightPressOnThePanelWhereNoControlTakesItOpensTheMenu)
{
    DesktopWindow* w = panel->getWindow();
    panel->showPage(3, true);
    // A point of the client area that only the menu's area and frames hold.
    int x = -1, y = -1;
    // Tries points three pixels apart until one has no hit. Both loop conditions test x, so the
    // first such point ends the whole search.
    for (int py = 30; py < w->bottom - w->top && x < 0; py += 3)
        for (int px = 4; px < w->right - w->left && x < 0; px += 3) {
            int hits = 0;
            // The controls form a ring, so the walk ends when it comes back to the first one.
            Control* c = w->firstControl;
            do {
                // Frames are passed over because they may lie under the point, and the width limit
                // leaves out the menu's own area, which would otherwise count as a hit everywhere.
                if (c->isAttached() && c->hits(px, py) && c->width() < 1000 && !dynamic_cast<FRAME*>(c))
                    ++hits;
                c = c->next;
            } while (c != w->firstControl);
            if (hits == 0)
                x = px, y = py;
        }
    ASSERT_GE(x, 0);
    CloseAllPopupMenus();
    Send(desktop_test::Mouse(w->left + x, w->top + y, desktop_test::kRightPress));
    ASSERT_EQ(GetPopupMenuCount(), 1);
    EXPECT_NE(GetPopupMenu(0)->findItem("Setting autodelete parameters..."), nullptr);
    // The release follows the checks so that the press alone is shown to open the menu.
    Send(desktop_test::Mouse(w->left + x, w->top + y, desktop_test::kRightRelease));
}

TEST_F(ProcessMenu, PictureShowsDisabledAndEnabledItemsInTheirColours)
{
    MENU* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(menu, "marking_process_menu", [](int x, int y) { return Pixel(x, y); });
    // Gathers the distinct pixel values in an item's box, edges included. Item boxes are relative
    // to the menu, so its corner is added.
    const auto colours = [menu](const char* text) {
        std::set<int> out;
        MENU_ITEM* item = menu->findItem(text);
        EXPECT_NE(item, nullptr) << text;
        if (!item)
            return out;
        const Gr_box& box = item->box;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                out.insert(Pixel(menu->left + x, menu->top + y));
        return out;
    };
    const std::set<int> disabled = colours("Appraise markings");
    const std::set<int> enabled = colours("Setting autodelete parameters...");
    EXPECT_TRUE(disabled.count(180)) << "the disabled text colour";
    EXPECT_GE(enabled.size(), 2u) << "text is drawn";
    // The values found in the enabled item but not in the disabled one. The shared background
    // drops out, so what remains must come from the text.
    std::set<int> textOnlyEnabled;
    for (int c : enabled)
        if (!disabled.count(c))
            textOnlyEnabled.insert(c);
    EXPECT_FALSE(textOnlyEnabled.empty()) << "the enabled text colour is not the disabled one";
}

// ---- Inclusions ---------------------------------------------------------------------------

class Inclusions : public ProcessMenu {
protected:
    void SetUp() override
    {
        ProcessMenu::SetUp();
        appraiser_ = new atest::GroupAppraiser(kClarities, -1);
        // The current appraiser is kept as an index and read before the test's own is selected, so
        // TearDown can select it again.
        previous_ = IndexOfDiamondAppraiser(CurrentDiamondAppraiser());
        SelectDiamondAppraiser(IndexOfDiamondAppraiser(appraiser_));
    }
    // The inclusions and the environment bag the panel put into the project
    // go with the test, the bag first.
    void TearDown() override
    {
        // The test's appraiser is deleted first and the earlier one selected by its index, before
        // the panels go. The figures are listed afresh for each kind, so the second pass no longer
        // meets the deleted bags.
        delete appraiser_;
        SelectDiamondAppraiser(previous_);
        ProcessMenu::TearDown();
        for (auto kind : {&IsBag, &IsInclusion3D})
            for (OBJECT* o : LinkTargets(&FiguresRoot))
                if (std::find(before_.begin(), before_.end(), o) == before_.end() && kind(o))
                    delete o;
    }
    // Name and grade are set separately, so a test can give an inclusion a name that disagrees
    // with its clarity. The inclusion goes into the panel's environment bag, and TearDown deletes
    // it.
    INCLUSION_3D* inclusion(const char* name, const char* clarity)
    {
        auto* i = new INCLUSION_3D;
        SetObjectName(i, name);
        i->setGradeText(clarity);
        panel->addToEnvironment(i, 0, false);
        return i;
    }
    // Looked up through the panel's field on each call, so it follows whatever bag the panel holds
    // at that moment.
    BAG* bag() { return static_cast<BAG*>(panel->getFieldObject("environObject")); }
    // Answers the two low bits of the object's value in the bag: 0 yellow, 1 red, 2 green, as the
    // status cases show. An object not in the bag gives 99, which two bits cannot hold, so such a
    // comparison fails.
    uint32_t state(OBJECT* o)
    {
        for (int i = 0; i < bag()->count(); ++i)
            if (bag()->object(i) == o)
                return bag()->value(i) & 3;
        return 99;
    }
    void run(const std::string& line) { RunCommandLine(("MarkInclusions " + line).c_str(), 0); }
    atest::GroupAppraiser* appraiser_ = nullptr;
    int previous_ = 0;
    // Filled when the fixture is constructed, which is before SetUp runs, so it lists the figures
    // that were there before the panel existed.
    std::vector<OBJECT*> before_ = LinkTargets(&FiguresRoot);
};

// Indexes start at 1 for the first grade: IF is 1, VVS1 is 2, VVS2 is 3 and VS1 is 4. "begin"
// gives 0 and "end" gives 12, one before and one past the eleven grades. Letter case does not
// matter, and any other word is refused.
TEST_F(Inclusions, ClarityLimitsResolveGradesBeginAndEnd)
{
    int index = -1;
    EXPECT_TRUE(FindClarityIndex(appraiser_, "vs1", index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(FindClarityIndex(appraiser_, "cloud", index));
    EXPECT_TRUE(ResolveClarityLimit(index, appraiser_, "begin"));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(ResolveClarityLimit(index, appraiser_, "END"));
    EXPECT_EQ(index, 12);
    EXPECT_FALSE(ResolveClarityLimit(index, appraiser_, "middle"));
}

TEST_F(Inclusions, MarkingComparesEachClarityWithTheLimits)
{
    INCLUSION_3D* vs1 = inclusion("a", "VS1");
    INCLUSION_3D* si3 = inclusion("b", "SI3");
    INCLUSION_3D* i1 = inclusion("c", "I1");
    INCLUSION_3D* vvs1 = inclusion("d", "VVS1");
    INCLUSION_3D* unknown = inclusion("e", "Q9");
    const uint32_t before = state(unknown);
    // Without options the default limits apply: VVS1 turns green, VS1 and SI3 lie between the
    // limits and are yellow, and I1 is red.
    run("");
    EXPECT_EQ(state(vs1), 0u);
    EXPECT_EQ(state(si3), 0u);
    EXPECT_EQ(state(i1), 1u);
    EXPECT_EQ(state(vvs1), 2u);
    EXPECT_EQ(state(unknown), before) << "a clarity not in the scale keeps its state";

    const struct {
        const char* status;
        uint32_t expected;
    } cases[] = {{"red", 1}, {"yellow", 0}, {"green", 2}};
    for (const auto& c : cases) {
        // An explicit status ignores the clarity and gives the same mark to all four inclusions.
        run(std::string("/status ") + c.status);
        for (INCLUSION_3D* i : {vs1, si3, i1, vvs1})
            EXPECT_EQ(state(i), c.expected) << c.status << " " << i->gradeText();
    }
    // Red is set first because VVS1 would turn green under the default limits; staying at 1 proves
    // that "default" left the marks alone.
    run("/status red");
    run("/status default");
    EXPECT_EQ(state(vvs1), 1u) << "default marks nothing";
}

TEST_F(Inclusions, AnUnknownLimitMarksNothingAfterRenameAndSortRan)
{
    INCLUSION_3D* a = inclusion("VS1 VS2 cloud", "VS1");
    INCLUSION_3D* b = inclusion("pinpoint", "I1");
    // Both start red. Marking with default limits would turn the VS1 inclusion yellow, so its
    // unchanged state shows that the unknown limit stopped the marking, while renaming and sorting
    // still took place.
    run("/status red");
    run("/rename /sort /green cloud");
    EXPECT_EQ(state(a), 1u);
    EXPECT_EQ(state(b), 1u);
    EXPECT_STREQ(GetObjectName(a), "VS1 cloud") << "the rename ran";
    EXPECT_EQ(bag()->object(0), a) << "the sort ran";
}

TEST_F(Inclusions, AlgorithmInfoCountsTheConvexModelsOfTheNonGreenInclusions)
{
    inclusion("a", "I1");
    inclusion("b", "VVS1");
    polytest::TerminalCapture terminal;
    run("/SetAlgorithmInfo");
    // The whole text is compared, so nothing else may be written to the terminal. The inclusions
    // carry just a name and a grade, which gives zero models and zero points.
    EXPECT_EQ(terminal.received, "Algorithm Set use 0 convex models with 0 points\n");
}

// The leading grade words are replaced by the inclusion's own clarity and the rest is kept, so
// "VS1 VS2 cloud" becomes "VS1 cloud". A name whose first word is no grade stays as it is.
// Successful renames are printed, refusals go to the terminal.
TEST_F(Inclusions, RenamingKeepsTheClarityAndTheWordsAfterTheGrades)
{
    INCLUSION_3D* good = inclusion("VS1 VS2 cloud", "VS1");
    INCLUSION_3D* bad = inclusion("cloud VS1", "VS1");
    INCLUSION_3D* single = inclusion("VS1", "VS1");
    polytest::TerminalCapture terminal;
    RenameInclusions(panel);
    EXPECT_STREQ(GetObjectName(good), "VS1 cloud");
    EXPECT_NE(vt_test::CapturedPrint().find("Rename <VS1 VS2 cloud> to <VS1 cloud>\n"), std::string::npos);
    EXPECT_STREQ(GetObjectName(bad), "cloud VS1");
    EXPECT_NE(terminal.received.find(
                  "Inclusion <cloud VS1> could not be rename. First word <cloud> is not clarity estimation <VS1>.\n"),
              std::string::npos)
        << terminal.received;
    EXPECT_STREQ(GetObjectName(single), "VS1");
}

TEST_F(Inclusions, SortingPutsNonInclusionsFirstInNameOrderThenByClarity)
{
    INCLUSION_3D* i1 = inclusion("x", "I1");
    // The test keeps ownership of this marking, because the fixture's TearDown deletes bags and
    // inclusions but no markings.
    auto owned = std::make_unique<MARKING>();
    MARKING* other = owned.get();
    other->setName("zeta");
    panel->addToEnvironment(other, 4, false);
    INCLUSION_3D* vs1 = inclusion("y", "VS1");
    // The grade Q9 is not in the scale, so this inclusion is sorted by name among the
    // non-inclusions: "alpha" comes before "zeta". The graded ones follow from better to worse,
    // VS1 and then I1.
    INCLUSION_3D* noGrade = inclusion("alpha", "Q9");
    const uint32_t otherFlags = bag()->value(1);
    SortInclusions(panel);
    ASSERT_EQ(bag()->count(), 4);
    EXPECT_EQ(bag()->object(0), noGrade);
    EXPECT_EQ(bag()->object(1), other);
    EXPECT_EQ(bag()->value(1), otherFlags) << "flags go with their object";
    EXPECT_EQ(bag()->object(2), vs1);
    EXPECT_EQ(bag()->object(3), i1);
}

TEST_F(Inclusions, TheMenuRunsRenameMarkAndSort)
{
    INCLUSION_3D* a = inclusion("I1 I2 feather", "I1");
    INCLUSION_3D* b = inclusion("b", "VVS1");
    auto* item = dynamic_cast<SUBMENU_ITEM*>(openMenu()->findItem("Inclusions"));
    ASSERT_NE(item, nullptr);
    MENU* sub = item->openSubmenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Labels(sub),
              (std::vector<std::string>{"Rename Inclusions", "Mark Inclusions", "Sort Inclusions",
                                        "Rename & Mark & Sort Inclusions"}));
    // One click does all three steps: the first name loses its second grade, I1 turns red and VVS1
    // green, and the better clarity moves to the front although it was added second.
    sub->findItem("Rename & Mark & Sort Inclusions")->click();
    EXPECT_STREQ(GetObjectName(a), "I1 feather");
    EXPECT_EQ(state(a), 1u);
    EXPECT_EQ(state(b), 2u);
    EXPECT_EQ(bag()->object(0), b);
}

// ---- Inspection ---------------------------------------------------------------------------

// A solution of count brilliants, of colour code colour (0: none), named
// after its price.
MARKING* WithDiamonds(int count, double price, uint32_t colour = 0)
{
    auto* m = new MARKING;
    for (int i = 0; i < count; ++i) {
        MARKING* one = Priced(price);
        // The diamond is cloned because the marking it comes from is deleted on the next line.
        m->addDiamond(one->getDiamond(0)->clone());
        delete one;
    }
    // The colour code sits in bits 1 to 3 of the flags, so code 2 sets the value 4 and code 4 sets
    // the value 8. Larger codes are cut to three bits.
    m->flags |= (colour & 7) << 1;
    m->setName(("p" + std::to_string(static_cast<int>(price))).c_str());
    return m;
}

// The bracket holds the tilt from the upward axis and the azimuth, in degrees. A normal pointing
// straight down gives 180 and 0, and one along the second axis gives 90 and 90.
TEST_F(ProcessMenu, TablePlanesGiveTiltAndAzimuthAndLongDistancesFit)
{
    EXPECT_EQ(FormatTablePlane(PLANE(DEVORU(0, 0, -1), 0.5)),
              "Plane 0.00000 0.00000 -1.00000 dist 0.500 (180.00; 0.00)");
    EXPECT_EQ(FormatTablePlane(PLANE(DEVORU(0, 0, 1), -2)), "Plane 0.00000 0.00000 1.00000 dist -2.000 (0.00; 0.00)");
    EXPECT_EQ(FormatTablePlane(PLANE(DEVORU(0, 1, 0), 0)), "Plane 0.00000 1.00000 0.00000 dist 0.000 (90.00; 90.00)");
    // Written without an exponent, 1e300 has 301 digits before the point, so a text buffer of
    // ordinary size could not hold it. The last 18 characters are checked to show that the end was
    // not cut off.
    const std::string huge = FormatTablePlane(PLANE(DEVORU(1, 0, 0), 1e300));
    EXPECT_GT(huge.size(), 300u);
    EXPECT_EQ(huge.substr(huge.size() - 18), ".000 (90.00; 0.00)") << "the whole text";
}

TEST_F(ProcessMenu, SolutionInfoPrintsEverySelectedSolutionAndItsDiamonds)
{
    MARKING* m = add(WithDiamonds(2, 10), true);
    // Half a turn about the first axis points the table down, which is the 180.00 looked for at
    // the end.
    m->getDiamond(0)->placement.spin.setAxisAngle(DEVORU(1, 0, 0), 3.141592653589793);
    add(WithDiamonds(1, 5), false);
    openMenu()->findItem("Print Solution Info")->click();
    const std::string& out = vt_test::CapturedPrint();
    EXPECT_EQ(out.rfind("Selected 1 solution\n", 0), 0u) << out;
    size_t lines = 0, solutionLines = 0, diamondLines = 0;
    // Splits the output at line ends and sorts the lines by how they begin. Four are expected: the
    // header, one solution and its two diamonds. The unselected solution must add none.
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        ++lines;
        solutionLines += line.rfind("\tSolution #1: 2 diamonds. ", 0) == 0;
        diamondLines += line.rfind("\t\t", 0) == 0 && line.find("  Plane ") != std::string::npos;
    }
    EXPECT_EQ(lines, 4u) << out;
    EXPECT_EQ(solutionLines, 1u) << out;
    EXPECT_EQ(diamondLines, 2u) << out;
    EXPECT_NE(out.find("(180.00; 0.00)"), std::string::npos) << "the turned diamond's table faces down";
}

// With three diamonds against two, just the two pairs that exist on both sides are compared. The
// diamonds have the same placement, so each distance is zero.
TEST_F(ProcessMenu, DifferencesCompareTheDiamondsBothSolutionsHave)
{
    add(WithDiamonds(3, 30), true);
    add(WithDiamonds(2, 20), true);
    PrintSolutionDifferences(panel);
    const std::string& out = vt_test::CapturedPrint();
    EXPECT_EQ(out.rfind("Selected 2 solutions. Calculate different to first solution (", 0), 0u) << out;
    EXPECT_NE(out.find("\tSolution #2: "), std::string::npos);
    size_t distances = 0;
    for (size_t at = 0; (at = out.find("\t\tDistance 0.000\n", at)) != std::string::npos; ++at)
        ++distances;
    EXPECT_EQ(distances, 2u) << out;
}

TEST_F(ProcessMenu, DirectionsCompareTheRarerColourWithTheOther)
{
    const auto lines = [] {
        size_t n = 0;
        const std::string& out = vt_test::CapturedPrint();
        for (size_t at = 0; (at = out.find("Distance for ", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    {
        polytest::TerminalCapture terminal;
        CompareSolutionDirections(panel);
        EXPECT_NE(terminal.received.find("At least 2 solutions should be selected in Solution list"),
                  std::string::npos);
    }
    // Two solutions have colour 1 and one has colour 2. The rarer colour is compared with the
    // other, which gives a single distance line.
    add(WithDiamonds(1, 30, 1), true);
    add(WithDiamonds(1, 20, 1), true);
    MARKING* green = add(WithDiamonds(1, 10, 2), true);
    green->getDiamond(0)->placement.spin.setAxisAngle(DEVORU(1, 0, 0), 0.5);
    CompareSolutionDirections(panel);
    EXPECT_EQ(lines(), 1u) << vt_test::CapturedPrint();
    // The green solution is turned by 0.5 radians, and 0.5 × 180 / π is 28.648 degrees.
    EXPECT_NE(vt_test::CapturedPrint().find(" is 28.648 degrees (solution "), std::string::npos)
        << vt_test::CapturedPrint();

    // The earlier output must be emptied, or its distance line would be counted again below. The
    // fourth solution brings a third colour, which is reported and left out, so one line remains.
    vt_test::CapturedPrint().clear();
    add(WithDiamonds(1, 5, 4), true);
    polytest::TerminalCapture terminal;
    CompareSolutionDirections(panel);
    EXPECT_NE(terminal.received.find("1 soultions has different colors. Ignored\n"), std::string::npos)
        << terminal.received;
    EXPECT_EQ(lines(), 1u);
}

// With a single colour there is no rarer one, so the first solution becomes the reference. Three
// solutions give two distance lines.
TEST_F(ProcessMenu, OneColourComparesTheOthersWithTheFirst)
{
    for (double price : {30.0, 20.0, 10.0})
        add(WithDiamonds(1, price, 1), true);
    polytest::TerminalCapture terminal;
    CompareSolutionDirections(panel);
    EXPECT_NE(terminal.received.find("All soultions has the same color. Calculate distance to one of them.\n"),
              std::string::npos);
    size_t n = 0;
    for (size_t at = 0; (at = vt_test::CapturedPrint().find("Distance for ", at)) != std::string::npos; ++at)
        ++n;
    EXPECT_EQ(n, 2u);
}

TEST_F(ProcessMenu, FormsPutLikeDiamondsSideBySideAtSixMillimetres)
{
    add(WithDiamonds(2, 10), true);
    add(WithDiamonds(1, 5), true);
    const int before = panel->solutionCount();
    openMenu()->findItem("Create 3D-form")->click();
    ASSERT_EQ(panel->solutionCount(), before + 1) << "one cut group";
    std::vector<MARKING*> all;
    // Collects all solutions, not just the selected ones. The inputs hold two diamonds and one, so
    // the solution with three is the new form.
    panel->collectSolutions(all, false);
    MARKING* form = nullptr;
    for (MARKING* m : all)
        if (m->diamondCount() == 3)
            form = m;
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < 3; ++i) {
        DIAMOND_STORAGE* d = form->getDiamond(i);
        // The names count from 1 across both source solutions, and neighbouring diamonds get
        // different colours so that they can be told apart.
        EXPECT_EQ(std::string(GetObjectName(d)), "Diam " + std::to_string(i + 1));
        double size = 0;
        ASSERT_TRUE(d->model->getValue(1, &size));
        EXPECT_DOUBLE_EQ(size, 6.0);
        EXPECT_EQ(d->placement.shift.x, 0);
    }
    EXPECT_NE(form->getDiamond(0)->colour, form->getDiamond(1)->colour);
}

TEST_F(ProcessMenu, SelectSolutionDoesNothing)
{
    add(WithDiamonds(1, 10), false);
    polytest::TerminalCapture terminal;
    RunCommandLine("SelectSolution /all", 0);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    EXPECT_TRUE(selected.empty());
    // The search leaves out the first letter so that it matches "Unknown" and "unknown" alike. The
    // command has to be recognised even though it selects nothing.
    EXPECT_EQ(terminal.received.find("nknown"), std::string::npos) << terminal.received;
}

// ---- Special and appraisal runs ---------------------------------------------------------------

// Posts markings of the prices, and one more per input marking.
class EmitProcess : public ProcessNode {
public:
    explicit EmitProcess(std::vector<double> prices) : prices_(std::move(prices)) {}
    // Posts one marking per price and finishes in a single step. The output is closed after the
    // last result, and the answer 1 says that no further step is needed.
    int step() override
    {
        for (double p : prices_)
            postResult(Priced(p));
        closeOutput();
        return 1;
    }

private:
    std::vector<double> prices_;
};

class EmitMethod : public OPTIMIZATION_METHOD {
public:
    explicit EmitMethod(std::vector<double> prices) : prices_(std::move(prices)) {}
    // Each process gets its own copy of the prices, so one method can start several runs.
    ProcessNode* makeProcess() const override { return new EmitProcess(prices_); }
    OPTIMIZATION_METHOD* clone() const override { return new EmitMethod(prices_); }

private:
    std::vector<double> prices_;
};

// Even with a solution selected, an empty program field starts no run, and stepping the loop
// afterwards adds no solution.
TEST_F(ProcessMenu, SpecialWithoutAProgramDoesNothing)
{
    add(Priced(10), true);
    RunSpecialProgram(panel);
    EXPECT_FALSE(ProcessRunning(panel));
    host_.runOnce();
    EXPECT_EQ(panel->solutionCount(), 1);
}

TEST_F(ProcessMenu, SpecialOverNoSelectionStillAddsItsResults)
{
    auto method = std::make_unique<EmitMethod>(std::vector<double>{7, 9});
    method->setName("Emit");
    // The panel and its field refer to a method that the test owns. Both must let go of it before
    // the test ends, since the panel lives on until TearDown.
    LinkObjects(panel, method.get());
    auto* field = dynamic_cast<OBJECT_COMBO*>(panel->findValueField("specialProgram"));
    ASSERT_NE(field, nullptr);
    field->select(method.get(), false, false);
    add(Priced(10), false);
    RunSpecialProgram(panel);
    EXPECT_TRUE(ProcessRunning(panel));
    StopProcessRun(panel);  // the page's stop reaches the run safely
    // The limit of 20 turns keeps a run that does not stop from hanging the test; the next check
    // then reports it.
    for (int i = 0; i < 20 && ProcessRunning(panel); ++i)
        host_.runOnce();
    EXPECT_FALSE(ProcessRunning(panel));
    // The one unselected solution stays and the results priced 7 and 9 join it, which makes three.
    EXPECT_EQ(panel->solutionCount(), 3);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    EXPECT_EQ(selected.size(), 2u) << "the results join selected";
    field->select(nullptr, true, false);
    UnlinkObjects(panel, method.get());
}

TEST_F(ProcessMenu, TheBestPricedResultIsTakenAndTheFirstOfEqualOnes)
{
    struct Case {
        std::vector<double> prices;
        int expected;  // index of the taken result; -1: the target stays
    };
    // Prices 5, 9, 7 take index 1, named "r2". Equal prices 8, 8 keep the first, "r1". An empty
    // list leaves the target at its price of 1.
    const Case cases[] = {{{5, 9, 7}, 1}, {{8, 8}, 0}, {{}, -1}};
    for (const Case& c : cases) {
        std::unique_ptr<MARKING> target(Priced(1));
        std::vector<std::unique_ptr<MARKING>> made;
        PtrArray results;
        for (double p : c.prices) {
            made.emplace_back(Priced(p));
            made.back()->setName(("r" + std::to_string(made.size())).c_str());
            // The array is given plain pointers, while made keeps the results alive until the case
            // ends.
            results.add(made.back().get());
        }
        // The target object stays the same and takes over the price and the name of the best
        // result.
        TakeBestResult(nullptr, &results, target.get());
        if (c.expected < 0) {
            EXPECT_DOUBLE_EQ(target->totalPrice(), 1);
        } else {
            EXPECT_DOUBLE_EQ(target->totalPrice(), c.prices[static_cast<size_t>(c.expected)]);
            EXPECT_STREQ(GetObjectName(target.get()), ("r" + std::to_string(c.expected + 1)).c_str());
        }
    }
}

// For each input marking of price p: copies of prices p + 1, p + 5 and
// p + 5 (of the algorithms "a", "b", "c"); nothing for the price 20.
class RepriceProcess : public ProcessNode {
public:
    // Works in pairs of steps: one spawns a child that fetches the next input, the following one
    // uses what it delivered. Answering 0 asks for another step, and 1 ends the process once the
    // input is finished.
    int step() override
    {
        if (!child_) {
            child_ = spawnChild(&item_, &status_);
            return 0;
        }
        // The child has done its work by this step. The pointer is cleared so that the next step
        // spawns a new one.
        delete child_;
        child_ = nullptr;
        if (status_ == PROCESS_FINISHED) {
            closeOutput();
            return 1;
        }
        if (status_ == PROCESS_READY && IsMarking(item_)) {
            const double p = static_cast<MARKING*>(item_)->totalPrice();
            if (p != 20)
                for (auto [name, add] : {std::pair<const char*, double>{"a", 1}, {"b", 5}, {"c", 5}}) {
                    MARKING* m = Priced(p + add);
                    m->setAlgorithmName(name);
                    postResult(m);
                }
        }
        return 0;
    }

private:
    GetObjectTask* child_ = nullptr;
    // Item and status are members because the child fills them in between two steps, when no local
    // variable of step would still exist.
    OBJECT* item_ = nullptr;
    int status_ = 0;
};

class RepriceMethod : public OPTIMIZATION_METHOD {
public:
    ProcessNode* makeProcess() const override { return new RepriceProcess; }
    OPTIMIZATION_METHOD* clone() const override { return new RepriceMethod; }
};

// From 10 come results of 11, 15 and 15; the first 15 is taken, so the algorithm is "b". The input
// of 20 yields nothing and keeps its price, 30 becomes 35, and the unselected 40 is not touched.
// The results change the solutions in place, so there are still four rows.
TEST_F(ProcessMenu, AppraisalGivesEachSolutionItsBestResultWithinOneTask)
{
    MARKING* ten = add(Priced(10), true);
    MARKING* twenty = add(Priced(20), true);
    MARKING* thirty = add(Priced(30), true);
    MARKING* unselected = add(Priced(40), false);
    RepriceMethod method;
    AppraiseMarkings(panel, &method);
    EXPECT_DOUBLE_EQ(ten->totalPrice(), 10) << "nothing runs before the loop steps the task";
    for (int i = 0; i < 50; ++i)
        host_.runOnce();
    EXPECT_DOUBLE_EQ(ten->totalPrice(), 15);
    const char* algorithm = "";
    ASSERT_TRUE(ten->getAlgorithmName(algorithm));
    EXPECT_STREQ(algorithm, "b") << "the first of equal totals";
    EXPECT_DOUBLE_EQ(twenty->totalPrice(), 20) << "no result: unchanged";
    EXPECT_DOUBLE_EQ(thirty->totalPrice(), 35);
    EXPECT_DOUBLE_EQ(unselected->totalPrice(), 40);
    EXPECT_EQ(panel->solutionCount(), 4);
}

// Uses the two ways a user can start the appraisal, one after the other. The loop is stepped in
// between so that the first run can finish before the button is tried, and again before the other
// buttons are checked.
TEST_F(ProcessMenu, TheMenuAndTheButtonAppraiseWithTheAppraiserMethod)
{
    add(Priced(10), true);
    add(Priced(20), true);
    openMenu()->findItem("Appraise markings")->click();
    for (int i = 0; i < 20; ++i)
        host_.runOnce();
    auto* button = dynamic_cast<BUTTON*>(panel->findControl("runAppraiser"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    for (int i = 0; i < 20; ++i)
        host_.runOnce();
    EXPECT_EQ(panel->solutionCount(), 2) << "the solutions are kept";
    for (const char* name : {"runSpecial", "optimizeProgramLoad"})
        EXPECT_TRUE(static_cast<BUTTON*>(panel->findControl(name))->isEnabled()) << name;
}

}  // namespace process_menu_test

namespace process_menu_test {

// Both the item and the direct call must do nothing until the process page holds a base contour.
TEST_F(ProcessMenu, BaseContourIsShownAsACopyNamedBaseContour)
{
    EXPECT_TRUE(openMenu()->findItem("Show base contour")->itemFlags & MENU_ITEM_DISABLED);
    EXPECT_FALSE(ShowBaseContour(panel));
    RegisterContourType();
    auto base = std::make_unique<CONTOUR>();
    base->setName("run base");
    ProcessPageOf(panel)->baseContour->set(base.get());
    MENU_ITEM* item = openMenu()->findItem("Show base contour");
    ASSERT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    // Called with no buffer, ListedContours answers the number of contours. The difference from
    // this count shows that the click added exactly one, and the newest is the last in the list.
    const int before = ListedContours(nullptr, 0);
    item->click();
    ASSERT_EQ(ListedContours(nullptr, 0), before + 1);
    std::vector<CONTOUR*> listed(static_cast<size_t>(before + 1));
    ListedContours(listed.data(), before + 1);
    CONTOUR* shown = listed.back();
    EXPECT_NE(shown, base.get());
    EXPECT_STREQ(GetObjectName(shown), "Base contour");
    EXPECT_STREQ(GetObjectName(base.get()), "run base");
    // The page must let go of the contour before the test's own pointer frees it.
    ProcessPageOf(panel)->baseContour->set(nullptr);
    OBJECT made;
    // The shown copy is linked under a temporary object and deleted through it, which brings the
    // number of listed contours back to where it started.
    LinkObjects(&made, shown);
    DeleteObject(&made);
    EXPECT_EQ(ListedContours(nullptr, 0), before);
}

}  // namespace process_menu_test

namespace process_menu_test {

TEST_F(ProcessMenu, MoreDiamondsRaisesTheTreeMonitorsPanelAndTheDiamondList)
{
    // The argument is a null pointer that serves just to pass a type: decltype turns it into the
    // target of the cast. The link lock is held while the panel list is walked.
    const auto count = [](auto* kind) {
        int n = 0;
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (dynamic_cast<decltype(kind)>(l->target()))
                ++n;
        return n;
    };
    openMenu()->findItem("More diamonds...")->click();
    EXPECT_EQ(count(static_cast<OPTIMIZATION_RESULTS_PANEL*>(nullptr)), 0) << "the null observer has no view";
    EXPECT_EQ(count(static_cast<MORE_DIAMONDS_PANEL*>(nullptr)), 1);
    auto* monitor = new PROCESS_TREE_MONITOR;
    SetPanelProcessObserver(panel, monitor);
    // Two clicks with the monitor in place must leave one results panel, and the diamond list that
    // was open already must not be opened a second time.
    for (int i = 0; i < 2; ++i)
        openMenu()->findItem("More diamonds...")->click();
    EXPECT_EQ(count(static_cast<OPTIMIZATION_RESULTS_PANEL*>(nullptr)), 1) << "opened once, then raised";
    EXPECT_NE(monitor->resultsPanel.get(), nullptr);
    EXPECT_EQ(count(static_cast<MORE_DIAMONDS_PANEL*>(nullptr)), 1);
    SetPanelProcessObserver(panel, nullptr);
}

}  // namespace process_menu_test

namespace process_menu_test {

TEST_F(ProcessMenu, LoadChoosesAProgramFromAFileInTheOptimizeField)
{
    RegisterMethodTypes();
    const std::string folder = data.path() + "/programs";
    std::filesystem::create_directories(folder);
    {
        // The program lives just in this block, so the one found in the field at the end must have
        // been read from the file.
        FULL_OPTIMIZATION_METHOD program;
        program.setName("Loaded plan");
        std::string path = folder + "/plan.mmd";
        std::replace(path.begin(), path.end(), '/', '\\');
        ASSERT_TRUE(SaveProjectObjectsAs(&program, path.c_str(), 1));
    }
    static_cast<BUTTON*>(panel->findControl("optimizeProgramLoad"))->click();
    FILE_BROWSER* b =
        desktop_test::OpenPanels<FILE_BROWSER>().empty() ? nullptr : desktop_test::OpenPanels<FILE_BROWSER>().front();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Load method from file");
    std::string stored = folder;
    std::replace(stored.begin(), stored.end(), '/', '\\');
    // The value points into the string stored, which has to stay alive until the request below has
    // been made.
    FILE_BROWSER_VALUE where;
    where.text = stored.c_str();
    ASSERT_EQ(FileBrowserRequest(BROWSER_SET_FOLDER, b, &where, BROWSER_TEXT), 0);
    // Choosing the file fills the object list with the programs in it, so the file has to be
    // selected before the object and the object before OK.
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        if (std::string(b->fileList->itemAt(i)->get()->getName()) == "plan.mmd")
            b->fileList->selectObject(b->fileList->itemAt(i));
    ASSERT_NE(b->objectList, nullptr);
    ASSERT_EQ(b->objectList->itemCount(), 1);
    b->objectList->selectObject(b->objectList->itemAt(0));
    b->okButton->click();
    OBJECT* chosen = panel->getFieldObject("optimizeProgram");
    ASSERT_TRUE(IsFullOptimizationMethod(chosen));
    EXPECT_STREQ(chosen->getName(), "Loaded plan");
    // The loaded program goes with the test, so no later panel lists it.
    OBJECT loaded;
    LinkObjects(&loaded, chosen);
    DeleteObject(&loaded);
}

}  // namespace process_menu_test
