// The rows of single cut parameters: labels, units, decimals, limits, the
// grade colour of the value and rows of parameters the model lacks.

#include "FigurePanelsSupport.h"

#include "GradingStub.h"
#include "appraise/AppraiserRegistry.h"
#include "diamond/DiamondTestSupport.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ParameterTable.h"
#include "Diamond/PluginCut.h"
#include "Geometry/DIAMOND/ParameterQuery.h"
#include "plugins/modules/PlugIds.h"
#include "ui/GeneralDiamondPanel.h"
#include "ui/TabBar.h"

#include <vector>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace diamond_parameter_rows_test {

// Adds parameter rows to a panel and calls their sources' reader, formatter and stepper directly,
// without drawing or mouse input. Values live in the model's parameter map, so a test sets the
// map, steps or reads a row, and looks at the map again. The later fixture lets a model list its
// own ids, builds pages from that list and walks the panel's links to see which rows came out.
// Panels and appraisers that a test replaces must be put back or destroyed in order, since the
// fixtures and the process share them.
constexpr double kPi = 3.14159265358979323846;

// Grades parameter 37 only: level 4, whose colour is 0x1234 (low byte 0x34).
class GradesGirdle final : public vt_test::GradingStub {
public:
    // The first argument carries the question in and the answer out: 37 becomes grade 4, and a
    // second call turns 4 into the colour. Any other input returns 0 and stays unchanged.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == KIND_GRADE && inout == 37) {
            inout = 4;
            return 1;
        }
        if (kind == KIND_COLOUR && inout == 4) {
            inout = 0x1234;
            return 1;
        }
        return 0;
    }
};

class ParameterRows : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = OpenCompactPanel(nullptr, 400, 300);
        ASSERT_NE(nullptr, panel);
        // Angles are stored in radians and proportions as fractions, so 0.57 is what a row shows
        // as 57%.
        model.parameters = {{3, 30 * kPi / 180}, {49, 34.5 * kPi / 180}, {7, 0.57}, {41, -0.5},
                            {10, 1.25}, {32, 6.5}, {150, 6.4}, {2, 0.03}, {37, 0.035}};
    }
    // The source of the row the id gives.
    const NUMBER_SOURCE& source(int id)
    {
        // Each call adds another row to the panel, so asking twice for one id leaves two rows.
        auto* row = dynamic_cast<PARAMETER_FIELD*>(panel->addParameterRow(id, nullptr, 2, 1));
        EXPECT_NE(nullptr, row) << id;
        // A static fallback keeps the returned reference valid when no row was made, because the
        // failed expectation above does not end the function.
        static NUMBER_SOURCE none;
        return row && row->currentSource() ? *row->currentSource() : none;
    }
    // The row's text for the model, and its text colour.
    std::string shown(int id, int* colour = nullptr)
    {
        const NUMBER_SOURCE& s = source(id);
        double v = 0;
        int text = 187;
        int background = 180;
        // An empty string means the reader is absent or reported no value; the colour is then left
        // as the caller set it.
        if (!s.reader || !s.reader(nullptr, &model, s.user, &v, &text, &background))
            return "";
        if (colour)
            *colour = text;
        char out[64];
        s.formatter(out, v, s.decimals);
        return out;
    }
    void step(int id, double delta)
    {
        const NUMBER_SOURCE& s = source(id);
        // A fatal assertion returns from this helper only, and that requires the helper to be
        // void.
        ASSERT_NE(nullptr, s.stepper);
        s.stepper(nullptr, &model, delta, s.user);
    }
    GENERAL_DIAMOND_PANEL* panel = nullptr;
    dtest::CubeModel model;
};

TEST_F(ParameterRows, TheCrownAngleRowShowsFortyNineAndStepsFromThreeUpToItsLimit)
{
    EXPECT_EQ("34.50\xC2\xB0", shown(3));
    EXPECT_EQ("b", source(3).name);
    step(3, 1);
    EXPECT_DOUBLE_EQ(30 * kPi / 180 + kPi / 180, model.parameters[49]);
    EXPECT_DOUBLE_EQ(30 * kPi / 180, model.parameters[3]);
    step(3, 100);
    EXPECT_DOUBLE_EQ(kPi / 2 - 0.01, model.parameters[49]);
    // The shared number formatter cuts after the last decimal.
    EXPECT_EQ("89.42\xC2\xB0", shown(3));
}

