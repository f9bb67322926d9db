#pragma once
// The engine device (ENGINE_SYSTEM, Device/MotorSystem.h) as the processes
// call it: its numbered values (65560 the board connection, 65561 the run
// flag), its named state tables ("_BeforeRun"), motor moves, positions and
// conversion factors, and the engine clock, whose seconds a simulated
// station runs faster than real time (its time scale). Without a device
// the values are refused, the tables and moves fail with their callbacks
// called at once, no position is known and every factor is 0.
//
// Also the holder-realignment flag that the station panels set when the
// holder position measurements disagree.

#include "KavemApi.h"
#include "Device/MotorSystem.h"

enum : int {
    ENGINE_VALUE_BOARD = 65560,     // 1 while the board is connected and ready
    ENGINE_VALUE_RUN_FLAG = 65561,  // 1 marks a running state table, 0 its end
};

// One output item or motor target of the engine.
using ENGINE_ITEM = MotorTarget;

// Sets the count output items (lights 1-3: 256 + level when on, the pump
// 4) at once, each value rounded; false without engine outputs or when one
// was refused.
KAVEM_API bool EngineSetValueSync(const ENGINE_ITEM* items, int count);
// The device's state table; false without a device or table, the
// callbacks then called at once (start, then finish). With wait it
// returns once the table has ended.
KAVEM_API bool EngineRunState(const char* name, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                              void* argument);
// Moves the motors: start (argument) as the move begins; with wait the
// call returns once the move has ended, finish then called on the calling
// thread (false when it did not end within a minute of the engine clock);
// a wait on the main thread serves its marshalled calls meanwhile. Without
// wait finish runs on the device's thread at the move's end. False without
// a device (the callbacks then called at once) or for a refused move (no
// callback).
KAVEM_API bool EngineMove(const ENGINE_ITEM* targets, int count, bool wait, ENGINE_CALLBACK start,
                          ENGINE_CALLBACK finish, void* argument);
// The motor's position in degrees; false without a device or motor.
KAVEM_API bool EngineGetPosition(int motor, double* degrees);
// The positions of motors 1..count; false (positions untouched) without a
// device or when one is unknown.
KAVEM_API bool EngineGetPositions(double* positions, int count);
// Motor 1's conversion factor; 0 when the engine cannot tell.
KAVEM_API double EngineMotor1Factor();
// An engine value; false without a device or when refused.
KAVEM_API bool EngineGetValue(int id, int* value);
KAVEM_API bool EngineSetEngineValue(int id, int value);

// The time scale of the installed device; 1 without one.
KAVEM_API double EngineTimeScale();
// The real milliseconds that the engine-clock seconds take (at least 1).
KAVEM_API unsigned int EngineClockMs(double seconds);

// The holder-realignment flag (0 at start).
KAVEM_API void SetHolderRealignFlag(unsigned char flag);
KAVEM_API unsigned char GetHolderRealignFlag();
