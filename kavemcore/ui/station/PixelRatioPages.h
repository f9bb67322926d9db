#pragma once
// The pages of the pixel ratio calibration: per cylinder a cylinder page
// (the cylinder lying, its frames, confirm or skip), a horizontal series
// page (averaged photos and their median diameter), a vertical setup page
// and a vertical series page (photos of the standing cylinder, optionally
// turned by Rx; the cylinder's ratio); then the result table and the apply
// page, which owns the calibration record.
//
// Main thread, except the series pages' procedures (the procedure thread).

#include "KavemApi.h"
#include "ui/station/PixelRatioCalibration.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/WizardPage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHECK_BOX;
class INT_SLIDER;
class NUMBER_EDIT;
class SampleStatistics;
class PIXEL_RATIO_TABLE_PAGE;
class PIXEL_RATIO_APPLY_PAGE;

// "1st Cylinder", "2nd Cylinder", "3rd Cylinder", then "%ith Cylinder".
KAVEM_API std::string PixelRatioCylinderName(int index);

// Shows the record's camera on the page (overlay on, zoom value 150 at 0,
// the zoom state's light and exposure) and switches it off again.
class KAVEM_API PIXEL_RATIO_FORM : public SETTINGS_FORM_STEP {
public:
    PIXEL_RATIO_FORM(PIXEL_RATIO_CALIBRATION* record, int index, const char* subtitle, const char* picture);
    void entered() override;
    void leaving() override;

    PIXEL_RATIO_CALIBRATION* record;
    // The apply page's record kept while this page lives.
    std::shared_ptr<PIXEL_RATIO_CALIBRATION> keep;
    int index;  // the cylinder, 0 .. 4
};

class KAVEM_API CYLINDER_PAGE : public PIXEL_RATIO_FORM {
public:
    CYLINDER_PAGE(PIXEL_RATIO_CALIBRATION* record, int index);
    ~CYLINDER_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    // The box and the field from the entry, then the form loaded.
    void entered() override;
    int buttonFlags() override { return 0xFF; }
    // "Next >>" with the box checked, else "Skip".
    const char* nextText() override;
    const char* finishText() override { return "Finish"; }
    // Unchecked: the skip page; else the series started and shown.
    WIZARD_STEP* runStep() override;
    // The entries from this cylinder on without a ratio disabled; the table.
    WIZARD_STEP* onFinish() override;
    bool checked() const;
    // The box's toggle and the field's change.
    void boxToggled();
    void diameterChanged();

    CHECK_BOX* box = nullptr;
    NUMBER_EDIT* diameter = nullptr;
    WIZARD_STEP* skipPage = nullptr;
    WIZARD_STEP* tablePage = nullptr;
};

class KAVEM_API VERTICAL_SETUP_PAGE : public PIXEL_RATIO_FORM {
public:
    VERTICAL_SETUP_PAGE(PIXEL_RATIO_CALIBRATION* record, int index);
    ~VERTICAL_SETUP_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    void entered() override;
    void boxToggled();

    CHECK_BOX* box = nullptr;
    INT_SLIDER* count = nullptr;
};

// The common part of the two series pages.
class KAVEM_API PIXEL_RATIO_SERIES_PAGE : public WIZARD_PAGE {
public:
    PIXEL_RATIO_SERIES_PAGE(PIXEL_RATIO_CALIBRATION* record, int index, bool standing);
    // Stops the procedure; deletes its images and contours.
    ~PIXEL_RATIO_SERIES_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    // "Stop" while running, "Next >>" with a result, else "Skip".
    const char* nextText() override;
    // One more averaged photo, its contour and diameter (the button).
    void takeOneImage();
    // Hands the saved paths and the contours to the lists.
    static void collect(std::vector<std::string>& paths, std::vector<CONTOUR*>& contours, WIZARD_STEP* page);
    virtual bool hasResult() const { return found; }

    PIXEL_RATIO_CALIBRATION* record;
    // The record kept until the procedure has stopped: the frame may
    // release the apply page first.
    std::shared_ptr<PIXEL_RATIO_CALIBRATION> keep;
    int index;
    bool standing;
    BITMAP_CONTROL* button = nullptr;
    std::vector<PHOTO_IMAGE*> images;
    std::vector<CONTOUR*> contours;
    std::vector<std::string> paths;
    SampleStatistics* statistics = nullptr;
    // Written by the procedure, read by the buttons.
    std::atomic<bool> found{false};
    double median = 0;  // pixels
    // The page after it; null: the following one.
    WIZARD_STEP* nextPage = nullptr;

protected:
    // The photo files, images and contours of the last procedure gone.
    void clearResults();
    // The images saved under the prefix (with the cylinder number), then
    // deleted; the contours named "<letter><cylinder>.<image>".
    void saveImages(std::vector<PHOTO_IMAGE*>& list, const char* prefix);
    void nameContours(char letter);
    // After the diameter of an image: the ratio where the page has one.
    virtual void measured(bool) {}
    void setButtonEnabled(bool on);
};

class KAVEM_API HORIZONTAL_SERIES_PAGE : public PIXEL_RATIO_SERIES_PAGE {
public:
    HORIZONTAL_SERIES_PAGE(PIXEL_RATIO_CALIBRATION* record, int index);
    void run() override;
    WIZARD_STEP* runStep() override;
};

