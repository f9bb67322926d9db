/*
 * Runs three motor tests of the station (repeated initialisation, brutting and warm-up), with
 * their panels on the main thread and their motor work on worker threads. A worker shares a
 * TUNE_LINK with its panel and reaches the panel by the link's key, looked up on the main thread,
 * so a closed panel is simply not found. Stop flags and the run state go the other way through the
 * same link, and a worker looks at them between its blocking moves. Engine listeners bring
 * initialisation reports and input values to the panel, which turns them into displayed figures.
 * An engine move counts as done when its MOTION_WAIT is told so.
 */
#include "ui/station/TunePanels.h"

#include "C/Thread/Thread.h"
#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "Diamond/SampleStatistics.h"
#include "Geometry/base/RandomDraws.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Bitmap8.h"
#include "ui/toolkit/Buttons.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "Device/StationOutputs.h"
#include "Device/MotorTargets.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The order is the motor numbering, starting at 1: entry 0 is motor 1 and "Ox" is motor 4. The
// numbers written out in the warm-up rows rely on the same order.
const char* const kMotorNames[MOTOR_COUNT] = {"Rx",    "Ry",       "Rz",   "Ox",        "Oy",   "Oz",  "Hx", "Hy",
                                              "Hz",    "Clean",    "Aperture", "Zoom", "Sharpness", "Door", "LMx"};

// The open tune panels by key; main thread only.
std::map<int, TUNE_PANEL*>& OpenTunePanels()
{
    static std::map<int, TUNE_PANEL*> panels;
    return panels;
}
// Raised before each use, so the first key is 1. Keys are not handed out again when a panel
// closes, so an old key cannot reach a newer panel.
int gNextKey = 0;

TUNE_PANEL* FindTunePanel(int key)
{
    auto& panels = OpenTunePanels();
    auto found = panels.find(key);
    return found == panels.end() ? nullptr : found->second;
}

// Lives on the stack of OnPanel and points at the caller's function, so it is valid just as long
// as OnPanel waits for the main thread.
struct PanelCall {
    int key;
    const std::function<void(TUNE_PANEL*)>* fn;
    bool ran;
};

// Lookup and use happen in one main-thread call, so the panel cannot be closed between them. When
// the key is no longer in the map, ran stays false and the function is not called.
void RunPanelCall(void* argument)
{
    auto* call = static_cast<PanelCall*>(argument);
    if (TUNE_PANEL* panel = FindTunePanel(call->key)) {
        (*call->fn)(panel);
        call->ran = true;
    }
}

// Blocks the calling thread until the main thread has run the call, which is why callers may
// capture their locals by reference. False means that the panel was gone and nothing ran.
bool OnPanel(int key, const std::function<void(TUNE_PANEL*)>& fn)
{
    PanelCall call{key, &fn, false};
    RunOnMainThread(&RunPanelCall, &call);
    return call.ran;
}

// Told on the thread that changed the engine value: the report is read
// there, the panel reached on the main thread. The argument is the
// panel's key, never dereferenced, so a late call after the panel went
// finds nothing.
void EngineHeard(void* argument, int code, int kind)
{
    if (kind != ENGINE_NOTIFY_KIND)
        return;
    const int key = static_cast<int>(reinterpret_cast<intptr_t>(argument));
    if (code == INPUT_VALUES_CHANGED_ID) {
        OnPanel(key, [](TUNE_PANEL* p) { p->onInputsChanged(); });
    } else if (code == MOTOR_INIT_REPORT_ID) {
        // The size field names the form of record asked for: 28 bytes first, then 20. The record
        // is zeroed before the second try, so nothing of the first one is left in it; if both are
        // refused the report is dropped.
        MOTOR_INIT_RECORD report{};
        report.size = 28;
        if (!EngineGetMotorInitRecord(&report)) {
            report = MOTOR_INIT_RECORD{};
            report.size = 20;
            if (!EngineGetMotorInitRecord(&report))
                return;
        }
        OnPanel(key, [&report](TUNE_PANEL* p) { p->onInitReport(report); });
    }
}

void PositionsChangedOnMain(void* argument)
{
    if (TUNE_PANEL* panel = FindTunePanel(static_cast<int>(reinterpret_cast<intptr_t>(argument))))
        panel->onPositionsChanged();
}

// Posts the call with the key as its argument instead of going through OnPanel. The key is looked
// up when the call runs, so a panel closed in the meantime is not touched.
void PositionsHeard(void* argument, int code, int kind)
{
    if (kind == ENGINE_NOTIFY_KIND && code == ENGINE_NOTIFY_CHANGED)
        PostCallEx(&PositionsChangedOnMain, nullptr, argument, 0);
}

// The shared pointer keeps the link alive until the worker returns, even when the panel has been
// deleted long before.
struct WorkerJob {
    TUNE_WORKER worker;
    std::shared_ptr<TUNE_LINK> link;
};

// Owns the job: StartTuneWorker allocates it and it is deleted here once the worker is done, which
// also gives up the job's hold on the link.
int RunWorkerJob(void* argument)
{
    auto* job = static_cast<WorkerJob*>(argument);
    const int cycles = job->worker(job->link);
    delete job;
    return cycles;
}

}  // namespace

// Takes the motor number, not the array index: 4 gives "Ox", while 0 and numbers above MOTOR_COUNT
// give "n/a" instead of reading outside the table.
const char* MotorNameOf(int motor)
{
    return motor >= 1 && motor <= MOTOR_COUNT ? kMotorNames[motor - 1] : "n/a";
}

