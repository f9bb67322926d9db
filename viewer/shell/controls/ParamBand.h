#pragma once
// Parameter bands: one line of a parameter panel, an edit that shows a
// number with its unit, an up-down control that steps it, a label with a
// tooltip, an optional bitmap check box and a context menu to switch the
// unit. The binder holds the bands of a panel (the windows belong to
// their parent) and fills them from row descriptions. A band tells its
// parent through two events: the unit changed, and the value was stepped
// or entered. GUI thread only.

#include "viewer/shell/controls/ParamUnits.h"

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <string>
#include <vector>

class CParamBand;
class wxMenu;

enum : int {
    MSG_PARAM_UNIT_CHANGED = 33218,
    MSG_PARAM_VALUE_CHANGED = 33219,
    CMD_PARAM_UNIT_FIRST = 1494,
    // The value event's int: 1 stepped up, 2 stepped down, 0 entered.
    PARAM_ENTERED = 0,
    PARAM_STEP_UP = 1,
    PARAM_STEP_DOWN = 2,
    // The text buffer of a tooltip request.
    PARAM_TOOLTIP_BUFFER = 80,
};

// Both carry the band as client data; the value event its kind as int.
wxDECLARE_EVENT(EVT_PARAM_UNIT_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARAM_VALUE_CHANGED, wxCommandEvent);

inline CParamBand* BandOf(const wxCommandEvent& event)
{
    return static_cast<CParamBand*>(event.GetClientData());
}

// The text cut to what a request's buffer of that size holds (one byte
// for the terminator), never inside a UTF-8 sequence.
std::string CutToBuffer(const std::string& text, size_t bufferSize);

// The window with that id among parent's own children (not deeper).
wxWindow* FindChild(wxWindow* parent, int id);

// The up-down arrows of a band, drawn by the band itself: the toolkit's
// own spin button needs several times a band's width and complains at
// the size of a band's row.
class CParamBandSpin : public wxWindow {
public:
    CParamBandSpin(wxWindow* parent, int id, CParamBand* band = nullptr);
    void SetBand(CParamBand* band) { band_ = band; }
    // The arrows: up sends a step up to the band's parent, down a step down.
    void Step(bool up);

private:
    void OnPaint(wxPaintEvent& event);
    // A press on the upper half steps up, on the lower half down; held,
    // it repeats.
    void OnPress(wxMouseEvent& event);
    void OnRelease();

    CParamBand* band_;
    wxTimer repeat_;
    int held_ = 0;  // 0 none, PARAM_STEP_UP or PARAM_STEP_DOWN
};

class CTooltipedStatic : public wxStaticText {
public:
    CTooltipedStatic(wxWindow* parent, int id, const wxString& label = wxString());
    // The tooltip text, cut to the tooltip buffer.
    void SetTooltipText(const std::string& text);
};

// A check box drawn with two bitmaps (up and down) and a light-grey frame
// 2 units outside the bitmap.
class CBitCheckBox : public wxWindow {
public:
    CBitCheckBox(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition);
    // Sizes the box to the bitmap (and its frame) around its old centre.
    void LoadBitmaps(int upId, int downId);
    bool IsChecked() const { return checked_ != 0; }
    void SetChecked(bool checked);
    // A click: toggles and repaints.
    void Toggle();

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap up_;
    wxBitmap down_;
    uint8_t checked_ = 0;
};

class CParamBand : public wxTextCtrl {
public:
    CParamBand(wxWindow* parent, int id);

