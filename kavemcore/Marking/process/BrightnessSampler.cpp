/*
 * Turns the brightness of a background photo into contour thresholds and matches it to the photo
 * being traced. A maker function reads the zoom settings and builds a sampler, which starts from a
 * shared factor; correct may then replace that factor, and the destructor stores it for samplers
 * made later. So correct has to run before the thresholds are read if they are to follow the new
 * photo.
 */
#include "Marking/process/BrightnessSampler.h"

#include "Diamond/SampleStatistics.h"
#include "Marking/solution/MarkingHost.h"
#include "ui/toolkit/NamedPanel.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/ValueFields.h"

#include <atomic>
#include <cmath>

namespace {

// Written by a sampler's destructor on the photo step's thread, read by
// samplers made on the main thread.
std::atomic<double> gBrightnessFactor{1.0};

// Halves go up: 2.5 gives 3 and -2.5 gives -2.
int SamplerRound(double v) { return static_cast<int>(std::floor(v + 0.5)); }

enum : int {
    ZOOM_VALUE_PIXEL_OFFSET = 96,
    ZOOM_VALUE_AUTOMATIC_BACKGROUND = 97,
};

}  // namespace

double BrightnessFactor() { return gBrightnessFactor.load(); }

void SetBrightnessFactor(double factor) { gBrightnessFactor.store(factor); }

BRIGHTNESS_SAMPLER::BRIGHTNESS_SAMPLER(PHOTO_IMAGE* image, int level_, int offset_, int shiftX_, int shiftY_,
                                       double pixelOffset_, int correctionOn_)
        : level(level_), offset(offset_), shiftX(shiftX_), shiftY(shiftY_), pixelOffset(pixelOffset_),
          correctionOn(correctionOn_), brightnessFactor(gBrightnessFactor.load())
{
    // Without a usable image the size stays 0 and the reference null, so backgroundValue answers
    // the level everywhere.
    if (image && image->width >= 1 && image->height >= 1) {
        backgroundRef = std::make_unique<OBJECT_REF>(image);
        backgroundWidth = image->width;
        backgroundHeight = image->height;
    }
}

BRIGHTNESS_SAMPLER::~BRIGHTNESS_SAMPLER() { gBrightnessFactor.store(brightnessFactor); }

PHOTO_IMAGE* BRIGHTNESS_SAMPLER::background()
{
    return backgroundRef ? static_cast<PHOTO_IMAGE*>(backgroundRef->get()) : nullptr;
}

int BRIGHTNESS_SAMPLER::backgroundValue(int x, int y)
{
    const int bx = x + shiftX, by = y + shiftY;
    PHOTO_IMAGE* image = background();
    if (image && bx >= 0 && bx < backgroundWidth && by >= 0 && by < backgroundHeight)
        return SamplerRound(image->getPixel(bx, by) * brightnessFactor);
    return level;
}

// A background pixel of 180 with factor 1.1 and offset 5 gives 198 / 2 + 5 = 104. The fallback
// level is halved as well: 100 gives 55.
int BRIGHTNESS_SAMPLER::threshold(int x, int y) { return backgroundValue(x, y) / 2 + offset; }

