#pragma once
// The background page of the tuning wizard: a series of camera photos of
// the empty holder averaged into the scene photo, with the camera noise on
// the picture's centre and the mean background level, and on request the
// stored background photo corrected with the new average.

#include "KavemApi.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <atomic>
#include <cstdint>
#include <vector>

class PHOTO_IMAGE;

// Takes the background page's pictures.
class KAVEM_API BACKGROUND_PHOTO_SOURCE {
public:
    virtual ~BACKGROUND_PHOTO_SOURCE() = default;
    // A new camera photo into image (its size kept); true when taken.
    // From the page's worker thread.
    virtual bool take(PHOTO_IMAGE* image);
};

class KAVEM_API BACKGROUND_PAGE : public WIZARD_PAGE {
public:
    BACKGROUND_PAGE(INT_VALUE* imageCount, BACKGROUND_PHOTO_SOURCE* source, TUNE_TASK_ITEM* taskEntry = nullptr,
                    WIZARD_STEP* nextPage = nullptr);
    ~BACKGROUND_PAGE() override;

    void run() override;
    // The page's step; without another page from it, the page's own next.
    WIZARD_STEP* runStep() override;

    INT_VALUE* imageCount;
    BACKGROUND_PHOTO_SOURCE* source;
    INT_HOLDER correctBackground{0};
    std::atomic<int> result{0};
    WIZARD_STEP* nextPage;
};

// The average of the series: the mean over all pixels of the image, and
// the spread (maximum - minimum) of the centre pixel over the series.
struct KAVEM_API BACKGROUND_AVERAGE {
    // Starts a sum over images of width x height.
    void reset(int width, int height);
    // One more image of that size.
    void add(const unsigned char* pixels);
    // round(sum / images) per pixel into out (width x height bytes);
    // answers the mean of those pixels (0 without images).
    double average(unsigned char* out) const;
    int spread() const;

    int width = 0, height = 0, images = 0;
    std::vector<uint32_t> sum;
    int centreMin = 255, centreMax = 0;
};