TEST_F(ParameterRows, UnitsDecimalsAndLimitsFollowTheTable)
{
    EXPECT_EQ("57.00%", shown(7));
    // Steps count in the displayed unit: -0.1 percent takes 0.57 to 0.569.
    step(7, -0.1);
    EXPECT_DOUBLE_EQ(0.569, model.parameters[7]);
    // -0.5 - 1.0 would be -1.5, so the lower limit of -1 is stored.
    step(41, -100);
    EXPECT_DOUBLE_EQ(-1, model.parameters[41]);
    // A NaN step must not reach the model; the value lands on the lower limit instead.
    step(7, NAN);
    EXPECT_DOUBLE_EQ(0.000001, model.parameters[7]);
    EXPECT_EQ("1.250", shown(10));
    EXPECT_EQ("6.500mm", shown(32));
    EXPECT_EQ("\"a", source(28).name);
    EXPECT_EQ("`H", source(5).name);
}

TEST_F(ParameterRows, MeasuredRowsAreReadOnlyAndUnknownIdsGiveNoRow)
{
    // A measured row has a reader but no stepper, so callers have to test the stepper for null
    // before using it.
    const NUMBER_SOURCE& width = source(150);
    EXPECT_EQ(0, width.kind);
    EXPECT_EQ(nullptr, width.stepper);
    EXPECT_EQ("6.400mm", shown(150));
    EXPECT_EQ(nullptr, panel->addParameterRow(1000, nullptr, 2, 1));
    EXPECT_EQ(nullptr, panel->addParameterRow(0, nullptr, 2, 1));
    EXPECT_EQ("D", source(1).name);
}

TEST_F(ParameterRows, TheFirstGradedMarkColoursTheValueAndAMissingParameterIsHidden)
{
    GradesGirdle appraiser;
    GradingObject* before = OptimizationAppraiser();
    SetOptimizationAppraiserValue(&appraiser);
    int colour = 0;
    // Row 2 takes its colour from the grade of parameter 37, the only one this appraiser answers;
    // 0x34 is the low byte of 0x1234.
    EXPECT_EQ("3.00%", shown(2, &colour));
    EXPECT_EQ(0x34, colour);
    // Cleared so that the 187 below can only come from this call.
    colour = 0;
    shown(7, &colour);
    EXPECT_EQ(187, colour);  // no mark graded: the row's own colour
    // The appraiser is a local, so the former one is restored before it goes out of scope.
    SetOptimizationAppraiserValue(before);

    model.parameters.erase(37);
    const NUMBER_SOURCE& girdle = source(37);
    double v = 5;
    int text = 187;
    int background = 180;
    // Although it returns 0, the reader still writes its outputs: the value becomes 0 and the text
    // takes the background's 180, which makes it invisible.
    EXPECT_EQ(0, girdle.reader(nullptr, &model, girdle.user, &v, &text, &background));
    EXPECT_EQ(180, text);
    EXPECT_EQ(0, v);
    EXPECT_EQ(0, girdle.stepper(nullptr, &model, 1, girdle.user));
    // Stepping an absent parameter must not create it in the map.
    EXPECT_EQ(0, model.parameters.count(37));
    EXPECT_EQ(0, girdle.stepper(nullptr, nullptr, 1, girdle.user));
}

TEST_F(ParameterRows, AStepThatChangesNothingWritesNothing)
{
    model.parameters[41] = -1;
    // -1 - 0.01 is pulled back to -1, which equals the stored value, so the return is 0 for no
    // change; the step up returns 1.
    EXPECT_EQ(0, StepParameter(nullptr, &model, -1, 41, 0.01, -1, 1));
    EXPECT_EQ(1, StepParameter(nullptr, &model, 1, 41, 0.01, -1, 1));
    EXPECT_DOUBLE_EQ(-0.99, model.parameters[41]);
    EXPECT_DOUBLE_EQ(57.0, ParameterValue(nullptr, &model, nullptr, nullptr, 7, -1, 100));
}

