#pragma once
// The engine device (ENGINE_SYSTEM, Device/MotorSystem.h) as the processes
// call it: its numbered values (65560 the board connection, 65561 the run
// flag), its named state tables ("_BeforeRun"), motor moves, positions and
// conversion factors, and the engine clock, whose seconds a simulated
// station runs faster than real time (its time scale). Without a device
// the values are refused, the tables and moves fail with their callbacks
// called at once, no position is known and every factor is 0.
//
// The functions take an engine as their last argument; null (the default)
// is the installed one.
//
// Also the holder-realignment flag that the station panels set when the
// holder position measurements disagree.

#include "KavemApi.h"
#include "Device/MotorSystem.h"

#include <memory>
#include <string>
#include <vector>

enum : int {
    ENGINE_VALUE_BOARD = 65560,     // 1 while the board is connected and ready
    ENGINE_VALUE_RUN_FLAG = 65561,  // 1 marks a running state table, 0 its end
};

// The engine's data records, read and written with getData / setData.
enum : int {
    ENGINE_DATA_ENCODER = 0x10004,       // ENGINE_ENCODER_RECORD of record.motor
    ENGINE_DATA_DEVIATION = 0x10005,     // the same
    ENGINE_DATA_RESYNC = 0x10006,        // written: re-synchronises record.motor's encoder
    ENGINE_DATA_DRAWING = 0x10007,       // int: 1 while a line list is drawn
    ENGINE_DATA_RESTRICTIONS = 0x1001A,  // read: ENGINE_RESTRICTION_LIST
};
enum : int {
    ENGINE_NOTIFY_CHANGED = 0x10000,  // listener code after a motor command or value change
    ENGINE_NOTIFY_KIND = 2,
    ENGINE_ENCODER_DISAGREES = 1,           // flags bit 0
    ENGINE_NOTIFY_ENCODER_CHECK = 0x10002,  // listener codes (kind 2): start that check now
    ENGINE_NOTIFY_COVER_CHECK = 0x10003,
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

// A restriction of the drawing the device reports (16 bytes in the
// 32-bit layout; the text pointer-sized here).
struct ENGINE_RESTRICTION {
    int kind;
    const char* text;  // the device's, valid until its section is read again
    int reserved[2];
};
// Read with getData: capacity records fit in records; the device fills up
// to that many and sets count to how many it has.
struct ENGINE_RESTRICTION_LIST {
    int capacity;
    int count;
    ENGINE_RESTRICTION* records;
};
// The texts of the device's restrictions (none without a device or list).
KAVEM_API std::vector<std::string> EngineRestrictionTexts(ENGINE_SYSTEM* engine = nullptr);
// Engine data value 0x10007 (drawing); false without a device or when refused.
KAVEM_API bool EngineSetDrawing(bool drawing, ENGINE_SYSTEM* engine = nullptr);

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
                              void* argument, ENGINE_SYSTEM* engine = nullptr);
// The state table as an engine task: start (argument) as it begins,
// completion (argument) once it has run, on the main thread (posted there
// when the table ends on another). flags: none defined yet (0). Nothing,
// and false, when the engine or the table is missing.
KAVEM_API bool EngineRunStateEx(const char* name, int flags, ENGINE_SYSTEM* engine, ENGINE_CALLBACK start,
                                ENGINE_CALLBACK completion, void* argument);
// When the board reports itself not ready (value 65560 reads 0): outputs
// 1, 3, 2 and 4 are set again at once to the values they hold, and the
// state table "_BeforeRun" runs and is waited for, the run flag on as it
// starts and off at its end; retry (argument), when given, is called when
// it cannot start. True when the board then reports ready, or reports
// nothing.
KAVEM_API bool EngineReadyBoard(ENGINE_CALLBACK retry, void* argument);
// Each output item's value becomes the value the named state table sets
// on its index; the motor items are not filled (the tables' moves are not
// asked). False when the engine or the table is missing or an output is
// not set by it (the items read before stay filled).
KAVEM_API bool EngineStateTableValues(const char* name, ENGINE_ITEM* motors, int motorCount, ENGINE_ITEM* outputs,
                                      int outputCount, ENGINE_SYSTEM* engine = nullptr);
