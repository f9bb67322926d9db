#pragma once
// Parameter blocks: a block is built from a static type descriptor that says
// how many ints, doubles and pointers it holds; the caller fills the arrays,
// hands the block to a routine and reads the results back from them. A
// descriptor naming sub-types makes a tree of blocks of the same shape, and
// a routine finds the block of its type by searching the tree.

#include "glue_vc/BlockOwner.h"

#include <cstdint>

struct TREE_NODE_TYPE {
    const char* name;
    int intCount;
    int doubleCount;
    int pointerCount;
    const TREE_NODE_TYPE* first;   // first sub-type, or null
    const TREE_NODE_TYPE* second;  // second sub-type, or null
};

// The descriptors of the system's parameter types (none has sub-types).
extern const TREE_NODE_TYPE GeomObjectType;
extern const TREE_NODE_TYPE CorrectPnlType;
extern const TREE_NODE_TYPE SadOptiPanelData1Type;
extern const TREE_NODE_TYPE OptPolygonPar1Type;

class TREE_NODE {
public:
    BlockOwner<TREE_NODE> first;           // block of the first sub-type
    BlockOwner<TREE_NODE> second;          // block of the second sub-type
    const TREE_NODE_TYPE* type = nullptr;  // the descriptor, not owned
    ArrayOwner<int32_t> ints;              // intCount ints; null for none
    ArrayOwner<double> doubles;            // doubleCount doubles; null for none
    ArrayOwner<void*> pointers;            // pointerCount pointers; null for none

    // Allocates the arrays (zeroed), then the first sub-block and the
    // second, recursively.
    explicit TREE_NODE(const TREE_NODE_TYPE* type);
    ~TREE_NODE();
    TREE_NODE(const TREE_NODE&) = delete;
    TREE_NODE& operator=(const TREE_NODE&) = delete;

    // The first block of the given type, depth first, the block itself before
    // its first sub-tree before its second; null when none matches.
    TREE_NODE* find(const TREE_NODE_TYPE* t);
    // The same with the second sub-tree searched before the first.
    TREE_NODE* findReverse(const TREE_NODE_TYPE* t);
};
