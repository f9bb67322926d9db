#pragma once
// The motor initialisation phase test panel ("Tune: Motor Initilization"):
// a motor and one of the engine's paths; "Init" runs the phase test
// (Device/MotorTune.h) on the worker thread "Phase test", "Stop" ends its
// series after the run in progress.
//
// The panel and its worker share the series and the stop flag; the worker
// reaches the panel only on the main thread and only while it is open.
// Closing the panel stops the test: the worker still restores the driver's
// parameters and ends by itself.

#include "KavemApi.h"
#include "Device/MotorTune.h"
#include "ui/station/TunePanels.h"

#include <memory>
#include <string>
#include <vector>

class BUTTON;
class SPIN_SLIDER;
class TEXT_LABEL;

class KAVEM_API PHASE_TEST_PANEL : public TUNE_PANEL {
public:
    PHASE_TEST_PANEL();
    ~PHASE_TEST_PANEL() override;

    void onInit();
    void onStop();
    // A report of the slider's motor goes to the series.
    void onInitReport(const MOTOR_INIT_RECORD& report) override;
    // The path at the slider's index; empty when there is none.
    std::string selectedPath() const;
    // Main thread: the buttons of a test that runs (true) or ended.
    void setRunning(bool running);

    std::vector<std::string> paths;
    std::shared_ptr<PHASE_SERIES> series;
    SPIN_SLIDER* motor = nullptr;
    SPIN_SLIDER* path = nullptr;
    BUTTON* init = nullptr;
    BUTTON* stop = nullptr;
};

// The test on the panel's motor and path, then the buttons reset.
KAVEM_API int RunPhaseTestWorker(std::shared_ptr<TUNE_LINK> link);
// Opens the panel; 1.
KAVEM_API int OpenMotorPhasePanel();
