/*
 * Passes position queries and moves to one installed driver, held in an atomic pointer, and
 * converts engine-clock seconds to real milliseconds. An unwaited move hands the caller's callback
 * straight to the driver; a waited one blocks on shared state that the driver's completion sets.
 */
#include "Device/EngineMotors.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::atomic<ENGINE_MOTORS*> gEngineMotors{nullptr};

// A waiting move's end, shared with the callback so that a late end after
// a time-out touches nothing freed.
struct EngineMotorsWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void EngineMotorsEnded(void* data)
{
    auto* held = static_cast<std::shared_ptr<EngineMotorsWait>*>(data);
    {
        std::lock_guard<std::mutex> lock((*held)->mutex);
        (*held)->done = true;
    }
    (*held)->ended.notify_all();
    // Drops the callback's own reference, so the driver must call this exactly once per accepted
    // move.
    delete held;
}

}  // namespace

void SetEngineMotors(ENGINE_MOTORS* motors)
{
    gEngineMotors.store(motors);
}

ENGINE_MOTORS* GetEngineMotors()
{
    return gEngineMotors.load();
}

bool EngineGetPositions(double* positions, int count)
{
    ENGINE_MOTORS* motors = GetEngineMotors();
    return motors && positions && count > 0 && motors->getPositions(positions, count);
}

bool EngineMove(const MotorTargetList& targets, int wait, MOTOR_MOVE_DONE done, void* data)
{
    ENGINE_MOTORS* motors = GetEngineMotors();
    if (!motors || targets.count() == 0)
        return false;
    if (!wait)
        return motors->move(targets.data(), targets.count(), done, data);
    auto state = std::make_shared<EngineMotorsWait>();
    auto* held = new std::shared_ptr<EngineMotorsWait>(state);
    if (!motors->move(targets.data(), targets.count(), &EngineMotorsEnded, held)) {
        // A refused move never calls back, so the reference is freed here.
        delete held;
        return false;
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    // The predicate also catches a move that ended before this wait began. At time scale 10 the
    // limit is 6000 real ms.
    const bool ended =
        state->ended.wait_for(lock, std::chrono::milliseconds(EngineClockMs(60)), [&] { return state->done; });
    lock.unlock();
    // After a time-out done is never called.
    if (ended && done)
        done(data);
    return ended;
}

double EngineTimeScale()
{
    ENGINE_MOTORS* motors = GetEngineMotors();
    const double scale = motors ? motors->timeScale() : 1.0;
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

unsigned int EngineClockMs(double seconds)
{
    const double ms = seconds * 1000.0 / EngineTimeScale();
    // Negated so that NaN also gives 1.
    if (!(ms > 1))
        return 1;
    return ms > 4e9 ? 4000000000u : static_cast<unsigned int>(ms);
}
