// The parametric panel over a diamond of our own: the rows it shows, the
// first 30 of 35 parameters, a diamond without the parametric interface,
// the locked state, unlocking and writing a stepped value, unit changes,
// the sheet's pages and placement. Needs a display.

#include "DialogTestSupport.h"

#include "api/DiamondImp.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/panels/ParamSheet.h"
#include "viewer/shell/panels/ParametricPanel.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the diamond's editors share: its parameters and what was done.
struct Cut {
    // Five more than the panel takes, so the limit of 30 is exercised by default.
    int parameters = 35;
    // Values by parameter id, in the engine's units: fractions, radians and millimetres.
    std::map<int, double> values;
    // Each write in order, as id and value, so tests can tell a write from a changed display.
    std::vector<std::pair<int, double>> sets;
    int recalculated = 0;
    int applied = 0;
    // Set to false by a test to make the panel's rebuild stop short of apply().
    bool valid = true;
};

// Holds only a reference, so all state stays in the Cut and survives from one editor to the next.
// The Cut has to outlive every editor made on it.
class Editor final : public Kavem::IParametricObject {
public:
    explicit Editor(Cut& cut) : cut_(cut) {}
    void cuttingGuid(GUID* out) override { *out = GUID{0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
    bool cuttingName(Kavem::String& out) override
    {
        out.initFrom("Round brilliant");
        return true;
    }
    // Reading an id that was never set inserts it as 0.0 and still succeeds, which is why the
    // plain rows show zero.
    bool getParameter(int id, double* out) override
    {
        *out = cut_.values[id];
        return true;
    }
    // Logs the write and stores it as well, so that a later read gives the new value back to the
    // panel.
    bool setParameter(int id, double value) override
    {
        cut_.sets.emplace_back(id, value);
        cut_.values[id] = value;
        return true;
    }
    bool isValid() override { return cut_.valid; }
    // 1: table (per cent), 2: crown angle (degrees), 3: girdle (mm), then
    // plain numbers.
    bool enumerate(Kavem::IParameterSink* sink) override
    {
        static const int kinds[] = {258, 259, 260};
        // Ids start at 1, hence kinds[id - 1] for the first three; from the fourth on the kind is
        // 256.
        for (int id = 1; id <= cut_.parameters; ++id) {
            // The string lives for one turn of the loop, so a sink has to copy the text it wants
            // to keep.
            const std::string name = "Parameter " + std::to_string(id);
            sink->parameter(id, name.c_str(), id == 1 ? "Table" : "", id <= 3 ? kinds[id - 1] : 256, nullptr, 0,
                            nullptr);
        }
        return true;
    }
    void recalculate() override { ++cut_.recalculated; }
    bool volume(double* out) override
    {
        *out = 0.0;
        return true;
    }
    bool apply() override
    {
        ++cut_.applied;
        return true;
    }

private:
    Cut& cut_;
};

// Reference counting does nothing here: stones are fixture members or locals, and their scope ends
// them, not a release.
class Stone final : public Kavem::Diamond, public Kavem::KavemObject {
public:
    Stone(const char* name, bool parametric) : name_(name), parametric_(parametric) {}
    ~Stone() override = default;
    // Each successful query makes a new Editor over the same cut. A stone built with parametric
    // false answers null to every id, which stands for a diamond that cannot be edited.
    bool QueryGuid(const GUID& id, void** out) override
    {
        *out = nullptr;
        if (id == Kavem::IID_IParametricObject && parametric_)
            *out = static_cast<Kavem::IParametricObject*>(new Editor(cut));
        return *out != nullptr;
    }
    // Observers are accepted and ignored, so any change on the panel comes from the panel's own
    // work and not from a message of the stone.
    void AddObserver(Kavem::IObserver*) override {}
    void RemoveObserver(Kavem::IObserver*) override {}
    void UpdateAllObservers(Kavem::IObserver*, Kavem::IMessage*) override {}
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void getName(Kavem::String& name) const override { name.initFrom(name_.c_str()); }

    Cut cut;

private:
    std::string name_;
    bool parametric_;
};

const char* const WARNING =
    "You are leaving auto-fit mode.\nNo check or auto-fit is performed when you change parameters!";

class ParametricPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        CParametricPanel::ProgramUnlocked() = false;
        // Records text and style for the tests and answers 1 without waiting. It captures the
        // fixture, so TearDown has to take it out before the fixture goes.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int style) {
            boxes_.emplace_back(text, style);
            return 1;
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "parameters", wxDefaultPosition, wxSize(700, 320));
        panel_ = new CParametricPanel(frame_, nullptr);
        panel_->AttachModel(&tree_);
        // In engine units: 0.5746 is shown as 57.5 per cent and 0.031 as 0.03 mm.
        stone_.cut.values[1] = 0.5746;
        stone_.cut.values[2] = 0.5934119456780721;  // 34 degrees
        stone_.cut.values[3] = 0.031;
        frame_->Show();
    }
    void TearDown() override
    {
        // Null when SetUp skipped; nothing was created then.
        if (!frame_)
            return;
        panel_->Close();
        DestroyAndWait(frame_);
        SetMessageBoxPresenter(nullptr);
        CParametricPanel::ProgramUnlocked() = false;
    }
    CParamBand* Band(int index) { return panel_->GetBinder().GetAt(index); }
    // Indexes of the visible bands in the binder's order, which lets a test compare the whole set
    // at once.
    std::vector<int> ShownBands()
    {
        std::vector<int> shown;
        for (CParamBand* band : panel_->GetBinder().Bands())
            if (band->IsBandShown())
                shown.push_back(band->GetIndex());
        return shown;
    }

    wxFrame* frame_ = nullptr;
    CParametricPanel* panel_ = nullptr;
    // Stays empty, so whenever the panel asks the tree for the marked diamond it finds none.
    TreeModel tree_;
    Stone stone_{"Brilliant 1", true};
    std::vector<std::pair<std::string, int>> boxes_;
};

