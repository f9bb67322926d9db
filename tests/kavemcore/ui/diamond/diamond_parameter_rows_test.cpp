// The rows of single cut parameters: labels, units, decimals, limits, the
// grade colour of the value and rows of parameters the model lacks; the
// form row, label fonts and the source menu; the pages filled from a
// model's lists; and the rows as drawn on the memory screen.

#include "FigurePanelsSupport.h"

#include "GradingStub.h"
#include "appraise/AppraiserRegistry.h"
#include "Diamond/DiamondTestSupport.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ParameterTable.h"
#include "Diamond/PluginCut.h"
#include "document/ParameterQuery.h"
#include "appraise/CuttingPresets.h"
#include "document/DiamondAppraiser.h"
#include "Diamond/modules/PlugIds.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "ui/toolkit/PanelPages.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"

#include <vector>

#include "FreshProcess.h"
#include "ui/toolkit/Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace diamond_parameter_rows_test {

// Models hold angles in radians while the rows show degrees, so 34.5 degrees is stored as 34.5 *
// kPi / 180.
constexpr double kPi = 3.14159265358979323846;

// Grades parameter 37 only: level 4, whose colour is 0x1234 (low byte 0x34).
class GradesGirdle final : public vt_test::GradingStub {
public:
    // The answer replaces the question in inout, so a caller goes on with the same variable: with
    // KIND_GRADE the id 37 becomes level 4, and with KIND_COLOUR that 4 becomes 0x1234. A return
    // of 0 leaves inout as it was and means there is no grade.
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

// Calls the callbacks of single rows (reader, formatter, stepper) directly on a model, without
// drawing or mouse input. The panel is only the place the rows are added to.
class ParameterRows : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = OpenCompactPanel(nullptr, 400, 300);
        ASSERT_NE(nullptr, panel);
        // Parameters 3 and 49 both hold a crown angle but differ on purpose, 30 and 34.5 degrees,
        // so that a test can tell which one a row reads and which one it writes.
        model.parameters = {{3, 30 * kPi / 180}, {49, 34.5 * kPi / 180}, {7, 0.57}, {41, -0.5},
                            {10, 1.25}, {32, 6.5}, {150, 6.4}, {2, 0.03}, {37, 0.035}};
    }
    // The source of the row the id gives.
    const NUMBER_SOURCE& source(int id)
    {
        // Each call adds another row to the panel, also for an id asked before. The reference
        // returned points into that row, or to the static empty source, which has to outlive the
        // call.
        auto* row = dynamic_cast<PARAMETER_FIELD*>(panel->addParameterRow(id, nullptr, 2, 1));
        EXPECT_NE(nullptr, row) << id;
        static NUMBER_SOURCE none;
        return row && row->currentSource() ? *row->currentSource() : none;
    }
    // The row's text for the model, and its text colour.
    std::string shown(int id, int* colour = nullptr)
    {
        // The text and background colours start at 187 and 180, as a row would pass them, and the
        // reader may overwrite them. A reader that returns 0 has no value to show, which gives the
        // empty string here.
        const NUMBER_SOURCE& s = source(id);
        double v = 0;
        int text = 187;
        int background = 180;
        if (!s.reader || !s.reader(nullptr, &model, s.user, &v, &text, &background))
            return "";
        if (colour)
            *colour = text;
        char out[64];
        s.formatter(out, v, s.decimals);
        return out;
    }
    // The delta is in the unit shown, not the unit stored: 1 on an angle row is one degree, and
    // -0.1 on a percent row takes 0.001 from the stored fraction.
    void step(int id, double delta)
    {
        const NUMBER_SOURCE& s = source(id);
        ASSERT_NE(nullptr, s.stepper);
        s.stepper(nullptr, &model, delta, s.user);
    }
    GENERAL_DIAMOND_PANEL* panel = nullptr;
    dtest::CubeModel model;
};

TEST_F(ParameterRows, TheCrownAngleRowShowsFortyNineAndStepsFromThreeUpToItsLimit)
{
    // The text comes from 49 (34.5 degrees), although the row was asked for with id 3.
    EXPECT_EQ("34.50\xC2\xB0", shown(3));
    EXPECT_EQ("b", source(3).name);
    // A step starts from 3 and writes to 49: 30 + 1 gives 31 degrees in 49, not 35.5, and 3 keeps
    // its 30.
    step(3, 1);
    EXPECT_DOUBLE_EQ(30 * kPi / 180 + kPi / 180, model.parameters[49]);
    EXPECT_DOUBLE_EQ(30 * kPi / 180, model.parameters[3]);
    // 30 + 100 = 130 degrees lies past the upper limit of pi / 2 - 0.01, so the limit itself is
    // stored.
    step(3, 100);
    EXPECT_DOUBLE_EQ(kPi / 2 - 0.01, model.parameters[49]);
    // Angle rows round to their decimals (the shared number writer cuts).
    EXPECT_EQ("89.43\xC2\xB0", shown(3));
}

TEST_F(ParameterRows, UnitsDecimalsAndLimitsFollowTheTable)
{
    EXPECT_EQ("57.00%", shown(7));
    // A tenth of a percent point: 0.57 - 0.001 = 0.569.
    step(7, -0.1);
    EXPECT_DOUBLE_EQ(0.569, model.parameters[7]);
    // -100 percent points would take -0.5 to -1.5; the lower limit of -1 stops it.
    step(41, -100);
    EXPECT_DOUBLE_EQ(-1, model.parameters[41]);
    // A delta that is not a number must not reach the model, since later steps could not leave it
    // again. The result falls to the lower limit of the row.
    step(7, NAN);
    EXPECT_DOUBLE_EQ(0.000001, model.parameters[7]);
    EXPECT_EQ("1.250", shown(10));
    EXPECT_EQ("6.500mm", shown(32));
    // The model holds neither 28 nor 5: a row and its name need only the parameter table, not a
    // value.
    EXPECT_EQ("\"a", source(28).name);
    EXPECT_EQ("`H", source(5).name);
}