// ---- Model-driven pages ----------------------------------------------------------------------------

// Answers the page query when pages is set, the list kinds it holds, and
// renames the ids of `renamed` in its descriptions.
class ListingModel : public dtest::CubeModel {
public:
    // Exactly the parameters of the map.
    int getValueById(int id, double* out) override
    {
        // An id outside the map returns 0 and leaves the output untouched, which is how a test
        // makes a parameter unreadable.
        auto it = parameters.find(id);
        if (it == parameters.end())
            return 0;
        *out = it->second;
        return 1;
    }
    // Here 0 means answered and 1 means not answered, the reverse of getValueById.
    int query(void* out, int kind) override
    {
        if (kind == DIAMOND_QUERY_PAGE_LIST)
            return pages ? 0 : 1;
        if (kind == DIAMOND_QUERY_PARAMETER_LIST) {
            auto* list = static_cast<CuttingIdList*>(out);
            const std::vector<int>& ids = list->kind == 3 ? layout : plain;
            if (ids.empty())
                return 1;
            for (int id : ids)
                if (list->count < list->capacity)
                    list->items[list->count++] = id;
            // Overrides the true count after filling, so a test can claim more items than the
            // buffer holds.
            if (claimedCount)
                list->count = claimedCount;
            return 0;
        }
        if (kind == DIAMOND_QUERY_PARAMETER_INFO) {
            // The record is input and output: the caller sets the id, and fields not written here
            // keep what they held. Ids without a special case still return 0.
            auto* info = static_cast<CuttingParameterInfo*>(out);
            if (info->parameterId == 4100) {
                info->displayName = "Own";
                info->valueKind = PARAMETER_FORMAT_POSITIVE_FRACTION;
            }
            if (info->parameterId == 7 && nullName)
                info->displayName = nullptr;
            return 0;
        }
        return 1;
    }
    bool pages = true;
    bool nullName = false;
    int claimedCount = 0;
    std::vector<int> layout;
    std::vector<int> plain;
};

class ParameterPages : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The fixture owns this panel; a test that needs an empty one destroys it and stores a new
        // one, so TearDown frees exactly one.
        panel = new GENERAL_DIAMOND_PANEL(400, 300, 320, 256, "Pages");
        for (int id : {3, 4, 5, 7, 38, 173, 170, 37, 10, 43, 48, 2, 6, 18, 19, 32, 4100})
            model.parameters[id] = 0.3;
    }
    void TearDown() override
    {
        PANEL::destroy(panel);
        PanelTest::TearDown();
    }
    void build(int view)
    {
        // The query object ends with this call; later reads and steps are handed the model itself.
        ModelParameterQuery query(&model);
        BuildParameterPages(panel, &query, &model, view);
    }
    // The slider rows in the order made (the standard block's quality row
    // left out), each as its sources' names.
    std::vector<std::vector<std::string>> rows(bool shortNames = false)
    {
        std::vector<std::vector<std::string>> out;
        for (FIELD_LINK* l = panel->fieldLinks; l; l = l->next)
            if (auto* row = dynamic_cast<SLIDER_ROW*>(l); row && row != panel->qualityRow) {
                std::vector<std::string> names;
                for (const NUMBER_SOURCE& s : row->sources)
                    names.push_back(shortNames ? s.shortName : s.name);
                // The link list runs from newest to oldest, so inserting at the front gives back
                // the order in which rows were made.
                out.insert(out.begin(), names);
            }
        return out;
    }
    GENERAL_DIAMOND_PANEL* panel = nullptr;
    ListingModel model;
};

