// Brightness normalisation of a photo region: the user's outlines drawn
// into a mask, the crop's brightness measured inside it, dark crops lifted
// by a linear lookup table.
#pragma once

#include "rendering/common/VitrelAutoImpl.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace rendering {

class CInclusionExpRegionItem;

// A 24-bit RGB mask, rows of width x 3 bytes top first.
class CImageMaskContainer : public CVitrelAutoImpl {
public:
    // A new black mask of that size; false (and none) for an empty or
    // oversized one.
    bool Create(int width, int height);
    bool FillBackground(const uint8_t colour[3]);
    // Even-odd fill, sampled at pixel centres; false without a mask or
    // points.
    bool FillPolygon(const std::vector<std::pair<int, int>>& points, uint8_t red, uint8_t green, uint8_t blue,
                     uint8_t alpha);

    bool HasBitmap() const { return !pixels_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Step() const { return width_ * 3; }
    const uint8_t* Pixels() const { return pixels_.data(); }

private:
    ~CImageMaskContainer() override = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// A contour point in mask pixels: (x - left, y - top) truncated towards 0.
std::pair<int, int> MaskPoint(float x, float y, uint32_t left, uint32_t top);

// The mask of the region's outlines (white inside), with one reference
// for the caller; null without a valid image, without contours or when a
// fill fails.
CImageMaskContainer* BuildRegionMask(const CInclusionExpRegionItem& region);

// Measures the region image inside its outlines and lifts it when its
// 62nd-percentile grey level is at most 0.65 of full scale; changed tells
// whether the image was rewritten. False (image untouched) when it cannot
// be measured.
bool AnalyseRegionBrightness(CInclusionExpRegionItem& region, bool& changed);

// Mode 1 only: on a successful analysis the region's analysed flag becomes
// 1 and its brightened flag whether the image changed; a failure leaves
// both as they were.
bool NormaliseRegionBrightness(CInclusionExpRegionItem& region, int mode);

}  // namespace rendering
