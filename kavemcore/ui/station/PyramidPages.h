#pragma once
// The calibration pyramid's pages: the step that shows and stores its eight
// nominal angles (zoom values 87-94, 95 once confirmed).

#include "KavemApi.h"
#include "ui/station/TuneSteps.h"
#include "ui/station/WizardPage.h"

class BITMAP_CONTROL;
class NUMBER_EDIT;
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

    Tune_Process* starter;
    WIZARD_STEP* nextPage;
    BITMAP_CONTROL* picture = nullptr;
    TEXT_LABEL* sections[2] = {};
    TEXT_LABEL* labels[PYRAMID_ANGLE_COUNT] = {};
    NUMBER_EDIT* edits[PYRAMID_ANGLE_COUNT] = {};
};
