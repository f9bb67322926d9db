#pragma once
// The area resampling of a grey block into another, on plain bytes: the
// photo resamplers' arithmetic without the image and canvas objects, so
// that it compiles alone.

#include <cstddef>

// Target pixel (j, i) of the width x height block at target (rows stride
// bytes apart) covers the source square of side 1/scale from
// (startX + j/scale, startY + i/scale) of the w x h block pixels (null: an
// empty source); its value is the sum of the source pixels it overlaps
// weighted by the overlap, times scale^2, rounded half up into 0..255 and
// put through the 256-byte table (null: as it is). Source pixels outside
// the block add nothing. scale is positive and finite.
void ResampleAreaBytes(unsigned char* target, std::ptrdiff_t stride, int width, int height,
                       const unsigned char* pixels, int w, int h, double startX, double startY, double scale,
                       const unsigned char* table);

// v rounded half up into 0..255 (below 0 gives 0), through the table when
// there is one.
inline unsigned char ResampledByte(double v, const unsigned char* table)
{
    // Below 1 after the half is added the floor is at most 0, and from 1
    // on truncation is the floor.
    const double r = v + 0.5;
    const int b = r < 1.0 ? 0 : r >= 255.0 ? 255 : static_cast<int>(r);
    return table ? table[b] : static_cast<unsigned char>(b);
}
