/*
 * Moves the station's motors by hand from number fields, keys and a joystick. In the control, each
 * input becomes a set of motor targets, and MoveMotorsUndoable saves the present positions in the
 * undo history before it starts the engine's move. Completions and engine notices are posted to
 * the main thread with a token made from the control's serial, where they release the next repeat
 * or refresh the fields. The panel wraps one control and shows zone descriptions beside it.
 */
#include "ui/station/MotorMoveControl.h"

#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationPose.h"
#include "glue_vc/Clock.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/ValueFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// In ascending order, because onKey walks the steps by index. The start index 4 is the step 0.1.
const double kMotorMoveSteps[] = {0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1, 3, 10};
constexpr int kMotorMoveStepCount = 9;
constexpr int kMotorMoveStartStep = 4;
const char* const kMotorMoveModes[] = {"Motor", "Camera", "Microscope"};
// Follows from layOut: the fields begin 50 from the left and are 64 wide, which gives 114; the
// last one begins at 82 and is 20 high, which gives 102.
constexpr int kMotorMoveWidth = 114;
constexpr int kMotorMoveHeight = 102;

// Live controls by serial: completions and engine notices reach a control
// only while it lives.
std::map<int, MOTOR_MOVE_CONTROL*>& MotorMoveControls()
{
    static auto* controls = new std::map<int, MOTOR_MOVE_CONTROL*>;
    return *controls;
}
int gMotorMoveSerial = 0;

MOTOR_MOVE_CONTROL* MotorMoveControlOf(void* data)
{
    // The lowest bit of the token is the busy flag, so it is shifted out before the lookup.
    const auto found = MotorMoveControls().find(static_cast<int>(reinterpret_cast<intptr_t>(data) >> 1));
    return found == MotorMoveControls().end() ? nullptr : found->second;
}

void MotorMoveBlockEvent(void* key, void* argument)
{
    // Only whether the argument is null matters: non-null blocks, null unblocks.
    static_cast<MOTOR_POSITIONER*>(key)->setFlags(MOTOR_MOVE_BLOCKED, argument ? MOTOR_MOVE_BLOCKED : 0);
}

void MotorMoveFinishedOnMain(void* data)
{
    if (MOTOR_MOVE_CONTROL* control = MotorMoveControlOf(data))
        control->moveFinished((reinterpret_cast<intptr_t>(data) & 1) != 0);
}
// Any thread: the move's end goes to the main thread.
void MotorMoveFinished(void* data) { PostCallEx(&MotorMoveFinishedOnMain, nullptr, data, 0); }

void MotorMoveChangedOnMain(void* data)
{
    if (MOTOR_MOVE_CONTROL* control = MotorMoveControlOf(data))
        control->engineChanged();
}
void MotorMoveListener(void* argument, int code, int kind)
{
    if (code == ENGINE_NOTIFY_CHANGED && kind == ENGINE_NOTIFY_KIND)
        PostCallEx(&MotorMoveChangedOnMain, nullptr, argument, 0);
}

// Packs the serial and the flag into one pointer-sized value: serial 3 gives 6, or 7 when busy,
// and 7 shifted right by one is 3 again. The engine listener uses the form without the flag, and
// its removal must build the same one.
void* MotorMoveToken(const MOTOR_MOVE_CONTROL* control, bool busy)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(control->serial) * 2 + (busy ? 1 : 0));
}

// The saved positions of an undo entry and its text.
struct MotorMoveEntry {
    std::vector<MotorTarget> saved;
    std::string text;
};

