#pragma once
// The shared part of every panel and the docking bar that carries one.
// A bar is a pane of the main frame's docking manager; its bar-state
// record says where it docks or floats, which is how work modes remember
// a panel's place. GUI thread only.

#include "viewer/shell/VitrelPanel.h"

#include <wx/panel.h>

#include <functional>

class VitrelPanelBar;
class wxAuiManager;

class VitrelPanelBase : public IVitrelPanel {
public:
    // Leaves the owner's open list.
    ~VitrelPanelBase() override;

    GUID GetGuid() const override { return GUID{}; }
    void GetBarState(VitrelBarState& state) const override;
    void SetBarState(const VitrelBarState& state) override;
    void Initialize() override {}
    void SetDocument(CVitrelDoc*) override {}
    void OnEvent(int, intptr_t) override {}
    bool OnIdle(int) override { return false; }
    bool StaysAlive() const override { return false; }
    void Show(bool show) override;
    void SetOwner(WorkSpace* owner) override { owner_ = owner; }

    wxWindow* GetWnd() const { return window_; }
    // The window that carries the panel: a VitrelPanelBar or a dialog.
    void SetBar(wxWindow* window) { window_ = window; }
    WorkSpace* GetOwner() const { return owner_; }

private:
    VitrelPanelBar* Bar() const;

    wxWindow* window_ = nullptr;
    WorkSpace* owner_ = nullptr;
};

class VitrelPanelBar : public wxPanel {
public:
    // Joins manager as a pane named name, docked at the default side. An
    // id outside the toolkit's window ids (a bar number of the layout
    // records) is kept as the bar's control id; the window gets its own.
    VitrelPanelBar(wxAuiManager& manager, wxWindow* frame, int id, const wxString& name);
    ~VitrelPanelBar() override;

    void GetBarState(VitrelBarState& state) const;
    // Applies a valid record (valid 0 is ignored).
    void SetBarState(const VitrelBarState& state);

    bool IsFloating() const;
    // The dock bar id of the side the bar sits on; 0 when it floats.
    int GetDockBarId() const;

    // Docked sizes (horizontal and vertical) and the floating size.
    wxSize GetHorzSize() const { return horz_; }
    wxSize GetVertSize() const { return vert_; }
    wxSize GetFloatSize() const { return float_; }
    void SetSizes(const wxSize& horz, const wxSize& vert, const wxSize& floating);

    wxAuiManager& GetManager() const { return manager_; }
    // The bar carries content alone, size in every state, docked at the
    // dock bar dockBarId; the frame is laid out again. gone runs when the
    // bar is destroyed (with it the content).
    void Carry(wxWindow* content, const wxSize& size, int dockBarId, std::function<void()> gone);
    // The id the bar's records carry.
    int GetControlId() const { return controlId_; }

private:
    void DockInto(int dockBarId);

    wxAuiManager& manager_;
    int controlId_;
    wxSize horz_{200, 40};
    wxSize vert_{200, 200};
    wxSize float_{200, 200};
};

// Destroys the bar, when there is one (cleared first), and lays the frame
// out again.
void DestroyPanelBar(VitrelPanelBar*& bar);

// The dock bar id of a docking direction (0 for none) and back.
int DockBarIdOfDirection(int direction);
int DirectionOfDockBarId(int dockBarId);
