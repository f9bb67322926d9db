#pragma once
// The profile of a round cut model about its main axis, filled by the
// caller (who owns its arrays): points (radius, height) of the model of
// size 1, and lines (u, v, w): a point at radius r and height h lies in the
// model of size s when u r + v h + w s <= 0 for every line.

#include <cstdint>

struct REVOLVED_PROFILE {
    int32_t pointCount = 0;
    const double* points = nullptr;  // pointCount (radius, height) pairs
    int32_t lineCount = 0;
    const double* lines = nullptr;   // lineCount (u, v, w) triples
};
