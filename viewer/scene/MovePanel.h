#pragma once
// The movement panel: a modeless tool window of the main frame (dialog
// 291, "Movement"), hidden until shown, in which the user moves the view
// point of the active scene or the tree's flagged objects by fixed steps.
// Its one page, "Virtual objects", holds the steps and the step buttons.

#include "devoru/Devoru.h"

#include <wx/dialog.h>
#include <wx/panel.h>

class SceneTree;
class wxCheckBox;
class wxNotebook;
class wxRadioButton;
class wxTextCtrl;

// Announces a motion to the scene manager of the tree model.
class MoveObjectCallback {
public:
    virtual void SendMotion(const CONFORM* motion) = 0;

protected:
    ~MoveObjectCallback() = default;
};

// The step motion of a button: translate (1005-1010), rotate (1029-1034)
// or zoom (1042, 1043) by the translation step, the rotation step in
// degrees or the factor (below 1e-6 in magnitude taken as 1e-6); the
// identity for another id.
CONFORM MoveStepMotion(int button, double step, double degrees, double factor);

// The page "Virtual objects" (dialog 252).
class CMoveModel : public wxPanel {
public:
    enum {
        ID = 252,
        ID_STEP = 1011,
        ID_ANGLE = 1035,
        ID_FACTOR = 1044,
        ID_OBJECTS = 1080,
        ID_SOLUTION_OBJECTS = 1081,
        ID_VIEWPOINT = 1082,
        ID_LIST = 1079,
        ID_MOVE_TO_STONE = 1017,
        ID_AUTOMATIC_OPTIMIZATION = 1089,
        ID_DETAILS = 1090,
    };
    // The page's controls without behaviour: hidden (read-outs 1014-1016
    // and 1038-1040, list 1079, reset buttons 1013 and 1037, scroll bars
    // 1012, 1036 and 1045) or shown disabled ("Move To" with "&Stone",
    // radio 1081, check box 1089).
    static constexpr int HIDDEN_CONTROLS[] = {1014, 1015, 1016, 1038, 1039, 1040, 1079, 1013, 1037, 1012, 1036, 1045};
    CMoveModel(wxWindow* parent, MoveObjectCallback* callback);

    void SetTreeModel(SceneTree* tree) { treeModel_ = tree; }
    SceneTree* GetTreeModel() const { return treeModel_; }
    // The handler of every step button: moves the active scene's view
    // point, or the tree's flagged objects, by the button's step.
    void ApplyStep(int button);

    double translationStep = 0.1;
    double rotationStep = 5.0;
    double zoomFactor = 1.1;
    bool moveViewpoint = true;
    bool automaticOptimization = true;  // stored, not read

private:
    // Reads the controls into the values; text that is no number keeps
    // the value it had.
    void ReadControls();

    SceneTree* treeModel_ = nullptr;
    MoveObjectCallback* callback_;
    wxTextCtrl* step_;
    wxTextCtrl* angle_;
    wxTextCtrl* factor_;
    wxRadioButton* viewpoint_;
    wxCheckBox* optimization_;
};

class MovePanel : public wxDialog, public MoveObjectCallback {
public:
    enum { ID = 291 };
    explicit MovePanel(wxWindow* parent);

    // The tree model of the open document (null: none, the page is
    // disabled); not owned.
    void SetTreeModel(SceneTree* tree);
    SceneTree* GetTreeModel() const { return treeModel_; }
    // A MessageMovePanelModel to the tree model's scene manager.
    void SendMotion(const CONFORM* motion) override;
    CMoveModel* GetPage() const { return page_; }
    wxNotebook* GetTabs() const { return tabs_; }

private:
    SceneTree* treeModel_ = nullptr;
    wxNotebook* tabs_;
    CMoveModel* page_;
};
