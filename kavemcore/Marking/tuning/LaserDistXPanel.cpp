/*
 * Tunes the laser head: it estimates Dist X from a shot at the test model, steps Hx with the gate
 * open, draws trial cords, and makes patterns whose later displacement becomes a correction of two
 * line settings. Longer motor sequences run as TUNE_WORK jobs, which reach the panel through
 * onPanel and are handed the closed flag that the destructor sets. Engine changes arrive through a
 * listener that refreshes the fields on the main thread. A pattern must be made before Draw and
 * the offsets' Apply are enabled, since it fixes the position the offsets are measured from.
 */
#include "Marking/tuning/LaserDistXPanel.h"

#include "Device/EngineDevice.h"
#include "Device/LineSystem.h"
#include "Device/PanelKinds.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/lines/ExternalDrawLine.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineSets.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "mainlib/MainLoop.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "report/Sounds.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <tuple>

namespace {

const char* const kErrorSound = "System\\WizardError.wav";
enum : int { kPowerSupply = 9, kLaser = 5, kTemperatureMode = 10 };

LASER_DISTX_PANEL* DistX(void* panel)
{
    return static_cast<LASER_DISTX_PANEL*>(panel);
}

FIGURE_ENTRY* TestModel()
{
    // Looked up by name on each call instead of being kept, so no caller holds a pointer to a
    // model that has since been deleted. An object of that name that is no figure counts as none.
    OBJECT* model = FindNamedObject("Model2");
    return IsFigure(model) ? static_cast<FIGURE_ENTRY*>(model) : nullptr;
}

bool HasOutput(int item)
{
    int value = 0;
    // The value read is dropped; what matters is whether the engine answers for the item at all.
    return EngineGetValues(item, &value);
}

// The object's placement; the identity for an object that is no placed
// figure.
BASIS PlacementOf(OBJECT* object)
{
    auto* figure = IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
    return figure && figure->placed ? figure->placed->placement : BASIS();
}

void ShowValue(NUMBER_EDIT* field, bool known, double value)
{
    if (known)
        field->setValue(value);
    else
        field->setText("n/a");
}

void CloseGate()
{
    EngineSetValue(TUNE_GATE, TUNE_GATE_CLOSED);
}

// Draw cord: Hz + L, Hz - L and back with the gate open.
class CORD_WORK : public TUNE_WORK {
public:
    CORD_WORK(LASER_DISTX_PANEL* panel, TUNE_CLOSED closed, MESSAGE_HOST* messages, double length)
            : TUNE_WORK(panel, std::move(closed), messages), length_(length)
    {
    }

protected:
    void body() override
    {
        // Read before any move, as it is the middle of the cord and the place to return to. From
        // Hz 10 with length 3 the targets are 13, 7 and 10.
        const double hz = TuneMotorPosition(TUNE_MOTOR_HZ);
        if (!laserReady())
            return;
        EngineSetValue(TUNE_GATE, TUNE_GATE_OPEN);
        bool going = true;
        for (double at : {hz + length_, hz - length_, hz}) {
            const MotorTarget target{TUNE_MOTOR_HZ, at};
            if (!(going = move(&target, 1, &CloseGate)))
                break;
        }
        if (going)
            CloseGate();
        EngineSetValue(kTemperatureMode, TUNE_GATE_CLOSED);
    }

private:
    double length_;
};

}  // namespace

// The Dist X tune: a zigzag stepping Hx with the gate open until stopped,
// the door opened or Hx left its range.
struct LASER_DISTX_PANEL::TUNE : TUNE_WORK {
    TUNE(LASER_DISTX_PANEL* panel, TUNE_CLOSED closed, MESSAGE_HOST* messages, double step)
            : TUNE_WORK(panel, std::move(closed), messages), step(step)
    {
    }

    void body() override
    {
        // The supply comes before the laser, and both are set synchronously, so that laserReady
        // below is asked after the two commands. Items the engine does not answer for are skipped.
        for (int item : {kPowerSupply, kLaser})
            if (HasOutput(item)) {
                const ENGINE_ITEM on{item, 257};
                EngineSetValueSync(&on, 1);
            }
        const ENGINE_ITEM hxItem{TUNE_MOTOR_HX, 0};
        int present = 0;
        double low = 0, high = 0, steps = 0;
        const bool ready = laserReady();
        // Both the call and the present flag must hold, otherwise zigzag could compare Hx with the
        // zeros that low and high start from.
        const bool ranged = EngineGetRanges(&hxItem, 1, &present, &low, &high, &steps) && present;
        if (ready && ranged)
            zigzag(low, high);
        else if (!ranged)
            PlaySoundSync(kErrorSound);
        // Reached on every path through the body, also when the zigzag never began: tune set
        // running_ before the start, and left set it would refuse each later tune.
        onPanel([](OBJECT* panel) {
            DistX(panel)->running_ = false;
            DistX(panel)->showArrows(true);
        });
    }

