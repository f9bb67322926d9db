// The console's motor moves: MoveMotor takes the named axes to positions
// in their units through the motor queue and says where they came;
// MoveMotorX moves them by whole steps of their drivers and waits until
// they stop.

#include "Device/EngineDevice.h"
#include "Device/MotorDriver.h"
#include "Device/MotorTargets.h"
#include "Device/PanelKinds.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/NumberText.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The motor number of an axis name ("Rx" ... "LMx", any case); 0 when none.
int MotorOfName(const char* name)
{
    for (int motor = 1; motor < MOTOR_INDEX_COUNT; ++motor)
        if (::strcasecmp(MotorNames()[motor], name) == 0)
            return motor;
    return 0;
}

// The (axis, value) pairs of words 1..argc-1; false, with the reason
// printed, for an odd word, an unknown axis or a value that is no number.
bool ReadAxisPairs(int argc, char** argv, std::vector<MotorTarget>& pairs)
{
    if (argc % 2 == 0) {
        GetErrorPrintFunction()("%s: each axis needs its value.\n", argv[0]);
        return false;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const int motor = MotorOfName(argv[i]);
        if (motor == 0) {
            GetErrorPrintFunction()("%s: no motor axis '%s'.\n", argv[0], argv[i]);
            return false;
        }
        double value = 0;
        const int read = ParseNumber(&value, argv[i + 1]);
        if (read == 0 || argv[i + 1][read] != '\0' || !std::isfinite(value)) {
            GetErrorPrintFunction()("%s: '%s' is no value for %s.\n", argv[0], argv[i + 1], MotorName(motor));
            return false;
        }
        pairs.push_back({motor, value});
    }
    return true;
}

struct MovedAxes {
    std::vector<MotorTarget> targets;
};

// On the main thread once the move is over: where each axis stands.
void PrintArrivedAxes(void* data)
{
    auto* moved = static_cast<MovedAxes*>(data);
    for (const MotorTarget& t : moved->targets) {
        double position = 0;
        if (EngineGetPosition(t.motor, &position))
            GetPrintFunction()("Motor %s is at %.4f.\n", MotorName(t.motor), position);
        else
            GetErrorPrintFunction()("Motor %s: its position cannot be read.\n", MotorName(t.motor));
    }
    delete moved;
}

// On the device's thread at the move's end.
void MoveEnded(void* data)
{
    PostCallEx(&PrintArrivedAxes, nullptr, data, 0);
}

int MoveMotorCommand(int argc, char** argv)
{
    auto* moved = new MovedAxes;
    if (!ReadAxisPairs(argc, argv, moved->targets)) {
        delete moved;
        return 0;
    }
    void* engine = AcquireEngineSystem();
    if (!engine) {
        GetErrorPrintFunction()("No engine to move the motors.\n");
        delete moved;
        return 0;
    }
    ReleaseEngineSystem(engine);
    if (moved->targets.empty()) {
        delete moved;
        return 0;
    }
    const std::vector<MotorTarget> targets = moved->targets;
    if (!EngineMove(targets.data(), static_cast<int>(targets.size()), false, nullptr, &MoveEnded, moved)) {
        // A refused move calls nothing back.
        delete moved;
        GetErrorPrintFunction()("%s: the engine refused the move.\n", argv[0]);
    }
    return 0;
}

int MoveMotorXCommand(int argc, char** argv)
{
    std::vector<MotorTarget> pairs;
    if (!ReadAxisPairs(argc, argv, pairs))
        return 0;
    if (!EngineDriver()) {
        GetErrorPrintFunction()("No engine to move the motors.\n");
        return 0;
    }
    struct Stepped {
        int motor;
        int channel;
        int steps;
    };
    std::vector<Stepped> started;
    for (const MotorTarget& p : pairs) {
        int channel = 0;
        if (p.position != std::floor(p.position) || !(std::fabs(p.position) < 2e9)) {
            GetErrorPrintFunction()("%s: %s moves by whole steps, not %g.\n", argv[0], MotorName(p.motor), p.position);
            continue;
        }
        const int steps = static_cast<int>(p.position);
        if (!EngineMotorIndex(&channel, nullptr, p.motor) || !DriverStep(channel, steps, false)) {
            GetErrorPrintFunction()("Motor %s was not moved on %i steps.\n", MotorName(p.motor), steps);
            continue;
        }
        started.push_back({p.motor, channel, steps});
    }
    for (const Stepped& s : started) {
        if (DriverAwaitReady(s.channel))
            GetPrintFunction()("Motor %s was moved on %i steps.\n", MotorName(s.motor), s.steps);
        else
            GetErrorPrintFunction()("Motor %s did not stop after %i steps.\n", MotorName(s.motor), s.steps);
    }
    return 0;
}

CommandBinding gMotorCommandBindings[] = {
    {"MoveMotor", &MoveMotorCommand},
    {"MoveMotorX", &MoveMotorXCommand},
};

}  // namespace
