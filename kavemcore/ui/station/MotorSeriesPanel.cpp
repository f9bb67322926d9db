/*
 * Runs a timed series of small motor moves from a panel with up to three motor rows. Pressing
 * Start copies the fields into a fresh shared state and hands it to a worker thread, which reads
 * the starting positions, pauses, then sends one engine move per interval. The panel and the
 * worker meet only in that state: a repeating timed call pushes edited steps into it and takes the
 * progress count out. Stop just clears the running flag, and the buttons come back once the timed
 * call sees the worker's finished flag.
 */
#include "ui/station/MotorSeriesPanel.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/MotorTargets.h"
#include "Device/PanelPositions.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/SystemServices.h"
#include "mainlib/Task.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/TunePanels.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

struct SERIES_ROW_DEFAULT {
    int y;
    const char* text;
    int motor;
    double step;
    bool on;
};

// One entry per row. If MOTOR_SERIES_ROWS grows without a new entry here, the extra rows are
// zero-filled and get a null text.
const SERIES_ROW_DEFAULT kSeriesRows[MOTOR_SERIES_ROWS] = {
    {30, "Motor 1", 1, 0.9, true},
    {50, "Motor 2", 2, 1.0, false},
    {70, "Motor 3", 6, 0.1, false},
};

// The caller owns the field and must delete it.
NUMBER_EDIT* SeriesField(EDIT_PANEL* panel, int x, int y, int width, int decimals, double value)
{
    auto* f = new NUMBER_EDIT(panel, x, y, width);
    f->setHeight(20);
    f->setDecimals(decimals);
    f->setValue(value);
    f->attach();
    return f;
}

// The panel is passed to the button as the callback argument, so each click function must cast its
// void pointer back to exactly MOTOR_SERIES_PANEL.
BUTTON* SeriesButton(MOTOR_SERIES_PANEL* panel, int x, int y, const char* text, WIDGET_CALLBACK click)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, 64, 20, nullptr, click, panel);
    b->setText(text);
    b->attach();
    return b;
}

// Carries a share of the state into the thread, so the state outlives a panel that is deleted
// while the worker still runs.
struct MotorSeriesJob {
    std::shared_ptr<MOTOR_SERIES_STATE> state;
};

// Takes ownership of the job; deleting it drops the worker's share of the state.
int RunMotorSeriesJob(void* argument)
{
    MotorSeriesJob* job = static_cast<MotorSeriesJob*>(argument);
    const int moves = RunMotorSeries(*job->state);
    delete job;
    return moves;
}

// A wait of the engine clock's milliseconds that nothing ends but a
// cleared running flag.
void SeriesFirstPause(const MOTOR_SERIES_STATE& state)
{
    const double end = GetMicroseconds() + static_cast<double>(MOTOR_SERIES_FIRST_PAUSE_MS) * 1000.0;
    // Sleeps in slices of at most 10 ms, so a cleared flag is noticed soon even in a long pause.
    while (state.running.load() && GetMicroseconds() < end)
        SleepMs(std::min(10u, static_cast<unsigned int>((end - GetMicroseconds()) / 1000.0) + 1));
}

void MotorSeriesTick(void* panel)
{
    static_cast<MOTOR_SERIES_PANEL*>(panel)->poll();
}

}  // namespace

// The period is one millisecond shorter than asked: 10.0 s gives 9999 ms. The floor of 2, reached
// for zero or negative input too, keeps the later sleep of intervalMs - 1 at 1 ms or more.
int MotorSeriesIntervalMs(double seconds)
{
    return std::max(2, static_cast<int>(std::lround(seconds * 1000.0 - 1.0)));
}

