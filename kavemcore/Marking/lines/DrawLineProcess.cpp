/*
 * Burns a list of lines with the laser and keeps the marking panel informed. The constructor
 * collects the lines, reads the options, registers with the engine and prepares the light; run
 * then hands the list to the drawer, which calls back into this object to move, switch the laser
 * and ask whether to go on. Those callbacks share flags_, through which the encoder and cover
 * check suspends, resumes or stops the drawing. Panel work is passed to the main thread, which
 * looks the panel up anew each time because it may close during a run. The destructor undoes the
 * registration, closes the boxes and reports completion last.
 */
#include "Marking/lines/DrawLineProcess.h"

#include "Device/DrawLineTemplate.h"
#include "Device/EngineDevice.h"
#include "Device/SafeLaserSwitch.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/BurnPreview.h"
#include "Marking/lines/MarkingLines.h"
#include "Marking/lines/MarkingOptions.h"
#include "Marking/lines/PlaneLines.h"
#include "Marking/solution/MarkingHost.h"
#include "ui/toolkit/NamedPanel.h"
#include "Marking/solution/Marking.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Numbers of engine values: the first two are set here, the other two are read.
enum : int { kLight = 5, kGate = 6, kSupplyTemperature = 10, kCover = 12 };

// Taken from the steady clock, so a change of the system time cannot disturb the intervals. The
// value is good for differences, not as a time of day.
long long NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// True needs both an answer from the engine and the value 1.
bool CoverOpen()
{
    int cover = 0;
    return EngineGetValues(kCover, &cover) && cover == 1;
}

// The plane (normal n, offset o) of a figure's model frame in the stone
// frame of its placement (rotation R, shift s, scale k): R n, o k - R n . s.
PLANE TurnedPlane(const PLANE& plane, const FIGURE_ENTRY& figure)
{
    if (!figure.placed)
        return plane;
    const BASIS& p = figure.placed->placement;
    const DEVORU n = p.spin(plane.normal);
    // For example, offset -2, scale 3 and a shift of 5 along the normal give -6 - 5 = -11: the
    // plane 2 along the normal moves to 2 * 3 + 5 = 11.
    return PLANE(n, plane.d * p.scale - (n | p.shift));
}

// Runs f on the main thread, synchronously (at once there).
template <class F>
void OnMainThread(F f)
{
    // Passing the address of the local f works because the call returns only after f has run. The
    // lambdas given to it may therefore capture locals by reference.
    RunOnMainThread([](void* argument) { (*static_cast<F*>(argument))(); }, &f);
}

// Null when there is no panel or the control found is not a T, so callers test the result instead
// of the panel.
template <class T>
T* PanelControl(MARKING_HOST* panel, const char* name)
{
    return panel ? dynamic_cast<T*>(panel->hostPanel()->findControl(name)) : nullptr;
}

// A panel may have its status field as a label or as a button; with neither, the text is dropped.
void SetStatus(MARKING_HOST* panel, const char* text)
{
    if (auto* label = PanelControl<TEXT_LABEL>(panel, "processStatus")) {
        label->setText(text);
        label->redraw();
    } else if (auto* button = PanelControl<BUTTON>(panel, "processStatus")) {
        button->setText(text);
        button->redraw();
    }
}

// The argument comes back as a bare pointer, so whoever registers this must pass a
// DRAW_LINE_PROCESS and take the callback away before the process dies.
int StopLineClicked(void* process)
{
    static_cast<DRAW_LINE_PROCESS*>(process)->requestStop();
    return 0;
}

void CancelCover(void* process)
{
    static_cast<DRAW_LINE_PROCESS*>(process)->requestStop();
}


}  // namespace

// ---- the laser line device ------------------------------------------------------------------

LASER_LINE_DEVICE::LASER_LINE_DEVICE(SAFE_LASER_SWITCH* laserSwitch) : laserSwitch_(laserSwitch) {}

