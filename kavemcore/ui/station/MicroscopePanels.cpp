/*
 * Builds two panels that set the shared microscope basis. The tune panel fixes a five-motor pose;
 * while its box is checked, an engine change rewrites the basis from that pose and the current
 * one. The adjustment panel measures marks instead, either step by step against a start position
 * or from four fixed rows, and its steps that change the basis ask first. Calls that can arrive
 * late carry a panel's serial number rather than its address, and one map shared by both panels
 * turns the number back into a live panel or nothing.
 */
#include "ui/station/MicroscopePanels.h"

#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationPose.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/MotorMoveControl.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValuesPanel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

namespace {

// Engine motor numbers that make up a pose. Poses are copied index by index, so an index must mean
// the same motor in each array. The last three are also what fixRow reads as X, Y and Z.
constexpr int kPoseMotors[MICROSCOPE_POSE_MOTORS] = {1, 2, 4, 5, 6};
// Turns are reported as angles about X, while the label shifts they come from are measured in Y
// and Z.
const DEVORU kCameraAxis(1, 0, 0);

// Live panels by serial: engine reports and answered questions reach a
// panel only while it lives.
std::map<int, NAMED_PANEL*>& MicroscopePanels()
{
    // Allocated once and never deleted, so a panel destroyed late, while the program exits, can
    // still erase its entry.
    static auto* panels = new std::map<int, NAMED_PANEL*>;
    return *panels;
}
int gMicroscopeSerial = 0;

int RegisterMicroscopePanel(NAMED_PANEL* panel)
{
    // Raised before use, so the first serial is 1 and its token is not a null pointer. Each panel
    // gets a new number, which keeps a stale token from reaching a newer panel.
    MicroscopePanels()[++gMicroscopeSerial] = panel;
    return gMicroscopeSerial;
}

void* MicroscopeToken(int serial) { return reinterpret_cast<void*>(static_cast<intptr_t>(serial)); }

// Both kinds of panel share the map, so the dynamic_cast matters: a serial of the other kind gives
// null, just as a closed panel does. Callers must test the result.
template <class PANEL_TYPE>
PANEL_TYPE* MicroscopePanelOf(void* token)
{
    const auto found = MicroscopePanels().find(static_cast<int>(reinterpret_cast<intptr_t>(token)));
    return found == MicroscopePanels().end() ? nullptr : dynamic_cast<PANEL_TYPE*>(found->second);
}

BUTTON* MicroscopeButton(EDIT_PANEL* panel, int x, int y, int width, const char* text, WIDGET_CALLBACK click)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, width, 20, nullptr, click, panel);
    b->setText(text);
    b->attach();
    return b;
}

NUMBER_EDIT* MicroscopeField(EDIT_PANEL* panel, int x, int y, int width, double value)
{
    auto* f = new NUMBER_EDIT(panel, x, y, width);
    f->setHeight(20);
    f->setValue(value);
    f->attach();
    return f;
}

// A move without targets asks no motor for a new position. It is issued after trans or rotate has
// changed the basis, and when the automatic tune starts.
void EmptyEngineMove() { EngineMove(nullptr, 0, false, nullptr, nullptr, nullptr); }

void MovePose(const MotorTarget* targets) { EngineMove(targets, MICROSCOPE_POSE_MOTORS, false, nullptr, nullptr, nullptr); }

// Gives each entry its motor number and position 0. The number says which motor to read or move,
// so an array needs this before its first read.
void SetPoseMotors(MotorTarget* pose)
{
    for (int i = 0; i < MICROSCOPE_POSE_MOTORS; ++i)
        pose[i] = {kPoseMotors[i], 0.0};
}

void DeleteLabel(TEXT_LABEL* label)
{
    if (!label)
        return;
    label->detach();
    delete label;
}

// ---- The tune panel's engine reports --------------------------------------------------------------

void TuneEngineChangedOnMain(void* token)
{
    if (auto* panel = MicroscopePanelOf<MICROSCOPE_TUNE_PANEL>(token))
        panel->onEngineChange();
}

// Does no panel work itself: it drops other notices and posts the token, so the lookup and the
// basis change happen on the main thread, where the panels live.
void TuneEngineListener(void* token, int code, int kind)
{
    if (code == ENGINE_NOTIFY_CHANGED && kind == ENGINE_NOTIFY_KIND)
        PostCallEx(&TuneEngineChangedOnMain, nullptr, token, 0);
}

// Adapts a member function without arguments to the plain callback a button takes. The data
// pointer must be the panel itself, as MicroscopeButton passes it.
template <void (MICROSCOPE_TUNE_PANEL::*ACTION)()>
int TuneAction(void* panel)
{
    (static_cast<MICROSCOPE_TUNE_PANEL*>(panel)->*ACTION)();
    return 1;
}

void OpenTuningDataChosen(void* panel) { static_cast<MICROSCOPE_TUNE_PANEL*>(panel)->openTuningData(); }

}  // namespace

