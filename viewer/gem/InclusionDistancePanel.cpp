/*
 * Shows the inclusions listed for the selected work object with their signed distances, and turns
 * clicks into new selections. RefreshList reads the model's work object, sorts the listed entries
 * and fills both the rows and the choice box. A header click changes the sort mode and refreshes,
 * while activating a row, choosing an entry or going up a level calls the model's Select, whose
 * change handler leads back to RefreshList. ShowEntry carries an entry over to the tree and the
 * scene. The toolbar puts the dialog into a bar, and the last part edits filter and sort settings
 * and counts polyhedron sides.
 */
#include "viewer/gem/InclusionDistancePanel.h"

#include "document/Inclusion.h"
#include "viewer/automation/Logger.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/bmpcbox.h>
#include <wx/bookctrl.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/dc.h>
#include <wx/hyperlink.h>
#include <wx/propdlg.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {

// The format must consume exactly one double. Text beyond 63 characters is cut off by snprintf,
// never written past the buffer.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const char* ClassText(int32_t cls)
{
    switch (cls) {
    case DISTANCE_INSIDE: return "(inside)";
    case DISTANCE_OUTSIDE: return "(outside)";
    case DISTANCE_BOUNDARY: return "(boundary)";
    default: return "";
    }
}

// The chart cell's value: "low high lowClass highClass".
wxString ChartValue(const Interval& i)
{
    // The interval travels through the list as text because the renderer's column holds strings.
    // 17 significant digits bring a double back unchanged. An interval from -0.25 (outside) to 0.5
    // (inside) becomes "-0.25 0.5 2 1". Render reads the fields in this same order, so both must
    // change together.
    return wxString::Format("%.17g %.17g %d %d", i.low, i.high, i.lowClass, i.highClass);
}

// Paints the zone chart column. It keeps only the text made by ChartValue and parses it again at
// each paint, so it holds no pointer into the model's entries.
class ZoneChartRenderer : public wxDataViewCustomRenderer {
public:
    ZoneChartRenderer() : wxDataViewCustomRenderer("string", wxDATAVIEW_CELL_INERT, wxALIGN_CENTER) {}
    bool SetValue(const wxVariant& value) override
    {
        value_ = value.GetString();
        return true;
    }
    bool GetValue(wxVariant& value) const override
    {
        value = value_;
        return true;
    }
    wxSize GetSize() const override { return wxSize(90, 16); }
    bool Render(wxRect cell, wxDC* dc, int state) override
    {
        // Fields that are not reached when parsing stops early keep the defaults of Interval,
        // whose class is none.
        Interval i;
        std::istringstream in(value_.utf8_string());
        in >> i.low >> i.high >> i.lowClass >> i.highClass;
        DrawZoneChart(*dc, cell, i, (state & wxDATAVIEW_CELL_SELECTED) != 0);
        return true;
    }

private:
    wxString value_;
};

// Callback for TraverseTreeItems. The pointer comparison works because ShowEntry passes keep as a
// TreeItem pointer; a pointer to another base or a derived type could hold a different address for
// the same item.
void Unselect(TreeItem* item, void* keep)
{
    if (item != keep && item->IsSelected())
        item->SetSelected(false);
}

}  // namespace

