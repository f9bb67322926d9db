/*
 * Runs the station's low-level tuning as a state machine that a scheduler steps on its own thread.
 * A step ends the previous sub-task and runs the handler of state_; the handler either names the
 * next state or starts a sub-task or dialog together with the state that resumes after it.
 * Sub-tasks and dialogs write into members such as error_, zoomFactor_, found_ and choice_, which
 * the resuming handler reads. The angle searches work as a subroutine with a small return stack
 * and leave their result in searchStart_. Zoom values and the holder figures are reached through
 * OnMain, and finish() undoes what the constructor took.
 */
#include "ui/station/LowLevelTune.h"
#include "mainlib/Format.h"

#include "Device/EngineCamera.h"
#include "Device/EngineDevice.h"
#include "Device/StationState.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/CameraRefresh.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/FrameEditors.h"
#include "Photo/HolderPlaneOverlay.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/FigureCopies.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/StationSettings.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/TerminalOutput.h"
#include "document/Contour.h"
#include "report/Sounds.h"
#include "scan/ContourCapture.h"
#include "scan/PhotoTransformRef.h"
#include "ui/contours/ContourRange.h"
#include "ui/figures/StateUpdates.h"
#include "ui/settings/SystemSettings.h"
#include "ui/station/PhotoFlipRun.h"
#include "ui/station/PhotoSource.h"
#include "ui/station/TimeoutTask.h"
#include "ui/station/TuneTasks.h"
#include "ui/station/VerticalFlipTask.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// How many results of a zoom or flip stage the code answers by itself before a dialog asks the
// operator. Zoom value 47, when present, replaces it for the zoom stage.
constexpr int AUTOMATIC_REPEATS = 3;
// Zoom error in pixels up to which a result counts as settled; above it the automatic answer is to
// measure again.
constexpr double ZOOM_TOLERANCE = 0.05;
// The same limit for the error of the two flip stages.
constexpr double FLIP_TOLERANCE = 0.5;
constexpr int SERIES_PHOTOS = 11;  // count 10 + 1, step 10 / 10 degrees
constexpr int SERIES_PASSES = 3;   // the coarse series and two refinements
// Factor on the step after a pass: the steps are 1, 0.2 and 0.04 degrees, so eleven photos span
// 10, 2 and 0.4 degrees.
constexpr double REFINE = 0.2;

// Where the motor was last sent: the run queues its moves without waiting
// for them, so a motor may still be on its way.
double MotorAngle(int motor)
{
    ENGINE_ITEM item{motor, 0};
    // A motor whose target cannot be read counts as standing at 0.
    return EngineGetTargetPositions(&item, 1) ? item.position : 0;
}

// A queued move, not waited for.
void QueueMove(const ENGINE_ITEM* targets, int count)
{
    EngineMove(targets, count, false, nullptr, nullptr, nullptr);
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double Round(double x) { return std::floor(x + 0.5); }

// Callers capture locals by reference and read them right afterwards, so this relies on
// RunOnMainThread returning after body has run. When no loop serves the calls body does not run,
// which is why results are given a starting value before the call.
void OnMain(const std::function<void()>& body)
{
    RunOnMainThread([](void* argument) { (*static_cast<const std::function<void()>*>(argument))(); },
                    const_cast<std::function<void()>*>(&body));
}

// Set, Cancel and Stop read the same in the dialogs built by ask(); the texts of the other two
// choices depend on the dialog and come from the caller.
const char* ButtonLabel(int code, const char* other, const char* second)
{
    switch (code) {
    case TUNE_CHOICE_SET: return "Set";
    case TUNE_CHOICE_CANCEL: return "Cancel";
    case TUNE_CHOICE_STOP: return "Stop all";
    case TUNE_CHOICE_OTHER: return other;
    default: return second;
    }
}

// Null without a reference and also when the reference holds no panel, so callers need one test.
NAMED_PANEL* PanelOf(OBJECT_REF* ref) { return ref ? dynamic_cast<NAMED_PANEL*>(ref->get()) : nullptr; }

// A check box's state: -1 when the panel has no such control.
int Checked(NAMED_PANEL* panel, const char* name)
{
    auto* box = panel ? dynamic_cast<WIDGET*>(panel->findControl(name)) : nullptr;
    // Three results rather than two, because the constructor treats a missing box differently from
    // an unchecked one.
    return box ? (box->getState() & WIDGET_PRESSED) != 0 : -1;
}

// False when no zoom system can be acquired or its read fails; callers then keep their own
// default. The reference is taken and released within one main-thread call.
bool ZoomInt(int id, int* value)
{
    bool ok = false;
    OnMain([&] {
        if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
            ok = zoom->getValue(id, PROPERTY_INT, value) == 0;
            zoom->release();
        }
    });
    return ok;
}

// Without a zoom system the value is dropped silently, and a failed store is not reported either.
void WriteZoomInt(int id, int value)
{
    OnMain([&] {
        if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
            zoom->setValue(id, PROPERTY_INT, &value);
            zoom->release();
        }
    });
}

// A zoom value written; true when stored.
bool WriteZoomDouble(int id, double value)
{
    // Stays false when the call could not be run on the main thread, so the caller does not take
    // the value for stored.
    bool ok = false;
    OnMain([&] { ok = SetZoomValueDouble(value, id); });
    return ok;
}

// The current zoom's record value of kind, or fallback.
double ZoomRecord(int kind, double fallback, bool* found = nullptr)
{
    double value = fallback;
    bool ok = false;
    OnMain([&] { ok = GetZoomOpticsValue(&value, kind); });
    if (found)
        *found = ok;
    // The fallback is returned whatever a failed read left in value. A caller that must tell a
    // stored value from the fallback passes found.
    return ok ? value : fallback;
}

// Called after zoom values were written, so that the camera geometry is refreshed with them in
// place.
void ApplyZoom()
{
    OnMain([] { RefreshCameraGeometry(); });
}

}  // namespace

// The ids come in the order left, top, right, bottom, like the frame function's arguments, while
// the callers' numbers run left, right, top, bottom: 24, 26, 25, 27 puts the top into 26 and the
// right into 25.
void WriteFrameToZoom(int idLeft, int idTop, int idRight, int idBottom,
                      void (*frame)(int* left, int* top, int* right, int* bottom))
{
    int left = 0, top = 0, right = 0, bottom = 0;
    OnMain([&] { frame(&left, &top, &right, &bottom); });
    WriteZoomInt(idLeft, left);
    WriteZoomInt(idTop, top);
    WriteZoomInt(idRight, right);
    WriteZoomInt(idBottom, bottom);
}

// The four values are read before the setter is called, so a frame stored in part changes nothing.
// The result tells whether the values were there, not what the setter returned.
bool ReadZoomFrame(int idLeft, int idTop, int idRight, int idBottom,
                   int (*frame)(int left, int top, int right, int bottom))
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!ZoomInt(idLeft, &left) || !ZoomInt(idTop, &top) || !ZoomInt(idRight, &right) || !ZoomInt(idBottom, &bottom))
        return false;
    OnMain([&] { frame(left, top, right, bottom); });
    return true;
}

// The numbers only name the states; the order of the run comes from the handlers. The flip test,
// for example, goes on to HOLDER_TEST and that back to ZOOM_SETUP. States ending in ANSWER or
// CHOICE read choice_. SEARCH_SERIES and SEARCH_EVALUATE are shared by the angle searches and
// leave through popReturn(). FINISH has no case in step() and ends the run through the default
// branch.
enum LOW_LEVEL_TUNE_PROCESS::Stage : int {
    FLIP_TEST = 1,
    FLIP_TEST_ANSWER,
    ZOOM_SETUP,
    ZOOM_MEASURE,
    ZOOM_RESULT,
    ZOOM_CHOICE,
    VERTICAL_SETUP,
    FLIP_MEASURE,
    FLIP_RESULT,
    FLIP_CHOICE,
    HORIZONTAL_PAUSE,
    HORIZONTAL_PAUSE_ANSWER,
    HORIZONTAL_SETUP,
    HOLDER_STAGES,
    HOLDER_PAUSE,
    HOLDER_PAUSE_ANSWER,
    HOLDER_IMAGES,
    HOLDER_MODEL,
    HOLDER_NO_MODEL_ANSWER,
    HOLDER_SEARCH,
    HOLDER_FOUND,
    HOLDER_CHOICE,
    HOLDER_TEST,
    HOLDER_TEST_FOUND,
    HOLDER_TEST_CHOICE,
    SIDE_TO_LINE,
    SIDE_TO_LINE_REPORT,
    CRAMP,
    CRAMP_UP,
    CRAMP_DONE,
    HORIZONTAL_PLANE,
    HORIZONTAL_PLANE_DONE,
    JIGSAW,
    JIGSAW_FOUND,
    ZOOM_VALUES,
    ZOOM_VALUES_REPORT,
    LEFT_MAXIMUM,
    LEFT_MAXIMUM_DONE,
    RIGHT_MINIMUM,
    RIGHT_MINIMUM_DONE,
    SEARCH_SERIES,
    SEARCH_EVALUATE,
    MAGNIFIER_CONTOUR,
    MAGNIFIER_ANSWER,
    FINISH,
};