// Runs on the worker thread and returns the number of ticks done. With a count of zero or less it
// moves nothing and goes straight to setting finished, which the panel waits for.
int RunMotorSeries(MOTOR_SERIES_STATE& state)
{
    const int count = state.count;
    const int intervalMs = MotorSeriesIntervalMs(state.interval);
    state.done = 0;
    int k = 0;
    if (count > 0) {
        state.running = 1;
        GetPrintFunction()("Run %i movies per %.3f sec. First pause %.3f sec.\n", count, intervalMs * 0.001,
                           static_cast<double>(MOTOR_SERIES_FIRST_PAUSE_MS) * 0.001);
        struct LISTED {
            int row;
            int motor;
            double start;
        };
        // Holds only the checked rows whose position could be read. The row index is kept because
        // this list may be shorter than the state's arrays, and the step is looked up by row.
        std::vector<LISTED> listed;
        for (int i = 0; i < MOTOR_SERIES_ROWS; ++i) {
            bool read = false;
            const double start = state.checked[i] ? TuneMotorPosition(state.motor[i], &read) : 0.0;
            if (read)
                listed.push_back({i, state.motor[i], start});
        }
        SeriesFirstPause(state);
        const double t0 = GetMicroseconds();
        double next = t0;
        long long elapsed = 0;
        std::vector<ENGINE_ITEM> targets(listed.size());
        while (state.running.load()) {
            // The sleep below ends about a millisecond early; this loop yields through the
            // remainder to hit the tick more exactly.
            while (GetMicroseconds() < next)
                std::this_thread::yield();
            // Targets are counted from the start position, not from the last one, so errors don't
            // add up. The first tick has k = 0 and commands the start itself; with a step of 0.9
            // the third goes to start + 1.8. A step edited during the run rescales the whole
            // offset: at k = 10, going from 0.9 to 1.0 gives start + 10.0 instead of start + 9.0.
            for (size_t i = 0; i < listed.size(); ++i)
                targets[i] = {listed[i].motor, listed[i].start + k * state.step[listed[i].row].load()};
            elapsed += intervalMs;
            ++k;
            // Each deadline is derived from t0, so a late tick does not shift the following ones.
            next = t0 + elapsed * 1000.0;
            if (!targets.empty())
                EngineMove(targets.data(), static_cast<int>(targets.size()), false, nullptr, nullptr, nullptr);
            SleepMs(static_cast<unsigned int>(intervalMs - 1));
            state.done = k;
            if (k >= count)
                break;
        }
    }
    state.running = 0;
    // Set last, after done has its final value, because the panel stops polling when it sees this.
    state.finished = 1;
    return k;
}

// ---- Rows --------------------------------------------------------------------------------------

MOTOR_SERIES_ROW::MOTOR_SERIES_ROW(EDIT_PANEL* panel, int y, const char* text, int motorNumber, double stepValue,
                                   bool on)
{
    check = new CHECK_BOX(panel->getWindow(), 8, y + 2,
                          [](void* row) {
                              static_cast<MOTOR_SERIES_ROW*>(row)->enable(true);
                              return 1;
                          },
                          [](void* row) {
                              static_cast<MOTOR_SERIES_ROW*>(row)->enable(false);
                              return 1;
                          },
                          this, text);
    check->attach();
    motor = new LIST_SLIDER(panel, 78, y, 48, 0);
    motor->setItems(MotorNames(), 1, MOTOR_INDEX_COUNT - 1);
    motor->setValue(motorNumber);
    motor->attach();
    step = SeriesField(panel, 152, y, 48, 3, stepValue);
    enable(on);
}

MOTOR_SERIES_ROW::~MOTOR_SERIES_ROW()
{
    delete step;
    delete motor;
    delete check;
}

// Brings the box and both fields to the same state. A box already in the wanted state is left
// alone.
void MOTOR_SERIES_ROW::enable(bool on)
{
    if (check->isChecked() != on) {
        if (on)
            check->press();
        else
            check->release();
    }
    motor->setEnabled(on);
    step->setEnabled(on);
}

// ---- Panel -------------------------------------------------------------------------------------

