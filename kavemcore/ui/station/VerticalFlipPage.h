#pragma once
// The vertical flip page: on every contour of a caliber turned once round
// the rotation motor, how far the middle of its silhouette lies from the
// rotation axis's image column at the two guide-line rows; leaving it
// forward with a result and the box checked adds the mean deviation to the
// current zoom's vertical flip (zoom value 3).

#include "KavemApi.h"
#include "ui/station/ContourSource.h"
#include "ui/station/SceneLineSteps.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <atomic>
#include <vector>

class CHECK_BOX;
class CONTOUR;
class SampleStatistics;

// The trimmed mean left and right edge columns of the contour on the 21
// rows round row (the image-centre offset added, corrected through the
// current photo transformation); false when a side has no sample.
KAVEM_API bool EdgeMeans(const CONTOUR* contour, double row, double& left, double& right);
// For every contour and each of the guides' two horizontal lines with
// edges: the middle's offset from the first contour's axis column (+ 255.5)
// into offsets, the width into widths (either may be null). Answers the
// number of samples.
KAVEM_API int GuideLineSamples(const std::vector<CONTOUR*>& contours, FRAME_RECORD& guides, SampleStatistics* offsets,
                               SampleStatistics* widths);

class KAVEM_API VERTICAL_FLIP_PAGE : public WIZARD_PAGE {
public:
    explicit VERTICAL_FLIP_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    ~VERTICAL_FLIP_PAGE() override;

    // The apply box at (24, 140), checked.
    void create(EDIT_PANEL* frame) override;
    // The guide lines on the camera scene while the page is shown: laying
    // out shows them, taking the page off the frame hides them.
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    int buttonFlags() override { return WIZARD_PAGE::buttonFlags() | 1; }
    const char* nextText() override;
    const char* finishText() override { return "Retry"; }
    WIZARD_STEP* onBack() override { return backPage.get(); }
    WIZARD_STEP* runStep() override;
    void run() override;
    bool boxChecked() const;

    TUNE_CONTOUR_SOURCE source;
    GUIDE_LINES_OVERLAY overlay;
    FRAME_RECORD cameraFrame{FRAME_RECORD_WIDE};
    GUIDE_LINES guides{3.0, 0.3, 3.0, 0.7};
    std::atomic<int> found{0};
    double correction = 0;  // pixels
    PROGRESS_SINK progress;
    PAGE_HOLDER backPage;
    CHECK_BOX* box = nullptr;

private:
    bool overlayShown_ = false;
};