    // Arrows off, Stop on, the cycles, the outputs back.
    void zigzag(double low, double high)
    {
        const double hx0 = TuneMotorPosition(TUNE_MOTOR_HX), hz0 = TuneMotorPosition(TUNE_MOTOR_HZ);
        onPanel([](OBJECT* panel) { DistX(panel)->showArrows(false); });
        EngineSetValue(TUNE_GATE, TUNE_GATE_OPEN);
        double hx = hx0;
        bool on = true;
        // A cleared running_ is noticed only here, between cycles, so a move and pause already
        // under way come first.
        while (stillRunning()) {
            if (TuneDoorOpen()) {
                error_printf("Laser tune stopped: the door is open.\n");
                break;
            }
            hx += step;
            // Hx advances each cycle while Hz alternates between two heights. From Hx 2.00 and Hz
            // 1.00 with step 0.05 the targets are 2.05/1.05, 2.10/1.00, 2.15/1.05. A negative step
            // runs Hx the other way and puts the second height below hz0.
            const MotorTarget targets[2] = {{TUNE_MOTOR_HX, hx}, {TUNE_MOTOR_HZ, on ? hz0 + step : hz0}};
            if (!move(targets, 2, &CloseGate) || hx < low || hx > high)
                break;
            on = !on;
            SleepMs(100);
        }
        CloseGate();
        EngineSetValue(kTemperatureMode, TUNE_GATE_CLOSED);
        if (HasOutput(kLaser))
            EngineSetValue(kLaser, 1);
    }

    // The panel's running flag, false once the panel is gone.
    bool stillRunning()
    {
        bool running = false;
        if (cancelled())
            return false;
        // The lambda writes to a local, so this relies on onPanel returning only after the call
        // has run or been dropped. If it is dropped, running keeps its false and the loop ends.
        onPanel([&running](OBJECT* panel) { running = DistX(panel)->running_; });
        return running;
    }

    double step;
};

LASER_DISTX_PANEL::LASER_DISTX_PANEL(int x, int y) : closed_(NewTuneClosedFlag())
{
    setRect(x, y, 256, 256);
    setTitle("Tune Laser: Norvet Rough");
    NAMED_PANEL& self = *this;
    for (const auto& [lx, ly, text] : {std::tuple<int, int, const char*>{8, 30, "Focus adjustment"},
                                       {8, 52, "DistX:"},
                                       {8, 96, "Cord:"},
                                       {8, 118, "Left-right top-bottom adjustment"},
                                       {8, 140, "Cross:"},
                                       {8, 162, "Frame:"}})
        AddTuneLabel(self, lx, ly, text);
    distX_ = AddTuneNumber(self, 64, 50, 64, 1.1, "distX");
    // Each row gives position, width, caption, name and action. The name is the key for the
    // lookups below and has to be unique, as the two "Apply" captions show; renaming one means
    // changing its lookup too.
    buttons_.add(self, {
        {188, 28, 60, "Apply", "applyDistX", [this] { applyDistX(); }},
        {128, 50, 40, "<< Hx", "hxLeft", [this] { tune(-0.05); }},
        {168, 50, 40, "Hx >>", "hxRight", [this] { tune(0.05); }},
        {208, 50, 40, "Stop", "stop", [this] { stopTune(); }},
        {128, 72, 60, "Find", "find", [this] { find(); }},
        {68, 94, 60, "1 mm", "cord1", [this] { drawCord(1); }},
        {128, 94, 60, "3 mm", "cord3", [this] { drawCord(3); }},
        {188, 94, 60, "5 mm", "cord5", [this] { drawCord(5); }},
        {68, 138, 60, "0.1mm", "cross0.1", [this] { makeCross(0.1); }},
        {128, 138, 60, "0.5mm", "cross0.5", [this] { makeCross(0.5); }},
        {188, 138, 60, "1 mm", "cross1", [this] { makeCross(1.0); }},
        {68, 160, 60, "0.5mm", "frame0.5", [this] { makeFrame(0.5); }},
        {128, 160, 60, "1 mm", "frame1", [this] { makeFrame(1); }},
        {188, 160, 60, "3 mm", "frame3", [this] { makeFrame(3); }},
        {8, 182, 60, "Info", "info", [this] { info(); }},
        {128, 182, 60, "Draw", "draw", [this] { drawPattern(); }},
        {188, 182, 60, "Apply", "applyOffsets", [this] { applyOffsets(); }},
    });
    applyDistX_ = buttons_["applyDistX"];
    left_ = buttons_["hxLeft"];
    right_ = buttons_["hxRight"];
    stop_ = buttons_["stop"];
    draw_ = buttons_["draw"];
    applyOffsets_ = buttons_["applyOffsets"];
    leftRight_ = AddTuneNumber(self, 38, 204, 60, 0, "leftRight");
    topBottom_ = AddTuneNumber(self, 158, 204, 60, 0, "topBottom");

    engine_ = static_cast<ENGINE_SYSTEM*>(AcquireEngineSystem());
    // Registered only now that the fields and buttons exist, because a notification leads to
    // refresh, which writes to them.
    if (engine_)
        EngineAddListener(&EngineHeard, this, engine_);
    showArrows(true);
    // Both need a reference position, which patternMade supplies.
    draw_->enable(false);
    applyOffsets_->enable(false);
    refresh();
}