    // Finds (or makes) the companions among the parent's children; an id
    // of 0 leaves that companion out.
    void BindControls(int checkId, int labelId, int spinId);
    // Splits both texts at "\n"; the suffix becomes the first one and the
    // unit the number unit. False when either text is empty.
    bool LoadUnitTexts(const std::string& suffixes, const std::string& menuNames);

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }
    void ShowCheckBox(bool show);
    void ShowBand(bool show);
    bool IsBandShown() const { return shown_; }
    void SetAllowedUnits(int mask);
    void SetUnit(int unit);
    using wxTextCtrl::SetValue;
    void SetValue(double value, int unit, const std::string& text = std::string());
    void SetCode(int32_t code) { code_ = code; }
    void SetIndex(int index) { index_ = index; }
    void SetTooltip(const std::string& text);

    int32_t GetCode() const { return code_; }
    int GetIndex() const { return index_; }
    int GetUnit() const { return unit_; }
    int GetAllowedUnits() const { return allowed_; }
    // The band's value (the text control's own GetValue is its text).
    double GetBandValue() const { return value_; }
    wxString GetText() const { return wxTextCtrl::GetValue(); }
    const std::string& GetSuffix() const { return suffix_; }
    // The tooltip text a request with a buffer of that size gets.
    std::string GetTooltipText(size_t bufferSize = PARAM_TOOLTIP_BUFFER) const;
    bool IsEdited() const { return edited_ != 0; }
    bool IsBlinking() const { return blink_ != 0; }

    CParamBandSpin* GetSpin() const { return spin_; }
    CTooltipedStatic* GetLabelControl() const { return label_; }
    CBitCheckBox* GetCheckBox() const { return check_; }

    // The typed text is taken (Enter or the focus leaving, once edited).
    void EnterText();
    // The unit menu (null without suffixes or allowed units); the caller
    // owns it.
    wxMenu* MakeUnitMenu() const;
    // Menu entry command 1494 + i.
    void ChooseUnit(int command);
    // One tick of the blink timer: an inverted dotted frame 3 units outside.
    void Blink();
    // Sends the band's event to its parent.
    void Notify(const wxEventType& type, int kind);

private:
    void Display();
    void OnText(wxCommandEvent& event);
    void OnEnter(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    std::string suffix_;
    std::vector<std::string> suffixes_;
    std::vector<std::string> menuNames_;
    std::string tooltip_;
    CBitCheckBox* check_ = nullptr;
    CParamBandSpin* spin_ = nullptr;
    CTooltipedStatic* label_ = nullptr;
    int checkId_ = 0, labelId_ = 0, spinId_ = 0;
    int32_t code_ = -1;
    int index_ = -1;
    int unit_ = 0;
    int allowed_ = 0;
    int precision_ = 2;
    double value_ = 0.0;
    std::string valueText_;
    uint8_t edited_ = 0, updating_ = 0, blink_ = 0;
    bool readOnly_ = false;
    bool shown_ = true;
    bool checkShown_ = true;
};

// The controls of one band in its parent.
struct BandControls {
    int checkId;
    int labelId;
    int editId;
    int spinId;
};

// A row with string ids for label and tooltip (0: left as it is).
struct ParamRow {
    int32_t code;
    int label;
    int allowedUnits;
    int unit;
    int tooltip;
    bool checkBox;
    bool editable;
};

// A row with texts.
struct ParamRowText {
    int32_t code;
    std::string label;
    int allowedUnits;
    int unit;
    std::string tooltip;
    bool checkBox;
    bool editable;
    bool symbolFont;
};

class CParamBinder {
public:
    CParamBinder();

    void BindBands(const BandControls* controls, int count, wxWindow* parent);
    bool LoadUnitTexts(int suffixId, int menuId);
    bool SetRow(int index, const ParamRow& row);
    bool SetRowText(int index, const ParamRowText& row);
    void SetRows(const ParamRow* rows, int count);

    int GetSize() const { return static_cast<int>(bands_.size()); }
    CParamBand* GetAt(int index) const;
    const std::vector<CParamBand*>& Bands() const { return bands_; }

private:
    CParamBand* Prepare(int index, int32_t code, int allowed, int unit, bool checkBox, bool editable);

    std::vector<CParamBand*> bands_;
    wxFont symbolFont_;
};