// Paints a 16 by 16 picture on each call. The indices are a private code shared with RefreshList
// and the level-up button: 5 and 6 mean accepted, 7 and 8 rejected, and the even one of each pair
// is the chosen entry. An index without a case, such as 0, gives an empty square.
wxBitmap InclusionRowImage(int index)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxColour blue(0, 0, 255), grey(128, 128, 128), dark(64, 64, 64);
    switch (index) {
    case 1:  // a point
        dc.SetBrush(wxBrush(dark));
        dc.SetPen(wxPen(dark));
        dc.DrawCircle(8, 8, 3);
        break;
    case 2:  // the inclusions node: three stones
        dc.SetBrush(wxBrush(grey));
        dc.SetPen(wxPen(dark));
        dc.DrawCircle(5, 10, 3);
        dc.DrawCircle(11, 10, 3);
        dc.DrawCircle(8, 5, 3);
        break;
    case 5:
    case 6:
    case 7:
    case 8: {  // an inclusion: blue when listed, grey when not; framed when chosen
        const bool accepted = index <= 6;
        dc.SetBrush(wxBrush(accepted ? blue : grey));
        dc.SetPen(wxPen(dark));
        const wxPoint shape[6] = {{8, 2}, {13, 5}, {13, 11}, {8, 14}, {3, 11}, {3, 5}};
        dc.DrawPolygon(6, shape);
        if (index == 6 || index == 8) {
            // A transparent brush keeps the red frame from painting over the polygon drawn before
            // it.
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(wxColour(255, 0, 0)));
            dc.DrawRectangle(0, 0, 16, 16);
        }
        break;
    }
    case 9: {  // level up
        dc.SetBrush(wxBrush(dark));
        dc.SetPen(wxPen(dark));
        const wxPoint arrow[3] = {{8, 2}, {14, 9}, {2, 9}};
        dc.DrawPolygon(3, arrow);
        dc.DrawRectangle(6, 9, 4, 5);
        break;
    }
    default:  // another entry
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(dark));
        dc.DrawRectangle(3, 3, 10, 10);
        break;
    }
    // The bitmap must be released from the memory DC before it is handed out, since a bitmap still
    // selected into a DC can't be used reliably elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxCursor InclusionLinkCursor()
{
    wxBitmap bitmap(16, 16, 24);
    {
        // The inner block ends the DC's life, and so deselects the bitmap, before ConvertToImage
        // reads the pixels.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        const wxPoint pointer[7] = {{6, 0}, {9, 0}, {9, 7}, {14, 9}, {13, 15}, {5, 15}, {3, 9}};
        dc.DrawPolygon(7, pointer);
    }
    wxImage image = bitmap.ConvertToImage();
    // White becomes the transparent colour, so just the black pointer stays visible. The hotspot
    // at (7, 0) lies on the pointer's top edge, which runs from x 6 to 9.
    image.SetMaskColour(255, 255, 255);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 7);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

// Draws the part below zero on the left and the part above zero on the right, then a line from low
// to high with a dot at each end in the colour of its class. A selected row gets the highlight
// colour on both halves.
void DrawZoneChart(wxDC& dc, const wxRect& cell, const Interval& i, bool selected)
{
    const int middle = ZoneChartX(0, cell.x, cell.width);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? highlight : wxColour(248, 248, 248)));
    dc.DrawRectangle(cell.x, cell.y, middle - cell.x, cell.height);
    dc.SetBrush(wxBrush(selected ? highlight : wxColour(216, 248, 255)));
    // GetRight is the last pixel inside the cell, hence the + 1. For a cell 91 wide at x 0 the
    // middle is 45, so the halves take 45 and 46 pixels and leave no gap.
    dc.DrawRectangle(middle, cell.y, cell.GetRight() + 1 - middle, cell.height);
    const int y = cell.y + cell.height / 2;
    const int xl = ZoneChartX(i.low, cell.x, cell.width), xh = ZoneChartX(i.high, cell.x, cell.width);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(xl, y, xh, y);
    // The high end is drawn last. When both ends fall on the same pixel, its colour is the one
    // that stays visible.
    for (const auto& [x, cls] : {std::pair<int, int32_t>{xl, i.lowClass}, {xh, i.highClass}}) {
        unsigned char rgb[3];
        ZoneClassColour(cls, rgb);
        dc.SetBrush(wxBrush(wxColour(rgb[0], rgb[1], rgb[2])));
        dc.SetPen(wxPen(wxColour(rgb[0], rgb[1], rgb[2])));
        dc.DrawCircle(x, y, 3);
    }
}

int ZoneChartX(double value, int left, int width)
{
    return left + static_cast<int>((std::atan(3 * value) / M_PI + 0.5) * width);
}

// The class number is the table index: 1 inside is blue, 2 outside grey, 3 boundary red. Any other
// number, including DISTANCE_NONE, falls back to black at index 0.
void ZoneClassColour(int32_t cls, unsigned char rgb[3])
{
    const unsigned char colours[4][3] = {{0, 0, 0}, {0, 0, 255}, {128, 128, 128}, {255, 0, 0}};
    const int index = cls >= 1 && cls <= 3 ? cls : 0;
    std::copy(colours[index], colours[index] + 3, rgb);
}