// ---- The tune panel -------------------------------------------------------------------------------

MICROSCOPE_TUNE_PANEL::MICROSCOPE_TUNE_PANEL()
    : values(new MICROSCOPE_TUNING_VALUES), move(MakeMotorMoveControl()), serial_(RegisterMicroscopePanel(this))
{
    SetPoseMotors(pose);
    SetPoseMotors(previousPose);
    // Held until the destructor, so the values stay alive for this panel even when a values window
    // opened on them is closed first.
    values->addRef();
    // The listener gets the serial token, not the panel's address, and the destructor must pass
    // the same pair to remove it.
    EngineAddListener(&TuneEngineListener, MicroscopeToken(serial_));
    DesktopWindow* window = getWindow();
    labels_[0] = new TEXT_LABEL(window, 8, 30, "Fix line in camera");
    fixButton = MicroscopeButton(this, 132, 28, 64, "Fix", &TuneAction<&MICROSCOPE_TUNE_PANEL::fix>);
    undoFixButton = MicroscopeButton(this, 196, 28, 64, "Undo", &TuneAction<&MICROSCOPE_TUNE_PANEL::undoFix>);
    labels_[1] = new TEXT_LABEL(window, 8, 50, "Show position");
    cameraButton = MicroscopeButton(this, 132, 48, 64, "Camera", &TuneAction<&MICROSCOPE_TUNE_PANEL::toCamera>);
    microButton = MicroscopeButton(this, 196, 48, 64, "Micro", &TuneAction<&MICROSCOPE_TUNE_PANEL::toMicroscope>);
    // Only the first callback stores the basis and starts the tune. The second just returns 1 and
    // restores nothing; that is left to undoAutomaticTune.
    automatic = new CHECK_BOX(window, 8, 72, &TuneAction<&MICROSCOPE_TUNE_PANEL::startAutomaticTune>,
                              [](void*) { return 1; }, this, "Automatic tune microscope");
    automatic->attach();
    undoTuneButton =
        MicroscopeButton(this, 196, 70, 64, "Undo", &TuneAction<&MICROSCOPE_TUNE_PANEL::undoAutomaticTune>);
    labels_[2] = new TEXT_LABEL(window, 8, 92, "Slice");
    slice = MicroscopeField(this, 64, 90, 64, 25.0);
    labels_[3] = new TEXT_LABEL(window, 8, 112, "Refract");
    refract = MicroscopeField(this, 64, 110, 64, 1.765);
    labels_[4] = new TEXT_LABEL(window, 132, 92, "Camera");
    // toggleFocus takes a coordinate mode, so it does not fit TuneAction and each focus button has
    // its own small callback.
    focusCamera = MicroscopeButton(this, 132, 110, 64, "to Far", [](void* p) {
        static_cast<MICROSCOPE_TUNE_PANEL*>(p)->toggleFocus(CAMERA_COORDINATES);
        return 1;
    });
    labels_[5] = new TEXT_LABEL(window, 196, 92, "Micro");
    focusMicro = MicroscopeButton(this, 196, 110, 64, "to Far", [](void* p) {
        static_cast<MICROSCOPE_TUNE_PANEL*>(p)->toggleFocus(MICROSCOPE_COORDINATES);
        return 1;
    });
    move->createControls(this);
    move->attachControls();
    move->layOut(264, 28);
}

MICROSCOPE_TUNE_PANEL::~MICROSCOPE_TUNE_PANEL()
{
    // A notice already posted to the main thread still arrives after this, finds no serial in the
    // map and does nothing.
    EngineRemoveListener(&TuneEngineListener, MicroscopeToken(serial_));
    MicroscopePanels().erase(serial_);
    values->release();
    delete move;
    for (BUTTON* b : {fixButton, undoFixButton, cameraButton, microButton, undoTuneButton, focusCamera, focusMicro})
        delete b;
    delete automatic;
    delete slice;
    delete refract;
    for (TEXT_LABEL* l : labels_)
        DeleteLabel(l);
}

void MICROSCOPE_TUNE_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem(&OpenTuningDataChosen, this, "Open tuning data...", 0);
    NAMED_PANEL::fillSystemMenu(menu);
}

void MICROSCOPE_TUNE_PANEL::openTuningData()
{
    OpenValuesPanel(values, "Microscope tuning data", 512, 400, 1);  // the panel takes its own reference
}

void MICROSCOPE_TUNE_PANEL::onKey(int key) { move->onKey(key); }

void MICROSCOPE_TUNE_PANEL::onActivate(int active)
{
    NAMED_PANEL::onActivate(active);
    // The mask limits the change to this one bit. It is set while the panel is inactive, which
    // switches the move control's keys off, and cleared on activation.
    move->setFlags(MOTOR_MOVE_PANEL_INACTIVE, active ? 0 : MOTOR_MOVE_PANEL_INACTIVE);
}