// The gone flag spares the trip to the main thread. The panel may still close right after the
// test; the key lookup inside OnPanel then decides, so callers must go by the result.
bool WithTunePanel(TUNE_LINK& link, const std::function<void(TUNE_PANEL*)>& fn)
{
    if (link.gone.load())
        return false;
    return OnPanel(link.key, fn);
}

// The wait is armed before the move is sent, because the finish may be told before wait is
// reached. A refused move returns at once, as no finish would come for it. After an accepted one
// the function must not leave early, since the engine holds the address of the local wait object.
void MoveAndWait(const TUNE_TARGET* targets, int count)
{
    MOTION_WAIT done;
    done.arm();
    if (!EngineMove(targets, count, false, nullptr, &MOTION_WAIT::Finished, &done))
        return;
    done.wait(0);
}

void InitialiseAndWait(const TUNE_TARGET* targets, int count)
{
    MOTION_WAIT done;
    done.arm();
    MOTOR_TASK* task = MakeMotorTask(targets, count, nullptr, nullptr, &MOTION_WAIT::Finished, &done,
                                     MOTOR_TASK_INITIALISE | MOTOR_TASK_SELF_DELETE);
    if (!task)
        return;
    // Ownership depends on the result: an accepted task deletes itself through its
    // MOTOR_TASK_SELF_DELETE flag, a refused one is still ours and is deleted here. Waiting after
    // a refusal would never end.
    if (!PostMotorTask(task)) {
        delete task;
        return;
    }
    done.wait(0);
}

// Sleeps in slices of at most 10 ms, so a stop cuts even a long dwell short within about one
// slice. EngineClockMs is given seconds: 200 ms goes in as 0.2. The lock is shared by all pauses,
// but wait_until releases it while sleeping, so two workers can pause at the same time.
void TunePause(unsigned int milliseconds, const std::atomic<int>& stop)
{
    static std::mutex lock;
    static std::condition_variable never;
    const auto end = std::chrono::steady_clock::now() +
        std::chrono::milliseconds(EngineClockMs(milliseconds / 1000.0));
    std::unique_lock<std::mutex> hold(lock);
    // Nobody signals: the stop flag is looked at every few milliseconds.
    while (!stop.load() && std::chrono::steady_clock::now() < end)
        never.wait_until(hold, std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
}

// A failed read gives 0.0, which is also a possible position. Callers that would move a motor by
// the result pass read to tell the two apart.
double TuneMotorPosition(int motor, bool* read)
{
    double position = 0.0;
    const bool ok = EngineGetPosition(motor, &position);
    if (read)
        *read = ok;
    return ok ? position : 0.0;
}

void StartTuneWorker(const char* name, TUNE_WORKER worker, const std::shared_ptr<TUNE_LINK>& link)
{
    auto* job = new WorkerJob{worker, link};
    Thread thread(name);
    thread.setTask(&RunWorkerJob, job);
    thread.start();
}

TUNE_PANEL::TUNE_PANEL() : link(std::make_shared<TUNE_LINK>())
{
    link->key = ++gNextKey;
    OpenTunePanels()[link->key] = this;
}

// Taking the key out of the map comes first, so later lookups fail; the flags then tell running
// workers to leave their loops. The workers are not waited for here, they keep the link by their
// own reference. Each listener is removed with the same function and key it was added with.
TUNE_PANEL::~TUNE_PANEL()
{
    OpenTunePanels().erase(link->key);
    link->gone = true;
    for (auto& flag : link->stop)
        flag = 1;
    if (listening_)
        EngineRemoveListener(&EngineHeard, reinterpret_cast<void*>(static_cast<intptr_t>(link->key)));
    if (positions_)
        EngineRemoveListener(&PositionsHeard, reinterpret_cast<void*>(static_cast<intptr_t>(link->key)));
}

void TUNE_PANEL::listenToPositions()
{
    if (positions_ || !GetEngineSystem())
        return;
    EngineAddListener(&PositionsHeard, reinterpret_cast<void*>(static_cast<intptr_t>(link->key)));
    positions_ = true;
}

// Without an engine, or with one that is no value object, the panel still opens but hears nothing.
// The acquired system is released on both paths after the check, and listening_ keeps a second
// call from adding the listener twice.
void TUNE_PANEL::listenToEngine()
{
    void* system = AcquireEngineSystem();
    if (!system)
        return;
    if (EngineAsValueObject(system) && !listening_) {
        EngineAddListener(&EngineHeard, reinterpret_cast<void*>(static_cast<intptr_t>(link->key)));
        listening_ = true;
    }
    ReleaseEngineSystem(system);
}

// True means that the report was a failure and has been dealt with, so the callers return without
// using its steps as a result.
bool ReportFailedInit(const MOTOR_INIT_RECORD& report)
{
    if (report.flags & MOTOR_INIT_DONE)
        return false;
    error_printf("Motor '%s' was not initialized during %i steps.\n", MotorNameOf(static_cast<int>(report.motor)),
                 report.steps);
    return true;
}

int OpenTunePanel(TUNE_PANEL* panel, int id, int width, int height, const char* title)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, id);
    // The position from GetPanelPosition is the middle of the top edge, 8 below it: with x 640 and
    // width 384 the panel's left side is at 448.
    panel->setRect(x - width / 2, y - 8, width, height);
    panel->setTitle(title);
    RepaintDesktop();
    panel->show(1);
    return 1;
}

// The motor initialisation test.

