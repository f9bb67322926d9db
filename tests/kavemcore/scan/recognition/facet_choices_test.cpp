/*
 * Checks the default facet choice, the stepping from one allowed choice to the next, and the stone
 * int each slot reads, all against fixed values. The walk helper feeds every result back in as the
 * next start, so one expected list pins both the allowed values and their order.
 */
#include "scan/recognition/FacetChoices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Walk(int shape, int slot, int from)
{
    std::vector<int> steps;
    int v = from;
    // The final 0 is kept in the list, and the cap of 20 steps turns a cycle that misses 0 into a
    // failed comparison, not a hang.
    do {
        v = NextFacetChoice(shape, slot, v);
        steps.push_back(v);
    } while (v != 0 && steps.size() < 20);
    return steps;
}

TEST(FacetChoices, DefaultsAndWalksByShape)
{
    struct CASE {
        int shape, slot, defaultValue;
        std::vector<int> walk;
    };
    const CASE cases[] = {
        {4, 10, 4, {2, 4, 5, 0}},   {7, 5, 6, {4, 5, 6, 0}},  {1, 5, 7, {4, 7, 0}}, {2, 0, 7, {7, 8, 0}},
        {2, 3, 0, {2, 0}},          {5, 10, 4, {2, 4, 5, 0}}, {9, 1, 3, {2, 3, 0}}, {19, 10, 2, {1, 2, 0}},
        {0, 16, 1, {1, 0}},         {16, 3, 0, {0}},          {3, 0, 1, {1, 2, 0}}, {10, 0, 0, {0}},
        {12, 1, 2, {2, 0}},         {1, 15, 0, {0}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " slot " << c.slot);
        EXPECT_EQ(DefaultFacetChoice(c.shape, c.slot), c.defaultValue);
        EXPECT_EQ(Walk(c.shape, c.slot, 0), c.walk);
    }
    EXPECT_EQ(NextFacetChoice(2, 0, 7), 8);
}

TEST(FacetChoices, ShapesWithoutTableAndBadSlotsGiveZero)
{
    for (int shape : {13, 21, 8, 11, -1, 100})
        for (int slot = 0; slot < 17; ++slot) {
            EXPECT_EQ(DefaultFacetChoice(shape, slot), 0);
            EXPECT_EQ(NextFacetChoice(shape, slot, 0), 0);
        }
    // Slots run from 0 to 16, so -1 and 17 sit just outside either end.
    for (int slot : {-1, 17, 1000}) {
        EXPECT_EQ(DefaultFacetChoice(1, slot), 0);
        EXPECT_EQ(NextFacetChoice(1, slot, 0), 0);
        EXPECT_EQ(FacetChoiceStoneInt(slot), -1);
    }
}

TEST(FacetChoices, NegativeValueStepsToTheFirstAllowedOne)
{
    EXPECT_EQ(NextFacetChoice(4, 10, -1), 2);
    EXPECT_EQ(NextFacetChoice(7, 5, -50), 4);
    EXPECT_EQ(NextFacetChoice(4, 10, 5), 0);
    EXPECT_EQ(NextFacetChoice(4, 10, 1000), 0);
}

TEST(FacetChoices, SlotsReadStoneInts)
{
    EXPECT_EQ(FacetChoiceStoneInt(0), 5);
    EXPECT_EQ(FacetChoiceStoneInt(10), 15);
    // Int 16 is passed over here: slot 10 reads 15 (slot + 5), slot 11 reads 17 (slot + 6).
    EXPECT_EQ(FacetChoiceStoneInt(11), 17);
    EXPECT_EQ(FacetChoiceStoneInt(15), 21);
    EXPECT_EQ(FacetChoiceStoneInt(16), 22);
}

}  // namespace
