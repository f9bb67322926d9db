#include "Geometry/ReservedBlock.h"

namespace {

constexpr int RESERVED_DOUBLES = RESERVED_BLOCK_BYTES / sizeof(double);

}  // namespace

double* ReservedFillBlock()
{
    // Made at first use and never destroyed.
    static double block[RESERVED_DOUBLES];
    for (double& value : block)
        value = 1e300;
    return block;
}

void IgnoreReservedBlock(const unsigned char*) {}
