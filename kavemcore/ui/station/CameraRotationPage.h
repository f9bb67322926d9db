#pragma once
// The camera rotation from a turning series of caliber photos: at three
// rows the rotation axis's image column from pairs of opposite photos, and
// the angle of the line through the three points against the vertical.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "ui/station/PhotoSource.h"
#include "ui/station/SceneLineSteps.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <atomic>

class CHECK_BOX;
class CONTOUR_CAPTURE;

enum : int {
    ROTATION_ROWS = 3,
    ROTATION_LEFT_VALID = 1,
    ROTATION_RIGHT_VALID = 2,
};

struct CAMERA_ROTATION_FIT {
    double columns[ROTATION_ROWS] = {};  // the axis column per row, 0 for a row without samples
    bool rowFound[ROTATION_ROWS] = {};
    double angle = 0;          // degrees
    bool byTwoPoints = false;  // the line fit failed; the first and last row's points used
    DEVORU2 direction{0, 1};   // of the fitted line, dy not negative
    DEVORU2 point{0, 0};       // on it
};

// n photos (even), photo c opposite c + n / 2; left, right and valid hold
// n x 3 entries (photo-major), valid bits ROTATION_LEFT_VALID and
// ROTATION_RIGHT_VALID. A row counts only when a pair gave it samples (its
// axis column half the trimmed mean of left + right of opposite photos);
// false, fit untouched but for the columns, with fewer than two such rows
// or when its points coincide.
KAVEM_API bool CameraRotationFromEdges(int n, const double* left, const double* right, const int* valid,
                                       const double* rows, CAMERA_ROTATION_FIT& fit);

// The camera rotation page: the caliber photographed at even steps of a
// turn, the axis at the guide-line rows and the row between them from
// opposite photos, and the engine's camera rotation set to the line's
// angle when the user leaves the page forward with the box checked.
class KAVEM_API CAMERA_ROTATION_PAGE : public WIZARD_PAGE {
public:
    explicit CAMERA_ROTATION_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    ~CAMERA_ROTATION_PAGE() override;

    // The apply box at (24, 140), unchecked.
    void create(EDIT_PANEL* frame) override;
    int buttonFlags() override { return WIZARD_PAGE::buttonFlags() | 1; }
    const char* nextText() override;
    const char* finishText() override { return "Retry"; }
    WIZARD_STEP* onBack() override { return backPage.get(); }
    WIZARD_STEP* runStep() override;
    void run() override;
    bool boxChecked() const;

    INT_HOLDER selection{0};  // the chapter's photo source choice
    GUIDE_LINES guides{3.0, 0.3, 3.0, 0.7};
    FRAME_RECORD cameraFrame{FRAME_RECORD_WIDE};
    PHOTO_SOURCE source;  // 20 images
    std::atomic<int> found{0};
    double angle = 0;  // degrees
    PAGE_HOLDER backPage;
    CHECK_BOX* box = nullptr;
    // Where the run says which image it takes (line 4); null: the page.
    PROGRESS_SINK* progress = nullptr;

private:
    // Photo index's edges at the three rows into the run's arrays.
    void takeEdges(CONTOUR_CAPTURE* capture, int index, const double* rows, double* left, double* right,
                   int* valid);
};
