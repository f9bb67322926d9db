/*
 * Connects panels to a docking manager. A panel reaches its place through the window it was given:
 * if that window is a docking bar, bar-state records are read from and applied to the bar's pane,
 * otherwise they are left alone. A bar keeps its docked and floating sizes itself and takes side,
 * row and floating position from the manager's pane. Changes to a pane show only after the
 * manager's Update, so the paths that move, show or destroy a bar end with one.
 */
#include "viewer/shell/VitrelPanelBase.h"

#include "viewer/shell/WorkSpace.h"

#include <wx/aui/aui.h>
#include <wx/sizer.h>

VitrelPanelBase::~VitrelPanelBase()
{
    // ClosePanelAt has already taken the panel off the list when it closes it, so RemovePanel then
    // finds nothing; a panel destroyed in another way is removed here.
    if (owner_)
        owner_->RemovePanel(this);
}

VitrelPanelBar* VitrelPanelBase::Bar() const
{
    // Null both without a window and when the window is a dialog, so the bar-state calls then do
    // nothing.
    return dynamic_cast<VitrelPanelBar*>(window_);
}

void VitrelPanelBase::GetBarState(VitrelBarState& state) const
{
    if (VitrelPanelBar* bar = Bar())
        bar->GetBarState(state);
}

void VitrelPanelBase::SetBarState(const VitrelBarState& state)
{
    if (VitrelPanelBar* bar = Bar())
        bar->SetBarState(state);
}

void VitrelPanelBase::Show(bool show)
{
    if (!window_)
        return;
    if (VitrelPanelBar* bar = Bar()) {
        // The manager decides a pane's visibility, so the pane is switched and laid out rather
        // than the window itself.
        bar->GetManager().GetPane(bar).Show(show);
        bar->GetManager().Update();
    } else {
        window_->Show(show);
    }
}

int DockBarIdOfDirection(int direction)
{
    switch (direction) {
    case wxAUI_DOCK_TOP: return DOCK_BAR_TOP;
    case wxAUI_DOCK_LEFT: return DOCK_BAR_LEFT;
    case wxAUI_DOCK_RIGHT: return DOCK_BAR_RIGHT;
    case wxAUI_DOCK_BOTTOM: return DOCK_BAR_BOTTOM;
    default: return 0;
    }
}

// 0 and DOCK_BAR_FLOAT both give wxAUI_DOCK_NONE, which DockInto turns into the left side.
int DirectionOfDockBarId(int dockBarId)
{
    switch (dockBarId) {
    case DOCK_BAR_TOP: return wxAUI_DOCK_TOP;
    case DOCK_BAR_LEFT: return wxAUI_DOCK_LEFT;
    case DOCK_BAR_RIGHT: return wxAUI_DOCK_RIGHT;
    case DOCK_BAR_BOTTOM: return wxAUI_DOCK_BOTTOM;
    default: return wxAUI_DOCK_NONE;
    }
}

// An id of 40000 lies outside the accepted range: the window gets a generated id while controlId_
// stays 40000. With wxID_ANY both are the generated one. The manager is held by reference and must
// outlive the bar.
VitrelPanelBar::VitrelPanelBar(wxAuiManager& manager, wxWindow* frame, int id, const wxString& name)
    : wxPanel(frame, id >= 0 && id < 0x7fff ? id : wxID_ANY), manager_(manager),
      controlId_(id == wxID_ANY ? GetId() : id)
{
    manager_.AddPane(this, wxAuiPaneInfo().Name(name).Caption(name).Left().BestSize(horz_).FloatingSize(float_));
}

VitrelPanelBar::~VitrelPanelBar()
{
    if (manager_.GetPane(this).IsOk())
        manager_.DetachPane(this);
}

void VitrelPanelBar::SetSizes(const wxSize& horz, const wxSize& vert, const wxSize& floating)
{
    horz_ = horz;
    vert_ = vert;
    float_ = floating;
}

void VitrelPanelBar::Carry(wxWindow* content, const wxSize& size, int dockBarId, std::function<void()> gone)
{
    Bind(wxEVT_DESTROY, [this, gone = std::move(gone)](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows travel up to the bar as well; without this test gone
        // would run for the content too.
        if (event.GetEventObject() == this && gone)
            gone();
    });
    SetSizes(size, size, size);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND);
    SetSizer(sizer);
    VitrelBarState state;
    state.valid = 1;
    state.controlId = controlId_;
    state.dockBarId = dockBarId;
    state.width = size.GetWidth();
    state.height = size.GetHeight();
    SetBarState(state);
    manager_.Update();
}

