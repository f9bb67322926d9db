/*
 * Computes a power through the logarithm, settling the special exponents first, so that y = 0
 * gives 1 even for x = 0.
 */
#include "gemrender/Colour.h"

#include <cmath>

namespace gemrender {

double SafePow(double x, double y)
{
    if (y == 1)
        return x;
    if (y == 0)
        return 1;
    if (x <= 0)
        return 0;
    static const double lnTiny = std::log(1e-300);
    const double e = y * std::log(x);
    if (e < lnTiny)
        return 0;
    return std::exp(e);
}

}  // namespace gemrender
