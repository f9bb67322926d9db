#pragma once
// The motor tune panel: four pages over a motor's description values
// (Device/MotorValues.h) for its step converter and direction, its work
// area and zero position, the driver options and the encoder converter and
// step mapping. Every field writes its value at once; a value the set
// refuses shows the stored one again.
//
// Main thread only. The moves of the direction test and of "Go", and the
// encoder zero, hold the main thread until the driver reports them done.

#include "KavemApi.h"
#include "ui/station/TunePanels.h"

#include <memory>
#include <vector>

class BUTTON;
class CHECK_BOX;
class Control;
class INT_SLIDER;
class NUMBER_EDIT;
class PROPERTY_SET;
class MOTOR_TUNE_PANEL;

// The set a motor without its own values is tuned on: MotorId 0,
// converter 0, work area 0, 2048 encoder counts per turn. Made on first
// need and kept for the process.
KAVEM_API PROPERTY_SET* StandbyMotorValues();

// A page: its controls on the panel's page, a listener on the value set
// that refreshes the fields of each changed id.
class KAVEM_API MOTOR_TUNE_PAGE {
public:
    MOTOR_TUNE_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values);
    virtual ~MOTOR_TUNE_PAGE();
    MOTOR_TUNE_PAGE(const MOTOR_TUNE_PAGE&) = delete;
    MOTOR_TUNE_PAGE& operator=(const MOTOR_TUNE_PAGE&) = delete;

    // Refreshes the fields that show id.
    virtual void update(int id);

    // A field that shows and writes one value id.
    struct BINDING {
        MOTOR_TUNE_PAGE* page;
        NUMBER_EDIT* field;
        int id;
    };

    MOTOR_TUNE_PANEL* panel;
    PROPERTY_SET* values;

protected:
    NUMBER_EDIT* addField(const char* name, int x, int y, int decimals, void (*changed)(void*), void* argument);
    // A field of id, written on change and refreshed on the id.
    NUMBER_EDIT* addBoundField(const char* name, int x, int y, int decimals, int id);
    // The encoder's counts per turn (id 16), written with the counts per
    // degree (id 14) in their old sign.
    NUMBER_EDIT* addCountsField(const char* name, int x, int y);
    void addLabel(const char* name, const char* text, int x, int y);
    BUTTON* addButton(const char* name, const char* text, int x, int y, int width, int height, int (*click)(void*));
    CHECK_BOX* addCheckBox(const char* name, const char* text, int x, int y);
    // The id's value into the field.
    void show(NUMBER_EDIT* field, int id);
    int motorId();

private:
    std::vector<std::unique_ptr<BINDING>> bindings_;
};

// "Number of steps for motor" and for the encoder, the picture and the
// direction test.
class KAVEM_API MOTOR_START_PAGE : public MOTOR_TUNE_PAGE {
public:
    MOTOR_START_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values);
    void update(int id) override;

    // "Rotate": the question of the first run, or the quarter test.
    void onRotate();
    // "Run 360": a whole turn, then the quarter test.
    void runWholeTurn();
    // Four moves of a quarter turn in the panel's direction; id 14 takes
    // the sign the encoder followed. Then the clockwise question.
    void quarterTest();
    // "Revert": converter and work area mirrored, then the quarter test.
    void revert();

    NUMBER_EDIT* motorSteps = nullptr;
    NUMBER_EDIT* encoderSteps = nullptr;
    bool turned = false;  // a whole turn was made
};

class KAVEM_API MOTOR_POSITION_PAGE : public MOTOR_TUNE_PAGE {
public:
    MOTOR_POSITION_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values);
    void update(int id) override;

    // The work area's limits in degrees; a limit typed writes its step.
    void showLimits();
    void limitChanged(bool maximum);
    // "Go": the smallest turn to the zero position.
    void goToZero();
    void readEncoder();

    NUMBER_EDIT* zero = nullptr;
    NUMBER_EDIT* minimum = nullptr;
    NUMBER_EDIT* maximum = nullptr;
    NUMBER_EDIT* watershed = nullptr;
    NUMBER_EDIT* encoder = nullptr;
};

class KAVEM_API MOTOR_DRIVER_PAGE : public MOTOR_TUNE_PAGE {
public:
    MOTOR_DRIVER_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values);
    void update(int id) override;

    INT_SLIDER* motorIdSlider = nullptr;
};

class KAVEM_API MOTOR_ENCODER_PAGE : public MOTOR_TUNE_PAGE {
public:
    MOTOR_ENCODER_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values);

    NUMBER_EDIT* countsPerTurn = nullptr;
};

// The turn (degrees) of smallest size among -(z + cur) - 360, -(z + cur)
// and -(z + cur) + 360: on a tie the middle one before the first, the
// last only when strictly smaller.
KAVEM_API double ZeroPositionTurn(double zero, double current);

class KAVEM_API MOTOR_TUNE_PANEL : public TUNE_PANEL {
public:
    // Motor 1 the axis, 2 the jigsaw, another number neither; values with
    // a reference the panel takes over (null: the stand-by set).
    MOTOR_TUNE_PANEL(int motor, PROPERTY_SET* values);
    ~MOTOR_TUNE_PANEL() override;

    void onPositionsChanged() override;
    // The question box titled with the panel's message title, its
    // buttons running on this panel while it is open.
    void ask(const char* text, const char* first, void (*onFirst)(MOTOR_TUNE_PANEL*), const char* second,
             void (*onSecond)(MOTOR_TUNE_PANEL*));

    int motor;
    int sign;              // the direction of the tests: -1 the axis, +1 otherwise
    const char* message;   // the message title
    const char* picture;   // null for none
    PROPERTY_SET* values;  // one reference
    MOTOR_START_PAGE* start = nullptr;
    MOTOR_POSITION_PAGE* position = nullptr;
    MOTOR_DRIVER_PAGE* driverPage = nullptr;
    MOTOR_ENCODER_PAGE* encoderPage = nullptr;
};

// "Tune motor: Axis..." (1) and "Tune motor: Jigsaw..." (2) of the "Main"
// submenu; 1.
KAVEM_API int OpenMotorTunePanel(int motor);
// Start-up: the two menu entries.
KAVEM_API void InstallMotorTunePanels();
