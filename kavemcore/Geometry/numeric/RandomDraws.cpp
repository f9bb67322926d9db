#include "Geometry/numeric/RandomDraws.h"

namespace {

// An LCG value mapped to [-1, 1).
double symmetricUnit(uint32_t u) { return static_cast<double>(u) * 0x1p-31 - 1; }

}  // namespace

void LCG_GENERATOR::square(DEVORU2& out)
{
    const uint32_t a = step(state2);
    const uint32_t b = step(state1);
    out.x = symmetricUnit(b);
    out.y = symmetricUnit(a);
}
