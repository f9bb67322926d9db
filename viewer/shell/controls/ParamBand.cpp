/*
 * Implements a labelled numeric entry field with selectable units, plus the binder that fills a
 * column of such fields from row tables. Typed text, spin presses and unit choices all end in
 * CParamBand::Notify, which sends a command event to the parent window synchronously; the check
 * box only flips its own state. The binder works in a fixed order: BindBands first, then
 * LoadUnitTexts, which reaches only the bands bound so far and resets their unit, then the rows. A
 * unit is a single bit whose position indexes both the suffix and the menu name lists.
 */
#include "viewer/shell/controls/ParamBand.h"

#include "viewer/shell/controls/ShellResources.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>

wxDEFINE_EVENT(EVT_PARAM_UNIT_CHANGED, wxCommandEvent);
// The event's int tells the cause: PARAM_ENTERED for typed text, PARAM_STEP_UP or PARAM_STEP_DOWN
// for the spin control.
wxDEFINE_EVENT(EVT_PARAM_VALUE_CHANGED, wxCommandEvent);

// Cuts UTF-8 text to fit a buffer of bufferSize bytes including the terminator, without splitting
// a character.
std::string CutToBuffer(const std::string& text, size_t bufferSize)
{
    if (bufferSize == 0)
        return std::string();
    if (text.size() < bufferSize)
        return text;
    // text[length] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // lies inside a character, so it moves back. For "abc" plus a two-byte letter and bufferSize
    // 5, length starts at 4 on the second byte, drops to 3 on the lead byte and stops, giving
    // "abc".
    size_t length = bufferSize - 1;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

// Looks at direct children only, and the first match wins. The binding code uses it to reuse a
// control that already exists before creating one.
wxWindow* FindChild(wxWindow* parent, int id)
{
    if (!parent)
        return nullptr;
    for (wxWindow* child : parent->GetChildren())
        if (child->GetId() == id)
            return child;
    return nullptr;
}

// ---- CParamBandSpin ----

CParamBandSpin::CParamBandSpin(wxWindow* parent, int id, CParamBand* band)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(16, 21), wxBORDER_NONE), band_(band)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetToolTip("Step the value up or down");
    Bind(wxEVT_PAINT, &CParamBandSpin::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CParamBandSpin::OnPress, this);
    // The second of two quick presses arrives as a double click, not as a button-down; without
    // this binding fast clicking would lose steps.
    Bind(wxEVT_LEFT_DCLICK, &CParamBandSpin::OnPress, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { OnRelease(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnRelease(); });
    repeat_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // A one-shot timer restarted after the step keeps ticks from piling up behind a slow
        // listener. If the button was released meanwhile, held_ is 0 and the repeat ends here.
        if (held_) {
            Step(held_ == PARAM_STEP_UP);
            repeat_.StartOnce(80);
        }
    });
}

void CParamBandSpin::Step(bool up)
{
    // The event goes out through the band, so it carries the band's id and pointer. Until SetBand
    // has been called a press changes nothing.
    if (band_)
        band_->Notify(EVT_PARAM_VALUE_CHANGED, up ? PARAM_STEP_UP : PARAM_STEP_DOWN);
}

void CParamBandSpin::OnPress(wxMouseEvent& event)
{
    if (!IsEnabled())
        return;
    // Uses the same split as OnPaint: at height 21 the half is 10, so y 0 to 9 steps up and 10 to
    // 20 steps down.
    held_ = event.GetY() < GetClientSize().y / 2 ? PARAM_STEP_UP : PARAM_STEP_DOWN;
    // Capture brings the button-up here even when the pointer has left the control; otherwise the
    // repeat would go on.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    Step(held_ == PARAM_STEP_UP);
    // The first repeat waits 400 ms, the later ones 80 ms, so a short click steps once.
    repeat_.StartOnce(400);
}

