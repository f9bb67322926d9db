/*
 * Builds the three tabbed pages of band rows and keeps their controls in place as the page width
 * changes. CParamSheet makes the pages as children of the notebook; each CParamPage puts its rows
 * on an inner panel and sets them out in two columns first. A size event leads to LayOutRows,
 * which shifts the controls only when the column count changes and then resizes the inner panel
 * and the scrolled area together. Band events climb from the inner panel to the page, and PassOn
 * hands them to the sheet's parent, so the sheet must be a direct child of the window that handles
 * them.
 */
#include "viewer/shell/panels/ParamSheet.h"

#include "viewer/shell/controls/ShellResources.h"

#include <wx/settings.h>
#include <wx/slider.h>

// Each page uses these same numbers, and some occur on the weight band too (1165, for one), so a
// control must be looked up from its own page's rows panel and not from the whole dialog.
const BandControls PARAM_PAGE_CONTROLS[PARAM_PAGE_ROWS] = {
    {1162, 1163, 1160, 1161}, {1200, 1165, 1166, 1167}, {1201, 1169, 1170, 1171}, {1202, 1173, 1174, 1175},
    {1203, 1177, 1178, 1179}, {1204, 1181, 1182, 1183}, {1205, 1185, 1186, 1187}, {1206, 1189, 1190, 1191},
    {1207, 1193, 1194, 1195}, {1208, 1197, 1198, 1199}, {1212, 1209, 1210, 1211}, {1216, 1213, 1214, 1215},
};

namespace {

// The page's rows: two columns of six.
constexpr int ROW_HEIGHT = 22;
constexpr int COLUMN_WIDTH = 245;

wxFont PageFont()
{
    // "Tahoma" 10 where installed; the GUI font otherwise.
    wxFont tahoma(wxFontInfo(10).FaceName("Tahoma"));
    // The face name is compared as well because the system may answer a missing font with a valid
    // substitute.
    return tahoma.IsOk() && tahoma.GetFaceName() == "Tahoma" ? tahoma : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

}  // namespace

wxRect PlaceParamSheet(const wxRect& from)
{
    // The rectangle (0, 0, 600, 180) becomes (2, 62, 498, 180).
    return wxRect(from.x + PARAM_SHEET_LEFT, from.y + PARAM_SHEET_TOP, from.width - PARAM_SHEET_NARROWER,
                  from.height);
}

CParamPage::CParamPage(wxWindow* sheet, const wxString& title) : wxScrolled<wxPanel>(sheet, wxID_ANY), title_(title)
{
    SetFont(PageFont());
    // The rows live on a panel of their own that the page scrolls as one
    // window: the toolkit moves each direct child of a scrolled window,
    // and refuses (with a complaint) to move one that is hidden, as the
    // rows a diamond leaves unused are.
    rows_ = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    rows_->SetFont(PageFont());
    for (int row = 0; row < PARAM_PAGE_ROWS; ++row) {
        const BandControls& ids = PARAM_PAGE_CONTROLS[row];
        // Row 7 falls in the second column, second line: x = 4 + 245 = 249, y = 4 + 22 = 26.
        const int x = 4 + (row / 6) * COLUMN_WIDTH;
        const int y = 4 + (row % 6) * ROW_HEIGHT;
        new CBitCheckBox(rows_, ids.checkId, wxPoint(x, y + 1));
        auto* label = new CTooltipedStatic(rows_, ids.labelId, "x");
        label->SetSize(x + 22, y + 3, 100, 18);
        auto* band = new CParamBand(rows_, ids.editId);
        band->SetSize(x + 124, y, 90, 21);
        auto* spin = new CParamBandSpin(rows_, ids.spinId);
        spin->SetSize(x + 215, y, 16, 21);
    }
    slider_ = new wxSlider(rows_, PARAM_PAGE_SLIDER, 0, 0, 4, wxPoint(4 + 2 * COLUMN_WIDTH, 4), wxSize(40, 120),
                           wxSL_VERTICAL);
    SetScrollRate(0, ROW_HEIGHT);
    SetRowsSize(wxSize(4 + 2 * COLUMN_WIDTH + 44, 4 + 6 * ROW_HEIGHT + 4));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayOutRows();
    });
    Bind(EVT_PARAM_UNIT_CHANGED, &CParamPage::PassOn, this);
    Bind(EVT_PARAM_VALUE_CHANGED, &CParamPage::PassOn, this);
    // The page itself shows no menu.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

