#pragma once
// The station's engine system as the workspace sees it: which motors exist
// and stand at their power-off position, parking them before the program
// ends, and the intensive motor test. The engine system is installed by
// the station's driver code; without one no motor exists and every motor
// counts as parked.

#include "KavemApi.h"

enum : int {
    MOTOR_COUNT = 15,              // motors 1-15
    MOTOR_TEST_INIT_MODE = 0x400,  // bit 10 of a test mask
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
};

// Installs the engine system (null: none); the caller keeps it and must
// outlive its use (a running test is stopped first, see
// StopIntensiveMotorTestAndWait).
KAVEM_API void SetEngineSystem(ENGINE_SYSTEM* system);
KAVEM_API ENGINE_SYSTEM* GetEngineSystem();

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
// The engine system's save-mode time stamps to now (nothing without one).
KAVEM_API void SetEngineSaveModeTime();

// What ends the program once the motors are parked: StopMessageLoop
// unless replaced (null restores it).
KAVEM_API void SetProgramEndRoutine(void (*end)());
KAVEM_API void EndProgram();