TEST_F(ParameterPages, ViewOneGivesTheFixedStandardAndMetricPagesWithoutAsking)
{
    model.pages = false;  // would answer nothing
    // The null query and the model's refusal show that view 1 depends on neither.
    BuildParameterPages(panel, nullptr, &model, 1);
    ASSERT_NE(nullptr, panel->pageBar);
    EXPECT_EQ(2, panel->pageBar->count());
    const auto made = rows();
    // Step slider is no SLIDER_ROW; 7 standard rows, then D, D', M, Q, position.
    ASSERT_GE(made.size(), 7u);
    const int ids[] = {43, 4, 7, 38, 37, 48, 10};
    for (int i = 0; i < 7; ++i) {
        CuttingParameterInfo info{};
        // Expected names come from the table, so only the order of the ids is fixed here.
        LookupDiamondParameter(&info, ids[i], false);
        EXPECT_EQ(info.displayName, made[i].front()) << ids[i];
    }
    EXPECT_EQ("D", made[7].front());
}

TEST_F(ParameterPages, ALayoutListMakesOneRowPerItemWithItsSetVariants)
{
    // 5102 and 5103 enclose one run, 5100 and 5101 another, and each run becomes a single row with
    // several sources. The three ids after 5102 give two sources, and so do the two after 5100.
    model.layout = {3, 5102, 38, 173, 38, 5103, 5100, 7, 170, 5101};
    build(2);
    const auto made = rows(true);
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(1u, made[0].size());
    EXPECT_EQ((std::vector<std::string>{"Crown Height with fixed Table Diameter", "Crown Height with fixed Crown Angle"}),
              made[1]);
    EXPECT_EQ(2u, made[2].size());
    EXPECT_EQ(0, panel->pageBar->count() - 1);  // one page: "Page 1"
}

TEST_F(ParameterPages, NineParametersFillTwoPagesAndUnreadableOnesAreSkipped)
{
    // 999 and 2000 have no value in the map and get no row, which leaves nine of the eleven ids.
    model.plain = {3, 4, 5, 7, 38, 37, 10, 43, 48, 999, 2000};
    build(2);
    EXPECT_EQ(2, panel->pageBar->count());
    EXPECT_EQ(10u, rows().size());  // nine and the position row
}

TEST_F(ParameterPages, AModelAnsweringNoListGetsOnlyTheFixedRows)
{
    // Both id lists are empty, so each list query returns 1.
    build(2);
    EXPECT_EQ(1u, rows().size());  // the position row
    EXPECT_EQ(1, panel->pageBar->count());
}

TEST_F(ParameterPages, ARunWithoutItsClosingIdEndsAtTheCountAndHugeCountsAreBounded)
{
    model.layout = {7, 5102, 38, 173, 38};
    build(2);
    auto made = rows(true);
    ASSERT_EQ(3u, made.size());  // and the position row
    EXPECT_EQ(1u, made[0].size());
    EXPECT_EQ(2u, made[1].size());

    // A count past the capacity: the run takes the rest of the 4096 ids.
    PANEL::destroy(panel);
    // Building adds to whatever the panel holds, so a fresh one keeps the first build's rows out
    // of the count.
    panel = new GENERAL_DIAMOND_PANEL(400, 300, 320, 256, "Pages");
    model.claimedCount = 1 << 30;
    build(2);
    made = rows(true);
    ASSERT_EQ(3u, made.size());
    // The run opens at index 1, leaving 4094 ids at 2 to 4095; as in the short run, there is one
    // source fewer than ids, hence 4093.
    EXPECT_EQ(4096u - 3, made[1].size());
}

TEST_F(ParameterPages, TheModelsDescriptionRenamesAndReformatsAndANullNameKeepsTheTables)
{
    // The model clears the name of 7, and the row must then fall back to the table's "t" rather
    // than use the null pointer.
    model.nullName = true;
    model.plain = {4100, 7};
    build(2);
    const auto made = rows();
    ASSERT_GE(made.size(), 2u);
    EXPECT_EQ("Own", made[0].front());
    EXPECT_EQ("t", made[1].front());
}

