#pragma once
// The motor tune procedures that talk to the station driver: the encoder
// zero and encoder-to-step mapping of a motor with an absolute encoder,
// and the initialisation phase test of a motor without one (its series of
// reported phases, their summary and the recommended phase).

#include "KavemApi.h"
#include "Device/MotorDriver.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class ENGINE_SYSTEM;
class PROPERTY_SET;

// The mapping the driver applies to an encoder reading x: t = (A + x) / S
// (truncated), t < 0 taken as D - ((-t) mod D), then round((t mod D) * k)
// + Z. False (position untouched) for S 0 or D below 1.
struct KAVEM_API ENCODER_STEP_MAPPING {
    int a = 0, s = 0, d = 0, z = 0;
    double k = 0;

    bool position(int x, int* step) const;
};

// Measures the encoder of the value set's motor at its current position
// and at its phase-0 position, writes the encoder converter and the step
// mapping that make the current position step 0, prints the lines for the
// device description and whether the mapping is stable. Holds the calling
// thread for ten or twenty engine seconds. A mapping that cannot be made
// (fewer than one period per turn, a refused write) is an error line.
KAVEM_API void SetEncoderZero(PROPERTY_SET* values, ENGINE_SYSTEM* engine = nullptr);

// The arithmetic mean; 0 for none.
KAVEM_API double IntArrayMean(const std::vector<int>& values);
// Prints "<title> Phases n:", the phases (unwrapped ones with their
// unwrapped value), the average and the recommended phase; answers it.
KAVEM_API int PhaseSummary(const std::vector<int>& phases, const std::vector<int>& distances, const char* title,
                           int period);

// What the reports of one series gave, shared by the listener that adds to
// it and the worker that reads it.
class KAVEM_API PHASE_SERIES {
public:
    void clear();
    // A report of motor: kept when it initialised without the encoder.
    void add(const MOTOR_INIT_RECORD& report, int motor);
    void read(std::vector<int>* phases, std::vector<int>* distances, std::vector<int>* steps);

private:
    std::mutex lock_;
    std::vector<int> phases_, distances_, steps_;
};

enum : int {
    PHASE_TEST_RUNS = 10,  // at most per series
    PHASE_TEST_DONE = 0,
    PHASE_TEST_NO_ENGINE = 1,
    PHASE_TEST_NO_DRIVER = 2,
    PHASE_TEST_NO_CHANNEL = 3,
    PHASE_TEST_NO_PATH = 4,
};

// The phase test of motor on the path (its name; empty: none): the
// measuring series with the driver's phase cleared, the trial series with
// the recommended phase, the driver's own parameters restored. Stop ends a
// series after the run in progress. One of the PHASE_TEST_ results.
KAVEM_API int RunPhaseTest(PHASE_SERIES& series, int motor, const std::string& path, const std::atomic<int>& stop,
                           ENGINE_SYSTEM* engine = nullptr);