// The first listed entry is the selected one and the rest are its children, so the count shown is
// one less than the list. Four listed entries with the filter on and a high of 0.25 give "3
// filtered items, nearest is -0.25 mm (inside)". The sign is flipped because the model counts
// inside as positive, while the text gives the distance still to go. GetInterval may throw
// std::invalid_argument, which RefreshList catches.
std::string InclusionStatusText(const CInclusionDistanceModel& model)
{
    const CInclusionDistanceModel::WorkObject* work = model.GetWorkObject();
    if (!work || work->listed.empty())
        return "Inclusion list is empty.";
    const size_t n = work->listed.size();
    const InclusionDescription* entry = work->listed.front();
    // GetFilter has no const form. The cast serves only to read the flag.
    const bool on = const_cast<CInclusionDistanceModel&>(model).GetFilter().IsOn();
    if (n == 1) {
        if (entry->kind == 5 && on)
            return "No match. Try different filter criteria";
        if (entry->kind == 4)
            return on ? "No match.  Check other inclusions." : "Empty inclusion(no points). Is it OK?";
    }
    const Interval& i = model.GetInterval(*entry);
    char text[128];
    std::snprintf(text, sizeof text, on ? "%d filtered item%s, nearest is %.2f mm " : "%d item%s, nearest is %.2f mm ",
                  static_cast<int>(n - 1), n > 2 ? "s" : "", -i.high);
    return std::string(text) + ClassText(i.highClass);
}

// Answers true only when a selection was made anew. A change of sort mode alone returns false, as
// the entries stay the same and just their order differs; the caller then has to refresh the list
// itself.
bool ApplyInclusionSettings(CInclusionDistanceModel& model, bool on, double distance, int32_t mode)
{
    CFilterInclusion& filter = model.GetFilter();
    model.GetSort().mode = mode;
    if (filter.on == on && filter.distance == distance)
        return false;
    filter.on = on;
    filter.distance = distance;
    // A new filter changes which children are accepted, so the current selection is repeated with
    // force set, although its items are the same. Without a selection the settings are merely
    // stored. The work pointer isn't used after Select, which may replace the object.
    if (const CInclusionDistanceModel::WorkObject* work = model.GetWorkObject())
        return model.Select(work->object->item, work->listed.front()->item, true), true;
    return false;
}

// ---- The dialog ------------------------------------------------------------------------

CInclusionsDlg::CInclusionsDlg(wxWindow* parent) : wxPanel(parent, 299)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    object_ = new wxStaticText(this, ID_OBJECT, wxEmptyString);
    top->Add(object_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    top->Add(new wxBitmapButton(this, ID_UP, InclusionRowImage(9)), 0);
    sizer->Add(top, 0, wxEXPAND | wxALL, 2);
    choice_ = new wxBitmapComboBox(this, ID_CHOICE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                   wxCB_READONLY);
    sizer->Add(choice_, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    list_ = new wxDataViewListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(200, 120),
                                   wxDV_SINGLE | wxDV_ROW_LINES);
    list_->AppendIconTextColumn("name", wxDATAVIEW_CELL_INERT, 65, wxALIGN_LEFT);
    // Column 1 must match the position of the chart text in the values that RefreshList appends.
    list_->AppendColumn(new wxDataViewColumn("zone chart", new ZoneChartRenderer, 1, 90, wxALIGN_CENTER));
    list_->AppendTextColumn("min", wxDATAVIEW_CELL_INERT, 40, wxALIGN_LEFT);
    sizer->Add(list_, 1, wxEXPAND | wxALL, 2);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    sortText_ = new wxStaticText(this, ID_SORT, wxEmptyString);
    bottom->Add(sortText_, 1, wxALIGN_CENTER_VERTICAL);
    auto* link = new wxGenericHyperlinkCtrl(this, ID_LINK, "settings", wxEmptyString);
    link->SetCursor(InclusionLinkCursor());
    bottom->Add(link, 0);
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    status_ = new wxStaticText(this, ID_STATUS, wxEmptyString);
    sizer->Add(status_, 0, wxEXPAND | wxALL, 2);
    SetSizer(sizer);

    list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
        ActivateRow(list_->ItemToRow(event.GetItem()));
    });
    // The selection event also comes when the selection is cleared, and then its item is not
    // valid.
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        if (event.GetItem().IsOk())
            ClickRow(list_->ItemToRow(event.GetItem()));
    });
    list_->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, [this](wxDataViewEvent& event) {
        ClickHeader(event.GetColumn());
        event.Veto();  // the rows are ordered by the model's sort
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LevelUp(); }, ID_UP);
    // Handling the event here keeps the hyperlink control from opening a browser. The list is
    // refreshed after OK even if the filter is unchanged, because a new sort mode alone causes no
    // Select.
    Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) {
        if (RunInclusionSettings(this, model_))
            RefreshList();
    }, ID_LINK);
    choice_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { ChooseEntry(event.GetSelection()); });
    // The handler captures this, so the destructor has to take it away again.
    model_.SetChangeHandler([this] { OnModelChanged(); });
}