namespace {

enum : int {
    MOTOR_INIT_STOP = 0,
};

NUMBER_DISPLAY* Display(EDIT_PANEL* panel, int x, int y, int width, int decimals)
{
    auto* d = new NUMBER_DISPLAY(panel, x, y, width);
    d->setDecimals(decimals);
    d->attach();
    return d;
}

// The panel is passed as the callback's argument, so each click function must cast it to the panel
// class that created the button. The panel keeps the pointer and deletes it.
BUTTON* Button(EDIT_PANEL* panel, int x, int y, int width, const char* text, WIDGET_CALLBACK click)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, width, 20, nullptr, click, panel);
    b->setText(text);
    b->attach();
    return b;
}

const char* MotorText(void*, int motor)
{
    return MotorNameOf(motor);
}

// Initialises the motor and moves it back to where it stood at the start, over and over. The motor
// is read from the slider once, so turning the slider does not change a running test. Stop is
// looked at between cycles, so the current cycle is finished first.
int RunMotorInitTest(std::shared_ptr<TUNE_LINK> link)
{
    std::atomic<int>& stop = link->stop[MOTOR_INIT_STOP];
    stop = 0;
    int motor = 0;
    if (!WithTunePanel(*link, [&motor](TUNE_PANEL* p) {
            motor = static_cast<MOTOR_INIT_TEST_PANEL*>(p)->motor->getValue();
        }))
        return 0;
    // Set before the first initialisation, so that onInitReport already counts that one's report
    // as a sample.
    link->motorUnderTest = motor;
    TUNE_TARGET target{motor, TuneMotorPosition(motor)};
    const double home = target.position;
    int cycles = 0;
    while (!stop.load()) {
        InitialiseAndWait(&target, 1);
        target.position = home;
        MoveAndWait(&target, 1);
        ++cycles;
        std::this_thread::yield();  // without an engine the cycles are empty
    }
    // Motor numbers start at 1, so 0 matches no report and later initialisations no longer add
    // samples.
    link->motorUnderTest = 0;
    return cycles;
}

}  // namespace

MOTOR_INIT_TEST_PANEL::MOTOR_INIT_TEST_PANEL()
{
    label_ = new TEXT_LABEL(getWindow(), 8, 30, "Motor");
    motor = new SPIN_SLIDER(this, 68, 28, 68, 0);
    motor->setRange(1, MOTOR_COUNT);
    motor->setTextCallback(&MotorText, this);
    motor->setValue(1);
    motor->attach();
    start = Button(this, 188, 28, 58, "Start", [](void* p) {
        static_cast<MOTOR_INIT_TEST_PANEL*>(p)->onStart();
        return 1;
    });
    stop = Button(this, 248, 28, 58, "Stop", [](void* p) {
        static_cast<MOTOR_INIT_TEST_PANEL*>(p)->onStop();
        return 1;
    });
    count = Display(this, 16, 50, 42, 0);
    mean = Display(this, 68, 50, 58, 3);
    minimum = Display(this, 128, 50, 58, 0);
    maximum = Display(this, 188, 50, 58, 0);
    variance = Display(this, 248, 50, 58, 3);
    for (int i = 0; i < TUNE_SAMPLE_SLOTS; ++i)
        last[i] = Display(this, 8 + 44 * i, 72, 42, 0);
    statistics_ = new RunningSampleStatistics();
    listenToEngine();
}

// The base destructor, which takes the panel out of the map, runs after this one. On the main
// thread no worker's call can fall between the two and find deleted displays.
MOTOR_INIT_TEST_PANEL::~MOTOR_INIT_TEST_PANEL()
{
    if (statistics_)
        statistics_->release();
    for (NUMBER_DISPLAY* d : last)
        delete d;
    for (NUMBER_DISPLAY* d : {count, mean, minimum, maximum, variance})
        delete d;
    delete motor;
    delete start;
    delete stop;
    delete label_;
}

void MOTOR_INIT_TEST_PANEL::onStart()
{
    resetSamples();
    StartTuneWorker("Motor-init", &RunMotorInitTest, link);
}

void MOTOR_INIT_TEST_PANEL::onStop()
{
    link->stop[MOTOR_INIT_STOP] = 1;
}

// The statistics object is released and made anew rather than emptied. sampleCount must go to 0
// with the slots, as addSample takes it as the next free one.
void MOTOR_INIT_TEST_PANEL::resetSamples()
{
    sampleCount = 0;
    for (int i = 0; i < TUNE_SAMPLE_SLOTS; ++i) {
        samples[i] = 0;
        last[i]->setValueText(0);
    }
    if (statistics_)
        statistics_->release();
    statistics_ = new RunningSampleStatistics();
}

// The slots are a sliding window, while the statistics cover every sample since the last reset.
// sampleCount goes on counting past the slots, which marks the window as full. With three slots
// holding 7 8 9, a new 5 drops the 7 and leaves 8 9 5.
void MOTOR_INIT_TEST_PANEL::addSample(int steps)
{
    if (sampleCount >= TUNE_SAMPLE_SLOTS) {
        std::copy(samples + 1, samples + TUNE_SAMPLE_SLOTS, samples);
        samples[TUNE_SAMPLE_SLOTS - 1] = steps;
    } else {
        samples[sampleCount] = steps;
    }
    ++sampleCount;
    if (statistics_) {
        statistics_->add(steps);
        count->setValueText(statistics_->count());
        mean->setValueText(statistics_->mean());
        minimum->setValueText(statistics_->minimum());
        maximum->setValueText(statistics_->maximum());
        variance->setValueText(statistics_->variance());
    }
    for (int i = 0; i < TUNE_SAMPLE_SLOTS; ++i)
        last[i]->setValueText(samples[i]);
}