TEST_F(ParametricPanelTest, StartsWithNothingShown)
{
    EXPECT_EQ(panel_->GetId(), 10);
    // One weight band and three pages of twelve.
    EXPECT_EQ(panel_->GetBinder().GetSize(), 37);
    EXPECT_EQ(panel_->GetNameText(), "No diamond selected");
    EXPECT_TRUE(ShownBands().empty());
    EXPECT_FALSE(panel_->GetUnlockButton()->IsShown());
    EXPECT_FALSE(panel_->GetGradeList(0)->IsShown());
    EXPECT_FALSE(panel_->GetGradeList(0)->IsEnabled());
    EXPECT_FALSE(panel_->IsUnlocked());
    void* face = nullptr;
    EXPECT_TRUE(panel_->QueryGuid(GUID{0x92FC248C, 0x8324, 0x4580, {0x99, 0xF2, 0x42, 0x59, 0x59, 0xFB, 0x01, 0xE2}},
                                  &face));
    // The cast is needed because a class with several bases can hold its observer part at another
    // address than its start.
    EXPECT_EQ(face, static_cast<Kavem::IObserver*>(panel_));
}

TEST_F(ParametricPanelTest, SheetHasThreePagesAtItsPlace)
{
    CParamSheet* sheet = panel_->GetSheet();
    ASSERT_EQ(sheet->GetPageCount(), 3u);
    EXPECT_EQ(sheet->GetParamPage(0)->GetTitle(), "Proportions");
    EXPECT_EQ(sheet->GetParamPage(1)->GetTitle(), "Advanced");
    EXPECT_EQ(sheet->GetParamPage(2)->GetTitle(), "Advanced 2");
    EXPECT_EQ(sheet->GetSelection(), 0);
    // The placement rule applied to an area of 600 by 180 at the origin: 0 + 2, 0 + 62, 600 - 102,
    // 180.
    EXPECT_EQ(sheet->GetRect(), wxRect(2, 62, 498, 180));
    EXPECT_EQ(sheet->GetName(), "Paramters sheet");
    // Every page carries its twelve bands.
    EXPECT_EQ(Band(1)->GetParent(), sheet->GetParamPage(0)->GetRows());
    // Bands 1 to 12 lie on the first page, 13 to 24 on the second and 25 to 36 on the third, so 13
    // opens a page and 36 closes one.
    EXPECT_EQ(Band(13)->GetParent(), sheet->GetParamPage(1)->GetRows());
    EXPECT_EQ(Band(36)->GetParent(), sheet->GetParamPage(2)->GetRows());

    // A frame of its own shows that the sheet places itself without a panel. TearDown does not
    // know this frame, so it is destroyed here.
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "sheet");
    auto* small = new CParamSheet(other, wxRect(10, 5, 300, 120));
    EXPECT_EQ(small->GetRect(), wxRect(12, 67, 198, 120));
    EXPECT_EQ(small->GetPageCount(), 3u);
    DestroyAndWait(other);
}

