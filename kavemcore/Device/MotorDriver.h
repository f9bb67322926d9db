#pragma once
// The engine device's station driver: its motor channels, relative steps,
// encoders, the step position in the phase cycle and the motor parameters;
// the records that cross to it and back, with 32-bit fields; and the
// engine calls over them. Every call answers its failure without an engine
// or driver.

#include "KavemApi.h"

#include <cstdint>

class ENGINE_SYSTEM;
class MotorTargetList;

enum : int {
    OUTPUT_VALUES_CHANGED_ID = 0x10001,  // listener code: an output value changed
    INPUT_VALUES_CHANGED_ID = 0x10002,   // the sampled inputs (19, 20) changed
    MOTOR_INIT_REPORT_ID = 0x1000A,      // a motor finished its initialisation
    ENGINE_VALUE_HW_TRIGGER = 0x10010,   // 1 while photos are triggered by the motors
    ENGINE_INPUT_SPEED = 19,             // speed read-out
    ENGINE_INPUT_CURRENT = 20,           // current read-out
};

// The last initialisation's report (getData MOTOR_INIT_REPORT_ID, the
// caller setting size to 20 or 28).
struct MOTOR_INIT_RECORD {
    uint32_t size;
    uint32_t motor;
    uint32_t flags;  // MOTOR_INIT_DONE, MOTOR_INIT_BY_ENCODER
    int32_t steps;   // the encoder value with MOTOR_INIT_BY_ENCODER
    int32_t distance;
    int32_t phase;  // size 28 only
    int32_t secondPhase;
};
static_assert(sizeof(MOTOR_INIT_RECORD) == 28, "the initialisation report is 28 bytes");
enum : uint32_t {
    MOTOR_INIT_DONE = 1,
    MOTOR_INIT_BY_ENCODER = 2,
};

// A driver channel's parameters; mask names the fields given or wanted.
struct MOTOR_DRIVER_PARAMS {
    uint32_t size;  // 36
    uint32_t mask;
    uint32_t unused1[2];
    uint8_t phaseFlag;  // MOTOR_PARAM_PHASE_FLAG: stop the search at phase
    uint8_t padding[3];
    int32_t phase;   // MOTOR_PARAM_PHASE
    int32_t period;  // MOTOR_PARAM_PERIOD
    uint32_t unused2[2];
};
static_assert(sizeof(MOTOR_DRIVER_PARAMS) == 36, "the motor parameters are 36 bytes");
enum : uint32_t {
    MOTOR_PARAM_PHASE_FLAG = 2,
    MOTOR_PARAM_PHASE = 4,
    MOTOR_PARAM_PERIOD = 8,
};

// The station driver (ENGINE_SYSTEM::driver). Each answers 0 on success.
class STATION_MOTOR_DRIVER {
public:
    virtual int step(int channel, int steps) = 0;
    virtual int ready(int channel, int* ready) = 0;
    virtual int encoder(int channel, int* value) = 0;
    virtual int currentPosition(int channel, int* position) = 0;
    virtual int getParams(int channel, MOTOR_DRIVER_PARAMS* params) = 0;
    virtual int setParams(int channel, const MOTOR_DRIVER_PARAMS* params) = 0;

protected:
    ~STATION_MOTOR_DRIVER() = default;
};

// The engine's station driver; null without an engine or driver.
KAVEM_API STATION_MOTOR_DRIVER* EngineDriver(ENGINE_SYSTEM* engine = nullptr);
// The driver channel of motor 1..15; false outside or when not configured.
KAVEM_API bool EngineMotorIndex(int* channel, ENGINE_SYSTEM* engine, int motor);
// Moves the channel by steps; with wait polls until the driver reports the
// move finished (at most a minute of the engine clock). False when refused
// or, waiting, when it did not finish.
KAVEM_API bool DriverStep(int channel, int steps, bool wait, ENGINE_SYSTEM* engine = nullptr);
// Polls until the driver reports the channel ready (at most a minute of
// the engine clock); false when it refuses or did not get ready.
KAVEM_API bool DriverAwaitReady(int channel, ENGINE_SYSTEM* engine = nullptr);
// Moves each listed motor (number, amount in its units) that has a driver
// channel by round(amount / step size) steps, printing "Motor %s was moved
// on %i steps.\n", and waits until the driver reports it ready. A motor
// without a channel or step size, a refused step or one that did not end
// is reported on the error output; false then, and without an engine.
KAVEM_API bool MoveMotorsRelative(const MotorTargetList& motors, ENGINE_SYSTEM* engine = nullptr);
// The encoder value; 0 without a driver or when it refuses.
KAVEM_API int DriverEncoder(int channel, ENGINE_SYSTEM* engine = nullptr);
// The step position in the phase cycle; false when the driver cannot tell.
KAVEM_API bool DriverCurrentPosition(int* position, int channel, ENGINE_SYSTEM* engine = nullptr);
// The channel's parameters (params->size 36); false when refused.
KAVEM_API bool DriverGetParams(int channel, MOTOR_DRIVER_PARAMS* params, ENGINE_SYSTEM* engine = nullptr);
KAVEM_API bool DriverSetParams(int channel, const MOTOR_DRIVER_PARAMS& params, ENGINE_SYSTEM* engine = nullptr);
// The last initialisation report, record->size set by the caller (20 or
// 28); false without one.
KAVEM_API bool EngineGetMotorInitRecord(MOTOR_INIT_RECORD* record, ENGINE_SYSTEM* engine = nullptr);
