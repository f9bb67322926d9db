#pragma once
// The holder-plane pages: the slope from a calibration pyramid, the table
// plane of a brilliant (whole or its distance only), the choice among the
// ways to find the plane, the manual disk the operator moves in the scene,
// and the result step that writes the accepted parts into the zoom system.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "ui/station/ContourSearchPage.h"
#include "ui/station/ContourSource.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/TuneSteps.h"
#include "ui/station/WizardPage.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CHECK_BOX;
class CONTOUR;
class POLYHEDRON;
class RADIO_BUTTON;
class RADIO_GROUP;
class TEXT_LABEL;

// The slope of a normal from +z (degrees, 0 when |z| >= 1) and its azimuth
// (degrees in [0, 360); 0 when x and y are 0).
KAVEM_API void PlaneSlopeAzimuth(const DEVORU& normal, double& slope, double& azimuth);

// The disk of 100 vertices and two sides on the plane n | p + d = 0 about
// its foot point -d n, of radius (zoom value 73 - value 72) / 2, or 1 when
// that is not above 1e-6.
KAVEM_API POLYHEDRON* MakePlaneDisk(const DEVORU& normal, double distance);

// Replaces the figure of the reference with a new one around the model
// (taken; identity placement), named, in every scene panel; movable lets
// the operator pick it there. Main thread.
KAVEM_API void ShowTuneFigure(OBJECT_REF& reference, POLYHEDRON* model, const char* name, bool movable = false);
// Deletes the reference's figure (nothing without one). Main thread.
KAVEM_API void RemoveTuneFigure(OBJECT_REF& reference);

// The plane's direction from the base of the calibration pyramid (the
// figure). Leaving forward with a result hands the normal to the result
// record.
class KAVEM_API HOLDER_SLOPE_PAGE : public CONTOUR_SEARCH_PAGE {
public:
    explicit HOLDER_SLOPE_PAGE(PLANE_RESULT_RECORD* record = nullptr, TUNE_TASK_ITEM* taskEntry = nullptr);
    ~HOLDER_SLOPE_PAGE() override;

    void run() override;

    PLANE_RESULT_RECORD* record;
    DEVORU normal{0, 0, 1};

protected:
    WIZARD_STEP* accept(WIZARD_STEP* next) override;
};

enum : int {
    BRILLIANT_PLANE_NORMAL = 1,
    BRILLIANT_PLANE_DISTANCE = 2,
    BRILLIANT_PLANE_WHOLE = 3,
};

// The table plane of a round brilliant: by mode its direction, its
// distance or both go to the result record when the page is left forward
// with a result; then the page's next page follows. The figure is the
// found plane's disk.
class KAVEM_API HOLDER_BRILLIANT_PAGE : public CONTOUR_SEARCH_PAGE {
public:
    HOLDER_BRILLIANT_PAGE(PLANE_RESULT_RECORD* record, int mode, WIZARD_STEP* nextPage,
                          TUNE_TASK_ITEM* taskEntry = nullptr);
    ~HOLDER_BRILLIANT_PAGE() override;

    WIZARD_STEP* onBack() override { return backPage.get(); }
    void run() override;
    void setDistanceOnly(int on) { distanceOnly = on; }

    PAGE_HOLDER backPage;
    PLANE_RESULT_RECORD* record;
    int mode;
    DEVORU normal{0, 0, 1};
    double distance = 0;  // mm
    int distanceOnly = 0;
    WIZARD_STEP* nextPage;

protected:
    WIZARD_STEP* accept(WIZARD_STEP* next) override;
};

struct KAVEM_API METHOD_CHOICE {
    std::string text;
    RADIO_BUTTON* button = nullptr;
    WIZARD_STEP* nextPage = nullptr;  // null: the choice cannot be taken
    WIZARD_STEP* data = nullptr;      // for the first observer
    int index = 0;  // for the second observer: its position unless given
};