void MotorMoveRelease(void* data) { delete static_cast<MotorMoveEntry*>(data); }
void MotorMoveRedone(void* data);
// Returns to the saved positions through RecordMotorMove, which first saves the present ones as a
// redo entry. MoveMotorsUndoable would not do here, because it clears the redo history.
// MotorMoveRedone mirrors this, so a move can pass back and forth between the two histories.
void MotorMoveUndone(void* data)
{
    const auto* entry = static_cast<MotorMoveEntry*>(data);
    RecordMotorMove(entry->saved.data(), static_cast<int>(entry->saved.size()), GetRedoHistory(), &MotorMoveRedone,
                    nullptr, nullptr);
}
void MotorMoveRedone(void* data)
{
    const auto* entry = static_cast<MotorMoveEntry*>(data);
    RecordMotorMove(entry->saved.data(), static_cast<int>(entry->saved.size()), GetUndoHistory(), &MotorMoveUndone,
                    nullptr, nullptr);
}

// std::to_chars ignores the locale, so the decimal mark is a point everywhere. 12.3456 becomes
// 12.346.
std::string MotorMovePosition(double v)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

void MotorMoveFieldX(void* control) { static_cast<MOTOR_MOVE_CONTROL*>(control)->fieldChanged(0); }
void MotorMoveFieldY(void* control) { static_cast<MOTOR_MOVE_CONTROL*>(control)->fieldChanged(1); }
void MotorMoveFieldZ(void* control) { static_cast<MOTOR_MOVE_CONTROL*>(control)->fieldChanged(2); }

void MotorMoveModeChosen(void* argument)
{
    auto* control = static_cast<MOTOR_MOVE_CONTROL*>(argument);
    const int index = control->modeList->getValue();
    // List positions are not the coordinate constants, so the index is translated; anything but 1
    // or 2 means motor coordinates.
    control->setMode(index == 1 ? CAMERA_COORDINATES : index == 2 ? MICROSCOPE_COORDINATES : MOTOR_COORDINATES);
    control->refreshFields();
}

// A click on the toggle switches the keys on or off until the state bits change.
int MotorMoveToggled(void* argument)
{
    auto* control = static_cast<MOTOR_MOVE_CONTROL*>(argument);
    control->showToggle(control->toggle->isChecked());
    return 0;
}

// The range divided by its step count: 0 to 360 in 3600 steps gives 0.1. When the range is not
// available the result is 0, which never raises a turn in moveByStep.
double MotorMoveSmallestStep(int motor)
{
    const MotorTarget item = {motor, 0};
    int present = 0;
    double low = 0, high = 0, steps = 0;
    if (!EngineGetRanges(&item, 1, &present, &low, &high, &steps) || !present || steps <= 0)
        return 0;
    return (high - low) / steps;
}

}  // namespace

// ---- Positioner ---------------------------------------------------------------------------------

MOTOR_POSITIONER::MOTOR_POSITIONER() { AddEventListener(MOTOR_MOVE_BLOCK_EVENT, this, &MotorMoveBlockEvent); }

MOTOR_POSITIONER::~MOTOR_POSITIONER() { RemoveEventListener(MOTOR_MOVE_BLOCK_EVENT, this); }

void MOTOR_POSITIONER::size(int* width, int* height)
{
    *width = 0;
    *height = 0;
}

void MOTOR_POSITIONER::onKey(int key) { translate(key); }

// Only bits inside the mask change: flags 5 with mask 4 and bits 0 become 1. A zero mask changes
// nothing.
void MOTOR_POSITIONER::setFlags(int mask, int bits) { flags = (flags & ~mask) | (bits & mask); }

void MOTOR_POSITIONER::setKeyTranslation(KEY_TRANSLATION t, void* argument)
{
    translation = t;
    translationArgument = argument;
}

void MOTOR_POSITIONER::getCoordinates(double* x, double* y, double* z, int m)
{
    // Mode 0 stands for the mode currently chosen.
    if (m == 0)
        m = mode;
    // A motor that cannot be read counts as 0 instead of failing the call, so the caller gets
    // three numbers in any case.
    MotorTarget at[3] = {{4, 0}, {5, 0}, {6, 0}};
    for (MotorTarget& t : at)
        if (!EngineGetPosition(t.motor, &t.position))
            t.position = 0;
    DEVORU p(at[0].position, at[1].position, at[2].position);
    if (m == CAMERA_COORDINATES)
        p = CameraPointOfMotors(at, 3);
    else if (m == MICROSCOPE_COORDINATES)
        p = MicroscopePointOfMotors(at, 3);
    *x = p.x;
    *y = p.y;
    *z = p.z;
}