class KAVEM_API VERTICAL_SERIES_PAGE : public PIXEL_RATIO_SERIES_PAGE {
public:
    VERTICAL_SERIES_PAGE(PIXEL_RATIO_CALIBRATION* record, int index);
    ~VERTICAL_SERIES_PAGE() override;
    void run() override;
    WIZARD_STEP* runStep() override;
    bool hasResult() const override { return ratioFound; }

    std::vector<PHOTO_IMAGE*> intermediate;
    std::atomic<bool> ratioFound{false};
    double ratio = 0;
    HORIZONTAL_SERIES_PAGE* horizontal = nullptr;

protected:
    void measured(bool diameter) override;
};

// A cylinder's row of the result table.
class KAVEM_API CYLINDER_RESULT_ROW : public GROUP_COMPONENT {
public:
    explicit CYLINDER_RESULT_ROW(int index);
    ~CYLINDER_RESULT_ROW() override;

    void create(EDIT_PANEL* frame);
    void attach(EDIT_PANEL* panel) override { group.attachToPanel(panel); }
    void layOut(GROUP_PLACE_FN fn, int x, int y, void* user) override { group.forEachWithRect(fn, x, y, user); }
    void leave(GROUP_VISIT_FN fn, void* user) override { group.forEach(fn, user); }
    // The fields' enabled states from the boxes; the ratio field the
    // measured value with auto checked.
    void update();
    // update, then the change function.
    void changed();
    bool included() const;
    bool automatic() const;

    CONTROL_GROUP group;
    CHECK_BOX* box = nullptr;
    NUMBER_EDIT* diameter = nullptr;
    TEXT_LABEL* label = nullptr;
    NUMBER_EDIT* ratio = nullptr;
    TEXT_LABEL* open = nullptr;
    CHECK_BOX* autoBox = nullptr;
    TEXT_LABEL* close = nullptr;
    bool measured = false;
    double measuredRatio = 0;
    void (*change)(void* user) = nullptr;
    void* user = nullptr;
    int index;
};

class KAVEM_API MANUAL_RATIO_ROW : public GROUP_COMPONENT {
public:
    ~MANUAL_RATIO_ROW() override;
    void create(EDIT_PANEL* frame);
    void attach(EDIT_PANEL* panel) override { group.attachToPanel(panel); }
    void layOut(GROUP_PLACE_FN fn, int x, int y, void* user) override { group.forEachWithRect(fn, x, y, user); }
    void leave(GROUP_VISIT_FN fn, void* user) override { group.forEach(fn, user); }
    // The field: its own value when manual or nothing computed, else the
    // computed value; editable only when manual.
    void refresh();
    bool manual() const;

    CONTROL_GROUP group;
    CHECK_BOX* box = nullptr;
    NUMBER_EDIT* value = nullptr;
    bool computedValid = false;
    double computed = 0;
};

class KAVEM_API PIXEL_RATIO_TABLE_PAGE : public SETTINGS_FORM_STEP {
public:
    PIXEL_RATIO_TABLE_PAGE(PIXEL_RATIO_CALIBRATION* record, Tune_Process* starter, WIZARD_STEP* applyPage);
    ~PIXEL_RATIO_TABLE_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    // The rows from the record, the total, then the form loaded.
    void entered() override;
    // The manual row's value recorded as the total; the apply page's
    // procedure started.
    WIZARD_STEP* runStep() override;
    // The weighted mean of the included rows into the manual row.
    void recompute();

    PIXEL_RATIO_CALIBRATION* record;
    std::shared_ptr<PIXEL_RATIO_CALIBRATION> keep;
    CYLINDER_RESULT_ROW* rows[PIXEL_RATIO_CYLINDERS] = {};
    MANUAL_RATIO_ROW manualRow;
};

class KAVEM_API PIXEL_RATIO_APPLY_PAGE : public WIZARD_PAGE {
public:
    explicit PIXEL_RATIO_APPLY_PAGE(TUNE_TASK_ITEM* taskEntry);
    ~PIXEL_RATIO_APPLY_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    // The apply box checked and enabled exactly with a usable total.
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    // "Stop" while running, "Set" with the box checked and a total, else
    // "Skip".
    const char* nextText() override;
    // Applies the total when asked, removes or keeps the stages' photos
    // and contours as the boxes say, then the task entry's page.
    WIZARD_STEP* runStep() override;
    // Reports the total.
    void run() override;

    // The chapter's record, shared with its other pages.
    std::shared_ptr<PIXEL_RATIO_CALIBRATION> shared;
    // New photos can be taken: the source choice offers its snapshot
    // branch.
    bool snapshot = true;
    // The source the chain's choice took (its choice index).
    INT_HOLDER sourceMode;
    PIXEL_RATIO_CALIBRATION& record;
    CHECK_BOX* removeImages = nullptr;
    CHECK_BOX* removeContours = nullptr;
    CHECK_BOX* apply = nullptr;
};

// The chapter's pages in frame order: per cylinder its four pages, then
// what beforeTable adds (given the first cylinder page and the last
// vertical series page), the table, then the apply page (given, made by
// the caller). Added to the host and linked; the first cylinder page goes
// back to back. Answers the first cylinder page.
typedef std::function<void(CYLINDER_PAGE* first, VERTICAL_SERIES_PAGE* lastSeries)> PIXEL_RATIO_INSERT;
KAVEM_API CYLINDER_PAGE* AddPixelRatioPages(WIZARD_HOST* host, PIXEL_RATIO_APPLY_PAGE* apply, WIZARD_STEP* back,
                                            const PIXEL_RATIO_INSERT& beforeTable = nullptr);
