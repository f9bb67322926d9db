/*
 * Shows the cut parameters, weight and grades of the diamond marked in the tree, and writes edited
 * parameters back to it. Observer calls from the tree model end in ShowDiamond, which fills the
 * texts, gives each band a code and a unit, and then reads the values through them. Band events
 * take the way back: the shown number is converted to engine units, set, recalculated and applied,
 * and all values are read again. The windows can vanish before the panel does, so dialog_ turning
 * null is the sign that no control may be touched.
 */
#include "viewer/shell/panels/ParametricPanel.h"

#include <algorithm>

#include "api/AppraiserContainers.h"
#include "viewer/automation/EngineFace.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelSolution.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/controls/ShellResources.h"
#include "viewer/shell/panels/ParamSheet.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include <cstdio>

namespace {

// {92FC248C-8324-4580-99F2-425959FB01E2}
constexpr GUID IID_PARAMETRIC_OBSERVER = {0x92FC248C, 0x8324, 0x4580, {0x99, 0xF2, 0x42, 0x59, 0x59, 0xFB, 0x01, 0xE2}};

constexpr double DEGREES_PER_RADIAN = 57.29577951307855;
constexpr double RADIANS_PER_DEGREE = 0.017453292519944444;

// The weight band on the panel, then the pages' twelve each.
constexpr BandControls WEIGHT_BAND = {1165, 1167, 1166, 1159};

const char* const UNLOCK_WARNING =
    "You are leaving auto-fit mode.\nNo check or auto-fit is performed when you change parameters!";

const char* const NO_DIAMOND = "No diamond selected";

wxString Text(const Kavem::String& text)
{
    const char* chars = text;
    return wxString::FromUTF8(chars ? chars : "");
}

// DiamondImp is tried before KavemObject; a diamond that is neither, or a null one, gives an empty
// name.
std::string NameOf(Kavem::Diamond* diamond)
{
    Kavem::String name;
    if (auto* engine = dynamic_cast<Kavem::DiamondImp*>(diamond))
        engine->getName(name);
    else if (auto* object = dynamic_cast<Kavem::KavemObject*>(diamond))
        object->getName(name);
    const char* text = name;
    return text ? text : "";
}

// Gives 0 for null or for a diamond that is not a DiamondImp, so the weight band then shows 0.
double MassOf(Kavem::Diamond* diamond)
{
    auto* engine = dynamic_cast<Kavem::DiamondImp*>(diamond);
    return engine ? engine->getMass() : 0.0;
}

// The item carrying the active mark, depth first (the last one found).
TreeItem* MarkedItem(TreeModel* model)
{
    TreeItem* marked = nullptr;
    if (model && model->GetRootItem())
        TraverseTreeItems(
            [](TreeItem* item, void* found) {
                if (item->GetStateFlag())
                    *static_cast<TreeItem**>(found) = item;
            },
            model->GetRootItem(), &marked);
    return marked;
}

}  // namespace

// ---- Units and values ----

int ParameterUnit(int id, int kind, const int32_t* description)
{
    // Kind 256 is decided by the parameter's id and kind 257 by the third number of its
    // description, where a null description means a plain number. The other kinds name their unit
    // directly: 259 gives degrees whatever the id.
    switch (kind) {
    case 256:
        switch (id) {
        case 32:
        case 53: return UNIT_MM;
        case 67:
        case 68:
        case 69: return UNIT_DEGREES;
        case 77:
        case 78:
        case 83:
        case 84:
        case 85:
        case 86: return UNIT_PERCENT_DIAMETER;
        default: return UNIT_NUMBER;
        }
    case 257:
        switch (description ? description[2] : 0) {
        case 513: return UNIT_PERCENT_DIAMETER;
        case 514: return UNIT_DEGREES;
        case 515: return UNIT_MM;
        default: return UNIT_NUMBER;
        }
    case 258:
    case 263:
    case 264: return UNIT_PERCENT_DIAMETER;
    case 259:
    case 262: return UNIT_DEGREES;
    case 260: return UNIT_MM;
    default: return UNIT_NUMBER;
    }
}