CInclusionsDlg::~CInclusionsDlg()
{
    // The handler goes first, so that nothing reported while the model lets go of the tree can
    // call into a dialog that is being destroyed.
    model_.SetChangeHandler(nullptr);
    model_.SetTreeModel(nullptr);
}

// The explicit refresh brings the panel up to date even when the selection step reports no change,
// as may happen with a null tree, where it clears the rows and labels.
void CInclusionsDlg::SetTreeModel(TreeModel* tree)
{
    model_.SetTreeModel(tree);
    model_.SelectFromTree();
    RefreshList();
}

void CInclusionsDlg::OnModelChanged() { RefreshList(); }

// Rebuilds all controls from the model's present selection. The list stays disabled until the rows
// are complete, so without a selection or after an error it is left empty and disabled. It may run
// from inside Select through the change handler, so callers must not rely on rows_ staying the
// same across that call.
void CInclusionsDlg::RefreshList()
{
    list_->Disable();
    list_->DeleteAllItems();
    // With rows_ empty, a row event that arrives while the list is being refilled fails the range
    // check in ClickRow and ActivateRow.
    rows_.clear();
    choice_->Clear();
    const CInclusionDistanceModel::WorkObject* work = model_.GetWorkObject();
    sortText_->SetLabel(wxString::FromUTF8(model_.GetSort().GetText()));
    if (!work) {
        object_->SetLabel(wxEmptyString);
        status_->SetLabel(wxEmptyString);
        return;
    }
    try {
        // The first listed entry is the selected one itself, so the rows start at the second.
        std::vector<InclusionDescription*> rows(work->listed.begin() + 1, work->listed.end());
        const CSortInclusion& sort = model_.GetSort();
        const int index = work->objectIndex;
        // Sorts a copy and leaves the model's order alone. Compare can throw on a bad object
        // index, which is why sorting is inside the try block.
        std::stable_sort(rows.begin(), rows.end(), [&](const InclusionDescription* a, const InclusionDescription* b) {
            return sort.Compare(*a, *b, index) < 0;
        });
        for (InclusionDescription* entry : rows) {
            const Interval& i = model_.GetInterval(*entry);
            // Only the part after the last backslash is shown: "A\B\P3" becomes "P3". A name
            // without a backslash is shown whole.
            const size_t cut = entry->name.rfind('\\');
            const std::string name = cut == std::string::npos ? entry->name : entry->name.substr(cut + 1);
            wxVector<wxVariant> values;
            const int image = entry->kind == 4 ? 5 : entry->kind == 6 ? 1 : 0;
            wxVariant text;
            text << wxDataViewIconText(wxString::FromUTF8(name), wxBitmapBundle(InclusionRowImage(image)));
            values.push_back(text);
            values.push_back(wxVariant(ChartValue(i)));
            // The sign is flipped here too: a high of -0.1, outside, reads 0.10, and a high of
            // 0.25, inside, reads -0.25.
            values.push_back(wxVariant(wxString(Format("%.2f", -i.high))));
            list_->AppendItem(values);
        }
        // Row numbers index this sorted vector, so it must have the same order as the rows just
        // appended. It holds borrowed pointers to the model's entries.
        rows_ = rows;
        status_->SetLabel(wxString::FromUTF8(InclusionStatusText(model_)));
    } catch (const std::invalid_argument& error) {
        // A bad index leaves the list empty; said once.
        list_->DeleteAllItems();
        rows_.clear();
        if (!reportedError_)
            CurrentLogger()->Log("Vitrel", "Inclusions", error.what(), LOG_ERROR, VERBOSITY_MINIMUM);
        reportedError_ = true;
        return;
    }
    list_->Enable();
    object_->SetLabel(wxString::FromUTF8(work->object->name));
    const InclusionDescription* current = work->listed.front();
    // Each choice is appended once and in order, because ChooseEntry uses the box's index directly
    // on work->choices.
    for (const InclusionDescription* entry : work->choices) {
        const bool root = entry->kind == 5;
        // The choice list holds rejected children as well, so the filter is asked again for the
        // picture. The root counts as accepted without asking.
        const bool accepted = root || model_.GetFilter().IsAccepted(*entry, work->objectIndex);
        const bool chosen = entry->name == current->name;
        const int image = root ? 2 : accepted ? (chosen ? 6 : 5) : (chosen ? 8 : 7);
        choice_->Append(wxString::FromUTF8((root ? "" : "    ") + entry->name), InclusionRowImage(image));
        if (chosen)
            choice_->SetSelection(static_cast<int>(choice_->GetCount()) - 1);
    }
}

