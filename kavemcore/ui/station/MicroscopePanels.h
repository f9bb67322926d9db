#pragma once
// The two microscope panels. The tune panel teaches the camera-to-
// microscope transform (MicroscopeBasis) by fixing a pose in the camera
// and following the motion to the microscope's view of the same mark; the
// older adjustment panel measures it from four fixed label points and a
// refraction model of a slice below the stone's surface.
//
// Main thread only.

#include "KavemApi.h"
#include "Device/MicroscopeBasis.h"
#include "Device/MotorTargets.h"
#include "ui/toolkit/NamedPanel.h"

class BUTTON;
class CHECK_BOX;
class MENU;
class MOTOR_MOVE_CONTROL;
class NUMBER_EDIT;
class TEXT_LABEL;

enum : int {
    MICROSCOPE_TUNE_FIXED = 1,       // a pose is fixed
    MICROSCOPE_TUNE_PREVIOUS = 2,    // the pose before the last Fix is kept
    MICROSCOPE_TUNE_SAVED = 4,       // the basis before the automatic tune is kept
    MICROSCOPE_TUNE_FOCUS_MOVED = 8, // the focus toggle stands moved ("to Near")
};

class KAVEM_API MICROSCOPE_TUNE_PANEL : public NAMED_PANEL {
public:
    MICROSCOPE_TUNE_PANEL();
    ~MICROSCOPE_TUNE_PANEL() override;

    // "Open tuning data..." before "Close" and "Minimize".
    void fillSystemMenu(MENU* menu) override;
    void onKey(int key) override;
    void onActivate(int active) override;

    void fix();
    void undoFix();
    // To the fixed pose, or to its microscope view; the focus toggle reset.
    void toCamera();
    void toMicroscope();
    void startAutomaticTune();
    void undoAutomaticTune();
    // The motor positions changed: with the box checked and a pose fixed
    // the basis becomes the motion from the fixed pose to the current one.
    void onEngineChange();
    // One slice of focus in camera (2) or microscope (3) coordinates.
    void toggleFocus(int mode);
    void refresh();
    void openTuningData();

    int state = 0;
    MotorTarget pose[MICROSCOPE_POSE_MOTORS];
    MotorTarget previousPose[MICROSCOPE_POSE_MOTORS];
    BASIS savedBasis;
    MICROSCOPE_TUNING_VALUES* values;
    MOTOR_MOVE_CONTROL* move;

    BUTTON* fixButton = nullptr;
    BUTTON* undoFixButton = nullptr;
    BUTTON* cameraButton = nullptr;
    BUTTON* microButton = nullptr;
    CHECK_BOX* automatic = nullptr;
    BUTTON* undoTuneButton = nullptr;
    NUMBER_EDIT* slice = nullptr;
    NUMBER_EDIT* refract = nullptr;
    BUTTON* focusCamera = nullptr;
    BUTTON* focusMicro = nullptr;

private:
    TEXT_LABEL* labels_[6] = {};
    int serial_;
};

// One measured point: its name, X, Y, Z and a Fix button.
class MICROSCOPE_ADJUST_PANEL;

struct KAVEM_API MICROSCOPE_POINT_ROW {
    MICROSCOPE_ADJUST_PANEL* panel = nullptr;
    int index = 0;
    TEXT_LABEL* label = nullptr;
    NUMBER_EDIT* fields[3] = {};
    BUTTON* fix = nullptr;
    bool fixed = false;
    DEVORU point() const;
};

enum : int {
    MICROSCOPE_ROW_M1,
    MICROSCOPE_ROW_M2,
    MICROSCOPE_ROW_C1,
    MICROSCOPE_ROW_C2,
    MICROSCOPE_ROWS,
};

class KAVEM_API MICROSCOPE_ADJUST_PANEL : public NAMED_PANEL {
public:
    MICROSCOPE_ADJUST_PANEL();
    ~MICROSCOPE_ADJUST_PANEL() override;

    void onKey(int key) override;
    void onActivate(int active) override;

    // "Apply" enabled when all four rows are fixed.
    void updateApply();
    void start();
    // The questions; their "OK" runs the matching apply step.
    void trans();
    void offset();
    void rotate();
    void applyTrans();
    void applyOffset();
    void applyRotate();
    void reset();
    void fixAngle();
    void goAngle(bool back);
    void fixRow(int row);
    void startRows();
    void apply();
    void applyRows();
    void moveView(bool toMicroscope);

    // The number of a named value field; 0 when it is missing.
    double field(const char* name) const;

    int flags = 0;
    double startPoint[3] = {};
    BASIS fixed;
    MICROSCOPE_POINT_ROW rows[MICROSCOPE_ROWS];
    MICROSCOPE_TUNING_VALUES* values;
    MOTOR_MOVE_CONTROL* move;
    BUTTON* rowsStart = nullptr;
    BUTTON* applyButton = nullptr;
    BUTTON* toMicro = nullptr;
    BUTTON* toCamera = nullptr;

private:
    // The current point in microscope coordinates; false (and the warning
    // shown) without a start position.
    bool reading(DEVORU& at);
    int serial_;
};

// "Microscope tune..." and "Microscope tune...(old)" of the "Main" submenu.
KAVEM_API MICROSCOPE_TUNE_PANEL* OpenMicroscopeTunePanel();
KAVEM_API MICROSCOPE_ADJUST_PANEL* OpenMicroscopeAdjustPanel();
// Start-up: the basis cleared and the two menu items installed.
KAVEM_API void InstallMicroscopePanels();
