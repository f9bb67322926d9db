/*
 * Paints and drives the small shell controls. Setters of the button store state and request a
 * repaint, and DrawButton then derives the whole picture from that state. A link passes its click
 * to an opener shared by all links, and turns visited only on success. The grapher keeps a current
 * colour and borrows the device context for each point or line, putting the old pen back
 * afterwards.
 */
#include "viewer/shell/controls/SmallControls.h"

#include "mainlib/SystemServices.h"
#include "viewer/shell/controls/ShellResources.h"

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

// ---- CVtiButton ----

namespace {

// A request of 80 x 20 stays as it is; 20 x 30 becomes 20 x 20.
wxSize ButtonSize(const wxSize& size)
{
    if (size.x > size.y)
        return size;
    const int side = std::min(size.x, size.y);
    return wxSize(side, side);
}

}  // namespace

// wide_ is taken from the requested size, before squaring, and is not updated when the window is
// resized later.
CVtiButton::CVtiButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, ButtonSize(size), wxBORDER_NONE), wide_(size.x > size.y)
{
    SetLabel(label);
    if (!wide_)
        round_ = wxRect(wxPoint(0, 0), ButtonSize(size));
    // wxAutoBufferedPaintDC needs this style. The system then erases nothing, so DrawButton has to
    // cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CVtiButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) { SetHighlighted(true); event.Skip(); });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) { SetHighlighted(false); event.Skip(); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        if (!IsEnabled())
            return;
        // A command event climbs to the parent windows until one handles it, so a panel can bind
        // the click by this button's id. It is processed before the mouse handler returns.
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        click.SetEventObject(this);
        ProcessWindowEvent(click);
    });
}

void CVtiButton::SetSquareCorner(int corner, bool square)
{
    if (corner >= 0 && corner < 4)
        square_[corner] = square ? 1 : 0;
    Refresh();
}

void CVtiButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DrawButton(dc);
}

// Paints in layers: background, face, icon, frame, text. The order matters because each layer
// covers the one before. Of the dc's settings only the text colour is put back at the end; the
// font and background mode may stay changed.
void CVtiButton::DrawButton(wxDC& dc)
{
    const wxColour oldText = dc.GetTextForeground();
    const wxSize size = GetClientSize();
    const wxRect face(0, 0, size.x, size.y);
    const bool enabled = IsEnabled();
    const wxColour grey(160, 160, 160);
    wxColour text = enabled ? GetForegroundColour() : grey;
    wxColour frame = enabled ? wxColour(0, 0, 0) : grey;

    // Without a graphics context the face and frame are skipped, and the label stands on this
    // parent colour.
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : *wxWHITE));
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    auto fillRect = [&](const wxRect& r, const wxColour& colour) {
        if (gc) {
            gc->SetBrush(wxBrush(colour));
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->DrawRectangle(r.x, r.y, r.width, r.height);
        }
    };
    auto gradientFace = [&]() {
        // An odd pixel goes to the shaded part: at height 21 the upper 10 rows are white and the
        // lower 11 fade to grey.
        const int half = face.height / 2;
        fillRect(wxRect(face.x, face.y, face.width, half), *wxWHITE);
        if (gc) {
            gc->SetBrush(gc->CreateLinearGradientBrush(0, half, 0, face.height, *wxWHITE, wxColour(224, 224, 224)));
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->DrawRectangle(face.x, half, face.width, face.height - half);
        }
    };
    bool icon = false;
    // In form 1 being checked wins over the highlight and hides the icon; a highlight alone gives
    // a grey face with white text. In the other forms both states look the same apart from the
    // shifted text.
    if (form_ == 1) {
        if (checked_) {
            fillRect(face, fill_);
        } else {
            if (highlighted_) {
                fillRect(face, grey);
                text = *wxWHITE;
            } else {
                gradientFace();
            }
            icon = true;
        }
    } else if (checked_ || highlighted_) {
        fillRect(face, fill_);
    } else {
        gradientFace();
    }
    if (icon) {
        const wxBitmap bitmap = LoadShellBitmap(iconChoice_ ? IDB_BUTTON_ICON_ALT : IDB_BUTTON_ICON);
        // The bitmap's top left corner, not its middle, is placed near the centre: a 60 x 40 face
        // puts it at (30, 25), in the lower right quarter.
        if (bitmap.IsOk() && gc)
            gc->DrawBitmap(bitmap, face.width / 2, face.height / 2 + 5, bitmap.GetWidth(), bitmap.GetHeight());
    }
    // The frame, each corner cut unless it is square.
    if (gc) {
        // The half-pixel inset centres the one-unit pen on the edge pixels. The path runs
        // clockwise, so the corners come up in the order 0, 1, 3, 2; a square corner has no cut
        // and needs no diagonal.
        const double l = 0.5, t = 0.5, r = face.width - 0.5, b = face.height - 0.5, c = 2.5;
        wxGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(l + (square_[0] ? 0 : c), t);
        path.AddLineToPoint(r - (square_[1] ? 0 : c), t);
        if (!square_[1])
            path.AddLineToPoint(r, t + c);
        path.AddLineToPoint(r, b - (square_[3] ? 0 : c));
        if (!square_[3])
            path.AddLineToPoint(r - c, b);
        path.AddLineToPoint(l + (square_[2] ? 0 : c), b);
        if (!square_[2])
            path.AddLineToPoint(l, b - c);
        path.AddLineToPoint(l, t + (square_[0] ? 0 : c));
        path.CloseSubpath();
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->SetPen(wxPen(frame));
        gc->StrokePath(path);
    }
    // The context is released first so that its drawing has reached the dc before the text goes on
    // top.
    gc.reset();
    wxRect textRect = face;
    // Centring in a smaller box moves the text 5 left and up, away from the icon: on 100 x 40 the
    // centre becomes (45, 15).
    if (form_ == 1) {
        textRect.width -= 10;
        textRect.height -= 10;
    }
    if (checked_)
        textRect.Offset(2, 2);
    // The subclass hook gets the rectangle with the shifts already applied; answering true
    // suppresses the label.
    if (!DrawButtonText(dc, textRect)) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(text);
        dc.SetFont(GetFont());
        dc.DrawLabel(GetLabel(), textRect, wxALIGN_CENTER);
    }
    dc.SetTextForeground(oldText);
}

