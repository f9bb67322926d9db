#pragma once
// The external snapshot test: up to three motors driven together in a long
// series of small, evenly timed steps on a worker thread ("Motor test
// process"), as a camera taking pictures at a fixed rate would need.
//
// Panel and worker share a MOTOR_SERIES_STATE of atomics: the running flag
// (Stop and closing clear it; the worker reads it once per move), the
// moves done and the rows' steps. The worker never touches the panel: the
// panel's timer on the main thread copies the step fields in and shows
// the counter and the buttons. A closed panel leaves its worker to end at
// its next test of the flag; it is never joined.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <atomic>
#include <memory>

class BUTTON;
class CHECK_BOX;
class LIST_SLIDER;
class NUMBER_EDIT;
class TEXT_LABEL;
class TIMED_CALL;

enum : int {
    MOTOR_SERIES_ROWS = 3,
    MOTOR_SERIES_FIRST_PAUSE_MS = 5000,
};

struct KAVEM_API MOTOR_SERIES_STATE {
    // Set when the series starts, read only afterwards.
    int count = 0;
    double interval = 0;  // seconds
    bool checked[MOTOR_SERIES_ROWS] = {};
    int motor[MOTOR_SERIES_ROWS] = {};

    std::atomic<int> running{0};
    std::atomic<int> done{0};      // moves done
    std::atomic<int> finished{0};  // the worker has ended
    std::atomic<double> step[MOTOR_SERIES_ROWS] = {};
};

// The series of the state (MotorSeriesThread), on the calling thread: its
// move count. intervalMs = round(interval x 1000 - 1), at least 2.
KAVEM_API int RunMotorSeries(MOTOR_SERIES_STATE& state);
KAVEM_API int MotorSeriesIntervalMs(double seconds);

class KAVEM_API MOTOR_SERIES_ROW {
public:
    MOTOR_SERIES_ROW(EDIT_PANEL* panel, int y, const char* text, int motorNumber, double step, bool on);
    MOTOR_SERIES_ROW(const MOTOR_SERIES_ROW&) = delete;
    MOTOR_SERIES_ROW& operator=(const MOTOR_SERIES_ROW&) = delete;
    ~MOTOR_SERIES_ROW();

    // Sets the check box and enables or disables slider and step field.
    void enable(bool on);

    CHECK_BOX* check = nullptr;
    LIST_SLIDER* motor = nullptr;
    NUMBER_EDIT* step = nullptr;
    double start = 0;
};

class KAVEM_API MOTOR_SERIES_PANEL : public NAMED_PANEL {
public:
    MOTOR_SERIES_PANEL();
    // Clears the running flag of a series still running.
    ~MOTOR_SERIES_PANEL() override;

    // Disables Start and Step, enables Stop and runs the series on the
    // thread "Motor test process".
    void start();
    // Clears the running flag: the series ends after the current move.
    void stop();
    // The timer's turn: step fields in, counter and buttons out.
    void poll();

    MOTOR_SERIES_ROW* rows[MOTOR_SERIES_ROWS] = {};
    NUMBER_EDIT* interval = nullptr;
    NUMBER_EDIT* count = nullptr;
    NUMBER_EDIT* counter = nullptr;
    BUTTON* startButton = nullptr;
    BUTTON* stopButton = nullptr;
    BUTTON* stepButton = nullptr;
    // The state of the last series (null before the first).
    std::shared_ptr<MOTOR_SERIES_STATE> series;

private:
    void setRunning(bool running);
    TEXT_LABEL* labels_[2] = {};
    TIMED_CALL* timer_ = nullptr;
};

// "External snapshot..." of the "Main" submenu: builds, places (272 x 256
// about the screen centre), titles "External Snapshot" and shows the panel.
KAVEM_API MOTOR_SERIES_PANEL* OpenMotorSeriesPanel();
// Installs the menu item's action.
KAVEM_API void InstallMotorSeriesPanel();