// Turns a point into targets for motors 4, 5 and 6. For a view, the solver receives the function
// that maps motors to a point and fills in the targets; motor coordinates pass straight through.
// Mode 0 is not resolved here and would count as motor coordinates, so callers replace it first.
void MOTOR_POSITIONER::targetsOf(MotorTarget* out, double x, double y, double z, int m)
{
    if (m == CAMERA_COORDINATES || m == MICROSCOPE_COORDINATES) {
        SolveLinearMotorMove(m == CAMERA_COORDINATES ? &CameraPointOfMotors : &MicroscopePointOfMotors,
                             DEVORU(x, y, z), out);
        return;
    }
    out[0] = {4, x};
    out[1] = {5, y};
    out[2] = {6, z};
}

// Moves without an undo entry; MOTOR_MOVE_CONTROL has its own version that records one.
void MOTOR_POSITIONER::moveTo(double x, double y, double z, int m)
{
    MotorTarget targets[3];
    targetsOf(targets, x, y, z, m ? m : mode);
    EngineMove(targets, 3, false, nullptr, nullptr, nullptr);
}

// ---- Undoable moves -----------------------------------------------------------------------------

bool RecordMotorMove(const MotorTarget* targets, int count, UNDO_HISTORY* history, UNDO_FUNCTION reverse,
                     void (*done)(void* argument), void* argument)
{
    if (!targets || count <= 0 || !history)
        return false;
    auto* entry = new MotorMoveEntry;
    entry->text = "Motors";
    for (int i = 0; i < count; ++i) {
        MotorTarget now = {targets[i].motor, 0};
        // One unreadable motor gives up the whole move, since it could not be undone completely.
        // Nothing has been pushed or started by then.
        if (!EngineGetPosition(now.motor, &now.position)) {
            delete entry;
            return false;
        }
        entry->saved.push_back(now);
        // Motors that change by less than 0.001 are saved and moved but left out of the text. A
        // text that is still the bare word gets a colon before the first change, later ones a
        // comma.
        if (std::fabs(targets[i].position - now.position) >= 0.001) {
            entry->text += entry->text == "Motors" ? ": <" : ", <";
            entry->text += MotorName(targets[i].motor);
            entry->text += ' ';
            entry->text += MotorMovePosition(targets[i].position);
            entry->text += '>';
        }
    }
    // The text lives in the entry's data, made whole before the push.
    history->push(UNDO_ENTRY{&MotorMoveRelease, reverse, entry->text.c_str(), entry});
    // Started after the positions were saved and pushed. The callback is handed over only here, so
    // after a false return it is not called and the caller has to finish by itself.
    EngineMove(targets, count, false, nullptr, done, argument);
    return true;
}

bool MoveMotorsUndoable(const MotorTarget* targets, int count, void (*done)(void* argument), void* argument)
{
    if (!RecordMotorMove(targets, count, GetUndoHistory(), &MotorMoveUndone, done, argument))
        return false;
    // Redo entries start from positions that this new move leaves behind, so they are dropped, but
    // only once the move was recorded.
    ClearRedoHistory();
    return true;
}

// ---- The control --------------------------------------------------------------------------------

MOTOR_MOVE_CONTROL::MOTOR_MOVE_CONTROL() : joystick(Joystick::GetDefaultJoystick()), serial(++gMotorMoveSerial)
{
    mode = MICROSCOPE_COORDINATES;
    MotorMoveControls()[serial] = this;
    EngineAddListener(&MotorMoveListener, MotorMoveToken(this, false));
    smallestRx = MotorMoveSmallestStep(1);
    smallestRy = MotorMoveSmallestStep(2);
}

