#pragma once
// The station's engine system, the one engine device: which motors exist
// and stand at their power-off position, parking them before the program
// ends, the intensive motor test, and (Device/EngineDevice.h) its values,
// state tables, motor moves, positions and the engine clock. The station's
// driver module installs it (StationDriver.h); without one no motor exists
// and every motor counts as parked.

#include "KavemApi.h"
#include "Device/MotorTargets.h"

#include <climits>
#include <cmath>

typedef void (*ENGINE_CALLBACK)(void* argument);
class STATION_MOTOR_DRIVER;  // Device/MotorDriver.h
class ENGINE_CAMERA;         // Device/EngineCamera.h

// A zone of the motors' space: a box over some motors (the others free).
struct ENGINE_ZONE {
    enum : int {
        MOTION = 0,
        WORKING = 1,
        FORBIDDEN = 2
    };
    char name[32];
    int kind;
    int count;  // ranges used
    struct {
        int motor;
        double low, high;
    } ranges[15];
};

enum : int {
    MOTOR_COUNT = 15,              // motors 1-15
    MOTOR_TEST_INIT_MODE = 0x400,  // bit 10 of a test mask
};

// The engine's continuous-path executor for some motors and output items
// (MakeEnginePathExecutor, Device/EngineDevice.h): moves at given speeds
// with output values set as each move begins, one at a time or as a
// stream of commands. One thread uses it at a time.
class ENGINE_PATH_EXECUTOR {
public:
    enum : int {
        FEED_TAKEN = 0,
        FEED_REFUSED = 1,  // not started, or a motor or item it does not drive
        FEED_BUSY = 3,     // offer the same command again later
    };
    virtual ~ENGINE_PATH_EXECUTOR() = default;
    // Moves to the targets at the speeds (none: the speeds its motors had
    // when it was made), the values set as the move begins, and returns
    // once the move has ended. False for a refused move, or when it has not
    // ended 120 engine seconds after its expected end: every value item is
    // then set to 0 (the beam off) first.
    virtual bool move(const MotorTarget* targets, int count, const MotorTarget* speeds, int speedCount,
                      const MotorTarget* values, int valueCount) = 0;
    // The stream: start, then feed commands in order (index: the caller's
    // number of the command). A command without targets only sets its
    // values, once every command before it has run.
    virtual bool start() = 0;
    virtual int feed(const MotorTarget* targets, int count, const MotorTarget* speeds, int speedCount,
                     const MotorTarget* values, int valueCount, int index) = 0;
    // Sets the values at once (the laser off) and drops the commands not
    // yet begun; the index to resume from (the running command's, else the
    // first dropped one's), -1 when nothing was pending.
    virtual int laserOff(const MotorTarget* values, int valueCount) = 0;
    // Ends the stream: the waiting commands are dropped, the running one
    // ends first.
    virtual void stop() = 0;
    // Stops and frees the executor.
    virtual void release() = 0;
};

class KAVEM_API ENGINE_SYSTEM {
public:
    virtual ~ENGINE_SYSTEM() = default;
    // Motor numbers 1-15.
    virtual bool motorExists(int motor) = 0;
    virtual bool atPowerOffPosition(int motor) = 0;
    // Starts the "_PowerOff" state table; done (argument) runs on the main
    // thread when the table has finished.
    virtual void runPowerOffTable(void (*done)(void* argument), void* argument) = 0;
    // One round of the intensive test on the motors of the mask (bit i - 1
    // for motor i, MOTOR_TEST_INIT_MODE for initialisation moves); called
    // on the test thread round after round until the test is stopped.
    virtual void exerciseMotors(int mask) = 0;
    // The two save-mode time stamps become the current time.
    virtual void setSaveModeTime() = 0;

