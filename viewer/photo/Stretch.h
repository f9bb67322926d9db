#pragma once
// The area-average resampler of 24-bit pictures (three bytes a pixel),
// used wherever a photo is shown at another size: thumbnails, the photo
// list and the scenes' photo drawing.

#include <cstddef>
#include <cstdint>
#include <vector>

// Each destination pixel becomes the rounded mean of the source pixels
// under it (at least one, so enlarging repeats pixels). Rows keep their
// order, so top-down and bottom-up pictures both work; strides are the
// bytes from one row to the next. Nothing is written for an empty source
// or destination.
void StretchArea24(const uint8_t* source, int sourceWidth, int sourceHeight, size_t sourceStride, uint8_t* destination,
                   int destinationWidth, int destinationHeight, size_t destinationStride);

// The same between DIB-style pictures (rows padded to 4 bytes); the result
// has outHeight rows of DibRowBytes(outWidth, 24) bytes (zeros for an empty
// source).
std::vector<uint8_t> StretchArea24(const uint8_t* pixels, int width, int height, int outWidth, int outHeight);
