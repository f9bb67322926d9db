/*
 * Turns host events, mouse input and paint requests into pictures of the active stone. The
 * handlers change view state, mark the scene changed and invalidate the window, leaving the
 * rendering to the next paint. PaintTo first reloads the stone if refreshPending_ is set, then
 * makePicture fills picture_ and showPicture draws it. The flags busy_, refreshPending_,
 * painting_, firstPaint_ and notice_ decide which status text or picture a paint gives. Messages
 * to the host go out as window events through sendToHost.
 */
#include "rendering/shell/RenderingPanel.h"

#include "rendering/scene/HdrLighting.h"
#include "gemrender/diamond/UserDiamond.h"
#include "gemrender/scene/Scene1.h"
#include "rendering/common/FpMask.h"
#include "rendering/common/Guarded.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/view/RenderingDoc.h"
#include "viewer/automation/VitrelSolutionContract.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cmath>
#include <cstring>

namespace rendering {

namespace {

// Colours are packed with red in the low byte, so 0xDCFFE1 gives red 225, green 255 and blue 220.
wxColour colourOf(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A bottom-up blue-green-red picture as a wxBitmap.
wxBitmap toBitmap(const Picture& picture)
{
    // An empty picture gives an invalid wxBitmap, which showPicture detects with IsOk and does not
    // draw.
    if (picture.width <= 0 || picture.height <= 0)
        return wxBitmap();
    wxImage image(picture.width, picture.height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < picture.height; ++y) {
        // wxImage keeps its top row first, so output row 0 is read from source row height - 1.
        const uint8_t* row = picture.bits.data() + size_t(picture.height - 1 - y) * picture.Stride();
        unsigned char* out = rgb + size_t(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return wxBitmap(image);
}

const unsigned kNoParameter = ~0u;

}  // namespace

wxCursor MakeCameraCursor()
{
    // A camera body with its lens on a three-legged stand.
    wxImage image(32, 32, true);
    // Black is the transparent colour and the image starts out black, so untouched pixels vanish.
    // The dark parts are drawn with value 1 instead, which looks black but stays opaque.
    image.SetMaskColour(0, 0, 0);
    auto put = [&image](int x, int y, unsigned char v) {
        if (x >= 0 && x < 32 && y >= 0 && y < 32)
            image.SetRGB(x, y, v, v, v);
    };
    for (int y = 6; y <= 16; ++y)
        for (int x = 6; x <= 26; ++x)
            put(x, y, y == 6 || y == 16 || x == 6 || x == 26 ? 1 : 255);
    for (int y = 8; y <= 14; ++y)
        for (int x = 13; x <= 19; ++x)
            if ((x - 16) * (x - 16) + (y - 11) * (y - 11) <= 9)
                put(x, y, 1);
    // The outer legs move one pixel sideways for every two rows, from x = 16 at row 17 to x = 10
    // and x = 22 at row 30.
    for (int y = 17; y <= 30; ++y) {
        put(16, y, 1);
        put(16 - (y - 17) / 2, y, 1);
        put(16 + (y - 17) / 2, y, 1);
    }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 16);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 14);
    return wxCursor(image);
}

CTessimorPanel::CTessimorPanel(CRenderingDoc* document, CRenderingManager* pool, wxWindow* host,
                               IVitrelAutomation* automation)
    : wxWindow(host, wxID_ANY, wxPoint(0, 0), host ? host->GetClientSize() : wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      CGenericHDRRenderingView(document, pool, automation, true),
      host_(host)
{
    // Together with the empty erase handler bound below, this leaves the whole background to the
    // paint handler, so no erase flashes between two pictures.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (document_) {
        document_->SetPanelView(this);
        document_->ApplyTraceSettings(0);
    }
    ClearChanged();
    const wxSize size = GetClientSize();
    SetViewSize(size.x, size.y);
    SetCursor(MakeCameraCursor());
    Bind(wxEVT_SIZE, &CTessimorPanel::onSize, this);
    Bind(wxEVT_PAINT, &CTessimorPanel::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &CTessimorPanel::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CTessimorPanel::onLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CTessimorPanel::onRightDown, this);
    Bind(wxEVT_MOTION, &CTessimorPanel::onMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CTessimorPanel::onWheel, this);
    Bind(wxEVT_CONTEXT_MENU, &CTessimorPanel::onContextMenu, this);
}

CTessimorPanel::~CTessimorPanel()
{
    // wxWidgets requires a window to give up the mouse capture before it is destroyed, and the
    // panel may go away in the middle of a drag.
    if (HasCapture())
        ReleaseMouse();
    // Another panel may have registered itself since; its registration must stay.
    if (document_ && document_->PanelView() == this)
        document_->SetPanelView(nullptr);
}

int CTessimorPanel::AddRef() { return ++refs_; }

int CTessimorPanel::Release()
{
    // The count is copied first because Destroy can delete this object, after which refs_ must not
    // be read.
    const int left = --refs_;
    if (left == 0)
        wxWindow::Destroy();
    return left;
}

void CTessimorPanel::Invalidate(bool erase)
{
    ++invalidations_;
    lastErase_ = erase;
    Refresh(erase);
}

void CTessimorPanel::changed(bool erase)
{
    // Without this mark a paint in render mode 4 would only read back the image already rendered.
    MarkChanged(kSceneChanged);
    Invalidate(erase);
}

void CTessimorPanel::sendToHost(int kind, void* record, long extra)
{
    if (!host_)
        return;
    // ProcessEvent runs the host's handlers before it returns, so record may live on the caller's
    // stack, and a handler must not keep its address.
    wxCommandEvent event{wxEventType(kVitrelPanelMessageEvent)};
    event.SetInt(kind);
    event.SetClientData(record);
    event.SetExtraLong(extra);
    event.SetEventObject(this);
    host_->GetEventHandler()->ProcessEvent(event);
}

void CTessimorPanel::NotifyCreated() { sendToHost(kPanelCreated, nullptr, HasRenderer() ? 1 : 0); }

void CTessimorPanel::OnEvent(int code, intptr_t parameter)
{
    Guarded("RenderingPanel.OnEvent", [&] {
        const auto* given = reinterpret_cast<const unsigned*>(parameter);
        const unsigned value = given ? *given : kNoParameter;
        CInclusionTextureRegionManager& manager = GetInclusionTextureRegionManager();
        switch (code) {
        case 0:
            ConnectHost(true);
            manager.AcquireInterfaces();
            notice_ = 1;
            break;
        case 1:
            ResetInclusions();
            DisconnectHost();
            manager.ReleaseInterfaces();
            break;
        case 2:
            CGenericHDRRenderingView::SetBackgroundMode(0);
            // Clearing framed_ lets the next stone loaded set the half-size again, even after a
            // user zoom.
            framed_ = false;
            changed(true);
            break;
        case 5:
        case 257:
        case 769:
        case 1281:
            // The event only notes that the stone must be reloaded; the reload waits for the next
            // paint outside a busy period.
            refreshPending_ = 1;
            MarkChanged(kSceneChanged);
            notice_ = 1;
            break;
        case 1025:
            if (!busy_ && given) {
                SetViewType(int(value));
                // The view registered with the document is the one refreshed, and it need not be
                // this panel.
                if (CRenderingView* view = document_ ? document_->PanelView() : nullptr) {
                    view->MarkChanged(kSceneChanged);
                    view->Invalidate(true);
                }
            }
            break;
        case 1026:
            if (!busy_ && given && document_) {
                document_->ChooseHostLighting(int(value));
                notice_ = 1;
            }
            break;
        case 1027:
            if (given) {
                // The two factors are reciprocal, so one step each way takes a half-size of 10 to
                // 8 and back to 10. Other values leave the zoom alone but still cause a redraw.
                if (value == 0)
                    zoom(0.8);
                else if (value == 1)
                    zoom(1.25);
                changed(true);
            }
            break;
        case 1028:
            if (given) {
                CGenericHDRRenderingView::SetBackgroundMode(int(value));
                changed(true);
            }
            break;
        case kBusyOn:
            busy_ = 1;
            break;
        case kBusyOff:
            busy_ = 0;
            // A reload requested during the busy period is still pending and runs in the paint
            // this causes.
            Invalidate(false);
            break;
        default:
            break;
        }
    });
}

void CTessimorPanel::reloadActiveDiamond()
{
    if (busy_) {
        ResetInclusions();
        return;
    }
    if (document_)
        gemrender::RefreshHdrSettings(document_);
    // This also clears ready_, so when there is no active diamond the paint shows its text instead
    // of the old stone.
    ResetInclusions();
    IVitrelSolutionAutomation* solutions = Solutions();
    IVitrelDiamondAutomation* diamond = solutions ? solutions->GetActiveDiamond() : nullptr;
    if (!diamond)
        return;
    // A panel just shown frames its stone: the default half-size, which
    // suits a stone of the default diameter, in proportion to the stone's.
    if (LoadActiveDiamond(diamond) && !framed_ && document_) {
        constexpr double kDefaultDiameter = 6.0;  // a new diamond's, in millimetres
        // A 9 mm stone gets 1.5 times the default half-size. A zero, negative or non-finite
        // diameter keeps the current half-size, yet the panel still counts as framed.
        const double diameter = document_->Diamond().size;
        if (diameter > 0 && std::isfinite(diameter))
            SetHalfSize(kDefaultHalfSize * diameter / kDefaultDiameter);
        framed_ = true;
    }
    diamond->Release();
}

void CTessimorPanel::drawText(wxDC& dc, const wxString& text, bool fill, uint32_t fillColour, bool box,
                              uint32_t textColour)
{
    const wxSize client = GetClientSize();
    if (fill) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colourOf(fillColour)));
        dc.DrawRectangle(0, 0, client.x, client.y);
    }
    if (box) {
        // In a 300 by 200 client area the box is 100 by 20 at (100, 90), and Intersect trims it in
        // a smaller window. The grey rectangle remains visible as a one-pixel border around the
        // deflated inner one.
        wxRect outer = wxRect((client.x - 100) / 2, (client.y - 20) / 2, 100, 20).Intersect(wxRect(client));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colourOf(0x818181)));
        dc.DrawRectangle(outer);
        dc.SetBrush(wxBrush(colourOf(0xDCFFE1)));
        dc.DrawRectangle(outer.Deflate(1));
    }
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(colourOf(textColour));
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (client.x - extent.x) / 2, (client.y - extent.y) / 2);
}