std::string CInclusionsDlg::GetStatus() const { return status_->GetLabel().utf8_string(); }

std::string CInclusionsDlg::GetObjectText() const { return object_->GetLabel().utf8_string(); }

// Changes only the sort mode. The listed entries stay valid, so a refresh is enough and no
// distance is needed again.
void CInclusionsDlg::ClickHeader(int column)
{
    model_.GetSort().mode = CSortInclusion::ModeAfterHeaderClick(model_.GetSort().mode, column);
    RefreshList();
}

// Goes one level down: an inclusion becomes the selected entry and its children the rows. A point
// (kind 6) has no level below and leaves the selection as it is. The row is -1 when the event has
// no item.
void CInclusionsDlg::ActivateRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= rows_.size())
        return;
    // The entry is taken out before Select, which may refill rows_ through the change handler.
    InclusionDescription* entry = rows_[static_cast<size_t>(row)];
    const CInclusionDistanceModel::WorkObject* work = model_.GetWorkObject();
    if (work && (entry->kind == 4 || entry->kind == 5))
        model_.Select(work->object->item, entry->item, false);
    RefreshList();
}

// A single click shows the entry in the tree and the scene but doesn't itself call Select, unlike
// activation.
void CInclusionsDlg::ClickRow(int row)
{
    if (row >= 0 && static_cast<size_t>(row) < rows_.size())
        ShowEntry(rows_[static_cast<size_t>(row)]);
}

// Selects the parent of the current entry, then shows whichever entry is selected afterwards, even
// if no parent was found.
void CInclusionsDlg::LevelUp()
{
    const CInclusionDistanceModel::WorkObject* work = model_.GetWorkObject();
    if (!work || work->listed.empty())
        return;
    InclusionDescription* current = work->listed.front();
    TreeItem* parent = current->item ? current->item->GetParent() : nullptr;
    TreeModel* tree = model_.GetTreeModel();
    // One inclusion goes up to the item that GetInclusions gives, whatever its direct tree parent
    // is; the plain parent remains the fallback without a tree or top item.
    if (current->kind == 4 && tree && tree->GetTopItem())
        parent = tree->GetTopItem()->GetInclusions();
    if (parent)
        model_.Select(work->object->item, parent, false);
    // The work object is fetched again, since Select may have replaced or dropped the one read
    // above.
    if (model_.GetWorkObject())
        ShowEntry(model_.GetWorkObject()->listed.front());
    // Pressing the button took the keyboard focus, so it is given back to the list.
    list_->SetFocus();
}