// Encoder initialisations are printed but give no sample, because their steps field holds an
// encoder value and would spoil the step statistics. Step initialisations are printed for
// whichever motor reports, but sampled just for the motor under test.
void MOTOR_INIT_TEST_PANEL::onInitReport(const MOTOR_INIT_RECORD& report)
{
    if (ReportFailedInit(report))
        return;
    const char* name = MotorNameOf(static_cast<int>(report.motor));
    if (report.flags & MOTOR_INIT_BY_ENCODER) {
        message_printf("Motor '%s' was initialized using encoder. Encoder value %i.\n", name, report.steps);
        return;
    }
    if (static_cast<int>(report.motor) == link->motorUnderTest.load())
        addSample(report.steps);
    message_printf("Motor '%s' was initialized during %i steps. Distance %i.\n", name, report.steps, report.distance);
}

// The brutting test.

namespace {

const double kTuneRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Reads the edit field anew on each call, so a changed value takes effect in a running programme.
// A closed panel gives 0.0, and callers must cope with that value.
double ReadBruttingField(TUNE_LINK& link, int field)
{
    double value = 0.0;
    WithTunePanel(link, [field, &value](TUNE_PANEL* p) {
        value = static_cast<BRUTTING_TEST_PANEL*>(p)->fields[field]->getValue();
    });
    return value;
}

void WrapMotorFive(void*)
{
    EngineWrapMotorPosition(5, 360.0, -180.0, 200.0);
}

void MoveOne(int motor, double position)
{
    const TUNE_TARGET target{motor, position};
    MoveAndWait(&target, 1);
}

}  // namespace

// The limits belong to the upper level: 0.3 gives 210, 0.5 gives 254 and 0.75 gives 228. A NaN
// fails both comparisons and also gives 228.
int CurrentLevelColour(double current)
{
    if (current < 0.5)
        return 210;
    return current < 0.75 ? 254 : 228;
}

// Grinds a flat in passes of growing depth d. Motor 5 turns by an angle a and motor 4 follows to x
// / cos(a), which keeps the distance x along the flat's normal constant. c0, the sum of both
// radii, is the centre distance at first touch, so at angle 0 the feed relative to s4 is exactly
// -d. Returns the number of passes made.
int BruttingPlanePasses(const BRUTTING_PLANE_STEPS& steps, double s4, double s5)
{
    const double c0 = (steps.field(BRUTTING_DIAMOND) + steps.field(BRUTTING_DISC)) / 2;
    int r = 1;
    double d = 0.0;
    int passes = 0;
    if (!(steps.field(BRUTTING_LAYER) > 0))
        return 0;
    while (!steps.stopped()) {
        d += steps.field(BRUTTING_DEPTH_STEP);
        const double diamond = steps.field(BRUTTING_DIAMOND);
        const double q = (diamond - d) * d;
        // q is the squared half width of the flat at depth d. The negated test also ends the loop
        // for a depth step of 0, for a depth that has gone through the whole stone, for a NaN, and
        // for the zeros read from a closed panel.
        if (!(q >= 1e-6))
            break;
        const double h = std::sqrt(q);
        const double x = steps.field(BRUTTING_DISC) / 2 + (diamond / 2 - d);
        // The half sweep in steps of 0.1125 degrees.
        const int n = static_cast<int>(std::floor(std::atan2(h, x) * 57.29577951308232 * 8.88888888888889 + 0.5));
        const double u = n * 0.1125;
        // Near 90 degrees the cosine goes to zero and the feed would grow without bound, so such a
        // pass is left out.
        if (!(u > 89.999)) {
            const double e0 = x / std::cos(u * kTuneRadiansPerDegree) - c0;
            steps.move({4, s4 + e0 + steps.field(BRUTTING_SAFE_DISTANCE)});
            // Visits the 2n - 1 angles strictly inside the half sweep, in the direction r: for n 9
            // from -8 to 8 steps, that is -0.9 to 0.9 degrees. As r changes sign after each pass,
            // the next one starts on the side where this one ended.
            int k = (1 - n) * r;
            for (int i = 0; i < 2 * n - 1 && !steps.stopped(); ++i, k += r) {
                const double a = k * 0.1125;
                const double e = x / std::cos(a * kTuneRadiansPerDegree) - c0;
                // The turn comes first, while motor 4 still stands off by the safe distance; then
                // follow the feed, the dwell and the retreat. Swapping the turn and the feed would
                // turn the stone while it is in contact.
                steps.move({5, s5 + a});
                steps.move({4, s4 + e});
                // The dwell is entered in seconds and cut to whole milliseconds. Zero, negative
                // and NaN values skip the pause, and values from 4e9 on are capped before the
                // cast, since they might not fit an unsigned int.
                const double ms = std::floor(steps.field(BRUTTING_DWELL) * 1000);
                if (ms > 0)
                    steps.pause(ms < 4e9 ? static_cast<unsigned int>(ms) : 4000000000u);
                steps.move({4, s4 + e + steps.field(BRUTTING_SAFE_DISTANCE)});
            }
            steps.move({4, s4 + e0 + steps.field(BRUTTING_SAFE_DISTANCE)});
            r = -r;
            ++passes;
        }
        // Tested after the pass, so the pass that first reaches or goes beyond the layer depth is
        // still made. The layer is read again each time and can be changed during the run.
        if (!(steps.field(BRUTTING_LAYER) > d))
            break;
    }
    return passes;
}

