#pragma once
// The station's tune and test panels: how they open, run a procedure on a
// worker thread, move motors and wait, and hear the engine's reports; and
// the motor initialisation test panel.
//
// A panel and its workers share a TUNE_LINK: the stop flags and the
// motor under test are atomic, and a worker reaches the panel's controls
// only on the main thread (WithTunePanel), doing nothing once the panel is
// gone. Engine reports are read on the thread that raises them and handed
// to the panel on the main thread. Closing a panel stops its workers; it
// never waits for them.

#include "KavemApi.h"
#include "Device/EngineDevice.h"
#include "Device/MotorDriver.h"
#include "ui/toolkit/NamedPanel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class BUTTON;
class NUMBER_EDIT;
class NUMBER_DISPLAY;
class SPIN_SLIDER;
class SampleStatistics;
class TEXT_LABEL;
class TUNE_PANEL;

// The name of motor 1-15 ("Rx" .. "LMx"); "n/a" for any other number.
KAVEM_API const char* MotorNameOf(int motor);

// What a panel shares with its workers.
struct KAVEM_API TUNE_LINK {
    std::atomic<int> stop[4] = {};       // one flag per procedure
    std::atomic<int> motorUnderTest{0};  // 0 while no test runs
    std::atomic<int> runState{0};        // WARM_UP_RUNNING, WARM_UP_STOPPING
    std::atomic<bool> gone{false};       // the panel has closed
    int key = 0;                         // the panel's entry on the main thread
};

// Runs fn (panel) on the main thread while the panel lives; false once it
// has gone.
KAVEM_API bool WithTunePanel(TUNE_LINK& link, const std::function<void(TUNE_PANEL*)>& fn);

// A motor target of a worker.
using TUNE_TARGET = ENGINE_ITEM;

// Moves the targets and waits until the move is over (at once without an
// engine or for a refused move).
KAVEM_API void MoveAndWait(const TUNE_TARGET* targets, int count);
// A pause of the engine clock's milliseconds, ended early once stop is set.
KAVEM_API void TunePause(unsigned int milliseconds, const std::atomic<int>& stop);
// The motor's position; 0 when it cannot be read.
KAVEM_API double TuneMotorPosition(int motor, bool* read = nullptr);
// Initialises the motors through a self-deleting motor task and waits
// until it is over (at once without an engine).
KAVEM_API void InitialiseAndWait(const TUNE_TARGET* targets, int count);

// A worker procedure: its cycle count (unused).
typedef int (*TUNE_WORKER)(std::shared_ptr<TUNE_LINK> link);
// Runs the procedure once on a new named engine thread; the caller does not
// wait.
KAVEM_API void StartTuneWorker(const char* name, TUNE_WORKER worker, const std::shared_ptr<TUNE_LINK>& link);

// The common part of the tune panels: the link and, when listening, the
// engine's reports marshalled to the main thread.
class KAVEM_API TUNE_PANEL : public NAMED_PANEL {
public:
    TUNE_PANEL();
    // Stops the workers (they find the panel gone) and stops listening.
    ~TUNE_PANEL() override;

    // Listens to the engine: the sampled inputs changed, or a motor
    // initialisation's report (read when it is told).
    void listenToEngine();
    virtual void onInputsChanged() {}
    // The report read with its phases (size 28) when the engine gives
    // them, else in its short form (size 20).
    virtual void onInitReport(const MOTOR_INIT_RECORD& report) { (void)report; }
    // Listens to the engine's position changes: onPositionsChanged is
    // posted to the main loop, the engine's thread never waiting for it.
    void listenToPositions();
    virtual void onPositionsChanged() {}

    std::shared_ptr<TUNE_LINK> link;

private:
    bool listening_ = false;
    bool positions_ = false;
};

// The common part of the motor initialisation listeners: a failed search
// printed as an error (true: nothing more to do with the report).
KAVEM_API bool ReportFailedInit(const MOTOR_INIT_RECORD& report);

// Opens the panel as the tune panels open: centred on the stored place of
// id, 8 pixels above it, titled; its show's answer.
KAVEM_API int OpenTunePanel(TUNE_PANEL* panel, int id, int width, int height, const char* title);

enum : int {
    TUNE_SAMPLE_SLOTS = 8,
};

class KAVEM_API MOTOR_INIT_TEST_PANEL : public TUNE_PANEL {
public:
    MOTOR_INIT_TEST_PANEL();
    ~MOTOR_INIT_TEST_PANEL() override;

    void onStart();
    void onStop();
    void resetSamples();
    void addSample(int steps);
    void onInitReport(const MOTOR_INIT_RECORD& report) override;

    SPIN_SLIDER* motor = nullptr;
    BUTTON* start = nullptr;
    BUTTON* stop = nullptr;
    NUMBER_DISPLAY* count = nullptr;
    NUMBER_DISPLAY* mean = nullptr;
    NUMBER_DISPLAY* minimum = nullptr;
    NUMBER_DISPLAY* maximum = nullptr;
    NUMBER_DISPLAY* variance = nullptr;
    NUMBER_DISPLAY* last[TUNE_SAMPLE_SLOTS] = {};
    int samples[TUNE_SAMPLE_SLOTS] = {};
    int sampleCount = 0;

private:
    TEXT_LABEL* label_ = nullptr;
    SampleStatistics* statistics_ = nullptr;
};