LASER_LINE_DEVICE::~LASER_LINE_DEVICE()
{
    if (laserSwitch_)
        laserSwitch_->release();
}

// The laser switch, where there is one, does the switching; the engine value is written directly
// only without it.
void LASER_LINE_DEVICE::switchGate(bool open)
{
    if (laserSwitch_)
        open ? laserSwitch_->on() : laserSwitch_->off();
    else
        EngineSetValue(kGate, open ? 257 : 1);
}

// Keeps the panel's laser indicator in step with laserState. It has no timer of its own: the text
// changes only as often as moves and laser switching call it.
void LASER_LINE_DEVICE::refreshWarning()
{
    const uint32_t state = laserState.load();
    if (!(state & (LASER_STATE_ON | LASER_STATE_WARNING)))
        return;
    // The laser went off while the warning still showed: blank the indicator once and drop the
    // mark, so that later calls leave at the top.
    if (!(state & LASER_STATE_ON)) {
        laserState &= ~LASER_STATE_WARNING;
        showLaserState(184, "");
        return;
    }
    const long long s = std::llround(NowMicros() / 1e6);
    // The text alternates with the parity of the second: 11 shows "Laser !!!", 12 shows "Danger:".
    // The stored parity limits the redraws to one per change, plus the first one after switching
    // on.
    const bool odd = (s & 1) != 0;
    bool redraw = !(state & LASER_STATE_WARNING);
    if (odd != ((state & LASER_STATE_ODD_SECOND) != 0)) {
        laserState ^= LASER_STATE_ODD_SECOND;
        redraw = true;
    }
    laserState |= LASER_STATE_WARNING;
    if (!redraw)
        return;
    if (state & LASER_STATE_EMULATED)
        showLaserState(201, "Emulator");
    else
        showLaserState(228, odd ? "Laser !!!" : "Danger:");
}

// Builds a display body in which each line is a side of its own with two vertices.
POLYHEDRON_ENTRY* ShowLinesFigure(const LINE_SET_LIST& lines)
{
    std::vector<const BURN_LINE*> all;
    // Vertex numbers are 16 bits wide and 0xFFFF ends the loop list, so at most 32767 lines are
    // taken; the highest vertex number is then 65533. Lines beyond that are left out.
    for (int s = 0; s < lines.count(); ++s)
        for (int i = 0; i < lines.set(s)->lines.getCount() && all.size() < 65535 / 2; ++i)
            all.push_back(static_cast<const BURN_LINE*>(lines.set(s)->lines.get(i)));
    const int n = static_cast<int>(all.size());
    std::vector<uint16_t> loops;
    for (int i = 0; i < n; ++i)
        loops.insert(loops.end(), {static_cast<uint16_t>(2 * i), static_cast<uint16_t>(2 * i + 1),
                                   static_cast<uint16_t>(2 * i)});
    loops.push_back(0xFFFF);
    auto* body = new POLYHEDRON(loops.data(), 2 * n, n, n);
    for (int i = 0; i < n; ++i) {
        body->vertices[2 * i] = all[i]->start;
        body->vertices[2 * i + 1] = all[i]->end;
        // The side's plane has the beam direction as its normal and passes through the line's
        // start.
        body->sides[i].plane = PLANE(all[i]->beamDirection, -(all[i]->beamDirection | all[i]->start));
    }
    auto* figure = new POLYHEDRON_ENTRY(body);
    figure->setName("Lines");
    const int red = NearestPaletteIndex(255, 0, 0);
    for (int i = 0; i < n; ++i) {
        // Kept but not burned: red; any other line in its category's colour.
        const int colour = all[i]->flags & 1 ? red : static_cast<int>(LineCategoryColour(all[i]->flags) & 0xFF);
        figure->placed->setSideColour(i, colour);
        int bone = 0;
        // The bone is found by its two vertices; its number is not assumed to equal the line's.
        if (FindBone(&bone, body->bones, 2 * i, 2 * i + 1, body->boneCount))
            figure->placed->setBoneMark(bone, colour);
    }
    return figure;
}

