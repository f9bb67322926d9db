#pragma once
// The viewer's main window: a document/view MDI frame with three toolbars
// (work modes, toolbox, scenes) in one top row, the hidden movement panel,
// the work-mode and panel commands, and the doors through which other
// threads reach the GUI thread.

#include <wx/aui/aui.h>
#include <wx/docmdi.h>

class HostMessageEvent;
class MovePanel;
class TreeModel;
class WorkSpace;
class wxAuiToolBar;

enum : int {
    TOOLBAR_TOOLBOX = 293,
    TOOLBAR_WORK_MODES = 340,
    TOOLBAR_SCENES = 361,
    TOOLBOX_FIXED_ENTRIES = 12,
    CMD_WORK_MODE_FIRST = 32897,
    CMD_WORK_MODE_LAST = 32999,
    CMD_WORK_MODE_BY_GUID = 32998,
    CMD_MOVEMENT_PANEL = 32804,
    CMD_TOOLBOX = 32807,
    CMD_STARTUP = 33154,
    CMD_ABOUT = 57664,
};

// The command id a tool kind adds to the toolbox (0 for unknown kinds).
int ToolKindCommand(int kind);

class CMainFrame : public wxDocMDIParentFrame {
public:
    CMainFrame(wxDocManager* manager, const wxString& title);
    ~CMainFrame() override;

    // The frame works with the workspace while it exists (null at its end).
    void SetWorkSpace(WorkSpace* workspace);
    void SetActiveTreeModel(TreeModel* model);
    void RebuildModeTools();
    // Runs a command id as a menu or toolbar command; true when handled.
    bool ProcessCommandId(int command);

    wxAuiToolBar* GetToolBar(int id) const;
    MovePanel* GetMovePanel() const { return movePanel_; }
    int GetMoveMode() const { return moveMode_; }
    // How often command 33154 reached the frame.
    int StartupCommandCount() const { return startupCommands_; }
    wxAuiManager& GetAuiManager() { return aui_; }

private:
    void AppendCommand(wxMenu* menu, int command, const wxString& text, wxItemKind kind);
    void OnHostMessage(HostMessageEvent& event);
    void OnWorkModeCommand(wxCommandEvent& event);
    void OnWorkModeUpdate(wxUpdateUIEvent& event);
    void OnPanelToggle(wxCommandEvent& event);
    void OnMovementPanel(wxCommandEvent& event);
    void OnMovementPanelUpdate(wxUpdateUIEvent& event);
    void OnToolbox(wxCommandEvent& event);
    void OnToolboxUpdate(wxUpdateUIEvent& event);

    wxAuiManager aui_;
    wxAuiToolBar* workModeBar_ = nullptr;
    wxAuiToolBar* toolbox_ = nullptr;
    wxAuiToolBar* sceneBar_ = nullptr;
    MovePanel* movePanel_ = nullptr;
    WorkSpace* workspace_ = nullptr;
    TreeModel* treeModelInfo_ = nullptr;
    TreeModel* treeModelMove_ = nullptr;
    int moveMode_ = 1;
    int startupCommands_ = 0;
};