// An index of -1, meaning no choice, is turned away along with those past the end. Only kinds 4
// and 5 can become the selected entry.
void CInclusionsDlg::ChooseEntry(int index)
{
    const CInclusionDistanceModel::WorkObject* work = model_.GetWorkObject();
    if (!work || index < 0 || static_cast<size_t>(index) >= work->choices.size())
        return;
    InclusionDescription* entry = work->choices[static_cast<size_t>(index)];
    if (entry->kind != 4 && entry->kind != 5)
        return;
    model_.Select(work->object->item, entry->item, false);
    if (model_.GetWorkObject())
        ShowEntry(model_.GetWorkObject()->listed.front());
}

// Makes the entry's item visible, its parent expanded and the item itself the only selected one in
// the traversed tree. Entries without an item are ignored.
void CInclusionsDlg::ShowEntry(InclusionDescription* entry)
{
    TreeModel* tree = model_.GetTreeModel();
    TreeItem* item = entry ? entry->item : nullptr;
    if (!tree || !item)
        return;
    SceneManager* scenes = tree->GetSceneManager();
    TreeItem* before = model_.shown;
    // Points under the inclusion of the item shown before get visibility value 1 first, and the
    // new item gets 0 below. The order matters when the new item is one of those points. Holding
    // Ctrl skips this step, so points shown earlier keep their state. The former item must still
    // exist, as its parent is read here.
    if (before && scenes && !wxGetKeyState(WXK_CONTROL)) {
        if (auto* inclusion = dynamic_cast<InclusionTreeItem*>(before->GetParent()))
            for (PointTreeItem* point : inclusion->GetPointItems())
                scenes->SetVisibility(point, nullptr, 1);
    }
    if (TreeItem* parent = item->GetParent()) {
        // The message lives on the stack, so observers may use it only during the notification.
        MessageExpandTreeItem expand(parent, 1);
        tree->NotifyTreeObservers(&expand);
    }
    if (scenes)
        scenes->SetVisibility(item, nullptr, 0);
    // The traversal leaves the new item alone, so an item that is already selected isn't switched
    // off and on again.
    if (tree->GetRootItem())
        TraverseTreeItems(Unselect, tree->GetRootItem(), item);
    item->SetSelected(true);
    model_.shown = item;
}

// ---- The bar and its factory ------------------------------------------------------------

CInclusionDistanceToolbar::CInclusionDistanceToolbar(wxAuiManager& manager, wxWindow* frame)
    : bar_(new VitrelPanelBar(manager, frame, INCLUSION_DISTANCE_BAR_ID, "Inclusion distance"))
{
    dialog_ = new CInclusionsDlg(bar_);
    SetBar(bar_);
    // The dialog is a child window of the bar. When the bar calls this closure, both pointers are
    // cleared, and SetDocument and Close then leave the dialog alone. The closure captures this,
    // so it must not run after the toolbar is deleted.
    bar_->Carry(dialog_, wxSize(210, 210), DOCK_BAR_BOTTOM, [this] {
        bar_ = nullptr;
        dialog_ = nullptr;
    });
}

void CInclusionDistanceToolbar::SetDocument(CVitrelDoc* document)
{
    if (dialog_)
        dialog_->SetTreeModel(document ? document->GetTreeModel() : nullptr);
}

// Detaches the dialog from the tree before its bar goes. The object deletes itself at the end, so
// it must have been made with new, as Create does, and the caller must not touch it afterwards.
void CInclusionDistanceToolbar::Close()
{
    if (dialog_)
        dialog_->SetTreeModel(nullptr);
    dialog_ = nullptr;
    DestroyPanelBar(bar_);
    delete this;
}

// Gives null when there is no application or its top window isn't a CMainFrame, because the bar
// needs that frame's docking manager. The caller disposes of the panel through Close.
IVitrelPanel* FInclusionDistance::Create()
{
    auto* frame = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!frame)
        return nullptr;
    return new CInclusionDistanceToolbar(frame->GetAuiManager(), frame);
}

// ---- Settings and statistics -------------------------------------------------------------