void CParamBandSpin::OnRelease()
{
    held_ = 0;
    repeat_.Stop();
    // This also runs when capture was taken away, and ReleaseMouse may be called only by the
    // window that holds it.
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

void CParamBandSpin::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int half = size.y / 2;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour arrow = IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (int part = 0; part < 2; ++part) {
        // The lower box takes the odd pixel, so the two boxes cover the whole client area. They
        // must, because with wxBG_STYLE_PAINT nothing else erases the background.
        const wxRect box(0, part ? half : 0, size.x, part ? size.y - half : half);
        const bool pressed = held_ == (part ? PARAM_STEP_DOWN : PARAM_STEP_UP);
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(pressed ? shadow : face));
        dc.DrawRectangle(box);
        const int cx = box.x + box.width / 2, cy = box.y + box.height / 2;
        // Half the arrow's width, kept inside the box but at least 2. A 16 by 10 box gives min(6,
        // 6) = 6.
        const int w = std::max(2, std::min(box.width / 2 - 2, box.height - 4));
        const wxPoint up[3] = {{cx - w, cy + w / 2}, {cx + w, cy + w / 2}, {cx, cy - w / 2}};
        const wxPoint down[3] = {{cx - w, cy - w / 2}, {cx + w, cy - w / 2}, {cx, cy + w / 2}};
        dc.SetPen(wxPen(arrow));
        dc.SetBrush(wxBrush(arrow));
        dc.DrawPolygon(3, part ? down : up);
    }
}

// ---- CTooltipedStatic ----

CTooltipedStatic::CTooltipedStatic(wxWindow* parent, int id, const wxString& label)
    : wxStaticText(parent, id, label)
{
}

void CTooltipedStatic::SetTooltipText(const std::string& text)
{
    SetToolTip(wxString::FromUTF8(CutToBuffer(text, PARAM_TOOLTIP_BUFFER)));
}

// ---- CBitCheckBox ----

CBitCheckBox::CBitCheckBox(wxWindow* parent, int id, const wxPoint& pos)
    : wxWindow(parent, id, pos, wxSize(17, 17), wxBORDER_NONE | wxWANTS_CHARS)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBitCheckBox::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Toggle(); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { Refresh(); event.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) { Refresh(); event.Skip(); });
}

// Resizes the control around its old centre. A 17 by 17 box at x 10 has its centre at 18; a bitmap
// 20 wide makes the size 24 and the new x 6. Without an up bitmap the old size stays.
void CBitCheckBox::LoadBitmaps(int upId, int downId)
{
    up_ = LoadShellBitmap(upId);
    down_ = LoadShellBitmap(downId);
    if (!up_.IsOk())
        return;
    const wxRect old = GetRect();
    const wxPoint centre(old.x + old.width / 2, old.y + old.height / 2);
    // The frame runs 2 units outside the bitmap.
    const wxSize size(up_.GetWidth() + 4, up_.GetHeight() + 4);
    SetSize(centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y);
}

void CBitCheckBox::SetChecked(bool checked)
{
    checked_ = checked ? 1 : 0;
    Refresh();
}

void CBitCheckBox::Toggle()
{
    SetChecked(!checked_);
}

void CBitCheckBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : *wxWHITE));
    dc.Clear();
    // A checked box whose down bitmap did not load falls back to the up face.
    const wxBitmap& face = checked_ && down_.IsOk() ? down_ : up_;
    if (face.IsOk())
        dc.DrawBitmap(face, 2, 2, true);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(192, 192, 192)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (HasFocus()) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
}

// ---- CParamBand ----

CParamBand::CParamBand(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER)
{
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_TEXT, &CParamBand::OnText, this);
    Bind(wxEVT_TEXT_ENTER, &CParamBand::OnEnter, this);
    Bind(wxEVT_KILL_FOCUS, &CParamBand::OnKillFocus, this);
    Bind(wxEVT_CONTEXT_MENU, &CParamBand::OnContextMenu, this);
    // One command id for each of the nine unit bits, matching the ids MakeUnitMenu hands out.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ChooseUnit(event.GetId()); }, CMD_PARAM_UNIT_FIRST,
         CMD_PARAM_UNIT_FIRST + 8);
}

