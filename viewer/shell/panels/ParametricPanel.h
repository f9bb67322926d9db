#pragma once
// The parametric panel (panel 10, "Diamond paramters"): the name, shape,
// grade and weight of the diamond that carries the tree's active mark, up
// to 30 of its own parameters on a sheet of three pages, and its two grade
// lists. Locked, every parameter is read-only; once unlocked (one way, for
// the rest of the run) a typed or stepped value is written into the
// diamond, which is rebuilt and re-appraised. GUI thread only.

#include "api/DiamondImp.h"
#include "api/KavemInterfaces.h"
#include "viewer/shell/VitrelPanelBase.h"
#include "viewer/shell/controls/ParamBand.h"

#include <wx/panel.h>

#include <cstdint>
#include <string>
#include <vector>

class CParamSheet;
class TreeModel;
class wxButton;
class wxChoice;
class wxStaticBitmap;
class wxStaticBox;

enum : int {
    PANEL_PARAMETRIC = 10,
    PARAMETRIC_BAR_ID = 59651,
    PARAMETRIC_BAR_SIZE = 270,
    PARAMETRIC_BAR_HEIGHT = 250,
    // The width the template's two-column layout needs.
    PARAMETRIC_TEMPLATE_WIDTH = 600,
    PARAMETRIC_BANDS = 37,
    PARAMETRIC_MAX_PARAMETERS = 30,
    PARAM_CODE_WEIGHT = 2,
    PARAM_CODE_OWN = 4096,
    CMD_UNLOCK_PARAMETERS = 1289,
    // The panel's controls.
    IDC_PARAM_NAME = 1157,
    IDC_PARAM_SHAPE = 1156,
    IDC_PARAM_GRADE = 1154,
    IDC_PARAM_GRADE_LIST1 = 1171,
    IDC_PARAM_GRADE_LIST2 = 1073,
    IDC_PARAM_TEXT = 1287,
    IDC_PARAM_UNLOCK_BITMAP = 1288,
    // Events a panel handles.
    PANEL_EVENT_ACTIVE_SOLUTION = 1281,
};

// The unit of one of a diamond's parameters from its identifier, kind code
// and value description (null: none).
int ParameterUnit(int id, int kind, const int32_t* description);
// The step of a band's value for one arrow click.
double ParameterStep(int32_t code, int unit);
// Engine value -> shown value, and back.
double ShownValue(double engine, int unit);
double EngineValue(double shown, int unit);

// Turns the parameters a diamond lists into band rows (at most 30).
class CParameterListFiller final : public Kavem::IParameterSink {
public:
    void parameter(int id, const char* longName, const char* shortName, int kindCode, const int32_t* description,
                   int listKind, const int32_t* related) override;
    std::vector<ParamRowText> rows;
};

class CParametricPanelToolbar : public VitrelPanelBar {
public:
    // Docked at the bottom of the frame and shown.
    CParametricPanelToolbar(wxAuiManager& manager, wxWindow* frame);
};

class CParametricPanel : public VitrelPanelBase, public Kavem::IObserver {
public:
    // The dialog inside bar (null: a floating window of its own parent,
    // for tests), with its bands bound and hidden.
    CParametricPanel(wxWindow* parent, VitrelPanelBar* bar);
    ~CParametricPanel() override;

    // IVitrelPanel
    int GetId() const override { return PANEL_PARAMETRIC; }
    void SetDocument(CVitrelDoc* document) override;
    void OnEvent(int code, intptr_t parameter) override;
    void Close() override;

    // Observes the tree model (null: none) and shows its marked diamond.
    void AttachModel(TreeModel* model);
    TreeModel* GetModel() const { return model_; }
    // Shows a diamond (null: nothing).
    void ShowDiamond(Kavem::Diamond* diamond);
    Kavem::Diamond* GetDiamond() const { return diamond_; }
    // Command 1289 (only while locked and with a diamond).
    void Unlock();
    bool IsUnlocked() const { return unlocked_; }
    // The program-wide unlocked flag (a test may put it back).
    static bool& ProgramUnlocked();
    // A band's events: the unit changed; the value stepped (1 up, 2 down) or
    // entered (0).
    void OnUnitChanged(CParamBand* band);
    void OnValueChanged(CParamBand* band, int kind);

    wxPanel* GetDialog() const { return dialog_; }
    CParamSheet* GetSheet() const { return sheet_; }
    CParamBinder& GetBinder() { return binder_; }
    wxString GetNameText() const;
    wxString GetShapeText() const;
    wxString GetGradeText() const;
    wxChoice* GetGradeList(int which) const { return which == 0 ? gradeList1_ : gradeList2_; }
    wxButton* GetUnlockButton() const { return unlock_; }

    // Kavem::IObserver
    bool QueryGuid(const GUID& id, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

private:
    void BuildDialog(wxWindow* parent);
    // Places the controls for the dialog's width: the template's places
    // when it is wide enough, else one column that fits the dock.
    void LayOut();
    void ReadMarkedItem();
    void FillRows();
    void ReadValue(CParamBand* band);
    void ReadValues();
    void ShowUnlockButton();
    void ShowGrade();
    void FillGradeLists();
    void HideBands();

    VitrelPanelBar* bar_;
    wxPanel* dialog_ = nullptr;
    wxStaticBox* name_ = nullptr;
    wxTextCtrl* shape_ = nullptr;
    wxTextCtrl* grade_ = nullptr;
    wxChoice* gradeList1_ = nullptr;
    wxChoice* gradeList2_ = nullptr;
    wxButton* unlock_ = nullptr;
    wxStaticBitmap* unlockBitmap_ = nullptr;
    wxStaticText* text_ = nullptr;
    CParamSheet* sheet_ = nullptr;
    CParamBinder binder_;
    TreeModel* model_ = nullptr;
    Kavem::Diamond* diamond_ = nullptr;
    GUID cutClass_{};
    bool unlocked_;
};

// The panel's factory (panel 10): the bar in the main frame and its panel.
class FParametricPanel : public FVitrelPanel {
public:
    // workspace answers the program's workspace; without one (or without
    // a main frame) nothing is made.
    explicit FParametricPanel(WorkSpace* (*workspace)()) : workspace_(workspace) {}
    IVitrelPanel* Create() override;

private:
    WorkSpace* (*workspace_)();
};