// ---- CStaticLink ----

const wxColour CStaticLink::NOT_VISITED(0, 0, 255);
const wxColour CStaticLink::VISITED(128, 0, 128);

namespace {

CStaticLink::Opener& LinkOpener()
{
    // One opener serves every link. As a local static it exists from the first use, whatever the
    // order of static initialisation.
    static CStaticLink::Opener opener;
    return opener;
}

wxFont Underlined(const wxFont& font)
{
    wxFont underlined = font;
    underlined.SetUnderlined(true);
    return underlined;
}

}  // namespace

CStaticLink::CStaticLink(wxWindow* parent, int id, const wxString& label, const std::string& target)
    : wxGenericStaticText(parent, id, label), target_(target)
{
    SetFont(Underlined(GetFont()));
    SetCursor(wxCursor(wxCURSOR_HAND));
    UpdateColours();
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Open(); });
}

void CStaticLink::SetOpener(Opener opener)
{
    LinkOpener() = std::move(opener);
}

void CStaticLink::UpdateColours()
{
    SetForegroundColour(visited_ ? VISITED : NOT_VISITED);
}

void CStaticLink::Open()
{
    const std::string what = target_.empty() ? std::string(GetLabel().utf8_str()) : target_;
    const int result = LinkOpener() ? LinkOpener()(what) : ShellOpen(what.c_str());
    // Results up to 32 mean failure, so 33 is the first success. A link once visited stays so even
    // if a later attempt fails.
    if (result <= 32) {
        Beep();
        return;
    }
    visited_ = true;
    UpdateColours();
    Refresh();
}

void CStaticLink::Beep()
{
    wxBell();
}

// ---- CHyperLink ----

CHyperLink::CHyperLink(wxWindow* parent, int id, const wxString& label) : wxStaticText(parent, id, label)
{
    SetFont(Underlined(GetFont()));
    SetForegroundColour(wxColour(0, 0, 255));
}

// ---- CToolBarSizeEx ----

CToolBarSizeEx::CToolBarSizeEx(wxWindow* parent, int id)
    : wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT)
{
}

int CToolBarSizeEx::DynamicLayoutFlags(int flags)
{
    // Other flags pass through: 0x0C becomes 0x06, where 0x08 is swapped for 0x02 and 0x04 is
    // kept.
    if (flags & (LAYOUT_HORZ_DOCK | LAYOUT_VERT_DOCK))
        flags = (flags & ~(LAYOUT_HORZ_DOCK | LAYOUT_VERT_DOCK)) | LAYOUT_MRU_WIDTH;
    return flags;
}

// ---- CDCGrapher ----

wxColour CDCGrapher::ColourOfCode(int code)
{
    // Higher bits are ignored: 473 is 256 + 217 and gives the colour of 217.
    switch (code & 0xFF) {
    case 1: return wxColour(0, 255, 255);
    case 217: return wxColour(0, 0, 255);
    case 218: return wxColour(0, 255, 0);
    default: return wxColour(0, 95, 191);
    }
}

void CDCGrapher::SetColor(int code, int)
{
    colour_ = ColourOfCode(code);
}

void CDCGrapher::Point(int x, int y)
{
    // A copy of the pen is held because the dc belongs to the caller, who should find its own pen
    // selected afterwards.
    const wxPen old = dc_.GetPen();
    dc_.SetPen(wxPen(colour_, 1));
    dc_.DrawPoint(x, y);
    dc_.SetPen(old);
}

void CDCGrapher::Line(int x1, int y1, int x2, int y2)
{
    const wxPen old = dc_.GetPen();
    dc_.SetPen(wxPen(colour_, 1, wxPENSTYLE_SOLID));
    dc_.DrawLine(x1, y1, x2, y2);
    dc_.SetPen(old);
}