TEST_F(ParameterRows, MeasuredRowsAreReadOnlyAndUnknownIdsGiveNoRow)
{
    const NUMBER_SOURCE& width = source(150);
    // A measured row keeps its reader and formatter, so its value is shown, but without a stepper
    // nothing can change it.
    EXPECT_EQ(0, width.kind);
    EXPECT_EQ(nullptr, width.stepper);
    EXPECT_EQ("6.400mm", shown(150));
    // Ids outside the table give a null pointer and no row, so callers have to check the result
    // before they use it.
    EXPECT_EQ(nullptr, panel->addParameterRow(1000, nullptr, 2, 1));
    EXPECT_EQ(nullptr, panel->addParameterRow(0, nullptr, 2, 1));
    EXPECT_EQ("D", source(1).name);
}

TEST_F(ParameterRows, TheFirstGradedMarkColoursTheValueAndAMissingParameterIsHidden)
{
    GradesGirdle appraiser;
    // The appraiser in use is global and the one set here lives on the stack, so the earlier one
    // is kept and put back before the test ends.
    GradingObject* before = OptimizationAppraiser();
    SetOptimizationAppraiserValue(&appraiser);
    int colour = 0;
    // The value and its colour come from different parameters: the 3.00% is that of 2, while the
    // grade is that of the mark 37. Of the colour 0x1234 only the low byte 0x34 reaches the row.
    EXPECT_EQ("3.00%", shown(2, &colour));
    EXPECT_EQ(0x34, colour);
    colour = 0;
    shown(7, &colour);
    EXPECT_EQ(187, colour);  // no mark graded: the row's own colour
    SetOptimizationAppraiserValue(before);

    model.parameters.erase(37);
    const NUMBER_SOURCE& girdle = source(37);
    double v = 5;
    int text = 187;
    int background = 180;
    // For a missing parameter the reader returns 0, clears the value and sets the text colour to
    // the background's 180, so that anything drawn with it would be invisible.
    EXPECT_EQ(0, girdle.reader(nullptr, &model, girdle.user, &v, &text, &background));
    EXPECT_EQ(180, text);
    EXPECT_EQ(0, v);
    EXPECT_EQ(0, girdle.stepper(nullptr, &model, 1, girdle.user));
    // The stepper must not create the parameter it failed to find. An access with operator[] would
    // insert it into the map, hence the check with count().
    EXPECT_EQ(0, model.parameters.count(37));
    EXPECT_EQ(0, girdle.stepper(nullptr, nullptr, 1, girdle.user));
}

TEST_F(ParameterRows, AStepThatChangesNothingWritesNothing)
{
    model.parameters[41] = -1;
    // The value is already at its lower limit: -1 - 0.01 is pulled back to -1, which equals the
    // old value, so the result 0 reports no change.
    EXPECT_EQ(0, StepParameter(nullptr, &model, -1, 41, 0.01, -1, 1));
    EXPECT_EQ(1, StepParameter(nullptr, &model, 1, 41, 0.01, -1, 1));
    EXPECT_DOUBLE_EQ(-0.99, model.parameters[41]);
    // The last argument scales the stored fraction to the unit shown: 0.57 * 100 = 57.
    EXPECT_DOUBLE_EQ(57.0, ParameterValue(nullptr, &model, nullptr, nullptr, 7, -1, 100));
}

TEST_F(ParameterRows, TheCrownAndPavilionAngleLabelsTakeTheAlternativeFont)
{
    // The two fonts have to exist and differ, or the comparisons in the loop would prove nothing.
    ASSERT_NE(nullptr, AlternativeLabelFont());
    ASSERT_NE(GetDefaultFont(), AlternativeLabelFont());
    const struct {
        int id;
        bool alternative;
    } cases[] = {{3, true}, {4, true}, {29, false}, {26, false}, {43, false}, {7, false}};
    for (const auto& c : cases) {
        auto* row = dynamic_cast<PARAMETER_FIELD*>(panel->addParameterRow(c.id, nullptr, 2, 1));
        ASSERT_NE(nullptr, row) << c.id;
        EXPECT_EQ(c.alternative ? AlternativeLabelFont() : GetDefaultFont(), row->label->font) << c.id;
    }
    // A null row has to be accepted without effect. addParameterRow returns null for unknown ids,
    // and its result may be passed on unchecked.
    panel->setRowLabelFont(nullptr, AlternativeLabelFont());  // ignored
}