TEST_F(ParametricPanelTest, ShowsTheFirstThirtyParameters)
{
    panel_->ShowDiamond(&stone_);
    EXPECT_EQ(panel_->GetNameText(), "Brilliant 1");
    EXPECT_EQ(panel_->GetShapeText(), "Round brilliant");
    std::vector<int> expected;
    // Index 0 is the weight and 1 to 30 are parameters; 31 to 35 have no row.
    for (int i = 0; i <= 30; ++i)
        expected.push_back(i);
    EXPECT_EQ(ShownBands(), expected);
    EXPECT_EQ(Band(0)->GetCode(), 2);
    EXPECT_EQ(Band(0)->GetUnit(), UNIT_CT);
    EXPECT_EQ(Band(0)->GetText(), "0.00 ct");
    EXPECT_EQ(Band(0)->GetLabelControl()->GetLabel(), "&Weight");
    EXPECT_EQ(Band(1)->GetCode(), 4096 + 1);
    // Parameter 1 is the one given a symbol, so "Table" is its label and the name moves to the
    // tooltip.
    EXPECT_EQ(Band(1)->GetLabelControl()->GetLabel(), "Table");
    EXPECT_EQ(Band(1)->GetTooltipText(), "Parameter 1");
    EXPECT_EQ(Band(1)->GetText(), "57.5 %");
    EXPECT_EQ(Band(2)->GetText(), wxString::FromUTF8("34.00 °"));
    EXPECT_EQ(Band(3)->GetText(), "0.03 mm");
    // Never set, so zero, with the three decimals of a plain number and a blank suffix after the
    // separating blank.
    EXPECT_EQ(Band(4)->GetText(), "0.000  ");
    EXPECT_EQ(Band(30)->GetCode(), 4096 + 30);
    // The code -1 marks a band that carries no parameter.
    EXPECT_EQ(Band(31)->GetCode(), -1);
    EXPECT_TRUE(panel_->GetGradeList(0)->IsShown());
}

TEST_F(ParametricPanelTest, LockedBandsAreReadOnlyButChangeUnits)
{
    panel_->ShowDiamond(&stone_);
    for (int index : ShownBands()) {
        CParamBand* band = Band(index);
        EXPECT_TRUE(band->IsReadOnly()) << index;
        EXPECT_FALSE(band->IsEditable()) << index;
        EXPECT_FALSE(band->GetSpin()->IsShown()) << index;
    }
    // The unit menu offers only the allowed unit of the degree row.
    std::unique_ptr<wxMenu> menu(Band(2)->MakeUnitMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuItemCount(), 1u);
    // Switching a unit reads the value again in the new unit.
    Band(1)->SetAllowedUnits(UNIT_PERCENT_DIAMETER | UNIT_MM);
    // The offset of 1 from the first unit command is the index of millimetres. The stored 0.5746
    // is shown as it is, 0.57, because only per cent multiplies by 100; the lengths are not
    // converted into each other.
    Band(1)->ChooseUnit(CMD_PARAM_UNIT_FIRST + 1);
    EXPECT_EQ(Band(1)->GetText(), "0.57 mm");
    // Choosing a unit changes the display only and writes nothing to the diamond.
    EXPECT_TRUE(stone_.cut.sets.empty());
}

TEST_F(ParametricPanelTest, NothingSelectedHidesEverything)
{
    panel_->ShowDiamond(&stone_);
    panel_->ShowDiamond(nullptr);
    EXPECT_EQ(panel_->GetNameText(), "No diamond selected");
    EXPECT_EQ(panel_->GetShapeText(), "");
    EXPECT_TRUE(ShownBands().empty());
    EXPECT_EQ(panel_->GetDiamond(), nullptr);
    EXPECT_FALSE(panel_->GetGradeList(1)->IsShown());
}

TEST_F(ParametricPanelTest, DiamondWithoutParametersKeepsItsName)
{
    // The stone with rows comes first, so that rows or a shape name left over from it would be
    // noticed.
    panel_->ShowDiamond(&stone_);
    Stone plain("Plain 2", false);
    panel_->ShowDiamond(&plain);
    EXPECT_EQ(panel_->GetNameText(), "Plain 2");
    EXPECT_EQ(panel_->GetShapeText(), "");
    EXPECT_EQ(panel_->GetGradeText(), "");
    EXPECT_TRUE(ShownBands().empty());
}

TEST_F(ParametricPanelTest, EventsShowTheDiamondGiven)
{
    // The event's value is the diamond's address carried in an integer.
    panel_->OnEvent(1314, reinterpret_cast<intptr_t>(&stone_));
    EXPECT_EQ(panel_->GetDiamond(), &stone_);
    // A solution change carries the solution object, never a diamond: the
    // tree's marked diamond is read again (the tree marks none).
    int solutionObject = 0;
    panel_->OnEvent(1283, reinterpret_cast<intptr_t>(&solutionObject));
    EXPECT_EQ(panel_->GetDiamond(), nullptr);
    panel_->OnEvent(1313, reinterpret_cast<intptr_t>(&stone_));
    EXPECT_EQ(panel_->GetDiamond(), &stone_);
    // The same event with zero clears the panel.
    panel_->OnEvent(1313, 0);
    EXPECT_EQ(panel_->GetDiamond(), nullptr);
    // The active solution changed: the tree has no marked diamond.
    panel_->OnEvent(1315, reinterpret_cast<intptr_t>(&stone_));
    panel_->OnEvent(1281, 0);
    EXPECT_EQ(panel_->GetDiamond(), nullptr);
}

