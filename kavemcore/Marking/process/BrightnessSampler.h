#pragma once
// Contour thresholds that follow an uneven backlight: for every pixel half
// the brightness of the background photo (taken without a stone) at that
// point, the background first scaled to the brightness of the photo being
// traced. The factor found is kept for the next sampler.

#include "KavemApi.h"
#include "Geometry/ImageTracer.h"

#include <memory>

class OBJECT_REF;
class PHOTO_IMAGE;

class KAVEM_API BRIGHTNESS_SAMPLER final : public CONTOUR_THRESHOLD {
public:
    // Starts from the last factor written back (1 at start-up).
    BRIGHTNESS_SAMPLER(PHOTO_IMAGE* background, int level, int offset, int shiftX, int shiftY, double pixelOffset,
                       int correctionOn);
    BRIGHTNESS_SAMPLER(const BRIGHTNESS_SAMPLER&) = delete;
    BRIGHTNESS_SAMPLER& operator=(const BRIGHTNESS_SAMPLER&) = delete;
    // Writes the factor back for the next sampler.
    ~BRIGHTNESS_SAMPLER() override;

    // backgroundValue / 2 (toward zero) + offset.
    int threshold(int x, int y) override;
    // The scaled background pixel at the shifted point, rounded; the level
    // outside the background or once it was deleted.
    int threshold2(int x, int y) override { return backgroundValue(x, y); }
    double gradientWeight() override { return pixelOffset; }
    // Background brightness correction against the photo (a PHOTO_IMAGE).
    void correct(const OBJECT* photo) override;

    int backgroundValue(int x, int y);
    PHOTO_IMAGE* background();

    std::unique_ptr<OBJECT_REF> backgroundRef;  // null for an empty background
    int level;
    int offset;
    int shiftX, shiftY;
    int backgroundWidth = 0, backgroundHeight = 0;
    double pixelOffset;
    int correctionOn;
    double brightnessFactor;
};

// The factor the next sampler starts from.
KAVEM_API double BrightnessFactor();
KAVEM_API void SetBrightnessFactor(double factor);

// A sampler over the background placed with its centre at (centreX,
// centreY) of the photo; the current zoom level is added to the offset,
// the zoom's pixel offset to pixelOffset, and the zoom's automatic
// background flag (1 when unreadable) switches the correction.
KAVEM_API BRIGHTNESS_SAMPLER* MakeBrightnessSampler(PHOTO_IMAGE* background, int level, int offset, double centreX,
                                                    double centreY, double pixelOffset);
// A sampler over the open marking panel's background with its contour
// level, no shift; null without the panel.
KAVEM_API BRIGHTNESS_SAMPLER* MakeMarkingPanelBrightnessSampler(int offset, double pixelOffset);
