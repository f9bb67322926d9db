#pragma once
// The station's motors as the processes reach them: positions in degrees,
// moves that end with a completion callback, and the engine clock, whose
// seconds a simulated station runs faster than real time (its time
// scale). The station's driver installs the motors; without them no
// position is known and no move starts.

#include "KavemApi.h"
#include "Device/MotorTargets.h"

typedef void (*MOTOR_MOVE_DONE)(void* data);

class KAVEM_API ENGINE_MOTORS {
public:
    virtual ~ENGINE_MOTORS() = default;
    // Positions of motors 1..count in degrees; false when unknown.
    virtual bool getPositions(double* positions, int count) = 0;
    // Starts the move to the targets and returns; done (data) runs once,
    // on the driver's thread, when the move has ended. False when the
    // move is refused (done is then never called).
    virtual bool move(const MotorTarget* targets, int count, MOTOR_MOVE_DONE done, void* data) = 0;
    // Engine-clock seconds per real second (1 for real hardware).
    virtual double timeScale() { return 1.0; }
};

// The caller keeps the motors and must outlive their use; null: none.
KAVEM_API void SetEngineMotors(ENGINE_MOTORS* motors);
KAVEM_API ENGINE_MOTORS* GetEngineMotors();

// The positions of motors 1..count; false (positions untouched) without
// motors.
KAVEM_API bool EngineGetPositions(double* positions, int count);
// Starts the move; with wait set returns once it has ended (false when it
// did not end within a minute of the engine clock), otherwise done (data)
// runs when it ends. False without motors or when refused.
KAVEM_API bool EngineMove(const MotorTargetList& targets, int wait, MOTOR_MOVE_DONE done, void* data);

// The time scale of the installed motors; 1 without any.
KAVEM_API double EngineTimeScale();
// The real milliseconds that the engine-clock seconds take (at least 1).
KAVEM_API unsigned int EngineClockMs(double seconds);
