#pragma once
// The temporary horizontal offset and zoom-factor page of the express zoom
// wizard: a cylinder of known diameter (zoom value 41) turned once round;
// its offset from the rotation axis at the two guide-line rows and its
// width give the horizontal offset (pixels, millimetres) and a new zoom
// factor. Leaving it forward applies what the operator chose: nothing, a
// temporary image shift, or a move of motor Oy; and/or the zoom factor.

#include "KavemApi.h"
#include "ui/station/ContourSource.h"
#include "ui/station/SceneLineSteps.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <atomic>

class CHECK_BOX;

enum : int {
    OFFSET_CHOICE_IGNORE = 0,
    OFFSET_CHOICE_FLIP = 1,
    OFFSET_CHOICE_OY = 2,
    OFFSET_ZOOM_DIAMETER = 41,  // zoom value: the caliber's diameter, mm
};

class KAVEM_API OFFSET_ZOOM_PAGE : public WIZARD_PAGE {
public:
    explicit OFFSET_ZOOM_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    ~OFFSET_ZOOM_PAGE() override;

    // The ignore, flip and Oy radios at (24, 100), (24, 120), (24, 140),
    // the zoom box at (24, 160).
    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    int buttonFlags() override { return WIZARD_PAGE::buttonFlags() | 1; }
    const char* nextText() override;
    WIZARD_STEP* onBack() override { return backPage.get(); }
    WIZARD_STEP* runStep() override;
    void run() override;

    // The choice's radio alone checked, the zoom box enabled, the buttons
    // refreshed.
    void choose(int which);
    void showChoice();
    bool zoomChecked() const;

    TUNE_CONTOUR_SOURCE source;
    GUIDE_LINES_OVERLAY overlay;
    FRAME_RECORD cameraFrame{FRAME_RECORD_WIDE};
    GUIDE_LINES guides{3.0, 0.3, 3.0, 0.7};
    std::atomic<int> found{0};
    double offsetPixels = 0;
    double offsetMM = 0;
    double zoomFactor = 0;
    PROGRESS_SINK progress;
    PAGE_HOLDER backPage;
    int choice = OFFSET_CHOICE_OY;
    CHECK_BOX* radios[3] = {};  // ignore, flip, Oy
    CHECK_BOX* zoomBox = nullptr;

private:
    bool overlayShown_ = false;
};