// Reads the panel's boxes and the image count once, so changing them during the run has no effect;
// the holder search fields are the exception, as holderSearch() reads them again. Without a panel
// the defaults stand. It touches controls directly, so it belongs on the main thread.
LOW_LEVEL_TUNE_PROCESS::LOW_LEVEL_TUNE_PROCESS(NAMED_PANEL* panel, PROPERTY_SET* settings)
    : panel_(new OBJECT_REF()), settings_(settings), state_(FLIP_TEST)
{
    if (panel)
        panel_->set(panel);
    // Keeps the operator from starting a second run from this panel; finish() enables the button
    // again.
    if (auto* button = panel ? dynamic_cast<WIDGET*>(panel->findControl("processRun")) : nullptr)
        button->enable(false);
    // Matched by the -1 in finish(), which finished_ limits to one call.
    ChangeBusyCount(1);
    // The process keeps its own reference, since StartLowLevelTune releases the caller's right
    // after the start.
    if (settings_)
        settings_->addRef();

    // Boxes in this table must exist and be checked to set their flag; a panel without one of them
    // leaves that stage off.
    static const struct {
        const char* name;
        uint32_t flag;
    } boxes[] = {
        {"useTestPlane", TUNE_USE_TEST_PLANE},
        {"usePhotoMagnifier", TUNE_USE_PHOTO_MAGNIFIER},
        {"useAutomaticLevel", TUNE_USE_AUTOMATIC_LEVEL},
        {"useAutomaticFlip", TUNE_USE_AUTOMATIC_FLIP},
        {"useAutomaticHolder", TUNE_USE_AUTOMATIC_HOLDER},
        {"useHolderPosition", TUNE_USE_HOLDER_POSITION},
        {"useCramp", TUNE_USE_CRAMP},
        {"useOnly5Lines", TUNE_USE_ONLY_5_LINES},
        {"usePhotoTransformation", TUNE_USE_PHOTO_TRANSFORMATION},
        {"findHorisontalPlane", TUNE_FIND_HORIZONTAL_PLANE},
        {"findZoom", TUNE_FIND_ZOOM},
        {"findVerticalSize", TUNE_FIND_VERTICAL_SIZE},
        {"findLeftMaximum", TUNE_FIND_LEFT_MAXIMUM},
        {"findRightMinimum", TUNE_FIND_RIGHT_MINIMUM},
        {"useShaftBeat", TUNE_USE_SHAFT_BEAT},
        {"useHolderDeviation", TUNE_USE_HOLDER_DEVIATION},
        {"useMarkingContours", TUNE_USE_MARKING_CONTOURS},
        {"findJigsawDown", TUNE_FIND_JIGSAW_DOWN},
        {"useTestFlip", TUNE_USE_TEST_FLIP},
    };
    // Exactly one of the two result flags is set here, and without the box the results go to the
    // zoom.
    uint32_t flags = Checked(panel, "useTuneLarge") == 1 ? TUNE_RESULTS_TO_CAMERA : TUNE_RESULTS_TO_ZOOM;
    // Compared with 0, not 1: a panel that lacks this box gives -1 and counts as checked.
    if (Checked(panel, "useRemoveContours") != 0)
        flags |= TUNE_USE_REMOVE_CONTOURS;
    for (const auto& box : boxes)
        if (Checked(panel, box.name) == 1)
            flags |= box.flag;
    run_.flags = flags;

    run_.imagesNumber = 1;
    if (auto* images = panel ? dynamic_cast<INT_SLIDER*>(panel->findValueField("imagesNumber")) : nullptr) {
        // panelImages is filled just when the panel has the slider, while imagesNumber falls back
        // to 1.
        run_.imagesNumber = images->getValue();
        run_.panelImages = run_.imagesNumber;
    }
    // This reference is held for the whole run and released in finish(). The ZoomInt and
    // WriteZoomInt helpers acquire a zoom system afresh at each call instead.
    run_.panelZoom = panel ? AcquireZoomSystem() : nullptr;
    ReadTuneStationValues(run_);
}

LOW_LEVEL_TUNE_PROCESS::~LOW_LEVEL_TUNE_PROCESS()
{
    // The sub-task goes first because it was given the address of run_, whose zoom reference
    // finish() releases.
    endSub();
    if (!finished_)
        finish();  // lets the references go
}

// On a full stack the state becomes FINISH and false is returned; the caller must then leave
// state_ alone, as search() does, or the run would go on without its return state.
bool LOW_LEVEL_TUNE_PROCESS::pushReturn(int state)
{
    if (depth_ >= TUNE_RETURN_DEPTH) {
        error_printf("Low-level tune: return stack full (%i entries). Tune stopped.\n", TUNE_RETURN_DEPTH);
        state_ = FINISH;
        return false;
    }
    returns_[depth_++] = state;
    return true;
}

// An empty stack yields FINISH, so a return without a matching push ends the run.
int LOW_LEVEL_TUNE_PROCESS::popReturn() { return depth_ > 0 ? returns_[--depth_] : FINISH; }

// sub_ owns the task until the next step() has read its results and deleted it. Handlers may
// overwrite sub_ here because step() has called endSub() before them. After calling this a handler
// must not set state_ again, or the result would go to the wrong state.
void LOW_LEVEL_TUNE_PROCESS::start(TASK* task, int next)
{
    sub_ = task;
    state_ = next;
    RunTask(this, task);
}

// The labels hang on the title, so the literals compared here must match the callers' titles
// letter by letter, odd spelling included. For "Photo flipping" with Set, Cancel, Other and Second
// the buttons read "OK", "Cancel", "Only ver" and "Only hor".
void LOW_LEVEL_TUNE_PROCESS::ask(int next, const char* title, const char* text, int count, const int* codes)
{
    // The two middle labels of each dialog, by its title.
    const std::string t = title;
    const char* other = "Continue";
    const char* second = "Continue";
    if (t == "Photo flipping") {
        other = "Only ver";
        second = "Only hor";
    } else if (t == "Zoom factor error") {
        other = "Try again";
    }
    const char* first = nullptr;
    if (t == "Photo flipping and scene magnifier") {
        first = "OK";
        other = "Only flip";
        second = "Only magn";
    }
    TIMEOUT_CHOICE buttons[4];
    for (int i = 0; i < count; ++i) {
        buttons[i].value = codes[i];
        buttons[i].label = i == 0 && first ? first : ButtonLabel(codes[i], other, second);
    }
    // These two replace the first label after the loop has filled it in from the code; the value
    // the button returns stays the same.
    if (t == "Horisontal flip. Step 1.")
        buttons[0].label = "Continue";
    else if (t == "Photo flipping")
        buttons[0].label = "OK";
    show(next, title, text, count, buttons);
}

// For dialogs whose labels do not follow from code and title. Entries beyond the fourth are
// dropped, to fit the array.
void LOW_LEVEL_TUNE_PROCESS::askLabelled(int next, const char* title, const char* text, int count, const int* codes,
                                         const char* const* labels)
{
    TIMEOUT_CHOICE buttons[4];
    for (int i = 0; i < count && i < 4; ++i) {
        buttons[i].value = codes[i];
        buttons[i].label = labels[i];
    }
    show(next, title, text, std::min(count, 4), buttons);
}

void LOW_LEVEL_TUNE_PROCESS::show(int next, const char* title, const char* text, int count,
                                  const TIMEOUT_CHOICE* buttons)
{
    // Clears the last dialog's answer, so that the next handler cannot read it as its own.
    choice_ = 0;
    auto* dialog = new TIMEOUT_TASK(&choice_, -1);
    // A dialog that cannot be shown was not handed to start(), so it is deleted here. The answer
    // becomes Cancel and the run moves to the same next state, so the handler needs no case of its
    // own for this.
    if (!dialog->showChoicePanel(title, text, count, buttons)) {
        error_printf("Low-level tune: the dialog \"%s\" could not be shown.\n", title);
        delete dialog;
        choice_ = TUNE_CHOICE_CANCEL;
        state_ = next;
        return;
    }
    start(dialog, next);
}

// A dialog closed without a button counts as Cancel, so handlers test one code for both.
int LOW_LEVEL_TUNE_PROCESS::choice() const
{
    const int c = choice_.load();
    return c == TUNE_CHOICE_CLOSED ? TUNE_CHOICE_CANCEL : c;
}

// Deleting null is harmless, so steps without a sub-task may call this too; clearing the pointer
// keeps the destructor from deleting the task twice.
void LOW_LEVEL_TUNE_PROCESS::endSub()
{
    delete sub_;
    sub_ = nullptr;
}

// Reached from step() or, when the run is dropped early, from the destructor. The order matters:
// the mark comes first so that the destructor does not repeat this, and the button is enabled
// after the other references have gone.
void LOW_LEVEL_TUNE_PROCESS::finish()
{
    finished_ = true;
    ChangeBusyCount(-1);
    PlaySoundAsync("System\\Tune.wav");
    if (run_.panelZoom) {
        // The release runs on the main thread like the other zoom calls; the member is cleared
        // here in either case.
        OnMain([this] { run_.panelZoom->release(); });
        run_.panelZoom = nullptr;
    }
    if (settings_) {
        settings_->release();
        settings_ = nullptr;
    }
    // Last: an enabled button means the run is over. The references into
    // the object graph go with it on the main thread, which may close the
    // panel at once; the worker then ends unawaited.
    std::unique_ptr<OBJECT_REF> held[3] = {std::unique_ptr<OBJECT_REF>(panel_),
                                           std::unique_ptr<OBJECT_REF>(testFigure_.release()),
                                           std::unique_ptr<OBJECT_REF>(holder_.release())};
    // held owns the reference from here on, so the member must no longer point to it.
    panel_ = nullptr;
    OnMain([&held] {
        if (NAMED_PANEL* panel = PanelOf(held[0].get()))
            if (auto* button = dynamic_cast<WIDGET*>(panel->findControl("processRun")))
                button->enable(true);
        for (auto& ref : held)
            ref.reset();
    });
    // When no loop serves calls any more, OnMain ran nothing: they go here.
}