void CTessimorPanel::makePicture(bool quick)
{
    const wxSize client = GetClientSize();
    gemrender::Scene1* scene = document_ ? document_->GetScene1() : nullptr;
    if (!scene || client.x <= 0 || client.y <= 0)
        return;
    // The width is rounded up to a multiple of four: 801 becomes 804. The extra columns fall
    // outside the window when the picture is drawn at (0, 0).
    const int width = (client.x + 3) & ~3;
    const int height = client.y;
    if (scene->GetRenderMode() == 4) {
        if (!HasRenderer())
            return;
        scene->SetPrimaryReceiver(Renderer());
        if (picture_.width != width || picture_.height != height) {
            // No image of the new size exists to read back, so RenderHDR must be made to render in
            // full.
            MarkChanged(kSceneChanged);
            picture_.width = width;
            picture_.height = height;
            picture_.bits.assign(size_t(picture_.Stride()) * size_t(height), 0);
        }
        const int status = RenderHDR(width, height, picture_.bits.data());
        if (status != 0) {
            // The failure text is drawn on black and stored in picture_ itself, so showPicture
            // needs no separate error path.
            std::fill(picture_.bits.begin(), picture_.bits.end(), 0);
            wxBitmap bitmap = toBitmap(picture_);
            wxMemoryDC dc(bitmap);
            dc.SetTextForeground(*wxWHITE);
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            if (status == 3)
                dc.DrawText("Not enough VRAM (graphics memory)", width / 2 - 90, height / 2 - 8);
            else
                dc.DrawText("N/A", width / 2 - 10, height / 2 - 8);
            // The bitmap must be deselected from the memory DC before its pixels are read.
            dc.SelectObject(wxNullBitmap);
            // Back into the picture, bottom row first.
            const wxImage image = bitmap.ConvertToImage();
            for (int y = 0; y < height; ++y) {
                uint8_t* row = picture_.bits.data() + size_t(height - 1 - y) * picture_.Stride();
                for (int x = 0; x < width; ++x) {
                    row[3 * x] = image.GetBlue(x, y);
                    row[3 * x + 1] = image.GetGreen(x, y);
                    row[3 * x + 2] = image.GetRed(x, y);
                }
            }
        }
        return;
    }
    // A drag trades quality for speed on this route. A call that fails leaves picture_ untouched,
    // so the previous picture is shown again.
    if (quick)
        RenderQuick(client.x, client.y, picture_);
    else
        RenderSupersampled(client.x, client.y, picture_);
}

