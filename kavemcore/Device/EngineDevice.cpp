#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"

#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::atomic<unsigned char> gHolderRealignFlag{0};

void EngineDeviceCallAtOnce(ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument)
{
    if (start)
        start(argument);
    if (finish)
        finish(argument);
}

// A waited move's or table's end, shared with the callback so that a late
// end after a time-out touches nothing freed.
struct EngineDeviceWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void EngineDeviceEnded(void* data)
{
    auto* held = static_cast<std::shared_ptr<EngineDeviceWait>*>(data);
    {
        std::lock_guard<std::mutex> lock((*held)->mutex);
        (*held)->done = true;
    }
    (*held)->ended.notify_all();
    delete held;
}

// Waits a minute of the engine clock at most; the main thread serves its
// marshalled calls meanwhile (the device's thread may be waiting in one).
bool EngineDeviceAwait(const std::shared_ptr<EngineDeviceWait>& state)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(EngineClockMs(60));
    const bool main = IsMainThread() != 0;
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->done) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        if (!main) {
            state->ended.wait_until(lock, end);
            continue;
        }
        state->ended.wait_for(lock, std::chrono::milliseconds(2));
        lock.unlock();
        RunMarshalledCall();
        lock.lock();
    }
    return true;
}

}  // namespace

bool EngineSetValueSync(const ENGINE_ITEM* items, int count)
{
    if (!GetEngineOutputs() || (!items && count > 0))
        return false;
    bool all = true;
    for (int i = 0; i < count; ++i)
        all = EngineSetValue(items[i].motor, static_cast<int>(std::floor(items[i].position + 0.5))) && all;
    return all;
}

bool EngineRunState(const char* name, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    if (!device || !name) {
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    if (!wait) {
        if (device->runState(name, start, finish, argument))
            return true;
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    auto state = std::make_shared<EngineDeviceWait>();
    auto* held = new std::shared_ptr<EngineDeviceWait>(state);
    if (!device->runState(name, start, &EngineDeviceEnded, held)) {
        delete held;
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    const bool ended = EngineDeviceAwait(state);
    if (ended && finish)
        finish(argument);
    return ended;
}

bool EngineMove(const ENGINE_ITEM* targets, int count, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                void* argument)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    if (!device) {
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    if ((!targets && count > 0) || count < 0)
        return false;
    if (!wait)
        return device->move(targets, count, start, finish, argument);
    auto state = std::make_shared<EngineDeviceWait>();
    auto* held = new std::shared_ptr<EngineDeviceWait>(state);
    if (!device->move(targets, count, start, &EngineDeviceEnded, held)) {
        delete held;
        return false;
    }
    const bool ended = EngineDeviceAwait(state);
    if (ended && finish)
        finish(argument);
    return ended;
}

bool EngineGetPosition(int motor, double* degrees)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    return device && degrees && device->position(motor, degrees);
}

bool EngineGetPositions(double* positions, int count)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    if (!device || !positions || count <= 0 || count > MOTOR_COUNT)
        return false;
    double read[MOTOR_COUNT];
    for (int i = 0; i < count; ++i)
        if (!device->position(i + 1, &read[i]))
            return false;
    for (int i = 0; i < count; ++i)
        positions[i] = read[i];
    return true;
}

double EngineMotor1Factor()
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    return device ? device->conversionFactor(1) : 0.0;
}

bool EngineGetValue(int id, int* value)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    return device && value && device->getValue(id, value) == 0;
}

bool EngineSetEngineValue(int id, int value)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    return device && device->setValue(id, value) == 0;
}

double EngineTimeScale()
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    const double scale = device ? device->timeScale() : 1.0;
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

unsigned int EngineClockMs(double seconds)
{
    const double ms = seconds * 1000.0 / EngineTimeScale();
    if (!(ms > 1))
        return 1;
    return ms > 4e9 ? 4000000000u : static_cast<unsigned int>(ms);
}

void SetHolderRealignFlag(unsigned char flag)
{
    gHolderRealignFlag.store(flag);
}

unsigned char GetHolderRealignFlag()
{
    return gHolderRealignFlag.load();
}