// The step is in shown units, because OnValueChanged adds it before converting: 2.0 on a
// percentage band is 0.02 for the engine. The appraiser unit is tested first, so it steps by 1
// even for codes below PARAM_CODE_OWN, which otherwise do not step.
double ParameterStep(int32_t code, int unit)
{
    if (unit == UNIT_APPRAISER)
        return 1.0;
    if (code < PARAM_CODE_OWN)
        return 0.0;
    switch (unit) {
    case UNIT_NUMBER:
    case UNIT_CT: return 0.02;
    case UNIT_MM: return 0.2;
    default: return 2.0;
    }
}

double ShownValue(double engine, int unit)
{
    switch (unit) {
    case UNIT_DEGREES: return engine * DEGREES_PER_RADIAN;
    case UNIT_PERCENT_DIAMETER: return engine * 100.0;
    case UNIT_APPRAISER: return 0.0;
    default: return engine;
    }
}

double EngineValue(double shown, int unit)
{
    switch (unit) {
    case UNIT_DEGREES: return shown * RADIANS_PER_DEGREE;
    case UNIT_PERCENT_DIAMETER: return shown * 0.01;
    default: return shown;
    }
}

void CParameterListFiller::parameter(int id, const char* longName, const char* shortName, int kindCode,
                                     const int32_t* description, int, const int32_t*)
{
    // Parameters beyond the limit are dropped without notice, which keeps the list within the
    // bands it is meant for.
    if (rows.size() >= PARAMETRIC_MAX_PARAMETERS)
        return;
    const bool hasLong = longName && *longName;
    const bool hasShort = shortName && *shortName;
    std::string label;
    // The short name is preferred for the label; with neither name, id 12 is labelled
    // "Parameter12".
    if (hasShort) {
        label = shortName;
    } else if (hasLong) {
        label = longName;
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "Parameter%d", id);
        label = text;
    }
    const int unit = ParameterUnit(id, kindCode, description);
    // The code is PARAM_CODE_OWN plus the engine's id; ReadValue and OnValueChanged subtract it
    // again to address the parameter. The description is tested for null before its fourth number
    // is read.
    ParamRowText row{PARAM_CODE_OWN + id, label, unit, unit, hasLong ? longName : (hasShort ? shortName : ""),
                     false, false, kindCode == 257 && description && description[3] == 770};
    rows.push_back(std::move(row));
}

// ---- The bar ----

CParametricPanelToolbar::CParametricPanelToolbar(wxAuiManager& manager, wxWindow* frame)
    : VitrelPanelBar(manager, frame, PARAMETRIC_BAR_ID, "Diamond paramters")
{
    const wxSize size(PARAMETRIC_BAR_SIZE, PARAMETRIC_BAR_HEIGHT);
    SetSizes(size, size, size);
    // Changes to the pane's settings take effect only with the manager's Update that follows them.
    wxAuiPaneInfo& pane = manager.GetPane(this);
    pane.Bottom().BestSize(size).MinSize(wxSize(PARAMETRIC_BAR_SIZE, PARAMETRIC_BAR_HEIGHT)).Show();
    manager.Update();
}

// ---- The panel ----

bool& CParametricPanel::ProgramUnlocked()
{
    // One flag for the whole program: once a panel has been unlocked, those built later start
    // unlocked, without the warning.
    static bool unlocked = false;
    return unlocked;
}

CParametricPanel::CParametricPanel(wxWindow* parent, VitrelPanelBar* bar) : bar_(bar), unlocked_(ProgramUnlocked())
{
    BuildDialog(bar ? bar : parent);
    SetBar(bar ? static_cast<wxWindow*>(bar) : dialog_);
}

CParametricPanel::~CParametricPanel()
{
    // Takes the panel off the model's observer list, so that the model does not call an object
    // that is gone.
    AttachModel(nullptr);
}

