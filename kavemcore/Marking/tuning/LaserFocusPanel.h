#pragma once
// The laser focus test panel "Laser Tune: NR (focus)": straight test burns
// along Hz stepping Hx, cross and stair patterns on a chosen model and
// their burn, and the stability test that re-initialises Hx and Hz and
// burns the pattern again and again until stopped.

#include "KavemApi.h"
#include "Marking/lines/TuningPatterns.h"
#include "Marking/tuning/LaserTuning.h"
#include "ui/toolkit/NamedPanel.h"

#include <functional>

class BUTTON;
class CHECK_BOX;
class MESSAGE_HOST;
class OBJECT_COMBO;

class KAVEM_API LASER_FOCUS_TEST_PANEL : public NAMED_PANEL, public PATTERN_HOLDER {
public:
    // 256 x 256 at (x, y); "mainModel" starts with "Model2" when it exists.
    LASER_FOCUS_TEST_PANEL(int x, int y);
    // Cancels its workers, deletes the pattern.
    ~LASER_FOCUS_TEST_PANEL() override;

    // The preview figure is the "visibleModel" field's object.
    POLYHEDRON_ENTRY* previewFigure() override;
    void setPreviewFigure(POLYHEDRON_ENTRY* figure) override;
    // "drawCross" enabled exactly while a pattern is held.
    void previewUpdated() override;

    // The buttons' actions.
    void testHz(double step);
    void createPattern(int kind);
    void drawCross();
    void toggleStability();

    OBJECT_COMBO* mainModel() const { return mainModel_; }
    OBJECT_COMBO* visibleModel() const { return visibleModel_; }
    BUTTON* stabilityButton() const { return run_; }
    // A new host for each worker's messages (the message boxes by default).
    std::function<MESSAGE_HOST*()> newMessageHost;

private:
    struct STABILITY;
    OBJECT_COMBO* mainModel_ = nullptr;
    OBJECT_COMBO* visibleModel_ = nullptr;
    CHECK_BOX* initHx_ = nullptr;
    CHECK_BOX* initHz_ = nullptr;
    CHECK_BOX* drawLines_ = nullptr;
    BUTTON* drawCross_ = nullptr;
    BUTTON* run_ = nullptr;
    TUNE_CLOSED closed_;
    TUNE_BUTTONS buttons_;
};

// The stability test's stop flag shared by all panels: 1 idle, 0 running.
KAVEM_API int LaserStabilityStopFlag();

// Creates and places the panel (the stored position of panel -1 moved by
// (-128, -8)) and shows it.
KAVEM_API LASER_FOCUS_TEST_PANEL* OpenLaserFocusTestPanel();