MOTOR_MOVE_CONTROL::~MOTOR_MOVE_CONTROL()
{
    // A running move holds only the token, so its completion finds no control once the serial is
    // erased.
    EngineRemoveListener(&MotorMoveListener, MotorMoveToken(this, false));
    MotorMoveControls().erase(serial);
    deleteControls();
}

void MOTOR_MOVE_CONTROL::createControls(EDIT_PANEL* panel)
{
    DesktopWindow* window = panel->getWindow();
    toggle = new TOGGLE_BUTTON(window, 1, 0, 0, 16, 16, &MotorMoveToggled, &MotorMoveToggled, this);
    stepList = new VALUE_LIST_SLIDER(panel, 0, 0, 47, 0);
    stepList->setStandardHeight();
    stepList->setValues(kMotorMoveSteps, kMotorMoveStepCount);
    stepList->setFormat(7, 3);
    stepList->setValue(kMotorMoveStartStep);
    modeList = new LIST_SLIDER(panel, 0, 0, 75, 0);
    modeList->setStandardHeight();
    modeList->setItems(kMotorMoveModes, 0, 2);
    modeList->setValue(mode == CAMERA_COORDINATES ? 1 : mode == MICROSCOPE_COORDINATES ? 2 : 0);
    modeList->setCallback(&MotorMoveModeChosen, this);
    stepLabel = new TEXT_LABEL(window, 0, 0, "Step");
    const char* const names[3] = {"x", "y", "z"};
    void (*const changed[3])(void*) = {&MotorMoveFieldX, &MotorMoveFieldY, &MotorMoveFieldZ};
    for (int i = 0; i < 3; ++i) {
        axisLabels[i] = new TEXT_LABEL2(window, 0, 0, names[i]);
        fields[i] = new NUMBER_EDIT(panel, 0, 0, 64);
        fields[i]->setHeight(20);
        fields[i]->setChangeCallback(changed[i], this);
    }
    // With a zero mask no flag changes; the call just makes the toggle show the flags. It comes
    // last because showToggle also paints the first axis label.
    setFlags(0, 0);
}

void MOTOR_MOVE_CONTROL::attachControls()
{
    forEachControl([](Control* c, void*) { c->attach(); }, nullptr);
    // forEachControl does not visit the lists and number fields, so attaching and deleting handle
    // them separately.
    for (EDIT* e : {static_cast<EDIT*>(stepList), static_cast<EDIT*>(modeList), static_cast<EDIT*>(fields[0]),
                    static_cast<EDIT*>(fields[1]), static_cast<EDIT*>(fields[2])})
        if (e)
            e->attach();
}

// Takes the upper left corner and does nothing until the controls exist. With the corner at 8, 28
// the three fields stand at x 58 and at y 70, 90 and 110.
void MOTOR_MOVE_CONTROL::layOut(int a, int b)
{
    if (!toggle)
        return;
    toggle->setBounds(a + 2, b + 2, 16, 16);
    modeList->moveTo(a + 22, b);
    stepList->moveTo(a + 50, b + 20);
    stepLabel->anchorX = a;
    stepLabel->anchorY = b + 22;
    stepLabel->measure();
    for (int i = 0; i < 3; ++i) {
        axisLabels[i]->anchorX = a + 48;
        axisLabels[i]->anchorY = b + 44 + 20 * i;
        axisLabels[i]->measure();
        fields[i]->moveTo(a + 50, b + 42 + 20 * i);
    }
    refreshFields();
}

void MOTOR_MOVE_CONTROL::forEachControl(void (*visit)(Control*, void*), void* argument)
{
    for (Control* c : {static_cast<Control*>(toggle), static_cast<Control*>(stepLabel),
                       static_cast<Control*>(axisLabels[0]), static_cast<Control*>(axisLabels[1]),
                       static_cast<Control*>(axisLabels[2])})
        if (c)
            visit(c, argument);
}

void MOTOR_MOVE_CONTROL::size(int* width, int* height)
{
    *width = kMotorMoveWidth;
    *height = kMotorMoveHeight;
}

