/*
 * Converts parameter 41 between its stored and its used value by a factor that depends on
 * parameter 7; values of zero or above pass unchanged both ways.
 */
#include "Diamond/CrownParameter.h"

#include <cmath>

namespace {
constexpr double kCrownParameterRatio = 1.2071067811865475;  // (1 + sqrt 2) / 2
constexpr double kCrownParameterEps = 1e-8;
}  // namespace

double ConvertOldCrownParameter(double y, double p7, bool newForm)
{
    if (y >= 0.0 || std::fabs(p7) < kCrownParameterEps)
        return y;
    const double d = p7 * kCrownParameterRatio;
    const double g = d - (1.0 - p7);
    if (std::fabs(g) < kCrownParameterEps)
        return y;
    // With p7 = 0.6, d is 0.724 and g 0.324, so y = -0.1 becomes -0.261; ConvertNewCrownParameter
    // multiplies by the reciprocal and gets -0.1 back.
    if (d >= 1.0 - p7)
        return y * g / (d - p7);
    if (newForm)
        return y;
    return 1.0 - d > kCrownParameterEps ? y * g / (1.0 - d) : 1.0;
}

double ConvertNewCrownParameter(double v, double p7)
{
    if (v >= 0.0 || std::fabs(p7) < kCrownParameterEps)
        return v;
    const double d = p7 * kCrownParameterRatio;
    const double g = d - (1.0 - p7);
    if (std::fabs(g) < kCrownParameterEps || d < 1.0 - p7)
        return v;
    return v * (d - p7) / g;
}