// Returns 0 while the run goes on and 1 once it is over. A call deals with one state, so a stage
// that is switched off costs a step and starts no task.
int LOW_LEVEL_TUNE_PROCESS::step()
{
    if (finished_)
        return 1;
    // The states that read their sub-task's photos before it goes.
    if (state_ == SEARCH_EVALUATE)
        searchEvaluate();
    else if (state_ == SIDE_TO_LINE_REPORT)
        sideToLineReport();
    // After the tasks' photos were read and before the switch, whose handler may put a new task
    // into sub_. The two evaluations above have already moved state_ on, so the switch goes
    // straight to the next pass or to the resuming stage within this step.
    endSub();
    switch (state_) {
    case FLIP_TEST: flipTest(); break;
    case FLIP_TEST_ANSWER: flipTestAnswer(); break;
    // This state is entered twice: while magnifierIndex_ is negative the magnifier stage starts.
    // It sets the index to 0, so the next visit goes on to the zoom factor.
    case ZOOM_SETUP:
        if (magnifierIndex_ < 0)
            magnifierStart();
        else
            zoomSetup();
        break;
    case MAGNIFIER_CONTOUR: magnifierContour(); break;
    case MAGNIFIER_ANSWER: magnifierAnswer(); break;
    case ZOOM_MEASURE: zoomMeasure(); break;
    case ZOOM_RESULT: zoomResult(); break;
    case ZOOM_CHOICE: zoomChoice(); break;
    case VERTICAL_SETUP: flipSetup(true); break;
    case FLIP_MEASURE: flipMeasure(); break;
    case FLIP_RESULT: flipResult(); break;
    case FLIP_CHOICE: flipChoice(); break;
    case HORIZONTAL_PAUSE:
        // The horizontal flip hangs on the findVerticalSize box; useAutomaticFlip gates the
        // vertical one.
        if (!run_.has(TUNE_FIND_VERTICAL_SIZE)) {
            state_ = HOLDER_STAGES;
            break;
        }
        {
            static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL};
            ask(HORIZONTAL_PAUSE_ANSWER, "Horisontal flip. Step 1.",
                "Pause before finding horisontal flip.\nInsert holder(calibr) into set and change frames.\n", 2, codes);
        }
        break;
    // Anything but Set, a closed or unshown dialog included, skips the horizontal flip.
    case HORIZONTAL_PAUSE_ANSWER: state_ = choice() == TUNE_CHOICE_SET ? HORIZONTAL_SETUP : HOLDER_STAGES; break;
    case HORIZONTAL_SETUP: flipSetup(false); break;
    case HOLDER_STAGES: state_ = run_.has(TUNE_USE_AUTOMATIC_HOLDER) ? HOLDER_PAUSE : SIDE_TO_LINE; break;
    case HOLDER_PAUSE: holderPause(); break;
    case HOLDER_PAUSE_ANSWER: state_ = choice() == TUNE_CHOICE_SET ? HOLDER_IMAGES : SIDE_TO_LINE; break;
    case HOLDER_IMAGES: holderImages(); break;
    case HOLDER_MODEL: holderModel(); break;
    // "Continue" goes back through the pause, from where new photos are taken; Cancel gives the
    // holder stage up.
    case HOLDER_NO_MODEL_ANSWER: state_ = choice() == TUNE_CHOICE_OTHER ? HOLDER_PAUSE : SIDE_TO_LINE; break;
    case HOLDER_SEARCH: holderSearch(); break;
    case HOLDER_FOUND: holderFound(); break;
    case HOLDER_CHOICE: holderChoice(); break;
    case HOLDER_TEST: holderTest(); break;
    case HOLDER_TEST_FOUND: holderTestFound(); break;
    case HOLDER_TEST_CHOICE: holderTestChoice(); break;
    case SIDE_TO_LINE: sideToLine(); break;
    case SIDE_TO_LINE_REPORT:
    case SEARCH_EVALUATE: break;  // done above
    // Two searches make this stage: the first from 0 in direction 1, then crampUp() starts the
    // second half a turn away in direction -1.
    case CRAMP:
        if (run_.has(TUNE_USE_CRAMP))
            search(2, 1, 0, CRAMP_UP);
        else
            state_ = HORIZONTAL_PLANE;
        break;
    case CRAMP_UP: crampUp(); break;
    case CRAMP_DONE: crampDone(); break;
    case HORIZONTAL_PLANE:
        if (run_.has(TUNE_FIND_HORIZONTAL_PLANE))
            search(2, 1, 0, HORIZONTAL_PLANE_DONE);
        else
            state_ = JIGSAW;
        break;
    case HORIZONTAL_PLANE_DONE: {
        terminal_printf("Find Plane at %.3f\n", searchStart_);
        // The angle found is an offset from motor 2's position, so it is added: at 12 with -3.4
        // found the motor is sent to 8.6.
        moveMotor2(motor2() + searchStart_);
        state_ = JIGSAW;
        break;
    }
    case JIGSAW:
        if (!run_.has(TUNE_FIND_JIGSAW_DOWN)) {
            state_ = ZOOM_VALUES;
            break;
        }
        // The start is kept apart from the moving angle, because jigsawFound() turns motor 1 in
        // quarter turns and sends it back at the end.
        motor1Angle_ = motor1Start_ = MotorAngle(1);
        angleSum_ = 0;
        jigsawCount_ = 0;
        search(2, 1, 0, JIGSAW_FOUND);
        break;
    case JIGSAW_FOUND: jigsawFound(); break;
    case ZOOM_VALUES:
        if (!run_.has(TUNE_FIND_ZOOM)) {
            state_ = LEFT_MAXIMUM;
            break;
        }
        // The task leaves the edges of the three bands in the band members, from which
        // zoomValuesReport() computes one factor per band.
        start(new ZOOM_LEVEL_TASK(0, &zoomFactor_, &error_, &run_, 0, bandRows_, bandLeft_, bandRight_,
                                  &bandScale_),
              ZOOM_VALUES_REPORT);
        break;
    case ZOOM_VALUES_REPORT: zoomValuesReport(); break;
    case LEFT_MAXIMUM:
        if (run_.has(TUNE_FIND_LEFT_MAXIMUM))
            search(1, 1, 0, LEFT_MAXIMUM_DONE);
        else
            state_ = RIGHT_MINIMUM;
        break;
    // This stage and the next just print where motor 1 is sent to and the angle found; no result
    // is stored and no move is made from it here.
    case LEFT_MAXIMUM_DONE:
        terminal_printf("Find Left maximum at %.3f (%.3f)\n", MotorAngle(1), searchStart_);
        state_ = RIGHT_MINIMUM;
        break;
    case RIGHT_MINIMUM:
        if (run_.has(TUNE_FIND_RIGHT_MINIMUM))
            search(1, -1, 0, RIGHT_MINIMUM_DONE);
        else
            state_ = FINISH;
        break;
    case RIGHT_MINIMUM_DONE:
        terminal_printf("Find Right minimum at %.3f (%.3f)\n", MotorAngle(1), searchStart_);
        state_ = FINISH;
        break;
    case SEARCH_SERIES: searchSeries(); break;
    // FINISH arrives here, as would a state number without a case, so an unexpected state ends the
    // run instead of looping.
    default:
        finish();
        return 1;
    }
    return 0;
}

// ---- Stage 1: photo flip test ------------------------------------------------------------------

void LOW_LEVEL_TUNE_PROCESS::flipTest()
{
    // The next state is set first, so that each early return below carries on with the run; ask()
    // replaces it when there is something to decide. The other stages use the same pattern.
    state_ = HOLDER_TEST;
    if (!run_.has(TUNE_USE_TEST_FLIP))
        return;
    // The flags are cleared so that only values reported by this calibration count as found.
    run_.flags &= ~(TUNE_FOUND_VERTICAL | TUNE_FOUND_HORIZONTAL);
    // Kind 1 fills flips_[0] and the vertical flag, kind 2 flips_[1] and the horizontal flag;
    // other kinds are ignored. It captures nothing, because it is passed as a plain callback and
    // gets the process through data.
    auto report = [](int kind, double* value, void* data) {
        auto* self = static_cast<LOW_LEVEL_TUNE_PROCESS*>(data);
        if (kind == 1 || kind == 2) {
            self->flips_[kind - 1] = *value;
            self->run_.flags |= kind == 1 ? TUNE_FOUND_VERTICAL : TUNE_FOUND_HORIZONTAL;
        }
    };
    const int result = RunPhotoFlipCalibration(0, true, nullptr, report, this);
    const uint32_t both = TUNE_FOUND_VERTICAL | TUNE_FOUND_HORIZONTAL;
    // A finished calibration is not enough: the dialog names both values, so both must have been
    // reported.
    if (result != PHOTO_FLIP_DONE || (run_.flags & both) != both)
        return;
    static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL, TUNE_CHOICE_OTHER, TUNE_CHOICE_SECOND};
    ask(FLIP_TEST_ANSWER, "Photo flipping",
        FormatText("System found next values for flipping:\n    Vertical: %.2f\n    Horizontal: %.2f\nDo you want to "
               "set its as default?",
               flips_[0], flips_[1])
            .c_str(),
        4, codes);
}

void LOW_LEVEL_TUNE_PROCESS::flipTestAnswer()
{
    state_ = HOLDER_TEST;
    const int c = choice();
    if (c == TUNE_CHOICE_STOP) {
        state_ = FINISH;
        return;
    }
    // Set takes both flips, Other the vertical and Second the horizontal one, matching the labels
    // "OK", "Only ver" and "Only hor".
    const bool vertical = c == TUNE_CHOICE_SET || c == TUNE_CHOICE_OTHER;
    const bool horizontal = c == TUNE_CHOICE_SET || c == TUNE_CHOICE_SECOND;
    if (!vertical && !horizontal)
        return;
    const double v = flips_[0], h = flips_[1];
    const uint32_t flags = run_.flags;
    OnMain([&] { ApplyFlipTestValues(flags, vertical, v, horizontal, h); });
}

namespace {

// The engine device's current camera: values 5 and 6 become round(old)
// minus the flips given, 17 the magnifier given, and 4 is set to 0;
// nothing without a camera.
void WriteCameraValues(const double* vertical, const double* horizontal, const double* magnifier)
{
    ENGINE_SYSTEM* engine = GetEngineSystem();
    ENGINE_CAMERA* camera = engine ? engine->camera(-1) : nullptr;
    if (!camera)
        return;
    // A value that cannot be read is left alone. The old value is rounded before the flip comes
    // off: 254.6 with 1.25 found gives 255 - 1.25 = 253.75.
    const auto write = [camera](int id, double found) {
        double old = 0;
        if (camera->getValue(id, PROPERTY_DOUBLE, &old) == 0) {
            const double value = Round(old) - found;
            camera->setValue(id, PROPERTY_DOUBLE, &value);
        }
    };
    if (vertical)
        write(5, *vertical);
    if (horizontal)
        write(6, *horizontal);
    // Unlike the flips the magnifier replaces the old value and is not taken off it.
    if (magnifier)
        camera->setValue(17, PROPERTY_DOUBLE, magnifier);
    const int none = 0;
    camera->setValue(4, PROPERTY_INT, &none);
    // Gives back the reference that came with camera(-1).
    camera->release();
}

}  // namespace

// The results go to one place, the camera or the zoom. WriteCameraValues subtracts the flips
// itself while AdjustZoomFlips is handed them negated, so both branches start from v and h with
// the same sign.
void ApplyFlipTestValues(uint32_t flags, bool vertical, double v, bool horizontal, double h)
{
    if (flags & TUNE_RESULTS_TO_CAMERA)
        WriteCameraValues(vertical ? &v : nullptr, horizontal ? &h : nullptr, nullptr);
    else
        AdjustZoomFlips(vertical, -v, horizontal, -h, true, true);
}