// Finds each companion control among the parent's children, or creates it there. A child with the
// right id but another class is not reused. A zero checkId or labelId means the band has no such
// control.
void CParamBand::BindControls(int checkId, int labelId, int spinId)
{
    wxWindow* parent = GetParent();
    checkId_ = checkId;
    labelId_ = labelId;
    spinId_ = spinId;
    if (checkId) {
        check_ = dynamic_cast<CBitCheckBox*>(FindChild(parent, checkId));
        if (!check_)
            check_ = new CBitCheckBox(parent, checkId);
        check_->LoadBitmaps(IDB_CHECK_UP, IDB_CHECK_DOWN);
    }
    spin_ = dynamic_cast<CParamBandSpin*>(FindChild(parent, spinId));
    if (!spin_)
        spin_ = new CParamBandSpin(parent, spinId);
    spin_->SetBand(this);
    if (labelId) {
        label_ = dynamic_cast<CTooltipedStatic*>(FindChild(parent, labelId));
        if (!label_)
            label_ = new CTooltipedStatic(parent, labelId);
    }
    wxToolTip::Enable(true);
}

bool CParamBand::LoadUnitTexts(const std::string& suffixes, const std::string& menuNames)
{
    // On failure the band keeps the texts and unit it had.
    if (suffixes.empty() || menuNames.empty())
        return false;
    suffixes_ = SplitShellString(suffixes);
    menuNames_ = SplitShellString(menuNames);
    suffix_ = suffixes_.front();
    unit_ = UNIT_NUMBER;
    return true;
}

void CParamBand::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    SetEditable(!readOnly);
    // SetReadOnly, ShowCheckBox and ShowBand each combine their own flag with the remembered ones,
    // so they can be called in any order and a hidden band does not show a stray companion.
    if (spin_)
        spin_->Show(shown_ && !readOnly);
}

void CParamBand::ShowCheckBox(bool show)
{
    checkShown_ = show;
    if (check_)
        check_->Show(shown_ && show);
}

void CParamBand::ShowBand(bool show)
{
    shown_ = show;
    Show(show);
    if (check_)
        check_->Show(show && checkShown_);
    if (label_)
        label_->Show(show);
    if (spin_)
        spin_->Show(show && !readOnly_);
}

void CParamBand::SetAllowedUnits(int mask)
{
    allowed_ = mask;
    // A current unit outside the new mask is replaced. The text is not redrawn here.
    if (!(unit_ & mask))
        SetUnit(LowestUnit(mask));
}

// Changes the unit and its suffix only: the value is not converted and the text not redrawn. A
// unit without a suffix entry leaves the old suffix in place.
void CParamBand::SetUnit(int unit)
{
    unit_ = unit;
    const int index = UnitIndex(unit);
    if (index >= 0 && static_cast<size_t>(index) < suffixes_.size())
        suffix_ = suffixes_[static_cast<size_t>(index)];
}

void CParamBand::SetValue(double value, int unit, const std::string& text)
{
    // Keeps OnText from taking the program's own text for an edit. Clearing edited_ at the end
    // also drops any pending typing, so a later loss of focus does not enter it.
    updating_ = 1;
    valueText_ = text;
    unit_ = unit;
    value_ = value;
    Display();
    updating_ = 0;
    edited_ = 0;
}

void CParamBand::SetTooltip(const std::string& text)
{
    tooltip_ = text;
    // The band and its label each cut the text for display, while tooltip_ keeps it whole.
    const wxString tip = wxString::FromUTF8(GetTooltipText());
    SetToolTip(tip);
    if (label_)
        label_->SetTooltipText(text);
}

std::string CParamBand::GetTooltipText(size_t bufferSize) const
{
    return CutToBuffer(tooltip_, bufferSize);
}

