#pragma once
// The model tree in a docking bar (panel 4, "Tree"): a tree control that
// mirrors the document's tree model one row per item, its viewport that
// keeps the rows in step with the tree's messages, and the controller that
// turns selection, Alt-clicks on icons, label edits, the Delete key, the
// context menu and the scene commands into operations on the items and the
// scene manager. GUI thread only.

#include "api/KavemInterfaces.h"
#include "viewer/shell/VitrelPanelBase.h"

#include <wx/treectrl.h>

#include <set>
#include <vector>

class SceneManager;
class TreeItem;
class TreeModel;
class WorkSpace;
class wxImageList;

enum : int {
    PANEL_TREE = 4,
    TREE_CONTROL_ID = 150,
    CMD_SCENE_SELECT_FIRST = 32778,  // to 32781
    CMD_TREE_MENU_LAST = 1579,
};

// The colour of a row's text (0x00BBGGRR); -1 keeps the control's own.
// The active item is red; an item of its own colour whose parent row is
// its (visible) solution shows that colour darkened to a brightness of 70.
int32_t TreeRowColour(const TreeItem* item, bool parentIsVisibleSolution);

// The 20 images of 16 x 16 the rows show (images 0, 1, 2 and 4 chosen by
// the icon visitor: none, hidden, shown, active).
wxImageList* MakeTreeImages();

class TreeViewport final : public Kavem::IObserver {
public:
    explicit TreeViewport(wxTreeCtrl* control);
    ~TreeViewport();
    TreeViewport(const TreeViewport&) = delete;
    TreeViewport& operator=(const TreeViewport&) = delete;

    // Lets the former model's rows go and shows the new one's (null: none).
    void AttachModel(TreeModel* model);
    TreeModel* GetModel() const { return model_; }
    wxTreeCtrl* GetControl() const { return control_; }

    // Rows are found by a walk over every row.
    wxTreeItemId FindRow(const TreeItem* item) const;
    TreeItem* ItemOf(const wxTreeItemId& row) const;
    wxTreeItemId InsertRow(TreeItem* item, const wxTreeItemId& parent, const wxTreeItemId& after, bool first);
    void InsertChildRows(TreeItem* item, const wxTreeItemId& row);
    void RemoveRows(TreeItem* item);
    void RefreshRow(TreeItem* item, const wxTreeItemId& row);
    void RefreshRows(TreeItem* item);
    void SyncSelection();
    // Repaints so far (one per batch of changes).
    int GetRepaintCount() const { return repaints_; }

    // ---- The controller ----
    // A change of the selection from old to new (rows' items, null: none).
    void OnSelectionChanged(TreeItem* oldItem, TreeItem* newItem, bool ctrl, bool alt);
    // Alt-click on an item's icon: 0 <-> 1 and 2 <-> 3 in the active scene.
    void FlipInActiveScene(TreeItem* item);
    // Commands 32778-32781.
    void ToggleScene(int index);
    bool IsSceneCommandChecked(int index) const;
    bool IsSceneCommandEnabled(int index) const;
    // Label editing: the name to edit; the new text (false: refused).
    std::string BeginEdit(TreeItem* item);
    bool EndEdit(TreeItem* item, const std::string& text);
    // The Delete key: asks, then deletes the selected items that allow it.
    void DeleteSelected();
    // The remembered context-menu item's operation (nothing when the item
    // left the tree).
    void SetMenuItem(TreeItem* item) { menuItem_ = item; }
    void RunMenuCommand(int command);
    // Whether the item is in the attached tree (a walk from the root).
    bool Contains(const TreeItem* item) const;

    // Kavem::IObserver
    bool QueryGuid(const GUID& id, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

private:
    SceneManager* Scenes() const;
    void Observe(TreeItem* item, bool on);
    void RemoveAllRows();
    void Repaint();
    // The viewport's rows changed programmatically: selection events then
    // are not the user's.
    bool syncing_ = false;

    wxTreeCtrl* control_;
    TreeModel* model_ = nullptr;
    int updatesEnabled_ = 1;
    bool dirty_ = false;
    int repaints_ = 0;
    TreeItem* menuItem_ = nullptr;
    std::set<TreeItem*> observed_;

    friend class TreeBar;
};

class TreeBar : public VitrelPanelBase {
public:
    // A bar docked at the left of the frame's docking manager.
    TreeBar(wxAuiManager& manager, wxWindow* frame);
    ~TreeBar() override;

    int GetId() const override { return PANEL_TREE; }
    void SetDocument(CVitrelDoc* document) override;
    void Close() override;
    // Opens the rows down to the current item; with none current, selects
    // the first diamond.
    void OpenOnCurrentItem();

    TreeViewport& GetViewport() { return *viewport_; }
    wxTreeCtrl* GetControl() const { return control_; }

private:
    void OnSelChanged(wxTreeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightClick(wxTreeEvent& event);
    void OnKeyDown(wxTreeEvent& event);
    void OnBeginEdit(wxTreeEvent& event);
    void OnEndEdit(wxTreeEvent& event);

    VitrelPanelBar* bar_;
    wxTreeCtrl* control_;
    wxImageList* images_;
    TreeViewport* viewport_;
    std::vector<wxTreeItemId> lastSelection_;
};

// The tree panel's factory (panel id 4), registered at start-up.
class FTreePanel : public FVitrelPanel {
public:
    IVitrelPanel* Create() override;
};