// ---- Stage 3: photo magnifier from the marking panel's contours ------------------------------

void LOW_LEVEL_TUNE_PROCESS::magnifierStart()
{
    // Moves the index off its negative start, which tells step() that this stage has had its turn,
    // even when it is skipped below.
    magnifierIndex_ = 0;
    state_ = ZOOM_SETUP;
    if (!run_.has(TUNE_USE_PHOTO_MAGNIFIER))
        return;
    std::vector<OBJECT*> objects;
    CollectMarkingContours(objects);
    magnifierContours_.clear();
    // Objects that are not contours are dropped, so slots and averages count contours alone.
    for (OBJECT* object : objects)
        if (auto* contour = dynamic_cast<CONTOUR*>(object))
            magnifierContours_.push_back(contour);
    // The first contour's size and scale stand for the whole set; rows and results below are
    // computed from them.
    if (!magnifierContours_.empty())
        TunePhotoSize(magnifierContours_.front(), &magnifierSize_, &magnifierScale_);
    // Three bands of nine rows two apart round the yellow frame's top, its
    // middle and its bottom.
    const int t = static_cast<int>(run_.yellowFrame[1] * magnifierScale_);
    // Entry 3 of the yellow frame counts up from the picture's bottom, while entry 1 counts down
    // from its top.
    const int b = static_cast<int>(magnifierSize_ - 1 - run_.yellowFrame[3] * magnifierScale_);
    tableRows_.clear();
    // With a crossed frame or no contours the state is still ZOOM_SETUP, so the stage is passed
    // over.
    if (t >= b || magnifierContours_.empty())
        return;
    // With t = 100 and b = 451 the bands start at 92, 267 and 443; band one then holds rows 92 to
    // 108, with row 100 in its middle.
    const int starts[3] = {t - 8, (t - 8 + b - 8) / 2, b - 8};
    for (int start : starts)
        for (int j = 0; j < 9; ++j)
            tableRows_.push_back(start + 2 * j);
    rowLeft_.assign(tableRows_.size(), 0);
    rowRight_.assign(tableRows_.size(), 0);
    rowCounts_.assign(tableRows_.size(), 0);
    // Half as many slots as contours: with 10 contours, numbers 0 and 5 share slot 0. When the
    // photos are spread evenly over a turn these are two views half a turn apart.
    const size_t slots = magnifierContours_.size() < 2 ? 1 : magnifierContours_.size() / 2;
    slotSums_.assign(slots, 0);
    slotCounts_.assign(slots, 0);
    state_ = MAGNIFIER_CONTOUR;
}

// Handles one contour per step and adds it to the running sums; when the contours are used up the
// report takes over and picks the next state.
void LOW_LEVEL_TUNE_PROCESS::magnifierContour()
{
    if (static_cast<size_t>(magnifierIndex_) >= magnifierContours_.size()) {
        magnifierReport();
        return;
    }
    const int i = magnifierIndex_++;
    const PIXEL_CONTOUR view = magnifierContours_[static_cast<size_t>(i)]->view();
    const size_t slot = static_cast<size_t>(i) % slotSums_.size();
    for (size_t k = 0; k < tableRows_.size(); ++k) {
        double left = 0, right = 0;
        // A row the contour does not cross adds nothing and is not counted, so the averages later
        // run over real edges.
        if (!ContourRowRange(left, right, &view, tableRows_[k]))
            continue;
        rowLeft_[k] += left;
        rowRight_[k] += right;
        ++rowCounts_[k];
        // Both edges go into one sum and count as two, so the mean is the middle line: edges at
        // 100 and 400 give 250.
        slotSums_[slot] += left + right;
        slotCounts_[slot] += 2;
    }
    // Rows count downwards, so the smallest y is the contour's highest point. A contour that
    // yields no point leaves the extremes as they are.
    double top = 0;
    bool any = false;
    for (int p = 0; p < view.count; ++p) {
        double x = 0, y = 0;
        if (PIXEL_CONTOUR::point(&view, p, x, y)) {
            top = any ? std::min(top, y) : y;
            any = true;
        }
    }
    if (!any)
        return;
    if (i == 0) {
        lowestTop_ = highestTop_ = top;
        terminal_printf("\t== %.3f at %i\n", top, i);
    } else if (top < lowestTop_) {
        lowestTop_ = top;
        terminal_printf("\t<= %.3f at %i\n", top, i);
    } else if (top > highestTop_) {
        highestTop_ = top;
        terminal_printf("\t=> %.3f at %i\n", top, i);
    }
}

void LOW_LEVEL_TUNE_PROCESS::magnifierReport()
{
    state_ = ZOOM_SETUP;
    const double k = magnifierScale_;
    // The largest row count: the number of contours that crossed the row hit most often.
    int processed = 0;
    for (int c : rowCounts_)
        processed = std::max(processed, c);
    terminal_printf("Processed %i (%i) objects.\n", processed, static_cast<int>(magnifierContours_.size()));
    double sumLeft = 0, sumRight = 0;
    int rows = 0;
    for (size_t r = 0; r < tableRows_.size(); ++r)
        if (rowCounts_[r] > 0) {
            // Averaged per row first and over the rows afterwards, so a row that few contours
            // crossed weighs as much as the others.
            sumLeft += rowLeft_[r] / rowCounts_[r];
            sumRight += rowRight_[r] / rowCounts_[r];
            ++rows;
        }
    if (rows > 0) {
        const double m = (sumRight + sumLeft) / (2.0 * rows);
        // The flip is the distance of the mean middle line from the picture's centre at the
        // photo's scale: at scale 1 a middle line at 253.25 gives 2.25.
        magnifierFlip_ = k * 255.5 - m;
        run_.flags |= TUNE_FOUND_VERTICAL;
        terminal_printf("Average flipping %.3f (%.3f)\n", magnifierFlip_, m);
    }
    double left[3] = {0, 0, 0}, right[3] = {0, 0, 0};
    for (int band = 0; band < 3; ++band) {
        int n = 0;
        for (int j = 0; j < 9; ++j) {
            // Bands lie one after the other in tableRows_, nine rows each, so this index must
            // match the filling order in magnifierStart().
            const size_t r = static_cast<size_t>(band * 9 + j);
            if (rowCounts_[r] > 0) {
                left[band] += rowLeft_[r] / rowCounts_[r];
                right[band] += rowRight_[r] / rowCounts_[r];
                ++n;
            }
        }
        // A band that no contour crossed keeps 0 for both edges and goes to the fit in that form.
        if (n > 0) {
            left[band] /= n;
            right[band] /= n;
        }
        terminal_printf("On level %i width %.3f (%.3f %.3f), %.3f\n", tableRows_[static_cast<size_t>(band * 9 + 4)],
                        right[band] - left[band], left[band], right[band], (left[band] + right[band]) / 2);
    }
    double a = 0, b = 0;
    if (rows > 0 && ZoomFromGaugesAverage(&a, &b, run_.panelZoom, left, right, 3)) {
        // Dividing by k takes out the photo's scale and 2.56 turns pixels per gauge unit into a
        // zoom factor: 256 at scale 1 gives 100.
        magnifierFound_ = a / (k * 2.56);
        magnifierOffset_ = b;
        run_.flags |= TUNE_FOUND_MAGNIFIER;
    }
    // Each slot's mean edge position over the edges it was given (rows a
    // contour misses left out).
    std::vector<double> slotMeans;
    for (size_t i = 0; i < slotSums_.size(); ++i)
        if (slotCounts_[i] > 0)
            slotMeans.push_back(slotSums_[i] / slotCounts_[i]);
    if (!slotMeans.empty()) {
        const auto [low, high] = std::minmax_element(slotMeans.begin(), slotMeans.end());
        terminal_printf("Round flip min %.4f max %.4f\n", k * 255.5 - *low, k * 255.5 - *high);
    }
    terminal_printf("High contour point: %.4f %.4f (%.4f)\n", lowestTop_, highestTop_, highestTop_ - lowestTop_);
    const uint32_t both = TUNE_FOUND_VERTICAL | TUNE_FOUND_MAGNIFIER;
    // The dialog offers flip and magnifier together; when one is missing nothing is asked or
    // stored and the zoom stage follows.
    if ((run_.flags & both) != both)
        return;
    static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL, TUNE_CHOICE_OTHER, TUNE_CHOICE_SECOND};
    ask(MAGNIFIER_ANSWER, "Photo flipping and scene magnifier",
        FormatText("System found next values:\n    Vertical flipping: %.4f\n    Scene magnifier: %.4f (%.3f pix)\nDo "
               "you want to set its as default?",
               magnifierFlip_, magnifierFound_, -magnifierOffset_)
            .c_str(),
        4, codes);
}

void LOW_LEVEL_TUNE_PROCESS::magnifierAnswer()
{
    state_ = ZOOM_SETUP;
    const int c = choice();
    const bool flip = c == TUNE_CHOICE_SET || c == TUNE_CHOICE_OTHER;
    const bool magnifier = c == TUNE_CHOICE_SET || c == TUNE_CHOICE_SECOND;
    if (!flip && !magnifier)
        return;
    const double v = magnifierFlip_, m = magnifierFound_;
    const bool camera = run_.has(TUNE_RESULTS_TO_CAMERA);
    // The zoom is written here in either case and the camera in addition when the results go
    // there, whereas the flip test writes to one of the two. The geometry is refreshed last, after
    // the new values are in.
    OnMain([&] {
        if (flip)
            AdjustZoomFlips(true, -v, false, 0, true, true);
        if (magnifier)
            SetZoomValueDouble(m, 0);
        if (camera)
            WriteCameraValues(flip ? &v : nullptr, nullptr, magnifier ? &m : nullptr);
        RefreshCameraGeometry();
    });
}

// ---- Stage 4: zoom factor ----------------------------------------------------------------------

