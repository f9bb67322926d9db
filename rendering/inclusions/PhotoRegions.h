// Photo texture regions: the rectangles cut from a photo around an
// inclusion's projection and the grey crop taken from the photo's pixels.
#pragma once

#include "devoru/Devoru.h"
#include "rendering/inclusions/InclusionImage.h"

#include <cstdint>
#include <functional>

namespace rendering {

// Poses match when all eight values (rotation, shift, scale) differ by at
// most 1e-10.
bool ConformsEqual(const CONFORM& a, const CONFORM& b);

struct RegionRect {
    uint32_t left = 0, top = 0, width = 0, height = 0;
};

inline bool operator==(const RegionRect& a, const RegionRect& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// The pixel rectangle of a projected box (x0, y0) - (x1, y1) in an image of
// width x height: left and top floored and held at 0, right and bottom
// edges rounded up. False when it lies wholly outside the image (left or
// top beyond it, or an empty size); NaN corners count as outside.
bool RectFromBox(double x0, double y0, double x1, double y1, uint32_t width, uint32_t height, RegionRect& out);

// The rectangle widened by margin pixels on each side, clipped to the image.
RegionRect AddMargin(const RegionRect& rect, uint32_t margin, uint32_t width, uint32_t height);

// Left and top rounded down, right and bottom edges rounded up to multiples
// of 8, clipped to the image.
RegionRect AlignCrop(const RegionRect& rect, uint32_t width, uint32_t height);

// Bytes of a 24-bit image with rows padded to 4 bytes; false when the
// buffer could not be addressed.
bool PhotoBufferSize(uint32_t width, uint32_t height, uint64_t& rowBytes, uint64_t& totalBytes);

// Reads the photo's pixels (24-bit rows, bottom row first, padded to 4
// bytes) through copyPixels and stores the crop as a grey JPEG image with
// its rows top-down. False, with the image reset, when the size is refused,
// the memory is missing, the read fails or the crop leaves the photo.
bool CropPhotoToGrey(uint32_t width, uint32_t height, const std::function<bool(uint8_t*)>& copyPixels,
                     const RegionRect& crop, CInclusionImage& image);

// A part of a stored region image, in that image's own coordinates, as a
// new grey JPEG image (rows kept in order). False, with the result reset,
// when the source is not valid or the part leaves it.
bool RecropRegionImage(const CInclusionImage& source, const RegionRect& part, CInclusionImage& result);

}  // namespace rendering
