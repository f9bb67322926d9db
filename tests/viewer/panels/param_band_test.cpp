// Parameter bands and their binder: what a band shows, how a typed value
// and its suffix are taken, the unit menu, the up-down control, rows,
// hiding and tooltips. Needs a display.

#include "DialogTestSupport.h"

#include "viewer/shell/controls/ParamBand.h"
#include "viewer/shell/controls/ShellResources.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/tooltip.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr BandControls IDS[2] = {{1165, 1167, 1166, 1159}, {1200, 1201, 1202, 1203}};

class ParamBandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        frame_ = new wxFrame(nullptr, wxID_ANY, "bands");
        parent_ = new wxPanel(frame_);
        parent_->Bind(EVT_PARAM_VALUE_CHANGED, [this](wxCommandEvent& event) {
            values_.push_back({BandOf(event), event.GetInt()});
        });
        parent_->Bind(EVT_PARAM_UNIT_CHANGED, [this](wxCommandEvent& event) { units_.push_back(BandOf(event)); });
        binder_.BindBands(IDS, 2, parent_);
        ASSERT_TRUE(binder_.LoadUnitTexts(IDS_UNIT_SUFFIXES, IDS_UNIT_MENU_NAMES));
        frame_->Show();
    }
    void TearDown() override
    {
        if (frame_)
            DestroyAndWait(frame_);
    }
    CParamBand* Band(int allowed, int unit, double value)
    {
        EXPECT_TRUE(binder_.SetRowText(0, {4096 + 1, "Table", allowed, unit, "The table", false, true, false}));
        CParamBand* band = binder_.GetAt(0);
        band->SetValue(value, band->GetUnit());
        return band;
    }
    // Types text into the band and presses Enter.
    void Type(CParamBand* band, const char* text)
    {
        band->wxTextCtrl::SetValue(text);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, band->GetId());
        enter.SetEventObject(band);
        band->GetEventHandler()->ProcessEvent(enter);
    }

    wxFrame* frame_ = nullptr;
    wxPanel* parent_ = nullptr;
    CParamBinder binder_;
    std::vector<std::pair<CParamBand*, int>> values_;
    std::vector<CParamBand*> units_;
};

TEST_F(ParamBandTest, BindsBandsWithTheirCompanions)
{
    ASSERT_EQ(binder_.GetSize(), 2);
    CParamBand* band = binder_.GetAt(1);
    EXPECT_EQ(band->GetIndex(), 1);
    EXPECT_EQ(band->GetId(), 1202);
    ASSERT_NE(band->GetSpin(), nullptr);
    EXPECT_EQ(band->GetSpin()->GetId(), 1203);
    ASSERT_NE(band->GetLabelControl(), nullptr);
    ASSERT_NE(band->GetCheckBox(), nullptr);
    // Sized to its 13 x 13 bitmap and the frame around it.
    EXPECT_EQ(band->GetCheckBox()->GetSize(), wxSize(17, 17));
    EXPECT_EQ(band->GetCode(), -1);
    EXPECT_EQ(band->GetUnit(), UNIT_NUMBER);
    EXPECT_EQ(binder_.GetAt(2), nullptr);
    EXPECT_FALSE(binder_.SetRowText(2, {1, "x", 1, 1, "", false, false, false}));
}

TEST_F(ParamBandTest, ShowsValuesInTheirUnits)
{
    CParamBand* band = Band(UNIT_MM, UNIT_MM, M_PI);
    EXPECT_EQ(band->GetText(), "3.14 mm");
    band = Band(UNIT_PERCENT_DIAMETER, UNIT_PERCENT_DIAMETER, 57.46);
    EXPECT_EQ(band->GetText(), wxString::FromUTF8("57.5 %"));
    band = Band(UNIT_NUMBER, UNIT_NUMBER, 1.25);
    EXPECT_EQ(band->GetText(), "1.250  ");
    band->SetValue(0, UNIT_APPRAISER, "Excellent");
    EXPECT_EQ(band->GetText(), "Excellent");
    EXPECT_FALSE(band->IsEdited());
}