void LOW_LEVEL_TUNE_PROCESS::zoomSetup()
{
    if (!run_.has(TUNE_USE_AUTOMATIC_LEVEL)) {
        state_ = VERTICAL_SETUP;
        return;
    }
    // Levels in this stage are offsets from the base: with base 3 the default bounds are -13 and
    // 7, and a zoom value 48 of 6 makes them -9 and 3.
    const int l0 = run_.levelBase;
    repeats_ = AUTOMATIC_REPEATS;
    bounds_[0] = -10 - l0;
    bounds_[1] = 10 - l0;
    int value = 0;
    if (ZoomInt(47, &value))
        repeats_ = value;
    if (ZoomInt(48, &value)) {
        bounds_[0] = -l0 - value;
        bounds_[1] = value - l0;
    }
    WriteFrameToZoom(24, 26, 25, 27, &GetFrame1Pixels);
    WriteFrameToZoom(28, 30, 29, 31, &GetFrame2Pixels);
    current_ = 0;
    error_ = previousError_ = previousLevel_ = next_ = 0;
    // zoomResult() needs the count to recognise the first measurement, which has no earlier point
    // to draw a line through.
    measurements_ = 0;
    // Becomes 1 once a proposed level leaves the bounds or no factor is found, and stays so for
    // the rest of the stage.
    method_ = 0;
    state_ = ZOOM_MEASURE;
}

namespace {

// The zoom stage's level scan, which only prints: over a turn of motor 1
// the stone's width at the gauge rows of the yellow frame, at every level
// round the zoom's, fitted against the gauge widths; the level whose fit
// has the smallest offset is printed. Motor 1 is sent back (queued).
void ZoomLevelScan(const TUNE_RUN_OPTIONS& run)
{
    const double motor1 = MotorAngle(1);
    // At least one photo is requested, even when the panel's count is 0.
    const int n = std::max(1, run.imagesNumber);
    std::vector<MotorTarget> targets;
    std::vector<MotorTargetList> requests = EvenTurnRequests(n, targets);
    double widths[3] = {0, 0, 0};
    ReadGaugeWidths(run.panelZoom, widths);
    // Without frame settings the gauge rows spread over the whole 512 rows; otherwise the frame's
    // fractions are scaled to rows.
    double top = 0, bottom = 512;
    OnMain([&] {
        PhotoFrameSettingsRef frames;
        if (frames.attach()) {
            top = frames.getFrame2().top * 512;
            bottom = frames.getFrame2().bottom * 512;
        }
    });
    const double gaugeRows[3] = {top, (top + bottom) / 2, bottom};
    std::vector<double> rows, gauges;
    // A gauge without a width is left out together with its row, so rows and gauges stay parallel.
    for (int k = 0; k < 3; ++k)
        if (widths[k] > 0) {
            rows.push_back(gaugeRows[k]);
            gauges.push_back(widths[k]);
        }
    // Levels to either side of the zoom's; zoom value 48 replaces the 15, so 6 would scan 13
    // levels from -6 to 6.
    int e = 15, value = 0;
    if (ZoomInt(48, &value))
        e = value;
    CONTOUR_CAPTURE* capture = rows.empty() ? nullptr : MakeContourCapture(requests.data(), n, nullptr, nullptr);
    if (capture) {
        const int m = static_cast<int>(rows.size());
        std::vector<double> means(static_cast<size_t>(m));
        bool any = false;
        int bestLevel = 0;
        double bestSlope = 0, bestOffset = 0;
        for (int level = -e; level <= e; ++level) {
            capture->setLevel(level - run.levelBase);
            capture->meanWidths(means.data(), rows.data(), m);
            std::vector<double> xs, ys;
            // Gauge and measured width are added as a pair, so a row without a measured width does
            // not shift the others.
            for (int k = 0; k < m; ++k)
                if (means[static_cast<size_t>(k)] > 0) {
                    xs.push_back(gauges[static_cast<size_t>(k)]);
                    ys.push_back(means[static_cast<size_t>(k)]);
                }
            double slope = 0, offset = 0;
            // Pixel widths should be proportional to gauge widths, so the offset of the fitted
            // line measures how wrong a level is: gauges 2, 4, 6 with 205, 405, 605 pixels give
            // slope 100 and offset 5. Between equal offsets the lower level stays, as the
            // comparison is strict.
            if (!xs.empty() && FitLine(&slope, &offset, xs.data(), ys.data(), static_cast<int>(xs.size())) &&
                (!any || std::fabs(offset) < std::fabs(bestOffset))) {
                any = true;
                bestLevel = level;
                bestSlope = slope;
                bestOffset = offset;
            }
        }
        capture->release();
        if (any)
            terminal_printf("Best magn at %i: magn %.4f (%.2f pix per mm) offset %.4f.\n", bestLevel,
                            bestSlope > 1e-6 ? 390.625 / bestSlope : 0.0, bestSlope, bestOffset);
    }
    // Sent back also when no gauge or no capture was available, so the task that follows starts
    // from the angle motor 1 had before.
    const ENGINE_ITEM back{1, motor1};
    QueueMove(&back, 1);
}

}  // namespace

void LOW_LEVEL_TUNE_PROCESS::zoomMeasure()
{
    // The scan informs the operator through the terminal; zoomResult() works from the task's
    // error_ and zoomFactor_ alone.
    ZoomLevelScan(run_);
    ++measurements_;
    start(new ZOOM_LEVEL_TASK(method_, &zoomFactor_, &error_, &run_, static_cast<int>(current_)), ZOOM_RESULT);
}

// Proposes the next level by the secant through the last two measurements. The first has no
// partner and takes ten times the error: error 0.3 at level 0 proposes 3. If level 3 then gives
// 0.1, the next is 3 - 0.1 x (0 - 3) / (0.3 - 0.1) = 4.5. Two equal errors would divide by zero,
// so the level stays.
void LOW_LEVEL_TUNE_PROCESS::zoomResult()
{
    const double level = current_;
    if (measurements_ == 1)
        next_ = 10 * error_;
    else if (std::fabs(previousError_ - error_) <= 1e-6)
        next_ = level;
    else
        next_ = level - error_ * (previousLevel_ - level) / (previousError_ - error_);
    // A proposal outside the bounds is pulled to the nearer one, and later measurements use the
    // other method.
    if (next_ < bounds_[0] || next_ > bounds_[1]) {
        next_ = next_ < bounds_[0] ? bounds_[0] : bounds_[1];
        method_ = 1;
    }

    // Without a usable factor there is nothing to set, so the dialog has no Set button. The
    // automatic repeats are used up as well, so that further results are put to the operator
    // instead of being repeated unseen.
    if (zoomFactor_ < 0.001) {
        repeats_ = 0;
        method_ = 1;
        static const int codes[] = {TUNE_CHOICE_CANCEL, TUNE_CHOICE_OTHER, TUNE_CHOICE_STOP};
        ask(ZOOM_CHOICE, "Zoom factor error",
            "The system has not detected zoom factor. Tune stopped.\nCheck bound frames, size of gauge and try "
            "again.\n",
            3, codes);
        return;
    }
    // Answers in the operator's place by writing choice_ and entering the same handler a dialog
    // would lead to. With three repeats the fourth result is the first to be asked about, unless
    // an earlier one was within the tolerance and ended the stage.
    if (repeats_ > 0) {
        --repeats_;
        choice_ = std::fabs(error_) > ZOOM_TOLERANCE ? TUNE_CHOICE_OTHER : TUNE_CHOICE_SET;
        state_ = ZOOM_CHOICE;
        return;
    }
    const std::string advice = std::fabs(error_) > ZOOM_TOLERANCE
        ? FormatText("continue tuning until the modulo of error\n    is less than %.2f (Continue)", ZOOM_TOLERANCE)
        : std::string("use the detected zoom coefficient (Set)");
    static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL, TUNE_CHOICE_STOP, TUNE_CHOICE_OTHER};
    ask(ZOOM_CHOICE, "Find zoom factor",
        FormatText("The system has detected following values:\n    Zoom factor: %.4f, error (%.3f pix), level %+i "
               "(%+i)\nRecomedation: %s.",
               zoomFactor_, error_, static_cast<int>(Round(level)), static_cast<int>(Round(next_)), advice.c_str())
            .c_str(),
        4, codes);
}

void LOW_LEVEL_TUNE_PROCESS::zoomChoice()
{
    switch (choice()) {
    case TUNE_CHOICE_OTHER:
        // The point just measured is kept before current_ moves on, as the next secant needs both.
        previousError_ = error_;
        previousLevel_ = current_;
        current_ = next_;
        state_ = ZOOM_MEASURE;
        return;
    case TUNE_CHOICE_SET: {
        // The pixel size follows from the factor: 100 gives 390.625 / 100 = 3.9 micrometers.
        terminal_printf("Setting: zoom %.3f, error %.3f. One pixel is %.1f micrometers\n", zoomFactor_, error_,
                        zoomFactor_ > 1e-6 ? 390.625 / zoomFactor_ : 0.0);
        WriteZoomDouble(0, zoomFactor_);
        bool has = false;
        // current_ is an offset, so it is added to the stored level: 2 with an offset of 4.5
        // becomes 6.5. A zoom without a level record does not get one.
        const double level = ZoomRecord(7, 0, &has);
        if (has)
            WriteZoomDouble(7, level + current_);
        ApplyZoom();
        state_ = VERTICAL_SETUP;
        return;
    }
    case TUNE_CHOICE_STOP: state_ = FINISH; return;
    // Cancel leaves the zoom as it was and goes on with the flips.
    default: state_ = VERTICAL_SETUP; return;
    }
}

// ---- Stages 5 and 6: vertical and horizontal flip ----------------------------------------------

void LOW_LEVEL_TUNE_PROCESS::flipSetup(bool vertical)
{
    vertical_ = vertical;
    // Only the vertical flip is gated here; for the horizontal one HORIZONTAL_PAUSE has already
    // decided.
    if (vertical && !run_.has(TUNE_USE_AUTOMATIC_FLIP)) {
        state_ = HORIZONTAL_PAUSE;
        return;
    }
    if (!vertical) {
        const double z = ZoomRecord(0, 1.0);
        // flipResult() divides by this factor, so one close to zero is replaced by 1.
        zoomBase_ = std::fabs(z) < 1e-6 ? 1.0 : z;
        magnifier_ = zoomBase_;
    }
    // Record 3 holds the vertical and record 4 the horizontal flip. original_ keeps the value from
    // before the stage, for Cancel and Stop.
    current_ = original_ = ZoomRecord(vertical ? 3 : 4, 0);
    repeats_ = AUTOMATIC_REPEATS;
    state_ = FLIP_MEASURE;
}