void CParametricPanel::BuildDialog(wxWindow* parent)
{
    dialog_ = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(600, 250));
    if (bar_) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(dialog_, 1, wxEXPAND);
        bar_->SetSizer(sizer);
    }
    name_ = new wxStaticBox(dialog_, IDC_PARAM_NAME, NO_DIAMOND, wxPoint(2, 0), wxSize(596, 62));
    shape_ = new wxTextCtrl(dialog_, IDC_PARAM_SHAPE, wxString(), wxPoint(8, 16), wxSize(150, 22), wxTE_READONLY);
    grade_ = new wxTextCtrl(dialog_, IDC_PARAM_GRADE, wxString(), wxPoint(162, 16), wxSize(110, 22), wxTE_READONLY);
    gradeList1_ = new wxChoice(dialog_, IDC_PARAM_GRADE_LIST1, wxPoint(280, 14), wxSize(110, 26));
    gradeList2_ = new wxChoice(dialog_, IDC_PARAM_GRADE_LIST2, wxPoint(396, 14), wxSize(110, 26));
    new CBitCheckBox(dialog_, WEIGHT_BAND.checkId, wxPoint(8, 40));
    auto* weightLabel = new CTooltipedStatic(dialog_, WEIGHT_BAND.labelId, "Weight");
    weightLabel->SetSize(28, 42, 50, 18);
    auto* weight = new CParamBand(dialog_, WEIGHT_BAND.editId);
    weight->SetSize(80, 38, 90, 22);
    auto* spin = new CParamBandSpin(dialog_, WEIGHT_BAND.spinId);
    spin->SetSize(171, 38, 16, 22);
    unlock_ = new wxButton(dialog_, CMD_UNLOCK_PARAMETERS, "Unlock cut parameters", wxPoint(280, 38), wxSize(180, 22));
    unlockBitmap_ =
        new wxStaticBitmap(dialog_, IDC_PARAM_UNLOCK_BITMAP, LoadShellBitmap(IDB_BUTTON_ICON), wxPoint(464, 40));
    text_ = new wxStaticText(dialog_, IDC_PARAM_TEXT, wxString(), wxPoint(490, 42));
    text_->Hide();
    sheet_ = new CParamSheet(dialog_, wxRect(0, 0, 600, 180));

    // The 37 bands: the weight band, then twelve on each page.
    binder_.BindBands(&WEIGHT_BAND, 1, dialog_);
    // The control numbers repeat from page to page, so each page is bound through its own rows
    // panel. The binding order sets the band index: row 2 of page 1, both counted from 0, is band
    // 1 + 12 + 2 = 15.
    for (int page = 0; page < 3; ++page)
        binder_.BindBands(PARAM_PAGE_CONTROLS, PARAM_PAGE_ROWS, sheet_->GetParamPage(page)->GetRows());
    binder_.LoadUnitTexts(IDS_UNIT_SUFFIXES, IDS_UNIT_MENU_NAMES);
    unlock_->Hide();
    unlockBitmap_->Hide();
    gradeList1_->Disable();
    gradeList2_->Disable();
    gradeList1_->Hide();
    gradeList2_->Hide();
    HideBands();
    // Each page is selected once, and the first one last so that it is the one on view.
    sheet_->ActivatePage(1);
    sheet_->ActivatePage(2);
    sheet_->ActivatePage(0);

    dialog_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayOut();
    });
    LayOut();

    dialog_->Bind(EVT_PARAM_UNIT_CHANGED, [this](wxCommandEvent& event) { OnUnitChanged(BandOf(event)); });
    dialog_->Bind(EVT_PARAM_VALUE_CHANGED,
                  [this](wxCommandEvent& event) { OnValueChanged(BandOf(event), event.GetInt()); });
    dialog_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Unlock(); }, CMD_UNLOCK_PARAMETERS);
    // The windows may go with the main frame before the panel is closed.
    dialog_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events climb from child controls to their parents, so without this test the end
        // of a single control would make the panel drop all its windows.
        if (event.GetEventObject() == dialog_) {
            dialog_ = nullptr;
            sheet_ = nullptr;
            // The bands die with the dialog; an empty binder keeps later loops from reaching them.
            binder_ = CParamBinder();
            SetBar(nullptr);
            bar_ = nullptr;
        }
    });
}