TEST_F(ParameterPages, AFractionFromOneHundredThousandthStopsThereAndLimitsPullBack)
{
    model.parameters[4100] = 0.002;
    ParameterRowValue value{4100, 4100, -1, 100.0, 1, 0.00001, 0.99999};
    // The step down from 0.002 passes the lower limit and stores 0.00001; repeating it changes
    // nothing and returns 0.
    EXPECT_EQ(1, ParameterRowApply(nullptr, &model, -1, &value));
    EXPECT_DOUBLE_EQ(0.00001, model.parameters[4100]);
    EXPECT_EQ(0, ParameterRowApply(nullptr, &model, -1, &value));
    int mark = 5;
    // The result is scaled by 100, so 0.00001 reads as 0.001. The mark stays 5 on success and
    // takes the passed 9 when the record is null.
    EXPECT_DOUBLE_EQ(0.001, ParameterRowGet(nullptr, &model, &mark, 9, &value));
    EXPECT_EQ(5, mark);
    EXPECT_EQ(0, ParameterRowGet(nullptr, &model, &mark, 9, nullptr));
    EXPECT_EQ(9, mark);
    // Through the page built for the model's own format -8 record.
    model.plain = {4100};
    // Raised again, since the steps above left it at the limit and the row's stepper would have
    // nothing to change.
    model.parameters[4100] = 0.002;
    build(2);
    for (FIELD_LINK* l = panel->fieldLinks; l; l = l->next)
        if (auto* row = dynamic_cast<SLIDER_ROW*>(l); row && row->currentSource()->name == "Own")
            row->currentSource()->stepper(nullptr, &model, -1, row->currentSource()->user);
    EXPECT_DOUBLE_EQ(0.00001, model.parameters[4100]);
}

TEST_F(ParameterPages, TheModelFillsThePanelOnlyWhenItAnswersThePageQuery)
{
    model.pages = false;
    // A refused page query returns 0 before any page bar exists, so the caller can tell that the
    // panel is still empty.
    EXPECT_EQ(0, FillPanelFromModelInfo(panel, &model, 2));
    EXPECT_EQ(nullptr, panel->pageBar);
    model.pages = true;
    model.plain = {7};
    EXPECT_EQ(1, FillPanelFromModelInfo(panel, &model, 2));
    EXPECT_EQ(2u, rows().size());
}

TEST_F(ParameterPages, APlugInCutFillsItsPagesFromItsOwnListAndNames)
{
    LoadCuttingPlugin(PLUGIN_MODULE_DIR_DEFAULT "/PlugTestCuts.so");
    auto* prototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&plugids::CUBE));
    ASSERT_NE(nullptr, prototype);
    // The pages are filled from a clone that this test owns, not from the registered prototype.
    std::unique_ptr<DIAMOND_PRICE> cube(prototype->cloneSelf());
    cube->fillParameterPanel(panel, 2);
    const auto made = rows();
    ASSERT_GE(made.size(), 2u);
    EXPECT_EQ("Edge", made[0].front());  // the plug-in's name for 4096
    EXPECT_EQ("", made[1].front());  // 4097: no name in the table or from the plug-in
    EXPECT_EQ(4u, made.size());       // 4096 - 4098 and the position row
    EXPECT_EQ(1, panel->pageBar->count());
}

TEST_F(ParameterPages, ThePagedViewPutsSevenRowsOnAPageAndThePositionAfterThem)
{
    model.pages = false;
    // Drops the values from SetUp, so that only the ids set below can produce rows.
    model.parameters.clear();
    for (int id : {3, 4, 7, 38, 37, 10, 2, 5, 6, 18, 19, 32})
        model.parameters[id] = 0.3;
    FillDiamondPanelLayout(&model, panel, 2);
    EXPECT_EQ(2, panel->pageBar->count());
    EXPECT_EQ(12u, rows().size());  // 19 is a field row; the position row

    PANEL::destroy(panel);
    panel = new GENERAL_DIAMOND_PANEL(400, 300, 320, 256, "Pages");
    model.parameters.clear();
    // Seven parameters fill the first page exactly, the boundary case: the position row is the
    // eighth and has to start another page.
    for (int id : {3, 4, 7, 38, 37, 10, 2})
        model.parameters[id] = 0.3;
    FillDiamondPanelLayout(&model, panel, 2);
    EXPECT_EQ(2, panel->pageBar->count());  // the position row opens "Page 2"
    EXPECT_EQ(8u, rows().size());
}

}  // namespace diamond_parameter_rows_test