TEST_F(ParamBandTest, TypedValuesAndSuffixes)
{
    struct Case {
        int allowed;
        int unit;
        const char* typed;
        double value;
        int unitAfter;
    };
    const Case cases[] = {
        // No suffix: the number unit, taken only where it is allowed.
        {UNIT_MM | UNIT_PERCENT_DIAMETER, UNIT_MM, "12", 12.0, UNIT_MM},
        {UNIT_MM | UNIT_NUMBER, UNIT_MM, "12", 12.0, UNIT_NUMBER},
        // A known suffix the band does not allow: value taken, unit kept.
        {UNIT_MM | UNIT_PERCENT_DIAMETER, UNIT_MM, "12 ct", 12.0, UNIT_MM},
        {UNIT_MM | UNIT_PERCENT_DIAMETER, UNIT_MM, "12 %", 12.0, UNIT_PERCENT_DIAMETER},
        // An unknown suffix: nothing changes.
        {UNIT_MM, UNIT_MM, "12 inch", 3.0, UNIT_MM},
        {UNIT_MM, UNIT_MM, "inch", 3.0, UNIT_MM},
        // The per-cent sign matches % of diameter first.
        {UNIT_PERCENT_WIDTH, UNIT_PERCENT_WIDTH, "50 %", 50.0, UNIT_PERCENT_WIDTH},
    };
    for (const Case& c : cases) {
        CParamBand* band = Band(c.allowed, c.unit, 3.0);
        values_.clear();
        Type(band, c.typed);
        EXPECT_DOUBLE_EQ(band->GetBandValue(), c.value) << c.typed;
        EXPECT_EQ(band->GetUnit(), c.unitAfter) << c.typed;
        ASSERT_EQ(values_.size(), 1u) << c.typed;
        EXPECT_EQ(values_[0].first, band);
        EXPECT_EQ(values_[0].second, PARAM_ENTERED);
        EXPECT_FALSE(band->IsEdited());
    }
}

// A value typed without a suffix takes the number unit's own suffix, so
// the band still shows it.
TEST_F(ParamBandTest, NumberWithoutSuffixStaysVisible)
{
    CParamBand* band = Band(UNIT_MM | UNIT_NUMBER, UNIT_MM, 3.0);
    Type(band, "12");
    ASSERT_EQ(band->GetUnit(), UNIT_NUMBER);
    EXPECT_EQ(band->GetSuffix(), " ");
    band->SetValue(band->GetBandValue(), band->GetUnit());
    EXPECT_EQ(band->GetText(), "12.000  ");
}

// A row without the Greek font does not keep the one a former row had.
TEST_F(ParamBandTest, SymbolFontOnlyForRowsThatAskForIt)
{
    EXPECT_TRUE(binder_.SetRowText(0, {4096 + 1, "a", UNIT_DEGREES, UNIT_DEGREES, "", false, false, true}));
    CParamBand* band = binder_.GetAt(0);
    EXPECT_TRUE(band->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(binder_.SetRowText(0, {4096 + 2, "b", UNIT_MM, UNIT_MM, "", false, false, false}));
    EXPECT_EQ(band->GetFont(), parent_->GetFont());
}

TEST_F(ParamBandTest, EntersOnlyWhenEdited)
{
    CParamBand* band = Band(UNIT_MM, UNIT_MM, 3.0);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, band->GetId());
    band->GetEventHandler()->ProcessEvent(enter);
    EXPECT_TRUE(values_.empty());
    band->SetValue(4.0, UNIT_MM);
    EXPECT_FALSE(band->IsEdited());
    Type(band, "5 mm");
    EXPECT_EQ(values_.size(), 1u);
    // After SetValue the number is shown with its unit again.
    band->SetValue(band->GetBandValue(), band->GetUnit());
    EXPECT_EQ(band->GetText(), "5.00 mm");
}

TEST_F(ParamBandTest, UpDownSendsSteps)
{
    CParamBand* band = Band(UNIT_MM, UNIT_MM, 3.0);
    band->GetSpin()->Step(true);
    band->GetSpin()->Step(false);
    ASSERT_EQ(values_.size(), 2u);
    EXPECT_EQ(values_[0].second, PARAM_STEP_UP);
    EXPECT_EQ(values_[1].second, PARAM_STEP_DOWN);
}

TEST_F(ParamBandTest, ReadOnlyHidesTheUpDown)
{
    EXPECT_TRUE(binder_.SetRowText(0, {4096 + 1, "Table", UNIT_MM, UNIT_MM, "", true, false, false}));
    CParamBand* band = binder_.GetAt(0);
    EXPECT_TRUE(band->IsReadOnly());
    EXPECT_FALSE(band->IsEditable());
    EXPECT_FALSE(band->GetSpin()->IsShown());
    EXPECT_TRUE(band->GetCheckBox()->IsShown());
    Band(UNIT_MM, UNIT_MM, 1.0);
    EXPECT_TRUE(band->IsEditable());
    EXPECT_TRUE(band->GetSpin()->IsShown());
    EXPECT_FALSE(band->GetCheckBox()->IsShown());
}