// Two stored forms of the cutting "FormCube": "Narrow" (table 0.5) and
// "Wide" (table 0.7).
class StoredForms : public ParameterRows {
protected:
    void SetUp() override
    {
        ParameterRows::SetUp();
        const GUID id{0xF0A1, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        // The registration outlasts a single test, so the name is looked up first and the cutting
        // registered only once per process. The forms below are added for each test and cleared in
        // TearDown.
        if (!FindCuttingModelByName("FormCube")) {
            auto* cube = new dtest::CubeModel;
            cube->setCutting(id, "FormCube");
            cube->parameters[7] = 0.6;
            cube->recalculate();
            ASSERT_NE(nullptr, RegisterCutting(cube, "FormCube", "FormCube", nullptr, 0));
        }
        // The model gets the same cutting as the forms are stored under, which ties the two
        // together.
        model.setCutting(id, "FormCube");
        const int32_t table[] = {7};
        const double narrow[] = {0.5};
        const double wide[] = {0.7};
        // The order of adding is the order in which the row steps through the forms: "Narrow" is
        // the first and "Wide" the second.
        ASSERT_EQ(1, ParameterPresets().add(table, narrow, 1, "FormCube", "Narrow"));
        ASSERT_EQ(1, ParameterPresets().add(table, wide, 1, "FormCube", "Wide"));
    }
    void TearDown() override
    {
        // The store of forms is shared by the whole process. Left in place, these two would show
        // up in the count of later tests.
        ParameterPresets().clear();
        ParameterRows::TearDown();
    }
    std::string text(CHOICE_ROW* row, DIAMOND_PRICE* d)
    {
        int colour = 187;
        int background = 180;
        // A null text is turned into "(none)" to keep it apart from "---", which the row gives for
        // a model with no form selected.
        const char* t = row->text(nullptr, d, row->user, &colour, &background);
        return t ? t : "(none)";
    }
};

TEST_F(StoredForms, TheFormRowNamesTheSelectedFormAndStepsApplyWithinTheCount)
{
    CHOICE_ROW* row = panel->addFormRow(nullptr, 2, 1);
    ASSERT_NE(nullptr, row);
    EXPECT_STREQ("F", row->label->getText());
    EXPECT_EQ("---", text(row, &model));
    // The positions are 0 for no form, 1 for "Narrow" and 2 for "Wide". The steps below go 0 + 1 =
    // 1, then 1 + 5 = 6 held at 2, then 2 + 1 held at 2 with a result of 0 for no change, then 2 -
    // 9 held at 0.
    EXPECT_EQ(1, row->applyDelta(nullptr, &model, 1));
    EXPECT_EQ("Narrow", text(row, &model));
    EXPECT_DOUBLE_EQ(0.5, model.parameters[7]);
    EXPECT_EQ(1, row->applyDelta(nullptr, &model, 5));  // stops at the last form
    EXPECT_EQ("Wide", text(row, &model));
    EXPECT_DOUBLE_EQ(0.7, model.parameters[7]);
    EXPECT_EQ(0, row->applyDelta(nullptr, &model, 1));
    EXPECT_EQ(1, row->applyDelta(nullptr, &model, -9));  // back to none
    EXPECT_EQ("---", text(row, &model));
    EXPECT_DOUBLE_EQ(0.7, model.parameters[7]);  // no form is applied for none
    // Without a model a step reports no change and the text is null, which differs from the "---"
    // of a model without a form.
    EXPECT_EQ(0, row->applyDelta(nullptr, nullptr, 1));
    EXPECT_EQ("(none)", text(row, nullptr));
}

// ---- Model-driven pages ----------------------------------------------------------------------------

// Answers the page query when pages is set, the list kinds it holds, and
// renames the ids of `renamed` in its descriptions.
class ListingModel : public dtest::CubeModel {
public:
    // Exactly the parameters of the map.
    int getValueById(int id, double* out) override
    {
        // A 0 with out untouched tells the page builder that the id cannot be read, and it makes
        // no row for it, as with 999 in the lists below.
        auto it = parameters.find(id);
        if (it == parameters.end())
            return 0;
        *out = it->second;
        return 1;
    }
    // Here 0 means answered and 1 means declined, the reverse of getValueById. Clearing pages
    // declines the page query, and an empty list declines the query for that list.
    int query(void* out, int kind) override
    {
        if (kind == DIAMOND_QUERY_PAGE_LIST)
            return pages ? 0 : 1;
        if (kind == DIAMOND_QUERY_PARAMETER_LIST) {
            auto* list = static_cast<CuttingIdList*>(out);
            // List kind 3 is the layout list, which may hold marker ids that group parameters into
            // one row. The other kinds get the plain list of ids.
            const std::vector<int>& ids = list->kind == 3 ? layout : plain;
            if (ids.empty())
                return 1;
            for (int id : ids)
                if (list->count < list->capacity)
                    list->items[list->count++] = id;
            // Overwrites the count without adding items, so the caller is told of more ids than
            // were written, and even of more than its buffer can hold.
            if (claimedCount)
                list->count = claimedCount;
            return 0;
        }
        // Only 4100 and, with nullName, 7 are changed. Other ids are answered with the record as
        // it came, so the names and formats from the table stay.
        if (kind == DIAMOND_QUERY_PARAMETER_INFO) {
            auto* info = static_cast<CuttingParameterInfo*>(out);
            if (info->parameterId == 4100) {
                info->displayName = "Own";
                // The field takes either a format code or the address of a CuttingParameterFormat,
                // which is why ownFormat is an intptr_t. Zero selects the code for a positive
                // fraction.
                info->valueKind = ownFormat ? ownFormat : intptr_t{PARAMETER_FORMAT_POSITIVE_FRACTION};
            }
            if (info->parameterId == 7 && nullName)
                info->displayName = nullptr;
            return 0;
        }
        return 1;
    }
    bool pages = true;
    bool nullName = false;
    intptr_t ownFormat = 0;
    int claimedCount = 0;
    std::vector<int> layout;
    std::vector<int> plain;
};

// Builds whole pages from what a ListingModel answers, then finds the rows again through the
// panel's linked list and checks their sources, labels and places.
class ParameterPages : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = new GENERAL_DIAMOND_PANEL(400, 300, 320, 256, "Pages");
        // The value 0.3 is arbitrary; being in the map is what makes an id readable and so able to
        // get a row.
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
        // The query object lives only for this call, while the rows are read and stepped
        // afterwards with the model passed in directly.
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
                // The list starts with the newest link, so inserting at the front restores the
                // order in which the rows were made. The form row is a CHOICE_ROW and does not
                // appear here, while the position row does.
                out.insert(out.begin(), names);
            }
        return out;
    }
    // The page (1 the first) and grid row of a row; page 0 for none.
    std::pair<int, int> place(FIELD_LINK* link)
    {
        // A null link, or one without a field of a known type, gives {-1, -1}, so results of the
        // find methods below can be passed in unchecked.
        EDIT* field = nullptr;
        if (auto* number = dynamic_cast<PARAMETER_FIELD*>(link))
            field = number->edit();
        else if (auto* choice = dynamic_cast<CHOICE_ROW*>(link))
            field = choice->field;
        if (!field)
            return {-1, -1};
        int page = 0;
        // Counting starts at 1 because entry 0 is not one of the numbered pages; a field found on
        // none of them keeps page 0.
        for (size_t i = 1; i < panel->pages.size(); ++i)
            if (panel->pages[i]->controls->holds(field))
                page = static_cast<int>(i);
        // Rows are 24 pixels apart, starting from 32: a field with its top at 56 is in row 1, and
        // one at 200 in row 7.
        return {page, (field->textBox->box.top - 32) / 24};
    }
    FIELD_LINK* positionRow()
    {
        for (FIELD_LINK* l = panel->fieldLinks; l; l = l->next)
            if (auto* row = dynamic_cast<SLIDER_ROW*>(l); row && row->currentSource() &&
                                                         row->currentSource()->name == "\xF1")
                return row;
        return nullptr;
    }
    FIELD_LINK* formRow()
    {
        for (FIELD_LINK* l = panel->fieldLinks; l; l = l->next)
            if (auto* row = dynamic_cast<CHOICE_ROW*>(l); row && std::string(row->label->getText()) == "F")
                return row;
        return nullptr;
    }
    // Several rows may share a name. The newest comes first in the list, so the one made last is
    // returned.
    SLIDER_ROW* rowNamed(const char* name)
    {
        for (FIELD_LINK* l = panel->fieldLinks; l; l = l->next)
            if (auto* row = dynamic_cast<SLIDER_ROW*>(l); row && row->currentSource() &&
                                                         row->currentSource()->name == name)
                return row;
        return nullptr;
    }
    // A right press on a row's field, as the user gives it.
    void rightPress(EDIT* field)
    {
        // Field boxes are relative to the window, so its corner is added to get screen
        // coordinates, and 6 more pixels to land inside the box. The pointer is moved there before
        // the press and release.
        const DesktopWindow* w = panel->getWindow();
        const int x = w->left + field->textBox->box.left + 6;
        const int y = w->top + field->textBox->box.top + 6;
        SetMousePosition(x, y);
        Send(desktop_test::Mouse(x, y, desktop_test::kNoButton));
        Send(desktop_test::Mouse(x, y, desktop_test::kRightPress));
        Send(desktop_test::Mouse(x, y, desktop_test::kRightRelease));
    }
    // Gives an empty panel in place of the old one. The model is kept, so lists and flags set
    // earlier in a test still apply and have to be reset by hand.
    void renew()
    {
        PANEL::destroy(panel);
        panel = new GENERAL_DIAMOND_PANEL(400, 300, 320, 256, "Pages");
    }
    GENERAL_DIAMOND_PANEL* panel = nullptr;
    ListingModel model;
};

