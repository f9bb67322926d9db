#pragma once
// The movement panel: a modeless tool window of the main frame (dialog
// 291, "Movement"), hidden until shown.

#include <wx/dialog.h>

class TreeModel;

class MovePanel : public wxDialog {
public:
    enum { ID = 291 };
    explicit MovePanel(wxWindow* parent);

    // The tree model that the panel's motions notify (not owned).
    void SetTreeModel(TreeModel* model) { treeModel_ = model; }
    TreeModel* GetTreeModel() const { return treeModel_; }

private:
    TreeModel* treeModel_ = nullptr;
};