MOTOR_SERIES_PANEL::MOTOR_SERIES_PANEL()
{
    for (int i = 0; i < MOTOR_SERIES_ROWS; ++i)
        rows[i] = new MOTOR_SERIES_ROW(this, kSeriesRows[i].y, kSeriesRows[i].text, kSeriesRows[i].motor, kSeriesRows[i].step, kSeriesRows[i].on);
    labels_[0] = new TEXT_LABEL(getWindow(), 8, 92, "Time interval, sec");
    labels_[1] = new TEXT_LABEL(getWindow(), 8, 112, "Motor task count");
    for (TEXT_LABEL* l : labels_)
        l->attach();
    interval = SeriesField(this, 152, 90, 48, 3, 10.0);
    count = SeriesField(this, 152, 110, 48, 0, 400);
    startButton = SeriesButton(this, 8, 150, "Start", [](void* p) {
        static_cast<MOTOR_SERIES_PANEL*>(p)->start();
        return 1;
    });
    counter = SeriesField(this, 72, 150, 112, 0, 0);
    counter->setEnabled(false);
    stopButton = SeriesButton(this, 184, 150, "Stop", [](void* p) {
        static_cast<MOTOR_SERIES_PANEL*>(p)->stop();
        return 1;
    });
    stepButton = SeriesButton(this, 8, 170, "Step", nullptr);
    stopButton->enable(false);
}

MOTOR_SERIES_PANEL::~MOTOR_SERIES_PANEL()
{
    // The worker is told to end but not waited for; it holds its own share of the state.
    if (series)
        series->running = 0;
    // Must come before the deletes, since the timed call reads the step fields and writes the
    // counter.
    if (timer_)
        CancelTimedCall(timer_);
    for (MOTOR_SERIES_ROW* r : rows)
        delete r;
    delete interval;
    delete count;
    delete counter;
    delete startButton;
    delete stopButton;
    delete stepButton;
    for (TEXT_LABEL* l : labels_)
        delete l;
}

void MOTOR_SERIES_PANEL::setRunning(bool running)
{
    startButton->enable(!running);
    stepButton->enable(!running);
    stopButton->enable(running);
}

void MOTOR_SERIES_PANEL::start()
{
    // The timer doubles as the busy mark: it stays set after Stop until poll has seen the worker
    // finish, so two series can't overlap.
    if (timer_)
        return;
    setRunning(true);
    series = std::make_shared<MOTOR_SERIES_STATE>();
    series->count = static_cast<int>(std::lround(count->getValue()));
    series->interval = interval->getValue();
    // Filled before the thread starts. Checks and motors stay fixed for the run; only the steps
    // are refreshed by poll.
    for (int i = 0; i < MOTOR_SERIES_ROWS; ++i) {
        series->checked[i] = rows[i]->check->isChecked();
        series->motor[i] = rows[i]->motor->getValue();
        series->step[i] = rows[i]->step->getValue();
    }
    counter->setValue(0);
    timer_ = ScheduleTimedCall(10, &MotorSeriesTick, nullptr, this);
    auto* job = new MotorSeriesJob{series};
    Thread thread("Motor test process");
    thread.setTask(&RunMotorSeriesJob, job);
    thread.start();
}

void MOTOR_SERIES_PANEL::stop()
{
    if (series)
        series->running = 0;
}

void MOTOR_SERIES_PANEL::poll()
{
    if (!series)
        return;
    for (int i = 0; i < MOTOR_SERIES_ROWS; ++i)
        series->step[i] = rows[i]->step->getValue();
    // The worker writes its count before its end: read the end first, so the
    // count shown with the buttons back is the last one.
    const bool finished = series->finished.load();
    counter->setValue(series->done.load());
    if (!finished)
        return;
    setRunning(false);
    CancelTimedCall(timer_);
    timer_ = nullptr;
}

MOTOR_SERIES_PANEL* OpenMotorSeriesPanel()
{
    auto* panel = new MOTOR_SERIES_PANEL();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    // Shifts the window so that the given point lies inside its top edge: position (500, 300) puts
    // the corner at (363, 292).
    panel->setRect(x - 137, y - 8, 272, 256);
    panel->setTitle("External Snapshot");
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void InstallMotorSeriesPanel()
{
    SetWorkspaceAction(
        "External snapshot...", [] { OpenMotorSeriesPanel(); },
        "Run a timed series of small moves of up to three motors");
}