TEST_F(ParameterPages, ThePositionAndFormRowsTakeTheTwoPlacesAfterTheLastParameter)
{
    using Place = std::pair<int, int>;
    // The Standard / Metric pages, built for the model and by the layout
    // service: position and form close "Metric".
    BuildParameterPages(panel, nullptr, &model, 1);
    EXPECT_EQ(Place(2, 6), place(positionRow()));
    EXPECT_EQ(Place(2, 7), place(formRow()));
    renew();
    FillStandardMetric(panel);
    EXPECT_EQ(Place(2, 6), place(positionRow()));
    EXPECT_EQ(Place(2, 7), place(formRow()));
    EXPECT_EQ(Place(1, 1), place(rowNamed("b")));

    // Nine readable parameters of the model's list: rows 1-7 of "Page 1",
    // 1 and 2 of "Page 2", then position and form at 3 and 4.
    renew();
    // 999 cannot be read, which leaves nine. With seven rows to a page, 43 as the eighth opens
    // page 2 at row 1.
    model.plain = {3, 4, 5, 7, 38, 37, 10, 43, 48, 999};
    build(2);
    EXPECT_EQ(Place(1, 2), place(rowNamed("a")));
    // Both 3 and 43 are labelled "b"; rowNamed finds the row of 43, as it was made later.
    EXPECT_EQ(Place(2, 1), place(rowNamed("b")));  // 43
    EXPECT_EQ(Place(2, 3), place(positionRow()));
    EXPECT_EQ(Place(2, 4), place(formRow()));
    // Neither list: the two rows alone, on "Page 1".
    renew();
    model.plain.clear();
    // With both lists empty the model declines the queries, yet the pages are still built with
    // their fixed rows.
    build(2);
    EXPECT_EQ(Place(1, 1), place(positionRow()));
    EXPECT_EQ(Place(1, 2), place(formRow()));

    // The layout service's paged view: 12 shown parameters put them at 6
    // and 7 of "Page 2"; exactly 7 open "Page 2" with them.
    const struct {
        std::vector<int> ids;
        Place position, form;
    } paged[] = {{{3, 4, 7, 38, 37, 10, 2, 5, 6, 18, 19, 32}, {2, 6}, {2, 7}},
                 {{3, 4, 7, 38, 37, 10, 2}, {2, 1}, {2, 2}}};
    // With the page query declined, the layout service goes by the parameters the model can read.
    // That is why the map is rebuilt for each case.
    model.pages = false;
    for (const auto& c : paged) {
        renew();
        model.parameters.clear();
        for (int id : c.ids)
            model.parameters[id] = 0.3;
        // Seven rows fill a page: 12 = 7 + 5 leaves rows 6 and 7 of page 2 free, while 7 fill page
        // 1 exactly and push both rows to the top of page 2.
        FillDiamondPanelLayout(&model, panel, 2);
        EXPECT_EQ(c.position, place(positionRow())) << c.ids.size();
        EXPECT_EQ(c.form, place(formRow())) << c.ids.size();
    }
}

