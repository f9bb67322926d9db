/*
 * Implements the flag, ownership and child handling of the holders and nodes that show document
 * objects. A node's children sit in its inherited list, while each child's parent pointer is kept
 * in step by the add, insert and remove methods. The loader runs from childCount alone; the other
 * methods here work on the raw list and never trigger it.
 */
#include "document/ObjectTreeNode.h"

namespace {

void SetBit(int32_t& flags, int32_t bit, int flag)
{
    // Any nonzero flag sets the bit, and the other bits stay as they are.
    flags = flag ? flags | bit : flags & ~bit;
}

}  // namespace

OBJECT_REF_HOLDER::~OBJECT_REF_HOLDER()
{
    if (flags & OWNS_OBJECT)
        delete reference.get();
}

void OBJECT_REF_HOLDER::setSelected(int flag) { SetBit(flags, SELECTED, flag); }

void OBJECT_REF_HOLDER::setMarked(int flag) { SetBit(flags, MARKED, flag); }

int IsObjectTreeNode(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= 0x2300 && type <= 0x23FF ? 1 : 0;
}

OBJECT_TREE_NODE::~OBJECT_TREE_NODE()
{
    if (nodeFlags & OWNS_OBJECT)
        delete object_.get();
    // The parent test spares a child that another node has adopted since: it is still in this list
    // but keeps its newer parent.
    for (int i = 0; i < getCount(); ++i)
        if (OBJECT_TREE_NODE* c = child(i); c && c->parent_ == this)
            c->parent_ = nullptr;
}

void OBJECT_TREE_NODE::setSelected(int flag) { SetBit(nodeFlags, SELECTED, flag); }

void OBJECT_TREE_NODE::setMarked(int flag) { SetBit(nodeFlags, MARKED, flag); }

void OBJECT_TREE_NODE::setLoader(TREE_NODE_LOADER loader, void* argument)
{
    // LOADED is left alone, so a loader set after the first childCount does not run.
    loader_ = loader;
    loaderArgument_ = argument;
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::adopt(OBJECT_TREE_NODE* node)
{
    node->parent_ = this;
    return node;
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::made(OBJECT* object, OBJECT_TREE_NODE* node, int32_t flags)
{
    // The flags go only to a node made here; a node passed in keeps its own.
    if (!node) {
        node = new OBJECT_TREE_NODE;
        node->nodeFlags = flags;
    }
    node->setObject(object);
    return node;
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::addChild(OBJECT_TREE_NODE* node)
{
    if (!node)
        return nullptr;
    add(node);
    return adopt(node);
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::addChildFor(OBJECT* object, OBJECT_TREE_NODE* node, int32_t flags)
{
    return addChild(made(object, node, flags));
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::insertChild(OBJECT_TREE_NODE* node, int index)
{
    if (!node)
        return nullptr;
    insert(node, index);
    return adopt(node);
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::insertChildFor(int index, OBJECT* object, OBJECT_TREE_NODE* node,
                                                   int32_t flags)
{
    return insertChild(made(object, node, flags), index);
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::removeChild(OBJECT_TREE_NODE* node)
{
    if (!node)
        return nullptr;
    for (int i = 0; i < getCount(); ++i)
        if (get(i) == node)
            return removeChildAt(i);
    return nullptr;
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::removeChildAt(int index)
{
    if (index < 0 || index >= getCount())
        return nullptr;
    // The list holds plain objects, so the type code is checked before the cast; an entry that is
    // no tree node is removed too, but the answer is null.
    OBJECT* removed = removeAt(index);
    OBJECT_TREE_NODE* node = IsObjectTreeNode(removed) ? static_cast<OBJECT_TREE_NODE*>(removed) : nullptr;
    if (node && node->parent_ == this)
        node->parent_ = nullptr;
    return node;
}

OBJECT_TREE_NODE* OBJECT_TREE_NODE::child(int index) const
{
    OBJECT* c = get(index);
    return IsObjectTreeNode(c) ? static_cast<OBJECT_TREE_NODE*>(c) : nullptr;
}

int OBJECT_TREE_NODE::childCount()
{
    if (!(nodeFlags & LOADED)) {
        // Marked first, so that a loader that counts does not run again.
        nodeFlags |= LOADED;
        if (loader_)
            loader_(this, loaderArgument_);
    }
    return getCount();
}

int OBJECT_TREE_NODE::expansionState() const
{
    // EXPANDED is bit 1, so the masked value is already the answer: flags 3 give 1, flags 2 give
    // 0, and flags 1, not loaded, give 2.
    return nodeFlags & LOADED ? nodeFlags & EXPANDED : 2;
}

void OBJECT_TREE_NODE::setExpanded(int flag) { SetBit(nodeFlags, EXPANDED, flag); }

void OBJECT_TREE_NODE::deleteChildren()
{
    for (int i = 0; i < getCount(); ++i)
        if (OBJECT_TREE_NODE* c = child(i)) {
            // Deleting a node only detaches its children, so the deeper levels have to be deleted
            // first.
            c->deleteChildren();
            delete c;
        }
    clear();
}

void OBJECT_TREE_NODE::copyState(OBJECT_TREE_NODE* node) const
{
    if (!node)
        return;
    // LOADED is copied along with the rest, so a copy of a loaded node does not run the loader for
    // itself.
    node->nodeFlags = nodeFlags;
    node->loader_ = loader_;
    node->loaderArgument_ = loaderArgument_;
}