// Derives the buttons from the state bits, so a method that changes the state must end here.
// Showing a position and tuning need a fixed pose; undoing a tune needs a saved basis as well.
// Both focus buttons show the same text because they share one bit.
void MICROSCOPE_TUNE_PANEL::refresh()
{
    fixButton->redraw();
    undoFixButton->enable((state & MICROSCOPE_TUNE_PREVIOUS) != 0);
    const bool fixed = (state & MICROSCOPE_TUNE_FIXED) != 0;
    cameraButton->enable(fixed);
    microButton->enable(fixed);
    automatic->enable(fixed);
    undoTuneButton->enable(fixed && (state & MICROSCOPE_TUNE_SAVED));
    const char* focus = (state & MICROSCOPE_TUNE_FOCUS_MOVED) ? "to Near" : "to Far";
    focusCamera->setText(focus);
    focusMicro->setText(focus);
}

// Keeps one older pose, and only if the current one was fixed, then reads the motors into pose. A
// failed read clears the fixed bit but leaves the kept pose, so Undo can still bring it back. From
// state 1 a good fix gives 3, a failed one 2.
void MICROSCOPE_TUNE_PANEL::fix()
{
    if (state & MICROSCOPE_TUNE_FIXED) {
        for (int i = 0; i < MICROSCOPE_POSE_MOTORS; ++i)
            previousPose[i] = pose[i];
        state |= MICROSCOPE_TUNE_PREVIOUS;
    }
    if (ReadMotorTargets(pose, MICROSCOPE_POSE_MOTORS))
        state |= MICROSCOPE_TUNE_FIXED;
    else
        state &= ~MICROSCOPE_TUNE_FIXED;
    refresh();
}

void MICROSCOPE_TUNE_PANEL::undoFix()
{
    if (!(state & MICROSCOPE_TUNE_PREVIOUS))
        return;
    for (int i = 0; i < MICROSCOPE_POSE_MOTORS; ++i)
        pose[i] = previousPose[i];
    // The fixed bit is set outright because a failed fix may have cleared it: both 3 and 2 become
    // 1. The previous bit is dropped, so there is a single step of undo.
    state = (state & ~(MICROSCOPE_TUNE_FIXED | MICROSCOPE_TUNE_PREVIOUS)) | MICROSCOPE_TUNE_FIXED;
    MovePose(pose);
    toCamera();
}

void MICROSCOPE_TUNE_PANEL::toCamera()
{
    if (state & MICROSCOPE_TUNE_FIXED) {
        MovePose(pose);
        state &= ~MICROSCOPE_TUNE_FOCUS_MOVED;
    }
    refresh();
}

// The fixed pose is the input here, not a fresh reading of the motors. If no targets can be found,
// nothing moves and the focus bit keeps its value.
void MICROSCOPE_TUNE_PANEL::toMicroscope()
{
    MotorTarget targets[MICROSCOPE_POSE_MOTORS];
    if ((state & MICROSCOPE_TUNE_FIXED) && MicroscopeMoveTargets(targets, pose)) {
        MovePose(targets);
        state &= ~MICROSCOPE_TUNE_FOCUS_MOVED;
    }
    refresh();
}

void MICROSCOPE_TUNE_PANEL::startAutomaticTune()
{
    // Stored before onEngineChange begins to overwrite the basis. A second start replaces the
    // stored one, so Undo returns to the latest start.
    savedBasis = MicroscopeBasis();
    state |= MICROSCOPE_TUNE_SAVED;
    refresh();
    EmptyEngineMove();
}

void MICROSCOPE_TUNE_PANEL::onEngineChange()
{
    if (!automatic->isChecked() || !(state & MICROSCOPE_TUNE_FIXED))
        return;
    BASIS fixedPose, current;
    // One station basis belongs to the fixed pose, the other, asked for without targets, to the
    // present positions. Combining the present one with the inverse of the fixed one leaves just
    // the motion between them: with the motors still at the fixed pose the result is the identity.
    EngineStationBasis(fixedPose, pose, MICROSCOPE_POSE_MOTORS);
    EngineStationBasis(current, nullptr, 0);
    MicroscopeBasis() = current >> InverseBasis(fixedPose);
    const int one = 1;
    values->setValue(MICROSCOPE_VALUE_ANNOUNCE, PROPERTY_INT, &one);
}

void MICROSCOPE_TUNE_PANEL::undoAutomaticTune()
{
    if (!(state & MICROSCOPE_TUNE_SAVED))
        return;
    MicroscopeBasis() = savedBasis;
    state &= ~MICROSCOPE_TUNE_SAVED;
    // The box is cleared before the motors move below. Left checked, the change notice of that
    // move would make onEngineChange overwrite the basis just restored.
    automatic->setState(0);
    automatic->redraw();
    const int one = 1;
    values->setValue(MICROSCOPE_VALUE_ANNOUNCE, PROPERTY_INT, &one);
    toMicroscope();
}

