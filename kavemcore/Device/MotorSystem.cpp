#include "Device/MotorSystem.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Clock.h"

#include "C/Thread/Thread.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Registry.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<ENGINE_SYSTEM*> gSystem{nullptr};
void (*gEnd)() = nullptr;

constexpr char kStationKey[] = "Software\\Brenlow Software\\Kavem";
constexpr char kMotorSystemKey[] = "Software\\Brenlow Software\\Kavem\\Motor system";

struct TestState {
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    std::atomic<bool> stop{false};
};

TestState& Test()
{
    static auto* state = new TestState;
    return *state;
}

// Exercises the motors round after round until it is asked to stop.
class MotorTest : public CalculatedProcess {
public:
    MotorTest(ENGINE_SYSTEM* system, int mask) : system_(system), mask_(mask) {}
    ~MotorTest() override
    {
        TestState& t = Test();
        std::lock_guard<std::mutex> hold(t.mutex);
        t.running = false;
        t.ended.notify_all();
    }
    int step() override
    {
        if (Test().stop)
            return 1;
        system_->exerciseMotors(mask_);
        return 0;
    }

private:
    ENGINE_SYSTEM* system_;
    int mask_;
};

void Parked(void*)
{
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
    if (scale != GetClockScale())
        SetClockScale(scale);
}

const HookEntry kHookEngineSystem("EngineSystem", [] { return gSystem != nullptr; });

ENGINE_SYSTEM* GetEngineSystem() { return gSystem; }

int MotorsAwayFromPowerOff()
{
    int mask = 0;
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
    for (int i = 0; i < count; ++i)
        if (motors[i] < 1 || motors[i] > MOTOR_COUNT || !system->motorExists(motors[i]))
            return false;
    return true;
}

void StartStopIntensiveMotorTest(int mask)
{
    TestState& t = Test();
    {
        std::lock_guard<std::mutex> hold(t.mutex);
        if (t.running) {
            t.stop = true;
            return;
        }
        if (!gSystem) {
            error_printf("No engine system: the motor test cannot start\n");
            return;
        }
        t.running = true;
        t.stop = false;
    }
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
    t.ended.wait(hold, [&] { return !t.running; });
}

void SetEngineSaveModeTime()
{
    if (ENGINE_SYSTEM* system = gSystem.load())
        system->setSaveModeTime();
}

void SetProgramEndRoutine(void (*end)()) { gEnd = end; }

void EndProgram()
{
    if (gEnd)
        gEnd();
    else
        StopMessageLoop();
}