TEST_F(ParameterPages, FormatsWithLabelFontSixLabelTheirRowsInTheAlternativeFont)
{
    // Both records name the alternative font and differ only in FORMAT_LABEL_FONT_VALID. The font
    // field counts only when its flag is set.
    const CuttingParameterFormat flagged{FORMAT_TYPE_VALID | FORMAT_LABEL_FONT_VALID, FORMAT_TYPE_ANGLE,
                                         ALTERNATIVE_LABEL_FONT, 2, 0, 0};
    const CuttingParameterFormat unflagged{FORMAT_TYPE_VALID, FORMAT_TYPE_ANGLE, ALTERNATIVE_LABEL_FONT, 2, 0, 0};
    const struct {
        const CuttingParameterFormat* own;
        bool alternative;
    } cases[] = {{&flagged, true}, {&unflagged, false}};
    for (const auto& c : cases) {
        renew();
        // The address of the record goes in place of a format code. The records are declared
        // outside the loop and so outlive the building of the pages.
        model.ownFormat = reinterpret_cast<intptr_t>(c.own);
        model.plain = {3, 4100, 7};
        build(2);
        EXPECT_EQ(AlternativeLabelFont(), rowNamed("b")->label->font);  // format -6
        EXPECT_EQ(GetDefaultFont(), rowNamed("t")->label->font);
        EXPECT_EQ(c.alternative ? AlternativeLabelFont() : GetDefaultFont(), rowNamed("Own")->label->font);
    }
    // A layout list's row and the Standard page's 43 (format -6) too.
    renew();
    // The ids 5100 and 5101 enclose the sources of one row, here 3 and 7. The first is the current
    // one, so the row is found as "b".
    model.layout = {5100, 3, 7, 5101};
    build(2);
    EXPECT_EQ(AlternativeLabelFont(), rowNamed("b")->label->font);
    renew();
    BuildParameterPages(panel, nullptr, &model, 1);
    SLIDER_ROW* crown = rowNamed("b");
    ASSERT_NE(nullptr, crown);
    EXPECT_EQ(AlternativeLabelFont(), crown->label->font);
    EXPECT_EQ(GetDefaultFont(), rowNamed("t")->label->font);
}

TEST_F(ParameterPages, TheMenuOfARowWithTwoSourcesChoosesTheSourceItChangesThrough)
{
    auto* shown = new dtest::CubeModel;
    shown->parameters = {{38, 0.3}, {173, 0.25}, {7, 0.55}};
    auto* entry = new DIAMOND_ENTRY(shown);
    ASSERT_EQ(1, panel->attachEntry(entry));
    // After 5102 comes the parameter shown, 38, then one id for each way to change it, up to 5103.
    // That gives one row with two sources: both show 38, the first changes it through 173 and the
    // second directly.
    model.layout = {7, 5102, 38, 173, 38, 5103};
    build(2);
    panel->show(1);

    // One source: no menu.
    SLIDER_ROW* table = rowNamed("t");
    ASSERT_NE(nullptr, table);
    // The row has nothing to choose between, so a right press must not open a menu with a single
    // item.
    rightPress(table->edit());
    EXPECT_EQ(0, GetPopupMenuCount());

    SLIDER_ROW* crown = rowNamed("hc");
    ASSERT_NE(nullptr, crown);
    ASSERT_EQ(2u, crown->sources.size());
    rightPress(crown->edit());
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    EXPECT_EQ(2, menu->getItemCount());
    // Label, the entry's value, the variant; the current one checked.
    MENU_ITEM* first = menu->findItem("hc : 30.00% : Crown Height with fixed Table Diameter");
    MENU_ITEM* second = menu->findItem("hc : 30.00% : Crown Height with fixed Crown Angle");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(first->itemFlags & 1);
    EXPECT_FALSE(second->itemFlags & 1);
    second->click();
    EXPECT_EQ(0, GetPopupMenuCount());
    EXPECT_EQ(1, crown->current);
    // Both sources show 38, so the label and the value stay the same after the choice; only the
    // parameter written to is another.
    EXPECT_STREQ("hc", crown->label->getText());
    EXPECT_EQ("30.00%", crown->edit()->getValue());

    // The chosen source changes 38 itself, no longer 173.
    auto* working = dynamic_cast<dtest::CubeModel*>(panel->workingDiamond);
    ASSERT_NE(nullptr, working);
    // One percent point on the chosen source: 0.30 + 0.01 = 0.31 in 38, while 173 keeps its 0.25.
    EXPECT_EQ(1, crown->applyDelta(nullptr, working, 1));
    EXPECT_DOUBLE_EQ(0.31, working->parameters[38]);
    EXPECT_DOUBLE_EQ(0.25, working->parameters[173]);

    // The two mass sources of the standard block: "%s: %s".
    FIELD_ROW* mass = nullptr;
    // The loop runs to the end without a break, so of several matches the last in the list is
    // kept, which is the one made earliest.
    for (FIELD_LINK* l = panel->fieldLinks; l; l = l->next)
        if (auto* row = dynamic_cast<FIELD_ROW*>(l); row && row->sources.size() == 2)
            mass = row;
    ASSERT_NE(nullptr, mass);
    rightPress(mass->edit());
    ASSERT_EQ(1, GetPopupMenuCount());
    char rounded[NUMBER_TEXT_SIZE];
    // The expected text is made from the model's own mass, so the check does not depend on what
    // mass the cube happens to have.
    FormatNumber(rounded, shown->roundedMass(), 2);
    EXPECT_NE(nullptr, GetPopupMenu(0)->findItem((std::string("(Mass): ") + rounded).c_str()));
    // Open menus are counted globally, so they are closed before the entry whose values they show
    // is deleted.
    CloseAllPopupMenus();
    delete entry;
}

