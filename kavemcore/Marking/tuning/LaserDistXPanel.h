#pragma once
// The Dist X and offset tuning panel "Tune Laser: Norvet Rough": the
// external head's Dist X (line system value 0x30008) estimated from where
// the camera axis meets the test model "Model2", a zigzag tune stepping
// Hx, "Find" that brings the focus onto the model, cords along Hz, crosses
// and frames on the model, and the left-right and top-bottom offsets
// (0x30005, 0x30009) from how far the current object moved since.

#include "KavemApi.h"
#include "Marking/lines/TuningPatterns.h"
#include "Marking/tuning/LaserTuning.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "ui/toolkit/NamedPanel.h"

#include <atomic>
#include <functional>

class BUTTON;
class ENGINE_SYSTEM;
class MESSAGE_HOST;
class NUMBER_EDIT;

class KAVEM_API LASER_DISTX_PANEL : public NAMED_PANEL, public PATTERN_HOLDER {
public:
    // 256 x 256 at (x, y); listens to the engine device when there is one.
    LASER_DISTX_PANEL(int x, int y);
    // Stops listening, cancels its workers, deletes the pattern.
    ~LASER_DISTX_PANEL() override;

    POLYHEDRON_ENTRY* previewFigure() override;
    void setPreviewFigure(POLYHEDRON_ENTRY* figure) override;

    // The Dist X estimate and the offsets shown again.
    void refresh();
    // The estimate: false without "Model2", on a miss or a failed solution.
    bool estimateDistX(double* distX);
    // Left-right and top-bottom offsets of the reference; false without a
    // reference object.
    bool patternOffset(double* leftRight, double* topBottom);

    // The buttons' actions.
    void applyDistX();
    void tune(double step);
    void stopTune() { running_ = false; }
    void find();
    void drawCord(double length);
    using PATTERN_MAKER = bool (*)(PATTERN_HOLDER&, FIGURE_ENTRY&, int, double, double);
    void makePattern(PATTERN_MAKER make, double size);
    void makeCross(double armLength);
    void makeFrame(double halfSide);
    void info();
    void drawPattern();
    void applyOffsets();

    bool tuneRunning() const { return running_; }
    bool referenceValid() const { return referenceValid_; }
    // A new host for each worker's messages (the message boxes by default).
    std::function<MESSAGE_HOST*()> newMessageHost;

private:
    struct TUNE;
    static void EngineHeard(void* panel, int code, int kind);
    void patternMade();
    bool referencePosition(DEVORU& position);
    void showArrows(bool idle);

    OBJECT_REF preview_;
    OBJECT_REF reference_;
    DEVORU referencePosition_;
    bool referenceValid_ = false;
    std::atomic<bool> running_{false};
    ENGINE_SYSTEM* engine_ = nullptr;
    TUNE_CLOSED closed_;
    TUNE_BUTTONS buttons_;
    BUTTON* applyDistX_ = nullptr;
    BUTTON* left_ = nullptr;
    BUTTON* right_ = nullptr;
    BUTTON* stop_ = nullptr;
    BUTTON* draw_ = nullptr;
    BUTTON* applyOffsets_ = nullptr;
    NUMBER_EDIT* distX_ = nullptr;
    NUMBER_EDIT* leftRight_ = nullptr;
    NUMBER_EDIT* topBottom_ = nullptr;
};

// The station tune menu's "Tune laser: Norvet Rough...": creates and
// places the panel (the stored position of panel -1 moved by (-128, -8))
// and shows it.
KAVEM_API LASER_DISTX_PANEL* OpenLaserDistXPanel();
// Start-up: the action of that entry (the menu lies below this layer).
KAVEM_API void InstallLaserDistXEntry();