enum : int {
    ENGINE_VALUE_ZOOM = 0x10009,  // int: the current zoom number
};
// Moves the motors: start (argument) as the move begins; with wait the
// call returns once the move has ended, finish then called on the calling
// thread (false when it did not end within a minute of the engine clock);
// a wait on the main thread serves its marshalled calls meanwhile. Without
// wait finish runs on the device's thread at the move's end. False without
// a device (the callbacks then called at once) or for a refused move (no
// callback).
KAVEM_API bool EngineMove(const ENGINE_ITEM* targets, int count, bool wait, ENGINE_CALLBACK start,
                          ENGINE_CALLBACK finish, void* argument, ENGINE_SYSTEM* engine = nullptr);
// Told by EngineMove once the device took a move of at least one target,
// with the targets, on the thread that asked for the move.
using MOTOR_MOVE_LISTENER = void (*)(const ENGINE_ITEM* targets, int count, void* data);
// A listener is told once per registration; removing takes one
// registration of the pair away (none: nothing).
KAVEM_API void AddMotorMoveListener(MOTOR_MOVE_LISTENER listener, void* data);
KAVEM_API void RemoveMotorMoveListener(MOTOR_MOVE_LISTENER listener, void* data);
// A move of the motor queue. The callbacks get the argument: start as the
// move begins (on the posting thread), complete when it has ended with
// every motor at its target, finish when the task is over (also after a
// later move took over; both on the device's thread). The owner deletes a
// task once finished, or never posted; one made with MOTOR_TASK_SELF_DELETE
// deletes itself after its finish.
enum : int {
    MOTOR_TASK_INITIALISE = 1,  // reference search instead of a move; bits 1-3 the lowest level
    MOTOR_TASK_SELF_DELETE = 32,
};
class KAVEM_API MOTOR_TASK {
public:
    MOTOR_TASK(const ENGINE_ITEM* items, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK complete,
               ENGINE_CALLBACK finish, void* argument, int mode);
    MOTOR_TASK(const MOTOR_TASK&) = delete;
    MOTOR_TASK& operator=(const MOTOR_TASK&) = delete;

    const MotorTargetList& targets() const { return targets_; }
    int mode() const { return mode_; }

private:
    friend MOTOR_TASK* MakeMotorTask(const ENGINE_ITEM*, int, ENGINE_CALLBACK, ENGINE_CALLBACK, ENGINE_CALLBACK, void*,
                                     int, ENGINE_SYSTEM*);
    friend bool PostMotorTask(MOTOR_TASK* task);
    static void Started(void* task);
    static void Ended(void* task);

    MotorTargetList targets_;
    ENGINE_CALLBACK start_, complete_, finish_;
    void* argument_;
    int mode_;
    ENGINE_SYSTEM* engine_ = nullptr;  // the engine it moves
    bool posted_ = false;
};

// A task for the targets (with MOTOR_TASK_INITIALISE the motors to
// initialise, complete once their search has ended); null without a
// device or for no targets.
KAVEM_API MOTOR_TASK* MakeMotorTask(const ENGINE_ITEM* items, int count, ENGINE_CALLBACK start,
                                    ENGINE_CALLBACK complete, ENGINE_CALLBACK finish, void* argument, int mode,
                                    ENGINE_SYSTEM* engine = nullptr);
// Starts the task's move on the task's engine (a move still running ends
// where it stands);
// false without a device, for a task posted before or a refused move (no
// callback; the task stays the caller's).
KAVEM_API bool PostMotorTask(MOTOR_TASK* task);
// A self-deleting task of the program's target list, posted; without a
// device, program or task, or when refused, the callbacks are called at
// once (start, complete, finish) and the answer is false.
KAVEM_API bool PostProgramMotorTask(MotorTargetHolder* program, ENGINE_CALLBACK start, ENGINE_CALLBACK complete,
                                    ENGINE_CALLBACK finish, void* argument, ENGINE_SYSTEM* engine = nullptr);
// EngineMove without waiting, the device tracking the motors meanwhile
// (engine value 65548 on: its listeners hear the positions change) until
// completion (argument) runs at the end.
KAVEM_API bool EngineMoveTracked(const ENGINE_ITEM* items, int count, ENGINE_CALLBACK completion, void* argument,
                                 ENGINE_SYSTEM* engine = nullptr);
enum : int {
    ENGINE_VALUE_TRACKING = 65548
};