void CParamBand::Display()
{
    if (suffix_.empty())
        return;
    const std::string shown =
        unit_ == UNIT_APPRAISER ? valueText_ : FormatBandValue(value_, unit_, precision_, suffix_);
    // Display also runs inside SetValue, so the flag is restored to its former state, not simply
    // cleared.
    const uint8_t was = updating_;
    updating_ = 1;
    ChangeValue(wxString::FromUTF8(shown));
    updating_ = was;
}

void CParamBand::OnText(wxCommandEvent& event)
{
    if (!updating_)
        edited_ = 1;
    event.Skip();
}

void CParamBand::OnEnter(wxCommandEvent&)
{
    // The key is consumed.
    if (edited_)
        EnterText();
}

void CParamBand::OnKillFocus(wxFocusEvent& event)
{
    if (edited_)
        EnterText();
    event.Skip();
}

void CParamBand::EnterText()
{
    // Cleared before the notification: if a listener moves the focus, OnKillFocus must not enter
    // the same text again.
    edited_ = 0;
    const TypedValue typed = ParseTypedValue(std::string(GetText().utf8_str()));
    if (typed.number) {
        const int unit = MatchTypedSuffix(suffixes_, typed.suffix);
        if (unit) {
            value_ = typed.value;
            // The matched unit's own suffix: an empty typed one would leave
            // the band showing nothing.
            if (unit & allowed_)
                SetUnit(unit);
        }
    }
    // Sent even when the text was no number or its suffix matched no unit; value_ then still holds
    // the previous value, and the listener can read the text itself.
    Notify(EVT_PARAM_VALUE_CHANGED, PARAM_ENTERED);
}

// The caller owns the menu; null means there is nothing to choose. Ids follow the bit position,
// not the item's place: mask 5 gives two items, CMD_PARAM_UNIT_FIRST and CMD_PARAM_UNIT_FIRST + 2.
wxMenu* CParamBand::MakeUnitMenu() const
{
    if (suffixes_.empty() || !allowed_)
        return nullptr;
    auto* menu = new wxMenu;
    for (int i = 0; i < 9; ++i) {
        if (!(allowed_ & (1 << i)))
            continue;
        const size_t at = static_cast<size_t>(i);
        const std::string name = at < menuNames_.size() ? menuNames_[at] : std::string();
        wxMenuItem* item = menu->AppendCheckItem(CMD_PARAM_UNIT_FIRST + i, wxString::FromUTF8(name));
        item->Check(at < suffixes_.size() && suffixes_[at] == suffix_);
    }
    return menu;
}

void CParamBand::ChooseUnit(int command)
{
    const int index = command - CMD_PARAM_UNIT_FIRST;
    if (index < 0 || index > 8 || static_cast<size_t>(index) >= suffixes_.size())
        return;
    // Choosing the suffix already shown sends no event.
    if (suffixes_[static_cast<size_t>(index)] == suffix_)
        return;
    // The inverse of the menu's numbering: CMD_PARAM_UNIT_FIRST + 3 selects unit 8.
    SetUnit(1 << index);
    Notify(EVT_PARAM_UNIT_CHANGED, 0);
}

void CParamBand::OnContextMenu(wxContextMenuEvent& event)
{
    wxMenu* menu = MakeUnitMenu();
    if (!menu)
        return;
    wxPoint at = event.GetPosition();
    // From the keyboard: 5 units inside the band's top-left corner.
    at = at == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(at);
    PopupMenu(menu, at);
    // PopupMenu does not take ownership of the menu.
    delete menu;
}

// Inverts a dotted frame around the band, so a second call at the same place restores the pixels.
// It is drawn on the parent because it lies 3 units outside the band.
void CParamBand::Blink()
{
    wxWindow* parent = GetParent();
    if (parent) {
        wxClientDC dc(parent);
        dc.SetLogicalFunction(wxINVERT);
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(GetRect().Inflate(3));
    }
    blink_ ^= 1;
}

void CParamBand::Notify(const wxEventType& type, int kind)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxCommandEvent event(type, GetId());
    event.SetInt(kind);
    event.SetClientData(this);
    event.SetEventObject(this);
    // The listener runs before this returns and may call back into the band, so callers update
    // their state first.
    parent->GetEventHandler()->ProcessEvent(event);
}

