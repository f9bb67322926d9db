// The reserved area of stored records.
#include "Geometry/ReservedBlock.h"

#include <gtest/gtest.h>

namespace reserved_block_test {

TEST(ReservedBlock, OneAddressRefilledOnEveryCall)
{
    double* first = ReservedFillBlock();
    for (int i = 0; i < RESERVED_BLOCK_BYTES / 8; ++i)
        EXPECT_EQ(first[i], 1e300);
    first[0] = 1;
    first[31] = -5;
    double* second = ReservedFillBlock();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second[0], 1e300);
    EXPECT_EQ(second[31], 1e300);
    IgnoreReservedBlock(nullptr);
    const unsigned char bytes[RESERVED_BLOCK_BYTES] = {};
    IgnoreReservedBlock(bytes);
}

}  // namespace reserved_block_test