int RunInfinityRotation(std::shared_ptr<TUNE_LINK> link)
{
    std::atomic<int>& stop = link->stop[BRUTTING_ROTATION];
    stop = 0;
    int rounds = 0;
    while (!stop.load()) {
        bool read = false;
        const double position = TuneMotorPosition(5, &read);
        // An unread position would come back as 0 and send the motor to a wrong angle, so the
        // round is tried again instead, giving way to other threads meanwhile.
        if (!read) {
            std::this_thread::yield();
            continue;
        }
        MoveOne(5, position + ReadBruttingField(*link, BRUTTING_ROTATION_STEP));
        RunOnMainThread(&WrapMotorFive, nullptr);
        ++rounds;
    }
    return rounds;
}

// Moves motor 4 between s4 and s4 plus the excursion while motor 5 goes to the two turn angles,
// then shifts s4 by the drift after each group of repeats. From 20 with excursion 1 and drift
// -0.01, the first group runs between 20 and 21, the next between 19.99 and 20.99.
int RunCircleMoving(std::shared_ptr<TUNE_LINK> link)
{
    std::atomic<int>& stop = link->stop[BRUTTING_CIRCLE];
    stop = 0;
    TUNE_LINK& l = *link;
    double s4 = TuneMotorPosition(4);
    int cycles = 0;
    while (!stop.load()) {
        const double repeats = std::floor(ReadBruttingField(l, BRUTTING_REPEATS));
        // The repeat count is forced into 1 to 1000000 before the cast: 2.7 has already become 2,
        // while 0, negative numbers and NaN give 1. At least one repeat keeps the outer loop from
        // spinning without a move.
        const int n = repeats < 1 || !(repeats == repeats) ? 1 : static_cast<int>(std::min(repeats, 1e6));
        for (int i = 0; i < n && !stop.load(); ++i) {
            const double p1 = ReadBruttingField(l, BRUTTING_FIRST_TURN);
            const double p2 = ReadBruttingField(l, BRUTTING_SECOND_TURN);
            MoveOne(5, p1);
            MoveOne(4, s4);
            MoveOne(5, p2);
            MoveOne(4, s4 + ReadBruttingField(l, BRUTTING_EXCURSION));
        }
        s4 += ReadBruttingField(l, BRUTTING_DRIFT);
        ++cycles;
    }
    return cycles;
}

int RunBruttingPlane(std::shared_ptr<TUNE_LINK> link)
{
    std::atomic<int>& stop = link->stop[BRUTTING_PLANE];
    stop = 0;
    TUNE_LINK& l = *link;
    const double s4 = TuneMotorPosition(4);
    const double s5 = TuneMotorPosition(5);
    MoveOne(4, s4 - ReadBruttingField(l, BRUTTING_SAFE_DISTANCE));
    BRUTTING_PLANE_STEPS steps;
    // These functions capture locals by reference, which holds because BruttingPlanePasses calls
    // them before it returns and does not outlive this frame.
    steps.field = [&l](int field) { return ReadBruttingField(l, field); };
    steps.move = [](const TUNE_TARGET& target) { MoveAndWait(&target, 1); };
    steps.pause = [&stop](unsigned int ms) { TunePause(ms, stop); };
    steps.stopped = [&stop] { return stop.load() != 0; };
    const int passes = BruttingPlanePasses(steps, s4, s5);
    const TUNE_TARGET back[2] = {{4, s4}, {5, s5}};
    // Sends both motors back to their starting positions, after a stop as well. No finish function
    // is given, so the worker ends without waiting for the arrival.
    EngineMove(back, 2, false, nullptr, nullptr, nullptr);
    return passes;
}

BRUTTING_TEST_PANEL::BRUTTING_TEST_PANEL()
{
    struct Label {
        int y;
        const char* text;
    };
    for (const Label& l : {Label{30, "RPM / Amperage"}, Label{50, "Infinity rotation"}, Label{70, "Circle moving"},
                           Label{110, "Brutting plane"}, Label{130, "D: Diamond / Disc"}, Label{150, "Delta / Layer"},
                           Label{170, "Safe dist / time"}})
        labels_.push_back(new TEXT_LABEL(getWindow(), 8, l.y, l.text));
    speed = Display(this, 128, 28, 64, 3);
    current = Display(this, 194, 28, 64, 3);
    struct Field {
        int x, y;
        double value;
        int decimals;
    };
    // The rows stand in the order of the BRUTTING field numbers, because ReadBruttingField uses
    // such a number as the index into fields. A row moved here would feed its value to another
    // parameter.
    const Field kFields[BRUTTING_FIELD_COUNT] = {
        {228, 48, 180.0, 3}, {228, 68, -30.0, 3}, {294, 68, 90.0, 3},  {128, 88, 1.0, 3},
        {194, 88, -0.01, 3}, {260, 88, 1, 0},     {128, 128, 6.0, 3},  {194, 128, 180.0, 3},
        {128, 148, 0.001, 3}, {194, 148, 0.5, 3}, {128, 168, 0.05, 3}, {194, 168, 0.2, 3}};
    for (int i = 0; i < BRUTTING_FIELD_COUNT; ++i) {
        auto* f = new NUMBER_EDIT(this, kFields[i].x, kFields[i].y, 64);
        f->decimals = kFields[i].decimals;
        f->setValue(kFields[i].value);
        f->attach();
        fields[i] = f;
    }
    struct Run {
        int y, width;
        WIDGET_CALLBACK start, stop;
    };
    // Row i gives buttons 2i (Start) and 2i + 1 (Stop). Stop just raises the programme's own flag,
    // so the other two programmes are not affected and a move already under way is completed.
    const Run kRuns[3] = {
        {48, 48, [](void* p) { static_cast<BRUTTING_TEST_PANEL*>(p)->start(BRUTTING_ROTATION); return 1; },
         [](void* p) { static_cast<BRUTTING_TEST_PANEL*>(p)->link->stop[BRUTTING_ROTATION] = 1; return 1; }},
        {68, 48, [](void* p) { static_cast<BRUTTING_TEST_PANEL*>(p)->start(BRUTTING_CIRCLE); return 1; },
         [](void* p) { static_cast<BRUTTING_TEST_PANEL*>(p)->link->stop[BRUTTING_CIRCLE] = 1; return 1; }},
        {108, 64, [](void* p) { static_cast<BRUTTING_TEST_PANEL*>(p)->start(BRUTTING_PLANE); return 1; },
         [](void* p) { static_cast<BRUTTING_TEST_PANEL*>(p)->link->stop[BRUTTING_PLANE] = 1; return 1; }}};
    for (int i = 0; i < 3; ++i) {
        buttons[2 * i] = Button(this, 128, kRuns[i].y, kRuns[i].width, "Start", kRuns[i].start);
        buttons[2 * i + 1] = Button(this, 130 + kRuns[i].width, kRuns[i].y, kRuns[i].width, "Stop", kRuns[i].stop);
    }
    listenToEngine();
}