void CParametricPanel::LayOut()
{
    if (!dialog_ || !sheet_)
        return;
    const wxSize size = dialog_->GetClientSize();
    const int width = size.x;
    // The weight band's row keeps the template's place in both layouts.
    const int buttonHeight = std::max(22, unlock_->GetBestSize().y);
    // The fixed sizes are minimums: where the platform's button or choice needs more room, its
    // best size wins.
    const int buttonWidth = std::max(180, unlock_->GetBestSize().x);
    const int choiceHeight = std::max(26, gradeList1_->GetBestSize().y);
    if (width >= PARAMETRIC_TEMPLATE_WIDTH) {
        name_->SetSize(2, 0, 596, 62);
        shape_->SetSize(8, 16, 150, 22);
        grade_->SetSize(162, 16, 110, 22);
        gradeList1_->SetSize(280, 14, 110, choiceHeight);
        gradeList2_->SetSize(396, 14, 110, choiceHeight);
        unlock_->SetSize(280, 38, buttonWidth, buttonHeight);
        unlockBitmap_->Move(280 + buttonWidth + 4, 40);
        text_->Move(490, 42);
        sheet_->SetSize(PlaceParamSheet(wxRect(0, 0, 600, 180)));
    } else {
        // Shape and grade side by side, the weight, the unlock button, the
        // grade lists; the sheet below takes the rest.
        const int inner = std::max(width - 16, 60);
        // At a width of 300, inner is 284 and half is 140, so shape lies at 8 and grade at 152,
        // each 140 wide.
        const int half = (inner - 4) / 2;
        shape_->SetSize(8, 16, half, 22);
        grade_->SetSize(8 + half + 4, 16, inner - half - 4, 22);
        // The stack starts below the weight row, which ends at 60. With a button 22 high and lists
        // 26 high, the button lies at 64 and the lists at 90, and y ends at 122.
        int y = 64;
        unlock_->SetSize(8, y, std::min(buttonWidth, inner), buttonHeight);
        unlockBitmap_->Move(8 + std::min(buttonWidth, inner) + 4, y + (buttonHeight - 16) / 2);
        text_->Move(8, y + 4);
        y += buttonHeight + 4;
        gradeList1_->SetSize(8, y, half, choiceHeight);
        gradeList2_->SetSize(8 + half + 4, y, inner - half - 4, choiceHeight);
        y += choiceHeight + 6;
        // The frame is sized once y is known, as it has to enclose all the rows above. The sheet
        // starts 2 pixels below it and keeps at least 120 pixels of height, even if the panel is
        // shorter and cuts it off.
        name_->SetSize(2, 0, std::max(width - 4, 1), y);
        sheet_->SetSize(2, y + 2, std::max(width - 4, 1), std::max(size.y - y - 4, 120));
    }
    // Called for the pages not on view as well, so that their rows are in place when they are
    // selected; a page whose column count is unchanged returns at once.
    for (int page = 0; page < 3; ++page)
        if (CParamPage* shown = sheet_->GetParamPage(page))
            shown->LayOutRows();
}

void CParametricPanel::HideBands()
{
    binder_.SetRows(nullptr, 0);
}

wxString CParametricPanel::GetNameText() const
{
    // The pointers to the single controls are not cleared when the windows go, so dialog_ has to
    // be tested along with them.
    return name_ && dialog_ ? name_->GetLabel() : wxString();
}

wxString CParametricPanel::GetShapeText() const
{
    return shape_ && dialog_ ? shape_->GetValue() : wxString();
}

wxString CParametricPanel::GetGradeText() const
{
    return grade_ && dialog_ ? grade_->GetValue() : wxString();
}

void CParametricPanel::SetDocument(CVitrelDoc* document)
{
    AttachModel(document ? document->GetTreeModel() : nullptr);
}

void CParametricPanel::AttachModel(TreeModel* model)
{
    // Attaching the same model again does nothing: the panel is not registered twice, and the
    // diamond is not read anew.
    if (model_ == model)
        return;
    if (model_)
        model_->RemoveObserver(this);
    model_ = model;
    if (model_) {
        model_->AddObserver(this);
        // The mark may have been set before the panel began to observe, so the current state is
        // read at once and not at the next event.
        ReadMarkedItem();
    } else {
        ShowDiamond(nullptr);
    }
}