void LOW_LEVEL_TUNE_PROCESS::flipMeasure()
{
    // Both words are cleared, so that an earlier failure cannot mark this measurement as lost.
    flipNotFound_ = 0;
    notFound_ = 0;
    if (vertical_)
        start(new VERTICAL_FLIP_TASK(&error_, &run_, &flipNotFound_), FLIP_RESULT);
    else
        start(new HORIZONTAL_FLIP_TASK(&error_, &magnifier_, &run_, &notFound_), FLIP_RESULT);
}

void LOW_LEVEL_TUNE_PROCESS::flipResult()
{
    const char* kind = vertical_ ? "Vertical flip" : "Horisontal flip";
    if (!vertical_) {
        terminal_printf("Find LenY %.3f and delete it on %.3f = %.3f\n", magnifier_, zoomBase_, magnifier_ / zoomBase_);
        // From here on magnifier_ is a ratio to the zoom factor the stage began with: 98 found on
        // a base of 100 gives 0.98. The next horizontal measurement hands it to the task again.
        magnifier_ /= zoomBase_;
    }
    static const int errorCodes[] = {TUNE_CHOICE_CANCEL, TUNE_CHOICE_STOP, TUNE_CHOICE_OTHER};
    // Bit 0 of the word filled by the task that ran says that no flip was found; flipChoice()
    // reads lost_ as well.
    lost_ = ((vertical_ ? flipNotFound_ : static_cast<uint32_t>(notFound_)) & 1) != 0;
    if (lost_) {
        // A failure goes to the operator even while automatic repeats are left, and does not use
        // one up.
        ask(FLIP_CHOICE, (std::string(kind) + ": Error").c_str(),
            FormatText("The system has not detected %s flip.\nRecomedation: check bound frames and continue tuning\n    "
                   "until the modulo of error is less than 0.5 (Continue)",
                   vertical_ ? "vertical" : "hoisontal")
                .c_str(),
            3, errorCodes);
        return;
    }
    // As in the zoom stage, the first results are answered through choice_ without a dialog.
    if (repeats_ > 0) {
        --repeats_;
        choice_ = std::fabs(error_) > FLIP_TOLERANCE ? TUNE_CHOICE_OTHER : TUNE_CHOICE_SET;
        state_ = FLIP_CHOICE;
        return;
    }
    const std::string advice = std::fabs(error_) > FLIP_TOLERANCE
        ? std::string("continue tuning until the modulo of error\n    is less than 0.5 (Continue)")
        : FormatText("use the detected %s flip (Set)", vertical_ ? "vertical" : "horisontal");
    static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL, TUNE_CHOICE_STOP, TUNE_CHOICE_OTHER};
    const std::string text = vertical_
        ? FormatText("The system has detected following values:\n    Vertical flip: error %.4f, offset (%+.3f)\n"
                 "Recomedation: %s.",
                 -error_, current_ - original_, advice.c_str())
        : FormatText("The system has detected following values:\n    Horisontal flip: error %.4f, offset (%+.3f)\n"
                 "    Magnifier: %.4f (%.2f)\nRecomedation: %s.",
                 -error_, current_ - original_, magnifier_, magnifier_ * 256, advice.c_str());
    ask(FLIP_CHOICE, kind, text.c_str(), 4, codes);
}

void LOW_LEVEL_TUNE_PROCESS::flipChoice()
{
    const int c = choice();
    int next = vertical_ ? HORIZONTAL_PAUSE : HOLDER_STAGES;
    switch (c) {
    case TUNE_CHOICE_OTHER:
        // Nothing found: measure again where the flip stands.
        if (!lost_)
            current_ -= error_;
        // The corrected flip is stored below before the next measurement, so that one sees what is
        // left: 1.5 with an error of 0.6 is measured again at 0.9.
        next = FLIP_MEASURE;
        break;
    case TUNE_CHOICE_SET:
        if (vertical_)
            terminal_printf("Setting vertical flip: offset %.3f, error %.3f on %.3f\n", current_ - error_, -error_,
                            current_);
        else
            terminal_printf("Setting horisontal flip: offset %.3f, error %.3f, on %.3f, magnifier %.3f\n",
                            current_ - error_, -error_, current_, magnifier_);
        current_ -= error_;
        break;
    case TUNE_CHOICE_STOP:
        // Stop undoes the stage like Cancel does and then ends the run.
        current_ = original_;
        next = FINISH;
        break;
    default: current_ = original_; break;
    }
    // Written for every choice, Cancel and Stop included: earlier rounds may already have stored a
    // changed flip, which the original has to replace.
    if (WriteZoomDouble(vertical_ ? 3 : 4, current_)) {
        if (!vertical_)
            terminal_printf("Magnifier on axis Oy (camera) was found %.3f, but not setting\n", magnifier_ * 256);
        ApplyZoom();
    }
    state_ = next;
}

// ---- Angle searches and the stages built on them -------------------------------------------------

double LOW_LEVEL_TUNE_PROCESS::motor2()
{
    // The engine is asked once. After that the position is kept by moveMotor2() and jigsawFound(),
    // so a later offset is added to the target this run last chose, whether or not the motor has
    // arrived.
    if (!motor2Known_) {
        motor2_ = MotorAngle(2);
        motor2Known_ = true;
    }
    return motor2_;
}

void LOW_LEVEL_TUNE_PROCESS::moveMotor2(double position)
{
    const ENGINE_ITEM move{2, position};
    QueueMove(&move, 1);
    motor2Known_ = true;
    motor2_ = position;
}

// Starts a search on motor kind round the angle start; the run comes back in state resume with the
// angle found in searchStart_. direction picks which extreme is sought. The caller must leave
// state_ alone afterwards. When the return stack is full, nothing is started and the run ends.
void LOW_LEVEL_TUNE_PROCESS::search(int kind, int direction, double start, int resume)
{
    if (!pushReturn(resume))
        return;
    searchKind_ = kind;
    direction_ = direction;
    searchStart_ = start;
    searchStep_ = 1.0;
    pass_ = 0;
    state_ = SEARCH_SERIES;
}

void LOW_LEVEL_TUNE_PROCESS::searchSeries()
{
    // The odd photo count puts searchStart_ on the middle photo: from 0 with step 1 the series
    // runs from -5 to 5, and round 2 with step 0.2 from 1 to 3.
    const double first = searchStart_ - (SERIES_PHOTOS - 1) / 2 * searchStep_;
    start(new ANGLE_SERIES_TASK(&run_, searchKind_, first, searchStep_, SERIES_PHOTOS), SEARCH_EVALUATE);
}

std::vector<double> LOW_LEVEL_TUNE_PROCESS::seriesRecords(int kind, int direction,
                                                          const std::vector<CONTOUR*>& photos, double start,
                                                          double step) const
{
    // A flat list with six numbers per usable photo: its angle, then the five line values.
    // searchEvaluate() and sideToLineReport() divide by six to count them.
    std::vector<double> records;
    for (size_t i = 0; i < photos.size(); ++i) {
        if (!photos[i])
            continue;
        int size = 512;
        double scale = 1.0;
        TunePhotoSize(photos[i], &size, &scale);
        const PIXEL_CONTOUR view = photos[i]->view();
        double values[5];
        bool all = true;
        for (int k = 0; k < 5 && all; ++k) {
            // Five lines two apart round the middle: 252, 254, 256, 258 and 260 in a photo of 512.
            const int line = size / 2 - 4 + 2 * k;
            double low = 0, high = 0;
            // Motor 2: the topmost point of a column; motor 1: the
            // leftmost (or negated rightmost) point of a row.
            all = kind == 2 ? ContourColumnRange(low, high, &view, line) : ContourRowRange(low, high, &view, line);
            // Direction -1 turns the sign, so that one evaluation serves both extremes.
            if (kind == 2)
                values[k] = low * direction;
            else
                values[k] = direction < 0 ? -high : low;
        }
        // A photo that one of the five lines misses is left out whole, as a record needs five
        // values.
        if (!all)
            continue;
        // The angle comes from the photo's place in the series, so photos left out before it do
        // not shift it.
        records.push_back(start + static_cast<double>(i) * step);
        records.insert(records.end(), values, values + 5);
    }
    return records;
}

// Runs before step() deletes the sub-task, since the photos belong to the series. The best angle
// becomes the centre of the next, finer pass; after the last pass the state pushed by search()
// resumes.
void LOW_LEVEL_TUNE_PROCESS::searchEvaluate()
{
    auto* series = static_cast<ANGLE_SERIES_TASK*>(sub_);
    const double first = series->angleOf(0);
    const std::vector<double> records =
        seriesRecords(searchKind_, direction_, series->photos(), first, searchStep_);
    const int n = static_cast<int>(records.size() / 6);
    // With no usable photo the first angle of the series stands in as the result.
    searchStart_ = n > 0 ? BestWindowAngle(records.data(), n) : first;
    if (++pass_ < SERIES_PASSES) {
        searchStep_ *= REFINE;
        state_ = SEARCH_SERIES;
    } else {
        state_ = popReturn();
    }
}

void LOW_LEVEL_TUNE_PROCESS::sideToLine()
{
    if (!run_.has(TUNE_USE_HOLDER_POSITION)) {
        state_ = CRAMP;
        return;
    }
    // 361 photos a quarter of a degree apart take motor 1 from 0 to 90 with both ends included.
    start(new ANGLE_SERIES_TASK(&run_, 1, 0, 90.0 / 360, 361), SIDE_TO_LINE_REPORT);
}

void LOW_LEVEL_TUNE_PROCESS::sideToLineReport()
{
    auto* series = static_cast<ANGLE_SERIES_TASK*>(sub_);
    // Kind 2 is asked for, the topmost points of columns, although motor 1 did the turning. The
    // angle is printed and nothing is moved.
    const std::vector<double> records = seriesRecords(2, 1, series->photos(), 0, 90.0 / 360);
    const int n = static_cast<int>(records.size() / 6);
    int contours = 0;
    for (const CONTOUR* photo : series->photos())
        contours += photo != nullptr;
    terminal_printf("Found %i point from %i contours\n", n, contours);
    terminal_printf("Found answer (side to line) @%.3f\n", BestWindowAngle(records.data(), n));
    state_ = CRAMP;
}

