// Parameter blocks: the system's descriptors, the arrays a block holds and
// the searches of a block tree.
#include "Geometry/ParameterBlocks.h"

#include <gtest/gtest.h>

#include <string>

namespace parameter_blocks_test {

struct Shape {
    const TREE_NODE_TYPE* type;
    const char* name;
    int ints, doubles, pointers;
};

TEST(ParameterBlocks, SystemTypesBuildTheirArraysAndNoSubBlocks)
{
    const Shape shapes[] = {
        {&GeomObjectType, "GeomObjectType", 0, 3, 0},
        {&CorrectPnlType, "CorrectPnlType", 0, 7, 2},
        {&SadOptiPanelData1Type, "SadOptiPanelData1Type", 10, 5, 4},
        {&OptPolygonPar1Type, "OptPolygonPar1Type", 9, 9, 3},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(std::string(s.type->name), s.name);
        EXPECT_EQ(s.type->intCount, s.ints);
        EXPECT_EQ(s.type->doubleCount, s.doubles);
        EXPECT_EQ(s.type->pointerCount, s.pointers);
        EXPECT_EQ(s.type->first, nullptr);
        EXPECT_EQ(s.type->second, nullptr);

        TREE_NODE node(s.type);
        EXPECT_EQ(node.type, s.type);
        EXPECT_EQ(node.ints == nullptr, s.ints == 0);
        EXPECT_EQ(node.doubles == nullptr, s.doubles == 0);
        EXPECT_EQ(node.pointers == nullptr, s.pointers == 0);
        EXPECT_EQ(node.first, nullptr);
        EXPECT_EQ(node.second, nullptr);
        // Every element is there to be written and read back.
        for (int k = 0; k < s.ints; ++k)
            node.ints[k] = k;
        for (int k = 0; k < s.doubles; ++k)
            node.doubles[k] = k + 0.5;
        for (int k = 0; k < s.pointers; ++k)
            node.pointers[k] = &node;
        if (s.doubles) {
            EXPECT_EQ(node.doubles[s.doubles - 1], s.doubles - 0.5);
        }
    }
}

TEST(ParameterBlocks, FindOnASingleBlock)
{
    TREE_NODE node(&CorrectPnlType);
    EXPECT_EQ(node.find(&CorrectPnlType), &node);
    EXPECT_EQ(node.findReverse(&CorrectPnlType), &node);
    EXPECT_EQ(node.find(&GeomObjectType), nullptr);
    EXPECT_EQ(node.findReverse(&GeomObjectType), nullptr);
}

TEST(ParameterBlocks, TreeIsBuiltInTheDescriptorsShapeAndSearchedDepthFirst)
{
    const TREE_NODE_TYPE leaf{"Leaf", 1, 0, 0, nullptr, nullptr};
    const TREE_NODE_TYPE twin{"Twin", 0, 1, 0, &leaf, &leaf};
    TREE_NODE pair(&twin);
    ASSERT_NE(pair.first, nullptr);
    ASSERT_NE(pair.second, nullptr);
    EXPECT_NE(pair.first.get(), pair.second.get());
    EXPECT_EQ(pair.first->type, &leaf);
    EXPECT_EQ(pair.find(&leaf), pair.first.get());
    EXPECT_EQ(pair.findReverse(&leaf), pair.second.get());

    // Pre-order, first sub-tree before second: the leaf under the first
    // sub-block is found before the second sub-block, and the reverse search
    // finds the second sub-block before going down the first.
    const TREE_NODE_TYPE outer{"Outer", 0, 0, 1, &twin, &leaf};
    TREE_NODE tree(&outer);
    ASSERT_NE(tree.first, nullptr);
    EXPECT_EQ(tree.first->type, &twin);
    EXPECT_EQ(tree.find(&leaf), tree.first->first.get());
    EXPECT_EQ(tree.findReverse(&leaf), tree.second.get());
    EXPECT_EQ(tree.find(&twin), tree.first.get());
    EXPECT_EQ(tree.findReverse(&twin), tree.first.get());
    EXPECT_EQ(tree.find(&outer), &tree);
    EXPECT_EQ(tree.find(&GeomObjectType), nullptr);
}

}  // namespace parameter_blocks_test
