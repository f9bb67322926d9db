#pragma once
// Carriers through which object lists and trees show document objects
// without owning them: a reference with a flags word, and a tree node with
// a parent, ordered children and a loader that makes the children the first
// time they are counted.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/LinkList.h"

#include <cstdint>

class KAVEM_API OBJECT_REF_HOLDER {
public:
    enum : int32_t {
        SELECTED = 1,
        MARKED = 2,
        VIEW_OWNS = 4,   // the view owns the holder
        OWNS_OBJECT = 8  // destroying the holder destroys the object
    };

    OBJECT_REF_HOLDER() = default;
    OBJECT_REF_HOLDER(const OBJECT_REF_HOLDER&) = delete;
    OBJECT_REF_HOLDER& operator=(const OBJECT_REF_HOLDER&) = delete;
    // Deletes the object when OWNS_OBJECT is set.
    virtual ~OBJECT_REF_HOLDER();

    virtual bool isSelected() const { return flags & SELECTED; }
    virtual void setSelected(int flag);
    virtual bool isMarked() const { return flags & MARKED; }
    virtual void setMarked(int flag);

    void set(OBJECT* object) { reference.set(object); }
    // Null once the object is gone.
    OBJECT* get() { return reference.get(); }

    OBJECT_REF reference;
    int32_t flags = 0;
};

class OBJECT_TREE_NODE;
// Adds the node's children.
typedef void (*TREE_NODE_LOADER)(OBJECT_TREE_NODE* node, void* argument);

enum : int { OBJECT_TREE_NODE_TYPE = 0x2300 };

// A node of an object tree; its children are other nodes, held by
// reference and deleted only by deleteChildren.
class KAVEM_API OBJECT_TREE_NODE : public LinkList {
public:
    enum : int32_t {
        EXPANDED = 1,
        LOADED = 2,
        SELECTED = 4,
        MARKED = 8,
        OWNS_OBJECT = 16  // destroying the node destroys the shown object
    };

    OBJECT_TREE_NODE() = default;
    // Deletes the shown object when OWNS_OBJECT is set; children that are
    // left lose their parent.
    ~OBJECT_TREE_NODE() override;

    int getType() const override { return OBJECT_TREE_NODE_TYPE; }

    virtual bool isSelected() const { return nodeFlags & SELECTED; }
    virtual void setSelected(int flag);
    virtual bool isMarked() const { return nodeFlags & MARKED; }
    virtual void setMarked(int flag);

    void setLoader(TREE_NODE_LOADER loader, void* argument);
    void setObject(OBJECT* object) { object_.set(object); }
    OBJECT* getObject() { return object_.get(); }
    OBJECT_TREE_NODE* getParent() const { return parent_; }

    // Appends the node and becomes its parent; answers it (null for null).
    OBJECT_TREE_NODE* addChild(OBJECT_TREE_NODE* node);
    // Appends node, or a new node with the given flags when node is null,
    // showing object; answers the child.
    OBJECT_TREE_NODE* addChildFor(OBJECT* object, OBJECT_TREE_NODE* node, int32_t flags);
    // The same at index, as LinkList::insert places it.
    OBJECT_TREE_NODE* insertChild(OBJECT_TREE_NODE* node, int index);
    OBJECT_TREE_NODE* insertChildFor(int index, OBJECT* object, OBJECT_TREE_NODE* node, int32_t flags);
    // Removes the first child equal to node and answers it; null, nothing
    // changed, when it is no child.
    OBJECT_TREE_NODE* removeChild(OBJECT_TREE_NODE* node);
    // Removes and answers the child at index; null outside the range.
    OBJECT_TREE_NODE* removeChildAt(int index);
    OBJECT_TREE_NODE* child(int index) const;

    // Runs the loader once (when there is one) before the first count.
    int childCount();
    // The count without loading.
    int rawChildCount() const { return getCount(); }
    // 2 until the children are loaded, then 1 expanded or 0 collapsed.
    int expansionState() const;
    void setExpanded(int flag);

    // Deletes every child after its own children, then clears the list.
    void deleteChildren();
    // Copies flags, loader and its argument into node.
    void copyState(OBJECT_TREE_NODE* node) const;

    int32_t nodeFlags = 0;

private:
    OBJECT_TREE_NODE* adopt(OBJECT_TREE_NODE* node);
    static OBJECT_TREE_NODE* made(OBJECT* object, OBJECT_TREE_NODE* node, int32_t flags);

    void* loaderArgument_ = nullptr;
    TREE_NODE_LOADER loader_ = nullptr;
    OBJECT_TREE_NODE* parent_ = nullptr;
    OBJECT_REF object_;
};

// 1 when the object's type code lies in 0x2300 .. 0x23FF, else 0.
KAVEM_API int IsObjectTreeNode(const OBJECT* object);