// The device's path executor for the listed motors and output items
// (each list's motor numbers; their positions are not used), freed with
// its release; null without a device or when it cannot run one.
KAVEM_API ENGINE_PATH_EXECUTOR* MakeEnginePathExecutor(const MotorTargetList& motors, const MotorTargetList& items,
                                                       ENGINE_SYSTEM* engine = nullptr);

// Each item's speed becomes the nearest one its motor's driver can
// produce; false without a device or for a motor outside 1-15 or missing.
KAVEM_API bool EngineSnapSpeeds(MotorTargetList& items, ENGINE_SYSTEM* engine = nullptr);
// The longest engine seconds the drivers of the listed motors ask to wait
// (with settle until they have settled); false without a device or when a
// driver gives no value.
KAVEM_API bool EngineMotorWaitTime(double* seconds, bool settle, const ENGINE_ITEM* items, int count,
                                   ENGINE_SYSTEM* engine = nullptr);
// The device leaves power saving, on the main thread (passed there from
// another thread); nothing without a device.
KAVEM_API void EngineWakeUp(ENGINE_SYSTEM* engine = nullptr);

// The motor's position in degrees; false without a device or motor.
KAVEM_API bool EngineGetPosition(int motor, double* degrees, ENGINE_SYSTEM* engine = nullptr);
// The positions of motors 1..count; false (positions untouched) without a
// device or when one is unknown.
KAVEM_API bool EngineGetPositions(double* positions, int count, ENGINE_SYSTEM* engine = nullptr);
// Each item's position becomes its motor's current target; false (items
// untouched) without a device or when one is unknown.
KAVEM_API bool EngineGetTargetPositions(ENGINE_ITEM* items, int count, ENGINE_SYSTEM* engine = nullptr);
// Motor 1's conversion factor; 0 when the engine cannot tell.
KAVEM_API double EngineMotor1Factor(ENGINE_SYSTEM* engine = nullptr);
// The device's synchronised-scan test (axis, factor, interval); false
// without a device.
KAVEM_API bool EngineSupportsSyncScan(int axis, double factor, double interval, ENGINE_SYSTEM* engine = nullptr);
// An engine value; false without a device or when refused.
KAVEM_API bool EngineGetValue(int id, int* value, ENGINE_SYSTEM* engine = nullptr);
KAVEM_API bool EngineSetEngineValue(int id, int value, ENGINE_SYSTEM* engine = nullptr);
// The same with decimals (ENGINE_SYSTEM::getDecimal); false without an
// engine or when refused.
KAVEM_API bool EngineGetDecimal(int id, double* value, ENGINE_SYSTEM* engine = nullptr);
KAVEM_API bool EngineSetDecimal(int id, double value, ENGINE_SYSTEM* engine = nullptr);

// The time scale of the installed device; 1 without one.
KAVEM_API double EngineTimeScale(ENGINE_SYSTEM* engine = nullptr);
// The real milliseconds that the engine-clock seconds take (at least 1).
KAVEM_API unsigned int EngineClockMs(double seconds, ENGINE_SYSTEM* engine = nullptr);
// Waits the engine-clock milliseconds (nothing for 0 or less).
KAVEM_API void PauseEngineClock(int milliseconds);

// The device's listeners (nothing without a device).
KAVEM_API void EngineAddListener(void (*listener)(void* argument, int code, int kind), void* argument,
                                 ENGINE_SYSTEM* engine = nullptr);
KAVEM_API void EngineRemoveListener(void (*listener)(void* argument, int code, int kind), void* argument,
                                    ENGINE_SYSTEM* engine = nullptr);
// The motor's encoder record; false without a device or motor.
KAVEM_API bool EngineGetEncoderRecord(int motor, ENGINE_ENCODER_RECORD* record, ENGINE_SYSTEM* engine = nullptr);
// Re-synchronises the motor's encoder with its position.
KAVEM_API bool EngineResyncEncoder(int motor, ENGINE_SYSTEM* engine = nullptr);

