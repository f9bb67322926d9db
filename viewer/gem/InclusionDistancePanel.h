#pragma once
// The "Inclusion distance" panel (panel 9): the inclusions of the open
// model, or the points of one, with their distance to the diamonds of the
// selected solution, a zone chart per row, a choice box of inclusions, a
// status line and a settings link; the settings sheet of the list and the
// inclusion statistics dialog. GUI thread only.

#include "viewer/gem/InclusionDistance.h"
#include "viewer/shell/VitrelPanelBase.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <string>
#include <vector>

class TreeModel;
class VitrelPanelBar;
class wxAuiManager;
class wxBitmap;
class wxBitmapComboBox;
class wxCursor;
class wxDC;
class wxRect;
class wxDataViewListCtrl;
class wxDataViewEvent;
class wxStaticText;

enum : int {
    PANEL_INCLUSION_DISTANCE = 9,
    INCLUSION_DISTANCE_BAR_ID = 59651,
};

// Where a distance lands in the chart cell [left, left + width): the
// middle for 0, about 81 % for +0.5 mm, 19 % for -0.5 mm.
int ZoneChartX(double value, int left, int width);
// The colour of an end circle (RGB): blue inside, grey outside, red on
// the boundary; black for no class.
void ZoneClassColour(int32_t cls, unsigned char rgb[3]);
// One chart cell: left of 0 (248, 248, 248), right of it (216, 248, 255)
// (the highlight colour when selected), a line from low to high and a
// circle of radius 3 at each end in its class colour.
void DrawZoneChart(wxDC& dc, const wxRect& cell, const Interval& interval, bool selected);
// The row images (bitmap 309: ten 16-pixel images, our own drawing):
// 0 other, 1 point, 2 the inclusions node, 5 an inclusion, 6 the chosen
// accepted one, 7 a rejected one, 8 the chosen rejected one, 9 level up.
wxBitmap InclusionRowImage(int index);
// Cursor 310 over the settings link (our own drawing).
wxCursor InclusionLinkCursor();
// The status line of the model's current selection (string 3012 and the
// counts, nearest distance and zone; the texts for one listed entry).
std::string InclusionStatusText(const CInclusionDistanceModel& model);
// The settings sheet's answer: a new sort mode alone re-sorts; a change of
// the filter stores all three and recomputes the selection. Answers
// whether the selection was recomputed.
bool ApplyInclusionSettings(CInclusionDistanceModel& model, bool on, double distance, int32_t mode);

// The dialog inside the bar: controls 1061 (work object), 1062 (list),
// 1064 (level up), 1065 (settings link), 1066 (status), 1075 (choice
// box), 1081 (sort text).
class CInclusionsDlg : public wxPanel {
public:
    enum { ID_OBJECT = 1061, ID_LIST = 1062, ID_UP = 1064, ID_LINK = 1065, ID_STATUS = 1066, ID_CHOICE = 1075,
           ID_SORT = 1081 };

    CInclusionsDlg(wxWindow* parent);
    ~CInclusionsDlg() override;

    CInclusionDistanceModel& GetModel() { return model_; }
    // Attaches the tree (null: none), selects from it and refreshes.
    void SetTreeModel(TreeModel* tree);
    void RefreshList();
    // The entries the rows show, in row order.
    const std::vector<InclusionDescription*>& GetRows() const { return rows_; }
    wxDataViewListCtrl* GetList() const { return list_; }
    std::string GetStatus() const;
    std::string GetObjectText() const;
    wxBitmapComboBox* GetChoice() const { return choice_; }

    // The user's actions.
    void ClickHeader(int column);
    void ActivateRow(int row);
    void ClickRow(int row);
    void LevelUp();
    void ChooseEntry(int index);
    // Shows the entry's item in every scene and selects it in the tree.
    void ShowEntry(InclusionDescription* entry);

private:
    void OnModelChanged();

    CInclusionDistanceModel model_;
    wxStaticText* object_;
    wxStaticText* status_;
    wxStaticText* sortText_;
    wxDataViewListCtrl* list_;
    wxBitmapComboBox* choice_;
    std::vector<InclusionDescription*> rows_;
    bool reportedError_ = false;
};

// The panel: a bar docked at the bottom that carries the dialog.
class CInclusionDistanceToolbar : public VitrelPanelBase {
public:
    CInclusionDistanceToolbar(wxAuiManager& manager, wxWindow* frame);
    int GetId() const override { return PANEL_INCLUSION_DISTANCE; }
    void SetDocument(CVitrelDoc* document) override;
    void Close() override;
    CInclusionsDlg* GetDialog() const { return dialog_; }

private:
    VitrelPanelBar* bar_;
    CInclusionsDlg* dialog_;
};

class FInclusionDistance : public FVitrelPanel {
public:
    IVitrelPanel* Create() override;
};

// "Inclusion list settings": the filter page (1010 on, 1067 distance) and
// the sort page (radio buttons 1076-1081 for modes 0-5).
bool RunInclusionSettings(wxWindow* parent, CInclusionDistanceModel& model);

// Texts 1369 (containers), 1370 (sides of their polyhedra), 1371
// (containers with sides) of the tree's inclusions.
class CInclusionStatInfo : public wxDialog {
public:
    CInclusionStatInfo(wxWindow* parent, const TreeModel* tree);
    struct Counts {
        int containers = 0;
        int sides = 0;
        int withSides = 0;
    };
    static Counts Count(const TreeModel* tree);
};