void CParamPage::LayOutRows()
{
    // Two columns need 2 × 245 + 4 = 494 pixels of client width; the slider is not counted, so it
    // may lie beyond the right edge.
    const int columns = GetClientSize().x >= 2 * COLUMN_WIDTH + 4 ? 2 : 1;
    if (columns == columns_)
        return;
    // Rows move by whole offsets, so each control keeps its place in its
    // row; positions are those of the unscrolled page.
    Scroll(0, 0);
    const int perColumn = PARAM_PAGE_ROWS / columns;
    const int oldPerColumn = PARAM_PAGE_ROWS / columns_;
    for (int row = 0; row < PARAM_PAGE_ROWS; ++row) {
        // Going from two columns to one, row 7 moves from offset (245, 22) to (0, 154), so its
        // controls shift by (-245, +132). The old offset comes from columns_, which must therefore
        // keep its former value until the loop ends.
        const wxPoint from((row / oldPerColumn) * COLUMN_WIDTH, (row % oldPerColumn) * ROW_HEIGHT);
        const wxPoint to((row / perColumn) * COLUMN_WIDTH, (row % perColumn) * ROW_HEIGHT);
        const BandControls& ids = PARAM_PAGE_CONTROLS[row];
        for (const int id : {ids.checkId, ids.labelId, ids.editId, ids.spinId})
            if (wxWindow* control = FindChild(rows_, id))
                control->Move(control->GetPosition() + (to - from));
    }
    columns_ = columns;
    const int rowsBottom = 4 + perColumn * ROW_HEIGHT;
    if (columns == 2) {
        slider_->Move(4 + 2 * COLUMN_WIDTH, 4);
        SetRowsSize(wxSize(4 + 2 * COLUMN_WIDTH + slider_->GetSize().x + 4, rowsBottom + 4));
    } else {
        // In one column the slider goes below the twelve rows, whose bottom is 4 + 12 × 22 = 268,
        // and the page grows in height to hold it.
        slider_->Move(4, rowsBottom + 4);
        SetRowsSize(wxSize(COLUMN_WIDTH, rowsBottom + 4 + slider_->GetSize().y + 4));
    }
}

void CParamPage::SetRowsSize(const wxSize& size)
{
    rows_->SetSize(size);
    SetVirtualSize(size);
}

void CParamPage::PassOn(wxCommandEvent& event)
{
    wxWindow* sheet = GetParent();
    wxWindow* panel = sheet ? sheet->GetParent() : nullptr;
    if (!panel)
        return;
    // The panel gets a fresh event with the type, id, number and client data of the band's, but
    // with the page as its object; a handler must find the band by the client data or id.
    wxCommandEvent passed(event.GetEventType(), event.GetId());
    passed.SetInt(event.GetInt());
    passed.SetClientData(event.GetClientData());
    passed.SetEventObject(this);
    panel->GetEventHandler()->ProcessEvent(passed);
}

CParamSheet::CParamSheet(wxWindow* parent, const wxRect& rect)
    : wxNotebook(parent, wxID_ANY, rect.GetPosition(), rect.GetSize())
{
    SetName(wxString::FromUTF8(LoadShellString(IDS_PARAM_SHEET)));
    SetFont(PageFont());
    AddPage(new CParamPage(this, "Proportions"), "Proportions");
    AddPage(new CParamPage(this, "Advanced"), "Advanced");
    AddPage(new CParamPage(this, "Advanced 2"), "Advanced 2");
    SetSize(PlaceParamSheet(rect));
}

CParamPage* CParamSheet::GetParamPage(int index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    return index >= 0 && static_cast<size_t>(index) < GetPageCount()
               ? static_cast<CParamPage*>(GetPage(static_cast<size_t>(index)))
               : nullptr;
}

void CParamSheet::ActivatePage(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < GetPageCount())
        SetSelection(static_cast<size_t>(index));
}