// The brutting test: motor 4 feeds, motor 5 turns.
enum : int {
    BRUTTING_ROTATION_STEP,
    BRUTTING_FIRST_TURN,
    BRUTTING_SECOND_TURN,
    BRUTTING_EXCURSION,
    BRUTTING_DRIFT,
    BRUTTING_REPEATS,
    BRUTTING_DIAMOND,
    BRUTTING_DISC,
    BRUTTING_DEPTH_STEP,
    BRUTTING_LAYER,
    BRUTTING_SAFE_DISTANCE,
    BRUTTING_DWELL,
    BRUTTING_FIELD_COUNT,
    BRUTTING_ROTATION = 0,  // stop flags
    BRUTTING_CIRCLE = 1,
    BRUTTING_PLANE = 2,
};

// The level colour of the current read-out: 210 below 0.5, 254 below
// 0.75, 228 from there.
KAVEM_API int CurrentLevelColour(double current);

// What the plane programme does with the station: a field's value (read
// when used), a move it waits for, a pause, and whether it is stopped.
struct KAVEM_API BRUTTING_PLANE_STEPS {
    std::function<double(int field)> field;
    std::function<void(const TUNE_TARGET& target)> move;
    std::function<void(unsigned int milliseconds)> pause;
    std::function<bool()> stopped;
};
// The passes of the plane programme from the start positions s4 and s5,
// after the retract and before the return moves: how many it made.
KAVEM_API int BruttingPlanePasses(const BRUTTING_PLANE_STEPS& steps, double s4, double s5);

class KAVEM_API BRUTTING_TEST_PANEL : public TUNE_PANEL {
public:
    BRUTTING_TEST_PANEL();
    ~BRUTTING_TEST_PANEL() override;

    // The speed and current read-outs from the engine's inputs.
    void onInputsChanged() override;
    // A read-out shows the value and is enabled, or is emptied and
    // disabled; the current's also takes its level colour.
    void showReading(NUMBER_DISPLAY* shown, bool read, double value);
    void showCurrent(bool read, double value);
    void start(int programme);

    NUMBER_DISPLAY* speed = nullptr;
    NUMBER_DISPLAY* current = nullptr;
    NUMBER_EDIT* fields[BRUTTING_FIELD_COUNT] = {};
    BUTTON* buttons[6] = {};  // Start and Stop of rotation, circle, plane

private:
    std::vector<TEXT_LABEL*> labels_;
};

// The workers, on any thread; their counts of rounds, cycles or passes.
KAVEM_API int RunInfinityRotation(std::shared_ptr<TUNE_LINK> link);
KAVEM_API int RunCircleMoving(std::shared_ptr<TUNE_LINK> link);
KAVEM_API int RunBruttingPlane(std::shared_ptr<TUNE_LINK> link);

// "Brutting Test..." of the "Main" submenu.
KAVEM_API int OpenBruttingPanel();
// "Motor Init Test..." of the "Main" submenu.
KAVEM_API int OpenMotorInitPanel();

// The warm-up test.
enum : int {
    WARM_UP_ROWS = 8,
    WARM_UP_USED_ROWS = 5,  // the rows the run initialises
    WARM_UP_DISPLAYS = 7,   // minimum, maximum, latest, four before it
    WARM_UP_RUNNING = 1,    // run-state bits
    WARM_UP_STOPPING = 2,
};

class CHECK_BOX;
class CONTROL_LOOK_3D;

// One motor's row: what its reports gave so far and how far they spread.
class KAVEM_API WARM_UP_ROW {
public:
    WARM_UP_ROW(EDIT_PANEL* panel, int x, int y, const char* label, int motor);
    ~WARM_UP_ROW();
    WARM_UP_ROW(const WARM_UP_ROW&) = delete;
    WARM_UP_ROW& operator=(const WARM_UP_ROW&) = delete;

    // A search's result: minimum, maximum, history and indicator.
    void addResult(double v);
    void onReset();
    void setValue(double v, int display);
    bool shown(int display) const { return (mask & (1 << display)) != 0; }
    // The indicator's palette colour.
    int indicatorColour() const;

    int motor;
    CHECK_BOX* check = nullptr;
    BUTTON* indicator = nullptr;
    NUMBER_DISPLAY* displays[WARM_UP_DISPLAYS] = {};
    int mask = 0;
    double lower = 1e-6;
    double upper = 16.000001;

private:
    void setLamp(int colour);
    CONTROL_LOOK_3D* lamp_ = nullptr;  // the indicator's
};

class KAVEM_API WARM_UP_TEST_PANEL : public TUNE_PANEL {
public:
    WARM_UP_TEST_PANEL();
    ~WARM_UP_TEST_PANEL() override;

    void onRun();
    void onStop();
    void onInitReport(const MOTOR_INIT_RECORD& report) override;
    // The row of the motor; null for a motor without one.
    WARM_UP_ROW* rowOf(int motor) const;
    // Main thread: the controls of a cycle that starts (true) or ended.
    void setCycleControls(bool running);

    WARM_UP_ROW* rows[WARM_UP_ROWS] = {};
    CHECK_BOX* random = nullptr;
    BUTTON* run = nullptr;
    BUTTON* stop = nullptr;
};

// One warm-up cycle and, unless stopped, the start of the next.
KAVEM_API int RunWarmUpCycle(std::shared_ptr<TUNE_LINK> link);
// "Tune: Warm-up..." of the "Main" submenu.
KAVEM_API int OpenWarmUpPanel();
// Start-up: the openers of the tune panels built.
KAVEM_API void InstallTunePanels();
