#pragma once
// Moving the stone by hand: the motor move control (three coordinate
// fields in motor, camera or microscope coordinates, a step list for key
// and joystick steps, every move undoable on the desktop's histories) and
// the "Motor move panel" that shows it with the motion zones of the
// current position.
//
// Main thread only.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "crystal/UndoHistory.h"
#include "ui/toolkit/NamedPanel.h"

class Control;
class EDIT_PANEL;
class Joystick;
class LIST_SLIDER;
class NUMBER_EDIT;
class TEXT_LABEL;
class TEXT_LABEL2;
class TOGGLE_BUTTON;
class VALUE_LIST_SLIDER;

enum : int {
    MOTOR_COORDINATES = 1,
    CAMERA_COORDINATES = 2,
    MICROSCOPE_COORDINATES = 3,
};
enum : int {
    MOTOR_MOVE_NO_ROTATION = 1,     // flags bit 0: rotation moves refused
    MOTOR_MOVE_PANEL_INACTIVE = 2,  // bit 1: the panel is not the front one
    MOTOR_MOVE_BLOCKED = 4,         // bit 2: set by engine event 7966
    MOTOR_MOVE_BLOCK_EVENT = 7966,
    MOTOR_MOVE_JOYSTICK_KEY = 1029,
};

class KAVEM_API MOTOR_POSITIONER {
public:
    typedef int (*KEY_TRANSLATION)(void* argument, int key);
    // Registered for event 7966, mode MOTOR_COORDINATES.
    MOTOR_POSITIONER();
    MOTOR_POSITIONER(const MOTOR_POSITIONER&) = delete;
    MOTOR_POSITIONER& operator=(const MOTOR_POSITIONER&) = delete;
    virtual ~MOTOR_POSITIONER();

    virtual void createControls(EDIT_PANEL* panel) { (void)panel; }
    virtual void attachControls() {}
    virtual void layOut(int a, int b) { (void)a, (void)b; }
    virtual void forEachControl(void (*visit)(Control* control, void* argument), void* argument)
    {
        (void)visit, (void)argument;
    }
    virtual void size(int* width, int* height);
    virtual void deleteControls() {}
    // The base only translates the key.
    virtual void onKey(int key);
    virtual void setFlags(int mask, int bits);
    virtual int getMode() const { return mode; }
    virtual void setMode(int m) { mode = m; }
    void setKeyTranslation(KEY_TRANSLATION translation, void* argument);
    // Mode 0: the current one.
    virtual void getCoordinates(double* x, double* y, double* z, int mode);
    // A plain move of motors 4, 5, 6 (the base).
    virtual void moveTo(double x, double y, double z, int mode);

    int flags = 0;
    int mode = MOTOR_COORDINATES;
    KEY_TRANSLATION translation = nullptr;
    void* translationArgument = nullptr;

protected:
    int translate(int key) { return translation ? translation(translationArgument, key) : key; }
    // The motor targets of the coordinates in the mode (1-3).
    static void targetsOf(MotorTarget* out, double x, double y, double z, int mode);
};

class KAVEM_API MOTOR_MOVE_CONTROL : public MOTOR_POSITIONER {
public:
    MOTOR_MOVE_CONTROL();
    ~MOTOR_MOVE_CONTROL() override;

    void createControls(EDIT_PANEL* panel) override;
    void attachControls() override;
    void layOut(int a, int b) override;
    void forEachControl(void (*visit)(Control* control, void* argument), void* argument) override;
    void size(int* width, int* height) override;
    void deleteControls() override;
    void onKey(int key) override;
    void setFlags(int mask, int bits) override;
    // An undoable move.
    void moveTo(double x, double y, double z, int mode) override;

    // The fields from the current coordinates.
    void refreshFields();
    // One step of the step list along delta (rotation: Rx, Ry).
    void moveByStep(double dx, double dy, double dz, bool rotation, bool busy);
    void joystickTick();
    // The coordinate field i (0-2) took a new value.
    void fieldChanged(int i);
    // The engine's motion state changed.
    void engineChanged();
    void moveFinished(bool busy);
    bool keyboardOn() const;
    // The toggle on (green, yellow without rotations) or off (red).
    void showToggle(bool on);
    double step() const;
    // Tests put their own joystick in.
    void setJoystick(Joystick* j) { joystick = j; }

    TOGGLE_BUTTON* toggle = nullptr;
    VALUE_LIST_SLIDER* stepList = nullptr;
    LIST_SLIDER* modeList = nullptr;
    TEXT_LABEL* stepLabel = nullptr;
    TEXT_LABEL2* axisLabels[3] = {};
    NUMBER_EDIT* fields[3] = {};
    Joystick* joystick;
    double smallestRx = 0;
    double smallestRy = 0;
    int lastKey = 0;
    int repeatCount = 0;
    double lastKeyTime = 0;
    bool moveDone = true;
    double lastJoystickMove = -1e9;
    int joystickMoves = 0;
    bool busyFlag = false;
    int serial;
};

// Resets the shared three-target list and makes a control.
KAVEM_API MOTOR_MOVE_CONTROL* MakeMotorMoveControl();

// Moves the motors to the targets undoably on the desktop's undo history
// (the redo history cleared): false (nothing recorded) when the current
// positions cannot be read.
KAVEM_API bool MoveMotorsUndoable(const MotorTarget* targets, int count, void (*done)(void* argument),
                                  void* argument);
// Records "Motors: <Ox 1.250>, ..." with the current positions on the
// history (undone onto the opposite one) and moves the motors.
// reverse is the entry's undo: the same record onto the other history.
KAVEM_API bool RecordMotorMove(const MotorTarget* targets, int count, UNDO_HISTORY* history,
                               UNDO_FUNCTION reverse, void (*done)(void* argument), void* argument);

enum : int { MOTOR_MOVE_ZONE_LABELS = 8 };

class KAVEM_API MOTOR_MOVE_PANEL : public NAMED_PANEL {
public:
    MOTOR_MOVE_PANEL(int x, int y);
    ~MOTOR_MOVE_PANEL() override;

    void onKey(int key) override;
    void onActivate(int active) override;
    // The zone labels from the current position.
    void refresh();

    MOTOR_MOVE_CONTROL* control;
    TEXT_LABEL* zones[MOTOR_MOVE_ZONE_LABELS] = {};
};

// At panel position 0 moved by (-65, -8), shown and at the top.
KAVEM_API MOTOR_MOVE_PANEL* OpenMotorMovePanel();
