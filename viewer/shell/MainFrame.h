#pragma once
// The viewer's main window: a document/view MDI frame with three toolbars
// (work modes, toolbox, scenes) in one top row, the hidden movement panel,
// the work-mode and panel commands, and the doors through which other
// threads reach the GUI thread.

#include <wx/aui/aui.h>
#include <wx/docmdi.h>

#include <map>
#include <string>
#include <vector>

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
    CMD_MOVE_VIEWPORT = 32805,
    CMD_MOVE_OBJECT_INDIRECT = 32806,
    CMD_FULL_INFORMATION = 32823,
    CMD_MINIMUM_INFORMATION = 32824,
    CMD_TOOLBOX_TEXTS = 32885,
    CMD_SELECT_APPRAISER = 33153,
    CMD_APPRAISER_FIRST_EMPTY = 34708,
    CMD_APPRAISER_SECOND_EMPTY = 34709,
    CMD_IMPORT_INTO_DOCUMENT = 34712,
    CMD_HDR_RENDERING = 34713,
};

// The status-line text of a command the main frame offers (its tooltip on
// a toolbar); empty for a command without one.
std::string CommandText(int command);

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
    // Shows or hides the texts of toolbox buttons 0, 1, 3 and 4 (the
    // button size 50 x 36 with texts, 23 x 23 without).
    void SetToolboxTexts(bool on);
    bool HasToolboxTexts() const { return textOnToolbox_; }
    wxSize GetToolboxButtonSize() const { return toolboxButtonSize_; }
    // The command a menu-bar item stands for, -1 for none.
    int CommandOfMenuItem(int itemId) const;
    // The commands of the menu bar's items, menu by menu.
    std::vector<int> MenuCommands() const;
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
    // The file Save Layout writes without asking (empty: it asks).
    void SetLayoutPath(const std::string& path) { layoutPath_ = path; }
    // The bar whose three sizes the layout file keeps (not owned; null: none).
    void SetSizingBar(VitrelPanelBar* bar) { sizingBar_ = bar; }
    VitrelPanelBar* GetSizingBar() const { return sizingBar_; }

private:
    void AppendCommand(wxMenu* menu, int command, const wxString& text, wxItemKind kind);
    void BuildMenuBar();
    // The panel items of the View menu: only panels a factory can make.
    void AppendPanelCommands();
    void BindFrameCommands();
    void SetInformationLevel(int level);
    void OnInformationUpdate(wxUpdateUIEvent& event);
    void OnSceneSelector();
    // Shows or hides the rendering plug-in's HDR panel in the active scene;
    // says why when it cannot be made.
    void OnHdrRendering();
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
    // Closes every open document, each through its own close (which asks
    // to save a modified one, and may refuse).
    void CloseDocumentsForLayout();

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
    wxMenu* viewMenu_ = nullptr;
    size_t panelItemsAt_ = 0;  // where the View menu's panel items go
    bool panelItemsAdded_ = false;
    std::map<int, int> menuCommands_;  // menu item id -> command
    bool textOnToolbox_ = false;
    wxSize toolboxButtonSize_{23, 23};
    int moveMode_ = 1;
    int startupCommands_ = 0;
};