void CTessimorPanel::showPicture(wxDC& dc)
{
    const wxBitmap bitmap = toBitmap(picture_);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, 0, 0);
}

void CTessimorPanel::PaintTo(wxDC& dc)
{
    MaskedFpExceptions masked;
    // This test comes before the pending reload, so a busy paint leaves refreshPending_ set for a
    // later one.
    if (busy_) {
        drawText(dc, "Busy...", true, 0x000000, true, 0x000000);
        return;
    }
    if (refreshPending_) {
        reloadActiveDiamond();
        refreshPending_ = 0;
    }
    if (!IsReady()) {
        drawText(dc, "No active diamond selected", true, 0x000000, false, 0xFFFFFF);
        return;
    }
    // The text goes up before the slow render starts. The first paint covers the whole window; a
    // later notice puts only the box over what is already there.
    if (firstPaint_) {
        drawText(dc, "Rendering...", true, 0xFFFFFF, true, 0x000000);
        firstPaint_ = 0;
    } else if (notice_) {
        drawText(dc, "Rendering...", false, 0, true, 0x000000);
        notice_ = 0;
    }
    // A nested paint that arrives while an outer call is rendering shows the text only, so it
    // cannot re-enter the renderer or resize picture_ under it.
    if (painting_) {
        drawText(dc, "Rendering...", false, 0, true, 0x000000);
        return;
    }
    painting_ = 1;
    makePicture(IsDragging());
    showPicture(dc);
    ClearChanged();
    painting_ = 0;
}