LASER_DISTX_PANEL::~LASER_DISTX_PANEL()
{
    if (engine_) {
        // The listener goes first, so no further notification is taken for this panel. Refreshes
        // already posted hold their own copy of the closed flag and leave the panel alone once it
        // is set.
        EngineRemoveListener(&EngineHeard, this, engine_);
        ReleaseEngineSystem(engine_);
    }
    closed_->store(true);
    running_ = false;
    preview_.set(nullptr);
    reference_.set(nullptr);
}

void LASER_DISTX_PANEL::EngineHeard(void* panel, int code, int kind)
{
    if (code != ENGINE_NOTIFY_CHANGED || kind != ENGINE_NOTIFY_KIND)
        return;
    if (IsMainThread()) {
        DistX(panel)->refresh();
        return;
    }
    // Told on a worker: the panel is refreshed on the main thread while
    // it exists.
    struct LATER {
        LASER_DISTX_PANEL* panel;
        TUNE_CLOSED closed;
    };
    PostCallEx(
        [](void* data) {
            // The record belongs to this call, so it is deleted whether or not the panel still
            // exists.
            auto* later = static_cast<LATER*>(data);
            if (!later->closed->load())
                later->panel->refresh();
            delete later;
        },
        nullptr, new LATER{DistX(panel), DistX(panel)->closed_}, 0);
}

POLYHEDRON_ENTRY* LASER_DISTX_PANEL::previewFigure()
{
    // Null both for an empty reference and for an object of another kind, so callers have one case
    // to test.
    return dynamic_cast<POLYHEDRON_ENTRY*>(preview_.get());
}

void LASER_DISTX_PANEL::setPreviewFigure(POLYHEDRON_ENTRY* figure)
{
    preview_.set(figure);
}

void LASER_DISTX_PANEL::showArrows(bool idle)
{
    // The arrows and Stop are always opposite, so a tune can be either started or stopped, not
    // both.
    left_->enable(idle);
    right_->enable(idle);
    stop_->enable(!idle);
}

// Works backwards from the present state: the point hit on the model is taken as the wanted focus,
// and distX is adjusted until the head solver asks for the Hx the motor already has. The output is
// written only on success.
bool LASER_DISTX_PANEL::estimateDistX(double* distX)
{
    FIGURE_ENTRY* model = TestModel();
    if (!model)
        return false;
    BASIS toStage;
    GetCameraToStageTransform(toStage);
    const DEVORU start = toStage(DEVORU(0, 100, 0));
    const DEVORU direction = toStage.spin(DEVORU(0, -1, 0));
    double distance = 0, hx = 0;
    if (ShootToFigure(distance, *model, start, direction) < 0 || !EngineGetPosition(TUNE_MOTOR_HX, &hx))
        return false;
    // find uses the same form, start minus direction times distance, so a change to the sign of
    // the distance ShootToFigure reports has to reach both.
    const DEVORU hit = start - direction * distance;
    LASER_HEAD_GEOMETRY head;
    head.load();
    // The solver's answer depends on the distX being corrected, so the correction is repeated, for
    // a fixed three passes without a convergence test.
    for (int cycle = 0; cycle < 3; ++cycle) {
        MotorTarget targets[3];
        int count = 0;
        double wanted = 0;
        if (!SolveExternalHead(targets, &count, 3, -direction, hit, head) ||
            !FindMotorTarget(targets, count, TUNE_MOTOR_HX, &wanted))
            return false;
        // The Hx error is scaled by the share of mainLength in the two lengths. With 300 and 100
        // and an Hx wanted 0.4 too high, distX grows by 0.4 * 300 / 400 = 0.3.
        head.distX += (wanted - hx) * head.mainLength / (head.mainLength + head.lengthHx);
    }
    *distX = head.distX;
    return true;
}