void LOW_LEVEL_TUNE_PROCESS::crampUp()
{
    downAngle_ = searchStart_;
    terminal_printf("Find DownAngle at %.3f\n", downAngle_);
    const ENGINE_ITEM motor{2, 0};
    int present = 0;
    double low = 0, high = 0, steps = 0;
    // The opposite position is looked for at -180 when motor 2's range includes it, otherwise at
    // 180; this also covers ranges that cannot be read.
    const bool down = EngineGetRanges(&motor, 1, &present, &low, &high, &steps) && present && low <= -180 &&
        -180 <= high;
    search(2, -1, down ? -180 : 180, CRAMP_DONE);
}

void LOW_LEVEL_TUNE_PROCESS::crampDone()
{
    // An answer found round 180 is brought to the negative side, so both cases share the formula:
    // 182 becomes -178. With a down angle of 1 the zero is (-178 + 1) / 2 + 90 = 1.5, and motor 2
    // moves by that much.
    double up = searchStart_;
    if (up > 90)
        up -= 360;
    const double zero = (up + downAngle_) / 2 + 90;
    terminal_printf("Find UpAngle at %.3f\n", up);
    terminal_printf("Zero Angle: %.3f\n", zero);
    moveMotor2(motor2() + zero);
    state_ = HORIZONTAL_PLANE;
}

void LOW_LEVEL_TUNE_PROCESS::jigsawFound()
{
    terminal_printf("Found %.3f at %.3f\n", searchStart_, motor1Angle_);
    angleSum_ += searchStart_;
    // Three quarter turns of motor 1 give four searches. The turn is queued before the search that
    // is to measure there.
    if (++jigsawCount_ < 4) {
        motor1Angle_ += 90;
        const ENGINE_ITEM turn{1, motor1Angle_};
        QueueMove(&turn, 1);
        search(2, 1, 0, JIGSAW_FOUND);
        return;
    }
    // The mean cancels what changes with motor 1's angle: 1.0, 1.4, 0.6 and 1.0 give 1.0, so motor
    // 2 at 10 is sent to 11.
    const double mean = angleSum_ * 0.25;
    const double position = motor2() + mean;
    terminal_printf("Found 0-jigsaw position at %.3f (difference %.3f)\n", position, mean);
    const ENGINE_ITEM both[2] = {{2, position}, {1, motor1Start_}};
    QueueMove(both, 2);
    // Both motors go in one move, without moveMotor2(), so the kept position is updated by hand.
    motor2Known_ = true;
    motor2_ = position;
    state_ = ZOOM_VALUES;
}

void LOW_LEVEL_TUNE_PROCESS::zoomValuesReport()
{
    state_ = LEFT_MAXIMUM;
    double widths[3] = {0, 0, 0};
    ReadGaugeWidths(run_.panelZoom, widths);
    // The task corrected the edges itself when the run asks for it.
    DISTORTION_MAP* map = nullptr;
    if (!run_.has(TUNE_USE_PHOTO_TRANSFORMATION))
        OnMain([&] { map = GetCurrentPhotoTransform(); });
    double pixels[3], factors[3];
    for (int b = 0; b < 3; ++b) {
        if (map) {
            // The transform changes its arguments, so each edge gets its own copy of the row;
            // bandRows_ stays as measured and the second edge does not start from a shifted row.
            double y = bandRows_[b], y2 = bandRows_[b];
            TransformPhotoPoint(map, bandLeft_[b], y);
            TransformPhotoPoint(map, bandRight_[b], y2);
        }
        pixels[b] = bandRight_[b] - bandLeft_[b];
        // A band without edges or gauge width counts as factor 1. Otherwise 768 pixels at scale 1
        // over a width of 3 give 768 / (3 x 2.56) = 100.
        factors[b] = pixels[b] > 1e-6 && widths[b] > 1e-6 ? pixels[b] / (bandScale_ * widths[b] * 2.56) : 1.0;
    }
    // The first band's factor divides the differences printed below, so it is kept above zero.
    factors[0] = std::max(factors[0], 1e-6);
    terminal_printf("Find Zoom values: %.3f, pixel %.3f (%.3f, %.3f)\n", factors[0], pixels[0], bandLeft_[0],
                    bandRight_[0]);
    for (int b = 1; b < 3; ++b)
        if (widths[b] > 1e-6)
            terminal_printf("\t%.3f (%.2f%%), pixel %.3f (%.3f, %.3f)\n", factors[b],
                            (factors[b] - factors[0]) / factors[0] * 100, pixels[b], bandLeft_[b], bandRight_[b]);
}

// ---- Stages 2 and 7: holder plane test and holder plane -----------------------------------------

namespace {

double Degrees(double radians) { return radians * 180 / 3.14159265358979323846; }

// The slope of the plane's normal from +z and its azimuth, in degrees.
void PlaneAngles(const double plane[4], double* slope, double* azimuth)
{
    *slope = std::fabs(plane[2]) >= 1 ? 0 : Degrees(std::acos(plane[2]));
    *azimuth = Degrees(std::atan2(plane[1], plane[0]));
}

// The plane stored as the holder plane; the settings are told.
void StoreHolderPlane(const double plane[4])
{
    OnMain([plane] {
        // Stored before the event is raised, so listeners that read the plane find the new one.
        SetHolderPlane(plane);
        RaiseEvent(HOLDER_PLANE_EVENT, nullptr);
    });
}

// The camera pixel size times its height-to-width ratio.
double PixelHeight()
{
    double size = 0, ratio = 1;
    OnMain([&] {
        size = RegistryImageX;
        ratio = RegistryImageX != 0 ? RegistryImageY / RegistryImageX : 1.0;
    });
    // With a nonzero RegistryImageX this comes to RegistryImageY; with zero the ratio is not
    // computed and the result is 0.
    return size * ratio;
}

// d x z x zoom factor x pixel size x pixel ratio: how far the plane lies
// below the axis in rows.
double HolderRowDepth(const double plane[4]) { return plane[3] * plane[2] * ZoomRecord(0, 1.0) * PixelHeight(); }

// The third frame's fourth value becomes row when it differs.
void SetFrame3Row(int row)
{
    OnMain([row] {
        int frame[4];
        GetFrame3Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
        if (frame[3] != row)
            SetFrame3Bottom(frame[0], frame[1], frame[2], row);
    });
}

}  // namespace

// Deletes a model that the images task delivered but holderModel() did not take over, as when the
// run is dropped in between.
LOW_LEVEL_TUNE_PROCESS::HELD_MODEL::~HELD_MODEL() { delete model; }

// Looks up the figure and makes the task in one main-thread call. False means that no task was
// made and state_ is untouched, so the caller needs its next state set beforehand or afterwards.
// The result lands in found_.
bool LOW_LEVEL_TUNE_PROCESS::searchPlane(OBJECT_REF* figure, PROPERTY_SET* settings, int next)
{
    TASK* task = nullptr;
    OnMain([&] {
        auto* entry = figure ? dynamic_cast<FIGURE_ENTRY*>(figure->get()) : nullptr;
        if (entry && entry->placed && entry->placed->polyhedron)
            task = FindHolderPlane(&found_, entry->placed->polyhedron, BASIS(), 1, settings);
    });
    if (!task)
        return false;
    start(task, next);
    return true;
}

// Marks the found sides and, for a nonzero shift, returns the area of the model's section by the
// plane moved that far along z. It returns 0 without a figure or shift.
double LOW_LEVEL_TUNE_PROCESS::showFound(OBJECT_REF* figure, bool reset, double shift)
{
    double area = 0;
    OnMain([&] {
        auto* entry = figure ? dynamic_cast<FIGURE_ENTRY*>(figure->get()) : nullptr;
        if (!entry || !entry->placed || !entry->placed->polyhedron)
            return;
        PLACED_POLYHEDRON& placed = *entry->placed;
        // Takes off the marks of an earlier search before the new ones go on.
        if (reset)
            placed.resetColours(placed.defaultColour);
        const int yellow = NearestPaletteIndex(255, 255, 0);
        for (int side : found_.sides)
            placed.setSideColour(side, yellow);
        QueueObjectStateUpdate(entry);
        if (shift != 0) {
            // Moving along z changes the distance by shift times the normal's z: with z = 0.98 and
            // a shift of 0.05 it grows by 0.049.
            const PLANE moved(DEVORU(found_.plane[0], found_.plane[1], found_.plane[2]),
                              found_.plane[3] + shift * found_.plane[2]);
            // The section is computed on the unscaled model, so its area is multiplied by the
            // scale squared.
            const double scale = placed.placement.scale;
            area = LargestSectionArea(*placed.polyhedron, moved) * scale * scale;
        }
    });
    return area;
}

void LOW_LEVEL_TUNE_PROCESS::holderTest()
{
    state_ = ZOOM_SETUP;
    if (!run_.has(TUNE_USE_TEST_PLANE))
        return;
    // When there is no figure called "Model2" the reference stays empty, searchPlane() returns
    // false and the run goes on with ZOOM_SETUP.
    testFigure_.reset(new OBJECT_REF());
    OnMain([this] {
        OBJECT* model = FindNamedObject("Model2");
        if (IsFigure(model))
            testFigure_->set(model);
    });
    searchPlane(testFigure_.get(), settings_, HOLDER_TEST_FOUND);
}

void LOW_LEVEL_TUNE_PROCESS::holderTestFound()
{
    state_ = ZOOM_SETUP;
    if (found_.count <= 0)
        return;
    // A copy, because holderTestChoice() may raise the distance and a later search fills found_
    // anew.
    std::copy(found_.plane, found_.plane + 4, holderPlane_);
    double slope = 0, azimuth = 0;
    PlaneAngles(holderPlane_, &slope, &azimuth);
    terminal_printf("Angle %.3f° @ %.2f\n", slope, azimuth);
    showFound(testFigure_.get(), false, 0);
    static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL, TUNE_CHOICE_OTHER, TUNE_CHOICE_SECOND};
    static const char* const labels[] = {"OK", "Cancel", "Up 0.010", "Up 0.030"};
    const double* p = holderPlane_;
    askLabelled(HOLDER_TEST_CHOICE, "Holder plane",
                FormatText("System found holder plane at:\n    Direction: %.3f %.3f %.3f, dist: %.3f\n    Square: %.3f\n"
                       "    Angle %.3f° @ %.2f\nDo you want to set it as default holder?",
                       p[0], p[1], p[2], p[3], found_.square, slope, azimuth)
                    .c_str(),
                4, codes, labels);
}