TEST_F(ParametricPanelTest, UnlockingWarnsAndStepsWriteTheDiamond)
{
    // Without a diamond the call has no effect and raises no box; the count of one box further
    // down covers this call too.
    panel_->Unlock();
    EXPECT_FALSE(panel_->IsUnlocked());  // no diamond yet
    panel_->ShowDiamond(&stone_);
    // With a diamond shown the button is there to press.
    EXPECT_TRUE(panel_->GetUnlockButton()->IsShown());
    EXPECT_TRUE(panel_->GetUnlockButton()->IsEnabled());
    wxCommandEvent command(wxEVT_BUTTON, CMD_UNLOCK_PARAMETERS);
    // Sends the command the button would send. The event is handled before the call returns, so
    // the results can be checked at once.
    panel_->GetDialog()->GetEventHandler()->ProcessEvent(command);
    ASSERT_TRUE(panel_->IsUnlocked());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].first, WARNING);
    EXPECT_EQ(boxes_[0].second, MB_ICONEXCLAMATION);
    EXPECT_EQ(panel_->GetUnlockButton()->GetLabel(), "Parameters are unlocked");
    EXPECT_FALSE(panel_->GetUnlockButton()->IsEnabled());
    // Unlocking leaves the weight row read-only and opens the parameter rows.
    EXPECT_TRUE(Band(0)->IsReadOnly());
    EXPECT_FALSE(Band(1)->IsReadOnly());
    EXPECT_TRUE(Band(1)->GetSpin()->IsShown());

    // The up arrow of the table row: through the page to the panel.
    Band(1)->GetSpin()->Step(true);
    ASSERT_EQ(stone_.cut.sets.size(), 1u);
    EXPECT_EQ(stone_.cut.sets[0].first, 1);
    // The step starts from the stored value, not the rounded text: 57.46 + 2 = 59.46 per cent,
    // stored as 0.5946. From the shown 57.5 it would have been 0.595.
    EXPECT_NEAR(stone_.cut.sets[0].second, 0.5946, 1e-12);
    EXPECT_EQ(stone_.cut.recalculated, 1);
    EXPECT_EQ(stone_.cut.applied, 1);
    EXPECT_EQ(Band(1)->GetText(), "59.5 %");

    // Degrees step by 2 and go back to radians; mm by 0.2.
    Band(2)->GetSpin()->Step(false);
    // 34 - 2 = 32 degrees, turned back into radians for the engine.
    EXPECT_NEAR(stone_.cut.values[2], 32.0 * 0.017453292519944444, 1e-12);
    Band(3)->GetSpin()->Step(true);
    // Millimetres need no conversion: 0.031 + 0.2.
    EXPECT_NEAR(stone_.cut.values[3], 0.231, 1e-12);

    // A value typed and entered.
    Band(4)->wxTextCtrl::SetValue("1.25");
    // Setting the text alone writes nothing; the enter event makes the panel read it.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, Band(4)->GetId());
    Band(4)->GetEventHandler()->ProcessEvent(enter);
    EXPECT_DOUBLE_EQ(stone_.cut.values[4], 1.25);

    // The weight row is never written; an invalid cut is not rebuilt.
    const size_t sets = stone_.cut.sets.size();
    // Called directly, since the locked weight row offers no arrow to press.
    panel_->OnValueChanged(Band(0), PARAM_STEP_UP);
    EXPECT_EQ(stone_.cut.sets.size(), sets);
    stone_.cut.valid = false;
    Band(1)->GetSpin()->Step(true);
    // Four rebuilds come from the steps on bands 1, 2 and 3 and the value typed into band 4. The
    // last step, on an invalid cut, adds none.
    EXPECT_EQ(stone_.cut.applied, 4);

    // A later panel starts unlocked.
    CParametricPanel* second = new CParametricPanel(frame_, nullptr);
    // Unlocking holds for the whole program and not for one panel, which is why the fixture clears
    // the flag before and after each test.
    EXPECT_TRUE(second->IsUnlocked());
    // TearDown closes only panel_, so this one is closed here while the frame exists.
    second->Close();
}

}  // namespace