TEST_F(ParamBandTest, UnitMenuOffersTheAllowedUnits)
{
    CParamBand* band = Band(UNIT_MM | UNIT_PERCENT_DIAMETER | UNIT_PERCENT_WIDTH, UNIT_PERCENT_DIAMETER, 57.0);
    std::unique_ptr<wxMenu> menu(band->MakeUnitMenu());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_FALSE(menu->IsChecked(CMD_PARAM_UNIT_FIRST + 1));
    // Both per-cent units share the suffix: both checked.
    EXPECT_TRUE(menu->IsChecked(CMD_PARAM_UNIT_FIRST + 4));
    EXPECT_TRUE(menu->IsChecked(CMD_PARAM_UNIT_FIRST + 5));
    EXPECT_EQ(menu->FindItem(CMD_PARAM_UNIT_FIRST + 1)->GetItemLabelText(), "mm");
    // No entry for a unit the band does not allow.
    EXPECT_EQ(menu->FindItem(CMD_PARAM_UNIT_FIRST + 3), nullptr);

    band->ChooseUnit(CMD_PARAM_UNIT_FIRST + 5);
    EXPECT_TRUE(units_.empty());
    EXPECT_EQ(band->GetUnit(), UNIT_PERCENT_DIAMETER);
    band->ChooseUnit(CMD_PARAM_UNIT_FIRST + 1);
    ASSERT_EQ(units_.size(), 1u);
    EXPECT_EQ(units_[0], band);
    EXPECT_EQ(band->GetUnit(), UNIT_MM);
    EXPECT_EQ(band->GetSuffix(), "mm");
}

TEST_F(ParamBandTest, AllowedUnitsKeepOrReplaceTheUnit)
{
    CParamBand* band = binder_.GetAt(0);
    band->SetUnit(UNIT_DEGREES);
    band->SetAllowedUnits(UNIT_DEGREES | UNIT_MM);
    EXPECT_EQ(band->GetUnit(), UNIT_DEGREES);
    band->SetAllowedUnits(UNIT_PERCENT_WIDTH | UNIT_CT);
    EXPECT_EQ(band->GetUnit(), UNIT_PERCENT_WIDTH);
    EXPECT_EQ(band->GetSuffix(), "%");
}

TEST_F(ParamBandTest, SetRowsHidesTheRest)
{
    const ParamRow rows[1] = {{2, IDS_WEIGHT, UNIT_CT, UNIT_CT, IDS_WEIGHT, false, false}};
    binder_.SetRows(rows, 1);
    EXPECT_TRUE(binder_.GetAt(0)->IsShown());
    EXPECT_EQ(binder_.GetAt(0)->GetCode(), 2);
    EXPECT_EQ(binder_.GetAt(0)->GetLabelControl()->GetLabel(), "&Weight");
    EXPECT_EQ(binder_.GetAt(0)->GetTooltipText(), "&Weight");
    EXPECT_FALSE(binder_.GetAt(1)->IsShown());
    binder_.SetRows(nullptr, 0);
    for (CParamBand* band : binder_.Bands()) {
        EXPECT_FALSE(band->IsShown());
        EXPECT_FALSE(band->GetSpin()->IsShown());
        EXPECT_FALSE(band->GetLabelControl()->IsShown());
        EXPECT_FALSE(band->GetCheckBox()->IsShown());
        EXPECT_EQ(band->GetCode(), -1);
    }
}

TEST_F(ParamBandTest, TooltipsAreCutToTheRequestBuffer)
{
    const std::string tip(300, 't');
    EXPECT_TRUE(binder_.SetRowText(0, {4096 + 1, "Table", UNIT_MM, UNIT_MM, tip, false, true, false}));
    CParamBand* band = binder_.GetAt(0);
    EXPECT_EQ(band->GetTooltipText(), std::string(PARAM_TOOLTIP_BUFFER - 1, 't'));
    EXPECT_EQ(band->GetTooltipText(10), std::string(9, 't'));
    ASSERT_NE(band->GetLabelControl()->GetToolTip(), nullptr);
    EXPECT_EQ(band->GetLabelControl()->GetToolTip()->GetTip().size(), size_t(PARAM_TOOLTIP_BUFFER - 1));
}

TEST_F(ParamBandTest, CheckBoxTogglesOnClicks)
{
    CBitCheckBox* box = binder_.GetAt(0)->GetCheckBox();
    EXPECT_FALSE(box->IsChecked());
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(box->IsChecked());
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(ParamBandTest, BlinkTogglesItsByte)
{
    CParamBand* band = binder_.GetAt(0);
    band->Blink();
    EXPECT_TRUE(band->IsBlinking());
    band->Blink();
    EXPECT_FALSE(band->IsBlinking());
}

}  // namespace