void CTessimorPanel::onPaint(wxPaintEvent&)
{
    // A wxWidgets paint handler must construct a wxPaintDC even when it draws nothing, so this
    // precedes the early return.
    wxPaintDC dc(this);
    if (GetUpdateRegion().IsEmpty())
        return;
    PaintTo(dc);
}

void CTessimorPanel::onSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    if (size.x > 0 && size.y > 0)
        SetViewSize(size.x, size.y);
    event.Skip();
}

void CTessimorPanel::onLeftDown(wxMouseEvent& event)
{
    sendToHost(kPanelClicked, nullptr, 0);
    // The capture keeps motion and button-up events coming when the pointer leaves the window
    // during a drag.
    if (!HasCapture())
        CaptureMouse();
    SetDragging(true);
    lastMouse_ = event.GetPosition();
}

void CTessimorPanel::onLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    SetDragging(false);
    // Dragging is already off here, so the redraw uses the document's normal trace depths in place
    // of the drag ones.
    changed(true);
}

void CTessimorPanel::onRightDown(wxMouseEvent&) { sendToHost(kPanelClicked, nullptr, 0); }

void CTessimorPanel::onMotion(wxMouseEvent& event)
{
    const wxPoint position = event.GetPosition();
    if (!IsDragging() || position == lastMouse_)
        return;
    // Horizontal movement turns the stone about the y axis and vertical movement about the x axis,
    // so 64 pixels to the right give half a radian about y.
    const double dx = position.x - lastMouse_.x;
    const double dy = position.y - lastMouse_.y;
    // 128 pixels turn the stone by one radian.
    const SPIN turn = SPIN(DEVORU(1, 0, 0), dy / 128) * SPIN(DEVORU(0, 1, 0), dx / 128);
    TurnStone(turn);
    lastMouse_ = position;
    changed(true);
}

void CTessimorPanel::onWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelRotation();
    if (delta == 0)
        return;
    zoom(delta > 0 ? 1.25 : 0.8);
    changed(true);
}

void CTessimorPanel::zoom(double factor)
{
    SetHalfSize(HalfSize() * factor);
    framed_ = true;
}

void CTessimorPanel::onContextMenu(wxContextMenuEvent& event)
{
    wxPoint at = event.GetPosition();
    // A menu opened from the keyboard may carry no position, so the pointer's is used.
    if (at == wxDefaultPosition)
        at = wxGetMousePosition();
    // Made for this call; the host handles the event before it returns.
    VitrelPanelMenuRecord record;
    record.x = at.x;
    record.y = at.y;
    record.gpuRenderer = HasRenderer() ? 1 : 0;
    sendToHost(kPanelContextMenu, &record, 0);
}

}  // namespace rendering