bool RunInclusionSettings(wxWindow* parent, CInclusionDistanceModel& model)
{
    wxPropertySheetDialog sheet(parent, wxID_ANY, "Inclusion list settings");
    sheet.CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    auto* filterPage = new wxPanel(book, 102);
    auto* filterSizer = new wxBoxSizer(wxVERTICAL);
    auto* on = new wxCheckBox(filterPage, 1010, "Filter on");
    on->SetValue(model.GetFilter().on);
    auto* distance = new wxTextCtrl(filterPage, 1067, wxString::Format("%g", model.GetFilter().distance));
    filterSizer->Add(on, 0, wxALL, 4);
    filterSizer->Add(new wxStaticText(filterPage, wxID_ANY, "Distance, mm:"), 0, wxLEFT, 4);
    filterSizer->Add(distance, 0, wxALL, 4);
    filterPage->SetSizer(filterSizer);
    book->AddPage(filterPage, "Filter");
    auto* sortPage = new wxPanel(book, 313);
    auto* sortSizer = new wxBoxSizer(wxVERTICAL);
    // The position in this table is the sort mode itself, so the order must follow the numbering
    // of CSortInclusion.
    static const char* const kModes[6] = {"Name, ascending", "Name, descending", "Nearness, nearest first",
                                          "Nearness, farthest first", "Zone, ascending", "Zone, descending"};
    wxRadioButton* modes[6];
    for (int i = 0; i < 6; ++i) {
        // Only the first button starts a group, which makes all six exclude one another.
        modes[i] = new wxRadioButton(sortPage, 1076 + i, kModes[i], wxDefaultPosition, wxDefaultSize,
                                     i == 0 ? wxRB_GROUP : 0);
        sortSizer->Add(modes[i], 0, wxALL, 2);
    }
    const int mode = model.GetSort().mode;
    if (mode >= 0 && mode < 6)
        modes[mode]->SetValue(true);
    sortPage->SetSizer(sortSizer);
    book->AddPage(sortPage, "Sort");
    sheet.LayoutDialog();
    if (sheet.ShowModal() != wxID_OK)
        return false;
    double value = model.GetFilter().distance;
    // Text that isn't a number, or is negative, keeps the former distance. The negated test also
    // catches a NaN. The value is set again because a successful parse of "-1" has already
    // overwritten it.
    if (!distance->GetValue().ToCDouble(&value) || !(value >= 0))
        value = model.GetFilter().distance;
    int chosen = mode;
    for (int i = 0; i < 6; ++i)
        if (modes[i]->GetValue())
            chosen = i;
    ApplyInclusionSettings(model, on->GetValue(), value, chosen);
    return true;
}

// Counts inclusions that have a container, whatever their shape, but sides only for polyhedral
// ones. A container of another shape, a polyhedron with 12 sides and one with none add 3
// containers, 12 sides and 1 inclusion with sides. A null tree gives the initial counts.
CInclusionStatInfo::Counts CInclusionStatInfo::Count(const TreeModel* tree)
{
    Counts counts;
    if (!tree)
        return counts;
    for (CKavemVitrelInclusion* inclusion : tree->GetInclusions()) {
        const C3DInclusionContainer* container = inclusion ? inclusion->getContainer() : nullptr;
        if (!container)
            continue;
        ++counts.containers;
        auto* polyhedral = dynamic_cast<PolyhedronInclusion*>(container->GetInclusion());
        POLYHEDRON* polyhedron = nullptr;
        if (!polyhedral || !polyhedral->getPolyhedron(&polyhedron) || !polyhedron)
            continue;
        counts.sides += polyhedron->sideCount;
        if (polyhedron->sideCount > 0)
            ++counts.withSides;
    }
    return counts;
}

// The numbers are taken once, when the dialog is built, and don't follow later changes of the
// tree.
CInclusionStatInfo::CInclusionStatInfo(wxWindow* parent, const TreeModel* tree)
    : wxDialog(parent, 510, "Inclusion statistics")
{
    const Counts counts = Count(tree);
    auto* grid = new wxFlexGridSizer(2, 4, 12);
    const std::pair<const char*, std::pair<int, int>> rows[3] = {
        {"Inclusions:", {1369, counts.containers}}, {"Sides:", {1370, counts.sides}},
        {"Inclusions with sides:", {1371, counts.withSides}}};
    for (const auto& [label, value] : rows) {
        // The grid has two columns and fills row by row, so label and value must be added in turn.
        grid->Add(new wxStaticText(this, wxID_ANY, label));
        grid->Add(new wxStaticText(this, value.first, wxString::Format("%d", value.second)));
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(sizer);
}