    // Values by id (outputs 1-20, engine values from 65536, data records
    // from Device/EngineDevice.h): 0 with the value, 1 when refused.
    virtual int getValue(int id, int* value) { return (void)id, (void)value, 1; }
    virtual int setValue(int id, int value) { return (void)id, (void)value, 1; }
    // The same values with decimals (the camera rotation, value 16, in
    // degrees): 0 with the value, 1 when refused. A device that keeps whole
    // numbers only gives those and refuses a value with decimals, so that
    // none is rounded away unseen.
    virtual int getDecimal(int id, double* value)
    {
        int whole = 0;
        if (!value || getValue(id, &whole) != 0)
            return 1;
        *value = whole;
        return 0;
    }
    virtual int setDecimal(int id, double value)
    {
        if (!(std::fabs(value) <= INT_MAX) || value != std::floor(value))
            return 1;
        return setValue(id, static_cast<int>(value));
    }
    // Runs the named state table: start (argument) as it begins, finish
    // (argument) at its end. False when there is no such table (no
    // callback is called).
    virtual bool runState(const char* name, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument)
    {
        return (void)name, (void)start, (void)finish, (void)argument, false;
    }
    // The value the named state table last sets on output item (its Set
    // steps); false when there is no such table or it does not set the item.
    virtual bool stateTableValue(const char* name, int item, int* value)
    {
        return (void)name, (void)item, (void)value, false;
    }
    // Starts moving the motors to the targets: start (argument) before it
    // returns, finish (argument) once, on the device's own thread, when the
    // move has ended (at once when a later move takes over). False when a
    // motor does not exist (nothing moves, no callback).
    virtual bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                      void* argument)
    {
        return (void)targets, (void)count, (void)start, (void)finish, (void)argument, false;
    }
    // The motor's position in degrees; false when it does not exist.
    virtual bool position(int motor, double* degrees) { return (void)motor, (void)degrees, false; }
    // The position the motor was last sent to (its position when the
    // device keeps no target); false when it does not exist.
    virtual bool targetPosition(int motor, double* degrees) { return position(motor, degrees); }
    // The motor's steps per degree; 0 when the device cannot tell.
    virtual double conversionFactor(int motor) { return (void)motor, 0.0; }
    // Engine-clock seconds per real second (1 for real hardware).
    virtual double timeScale() { return 1.0; }

    // Data records by id (Device/EngineDevice.h): 0 when read / taken.
    virtual int getData(int id, void* data, int size) { return (void)id, (void)data, (void)size, 1; }
    virtual int setData(int id, const void* data, int size) { return (void)id, (void)data, (void)size, 1; }
    // Listeners, called (argument, code, kind) on any thread.
    virtual void addListener(void (*listener)(void*, int, int), void* argument) { (void)listener, (void)argument; }
    virtual void removeListener(void (*listener)(void*, int, int), void* argument) { (void)listener, (void)argument; }
    // The output item's warm-up time and the engine-clock seconds since it
    // was switched on (0 while off); false without a warm-up time.
    virtual bool warmUp(int item, double* seconds, double* sinceOn)
    {
        return (void)item, (void)seconds, (void)sinceOn, false;
    }
    // The output item's automatic off delay in seconds; false without one.
    virtual bool offDelay(int item, double* seconds) { return (void)item, (void)seconds, false; }
    // The motor's speed in units per engine second; false without the motor.
    virtual bool speed(int motor, double* speed) { return (void)motor, (void)speed, false; }
    virtual bool setSpeed(int motor, double speed) { return (void)motor, (void)speed, false; }
    // The motor's work area and its width in steps; false without the motor.
    virtual bool range(int motor, double* low, double* high, double* steps)
    {
        return (void)motor, (void)low, (void)high, (void)steps, false;
    }
    // The position rounded to the motor's step grid, clamped to its area.
    virtual bool roundPosition(int motor, double* position) { return (void)motor, (void)position, false; }
    // The device's zones, index 0 up; false past the last.
    virtual bool zone(int index, ENGINE_ZONE* zone) { return (void)index, (void)zone, false; }
    // Shifts the motor's position counter by the value, rounded to whole
    // steps, without moving it; false without the motor.
    virtual bool shiftCounter(int motor, double by) { return (void)motor, (void)by, false; }
    // Leaves the power-saving state (called on the main thread).
    virtual void wakeUp() {}
    // Whether power saving has switched the lights off.
    virtual bool powerSaving() { return false; }
    // Switches the "Power saving: lights %s, pump %s\n" messages.
    virtual void setPowerLog(bool on) { (void)on; }
    // The nearest speed the motor's driver can produce (its step size times
    // a step rate it can make); false without the motor.
    virtual bool snapSpeed(int motor, double* speed) { return (void)motor, (void)speed, false; }
    // The engine seconds the motor's driver asks to wait before it stands
    // (with settle also settled); false when it gives no value.
    virtual bool waitTime(int motor, bool settle, double* seconds)
    {
        return (void)motor, (void)settle, (void)seconds, false;
    }
    // Whether the motor can drive a synchronised (triggered) scan, turning
    // at the factor of its speed with a trigger every interval seconds.
    virtual bool synchronizedScan(int motor, double factor, double interval)
    {
        return (void)motor, (void)factor, (void)interval, false;
    }
    // The station driver behind the motors; null without one.
    virtual STATION_MOTOR_DRIVER* driver() { return nullptr; }
    // The camera of the index (-1: the current one) with a reference added
    // (the caller releases it); null when the device keeps none.
    virtual ENGINE_CAMERA* camera(int index) { return (void)index, nullptr; }
    // The driver channel of the motor; false without one.
    virtual bool motorChannel(int motor, int* channel) { return (void)motor, (void)channel, false; }
    // Reference search of the listed motors whose initialisation level is
    // at least lowest (0: all): start (argument) before it returns, finish
    // (argument) on the device's thread at its end, each motor's report
    // told (MOTOR_INIT_REPORT_ID) first. False when a motor does not exist.
    virtual bool initialise(const MotorTarget* motors, int count, int lowest, ENGINE_CALLBACK start,
                            ENGINE_CALLBACK finish, void* argument)
    {
        return (void)motors, (void)count, (void)lowest, (void)start, (void)finish, (void)argument, false;
    }
    // The motor's description value by id (Device/MotorValues.h), an int
    // or a double as the id's type: false for a missing motor or value, or
    // a refused write.
    virtual bool motorValue(int motor, int id, void* value) { return (void)motor, (void)id, (void)value, false; }
    virtual bool setMotorValue(int motor, int id, const void* value)
    {
        return (void)motor, (void)id, (void)value, false;
    }
    // The name of the index'th named path (a state table), 0 up, into name
    // (size bytes); false past the last.
    virtual bool pathName(int index, char* name, int size) { return (void)index, (void)name, (void)size, false; }
    // A path executor for the motors and output items (its release frees
    // it); null when the device cannot run one for them.
    virtual ENGINE_PATH_EXECUTOR* pathExecutor(const int* motors, int motorCount, const int* items, int itemCount)
    {
        return (void)motors, (void)motorCount, (void)items, (void)itemCount, nullptr;
    }
};

