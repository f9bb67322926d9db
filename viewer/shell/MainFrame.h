#pragma once
// The viewer's main window: a document/view MDI frame with three toolbars
// (work modes, toolbox, scenes) in one top row, the hidden movement panel,
// the work-mode and panel commands, and the doors through which other
// threads reach the GUI thread.

#include <wx/aui/aui.h>
#include <wx/docmdi.h>

#include <string>

class HostMessageEvent;
class MovePanel;
class TreeModel;
class VitrelPanelBar;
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
    CMD_LAYOUT_LOAD = 32886,
    CMD_LAYOUT_SAVE = 32887,
    CMD_LAYOUT_SAVE_AS = 32888,
    CMD_ABOUT = 57664,
    CMD_IMPORT_MMD = 33002,
};

// The command id a tool kind adds to the toolbox (0 for unknown kinds).
int ToolKindCommand(int kind);
// A layout file name as "save as" takes it: ".vtw" appended when the name
// has no extension.
std::string LayoutSaveName(const std::string& path);
// Forgets the sizing-bar sizes and the scene-frame docking state that the
// layout file keeps for the program run (as at its start).
void ResetLayoutProgramState();

class CMainFrame : public wxDocMDIParentFrame {
public:
    CMainFrame(wxDocManager* manager, const wxString& title);
    ~CMainFrame() override;

    // The frame works with the workspace while it exists (null at its end).
    void SetWorkSpace(WorkSpace* workspace);
    void SetActiveTreeModel(TreeModel* model);
    TreeModel* GetActiveTreeModel() const { return treeModelInfo_; }
    void RebuildModeTools();
    // Runs a command id as a menu or toolbar command; true when handled.
    bool ProcessCommandId(int command);

    wxAuiToolBar* GetToolBar(int id) const;
    MovePanel* GetMovePanel() const { return movePanel_; }
    int GetMoveMode() const { return moveMode_; }
    // How often command 33154 reached the frame.
    int StartupCommandCount() const { return startupCommands_; }
    wxAuiManager& GetAuiManager() { return aui_; }

    // The window-layout file. Both report their failures in a box.
    bool SaveLayout(const std::string& path);
    bool LoadLayout(const std::string& path);
    const std::string& GetLayoutPath() const { return layoutPath_; }
    // The bar whose three sizes the layout file keeps (not owned; null: none).
    void SetSizingBar(VitrelPanelBar* bar) { sizingBar_ = bar; }
    VitrelPanelBar* GetSizingBar() const { return sizingBar_; }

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
    void OnLayoutLoad(wxCommandEvent& event);
    void OnLayoutSave(wxCommandEvent& event);
    void OnLayoutSaveAs(wxCommandEvent& event);
    // Closes every open document without asking to save, each through its
    // own close (which may refuse).
    void CloseDocumentsQuietly();

    wxAuiManager aui_;
    wxAuiToolBar* workModeBar_ = nullptr;
    wxAuiToolBar* toolbox_ = nullptr;
    wxAuiToolBar* sceneBar_ = nullptr;
    MovePanel* movePanel_ = nullptr;
    WorkSpace* workspace_ = nullptr;
    TreeModel* treeModelInfo_ = nullptr;
    TreeModel* treeModelMove_ = nullptr;
    VitrelPanelBar* sizingBar_ = nullptr;
    std::string layoutPath_;
    int moveMode_ = 1;
    int startupCommands_ = 0;
};