// Radio choices; Next takes the first checked one that has a next page,
// handing its data and index to the observers.
class KAVEM_API METHOD_CHOICE_STEP : public TUNE_STEP {
public:
    METHOD_CHOICE_STEP(const char* title, const char* description, bool centred = false);
    ~METHOD_CHOICE_STEP() override;

    // index: what the second observer receives (< 0: the choice's
    // position). Choices stand in the order they were added.
    void addChoice(const char* text, WIZARD_STEP* nextPage, WIZARD_STEP* data = nullptr, int index = -1);
    // Checks the choice (when valid); each button enabled only with a next
    // page.
    void selectChoice(int index);
    void setObserver(PAGE_HOLDER* observer) { firstObserver = observer; }

    void create(EDIT_PANEL* frame) override;
    int buttonFlags() override;
    WIZARD_STEP* runStep() override;
    WIZARD_STEP* onBack() override { return backPage; }
    // The first checked choice with a next page, or null.
    METHOD_CHOICE* taken() const;

    bool centred;
    std::unique_ptr<RADIO_GROUP> radios;
    std::vector<std::unique_ptr<METHOD_CHOICE>> choices;
    PAGE_HOLDER* firstObserver = nullptr;
    WIZARD_STEP* backPage = nullptr;
    INT_VALUE* secondObserver = nullptr;
};

// The operator moves and turns a disk in the scene; leaving writes its
// plane into the record.
class KAVEM_API MANUAL_PLANE_STEP : public PICTURE_STEP {
public:
    MANUAL_PLANE_STEP(PLANE_RESULT_RECORD* record, WIZARD_STEP* backPage, WIZARD_STEP* nextPage);
    ~MANUAL_PLANE_STEP() override;

    void showHook(int entering) override;
    int buttonFlags() override { return 0xFC; }
    WIZARD_STEP* runStep() override { return nextPage; }
    WIZARD_STEP* onBack() override { return backPage; }

    PLANE_RESULT_RECORD* record;
    OBJECT_REF disk;
    WIZARD_STEP* backPage;
    WIZARD_STEP* nextPage;
};

class HOLDER_PLANE_RESULT_STEP;

// The result step's record: each update refreshes the step.
class KAVEM_API RESULT_STEP_RECORD : public PLANE_RESULT_RECORD {
public:
    explicit RESULT_STEP_RECORD(HOLDER_PLANE_RESULT_STEP* step) : step(step) {}
    int update(int set, int clear) override;

    HOLDER_PLANE_RESULT_STEP* step;
};

// Next answers the page after the result step.
class KAVEM_API PLANE_CONTINUATION {
public:
    virtual WIZARD_STEP* next(void* argument) = 0;

protected:
    ~PLANE_CONTINUATION() = default;
};

// The found plane against the current one; "Set" writes the checked parts.
class KAVEM_API HOLDER_PLANE_RESULT_STEP : public TUNE_STEP {
public:
    HOLDER_PLANE_RESULT_STEP();
    ~HOLDER_PLANE_RESULT_STEP() override;

    void create(EDIT_PANEL* frame) override;
    void entered() override;
    int buttonFlags() override { return 0xFC; }
    const char* nextText() override;
    WIZARD_STEP* runStep() override;
    WIZARD_STEP* onBack() override { return backPage.get(); }

    // The boxes and lines for the flags touched (bits of set | clear).
    void refresh(int touched);
    void boxToggled(CHECK_BOX* box);

    PAGE_HOLDER backPage;
    RESULT_STEP_RECORD record{this};
    CHECK_BOX* slopeBox = nullptr;
    CHECK_BOX* distanceBox = nullptr;
    TEXT_LABEL* line1 = nullptr;
    TEXT_LABEL* line2 = nullptr;
    PLANE_CONTINUATION* continuation = nullptr;
    void* argument = nullptr;
    int mask = PLANE_NORMAL_SET | PLANE_DISTANCE_SET;
    INT_HOLDER holderChoice{0};
};
