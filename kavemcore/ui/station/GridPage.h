#pragma once
// The grid page of the tuning wizard: the 2D-transformation finder run on
// the calibration grid shown by the active scene, its contours added to
// the scene and its deviations, step and angle reported; going on with
// the box checked installs the transformation for the current zoom and
// saves the grid photo beside it.

#include "KavemApi.h"
#include "Photo/PhotoImage.h"
#include "mainlib/Object.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <memory>

class CHECK_BOX;
class PhotoTransformRef;

class KAVEM_API GRID_PAGE : public WIZARD_PAGE {
public:
    explicit GRID_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    ~GRID_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    // "Stop" while running, "Set" with the box checked, else "Skip".
    const char* nextText() override;
    // The contours of the last run released, then the back page.
    WIZARD_STEP* onBack() override;
    WIZARD_STEP* runStep() override;
    void run() override;
    bool checked() const;
    // The contours of the last run deleted (main thread).
    void deleteContours();

    CHECK_BOX* box = nullptr;
    PAGE_HOLDER backPage;
    OBJECT_REF contours[3];  // source, transformation, centre
    std::unique_ptr<PhotoTransformRef> transform;
    PHOTO_IMAGE photo;  // the grid image of the last run
    std::atomic<int> done{0};
};