void LOW_LEVEL_TUNE_PROCESS::holderTestChoice()
{
    state_ = ZOOM_SETUP;
    const int c = choice();
    if (c == TUNE_CHOICE_STOP) {
        state_ = FINISH;
        return;
    }
    if (c != TUNE_CHOICE_SET && c != TUNE_CHOICE_OTHER && c != TUNE_CHOICE_SECOND)
        return;
    // The two "Up" buttons accept the plane like "OK" does, with 0.01 or 0.03 added to its
    // distance first.
    if (c == TUNE_CHOICE_OTHER)
        holderPlane_[3] += 0.01;
    else if (c == TUNE_CHOICE_SECOND)
        holderPlane_[3] += 0.03;
    StoreHolderPlane(holderPlane_);
    // (1 - d z zoom) x pixel size x ratio + 5.
    const int row = std::clamp(static_cast<int>(PixelHeight() - HolderRowDepth(holderPlane_) + 5), 1, 511);
    // The fraction is dropped before the limits apply: 300.8 gives row 300, and anything under 1
    // gives row 1.
    SetFrame3Row(row);
}

void LOW_LEVEL_TUNE_PROCESS::holderPause()
{
    if (!run_.has(TUNE_USE_AUTOMATIC_LEVEL | TUNE_USE_AUTOMATIC_FLIP | TUNE_FIND_VERTICAL_SIZE)) {
        state_ = HOLDER_IMAGES;
        return;
    }
    // Brings back the green frame that holderImages() stored under the same ids in an earlier run.
    // When a value is missing the frame stays as it is, and the result is not needed.
    ReadZoomFrame(42, 44, 43, 45, &SetGreenFramePixels);
    static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL};
    static const char* const labels[] = {"Continue", "Cancel"};
    askLabelled(HOLDER_PAUSE_ANSWER, "Holder. Step 1.",
                "Pause before finding holder plane.\nInsert holder into set and change green frame.\n", 2, codes,
                labels);
}

void LOW_LEVEL_TUNE_PROCESS::holderImages()
{
    // Stored when the photos start, so the frame the operator set during the pause is the one
    // kept.
    WriteFrameToZoom(42, 44, 43, 45, &GetFrame1Pixels);
    // The task writes a new pointer to this address, so a model still held there has to go first.
    delete holderModel_.model;
    holderModel_.model = nullptr;
    start(new HOLDER_IMAGES_TASK(&holderModel_.model, &run_), HOLDER_MODEL);
}

void LOW_LEVEL_TUNE_PROCESS::holderModel()
{
    POLYHEDRON* model = holderModel_.model;
    // Ownership passes to the local and then to the figure; a pointer left in the member would be
    // deleted a second time.
    holderModel_.model = nullptr;
    if (!model) {
        static const int codes[] = {TUNE_CHOICE_OTHER, TUNE_CHOICE_CANCEL};
        static const char* const labels[] = {"Continue", "Cancel"};
        askLabelled(HOLDER_NO_MODEL_ANSWER, "Holder plane",
                    "The system can not biuld holder.\nChange parameters in 'Tune' panel and try again.\n", 2, codes,
                    labels);
        return;
    }
    // The "Holder" figure of the run takes each new model.
    if (!holder_)
        holder_.reset(new OBJECT_REF());
    OnMain([&] {
        // A "New model" round finds the figure of the round before and swaps its model, so the
        // document does not gain one "Holder" per attempt. A figure that is no longer there is
        // created again.
        auto* figure = dynamic_cast<POLYHEDRON_ENTRY*>(holder_->get());
        if (figure) {
            ReplaceFragmentModel(*figure, new PLACED_POLYHEDRON(model, BASIS()));
            RaiseObjectChanged(figure);
        } else {
            figure = new POLYHEDRON_ENTRY(model);
            SetObjectName(figure, "Holder");
            holder_->set(figure);
            RaiseObjectCreated(figure);
        }
        QueueObjectStateUpdate(figure);
    });
    state_ = HOLDER_SEARCH;
}

void LOW_LEVEL_TUNE_PROCESS::holderSearch()
{
    PROPERTY_SET* settings = nullptr;
    // Read from the panel for each search, so "Continue" after a failed one picks up the fields
    // the operator has changed meanwhile.
    OnMain([&] { settings = MakeHolderSearchSettings(PanelOf(panel_)); });
    const bool started = searchPlane(holder_.get(), settings, HOLDER_FOUND);
    // Gives back the reference that MakeHolderSearchSettings took for its caller.
    settings->release();
    if (!started) {
        // The figure went: as without a model.
        found_ = HOLDER_PLANE_RESULT();
        state_ = HOLDER_FOUND;
    }
}

void LOW_LEVEL_TUNE_PROCESS::holderFound()
{
    if (found_.count <= 0) {
        // No Set here, as there is no plane: Second searches the same model again and Other builds
        // a new one.
        static const int codes[] = {TUNE_CHOICE_SECOND, TUNE_CHOICE_CANCEL, TUNE_CHOICE_OTHER};
        static const char* const labels[] = {"Continue", "Cancel", "New model"};
        askLabelled(HOLDER_CHOICE, "Holder plane",
                    "The system not found holder plane.\nChange parameters in 'Tune' panel and try again or biuld new "
                    "model.\n",
                    3, codes, labels);
        return;
    }
    std::copy(found_.plane, found_.plane + 4, holderPlane_);
    double slope = 0, azimuth = 0;
    PlaneAngles(holderPlane_, &slope, &azimuth);
    // Compares the face found with the model's section 0.05 further along z: 9.6 against 10 is 96
    // percent, enough for the advice to set it. A face of almost no area skips the section, and
    // the ratio is then 0.
    const double area = showFound(holder_.get(), true, found_.square > 1e-6 ? 0.05 : 0);
    const double ratio = area > 0 ? found_.square / area : 0;
    const std::string advice = ratio >= 0.95
        ? std::string("use the detected plane position (Set)")
        : std::string("increase search parameter Dev (max) until the section square is more than 95% (Continue)");
    static const int codes[] = {TUNE_CHOICE_SET, TUNE_CHOICE_CANCEL, TUNE_CHOICE_OTHER, TUNE_CHOICE_SECOND};
    static const char* const labels[] = {"Set", "Cancel", "New model", "Continue"};
    const double* p = holderPlane_;
    askLabelled(HOLDER_CHOICE, "Holder plane position",
                FormatText("The system has detected following values:\n    Holder plane position: %.3f %.3f %.3f, dist: "
                       "%.3f\n    Plane slope: %.3f° at @%.2f°\n    Section square: %.3f (%.2f%%)\nRecomendation: %s.",
                       p[0], p[1], p[2], p[3], slope, azimuth, found_.square, ratio * 100, advice.c_str())
                    .c_str(),
                4, codes, labels);
}

void LOW_LEVEL_TUNE_PROCESS::holderChoice()
{
    switch (choice()) {
    case TUNE_CHOICE_SET: {
        // Without a plane holderPlane_ may be left from an earlier search, so it is not stored.
        if (found_.count <= 0)
            break;
        StoreHolderPlane(holderPlane_);
        // Kept as the row's formula gives it: the frame setter keeps the
        // frame inside the picture.
        const int row = static_cast<int>(256 - HolderRowDepth(holderPlane_) + 5);
        // With a depth of 40 rows this is 256 - 40 + 5 = 221.
        SetFrame3Row(row);
        PLANE stored;
        // Read back instead of using holderPlane_, so the zoom gets the plane as it was stored. It
        // goes into two groups of four values, 13 to 16 and 56 to 59.
        OnMain([&] { GetHolderPlane(&stored); });
        const double values[4] = {stored.normal.x, stored.normal.y, stored.normal.z, stored.d};
        for (int i = 0; i < 4; ++i) {
            WriteZoomDouble(13 + i, values[i]);
            WriteZoomDouble(56 + i, values[i]);
        }
        WriteZoomInt(18, row);
        break;
    }
    // A new model starts at the pause, so the operator can change the frame; a new search keeps
    // the model.
    case TUNE_CHOICE_OTHER: state_ = HOLDER_PAUSE; return;
    case TUNE_CHOICE_SECOND: state_ = HOLDER_SEARCH; return;
    case TUNE_CHOICE_STOP: state_ = FINISH; return;
    default: break;
    }
    state_ = SIDE_TO_LINE;
}

// ---- Start ---------------------------------------------------------------------------------------

PROPERTY_SET* MakeHolderSearchSettings(NAMED_PANEL* panel)
{
    // A missing panel or field yields the fallback, so the set has its three entries in either
    // case.
    auto number = [panel](const char* name, double fallback) {
        auto* field = panel ? dynamic_cast<NUMBER_EDIT*>(panel->findValueField(name)) : nullptr;
        return field ? field->getValue() : fallback;
    };
    auto* list = panel ? dynamic_cast<INT_SLIDER*>(panel->findValueField("planePosition")) : nullptr;
    auto* settings = new PROPERTY_SET();
    settings->addDouble(15, "Dev (vol)", 3, number("devVol", 0.003));
    settings->addDouble(14, "Dev (max)", 3, number("devMax", 0.015));
    settings->addInt(27, "Plane position", list ? list->getValue() : 0);
    // Returned with a reference that belongs to the caller, who has to release it once;
    // StartLowLevelTune and holderSearch() do.
    settings->addRef();
    return settings;
}

// Call it on the main thread, because the constructor reads the panel's controls directly. It
// returns as soon as the scheduler's thread is started; the end of the run shows in the enabled
// button.
void StartLowLevelTune(NAMED_PANEL* panel)
{
    PROPERTY_SET* settings = MakeHolderSearchSettings(panel);
    auto* process = new LOW_LEVEL_TUNE_PROCESS(panel, settings);
    TASK_SCHEDULER* scheduler = MakeTaskScheduler();
    scheduler->addQueue(process, nullptr, nullptr);
    RunInThread(scheduler);
    // The process took its own reference in the constructor, so the settings outlive this release.
    settings->release();
}
