#pragma once
// Small controls of the shell's panels and dialogs: a flat gradient
// button, a static that opens its link, an underlined static, a toolbar
// that keeps its floating layout when docked, and a plotter that draws
// coloured points and lines into a device context. GUI thread only.

#include <wx/aui/auibar.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/stattext.h>
// After the static text: the generic one builds on it.
#include <wx/generic/stattextg.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <string>

class wxDC;

// A flat button with a white-to-grey gradient face (or the fill colour
// while checked or highlighted) and cut corners. A button that is not
// wider than high becomes a square of its shorter side.
class CVtiButton : public wxWindow {
public:
    CVtiButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size);

    bool IsWide() const { return wide_; }
    // The elliptic region of the square form (kept, not applied).
    const wxRect& GetRoundBounds() const { return round_; }
    void SetForm(int32_t form) { form_ = form; Refresh(); }
    int32_t GetForm() const { return form_; }
    void SetChecked(bool checked) { checked_ = checked; Refresh(); }
    bool IsChecked() const { return checked_; }
    void SetHighlighted(bool on) { highlighted_ = on ? 1 : 0; Refresh(); }
    void SetIconChoice(bool alternative) { iconChoice_ = alternative ? 1 : 0; Refresh(); }
    // Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    void SetSquareCorner(int corner, bool square);
    void SetFillColour(const wxColour& colour) { fill_ = colour; Refresh(); }
    const wxColour& GetFillColour() const { return fill_; }

    // Draws the whole button into dc (the paint handler's work).
    void DrawButton(wxDC& dc);

protected:
    // A subclass that draws the text itself answers true.
    virtual bool DrawButtonText(wxDC&, const wxRect&) { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    wxRect round_;
    bool wide_ = false;
    bool checked_ = false;
    int32_t form_ = 0;
    uint8_t highlighted_ = 0;
    uint8_t iconChoice_ = 0;
    uint8_t square_[4] = {0, 0, 0, 0};
    wxColour fill_{255, 202, 64};
};

// A static whose click opens its target (or its text) with the desktop's
// "open"; blue until visited, purple after. A target that cannot be opened
// beeps and leaves the link unvisited. A window of its own, so that it
// gets the mouse.
class CStaticLink : public wxGenericStaticText {
public:
    CStaticLink(wxWindow* parent, int id, const wxString& label, const std::string& target = std::string());

    // The desktop's "open": a value above 32 when started. Replaceable
    // (null restores the default).
    using Opener = std::function<int(const std::string&)>;
    static void SetOpener(Opener opener);

    void SetTarget(const std::string& target) { target_ = target; }
    bool IsVisited() const { return visited_; }
    // The click's work.
    void Open();

    static const wxColour NOT_VISITED;
    static const wxColour VISITED;

protected:
    virtual void Beep();

private:
    void UpdateColours();

    std::string target_;
    bool visited_ = false;
};

// A static drawn underlined in blue; it does nothing on a click.
class CHyperLink : public wxStaticText {
public:
    CHyperLink(wxWindow* parent, int id, const wxString& label);
};

// A toolbar pane that lays its tools out as when floating also when
// docked, so a docked bar wraps like a floating one.
class CToolBarSizeEx : public wxAuiToolBar {
public:
    CToolBarSizeEx(wxWindow* parent, int id);
    enum : int {
        LAYOUT_MRU_WIDTH = 0x02,
        LAYOUT_HORZ_DOCK = 0x08,
        LAYOUT_VERT_DOCK = 0x10,
    };
    // The layout asked for: docked flags replaced by the MRU-width flag.
    static int DynamicLayoutFlags(int flags);
};

// The plotting interface of the drawing helpers.
class VGRAPHER {
public:
    virtual ~VGRAPHER() = default;
    virtual void SetColor(int code, int unused) = 0;
    virtual void Operation1(int) = 0;
    virtual void Point(int x, int y) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Operation4a(int, int, int, int) = 0;
    virtual void Operation4b(int, int, int, int) = 0;
    virtual void Operation5(int, int, int, int, int) = 0;
    virtual void Operation8a(int, int, int, int, int, int, int, int) = 0;
    virtual void Operation8b(int, int, int, int, int, int, int, int) = 0;
};

// Draws points and lines into a device context (not owned).
class CDCGrapher final : public VGRAPHER {
public:
    CDCGrapher(wxDC& dc, const wxColour& colour) : dc_(dc), colour_(colour) {}

    // The colour of a colour code: only its low byte counts.
    static wxColour ColourOfCode(int code);
    const wxColour& GetColour() const { return colour_; }

    void SetColor(int code, int unused) override;
    void Operation1(int) override {}
    void Point(int x, int y) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Operation4a(int, int, int, int) override {}
    void Operation4b(int, int, int, int) override {}
    void Operation5(int, int, int, int, int) override {}
    void Operation8a(int, int, int, int, int, int, int, int) override {}
    void Operation8b(int, int, int, int, int, int, int, int) override {}

private:
    wxDC& dc_;
    wxColour colour_;
};
