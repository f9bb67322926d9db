#pragma once
// Area-average resampling of 24-bit pictures: every destination pixel is
// the mean of the source area it covers, each source pixel weighted by the
// part of it inside that area. Rows are taken in the order given (top-down
// or bottom-up alike), three bytes a pixel, each row `stride` bytes apart.

#include <cstdint>

// False (nothing written) for a null buffer, a size below 1 or a stride
// shorter than a row.
bool StretchArea24(const uint8_t* src, int sw, int sh, int sstride, uint8_t* dst, int dw, int dh, int dstride);
