/*
 * Turns a projected box into a pixel rectangle and cuts that rectangle out of a photo or an
 * already stored image as a grey JPEG-type image. RectFromBox gives a rectangle that may still run
 * past the image; AddMargin and AlignCrop clip it, and the two crop functions refuse one that is
 * not wholly inside. Both crops build a full RGB buffer first and leave the cutting and grey
 * conversion to SetPixels, which gets a pointer to the crop's first pixel and the full row step.
 */
#include "rendering/inclusions/PhotoRegions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace rendering {
namespace {

// A floored or rounded-up edge as an unsigned pixel index: below 0 gives 0,
// beyond the range holds at its top.
uint32_t edge(double v)
{
    // Written as a negated test so that NaN gives 0 too. The bounds come before the cast because
    // converting an out-of-range double to an integer is undefined.
    if (!(v > 0.0))
        return 0;
    if (v >= 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(v);
}

// 13 becomes 20 / 8 * 8 = 16. The cap is the largest multiple of 8 that fits in 32 bits.
uint32_t roundUp8(uint64_t v) { return uint32_t(std::min<uint64_t>((v + 7) / 8 * 8, 0xFFFFFFF8u)); }

}  // namespace

bool ConformsEqual(const CONFORM& a, const CONFORM& b)
{
    const double av[8] = {a.spin.w, a.spin.x, a.spin.y, a.spin.z, a.shift.x, a.shift.y, a.shift.z, a.scale};
    const double bv[8] = {b.spin.w, b.spin.x, b.spin.y, b.spin.z, b.shift.x, b.shift.y, b.shift.z, b.scale};
    for (int i = 0; i < 8; ++i) {
        // The negated comparison makes a NaN in either pose count as different. Values are
        // compared one by one, so a spin with all four signs flipped does not match.
        if (!(std::fabs(av[i] - bv[i]) <= 1e-10))
            return false;
    }
    return true;
}

bool RectFromBox(double x0, double y0, double x1, double y1, uint32_t width, uint32_t height, RegionRect& out)
{
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
        return false;
    RegionRect r;
    r.left = edge(std::floor(x0));
    r.top = edge(std::floor(y0));
    const uint32_t right = edge(std::ceil(x1)), bottom = edge(std::ceil(y1));
    // Right is not clipped to the image: x0 = -3.2 and x1 = 10.1 give left 0 and width 11, even in
    // an image 8 pixels wide.
    r.width = right > r.left ? right - r.left : 0;
    r.height = bottom > r.top ? bottom - r.top : 0;
    if (r.left >= width || r.top >= height || r.width == 0 || r.height == 0)
        return false;
    out = r;
    return true;
}

RegionRect AddMargin(const RegionRect& rect, uint32_t margin, uint32_t width, uint32_t height)
{
    RegionRect r = rect;
    uint64_t w = r.width, h = r.height;
    if (r.left >= margin) {
        r.left -= margin;
        w += margin;
    } else {
        // Only the part of the margin that exists on this side is added, which keeps the right
        // edge correct. Left 3, width 10 and margin 5 give 13 here and 18 in the end: the old edge
        // 13 plus 5.
        w += r.left;
        r.left = 0;
    }
    if (r.top >= margin) {
        r.top -= margin;
        h += margin;
    } else {
        h += r.top;
        r.top = 0;
    }
    w += margin;
    h += margin;
    r.width = uint32_t(r.left >= width ? 0 : std::min<uint64_t>(w, uint64_t(width) - r.left));
    r.height = uint32_t(r.top >= height ? 0 : std::min<uint64_t>(h, uint64_t(height) - r.top));
    return r;
}

RegionRect AlignCrop(const RegionRect& rect, uint32_t width, uint32_t height)
{
    RegionRect r;
    r.left = rect.left / 8 * 8;
    r.top = rect.top / 8 * 8;
    // Left 13 and width 10 give left 8 and right 24, so width 16. In an image 20 wide the edge
    // stops at 20 and the width is 12, no multiple of 8.
    const uint32_t right = std::min<uint32_t>(roundUp8(uint64_t(rect.left) + rect.width), width);
    const uint32_t bottom = std::min<uint32_t>(roundUp8(uint64_t(rect.top) + rect.height), height);
    r.width = right > r.left ? right - r.left : 0;
    r.height = bottom > r.top ? bottom - r.top : 0;
    return r;
}

bool PhotoBufferSize(uint32_t width, uint32_t height, uint64_t& rowBytes, uint64_t& totalBytes)
{
    const uint64_t row = (uint64_t(width) * 3 + 3) / 4 * 4;
    if (row > std::numeric_limits<uint32_t>::max())
        return false;
    const uint64_t total = row * height;  // < 2^64: both factors are below 2^32
    if (total > uint64_t(std::numeric_limits<std::ptrdiff_t>::max()))
        return false;
    rowBytes = row;
    totalBytes = total;
    return true;
}

namespace {

bool insideImage(const RegionRect& r, uint32_t width, uint32_t height)
{
    // The position is tested first so that the subtractions cannot wrap, and comparing against
    // what remains avoids a sum that could overflow.
    return r.width != 0 && r.height != 0 && r.left < width && r.top < height && r.width <= width - r.left &&
           r.height <= height - r.top;
}

template <class Fill>
bool withBuffer(uint64_t bytes, std::vector<uint8_t>& buffer, Fill fill)
{
    try {
        buffer.resize(size_t(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // Outside the try block, so exceptions thrown by fill itself still reach the caller.
    return fill(buffer.data());
}

}  // namespace

bool CropPhotoToGrey(uint32_t width, uint32_t height, const std::function<bool(uint8_t*)>& copyPixels,
                     const RegionRect& crop, CInclusionImage& image)
{
    image.Reset();
    uint64_t rowBytes = 0, total = 0;
    if (width == 0 || height == 0 || !PhotoBufferSize(width, height, rowBytes, total))
        return false;
    if (!insideImage(crop, width, height) || !copyPixels)
        return false;
    std::vector<uint8_t> pixels;
    if (!withBuffer(total, pixels, copyPixels))
        return false;
    // Rows are stored bottom first: the crop's lowest row comes first.
    const uint64_t firstRow = uint64_t(height) - crop.top - crop.height;
    // With height 100, crop top 10 and crop height 20, firstRow is 70, which holds image row 29,
    // the crop's lowest. SetPixels then reads these 20 rows in reverse.
    const uint8_t* start = pixels.data() + firstRow * rowBytes + uint64_t(crop.left) * 3;
    return image.SetPixels(start, crop.width, crop.height, CInclusionImage::kRgb, uint32_t(rowBytes),
                           CInclusionImage::kJpegGrey, true);
}

bool RecropRegionImage(const CInclusionImage& source, const RegionRect& part, CInclusionImage& result)
{
    // result must be a different object from source, which would otherwise be emptied before it is
    // read.
    result.Reset();
    if (!source.IsValid() || !insideImage(part, source.width, source.height))
        return false;
    const uint64_t rowBytes = uint64_t(source.width) * 3;
    const uint64_t total = rowBytes * source.height;
    if (rowBytes > std::numeric_limits<uint32_t>::max())
        return false;
    std::vector<uint8_t> rgb;
    // Alignment 1 means no padding, matching rowBytes. Grey survives the trip through RGB exactly,
    // as the average of three equal values is that value.
    if (!withBuffer(total, rgb, [&](uint8_t* out) { return source.GetPixels(out, total, CInclusionImage::kRgb, 1); }))
        return false;
    const uint8_t* start = rgb.data() + part.top * rowBytes + uint64_t(part.left) * 3;
    return result.SetPixels(start, part.width, part.height, CInclusionImage::kRgb, uint32_t(rowBytes),
                            CInclusionImage::kJpegGrey, false);
}

}  // namespace rendering
