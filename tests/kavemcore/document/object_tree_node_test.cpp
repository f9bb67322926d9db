// Object tree nodes and reference holders.
#include "document/ObjectTreeNode.h"

#include <gtest/gtest.h>

namespace object_tree_node_test {

// An object that counts its deletions.
class COUNTED : public OBJECT {
public:
    // The counter is held by reference and must outlive the object, since the destructor writes to
    // it.
    explicit COUNTED(int& deleted) : deleted_(deleted) {}
    ~COUNTED() override { ++deleted_; }

private:
    int& deleted_;
};

struct LOADS {
    int calls = 0;
    OBJECT* shown = nullptr;
};

// Adds two children for the same object, one plain and one marked. Neither gets OWNS_OBJECT, so
// the shared object is not deleted with them.
void LoadTwo(OBJECT_TREE_NODE* node, void* argument)
{
    LOADS* loads = static_cast<LOADS*>(argument);
    ++loads->calls;
    node->addChildFor(loads->shown, nullptr, 0);
    node->addChildFor(loads->shown, nullptr, OBJECT_TREE_NODE::MARKED);
}

TEST(ObjectTreeNode, FreshNodeAndNoLoader)
{
    OBJECT_TREE_NODE node;
    EXPECT_EQ(node.getType(), 0x2300);
    EXPECT_EQ(IsObjectTreeNode(&node), 1);
    node.setExpanded(1);
    // State 2 means expanded with the children not yet loaded. Asking for childCount sets LOADED
    // even without a loader, which turns it into 1. Collapsed is 0.
    EXPECT_EQ(node.expansionState(), 2);
    EXPECT_EQ(node.childCount(), 0);
    EXPECT_EQ(node.nodeFlags & OBJECT_TREE_NODE::LOADED, OBJECT_TREE_NODE::LOADED);
    EXPECT_EQ(node.expansionState(), 1);
    node.setExpanded(0);
    EXPECT_EQ(node.expansionState(), 0);
    EXPECT_EQ(node.getParent(), nullptr);
    EXPECT_EQ(node.getObject(), nullptr);
    EXPECT_EQ(IsObjectTreeNode(nullptr), 0);
    OBJECT plain;
    EXPECT_EQ(IsObjectTreeNode(&plain), 0);
}

TEST(ObjectTreeNode, LoaderRunsOnceOnTheFirstCount)
{
    OBJECT shown;
    LOADS loads;
    loads.shown = &shown;
    OBJECT_TREE_NODE root;
    root.setLoader(LoadTwo, &loads);
    // rawChildCount reports what is there without starting the loader. childCount is the call that
    // triggers it.
    EXPECT_EQ(root.rawChildCount(), 0);
    EXPECT_EQ(loads.calls, 0);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.childCount(), 2);
    // The second count found the node loaded, otherwise there would be two calls and four
    // children.
    EXPECT_EQ(loads.calls, 1);
    ASSERT_NE(root.child(1), nullptr);
    EXPECT_EQ(root.child(1)->getParent(), &root);
    EXPECT_EQ(root.child(1)->getObject(), &shown);
    EXPECT_TRUE(root.child(1)->isMarked());
    EXPECT_FALSE(root.child(0)->isMarked());
    EXPECT_EQ(root.child(2), nullptr);

    OBJECT_TREE_NODE copy;
    // The argument is the target: the flags go from root to copy.
    root.copyState(&copy);
    EXPECT_EQ(copy.nodeFlags, root.nodeFlags);
    root.deleteChildren();
    EXPECT_EQ(root.rawChildCount(), 0);
}

TEST(ObjectTreeNode, InsertRemoveAndDeleteChildren)
{
    OBJECT_TREE_NODE root;
    // The order builds up as {a}, then {b, a} after inserting at 0, then {b, c, a} after inserting
    // at 1.
    OBJECT_TREE_NODE* a = root.addChildFor(nullptr, nullptr, 0);
    OBJECT_TREE_NODE* b = root.insertChildFor(0, nullptr, nullptr, 0);
    OBJECT_TREE_NODE* c = root.insertChild(new OBJECT_TREE_NODE, 1);
    ASSERT_EQ(root.rawChildCount(), 3);
    EXPECT_EQ(root.child(0), b);
    EXPECT_EQ(root.child(1), c);
    EXPECT_EQ(root.child(2), a);

    // A grandchild under c, deleted with it.
    int deleted = 0;
    // With this flag the grandchild owns the object it shows, so the counter reveals whether
    // deletion reaches two levels down.
    OBJECT_TREE_NODE* grandchild = c->addChildFor(new COUNTED(deleted), nullptr, OBJECT_TREE_NODE::OWNS_OBJECT);
    ASSERT_NE(grandchild, nullptr);

    OBJECT_TREE_NODE stranger;
    // A node that is no child is refused with null, and so is an index past the end. The list
    // stays as it was.
    EXPECT_EQ(root.removeChild(&stranger), nullptr);
    EXPECT_EQ(root.rawChildCount(), 3);
    EXPECT_EQ(root.removeChildAt(7), nullptr);

    // Removing does not delete: the node comes back without a parent, and the caller now has to
    // delete it.
    EXPECT_EQ(root.removeChild(b), b);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(root.rawChildCount(), 2);
    delete b;

    root.deleteChildren();
    EXPECT_EQ(root.rawChildCount(), 0);
    EXPECT_EQ(deleted, 1);
}

TEST(ObjectTreeNode, ShownObjectIsDeletedOnlyWhenOwned)
{
    int deleted = 0;
    // On the stack, so a node that deleted it without the flag would break the test as well as
    // raise the count.
    COUNTED kept(deleted);
    {
        OBJECT_TREE_NODE node;
        node.setObject(&kept);
    }
    EXPECT_EQ(deleted, 0);
    {
        OBJECT_TREE_NODE node;
        node.nodeFlags = OBJECT_TREE_NODE::OWNS_OBJECT;
        node.setObject(new COUNTED(deleted));
    }
    EXPECT_EQ(deleted, 1);

    // A shown object deleted elsewhere reads as null.
    OBJECT_TREE_NODE node;
    node.setObject(new COUNTED(deleted));
    // The node does not own this object and must notice its deletion by others, or getObject would
    // return a dangling pointer.
    delete node.getObject();
    EXPECT_EQ(node.getObject(), nullptr);
}

TEST(ObjectRefHolder, FlagsAndOwnership)
{
    int deleted = 0;
    {
        OBJECT_REF_HOLDER holder;
        EXPECT_EQ(holder.get(), nullptr);
        EXPECT_EQ(holder.flags, 0);
        holder.setSelected(3);
        holder.setMarked(1);
        EXPECT_TRUE(holder.isSelected());
        EXPECT_TRUE(holder.isMarked());
        // Selected and marked are separate bits, together 3.
        EXPECT_EQ(holder.flags, 3);
        holder.setSelected(0);
        EXPECT_FALSE(holder.isSelected());
        holder.set(new COUNTED(deleted));
        // The flag may follow after the object is set, because it matters when the holder goes out
        // of scope.
        holder.flags |= OBJECT_REF_HOLDER::OWNS_OBJECT;
    }
    EXPECT_EQ(deleted, 1);
    COUNTED kept(deleted);
    {
        OBJECT_REF_HOLDER holder;
        holder.set(&kept);
        EXPECT_EQ(holder.get(), &kept);
    }
    EXPECT_EQ(deleted, 1);
}

}  // namespace object_tree_node_test
