#pragma once
// Moving objects by buttons: the movement tool (BUTTON_MOVEMENT_TOOL, the
// working MOVEMENT_TOOL that owners place in their panels, record "MPI0")
// and the "Movement panel" (type 1066, record "MP01" after the panel
// record), which hands every step to TransformSelection in push or
// continuous mode and switches the link option.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/MovementTool.h"
#include "devoru/Devoru.h"
#include "ui/toolkit/ControlGroup.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/PanelPages.h"

class IMAGE_BUTTON;
class TEXT_LABEL;
class TIMED_CALL;
class TOGGLE_BUTTON;
class VALUE_LIST_SLIDER;

enum : int {
    MOVEMENT_PANEL_TYPE = 1066,
    MOVEMENT_BUTTON_COUNT = 14,
    MOVEMENT_TOOL_RECORD_SIZE = 32,
    MOVEMENT_TOOL_UPRIGHT = 1,  // layout flags bit 0
    MOVEMENT_PANEL_WIDTH = 224,
    MOVEMENT_PANEL_HEIGHT = 256,
    MOVEMENT_TICK_MS = 10,
};

// What a button's step changes.
enum : int {
    MOVEMENT_ROTATE = 0,
    MOVEMENT_MOVE = 1,
    MOVEMENT_SCALE = 2
};
// The three sliders.
enum : int {
    MOVEMENT_ANGLE = 0,
    MOVEMENT_FACTOR = 1,
    MOVEMENT_DISTANCE = 2
};

// The slider values: angle in degrees, scale factor, distance.
struct MOVEMENT_VALUES {
    double angle = 1.0;
    double factor = 0.02;
    double distance = 0.1;
};

// A step of count units: a rotation by angle x count degrees about the
// direction; a shift of distance x count x direction; a scale of
// factor x count + 1 (direction.x >= 0) or its inverse.
KAVEM_API CONFORM MovementStep(int kind, const DEVORU& direction, int count, const MOVEMENT_VALUES& values);

// The kind and direction of button i (0-13: rotate +X, -X, +Y, -Y, +Z,
// -Z, move in the same order, scale up, scale down).
KAVEM_API int MovementButtonKind(int i);
KAVEM_API DEVORU MovementButtonDirection(int i);

// A held button: repeats count until the owner is free; each answer is the
// count of units to step now (0: none).
struct KAVEM_API MOVEMENT_HOLD {
    void press(int i);
    int repeat(bool busy);
    int release();

    int kind = MOVEMENT_MOVE;
    DEVORU direction{0, 0, 0};
    int count = 0;
};

// A slider of the value lists (3 decimals, 48 wide): the angle shown with
// the degree sign, the factor shown as value + 1.
KAVEM_API VALUE_LIST_SLIDER* MakeMovementSlider(EDIT_PANEL* panel, int x, int y, int which, double value);
// The value, or the default when it is not finite.
KAVEM_API double FiniteOr(double value, double fallback);

class KAVEM_API BUTTON_MOVEMENT_TOOL : public MOVEMENT_TOOL {
public:
    BUTTON_MOVEMENT_TOOL();
    // Deletes the buttons, labels and sliders: the owner releases the tool
    // before its panel goes.
    ~BUTTON_MOVEMENT_TOOL() override;

    void create(EDIT_PANEL* panel) override;
    void attach(EDIT_PANEL* panel) override;
    void layout(MOVEMENT_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(MOVEMENT_VISIT_FN visit, void* data) override;
    // 194 x 192 upright, 256 x 140 flat.
    void getSize(int* width, int* height) override;
    int setCallback(MOVEMENT_STEP_FN step, void* data, int* busy) override;
    // "MPI0", f64 angle, factor, distance, u32 layout flags.
    void write(STREAM& stream) override;
    // Skips the tag; a value that is not finite leaves its slider at the
    // default. A short record is the stream error and changes nothing.
    void read(STREAM& stream) override;
    int recordSize() override { return MOVEMENT_TOOL_RECORD_SIZE; }

    // The actions of button i.
    void pressed(int i);
    void repeated(int i);
    void released(int i);
    // The sliders' values (the stored ones before create).
    MOVEMENT_VALUES values() const;
    void setValues(const MOVEMENT_VALUES& v);

    struct Slot {
        BUTTON_MOVEMENT_TOOL* owner;
        int index;
    };

    IMAGE_BUTTON* buttons[MOVEMENT_BUTTON_COUNT] = {};
    TEXT_LABEL* factorLabel = nullptr;
    TEXT_LABEL* distanceLabel = nullptr;
    TEXT_LABEL* angleLabel = nullptr;
    int layoutFlags = 0;
    VALUE_LIST_SLIDER* sliders[3] = {};  // angle, factor, distance
    MOVEMENT_HOLD hold;
    MOVEMENT_STEP_FN callback = nullptr;
    void* callbackData = nullptr;
    int* busy = nullptr;

private:
    void emit(int count);

    MOVEMENT_VALUES stored_;
    Slot slots_[MOVEMENT_BUTTON_COUNT];
    CONTROL_GROUP upright_;
    CONTROL_GROUP flat_;
};

class KAVEM_API MOVEMENT_PANEL : public EDIT_PANEL {
public:
    // 224 x 256 at (x, y), titled "Movement panel", in push mode.
    MOVEMENT_PANEL(int x, int y);
    // For the project reader.
    MOVEMENT_PANEL();
    // Remembers its position under 1066, leaves the link event and stops
    // the continuous timer when no other panel needs it.
    ~MOVEMENT_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    // The panel record + 28.
    int getSize(STREAM& stream) override;
    // The panel record, then "MP01", f64 angle, distance, factor.
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;

    // Push mode: the actions of button i.
    void pressed(int i);
    void repeated(int i);
    void released(int i);
    // Continuous mode on (the toggles shown, the timer running) or off.
    void setContinuous(bool on);
    bool continuous() const { return continuous_; }
    // The step of the toggles that are on.
    CONFORM continuousStep() const;
    // The Links check from the link option word.
    void showLinkOption();
    MOVEMENT_VALUES values() const;

    struct Slot {
        MOVEMENT_PANEL* owner;
        int index;
    };

    IMAGE_BUTTON* buttons[MOVEMENT_BUTTON_COUNT] = {};
    TOGGLE_BUTTON* toggles[MOVEMENT_BUTTON_COUNT] = {};
    TOGGLE_BUTTON* links = nullptr;
    TOGGLE_BUTTON* modeToggle = nullptr;
    VALUE_LIST_SLIDER* sliders[3] = {};  // angle, factor, distance
    PAGE_CONTROLS pushGroup;
    PAGE_CONTROLS toggleGroup;
    int mode = 0;  // rotate mode 1-6, move mode 16-96, scale mode 256 or 512
    MOVEMENT_HOLD hold;

private:
    void build();
    void emit(int count);

    Slot slots_[MOVEMENT_BUTTON_COUNT];
    bool continuous_ = false;
};

// Flashes the open movement panel, else opens one at the stored position
// of 1066 moved by (-144, -8).
KAVEM_API MOVEMENT_PANEL* OpenMovementPanel();
// The continuous-mode timer of every movement panel; null while none runs.
KAVEM_API TIMED_CALL* MovementPanelTimer();
// Start-up: type 1066, the "Movement..." entry and the tool's maker.
KAVEM_API void InstallMovementPanel();
// Start-up: the maker of the manual-tools worker's computations
// (Device/ManualTools.h), which has none to offer: a job only shows the
// engine busy.
KAVEM_API void InstallManualToolComputation();
