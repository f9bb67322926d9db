#pragma once
// A photo pixel position as contours keep it.

#include <cstdint>

struct PIXEL_POINT {
    int16_t x, y;
};