TEST_F(ParameterPages, ViewOneGivesTheFixedStandardAndMetricPagesWithoutAsking)
{
    model.pages = false;  // would answer nothing
    BuildParameterPages(panel, nullptr, &model, 1);
    ASSERT_NE(nullptr, panel->pageBar);
    EXPECT_EQ(2, panel->pageBar->count());
    const auto made = rows();
    // Step slider is no SLIDER_ROW; 7 standard rows, then D, D', M, Q, position.
    ASSERT_GE(made.size(), 7u);
    const int ids[] = {43, 4, 7, 38, 37, 48, 10};
    for (int i = 0; i < 7; ++i) {
        // The expected names come from the parameter table itself, so the test fixes the order of
        // the seven rows and not their wording.
        CuttingParameterInfo info{};
        LookupDiamondParameter(&info, ids[i], false);
        EXPECT_EQ(info.displayName, made[i].front()) << ids[i];
    }
    EXPECT_EQ("D", made[7].front());
}

TEST_F(ParameterPages, ALayoutListMakesOneRowPerItemWithItsSetVariants)
{
    // Ten ids make three rows: 3 alone, then 38 with its two ways to change it, then 7 and 170 as
    // two sources of one row. The four marker ids make no rows.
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
    // 999 and 2000 are not in the model's map. The other nine exceed the seven rows of a page,
    // hence two pages.
    model.plain = {3, 4, 5, 7, 38, 37, 10, 43, 48, 999, 2000};
    build(2);
    EXPECT_EQ(2, panel->pageBar->count());
    EXPECT_EQ(10u, rows().size());  // nine and the position row
}

TEST_F(ParameterPages, AModelAnsweringNoListGetsOnlyTheFixedRows)
{
    build(2);
    EXPECT_EQ(1u, rows().size());  // the position row
    EXPECT_EQ(1, panel->pageBar->count());
}

TEST_F(ParameterPages, ARunWithoutItsClosingIdEndsAtTheCountAndHugeCountsAreBounded)
{
    // The closing 5103 is left out, so the end of the list has to end the run: 7 gives one source,
    // and 38 still gets its two.
    model.layout = {7, 5102, 38, 173, 38};
    build(2);
    auto made = rows(true);
    ASSERT_EQ(3u, made.size());  // and the position row
    EXPECT_EQ(1u, made[0].size());
    EXPECT_EQ(2u, made[1].size());

    // A count past the capacity: the run takes the rest of the 4096 ids.
    PANEL::destroy(panel);
    panel = new GENERAL_DIAMOND_PANEL(400, 300, 320, 256, "Pages");
    model.claimedCount = 1 << 30;
    build(2);
    made = rows(true);
    ASSERT_EQ(3u, made.size());
    // Three of the 4096 ids make no source of the run: 7, which is a row of its own, the marker
    // 5102, and the 38 that names the parameter shown.
    EXPECT_EQ(4096u - 3, made[1].size());
}

TEST_F(ParameterPages, TheModelsDescriptionRenamesAndReformatsAndANullNameKeepsTheTables)
{
    model.nullName = true;
    // The own name "Own" replaces what the table would give for 4100, while the null name for 7
    // must not be used as text, and the "t" of the table stays.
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
    // One percent point down from 0.002 would be -0.008, so the lower limit 0.00001 is stored. The
    // second call finds the value already there and returns 0.
    EXPECT_EQ(1, ParameterRowApply(nullptr, &model, -1, &value));
    EXPECT_DOUBLE_EQ(0.00001, model.parameters[4100]);
    EXPECT_EQ(0, ParameterRowApply(nullptr, &model, -1, &value));
    int mark = 5;
    // 0.00001 * 100 = 0.001. A value that was read leaves the mark alone; without a record the
    // result is 0 and the mark takes the 9 passed in.
    EXPECT_DOUBLE_EQ(0.001, ParameterRowGet(nullptr, &model, &mark, 9, &value));
    EXPECT_EQ(5, mark);
    EXPECT_EQ(0, ParameterRowGet(nullptr, &model, &mark, 9, nullptr));
    EXPECT_EQ(9, mark);
    // Through the page built for the model's own format -8 record.
    model.plain = {4100};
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
    // When the page query is declined the result is 0 and no page bar is made, so the caller can
    // still lay out the panel in another way.
    EXPECT_EQ(0, FillPanelFromModelInfo(panel, &model, 2));
    EXPECT_EQ(nullptr, panel->pageBar);
    model.pages = true;
    model.plain = {7};
    EXPECT_EQ(1, FillPanelFromModelInfo(panel, &model, 2));
    // The row of 7 and the position row.
    EXPECT_EQ(2u, rows().size());
}

// In a fresh process: a loaded plug-in's cuttings stay registered for the
// run, ahead of the built-in ones other tests choose from.
TEST_F(ParameterPages, APlugInCutFillsItsPagesFromItsOwnListAndNames)
{
    // The registered prototype is only looked up. The panel is filled from a clone, which the
    // unique_ptr frees at the end of the block.
    VT_EXPECT_IN_FRESH_PROCESS({
        LoadCuttingPlugin(PLUGIN_MODULE_DIR_DEFAULT "/PlugTestCuts.so");
        auto* prototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&plugids::CUBE));
        ASSERT_NE(nullptr, prototype);
        std::unique_ptr<DIAMOND_PRICE> cube(prototype->cloneSelf());
        cube->fillParameterPanel(panel, 2);
        const auto made = rows();
        ASSERT_GE(made.size(), 2u);
        EXPECT_EQ("Edge", made[0].front());  // the plug-in's name for 4096
        EXPECT_EQ("", made[1].front());  // 4097: no name in the table or from the plug-in
        EXPECT_EQ(4u, made.size());       // 4096 - 4098 and the position row
        EXPECT_EQ(1, panel->pageBar->count());
    });
}