BRUTTING_TEST_PANEL::~BRUTTING_TEST_PANEL()
{
    for (BUTTON* b : buttons)
        delete b;
    for (NUMBER_EDIT* f : fields)
        delete f;
    delete speed;
    delete current;
    for (TEXT_LABEL* l : labels_)
        delete l;
}

// The programme number indexes both tables and also the link's stop flags, so the two tables must
// keep the order rotation, circle, plane.
void BRUTTING_TEST_PANEL::start(int programme)
{
    static const char* const kNames[3] = {"Brutting-infinity", "Brutting-circling", "Brutting-plane"};
    static const TUNE_WORKER kWorkers[3] = {&RunInfinityRotation, &RunCircleMoving, &RunBruttingPlane};
    StartTuneWorker(kNames[programme], kWorkers[programme], link);
}

void BRUTTING_TEST_PANEL::onInputsChanged()
{
    int value = 0;
    const bool read = EngineHasValues() && EngineGetValues(ENGINE_INPUT_SPEED, &value);
    showReading(speed, read, value);
    value = 0;
    showCurrent(EngineHasValues() && EngineGetValues(ENGINE_INPUT_CURRENT, &value), value);
}

// An unreadable value blanks and disables the display, so an old reading is not taken for a
// current one.
void BRUTTING_TEST_PANEL::showReading(NUMBER_DISPLAY* shown, bool read, double value)
{
    if (read) {
        shown->setValueText(value);
        shown->setEnabled(true);
    } else {
        shown->setText("");
        shown->setEnabled(false);
    }
}

void BRUTTING_TEST_PANEL::showCurrent(bool read, double value)
{
    showReading(current, read, value);
    if (read) {
        const int c = CurrentLevelColour(value);
        current->setColors(c, 180, 180, c);
    }
}

int OpenBruttingPanel()
{
    return OpenTunePanel(new BRUTTING_TEST_PANEL(), -1, 384, 256, "Brutting Test");
}

int OpenMotorInitPanel()
{
    return OpenTunePanel(new MOTOR_INIT_TEST_PANEL(), -1, 384, 256, "MotorInit");
}

// The warm-up test.

namespace {

struct WarmUpRowSpec {
    const char* label;
    int motor;
};
// The first five rows must be the motors of kFiveMotors, as setCycleControls locks the boxes of
// the first WARM_UP_USED_ROWS rows. The three marker rows take no part in the cycle but still show
// results when their motors report an initialisation.
const WarmUpRowSpec kWarmUpRows[WARM_UP_ROWS] = {
    {"Check Ox translator", 4},       {"Check Oy translator", 5}, {"Check Oz translator", 6},
    {"Check object axis encoder", 1}, {"Check jigsaw encoder", 2}, {"Check marker Hx", 7},
    {"Check marker Hy", 8},           {"Check marker Hz", 9}};
const int kFiveMotors[WARM_UP_USED_ROWS] = {4, 5, 6, 1, 2};
const int kRouteOrder[WARM_UP_USED_ROWS] = {1, 2, 4, 5, 6};

// The quasi-random directions of the warm-up, one source for the process.
double NextRandomX()
{
    // The source moves on with each draw, and workers of several warm-up panels may draw at the
    // same time, so the lock covers the whole draw.
    static std::mutex lock;
    static HALTON_SPHERE_SOURCE source(2, 3);
    std::lock_guard<std::mutex> hold(lock);
    DEVORU d{0, 0, 0};
    source.next(d);
    return d.x;
}

// Moves along a planned way from where the five motors stand.
void MoveAlongRoute(const std::vector<TUNE_TARGET>& to)
{
    std::vector<TUNE_TARGET> from;
    bool all = true;
    for (int m : kRouteOrder) {
        bool read = false;
        from.push_back({m, TuneMotorPosition(m, &read)});
        all = all && read;
    }
    // One unreadable motor empties the whole starting list, because its 0.0 would have the path
    // planned from a place where the motor does not stand.
    if (!all)
        from.clear();
    PtrArray path;
    if (!EngineFindPath(path, from.data(), static_cast<int>(from.size()), to.data(), static_cast<int>(to.size())))
        return;
    // The stages are driven one after another, each waited for, so that the motors keep to the
    // planned way. When no path was found the function has already returned and nothing moves, not
    // even directly.
    for (int i = 0; i < path.getCount(); ++i) {
        const MotorTargetList* list = static_cast<const MotorTargetList*>(path.get(i));
        if (list->count() > 0)
            MoveAndWait(list->data(), list->count());
    }
    FreeMotorTargetLists(path);
    // Ends on the wanted positions themselves, after the stages of the path; an empty target list
    // has nothing to move.
    if (!to.empty())
        MoveAndWait(to.data(), static_cast<int>(to.size()));
}

}  // namespace