// The pointers are set to null afterwards, so a second call finds nothing to free and methods that
// test them see that the controls are gone.
void MOTOR_MOVE_CONTROL::deleteControls()
{
    forEachControl(
        [](Control* c, void*) {
            c->detach();
            delete c;
        },
        nullptr);
    toggle = nullptr;
    stepLabel = nullptr;
    for (TEXT_LABEL2*& l : axisLabels)
        l = nullptr;
    delete stepList;
    delete modeList;
    stepList = nullptr;
    modeList = nullptr;
    for (NUMBER_EDIT*& f : fields) {
        delete f;
        f = nullptr;
    }
}

bool MOTOR_MOVE_CONTROL::keyboardOn() const { return toggle && toggle->isChecked(); }

double MOTOR_MOVE_CONTROL::step() const
{
    return stepList ? stepList->getNumber() : kMotorMoveSteps[kMotorMoveStartStep];
}

// Each call sets the toggle from the two bits that switch the keys off, even if another bit was
// changed, and so overrides an earlier click. Without a toggle only the flags are stored.
void MOTOR_MOVE_CONTROL::setFlags(int mask, int bits)
{
    MOTOR_POSITIONER::setFlags(mask, bits);
    if (toggle)
        showToggle((flags & (MOTOR_MOVE_PANEL_INACTIVE | MOTOR_MOVE_BLOCKED)) == 0);
}

// Red means off, yellow on without rotation, green on. keyboardOn reads the toggle's state, so
// this switches the keys as well as painting them.
void MOTOR_MOVE_CONTROL::showToggle(bool on)
{
    const int colour = !on                                 ? NearestPaletteIndex(255, 0, 0)
                       : (flags & MOTOR_MOVE_NO_ROTATION) ? NearestPaletteIndex(255, 255, 0)
                                                          : NearestPaletteIndex(0, 255, 0);
    toggle->setState(on ? 1 : 0);
    toggle->setColors(colour, colour);
    toggle->redraw();
    const int label = on ? NearestPaletteIndex(0, 255, 0) : NearestPaletteIndex(128, 128, 128);
    axisLabels[0]->setColors(label, axisLabels[0]->shadowColour, axisLabels[0]->background);
    axisLabels[0]->redraw();
}

void MOTOR_MOVE_CONTROL::refreshFields()
{
    // Engine notices can call this when there are no fields to fill.
    if (!fields[0])
        return;
    double v[3];
    getCoordinates(&v[0], &v[1], &v[2], 0);
    for (int i = 0; i < 3; ++i)
        fields[i]->setValue(v[i]);
}

void MOTOR_MOVE_CONTROL::engineChanged() { refreshFields(); }

void MOTOR_MOVE_CONTROL::moveTo(double x, double y, double z, int m)
{
    MotorTarget targets[3];
    targetsOf(targets, x, y, z, m ? m : mode);
    // Cleared before the start, since the completion sets it again. If the move is refused no
    // completion comes, so moveFinished is called directly.
    moveDone = false;
    if (!MoveMotorsUndoable(targets, 3, &MotorMoveFinished, MotorMoveToken(this, false)))
        moveFinished(false);
}

// The other two coordinates come from the motors, not from their fields, so an edit changes one
// coordinate of the current mode.
void MOTOR_MOVE_CONTROL::fieldChanged(int i)
{
    double v[3];
    getCoordinates(&v[0], &v[1], &v[2], 0);
    v[i] = fields[i]->getValue();
    moveTo(v[0], v[1], v[2], 0);
}

// Any finished move lets key repeats go on, but only one whose token has the busy flag releases
// the joystick. Otherwise the end of a key move could let the next joystick move start too early.
void MOTOR_MOVE_CONTROL::moveFinished(bool busy)
{
    moveDone = true;
    if (busy)
        busyFlag = false;
}