TEST_F(ParameterPages, ThePagedViewPutsSevenRowsOnAPageAndThePositionAfterThem)
{
    model.pages = false;
    model.parameters.clear();
    for (int id : {3, 4, 7, 38, 37, 10, 2, 5, 6, 18, 19, 32})
        model.parameters[id] = 0.3;
    // Twelve parameters need two pages, seven and five, and the position row still fits on the
    // second.
    FillDiamondPanelLayout(&model, panel, 2);
    EXPECT_EQ(2, panel->pageBar->count());
    EXPECT_EQ(12u, rows().size());  // 19 is a field row; the position row

    PANEL::destroy(panel);
    panel = new GENERAL_DIAMOND_PANEL(400, 300, 320, 256, "Pages");
    model.parameters.clear();
    for (int id : {3, 4, 7, 38, 37, 10, 2})
        model.parameters[id] = 0.3;
    FillDiamondPanelLayout(&model, panel, 2);
    EXPECT_EQ(2, panel->pageBar->count());  // the position row opens "Page 2"
    EXPECT_EQ(8u, rows().size());
}

// ---- On the memory screen -------------------------------------------------------------------------

using Pixels = std::set<std::pair<int, int>>;

// Views are opened by number, and these two follow the first one: "Standard" is view 2 and "Full"
// is view 3.
const VIEW_FORMAT kViews[] = {{"Standard", 288, 256}, {"Full", 320, 256}};

// Opens a real figure panel and compares the pixels drawn, which covers what the row objects alone
// cannot show: colours, glyphs and the area that changes.
class ParameterPicture : public figure_panels::PanelTest {
protected:
    void TearDown() override
    {
        // The panels are destroyed before the figure they show, with one turn of the host loop in
        // between. A test that never opened one leaves figure null, which delete accepts.
        for (OBJECT* p : panels(GENERAL_DIAMOND_PANEL_TYPE))
            PANEL::destroy(static_cast<PANEL*>(p));
        host_.runOnce();
        delete figure;
        PanelTest::TearDown();
    }
    // A figure of a model with exactly these parameters, its panel of the
    // view (2 "Standard", 3 "Full") opened and drawn.
    GENERAL_DIAMOND_PANEL* open(const std::map<int, double>& parameters, int view)
    {
        auto* model = new dtest::CubeModel;
        model->parameters = parameters;
        model->setViewFormats(kViews, 2);
        figure = new DIAMOND_ENTRY(model);
        // Fills the screen with one known colour, so that what is read back later does not depend
        // on earlier drawing.
        FillScreen(7);
        figure->openPanel(512, 100, view);
        std::vector<OBJECT*> found = panels(GENERAL_DIAMOND_PANEL_TYPE);
        // Anything but exactly one panel gives null. The callers check for it before they look for
        // rows.
        if (found.size() != 1)
            return nullptr;
        auto* p = static_cast<GENERAL_DIAMOND_PANEL*>(found.front());
        p->show(1);
        return p;
    }
    static SLIDER_ROW* row(GENERAL_DIAMOND_PANEL* p, const char* label)
    {
        for (FIELD_LINK* l = p->fieldLinks; l; l = l->next)
            if (auto* r = dynamic_cast<SLIDER_ROW*>(l); r && r->currentSource() && r->currentSource()->name == label)
                return r;
        return nullptr;
    }
    // The screen pixels of the value's inner box that differ from its
    // background, with their colours.
    static std::vector<std::pair<std::pair<int, int>, int>> textPixels(GENERAL_DIAMOND_PANEL* p, PARAMETER_FIELD* f)
    {
        const DesktopWindow* w = p->getWindow();
        const Gr_box& b = f->edit()->textBox->box;
        std::vector<std::pair<std::pair<int, int>, int>> out;
        // Two pixels are left out on each side so that the frame of the box is not taken for text.
        for (int y = b.top + 2; y <= b.bottom - 2; ++y)
            for (int x = b.left + 2; x <= b.right - 2; ++x)
                if (const int v = Pixel(w->left + x, w->top + y); v != f->background)
                    out.push_back({{w->left + x, w->top + y}, v});
        return out;
    }
    // The glyph pixels of the 8-bit text in the font, from (0, 0).
    static Pixels Glyphs(const std::string& bytes, const FontMetrics* font)
    {
        Pixels out;
        int x = 0;
        for (const char ch : bytes) {
            // Bytes from 0x80 on, such as the degree sign 0xB0, would be negative where char is
            // signed and would not index the right glyph.
            const auto c = static_cast<unsigned char>(ch);
            const GLYPH_MASK g = font->getGlyph(c);
            for (int r = 0; r < g.height; ++r)
                for (int col = 0; col < g.width; ++col)
                    if (FontMetrics::glyphPixel(g, col, r))
                        out.insert({x + col, r});
            // Moves on by the font's advance for the byte, not by the width of its mask, so the
            // gaps between the glyphs match those of drawn text.
            x += font->charWidth(c);
        }
        return out;
    }
    // The set moved so that its leftmost and topmost pixels lie at 0.
    static Pixels Normalised(const Pixels& in)
    {
        // An empty set has no first element to start from, so it is returned as it is.
        if (in.empty())
            return in;
        // Only the shape is compared this way, not where the text was placed in its box. The
        // offset is the same for all pixels, so the gaps within the text are kept.
        int left = in.begin()->first;
        int top = in.begin()->second;
        for (const auto& [x, y] : in) {
            left = std::min(left, x);
            top = std::min(top, y);
        }
        Pixels out;
        for (const auto& [x, y] : in)
            out.insert({x - left, y - top});
        return out;
    }
    // Stored row by row with both edges included, so index i lies at x = i % width and y = i /
    // width, with width = right - left + 1.
    std::vector<unsigned char> window(GENERAL_DIAMOND_PANEL* p)
    {
        const DesktopWindow* w = p->getWindow();
        std::vector<unsigned char> out;
        for (int y = w->top; y <= w->bottom; ++y)
            for (int x = w->left; x <= w->right; ++x)
                out.push_back(static_cast<unsigned char>(Pixel(x, y)));
        return out;
    }

