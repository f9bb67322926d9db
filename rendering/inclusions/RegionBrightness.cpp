/*
 * Measures how bright a photo region is inside its contours and lifts the image when it is too
 * dark. BuildRegionMask paints the contours white on black, and AnalyseRegionBrightness uses that
 * mask to blank the grey pixels outside them, then reads a brightness level from the histogram. If
 * the level is low, applyTable stretches the image through a piecewise linear table.
 * NormaliseRegionBrightness runs this for mode 1 and records the outcome in the region's words.
 */
#include "rendering/inclusions/RegionBrightness.h"

#include "rendering/InclusionsSerializer.h"
#include "rendering/inclusions/IppImage.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace rendering {

bool CImageMaskContainer::Create(int width, int height)
{
    // The old bitmap goes first, so a refused size leaves the container without one.
    pixels_.clear();
    width_ = height_ = 0;
    if (width <= 0 || height <= 0 || int64_t(width) * 3 * height > INT_MAX)
        return false;
    pixels_.assign(size_t(width) * 3 * size_t(height), 0);
    width_ = width;
    height_ = height;
    return true;
}

bool CImageMaskContainer::FillBackground(const uint8_t colour[3])
{
    if (!HasBitmap())
        return false;
    for (size_t i = 0; i < pixels_.size(); i += 3)
        std::copy(colour, colour + 3, pixels_.begin() + std::ptrdiff_t(i));
    return true;
}

bool CImageMaskContainer::FillPolygon(const std::vector<std::pair<int, int>>& points, uint8_t red, uint8_t green,
                                      uint8_t blue, uint8_t alpha)
{
    if (!HasBitmap() || points.empty())
        return false;
    const uint8_t colour[3] = {red, green, blue};
    const size_t n = points.size();
    std::vector<double> crossings;
    for (int row = 0; row < height_; ++row) {
        // Each pixel row is sampled along its centre line. The edge from (0, 0) to (4, 4) meets
        // row 1, at y = 1.5, in x = 1.5.
        const double y = row + 0.5;
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const auto [x0, y0] = points[i];
            const auto [x1, y1] = points[(i + 1) % n];
            // Half-open in y so that a vertex on the line counts once.
            if ((y0 <= y) != (y1 <= y))
                crossings.push_back(x0 + (y - y0) * (double(x1) - x0) / (double(y1) - y0));
        }
        std::sort(crossings.begin(), crossings.end());
        uint8_t* line = pixels_.data() + size_t(row) * size_t(Step());
        // A closed outline crosses a line an even number of times, so sorted crossings pair up
        // into inside spans. Where one polygon overlaps itself, the doubly covered part stays
        // unpainted; separate polygons simply paint over each other.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Pixels whose centre lies in [start, end).
            const int from = int(std::clamp(std::ceil(crossings[k] - 0.5), 0.0, double(width_)));
            const int to = int(std::clamp(std::ceil(crossings[k + 1] - 0.5), 0.0, double(width_)));
            for (int x = from; x < to; ++x)
                for (int c = 0; c < 3; ++c) {
                    uint8_t& p = line[3 * x + c];
                    // Alpha 255 gives the colour itself and 0 keeps the old value; white at alpha
                    // 128 over black gives 128.
                    p = uint8_t((colour[c] * alpha + p * (255 - alpha)) / 255);
                }
        }
    }
    return true;
}

std::pair<int, int> MaskPoint(float x, float y, uint32_t left, uint32_t top)
{
    // Held far outside any mask, so that damaged points stay integers.
    auto toInt = [](double v) {
        // Truncates towards zero, so -0.5 becomes 0 and 5.7 becomes 5. The clamp comes before the
        // cast, which would be undefined for values outside int.
        return std::isnan(v) ? 0 : int(std::clamp(std::trunc(v), -double(1 << 30), double(1 << 30)));
    };
    return {toInt(double(x) - left), toInt(double(y) - top)};
}

CImageMaskContainer* BuildRegionMask(const CInclusionExpRegionItem& region)
{
    // The rectangle is used as left, top, width, height. On success the caller holds a reference
    // to the mask and must Release it; a null result needs nothing.
    auto& contours = const_cast<CInclusionExpRegionItem&>(region).Contours();
    if (!region.photoImage.IsValid() || contours.Count() < 1)
        return nullptr;
    auto* mask = new CImageMaskContainer;
    mask->AddRef();
    const uint8_t black[3] = {0, 0, 0};
    bool ok = region.regionRect[2] <= INT_MAX && region.regionRect[3] <= INT_MAX &&
              mask->Create(int(region.regionRect[2]), int(region.regionRect[3])) && mask->FillBackground(black);
    std::vector<std::pair<int, int>> polygon;
    for (int i = 0; ok && i < contours.Count(); ++i) {
        const CUserContour* contour = contours.At(i);
        // Empty contours are passed over because FillPolygon reports no points as a failure. If
        // none has points, the mask stays black and AnalyseRegionBrightness refuses it.
        if (!contour || contour->points.empty())
            continue;
        polygon.clear();
        for (const auto& [x, y] : contour->points)
            polygon.push_back(MaskPoint(x, y, region.regionRect[0], region.regionRect[1]));
        ok = mask->FillPolygon(polygon, 255, 255, 255, 255);
    }
    if (!ok) {
        mask->Release();
        return nullptr;
    }
    return mask;
}