void MICROSCOPE_TUNE_PANEL::toggleFocus(int mode)
{
    // The index is kept at 1e-6 or more, so a zero in the field cannot cause a division by zero.
    // With 25 and 1.765 the distance d is about 14.164.
    const double n = std::fmax(refract->getValue(), 1e-6);
    const double d = slice->getValue() / n;
    double x = 0, y = 0, z = 0;
    move->getCoordinates(&x, &y, &z, mode);
    // The first press subtracts d from X and the next adds it back. Since d is worked out on each
    // press, the way back matches only if both fields are unchanged in between.
    x += (state & MICROSCOPE_TUNE_FOCUS_MOVED) ? d : -d;
    state ^= MICROSCOPE_TUNE_FOCUS_MOVED;
    move->moveTo(x, y, z, mode);
    refresh();
}

MICROSCOPE_TUNE_PANEL* OpenMicroscopeTunePanel()
{
    auto* panel = new MICROSCOPE_TUNE_PANEL();
    int cx = 0, cy = 0;
    GetPanelPosition(&cx, &cy, -1);
    // 192 is half the width, so the panel is centred across the given point: cx 500 puts its left
    // edge at 308.
    panel->setRect(cx - 192, cy - 8, 384, 138);
    panel->setTitle("Microscope tune");
    RepaintDesktop();
    panel->show(1);
    panel->getWindow()->bringToFront();
    // The constructor does not set which buttons are enabled. This call does, and with no pose
    // fixed yet it leaves the position, tune and undo controls disabled.
    panel->refresh();
    return panel;
}

// ---- The adjustment panel -------------------------------------------------------------------------

namespace {

const char kAdjustTitle[] = "Adjustment microscope.";

template <void (MICROSCOPE_ADJUST_PANEL::*ACTION)()>
int AdjustAction(void* panel)
{
    (static_cast<MICROSCOPE_ADJUST_PANEL*>(panel)->*ACTION)();
    return 1;
}

// An answered question's step, on the panel when it still lives.
template <void (MICROSCOPE_ADJUST_PANEL::*STEP)()>
void AdjustAnswer(void* token)
{
    if (auto* panel = MicroscopePanelOf<MICROSCOPE_ADJUST_PANEL>(token))
        (panel->*STEP)();
}

void AdjustRowsChanged(void* panel) { static_cast<MICROSCOPE_ADJUST_PANEL*>(panel)->updateApply(); }

// The question of a panel's step: "OK" runs it, "Cancel" nothing.
template <void (MICROSCOPE_ADJUST_PANEL::*STEP)()>
void AskAdjust(int serial, const char* text)
{
    ShowQuestionBox(kAdjustTitle, text, "OK", &AdjustAnswer<STEP>, MicroscopeToken(serial), "Cancel", nullptr,
                    nullptr);
}

// The reset concerns the shared basis and no panel, so it needs no token and still works when the
// panel was closed before the answer.
void ResetAnswered(void*) { ResetMicroscopeBasis(); }

// What Apply computes from the four rows.
struct AdjustMeasure {
    // The four row points. dK is the step between the camera points in Y and Z, u and v are how
    // far the microscope's step differs from it, and spin is the turn worked out from u and v.
    DEVORU m1, m2, c1, c2;
    DEVORU2 dK;
    double u = 0, v = 0;
    SPIN spin;
};

}  // namespace

DEVORU MICROSCOPE_POINT_ROW::point() const
{
    return DEVORU(fields[0]->getValue(), fields[1]->getValue(), fields[2]->getValue());
}