void BRIGHTNESS_SAMPLER::correct(const OBJECT* object)
{
    PHOTO_IMAGE* image = background();
    if (!correctionOn || !object || object->getType() != PHOTO_IMAGE_TYPE || !image)
        return;
    const auto* photo = static_cast<const PHOTO_IMAGE*>(object);
    const double dx = photo->offsetX - image->offsetX;
    const double dy = photo->offsetY - image->offsetY;
    SampleStatistics* ratios = MakeStoredSampleStatistics();
    SampleStatistics* trimmed = MakeStoredSampleStatistics();
    if (!ratios || !trimmed) {
        if (ratios)
            ratios->release();
        if (trimmed)
            trimmed->release();
        return;
    }
    // One point is taken every 20 pixels, starting 10 in: a 100 x 100 background has only 25, too
    // few for a correction, and 200 x 100 has exactly 50.
    for (int y = 10; y < image->height; y += 20)
        for (int x = 10; x < image->width; x += 20) {
            const int b = image->getPixel(x, y);
            const int p = photo->getPixel(SamplerRound(x + dx), SamplerRound(y + dy));
            // Only points where the photo is brighter than half the background count, so dark
            // areas stay out of the ratio: for b = 100, p must be at least 51. The bound on b also
            // keeps the division away from zero.
            if (p != 0 && b >= 34 && b / 2 < p)
                ratios->add(static_cast<double>(p) / b);
        }
    // The trimmed mean only centres the band; the factor comes from the untrimmed ratios within 5
    // % of it, so a mean of 0.8 takes those from 0.76 to 0.84.
    TrimSampleStatistics(trimmed, ratios, 0.3);
    const double m = trimmed->mean();
    SampleStatistics* band = MakeStoredSampleStatistics();
    int count = 0;
    if (band) {
        count = CopySampleStatisticsInRange(band, ratios, 0.95 * m, 1.05 * m);
        // The ratios use unscaled background pixels, so the new mean replaces the old factor
        // instead of multiplying it. With fewer than 50 the old factor stays.
        if (count >= 50)
            brightnessFactor = band->mean();
        band->release();
    }
    if (count < 50)
        message_printf("Background brightness correction cancelled due to number of active point are %i (less then "
                       "50)\n",
                       count);
    ratios->release();
    trimmed->release();
}

namespace {

// Adds the zoom's level to the offset, its pixel offset to pixelOffset;
// answers the automatic background flag (1 when unreadable).
int SamplerZoomSettings(int& offset, double& pixelOffset)
{
    int correction = 1;
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        int zoomLevel = 0;
        if (zoom->getValue(ZOOM_VALUE_OPTICS_LEVEL, PROPERTY_INT, &zoomLevel) == 0)
            offset += zoomLevel;
        double zoomPixelOffset = 0;
        if (zoom->getValue(ZOOM_VALUE_PIXEL_OFFSET, PROPERTY_DOUBLE, &zoomPixelOffset) == 0)
            pixelOffset += zoomPixelOffset;
        if (zoom->getValue(ZOOM_VALUE_AUTOMATIC_BACKGROUND, PROPERTY_INT, &correction) != 0)
            correction = 1;
        zoom->release();
    }
    return correction;
}

}  // namespace

BRIGHTNESS_SAMPLER* MakeBrightnessSampler(PHOTO_IMAGE* image, int level, int offset, double centreX, double centreY,
                                          double pixelOffset)
{
    int shiftX = 0, shiftY = 0;
    if (image) {
        shiftX = SamplerRound(centreX - image->offsetX + image->width / 2);
        shiftY = SamplerRound(centreY - image->offsetY + image->height / 2);
    }
    // This call also changes offset and pixelOffset, so it comes before the constructor that takes
    // them.
    const int correction = SamplerZoomSettings(offset, pixelOffset);
    return new BRIGHTNESS_SAMPLER(image, level, offset, shiftX, shiftY, pixelOffset, correction);
}

BRIGHTNESS_SAMPLER* MakeMarkingPanelBrightnessSampler(int offset, double pixelOffset)
{
    MARKING_HOST* panel = GetMarkingHost();
    if (!panel)
        return nullptr;
    // A missing field or one of another type gives a null cast and so the level 100.
    auto* field = dynamic_cast<INT_SLIDER*>(panel->hostPanel()->findValueField("contourLevel"));
    const int level = field ? field->getValue() : 100;
    const int correction = SamplerZoomSettings(offset, pixelOffset);
    return new BRIGHTNESS_SAMPLER(panel->backgroundImage(), level, offset, 0, 0, pixelOffset, correction);
}
