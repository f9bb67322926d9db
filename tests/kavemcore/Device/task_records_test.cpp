// The flip sections record and the record of three arrays.

#include "Device/TaskRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(TaskRecords, ResetFlipSectionsZeroesEveryField)
{
    int a = 0, b = 0;
    FLIP_SECTIONS sections{1, 2, 3, 4, &a, &b};
    ResetFlipSections(&sections);
    EXPECT_EQ(sections.count1, 0);
    EXPECT_EQ(sections.count2, 0);
    EXPECT_EQ(sections.count3, 0);
    EXPECT_EQ(sections.count4, 0);
    EXPECT_EQ(sections.first, nullptr);
    EXPECT_EQ(sections.second, nullptr);
}

TEST(TaskRecords, FreeTripleArrayFreesAllThree)
{
    TRIPLE_ARRAY arrays{std::malloc(16), std::malloc(32), nullptr};
    FreeTripleArray(&arrays);  // LSan: nothing left
    EXPECT_EQ(arrays.first, nullptr);
    EXPECT_EQ(arrays.second, nullptr);
    EXPECT_EQ(arrays.third, nullptr);
    arrays = TRIPLE_ARRAY{std::malloc(1), std::malloc(2), std::malloc(3)};
    FreeTripleArray(&arrays);
    FreeTripleArray(&arrays);  // a cleared record again is harmless
}

}  // namespace
