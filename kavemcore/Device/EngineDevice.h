#pragma once
// The station's engine device as the processes call it: its numbered
// values (65560 the board connection, 65561 the run flag), its named state
// tables ("_BeforeRun"), motor moves and the motors' conversion factors.
// The station's driver module installs the device (the simulated station
// does); without one the values are refused, the tables and moves fail
// with their callbacks called at once, and every factor is 0.
//
// Also the holder-realignment flag that the station panels set when the
// holder position measurements disagree.

#include "KavemApi.h"

enum : int {
    ENGINE_VALUE_BOARD = 65560,     // 1 while the board is connected and ready
    ENGINE_VALUE_RUN_FLAG = 65561,  // 1 marks a running state table, 0 its end
};

typedef void (*ENGINE_CALLBACK)(void* argument);

// One output item or motor target of the engine.
struct ENGINE_ITEM {
    int index;
    double value;
};

// Crosses the driver module's boundary: every operation is virtual.
class ENGINE_DEVICE {
public:
    // 0 with the value; 1 when refused.
    virtual int getValue(int id, int* value) = 0;
    virtual int setValue(int id, int value) = 0;
    // Runs the named state table: start (argument) as it begins, finish
    // (argument) at its end; with wait the call returns after finish.
    // False when the device has no such table (no callback is called).
    virtual bool runState(const char* name, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                          void* argument) = 0;
    // Moves the motors (index 1-15) to their positions in degrees, the
    // same callbacks; false when a motor does not exist (nothing moves).
    virtual bool move(const ENGINE_ITEM* targets, int count, bool wait, ENGINE_CALLBACK start,
                      ENGINE_CALLBACK finish, void* argument) = 0;
    // The motor's position in degrees; false when it does not exist.
    virtual bool position(int motor, double* degrees) = 0;
    // The motor's steps per degree; 0 when the device cannot tell.
    virtual double conversionFactor(int motor) = 0;

protected:
    ~ENGINE_DEVICE() = default;
};

// The device stays the installer's (null: none).
KAVEM_API void SetEngineDevice(ENGINE_DEVICE* device);
KAVEM_API ENGINE_DEVICE* GetEngineDevice();

// Sets the count output items (lights 1-3: 256 + level when on, the pump
// 4) at once, each value rounded; false without engine outputs or when one
// was refused.
KAVEM_API bool EngineSetValueSync(const ENGINE_ITEM* items, int count);
// The device's state table; false without a device or table, the
// callbacks then called at once (start, then finish).
KAVEM_API bool EngineRunState(const char* name, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                              void* argument);
// The device's move; false without a device (the callbacks then called at
// once) or for a refused move.
KAVEM_API bool EngineMove(const ENGINE_ITEM* targets, int count, bool wait, ENGINE_CALLBACK start,
                          ENGINE_CALLBACK finish, void* argument);
// The motor's position in degrees; false without a device or motor.
KAVEM_API bool EngineGetPosition(int motor, double* degrees);
// Motor 1's conversion factor; 0 when the engine cannot tell.
KAVEM_API double EngineMotor1Factor();
// An engine value; false without a device or when refused.
KAVEM_API bool EngineGetValue(int id, int* value);
KAVEM_API bool EngineSetEngineValue(int id, int value);

// The holder-realignment flag (0 at start).
KAVEM_API void SetHolderRealignFlag(unsigned char flag);
KAVEM_API unsigned char GetHolderRealignFlag();