namespace {

// Lifts the image in place through the table; false (image untouched) on
// any failure or another pixel kind.
bool applyTable(CInclusionImage& image, const Ipp32s values[3], const Ipp32s levels[3])
{
    const bool three = image.pixelKind == CInclusionImage::kRgb;
    if (!three && image.pixelKind != CInclusionImage::kGrey)
        return false;
    const int w = int(image.width), h = int(image.height);
    TIppImage<unsigned char> copy;
    if (!copy.Allocate(w, h, three))
        return false;
    const uint32_t kind = three ? CInclusionImage::kRgb : CInclusionImage::kGrey;
    // The table runs on this copy, in the layer's own row step, so that a failing call leaves the
    // image as it was.
    if (!image.GetPixelsWithStride(copy.Pixels(), uint64_t(copy.Step()) * uint64_t(h), kind, uint32_t(copy.Step())))
        return false;
    IppStatus status;
    if (three) {
        const Ipp32s* v[3] = {values, values, values};
        const Ipp32s* l[3] = {levels, levels, levels};
        int n[3] = {3, 3, 3};
        status = ippiLUT_Linear_8u_C3IR(copy.Pixels(), copy.Step(), copy.Size(), v, l, n);
    } else {
        status = ippiLUT_Linear_8u_C1IR(copy.Pixels(), copy.Step(), copy.Size(), values, levels, 3);
    }
    if (status != ippStsNoErr)
        return false;
    CInclusionImage lifted;
    if (!lifted.SetPixels(copy.Pixels(), image.width, image.height, kind, uint32_t(copy.Step()), image.storageType, false))
        return false;
    // SetPixels has reset these three, so they are carried over by hand. The new image has no
    // compressed form yet, which makes the next blockSize call encode the lifted pixels.
    lifted.word1 = image.word1;
    lifted.word2 = image.word2;
    lifted.scale = image.scale;
    image = lifted;
    return true;
}

}  // namespace

bool AnalyseRegionBrightness(CInclusionExpRegionItem& region, bool& changed)
{
    changed = false;
    CImageMaskContainer* mask = BuildRegionMask(region);
    if (!mask)
        return false;
    CInclusionImage& image = region.photoImage;
    const int w = int(image.width), h = int(image.height);
    // The mask has the rectangle's size, the pixels the image's: they must agree.
    const bool sameSize = mask->Width() == w && mask->Height() == h;
    TIppImage<unsigned char> m, g;
    bool ok = sameSize && m.Allocate(w, h, false) && g.Allocate(w, h, false) &&
              ippiCopy_8u_C3C1R(mask->Pixels(), mask->Step(), m.Pixels(), m.Step(), m.Size()) == ippStsNoErr;
    // The mask is already copied into m, and releasing it here, ahead of the returns below, covers
    // failure and success alike.
    mask->Release();
    ok = ok && image.GetPixelsWithStride(g.Pixels(), uint64_t(g.Step()) * uint64_t(h), CInclusionImage::kGrey,
                                         uint32_t(g.Step()));
    // Mask bytes are 255 or 0, so the AND keeps grey values inside the contours and turns those
    // outside to 0.
    ok = ok && ippiAnd_8u_C1IR(m.Pixels(), m.Step(), g.Pixels(), g.Step(), g.Size()) == ippStsNoErr;
    Ipp32s outside = 0, outsideLevels[2], histogram[256], levels[257];
    // Two levels, 0 and 1, make a single bin that counts the zero bytes of the mask, that is, the
    // pixels outside.
    ok = ok && ippiHistogramEven_8u_C1R(m.Pixels(), m.Step(), m.Size(), &outside, outsideLevels, 2, 0, 1) == ippStsNoErr;
    ok = ok && ippiHistogramEven_8u_C1R(g.Pixels(), g.Step(), g.Size(), histogram, levels, 257, 0, 256) == ippStsNoErr;
    const int64_t total = int64_t(w) * h;
    // Contours that cover no pixel leave nothing to measure.
    if (!ok || outside == total)
        return false;
    const int64_t target = int64_t(double(total - outside) * 0.62);
    int64_t sum = 0;
    int level = 255;
    for (int i = 0; i < 256; ++i) {
        sum += histogram[i];
        // Blanked pixels all fall into bin 0, so their number is taken off the running sum. With
        // 1000 pixels and 395 outside, target is 375 and the level is the first at which sum
        // reaches 770.
        if (sum - outside >= target) {
            level = i;
            break;
        }
    }
    const double x = level / 256.0;
    // Level 167 gives 0.652 and counts as bright enough, a success without change; level 166 gives
    // 0.648 and goes on to the table.
    if (x > 0.65)
        return true;
    const Ipp32s values[3] = {0, 165, 256};
    // The measured level is moved to 165 and the ends stay put: level 128 gives x = 0.5 and a
    // middle entry of 127, so 127 becomes 165. At level 166 the entry is 165 itself, so the lift
    // fades out towards the limit. The whole image is changed, not just the inside of the
    // contours.
    const Ipp32s tableLevels[3] = {0, Ipp32s(x * 255), 256};
    if (!applyTable(image, values, tableLevels))
        return false;
    changed = true;
    return true;
}

bool NormaliseRegionBrightness(CInclusionExpRegionItem& region, int mode)
{
    if (mode != 1)
        return false;
    bool changed = false;
    if (!AnalyseRegionBrightness(region, changed))
        return false;
    // Written only after a successful analysis: words[1] marks that it ran, words[2] whether the
    // pixels changed.
    region.words[1] = 1;
    region.words[2] = changed ? 1 : 0;
    return true;
}

}  // namespace rendering