void LASER_DISTX_PANEL::refresh()
{
    double estimate = 0;
    const bool known = estimateDistX(&estimate);
    ShowValue(distX_, known, estimate);
    // Disabled while the field reads "n/a", so that applyDistX does not read a number from that
    // text.
    applyDistX_->enable(known);
    info();
}

void LASER_DISTX_PANEL::applyDistX()
{
    if (LINE_SYSTEM* system = GetLineSystem()) {
        // Taken from the field and not estimated anew, so the value written is the one on show.
        const double value = distX_->getValue();
        system->setValue(LINE_DIST_X, LINE_VALUE_REAL, &value);
    }
}

void LASER_DISTX_PANEL::tune(double step)
{
    if (running_) {
        PlaySoundSync(kErrorSound);
        return;
    }
    // Set before the job starts; otherwise its first stillRunning could read false and end the
    // zigzag at once. The job's last panel call clears it.
    running_ = true;
    TUNE_WORK::Start("Tune Dist X for Norvet Laser",
                     new TUNE(this, closed_, newMessageHost ? newMessageHost() : nullptr, step));
}

// Moves Hx so that the focus falls on the model's surface: it shoots along the beam, measures the
// gap between the hit and the present focus, and turns that gap into motor travel.
void LASER_DISTX_PANEL::find()
{
    FIGURE_ENTRY* model = TestModel();
    if (!model) {
        PlaySoundSync(kErrorSound);
        message_printf("Do not found model.\n");
        return;
    }
    const BASIS frame = ComputeBeamFrame();
    LASER_HEAD_GEOMETRY head;
    head.load();
    const double hx = TuneMotorPosition(TUNE_MOTOR_HX), hz = TuneMotorPosition(TUNE_MOTOR_HZ);
    const double height = head.scaledHz(hz);
    // Start and focus share their first and third coordinates in the beam frame and differ only
    // along the beam, so the gap measured below has no sideways part.
    const DEVORU start = frame(DEVORU(-head.center, 100, height));
    const DEVORU focus = frame(DEVORU(-head.center, head.scaledHx(hx), height));
    const DEVORU direction = -BeamFrameAxes(frame).y;
    double distance = 0;
    if (ShootToFigure(distance, *model, start, direction) < 0) {
        message_printf("Do not shoot to model.\n");
        PlaySoundSync(kErrorSound);
        return;
    }
    const DEVORU w = start - direction * distance - focus;
    const double shift = abs(w) / head.hxRatio();
    // The gap has no sign, so the dot product with the beam direction picks the side. A gap of 0.6
    // at a ratio of 1.5 is 0.4 of travel: from Hx 2.0 the target is 1.6 when w points along the
    // beam, else 2.4.
    const MotorTarget target{TUNE_MOTOR_HX, (direction | w) > 0 ? hx - shift : hx + shift};
    EngineMove(&target, 1, false, nullptr, nullptr, nullptr);
}

void LASER_DISTX_PANEL::drawCord(double length)
{
    TUNE_WORK::Start("Draw Cord", new CORD_WORK(this, closed_, newMessageHost ? newMessageHost() : nullptr, length));
}

// A pattern of one size on the test model at the head's present Hz; the
// error sound without a model.
void LASER_DISTX_PANEL::makePattern(PATTERN_MAKER make, double size)
{
    FIGURE_ENTRY* model = TestModel();
    LASER_HEAD_GEOMETRY head;
    head.load();
    if (!model) {
        PlaySoundSync(kErrorSound);
        return;
    }
    // Only a pattern that was really made renews the reference; after a failure the earlier
    // reference and the button states stay as they were.
    if (make(*this, *model, 0, size, head.scaledHz(TuneMotorPosition(TUNE_MOTOR_HZ))))
        patternMade();
}