void DestroyPanelBar(VitrelPanelBar*& bar)
{
    if (!bar)
        return;
    // Taken before Destroy, because the bar can't be asked afterwards. The caller's pointer is
    // also null by then, so a gone callback that looks at it finds no bar.
    wxAuiManager& manager = bar->GetManager();
    VitrelPanelBar* going = bar;
    bar = nullptr;
    going->Destroy();
    manager.Update();
}

bool VitrelPanelBar::IsFloating() const
{
    const wxAuiPaneInfo& pane = manager_.GetPane(const_cast<VitrelPanelBar*>(this));
    return pane.IsOk() && pane.IsFloating();
}

int VitrelPanelBar::GetDockBarId() const
{
    const wxAuiPaneInfo& pane = manager_.GetPane(const_cast<VitrelPanelBar*>(this));
    return pane.IsOk() && !pane.IsFloating() ? DockBarIdOfDirection(pane.dock_direction) : 0;
}

void VitrelPanelBar::GetBarState(VitrelBarState& state) const
{
    const wxAuiPaneInfo& pane = manager_.GetPane(const_cast<VitrelPanelBar*>(this));
    const bool floating = pane.IsOk() && pane.IsFloating();
    state.valid = 1;
    state.width = horz_.x;
    state.height = horz_.y;
    state.dockBarId = GetDockBarId();
    state.controlId = controlId_;
    // Only the two low bits are rewritten: flags 4 become 5 for a floating bar and stay 4 for a
    // docked one.
    state.flags = (state.flags & ~3) | (floating ? BAR_STATE_FLOATING : 0);
    if (floating) {
        wxRect rect(pane.floating_pos, pane.floating_size);
        if (pane.frame)
            rect = pane.frame->GetScreenRect();
        state.left = rect.x;
        state.top = rect.y;
        state.right = rect.x + rect.width;
        state.bottom = rect.y + rect.height;
    } else {
        // A docked bar stores its floating size as a rectangle at the origin, from which
        // SetBarState gets the size back as right - left and bottom - top.
        state.left = 0;
        state.top = 0;
        state.right = float_.x;
        state.bottom = float_.y;
    }
}

void VitrelPanelBar::SetBarState(const VitrelBarState& state)
{
    if (!state.valid)
        return;
    horz_ = wxSize(state.width, state.height);
    vert_ = horz_;
    float_ = wxSize(state.right - state.left, state.bottom - state.top);
    // Docking comes first even for a floating record, so the pane has a side to return to.
    DockInto(state.dockBarId);
    wxAuiPaneInfo& pane = manager_.GetPane(this);
    if ((state.flags & 3) == BAR_STATE_FLOATING) {
        pane.Float().FloatingPosition(state.left, state.top).FloatingSize(float_);
        manager_.Update();
        // The floating frame exists only once Update has run, so its size is set after it.
        if (pane.frame)
            pane.frame->SetSize(state.left, state.top, float_.x, float_.y);
        return;
    }
    manager_.Update();
}

void VitrelPanelBar::DockInto(int dockBarId)
{
    wxAuiPaneInfo& pane = manager_.GetPane(this);
    pane.BestSize(horz_).FloatingSize(float_).Show();
    const int direction = DirectionOfDockBarId(dockBarId);
    // The first other pane docked on that side is the anchor: the bar
    // goes into the row below it.
    if (direction != wxAUI_DOCK_NONE) {
        wxAuiPaneInfoArray& panes = manager_.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            const wxAuiPaneInfo& anchor = panes.Item(i);
            // Without skipping itself the bar could be its own anchor and move one row further
            // with each call.
            if (anchor.window == this || anchor.IsFloating() || !anchor.IsShown() ||
                anchor.dock_direction != direction)
                continue;
            pane.Dock().Direction(direction).Layer(anchor.dock_layer).Row(anchor.dock_row + 1).Position(0);
            return;
        }
        pane.Dock().Direction(direction).Layer(0).Row(0).Position(0);
        return;
    }
    // No side: the default placement.
    pane.Dock().Left().Layer(0).Row(0).Position(0);
}
