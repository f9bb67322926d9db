#pragma once
// One rough window: a window marked on one side of the stone's polished
// polyhedron, with a contour on a photo. The contour part's first header
// integer holds the side's index. The open model owns its rough windows.

#include "devoru/Devoru.h"
#include "viewer/gem/InclusionContainer.h"

#include <cmath>
#include <cstdint>
#include <limits>

struct RoughWindowRecord : InclusionPhotoContour {
    int32_t depth = 0;
    DEVORU sidePoint{0, 0, 0};
    DEVORU sideNormal{0, 0, 0};
    double secondValue = 0;
    double firstValue = 0;
};

// A stored double as an int32, truncated toward zero and held within the
// int32 range; NaN reads 0.
inline int32_t TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