void CParametricPanel::OnEvent(int code, intptr_t parameter)
{
    switch (code) {
    case PANEL_EVENT_ACTIVE_SOLUTION:
    case HOST_EVENT_SOLUTION_CHANGED:
        // A solution changed: its parameter is the solution object, not a
        // diamond, so the marked diamond is read again.
        if (model_)
            ReadMarkedItem();
        break;
    // For these codes the parameter is itself the diamond's address; zero empties the panel.
    case 1313:
    case 1314:
    case 1315: ShowDiamond(reinterpret_cast<Kavem::Diamond*>(parameter)); break;
    default: break;
    }
}

void CParametricPanel::Close()
{
    // The panel leaves the model first, while its windows still exist to be emptied. It deletes
    // itself at the end, so it must have been made with new, and the caller must not use it after
    // this call.
    AttachModel(nullptr);
    if (bar_) {
        // The manager is fetched before the bar is destroyed, because it is needed afterwards to
        // close the gap in the frame's layout.
        wxAuiManager& manager = bar_->GetManager();
        VitrelPanelBar* bar = bar_;
        bar_ = nullptr;
        bar->Destroy();
        manager.Update();
    } else if (dialog_) {
        dialog_->Destroy();
    }
    delete this;
}

bool CParametricPanel::QueryGuid(const GUID& id, void** out)
{
    // All three ids give the same observer pointer, and no reference is counted here; for an
    // unknown id *out is set to null.
    if (id == IID_PARAMETRIC_OBSERVER || id == IID_IObserver || id == Kavem::IID_IQueryGuid) {
        *out = static_cast<Kavem::IObserver*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

void CParametricPanel::OnUpdate(Kavem::ISubject*, Kavem::IMessage*)
{
    // The message is not looked at: whatever changed, the marked diamond is read again in full.
    ReadMarkedItem();
}

void CParametricPanel::ReadMarkedItem()
{
    TreeItem* marked = MarkedItem(model_);
    const TIConvertorVisitor kind(marked);
    // A marked item that is not a diamond empties the panel just as a null diamond does.
    ShowDiamond(kind.diamond ? kind.diamond->GetDiamond() : nullptr);
}

void CParametricPanel::ShowDiamond(Kavem::Diamond* diamond)
{
    if (!dialog_)
        return;
    // A diamond that arrives while no model is attached matches neither branch, so the fields keep
    // what they show.
    if (diamond && model_) {
        diamond_ = diamond;
        name_->SetLabel(wxString::FromUTF8(NameOf(diamond)));
        EngineFace<Kavem::IParametricObject> parametric(diamond, Kavem::IID_IParametricObject);
        if (parametric.face) {
            Kavem::String shape;
            parametric.face->cuttingName(shape);
            shape_->ChangeValue(Text(shape));
            ShowGrade();
            parametric.face->cuttingGuid(&cutClass_);
            // The rows have to be filled before the values are read, since ReadValues visits only
            // shown bands and relies on the code and unit that FillRows gave them.
            FillRows();
            ReadValues();
        } else {
            // A diamond without the parametric interface keeps its name on the frame, but has no
            // shape, grade or bands.
            shape_->ChangeValue(wxString());
            grade_->ChangeValue(wxString());
            HideBands();
        }
        FillGradeLists();
    } else if (!diamond) {
        diamond_ = nullptr;
        name_->SetLabel(NO_DIAMOND);
        shape_->ChangeValue(wxString());
        grade_->ChangeValue(wxString());
        HideBands();
        FillGradeLists();
    }
    ShowUnlockButton();
    dialog_->Refresh();
}

void CParametricPanel::ShowUnlockButton()
{
    // Reachable while a diamond is shown: offers the unlock while locked,
    // says so once unlocked.
    unlock_->Show(diamond_ != nullptr);
    unlock_->Enable(!unlocked_);
    unlock_->SetLabel(unlocked_ ? "Parameters are unlocked" : "Unlock cut parameters");
    unlock_->SetToolTip(unlocked_ ? "The cut parameters can be typed or stepped"
                                  : "Make the cut parameters editable (leaves auto-fit mode)");
    unlockBitmap_->Show(diamond_ != nullptr && !unlocked_);
}

void CParametricPanel::ShowGrade()
{
    wxString text;
    Kavem::IParameterAppraiserContainer* container = Kavem::IParameterAppraiserContainer::MakeContainer();
    if (container) {
        Kavem::IParameterAppraiser* first = nullptr;
        Kavem::IParameterAppraiser* second = nullptr;
        container->getPair(&first, &second);
        // The second appraiser of the pair takes precedence. The field stays empty unless the
        // chosen one both computes a grade and has a text for it.
        Kavem::IParameterAppraiser* chosen = second ? second : first;
        int grade = 0;
        Kavem::String name;
        if (chosen && diamond_ && chosen->computedCutQuality(&grade, diamond_) &&
            chosen->optionText(name, Kavem::APPRAISER_OPTION_CUTTING, grade))
            text = Text(name);
        container->Release();
    }
    grade_->ChangeValue(text);
}

void CParametricPanel::FillRows()
{
    const std::string weight = LoadShellString(IDS_WEIGHT);
    binder_.SetRowText(0, {PARAM_CODE_WEIGHT, weight, UNIT_CT, UNIT_CT, weight, false, false, false});
    // Every band after the weight is hidden and loses its code first, so a diamond with fewer
    // parameters than the last one leaves no old rows behind. ReadValue skips the code -1.
    for (int i = 1; i < binder_.GetSize(); ++i) {
        binder_.GetAt(i)->ShowBand(false);
        binder_.GetAt(i)->SetCode(-1);
    }
    EngineFace<Kavem::IParametricObject> parametric(diamond_, Kavem::IID_IParametricObject);
    if (!parametric.face)
        return;
    CParameterListFiller filler;
    parametric.face->enumerate(&filler);
    for (size_t i = 0; i < filler.rows.size(); ++i) {
        ParamRowText row = filler.rows[i];
        // The lock reaches the bands only here, so a change of unlocked_ needs another FillRows to
        // show. Parameter i goes to band i + 1, as band 0 is the weight.
        row.editable = unlocked_;
        binder_.SetRowText(static_cast<int>(i) + 1, row);
    }
}

void CParametricPanel::ReadValue(CParamBand* band)
{
    if (!band || band->GetCode() < 0 || !diamond_)
        return;
    const int unit = band->GetUnit();
    if (band->GetCode() == PARAM_CODE_WEIGHT) {
        band->SetValue(MassOf(diamond_), unit);
        return;
    }
    EngineFace<Kavem::IParametricObject> parametric(diamond_, Kavem::IID_IParametricObject);
    // The band shows 0 if the diamond offers no parametric interface.
    double engine = 0.0;
    if (parametric.face && band->GetCode() >= PARAM_CODE_OWN)
        parametric.face->getParameter(band->GetCode() - PARAM_CODE_OWN, &engine);
    band->SetValue(ShownValue(engine, unit), unit);
}

void CParametricPanel::ReadValues()
{
    for (CParamBand* band : binder_.Bands())
        if (band->IsBandShown())
            ReadValue(band);
}

void CParametricPanel::OnUnitChanged(CParamBand* band)
{
    // A new unit only changes how the value is shown, so it is read from the engine again and
    // converted; nothing is written to the diamond.
    if (band && band->GetUnit() != UNIT_APPRAISER)
        ReadValue(band);
}

void CParametricPanel::OnValueChanged(CParamBand* band, int kind)
{
    // Codes below PARAM_CODE_OWN have no engine parameter behind them, so an event from such a
    // band changes nothing.
    if (!band || !diamond_ || band->GetCode() < PARAM_CODE_OWN)
        return;
    const int unit = band->GetUnit();
    double value = band->GetBandValue();
    // A typed value is already in the band; only a step has to be added. Stepping up from 41
    // degrees shows 43, which goes to the engine as about 0.7505 radians.
    if (kind == PARAM_STEP_UP || kind == PARAM_STEP_DOWN) {
        const double step = ParameterStep(band->GetCode(), unit);
        value += kind == PARAM_STEP_UP ? step : -step;
        band->SetValue(value, unit);
    }
    {
        EngineFace<Kavem::IParametricObject> parametric(diamond_, Kavem::IID_IParametricObject);
        double probe = 0.0;
        // The probe's value is not used; it only tests that parameter 1 can be read before
        // anything is written. The conditions run in order, so the cut is recalculated and applied
        // only once the new value is accepted and the diamond reports itself valid.
        if (parametric.face && parametric.face->getParameter(1, &probe) &&
            parametric.face->setParameter(band->GetCode() - PARAM_CODE_OWN, EngineValue(value, unit)) &&
            parametric.face->isValid()) {
            parametric.face->recalculate();
            parametric.face->apply();
            // The project holds the edited cut now: closing asks to save it.
            if (CVitrelDoc* document = GetOwner() ? GetOwner()->GetDocument() : nullptr)
                document->Modify(true);
            // The mark may be on another item by now, so the tree item is told to update only if
            // it still stands for the edited diamond.
            TreeItem* marked = MarkedItem(model_);
            const TIConvertorVisitor converted(marked);
            if (converted.diamond && converted.diamond->GetDiamond() == diamond_) {
                MessageUpdateTreeItem update(marked);
                marked->NotifyObservers(&update);
            }
        }
    }
    // Runs after a refused change too: the bands go back to what the engine answers, and after an
    // accepted one they pick up other parameters that the recalculation moved.
    ShowGrade();
    ReadValues();
}

void CParametricPanel::FillGradeLists()
{
    gradeList1_->Clear();
    gradeList2_->Clear();
    if (!diamond_) {
        gradeList1_->Hide();
        gradeList2_->Hide();
        return;
    }
    gradeList1_->Show();
    gradeList2_->Show();
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    Kavem::IAppraiser* appraiser = container ? container->current() : nullptr;
    EngineFace<Kavem::IAppraiserDataObject> data(diamond_, Kavem::IID_IAppraiserDataObject);
    // Choices count from 1 and list positions from 0, so the entry is selected by the position
    // Append returns: with three choices and a stored value of 2, the entry at position 1 is
    // selected. If no value is read, selected stays -1 and the list has no selection. The choice
    // number is kept as the entry's client data.
    const auto fill = [&](wxChoice* list, int key) {
        int count = 0;
        if (!appraiser || !appraiser->optionCount(&count, key))
            return;
        int selected = -1;
        if (data.face)
            data.face->getValue(&selected, key);
        for (int choice = 1; choice <= count; ++choice) {
            Kavem::String text;
            appraiser->optionText(text, key, choice);
            const int at = list->Append(Text(text),
                                        reinterpret_cast<void*>(static_cast<intptr_t>(choice)));
            if (choice == selected)
                list->SetSelection(at);
        }
    };
    fill(gradeList2_, Kavem::APPRAISER_DATA_CLARITY);
    fill(gradeList1_, Kavem::APPRAISER_DATA_COLOUR);
    // Both objects are released only after the two lists are filled, because fill uses the
    // appraiser; either may be null.
    if (appraiser)
        appraiser->Release();
    if (container)
        container->Release();
}

void CParametricPanel::Unlock()
{
    if (unlocked_ || !diamond_ || !dialog_)
        return;
    // The flag is set before FillRows, which copies it into each row. The message box comes last,
    // so the bands are already editable and the button relabelled while the warning is up.
    unlocked_ = true;
    ProgramUnlocked() = true;
    FillRows();
    ReadValues();
    ShowUnlockButton();
    VitrelMessageBox(UNLOCK_WARNING, MB_ICONEXCLAMATION);
}

// ---- The factory ----

IVitrelPanel* FParametricPanel::Create()
{
    // Without a main frame or a workspace no panel is made, and the caller gets null.
    auto* frame = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!frame || !workspace_ || !workspace_())
        return nullptr;
    auto* bar = new CParametricPanelToolbar(frame->GetAuiManager(), frame);
    auto* panel = new CParametricPanel(frame, bar);
    // OnValueChanged reaches the document through this owner to mark it modified. The panel is
    // returned as a bare pointer and lives until its Close.
    panel->SetOwner(workspace_());
    return panel;
}