MICROSCOPE_ADJUST_PANEL::MICROSCOPE_ADJUST_PANEL()
    : values(new MICROSCOPE_TUNING_VALUES), move(MakeMotorMoveControl()), serial_(RegisterMicroscopePanel(this))
{
    move->setFlags(0, 1);
    move->createControls(this);
    move->attachControls();
    move->layOut(8, 28);
    values->addRef();
    DesktopWindow* window = getWindow();
    struct Labelled {
        const char* name;
        const char* text;
        int x, y;
    };
    for (const Labelled& l : {Labelled{"s_adjustment", "Adjustment", 8, 140}, Labelled{"s_refract", "Refract", 8, 160},
                              Labelled{"s_slice", "Slice", 8, 180}, Labelled{"s_offsety", "Offset Y", 8, 200},
                              Labelled{"s_offsetz", "Offset Z", 8, 220}})
        addControl(new TEXT_LABEL(window, l.x, l.y, l.text), l.name);
    struct Action {
        const char* name;
        const char* text;
        int x, y, width;
        WIDGET_CALLBACK click;
    };
    for (const Action& a : {
             Action{"tuneUI", "...", 104, 138, 24,
                    [](void* p) {
                        auto* panel = static_cast<MICROSCOPE_ADJUST_PANEL*>(p);
                        OpenValuesPanel(panel->values, "Microscope tune", 512, 400, 1);
                        return 1;
                    }},
             Action{"start", "Start", 184, 128, 64, &AdjustAction<&MICROSCOPE_ADJUST_PANEL::start>},
             Action{"offset", "Offset", 184, 148, 64, &AdjustAction<&MICROSCOPE_ADJUST_PANEL::offset>},
             Action{"trans", "Trans", 184, 168, 64, &AdjustAction<&MICROSCOPE_ADJUST_PANEL::trans>},
             Action{"rotate", "Rotate", 184, 188, 64, &AdjustAction<&MICROSCOPE_ADJUST_PANEL::rotate>},
             Action{"reset", "Reset", 184, 208, 64, &AdjustAction<&MICROSCOPE_ADJUST_PANEL::reset>},
             Action{"fixAngle", "Fix Angle", 184, 228, 64, &AdjustAction<&MICROSCOPE_ADJUST_PANEL::fixAngle>},
             Action{"goAngle", "Go Angle", 120, 228, 64,
                    [](void* p) {
                        static_cast<MICROSCOPE_ADJUST_PANEL*>(p)->goAngle(false);
                        return 1;
                    }},
             Action{"go1Angle", "Go -", 140, 208, 44,
                    [](void* p) {
                        static_cast<MICROSCOPE_ADJUST_PANEL*>(p)->goAngle(true);
                        return 1;
                    }},
         })
        addControl(MicroscopeButton(this, a.x, a.y, a.width, a.text, a.click), a.name);
    // These names are the keys that field and findValueField look up later. A name that does not
    // match reads as 0 without any message. The field labelled Slice is called "dist".
    addValueField(MicroscopeField(this, 64, 158, 64, 1.765), "refract");
    addValueField(MicroscopeField(this, 64, 178, 64, 25.0), "dist");
    addValueField(MicroscopeField(this, 64, 198, 64, 0), "offsety");
    addValueField(MicroscopeField(this, 64, 218, 64, 0), "offsetz");

    const char* const names[MICROSCOPE_ROWS] = {"m1", "m2", "c1", "c2"};
    for (int r = 0; r < MICROSCOPE_ROWS; ++r) {
        const int x = 256, y = 28 + 20 * r;
        MICROSCOPE_POINT_ROW& row = rows[r];
        row.label = new TEXT_LABEL(window, x, y + 2, names[r]);
        for (int k = 0; k < 3; ++k) {
            row.fields[k] = MicroscopeField(this, x + 16 + 52 * k, y, 52, 0);
            row.fields[k]->setChangeCallback(&AdjustRowsChanged, this);
        }
        row.panel = this;
        row.index = r;
        row.fix = MicroscopeButton(this, x + 172, y, 24, "Fix", [](void* data) {
            auto* fixed = static_cast<MICROSCOPE_POINT_ROW*>(data);
            fixed->panel->fixRow(fixed->index);
            return 1;
        });
        // MicroscopeButton set the panel as callback data, but the callback above expects its row.
        // The rows are an array inside the panel, so the pointer holds for as long as the button
        // lives.
        row.fix->setClickCallback(row.fix->clickCallback, &row);
    }
    rowsStart = MicroscopeButton(this, 272, 110, 64, "Start", &AdjustAction<&MICROSCOPE_ADJUST_PANEL::startRows>);
    applyButton = MicroscopeButton(this, 388, 110, 64, "Apply", &AdjustAction<&MICROSCOPE_ADJUST_PANEL::apply>);
    toMicro = MicroscopeButton(this, 388, 130, 64, "R:micro", [](void* p) {
        static_cast<MICROSCOPE_ADJUST_PANEL*>(p)->moveView(true);
        return 1;
    });
    toCamera = MicroscopeButton(this, 388, 150, 64, "R:camera", [](void* p) {
        static_cast<MICROSCOPE_ADJUST_PANEL*>(p)->moveView(false);
        return 1;
    });
    // No row is fixed yet, so this disables Apply. It has to follow the creation of the button.
    updateApply();
}

// Deletes the controls kept as members; those handed to addControl and addValueField are not
// deleted here. Once the serial is erased, the answer to a question still open no longer reaches
// the panel.
MICROSCOPE_ADJUST_PANEL::~MICROSCOPE_ADJUST_PANEL()
{
    MicroscopePanels().erase(serial_);
    delete move;
    values->release();
    delete applyButton;
    delete rowsStart;
    delete toMicro;
    delete toCamera;
    for (MICROSCOPE_POINT_ROW& row : rows) {
        DeleteLabel(row.label);
        for (NUMBER_EDIT* f : row.fields)
            delete f;
        delete row.fix;
    }
}

void MICROSCOPE_ADJUST_PANEL::onKey(int key) { move->onKey(key); }