WARM_UP_ROW::WARM_UP_ROW(EDIT_PANEL* panel, int x, int y, const char* label, int motorNumber) : motor(motorNumber)
{
    check = new CHECK_BOX(panel->getWindow(), x, y, nullptr, nullptr, this, label);
    check->press();
    check->attach();
    indicator = new BUTTON(panel->getWindow(), x + 192, y, 20, 20, nullptr,
                           [](void* row) {
                               static_cast<WARM_UP_ROW*>(row)->onReset();
                               return 1;
                           },
                           this);
    auto* look = new CONTROL_LOOK_3D();
    look->centreX = 9.5;
    look->centreY = 9.5;
    look->radius[0] = 7.0;
    look->radius[1] = 7.0;
    look->setColors(0, 0);
    look->grey = 184;
    look->white = 184;
    // Kept so that setLamp can change the colours of the look the indicator draws with.
    lamp_ = look;
    indicator->setLook(look);
    indicator->setColors(184, 184);
    indicator->attach();
    const int offsets[WARM_UP_DISPLAYS] = {212, 252, 296, 336, 376, 416, 456};
    for (int i = 0; i < WARM_UP_DISPLAYS; ++i) {
        displays[i] = Display(panel, x + offsets[i], y, 40, 0);
        displays[i]->setEnabled(false);
    }
}

WARM_UP_ROW::~WARM_UP_ROW()
{
    for (NUMBER_DISPLAY* d : displays)
        delete d;
    delete indicator;
    delete check;
}

// The mask bit and the enabled state change together: the first value after a reset enables the
// display and sets its bit, later ones just replace the number.
void WARM_UP_ROW::setValue(double v, int display)
{
    displays[display]->setValueText(v);
    if (!shown(display)) {
        displays[display]->setEnabled(true);
        mask |= 1 << display;
    }
}

// The old numbers stay in the disabled displays. That does no harm, as addResult asks shown before
// it compares with or shifts a number.
void WARM_UP_ROW::onReset()
{
    setLamp(184);
    for (int i = 0; i < WARM_UP_DISPLAYS; ++i)
        if (shown(i))
            displays[i]->setEnabled(false);
    mask = 0;
}

// Display 0 holds the smallest result, 1 the largest, and 2 to 6 the latest ones, newest first.
// The shift runs from the high end down so that no number is overwritten before it is copied: with
// 10 and 12 in displays 2 and 3, a new 9 leaves 9, 10, 12.
void WARM_UP_ROW::addResult(double v)
{
    if (!shown(0) || displays[0]->getValue() > v)
        setValue(v, 0);
    if (!shown(1) || displays[1]->getValue() < v)
        setValue(v, 1);
    for (int n = 5; n >= 2; --n)
        if (shown(n))
            setValue(displays[n]->getValue(), n + 1);
    setValue(v, 2);
    // The spread covers all results since the reset, not just the five listed. With lower 5 and
    // upper 10, results of 100 and 107 spread by 7 and give yellow; above 10 it is red, and
    // exactly 5 is still green.
    const double spread = displays[1]->getValue() - displays[0]->getValue();
    int r = 0, g = 255;
    if (spread > upper)
        r = 255, g = 0;
    else if (spread > lower)
        r = 255;
    setLamp(NearestPaletteIndex(r, g, 0));
}

void WARM_UP_ROW::setLamp(int colour)
{
    lamp_->grey = static_cast<uint8_t>(colour);
    lamp_->white = static_cast<uint8_t>(colour);
    indicator->redraw();
}

int WARM_UP_ROW::indicatorColour() const
{
    return lamp_->grey;
}

WARM_UP_TEST_PANEL::WARM_UP_TEST_PANEL()
{
    for (int i = 0; i < WARM_UP_ROWS; ++i)
        rows[i] = new WARM_UP_ROW(this, 8, 28 + 20 * i, kWarmUpRows[i].label, kWarmUpRows[i].motor);
    random = new CHECK_BOX(getWindow(), 8, 188, nullptr, nullptr, this, "Random");
    random->press();
    random->attach();
    run = Button(this, 8, 228, 64, "Run", [](void* p) {
        static_cast<WARM_UP_TEST_PANEL*>(p)->onRun();
        return 1;
    });
    stop = Button(this, 72, 228, 64, "Stop", [](void* p) {
        static_cast<WARM_UP_TEST_PANEL*>(p)->onStop();
        return 1;
    });
    stop->enable(false);
    listenToEngine();
}