// ---- CParamBinder ----

CParamBinder::CParamBinder()
{
    // Greek letters for the rows that ask for them: "Symbol" where it is
    // installed, else the GUI font, whose fallbacks carry Greek glyphs.
    wxFont symbol(wxFontInfo(wxSize(0, 12)).Bold().FaceName("Symbol"));
    symbolFont_ = symbol.IsOk() ? symbol : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
}

void CParamBinder::BindBands(const BandControls* controls, int count, wxWindow* parent)
{
    for (int i = 0; i < count; ++i) {
        auto* band = dynamic_cast<CParamBand*>(FindChild(parent, controls[i].editId));
        if (!band)
            band = new CParamBand(parent, controls[i].editId);
        // The index equals the band's place in bands_, also when a later call appends more bands.
        band->SetIndex(static_cast<int>(bands_.size()));
        bands_.push_back(band);
        band->BindControls(controls[i].checkId, controls[i].labelId, controls[i].spinId);
    }
}

bool CParamBinder::LoadUnitTexts(int suffixId, int menuId)
{
    const std::string suffixes = LoadShellString(suffixId);
    const std::string names = LoadShellString(menuId);
    bool all = true;
    for (CParamBand* band : bands_)
        all = band->LoadUnitTexts(suffixes, names) && all;
    return all;
}

CParamBand* CParamBinder::GetAt(int index) const
{
    return index >= 0 && index < GetSize() ? bands_[static_cast<size_t>(index)] : nullptr;
}

CParamBand* CParamBinder::Prepare(int index, int32_t code, int allowed, int unit, bool checkBox, bool editable)
{
    CParamBand* band = GetAt(index);
    if (!band)
        return nullptr;
    // ShowBand comes first, then the row's own check box and read-only state narrow what is
    // visible. SetUnit follows the mask, so the row's unit replaces any fallback SetAllowedUnits
    // picked.
    band->ShowBand(true);
    band->SetCode(code);
    band->SetAllowedUnits(allowed);
    band->SetUnit(unit);
    band->ShowCheckBox(checkBox);
    band->SetReadOnly(!editable);
    return band;
}

bool CParamBinder::SetRow(int index, const ParamRow& row)
{
    CParamBand* band = Prepare(index, row.code, row.allowedUnits, row.unit, row.checkBox, row.editable);
    if (!band)
        return false;
    // A zero label or tooltip id leaves the text of the previous row standing, whereas SetRowText
    // overwrites both, even with empty text.
    if (row.label && band->GetLabelControl())
        band->GetLabelControl()->SetLabel(wxString::FromUTF8(LoadShellString(row.label)));
    if (row.tooltip)
        band->SetTooltip(LoadShellString(row.tooltip));
    return true;
}

bool CParamBinder::SetRowText(int index, const ParamRowText& row)
{
    CParamBand* band = Prepare(index, row.code, row.allowedUnits, row.unit, row.checkBox, row.editable);
    if (!band)
        return false;
    if (band->GetLabelControl())
        band->GetLabelControl()->SetLabel(wxString::FromUTF8(row.label));
    band->SetTooltip(row.tooltip);
    // A band keeps no Greek font from the row it showed before.
    band->SetFont(row.symbolFont ? symbolFont_ : band->GetParent()->GetFont());
    return true;
}

void CParamBinder::SetRows(const ParamRow* rows, int count)
{
    for (int i = 0; i < count; ++i)
        SetRow(i, rows[i]);
    // Bands beyond the rows are hidden and get code -1: 3 rows on 5 bands clear bands 3 and 4. A
    // negative count hides them all, and rows beyond the last band are ignored.
    for (int i = std::max(count, 0); i < GetSize(); ++i) {
        bands_[static_cast<size_t>(i)]->ShowBand(false);
        bands_[static_cast<size_t>(i)]->SetCode(-1);
    }
}