void MOTOR_MOVE_CONTROL::moveByStep(double dx, double dy, double dz, bool rotation, bool busy)
{
    double s = step();
    if (getkeyflags() & 3)
        s *= 5;
    MotorTarget targets[3];
    int count = 3;
    if (rotation) {
        double rx = 0, ry = 0;
        if (!EngineGetPosition(1, &rx) || !EngineGetPosition(2, &ry))
            return;
        double d[2] = {s * dx, s * dy};
        const double smallest[2] = {smallestRx, smallestRy};
        // A turn smaller than one motor step is raised to that step with its sign kept: 0.01 with
        // a smallest step of 0.1 becomes 0.1. An axis that is not meant to turn falls under 1e-6
        // and is left alone.
        for (int i = 0; i < 2; ++i)
            if (std::fabs(d[i]) > 1e-6 && std::fabs(d[i]) < smallest[i])
                d[i] = std::copysign(smallest[i], d[i]);
        targets[0] = {1, rx + d[0]};
        targets[1] = {2, ry + d[1]};
        count = 2;
    } else {
        double v[3];
        getCoordinates(&v[0], &v[1], &v[2], 0);
        // The third coordinate is reversed for motor coordinates: dz 1 at step 0.1 lowers motor 6
        // by 0.1.
        const double sz = mode == MOTOR_COORDINATES ? -dz : dz;
        targetsOf(targets, v[0] + s * dx, v[1] + s * dy, v[2] + s * sz, mode);
    }
    // Set only after the early return above, so a failed position read cannot leave the joystick
    // locked.
    if (busy)
        busyFlag = true;
    if (!MoveMotorsUndoable(targets, count, &MotorMoveFinished, MotorMoveToken(this, busy)))
        moveFinished(busy);
}

void MOTOR_MOVE_CONTROL::onKey(int key)
{
    key = translate(key);
    // Handled before the keyboard test, so the joystick works even while the toggle is off.
    if (key == MOTOR_MOVE_JOYSTICK_KEY) {
        joystickTick();
        return;
    }
    if (!keyboardOn())
        return;
    if (key == lastKey) {
        ++repeatCount;
    } else {
        lastKey = key;
        repeatCount = 0;
    }
    const bool rotations = (flags & MOTOR_MOVE_NO_ROTATION) == 0;
    struct KeyMove {
        int key;
        double dx, dy, dz;
        bool rotation;
    };
    static const KeyMove kKeys[] = {
        {43, -1, 0, 0, false},  {45, 1, 0, 0, false},   {54, 0, 1, 0, false},  {52, 0, -1, 0, false},
        {56, 0, 0, 1, false},   {50, 0, 0, -1, false},  {270, -10, 0, 0, true}, {271, 10, 0, 0, true},
        {272, 0, 10, 0, true},  {273, 0, -10, 0, true},
    };
    // The first press and two repeats, counts 0 to 2, move at once. From count 3 on, a held key
    // waits until the last move has finished, which keeps moves from piling up.
    if (!(repeatCount > 2 && !moveDone))
        for (const KeyMove& k : kKeys)
            if (k.key == key && (!k.rotation || rotations)) {
                lastKeyTime = GetMicroseconds() / 1e6;
                moveDone = false;
                moveByStep(k.dx, k.dy, k.dz, k.rotation, false);
                return;
            }
    if (!stepList)
        return;
    int index = stepList->getValue();
    if (key == 57 || key == 278)
        ++index;
    else if (key == 51 || key == 279)
        --index;
    else if (key == 53)
        index = kMotorMoveStartStep;
    else
        return;
    // Past either end the key is ignored: at index 8, the step 10, a further step up changes
    // nothing.
    if (index >= 0 && index < kMotorMoveStepCount)
        stepList->setValue(index);
}

