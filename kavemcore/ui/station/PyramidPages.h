#pragma once
// The pixel-ratio pages: the step that shows and stores the calibration
// pyramid's eight nominal angles (zoom values 87-94, 95 once confirmed),
// and the page that measures the vertical pixel size from a lying
// cylinder of known diameter.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "ui/station/ContourSearchPage.h"
#include "ui/station/ContourSource.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/TuneSteps.h"
#include "ui/station/WizardPage.h"

class BITMAP_CONTROL;
class CHECK_BOX;
class CONTOUR;
class DEVORU;
class NUMBER_EDIT;
class POLYHEDRON;
class TEXT_LABEL;

enum : int {
    PYRAMID_ANGLE_FIRST = 87,  // 87-90 the sides' main angles, 91-94 the angles between sides
    PYRAMID_ANGLES_SET = 95,
    PYRAMID_ANGLE_COUNT = 8,
};

// The main angles of sides 1-4 and the angles between sides 4-1, 1-2, 2-3,
// 3-4 (degrees). Laying out fills the edits: before value 95 is set the
// nominal 54.74 and 109.48, else the stored values (60 for one that cannot
// be read). Leaving writes the edits and 1 into 95. Next starts the
// following page's process and goes on when it started.
class KAVEM_API PYRAMID_ANGLES_STEP : public TUNE_STEP {
public:
    PYRAMID_ANGLES_STEP(const char* title, const char* description, Tune_Process* starter = nullptr,
                        WIZARD_STEP* nextPage = nullptr);
    ~PYRAMID_ANGLES_STEP() override;

    void create(EDIT_PANEL* frame) override;
    void entered() override;
    void leaving() override;
    int buttonFlags() override { return 0xFC; }
    WIZARD_STEP* runStep() override;
    // The branch's last step, set by the source step before it.
    WIZARD_STEP* onBack() override { return backPage.get(); }

    PAGE_HOLDER backPage;
    Tune_Process* starter;
    WIZARD_STEP* nextPage;
    BITMAP_CONTROL* picture = nullptr;
    TEXT_LABEL* sections[2] = {};
    TEXT_LABEL* labels[PYRAMID_ANGLE_COUNT] = {};
    NUMBER_EDIT* edits[PYRAMID_ANGLE_COUNT] = {};
};

// The vertical pixel size of the contours of a lying cylinder: in each
// contour the inclined height along the lines between the measuring
// frame's columns (one in the middle for fewer than two lines), the
// contours' mean times the first contour's placement scale over the
// diameter (mm). False without a measured contour, without a placement
// or with a diameter of at most 1e-6. incline: the largest, degrees.
KAVEM_API bool MeasureCylinderPixelHeight(const std::vector<CONTOUR*>& contours, int lines, double left,
                                          double right, double diameter, double& height, double& incline);

// The cylinder page: one photo of the lying cylinder (diameter zoom value
// 38), the yellow frame's two columns as the measuring range. Leaving it
// forward with a result and the box checked sets the camera's vertical
// pixel size.
class KAVEM_API CYLINDER_RATIO_PAGE : public CONTOUR_SEARCH_PAGE {
public:
    explicit CYLINDER_RATIO_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    ~CYLINDER_RATIO_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    void run() override;
    bool boxChecked() const;

    FRAME_RECORD lines{FRAME_RECORD_YELLOW};
    double vertical = 0;  // the obtained vertical pixel size
    INT_HOLDER lineCount{100};
    CHECK_BOX* box = nullptr;

protected:
    const char* idleText() override;
    WIZARD_STEP* accept(WIZARD_STEP* next) override;
};

// The pyramid page: a turning series of the calibration pyramid (400
// images) through the pyramid finder with the confirmed angles and the
// holder line's plane. Leaving it forward with a result sets the camera's
// vertical pixel size.
// The figure is the pyramid found last, "Pyramid" in the scene.
class KAVEM_API PYRAMID_RATIO_PAGE : public CONTOUR_SEARCH_PAGE {
public:
    explicit PYRAMID_RATIO_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    ~PYRAMID_RATIO_PAGE() override;

    void run() override;

    double vertical = 0;

protected:
    const char* idleText() override;
    WIZARD_STEP* accept(WIZARD_STEP* next) override;
};

// The pyramid finder for a page: the contours, the confirmed angles and,
// with a dashed point, the plane through it with normal (0, 0, -1), whose
// normal the finder turns in place. Answers the pyramid (the caller's) or
// null; factor gets property 5 (1 when unread). An exception is reported,
// printed and shown on the page's line 3.
KAVEM_API POLYHEDRON* FindPagePyramid(WIZARD_PAGE& page, const std::vector<CONTOUR*>& contours, double holderLine,
                                      PLANE& plane, double& factor);

// The point of the holder line (height + 0.01) on the first contour's
// camera placement; false without a contour or a placement.
KAVEM_API bool DashedHolderPoint(const std::vector<CONTOUR*>& contours, double holderLine, DEVORU& point);
