/*
 * Lets the user choose a motor and an engine path and runs the phase test for them on a worker.
 * Init clears the stop flag and starts the worker, which copies the choice on the main thread,
 * runs the test and resets the buttons. Meanwhile the engine's init reports reach the panel, which
 * adds them to the series it shares with the worker.
 */
#include "ui/station/PhaseTestPanel.h"

#include "Device/MotorValues.h"
#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

namespace {

enum : int {
    PHASE_TEST_STOP = 0,  // the link's stop flag
};

void CollectPhasePath(const char* name, void* paths) { static_cast<std::vector<std::string>*>(paths)->push_back(name); }

const char* PhaseMotorText(void*, int motor) { return MotorNameOf(motor); }

// Also called for index 0 when the engine has no paths, hence the range test and "n/a".
const char* PhasePathText(void* panel, int index)
{
    const auto& paths = static_cast<PHASE_TEST_PANEL*>(panel)->paths;
    return index >= 0 && static_cast<size_t>(index) < paths.size() ? paths[static_cast<size_t>(index)].c_str() : "n/a";
}

BUTTON* PhaseButton(PHASE_TEST_PANEL* panel, int x, const char* text, int (*click)(void*), const char* name)
{
    auto* b = new BUTTON(panel->getWindow(), x, 76, 64, 48, nullptr, click, panel);
    b->setText(text);
    b->attach();
    panel->addControl(b, name);
    return b;
}

}  // namespace

PHASE_TEST_PANEL::PHASE_TEST_PANEL() : series(std::make_shared<PHASE_SERIES>())
{
    // The paths are collected once, before the slider is made, so a slider index keeps its meaning
    // while the panel is open.
    EngineForEachPath(&CollectPhasePath, &paths);
    auto* label = new TEXT_LABEL(getWindow(), 8, 30, "Motor:");
    label->attach();
    addControl(label, "s_Motor");
    motor = new SPIN_SLIDER(this, 58, 28, 256, 0);
    motor->setRange(1, MOTOR_COUNT);
    motor->setTextCallback(&PhaseMotorText, this);
    motor->setValue(7);
    motor->attach();
    addValueField(motor, "Motor");
    label = new TEXT_LABEL(getWindow(), 8, 50, "Path:");
    label->attach();
    addControl(label, "s_Path");
    path = new SPIN_SLIDER(this, 58, 48, 256, 0);
    // Five paths give the range 0 to 4 with 4 chosen at first. With none, last is -1 and the range
    // shrinks to 0 to 0.
    const int last = static_cast<int>(paths.size()) - 1;
    path->setRange(0, last < 0 ? 0 : last);
    path->setTextCallback(&PhasePathText, this);
    path->setValue(last < 0 ? 0 : last);
    path->attach();
    addValueField(path, "Path");
    init = PhaseButton(
        this, 16, "Init",
        [](void* p) {
            static_cast<PHASE_TEST_PANEL*>(p)->onInit();
            return 1;
        },
        "Init");
    stop = PhaseButton(
        this, 260, "Stop",
        [](void* p) {
            static_cast<PHASE_TEST_PANEL*>(p)->onStop();
            return 1;
        },
        "Stop");
    stop->enable(false);
    listenToEngine();
}

PHASE_TEST_PANEL::~PHASE_TEST_PANEL() = default;

void PHASE_TEST_PANEL::onInit()
{
    setRunning(true);
    // Cleared before the worker starts; a flag left from an earlier Stop would otherwise still be
    // set for the new test.
    link->stop[PHASE_TEST_STOP] = 0;
    StartTuneWorker("Phase test", &RunPhaseTestWorker, link);
}

void PHASE_TEST_PANEL::onStop() { link->stop[PHASE_TEST_STOP] = 1; }

// The report is filed with the motor the slider shows when it arrives.
void PHASE_TEST_PANEL::onInitReport(const MOTOR_INIT_RECORD& report) { series->add(report, motor->getValue()); }

std::string PHASE_TEST_PANEL::selectedPath() const
{
    const int index = path->getValue();
    return index >= 0 && static_cast<size_t>(index) < paths.size() ? paths[static_cast<size_t>(index)] : "";
}

void PHASE_TEST_PANEL::setRunning(bool running)
{
    init->enable(!running);
    stop->enable(running);
}

int RunPhaseTestWorker(std::shared_ptr<TUNE_LINK> link)
{
    std::shared_ptr<PHASE_SERIES> series;
    int motor = 0;
    std::string path;
    // Everything needed from the panel is copied here, on the main thread. The shared pointer
    // keeps the series alive if the panel closes during the test.
    if (!WithTunePanel(*link, [&](TUNE_PANEL* p) {
            auto* panel = static_cast<PHASE_TEST_PANEL*>(p);
            series = panel->series;
            motor = panel->motor->getValue();
            path = panel->selectedPath();
        }))
        return 0;
    // The flag is passed by reference so that a Stop during the test is seen; it lives in the
    // link, which this worker holds.
    const int result = RunPhaseTest(*series, motor, path, link->stop[PHASE_TEST_STOP]);
    WithTunePanel(*link, [](TUNE_PANEL* p) { static_cast<PHASE_TEST_PANEL*>(p)->setRunning(false); });
    return result == PHASE_TEST_DONE ? 1 : 0;
}

int OpenMotorPhasePanel()
{
    auto* panel = new PHASE_TEST_PANEL();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    panel->setRect(x - 128, y - 8, 340, 256);
    panel->setTitle("Tune: Motor Initilization");
    RepaintDesktop();
    panel->show(1);
    return 1;
}