// Microseconds of warm-up still to wait for output 9 (power supply), 10
// (temperature mode) or 5 (laser): with switchOn and the value below 256
// it is first set to 257 (9) or 511 (10, 5); then the warm-up time less
// the engine-clock time since it was switched on (0 once warm); -1
// without the value or a warm-up time.
KAVEM_API long long PowerSupplyWarmUpLeft(bool switchOn, ENGINE_SYSTEM* engine = nullptr);
KAVEM_API long long TemperatureModeWarmUpLeft(bool switchOn, ENGINE_SYSTEM* engine = nullptr);
KAVEM_API long long LaserWarmUpLeft(bool switchOn, ENGINE_SYSTEM* engine = nullptr);
// True with *seconds the automatic off delay of output 9, 5 or 10 (at
// least 0).
KAVEM_API bool EngineOffDelay(double* seconds, int item, ENGINE_SYSTEM* engine = nullptr);

// Each listed motor's speed (units per second) into its item; false
// without a device or for a motor outside 1-15 or missing.
KAVEM_API bool EngineGetMotorSpeeds(MotorTargetList& items, ENGINE_SYSTEM* engine = nullptr);
// Sets them, speeds below 1e-9 taken as 1e-9.
KAVEM_API bool EngineSetMotorSpeeds(const MotorTargetList& items, ENGINE_SYSTEM* engine = nullptr);

// Shifts the motor's position counter by whole periods, without moving it,
// until the position lies in (low, high], a window at least one period
// wide; true when it lies there.
KAVEM_API bool EngineWrapMotorPosition(int motor, double period, double low, double high,
                                       ENGINE_SYSTEM* engine = nullptr);
// Motor 1 (period 360) into (-180, 200], on the main thread.
KAVEM_API void EngineUnwindMotor1(ENGINE_SYSTEM* engine = nullptr);
// Shifts motor 1's counter by the value (whole steps) without moving it.
KAVEM_API bool EngineShiftMotor1Counter(double value, ENGINE_SYSTEM* engine = nullptr);

// Per item the motor's presence (1/0 in present[i]), its lowest and
// highest position and its range in steps; false without a device.
KAVEM_API bool EngineGetRanges(const ENGINE_ITEM* items, int count, int* present, double* low, double* high,
                               double* steps, ENGINE_SYSTEM* engine = nullptr);
// Rounds the items' positions in place to their motors' step grid
// (clamped to the work area); false without a device or for a missing motor.
KAVEM_API bool EngineRoundPositions(ENGINE_ITEM* items, int count, ENGINE_SYSTEM* engine = nullptr);
// The rounded positions into out (count of them); false without a device.
KAVEM_API bool EngineConvertPositions(const ENGINE_ITEM* items, int count, double* out,
                                      ENGINE_SYSTEM* engine = nullptr);

// Zones (EngineZones.cpp). 1 without a device; otherwise 1 when every
// target of both lists lies inside its motor's range and, when the device
// has working zones, both lists lie inside one common working zone; else 0.
// Motors a list does not name stand where they are.
KAVEM_API int CheckMotorTargets(const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to, int toCount,
                                ENGINE_SYSTEM* engine = nullptr);
// True when the straight move between the two lists enters no forbidden
// zone (true without a device).
KAVEM_API bool EngineCheckSegment(const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to, int toCount,
                                  ENGINE_SYSTEM* engine = nullptr);
// Fills path (MotorTargetList*, freed with FreeMotorTargetLists) with the
// intermediate targets of a way around the forbidden zones, none when the
// straight move is allowed; false when no way is found.
KAVEM_API bool EngineFindPath(PtrArray& path, const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to,
                              int toCount, ENGINE_SYSTEM* engine = nullptr);
// One text per zone containing the position: its name, ":" and
// " %s: %.1f %.1f" per motor range.
KAVEM_API void DescribeEngineZones(std::vector<std::string>& texts, const ENGINE_ITEM* items, int count,
                                   ENGINE_SYSTEM* engine = nullptr);

// Motor 1, 2 or 3 (kind 0, 1, 2): its range in steps / (upper - lower) *
// 180; 0 without a range.
KAVEM_API double MotorHalfTurnSteps(int kind, ENGINE_SYSTEM* engine = nullptr);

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
    // For a waiter that may give up before the end (a Stop): the finish
    // argument is a reference to the completion of its own, which Released
    // sets and drops, so a late end touches no record that went. The
    // callback must come exactly once.
    void* hold();
    static void Released(void* held);

private:
    std::shared_ptr<Notification> done_;
};

// The holder-realignment flag (0 at start).
KAVEM_API void SetHolderRealignFlag(unsigned char flag);
KAVEM_API unsigned char GetHolderRealignFlag();