// ---- construction ---------------------------------------------------------------------------

DRAW_LINE_PROCESS::DRAW_LINE_PROCESS(MARKING_HOST* panel, bool buildLines, bool restoreLight)
    : LASER_LINE_DEVICE(new SAFE_LASER_SWITCH()), restoreLightAtEnd(restoreLight), withPanel_(panel != nullptr)
{
    // withPanel_ remembers that a panel was given. A null host() later on can thus be told apart
    // from a process that never had one.
    if (panel)
        panel_ = std::make_unique<OBJECT_REF>(panel->hostPanel());
    // Makes the first encoder and cover check due at once.
    nextEncoderCheck_ = NowMicros();
    lineTolerance = MarkingOption(35);
    drawer.positionTolerance = drawer.deviationTolerance = lineTolerance;
    strokeAngle = MarkingOption(34);
    drawer.zShift = MarkingOption(36);
    // Options 37 to 40 become bits 4 to 7 of flags_: option 37 sets 0x10, option 40 sets 0x80.
    for (int option = 37; option <= 40; ++option)
        if (MarkingOption(option) != 0)
            flags_ |= 1u << (option - 33);
    if (buildLines)
        collectLines(3);  // the layer: the draw-line page brings its mode selector
    if (MarkingOption(42) != 0)
        ShowLinesFigure(lines);
    drawer.estimateListTime(lines, *this);
    // The engine now holds a pointer to this object, so listening_ makes the destructor take it
    // back.
    EngineAddListener(&DRAW_LINE_PROCESS::EngineHeard, this);
    listening_ = true;
    const std::vector<std::string> restrictions = EngineRestrictionTexts();
    if (!restrictions.empty()) {
        // Only the first restriction is shown. The reference to the box lets the destructor close
        // it if it is still open.
        const std::string text = restrictions.front();
        OnMainThread([this, &text] {
            MESSAGE_BOX* box =
                ShowMessageBox("Warning (Draw Line Restrictions)!", text.c_str(), 0, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
            if (box)
                restrictionsBox_ = std::make_unique<OBJECT_REF>(box);
        });
    }
    prepareLight();
}

// Mode 3 takes the layer selected on the panel, modes 1 and 2 only print a message, and any other
// mode uses the draw-line template with its marking. When something needed is not found, lines
// stays as it was and the reason is printed.
void DRAW_LINE_PROCESS::collectLines(int mode)
{
    if (mode == 3) {
        MARKING_HOST* panel = host();
        OBJECT* layer = panel && panel->layerSelector() ? panel->layerSelector()->getObject() : nullptr;
        auto* figure = layer && IsLayer(layer) ? dynamic_cast<FIGURE_ENTRY*>(FindOwnerFigure(layer)) : nullptr;
        if (!figure) {
            error_printf("Not found layer for burning line\n");
            return;
        }
        addLayerLines(*static_cast<OBJECT_LAYER*>(layer), *figure);
        return;
    }
    if (mode == 1 || mode == 2) {
        error_printf("Culet lines of Diamond %i cannot be made here.\n", mode);
        return;
    }
    DRAW_LINE_TEMPLATE* line = nullptr;
    FIGURE_ENTRY* model = nullptr;
    MARKING* marking = nullptr;
    if (FindTemplateMarking(host(), &line, &model, &marking))
        addMarkingLines(*marking, *model, *line);
}

// Writes the three outputs in any case and prints a message for each one that is missing, so the
// operator sees all gaps at once. After false some of them may still be null.
bool FindTemplateMarking(MARKING_HOST* panel, DRAW_LINE_TEMPLATE** line, FIGURE_ENTRY** model, MARKING** marking)
{
    OBJECT* found = panel ? panel->getFieldObject("drawLineTemplate") : nullptr;
    *line = IsDrawLineTemplate(found) ? static_cast<DRAW_LINE_TEMPLATE*>(found) : nullptr;
    *model = panel ? dynamic_cast<FIGURE_ENTRY*>(panel->getFieldObject("model3Object")) : nullptr;
    *marking = panel ? panel->currentMarking() : nullptr;
    if (!*line)
        error_printf("System could not find 'Draw line template'.\n");
    if (!*model)
        error_printf("System could not find model for burning line.\n");
    if (!*marking)
        error_printf("System could not find marking for burning line.\n");
    return *line && *model && *marking;
}

void DRAW_LINE_PROCESS::addMarkingLines(MARKING& marking, FIGURE_ENTRY& model, DRAW_LINE_TEMPLATE& line)
{
    // This reference to the list is given back by the release below, once the lines have been made
    // from it.
    COUNTED_CALLBACK_LIST* values = line.runtimeObject();
    MARKING_LINE_OPTIONS options;
    options.tolerance = lineTolerance;
    options.strokeAngle = strokeAngle;
    options.colouredOnly = (flags_ & DRAW_COLOURED_ONLY) != 0;
    options.chain = (flags_ & DRAW_CHAIN) != 0;
    options.source = 1;
    StringArray names;
    CollectMarkingLines(lines, names, marking, nullptr, model, *values, options);
    values->release();
}

// The plane must already be in the stone frame. The answer is 1 when a set was added and 0 when
// the plane gave no lines; it is not the number of lines.
int DRAW_LINE_PROCESS::addPlaneLines(const PLANE& plane, FIGURE_ENTRY& figure)
{
    auto* set = new LINE_SET();
    PLANE_LINE_OPTIONS options;
    options.tolerance = lineTolerance;
    options.strokeAngle = strokeAngle;
    options.colouredOnly = (flags_ & DRAW_COLOURED_ONLY) != 0;
    options.chain = (flags_ & DRAW_CHAIN) != 0;
    AddPlaneLines(*set, figure, plane, options);
    const int n = set->lines.getCount();
    if (n == 0) {
        // An empty set never enters the list. Once added, a set belongs to lines and is freed in
        // the destructor.
        delete set;
        return 0;
    }
    lines.add(set);
    GetPrintFunction()("Make plane with %i lines\n", n);
    return 1;
}

// The two options are independent, so a layer can give up to three planes.
void DRAW_LINE_PROCESS::addLayerLines(const OBJECT_LAYER& layer, FIGURE_ENTRY& figure)
{
    // The middle plane averages the offsets, -2 and -6 giving -4. That is halfway only when both
    // planes have the same normal, since plane 1's is used.
    if (MarkingOption(lmLayer_Middle) != 0)
        addPlaneLines(TurnedPlane(PLANE(layer.plane1.normal, (layer.plane1.d + layer.plane2.d) / 2), figure),
                      figure);
    if (MarkingOption(lmLayer_Both) != 0) {
        addPlaneLines(TurnedPlane(layer.plane1, figure), figure);
        addPlaneLines(TurnedPlane(layer.plane2, figure), figure);
    }
}

// The light for burning; without output 10 a test pulse when the trace
// code asks for it. The pulse has no door check of its own, so it is
// skipped while the door is open.
void DRAW_LINE_PROCESS::prepareLight()
{
    laserState &= ~LASER_STATE_LIGHT_SET;
    EngineSetValue(kLight, 255);
    int value = 0;
    // What counts is whether the engine answers at all; the value read is not used.
    if (EngineGetValues(kSupplyTemperature, &value)) {
        EngineSetValue(kLight, 511);
        laserState |= LASER_STATE_LIGHT_SET;
        return;
    }
    const auto* trace = static_cast<const int32_t*>(RegistryValueByName("Laser Trace Code"));
    if (!trace || !(*trace & 1))
        return;
    if (CoverOpen()) {
        message_printf("Laser test pulse skipped: the door is open.\n");
        return;
    }
    // On and off follow each other with no move between. Unless emulated, the light setting made
    // by laserOn and its state bit stay afterwards.
    laserOn(nullptr, 0, nullptr, 0);
    laserOff();
}

// May be null at any call, so the result is fetched inside each main-thread call and not kept
// between them.
MARKING_HOST* DRAW_LINE_PROCESS::host() const
{
    return panel_ ? MarkingHostOf(panel_->get()) : nullptr;
}

// The stop flag ends the drawing at the drawer's next question, and panelClosed_ makes the final
// report leave the panel's controls alone.
void DRAW_LINE_PROCESS::panelClosed()
{
    panelClosed_ = true;
    flags_ |= DRAW_STOP;
}

// The callback runs once, at the end of the destructor, when the lines are already freed. It must
// not use the process any more.
void DRAW_LINE_PROCESS::setCompletion(COMPLETION callback, void* argument)
{
    completion_ = callback;
    completionArgument_ = argument;
}

// Called from progress each time it finds the cover open while coverCheckEnabled is set, on
// whichever thread the drawer runs.
void DRAW_LINE_PROCESS::setCoverCallback(COMPLETION callback, void* argument)
{
    cover_ = callback;
    coverArgument_ = argument;
}

// Taking the reference out leaves box null, so a second call does nothing and a new box can be
// shown later. A box that is already gone only has its reference deleted.
void DRAW_LINE_PROCESS::closeBox(std::unique_ptr<OBJECT_REF>& box)
{
    if (!box)
        return;
    // The main thread's call deletes the reference.
    OBJECT_REF* ref = box.release();
    OnMainThread([ref] {
        if (auto* open = dynamic_cast<PANEL*>(ref->get()))
            PANEL::destroy(open);
        delete ref;
    });
}

DRAW_LINE_PROCESS::~DRAW_LINE_PROCESS()
{
    if (panel_) {
        // The reference is the main thread's.
        OBJECT_REF* ref = panel_.release();
        OnMainThread([ref] { delete ref; });
    }
    closeBox(coverBox_);
    closeBox(restrictionsBox_);
    if (restoreLightAtEnd) {
        laserState &= ~LASER_STATE_LIGHT_SET;
        EngineSetValue(kLight, 255);
    }
    // The engine must forget this pointer before the object is gone, or a late notice would write
    // into freed memory.
    if (listening_)
        EngineRemoveListener(&DRAW_LINE_PROCESS::EngineHeard, this);
    lines.freeAll();
    // Comes last, so the callback finds the boxes closed, the listener removed and the light reset
    // if that was asked for.
    if (completion_)
        completion_(completionArgument_);
}

// ---- the device -----------------------------------------------------------------------------

void DRAW_LINE_PROCESS::laserOn(const MotorTarget*, int, const MotorTarget*, int)
{
    flags_ |= DRAW_LASER_ON;
    laserState |= LASER_STATE_ON;
    const bool emulated = (laserState & LASER_STATE_EMULATED) != 0;
    // For a real burn the warning and the light come before the gate opens. In emulation the gate
    // is told to stay closed and the indicator shows "Emulator".
    if (!emulated) {
        refreshWarning();
        laserState |= LASER_STATE_LIGHT_SET;
        EngineSetValue(kLight, 257);
    }
    switchGate(!emulated);
    if (emulated)
        refreshWarning();
}

void DRAW_LINE_PROCESS::laserOff()
{
    // Cleared before the gate closes, because moveArrivedLate looks at this flag and would
    // otherwise be free to open the gate again.
    flags_ &= ~DRAW_LASER_ON;
    laserState &= ~LASER_STATE_ON;
    switchGate(false);
    refreshWarning();
}

double DRAW_LINE_PROCESS::laserReady(bool showMessages)
{
    return WaitLaserReady(showMessages ? host_ : nullptr);
}

bool DRAW_LINE_PROCESS::moveTo(const MotorTarget* list, int count)
{
    // A check that is due runs ahead of the move, so the motor turns it may make to correct an
    // encoder fall between two moves of the drawing.
    if (NowMicros() >= nextEncoderCheck_)
        checkEncodersAndCover();
    refreshWarning();
    return LASER_LINE_DEVICE::moveTo(list, count);
}

// The watchdog's first time-out closes the gate, the late arrival
// reopens it unless the drawing is suspended or the laser went off.
void DRAW_LINE_PROCESS::moveTimedOut()
{
    // DRAW_LASER_ON stays set: the laser is only paused, and the late arrival needs the flag to
    // know that it may go on.
    if (flags_ & DRAW_LASER_ON) {
        switchGate(false);
        gateClosedByWatchdog_ = true;
    }
}

void DRAW_LINE_PROCESS::moveArrivedLate()
{
    // The exchange takes the mark away even when the gate stays closed, so one time-out can reopen
    // the gate at most once.
    if (gateClosedByWatchdog_.exchange(false) && (flags_ & DRAW_LASER_ON) && !(flags_ & DRAW_SUSPENDED))
        switchGate(true);
}

// Tells the drawer whether to go on: 0 to continue, 1 to stop, 101 for an open cover, 1001 while
// suspended. Stopping is tested first, so it wins over the other two.
int DRAW_LINE_PROCESS::progress(double fraction)
{
    const long long now = NowMicros();
    if (withPanel_ && now >= nextProgressRefresh_) {
        // The panel is redrawn at most every 0.1 seconds, which keeps the drawing from waiting on
        // the main thread at each question.
        nextProgressRefresh_ = now + 100000;
        OnMainThread([this, fraction] {
            MARKING_HOST* panel = host();
            // The panel was closed during the run. The stop flag set here is tested further down,
            // so this same call already answers 1.
            if (!panel) {
                panelClosed();
                return;
            }
            if (auto* bar = PanelControl<PROGRESS_BAR>(panel, "drawLineIndicator")) {
                bar->setProgress(fraction);
                bar->redraw();
            }
            char text[48];
            // The cast cuts off the fraction: 0.456 shows as 45%.
            std::snprintf(text, sizeof text, "Line process %i%%", static_cast<int>(fraction * 100));
            SetStatus(panel, text);
        });
    }
    if (now >= nextEncoderCheck_)
        checkEncodersAndCover();
    if (flags_ & DRAW_STOP)
        return 1;
    // Asked at each call, so an opened cover is noticed here without waiting for the next timed
    // check.
    if (coverCheckEnabled && CoverOpen()) {
        if (flags_ & DRAW_LASER_ON)
            laserOff();
        if (cover_)
            cover_(coverArgument_);
        return 101;
    }
    return (flags_ & DRAW_SUSPENDED) ? 1001 : 0;
}

// Does nothing for a process without a panel, which saves the wait for the main thread. With a
// panel the call returns after the indicator is redrawn.
void DRAW_LINE_PROCESS::showLaserState(int colour, const char* text)
{
    if (!withPanel_)
        return;
    OnMainThread([this, colour, text] {
        if (auto* indicator = PanelControl<BUTTON>(host(), "drawLineLaserIndicator")) {
            indicator->setColors(colour, colour);
            indicator->setText(text);
            indicator->redraw();
        }
    });
}

// ---- the encoder and cover check ------------------------------------------------------------

void DRAW_LINE_PROCESS::EngineHeard(void* argument, int code, int kind)
{
    // The device's thread must not wait for the main thread: the check
    // runs at the drawer's next move or question.
    if (kind == ENGINE_NOTIFY_KIND && (code == ENGINE_NOTIFY_ENCODER_CHECK || code == ENGINE_NOTIFY_COVER_CHECK))
        static_cast<DRAW_LINE_PROCESS*>(argument)->nextEncoderCheck_ = 0;
}

void DRAW_LINE_PROCESS::CheckOnMainThread(void* process)
{
    static_cast<DRAW_LINE_PROCESS*>(process)->checkEncodersAndCover();
}

void DRAW_LINE_PROCESS::checkEncodersAndCover()
{
    // Any other thread hands the check over and waits for it, since the check shows boxes and may
    // switch the laser.
    if (!IsMainThread()) {
        RunOnMainThread(&DRAW_LINE_PROCESS::CheckOnMainThread, this);
        return;
    }
    // A check already under way makes a second one return at once; otherwise a correction could
    // start while another is still turning the motor.
    if (checkBusy_.exchange(true))
        return;
    // True only when the engine has a record for the motor and that record says the encoder
    // disagrees. Otherwise degrees keeps its value.
    auto deviation = [](int motor, double* degrees) {
        ENGINE_ENCODER_RECORD record{};
        if (!EngineGetEncoderRecord(motor, &record) || !(record.flags & ENGINE_ENCODER_DISAGREES))
            return false;
        *degrees = record.deviation;
        return true;
    };
    double rx = 0, cramp = 0;
    const bool a = !(flags_ & DRAW_NO_RX_CHECK) && deviation(1, &rx);
    const bool b = !(flags_ & DRAW_NO_CRAMP_CHECK) && deviation(2, &cramp);
    const bool c = CoverOpen();
    bool uncorrected = false;
    if (a || b || c) {
        // DRAW_LASER_WAS_ON marks that this check closed the gate, while DRAW_LASER_ON stays set.
        // Both together tell the resume step below to switch the laser on again, and the mark
        // keeps a repeated check from switching it off twice.
        if ((flags_ & DRAW_LASER_ON) && !(flags_ & DRAW_LASER_WAS_ON)) {
            flags_ |= DRAW_LASER_WAS_ON;
            laserState &= ~LASER_STATE_ON;
            switchGate(false);
            refreshWarning();
        }
        flags_ |= DRAW_SUSPENDED;
    }
    if (a) {
        message_printf("Draw line process found error in Rx encoder: %.1f degrees. Try to correct...\n", rx);
        double position = 0;
        EngineGetPosition(1, &position);
        message_printf("Rotate Rx around 360 degrees (starting from %.1f).\n", position);
        // The motor goes a full turn and back before the encoder is synchronised again, for
        // example from 30 to 390 degrees and back to 30.
        const MotorTarget turned[] = {{1, position + 360}}, back[] = {{1, position}};
        EngineMove(turned, 1, true, nullptr, nullptr, nullptr);
        EngineMove(back, 1, true, nullptr, nullptr, nullptr);
        EngineResyncEncoder(1);
        if (deviation(1, &rx)) {
            error_printf("Draw line process cannot correct %.1f degrees on motor Rx. Process stopped.\n", rx);
            uncorrected = true;
        } else {
            message_printf("Error on Motor Rx was corrected.\n");
        }
    }
    // Motor 2 is only synchronised again and does not turn.
    if (b) {
        message_printf("Draw line process found error in Cramp encoder: %.1f degrees. Try to correct...\n", cramp);
        EngineResyncEncoder(2);
        if (deviation(2, &cramp)) {
            error_printf("Draw line process cannot correct %.1f degrees on motor Ry. Process stopped.\n", cramp);
            uncorrected = true;
        } else {
            message_printf("Error on Motor Ry was corrected.\n");
        }
    }
    // An error that stayed ends the run, and an open cover keeps it suspended even if the encoders
    // were corrected. Corrected errors alone resume at once. When nothing was found, the run
    // resumes only if an earlier check had suspended it; this is how it goes on after the cover is
    // closed.
    const bool resume = [&] {
        if (a || b || c) {
            if (uncorrected) {
                flags_ |= DRAW_STOP;
                return false;
            }
            if (c) {
                // One box serves the whole suspension: later checks with the cover still open find
                // the reference and show no second one.
                if (!coverBox_) {
                    const char* cancel[] = {"Cancel"};
                    const MESSAGE_CALLBACK actions[] = {&CancelCover};
                    void* const arguments[] = {this};
                    MESSAGE_BOX* box = ShowMessageBox(
                        "Warning !",
                        "Cover is opened. The laser drawing is suspended.\nClose the cover or cancel drawing.\n", 1,
                        cancel, actions, arguments, nullptr, nullptr);
                    if (box)
                        coverBox_ = std::make_unique<OBJECT_REF>(box);
                }
                return false;
            }
            return true;
        }
        return (flags_ & DRAW_SUSPENDED) != 0;
    }();
    if (resume) {
        closeBox(coverBox_);
        // The suspension ends before laserOn, and the mark is cleared, so that the next fault can
        // close the gate again.
        flags_ &= ~DRAW_SUSPENDED;
        if ((flags_ & DRAW_LASER_ON) && (flags_ & DRAW_LASER_WAS_ON)) {
            flags_ &= ~DRAW_LASER_WAS_ON;
            laserOn(nullptr, 0, nullptr, 0);
        }
    }
    // Counted from the end of this check, so a second passes before the next one however long the
    // correction took, unless the engine asks for one sooner.
    nextEncoderCheck_ = NowMicros() + 1000000;
    checkBusy_ = false;
}

// ---- the run --------------------------------------------------------------------------------

void DRAW_LINE_PROCESS::showRunStart()
{
    // Locks the start button and ties the stop button to this process. Without a panel the lookups
    // give null and nothing is touched.
    OnMainThread([this] {
        MARKING_HOST* panel = host();
        // The panel has closed since the process was made: the stop flag ends the drawing at its
        // first question.
        if (withPanel_ && !panel) {
            panelClosed();
            return;
        }
        if (auto* button = PanelControl<BUTTON>(panel, "drawLine")) {
            button->enable(false);
            button->redraw();
        }
        if (auto* bar = PanelControl<PROGRESS_BAR>(panel, "drawLineIndicator"))
            bar->setProgress(0);
        if (auto* stop = PanelControl<BUTTON>(panel, "stopLine"))
            stop->setClickCallback(&StopLineClicked, this);
        if (panel)
            panel->showDrawLineRun(true);
    });
    startTime_ = NowMicros();
}

// Returns the panel to its idle state. A run the operator stopped is reported as complete too;
// only a closed panel gives the other message.
void DRAW_LINE_PROCESS::reportComplete()
{
    const double seconds = (NowMicros() - startTime_) / 1e6;
    OnMainThread([this, seconds] {
        MARKING_HOST* panel = host();
        if (withPanel_ && !panel)
            panelClosed();
        if (panelClosed_) {
            GetPrintFunction()("Line process stopped after %.1f sec: the marking panel was closed.\n", seconds);
            return;
        }
        GetPrintFunction()("Line process complete %.1f sec\n", seconds);
        // The button still holds a pointer to this process and must lose it before the process can
        // be deleted.
        if (auto* stop = PanelControl<BUTTON>(panel, "stopLine"))
            stop->setClickCallback(nullptr, nullptr);
        SetStatus(panel, "Line process complete");
        if (panel)
            panel->showDrawLineRun(false);
        if (auto* button = PanelControl<BUTTON>(panel, "drawLine")) {
            button->enable(true);
            button->redraw();
        }
    });
}

// Blocks until the drawer is done with the list, so it belongs on a thread that may wait. The
// check before the first line catches an open cover or an encoder error before the laser is
// switched on for drawing.
void DRAW_LINE_PROCESS::run()
{
    showRunStart();
    checkEncodersAndCover();
    drawer.drawAll(lines, *this);
    reportComplete();
}