// Installs the engine system (null: none); the caller keeps it and must
// outlive its use (a running test is stopped first, see
// StopIntensiveMotorTestAndWait).
KAVEM_API void SetEngineSystem(ENGINE_SYSTEM* system);
KAVEM_API ENGINE_SYSTEM* GetEngineSystem();
// The given engine, or the installed one for null.
inline ENGINE_SYSTEM* EngineOr(ENGINE_SYSTEM* engine) { return engine ? engine : GetEngineSystem(); }

// Bit i - 1 for each motor i that exists and is not at its power-off
// position; 0 without an engine system.
KAVEM_API int MotorsAwayFromPowerOff();
// Runs the "_PowerOff" table; its end records the parked state and stops
// the message loop. Without an engine system that happens at once.
KAVEM_API void ParkMotorsAndQuit();
// Writes "Park" (flag) under the station's key + "\Motor system"; on
// failure an error line names the key. Answers whether it was written.
KAVEM_API bool RecordParkedState(int flag);
// The station's registry key (current user).
KAVEM_API const char* StationRegistryKey();
// True when every one of the count listed motors exists.
KAVEM_API bool MotorsExist(const int* motors, int count);
// Without a running test: starts the thread "Test motor" exercising the
// motors of the mask (not without an engine system: an error line). With
// one: asks it to stop.
KAVEM_API void StartStopIntensiveMotorTest(int mask);
KAVEM_API bool IsIntensiveMotorTestRunning();
// Stops a running test and waits for its thread to finish.
KAVEM_API void StopIntensiveMotorTestAndWait();
// The engine system's save-mode time stamps to now; false (nothing set)
// without one.
KAVEM_API bool SetEngineSaveModeTime();

// What ends the program once the motors are parked: StopMessageLoop
// unless replaced (null restores it).
KAVEM_API void SetProgramEndRoutine(void (*end)());
KAVEM_API void EndProgram();
