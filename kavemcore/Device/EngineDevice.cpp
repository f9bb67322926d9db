#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"

#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "sysdeck/Sync.h"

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

// What the device's callbacks receive: the wait and the caller's start.
struct EngineDeviceHeld {
    std::shared_ptr<EngineDeviceWait> state;
    ENGINE_CALLBACK start;
    void* argument;
};

void EngineDeviceStarted(void* data)
{
    auto* held = static_cast<EngineDeviceHeld*>(data);
    if (held->start)
        held->start(held->argument);
}

void EngineDeviceEnded(void* data)
{
    auto* held = static_cast<EngineDeviceHeld*>(data);
    {
        std::lock_guard<std::mutex> lock(held->state->mutex);
        held->state->done = true;
    }
    held->state->ended.notify_all();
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
    auto* held = new EngineDeviceHeld{state, start, argument};
    if (!device->runState(name, &EngineDeviceStarted, &EngineDeviceEnded, held)) {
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
    auto* held = new EngineDeviceHeld{state, start, argument};
    if (!device->move(targets, count, &EngineDeviceStarted, &EngineDeviceEnded, held)) {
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

bool EngineSupportsSyncScan(int axis, double factor, double interval)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    return device && device->synchronizedScan(axis, factor, interval);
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

void EngineAddListener(void (*listener)(void*, int, int), void* argument)
{
    if (ENGINE_SYSTEM* device = GetEngineSystem())
        device->addListener(listener, argument);
}

void EngineRemoveListener(void (*listener)(void*, int, int), void* argument)
{
    if (ENGINE_SYSTEM* device = GetEngineSystem())
        device->removeListener(listener, argument);
}

bool EngineGetEncoderRecord(int motor, ENGINE_ENCODER_RECORD* record)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    if (!device || !record)
        return false;
    ENGINE_ENCODER_RECORD read = {static_cast<int>(sizeof read), motor, 0, 0.0};
    if (device->getData(ENGINE_DATA_DEVIATION, &read, static_cast<int>(sizeof read)) != 0)
        return false;
    *record = read;
    return true;
}

bool EngineResyncEncoder(int motor)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    const ENGINE_ENCODER_RECORD record = {static_cast<int>(sizeof record), motor, 0, 0.0};
    return device && device->setData(ENGINE_DATA_RESYNC, &record, static_cast<int>(sizeof record)) == 0;
}

namespace {

long long EngineWarmUpLeft(int item, int onValue, bool switchOn)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    int value = 0;
    if (!device || device->getValue(item, &value) != 0)
        return -1;
    if (switchOn && value < 256)
        device->setValue(item, onValue);
    double seconds = 0, since = 0;
    if (!device->warmUp(item, &seconds, &since) || !(seconds >= 0))
        return -1;
    const double left = seconds - since;
    return left > 0 ? static_cast<long long>(std::llround(left * 1e6)) : 0;
}

}  // namespace

long long PowerSupplyWarmUpLeft(bool switchOn)
{
    return EngineWarmUpLeft(9, 257, switchOn);
}

long long TemperatureModeWarmUpLeft(bool switchOn)
{
    return EngineWarmUpLeft(10, 511, switchOn);
}

long long LaserWarmUpLeft(bool switchOn)
{
    return EngineWarmUpLeft(5, 511, switchOn);
}

bool EngineOffDelay(double* seconds, int item)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    double delay = -1;
    if (!device || (item != 9 && item != 5 && item != 10) || !device->offDelay(item, &delay) || !(delay >= 0))
        return false;
    if (seconds)
        *seconds = delay;
    return true;
}

bool EngineGetMotorSpeeds(MotorTargetList& items)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    if (!device)
        return false;
    bool all = true;
    for (int i = 0; i < items.count(); ++i) {
        MotorTarget& item = items.data()[i];
        double speed = 0;
        if (item.motor >= 1 && item.motor <= MOTOR_COUNT && device->speed(item.motor, &speed))
            item.position = speed;
        else
            all = false;
    }
    return all;
}

bool EngineSetMotorSpeeds(const MotorTargetList& items)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    if (!device)
        return false;
    bool all = true;
    for (int i = 0; i < items.count(); ++i) {
        const MotorTarget& item = items.data()[i];
        const double speed = item.position >= 1e-9 ? item.position : 1e-9;
        all = item.motor >= 1 && item.motor <= MOTOR_COUNT && device->setSpeed(item.motor, speed) && all;
    }
    return all;
}

bool EngineWrapMotorPosition(int motor, double period, double low, double high)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    double position = 0;
    if (!device || !(period > 0) || !(high - low >= period) || !device->position(motor, &position) ||
        !std::isfinite(position))
        return false;
    if (position > low && position <= high)
        return true;
    // The number of periods that brings the position to at most high.
    const double turns = std::ceil((position - high) / period);
    if (!device->shiftCounter(motor, -turns * period))
        return false;
    return device->position(motor, &position) && position > low - 1e-6 && position <= high + 1e-6;
}

namespace {

void EngineUnwindMotor1OnMain(void*)
{
    EngineWrapMotorPosition(1, 360, -180, 200);
}

}  // namespace

void EngineUnwindMotor1()
{
    if (IsMainThread())
        EngineUnwindMotor1OnMain(nullptr);
    else
        RunOnMainThread(&EngineUnwindMotor1OnMain, nullptr);
}

bool EngineShiftMotor1Counter(double value)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    return device && std::isfinite(value) && device->shiftCounter(1, value);
}

double MotorHalfTurnSteps(int kind)
{
    ENGINE_SYSTEM* device = GetEngineSystem();
    double low = 0, high = 0, steps = 0;
    if (!device || kind < 0 || kind > 2 || !device->range(kind + 1, &low, &high, &steps) || !(high > low) ||
        !std::isfinite(high - low))
        return 0;
    return steps / (high - low) * 180;
}

MOTION_WAIT::MOTION_WAIT() : done_(new Notification(0, 1, nullptr)) {}

MOTION_WAIT::~MOTION_WAIT()
{
    delete done_;
}

void MOTION_WAIT::arm()
{
    done_->ResetEvent();
}

bool MOTION_WAIT::wait(unsigned int milliseconds)
{
    SingleLock lock(done_, 0);
    return lock.Lock(milliseconds ? milliseconds : WAIT_INFINITE) != 0;
}

void MOTION_WAIT::Finished(void* wait)
{
    static_cast<MOTION_WAIT*>(wait)->done_->SetEvent();
}

void SetHolderRealignFlag(unsigned char flag)
{
    gHolderRealignFlag.store(flag);
}

unsigned char GetHolderRealignFlag()
{
    return gHolderRealignFlag.load();
}