void MICROSCOPE_ADJUST_PANEL::onActivate(int active)
{
    NAMED_PANEL::onActivate(active);
    move->setFlags(MOTOR_MOVE_PANEL_INACTIVE, active ? 0 : MOTOR_MOVE_PANEL_INACTIVE);
}

double MICROSCOPE_ADJUST_PANEL::field(const char* name) const
{
    const auto* f = dynamic_cast<const NUMBER_EDIT*>(findValueField(name));
    return f ? f->getValue() : 0;
}

// Looks at the rows' fixed flags, not at their numbers. Typing into a field leads here but does
// not fix the row, and a fixed row stays fixed when its numbers are edited.
void MICROSCOPE_ADJUST_PANEL::updateApply()
{
    bool all = true;
    for (const MICROSCOPE_POINT_ROW& row : rows)
        all = all && row.fixed;
    applyButton->enable(all);
}

// The gate for steps that compare with the start position; at is written only on success. The
// apply steps call it again instead of keeping the reading shown in the question, so the position
// at the time of OK counts.
bool MICROSCOPE_ADJUST_PANEL::reading(DEVORU& at)
{
    if (!(flags & 1)) {
        ShowMessage("Warning !", "Not found start position.\nGo motor to start positionPress button 'Start' first.",
                    "OK", nullptr, nullptr);
        return false;
    }
    move->getCoordinates(&at.x, &at.y, &at.z, MICROSCOPE_COORDINATES);
    return true;
}

// Sets the bit that reading tests. A later Start simply replaces the point.
void MICROSCOPE_ADJUST_PANEL::start()
{
    flags |= 1;
    move->getCoordinates(&startPoint[0], &startPoint[1], &startPoint[2], MICROSCOPE_COORDINATES);
}

void MICROSCOPE_ADJUST_PANEL::trans()
{
    DEVORU at;
    if (!reading(at))
        return;
    char text[256];
    std::snprintf(text, sizeof text, "The label shifted by (%.3f %.3f) mm.\nSet the new value of deviation?",
                  at.y - startPoint[1], at.z - startPoint[2]);
    AskAdjust<&MICROSCOPE_ADJUST_PANEL::applyTrans>(serial_, text);
}

void MICROSCOPE_ADJUST_PANEL::applyTrans()
{
    DEVORU at;
    if (!reading(at))
        return;
    // Corrects the shift in force instead of replacing it: with start Y 10.0, present Y 10.2 and
    // shift Y 1.0 the new shift Y is 0.8. X is corrected along with the two values shown in the
    // question.
    DEVORU& shift = MicroscopeBasis().shift;
    shift.x -= at.x - startPoint[0];
    shift.y -= at.y - startPoint[1];
    shift.z -= at.z - startPoint[2];
    EmptyEngineMove();
}

void MICROSCOPE_ADJUST_PANEL::offset()
{
    DEVORU at;
    if (!reading(at))
        return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "The first label shifted by (%.3f %.3f) mm from second.\nSet the new value of offset?",
                  at.y - startPoint[1], at.z - startPoint[2]);
    AskAdjust<&MICROSCOPE_ADJUST_PANEL::applyOffset>(serial_, text);
}

// Leaves the basis alone and fills the panel's offset fields, which MeasureRotate subtracts. It
// therefore has to come before Rotate when the two readings are taken on different labels.
void MICROSCOPE_ADJUST_PANEL::applyOffset()
{
    DEVORU at;
    if (!reading(at))
        return;
    if (auto* f = dynamic_cast<NUMBER_EDIT*>(findValueField("offsety")))
        f->setValue(at.y - startPoint[1]);
    if (auto* f = dynamic_cast<NUMBER_EDIT*>(findValueField("offsetz")))
        f->setValue(at.z - startPoint[2]);
}

namespace {

// The label's shift from the start and the offset, and the spin it gives
// composed with the basis's.
struct RotateMeasure {
    double dy, dz;
    SPIN turned;
};

// The expected position is start plus offset, and what remains is taken as the effect of a turn.
// With start Y 10, offset Y 2 and a reading of 12.3, dy is 0.3.
RotateMeasure MeasureRotate(const MICROSCOPE_ADJUST_PANEL& panel, const DEVORU& at)
{
    RotateMeasure m;
    m.dy = at.y - (panel.field("offsety") + panel.startPoint[1]);
    m.dz = at.z - (panel.field("offsetz") + panel.startPoint[2]);
    m.turned = SpinFromLabelShift(m.dy, m.dz, panel.field("dist"), panel.field("refract")) * MicroscopeBasis().spin;
    return m;
}

}  // namespace

