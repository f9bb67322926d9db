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

#include <string>
#include <vector>

enum : int {
    ENGINE_VALUE_BOARD = 65560,     // 1 while the board is connected and ready
    ENGINE_VALUE_RUN_FLAG = 65561,  // 1 marks a running state table, 0 its end
};

// The engine's data records, read and written with getData / setData.
enum : int {
    ENGINE_DATA_ENCODER = 0x10004,    // ENGINE_ENCODER_RECORD of record.motor
    ENGINE_DATA_DEVIATION = 0x10005,  // the same
    ENGINE_DATA_RESYNC = 0x10006,     // written: re-synchronises record.motor's encoder
};
enum : int {
    ENGINE_NOTIFY_CHANGED = 0x10000,  // listener code after a motor command or value change
    ENGINE_NOTIFY_KIND = 2,
    ENGINE_ENCODER_DISAGREES = 1,     // flags bit 0
};

#pragma pack(push, 4)
struct ENGINE_ENCODER_RECORD {
    int size;          // 20
    int motor;         // 1-15
    int flags;         // ENGINE_ENCODER_DISAGREES
    double deviation;  // encoder minus position, degrees
};
#pragma pack(pop)
static_assert(sizeof(ENGINE_ENCODER_RECORD) == 20, "the engine's encoder record is 20 bytes");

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
// The device's synchronised-scan test (axis, factor, interval); false
// without a device.
KAVEM_API bool EngineSupportsSyncScan(int axis, double factor, double interval);
// An engine value; false without a device or when refused.
KAVEM_API bool EngineGetValue(int id, int* value);
KAVEM_API bool EngineSetEngineValue(int id, int value);

// The time scale of the installed device; 1 without one.
KAVEM_API double EngineTimeScale();
// The real milliseconds that the engine-clock seconds take (at least 1).
KAVEM_API unsigned int EngineClockMs(double seconds);

// The device's listeners (nothing without a device).
KAVEM_API void EngineAddListener(void (*listener)(void* argument, int code, int kind), void* argument);
KAVEM_API void EngineRemoveListener(void (*listener)(void* argument, int code, int kind), void* argument);
// The motor's encoder record; false without a device or motor.
KAVEM_API bool EngineGetEncoderRecord(int motor, ENGINE_ENCODER_RECORD* record);
// Re-synchronises the motor's encoder with its position.
KAVEM_API bool EngineResyncEncoder(int motor);

// Microseconds of warm-up still to wait for output 9 (power supply), 10
// (temperature mode) or 5 (laser): with switchOn and the value below 256
// it is first set to 257 (9) or 511 (10, 5); then the warm-up time less
// the engine-clock time since it was switched on (0 once warm); -1
// without the value or a warm-up time.
KAVEM_API long long PowerSupplyWarmUpLeft(bool switchOn);
KAVEM_API long long TemperatureModeWarmUpLeft(bool switchOn);
KAVEM_API long long LaserWarmUpLeft(bool switchOn);
// True with *seconds the automatic off delay of output 9, 5 or 10 (at
// least 0).
KAVEM_API bool EngineOffDelay(double* seconds, int item);

// Each listed motor's speed (units per second) into its item; false
// without a device or for a motor outside 1-15 or missing.
KAVEM_API bool EngineGetMotorSpeeds(MotorTargetList& items);
// Sets them, speeds below 1e-9 taken as 1e-9.
KAVEM_API bool EngineSetMotorSpeeds(const MotorTargetList& items);

// Shifts the motor's position counter by whole periods, without moving it,
// until the position lies in (low, high], a window at least one period
// wide; true when it lies there.
KAVEM_API bool EngineWrapMotorPosition(int motor, double period, double low, double high);
// Motor 1 (period 360) into (-180, 200], on the main thread.
KAVEM_API void EngineUnwindMotor1();
// Shifts motor 1's counter by the value (whole steps) without moving it.
KAVEM_API bool EngineShiftMotor1Counter(double value);

// Per item the motor's presence (1/0 in present[i]), its lowest and
// highest position and its range in steps; false without a device.
KAVEM_API bool EngineGetRanges(const ENGINE_ITEM* items, int count, int* present, double* low, double* high,
                               double* steps);
// Rounds the items' positions in place to their motors' step grid
// (clamped to the work area); false without a device or for a missing motor.
KAVEM_API bool EngineRoundPositions(ENGINE_ITEM* items, int count);
// The rounded positions into out (count of them); false without a device.
KAVEM_API bool EngineConvertPositions(const ENGINE_ITEM* items, int count, double* out);

// Zones (EngineZones.cpp). 1 without a device; otherwise 1 when every
// target of both lists lies inside its motor's range and, when the device
// has working zones, both lists lie inside one common working zone; else 0.
// Motors a list does not name stand where they are.
KAVEM_API int CheckMotorTargets(const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to, int toCount);
// True when the straight move between the two lists enters no forbidden
// zone (true without a device).
KAVEM_API bool EngineCheckSegment(const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to, int toCount);
// Fills path (MotorTargetList*, freed with FreeMotorTargetLists) with the
// intermediate targets of a way around the forbidden zones, none when the
// straight move is allowed; false when no way is found.
KAVEM_API bool EngineFindPath(PtrArray& path, const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to,
                              int toCount);
// One text per zone containing the position: its name, ":" and
// " %s: %.1f %.1f" per motor range.
KAVEM_API void DescribeEngineZones(std::vector<std::string>& texts, const ENGINE_ITEM* items, int count);

// Motor 1, 2 or 3 (kind 0, 1, 2): its range in steps / (upper - lower) *
// 180; 0 without a range.
KAVEM_API double MotorHalfTurnSteps(int kind);

class Notification;

// A motion's completion: arm before the motion, pass Finished with the
// record as the finish callback, then wait.
class KAVEM_API MOTION_WAIT {
public:
    MOTION_WAIT();
    ~MOTION_WAIT();
    MOTION_WAIT(const MOTION_WAIT&) = delete;
    MOTION_WAIT& operator=(const MOTION_WAIT&) = delete;

    void arm();
    // True once finished; milliseconds 0 waits without limit.
    bool wait(unsigned int milliseconds);
    static void Finished(void* wait);

private:
    Notification* done_;
};

// The holder-realignment flag (0 at start).
KAVEM_API void SetHolderRealignFlag(unsigned char flag);
KAVEM_API unsigned char GetHolderRealignFlag();
