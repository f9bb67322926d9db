// The "Rendering" panel: a child of the host's scene view that shows the
// active stone under the chosen lighting, turns it with the mouse, zooms
// with the wheel and follows the host's events. Its pictures are made off
// screen and shown as bitmaps; the status texts are drawn over them.
#pragma once

#include "rendering/view/GenericHDRRenderingView.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <wx/cursor.h>
#include <wx/window.h>

class wxDC;

namespace rendering {

// {C4B5BC5F-D676-466A-94AC-3B4B87CCB180}
constexpr GUID CLSID_RenderingPanel = MakeGuid("{C4B5BC5F-D676-466A-94AC-3B4B87CCB180}");

class CTessimorPanel : public wxWindow, public IVitrelCustomPanel, public CGenericHDRRenderingView {
public:
    // Host events besides the model's.
    enum : int { kBusyOn = 0x8000, kBusyOff = 0x8001 };

    // A child of host with the host window's client size; registers its
    // view as the document's panel view. The count starts at 0.
    CTessimorPanel(CRenderingDoc* document, CRenderingManager* pool, wxWindow* host, IVitrelAutomation* automation);

    int AddRef() override;
    // At 0 the window is destroyed.
    int Release() override;
    int GetVersion() override { return 1; }
    const GUID* GetGuid() override { return &CLSID_RenderingPanel; }
    wxWindow* GetWnd() override { return this; }
    // parameter: the address of an unsigned value, or 0.
    void OnEvent(int code, intptr_t parameter) override;

    void Invalidate(bool erase) override;

    // Tells the host window the panel exists (19 with the GPU flag).
    void NotifyCreated();
    // What a paint shows, drawn into dc (the paint handler's own path).
    void PaintTo(wxDC& dc);

    bool IsBusy() const { return busy_ != 0; }
    const Picture& LastPicture() const { return picture_; }
    int Invalidations() const { return invalidations_; }
    bool LastInvalidationErased() const { return lastErase_; }

private:
    ~CTessimorPanel() override;

    void sendToHost(int kind, void* record, long extra);
    void reloadActiveDiamond();
    void makePicture(bool quick);
    void showPicture(wxDC& dc);
    void drawText(wxDC& dc, const wxString& text, bool fill, uint32_t fillColour, bool box, uint32_t textColour);
    void changed(bool erase);
    // Zooms by the factor of the half-size; the user's zoom stays.
    void zoom(double factor);

    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onRightDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
    void onContextMenu(wxContextMenuEvent& event);

    int refs_ = 0;
    wxWindow* host_;
    uint8_t refreshPending_ = 1;
    uint8_t painting_ = 0;
    uint8_t firstPaint_ = 1;
    uint8_t notice_ = 0;
    uint8_t busy_ = 0;
    // Whether the shown panel's half-size was fitted to its stone (or
    // zoomed by the user) since it was shown.
    bool framed_ = false;
    wxPoint lastMouse_;
    Picture picture_;
    int invalidations_ = 0;
    bool lastErase_ = false;
};

// The panel's cursor: a small camera on a stand, hot spot (16, 14).
wxCursor MakeCameraCursor();

}  // namespace rendering