void MICROSCOPE_ADJUST_PANEL::rotate()
{
    DEVORU at;
    if (!reading(at))
        return;
    const RotateMeasure m = MeasureRotate(*this, at);
    char text[512];
    std::snprintf(text, sizeof text,
                  "The label shifted by (%.3f %.3f) mm, which corresponds to deviation of  %.2f degrees\n(the "
                  "previous deviation was %.2f degrees).\nSet the new value of deviation?",
                  m.dy, m.dz, AxisTurnAngle(kCameraAxis, m.turned) * STATION_DEGREES_PER_RADIAN,
                  AxisTurnAngle(kCameraAxis, MicroscopeBasis().spin) * STATION_DEGREES_PER_RADIAN);
    AskAdjust<&MICROSCOPE_ADJUST_PANEL::applyRotate>(serial_, text);
}

void MICROSCOPE_ADJUST_PANEL::applyRotate()
{
    DEVORU at;
    if (!reading(at))
        return;
    // The measured spin already has the basis's old spin multiplied in, so it is assigned and not
    // combined a second time.
    MicroscopeBasis().spin = MeasureRotate(*this, at).turned;
    EmptyEngineMove();
}

void MICROSCOPE_ADJUST_PANEL::reset()
{
    ShowQuestionBox("Warning !", "Are you really want to reset Microscope basis?\n", "OK", &ResetAnswered, nullptr,
                    "Cancel", nullptr, nullptr);
}

// Stores the inverse of the present view, ready for goAngle to combine with the basis. Fixing
// again replaces it.
void MICROSCOPE_ADJUST_PANEL::fixAngle()
{
    BASIS view;
    EngineViewBasis(view);
    fixed = InverseBasis(view);
}

// Combines the microscope basis, or its inverse for "Go -", with what fixAngle stored, so fixAngle
// has to come first for the target to relate to a chosen view. When the engine finds no motor
// positions for the target, nothing moves.
void MICROSCOPE_ADJUST_PANEL::goAngle(bool back)
{
    const BASIS& basis = MicroscopeBasis();
    const BASIS target = (back ? InverseBasis(basis) : basis) >> fixed;
    // This local array hides the panel's member of the same name.
    MotorTarget values[MICROSCOPE_POSE_MOTORS];
    if (EngineSolveBasis(values, target))
        EngineMoveToBasis(values);
}

// Stores the plain positions of motors 4, 5 and 6 for microscope and camera rows alike, without a
// view transform. The motors are read before the row is touched, so a failed read leaves its
// numbers and flag as they were.
void MICROSCOPE_ADJUST_PANEL::fixRow(int r)
{
    if (r < 0 || r >= MICROSCOPE_ROWS)
        return;
    MotorTarget at[3] = {{4, 0}, {5, 0}, {6, 0}};
    if (!ReadMotorTargets(at, 3))
        return;
    MICROSCOPE_POINT_ROW& row = rows[r];
    for (int k = 0; k < 3; ++k)
        row.fields[k]->setValue(at[k].position);
    row.fix->setColors(NearestPaletteIndex(0, 256, 0), NearestPaletteIndex(128, 128, 128));
    row.fix->redraw();
    row.fixed = true;
    // Leads to updateApply through the field's change callback. The flag must be set by now, or
    // Apply would stay disabled after the last row.
    row.fields[0]->fireCallback();
}

// Clears the flags but keeps the numbers, so Apply stays disabled until each row has been fixed
// again.
void MICROSCOPE_ADJUST_PANEL::startRows()
{
    for (MICROSCOPE_POINT_ROW& row : rows) {
        row.fixed = false;
        row.fix->setColors(184, 186);
        row.fix->redraw();
    }
    updateApply();
}

namespace {

// Only Y and Z of the rows count. If the camera points differ by 2.0 in Y and the microscope
// points by 2.5, dK.x is 2.0 and u is 0.5. A constant offset between the views cancels out,
// because each pair is subtracted within its own view.
AdjustMeasure MeasureRows(const MICROSCOPE_ADJUST_PANEL& panel)
{
    AdjustMeasure m;
    m.m1 = panel.rows[MICROSCOPE_ROW_M1].point();
    m.m2 = panel.rows[MICROSCOPE_ROW_M2].point();
    m.c1 = panel.rows[MICROSCOPE_ROW_C1].point();
    m.c2 = panel.rows[MICROSCOPE_ROW_C2].point();
    m.dK = DEVORU2(m.c2.y - m.c1.y, m.c2.z - m.c1.z);
    m.u = (m.m2.y - m.m1.y) - m.dK.x;
    m.v = (m.m2.z - m.m1.z) - m.dK.y;
    m.spin = SpinFromLabelShift(m.u, m.v, panel.field("dist"), panel.field("refract"));
    return m;
}

}  // namespace

