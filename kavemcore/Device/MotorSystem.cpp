/*
 * Keeps the pointer to the one installed engine system and routes station-wide requests through
 * it, with a defined answer when none is installed. Parking runs the power-off table, whose
 * callback moves to the main thread, records the parked flag and ends the program. The intensive
 * motor test runs as a separate process, sharing a mutex, a condition variable and two flags with
 * the functions that start, stop and await it.
 */
#include "Device/MotorSystem.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Clock.h"

#include "C/Thread/Thread.h"
#include "Device/MotorTargets.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Registry.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

std::atomic<ENGINE_SYSTEM*> gSystem{nullptr};
void (*gEnd)() = nullptr;

constexpr char kStationKey[] = "Software\\Brenlow Software\\Kavem";
constexpr char kMotorSystemKey[] = "Software\\Brenlow Software\\Kavem\\Motor system";

// The mutex guards running. stop is atomic because the test reads it between rounds without taking
// the lock.
struct TestState {
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    std::atomic<bool> stop{false};
};

TestState& Test()
{
    // Allocated once and never freed, so a test thread still alive during program exit finds a
    // valid mutex.
    static auto* state = new TestState;
    return *state;
}

// Exercises the motors round after round until it is asked to stop.
class MotorTest : public CalculatedProcess {
public:
    MotorTest(ENGINE_SYSTEM* system, int mask) : system_(system), mask_(mask) {}
    ~MotorTest() override
    {
        // running falls when the process object is destroyed, not when step() ends, so a waiter is
        // released only after the last round has used the engine system.
        TestState& t = Test();
        std::lock_guard<std::mutex> hold(t.mutex);
        t.running = false;
        t.ended.notify_all();
    }
    int step() override
    {
        // The stop flag is checked between rounds, so a round already begun is completed.
        if (Test().stop) {
            message_printf("The intensive motor test ended after %i rounds.\n", rounds_);
            return 1;
        }
        system_->exerciseMotors(mask_);
        ++rounds_;
        return 0;
    }

private:
    ENGINE_SYSTEM* system_;
    int mask_;
    int rounds_ = 0;
};

// The motors of a test's mask ("Rx+Ry"), and its initialisation bit.
std::string MotorTestText(int mask)
{
    static const int kMotorOfBit[8] = {1, 2, 4, 5, 6, 7, 8, 9};
    std::string text;
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1 << bit))
            text += (text.empty() ? "" : "+") + std::string(MotorName(kMotorOfBit[bit]));
    // With no motor named, 0x400 alone reads "initialisation only"; with motors named, the word is
    // appended after a comma.
    if (mask & 0x400)
        text += text.empty() ? "initialisation only" : ", initialising";
    return text.empty() ? "no motor" : text;
}

void Parked(void*)
{
    // Written before the program's end is triggered. A failed write prints an error but doesn't
    // keep the program from ending.
    RecordParkedState(1);
    EndProgram();
}

// The table may end on the device's thread.
void ParkedOnMainThread(void*)
{
    if (IsMainThread())
        Parked(nullptr);
    else
        RunOnMainThread(&Parked, nullptr);
}

}  // namespace

void SetEngineSystem(ENGINE_SYSTEM* system)
{
    gSystem = system;
    // The engine clock runs at the device's time scale.
    const double scale = system ? system->timeScale() : 1.0;
    // The clock is touched only when the scale really changes; removing the system brings it back
    // to 1.
    if (scale != GetClockScale())
        SetClockScale(scale);
}

const HookEntry kHookEngineSystem("EngineSystem", [] { return gSystem != nullptr; });

ENGINE_SYSTEM* GetEngineSystem() { return gSystem; }

int MotorsAwayFromPowerOff()
{
    int mask = 0;
    // The pointer is loaded once so that the whole loop asks the same system. Motors 1 and 4 away
    // from their position give 1 + 8 = 9.
    if (ENGINE_SYSTEM* system = gSystem.load())
        for (int motor = 1; motor <= MOTOR_COUNT; ++motor)
            if (system->motorExists(motor) && !system->atPowerOffPosition(motor))
                mask |= 1 << (motor - 1);
    return mask;
}

void ParkMotorsAndQuit()
{
    if (ENGINE_SYSTEM* system = gSystem.load())
        system->runPowerOffTable(&ParkedOnMainThread, nullptr);
    else
        Parked(nullptr);
}

const char* StationRegistryKey() { return kStationKey; }

bool RecordParkedState(int flag)
{
    RegKey key;
    // The value is written only if the key could be created; the key is closed in either case.
    bool written = key.create(RegRootKey(0), kMotorSystemKey, nullptr, 0, REG_RIGHT_ALL, nullptr, nullptr) == REG_OK &&
        key.writeDword(static_cast<uint32_t>(flag), "Park") == REG_OK;
    key.close();
    if (!written)
        error_printf("Cannot write the registry key %s\n", kMotorSystemKey);
    return written;
}

bool MotorsExist(const int* motors, int count)
{
    ENGINE_SYSTEM* system = gSystem.load();
    if (!system || !motors)
        return false;
    // Numbers are range-checked before the device is asked. An empty list with a non-null pointer
    // gives true if a system is installed.
    for (int i = 0; i < count; ++i)
        if (motors[i] < 1 || motors[i] > MOTOR_COUNT || !system->motorExists(motors[i]))
            return false;
    return true;
}

void StartStopIntensiveMotorTest(int mask)
{
    TestState& t = Test();
    {
        // running is set under the lock before the process starts, so a second call at once sees a
        // test and stops it. stop is cleared because an earlier stop may have left it set. The
        // lock ends before the start, as the test's destructor takes the same mutex.
        std::lock_guard<std::mutex> hold(t.mutex);
        if (t.running) {
            t.stop = true;
            message_printf("The intensive motor test stops.\n");
            return;
        }
        if (!gSystem) {
            error_printf("No engine system: the motor test cannot start\n");
            return;
        }
        t.running = true;
        t.stop = false;
    }
    message_printf("The intensive motor test (%s) starts.\n", MotorTestText(mask).c_str());
    RunCalculatedProcess(new MotorTest(gSystem.load(), mask), "Test motor");
}

bool IsIntensiveMotorTestRunning()
{
    TestState& t = Test();
    std::lock_guard<std::mutex> hold(t.mutex);
    return t.running;
}

void StopIntensiveMotorTestAndWait()
{
    TestState& t = Test();
    std::unique_lock<std::mutex> hold(t.mutex);
    t.stop = true;
    // Waiting releases the mutex, which lets the test's destructor clear running. Without a test
    // this returns immediately.
    t.ended.wait(hold, [&] { return !t.running; });
}

bool SetEngineSaveModeTime()
{
    // One load serves both the call and the answer, so they refer to the same system.
    ENGINE_SYSTEM* system = gSystem.load();
    if (system)
        system->setSaveModeTime();
    return system != nullptr;
}

void SetProgramEndRoutine(void (*end)()) { gEnd = end; }

void EndProgram()
{
    if (gEnd)
        gEnd();
    else
        StopMessageLoop();
}