void MOTOR_MOVE_CONTROL::joystickTick()
{
    if (busyFlag || !joystick)
        return;
    const double t = GetMicroseconds() / 1e6;
    // Moves two to four of a series must each come at least half a second after the one before;
    // from the fifth on only the busy flag holds them back. A pause of more than 5 seconds starts
    // a new series.
    if (t - lastJoystickMove > 5)
        joystickMoves = 0;
    if (joystickMoves <= 3 && t - lastJoystickMove < 0.5)
        return;
    JoystickState state{};
    joystick->GetState(&state);
    if (state.x || state.y) {
        lastJoystickMove = t;
        ++joystickMoves;
    }
    const double r = joystick->GetAxisRange();
    if (r <= 0)
        return;
    // Full deflection gives five steps. A reading of 500 in a range of 1000 gives 2.5, which is
    // 0.25 at step 0.1.
    const double x = state.x / r * 5, y = state.y / r * 5;
    // The first button turns, the second drives the first coordinate from the stick's Y, and
    // without either the stick drives the second and third. These moves are marked busy, so the
    // next tick waits for their end.
    if (state.buttons[0] & 0x80) {
        if (!(flags & MOTOR_MOVE_NO_ROTATION) && (state.x || state.y))
            moveByStep(x, -y, 0, true, true);
    } else if (state.buttons[1] & 0x80) {
        if (state.y)
            moveByStep(y, 0, 0, false, true);
    } else if (state.x || state.y) {
        moveByStep(0, x, y, false, true);
    }
}

MOTOR_MOVE_CONTROL* MakeMotorMoveControl()
{
    // Making a control is more than an allocation: the shared motor targets are reset each time.
    ResetSharedMotorTargets();
    return new MOTOR_MOVE_CONTROL;
}

// ---- The panel ----------------------------------------------------------------------------------

MOTOR_MOVE_PANEL::MOTOR_MOVE_PANEL(int x, int y) : control(MakeMotorMoveControl())
{
    int width = 0, height = 0;
    control->size(&width, &height);
    setRect(x, y, width + 16, height + 36);
    setTitle("Motor move panel");
    control->createControls(this);
    control->attachControls();
    control->layOut(8, 28);
    for (int i = 0; i < MOTOR_MOVE_ZONE_LABELS; ++i) {
        zones[i] = new TEXT_LABEL(getWindow(), width + 16, 28 + 20 * i, "(zone)");
        zones[i]->setBounds(width + 16, 28 + 20 * i, 768, 20);
        zones[i]->attach();
    }
    refresh();
}

MOTOR_MOVE_PANEL::~MOTOR_MOVE_PANEL()
{
    // The control goes while the base panel still exists, because its destructor detaches and
    // deletes its own widgets.
    delete control;
    control = nullptr;
    for (TEXT_LABEL* z : zones) {
        z->detach();
        delete z;
    }
}

void MOTOR_MOVE_PANEL::onKey(int key)
{
    if (!control)
        return;
    control->onKey(key);
    refresh();
}

void MOTOR_MOVE_PANEL::onActivate(int active)
{
    NAMED_PANEL::onActivate(active);
    if (control)
        control->setFlags(MOTOR_MOVE_PANEL_INACTIVE, active ? 0 : MOTOR_MOVE_PANEL_INACTIVE);
}

void MOTOR_MOVE_PANEL::refresh()
{
    MotorTarget at[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
    std::vector<std::string> texts;
    bool known = true;
    // The read stands left of the && so that each motor is asked even after one has failed. A
    // single failure leaves the texts empty, and each label then shows "n/a".
    for (MotorTarget& t : at)
        known = EngineGetPosition(t.motor, &t.position) && known;
    if (known)
        DescribeEngineZones(texts, at, 5);
    for (int i = 0; i < MOTOR_MOVE_ZONE_LABELS; ++i) {
        zones[i]->replaceText(i < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(i)].c_str() : "n/a");
        zones[i]->redraw();
    }
}

MOTOR_MOVE_PANEL* OpenMotorMovePanel()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // 65 is half the panel's width of 130, the control's 114 plus 16, which centres it on the
    // given point.
    auto* panel = new MOTOR_MOVE_PANEL(x - 65, y - 8);
    panel->show(1);
    panel->getWindow()->bringToFront();
    return panel;
}