    // Set by open() and deleted in TearDown. A test should open only one figure, as a second call
    // would overwrite the pointer.
    DIAMOND_ENTRY* figure = nullptr;
};

TEST_F(ParameterPicture, TheCrownAngleDrawsItsDigitsAndTheFontsDegreeGlyphAndAMissingValueNoText)
{
    // 39 is missing: its row on "Standard" stays empty.
    GENERAL_DIAMOND_PANEL* p =
        open({{3, 30 * kPi / 180}, {49, 34.5 * kPi / 180}, {4, 0.7}, {7, 0.57}, {38, 0.15}, {37, 0.03}, {10, 1}},
             2);
    ASSERT_NE(nullptr, p);
    SLIDER_ROW* crown = row(p, "b");
    ASSERT_NE(nullptr, crown);
    EXPECT_EQ("34.50\xC2\xB0", crown->edit()->getValue());

    Pixels drawn;
    for (const auto& [at, colour] : textPixels(p, crown)) {
        // All text pixels have the row's one text colour, so the set of their places alone
        // describes the drawing.
        EXPECT_EQ(crown->textColour, colour);
        drawn.insert(at);
    }
    const FontMetrics* font = crown->edit()->textBox->getFont();
    ASSERT_NE(nullptr, font);
    // The degree sign is the font's glyph of byte 0xB0.
    EXPECT_EQ(Normalised(Glyphs("34.50\xB0", font)), Normalised(drawn));
    // Without the degree sign the shapes have to differ, which shows that the match above does not
    // come from the digits alone.
    EXPECT_NE(Normalised(Glyphs("34.50", font)), Normalised(drawn));

    SLIDER_ROW* pavilionDepth = row(p, "hp");
    ASSERT_NE(nullptr, pavilionDepth);
    // The row itself exists, only its value is not drawn. The row "t" in the same panel does have
    // text pixels, so the empty result is not due to a panel that was never drawn.
    EXPECT_TRUE(textPixels(p, pavilionDepth).empty());
    EXPECT_FALSE(textPixels(p, row(p, "t")).empty());
}

TEST_F(ParameterPicture, TheGirdleTakesItsGradeColourAndPageTwoRedrawsOnlyColumnTwo)
{
    GradesGirdle appraiser;
    GradingObject* before = OptimizationAppraiser();
    SetOptimizationAppraiserValue(&appraiser);
    // Page 1: 3, the diameter, 2, 5, 6, 18, 41; page 2: 42, 56, 57, position, form.
    GENERAL_DIAMOND_PANEL* p = open({{3, 0.6}, {2, 0.03}, {37, 0.035}, {5, 0.15}, {6, 0.43}, {18, 0.75},
                                     {41, 0.1}, {42, 0.1}, {56, 0.1}, {57, 0.1}},
                                    3);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->layoutMode);
    SLIDER_ROW* girdle = row(p, "h");
    ASSERT_NE(nullptr, girdle);
    // The row of 2 takes its colour from the grade of 37, as in the test without a screen, and
    // here each text pixel has to carry it.
    const auto pixels = textPixels(p, girdle);
    EXPECT_FALSE(pixels.empty());
    for (const auto& [at, colour] : pixels)
        ASSERT_EQ(0x34, colour) << at.first << ", " << at.second;

    // Column 2 lies at x 48 (labels to its left); the standard block from
    // its colour swatch at column 18 (x 176) on.
    ASSERT_NE(nullptr, p->pageBar);
    ASSERT_EQ(2, p->pageBar->count());
    const std::vector<unsigned char> first = window(p);
    // The second tab. Its box is relative to the bar and the press is handed to the bar directly,
    // so the bar's position in the panel is added but not that of the window.
    const Gr_box tab = p->pageBar->tabs->next->box;
    WINDOW_MOUSE_EVENT press = desktop_test::Mouse(p->pageBar->box.left + tab.right - 3,
                                                   p->pageBar->box.top + tab.top + 5, desktop_test::kLeftPress);
    p->pageBar->onMouse(&press);
    ASSERT_EQ(2, p->pageBar->currentIndex());
    p->show(1);
    const std::vector<unsigned char> second = window(p);
    const DesktopWindow* w = p->getWindow();
    const int width = w->right - w->left + 1;
    const Gr_box& bar = p->pageBar->box;
    int inRows = 0;
    int elsewhere = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        if (first[i] == second[i])
            continue;
        const int x = static_cast<int>(i) % width;
        const int y = static_cast<int>(i) / width;
        if (x >= bar.left && x <= bar.right && y >= bar.top && y <= bar.bottom)
            continue;  // the tabs themselves
        // The area of rows 1 to 7: y from 56 up to but not including 224, left of the standard
        // block at x 176.
        if (x < 176 && y >= 32 + 24 && y < 32 + 24 * 8)
            ++inRows;
        else
            ++elsewhere;
    }
    // Both checks are needed: some row pixels have to change, or the page was not switched, and
    // none outside may change.
    EXPECT_GT(inRows, 0);
    EXPECT_EQ(0, elsewhere);
    SetOptimizationAppraiserValue(before);
}

}  // namespace diamond_parameter_rows_test