// Prints the measurement and asks; the basis changes only in applyRows. The offset fields are
// filled at once, so they keep the new values even after "Cancel".
void MICROSCOPE_ADJUST_PANEL::apply()
{
    const PRINT_FUNCTION print = GetPrintFunction();
    const AdjustMeasure m = MeasureRows(*this);
    const double distance = std::hypot(m.dK.x, m.dK.y);
    print("Tuning microscope\n");
    print("Distance from points in camera: K1, Start, K2, Offset\n");
    print("\t%.3f (%.3f %.3f)\n", distance, m.dK.x, m.dK.y);
    if (auto* f = dynamic_cast<NUMBER_EDIT*>(findValueField("offsety")))
        f->setValue(m.dK.x);
    if (auto* f = dynamic_cast<NUMBER_EDIT*>(findValueField("offsetz")))
        f->setValue(m.dK.y);
    print("Shift from point in camera and microscope: M1, Start, K1, Trans\n");
    print("\t%.3f %.3f mm\n", m.m1.y - m.c1.y, m.c1.z - m.m1.z);
    print("Angle between camera and microscope: M1, Start, M2, Rotate\n");
    // Compares the measured spin with the one in force. The relative angle shows how far the
    // setting would change, the absolute one what it would become.
    const SPIN relative = m.spin * ~MicroscopeBasis().spin;
    const double absolute = AxisTurnAngle(kCameraAxis, m.spin) * STATION_DEGREES_PER_RADIAN;
    const double relativeAngle = AxisTurnAngle(kCameraAxis, relative) * STATION_DEGREES_PER_RADIAN;
    print("\tshifted by (%.3f %.3f) mm, which corresponds to deviation of %.2f degrees (rel %.2f)\n", m.u, m.v,
          absolute, relativeAngle);
    const DEVORU& shift = MicroscopeBasis().shift;
    char text[768];
    std::snprintf(text, sizeof text,
                  "\nShift from point in camera and microscope (mm): %.3f %.3f (abs %.3f %.3f)\n"
                  "Angle between camera and microscope: %.3f\xB0"
                  " (abs %.3f\xB0"
                  "),  (%.3f, %.3fmm)\n"
                  "<Distance from points in camera: %.3f (%.3f %.3f)>\n"
                  "Set the new values of adjustment microscope?",
                  shift.y - (m.c1.y - m.m1.y), (m.c1.z - m.m1.z) - shift.z, m.m1.y - m.c1.y, m.c1.z - m.m1.z,
                  relativeAngle, absolute, m.u, m.v, distance, m.dK.x, m.dK.y);
    AskAdjust<&MICROSCOPE_ADJUST_PANEL::applyRows>(serial_, text);
}

// Measures the rows again, so numbers edited while the question was open count. Unlike trans and
// rotate, which correct the present basis, this overwrites its spin and the Y and Z of its shift;
// X is not touched. With c1.y 10 and m1.y 40, shift.y becomes -30.
void MICROSCOPE_ADJUST_PANEL::applyRows()
{
    GetPrintFunction()("Tuning microscope\n");
    const AdjustMeasure m = MeasureRows(*this);
    BASIS& basis = MicroscopeBasis();
    basis.shift.y = m.c1.y - m.m1.y;
    basis.shift.z = m.m1.z - m.c1.z;
    basis.spin = m.spin;
    const int one = 1;
    values->setValue(MICROSCOPE_VALUE_REFRESH, PROPERTY_INT, &one);
}

// Starts from the motors' present pose, where the tune panel starts from its fixed one. Both the
// reading and the chosen calculation must succeed before anything moves.
void MICROSCOPE_ADJUST_PANEL::moveView(bool toMicroscope)
{
    MotorTarget current[MICROSCOPE_POSE_MOTORS];
    SetPoseMotors(current);
    MotorTarget targets[MICROSCOPE_POSE_MOTORS];
    if (!ReadMotorTargets(current, MICROSCOPE_POSE_MOTORS))
        return;
    if (toMicroscope ? MicroscopeMoveTargets(targets, current) : CameraMoveTargets(targets, current))
        MovePose(targets);
}

MICROSCOPE_ADJUST_PANEL* OpenMicroscopeAdjustPanel()
{
    auto* panel = new MICROSCOPE_ADJUST_PANEL();
    int cx = 0, cy = 0;
    GetPanelPosition(&cx, &cy, 0);
    // Centred like the tune panel, 230 being half of 460.
    panel->setRect(cx - 230, cy - 8, 460, 256);
    panel->setTitle("Microscope tune");
    RepaintDesktop();
    panel->show(1);
    panel->getWindow()->bringToFront();
    return panel;
}

void InstallMicroscopePanels()
{
    // Belongs to start-up only: a later call would throw away a basis that was taught or measured.
    ClearMicroscopeBasis();
    SetWorkspaceAction(
        "Microscope tune...", [] { OpenMicroscopeTunePanel(); },
        "Teach where the microscope looks: fix a mark in the camera and follow it to the microscope");
    SetWorkspaceAction(
        "Microscope tune...(old)", [] { OpenMicroscopeAdjustPanel(); },
        "Measure the microscope's offset and turn from label points in both views");
}
