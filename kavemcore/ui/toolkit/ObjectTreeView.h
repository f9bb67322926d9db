#pragma once
// OBJECT_TREE_VIEW: a scrollable tree of lazily loaded OBJECT_TREE_NODEs.
// The root has no row; its children are the top level. Each row is a 12 x
// 12 expand button (for a node not loaded yet or with children), an icon
// toggle and a name toggle; rows are 21 pixels apart and each level is
// indented by 12 pixels. Expanding or collapsing a node rebuilds only its
// subtree and moves the rows below it. Single selection.
//
// The nodes belong to the caller. Main thread only.

#include "KavemApi.h"
#include "document/ObjectTreeNode.h"
#include "ui/toolkit/ScrollView.h"

#include <memory>
#include <vector>

class TOGGLE_BUTTON;

// The bitmap file of a node's icon (null: the default icon).
typedef const char* (*OBJECT_TREE_ICON)(OBJECT_TREE_NODE* node, void* argument);
// Called with the node selected, or null when it was deselected.
typedef void (*OBJECT_TREE_CALLBACK)(OBJECT_TREE_NODE* node, void* argument);

enum : int {
    TREE_ROW_STEP = 21,
    TREE_INDENT = 12,
};

class KAVEM_API OBJECT_TREE_VIEW : public SCROLL_VIEW {
public:
    // Background 191, no root.
    OBJECT_TREE_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    // Deletes the rows (the nodes stay).
    ~OBJECT_TREE_VIEW() override;

    // The select callback with the node.
    virtual void onSelect(OBJECT_TREE_NODE* node);

    // A new root drops the old rows; rebuild() shows it.
    void setRoot(OBJECT_TREE_NODE* node);
    OBJECT_TREE_NODE* getRoot() const { return root; }
    // Makes every row again from the root, sets the content size and lays
    // the view out.
    void rebuild();
    void setIconCallback(OBJECT_TREE_ICON fn, void* arg);
    void setSelectCallback(OBJECT_TREE_CALLBACK fn, void* arg);

    // Expands (loading the children) or collapses the node, as its expand
    // button does.
    void setExpanded(OBJECT_TREE_NODE* node, bool on);

    struct Row {
        OBJECT_TREE_NODE* node;
        Row* parent;
        OBJECT_TREE_VIEW* view;
        TOGGLE_BUTTON* expand;  // null without one
        TOGGLE_BUTTON* icon;
        TOGGLE_BUTTON* name;
        int reserved;
        int right;  // right edge x
        int depth;  // 0 for the root's children
    };
    int rowCount() const { return static_cast<int>(rows.size()); }
    const Row& row(int i) const { return *rows[static_cast<size_t>(i)]; }
    // The row of the node; -1 when it has none.
    int rowOf(const OBJECT_TREE_NODE* node) const;

    std::vector<std::unique_ptr<Row>> rows;
    OBJECT_TREE_NODE* root = nullptr;
    OBJECT_TREE_ICON iconCallback = nullptr;
    void* iconArg = nullptr;
    OBJECT_TREE_CALLBACK selectCallback = nullptr;
    void* selectArg = nullptr;

private:
    void deleteRows();
    void deleteControls(Row& row);
    // The rows of the node and, when it is expanded, of its descendants,
    // inserted from index on; answers the index after them.
    int makeRows(OBJECT_TREE_NODE* node, Row* parent, int depth, int index);
    void makeControls(Row& row, int index);
    void finish();
    static int ExpandOn(void* row);
    static int ExpandOff(void* row);
    static int NameOn(void* row);
    static int NameOff(void* row);
    static int IconOn(void* row);
    static int IconOff(void* row);

    // Controls taken out while their own callback runs; deleted later.
    std::vector<TOGGLE_BUTTON*> retired_;
};
