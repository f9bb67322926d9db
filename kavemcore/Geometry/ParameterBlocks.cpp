/*
 * Builds, frees and searches the trees of parameter blocks. The constructor follows the sub-type
 * links of the descriptor, so these must not form a cycle or the recursion would not end. Both
 * searches compare descriptor addresses, not names, and can differ only when a type occurs more
 * than once in the tree.
 */
#include "Geometry/ParameterBlocks.h"

// Constant initialisation has the descriptors ready before any constructor of a static object
// runs.
constinit const TREE_NODE_TYPE GeomObjectType{"GeomObjectType", 0, 3, 0, nullptr, nullptr};
constinit const TREE_NODE_TYPE CorrectPnlType{"CorrectPnlType", 0, 7, 2, nullptr, nullptr};
constinit const TREE_NODE_TYPE SadOptiPanelData1Type{"SadOptiPanelData1Type", 10, 5, 4, nullptr, nullptr};
constinit const TREE_NODE_TYPE OptPolygonPar1Type{"OptPolygonPar1Type", 9, 9, 3, nullptr, nullptr};

TREE_NODE::TREE_NODE(const TREE_NODE_TYPE* t) : type(t)
{
    if (type->intCount > 0)
        ints.reset(new int32_t[type->intCount]());
    if (type->doubleCount > 0)
        doubles.reset(new double[type->doubleCount]());
    if (type->pointerCount > 0)
        pointers.reset(new void*[type->pointerCount]());
    if (type->first)
        first.reset(new TREE_NODE(type->first));
    if (type->second)
        second.reset(new TREE_NODE(type->second));
}

// Left to themselves the members would go in reverse order of declaration, the second sub-block
// before the first.
TREE_NODE::~TREE_NODE()
{
    // The arrays before the sub-blocks, as they were made.
    ints.reset();
    doubles.reset();
    pointers.reset();
    first.reset();
    second.reset();
}

TREE_NODE* TREE_NODE::find(const TREE_NODE_TYPE* t)
{
    if (type == t)
        return this;
    TREE_NODE* found = first ? first->find(t) : nullptr;
    if (!found && second)
        found = second->find(t);
    return found;
}

TREE_NODE* TREE_NODE::findReverse(const TREE_NODE_TYPE* t)
{
    if (type == t)
        return this;
    TREE_NODE* found = second ? second->findReverse(t) : nullptr;
    if (!found && first)
        found = first->findReverse(t);
    return found;
}