WARM_UP_TEST_PANEL::~WARM_UP_TEST_PANEL()
{
    for (WARM_UP_ROW* r : rows)
        delete r;
    delete random;
    delete run;
    delete stop;
}

void WARM_UP_TEST_PANEL::onRun()
{
    // A plain assignment, so a stopping bit left by an earlier Stop is cleared before the new
    // worker looks at it.
    link->runState = WARM_UP_RUNNING;
    StartTuneWorker("Warm-up", &RunWarmUpCycle, link);
}

// Does not interrupt the cycle. The bit is added beside the running one, and the worker looks at
// it after bringing the motors back, then starts no further cycle.
void WARM_UP_TEST_PANEL::onStop()
{
    stop->enable(false);
    link->runState |= WARM_UP_STOPPING;
}

WARM_UP_ROW* WARM_UP_TEST_PANEL::rowOf(int motor) const
{
    for (WARM_UP_ROW* r : rows)
        if (r->motor == motor)
            return r;
    return nullptr;
}

void WARM_UP_TEST_PANEL::onInitReport(const MOTOR_INIT_RECORD& report)
{
    if (ReportFailedInit(report))
        return;
    WARM_UP_ROW* row = rowOf(static_cast<int>(report.motor));
    if (!row)
        return;
    // With the encoder the result is the steps field, otherwise the distance, so a row's spread
    // compares like with like as long as its motor keeps to one method.
    row->addResult((report.flags & MOTOR_INIT_BY_ENCODER) ? report.steps : report.distance);
}

void WARM_UP_TEST_PANEL::setCycleControls(bool running)
{
    if (running)
        protection |= 3;
    else
        protection &= ~3u;
    for (int i = 0; i < WARM_UP_USED_ROWS; ++i)
        rows[i]->check->enable(!running);
    random->enable(!running);
    run->enable(!running);
    // A stop that has already been asked for keeps the button disabled while the cycle runs out.
    stop->enable(running && !(link->runState.load() & WARM_UP_STOPPING));
}

// Does one cycle and then starts a new worker for the next, so the ticked boxes and the Random
// choice are read afresh each time. A cycle initialises the ticked motors, optionally sends them
// to random positions and brings them back.
int RunWarmUpCycle(std::shared_ptr<TUNE_LINK> link)
{
    std::vector<TUNE_TARGET> selected;
    bool randomly = false;
    if (!WithTunePanel(*link, [&](TUNE_PANEL* p) {
            auto* panel = static_cast<WARM_UP_TEST_PANEL*>(p);
            panel->setCycleControls(true);
            for (int m : kFiveMotors)
                if (panel->rowOf(m)->check->isChecked())
                    selected.push_back({m, 0.0});
            randomly = panel->random->isChecked();
        })) {
        link->runState = 0;
        return 0;
    }
    // Read before anything moves, so that the cycle can end where the station stood at its
    // beginning.
    std::vector<TUNE_TARGET> all;
    bool allRead = true;
    for (int m : kFiveMotors) {
        bool read = false;
        all.push_back({m, TuneMotorPosition(m, &read)});
        allRead = allRead && read;
    }
    bool selectedRead = true;
    for (TUNE_TARGET& t : selected) {
        bool read = false;
        t.position = TuneMotorPosition(t.motor, &read);
        selectedRead = selectedRead && read;
    }
    // One unreadable motor drops the whole selection, since its 0.0 would otherwise become a real
    // target in the return move.
    if (!selectedRead)
        selected.clear();
    if (!selected.empty())
        InitialiseAndWait(selected.data(), static_cast<int>(selected.size()));
    if (randomly && !selected.empty()) {
        std::vector<TUNE_TARGET> spread = selected;
        // Motors 1 and 2 are scaled by 180 and the three translators by 10: a draw of 0.5 gives 90
        // for motor 1 and 5 for motor 4.
        for (TUNE_TARGET& t : spread)
            t.position = NextRandomX() * (t.motor == 1 || t.motor == 2 ? 180.0 : 10.0);
        MoveAlongRoute(spread);
    }
    MoveAlongRoute(selected);
    // Also brings back motors that were not ticked, should the planned ways have moved them. It is
    // left out when one of the five could not be read at the start.
    if (allRead)
        MoveAlongRoute(all);
    const bool shown = WithTunePanel(*link, [](TUNE_PANEL* p) {
        static_cast<WARM_UP_TEST_PANEL*>(p)->setCycleControls(false);
    });
    // A closed panel ends the chain just as Stop does; otherwise the cycles would go on with
    // nobody able to stop them.
    if (!shown || (link->runState.load() & WARM_UP_STOPPING)) {
        link->runState = 0;
        return 1;
    }
    link->runState = WARM_UP_RUNNING;
    StartTuneWorker("Warm-up", &RunWarmUpCycle, link);
    return 1;
}

int OpenWarmUpPanel()
{
    return OpenTunePanel(new WARM_UP_TEST_PANEL(), -1, 512, 256, "Warm-up test");
}

// Each choice of an action creates a new panel with its own key and link, so two open panels of
// one kind have separate stop flags and run states.
void InstallTunePanels()
{
    SetWorkspaceAction(
        "Brutting Test...", [] { OpenBruttingPanel(); }, "Turn and feed the stone on the brutting set-up");
    SetWorkspaceAction(
        "Motor Init Test...", [] { OpenMotorInitPanel(); }, "Initialise a motor again and again and show its steps");
    SetWorkspaceAction(
        "Tune: Warm-up...", [] { OpenWarmUpPanel(); }, "Repeat the reference searches while the station warms up");
}