void LASER_DISTX_PANEL::makeCross(double armLength)
{
    makePattern(&MakeCrossPattern, armLength);
}

void LASER_DISTX_PANEL::makeFrame(double halfSide)
{
    makePattern(&MakeFramePattern, halfSide);
}

bool LASER_DISTX_PANEL::referencePosition(DEVORU& position)
{
    OBJECT* reference = reference_.get();
    if (!reference)
        return false;
    const BASIS placement = PlacementOf(reference);
    auto* figure = previewFigure();
    const POLYHEDRON* body = figure && figure->placed ? figure->placed->polyhedron : nullptr;
    // With a preview body its first vertex, carried through both placements, stands for the
    // pattern; without one the reference's own shift does. Offsets are differences of two such
    // positions, so the choice of vertex matters less than using the same one each time.
    if (body && body->vertexCount > 0)
        position = (placement >> figure->placed->placement)(body->vertices[0]);
    else
        position = placement.shift;
    return true;
}

void LASER_DISTX_PANEL::patternMade()
{
    // Cleared first, so that if no position can be read the buttons go off and no offset is
    // measured from the previous pattern's place.
    referenceValid_ = false;
    // The object current at this moment becomes the reference, so moving that object afterwards is
    // what shows up as an offset.
    reference_.set(GetCurrentObject());
    if (referencePosition(referencePosition_))
        referenceValid_ = true;
    draw_->enable(referenceValid_);
    applyOffsets_->enable(referenceValid_);
    info();
}

bool LASER_DISTX_PANEL::patternOffset(double* leftRight, double* topBottom)
{
    DEVORU position;
    if (!referenceValid_ || !referencePosition(position))
        return false;
    // Dividing by the scale brings the shift back to the reference's own units: y going from 2.0
    // to 2.6 at scale 2 gives 0.3. Movement along x is not reported.
    const double scale = PlacementOf(reference_.get()).scale;
    *leftRight = (position.y - referencePosition_.y) / scale;
    *topBottom = (position.z - referencePosition_.z) / scale;
    return true;
}

void LASER_DISTX_PANEL::info()
{
    double leftRight = 0, topBottom = 0;
    const bool known = patternOffset(&leftRight, &topBottom);
    ShowValue(leftRight_, known, leftRight);
    ShowValue(topBottom_, known, topBottom);
}

void LASER_DISTX_PANEL::applyOffsets()
{
    double leftRight = 0, topBottom = 0;
    LINE_SYSTEM* system = GetLineSystem();
    // The offsets are measured again here, so nothing is written when the reference has gone since
    // the buttons were enabled.
    if (system && patternOffset(&leftRight, &topBottom)) {
        double value = 0;
        // A result of 0 means the setting was read. The two settings are corrected independently
        // and with opposite signs: offsets of 0.3 and 0.1 turn a centre of 1.2 into 0.9 and a Dist
        // Z of 5.0 into 5.1.
        if (system->getValue(LINE_CENTER, LINE_VALUE_REAL, &value) == 0) {
            value -= leftRight;
            system->setValue(LINE_CENTER, LINE_VALUE_REAL, &value);
        }
        if (system->getValue(LINE_DIST_Z, LINE_VALUE_REAL, &value) == 0) {
            value += topBottom;
            system->setValue(LINE_DIST_Z, LINE_VALUE_REAL, &value);
        }
    }
    info();
}

void LASER_DISTX_PANEL::drawPattern()
{
    if (!patternLines())
        return;
    auto* process = new EXTERNAL_DRAW_LINE_PROCESS(nullptr);
    // Emptied first, so the run draws the pattern alone. It gets copies, which leaves the panel's
    // own lines free to be replaced by another pattern meanwhile.
    process->lines.freeAll();
    process->lines.appendCopiesWithId(*patternLines(), 1);
    StartDrawLineRun("Draw Cross", process);
}

LASER_DISTX_PANEL* OpenLaserDistXPanel()
{
    int x = 0, y = 0;
    TunePanelCorner(&x, &y);
    // Each call makes a new panel; one that is already open is not looked for.
    auto* panel = new LASER_DISTX_PANEL(x, y);
    ShowTunePanel(*panel);
    return panel;
}

void InstallLaserDistXEntry()
{
    SetWorkspaceAction(
        "Tune laser: Norvet Rough...", [] { OpenLaserDistXPanel(); }, "Tune the laser's Dist X and offsets");
}
