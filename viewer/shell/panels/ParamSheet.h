#pragma once
// The parameter sheet of the parametric panel: three pages ("Proportions",
// "Advanced", "Advanced 2") of twelve band rows each. The pages only lay
// the rows out and pass the bands' events on to the panel, the parent of
// the sheet. GUI thread only.

#include "viewer/shell/controls/ParamBand.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class wxSlider;

enum : int {
    PARAM_PAGE_ROWS = 12,
    PARAM_PAGE_SLIDER = 1011,
    // The sheet keeps its height, moves 2 right and 62 down and loses 102
    // of its width when it is initialised.
    PARAM_SHEET_LEFT = 2,
    PARAM_SHEET_TOP = 62,
    PARAM_SHEET_NARROWER = 102,
};

// The controls of a page's twelve rows, in band order.
extern const BandControls PARAM_PAGE_CONTROLS[PARAM_PAGE_ROWS];

// Where the sheet goes from its template rectangle.
wxRect PlaceParamSheet(const wxRect& from);

// A page scrolls when its rows do not fit.
class CParamPage : public wxScrolled<wxPanel> {
public:
    // A page with its twelve rows (label, edit, up-down, check box).
    CParamPage(wxWindow* sheet, const wxString& title);
    // Two columns of six rows where the page is wide enough, else one of
    // twelve.
    void LayOutRows();
    int GetColumns() const { return columns_; }
    const wxString& GetTitle() const { return title_; }
    wxSlider* GetSlider() const { return slider_; }
    // The window of the rows' controls, the page's one child.
    wxPanel* GetRows() const { return rows_; }

private:
    // The rows' panel and the page's scrolled area take the size.
    void SetRowsSize(const wxSize& size);
    // A band's event goes on to the panel, the parent of the sheet.
    void PassOn(wxCommandEvent& event);

    wxString title_;
    wxPanel* rows_;
    wxSlider* slider_;
    int columns_ = 2;
};

class CParamSheet : public wxNotebook {
public:
    // The sheet over rect of the parent (its template position), with its
    // three pages, placed at initialisation.
    CParamSheet(wxWindow* parent, const wxRect& rect);

    CParamPage* GetParamPage(int index) const;
    // Makes page index the active one (creating it in the original sense).
    void ActivatePage(int index);
};
